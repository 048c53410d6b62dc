/*
 * Follows controllers from the host framework to the registry: connecting, changing elements,
 * rescanning and disconnecting. The host posts a notification for a connection or disconnection,
 * the run loop delivers it, and the scan it asks for adds or removes devices. Element changes take
 * a shorter path and queue a state event at once, without the loop. Start has to come before
 * changes can be seen, and the queue is drained between steps so that each check sees its own
 * events.
 */
#include "Platform/iOS/NewInput/GameControllers.h"

#include <gtest/gtest.h>

#include "Host/Darwin/Clock.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/GameController/Controller.h"
#include "Tests/Platform/NewInput/NewInputTestSupport.h"

using namespace iphone::NewInput;
using host::gamecontroller::HostControllers;
using orvan::test::DrainQueuedEvents;
using orvan::test::QueuedInputEvent;

namespace game_controllers_tests
{
namespace
{
// A fixed time, so that the stamp on each event can be compared exactly.
double InputTime()
{
    return 7.5;
}

class GameControllersTest : public testing::Test
{
protected:
    GameControllersTest()
    {
        HostControllers().Clear();
        host::gamecontroller::EnableGameController(true);
        registry.SetTimeSource(&InputTime);
    }
    ~GameControllersTest() override
    {
        // Released by hand so that it is gone before the host list is cleared and before the
        // registry and loop it refers to are destroyed.
        controllers.reset();
        HostControllers().Clear();
    }

    // Controllers connected before this call are picked up by InitControllers; later ones come in
    // through notifications.
    void Start()
    {
        controllers = std::make_unique<GameControllers>(registry, host::foundation::DefaultNotificationCenter(), loop);
        controllers->InitControllers();
    }
    // Delivers the notifications queued for the main queue.
    void Deliver() { loop.RunOnce(host::foundation::kDefaultRunLoopMode, clock.Uptime()); }
    // Connects a controller and lets the scan the notification asks for run.
    std::shared_ptr<host::gamecontroller::Controller> Connect(int64_t index, const char* profile, const char* vendor)
    {
        auto controller = HostControllers().Connect(index, profile, vendor);
        // Without this the notification would stay queued, and the controller would have no device
        // yet when the caller uses it.
        Deliver();
        return controller;
    }
    // The one event the last change sent.
    QueuedInputEvent Changed()
    {
        std::vector<QueuedInputEvent> events = DrainQueuedEvents(registry);
        // An EXPECT, because a gtest ASSERT can't be used in a function that returns a value. The
        // fallback below then keeps an empty list from being read.
        EXPECT_EQ(events.size(), 1u);
        return events.empty() ? QueuedInputEvent{} : events.back();
    }
    static uint32_t Buttons(const QueuedInputEvent& event) { return event.U32At(kControllerButtonsOffset); }
    // Analog values are four-byte floats indexed by button number, the same number as the bit in
    // the button word: button 12 lies 48 bytes in.
    static float Analog(const QueuedInputEvent& event, int button) { return event.FloatAt(kControllerAnalogOffset + 4 * size_t(button)); }
    static float Axis(const QueuedInputEvent& event, int axis) { return event.FloatAt(kControllerAxesOffset + 4 * size_t(axis)); }

