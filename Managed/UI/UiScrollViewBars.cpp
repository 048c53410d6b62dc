// The scroll view's scrollbars: sizes and positions that follow the content, listeners through which a moved bar
// moves the content, visibility by mode, and the resizing mode's layout-driver passes.
#include <cmath>

#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/UI/LayoutRebuildTask.h"
#include "Managed/UI/UiScrollView.h"

namespace Managed::OrvanEngine::UI {

namespace scroll_bars_detail {
// Overflow at or below this counts as fitting.
inline constexpr float kNeededOverflow = 0.01f;

// Null for a missing bar; CacheBarParts then stores a size of zero and leaves that bar's resizing
// off.
Ref<RectTransform> RectOfBar(Ref<UiScrollbar> bar) {
    if (!bar) return nullptr;
    return zorbel::As<RectTransform>(Ref<System::Object>(bar->get_transform()));
}

// Only the immediate parent counts; a rect nested deeper is not a direct child.
bool IsDirectChild(Ref<RectTransform> rect, Ref<Transform> parent) {
    return Object::EngineObjectCompare(rect->get_parent(), parent);
}

using BarListener = Events::EventAction<float>;
}  // namespace scroll_bars_detail

void UiScrollView::SetHBar(Ref<UiScrollbar> bar) {
    // The old bar must be released before the field changes, or it would go on moving the content.
    if (hBar) hBar->ValueChanged()->RemoveListener(scroll_bars_detail::BarListener::Bind<&UiScrollView::SetHorizontalNormalised>(this));
    hBar = bar;
    if (hBar) hBar->ValueChanged()->AddListener(scroll_bars_detail::BarListener::Bind<&UiScrollView::SetHorizontalNormalised>(this));
    MarkLayoutAndCacheDirty();
}

void UiScrollView::SetVBar(Ref<UiScrollbar> bar) {
    if (vBar) vBar->ValueChanged()->RemoveListener(scroll_bars_detail::BarListener::Bind<&UiScrollView::SetVerticalNormalised>(this));
    vBar = bar;
    if (vBar) vBar->ValueChanged()->AddListener(scroll_bars_detail::BarListener::Bind<&UiScrollView::SetVerticalNormalised>(this));
    MarkLayoutAndCacheDirty();
}

// Paired with RemoveBarListeners: enabling connects the bars and disabling releases them, so a
// disabled view is not moved by its bars.
void UiScrollView::AddBarListeners() {
    if (hBar) hBar->ValueChanged()->AddListener(scroll_bars_detail::BarListener::Bind<&UiScrollView::SetHorizontalNormalised>(this));
    if (vBar) vBar->ValueChanged()->AddListener(scroll_bars_detail::BarListener::Bind<&UiScrollView::SetVerticalNormalised>(this));
}

void UiScrollView::RemoveBarListeners() {
    if (hBar) hBar->ValueChanged()->RemoveListener(scroll_bars_detail::BarListener::Bind<&UiScrollView::SetHorizontalNormalised>(this));
    if (vBar) vBar->ValueChanged()->RemoveListener(scroll_bars_detail::BarListener::Bind<&UiScrollView::SetVerticalNormalised>(this));
}

// The mode feeds the cached resize flags, so the early layout stage has to run again, not just the
// layout.
void UiScrollView::SetHBarShow(UiScrollbarShow value) {
    hBarShow = value;
    MarkLayoutAndCacheDirty();
}

void UiScrollView::SetVBarShow(UiScrollbarShow value) {
    vBarShow = value;
    MarkLayoutAndCacheDirty();
}

// The gap is read directly while the bars are laid out and is not cached, so marking the layout is
// enough.
void UiScrollView::SetHBarGap(float value) {
    hBarGap = value;
    MarkLayoutDirty();
}

void UiScrollView::SetVBarGap(float value) {
    vBarGap = value;
    MarkLayoutDirty();
}

// Outside play mode both bars count as needed.
bool UiScrollView::HScrollNeeded() {
    if (!Application::get_isPlaying()) return true;
    // The tolerance absorbs rounding: content of 100.005 in a view of 100 still fits.
    return contentBox.get_size().x > viewBox.get_size().x + scroll_bars_detail::kNeededOverflow;
}

bool UiScrollView::VScrollNeeded() {
    if (!Application::get_isPlaying()) return true;
    return contentBox.get_size().y > viewBox.get_size().y + scroll_bars_detail::kNeededOverflow;
}

void UiScrollView::CacheBarParts() {
    hBarRect = scroll_bars_detail::RectOfBar(hBar);
    vBarRect = scroll_bars_detail::RectOfBar(vBar);
    Ref<Transform> own = get_transform();
    // Viewport and bars must share this object as their parent, because the room is taken through
    // anchors and size deltas, which are relative to the parent. A missing bar does not stand in
    // the way.
    const bool allChildren = scroll_bars_detail::IsDirectChild(ViewRect(), own) &&
                             (!hBarRect || scroll_bars_detail::IsDirectChild(hBarRect, own)) &&
                             (!vBarRect || scroll_bars_detail::IsDirectChild(vBarRect, own));
    hBarResizes = allChildren && hBarRect && hBarShow == UiScrollbarShow::ShowWhenNeededAndResize;
    vBarResizes = allChildren && vBarRect && vBarShow == UiScrollbarShow::ShowWhenNeededAndResize;
    // Measured once per rebuild, so the passes that follow work with the same thickness.
    hBarHeight = hBarRect ? hBarRect->get_rect().m_Height : 0.0f;
    vBarWidth = vBarRect ? vBarRect->get_rect().m_Width : 0.0f;
}

// Pushes the content's state to the bars. Their notifications come back through the listeners and
// are ignored while the flag is set.
void UiScrollView::SyncScrollbars(Vector2 offset) {
    // Restores the earlier value on leaving, not plain false, so that a nested call does not lift
    // the guard of the outer one.
    struct SyncScope {
        bool& flag;
        bool was;
        ~SyncScope() { flag = was; }
    } scope{syncingBars, syncingBars};
    syncingBars = true;
    if (hBar) {
        const float contentWidth = contentBox.get_size().x;
        // The visible share of the content, less the overshoot: a view of 100 over content of 400
        // gives 0.25, and pulled 20 past the edge 80 / 400 = 0.2. Empty content fills the bar and
        // avoids a division by zero.
        hBar->SetThumbSize(contentWidth > 0.0f
                               ? Mathf::Clamp01((viewBox.get_size().x - std::fabs(offset.x)) / contentWidth)
                               : 1.0f);
        hBar->SetPosition(HorizontalNormalised());
    }
    if (vBar) {
        const float contentHeight = contentBox.get_size().y;
        vBar->SetThumbSize(contentHeight > 0.0f
                               ? Mathf::Clamp01((viewBox.get_size().y - std::fabs(offset.y)) / contentHeight)
                               : 1.0f);
        vBar->SetPosition(VerticalNormalised());
    }
}

void UiScrollView::UpdateBarVisibility() {
    ShowBar(VScrollNeeded(), scrollsVertically, vBarShow, vBar);
    ShowBar(HScrollNeeded(), scrollsHorizontally, hBarShow, hBar);
}

void UiScrollView::ShowBar(bool needed, bool axisEnabled, UiScrollbarShow mode, Ref<UiScrollbar> bar) {
    if (!bar) return;
    // Outside the first mode the need alone decides, and the axis switch is not consulted.
    const bool wanted = mode == UiScrollbarShow::ShowAlways ? axisEnabled : needed;
    Ref<GameObject> object = bar->get_gameObject();
    // LateUpdate comes here every frame, so the object is touched only when its state has to
    // change.
    if (object->get_activeSelf() != wanted) object->SetActive(wanted);
}

// Like UpdateBoxes, but without fitting small content to the view. The need tests answer alike
// either way, since fitted content is no larger than the view.
void UiScrollView::RefreshViewBoxes() {
    const Rect view = ViewRect()->get_rect();
    const Vector2 centre = view.get_center();
    viewBox = Bounds{Vector3{centre.x, centre.y, 0.0f}, Vector3{view.m_Width * 0.5f, view.m_Height * 0.5f, 0.0f}};
    contentBox = ContentBox();
}

// Finds out which bars are needed by trial: the viewport starts at full size and gives up room bar
// by bar, with a new measurement after each step.
void UiScrollView::ApplyHorizontal() {
    Ref<RectTransform> view = ViewRect();
    if (hBarResizes || vBarResizes) {
        // Undoes what an earlier pass took; otherwise a bar once shown would keep the viewport
        // small and so justify itself.
        view->set_anchorMin(Vector2{0.0f, 0.0f});
        view->set_anchorMax(Vector2{1.0f, 1.0f});
        view->set_sizeDelta(Vector2{0.0f, 0.0f});
        view->set_anchoredPosition(Vector2{0.0f, 0.0f});
        LayoutRebuildTask::RebuildNow(contentRect);
        RefreshViewBoxes();
    }
    if (vBarResizes && VScrollNeeded()) {
        // With stretched anchors a negative size delta is the amount missing from the parent's
        // size: a width of 20 and a gap of -3 give -17.
        view->set_sizeDelta(Vector2{-(vBarWidth + vBarGap), view->get_sizeDelta().y});
        // A narrower viewport can change the content's layout, wrapped text for instance, so it is
        // laid out again before measuring.
        LayoutRebuildTask::RebuildNow(contentRect);
        RefreshViewBoxes();
    }
    // Tested after the vertical bar has taken its width: content 95 wide fits in 100 but not in
    // the remaining 83.
    if (hBarResizes && HScrollNeeded()) {
        view->set_sizeDelta(Vector2{view->get_sizeDelta().x, -(hBarHeight + hBarGap)});
        RefreshViewBoxes();
    }
    // The horizontal bar's height may have made the vertical one necessary. Content 95 high fits a
    // view of 100, but not the 83 left after 17 are taken. The zero x delta shows that the width
    // has not been taken yet.
    if (vBarResizes && VScrollNeeded() && view->get_sizeDelta().x == 0.0f && view->get_sizeDelta().y < 0.0f)
        view->set_sizeDelta(Vector2{-(vBarWidth + vBarGap), view->get_sizeDelta().y});
}

void UiScrollView::ApplyVertical() {
    PlaceBars();
    // Measured again because the last step of ApplyHorizontal can narrow the viewport without
    // updating the boxes.
    RefreshViewBoxes();
}

// Each bar is stretched along its own direction and cut short where the other bar takes room, so
// they do not meet in the corner. Position and thickness across that direction stay as they were.
void UiScrollView::PlaceBars() {
    if (vBarResizes && hBar) {
        const Vector2 anchorMin = hBarRect->get_anchorMin(), anchorMax = hBarRect->get_anchorMax();
        hBarRect->set_anchorMin(Vector2{0.0f, anchorMin.y});
        hBarRect->set_anchorMax(Vector2{1.0f, anchorMax.y});
        hBarRect->set_anchoredPosition(Vector2{0.0f, hBarRect->get_anchoredPosition().y});
        // The bar uses the full width again as soon as the vertical one is not needed.
        hBarRect->set_sizeDelta(Vector2{VScrollNeeded() ? -(vBarWidth + vBarGap) : 0.0f, hBarRect->get_sizeDelta().y});
    }
    if (hBarResizes && vBar) {
        const Vector2 anchorMin = vBarRect->get_anchorMin(), anchorMax = vBarRect->get_anchorMax();
        vBarRect->set_anchorMin(Vector2{anchorMin.x, 0.0f});
        vBarRect->set_anchorMax(Vector2{anchorMax.x, 1.0f});
        vBarRect->set_anchoredPosition(Vector2{vBarRect->get_anchoredPosition().x, 0.0f});
        vBarRect->set_sizeDelta(Vector2{vBarRect->get_sizeDelta().x, HScrollNeeded() ? -(hBarHeight + hBarGap) : 0.0f});
    }
}

}  // namespace Managed::OrvanEngine::UI
