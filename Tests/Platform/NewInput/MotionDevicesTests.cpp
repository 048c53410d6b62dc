/*
 * Drives the accelerometer, gyroscope and combined motion devices against a simulated motion
 * manager and checks what they queue. A test sends commands to a device, RunFor moves the virtual
 * clock on so that due samples arrive through the run loop, and DrainQueuedEvents empties the
 * registry for comparison. The clock and the simulated readings are shared by the whole process,
 * so the fixture resets them for each test.
 */
#include "Platform/iOS/NewInput/MotionDevices.h"

#include <gtest/gtest.h>

#include "Host/CoreMotion/MotionManager.h"
#include "Host/Darwin/Clock.h"
#include "Host/Foundation/RunLoop.h"
#include "Tests/Platform/NewInput/NewInputTestSupport.h"

using namespace iphone::NewInput;
using orvan::test::DrainQueuedEvents;
using orvan::test::QueuedInputEvent;

namespace motion_devices_tests
{
namespace
{
host::darwin::Clock& TestClock()
{
    // Uptime and InputTime are plain functions with no object to read from, so the clock they
    // share has to be reachable without the fixture.
    static host::darwin::Clock clock{host::darwin::ClockMode::Virtual};
    return clock;
}

double Uptime()
{
    return TestClock().Uptime();
}

// The input time base runs 900 s behind the clock, so a sample's time shows where it came from.
double InputTime()
{
    return TestClock().Uptime() - 900.0;
}

class MotionDevicesTest : public testing::Test
{
protected:
    MotionDevicesTest()
    {
        TestClock().Reset(host::darwin::ClockMode::Virtual);
        host::coremotion::ResetHostMotion();
        registry.SetTimeSource(&InputTime);
    }
    // The readings a test sets are global. Resetting them on the way out, as well as on the way
    // in, keeps them from reaching tests outside this fixture.
    ~MotionDevicesTest() override { host::coremotion::ResetHostMotion(); }

    // Devices built from this context within one test share the registry, the manager and the
    // loop. That is why a test can read a device's effect straight from the manager, and why
    // device ids count on from one device to the next.
    MotionDeviceContext Context() { return {&registry, manager, &loop, &Uptime}; }
    // Runs the loop up to `seconds` from now: the samples due by then arrive.
    void RunFor(double seconds)
    {
        const double until = TestClock().Uptime() + seconds;
        // One pass need not reach the limit, so passes repeat until the virtual clock has got
        // there. The clock has to move during the passes, or this loop would not end.
        while (TestClock().Uptime() < until)
            loop.RunOnce(host::foundation::kDefaultRunLoopMode, until);
    }

