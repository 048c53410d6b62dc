/*
 * Sends stylus touches to a pen device and checks the state events it queues: tip bit, position,
 * angles, pressure and time. Stylus builds a touch with fixed values, HandleStylusTouch turns it
 * into an event, and Drain unpacks the events in order. One device serves a whole test, so the tip
 * state of one touch can carry over to the next.
 */
#include "Platform/iOS/NewInput/PenDevice.h"

#include <gtest/gtest.h>

#include "Tests/Support/LogCapture.h"

using namespace iphone::NewInput;

namespace
{
double PenInputTime()
{
    return 20.0;
}

double PenUptime()
{
    return 300.0;
}

// Only the address is used, as the identity of the stylus touch.
const int kPenObject = 0;

// Holds one drained event. Drain copies the fields in one at a time from their event offsets, so
// this layout need not match that of the event.
struct PenState
{
    float x;
    float y;
    float altitude;
    float azimuth;
    float pressure;
    uint16_t buttons;
    double time;
};

class PenDeviceTest : public testing::Test
{
protected:
    PenDeviceTest()
    {
        registry.SetTimeSource(&PenInputTime);
        pen.Register();
    }

    static PlatformTouch Stylus(int32_t phase, float force = 1.0f, float maximumForce = 4.0f)
    {
        PlatformTouch touch;
        touch.touchObject = &kPenObject;
        touch.phase = phase;
        touch.type = kPlatformTouchStylus;
        touch.screenX = 10.0f;
        touch.screenY = 20.0f;
        touch.force = force;
        touch.maximumPossibleForce = maximumForce;
        touch.altitudeAngle = 0.5f;
        touch.azimuthAngle = 1.25f;
        // This is 0.25 s before PenUptime's 300, so in the input time base the event belongs at 20
        // - 0.25 = 19.75.
        touch.timestamp = 299.75;
        return touch;
    }

    std::vector<PenState> Drain()
    {
        dynamic_array<uint8_t> bytes(kMemInput);
        registry.DrainMainThreadEvents(bytes);
        std::vector<PenState> states;
        for (size_t offset = 0; offset < bytes.size(); offset += kPenEventSize)
        {
            const uint8_t* event = bytes.data() + offset;
            const InputEventHeader header = ReadInputEventHeader(event);
            EXPECT_EQ(header.type, kInputEventState);
            EXPECT_EQ(header.sizeInBytes, kPenEventSize);
            EXPECT_EQ(header.deviceId, pen.GetDeviceId());
            EXPECT_EQ(ReadInputEventU32(event, kInputStateFormatOffset), kPenStateFormat);
            PenState state{};
            std::memcpy(&state.x, event + kPenPositionOffset, 4);
            std::memcpy(&state.y, event + kPenPositionOffset + 4, 4);
            std::memcpy(&state.altitude, event + kPenAltitudeOffset, 4);
            std::memcpy(&state.azimuth, event + kPenAzimuthOffset, 4);
            std::memcpy(&state.pressure, event + kPenPressureOffset, 4);
            std::memcpy(&state.buttons, event + kPenButtonsOffset, 2);
            state.time = header.time;
            states.push_back(state);
        }
        return states;
    }

    InputRegistry registry{kMemInput};
    PenDevice pen{registry, &PenUptime};
};

TEST_F(PenDeviceTest, TipBitFollowsThePhases)
{
    struct Case
    {
        int32_t phase;
        uint16_t buttons;
    };
    // The order matters, as the device is shared by the cases. Stationary follows Ended, so its 1
    // shows that the phase itself sets the tip bit instead of keeping the last value.
    const Case cases[] = {{kPlatformTouchBegan, 1}, {kPlatformTouchMoved, 1}, {kPlatformTouchEnded, 0},
        {kPlatformTouchStationary, 1}, {kPlatformTouchCanceled, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.phase);
        pen.HandleStylusTouch(Stylus(c.phase));
        // Draining inside the loop leaves the next phase an empty queue, so the count of one holds
        // for each case.
        const auto states = Drain();
        ASSERT_EQ(states.size(), 1u);
        EXPECT_EQ(states[0].buttons, c.buttons);
    }
}

TEST_F(PenDeviceTest, StateCarriesPositionAnglesAndNormalisedPressure)
{
    pen.HandleStylusTouch(Stylus(kPlatformTouchBegan, 1.0f, 4.0f));
    pen.HandleStylusTouch(Stylus(kPlatformTouchMoved, 2.0f, 0.0f));
    const auto states = Drain();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].x, 10.0f);
    EXPECT_EQ(states[0].y, 20.0f);
    EXPECT_EQ(states[0].altitude, 0.5f);
    EXPECT_EQ(states[0].azimuth, 1.25f);
    // The pressure is force over maximum force: 1 / 4 = 0.25.
    EXPECT_EQ(states[0].pressure, 0.25f);
    EXPECT_EQ(states[0].time, 19.75);
    // No maximum force reported: no pressure rather than a NaN.
    EXPECT_EQ(states[1].pressure, 0.0f);
    EXPECT_EQ(registry.GetDeviceDescription(pen.GetDeviceId()),
        core::string("{\"interface\":\"iOS\",\"type\":\"Pen\",\"product\":\"\",\"manufacturer\":\"\","
                     "\"serial\":\"\",\"version\":\"\"}"));
}

TEST_F(PenDeviceTest, UnknownPhaseLogsAndKeepsTheTip)
{
    pen.HandleStylusTouch(Stylus(kPlatformTouchBegan));
    // The capture starts after the Began touch, and the whole message list is compared, so the
    // unknown phase has to log exactly one message.
    orvan::test::LogCapture log;
    pen.HandleStylusTouch(Stylus(7));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unknown stylus event: 7"});
    const auto states = Drain();
    // The unknown phase still sends an event, and that event keeps the tip bit set by Began.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[1].buttons, 1);
}
}