    host::darwin::Clock clock{host::darwin::ClockMode::Virtual};
    host::foundation::RunLoop loop{clock};
    InputRegistry registry{kMemInput};
    std::unique_ptr<GameControllers> controllers;
};
}

TEST_F(GameControllersTest, ConnectedControllersAreDescribedByProfileAndVendor)
{
    // The first controller goes through the scan at start and the second through a notification,
    // so both ways of finding one are covered. The empty vendor name becomes "Unknown".
    HostControllers().Connect(0, "extended", "Pad Maker");
    Start();
    Connect(1, "basic", "");
    EXPECT_EQ(controllers->GetControllerCount(), 2u);
    EXPECT_EQ(registry.GetDeviceDescription(1),
              "{\"interface\":\"iOS\",\"type\":\"iOSGameController\",\"product\":\"Pad Maker\",\"manufacturer\":\"\","
              "\"serial\":\"\",\"version\":\"\",\"capabilities\":\"{\\\"controllerType\\\":1}\"}");
    EXPECT_EQ(registry.GetDeviceDescription(2),
              "{\"interface\":\"iOS\",\"type\":\"iOSGameController\",\"product\":\"Unknown\",\"manufacturer\":\"\","
              "\"serial\":\"\",\"version\":\"\",\"capabilities\":\"{\\\"controllerType\\\":0}\"}");
    // Registration by itself queues no event.
    EXPECT_TRUE(DrainQueuedEvents(registry).empty());
}

TEST_F(GameControllersTest, ButtonsSticksAndTheDpadChangeOnlyTheirOwnState)
{
    Start();
    auto pad = Connect(0, "extended", "Pad");
    // Pressed with a value of 0, yet the analog value expected below is 1. The trigger further
    // down has a value of its own, 0.75, and keeps it.
    pad->SetElement("a", true, 0.0f);
    QueuedInputEvent event = Changed();
    EXPECT_EQ(event.header.type, kInputEventState);
    // 24 bytes of header and format, 4 of button bits, 14 analog floats (56) and 4 axis floats
    // (16) make 100.
    EXPECT_EQ(event.header.sizeInBytes, 100);
    EXPECT_EQ(event.header.deviceId, 1);
    EXPECT_EQ(event.Time(), 7.5);
    EXPECT_EQ(event.format, kControllerStateFormat);
    EXPECT_EQ(Buttons(event), 1u << 12);
    // Analog value of A at offset 52 of the state.
    EXPECT_EQ(event.FloatAt(kInputStateEventHeaderSize + 52), 1.0f);

    pad->SetElement("left-x", false, 0.5f);
    event = Changed();
    // Each event carries the whole state and not just the change, so the button pressed earlier is
    // still set while a stick moves.
    EXPECT_EQ(Buttons(event), 1u << 12);
    EXPECT_EQ(Axis(event, 0), 0.5f);
    EXPECT_EQ(Axis(event, 1), 0.0f);
    pad->SetElement("right-y", false, -0.25f);
    event = Changed();
    EXPECT_EQ(Axis(event, 0), 0.5f);
    EXPECT_EQ(Axis(event, 2), 0.0f);
    EXPECT_EQ(Axis(event, 3), -0.25f);

    // Two changes without a drain between them give two events. The first shows the state before
    // the second change: no button set, and only then bit 2 for "left".
    pad->SetElement("a", false, 0.0f);
    pad->SetElement("left", true, 0.0f);
    std::vector<QueuedInputEvent> events = DrainQueuedEvents(registry);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(Buttons(events[0]), 0u);
    EXPECT_EQ(Analog(events[0], 12), 0.0f);
    EXPECT_EQ(Buttons(events[1]), 1u << 2);
    EXPECT_EQ(Analog(events[1], 2), 1.0f);
    EXPECT_EQ(Axis(events[1], 0), 0.5f);

    pad->SetElement("right-trigger", true, 0.75f);
    event = Changed();
    EXPECT_EQ(Buttons(event), (1u << 2) | (1u << 9));
    EXPECT_EQ(Analog(event, 9), 0.75f);
}

TEST_F(GameControllersTest, ABasicControllerHasNoSticksOrTriggers)
{
    Start();
    auto pad = Connect(0, "basic", "Small");
    pad->SetElement("left-shoulder", true, 0.0f);
    EXPECT_EQ(Buttons(Changed()), 1u << 6);
    // The host refuses an element that the profile lacks, so nothing changes and no event follows.
    EXPECT_FALSE(pad->SetElement("left-x", false, 0.5f));
    EXPECT_TRUE(DrainQueuedEvents(registry).empty());
}

TEST_F(GameControllersTest, ScansRegisterNewControllersOnceAndRemoveVanishedOnes)
{
    Start();
    Connect(0, "extended", "Pad");
    // A second scan over the same controllers must recognise the one it has; the registration
    // count stays at 1.
    controllers->ScanControllers();
    EXPECT_EQ(registry.GetRegistrationCount(), 1);
    EXPECT_TRUE(DrainQueuedEvents(registry).empty());

    HostControllers().Disconnect(0);
    Deliver();
    EXPECT_EQ(controllers->GetControllerCount(), 0u);
    std::vector<QueuedInputEvent> events = DrainQueuedEvents(registry);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].header.type, kInputEventDeviceRemoved);
    EXPECT_EQ(events[0].header.deviceId, 1);

    // Back again: a new device with a zeroed state.
    auto pad = Connect(0, "extended", "Pad");
    EXPECT_EQ(controllers->GetControllerCount(), 1u);
    pad->SetElement("b", true, 0.0f);
    const QueuedInputEvent event = Changed();
    // The returning controller gets id 2, as the id of a removed device isn't reused.
    EXPECT_EQ(event.header.deviceId, 2);
    EXPECT_EQ(Buttons(event), 1u << 13);
}

TEST_F(GameControllersTest, WithoutTheFrameworkThereAreNoControllers)
{
    HostControllers().Connect(0, "extended", "Pad");
    // Switched off after connecting but before Start, so a controller does exist and it is the
    // missing framework that hides it.
    host::gamecontroller::EnableGameController(false);
    Start();
    EXPECT_EQ(controllers->GetControllerCount(), 0u);
    EXPECT_EQ(registry.GetRegistrationCount(), 0);
    // The switch is shared by the process, so it is turned back on for whatever runs next.
    host::gamecontroller::EnableGameController(true);
}

TEST_F(GameControllersTest, AfterShutdownTheControllersNoLongerReachTheDevices)
{
    Start();
    auto pad = Connect(0, "extended", "Pad");
    // The pad and the registry both outlive the controllers object, so a handler or observer left
    // behind would show up as an event when the element changes or the pad disconnects.
    controllers.reset();
    pad->SetElement("a", true, 0.0f);
    HostControllers().Disconnect(0);
    Deliver();
    EXPECT_TRUE(DrainQueuedEvents(registry).empty());
}
}
