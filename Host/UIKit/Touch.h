#pragma once
// One finger on the screen, as the app sees it: the same object for as long as the finger is down,
// with its phase, timing, force and where it is in window points (top-left origin).
#include <memory>

#include "Host/UIKit/View.h"

namespace host::uikit
{
enum class TouchPhase
{
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Cancelled = 4,
};

enum class TouchType
{
    Direct = 0,
    Indirect = 1,
    Stylus = 2,
};

class Touch
{
public:
    TouchPhase phase = TouchPhase::Began;
    TouchType type = TouchType::Direct;
    double timestamp = 0.0;
    int tapCount = 1;
    double force = 0.0;
    double maximumPossibleForce = 0.0;
    double majorRadius = 0.0;
    double majorRadiusTolerance = 0.0;
    double altitudeAngle = 0.0;
    // A stylus's direction across the screen, radians in its view.
    double azimuthAngle = 0.0;
    // Where the finger is and was at the previous event, in window points.
    Point windowLocation;
    Point previousWindowLocation;

    // The view the finger began on; null once that view is gone. The touch does not keep the view
    // alive, and the pointer is for use there and then on the main thread, not to be kept.
    View* GetView() const
    {
        return m_ViewLiveness && m_ViewLiveness->alive.load(std::memory_order_acquire) ? m_View : nullptr;
    }
    void SetView(const std::shared_ptr<View>& view)
    {
        m_View = view.get();
        m_ViewLiveness = view ? view->Liveness() : nullptr;
    }

    // The locations in `view`'s own coordinates (window coordinates for null).
    Point LocationInView(const View* view) const { return ToView(view, windowLocation); }
    Point PreviousLocationInView(const View* view) const { return ToView(view, previousWindowLocation); }
    // Both at once, walking up from `view` once. A view at the top of its tree is in window coordinates.
    void LocationsInView(const View* view, Point& location, Point& previous) const
    {
        location = windowLocation;
        previous = previousWindowLocation;
        if (view && view->Superview())
            WalkIntoView(*view, location, previous);
    }

private:
    static Point ToView(const View* view, Point point);
    // Moves both points from window coordinates into `view`, which has a superview.
    static void WalkIntoView(const View& view, Point& location, Point& previous);

    View* m_View = nullptr;
    std::shared_ptr<const ViewLiveness> m_ViewLiveness;
};
}