    InputRegistry registry{kMemInput};
    host::foundation::RunLoop loop{TestClock()};
    std::shared_ptr<host::coremotion::MotionManager> manager =
        std::make_shared<host::coremotion::MotionManager>(&TestClock());
};

int64_t Command(InputDeviceCallbacks& device, uint32_t command, std::vector<uint8_t> buffer = {})
{
    // A command without a payload goes out as a null pointer with size 0, not as a pointer to an
    // empty vector's storage.
    return device.OnDeviceCommand(command, buffer.empty() ? nullptr : buffer.data(), int32_t(buffer.size()));
}

uint8_t QueryEnabled(InputDeviceCallbacks& device)
{
    // The start value is neither 0 nor 1, so a query that reported success without writing its
    // answer would fail the callers' comparisons.
    uint8_t enabled = 0xAA;
    EXPECT_EQ(device.OnDeviceCommand(kCommandQueryEnabled, &enabled, 1), 1);
    return enabled;
}

std::vector<uint8_t> FloatBytes(float value)
{
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}
}

TEST_F(MotionDevicesTest, EachDeviceRegistersItsDescriptionsAndStaysSilentUntilEnabled)
{
    // The constructors register the devices, so the order of these three lines fixes the ids:
    // accelerometer 1, gyroscope 2, then gravity 3, attitude 4 and linear acceleration 5 from the
    // one motion device.
    AccelerometerDevice accelerometer(Context());
    GyroscopeDevice gyroscope(Context());
    MotionDevice motion(Context());
    const char* types[] = {"Accelerometer", "Gyroscope", "Gravity", "Attitude", "LinearAcceleration"};
    for (int32_t id = 1; id <= 5; ++id)
        EXPECT_EQ(registry.GetDeviceDescription(id),
                  core::string("{\"interface\":\"iOS\",\"type\":\"") + types[id - 1] +
                      "\",\"product\":\"\",\"manufacturer\":\"\",\"serial\":\"\",\"version\":\"\"}");
    EXPECT_EQ(EventDeviceId(motion.GetLinearAccelerationEvent()), 5);
    for (InputDeviceCallbacks* device : {static_cast<InputDeviceCallbacks*>(&accelerometer),
                                         static_cast<InputDeviceCallbacks*>(&gyroscope),
                                         static_cast<InputDeviceCallbacks*>(&motion)})
        EXPECT_EQ(QueryEnabled(*device), 0);
    RunFor(0.1);
    EXPECT_TRUE(DrainQueuedEvents(registry).empty());
}

TEST_F(MotionDevicesTest, CommandsSwitchTheServiceAndSetItsInterval)
{
    AccelerometerDevice accelerometer(Context());
    EXPECT_EQ(Command(accelerometer, kCommandEnable), 1);
    EXPECT_EQ(QueryEnabled(accelerometer), 1);
    EXPECT_EQ(Command(accelerometer, kCommandDisable), 1);
    EXPECT_EQ(QueryEnabled(accelerometer), 0);

    EXPECT_EQ(Command(accelerometer, kCommandSamplingFrequency, FloatBytes(50.0f)), 1);
    // 50 Hz gives 1 / 50 = 0.02 s. The comparison is exact, so the interval has to be worked out
    // in double; a float quotient widened to double would differ from 0.02.
    EXPECT_EQ(manager->AccelerometerUpdateInterval(), 0.02);
    struct Refused
    {
        uint32_t command;
        std::vector<uint8_t> buffer;
    };
    // A 2-byte frequency, a query into 4 bytes, a frequency without an interval, an unknown command.
    for (const Refused& refused : {Refused{kCommandSamplingFrequency, {0x48, 0x42}},
                                   Refused{kCommandQueryEnabled, {0, 0, 0, 0}},
                                   Refused{kCommandSamplingFrequency, FloatBytes(0.0f)},
                                   Refused{kCommandSamplingFrequency, FloatBytes(-5.0f)},
                                   Refused{MakeFourCC("RSET"), {}}})
    {
        // The interval is read again after each refusal, so a command that returned -1 but had
        // already changed the service would fail. A frequency of 0 has no finite interval, and -5
        // would give a negative one.
        EXPECT_EQ(Command(accelerometer, refused.command, refused.buffer), -1);
        EXPECT_EQ(manager->AccelerometerUpdateInterval(), 0.02);
    }
    // Each device acts on its own service.
    GyroscopeDevice gyroscope(Context());
    EXPECT_EQ(Command(gyroscope, kCommandSamplingFrequency, FloatBytes(10.0f)), 1);
    EXPECT_EQ(manager->GyroUpdateInterval(), 0.1);
    EXPECT_EQ(manager->AccelerometerUpdateInterval(), 0.02);
}

TEST_F(MotionDevicesTest, EnabledSensorsSendTheirSamplesAsStateEvents)
{
    // These values are sums of powers of two, so they pass from double to float without rounding
    // and the events can be compared exactly.
    host::coremotion::HostMotion().acceleration = {0.25, -0.5, -0.75};
    host::coremotion::HostMotion().rawRotationRate = {0.125, 2.0, -1.0};
    AccelerometerDevice accelerometer(Context());
    GyroscopeDevice gyroscope(Context());
    Command(accelerometer, kCommandSamplingFrequency, FloatBytes(10.0f));
    Command(gyroscope, kCommandSamplingFrequency, FloatBytes(10.0f));
    Command(accelerometer, kCommandEnable);
    Command(gyroscope, kCommandEnable);
    const double start = TestClock().Uptime();
    // At 10 Hz the samples fall due 0.1 s and 0.2 s after enabling. Stopping at 0.15 s leaves one
    // sample from each sensor.
    RunFor(0.15);
    const std::vector<QueuedInputEvent> events = DrainQueuedEvents(registry);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].format, kAccelerometerStateFormat);
    // Three floats follow the 24 bytes before the state: 24 + 3 * 4 = 36. The axes therefore sit
    // at offsets 24, 28 and 32.
    EXPECT_EQ(events[0].header.sizeInBytes, 36);
    EXPECT_EQ(events[0].header.deviceId, 1);
    EXPECT_EQ(events[0].FloatAt(24), 0.25f);
    EXPECT_EQ(events[0].FloatAt(28), -0.5f);
    EXPECT_EQ(events[0].FloatAt(32), -0.75f);
    // Stamped when the sensor read it, in the input time base.
    EXPECT_DOUBLE_EQ(events[0].Time(), start + 0.1 - 900.0);
    EXPECT_EQ(events[1].format, kGyroscopeStateFormat);
    EXPECT_EQ(events[1].header.deviceId, 2);
    EXPECT_EQ(events[1].FloatAt(28), 2.0f);

    Command(gyroscope, kCommandDisable);
    // This run goes from 0.15 s to 0.25 s after the start and so covers the sample due at 0.2 s.
    // The accelerometer's must arrive, while the gyroscope's must not.
    RunFor(0.1);
    const std::vector<QueuedInputEvent> after = DrainQueuedEvents(registry);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].format, kAccelerometerStateFormat);
}

