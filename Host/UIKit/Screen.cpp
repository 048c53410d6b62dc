#include "Host/UIKit/Screen.h"

#include <algorithm>

namespace host::uikit
{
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
}
