#pragma once
// A node of the view tree: frame, bounds, content scale, subviews and a backing layer of the kind
// the view class asks for. Size changes mark the view for layout; the layout pass at the end of a
// run-loop turn calls LayoutSubviews on marked views of the visible windows, parents first.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Host/QuartzCore/Layer.h"
#include "Host/UIKit/GestureRecognizer.h"
#include "Host/UIKit/Orientation.h"
#include "Host/UIKit/Screen.h"

namespace host::uikit
{
class Window;

// The accessibility trait that lets touches through to the view while VoiceOver runs.
inline constexpr uint64_t kAccessibilityTraitAllowsDirectInteraction = uint64_t(1) << 13;

// Outlives its view and says whether the view still exists, so holders that must not keep a view
// alive (a touch naming the view it began on) can check it with one load instead of locking a
// weak reference. Views live and die on the main thread, which is where it is read.
struct ViewLiveness
{
    std::atomic<bool> alive{true};
};

class View : public std::enable_shared_from_this<View>
{
public:
    explicit View(const Rect& frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    Rect Frame() const { return {{m_Center.x - m_Bounds.Width() / 2, m_Center.y - m_Bounds.Height() / 2}, m_Bounds.size}; }
    void SetFrame(const Rect& frame);
    const Rect& Bounds() const { return m_Bounds; }
    void SetBounds(const Rect& bounds);
    Point Center() const { return m_Center; }
    void SetCenter(const Point& center) { m_Center = center; }
    double ContentScaleFactor() const { return m_ContentScaleFactor; }
    void SetContentScaleFactor(double scale);
    bool IsHidden() const { return m_Hidden; }
    void SetHidden(bool hidden) { m_Hidden = hidden; }

    bool multipleTouchEnabled = false;
    bool exclusiveTouch = false;
    unsigned autoresizingMask = 0;
    bool autoresizesSubviews = true;
    bool isAccessibilityElement = false;
    uint64_t accessibilityTraits = 0;

    // The transform the view is shown with, about its centre.
    const quartzcore::AffineTransform& Transform() const { return m_Transform; }
    void SetTransform(const quartzcore::AffineTransform& transform) { m_Transform = transform; }

    // Whether view changes animate; the host shows no animation but keeps the switch.
    static void SetAnimationsEnabled(bool enabled);
    static bool AreAnimationsEnabled();

    // A stand-in for the view's current look: an empty view of the same frame.
    std::shared_ptr<View> SnapshotViewAfterScreenUpdates(bool afterUpdates) const;

    // Adding a view that has a superview moves it; a view cannot become its own ancestor.
    bool AddSubview(const std::shared_ptr<View>& view);
    void RemoveFromSuperview();
    const std::vector<std::shared_ptr<View>>& Subviews() const { return m_Subviews; }
    void AddGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) { m_GestureRecognizers.push_back(std::move(recognizer)); }
    std::vector<std::shared_ptr<GestureRecognizer>>& GestureRecognizers() { return m_GestureRecognizers; }
    View* Superview() const { return m_Superview; }
    // The window this view is in (itself for a window); null when detached.
    virtual Window* GetWindow();

    void SetNeedsLayout() { m_NeedsLayout = true; }
    bool NeedsLayout() const { return m_NeedsLayout; }
    // Lays out this view when marked, then its subviews, top-down.
    void LayoutIfNeeded();

    EdgeInsets SafeAreaInsets() const { return m_SafeAreaInsets; }
    // Set by the host from the device; a change calls SafeAreaInsetsDidChange.
    void SetSafeAreaInsets(const EdgeInsets& insets);

    // The backing layer, made on first use with MakeLayer.
    quartzcore::Layer& Layer();
    // The same layer, shared (for holders that must notice when it is gone).
    std::shared_ptr<quartzcore::Layer> SharedLayer();

    // This view's liveness record, made on first use; it reads false once the view is destroyed.
    std::shared_ptr<const ViewLiveness> Liveness();

protected:
    virtual void LayoutSubviews() {}
    virtual void SafeAreaInsetsDidChange() {}
    // The layer this view class is backed by.
    virtual std::shared_ptr<quartzcore::Layer> MakeLayer() const;
    // Points the layers of this view and its subviews at the display of their window's screen.
    void SyncDisplayOfTree();

private:
    void SyncLayer();

    Rect m_Bounds;
    Point m_Center;
    quartzcore::AffineTransform m_Transform;
    double m_ContentScaleFactor = 1.0;
    bool m_Hidden = false;
    bool m_NeedsLayout = true;
    EdgeInsets m_SafeAreaInsets;
    View* m_Superview = nullptr;
    std::vector<std::shared_ptr<View>> m_Subviews;
    std::vector<std::shared_ptr<GestureRecognizer>> m_GestureRecognizers;
    std::shared_ptr<quartzcore::Layer> m_Layer;
    std::shared_ptr<ViewLiveness> m_Liveness;
};
}
