#pragma once
// Connects the view that receives touches to the touch table: its touch events feed the table,
// and positions are given in its pixels. The screen's force-touch and stylus capabilities are
// worked out once, on the first connection.
#include <memory>

namespace host::uikit
{
class Screen;
class View;
}

void ConnectTouchTable(const std::shared_ptr<host::uikit::View>& view);

// Force touch: the screen's traits report it available. Null screen: not available.
bool ForceTouchAvailableOn(const host::uikit::Screen* screen);
// A stylus needs system 9.1 or later and a device generation that has one.
bool StylusSupportedFor(bool systemAtLeast9_1, int deviceGeneration);

// Stops the device's orientation notifications when they are on (input shutdown).
void TouchStopOrientationNotifications();
// Whether the rendering view takes more than one finger at a time.
bool TouchMultiTouchEnabled();
