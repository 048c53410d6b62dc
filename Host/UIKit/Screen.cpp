/*
 * Keeps the screen's size in upright portrait points and derives the rest from the current
 * interface orientation. Turning the interface changes what Bounds and
 * ConvertToFixedCoordinateSpace return, not the stored size.
 */
#include "Host/UIKit/Screen.h"

#include <algorithm>

namespace host::uikit
{
// A scale that is not positive becomes 1, and such a native scale takes the corrected scale, so
// m_Scale must be initialised before m_NativeScale.
Screen::Screen(Size points, double scale, double nativeScale, int maximumFramesPerSecond)
    : m_Points(points), m_Scale(scale > 0 ? scale : 1.0), m_NativeScale(nativeScale > 0 ? nativeScale : m_Scale),
      m_MaximumFramesPerSecond(std::max(maximumFramesPerSecond, 1))
{
}

Screen Screen::FromProfile(const DeviceProfile& profile)
{
    Screen screen({profile.screenWidth, profile.screenHeight}, profile.scale, profile.nativeScale,
                  profile.maximumFramesPerSecond);
    screen.SetForceTouchCapability(profile.forceTouch ? 2 : 1);
    return screen;
}

Rect Screen::Bounds() const
{
    const bool landscape = m_InterfaceOrientation == InterfaceOrientation::LandscapeLeft ||
                           m_InterfaceOrientation == InterfaceOrientation::LandscapeRight;
    // A 375 by 667 screen reports 667 by 375 in landscape.
    return landscape ? Rect{{0, 0}, {m_Points.height, m_Points.width}} : Rect{{0, 0}, m_Points};
}

void Screen::SetInterfaceOrientation(InterfaceOrientation orientation)
{
    // Unknown keeps the last known orientation.
    if (orientation != InterfaceOrientation::Unknown)
        m_InterfaceOrientation = orientation;
}

Point Screen::ConvertToFixedCoordinateSpace(const Point& point) const
{
    // The interface's top-left corner sits at a different corner of the upright screen for each
    // orientation.
    switch (m_InterfaceOrientation)
    {
    case InterfaceOrientation::PortraitUpsideDown:
        return {m_Points.width - point.x, m_Points.height - point.y};
    case InterfaceOrientation::LandscapeRight:
        // On a 375 by 667 screen, the interface's (0, 0) maps to (375, 0), the upright top-right
        // corner.
        return {m_Points.width - point.y, point.x};
    case InterfaceOrientation::LandscapeLeft:
        // Here (0, 0) maps to (0, 667), the bottom-left corner.
        return {point.y, m_Points.height - point.x};
    default:
        return point;
    }
}
}
