/*
 * Turns pointer, drag and key events into a position from 0 to 1 and draws it by moving the
 * thumb's anchors inside the track. Changes of position go through Assign, which clamps the value,
 * redraws through RefreshVisuals and, when asked, invokes valueChanged. Drawing and dragging need
 * the track, which RecacheTrack takes from the thumb's parent. A press starts a PageRepeat
 * coroutine that calls PageStep once per frame while heldWithoutDrag stays true, so a drag or a
 * release ends it by clearing that flag.
 */
#include "Managed/UI/UiScrollbar.h"

#include <cmath>

#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/UiPropertyHelpers.h"

namespace Managed::OrvanEngine::UI {

namespace scrollbar_detail {
inline constexpr const char* kScrollbarValueMarker = "Scrollbar value changed";
}

// An iterator written as a state machine: step 0 is the start, 1 a resume after the end-of-frame
// wait, and -1 running or finished. Because step is -1 while the body runs, an exception or a
// false from PageStep leaves the iterator finished.
bool PageRepeat::MoveNext() {
    const int32_t s = step;
    step = -1;
    if (s != 0 && s != 1) return false;
    if (!owner->PageStep(eventData)) return false;
    current = Ref<System::Object>(zorbel::New<WaitForEndOfFrame>());
    // A listener called from PageStep may dispose the iterator; step must then stay at -1, or the
    // repeat would resume after its disposal.
    if (!disposing) step = 1;
    return true;
}

void UiScrollbar::ctor() {
    fillDirection = UiFillDirection::FromLeft;
    rawPosition = 0.0f;
    thumbSize = 0.2f;
    stepCount = 0;
    valueChanged = zorbel::New<ScrollbarValueEvent>();
    grabOffset = Vector2{0.0f, 0.0f};
    heldWithoutDrag = false;
    UiSelectable::ctor();
}

float UiScrollbar::Position() {
    // With 5 steps the stops are 0.25 apart: raw 0.3 scales to 1.2, rounds to 1 and reads 0.25. A
    // tie goes to the even stop, so raw 0.125 scales to 0.5 and reads 0. With one step or fewer
    // there is no interval to divide by, and the raw value is used.
    if (stepCount <= 1) return rawPosition;
    const float steps = static_cast<float>(stepCount - 1);
    return RoundHalfToEven(rawPosition * steps) / steps;
}

void UiScrollbar::SetThumbSize(float value) {
    if (SetIfChanged(thumbSize, Mathf::Clamp01(value))) RefreshVisuals();
}

void UiScrollbar::SetStepCount(int32_t count) {
    if (!SetIfChanged(stepCount, count)) return;
    // Runs the unchanged raw value against the new steps, so listeners hear of it when the snapped
    // value differs from the raw one.
    Assign(rawPosition, true);
    // Assign returns before drawing when raw and snapped values agree. Raw 0.3 drawn at 0.25 under
    // 5 steps must still move to 0.3 when the steps are removed.
    RefreshVisuals();
}

void UiScrollbar::SetThumb(Ref<RectTransform> value) {
    if (!SetIfChanged(thumb, value)) return;
    // RefreshVisuals tests the track and then writes to the thumb, so the track has to match the
    // new thumb first. A null thumb gives a null track, and nothing is drawn.
    RecacheTrack();
    RefreshVisuals();
}

void UiScrollbar::SetFillDirection(UiFillDirection value) {
    if (SetIfChanged(fillDirection, value)) RefreshVisuals();
}

void UiScrollbar::SetDirection(UiFillDirection direction, bool flipLayout) {
    // Read before SetFillDirection overwrites the field; the layout flip needs both the old and
    // the new direction.
    const int32_t oldAxis = FillAxis(fillDirection);
    const bool oldReversed = FillReversed(fillDirection);
    SetFillDirection(direction);
    if (flipLayout) FlipForDirectionChange(get_transform(), oldAxis, oldReversed, fillDirection);
}

Ref<UiSelectable> UiScrollbar::NeighbourLeft() {
    // Under automatic navigation the bar reports no neighbour along its own axis (0 is horizontal,
    // 1 vertical), which leaves those keys free to move the thumb. Other modes keep the base
    // lookup.
    if (navigationSettings.m_Mode == UiNavigationMode::NavAuto && FillAxis(fillDirection) == 0) return nullptr;
    return UiSelectable::NeighbourLeft();
}
Ref<UiSelectable> UiScrollbar::NeighbourRight() {
    if (navigationSettings.m_Mode == UiNavigationMode::NavAuto && FillAxis(fillDirection) == 0) return nullptr;
    return UiSelectable::NeighbourRight();
}
Ref<UiSelectable> UiScrollbar::NeighbourUp() {
    if (navigationSettings.m_Mode == UiNavigationMode::NavAuto && FillAxis(fillDirection) == 1) return nullptr;
    return UiSelectable::NeighbourUp();
}
Ref<UiSelectable> UiScrollbar::NeighbourDown() {
    if (navigationSettings.m_Mode == UiNavigationMode::NavAuto && FillAxis(fillDirection) == 1) return nullptr;
    return UiSelectable::NeighbourDown();
}

// The raw value changes even when the snapped one does not; the event fires when the old raw value differs from
// the new snapped one.
void UiScrollbar::Assign(float input, bool notify) {
    const float old = rawPosition;
    rawPosition = Mathf::Clamp01(input);
    // With 5 steps and raw 0.3 stored, assigning 0.3 again compares 0.3 with 0.25 and goes on to
    // redraw and notify; assigning 0.25 over 0.25 stops here.
    if (old == Position()) return;
    RefreshVisuals();
    if (!notify) return;
    if (zorbel::IsNull(valueMarker)) valueMarker = System::String::FromUtf8(scrollbar_detail::kScrollbarValueMarker);
    UISystemProfilerApi::AddMarker(valueMarker, Ref<Object>(this));
    valueChanged->Invoke(Position());
}

void UiScrollbar::RecacheTrack() {
    Ref<Transform> parent = thumb ? thumb->get_parent() : Ref<Transform>();
    track = zorbel::IsNull(parent) ? Ref<RectTransform>() : zorbel::As<RectTransform>(Ref<System::Object>(parent));
}

void UiScrollbar::RefreshVisuals() {
    if (zorbel::IsNull(track)) return;
    // The thumb's near edge can travel only the part of the track the thumb leaves free. Position
    // 0.5 with size 0.2 gives travel 0.4 and anchors 0.4 to 0.6; position 1 gives 0.8 to 1.
    // Reversed directions mirror this, so position 0 gives 0.8 to 1. The cross axis keeps the full
    // 0 to 1.
    const float travel = Position() * (1.0f - thumbSize);
    const int32_t axis = FillAxis(fillDirection);
    Vector2 min{0.0f, 0.0f}, max{1.0f, 1.0f};
    if (FillReversed(fillDirection)) {
        min[axis] = 1.0f - travel - thumbSize;
        max[axis] = 1.0f - travel;
    } else {
        min[axis] = travel;
        max[axis] = travel + thumbSize;
    }
    thumb->set_anchorMin(min);
    thumb->set_anchorMax(max);
}

bool UiScrollbar::CanDrag(Ref<PointerEventInfo> eventData) {
    return IsActive() && IsInteractive() && eventData->button == PointerButton::Left;
}

void UiScrollbar::HandleDragBegin(Ref<PointerEventInfo> eventData) {
    // Cleared ahead of the checks, so paging ends even when this drag is not accepted.
    heldWithoutDrag = false;
    if (!CanDrag(eventData) || zorbel::IsNull(track)) return;
    // Stays zero when the pointer is off the thumb, and DragTo then centres the thumb on the
    // pointer. On the thumb, the offset from its centre keeps the grabbed spot under the pointer.
    grabOffset = Vector2{0.0f, 0.0f};
    Vector2 local{0.0f, 0.0f};
    if (RectTransformUtility::ContainsScreenPoint(thumb, eventData->position, eventData->HoverCamera()) &&
        RectTransformUtility::ScreenPointToLocalOnRectPlane(thumb, eventData->position, eventData->PressCamera(), local))
        grabOffset = local - thumb->get_rect().get_center();
}

void UiScrollbar::HandleDrag(Ref<PointerEventInfo> eventData) {
    if (CanDrag(eventData) && !zorbel::IsNull(track)) DragTo(eventData);
}

void UiScrollbar::HandleDragCandidate(Ref<PointerEventInfo> eventData) { eventData->applyDragThreshold = false; }

void UiScrollbar::DragTo(Ref<PointerEventInfo> eventData) {
    if (eventData->button != PointerButton::Left || zorbel::IsNull(track)) return;
    Vector2 local{0.0f, 0.0f};
    if (!RectTransformUtility::ScreenPointToLocalOnRectPlane(track, eventData->position, eventData->PressCamera(), local))
        return;
    const Rect trackRect = track->get_rect();
    // The wanted thumb centre, measured from the track's lower left corner.
    const Vector2 p = local - grabOffset - Vector2{trackRect.m_XMin, trackRect.m_YMin};
    // Size less sizeDelta is the span between the anchors, so half of it leads from the centre to
    // the lower edge that RefreshVisuals places. For a track 100 wide starting at -50, thumb size
    // 0.2, no sizeDelta and pointer at 10, p is 60, the corner 50 and the free length 80: position
    // 0.625.
    const Vector2 corner = p - (thumb->get_rect().get_size() - thumb->get_sizeDelta()) * 0.5f;
    const int32_t axis = FillAxis(fillDirection);
    const float free = (axis == 0 ? trackRect.m_Width : trackRect.m_Height) * (1.0f - thumbSize);
    // A thumb that fills the track leaves nothing to divide by and nowhere to move.
    if (free <= 0.0f) return;
    switch (fillDirection) {
    case UiFillDirection::FromLeft: Assign(corner.x / free, true); break;
    case UiFillDirection::FromRight: Assign(1.0f - corner.x / free, true); break;
    case UiFillDirection::FromBottom: Assign(corner.y / free, true); break;
    case UiFillDirection::FromTop: Assign(1.0f - corner.y / free, true); break;
    }
}

bool UiScrollbar::PageStep(Ref<PointerEventInfo> eventData) {
    if (!heldWithoutDrag) {
        if (!zorbel::IsNull(repeatRoutine)) StopCoroutine(repeatRoutine);
        return false;
    }
    Vector2 local{0.0f, 0.0f};
    if (!RectTransformUtility::ContainsScreenPoint(thumb, eventData->position, eventData->HoverCamera()) &&
        RectTransformUtility::ScreenPointToLocalOnRectPlane(thumb, eventData->position, eventData->PressCamera(), local)) {
        // The side is judged from the thumb's local origin. A page is one thumb size: position 0.5
        // with size 0.2 goes to 0.3 or 0.7, and Assign clamps at the ends. Once the thumb lies
        // under the pointer, nothing moves but the repeat keeps running until release or drag.
        const float c = local[FillAxis(fillDirection)];
        const bool lowerSide = FillReversed(fillDirection) ? c >= 0.0f : c < 0.0f;
        Assign(lowerSide ? Position() - thumbSize : Position() + thumbSize, true);
    }
    return true;
}

void UiScrollbar::HandlePointerDown(Ref<PointerEventInfo> eventData) {
    if (!CanDrag(eventData)) return;
    UiSelectable::HandlePointerDown(eventData);
    // Set before the coroutine starts, since PageStep ends the repeat as soon as it finds the flag
    // false.
    heldWithoutDrag = true;
    repeatRoutine = StartCoroutine(Ref<System::Collections::IEnumerator>(
        zorbel::New<PageRepeat>(Ref<UiScrollbar>(this), eventData).Get()));
}

void UiScrollbar::HandlePointerUp(Ref<PointerEventInfo> eventData) {
    UiSelectable::HandlePointerUp(eventData);
    heldWithoutDrag = false;
}

void UiScrollbar::HandleMove(Ref<UiMoveEventData> eventData) {
    if (!IsActive() || !IsInteractive()) {
        UiSelectable::HandleMove(eventData);
        return;
    }
    if (eventData->moveDirection == MoveDirection::None) return;
    // Starts from the snapped position, so a move lands on a stop: with 5 steps and raw 0.3, a
    // delta of 0.25 leads to 0.5. Moves that yield no delta go on to ordinary navigation.
    if (const std::optional<float> delta = AxisMoveDelta(*this, eventData->moveDirection, fillDirection, StepSize()))
        Assign(Position() + *delta, true);
    else
        UiSelectable::HandleMove(eventData);
}

void UiScrollbar::OnEnable() {
    UiSelectable::OnEnable();
    RecacheTrack();
    // Clamps the stored value without notifying, as enabling the bar is no change by the user. The
    // redraw after it covers the case where Assign returns early, and both need the track looked
    // up above.
    Assign(rawPosition, false);
    RefreshVisuals();
}

void UiScrollbar::OnRectTransformDimensionsChange() {
    UiSelectable::OnRectTransformDimensionsChange();
    if (IsActive()) RefreshVisuals();
}

// Serialisable because valueChanged, registered with SerializeField below, holds it. Track,
// grabOffset, repeatRoutine and heldWithoutDrag lack that attribute: they are run-time state.
ZORBEL_CLASS_BEGIN(ScrollbarValueEvent, "OrvanEngine.UI", "ScrollbarValueEvent", UiPackageImage)
    b.Flags(zorbel::kTypeSerializable);
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PageRepeat, "OrvanEngine.UI", "PageRepeat", UiPackageImage)
    ZORBEL_IMPLEMENTS(System::Collections::IEnumerator)
    ZORBEL_IMPLEMENTS(System::IDisposable)
    ZORBEL_FIELD(eventData, zorbel::kPrivate)
    ZORBEL_FIELD(owner, zorbel::kPrivate)
    ZORBEL_FIELD(current, zorbel::kPrivate)
    ZORBEL_FIELD(disposing, zorbel::kPrivate)
    ZORBEL_FIELD(step, zorbel::kPrivate)
    ZORBEL_METHOD(MoveNext, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_Current, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Dispose, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UiScrollbar, "OrvanEngine.UI", "UiScrollbar", UiPackageImage)
    ZORBEL_IMPLEMENTS(DragBeginReceiver)
    ZORBEL_IMPLEMENTS(DragReceiver)
    ZORBEL_IMPLEMENTS(DragCandidateReceiver)
    ZORBEL_IMPLEMENTS(RebuildableElement)
    ZORBEL_FIELD(thumb, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(fillDirection, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(rawPosition, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(thumbSize, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(stepCount, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(valueChanged, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(track, zorbel::kPrivate)
    ZORBEL_FIELD(grabOffset, zorbel::kPrivate)
    ZORBEL_FIELD(repeatRoutine, zorbel::kPrivate)
    ZORBEL_FIELD(heldWithoutDrag, zorbel::kPrivate)
    ZORBEL_METHOD(SetPosition, zorbel::kPublic)
    ZORBEL_METHOD(SetPositionPlain, zorbel::kPublic)
    ZORBEL_METHOD(SetThumbSize, zorbel::kPublic)
    ZORBEL_METHOD(HandlePointerDown, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandlePointerUp, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleDragBegin, zorbel::kPublic | zorbel::kMethodVirtual)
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
    ZORBEL_METHOD(RebuildForStage, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterUiScrollbar(zorbel::ImageBuilder& b) {
    b.Add<ScrollbarValueEvent>();
    b.Add<PageRepeat>();
    b.Add<UiScrollbar>();
}

}  // namespace Managed::OrvanEngine::UI
