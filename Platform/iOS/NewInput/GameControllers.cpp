/*
 * Mirrors the system's game controllers as input devices, with one record per controller holding
 * its device id, its state event and a map of its elements. Connect and disconnect notifications
 * both lead to the same scan, which compares the system's list with the records. A change on a
 * controller updates its record's event in place and queues it, so every queued event carries the
 * full state.
 */
#include "Platform/iOS/NewInput/GameControllers.h"

#include <cstring>

#include "Host/Darwin/Frameworks.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/GameController/Controller.h"
#include "Platform/iOS/NewInput/StateEvent.h"
#include "Runtime/JSONSerialize/JsonWriteTransfer.h"

namespace iphone::NewInput
{
namespace
{
using host::gamecontroller::ButtonInput;
using host::gamecontroller::Controller;
using host::gamecontroller::Gamepad;

// These tell the two sticks apart in the element map; they are not button bits.
constexpr int32_t kLeftThumbstick = 4;
constexpr int32_t kRightThumbstick = 5;

// A small JSON text for the registry, with controllerType 1 for an extended gamepad and 0
// otherwise.
core::string Capabilities(bool extended)
{
    core::string text;
    JsonWriteTransfer writer(0);
    const int32_t controllerType = extended ? 1 : 0;
    JsonWriteInt32Field(writer, &controllerType, "controllerType", 0);
    JsonWriteTransferOutput(writer, text, 0);
    return text;
}
}

GameControllers::GameControllers(InputRegistry& registry, host::foundation::NotificationCenter& center,
                                 host::foundation::RunLoop& queue)
    : m_Registry(registry), m_Center(center), m_Queue(queue)
{
}

GameControllers::~GameControllers()
{
    // The observers capture this object too, so they go before the records are taken apart.
    RemoveControllerObservers();
    // The controllers may outlive us: they must not call back into a freed table.
    for (auto& [id, record] : m_Records)
    {
        if (record.controller->extendedGamepad)
            record.controller->extendedGamepad->valueChangedHandler = nullptr;
        if (record.controller->gamepad)
            record.controller->gamepad->valueChangedHandler = nullptr;
    }
}

void GameControllers::InitControllers()
{
    // The framework is looked up at run time. Without it there is no controller class, and a scan
    // then finds no controllers.
    if (std::shared_ptr<host::darwin::Framework> bundle =
            host::darwin::HostFrameworks().BundleAtPath(host::gamecontroller::kGameControllerFrameworkPath))
    {
        bundle->Load();
        m_ControllerClass = static_cast<const host::gamecontroller::Controllers*>(
            bundle->ClassNamed(host::gamecontroller::kControllerClassName));
    }
    // Controllers that are already connected are picked up here; the observers report later
    // changes.
    ScanControllers();
    m_ConnectObserver = m_Center.AddObserver(host::gamecontroller::kControllerDidConnectNotification, nullptr,
                                             [this](const auto&) { ScanControllers(); }, &m_Queue);
    m_DisconnectObserver = m_Center.AddObserver(host::gamecontroller::kControllerDidDisconnectNotification, nullptr,
                                                [this](const auto&) { ScanControllers(); }, &m_Queue);
}

void GameControllers::RemoveControllerObservers()
{
    if (m_DisconnectObserver)
        m_Center.RemoveObserver(m_DisconnectObserver);
    if (m_ConnectObserver)
        m_Center.RemoveObserver(m_ConnectObserver);
    // Zero means no observer, so a repeated call, such as the destructor's after
    // Backend::Shutdown, does nothing.
    m_DisconnectObserver = m_ConnectObserver = 0;
}

// Mark and sweep: clear every mark, mark or add what the system lists, then remove what stayed
// unmarked. Repeated scans with an unchanged list change nothing.
void GameControllers::ScanControllers()
{
    for (auto& [id, record] : m_Records)
        record.seen = false;
    if (m_ControllerClass)
    {
        for (const std::shared_ptr<Controller>& controller : m_ControllerClass->List())
        {
            bool known = false;
            for (auto& [id, record] : m_Records)
                if (record.controller == controller)
                {
                    record.seen = known = true;
                    break;
                }
            if (known)
                continue;
            const core::string capabilities = Capabilities(controller->extendedGamepad.has_value());
            const char* product = controller->vendorName.empty() ? "Unknown" : controller->vendorName.c_str();
            const int32_t id = m_Registry.RegisterInputDevice(
                DescribeInputDevice("iOS", "iOSGameController", product, "", "", "", capabilities.c_str()), nullptr);
            Record& record = m_Records[id];
            // Starts from an empty record even if the registry hands out an id that was used
            // before.
            record = Record();
            SetUpStateEvent(record.event, kControllerEventSize, id, kControllerStateFormat);
            record.controller = controller;
            record.seen = true;
            InstallElementHandlers(record);
        }
    }
    for (auto it = m_Records.begin(); it != m_Records.end();)
    {
        if (it->second.seen)
        {
            ++it;
            continue;
        }
        // Unregistered while the id is still at hand; the erase then returns the next entry, which
        // keeps the loop valid.
        m_Registry.UnregisterInputDevice(it->first, m_Registry.GetInputEventTime());
        it = m_Records.erase(it);
    }
}

// Elements are keyed by their address inside the controller. The record's shared pointer keeps the
// controller alive, and with it those addresses.
void GameControllers::InstallElementHandlers(Record& record)
{
    Controller& controller = *record.controller;
    Gamepad* profile = nullptr;
    if (controller.extendedGamepad)
    {
        auto& pad = *controller.extendedGamepad;
        record.elements[&pad.leftTrigger] = {kElementButton, 8};
        record.elements[&pad.rightTrigger] = {kElementButton, 9};
        record.elements[&pad.leftThumbstick] = {kElementThumbstick, kLeftThumbstick};
        record.elements[&pad.rightThumbstick] = {kElementThumbstick, kRightThumbstick};
        // An extended pad is also used as the plain profile, so the shared buttons are mapped once
        // below for both kinds.
        profile = &pad;
    }
    else if (controller.gamepad)
        profile = &*controller.gamepad;
    if (!profile)
        return;
    record.elements[&profile->buttonA] = {kElementButton, 12};
    record.elements[&profile->buttonB] = {kElementButton, 13};
    record.elements[&profile->buttonX] = {kElementButton, 10};
    record.elements[&profile->buttonY] = {kElementButton, 11};
    record.elements[&profile->leftShoulder] = {kElementButton, 6};
    record.elements[&profile->rightShoulder] = {kElementButton, 7};
    // One entry stands for four buttons, bits 0 to 3, which the handler fills in together.
    record.elements[&profile->dpad] = {kElementDpad, 0};
    profile->valueChangedHandler = [this](Controller& changed, const void* element) {
        HandleControllerElement(changed, element);
    };
}

void GameControllers::SetButton(uint8_t* event, int32_t button, bool pressed, float value)
{
    uint32_t bits = ReadInputEventU32(event, kControllerButtonsOffset);
    // Only this button's bit changes. Pressing button 12 sets 0x1000 and stores its value 48 bytes
    // into the analog block.
    bits = pressed ? bits | (1u << button) : bits & ~(1u << button);
    WriteInputEventU32(event, kControllerButtonsOffset, bits);
    StoreFloat(event, kControllerAnalogOffset + 4 * size_t(button), value);
}

void GameControllers::HandleControllerElement(const Controller& controller, const void* element)
{
    Record* found = nullptr;
    for (auto& [id, record] : m_Records)
        if (record.controller.get() == &controller)
        {
            found = &record;
            break;
        }
    // A controller whose record a scan has erased finds no match, and its change is dropped.
    if (!found)
        return;
    auto slot = found->elements.find(element);
    if (slot == found->elements.end())
        return;
    // The event keeps its contents between changes, so only the time and the changed element need
    // writing.
    uint8_t* event = found->event;
    SetEventTime(event, m_Registry.GetInputEventTime());
    switch (slot->second.kind)
    {
        case kElementButton:
        {
            const auto* button = static_cast<const ButtonInput*>(element);
            SetButton(event, slot->second.index, button->pressed, button->value);
            break;
        }
        case kElementDpad:
        {
            const auto* dpad = static_cast<const host::gamecontroller::DirectionPad*>(element);
            // The order fixes the bits: up 0, down 1, left 2, right 3. All four are rewritten on
            // any change, so a direction that was let go is cleared too.
            const ButtonInput* directions[] = {&dpad->up, &dpad->down, &dpad->left, &dpad->right};
            for (int32_t b = 0; b < 4; ++b)
                SetButton(event, b, directions[b]->pressed, directions[b]->value);
            break;
        }
        case kElementThumbstick:
        {
            const auto* stick = static_cast<const host::gamecontroller::Thumbstick*>(element);
            // The left stick fills axes 0 and 1 at bytes 0 and 4, the right stick axes 2 and 3 at
            // bytes 8 and 12.
            const size_t axis = slot->second.index == kLeftThumbstick ? 0 : 2;
            StoreFloat(event, kControllerAxesOffset + 4 * axis, stick->x);
            StoreFloat(event, kControllerAxesOffset + 4 * (axis + 1), stick->y);
            break;
        }
        default:
            break;
    }
    m_Registry.QueueInputEvent(event);
}

// Null for an unknown id. Otherwise this is the record's live buffer, which later changes
// overwrite and which goes away with the record.
const uint8_t* GameControllers::FindEvent(int32_t deviceId) const
{
    auto it = m_Records.find(deviceId);
    return it == m_Records.end() ? nullptr : it->second.event;
}
}
