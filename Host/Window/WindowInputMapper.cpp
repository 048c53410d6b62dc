/*
 * Turns window input into touch, tilt, text, key and lifecycle events, each handed to m_Emit as it
 * happens. m_State gates them: new touches, text and keys pass only while it is Active, tilt in
 * any state. On leaving Active, CancelTouches ends the fingers that are down before the lifecycle
 * event goes out. The mouse finger and the pinch exclude each other, while touch-screen fingers
 * run beside them under ids of their own.
 */
#include "Host/Window/WindowInputMapper.h"

#include <algorithm>
#include <cmath>

namespace host::window
{
namespace
{
constexpr int64_t kMouseFinger = 1;
constexpr int64_t kPinchFingers[2] = {2, 3};
constexpr int64_t kFirstScreenFinger = 10;
// The pinch fingers start a tenth of the image apart on either side; each wheel step moves them
// apart or together by a sixth of their distance, within a twentieth and the whole image.
constexpr double kPinchStartOffset = 0.1;
constexpr double kWheelStepFactor = 1.0 + 1.0 / 6.0;
constexpr double kPinchMinOffset = 0.025;
constexpr double kPinchMaxOffset = 0.5;
// A full tilt tips the device by about 53 degrees (sine 0.8).
constexpr double kFullTilt = 0.8;
// Stick readings this close to the centre are the stick at rest.
constexpr double kStickDeadZone = 0.15;

double Clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

}

// Right 1 and forward 0 give (0.8, 0, -0.6), a vector of length 1. With both at 1 the length is
// 1.13, so x and y shrink to 0.707 each and z comes to about 0; the max keeps a rounding error
// from putting a negative number under the root.
void TiltReading(double right, double forward, double& x, double& y, double& z)
{
    x = kFullTilt * std::clamp(right, -1.0, 1.0);
    y = kFullTilt * std::clamp(forward, -1.0, 1.0);
    const double length = std::hypot(x, y);
    if (length > 1.0)
    {
        x /= length;
        y /= length;
    }
    z = -std::sqrt(std::max(0.0, 1.0 - x * x - y * y));
}

input::TouchPoint WindowInputMapper::Point(int64_t id, const char* phase, double x, double y) const
{
    input::TouchPoint point;
    point.id = id;
    point.phase = phase;
    point.x = Clamp01(x);
    point.y = Clamp01(y);
    point.normalised = true;
    return point;
}

input::InputEvent WindowInputMapper::Touches(std::initializer_list<input::TouchPoint> touches) const
{
    input::InputEvent event;
    event.type = input::EventType::Touch;
    event.touches = touches;
    return event;
}

void WindowInputMapper::LeftButton(bool down, ImagePoint at)
{
    // A press during a pinch is ignored, and so is a release after CancelTouches, since
    // m_MouseDown is already false then. A finger that never began or was cancelled gets no
    // "ended".
    if (m_State != AppState::Active || down == m_MouseDown || (down && m_Pinch != Pinch::Off))
        return;
    m_MouseDown = down;
    m_Mouse = at;
    m_Emit(Touches({Point(kMouseFinger, down ? "began" : "ended", at.x, at.y)}));
}

void WindowInputMapper::MouseMoved(ImagePoint at)
{
    if (m_MouseDown && (at.x != m_Mouse.x || at.y != m_Mouse.y))
    {
        m_Mouse = at;
        m_Emit(Touches({Point(kMouseFinger, "moved", at.x, at.y)}));
    }
    if (m_Pinch == Pinch::Drag)
    {
        // Finger 2 keeps its head start of 0.1 to the right and follows the drag from there: a
        // drag from x 0.5 to 0.6 gives offset 0.2, so the fingers sit at 0.7 and 0.3.
        const ImagePoint offset{kPinchStartOffset + at.x - m_DragStart.x, at.y - m_DragStart.y};
        if (offset.x != m_PinchOffset.x || offset.y != m_PinchOffset.y)
        {
            m_PinchOffset = offset;
            EmitPinch("moved");
        }
    }
}

void WindowInputMapper::EmitPinch(const char* phase)
{
    const ImagePoint& c = m_PinchCentre;
    const ImagePoint& o = m_PinchOffset;
    // Point clamps each finger by itself, so near an edge they are no longer mirrored: centre 0.95
    // with offset 0.1 gives 1.0 and 0.85.
    m_Emit(Touches({Point(kPinchFingers[0], phase, c.x + o.x, c.y + o.y), Point(kPinchFingers[1], phase, c.x - o.x, c.y - o.y)}));
}

void WindowInputMapper::RightButton(bool down, ImagePoint at)
{
    if (down && m_State == AppState::Active && m_Pinch == Pinch::Off && !m_MouseDown)
    {
        m_Pinch = Pinch::Drag;
        m_PinchCentre = m_DragStart = at;
        m_PinchOffset = {kPinchStartOffset, 0.0};
        EmitPinch("began");
    }
    else if (!down && m_Pinch == Pinch::Drag)
    {
        EmitPinch("ended");
        m_Pinch = Pinch::Off;
    }
}

void WindowInputMapper::PinchWheel(double steps, ImagePoint at)
{
    if (m_State != AppState::Active || steps == 0.0 || m_MouseDown || m_Pinch == Pinch::Drag)
        return;
    if (m_Pinch == Pinch::Off)
    {
        m_Pinch = Pinch::Wheel;
        m_PinchCentre = at;
        m_PinchOffset = {kPinchStartOffset, 0.0};
        EmitPinch("began");
    }
    // The factor is raised to the steps, so a step back undoes a step forth unless a limit cut in:
    // 0.1 goes to 0.1167 and back. The centre stays where the first step was, as later positions
    // are not read.
    m_PinchOffset.x = std::clamp(m_PinchOffset.x * std::pow(kWheelStepFactor, steps), kPinchMinOffset, kPinchMaxOffset);
    EmitPinch("moved");
}

void WindowInputMapper::EndWheelPinch()
{
    if (m_Pinch != Pinch::Wheel)
        return;
    EmitPinch("ended");
    m_Pinch = Pinch::Off;
}

void WindowInputMapper::ScreenFinger(int64_t finger, FingerPhase phase, ImagePoint at)
{
    auto found = m_Fingers.find(finger);
    if (phase == FingerPhase::Down)
    {
        if (m_State != AppState::Active || found != m_Fingers.end())
            return;
        // The lowest touch id no finger down holds.
        int64_t id = kFirstScreenFinger;
        for (bool taken = true; taken; ++id)
            taken = std::any_of(m_Fingers.begin(), m_Fingers.end(), [id](const auto& f) { return f.second.first == id; });
        // The loop adds one more after finding a free id, which this takes back: with 10 and 12
        // held it stops at 12, and 11 is used.
        --id;
        m_Fingers[finger] = {id, at};
        m_Emit(Touches({Point(id, "began", at.x, at.y)}));
        return;
    }
    // Moves and releases need no test of m_State: CancelTouches empties m_Fingers, so whatever
    // follows for a cancelled finger ends here.
    if (found == m_Fingers.end())
        return;
    const int64_t id = found->second.first;
    if (phase == FingerPhase::Moved)
    {
        ImagePoint& place = found->second.second;
        if (place.x == at.x && place.y == at.y)
            return;
        place = at;
        m_Emit(Touches({Point(id, "moved", at.x, at.y)}));
        return;
    }
    m_Fingers.erase(found);
    m_Emit(Touches({Point(id, "ended", at.x, at.y)}));
}

void WindowInputMapper::CancelTouches()
{
    if (m_MouseDown)
        m_Emit(Touches({Point(kMouseFinger, "cancelled", m_Mouse.x, m_Mouse.y)}));
    m_MouseDown = false;
    if (m_Pinch != Pinch::Off)
        EmitPinch("cancelled");
    m_Pinch = Pinch::Off;
    for (const auto& [finger, touch] : m_Fingers)
        m_Emit(Touches({Point(touch.first, "cancelled", touch.second.x, touch.second.y)}));
    m_Fingers.clear();
}

void WindowInputMapper::EmitTilt()
{
    // Opposite keys cancel out, and a key with the stick pushed the same way still stops at 1.
    const auto axis = [](bool negative, bool positive, double stick) {
        return std::clamp((positive ? 1.0 : 0.0) - (negative ? 1.0 : 0.0) + stick, -1.0, 1.0);
    };
    input::InputEvent event;
    event.type = input::EventType::Accel;
    const double right = axis(m_Keys[int(TiltKey::Left)], m_Keys[int(TiltKey::Right)], m_StickX);
    const double forward = axis(m_Keys[int(TiltKey::Down)], m_Keys[int(TiltKey::Up)], -m_StickY);
    TiltReading(right, forward, event.x, event.y, event.z);
    // A stick at rest gives (0, 0, -1), the value m_Tilt starts with, so nothing is sent before
    // the first real tilt.
    if (event.x == m_Tilt[0] && event.y == m_Tilt[1] && event.z == m_Tilt[2])
        return;
    m_Tilt[0] = event.x;
    m_Tilt[1] = event.y;
    m_Tilt[2] = event.z;
    m_Emit(event);
}

void WindowInputMapper::Tilt(TiltKey key, bool down)
{
    if (m_Keys[int(key)] == down)
        return;
    m_Keys[int(key)] = down;
    EmitTilt();
}

void WindowInputMapper::Stick(double x, double y)
{
    // Readings past the dead zone are not rescaled: 0.14 becomes 0, while 0.16 stays 0.16.
    const auto rest = [](double value) { return std::abs(value) < kStickDeadZone ? 0.0 : std::clamp(value, -1.0, 1.0); };
    m_StickX = rest(x);
    m_StickY = rest(y);
    EmitTilt();
}

void WindowInputMapper::Typed(const std::string& text)
{
    if (text.empty() || m_State != AppState::Active)
        return;
    input::InputEvent event;
    event.type = input::EventType::Text;
    event.text = text;
    m_Emit(event);
}

void WindowInputMapper::Key(const std::string& name)
{
    if (name.empty() || m_State != AppState::Active)
        return;
    input::InputEvent event;
    event.type = input::EventType::Key;
    event.text = name;
    m_Emit(event);
}

void WindowInputMapper::App(const char* name)
{
    input::InputEvent event;
    event.type = input::EventType::App;
    event.text = name;
    m_Emit(event);
}

// Focus changes count only between Active and Inactive. While the state is Background they are
// ignored, and Restored makes the app active again.
void WindowInputMapper::Focus(bool gained)
{
    if (gained && m_State == AppState::Inactive)
    {
        m_State = AppState::Active;
        App("become-active");
    }
    else if (!gained && m_State == AppState::Active)
    {
        CancelTouches();
        m_State = AppState::Inactive;
        App("resign-active");
    }
}

void WindowInputMapper::Minimized()
{
    if (m_State != AppState::Active && m_State != AppState::Inactive)
        return;
    CancelTouches();
    // The app resigns on its own way to the background.
    m_State = AppState::Background;
    App("enter-background");
}

void WindowInputMapper::Restored()
{
    if (m_State != AppState::Background)
        return;
    // Back in the foreground the app becomes active on its own.
    m_State = AppState::Active;
    App("enter-foreground");
}

void WindowInputMapper::Close()
{
    if (m_State == AppState::Terminating)
        return;
    CancelTouches();
    m_State = AppState::Terminating;
    App("terminate");
}
}
