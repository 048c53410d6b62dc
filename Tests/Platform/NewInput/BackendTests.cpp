#include "Platform/iOS/NewInput/Backend.h"

#include <gtest/gtest.h>

#include "Host/CoreMotion/MotionManager.h"
#include "Host/Darwin/Clock.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/GameController/Controller.h"
#include "Tests/Platform/NewInput/NewInputTestSupport.h"
#include "Tests/Support/LogCapture.h"

using namespace iphone::NewInput;
using orvan::test::DrainQueuedEvents;
using orvan::test::QueuedInputEvent;

namespace backend_tests
{
namespace
{
double Uptime()
{
    return 100.0;
}

// Only the two addresses matter: they tell one touch from another, as a platform touch object
// would.
const int kTouchObjects[2] = {};

class BackendTest : public testing::Test
{
protected:
    BackendTest()
    {
        // The motion and controller hosts are shared by the whole process, so what an earlier test
        // set is wiped before and after each test.
        host::coremotion::ResetHostMotion();
        host::gamecontroller::HostControllers().Clear();
        host::gamecontroller::EnableGameController(true);
    }
    ~BackendTest() override
    {
        // Has to run here: the backend uses the registry and the loop, which are destroyed as
        // members right after this body.
        StopNewInputSystem();
        host::coremotion::ResetHostMotion();
        host::gamecontroller::HostControllers().Clear();
    }

    BackendEnvironment Environment(bool stylus)
    {
        BackendEnvironment environment;
        environment.registry = &registry;
        environment.uptime = &Uptime;
        environment.stylusSupported = stylus;
        environment.mainQueue = &loop;
        environment.notifications = &host::foundation::DefaultNotificationCenter();
        return environment;
    }
    std::vector<std::string> DeviceTypes()
    {
        std::vector<std::string> types;
        // Ids start at 1 and run up to the number of registrations, so the list comes out in the
        // order of registration.
        for (int32_t id = 1; id <= registry.GetRegistrationCount(); ++id)
        {
            const core::string description = registry.GetDeviceDescription(id);
            // The marker is 8 characters long, so `start` is the first character of the value,
            // which runs to the next quote. For "type":"Pen" that yields Pen. A description
            // without a type would give a meaningless result.
            const size_t start = description.find("\"type\":\"") + 8;
            types.emplace_back(description.substr(start, description.find('"', start) - start).c_str());
        }
        return types;
    }

    // The order of these members counts: the loop is built on the clock, and both are destroyed in
    // reverse order.
    host::darwin::Clock clock{host::darwin::ClockMode::Virtual};
    host::foundation::RunLoop loop{clock};
    InputRegistry registry{kMemInput};
};

PlatformTouch Touch(int finger, int32_t phase, int32_t type)
{
    PlatformTouch touch;
    touch.touchObject = &kTouchObjects[finger];
    touch.phase = phase;
    touch.type = type;
    // A force of 1 out of a possible 4 is what the pen test expects to see as a pressure of 0.25.
    touch.force = 1.0f;
    touch.maximumPossibleForce = 4.0f;
    touch.timestamp = 100.0;
    return touch;
}
}

TEST_F(BackendTest, StartUpRegistersTheDevicesInItsOrder)
{
    orvan::test::LogCapture log;
    // Connected before the start, so the controller is found while starting and takes id 1, ahead
    // of the motion devices.
    host::gamecontroller::HostControllers().Connect(0, "extended", "Pad");
    StartNewInputSystem(true, Environment(true));
    ASSERT_NE(GetNewInputBackend(), nullptr);
    EXPECT_EQ(DeviceTypes(), (std::vector<std::string>{"iOSGameController", "Accelerometer", "Gyroscope", "Gravity",
                                                       "Attitude", "LinearAcceleration", "Keyboard", "Touchscreen", "Pen"}));
    EXPECT_NE(log.ConsoleText().find("New input system (experimental) initialized\n"), std::string::npos);
    // A second start keeps the backend it has.
    Backend* backend = GetNewInputBackend();
    StartNewInputSystem(true, Environment(true));
    EXPECT_EQ(GetNewInputBackend(), backend);
}

TEST_F(BackendTest, WithoutTheSettingNoDeviceExists)
{
    StartNewInputSystem(false, Environment(true));
    EXPECT_EQ(GetNewInputBackend(), nullptr);
    EXPECT_EQ(registry.GetRegistrationCount(), 0);
}

TEST_F(BackendTest, HardwareWithoutAGyroscopeOrStylusHasFewerDevices)
{
    // Set before the start, when the devices are created. The gyroscope alone drops out; attitude,
    // gravity and linear acceleration are still registered.
    host::coremotion::HostMotion().gyroAvailable = false;
    StartNewInputSystem(true, Environment(false));
    Backend* backend = GetNewInputBackend();
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->GetGyroscope(), nullptr);
    EXPECT_EQ(backend->GetPen(), nullptr);
    EXPECT_EQ(DeviceTypes(), (std::vector<std::string>{"Accelerometer", "Gravity", "Attitude", "LinearAcceleration",
                                                       "Keyboard", "Touchscreen"}));
}

