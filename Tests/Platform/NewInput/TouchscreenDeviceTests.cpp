/*
 * Runs touch sequences through a touchscreen device and checks the ids, phases and values of the
 * events it queues. Touch builds a touch with fixed values, HandleTouches takes an array of them
 * in order, and Drain decodes the registry's queue while checking the fields that are the same in
 * each event. The device remembers which touches are down and which ids it has given out, so the
 * order of cases within a test matters.
 */
#include "Platform/iOS/NewInput/TouchscreenDevice.h"

#include <gtest/gtest.h>

#include "Tests/Support/LogCapture.h"

using namespace iphone::NewInput;

namespace
{
double InputTime()
{
    return 50.0;
}

double Uptime()
{
    return 1000.0;
}

// Two fingers and a stylus: only their identities matter.
const int kTouchObjects[3] = {};
// The elements all hold zero, but their addresses differ, and the address is what tells one touch
// from another.
const void* const kFingerA = &kTouchObjects[0];
const void* const kFingerB = &kTouchObjects[1];
const void* const kStylus = &kTouchObjects[2];

struct SentTouch
{
    int32_t id;
    uint8_t phase;
    float x;
    float y;
    float pressure;
    uint8_t flags;
    double time;
};

class TouchscreenDeviceTest : public testing::Test
{
protected:
    // Registering is left to the tests, so the first device that a test registers gets id 1.
    TouchscreenDeviceTest() { registry.SetTimeSource(&InputTime); }

    static PlatformTouch Touch(const void* object, int32_t phase, int32_t type = kPlatformTouchDirect)
    {
        PlatformTouch touch;
        touch.touchObject = object;
        touch.phase = phase;
        touch.type = type;
        touch.screenX = 120.0f;
        touch.screenY = 340.0f;
        touch.force = 0.25f;
        touch.majorRadius = 6.0f;
        touch.timestamp = 999.5;
        return touch;
    }

    // The list's storage lasts until the call returns, so the device may read the touches during
    // HandleTouches but must not keep the pointer.
    void Send(std::initializer_list<PlatformTouch> touches) { device.HandleTouches(touches.begin(), touches.size()); }

    std::vector<SentTouch> Drain()
    {
        dynamic_array<uint8_t> bytes(kMemInput);
        registry.DrainMainThreadEvents(bytes);
        std::vector<SentTouch> sent;
        // Events start at aligned offsets, so the end of each one is rounded up to find the next.
        // Stepping by the bare event size could land in padding.
        for (size_t offset = 0; offset < bytes.size(); offset = AlignInputEventOffset(offset + kTouchEventSize))
        {
            const uint8_t* event = bytes.data() + offset;
            const InputEventHeader header = ReadInputEventHeader(event);
            EXPECT_EQ(header.type, kInputEventState);
            EXPECT_EQ(header.sizeInBytes, kTouchEventSize);
            EXPECT_EQ(header.deviceId, device.GetDeviceId());
            EXPECT_EQ(ReadInputEventU32(event, kInputStateFormatOffset), kTouchStateFormat);
            SentTouch touch{};
            std::memcpy(&touch.id, event + kTouchIdOffset, 4);
            std::memcpy(&touch.x, event + kTouchPositionOffset, 4);
            std::memcpy(&touch.y, event + kTouchPositionOffset + 4, 4);
            std::memcpy(&touch.pressure, event + kTouchPressureOffset, 4);
            touch.phase = event[kTouchPhaseOffset];
            touch.flags = event[kTouchFlagsOffset];
            touch.time = header.time;
            // Touch gives each touch the same position, so the expected delta is zero even for a
            // move.
            float delta[2];
            std::memcpy(delta, event + kTouchDeltaOffset, 8);
            EXPECT_EQ(delta[0], 0.0f);
            EXPECT_EQ(delta[1], 0.0f);
            // The single majorRadius of 6 has to fill both axes of the radius.
            float radius[2];
            std::memcpy(radius, event + kTouchRadiusOffset, 8);
            EXPECT_EQ(radius[0], 6.0f);
            EXPECT_EQ(radius[1], 6.0f);
            sent.push_back(touch);
        }
        return sent;
    }

