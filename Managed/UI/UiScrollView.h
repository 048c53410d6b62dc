// Moves a content rect inside a viewport: by dragging (with momentum after release), by the scroll wheel and by
// its scrollbars; content pulled beyond the viewport's edges is allowed, springs back, or stops at the edge. All
// positions are worked out in the viewport's local space from the content's and the viewport's boxes. Its bars
// follow the content, may hide when not needed, and in the resizing mode take room from the viewport inside the
// layout passes.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/SerializableEvents.h"
#include "Managed/UI/CanvasUpdateQueue.h"
#include "Managed/UI/LayoutInterfaces.h"
#include "Managed/UI/UiEventReceivers.h"
#include "Managed/UI/UiScrollbar.h"

namespace Managed::OrvanEngine::UI {

// What happens past an edge: no limit at all, a softened pull that springs back, or a stop at the
// edge.
enum class UiScrollLimit : int32_t { LimitFree = 0, LimitElastic = 1, LimitClamp = 2 };
// The first mode shows a bar whenever its axis may scroll, the others only when the content
// overflows. The last also takes the bar's room from the viewport.
enum class UiScrollbarShow : int32_t { ShowAlways = 0, ShowWhenNeeded = 1, ShowWhenNeededAndResize = 2 };

// Carries the normalised position, x and y together.
class ScrollViewEvent final : public Events::OrvanEvent1<Vector2> {
    ZORBEL_CLASS(ScrollViewEvent, Events::OrvanEvent1<Vector2>)
    void ctor() { Events::OrvanEvent1<Vector2>::ctor(); }
};

class UiScrollView final : public UiBehaviourBase, public DragCandidateReceiver, public DragBeginReceiver,
                           public DragEndReceiver, public DragReceiver, public ScrollReceiver,
                           public RebuildableElement, public LayoutSizeSource, public LayoutGroupDriver {
    ZORBEL_CLASS(UiScrollView, UiBehaviourBase)
    Ref<RectTransform> contentRect;
    bool scrollsHorizontally;
    bool scrollsVertically;
    UiScrollLimit limitMode;
    // The smoothing time handed to SmoothDamp; a smaller value returns the content to the edge
    // faster.
    float springTime;
    bool keepsMomentum;
    // The fraction of the speed left after one second of coasting.
    float momentumDecay;
    // Units the content moves for one unit of wheel delta.
    float wheelScale;
    Ref<RectTransform> viewportRect;
    Ref<UiScrollbar> hBar;
    Ref<UiScrollbar> vBar;
    UiScrollbarShow hBarShow;
    UiScrollbarShow vBarShow;
    // Added to the bar's thickness when room is taken from the viewport. A negative gap makes them
    // overlap: a height of 20 with -3 takes 17.
    float hBarGap;
    float vBarGap;
    Ref<ScrollViewEvent> scrolled;
    // The cursor in the viewport's local space when the drag began.
    Vector2 dragStartCursor;
    Vector2 dragStartContent;
    Ref<RectTransform> viewRectCache;
    // In the viewport's local space. UpdateBoxes enlarges it to at least the view's size;
    // RefreshViewBoxes leaves it as measured.
    Bounds contentBox;
    Bounds viewBox;
    // Units per second on each axis. Drags estimate it, coasting reduces it, and the spring uses
    // it as its current speed.
    Vector2 scrollVelocity;
    // True between the start and the end of a left-button drag; holds back spring and momentum.
    bool dragActive;
    // This and the two boxes below are written together by SnapshotPrevious, and LateUpdate
    // compares against all three.
    Vector2 lastContentPos;
    Bounds lastContentBox;
    Bounds lastViewBox;
    // Set by the late layout stage and cleared on disable; while false, EnsureLayout forces a
    // canvas update.
    bool layoutReady;
    // The two flags and the two sizes below are a cache filled by CacheBarParts in the early
    // layout stage. A change to a bar or its mode shows up only after that stage has run again.
    bool hBarResizes;
    bool vBarResizes;
    float hBarHeight;
    float vBarWidth;
    Ref<RectTransform> ownRectCache;
    Ref<RectTransform> hBarRect;
    Ref<RectTransform> vBarRect;
    Ref<System::Array<Vector3>> cornerScratch;
    // Set while the view moves its own bars: their notifications echo the content's position back, and acting on
    // that echo would snap content coasting past an edge back onto it (no overshoot, no spring).
    bool syncingBars;

    void ctor();

    Ref<RectTransform> Content() { return contentRect; }
    void SetContent(Ref<RectTransform> value) { contentRect = value; }
    bool ScrollsHorizontally() { return scrollsHorizontally; }
    void SetScrollsHorizontally(bool value) { scrollsHorizontally = value; }
    bool ScrollsVertically() { return scrollsVertically; }
    void SetScrollsVertically(bool value) { scrollsVertically = value; }
    UiScrollLimit LimitMode() { return limitMode; }
    void SetLimitMode(UiScrollLimit value) { limitMode = value; }
    float SpringTime() { return springTime; }
    void SetSpringTime(float value) { springTime = value; }
    bool KeepsMomentum() { return keepsMomentum; }
    void SetKeepsMomentum(bool value) { keepsMomentum = value; }
    float MomentumDecay() { return momentumDecay; }
    void SetMomentumDecay(float value) { momentumDecay = value; }
    float WheelScale() { return wheelScale; }
    void SetWheelScale(float value) { wheelScale = value; }
    Ref<RectTransform> Viewport() { return viewportRect; }
    void SetViewport(Ref<RectTransform> value);
    Ref<ScrollViewEvent> Scrolled() { return scrolled; }
    void SetScrolled(Ref<ScrollViewEvent> value) { scrolled = value; }
    Vector2 Velocity() { return scrollVelocity; }
    // LateUpdate takes the value up in its next run. With momentum switched off it is reset there,
    // unless the spring is at work on that axis.
    void SetVelocity(Vector2 value) { scrollVelocity = value; }

    // The scrollbars.
    Ref<UiScrollbar> HBar() { return hBar; }
    void SetHBar(Ref<UiScrollbar> bar);
    Ref<UiScrollbar> VBar() { return vBar; }
    void SetVBar(Ref<UiScrollbar> bar);
    UiScrollbarShow HBarShow() { return hBarShow; }
    void SetHBarShow(UiScrollbarShow value);
    UiScrollbarShow VBarShow() { return vBarShow; }
    void SetVBarShow(UiScrollbarShow value);
    float HBarGap() { return hBarGap; }
    void SetHBarGap(float value);
    float VBarGap() { return vBarGap; }
    void SetVBarGap(float value);
    // Both tests read the stored boxes, so these must be up to date.
    bool HScrollNeeded();
    bool VScrollNeeded();

    Ref<RectTransform> ViewRect();
    Ref<RectTransform> OwnRect();
    bool IsActive() override;
    // Ends coasting only; in the elastic mode content beyond an edge is still brought back.
    void StopMomentum() { scrollVelocity = Vector2{0.0f, 0.0f}; }
    Vector2 NormalisedPosition() { return Vector2{HorizontalNormalised(), VerticalNormalised()}; }
    void SetNormalisedPosition(Vector2 p);
    float HorizontalNormalised() { return NormalisedOnAxis(0); }
    float VerticalNormalised() { return NormalisedOnAxis(1); }
    // Doubles as the horizontal bar's listener. The guard stands here and not in
    // SetNormalisedOnAxis, so SetNormalisedPosition works even while the bars are being synced.
    void SetHorizontalNormalised(float value) {
        if (!syncingBars) SetNormalisedOnAxis(value, 0);
    }
    void SetVerticalNormalised(float value) {
        if (!syncingBars) SetNormalisedOnAxis(value, 1);
    }
    void MarkLayoutDirty();
    void MarkLayoutAndCacheDirty();

    // Expects an anchored position, while SetNormalisedOnAxis takes a share of the hidden length.
    virtual void MoveContentTo(Vector2 position);
    virtual void SetNormalisedOnAxis(float value, int32_t axis);

    float NormalisedOnAxis(int32_t axis);
    void UpdateBoxes();
    Bounds ContentBox();
    // Changes size and centre in place; the caller writes them back to its box.
    static void FitContentToView(const Bounds& view, Vector2 pivot, Vector3& size, Vector3& centre);
    Vector2 OverscrollOffset(Vector2 delta);
    static Vector2 OverscrollOffsetOf(const Bounds& view, const Bounds& content, bool horizontal, bool vertical,
                                      UiScrollLimit mode, Vector2 delta);
    static float RubberBand(float overshoot, float viewSize);
    void EnsureLayout();
    void SnapshotPrevious();
    void LateUpdate();

    // Bars.
    void CacheBarParts();
    // The offset is how far the content is past an edge; the thumbs shrink by it.
    void SyncScrollbars(Vector2 offset);
    void UpdateBarVisibility();
    static void ShowBar(bool needed, bool axisEnabled, UiScrollbarShow mode, Ref<UiScrollbar> bar);
    void PlaceBars();
    void AddBarListeners();
    void RemoveBarListeners();
    // The layout passes use this in place of UpdateBoxes, so the content's measured size is kept.
    void RefreshViewBoxes();

    void HandleDragCandidate(Ref<PointerEventInfo> eventData) override;
    void HandleDragBegin(Ref<PointerEventInfo> eventData) override;
    void HandleDragEnd(Ref<PointerEventInfo> eventData) override;
    void HandleDrag(Ref<PointerEventInfo> eventData) override;
    void HandleScroll(Ref<PointerEventInfo> eventData) override;

    void RebuildForStage(RebuildStage stage) override;
    // Nothing is left to do here, as RebuildForStage finishes the work in its late stage.
    void LayoutPassDone() override {}
    void GraphicPassDone() override {}
    Ref<Transform> ElementTransform() override { return get_transform(); }
    bool IsDestroyed() override { return UiBehaviourBase::IsDestroyed(); }

    // The view derives no size of its own from its content: both input steps are empty and the
    // sizes below are constants.
    void ComputeHorizontalInputs() override {}
    void ComputeVerticalInputs() override {}
    float MinWidth() override { return -1.0f; }
    float PreferredWidth() override { return -1.0f; }
    float FlexibleWidth() override { return -1.0f; }
    float MinHeight() override { return -1.0f; }
    float PreferredHeight() override { return -1.0f; }
    float FlexibleHeight() override { return -1.0f; }
    int32_t Priority() override { return -1; }
    // Must run before ApplyVertical, which places the bars by the boxes measured here.
    void ApplyHorizontal() override;
    void ApplyVertical() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { MarkLayoutDirty(); }

    // The marker text, made once: a moving view reports every frame and allocates nothing for it.
    static inline Ref<System::String> scrolledMarker;
};

void RegisterUiScrollView(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI

// The declarations stand outside the namespace and therefore name the types in full.
ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::UiScrollLimit)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::UiScrollbarShow)
