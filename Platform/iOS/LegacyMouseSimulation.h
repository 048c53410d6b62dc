#pragma once
// The mouse that touches stand in for: mouse buttons 0 to 2 of the input manager follow the number of
// active touches, the mouse position is the mean of the frame's touches, and the immediate-mode GUI gets
// mouse events for both. Runs once per input frame, after the touch step. Main thread only.
#include <span>

#include "Runtime/Input/TouchRecord.h"
#include "Runtime/Math/Vector2.h"

class GUIEventManager;
class InputManager;

// What the simulation remembers from one frame to the next.
struct SimulatedMouseState
{
    int previousActiveTouchCount = 0;
    Vector2f lastMeanPosition{0.0f, 0.0f};
    // The button states last sent to the GUI, for buttons 0 and 1.
    bool lastReportedButton[2] = {false, false};
};

// One frame of the simulation over the frame's touch list. `activeTouchCount` counts the listed touches
// that are neither ended, cancelled nor indirect.
void SimulateMouseWithTouches(SimulatedMouseState& state, std::span<const TouchPublicRecord> frameTouches, int activeTouchCount,
                              InputManager& input, float screenHeight, GUIEventManager& events, int displayIndex);

// The player's simulation: its own state, the global input manager (nothing happens without one), the
// screen manager's height and the process-wide GUI queue.
void SimulateMouseWithTouches(std::span<const TouchPublicRecord> frameTouches, int activeTouchCount, int displayIndex);
// Back to the state before the first frame.
void ResetSimulatedMouse();
