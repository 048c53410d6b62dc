#pragma once
// A display: its bounds in points, scale and refresh rate. The main screen comes from the device
// profile.
#include "Host/QuartzCore/Geometry.h"
#include "Host/UIKit/DeviceProfile.h"
#include "Host/UIKit/Orientation.h"

namespace host::uikit
{
using quartzcore::Point;
using quartzcore::Rect;
using quartzcore::Size;

class Screen
{
public:
    Screen(Size points, double scale, double nativeScale, int maximumFramesPerSecond);
    static Screen FromProfile(const DeviceProfile& profile);

    // The bounds in the current interface orientation: width and height swap in landscape.
    Rect Bounds() const;
    // The bounds as the device is held upright (portrait).
    Rect FixedBounds() const { return {{0, 0}, m_Points}; }
    InterfaceOrientation GetInterfaceOrientation() const { return m_InterfaceOrientation; }
    void SetInterfaceOrientation(InterfaceOrientation orientation);
    // A point of the interface-oriented space in the fixed (portrait) space.
    Point ConvertToFixedCoordinateSpace(const Point& point) const;
    double Scale() const { return m_Scale; }
    double NativeScale() const { return m_NativeScale; }
    int MaximumFramesPerSecond() const { return m_MaximumFramesPerSecond; }
    // The screen's size in pixels (the mode size).
    Size PixelSize() const { return {m_Points.width * m_Scale, m_Points.height * m_Scale}; }
    // Which display this is: 0 for the main screen, then external screens.
    int DisplayIndex() const { return m_DisplayIndex; }
    void SetDisplayIndex(int index) { m_DisplayIndex = index; }
    // The trait collection's force-touch capability: 0 unknown, 1 unavailable, 2 available.
    int ForceTouchCapability() const { return m_ForceTouchCapability; }
    void SetForceTouchCapability(int capability) { m_ForceTouchCapability = capability; }

private:
    Size m_Points;
    double m_Scale;
    double m_NativeScale;
    int m_MaximumFramesPerSecond;
    int m_DisplayIndex = 0;
    int m_ForceTouchCapability = 1;
    InterfaceOrientation m_InterfaceOrientation = InterfaceOrientation::Portrait;
};
}