TEST_F(BackendTest, StylusTouchesGoToThePenAndFingersToTheTouchscreen)
{
    StartNewInputSystem(true, Environment(true));
    Backend& backend = *GetNewInputBackend();
    // Empties the queue, so that the three events counted below come from the two touches and the
    // key.
    DrainQueuedEvents(registry);
    const PlatformTouch touches[] = {Touch(0, kPlatformTouchBegan, kPlatformTouchStylus),
                                     Touch(1, kPlatformTouchBegan, kPlatformTouchDirect)};
    backend.HandleTouches(touches, 2);
    backend.HandleKey(97, true);
    const std::vector<QueuedInputEvent> events = DrainQueuedEvents(registry);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].format, kPenStateFormat);
    EXPECT_EQ(events[0].header.deviceId, backend.GetPen()->GetDeviceId());
    EXPECT_EQ(events[0].FloatAt(kPenPressureOffset), 0.25f);
    EXPECT_EQ(events[1].format, kTouchStateFormat);
    EXPECT_EQ(events[1].header.deviceId, backend.GetTouchscreen().GetDeviceId());
    // The finger gets touch id 1 although it is second in the array, so the stylus touch before it
    // used up no id of the touchscreen.
    EXPECT_EQ(events[1].U32At(kTouchIdOffset), 1u);
    EXPECT_EQ(events[2].format, kKeyboardStateFormat);
    // Key code 97 is key bit 15, which is bit 7 of the second state byte: 1 * 8 + 7.
    EXPECT_EQ(events[2].bytes[kInputStateEventHeaderSize + 1], 1u << 7);
}

TEST_F(BackendTest, WithoutAPenStylusTouchesSendNothing)
{
    StartNewInputSystem(true, Environment(false));
    DrainQueuedEvents(registry);
    const PlatformTouch stylus = Touch(0, kPlatformTouchBegan, kPlatformTouchStylus);
    // Without a pen the touch is dropped; it doesn't fall back to the touchscreen.
    GetNewInputBackend()->HandleTouches(&stylus, 1);
    EXPECT_TRUE(DrainQueuedEvents(registry).empty());
}

TEST_F(BackendTest, StoppingRemovesEachMotionDeviceBeforeTheRegistryShutsDown)
{
    host::gamecontroller::HostControllers().Connect(0, "extended", "Pad");
    StartNewInputSystem(true, Environment(true));
    DrainQueuedEvents(registry);
    StopNewInputSystem();
    EXPECT_EQ(GetNewInputBackend(), nullptr);
    EXPECT_TRUE(registry.IsShuttingDown());
    const std::vector<QueuedInputEvent> events = DrainQueuedEvents(registry);
    // The motion devices only (ids 2 to 6, after the controller's): the others get no removal.
    ASSERT_EQ(events.size(), 5u);
    for (size_t i = 0; i < events.size(); ++i)
    {
        EXPECT_EQ(events[i].header.type, kInputEventDeviceRemoved);
        // Index 0 is device 2 and index 4 is device 6, so the order of removal is checked too. The
        // keyboard, touchscreen and pen have ids 7 to 9.
        EXPECT_EQ(events[i].header.deviceId, i + 2);
    }
    // Nothing observes the controllers any more.
    host::gamecontroller::HostControllers().Disconnect(0);
    // The disconnect notification is queued on the loop, so the loop has to run before an empty
    // queue proves anything.
    loop.RunOnce(host::foundation::kDefaultRunLoopMode, clock.Uptime());
    EXPECT_TRUE(DrainQueuedEvents(registry).empty());
}
}
