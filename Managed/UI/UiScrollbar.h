// A thumb sliding in a track: a position from 0 to 1, optionally snapped to steps, and a thumb size that is the
// visible fraction. Moved by dragging the thumb, by holding the pointer on the track (one page toward the pointer
// per frame) and by navigation keys; the scroll view drives it and listens to it.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Coroutines.h"
#include "Managed/UI/UiSlider.h"

namespace Managed::OrvanEngine::UI {

class ScrollbarValueEvent final : public Events::OrvanEvent1<float> {
    ZORBEL_CLASS(ScrollbarValueEvent, Events::OrvanEvent1<float>)
    void ctor() { Events::OrvanEvent1<float>::ctor(); }
};

class UiScrollbar;

// The click-repeat coroutine: pages once per step while the pointer is held without a drag.
class PageRepeat final : public System::Object, public System::Collections::IEnumerator, public System::IDisposable {
    ZORBEL_CLASS(PageRepeat, System::Object)
    Ref<PointerEventInfo> eventData;
    Ref<UiScrollbar> owner;
    Ref<System::Object> current;
    bool disposing;
    int32_t step;

    void ctor(Ref<UiScrollbar> bar, Ref<PointerEventInfo> pointer) {
        owner = bar;
        eventData = pointer;
        System::Object::ctor();
    }
    Ref<System::Object> get_Current() override { return current; }
    void Reset() override { zorbel::RaiseNew("System", "NotSupportedException", "Specified method is not supported."); }
    void Dispose() override {
        disposing = true;
        step = -1;
    }
    bool MoveNext() override;
};

class UiScrollbar final : public UiSelectable, public DragBeginReceiver, public DragReceiver,
                          public DragCandidateReceiver, public RebuildableElement {
    ZORBEL_CLASS(UiScrollbar, UiSelectable)
    Ref<RectTransform> thumb;
    UiFillDirection fillDirection;
    float rawPosition;
    float thumbSize;
    int32_t stepCount;
    Ref<ScrollbarValueEvent> valueChanged;
    Ref<RectTransform> track;
    Vector2 grabOffset;
    Ref<Coroutine> repeatRoutine;
    bool heldWithoutDrag;

    void ctor();

    float Position();
    void SetPosition(float value) { Assign(value, true); }
    void SetPositionPlain(float value) { Assign(value, true); }
    float ThumbSize() { return thumbSize; }
    void SetThumbSize(float value);
    int32_t StepCount() { return stepCount; }
    void SetStepCount(int32_t count);
    float StepSize() { return stepCount > 1 ? 1.0f / static_cast<float>(stepCount - 1) : 0.1f; }
    Ref<RectTransform> Thumb() { return thumb; }
    void SetThumb(Ref<RectTransform> value);
    UiFillDirection FillDirection() { return fillDirection; }
    void SetFillDirection(UiFillDirection value);
    void SetDirection(UiFillDirection direction, bool flipLayout);
    Ref<ScrollbarValueEvent> ValueChanged() { return valueChanged; }
    void SetValueChanged(Ref<ScrollbarValueEvent> value) { valueChanged = value; }
    bool HeldWithoutDrag() { return heldWithoutDrag; }

    Ref<UiSelectable> NeighbourLeft() override;
    Ref<UiSelectable> NeighbourRight() override;
    Ref<UiSelectable> NeighbourUp() override;
    Ref<UiSelectable> NeighbourDown() override;

    void Assign(float input, bool notify);
    void RecacheTrack();
    void RefreshVisuals();
    bool CanDrag(Ref<PointerEventInfo> eventData);
    void DragTo(Ref<PointerEventInfo> eventData);
    // One step of the click repeat; false once it has finished.
    bool PageStep(Ref<PointerEventInfo> eventData);

    void HandlePointerDown(Ref<PointerEventInfo> eventData) override;
    void HandlePointerUp(Ref<PointerEventInfo> eventData) override;
    void HandleDragBegin(Ref<PointerEventInfo> eventData) override;
    void HandleDrag(Ref<PointerEventInfo> eventData) override;
    void HandleDragCandidate(Ref<PointerEventInfo> eventData) override;
    void HandleMove(Ref<UiMoveEventData> eventData) override;

    void OnEnable() override;
    void OnDisable() override { UiSelectable::OnDisable(); }
    void OnRectTransformDimensionsChange() override;

    void RebuildForStage(RebuildStage) override {}
    void LayoutPassDone() override {}
    void GraphicPassDone() override {}
    Ref<Transform> ElementTransform() override { return get_transform(); }
    bool IsDestroyed() override { return UiSelectable::IsDestroyed(); }

    // The marker text, made once: a bar that follows a moving view reports every frame.
    static inline Ref<System::String> valueMarker;
};

void RegisterUiScrollbar(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI
