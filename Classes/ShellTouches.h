#pragma once
// Connects the view that receives touches to the touch table: its touch events feed the table,
// and positions are given in its pixels. The screen's force-touch and stylus capabilities are
// worked out once, on the first connection.
#include <memory>
#include <span>

namespace host::uikit
{
class Screen;
class Touch;
class View;
}

void ConnectTouchTable(const std::shared_ptr<host::uikit::View>& view);

// The rendering view's touch handler: the newer input system's devices see the changed touches
// first (in screen pixels of the rendering view), then the legacy touch table folds them.
void ShellTouchesChanged(std::span<const std::shared_ptr<host::uikit::Touch>> touches,
                         std::span<const std::shared_ptr<host::uikit::Touch>> allTouches);

// Force touch: the screen's traits report it available. Null screen: not available.
bool ForceTouchAvailableOn(const host::uikit::Screen* screen);
// A stylus needs system 9.1 or later and a device generation that has one.
bool StylusSupportedFor(bool systemAtLeast9_1, int deviceGeneration);

// Stops the device's orientation notifications when they are on (input shutdown).
void TouchStopOrientationNotifications();
// Whether the rendering view takes more than one finger at a time.
bool TouchMultiTouchEnabled();
