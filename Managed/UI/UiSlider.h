// The value control: a float between two bounds shown by stretching a fill bar and placing a knob inside their
// parents (by anchors, or an image's progress amount), changed by dragging or clicking along its axis or by
// navigation keys. The fill direction enumeration is shared with the scrollbar.
#pragma once
#include <cstdint>
#include <optional>

#include "Managed/Engine/CoreModule/SerializableEvents.h"
#include "Managed/UI/CanvasUpdateQueue.h"
#include "Managed/UI/UiSelectable.h"

namespace Managed::OrvanEngine::UI {

enum class UiFillDirection : int32_t { FromLeft = 0, FromRight = 1, FromBottom = 2, FromTop = 3 };

// 0 horizontal, 1 vertical.
inline int32_t FillAxis(UiFillDirection d) {
    return d == UiFillDirection::FromLeft || d == UiFillDirection::FromRight ? 0 : 1;
}
inline bool FillReversed(UiFillDirection d) { return d == UiFillDirection::FromRight || d == UiFillDirection::FromTop; }

// Ties to even under the default rounding mode, as the managed runtime rounds.
float RoundHalfToEven(float value);

// The signed step a navigation move along a control's own axis adds to its value: plus the step towards the right
// or up, minus it the other way, negated for a reversed fill; nothing when the move is across the axis or the
// control has a neighbour that way (the move navigates instead).
std::optional<float> AxisMoveDelta(UiSelectable& control, MoveDirection direction, UiFillDirection fill, float step);

// Flips a control's own rect when its direction changes axis or reverses (none when it is not a rect transform).
void FlipForDirectionChange(Ref<Transform> own, int32_t oldAxis, bool oldReversed, UiFillDirection now);

class SliderValueEvent final : public Events::OrvanEvent1<float> {
    ZORBEL_CLASS(SliderValueEvent, Events::OrvanEvent1<float>)
    void ctor() { Events::OrvanEvent1<float>::ctor(); }
};

class UiImage;

class UiSlider : public UiSelectable, public DragReceiver, public DragCandidateReceiver, public RebuildableElement {
    ZORBEL_CLASS(UiSlider, UiSelectable)
    Ref<RectTransform> fillBar;
    Ref<RectTransform> knob;
    UiFillDirection fillDirection;
    float lowValue;
    float highValue;
    bool integerSteps;
    float rawValue;
    Ref<SliderValueEvent> valueChanged;
    Ref<UiImage> fillImage;
    Ref<Transform> fillTransform;
    Ref<RectTransform> fillParent;
    Ref<Transform> knobTransform;
    Ref<RectTransform> knobParent;
    Vector2 grabOffset;

    void ctor();

    virtual float Value();
    virtual void SetValue(float value) { Assign(value, true); }
    virtual void Assign(float input, bool notify);
    void SetValuePlain(float value) { Assign(value, true); }
    float Normalised();
    void SetNormalised(float t);
    float StepSize() { return integerSteps ? 1.0f : (highValue - lowValue) * 0.1f; }

    Ref<RectTransform> FillBar() { return fillBar; }
    void SetFillBar(Ref<RectTransform> value);
    Ref<RectTransform> Knob() { return knob; }
    void SetKnob(Ref<RectTransform> value);
    UiFillDirection FillDirection() { return fillDirection; }
    void SetFillDirection(UiFillDirection value);
    float LowValue() { return lowValue; }
    void SetLowValue(float value);
    float HighValue() { return highValue; }
    void SetHighValue(float value);
    bool IntegerSteps() { return integerSteps; }
    void SetIntegerSteps(bool value);
    void SetDirection(UiFillDirection direction, bool flipLayout);
    Ref<SliderValueEvent> ValueChanged() { return valueChanged; }
    void SetValueChanged(Ref<SliderValueEvent> value) { valueChanged = value; }

    Ref<UiSelectable> NeighbourLeft() override;
    Ref<UiSelectable> NeighbourRight() override;
    Ref<UiSelectable> NeighbourUp() override;
    Ref<UiSelectable> NeighbourDown() override;

    float ClampToRange(float input);
    void RecacheParts();
    void RefreshVisuals();
    bool CanDrag(Ref<PointerEventInfo> eventData);
    void DragTo(Ref<PointerEventInfo> eventData, Ref<Camera> camera);

    void HandlePointerDown(Ref<PointerEventInfo> eventData) override;
    void HandleDrag(Ref<PointerEventInfo> eventData) override;
    void HandleDragCandidate(Ref<PointerEventInfo> eventData) override;
    void HandleMove(Ref<UiMoveEventData> eventData) override;

    void OnEnable() override;
    void OnDisable() override { UiSelectable::OnDisable(); }
    void OnRectTransformDimensionsChange() override;
    void OnDidApplyAnimationProperties() override;

    void RebuildForStage(RebuildStage) override {}
    void LayoutPassDone() override {}
    void GraphicPassDone() override {}
    Ref<Transform> ElementTransform() override { return get_transform(); }
    bool IsDestroyed() override { return UiSelectable::IsDestroyed(); }

    // The marker text, made once: a dragged slider reports every frame.
    static inline Ref<System::String> valueMarker;

private:
    void NotifyValue(float value);
};

void RegisterUiSlider(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI

ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::UiFillDirection)
