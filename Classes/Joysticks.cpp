/*
 * Turns the controller list into key presses and axis values, one pass per JoysticksUpdate call. A
 * pass first releases the keys of the previous pass, then reports each controller under its own
 * number, and finally presses the keys that stand for a button on whichever controller holds it.
 * All of it shares one JoystickState, which the pause handlers also write to between passes. The
 * first pass, count or name request loads the framework; without it the controller list is empty
 * and the passes report nothing.
 */
#include "Classes/Joysticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Host/Darwin/Clock.h"
#include "Host/Darwin/Frameworks.h"
#include "Host/Foundation/Log.h"
#include "Host/GameController/Controller.h"
#include "Platform/iOS/BridgeInput.h"

namespace
{
using host::gamecontroller::ButtonInput;
using host::gamecontroller::Controller;
using host::gamecontroller::Controllers;

constexpr int kPauseFlagCount = 4;

// One "joystick button %d" key over all controllers: its code, looked up once at start, and
// whether some controller reported it down in this pass.
struct AggregateButton
{
    int keyCode = 0;
    bool pressed = false;
};

// The previous derived attitude of one controller whose motion has none of its own.
struct DerivedAttitude
{
    // Starts as the identity rotation, in x, y, z, w order.
    float attitude[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    double time = 0.0;
    bool seen = false;
    // The last rate worked out, handed out again when a sample brings no usable time step.
    float rate[3] = {};
};

// Everything the pass remembers between frames. Assigning a fresh value to it is a complete reset.
struct JoystickState
{
    bool initialised = false;
    const Controllers* controllers = nullptr;
    AggregateButton aggregate[kJoystickButtonCount];
    // Key codes set down in the last pass, in the order they went down.
    std::vector<int> pressedKeys;
    // Set by the pause handlers and taken by the next pass, indexed by position in the controller
    // list. Controllers past the fourth have no flag.
    bool pauseFlags[kPauseFlagCount] = {};
    std::map<const Controller*, DerivedAttitude> derived;
};

JoystickState& State()
{
    static JoystickState state;
    return state;
}

// The static empty list lets this return a reference even when the framework was not found.
const std::vector<std::shared_ptr<Controller>>& ControllerList()
{
    static const std::vector<std::shared_ptr<Controller>> none;
    const Controllers* controllers = State().controllers;
    return controllers ? controllers->List() : none;
}

// Formats with one number may leave out `b`; printf functions ignore surplus arguments. For
// example, the two-number format with 2 and 14 asks for the code of "joystick 2 button 14".
int KeyCode(const char* format, int a, int b = 0)
{
    char name[64];
    std::snprintf(name, sizeof(name), format, a, b);
    return BridgeKeyCodeForName(name);
}

// Keeps codes unique, so the next pass releases each one once.
void AddPressedKey(int code)
{
    std::vector<int>& keys = State().pressedKeys;
    if (std::find(keys.begin(), keys.end(), code) == keys.end())
        keys.push_back(code);
}

void JoysticksInit()
{
    JoystickState& state = State();
    // Set even when the framework turns out to be missing, so the load is not tried again every
    // frame. JoysticksReset allows another try.
    state.initialised = true;
    if (auto framework = host::darwin::HostFrameworks().BundleAtPath(host::gamecontroller::kGameControllerFrameworkPath))
    {
        framework->Load();
        state.controllers =
            static_cast<const Controllers*>(framework->ClassNamed(host::gamecontroller::kControllerClassName));
    }
    for (int n = 0; n < kJoystickButtonCount; ++n)
        state.aggregate[n] = {KeyCode("joystick button %d", n), false};
    state.pressedKeys.clear();
    state.pressedKeys.reserve(64);
}

// Handles presses only. A button that is up needs no call, because JoysticksUpdate has already
// released every key of the previous pass. A press sets the controller's own key at once and marks
// the shared entry, whose key goes down at the end of the pass. A number past the table ends the
// program rather than writing outside the array.
void ReportAggregatedJoystickButton(int joystick, int button, bool pressed)
{
    if (button >= kJoystickButtonCount)
    {
        host::foundation::Log("Assertion failed: buttonNum < BTN_COUNT");
        std::abort();
    }
    JoystickState& state = State();
    if (pressed)
    {
        const int code = KeyCode("joystick %d button %d", joystick, button);
        AddPressedKey(code);
        SetKeyFromPlatform(code, true);
        state.aggregate[button].pressed = true;
    }
}

// The button number is also the axis number, so the analogue value of button 10 is read on axis 10
// of the same joystick.
void ReportButton(int joystick, int number, const ButtonInput& button)
{
    ReportAggregatedJoystickButton(joystick, number, button.pressed);
    SetJoystickAxisFromPlatform(joystick, number, button.value);
}

// Numbers 4 to 9 are the same for plain and extended pads. Numbers 10 and 11 are left to the
// triggers, which only the extended branch reports.
void ReportGamepadButtons(int joystick, const host::gamecontroller::Gamepad& pad)
{
    ReportButton(joystick, 4, pad.dpad.up);
    ReportButton(joystick, 5, pad.dpad.right);
    ReportButton(joystick, 6, pad.dpad.down);
    ReportButton(joystick, 7, pad.dpad.left);
    ReportButton(joystick, 8, pad.leftShoulder);
    ReportButton(joystick, 9, pad.rightShoulder);
}

void ReportFaceButtons(int joystick, const host::gamecontroller::Gamepad& pad)
{
    ReportButton(joystick, 12, pad.buttonY);
    ReportButton(joystick, 13, pad.buttonB);
    ReportButton(joystick, 14, pad.buttonA);
    ReportButton(joystick, 15, pad.buttonX);
}

// Quaternion product a * b in x, y, z, w order. `out` must not be `a` or `b`, since it is written
// while they are still being read.
void Multiply(const float a[4], const float b[4], float out[4])
{
    out[0] = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
    out[1] = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
    out[2] = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
    out[3] = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
}

// Rotation rate and attitude from gravity alone, for motion without its own attitude. Each
// controller keeps its own history; a first sample, or one no later than the previous, gives no
// new rate (the last one stands).
void DeriveAttitude(const Controller& controller, const host::gamecontroller::Motion& motion, float rate[3],
                    float attitude[4])
{
    const float gravity[3] = {float(motion.gravity.x), float(motion.gravity.y), float(motion.gravity.z)};
    const float down[3] = {0.0f, 0.0f, -1.0f};
    // The attitude is the rotation that brings measured gravity onto the negative z axis. A turn
    // about the gravity direction itself leaves gravity unchanged and so cannot be seen here.
    RotationBetweenVectors(gravity, down, attitude);

    // A controller seen for the first time gets a new entry with `seen` false, so no rate is
    // computed against an invented past.
    DerivedAttitude& previous = State().derived[&controller];
    const double now = host::darwin::HostClock().ReferenceDate();
    const double step = now - previous.time;
    if (previous.seen && step > 0.0)
    {
        // Turns an angle per step into an angle per clock unit: with a step of 0.02, k is 50, and
        // a change of 0.01 radians gives a rate of 0.5.
        const float k = float(1.0 / step);
        const float* p = previous.attitude;
        const float norm = p[0] * p[0] + p[1] * p[1] + p[2] * p[2] + p[3] * p[3];
        // The inverse of the previous attitude. `norm` is the squared length, so dividing the
        // conjugate by it is right even if the quaternion is not exactly of unit length.
        // Multiplied by the new attitude it leaves the turn made since the last sample.
        const float conjugate[4] = {-p[0] / norm, -p[1] / norm, -p[2] / norm, p[3] / norm};
        float d[4];
        Multiply(conjugate, attitude, d);
        const float dx = d[0], dy = d[1], dz = d[2], dw = d[3];
        previous.rate[0] = std::atan2(2.0f * (dw * dy + dx * dz), 1.0f - 2.0f * (dy * dy + dx * dx)) * k;
        // Rounding can carry the sine just past 1.
        previous.rate[1] = std::asin(std::clamp(2.0f * (dw * dx - dy * dz), -1.0f, 1.0f)) * k;
        previous.rate[2] = std::atan2(2.0f * (dw * dz + dy * dx), 1.0f - 2.0f * (dx * dx + dz * dz)) * k;
    }
    // History is replaced only now, because the rate above needs the old attitude and time.
    std::copy(attitude, attitude + 4, previous.attitude);
    previous.time = now;
    previous.seen = true;
    std::copy(previous.rate, previous.rate + 3, rate);
}

// Fills axes 15 to 27: gravity on 15 to 17, user acceleration on 18 to 20, rotation rate on 21 to
// 23 and attitude on 24 to 27. The caller must have checked that the controller has motion.
void ReportMotion(int joystick, const Controller& controller)
{
    const host::gamecontroller::Motion& motion = *controller.motion;
    float rate[3] = {float(motion.rotationRate.x), float(motion.rotationRate.y), float(motion.rotationRate.z)};
    float attitude[4] = {float(motion.attitude.x), float(motion.attitude.y), float(motion.attitude.z),
                         float(motion.attitude.w)};
    // Derives values only when the controller says outright that it has none. An unset answer
    // leaves the reported ones in place.
    if (motion.hasAttitudeAndRotationRate.has_value() && !*motion.hasAttitudeAndRotationRate)
        DeriveAttitude(controller, motion, rate, attitude);
    const float values[13] = {float(motion.gravity.x),          float(motion.gravity.y),
                              float(motion.gravity.z),          float(motion.userAcceleration.x),
                              float(motion.userAcceleration.y), float(motion.userAcceleration.z),
                              rate[0],                          rate[1],
                              rate[2],                          attitude[0],
                              attitude[1],                      attitude[2],
                              attitude[3]};
    for (int i = 0; i < 13; ++i)
        SetJoystickAxisFromPlatform(joystick, 15 + i, values[i]);
}

// Runs every pass but installs once; a handler that is already there is kept.
void InstallPauseHandler(Controller& controller)
{
    if (controller.pausedHandler)
        return;
    controller.pausedHandler = [](Controller& paused) {
        // The position is looked up when the button is pressed, not when the handler is installed,
        // since it shifts as controllers come and go.
        const auto& list = ControllerList();
        for (size_t i = 0; i < list.size() && i < kPauseFlagCount; ++i)
            if (list[i].get() == &paused)
                State().pauseFlags[i] = !State().pauseFlags[i];
    };
}
}

void RotationBetweenVectors(const float a[3], const float b[3], float out[4])
{
    constexpr float kEpsilon = 1.1920929e-7f;
    const float identity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const float lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    // A vector of almost no length has no direction, so the answer is no rotation and the
    // divisions below are never by zero.
    if (la < kEpsilon || lb < kEpsilon)
        return (void)std::copy(identity, identity + 4, out);
    const float u[3] = {a[0] / la, a[1] / la, a[2] / la};
    const float v[3] = {b[0] / lb, b[1] / lb, b[2] / lb};
    const float c = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    if (c >= 0.999999f)
        return (void)std::copy(identity, identity + 4, out);
    if (c < -0.999999f)
    {
        const float half[4] = {0.0f, 0.0f, 1.0f, 0.0f};
        return (void)std::copy(half, half + 4, out);
    }
    // Here c is above -0.999999, so s is at least about 0.0014 and can be divided by. Example: a =
    // (1, 0, 0) and b = (0, 0, -1) give c = 0, s = 1.414 and the result (0, 0.707, 0, 0.707), a
    // quarter turn about y.
    const float s = std::sqrt(2.0f * (1.0f + c));
    float q[4] = {(u[1] * v[2] - u[2] * v[1]) / s, (u[2] * v[0] - u[0] * v[2]) / s, (u[0] * v[1] - u[1] * v[0]) / s,
                  s / 2.0f};
    // Takes out the rounding error, so the result has unit length.
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (int i = 0; i < 4; ++i)
        out[i] = q[i] / length;
}

void JoysticksUpdate()
{
    JoystickState& state = State();
    if (!state.initialised)
        JoysticksInit();
    const auto& list = ControllerList();

    // Needs the list of the last pass, so it must come before that list is cleared. Entries
    // pressed then had their code added to it, and are found here.
    for (AggregateButton& entry : state.aggregate)
        if (std::find(state.pressedKeys.begin(), state.pressedKeys.end(), entry.keyCode) != state.pressedKeys.end())
            entry.pressed = false;
    // Every key goes up first; those still held are set down again further on. That is how a
    // release is noticed without comparing button states.
    for (int code : state.pressedKeys)
        SetKeyFromPlatform(code, false);
    state.pressedKeys.clear();

    // History of controllers that went away is dropped.
    std::erase_if(state.derived, [&](const auto& entry) {
        return std::none_of(list.begin(), list.end(), [&](const auto& c) { return c.get() == entry.first; });
    });

    for (size_t i = 0; i < list.size(); ++i)
    {
        Controller& controller = *list[i];
        // The number follows the list position, so when an earlier controller leaves, the later
        // ones move down by one.
        const int joystick = int(i) + 1;
        InstallPauseHandler(controller);
        if (controller.extendedGamepad)
        {
            const host::gamecontroller::ExtendedGamepad& pad = *controller.extendedGamepad;
            SetJoystickAxisFromPlatform(joystick, 0, pad.leftThumbstick.x);
            // The vertical axis is turned over: a stick value of 0.5 is reported as -0.5.
            SetJoystickAxisFromPlatform(joystick, 1, -pad.leftThumbstick.y);
            SetJoystickAxisFromPlatform(joystick, 2, pad.rightThumbstick.x);
            SetJoystickAxisFromPlatform(joystick, 3, -pad.rightThumbstick.y);
            ReportGamepadButtons(joystick, pad);
            ReportButton(joystick, 10, pad.leftTrigger);
            ReportButton(joystick, 11, pad.rightTrigger);
            ReportFaceButtons(joystick, pad);
        }
        else if (controller.gamepad)
        {
            const host::gamecontroller::Gamepad& pad = *controller.gamepad;
            // A plain pad has no sticks, so its direction pad drives axes 0 and 1 as well as
            // buttons 4 to 7.
            SetJoystickAxisFromPlatform(joystick, 0, pad.dpad.XAxis());
            SetJoystickAxisFromPlatform(joystick, 1, -pad.dpad.YAxis());
            ReportGamepadButtons(joystick, pad);
            ReportFaceButtons(joystick, pad);
        }
        if (controller.motion)
            ReportMotion(joystick, controller);
        bool paused = false;
        if (i < kPauseFlagCount)
        {
            paused = state.pauseFlags[i];
            // The flag is used up here, so one pause press shows as button 0 for a single pass.
            state.pauseFlags[i] = false;
        }
        ReportAggregatedJoystickButton(joystick, 0, paused);
    }

    // Runs after all controllers, so a button held on two of them sets its shared key once. Adding
    // the code to the list is what gets it released in the next pass.
    for (const AggregateButton& entry : state.aggregate)
    {
        if (!entry.pressed)
            continue;
        SetKeyFromPlatform(entry.keyCode, true);
        AddPressedKey(entry.keyCode);
    }
}

int JoystickCount()
{
    // Lets the count be asked for before the first pass has run.
    if (!State().initialised)
        JoysticksInit();
    return int(ControllerList().size());
}

void JoystickName(int index, char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return;
    if (!State().initialised)
        JoysticksInit();
    const auto& list = ControllerList();
    // `index` counts from 0 while the name shows the joystick number, so index 0 reads "joystick
    // 1".
    if (index < 0 || size_t(index) >= list.size())
    {
        std::snprintf(buffer, size, "%s", "unknown");
        return;
    }
    const Controller& controller = *list[size_t(index)];
    const char* kind = controller.extendedGamepad ? "extended" : "basic";
    // A vendor name containing "Forwarded" settles the connection as unknown before the attached
    // flag is looked at.
    const char* connection = controller.vendorName.find("Forwarded") != std::string::npos ? "unknown"
                             : controller.attachedToDevice                                  ? "wired"
                                                                                            : "wireless";
    std::snprintf(buffer, size, "[%s,%s] joystick %d by %s", kind, connection, index + 1, controller.vendorName.c_str());
}

// Pause handlers already installed on controllers stay there. They fetch the state on each call,
// so they go on working with the fresh one.
void JoysticksReset() { State() = JoystickState(); }