TEST_F(MotionDevicesTest, OneDeviceMotionSampleGivesThreeEventsOfOneTimeLinearAccelerationFirst)
{
    host::coremotion::DeviceMotion& reading = host::coremotion::HostMotion().motion;
    reading.gravity = {0.0, -1.0, 0.0};
    reading.userAcceleration = {0.5, 0.25, 0.0};
    reading.attitude = {0.0, 0.0, 0.5, 0.75};
    MotionDevice motion(Context());
    Command(motion, kCommandSamplingFrequency, FloatBytes(20.0f));
    Command(motion, kCommandEnable);
    // The period at 20 Hz is 0.05 s, so 0.06 s takes in the first sample and ends well before the
    // second at 0.1 s.
    RunFor(0.06);
    const std::vector<QueuedInputEvent> events = DrainQueuedEvents(registry);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].format, kLinearAccelerationStateFormat);
    // The motion device is alone in this registry, so its ids start at 1: gravity 1, attitude 2,
    // linear acceleration 3. The events leave in the reverse of that order.
    EXPECT_EQ(events[0].header.deviceId, 3);
    EXPECT_EQ(events[0].FloatAt(24), 0.5f);
    EXPECT_EQ(events[0].FloatAt(28), 0.25f);
    EXPECT_EQ(events[1].format, kAttitudeStateFormat);
    // Attitude has four components where the other two have three, hence 24 + 4 * 4 = 40 bytes,
    // with the last two components at offsets 32 and 36.
    EXPECT_EQ(events[1].header.sizeInBytes, 40);
    EXPECT_EQ(events[1].header.deviceId, 2);
    EXPECT_EQ(events[1].FloatAt(32), 0.5f);
    EXPECT_EQ(events[1].FloatAt(36), 0.75f);
    EXPECT_EQ(events[2].format, kGravityStateFormat);
    EXPECT_EQ(events[2].header.deviceId, 1);
    EXPECT_EQ(events[2].FloatAt(28), -1.0f);
    EXPECT_EQ(events[0].Time(), events[1].Time());
    EXPECT_EQ(events[1].Time(), events[2].Time());
}

TEST_F(MotionDevicesTest, DestroyingADeviceRemovesEachOfItsIdsAndStopsItsService)
{
    auto motion = std::make_unique<MotionDevice>(Context());
    Command(*motion, kCommandEnable);
    // The device goes away while still enabled, and the manager outlives it. Its service has to
    // stop here, or a later sample would be delivered to a destroyed device.
    motion.reset();
    EXPECT_FALSE(manager->IsDeviceMotionActive());
    const std::vector<QueuedInputEvent> events = DrainQueuedEvents(registry);
    // The clock has not moved since the enable command, so no sample is mixed in with the three
    // removals.
    ASSERT_EQ(events.size(), 3u);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(events[size_t(i)].header.type, kInputEventDeviceRemoved);
        EXPECT_EQ(events[size_t(i)].header.deviceId, i + 1);
    }
    RunFor(0.1);
    EXPECT_TRUE(DrainQueuedEvents(registry).empty());
}
}
