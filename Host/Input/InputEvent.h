#pragma once
// One scripted input event: what a person would do to the device (touches, tilt, keys, text,
// lifecycle, orientation, screens, controllers, URLs, notifications), and when it is due.
// gyro: x/y/z is the rotation rate; controller-pause: the controller's pause button.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host::input
{
enum class EventType
{
    Touch,
    Accel,
    Key,
    Text,
    Keyboard,
    App,
    DeviceOrientation,
    ScreenConnect,
    ScreenDisconnect,
    ControllerConnect,
    ControllerDisconnect,
    Controller,
    OpenUrl,
    LocalNotification,
    RemoteNotification,
    DismissPresented,
    GcSignin,
    Gyro,
    Motion,
    ControllerPause,
};

// The script's name of a type ("touch", "open-url", ...).
const char* EventTypeName(EventType type);

struct TouchPoint
{
    int64_t id = 0;
    std::string phase;          // began, moved, stationary, ended, cancelled
    double x = 0.0;             // window points from the top-left, or 0..1 when normalised
    double y = 0.0;
    bool normalised = false;    // given as nx/ny
    std::optional<double> force;
    std::string kind = "direct";    // direct, indirect or stylus
    double altitude = 0.0;          // stylus: radians above the screen
    double azimuth = 0.0;           // stylus: radians in the view
};

struct InputEvent
{
    EventType type = EventType::Touch;
    // Due before display-link tick `frame` of the run, or `time` seconds after the run starts.
    std::optional<uint64_t> frame;
    std::optional<double> time;
    int line = 0;    // where a script event came from (0: injected)

    std::vector<TouchPoint> touches;    // touch
    double x = 0.0, y = 0.0, z = 0.0;   // accel
    // key: input; text: insert; keyboard: button; app: event; device-orientation: value;
    // open-url: url; local-notification: alertBody; controller: button; controller-connect: profile.
    std::string text;
    std::vector<std::string> modifiers;    // key
    std::string source;                    // open-url: source; controller-connect: vendor
    int64_t id = 0;                        // screen id or controller index
    int64_t width = 0, height = 0;         // screen-connect
    double scale = 1.0;                    // screen-connect
    bool flag = false;                     // controller: pressed; gc-signin: ok
    double value = 0.0;                    // controller
    std::string payload;                   // remote-notification: the payload object as JSON text
    // motion: the readings the event sets (an empty one keeps what the sensor read before).
    std::vector<double> rotationRate, userAcceleration, gravity;    // three values each
    std::vector<double> attitude;                                   // a quaternion x, y, z, w
};
}
