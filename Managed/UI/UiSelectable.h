// The base of the UI package's interactive controls: a visual state kept from pointer and selection events and shown
// by tint, sprite swap or animator triggers; interactability from its own flag and the canvas groups above it; and
// navigation to an explicit neighbour or to the best-scoring control in a direction.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/UI/UiEventReceivers.h"
#include "Managed/UI/UiPools.h"

namespace Managed::OrvanEngine {
class Animator;
class CanvasGroup;
class RectTransform;
}

namespace Managed::OrvanEngine::UI {

class UiGraphic;
class UiImage;

class UiSelectable;

enum class UiNavigationMode : int32_t { NavNone = 0, NavHorizontal = 1, NavVertical = 2, NavAuto = 3, NavExplicit = 4 };
enum class UiTransitionKind : int32_t { TransitionNone = 0, TransitionTint = 1, TransitionSprite = 2, TransitionAnimation = 3 };
// Disabled is only ever shown, never stored.
enum class UiVisualState : int32_t { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };

struct Navigation {
    ZORBEL_STRUCT(Navigation)
    UiNavigationMode m_Mode;
    Ref<UiSelectable> m_SelectOnUp;
    Ref<UiSelectable> m_SelectOnDown;
    Ref<UiSelectable> m_SelectOnLeft;
    Ref<UiSelectable> m_SelectOnRight;

    static Navigation get_defaultNavigation() { return Navigation{UiNavigationMode::NavAuto, {}, {}, {}, {}}; }
    UiNavigationMode get_mode() const { return m_Mode; }
    void set_mode(UiNavigationMode value) { m_Mode = value; }
    Ref<UiSelectable> get_selectOnUp() const { return m_SelectOnUp; }
    void set_selectOnUp(Ref<UiSelectable> value) { m_SelectOnUp = value; }
    Ref<UiSelectable> get_selectOnDown() const { return m_SelectOnDown; }
    void set_selectOnDown(Ref<UiSelectable> value) { m_SelectOnDown = value; }
    Ref<UiSelectable> get_selectOnLeft() const { return m_SelectOnLeft; }
    void set_selectOnLeft(Ref<UiSelectable> value) { m_SelectOnLeft = value; }
    Ref<UiSelectable> get_selectOnRight() const { return m_SelectOnRight; }
    void set_selectOnRight(Ref<UiSelectable> value) { m_SelectOnRight = value; }
};
// Modes equal and each neighbour equal by engine object equality (a destroyed one equals none).
bool operator==(const Navigation& a, const Navigation& b);

struct UiStateColours {
    ZORBEL_STRUCT(UiStateColours)
    Color normalTint;
    Color highlightTint;
    Color pressedTint;
    Color disabledTint;
    float tintScale;
    float fadeTime;

