/*
 * Builds the view tree and keeps backing layers in step with bounds, scale and display. A parent
 * owns its children through shared pointers, while the link back up is a plain pointer that
 * RemoveFromSuperview clears. SyncLayer does nothing until Layer() has made a layer. Layout is
 * deferred: a size change only marks the view, and LayoutIfNeeded does the work later.
 */
#include "Host/UIKit/View.h"

#include <algorithm>

#include "Host/UIKit/Window.h"

namespace host::uikit
{
namespace
{
bool gAnimationsEnabled = true;
}

void View::SetAnimationsEnabled(bool enabled)
{
    gAnimationsEnabled = enabled;
}

bool View::AreAnimationsEnabled()
{
    return gAnimationsEnabled;
}

std::shared_ptr<View> View::SnapshotViewAfterScreenUpdates(bool) const
{
    return std::make_shared<View>(Frame());
}

View::View(const Rect& frame) : m_Bounds({{0, 0}, frame.size}), m_Center(frame.Center())
{
}

View::~View()
{
    if (m_Liveness)
        m_Liveness->alive.store(false, std::memory_order_release);
}

std::shared_ptr<const ViewLiveness> View::Liveness()
{
    if (!m_Liveness)
        m_Liveness = std::make_shared<ViewLiveness>();
    return m_Liveness;
}

void View::SetFrame(const Rect& frame)
{
    // Only the size and centre are stored: a 100 by 50 frame at (10, 20) gives centre (60, 45),
    // and Frame() works back to 60 - 50 = 10.
    SetBounds({m_Bounds.origin, frame.size});
    m_Center = frame.Center();
}

void View::SetBounds(const Rect& bounds)
{
    if (bounds.size != m_Bounds.size)
        SetNeedsLayout();
    m_Bounds = bounds;
    SyncLayer();
}

void View::SetContentScaleFactor(double scale)
{
    // Negated so that NaN is refused along with zero and negatives.
    if (!(scale > 0))
        return;
    m_ContentScaleFactor = scale;
    SyncLayer();
}

void View::SyncLayer()
{
    if (!m_Layer)
        return;
    m_Layer->SetBounds(m_Bounds);
    m_Layer->SetContentsScale(m_ContentScaleFactor);
    Window* window = GetWindow();
    m_Layer->SetDisplayIndex(window && window->GetScreen() ? window->GetScreen()->DisplayIndex() : 0);
}

void View::SyncDisplayOfTree()
{
    SyncLayer();
    for (const auto& subview : m_Subviews)
        subview->SyncDisplayOfTree();
}

bool View::AddSubview(const std::shared_ptr<View>& view)
{
    if (!view)
        return false;
    for (View* ancestor = this; ancestor; ancestor = ancestor->m_Superview)
    {
        if (ancestor == view.get())
            return false;
    }
    // The argument may refer to the old parent's own list entry, which the removal below erases;
    // this copy keeps the view alive.
    std::shared_ptr<View> keep = view;
    keep->RemoveFromSuperview();
    m_Subviews.push_back(keep);
    keep->m_Superview = this;
    keep->SetNeedsLayout();
    keep->SyncDisplayOfTree();
    return true;
}

void View::RemoveFromSuperview()
{
    View* parent = m_Superview;
    if (!parent)
        return;
    m_Superview = nullptr;
    // Erasing may drop the last owner of this view, so nothing of `this` is touched afterwards.
    auto& siblings = parent->m_Subviews;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& v) { return v.get() == this; });
    if (it != siblings.end())
        siblings.erase(it);
}

Window* View::GetWindow()
{
    return m_Superview ? m_Superview->GetWindow() : nullptr;
}

void View::LayoutIfNeeded()
{
    if (m_NeedsLayout)
    {
        // Cleared before the call, so a mark set during layout survives for the next pass.
        m_NeedsLayout = false;
        LayoutSubviews();
    }
    // Layout may change the subviews; walk a copy.
    auto subviews = m_Subviews;
    for (const auto& subview : subviews)
        subview->LayoutIfNeeded();
}

void View::SetSafeAreaInsets(const EdgeInsets& insets)
{
    if (insets == m_SafeAreaInsets)
        return;
    m_SafeAreaInsets = insets;
    SafeAreaInsetsDidChange();
}

std::shared_ptr<quartzcore::Layer> View::SharedLayer()
{
    Layer();
    return m_Layer;
}

quartzcore::Layer& View::Layer()
{
    if (!m_Layer)
    {
        m_Layer = MakeLayer();
        if (!m_Layer)
            m_Layer = std::make_shared<quartzcore::Layer>();
        // Earlier syncs found no layer, so the new one must be given the current bounds, scale and
        // display here.
        SyncLayer();
    }
    return *m_Layer;
}

std::shared_ptr<quartzcore::Layer> View::MakeLayer() const
{
    return std::make_shared<quartzcore::Layer>();
}
}
