#pragma once
// Turns what a person does at the desktop window into the input events a script would hold, so
// a windowed run drives the app exactly as a scripted one and records as one:
//   - the left button held and moved is finger 1; touch-screen fingers are fingers 10 and up;
//   - the wheel with Ctrl held, or a drag with the right button, is a two-finger pinch (fingers 2
//     and 3): the wheel spreads or closes the fingers about the cursor, the right drag moves them
//     mirrored about where it started;
//   - arrow keys, WASD and a controller's left stick tilt the device (accelerometer, in g);
//   - typed text is text, Return, Backspace, Tab and Escape are keys;
//   - focus, minimise and close are the app's lifecycle events, sent only when they change its state.
// Positions are fractions of the device's screen image (normalised touches).
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "Host/Input/InputEvent.h"
#include "Host/Window/WindowGeometry.h"

namespace host::window
{
enum class TiltKey
{
    Left,
    Right,
    Up,
    Down,
};

enum class FingerPhase
{
    Down,
    Moved,
    Up,
};

class WindowInputMapper
{
public:
    using Emit = std::function<void(input::InputEvent)>;
    explicit WindowInputMapper(Emit emit) : m_Emit(std::move(emit)) {}

    void LeftButton(bool down, ImagePoint at);
    void RightButton(bool down, ImagePoint at);
    void MouseMoved(ImagePoint at);
    // Wheel steps (positive: away from the person, spreading the fingers) with Ctrl held.
    void PinchWheel(double steps, ImagePoint at);
    // Ctrl let go, or the wheel still for a while: the wheel's pinch lifts its fingers.
    void EndWheelPinch();
    bool WheelPinchActive() const { return m_Pinch == Pinch::Wheel; }
    void ScreenFinger(int64_t finger, FingerPhase phase, ImagePoint at);

    void Tilt(TiltKey key, bool down);
    // The stick's position, each axis from -1 to 1 (y positive towards the person).
    void Stick(double x, double y);

    void Typed(const std::string& text);
    void Key(const std::string& name);

    void Focus(bool gained);
    void Minimized();
    void Restored();
    void Close();

private:
    enum class Pinch
    {
        Off,
        Wheel,
        Drag,
    };
    enum class AppState
    {
        Active,
        Inactive,
        Background,
        Terminating,
    };
    input::InputEvent Touches(std::initializer_list<input::TouchPoint> touches) const;
    input::TouchPoint Point(int64_t id, const char* phase, double x, double y) const;
    void EmitPinch(const char* phase);
    // Lifts every finger down (the app stops seeing the window's input).
    void CancelTouches();
    void EmitTilt();
    void App(const char* event);

    Emit m_Emit;
    bool m_MouseDown = false;
    ImagePoint m_Mouse;
    Pinch m_Pinch = Pinch::Off;
    ImagePoint m_PinchCentre;
    ImagePoint m_PinchOffset;    // finger 2 sits at centre + offset, finger 3 at centre - offset
    ImagePoint m_DragStart;
    std::map<int64_t, std::pair<int64_t, ImagePoint>> m_Fingers;    // screen finger -> touch id, place
    bool m_Keys[4] = {};
    double m_StickX = 0.0, m_StickY = 0.0;
    // Until the first change the device reads lying flat, as the motion stand-in starts.
    double m_Tilt[3] = {0.0, 0.0, -1.0};
    AppState m_State = AppState::Active;
};

// The accelerometer reading for a tilt of `right` and `forward` (each -1 to 1): right tips the
// right edge down, forward the top edge; none is the device lying flat, screen up.
void TiltReading(double right, double forward, double& x, double& y, double& z);
}
