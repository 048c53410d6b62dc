/*
 * Converts window points into a view's own coordinates by undoing each view's offset on the way up
 * its superviews.
 */
#include "Host/UIKit/Touch.h"

namespace host::uikit
{
namespace
{
// Undoes `view`'s place in its parent.
void StepIntoView(const View& view, Point& point)
{
    const Rect frame = view.Frame();
    // With a frame at x 100 and bounds starting at 20, an x of 150 becomes 70.
    point.x -= frame.origin.x - view.Bounds().origin.x;
    point.y -= frame.origin.y - view.Bounds().origin.y;
}
}

Point Touch::ToView(const View* view, Point point)
{
    // Walk up to the window.
    for (const View* node = view; node && node->Superview(); node = node->Superview())
        StepIntoView(*node, point);
    return point;
}

void Touch::WalkIntoView(const View& view, Point& location, Point& previous)
{
    // The topmost view's own frame is not applied.
    for (const View* node = &view; node->Superview(); node = node->Superview())
    {
        StepIntoView(*node, location);
        StepIntoView(*node, previous);
    }
}
}
