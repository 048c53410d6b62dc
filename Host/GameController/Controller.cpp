/*
 * Turns scripted events into changes on virtual controllers held in one process-wide registry.
 * InstallScriptedControllers binds each event kind to that registry: connects and disconnects
 * change it, while the other events look a controller up by its script index and call SetElement
 * or PressPause, which run the controller's handlers before returning. Connect and Disconnect
 * update the index map and the ordered list before they post, so observers see the registry
 * already changed. EnableGameController publishes the same registry through the framework table.
 */
#include "Host/GameController/Controller.h"

#include <algorithm>

#include "Host/Darwin/Frameworks.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/Input/ScriptedInput.h"

namespace host::gamecontroller
{
namespace
{
// The pointer leads into the pad itself, so the caller can write through it and compare its
// address. Triggers are not in the table, since a basic pad has none.
ButtonInput* ButtonNamed(Gamepad& pad, const std::string& name)
{
    const std::pair<const char*, ButtonInput*> buttons[] = {
        {"a", &pad.buttonA},          {"b", &pad.buttonB},           {"x", &pad.buttonX},
        {"y", &pad.buttonY},          {"up", &pad.dpad.up},          {"down", &pad.dpad.down},
        {"left", &pad.dpad.left},     {"right", &pad.dpad.right},    {"left-shoulder", &pad.leftShoulder},
        {"right-shoulder", &pad.rightShoulder},
    };
    for (const auto& [buttonName, button] : buttons)
        if (name == buttonName)
            return button;
    return nullptr;
}

float* StickAxisNamed(ExtendedGamepad& pad, const std::string& name)
{
    if (name == "left-x")
        return &pad.leftThumbstick.x;
    if (name == "left-y")
        return &pad.leftThumbstick.y;
    if (name == "right-x")
        return &pad.rightThumbstick.x;
    if (name == "right-y")
        return &pad.rightThumbstick.y;
    return nullptr;
}
}

bool Controller::SetElement(const std::string& name, bool pressed, float value)
{
    ButtonInput* button = nullptr;
    // The extended profile derives from the basic one, so one pointer reaches the handler and the
    // d-pad of either. It is null when the controller has no profile.
    Gamepad* profile = extendedGamepad ? static_cast<Gamepad*>(&*extendedGamepad) : gamepad ? &*gamepad : nullptr;
    if (extendedGamepad)
    {
        // Sticks are tried first and use only the value; the pressed flag has no effect on them. A
        // value of 1.5 is stored as 1.
        if (float* axis = StickAxisNamed(*extendedGamepad, name))
        {
            *axis = std::clamp(value, -1.0f, 1.0f);
            // The axis address tells which stick moved, because the handler receives the whole
            // stick, not a single axis.
            const bool left = axis == &extendedGamepad->leftThumbstick.x || axis == &extendedGamepad->leftThumbstick.y;
            if (profile->valueChangedHandler)
                profile->valueChangedHandler(*this, left ? &extendedGamepad->leftThumbstick
                                                         : &extendedGamepad->rightThumbstick);
            return true;
        }
        if (name == "left-trigger")
            button = &extendedGamepad->leftTrigger;
        else if (name == "right-trigger")
            button = &extendedGamepad->rightTrigger;
        else
            button = ButtonNamed(*extendedGamepad, name);
    }
    else if (gamepad)
        button = ButtonNamed(*gamepad, name);
    // A controller without a profile also ends here, so the profile pointer is not null below.
    if (!button)
        return false;
    // A press without an analogue value is a full press.
    button->pressed = pressed;
    // Pressed with 0 gives 1, with 0.4 gives 0.4 and with 2 gives 1; a release gives 0 whatever
    // value came with it.
    button->value = pressed ? (value > 0.0f ? std::min(value, 1.0f) : 1.0f) : 0.0f;
    if (profile->valueChangedHandler)
    {
        const DirectionPad& dpad = profile->dpad;
        const bool inDpad = button == &dpad.up || button == &dpad.down || button == &dpad.left || button == &dpad.right;
        // The element is identified by address, so a direction is reported as its d-pad and other
        // buttons as themselves.
        profile->valueChangedHandler(*this, inDpad ? static_cast<const void*>(&dpad) : button);
    }
    return true;
}

void Controller::PressPause()
{
    if (pausedHandler)
        pausedHandler(*this);
}

std::shared_ptr<Controller> Controllers::Connect(int64_t index, const std::string& profile, const std::string& vendor)
{
    // Checked before the disconnect, so an unknown profile leaves the controller already at this
    // index connected.
    if (profile != "extended" && profile != "basic")
        return nullptr;
    // A replaced controller gets its own disconnect notification first, and the new one joins the
    // end of the list.
    Disconnect(index);
    auto controller = std::make_shared<Controller>();
    controller->vendorName = vendor;
    if (profile == "extended")
        controller->extendedGamepad.emplace();
    else
        controller->gamepad.emplace();
    m_ByIndex[index] = controller;
    m_List.push_back(controller);
    foundation::DefaultNotificationCenter().Post(kControllerDidConnectNotification, controller.get());
    return controller;
}

void Controllers::Disconnect(int64_t index)
{
    auto it = m_ByIndex.find(index);
    if (it == m_ByIndex.end())
        return;
    // This copy keeps the controller alive after both containers drop it, so the notification
    // still carries a valid object.
    const std::shared_ptr<Controller> controller = it->second;
    std::erase(m_List, controller);
    m_ByIndex.erase(it);
    foundation::DefaultNotificationCenter().Post(kControllerDidDisconnectNotification, controller.get());
}

std::shared_ptr<Controller> Controllers::Find(int64_t index) const
{
    auto it = m_ByIndex.find(index);
    return it == m_ByIndex.end() ? nullptr : it->second;
}

// Unlike Disconnect, this posts no notifications.
void Controllers::Clear()
{
    m_ByIndex.clear();
    m_List.clear();
}

Controllers& HostControllers()
{
    static Controllers controllers;
    return controllers;
}

void EnableGameController(bool enabled)
{
    if (!enabled)
    {
        darwin::HostFrameworks().Disable(kGameControllerFrameworkPath);
        return;
    }
    darwin::FrameworkTable table;
    // The table holds a plain pointer, which stays valid because the registry is a function-local
    // static.
    table.classes[kControllerClassName] = &HostControllers();
    darwin::HostFrameworks().Enable(kGameControllerFrameworkPath, std::move(table));
}

void InstallScriptedControllers(input::ScriptedInput& feed)
{
    using input::EventType;
    using input::InputEvent;
    // For a connect, the event's text is the profile and its source becomes the vendor name.
    feed.SetHandler(EventType::ControllerConnect, [](const InputEvent& event) {
        if (!HostControllers().Connect(event.id, event.text, event.source))
            foundation::Log("Controller %lld not connected: unknown profile '%s' (line %d)", (long long)event.id,
                            event.text.c_str(), event.line);
    });
    feed.SetHandler(EventType::ControllerDisconnect,
                    [](const InputEvent& event) { HostControllers().Disconnect(event.id); });
    // The controller is looked up at each event, so a reconnect under the same index takes effect
    // at once.
    feed.SetHandler(EventType::Controller, [](const InputEvent& event) {
        std::shared_ptr<Controller> controller = HostControllers().Find(event.id);
        if (!controller)
            foundation::Log("No controller %lld for '%s' (line %d)", (long long)event.id, event.text.c_str(), event.line);
        else if (!controller->SetElement(event.text, event.flag, float(event.value)))
            foundation::Log("Controller %lld has no element '%s' (line %d)", (long long)event.id, event.text.c_str(),
                            event.line);
    });
    feed.SetHandler(EventType::ControllerPause, [](const InputEvent& event) {
        if (std::shared_ptr<Controller> controller = HostControllers().Find(event.id))
            controller->PressPause();
        else
            foundation::Log("No controller %lld to pause (line %d)", (long long)event.id, event.line);
    });
}
}
