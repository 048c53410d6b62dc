/*
 * Turns a number within limits into the layout of a fill bar and a knob, and turns pointer drags
 * and directional moves back into that number. Apart from animation, changes funnel into one
 * clamping assignment that stores the value, redraws and then tells listeners. Drawing writes only
 * anchors, as fractions of each part's parent, so the cached parents must be current before any
 * redraw. A move along the slider's own axis steps the value unless a neighbour is found there;
 * other moves go to the base control.
 */
#include "Managed/UI/UiSlider.h"

#include <cmath>

#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/UiImageGraphic.h"
#include "Managed/UI/UiPropertyHelpers.h"

namespace Managed::OrvanEngine::UI {

namespace slider_detail {
inline constexpr const char* kSliderValueMarker = "Slider value changed";

// The parent of a part as a rect transform: none for a parent without one; no parent keeps what was cached.
void CacheParentRect(Ref<Transform> part, Ref<RectTransform>& parentRect) {
    // The reference is written only once a parent exists, so a caller that needs it empty has to
    // clear it itself, as RecacheParts does when a part is refused.
    Ref<Transform> parent = part->get_parent();
    if (zorbel::IsNull(parent)) return;
    parentRect = zorbel::As<RectTransform>(Ref<System::Object>(parent));
}
}  // namespace slider_detail

float RoundHalfToEven(float value) { return std::nearbyint(value); }

// Gives the signed step for a move along the fill axis, or nothing when the move is across it or a
// neighbour exists that way, which leaves the move to navigation. Axis 0 takes left and right,
// axis 1 up and down.
std::optional<float> AxisMoveDelta(UiSelectable& control, MoveDirection direction, UiFillDirection fill, float step) {
    const int32_t axis = FillAxis(fill);
    bool towardsEnd = false;
    switch (direction) {
    case MoveDirection::Left:
        if (axis != 0 || control.NeighbourLeft()) return std::nullopt;
        break;
    case MoveDirection::Right:
        if (axis != 0 || control.NeighbourRight()) return std::nullopt;
        towardsEnd = true;
        break;
    case MoveDirection::Up:
        if (axis != 1 || control.NeighbourUp()) return std::nullopt;
        towardsEnd = true;
        break;
    case MoveDirection::Down:
        if (axis != 1 || control.NeighbourDown()) return std::nullopt;
        break;
    case MoveDirection::None: return std::nullopt;
    }
    // Right and up count as towards the end, and a reversed fill turns the sign round: with step
    // 0.1, a right move gives 0.1 normally and -0.1 when reversed.
    return towardsEnd != FillReversed(fill) ? step : -step;
}

// Swaps before mirroring because the mirror works on the new axis. An unchanged axis and sense
// leave the layout alone.
void FlipForDirectionChange(Ref<Transform> own, int32_t oldAxis, bool oldReversed, UiFillDirection now) {
    Ref<RectTransform> rect = zorbel::As<RectTransform>(Ref<System::Object>(own));
    if (FillAxis(now) != oldAxis) RectTransformUtility::SwapLayoutAxes(rect, true, true);
    if (FillReversed(now) != oldReversed) RectTransformUtility::MirrorLayoutOnAxis(rect, FillAxis(now), true, true);
}

void UiSlider::ctor() {
    fillDirection = UiFillDirection::FromLeft;
    lowValue = 0.0f;
    highValue = 1.0f;
    integerSteps = false;
    rawValue = 0.0f;
    // NotifyValue invokes this without a null check, so it must exist from construction on.
    valueChanged = zorbel::New<SliderValueEvent>();
    grabOffset = Vector2{0.0f, 0.0f};
    UiSelectable::ctor();
}

// Rounds on reading as well, since rawValue is a serialised field and can hold a fraction that has
// not been through ClampToRange.
float UiSlider::Value() { return integerSteps ? RoundHalfToEven(rawValue) : rawValue; }

float UiSlider::ClampToRange(float input) {
    float v = input;
    if (v < lowValue) v = lowValue;
    else if (v > highValue) v = highValue;
    return integerSteps ? RoundHalfToEven(v) : v;
}

// An unchanged value returns early, without redraw or event, so callers that alter anything else
// the layout depends on must refresh it themselves. The value is stored and drawn before listeners
// run, so a listener that assigns the same value again stops at the equality check.
void UiSlider::Assign(float input, bool notify) {
    const float v = ClampToRange(input);
    if (v == rawValue) return;
    rawValue = v;
    RefreshVisuals();
    if (notify) NotifyValue(v);
}

void UiSlider::NotifyValue(float value) {
    // The marker string is built on the first notification and reused afterwards.
    if (zorbel::IsNull(valueMarker)) valueMarker = System::String::FromUtf8(slider_detail::kSliderValueMarker);
    UISystemProfilerApi::AddMarker(valueMarker, Ref<Object>(this));
    valueChanged->Invoke(value);
}

// The value's place between the limits, from the rounded value in whole-step mode: 15 between 10
// and 30 gives 0.25. Nearly equal limits leave no span to divide by and give 0.
float UiSlider::Normalised() {
    if (Mathf::Approximately(lowValue, highValue)) return 0.0f;
    return Mathf::InverseLerp(lowValue, highValue, Value());
}

// Pins the fraction to 0..1 before scaling: with limits 10 and 30, 0.25 asks for 15 and 1.7 asks
// for 30.
void UiSlider::SetNormalised(float t) { SetValue(lowValue + (highValue - lowValue) * Mathf::Clamp01(t)); }

void UiSlider::SetFillBar(Ref<RectTransform> value) {
    if (!SetIfChanged(fillBar, value)) return;
    // Must precede the refresh, which decides from the cached parent whether to touch the part at
    // all.
    RecacheParts();
    RefreshVisuals();
}

void UiSlider::SetKnob(Ref<RectTransform> value) {
    if (!SetIfChanged(knob, value)) return;
    RecacheParts();
    RefreshVisuals();
}

// Redraws the parts for the new direction but leaves the slider's own layout as it is;
// SetDirection can flip that too.
void UiSlider::SetFillDirection(UiFillDirection value) {
    if (SetIfChanged(fillDirection, value)) RefreshVisuals();
}

void UiSlider::SetLowValue(float value) {
    if (!SetIfChanged(lowValue, value)) return;
    // Pulls the current value into the new range and notifies if that changes it.
    Assign(rawValue, true);
    RefreshVisuals();
}

void UiSlider::SetHighValue(float value) {
    if (!SetIfChanged(highValue, value)) return;
    Assign(rawValue, true);
    // Needed even when the value stays put, because its fraction moves: 5 in 0..10 sits at 0.5,
    // but at 0.25 once the high limit is 20.
    RefreshVisuals();
}

void UiSlider::SetIntegerSteps(bool value) {
    if (!SetIfChanged(integerSteps, value)) return;
    // Switching to whole steps rounds the stored value at once, so 2.5 becomes 2 and listeners
    // hear of it.
    Assign(rawValue, true);
    RefreshVisuals();
}

void UiSlider::SetDirection(UiFillDirection direction, bool flipLayout) {
    // The old axis and sense are read before SetFillDirection overwrites them, as the flip depends
    // on the difference.
    const int32_t oldAxis = FillAxis(fillDirection);
    const bool oldReversed = FillReversed(fillDirection);
    SetFillDirection(direction);
    if (flipLayout) FlipForDirectionChange(get_transform(), oldAxis, oldReversed, fillDirection);
}

// Under automatic navigation the slider reports no neighbour along its own axis. Otherwise
// AxisMoveDelta would find whatever control lies beside it and the move would leave the slider
// instead of changing the value. Other modes, and moves across the axis, use the base search.
Ref<UiSelectable> UiSlider::NeighbourLeft() {
    if (navigationSettings.m_Mode == UiNavigationMode::NavAuto && FillAxis(fillDirection) == 0) return nullptr;
    return UiSelectable::NeighbourLeft();
}
Ref<UiSelectable> UiSlider::NeighbourRight() {
    if (navigationSettings.m_Mode == UiNavigationMode::NavAuto && FillAxis(fillDirection) == 0) return nullptr;
    return UiSelectable::NeighbourRight();
}
Ref<UiSelectable> UiSlider::NeighbourUp() {
    if (navigationSettings.m_Mode == UiNavigationMode::NavAuto && FillAxis(fillDirection) == 1) return nullptr;
    return UiSelectable::NeighbourUp();
}
Ref<UiSelectable> UiSlider::NeighbourDown() {
    if (navigationSettings.m_Mode == UiNavigationMode::NavAuto && FillAxis(fillDirection) == 1) return nullptr;
    return UiSelectable::NeighbourDown();
}

// Looks up what drawing and dragging need from the two parts. The slider's own transform is
// refused as a part, since drawing would then rewrite the slider's own anchors; a refused or
// absent part has its parent cleared, which makes RefreshVisuals skip it.
void UiSlider::RecacheParts() {
    Ref<Transform> own = get_transform();
    if (fillBar && !Object::EngineObjectCompare(fillBar, own)) {
        fillTransform = fillBar->get_transform();
        fillImage = fillBar->GetComponent<UiImage>();
        slider_detail::CacheParentRect(fillTransform, fillParent);
    } else {
        fillBar = nullptr;
        fillParent = nullptr;
        fillImage = nullptr;
    }
    if (knob && !Object::EngineObjectCompare(knob, own)) {
        knobTransform = knob->get_transform();
        slider_detail::CacheParentRect(knobTransform, knobParent);
    } else {
        knob = nullptr;
        knobParent = nullptr;
    }
}

void UiSlider::RefreshVisuals() {
    const float n = Normalised();
    const int32_t axis = FillAxis(fillDirection);
    const bool reversed = FillReversed(fillDirection);
    if (!zorbel::IsNull(fillParent)) {
        // Starts from the whole parent, so the axis across the fill stays stretched and only one
        // edge moves. At 0.3 the bar spans 0 to 0.3, or 0.7 to 1 when reversed.
        Vector2 min{0.0f, 0.0f}, max{1.0f, 1.0f};
        if (!zorbel::IsNull(fillImage) && fillImage->imageMode == UiImageMode::Progress) {
            // A progress image shows the fraction itself, so its anchors keep covering the whole
            // parent.
            fillImage->SetProgressAmount(n);
        } else if (reversed) {
            min[axis] = 1.0f - n;
        } else {
            max[axis] = n;
        }
        fillBar->set_anchorMin(min);
        fillBar->set_anchorMax(max);
    }
    if (!zorbel::IsNull(knobParent)) {
        Vector2 min{0.0f, 0.0f}, max{1.0f, 1.0f};
        // Both anchors meet at one point on the fill axis: a fraction of 0.25 puts them at 0.25,
        // or at 0.75 when reversed.
        min[axis] = max[axis] = reversed ? 1.0f - n : n;
        knob->set_anchorMin(min);
        knob->set_anchorMax(max);
    }
}

bool UiSlider::CanDrag(Ref<PointerEventInfo> eventData) {
    return IsActive() && IsInteractive() && eventData->button == PointerButton::Left;
}

void UiSlider::DragTo(Ref<PointerEventInfo> eventData, Ref<Camera> camera) {
    // The knob's parent is the track when there is one; a slider with only a fill bar is dragged
    // over that bar's parent.
    Ref<RectTransform> area = !zorbel::IsNull(knobParent) ? knobParent : fillParent;
    const int32_t axis = FillAxis(fillDirection);
    if (!area) return;
    const Rect r = area->get_rect();
    const Vector2 size = r.get_size();
    // Avoids dividing by an empty track; the negated test turns away NaN as well.
    if (!(size[axis] > 0.0f)) return;
    Vector2 local{0.0f, 0.0f};
    if (!RectTransformUtility::ScreenPointToLocalOnRectPlane(area, eventData->position, camera, local)) return;
    // Measures from the rect's minimum corner instead of its local origin, then takes off the grab
    // offset. On a track from -50 to 50, a pointer at 0 with offset 5 gives 45 of 100, so 0.45, or
    // 0.55 when reversed.
    local = local - Vector2{r.m_XMin, r.m_YMin};
    local = local - grabOffset;
    const float t = Mathf::Clamp01(local[axis] / size[axis]);
    SetNormalised(FillReversed(fillDirection) ? 1.0f - t : t);
}

void UiSlider::HandlePointerDown(Ref<PointerEventInfo> eventData) {
    if (!CanDrag(eventData)) return;
    UiSelectable::HandlePointerDown(eventData);
    // Cleared on each accepted press, so an earlier grab cannot shift this one.
    grabOffset = Vector2{0.0f, 0.0f};
    if (!zorbel::IsNull(knobParent) &&
        RectTransformUtility::ContainsScreenPoint(knob, eventData->position, eventData->HoverCamera())) {
        Vector2 local{0.0f, 0.0f};
        if (RectTransformUtility::ScreenPointToLocalOnRectPlane(knob, eventData->position, eventData->PressCamera(), local))
            grabOffset = local;
        // A press on the knob only records where it was gripped and leaves the value alone, so the
        // knob does not jump under the pointer. A press elsewhere goes on to move the value there.
        return;
    }
    DragTo(eventData, eventData->PressCamera());
}

void UiSlider::HandleDrag(Ref<PointerEventInfo> eventData) {
    if (CanDrag(eventData)) DragTo(eventData, eventData->PressCamera());
}

void UiSlider::HandleDragCandidate(Ref<PointerEventInfo> eventData) { eventData->applyDragThreshold = false; }

void UiSlider::HandleMove(Ref<UiMoveEventData> eventData) {
    if (!IsActive() || !IsInteractive()) {
        UiSelectable::HandleMove(eventData);
        return;
    }
    if (eventData->moveDirection == MoveDirection::None) return;
    // Steps from the rounded value. At a limit the step is still taken as handled: the clamp
    // leaves the value unchanged, no event fires and selection stays here.
    if (const std::optional<float> delta = AxisMoveDelta(*this, eventData->moveDirection, fillDirection, StepSize()))
        Assign(Value() + *delta, true);
    else
        UiSelectable::HandleMove(eventData);
}

// Parts are cached first because Assign may redraw. The stored value is brought into range
// silently, and the explicit refresh covers the case where it already was.
void UiSlider::OnEnable() {
    UiSelectable::OnEnable();
    RecacheParts();
    Assign(rawValue, false);
    RefreshVisuals();
}

void UiSlider::OnRectTransformDimensionsChange() {
    UiSelectable::OnRectTransformDimensionsChange();
    // An inactive slider can wait, since OnEnable redraws it.
    if (IsActive()) RefreshVisuals();
}

// Animation writes the fields directly and bypasses Assign, so the previous fraction is recovered
// from what the last redraw left in the image or anchors. With neither part there is nothing
// earlier to compare, and no event is raised.
void UiSlider::OnDidApplyAnimationProperties() {
    rawValue = ClampToRange(rawValue);
    const int32_t axis = FillAxis(fillDirection);
    const bool reversed = FillReversed(fillDirection);
    float old = Normalised();
    if (!zorbel::IsNull(fillParent)) {
        if (!zorbel::IsNull(fillImage) && fillImage->imageMode == UiImageMode::Progress)
            old = fillImage->progressAmount;
        else
            old = reversed ? 1.0f - fillBar->get_anchorMin()[axis] : fillBar->get_anchorMax()[axis];
    } else if (!zorbel::IsNull(knobParent)) {
        old = reversed ? 1.0f - knob->get_anchorMin()[axis] : knob->get_anchorMin()[axis];
    }
    // Overwrites the anchors just read, so it has to come after the old fraction is taken.
    RefreshVisuals();
    if (old != Normalised()) NotifyValue(rawValue);
}

ZORBEL_CLASS_BEGIN(SliderValueEvent, "OrvanEngine.UI", "SliderValueEvent", UiPackageImage)
    b.Flags(zorbel::kTypeSerializable);
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UiSlider, "OrvanEngine.UI", "UiSlider", UiPackageImage)
    ZORBEL_IMPLEMENTS(DragReceiver)
    ZORBEL_IMPLEMENTS(DragCandidateReceiver)
    ZORBEL_IMPLEMENTS(RebuildableElement)
    ZORBEL_FIELD(fillBar, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(knob, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(fillDirection, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(lowValue, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(highValue, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(integerSteps, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(rawValue, zorbel::kFamily)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(valueChanged, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(fillImage, zorbel::kPrivate)
    ZORBEL_FIELD(fillTransform, zorbel::kPrivate)
    ZORBEL_FIELD(fillParent, zorbel::kPrivate)
    ZORBEL_FIELD(knobTransform, zorbel::kPrivate)
    ZORBEL_FIELD(knobParent, zorbel::kPrivate)
    ZORBEL_FIELD(grabOffset, zorbel::kPrivate)
    ZORBEL_METHOD(Value, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(SetValue, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Assign, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(SetValuePlain, zorbel::kPublic)
    ZORBEL_METHOD(SetNormalised, zorbel::kPublic)
    ZORBEL_METHOD(HandlePointerDown, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleDrag, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleDragCandidate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleMove, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(NeighbourLeft, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(NeighbourRight, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(NeighbourUp, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(NeighbourDown, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnEnable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDisable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnRectTransformDimensionsChange, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDidApplyAnimationProperties, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(RebuildForStage, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterUiSlider(zorbel::ImageBuilder& b) {
    b.Add<UiFillDirection>();
    b.Add<SliderValueEvent>();
    b.Add<UiSlider>();
}

}  // namespace Managed::OrvanEngine::UI

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::UiFillDirection, "OrvanEngine.UI", "UiFillDirection", Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(FromLeft)
    ZORBEL_ENUM_VALUE(FromRight)
    ZORBEL_ENUM_VALUE(FromBottom)
    ZORBEL_ENUM_VALUE(FromTop)
ZORBEL_ENUM_END()
