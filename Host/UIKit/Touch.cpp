#include "Host/UIKit/Touch.h"

namespace host::uikit
{
Point Touch::ToView(const View* view, Point point)
{
    // Walk up to the window, undoing each view's place in its parent.
    for (const View* node = view; node && node->Superview(); node = node->Superview())
    {
        const Rect frame = node->Frame();
        point.x -= frame.origin.x - node->Bounds().origin.x;
        point.y -= frame.origin.y - node->Bounds().origin.y;
    }
    return point;
}
}