    InputRegistry registry{kMemInput};
    TouchscreenDevice device{registry, false, &Uptime};
};

std::vector<std::pair<int32_t, uint8_t>> IdsAndPhases(const std::vector<SentTouch>& sent)
{
    std::vector<std::pair<int32_t, uint8_t>> result;
    for (const SentTouch& touch : sent)
        result.emplace_back(touch.id, touch.phase);
    return result;
}

TEST_F(TouchscreenDeviceTest, RegistersItsCompactDescription)
{
    device.Register();
    EXPECT_EQ(device.GetDeviceId(), 1);
    EXPECT_EQ(registry.GetDeviceDescription(1),
        core::string("{\"interface\":\"iOS\",\"type\":\"Touchscreen\",\"product\":\"\",\"manufacturer\":\"\","
                     "\"serial\":\"\",\"version\":\"\"}"));
}

TEST_F(TouchscreenDeviceTest, TouchSequencesGiveStableIds)
{
    device.Register();
    struct Case
    {
        const char* name;
        std::vector<PlatformTouch> touches;
        std::vector<std::pair<int32_t, uint8_t>> sent;
    };
    // Ids are never reused, so they run on through the table: 1, 2, 3, then 4 and 5 for two
    // fingers at once. In "moved first" the device has not seen the touch begin, so it sends the
    // move as a begin (phase 1); the stationary touch after it goes out as a move (phase 2). The
    // stylus sends nothing here.
    const Case cases[] = {
        {"tap", {Touch(kFingerA, kPlatformTouchBegan), Touch(kFingerA, kPlatformTouchEnded)}, {{1, 1}, {1, 3}}},
        {"next tap", {Touch(kFingerA, kPlatformTouchBegan), Touch(kFingerA, kPlatformTouchCanceled)}, {{2, 1}, {2, 4}}},
        {"moved first", {Touch(kFingerA, kPlatformTouchMoved), Touch(kFingerA, kPlatformTouchStationary),
                            Touch(kFingerA, kPlatformTouchEnded)},
            {{3, 1}, {3, 2}, {3, 3}}},
        {"two fingers", {Touch(kFingerA, kPlatformTouchBegan), Touch(kFingerB, kPlatformTouchBegan),
                            Touch(kFingerB, kPlatformTouchMoved), Touch(kFingerA, kPlatformTouchEnded),
                            Touch(kFingerB, kPlatformTouchEnded)},
            {{4, 1}, {5, 1}, {5, 2}, {4, 3}, {5, 3}}},
        {"stylus", {Touch(kStylus, kPlatformTouchBegan, kPlatformTouchStylus)}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        device.HandleTouches(c.touches.data(), c.touches.size());
        EXPECT_EQ(IdsAndPhases(Drain()), c.sent);
        // The cases reuse the same finger objects. A touch left down here would turn the next
        // case's Began into a repeated one.
        EXPECT_EQ(device.GetTouchesDown(), 0u);
    }
}

TEST_F(TouchscreenDeviceTest, BadSequencesLogAndSendNothing)
{
    device.Register();
    struct Case
    {
        const char* name;
        std::vector<PlatformTouch> touches;
        std::string error;
        std::vector<std::pair<int32_t, uint8_t>> sent;
    };
    // Refused touches use up no id, so "begin twice" still gets id 1 after two failed cases. Its
    // second Began is logged and dropped, while the first touch stays down and ends normally as
    // {1, 3}.
    const Case cases[] = {
        {"end unseen", {Touch(kFingerA, kPlatformTouchEnded)}, "Touch was already deallocated", {}},
        {"cancel unseen", {Touch(kFingerA, kPlatformTouchCanceled)}, "Touch was already deallocated", {}},
        {"begin twice", {Touch(kFingerA, kPlatformTouchBegan), Touch(kFingerA, kPlatformTouchBegan),
                            Touch(kFingerA, kPlatformTouchEnded)},
            "Touch was already allocated", {{1, 1}, {1, 3}}},
        {"unknown phase", {Touch(kFingerA, 5)}, "Unknown touch event: 5", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps an earlier case's error out of the exact comparison
        // below.
        orvan::test::LogCapture log;
        device.HandleTouches(c.touches.data(), c.touches.size());
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.error});
        EXPECT_EQ(IdsAndPhases(Drain()), c.sent);
    }
}

TEST_F(TouchscreenDeviceTest, EventCarriesPositionTimeAndPressure)
{
    device.Register();
    PlatformTouch indirect = Touch(kFingerA, kPlatformTouchBegan, kPlatformTouchIndirect);
    Send({indirect});
    const auto sent = Drain();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].x, 120.0f);
    EXPECT_EQ(sent[0].y, 340.0f);
    // Half a second before now in the input time base.
    EXPECT_EQ(sent[0].time, 49.5);
    // Without force touch every touch presses fully.
    EXPECT_EQ(sent[0].pressure, 1.0f);
    // The flag byte is 1 for this indirect touch; the direct touch sent below has 0.
    EXPECT_EQ(sent[0].flags, 1);

    // A second device on the same registry, this time with force touch on. The queue was drained
    // above, so its event is the only one and starts at offset 0 of the buffer.
    TouchscreenDevice forceDevice(registry, true, &Uptime);
    forceDevice.Register();
    const PlatformTouch touch = Touch(kFingerB, kPlatformTouchBegan);
    forceDevice.HandleTouches(&touch, 1);
    dynamic_array<uint8_t> bytes(kMemInput);
    registry.DrainMainThreadEvents(bytes);
    float pressure;
    std::memcpy(&pressure, bytes.data() + kTouchPressureOffset, 4);
    // With force touch on, the touch's own force of 0.25 comes through in place of the full 1.
    EXPECT_EQ(pressure, 0.25f);
    EXPECT_EQ(bytes[kTouchFlagsOffset], 0);
}
}
