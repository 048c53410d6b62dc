/*
 * Turns a frame of touches into a mouse in three stages: button keys and pointer position go into
 * the input manager, position and deltas are read back from it, and GUI events are queued from
 * what was read. SimulatedMouseState carries the last touch count, mean position and reported
 * buttons, so a change can be told from a held state. The shorter overload supplies the player's
 * own state and the global services.
 */
#include "Platform/iOS/LegacyMouseSimulation.h"

#include <algorithm>
#include <limits>

#include "Platform/iOS/BridgeEngine.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/GUIEventManager.h"

namespace
{
constexpr int kMouseButton0KeyCode = 323;
constexpr int kSimulatedButtonCount = 3;
constexpr float kFarAway = std::numeric_limits<float>::max();
// Compared with a sum of squares, so movement has to exceed a length of about 0.001.
constexpr float kMoveThreshold = 0.000001f;

SimulatedMouseState gPlayerMouse;

struct EventFields
{
    Vector2f guiPosition;
    Vector2f delta;
    int32_t clickCount;
    int32_t displayIndex;
};

void QueueMouseEvent(GUIEventManager& events, const EventFields& fields, int32_t type, int32_t button)
{
    GUIInputEvent event(fields.displayIndex);
    event.type = type;
    event.mousePosition = fields.guiPosition;
    event.delta = fields.delta;
    event.button = button;
    event.pressure = 1.0f;
    event.clickCount = fields.clickCount;
    events.QueueEvent(event);
}

// The mean of the listed touches' positions, divided by every listed touch, indirect ones included. A
// cancelled touch sends the sums far away, so the GUI sees the pointer leave.
Vector2f MeanPosition(std::span<const TouchPublicRecord> touches)
{
    float sumX = 0.0f, sumY = 0.0f;
    for (const TouchPublicRecord& touch : touches)
    {
        if (touch.type == kTouchIndirect)
            continue;
        if (touch.phase == kTouchCanceled)
        {
            // One cancelled touch outweighs the rest of the list: with two listed touches the mean
            // becomes half of the largest float.
            sumX = sumY = kFarAway;
            break;
        }
        sumX += touch.position[0];
        sumY += touch.position[1];
    }
    // The list must not be empty, which the caller checks before asking for a mean.
    const float scale = 1.0f / static_cast<float>(touches.size());
    return Vector2f(sumX * scale, sumY * scale);
}
}

void SimulateMouseWithTouches(SimulatedMouseState& state, std::span<const TouchPublicRecord> frameTouches, int activeTouchCount,
                              InputManager& input, float screenHeight, GUIEventManager& events, int displayIndex)
{
    bool pressed[kSimulatedButtonCount];
    for (int i = 0; i < kSimulatedButtonCount; ++i)
    {
        // Filled even when the manager's keys are left alone, because the GUI events below depend
        // on it.
        pressed[i] = i < activeTouchCount;
        if (!input.GetSimulateMouseWithTouches())
            continue;
        // Held keys are set again each frame, but a release goes out once: falling from two
        // touches to one releases button 1 only.
        if (pressed[i])
            input.SetKeyState(kMouseButton0KeyCode + i, true);
        else if (i < state.previousActiveTouchCount)
            input.SetKeyState(kMouseButton0KeyCode + i, false);
    }
    state.previousActiveTouchCount = activeTouchCount;

    // With an empty list the input manager keeps the position and deltas it already had, and the
    // events below use those.
    if (!frameTouches.empty())
    {
        const Vector2f mean = MeanPosition(frameTouches);
        input.SetMousePosition(mean);
        input.SetMouseDelta(Vector2f(mean.x - state.lastMeanPosition.x, mean.y - state.lastMeanPosition.y));
        input.SetScrollDelta(Vector2f(0.0f, 0.0f));
        state.lastMeanPosition = mean;
    }

    int32_t clickCount = 1;
    for (const TouchPublicRecord& touch : frameTouches)
        clickCount = std::max(clickCount, touch.tapCount);
    const Vector2f mouse = input.GetMousePosition();
    // The GUI's y runs the other way: on a screen 1000 high, a mouse y of 200 becomes 800.
    const EventFields fields{Vector2f(mouse.x, screenHeight - mouse.y), input.GetMouseDelta(), clickCount, displayIndex};

    const Vector2f delta = input.GetMouseDelta();
    const Vector2f scroll = input.GetScrollDelta();
    if (delta.x * delta.x + delta.y * delta.y + scroll.x * scroll.x + scroll.y * scroll.y > kMoveThreshold)
    {
        int32_t type = kGUIEventMouseMove;
        int32_t button = 0;
        // A drag needs the button to have been reported down in an earlier frame. On the frame of
        // the press this is still a move, queued ahead of the down event. With both buttons held,
        // button 1 wins.
        if (pressed[0] && state.lastReportedButton[0])
            type = kGUIEventMouseDrag;
        if (pressed[1] && state.lastReportedButton[1])
        {
            type = kGUIEventMouseDrag;
            button = 1;
        }
        QueueMouseEvent(events, fields, type, button);
    }

    // Button 2 is held in the input manager but has no GUI event.
    for (int b = 0; b < 2; ++b)
    {
        if (pressed[b] == state.lastReportedButton[b])
            continue;
        state.lastReportedButton[b] = pressed[b];
        QueueMouseEvent(events, fields, pressed[b] ? kGUIEventMouseDown : kGUIEventMouseUp, b);
        if (!pressed[b])
        {
            // Moves the GUI's idea of the pointer off the screen.
            GUIInputEvent away(displayIndex);
            away.type = kGUIEventMouseUp;
            away.mousePosition = Vector2f(kFarAway, kFarAway);
            events.QueueEvent(away);
        }
    }
}

void SimulateMouseWithTouches(std::span<const TouchPublicRecord> frameTouches, int activeTouchCount, int displayIndex)
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    int width = 0, height = 0;
    GetBridgeEngine().GetScreenSize(width, height);
    SimulateMouseWithTouches(gPlayerMouse, frameTouches, activeTouchCount, *input, static_cast<float>(height), GetGUIEventManager(),
                             displayIndex);
}

void ResetSimulatedMouse()
{
    gPlayerMouse = SimulatedMouseState();
}
