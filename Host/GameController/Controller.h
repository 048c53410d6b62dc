#pragma once
// Game controllers. The framework is loaded by path and its controller class looked up by name;
// it is present by default, with no controllers. Scripted "controller-connect",
// "controller-disconnect", "controller" (one element's state) and "controller-pause" events
// drive virtual controllers. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host::input
{
class ScriptedInput;
}

namespace host::gamecontroller
{
inline constexpr const char* kGameControllerFrameworkPath = "/System/Library/Frameworks/GameController.framework";
inline constexpr const char* kControllerClassName = "GCController";
// Posted on the default notification centre, with the controller as the object.
inline constexpr const char* kControllerDidConnectNotification = "GCControllerDidConnectNotification";
inline constexpr const char* kControllerDidDisconnectNotification = "GCControllerDidDisconnectNotification";

class Controller;

struct ButtonInput
{
    bool pressed = false;
    float value = 0.0f;    // 0 to 1
};

struct DirectionPad
{
    ButtonInput up, down, left, right;
    // -1 to 1, right and up positive.
    float XAxis() const { return right.value - left.value; }
    float YAxis() const { return up.value - down.value; }
};

struct Thumbstick
{
    float x = 0.0f, y = 0.0f;    // -1 to 1, right and up positive
};

// The basic profile: a d-pad, four face buttons and two shoulders.
struct Gamepad
{
    // Called after an element of the profile changed, with the element: one of its buttons, its
    // d-pad (for any of the four directions) or one of its thumbsticks.
    using ValueChangedHandler = std::function<void(Controller&, const void* element)>;
    ValueChangedHandler valueChangedHandler;

    DirectionPad dpad;
    ButtonInput buttonA, buttonB, buttonX, buttonY;
    ButtonInput leftShoulder, rightShoulder;
};

// The extended profile adds two thumbsticks and two triggers.
struct ExtendedGamepad : Gamepad
{
    Thumbstick leftThumbstick, rightThumbstick;
    ButtonInput leftTrigger, rightTrigger;
};

struct Vector3
{
    double x = 0.0, y = 0.0, z = 0.0;
};

struct Quaternion
{
    double x = 0.0, y = 0.0, z = 0.0, w = 1.0;
};

struct Motion
{
    Vector3 gravity{0.0, 0.0, -1.0};
    Vector3 userAcceleration;
    Vector3 rotationRate;
    Quaternion attitude;
    // Unset: the motion object does not answer the question (older systems).
    std::optional<bool> hasAttitudeAndRotationRate;
};

class Controller
{
public:
    using PausedHandler = std::function<void(Controller&)>;

    std::string vendorName;
    bool attachedToDevice = false;
    // A controller has one of the two profiles.
    std::optional<ExtendedGamepad> extendedGamepad;
    std::optional<Gamepad> gamepad;
    std::optional<Motion> motion;
    PausedHandler pausedHandler;

    // The element the script names ("a", "b", "x", "y", "up", "down", "left", "right",
    // "left-shoulder", "right-shoulder", "left-trigger", "right-trigger") takes the state; the
    // extended profile's sticks take "left-x", "left-y", "right-x", "right-y" values. False when
    // this controller has no such element.
    bool SetElement(const std::string& name, bool pressed, float value);
    // The pause (menu) button: calls the paused handler when there is one.
    void PressPause();
};

// The connected controllers, in the order they connected. Scripts name a controller by its own
// index, which is not its place in the list.
class Controllers
{
public:
    const std::vector<std::shared_ptr<Controller>>& List() const { return m_List; }
    // Replaces a controller connected under the same index. Profiles: "extended", "basic".
    std::shared_ptr<Controller> Connect(int64_t index, const std::string& profile, const std::string& vendor);
    void Disconnect(int64_t index);
    std::shared_ptr<Controller> Find(int64_t index) const;
    void Clear();

private:
    std::map<int64_t, std::shared_ptr<Controller>> m_ByIndex;
    std::vector<std::shared_ptr<Controller>> m_List;
};

// The process's controllers; the framework's controller class record points to them.
Controllers& HostControllers();
// Makes the framework present (the default) or absent in the host's framework registry.
void EnableGameController(bool enabled);
// Makes the feed's controller events drive the process's controllers; bad ones are logged.
void InstallScriptedControllers(input::ScriptedInput& feed);
}
