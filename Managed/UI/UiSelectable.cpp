/*
 * Keeps the interaction state of a UI control, shows it as a tint, a sprite or an animator
 * trigger, and finds the control that a navigation key should move to. The event handlers record
 * pointerOver, pointerHeld and isSelected, then EvaluateAndApply derives visualState from them and
 * EnterVisualState displays it. Enabled controls sit in one shared list, filled by OnEnable and
 * emptied by OnDisable, which FindInDirection scans and scores. To make repeated searches cheap,
 * each control keeps its search origin and its world centre, both valid only for the placement
 * generation they were computed under.
 */
#include "Managed/UI/UiSelectable.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

#include "Managed/Engine/AnimationModule/Animator.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/UiEventSystem.h"
#include "Managed/UI/UiGraphics.h"
#include "Managed/UI/UiImageGraphic.h"
#include "Managed/UI/UiPropertyHelpers.h"
#include "Zorbel/InternalCall.h"

namespace Managed::OrvanEngine::UI {

namespace selectable_detail {
// References are compared through the engine's own object equality and not by pointer.
bool SameEngineObject(Ref<Object> a, Ref<Object> b) { return Object::EngineObjectCompare(a, b); }

// Maps byte channels to the 0 to 1 range: 255 becomes 1, and 128 becomes about 0.502.
Color FromBytes(int r, int g, int b, int a) {
    return Color{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
                 static_cast<float>(a) / 255.0f};
}

inline constexpr const char* kSpriteSwapUnsupported =
    "Sprite swap needs an image graphic as its target; this control shows its states without it.";
}  // namespace selectable_detail

bool operator==(const Navigation& a, const Navigation& b) {
    using selectable_detail::SameEngineObject;
    return a.m_Mode == b.m_Mode && SameEngineObject(a.m_SelectOnUp, b.m_SelectOnUp) &&
           SameEngineObject(a.m_SelectOnDown, b.m_SelectOnDown) &&
           SameEngineObject(a.m_SelectOnLeft, b.m_SelectOnLeft) &&
           SameEngineObject(a.m_SelectOnRight, b.m_SelectOnRight);
}

// White when normal, about 0.96 grey when highlighted and 0.78 when pressed; disabled uses the
// pressed grey at about half alpha. The scale of 1 leaves the tints as they are, and fades last
// 0.1.
UiStateColours UiStateColours::get_defaultColours() {
    using selectable_detail::FromBytes;
    return UiStateColours{FromBytes(255, 255, 255, 255), FromBytes(245, 245, 245, 255), FromBytes(200, 200, 200, 255),
                          FromBytes(200, 200, 200, 128), 1.0f, 0.1f};
}

bool UiStateColours::Equals(const UiStateColours& o) const {
    return normalTint == o.normalTint && highlightTint == o.highlightTint && pressedTint == o.pressedTint &&
           disabledTint == o.disabledTint && tintScale == o.tintScale && fadeTime == o.fadeTime;
}

// Colours equal under the tolerance can differ in their bits, so only the exact fields feed the hash.
int32_t UiStateColours::GetHashCode() const {
    // Negative zero equals zero in Equals but differs in its sign bit, so both are brought to
    // plain zero before their bits are read. Without this, equal values could hash differently.
    float scale = tintScale;
    float fade = fadeTime;
    if (scale == 0.0f) scale = 0.0f;
    if (fade == 0.0f) fade = 0.0f;
    uint32_t s = 0, f = 0;
    std::memcpy(&s, &scale, sizeof s);
    std::memcpy(&f, &fade, sizeof f);
    // Rotates the fade bits left by two before mixing, so equal fields do not cancel out. Scale 1
    // and fade 1 are both 0x3F800000; the rotated one is 0xFE000000, and the result is 0xC1800000
    // instead of 0.
    return static_cast<int32_t>(s ^ (f << 2) ^ (f >> 30));
}

bool operator==(const UiStateColours& a, const UiStateColours& b) { return a.Equals(b); }

bool operator==(const SpriteState& a, const SpriteState& b) {
    using selectable_detail::SameEngineObject;
    return SameEngineObject(a.m_HighlightedSprite, b.m_HighlightedSprite) &&
           SameEngineObject(a.m_PressedSprite, b.m_PressedSprite) &&
           SameEngineObject(a.m_DisabledSprite, b.m_DisabledSprite);
}

// Created on first use and shared by all controls. Its order is the order of enabling, which
// decides ties in FindInDirection.
Ref<UiList<Ref<UiSelectable>>> UiSelectable::AllSelectables() {
    if (zorbel::IsNull(allSelectables)) allSelectables = zorbel::New<UiList<Ref<UiSelectable>>>();
    return allSelectables;
}

void UiSelectable::ctor() {
    navigationSettings = Navigation::get_defaultNavigation();
    transitionKind = UiTransitionKind::TransitionTint;
    stateColours = UiStateColours::get_defaultColours();
    stateTriggers = zorbel::New<UiAnimationTriggers>();
    interactive = true;
    // Assumed true until OnCanvasGroupChanged finds a group that forbids interaction.
    groupsAllowInteraction = true;
    // Kept for the life of the control so that OnCanvasGroupChanged does not build a new list at
    // each call.
    canvasGroupScratch = zorbel::New<UiList<Ref<CanvasGroup>>>();
    UiBehaviourBase::ctor();
}

// This setter and those below redraw only when the value really changes, so assigning the same
// settings again costs no new transition.
void UiSelectable::SetNavigationSettings(Navigation value) {
    if (SetIfChanged(navigationSettings, value)) RefreshVisual();
}
void UiSelectable::SetTransition(UiTransitionKind value) {
    if (SetIfChanged(transitionKind, value)) RefreshVisual();
}
void UiSelectable::SetStateColours(UiStateColours value) {
    if (SetIfChanged(stateColours, value)) RefreshVisual();
}
void UiSelectable::SetStateSprites(SpriteState value) {
    if (SetIfChanged(stateSprites, value)) RefreshVisual();
}
void UiSelectable::SetStateTriggers(Ref<UiAnimationTriggers> value) {
    if (SetIfChanged(stateTriggers, value)) RefreshVisual();
}
void UiSelectable::SetTargetGraphic(Ref<UiGraphic> value) {
    if (SetIfChanged(targetGraphic, value)) RefreshVisual();
}

void UiSelectable::SetInteractive(bool value) {
    if (!SetIfChanged(interactive, value)) return;
    Ref<UiEventSystem> system = UiEventSystem::get_current();
    // A control that can no longer be used must not stay selected, but the selection is cleared
    // only if it is this control's.
    if (!value && !zorbel::IsNull(system) &&
        selectable_detail::SameEngineObject(system->get_selectedObject(), get_gameObject()))
        system->SetSelectedObject(nullptr);
    // EvaluateAndApply returns early while the control is not interactive, so visualState may lag
    // behind the flags recorded meanwhile. It is worked out again here before the redraw; the null
    // event makes the pointer count as highlighting whenever it is over the control.
    if (value) UpdateVisualState(nullptr);
    RefreshVisual();
}

Ref<Animator> UiSelectable::TargetAnimator() { return GetComponent<Animator>(); }

void UiSelectable::Select() {
    Ref<UiEventSystem> system = UiEventSystem::get_current();
    // While the event system is already changing its selection, the request is dropped and not
    // nested inside that change.
    if (zorbel::IsNull(system) || system->IsSelecting()) return;
    system->SetSelectedObject(get_gameObject());
}

void UiSelectable::NavigateTo(Ref<UiMoveEventData> eventData, Ref<UiSelectable> target) {
    // With no live, active target the event is left alone, so the selection stays where it was.
    if (!Object::EngineObjectIsAlive(target.Get()) || !target->IsActive()) return;
    eventData->SetSelectedObject(target->get_gameObject());
}

// The neighbour lookups are virtual, which lets a subclass keep a direction for itself:
// UiScrollbar returns null along its own axis under automatic navigation.
void UiSelectable::HandleMove(Ref<UiMoveEventData> eventData) {
    switch (eventData->moveDirection) {
    case MoveDirection::Left: NavigateTo(eventData, NeighbourLeft()); break;
    case MoveDirection::Up: NavigateTo(eventData, NeighbourUp()); break;
    case MoveDirection::Right: NavigateTo(eventData, NeighbourRight()); break;
    case MoveDirection::Down: NavigateTo(eventData, NeighbourDown()); break;
    case MoveDirection::None: break;
    }
}

void UiSelectable::HandlePointerDown(Ref<PointerEventInfo> eventData) {
    if (eventData->button != PointerButton::Left) return;
    Ref<UiEventSystem> system = UiEventSystem::get_current();
    if (IsInteractive() && navigationSettings.m_Mode != UiNavigationMode::NavNone && !zorbel::IsNull(system))
        system->SetSelectedObject(get_gameObject(), Ref<System::Object>(eventData));
    // Recorded even when the control is not interactive. EvaluateAndApply then shows nothing, but
    // the flag is right if the control is enabled for interaction during the press.
    pointerHeld = true;
    EvaluateAndApply(eventData);
}

void UiSelectable::HandlePointerUp(Ref<PointerEventInfo> eventData) {
    if (eventData->button != PointerButton::Left) return;
    pointerHeld = false;
    EvaluateAndApply(eventData);
}

// Enter, exit, select and deselect follow one pattern: the flag is stored first, because
// EvaluateAndApply reads it and may return without drawing.
void UiSelectable::HandlePointerEnter(Ref<PointerEventInfo> eventData) {
    pointerOver = true;
    EvaluateAndApply(eventData);
}
void UiSelectable::HandlePointerExit(Ref<PointerEventInfo> eventData) {
    pointerOver = false;
    EvaluateAndApply(eventData);
}
void UiSelectable::HandleSelect(Ref<UiSystemEventData> eventData) {
    isSelected = true;
    EvaluateAndApply(eventData);
}
void UiSelectable::HandleDeselect(Ref<UiSystemEventData> eventData) {
    isSelected = false;
    EvaluateAndApply(eventData);
}

void UiSelectable::EvaluateAndApply(Ref<UiEventData> eventData) {
    // Only the drawing is skipped here; the callers have already stored their flags, and the
    // Disabled look comes from ApplyVisualState.
    if (!IsActive() || !IsInteractive()) return;
    UpdateVisualState(eventData);
    ApplyVisualState(false);
}

void UiSelectable::UpdateVisualState(Ref<UiEventData> eventData) {
    // Pressed outranks highlighted, and IsHighlightedBy also returns false during a press, so the
    // two states never overlap.
    if (IsPressed())
        visualState = UiVisualState::Pressed;
    else
        visualState = IsHighlightedBy(eventData) ? UiVisualState::Highlighted : UiVisualState::Normal;
}

bool UiSelectable::IsHighlightedBy(Ref<UiEventData> eventData) {
    if (!IsActive() || IsPressed()) return false;
    // Selection alone is enough to highlight, whatever the pointer does.
    bool highlighted = isSelected;
    Ref<PointerEventInfo> pointer = zorbel::As<PointerEventInfo>(eventData);
    if (!zorbel::IsNull(pointer)) {
        Ref<GameObject> press = pointer->pressTarget;
        Ref<GameObject> self = get_gameObject();
        const bool pressedHere = !zorbel::IsNull(press) && selectable_detail::SameEngineObject(press, self);
        const bool noPress = !Object::EngineObjectIsAlive(press.Get());
        // The pointer highlights in three cases: it was pressed here and has been dragged off
        // while held, it was pressed here and is over the control without being held, or it is
        // over the control with no live press target. A pointer that hovers here while another
        // live object is its press target therefore adds no highlight.
        highlighted = highlighted || (pointerHeld && !pointerOver && pressedHere) ||
                      (!pointerHeld && pointerOver && pressedHere) || (!pointerHeld && pointerOver && noPress);
    } else {
        // Without pointer data, as for select events or a null event, there is no press target to
        // judge by, so hovering counts by itself.
        highlighted = highlighted || pointerOver;
    }
    return highlighted;
}

void UiSelectable::ApplyVisualState(bool instant) {
    UiVisualState shown = visualState;
    // Disabled is laid over the state at display time and never stored in visualState, so the
    // underlying state is still there once the control becomes interactive.
    if (IsActive() && !IsInteractive()) shown = UiVisualState::Disabled;
    EnterVisualState(shown, instant);
}

// Collects the tint, sprite and trigger of the state first, then uses only the one that the
// transition kind asks for. Normal sets no sprite, so a sprite transition passes null and drops
// the override of the earlier state.
void UiSelectable::EnterVisualState(UiVisualState state, bool instant) {
    Color tint{0.0f, 0.0f, 0.0f, 1.0f};
    Ref<Sprite> sprite;
    Ref<System::String> trigger = System::String::FromUtf8("");
    switch (state) {
    case UiVisualState::Normal:
        tint = stateColours.normalTint;
        trigger = stateTriggers->normalTrigger;
        break;
    case UiVisualState::Highlighted:
        tint = stateColours.highlightTint;
        sprite = stateSprites.m_HighlightedSprite;
        trigger = stateTriggers->highlightedTrigger;
        break;
    case UiVisualState::Pressed:
        tint = stateColours.pressedTint;
        sprite = stateSprites.m_PressedSprite;
        trigger = stateTriggers->pressedTrigger;
        break;
    case UiVisualState::Disabled:
        tint = stateColours.disabledTint;
        sprite = stateSprites.m_DisabledSprite;
        trigger = stateTriggers->disabledTrigger;
        break;
    }
    // An object that is inactive in the hierarchy gets no transition. ClearVisualState calls the
    // three effects directly and so does not pass this check.
    if (!get_gameObject()->get_activeInHierarchy()) return;
    switch (transitionKind) {
    case UiTransitionKind::TransitionTint: TintTo(tint * stateColours.tintScale, instant); break;
    case UiTransitionKind::TransitionSprite: SwapSprite(sprite); break;
    case UiTransitionKind::TransitionAnimation: FireTrigger(trigger); break;
    case UiTransitionKind::TransitionNone: break;
    }
}

void UiSelectable::TintTo(Color colour, bool instant) {
    if (!Object::EngineObjectIsAlive(targetGraphic.Get())) return;
    // An instant change is a fade of zero length; OnEnable and ClearVisualState use it so that no
    // old tint is seen fading.
    targetGraphic->FadeToColour(colour, instant ? 0.0f : stateColours.fadeTime, true, true);
}

Ref<UiImage> UiSelectable::TargetImage() {
    if (!Object::EngineObjectIsAlive(targetGraphic.Get())) return nullptr;
    return zorbel::As<UiImage>(Ref<System::Object>(targetGraphic));
}

void UiSelectable::SwapSprite(Ref<Sprite> sprite) {
    Ref<UiImage> image = TargetImage();
    if (zorbel::IsNull(image)) {
        // The warning is given once per control, and only when a live graphic of another kind is
        // set. A control without a graphic does nothing and stays quiet.
        if (!spriteSwapReported && Object::EngineObjectIsAlive(targetGraphic.Get())) {
            spriteSwapReported = true;
            Debug::LogWarning(Ref<System::Object>(System::String::FromUtf8(selectable_detail::kSpriteSwapUnsupported)));
        }
        return;
    }
    image->SetOverrideSprite(sprite);
}

void UiSelectable::FireTrigger(Ref<System::String> name) {
    if (transitionKind != UiTransitionKind::TransitionAnimation) return;
    Ref<Animator> animator = TargetAnimator();
    // Triggers need an enabled animator with playables bound and a name that is neither null nor
    // empty; otherwise the state change has no animation.
    if (!Object::EngineObjectIsAlive(animator.Get()) || !animator->get_isActiveAndEnabled() ||
        !animator->get_hasBoundPlayables() || zorbel::IsNull(name) || name->get_Length() == 0)
        return;
    // A trigger stays set until a transition consumes it, so the four are reset before the new one
    // is set. Otherwise a leftover from an earlier state could fire later and play the wrong
    // animation.
    animator->ResetTriggerString(stateTriggers->normalTrigger);
    animator->ResetTriggerString(stateTriggers->pressedTrigger);
    animator->ResetTriggerString(stateTriggers->highlightedTrigger);
    animator->ResetTriggerString(stateTriggers->disabledTrigger);
    animator->SetTriggerString(name);
}

// Forgets the pointer and selection flags and takes the effect of the current transition kind back
// to its neutral form: white tint, no override sprite or the normal trigger. visualState is left
// as it is, since OnEnable sets it anew.
void UiSelectable::ClearVisualState() {
    Ref<System::String> normal = stateTriggers->normalTrigger;
    pointerOver = false;
    pointerHeld = false;
    isSelected = false;
    switch (transitionKind) {
    case UiTransitionKind::TransitionTint: TintTo(Color::get_white(), true); break;
    case UiTransitionKind::TransitionSprite: SwapSprite(nullptr); break;
    case UiTransitionKind::TransitionAnimation: FireTrigger(normal); break;
    case UiTransitionKind::TransitionNone: break;
    }
}

void UiSelectable::Awake() {
    // A graphic that was already assigned is kept; only a missing or destroyed one is replaced by
    // the graphic on the same object.
    if (!Object::EngineObjectIsAlive(targetGraphic.Get())) targetGraphic = GetComponent<UiGraphic>();
}

void UiSelectable::OnEnable() {
    UiBehaviourBase::OnEnable();
    AllSelectables()->Add(Ref<UiSelectable>(this));
    // The starting look depends on selection alone, since ClearVisualState dropped the pointer
    // flags when the control was last disabled. It is applied at once, without a fade.
    visualState = isSelected ? UiVisualState::Highlighted : UiVisualState::Normal;
    ApplyVisualState(true);
}

void UiSelectable::OnDisable() {
    // Leaves the list before the rest of the teardown, so that a search started from there no
    // longer finds this control.
    AllSelectables()->Remove(Ref<UiSelectable>(this));
    ClearVisualState();
    UiBehaviourBase::OnDisable();
}

// Climbs from this object to the root looking for canvas groups. The first level with a
// non-interactable group forbids interaction and ends the climb; a group that ignores its parents
// ends it too. An interactable group that ignores its parents therefore keeps the control usable
// under a non-interactable ancestor.
void UiSelectable::OnCanvasGroupChanged() {
    bool allow = true;
    Ref<Transform> t = get_transform();
    while (!zorbel::IsNull(t)) {
        t->get_gameObject()->GetComponents<CanvasGroup>(Ref<System::Object>(canvasGroupScratch));
        bool stop = false;
        const int32_t count = canvasGroupScratch->get_Count();
        for (int32_t i = 0; i < count; ++i) {
            Ref<CanvasGroup> group = canvasGroupScratch->get_Item(i);
            if (!group->get_interactable()) {
                allow = false;
                // Ends the climb, not the inner loop: the remaining groups on the same object are
                // still checked, so one that allows interaction cannot hide another that forbids
                // it.
                stop = true;
            }
            if (group->get_ignoreParentGroups()) stop = true;
        }
        if (stop) break;
        t = t->get_parent();
    }
    // Group changes that leave the answer the same cause no redraw.
    if (allow != groupsAllowInteraction) {
        groupsAllowInteraction = allow;
        RefreshVisual();
    }
}

Ref<UiSelectable> UiSelectable::NeighbourToward(Ref<UiSelectable> explicitTarget, int32_t modeBit, Vector3 axis) {
    const UiNavigationMode mode = navigationSettings.m_Mode;
    // Explicit mode is settled before the bit test: it uses the assigned target if alive and never
    // falls back to a search. The target may be inactive, which NavigateTo checks.
    if (mode == UiNavigationMode::NavExplicit)
        return Object::EngineObjectIsAlive(explicitTarget.Get()) ? explicitTarget : Ref<UiSelectable>();
    // Left and right ask for bit 1, up and down for bit 2. A mode without the bit has no neighbour
    // that way.
    if ((static_cast<int32_t>(mode) & modeBit) == 0) return nullptr;
    // The axis turns with the control, so for a control rotated a quarter turn counterclockwise,
    // right means up in the world.
    return FindInDirection(Quaternion::RotatePoint(get_transform()->get_rotation(), axis));
}

Ref<UiSelectable> UiSelectable::NeighbourLeft() {
    return NeighbourToward(navigationSettings.m_SelectOnLeft, 1, Vector3{-1.0f, 0.0f, 0.0f});
}
Ref<UiSelectable> UiSelectable::NeighbourRight() {
    return NeighbourToward(navigationSettings.m_SelectOnRight, 1, Vector3{1.0f, 0.0f, 0.0f});
}
Ref<UiSelectable> UiSelectable::NeighbourUp() {
    return NeighbourToward(navigationSettings.m_SelectOnUp, 2, Vector3{0.0f, 1.0f, 0.0f});
}
Ref<UiSelectable> UiSelectable::NeighbourDown() {
    return NeighbourToward(navigationSettings.m_SelectOnDown, 2, Vector3{0.0f, -1.0f, 0.0f});
}

Vector3 UiSelectable::EdgePointToward(Ref<RectTransform> rect, Vector2 direction) {
    if (zorbel::IsNull(rect)) return Vector3{0.0f, 0.0f, 0.0f};
    const Rect r = rect->get_rect();
    // Scales the direction until its larger component is 1, which puts the point on the border of
    // the rect. For a rect of 100 by 40 centred on zero, direction (0.6, 0.3) becomes (1, 0.5) and
    // gives the point (50, 10). A zero direction skips the division and gives the centre.
    if (!(direction == Vector2::get_zero())) {
        const float scale = std::max(std::fabs(direction.x), std::fabs(direction.y));
        direction = Vector2{direction.x / scale, direction.y / scale};
    }
    const Vector2 centre = r.get_center();
    const Vector2 size = r.get_size();
    return Vector3{centre.x + size.x * direction.x * 0.5f, centre.y + size.y * direction.y * 0.5f, 0.0f};
}

namespace {

// The engine raises one flag on any placement change; the generation advances only when a reader finds it raised,
// so a kept value is good while its generation is the current one. Read on the main thread only.
struct SelectablePlacementClock {
    // Address of the engine's flag; null until the first search resolves it.
    static inline const std::atomic<uint32_t>* changed = nullptr;
    // The generation last taken from the engine, current for as long as the flag stays down.
    static inline uint64_t generation = 0;
};

// The slow path: resolves the flag's address on the first call, then takes and keeps the
// generation. It stays out of line so that the usual check is only a load and a branch.
[[gnu::noinline]] uint64_t SelectableTakePlacementGeneration() {
    if (SelectablePlacementClock::changed == nullptr)
        SelectablePlacementClock::changed = reinterpret_cast<const std::atomic<uint32_t>*>(
            ZORBEL_ICALL(intptr_t(), "OrvanEngine.Transform::Internal_GetPlacementChangedFlag()")());
    SelectablePlacementClock::generation =
        ZORBEL_ICALL(uint64_t(), "OrvanEngine.Transform::Internal_TakePlacementGeneration()")();
    return SelectablePlacementClock::generation;
}

inline uint64_t SelectablePlacementGeneration() {
    const std::atomic<uint32_t>* changed = SelectablePlacementClock::changed;
    // An unresolved address counts as a raised flag, so the first caller also goes through the
    // slow path and leaves the address set for FindInDirection.
    if (changed == nullptr || changed->load(std::memory_order_relaxed) != 0) [[unlikely]]
        return SelectableTakePlacementGeneration();
    return SelectablePlacementClock::generation;
}

// Stricter than a comparison with tolerance: the kept origin is reused only for exactly the same
// request. Values that are equal but differ in bits, such as 0 and -0, merely cause a new
// computation.
bool SelectableSameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Whether the control answers IsInteractive with this class's own test (no override): its dispatch table entry,
// read through GCC's bound member function extension. With other compilers every control takes the general path.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
using SelectableInteractivityTest = bool (*)(UiSelectable*);
// Compares the function this object would really run with the base class's own. An override gives
// false and sends the control down the general path in FindInDirection, where the virtual call is
// made.
inline bool SelectableOwnInteractivityTest(UiSelectable* c) {
    return (SelectableInteractivityTest)(c->*(&UiSelectable::IsInteractive)) ==
           (SelectableInteractivityTest)(&UiSelectable::IsInteractive);
}
#pragma GCC diagnostic pop
#else
inline bool SelectableOwnInteractivityTest(UiSelectable*) { return false; }
#endif

// The candidate's rect centre in world space, through the transform and rect queries.
[[gnu::noinline]] void SelectablePlaceCentre(UiSelectable& c, uint64_t generation) {
    Ref<Transform> ct = c.get_transform();
    // UI controls sit on rect transforms: the exact class first, no walk up the class graph.
    Ref<RectTransform> crt = !zorbel::IsNull(ct) && ct.Object()->klass_ == &RectTransform::StaticClass()
        ? Ref<RectTransform>::FromObject(ct.Object())
        : zorbel::As<RectTransform>(ct);
    // Without a rect the local origin is used, so the centre becomes the transform's own position.
    Vector3 centre{0.0f, 0.0f, 0.0f};
    if (!zorbel::IsNull(crt)) {
        const Vector2 rc = crt->get_rect().get_center();
        centre = Vector3{rc.x, rc.y, 0.0f};
    }
    c.placedCentre = ct->TransformPoint(centre);
    // Stamped with the generation taken before the queries above. If they cause a placement
    // change, the next generation differs and the centre is computed again.
    c.placedCentreGeneration = generation;
}

struct SelectableSearchBest {
    UiSelectable* control = nullptr;
    // Starts below every real score, so the first candidate that lies ahead is accepted.
    float score = -std::numeric_limits<float>::infinity();
};

[[gnu::always_inline]] inline void SelectableScore(UiSelectable* c, const Vector3& dir, const Vector3& origin,
                                                   SelectableSearchBest& best) {
    const Vector3 v{c->placedCentre.x - origin.x, c->placedCentre.y - origin.y, c->placedCentre.z - origin.z};
    const float dot = dir.x * v.x + dir.y * v.y + dir.z * v.z;
    // Drops candidates behind the origin or exactly sideways to it. A centre that coincides with
    // the origin also gives 0 and stops here, before the division by a zero length.
    if (dot <= 0.0f) return;
    // With a unit direction this is the cosine of the angle divided by the distance, so near and
    // well-aligned controls win. Looking along x, a centre at (10, 0) scores 0.1, one at (4, 0)
    // scores 0.25, and one at (5, 5) scores 5 / 50 = 0.1.
    const float score = dot / (v.x * v.x + v.y * v.y + v.z * v.z);
    // Strictly greater, so on a tie the control that comes first in the list is kept.
    if (score > best.score) {
        best.control = c;
        best.score = score;
    }
}

}  // namespace

Ref<UiSelectable> UiSelectable::FindInDirection(Vector3 direction) {
    // The search has two parts: the origin on this control's edge, reused while neither placement
    // nor direction has changed, and a scan of the list that scores each usable candidate.
    uint64_t generation = SelectablePlacementGeneration();
    // A destroyed control takes the full path, which raises as the transform query does.
    if (searchOriginGeneration != generation || !SelectableSameBits(searchDirectionAsked, direction) ||
        !Object::EngineObjectIsAlive(this)) {
        const Vector3 dir = direction.get_normalized();
        Ref<Transform> own = get_transform();
        // EdgePointToward works in the rect's own axes, so the world direction is turned into
        // local space first; TransformPoint then takes the edge point back to the world.
        const Vector3 localDir = Quaternion::RotatePoint(Quaternion::Inverse(own->get_rotation()), dir);
        searchOrigin = own->TransformPoint(
            EdgePointToward(zorbel::As<RectTransform>(own), Vector2{localDir.x, localDir.y}));
        searchDirection = dir;
        // Keeps the direction as it was passed in, not the normalised one, because the reuse test
        // above compares against the raw argument.
        searchDirectionAsked = direction;
        // The generation read before the queries: a change they cause makes the next search compute again.
        searchOriginGeneration = generation;
    }
    // Local copies, because a candidate's own interactivity test may start another search on this
    // control and overwrite the fields.
    const Vector3 dir = searchDirection;
    const Vector3 origin = searchOrigin;
    // Set by the first generation read above.
    const std::atomic<uint32_t>* const placementChanged = SelectablePlacementClock::changed;
    SelectableSearchBest best;
    Ref<UiList<Ref<UiSelectable>>> all = AllSelectables();
    // Read once, so controls added to the list during the scan are not visited.
    const int32_t count = all->get_Count();
    int32_t i = 0;
    while (i < count) {
        // A run of candidates that need no call: the base interactivity test and a centre of the current
        // generation. The flag is asked once at the run's start (the origin queries or the last general candidate
        // may have raised it); nothing runs during the run, so the flag, the list and every placement stay as they
        // are there.
        if (placementChanged->load(std::memory_order_relaxed) != 0) [[unlikely]]
            generation = SelectableTakePlacementGeneration();
        // The list may have shrunk during a general candidate, so the direct reads are limited to
        // its present size as well as to the original count.
        const int32_t runEnd = std::min(count, all->_size);
        if (i < runEnd) {
            // Fetched anew for each run: code called by a general candidate may have made the list
            // replace its storage, but nothing in the run itself can.
            Ref<UiSelectable>* const items = all->_items->Data();
            for (; i < runEnd; ++i) {
                UiSelectable* const c = items[i].Get();
                if (c == this || !Object::EngineObjectIsAlive(c)) continue;
                // Leaves the run without advancing i, so the same candidate is taken up by the
                // general path below.
                if (!SelectableOwnInteractivityTest(c)) break;
                // These two flags stand in for a call to the base IsInteractive. If that test
                // changes, this line has to change with it, or the two paths will choose different
                // controls.
                if (!(c->groupsAllowInteraction && c->interactive) ||
                    c->navigationSettings.m_Mode == UiNavigationMode::NavNone)
                    continue;
                // A centre from an older generation needs transform queries, which may not run
                // here. The general path computes and stamps it, and later searches in the same
                // generation then score this control inside the run.
                if (c->placedCentreGeneration != generation) break;
                SelectableScore(c, dir, origin, best);
            }
            // The run reached the end of the list; otherwise it stopped at a candidate that needs
            // the general path.
            if (i == count) break;
        }
        // One candidate through the general path: its own interactivity test and the centre queries may run
        // anything, so the flag is asked again before its centre is used.
        UiSelectable* const c = all->get_Item(i).Get();
        // Advanced before the tests, so that each continue below moves on to the next candidate.
        ++i;
        if (c == this || !Object::EngineObjectIsAlive(c)) continue;
        if (!c->IsInteractive() || c->navigationSettings.m_Mode == UiNavigationMode::NavNone) continue;
        if (placementChanged->load(std::memory_order_relaxed) != 0) [[unlikely]]
            generation = SelectableTakePlacementGeneration();
        if (c->placedCentreGeneration != generation) SelectablePlaceCentre(*c, generation);
        SelectableScore(c, dir, origin, best);
    }
    // With no candidate ahead the control is still null, and the caller gets no neighbour.
    return Ref<UiSelectable>(best.control);
}

ZORBEL_STRUCT_BEGIN(Navigation, "OrvanEngine.UI", "Navigation", UiPackageImage)
    b.Flags(zorbel::kTypeSerializable);
    // The fields are private, so SerializeField is what gets them saved with the object.
    ZORBEL_FIELD(m_Mode, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_SelectOnUp, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_SelectOnDown, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_SelectOnLeft, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_SelectOnRight, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_METHOD(get_mode, zorbel::kPublic)
    ZORBEL_METHOD(set_mode, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(UiStateColours, "OrvanEngine.UI", "UiStateColours", UiPackageImage)
    b.Flags(zorbel::kTypeSerializable);
    // A former name lets data saved under that name still load into the field; removing one would
    // lose those saved values. highlightTint accepts two such names, while tintScale is found only
    // under its own.
    ZORBEL_FIELD(normalTint, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("normalColor")
    ZORBEL_FIELD(highlightTint, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("highlightedColor")
    FORMERLY_SERIALIZED_AS("m_SelectedColor")
    ZORBEL_FIELD(pressedTint, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("pressedColor")
    ZORBEL_FIELD(disabledTint, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("disabledColor")
    ZORBEL_FIELD(tintScale, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(fadeTime, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("fadeDuration")
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(SpriteState, "OrvanEngine.UI", "SpriteState", UiPackageImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(m_HighlightedSprite, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_PressedSprite, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(m_DisabledSprite, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UiSelectable, "OrvanEngine.UI", "UiSelectable", UiPackageImage)
    ZORBEL_IMPLEMENTS(UiEventReceiver)
    ZORBEL_IMPLEMENTS(MoveReceiver)
    ZORBEL_IMPLEMENTS(PointerDownReceiver)
    ZORBEL_IMPLEMENTS(PointerUpReceiver)
    ZORBEL_IMPLEMENTS(PointerEnterReceiver)
    ZORBEL_IMPLEMENTS(PointerExitReceiver)
    ZORBEL_IMPLEMENTS(SelectReceiver)
    ZORBEL_IMPLEMENTS(DeselectReceiver)
    ZORBEL_FIELD(placedCentreGeneration, zorbel::kPrivate)
    ZORBEL_FIELD(placedCentre, zorbel::kPrivate)
    ZORBEL_FIELD(navigationSettings, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("navigation")
    ZORBEL_FIELD(transitionKind, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("transition")
    ZORBEL_FIELD(stateColours, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("colors")
    ZORBEL_FIELD(stateSprites, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("spriteState")
    ZORBEL_FIELD(stateTriggers, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("animationTriggers")
    ZORBEL_FIELD(interactive, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(targetGraphic, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("highlightGraphic")
    FORMERLY_SERIALIZED_AS("m_HighlightGraphic")
    ZORBEL_FIELD(groupsAllowInteraction, zorbel::kPrivate)
    ZORBEL_FIELD(visualState, zorbel::kPrivate)
    ZORBEL_FIELD(pointerOver, zorbel::kPrivate)
    ZORBEL_FIELD(pointerHeld, zorbel::kPrivate)
    ZORBEL_FIELD(isSelected, zorbel::kPrivate)
    ZORBEL_FIELD(canvasGroupScratch, zorbel::kPrivate)
    ZORBEL_FIELD(spriteSwapReported, zorbel::kPrivate)
    ZORBEL_FIELD(searchDirectionAsked, zorbel::kPrivate)
    ZORBEL_FIELD(searchDirection, zorbel::kPrivate)
    ZORBEL_FIELD(searchOrigin, zorbel::kPrivate)
    ZORBEL_FIELD(searchOriginGeneration, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(allSelectables, zorbel::kPrivate)
    ZORBEL_METHOD(HandleMove, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandlePointerDown, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandlePointerUp, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandlePointerEnter, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandlePointerExit, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleSelect, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleDeselect, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(IsInteractive, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ClearVisualState, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(EnterVisualState, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(NeighbourLeft, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(NeighbourRight, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(NeighbourUp, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(NeighbourDown, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Select, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Awake, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnEnable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDisable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnCanvasGroupChanged, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDidApplyAnimationProperties, zorbel::kFamily | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterUiSelectable(zorbel::ImageBuilder& b) {
    b.Add<UiNavigationMode>();
    b.Add<UiTransitionKind>();
    b.Add<UiVisualState>();
    b.Add<Navigation>();
    b.Add<UiStateColours>();
    b.Add<SpriteState>();
    b.Add<UiSelectable>();
    // The two list types this class creates: the shared list of enabled controls and the scratch
    // list for canvas groups.
    b.AddGenericInstance<UiList<Ref<UiSelectable>>>();
    b.AddGenericInstance<UiList<Ref<CanvasGroup>>>();
}

}  // namespace Managed::OrvanEngine::UI

// These enum blocks stand outside the namespace, so their types and image are named in full. The
// numeric values of the modes matter as well as their names, because NeighbourToward tests them
// for bits 1 and 2.
ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::UiNavigationMode, "OrvanEngine.UI", "UiNavigationMode", Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(NavNone)
    ZORBEL_ENUM_VALUE(NavHorizontal)
    ZORBEL_ENUM_VALUE(NavVertical)
    ZORBEL_ENUM_VALUE(NavAuto)
    ZORBEL_ENUM_VALUE(NavExplicit)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::UiTransitionKind, "OrvanEngine.UI", "UiTransitionKind", Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(TransitionNone)
    ZORBEL_ENUM_VALUE(TransitionTint)
    ZORBEL_ENUM_VALUE(TransitionSprite)
    ZORBEL_ENUM_VALUE(TransitionAnimation)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::UiVisualState, "OrvanEngine.UI", "UiVisualState", Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(Normal)
    ZORBEL_ENUM_VALUE(Highlighted)
    ZORBEL_ENUM_VALUE(Pressed)
    ZORBEL_ENUM_VALUE(Disabled)
ZORBEL_ENUM_END()