    static UiStateColours get_defaultColours();
    bool Equals(const UiStateColours& other) const;
    int32_t GetHashCode() const;
};
// Colours by the engine's colour equality, scale and fade time exactly.
bool operator==(const UiStateColours& a, const UiStateColours& b);

struct SpriteState {
    ZORBEL_STRUCT(SpriteState)
    Ref<Sprite> m_HighlightedSprite;
    Ref<Sprite> m_PressedSprite;
    Ref<Sprite> m_DisabledSprite;
};
bool operator==(const SpriteState& a, const SpriteState& b);

class UiSelectable : public UiBehaviourBase, public MoveReceiver, public PointerDownReceiver, public PointerUpReceiver,
                     public PointerEnterReceiver, public PointerExitReceiver, public SelectReceiver,
                     public DeselectReceiver {
    ZORBEL_CLASS(UiSelectable, UiBehaviourBase)
    // A direction search reads this of every candidate, next to the navigation mode: its rect centre in world
    // space, kept until a transform or rectangle anywhere changes (with the placement generation it was computed
    // in; 0: never).
    uint64_t placedCentreGeneration;
    Vector3 placedCentre;
    Navigation navigationSettings;
    UiTransitionKind transitionKind;
    UiStateColours stateColours;
    SpriteState stateSprites;
    Ref<UiAnimationTriggers> stateTriggers;
    bool interactive;
    Ref<UiGraphic> targetGraphic;
    bool groupsAllowInteraction;
    UiVisualState visualState;
    bool pointerOver;
    bool pointerHeld;
    bool isSelected;
    Ref<UiList<Ref<CanvasGroup>>> canvasGroupScratch;
    bool spriteSwapReported;
    // This control's search origin and normalised direction for the last direction asked, kept like its centre.
    Vector3 searchDirectionAsked;
    Vector3 searchDirection;
    Vector3 searchOrigin;
    uint64_t searchOriginGeneration;

    static inline Ref<UiList<Ref<UiSelectable>>> allSelectables;
    // Callers must not change the list.
    static Ref<UiList<Ref<UiSelectable>>> AllSelectables();

    void ctor();

    void HandleMove(Ref<UiMoveEventData> eventData) override;
    void HandlePointerDown(Ref<PointerEventInfo> eventData) override;
    void HandlePointerUp(Ref<PointerEventInfo> eventData) override;
    void HandlePointerEnter(Ref<PointerEventInfo> eventData) override;
    void HandlePointerExit(Ref<PointerEventInfo> eventData) override;
    void HandleSelect(Ref<UiSystemEventData> eventData) override;
    void HandleDeselect(Ref<UiSystemEventData> eventData) override;
    virtual bool IsInteractive() { return groupsAllowInteraction && interactive; }
    virtual void ClearVisualState();
    virtual void EnterVisualState(UiVisualState state, bool instant);
    virtual Ref<UiSelectable> NeighbourLeft();
    virtual Ref<UiSelectable> NeighbourRight();
    virtual Ref<UiSelectable> NeighbourUp();
    virtual Ref<UiSelectable> NeighbourDown();
    virtual void Select();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCanvasGroupChanged() override;
    void OnDidApplyAnimationProperties() override { RefreshVisual(); }

    Navigation NavigationSettings() { return navigationSettings; }
    void SetNavigationSettings(Navigation value);
    UiTransitionKind Transition() { return transitionKind; }
    void SetTransition(UiTransitionKind value);
    UiStateColours StateColours() { return stateColours; }
    void SetStateColours(UiStateColours value);
    SpriteState StateSprites() { return stateSprites; }
    void SetStateSprites(SpriteState value);
    Ref<UiAnimationTriggers> StateTriggers() { return stateTriggers; }
    void SetStateTriggers(Ref<UiAnimationTriggers> value);
    Ref<UiGraphic> TargetGraphic() { return targetGraphic; }
    void SetTargetGraphic(Ref<UiGraphic> value);
    bool Interactive() { return interactive; }
    void SetInteractive(bool value);
    UiVisualState VisualState() { return visualState; }
    // The target graphic when it is an image, else none.
    Ref<UiImage> TargetImage();
    Ref<Animator> TargetAnimator();
    bool PointerOver() { return pointerOver; }
    void SetPointerOver(bool value) { pointerOver = value; }
    bool PointerHeld() { return pointerHeld; }
    void SetPointerHeld(bool value) { pointerHeld = value; }
    bool IsSelected() { return isSelected; }
    void SetIsSelected(bool value) { isSelected = value; }
    bool IsPressed() { return IsActive() && pointerOver && pointerHeld; }
    bool IsPressed(Ref<UiEventData>) { return IsPressed(); }

    void NavigateTo(Ref<UiMoveEventData> eventData, Ref<UiSelectable> target);
    Ref<UiSelectable> FindInDirection(Vector3 direction);
    // A point of the rect's edge toward the direction, in the rect transform's local space.
    static Vector3 EdgePointToward(Ref<RectTransform> rect, Vector2 direction);

    void EvaluateAndApply(Ref<UiEventData> eventData);
    void UpdateVisualState(Ref<UiEventData> eventData);
    bool IsHighlightedBy(Ref<UiEventData> eventData);
    void ApplyVisualState(bool instant);
    void RefreshVisual() { ApplyVisualState(false); }

protected:
    void TintTo(Color colour, bool instant);
    void SwapSprite(Ref<Sprite> sprite);
    void FireTrigger(Ref<System::String> name);
    Ref<UiSelectable> NeighbourToward(Ref<UiSelectable> explicitTarget, int32_t modeBit, Vector3 axis);
};

void RegisterUiSelectable(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI

ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::UiNavigationMode)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::UiTransitionKind)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::UiVisualState)
