/*
 * Turns pointer input and elapsed time into a position for the content, then tells the bars and
 * the listeners what changed. Decisions rest on two boxes in the viewport's local space, viewBox
 * and contentBox, so the input handlers and LateUpdate call UpdateBoxes before they read them.
 * Drag and wheel place the content through MoveContentTo; LateUpdate adds spring and momentum
 * while no drag is active, then compares the result with the last snapshot and reports a
 * difference. Setting a normalised position goes through SetNormalisedOnAxis instead. The late
 * layout stage sets layoutReady; until then EnsureLayout forces a canvas update.
 */
#include "Managed/UI/UiScrollView.h"

#include <cmath>
#include <limits>

#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/LayoutRebuildTask.h"

namespace Managed::OrvanEngine::UI {

namespace scroll_detail {
inline constexpr const char* kScrolledMarker = "Scroll view scrolled";
// The largest finite float. ContentBox starts its minimum here and its maximum at the negative, so
// the first corner replaces both.
inline constexpr float kScrollBoxLimit = 3.4028235e38f;
// Local-position changes at or below this are ignored when a normalised position is set.
inline constexpr float kPositionThreshold = 0.01f;

Vector3 Size2(Rect r) { return Vector3{r.m_Width, r.m_Height, 0.0f}; }
}  // namespace scroll_detail

// The fields are set before the base constructor runs, so whatever it might call already finds the
// defaults.
void UiScrollView::ctor() {
    scrollsHorizontally = true;
    scrollsVertically = true;
    limitMode = UiScrollLimit::LimitElastic;
    springTime = 0.1f;
    keepsMomentum = true;
    momentumDecay = 0.135f;
    wheelScale = 1.0f;
    hBarShow = UiScrollbarShow::ShowAlways;
    vBarShow = UiScrollbarShow::ShowAlways;
    scrolled = zorbel::New<ScrollViewEvent>();
    dragStartCursor = Vector2{0.0f, 0.0f};
    dragStartContent = Vector2{0.0f, 0.0f};
    lastContentPos = Vector2{0.0f, 0.0f};
    layoutReady = false;
    // One slot for each rect corner. The array is kept because ContentBox can run more than once a
    // frame.
    cornerScratch = System::Array<Vector3>::New(4);
    syncingBars = false;
    UiBehaviourBase::ctor();
}

void UiScrollView::SetViewport(Ref<RectTransform> value) {
    viewportRect = value;
    MarkLayoutAndCacheDirty();
}

// Without a viewport the view scrolls inside its own rect. CacheBarParts then finds that this rect
// is not its own child and leaves the resizing mode off.
Ref<RectTransform> UiScrollView::ViewRect() {
    if (!viewRectCache) viewRectCache = viewportRect;
    if (!viewRectCache) viewRectCache = zorbel::Cast<RectTransform>(Ref<System::Object>(get_transform()));
    return viewRectCache;
}

Ref<RectTransform> UiScrollView::OwnRect() {
    if (zorbel::IsNull(ownRectCache)) ownRectCache = GetComponent<RectTransform>();
    return ownRectCache;
}

// A view without content counts as inactive, so the handlers that test this can use contentRect
// without a check of their own.
bool UiScrollView::IsActive() { return UiBehaviourBase::IsActive() && contentRect; }

void UiScrollView::SetNormalisedPosition(Vector2 p) {
    SetNormalisedOnAxis(p.x, 0);
    SetNormalisedOnAxis(p.y, 1);
}

// Asks only for a layout of the rect; the parts that CacheBarParts stored are not read again on
// account of this call.
void UiScrollView::MarkLayoutDirty() {
    if (IsActive()) LayoutRebuildTask::MarkForRebuild(OwnRect());
}

// Queues the view itself as well, so that RebuildForStage runs and its early stage reads the bar
// parts again. Needed after a change to a bar or its mode.
void UiScrollView::MarkLayoutAndCacheDirty() {
    if (!IsActive()) return;
    CanvasUpdateQueue::QueueLayoutRebuild(Ref<RebuildableElement>(this));
    LayoutRebuildTask::MarkForRebuild(OwnRect());
}

// The share of the hidden length that lies below the view's low edge: 0 shows the left or bottom
// end, 1 the right or top. With a view from 0 to 100 and content from -50 to 150 it is 50 / 100 =
// 0.5. Content pulled past an edge gives values outside 0 to 1.
float UiScrollView::NormalisedOnAxis(int32_t axis) {
    UpdateBoxes();
    const float contentSize = contentBox.get_size()[axis];
    const float viewSize = viewBox.get_size()[axis];
    const float viewMin = viewBox.get_min()[axis];
    const float contentMin = contentBox.get_min()[axis];
    // Fitted content is exactly as large as the view, which would make the divisor below zero. The
    // answer is then one of the two ends.
    if (contentSize <= viewSize) return viewMin > contentMin ? 1.0f : 0.0f;
    return (viewMin - contentMin) / (contentSize - viewSize);
}

// Measures both boxes afresh. Must run again after anything moves or resizes the content or the
// viewport, since the other methods read the stored boxes.
void UiScrollView::UpdateBoxes() {
    const Rect view = ViewRect()->get_rect();
    const Vector2 centre = view.get_center();
    viewBox = Bounds{Vector3{centre.x, centre.y, 0.0f}, scroll_detail::Size2(view) * 0.5f};
    contentBox = ContentBox();
    // Without content the box stays empty, and there is no pivot to fit it by.
    if (!contentRect) return;
    Vector3 size = contentBox.get_size();
    Vector3 contentCentre = contentBox.get_center();
    FitContentToView(viewBox, contentRect->get_pivot(), size, contentCentre);
    contentBox.set_size(size);
    contentBox.set_center(contentCentre);
}

// The box around the content's four corners in the viewport's local space, so scale or rotation
// between the two rects is already included.
Bounds UiScrollView::ContentBox() {
    if (!contentRect) return Bounds{};
    contentRect->GetWorldCorners(cornerScratch);
    const Matrix4x4 toView = ViewRect()->get_worldToLocalMatrix();
    Vector3 min{scroll_detail::kScrollBoxLimit, scroll_detail::kScrollBoxLimit, scroll_detail::kScrollBoxLimit};
    Vector3 max{-scroll_detail::kScrollBoxLimit, -scroll_detail::kScrollBoxLimit, -scroll_detail::kScrollBoxLimit};
    for (int32_t i = 0; i < 4; ++i) {
        const Vector3 corner = toView.MultiplyPoint3x4((*cornerScratch)[i]);
        min = Vector3::Min(corner, min);
        max = Vector3::Max(corner, max);
    }
    // Starts as a point at the minimum and grows to take in the maximum.
    Bounds box{min, Vector3{0.0f, 0.0f, 0.0f}};
    box.Encapsulate(max);
    return box;
}

// Enlarges content smaller than the view to the view's size, so that it has nothing to scroll. The
// pivot decides which side grows.
void UiScrollView::FitContentToView(const Bounds& view, Vector2 pivot, Vector3& size, Vector3& centre) {
    const Vector3 viewSize = view.get_size();
    for (int32_t axis = 0; axis < 2; ++axis) {
        const float excess = viewSize[axis] - size[axis];
        if (excess > 0.0f) {
            // Keeps the pivot's point in place. Content from 0 to 60 in a view of 100 has an
            // excess of 40: with pivot 0 the centre moves from 30 to 50 and the box becomes 0 to
            // 100; with pivot 0.5 it stays at 30 and both sides grow by 20.
            centre[axis] -= excess * (pivot[axis] - 0.5f);
            size[axis] = viewSize[axis];
        }
    }
}

// Takes a move not yet made: the stored boxes stay as they are and delta is added to the content's
// edges.
Vector2 UiScrollView::OverscrollOffset(Vector2 delta) {
    return OverscrollOffsetOf(viewBox, contentBox, scrollsHorizontally, scrollsVertically, limitMode, delta);
}

// The correction that brings the content's edge back to the view's, zero on an axis without a gap.
// With a view from 0 to 100 and content starting at 10 after delta, x is -10. An axis that does
// not scroll is left at zero.
Vector2 UiScrollView::OverscrollOffsetOf(const Bounds& view, const Bounds& content, bool horizontal, bool vertical,
                                         UiScrollLimit mode, Vector2 delta) {
    Vector2 offset{0.0f, 0.0f};
    if (mode == UiScrollLimit::LimitFree) return offset;
    const Vector3 viewMin = view.get_min(), viewMax = view.get_max();
    const Vector3 contentMin = content.get_min(), contentMax = content.get_max();
    const Vector2 lo{contentMin.x + delta.x, contentMin.y + delta.y};
    const Vector2 hi{contentMax.x + delta.x, contentMax.y + delta.y};
    if (horizontal) {
        if (lo.x > viewMin.x) offset.x = viewMin.x - lo.x;
        else if (hi.x < viewMax.x) offset.x = viewMax.x - hi.x;
    }
    if (vertical) {
        // The top edge is tested first here, as the left one is for x, so those edges win if both
        // sides show a gap.
        if (hi.y < viewMax.y) offset.y = viewMax.y - hi.y;
        else if (lo.y > viewMin.y) offset.y = viewMin.y - lo.y;
    }
    return offset;
}

// Softens an overshoot: it grows ever more slowly and stays below the view's size, and keeps its
// sign. A pull of 100 in a view of 100 gives (1 - 1 / 1.55) * 100, about 35.5.
float UiScrollView::RubberBand(float overshoot, float viewSize) {
    const float sign = overshoot < 0.0f ? -1.0f : 1.0f;
    return (1.0f - 1.0f / (std::fabs(overshoot) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
}

// An axis that does not scroll keeps its present coordinate, whatever the caller worked out for
// it.
void UiScrollView::MoveContentTo(Vector2 position) {
    const Vector2 current = contentRect->get_anchoredPosition();
    if (!scrollsHorizontally) position.x = current.x;
    if (!scrollsVertically) position.y = current.y;
    if (position == current) return;
    contentRect->set_anchoredPosition(position);
    // The boxes must match the new position before the caller or the bars read them.
    UpdateBoxes();
}

// Shifts the content in local space until its low edge lies where the value asks. Unlike
// MoveContentTo it applies neither the limits nor the axis switches.
void UiScrollView::SetNormalisedOnAxis(float value, int32_t axis) {
    EnsureLayout();
    UpdateBoxes();
    const float hidden = contentBox.get_size()[axis] - viewBox.get_size()[axis];
    // With a view starting at 0, 100 units hidden and a value of 0.25 the target is -25; content
    // whose low edge is at -50 therefore moves by +25.
    const float targetMin = viewBox.get_min()[axis] - value * hidden;
    Vector3 local = contentRect->get_localPosition();
    const float newLocal = local[axis] + targetMin - contentBox.get_min()[axis];
    // Written as a negated comparison so that a NaN position also returns here and is never
    // stored.
    if (!(std::fabs(local[axis] - newLocal) > scroll_detail::kPositionThreshold)) return;
    local[axis] = newLocal;
    contentRect->set_localPosition(local);
    // Left-over momentum would carry the content away from the position just set.
    scrollVelocity[axis] = 0.0f;
    UpdateBoxes();
}

// Boxes measured before the first layout would be meaningless, so one is forced. Inside a layout
// pass this is skipped, since it would start an update within the running one.
void UiScrollView::EnsureLayout() {
    if (!layoutReady && !CanvasUpdateQueue::IsInLayoutPass()) Canvas::UpdateCanvasesNow();
}

void UiScrollView::SnapshotPrevious() {
    lastContentPos = contentRect ? contentRect->get_anchoredPosition() : Vector2{0.0f, 0.0f};
    lastViewBox = viewBox;
    lastContentBox = contentBox;
}

// The order matters: measure, move, estimate the drag's speed against the last snapshot, report,
// and only then take a new snapshot.
void UiScrollView::LateUpdate() {
    if (!contentRect) return;
    EnsureLayout();
    UpdateBoxes();
    // Unscaled time, so scrolling goes on when the game's time scale is zero.
    const float dt = Time::get_unscaledDeltaTime();
    Vector2 offset = OverscrollOffset(Vector2{0.0f, 0.0f});
    const Vector2 zero{0.0f, 0.0f};
    // During a drag HandleDrag alone places the content; spring and momentum would pull against
    // the pointer.
    if (!dragActive && (offset != zero || scrollVelocity != zero)) {
        const Vector2 anchored = contentRect->get_anchoredPosition();
        Vector2 p = anchored;
        for (int32_t axis = 0; axis < 2; ++axis) {
            // The spring comes before momentum: once an axis is past its edge, its remaining speed
            // is handed to the spring, which slows it and brings it back.
            if (limitMode == UiScrollLimit::LimitElastic && offset[axis] != 0.0f) {
                float speed = scrollVelocity[axis];
                p[axis] = Mathf::SmoothDamp(anchored[axis], anchored[axis] + offset[axis], speed, springTime,
                                            std::numeric_limits<float>::infinity(), dt);
                // Speeds below one unit per second are cut to zero, so that the movement ends
                // instead of creeping on.
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                scrollVelocity[axis] = speed;
            } else if (keepsMomentum) {
                // The power of dt makes the decay independent of the frame rate: with 0.135 a
                // speed of 1000 falls to 135 after one second, in however many frames.
                scrollVelocity[axis] *= std::pow(momentumDecay, dt);
                if (std::fabs(scrollVelocity[axis]) < 1.0f) scrollVelocity[axis] = 0.0f;
                p[axis] += scrollVelocity[axis] * dt;
            } else {
                scrollVelocity[axis] = 0.0f;
            }
        }
        if (limitMode == UiScrollLimit::LimitClamp) {
            // The boxes still describe the position before the move, so the planned step is passed
            // as the delta.
            offset = OverscrollOffset(p - anchored);
            p = p + offset;
        }
        MoveContentTo(p);
    }
    // A frame of no time gives no velocity estimate rather than a non-finite one.
    if (dragActive && keepsMomentum && dt > 0.0f) {
        const Vector2 target = (contentRect->get_anchoredPosition() - lastContentPos) / dt;
        // Smooths the estimate so that one uneven frame does not set the release speed. At dt 0.02
        // it moves a fifth of the way to the measured speed; from 0.1 upwards it takes it whole.
        const float t = Mathf::Clamp01(dt * 10.0f);
        scrollVelocity = Vector2{Mathf::LerpUnclamped(scrollVelocity.x, target.x, t),
                                 Mathf::LerpUnclamped(scrollVelocity.y, target.y, t)};
    }
    // Covers resized rects and content moved from outside, not just this method's own moves.
    if (viewBox != lastViewBox || contentBox != lastContentBox || contentRect->get_anchoredPosition() != lastContentPos) {
        SyncScrollbars(offset);
        if (zorbel::IsNull(scrolledMarker)) scrolledMarker = System::String::FromUtf8(scroll_detail::kScrolledMarker);
        UISystemProfilerApi::AddMarker(scrolledMarker, Ref<Object>(this));
        scrolled->Invoke(NormalisedPosition());
        SnapshotPrevious();
    }
    // Runs in frames without movement too, as the need for a bar can change with the play state or
    // the axis switches.
    UpdateBarVisibility();
}

// A press alone stops coasting content, before any drag begins.
void UiScrollView::HandleDragCandidate(Ref<PointerEventInfo> eventData) {
    if (eventData->button != PointerButton::Left) return;
    scrollVelocity = Vector2{0.0f, 0.0f};
}

void UiScrollView::HandleDragBegin(Ref<PointerEventInfo> eventData) {
    if (eventData->button != PointerButton::Left || !IsActive()) return;
    UpdateBoxes();
    dragStartCursor = Vector2{0.0f, 0.0f};
    // The conversion's success is not checked: the point it wrote is kept.
    RectTransformUtility::ScreenPointToLocalOnRectPlane(ViewRect(), eventData->position, eventData->PressCamera(),
                                                        dragStartCursor);
    // Pairs with dragStartCursor: HandleDrag adds the cursor's whole travel to this position.
    dragStartContent = contentRect->get_anchoredPosition();
    dragActive = true;
}

// Does not ask IsActive, so a drag also ends if the content was removed meanwhile. From here
// LateUpdate applies the speed it gathered.
void UiScrollView::HandleDragEnd(Ref<PointerEventInfo> eventData) {
    if (eventData->button != PointerButton::Left) return;
    dragActive = false;
}

// Works from the start of the drag, not from the previous event, so errors do not add up and the
// rubber band sees the full pull.
void UiScrollView::HandleDrag(Ref<PointerEventInfo> eventData) {
    if (eventData->button != PointerButton::Left || !IsActive()) return;
    Vector2 cursor{0.0f, 0.0f};
    // Without a point on the viewport's plane the event is dropped and the content stays where it
    // is.
    if (!RectTransformUtility::ScreenPointToLocalOnRectPlane(ViewRect(), eventData->position, eventData->PressCamera(),
                                                             cursor))
        return;
    UpdateBoxes();
    const Vector2 anchored = contentRect->get_anchoredPosition();
    Vector2 p = dragStartContent + (cursor - dragStartCursor);
    const Vector2 offset = OverscrollOffset(p - anchored);
    p = p + offset;
    // The offset has already put the content on the edge; subtracting the softened pull lets it
    // out again. Pulled 100 past the edge of a 100 wide view, it shows about 35.5.
    if (limitMode == UiScrollLimit::LimitElastic) {
        const Vector3 viewSize = viewBox.get_size();
        for (int32_t axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0.0f) p[axis] -= RubberBand(offset[axis], viewSize[axis]);
    }
    MoveContentTo(p);
}

void UiScrollView::HandleScroll(Ref<PointerEventInfo> eventData) {
    if (!IsActive()) return;
    EnsureLayout();
    UpdateBoxes();
    // The y delta is negated, so a positive wheel delta moves the content down and shows what lies
    // above.
    Vector2 d{eventData->scrollDelta.x, -eventData->scrollDelta.y};
    if (scrollsVertically && !scrollsHorizontally) {
        // With one scrolling axis the stronger of the two deltas drives it. A delta of (3, 1)
        // becomes (3, -1), and a vertical view then scrolls by 3.
        if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
        d.x = 0.0f;
    }
    if (scrollsHorizontally && !scrollsVertically) {
        if (std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
        d.y = 0.0f;
    }
    const Vector2 anchored = contentRect->get_anchoredPosition();
    Vector2 p = anchored + d * wheelScale;
    // Only the clamping mode stops at the edge here; in the elastic mode LateUpdate springs the
    // content back.
    if (limitMode == UiScrollLimit::LimitClamp) p = p + OverscrollOffset(p - anchored);
    MoveContentTo(p);
    UpdateBoxes();
}

// The early stage stores what ApplyHorizontal and ApplyVertical need. The late stage measures the
// finished layout.
void UiScrollView::RebuildForStage(RebuildStage stage) {
    if (stage == RebuildStage::LayoutStageEarly) {
        CacheBarParts();
    } else if (stage == RebuildStage::LayoutStageLate) {
        UpdateBoxes();
        SyncScrollbars(Vector2{0.0f, 0.0f});
        // Makes the laid-out state the baseline, so the layout itself is not reported as scrolling
        // by the next LateUpdate.
        SnapshotPrevious();
        layoutReady = true;
    }
}

void UiScrollView::OnEnable() {
    UiBehaviourBase::OnEnable();
    AddBarListeners();
    CanvasUpdateQueue::QueueLayoutRebuild(Ref<RebuildableElement>(this));
    MarkLayoutDirty();
}

void UiScrollView::OnDisable() {
    CanvasUpdateQueue::UnqueueElement(Ref<RebuildableElement>(this));
    RemoveBarListeners();
    // After the view is enabled again, its old boxes must not be used before a new layout.
    layoutReady = false;
    scrollVelocity = Vector2{0.0f, 0.0f};
    // Called directly because MarkLayoutDirty does nothing when IsActive is false.
    LayoutRebuildTask::MarkForRebuild(OwnRect());
    UiBehaviourBase::OnDisable();
}

ZORBEL_CLASS_BEGIN(ScrollViewEvent, "OrvanEngine.UI", "ScrollViewEvent", UiPackageImage)
    b.Flags(zorbel::kTypeSerializable);
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(UiScrollView, "OrvanEngine.UI", "UiScrollView", UiPackageImage)
    ZORBEL_IMPLEMENTS(DragCandidateReceiver)
    ZORBEL_IMPLEMENTS(DragBeginReceiver)
    ZORBEL_IMPLEMENTS(DragEndReceiver)
    ZORBEL_IMPLEMENTS(DragReceiver)
    ZORBEL_IMPLEMENTS(ScrollReceiver)
    ZORBEL_IMPLEMENTS(RebuildableElement)
    ZORBEL_IMPLEMENTS(LayoutSizeSource)
    ZORBEL_IMPLEMENTS(LayoutGroupDriver)
    ZORBEL_IMPLEMENTS(LayoutDriver)
    ZORBEL_FIELD(contentRect, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(scrollsHorizontally, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(scrollsVertically, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(limitMode, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(springTime, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(keepsMomentum, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(momentumDecay, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(wheelScale, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(viewportRect, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(hBar, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(vBar, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(hBarShow, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(vBarShow, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(hBarGap, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(vBarGap, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(scrolled, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(dragStartCursor, zorbel::kPrivate)
    ZORBEL_FIELD(dragStartContent, zorbel::kPrivate)
    ZORBEL_FIELD(viewRectCache, zorbel::kPrivate)
    ZORBEL_FIELD(contentBox, zorbel::kPrivate)
    ZORBEL_FIELD(viewBox, zorbel::kPrivate)
    ZORBEL_FIELD(scrollVelocity, zorbel::kPrivate)
    ZORBEL_FIELD(dragActive, zorbel::kPrivate)
    ZORBEL_FIELD(lastContentPos, zorbel::kPrivate)
    ZORBEL_FIELD(lastContentBox, zorbel::kPrivate)
    ZORBEL_FIELD(lastViewBox, zorbel::kPrivate)
    ZORBEL_FIELD(layoutReady, zorbel::kPrivate)
    ZORBEL_FIELD(hBarResizes, zorbel::kPrivate)
    ZORBEL_FIELD(vBarResizes, zorbel::kPrivate)
    ZORBEL_FIELD(hBarHeight, zorbel::kPrivate)
    ZORBEL_FIELD(vBarWidth, zorbel::kPrivate)
    ZORBEL_FIELD(ownRectCache, zorbel::kPrivate)
    ZORBEL_FIELD(hBarRect, zorbel::kPrivate)
    ZORBEL_FIELD(vBarRect, zorbel::kPrivate)
    ZORBEL_FIELD(cornerScratch, zorbel::kPrivate)
    ZORBEL_FIELD(syncingBars, zorbel::kPrivate)
    ZORBEL_METHOD(MoveContentTo, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(SetNormalisedOnAxis, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(SetHorizontalNormalised, zorbel::kPublic)
    ZORBEL_METHOD(SetVerticalNormalised, zorbel::kPublic)
    ZORBEL_METHOD(SetNormalisedPosition, zorbel::kPublic)
    ZORBEL_METHOD(StopMomentum, zorbel::kPublic)
    ZORBEL_METHOD(HandleDragCandidate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleDragBegin, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleDragEnd, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleDrag, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(HandleScroll, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(RebuildForStage, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ApplyHorizontal, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ApplyVertical, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(IsActive, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(LateUpdate, zorbel::kFamily)
    ZORBEL_METHOD(OnEnable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDisable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnRectTransformDimensionsChange, zorbel::kFamily | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterUiScrollView(zorbel::ImageBuilder& b) {
    // The enums and the event are added ahead of the view, whose fields use them.
    b.Add<UiScrollLimit>();
    b.Add<UiScrollbarShow>();
    b.Add<ScrollViewEvent>();
    b.Add<UiScrollView>();
}

}  // namespace Managed::OrvanEngine::UI

// Stands outside the namespace, so the types are written with their full names.
ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::UiScrollLimit, "OrvanEngine.UI", "UiScrollLimit", Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(LimitFree)
    ZORBEL_ENUM_VALUE(LimitElastic)
    ZORBEL_ENUM_VALUE(LimitClamp)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::UiScrollbarShow, "OrvanEngine.UI", "UiScrollbarShow", Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(ShowAlways)
    ZORBEL_ENUM_VALUE(ShowWhenNeeded)
    ZORBEL_ENUM_VALUE(ShowWhenNeededAndResize)
ZORBEL_ENUM_END()
