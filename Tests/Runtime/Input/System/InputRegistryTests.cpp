#include "Runtime/Input/System/InputRegistry.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "Tests/Runtime/Input/System/InputEventTestSupport.h"
#include "Tests/Support/LogCapture.h"

using orvan::test::MakeInputEvent;
using orvan::test::WalkInputEvents;

namespace
{
constexpr uint32_t kTouchEvent = MakeFourCC("TOUC");

double FixedTime()
{
    return 12.5;
}

class InputRegistryTest : public testing::Test
{
protected:
    InputRegistryTest() { registry.SetTimeSource(&FixedTime); }

    std::vector<orvan::test::DrainedEvent> DrainMain()
    {
        drained.clear();
        registry.DrainMainThreadEvents(drained);
        return WalkInputEvents(drained);
    }

    InputRegistry registry{kMemInput};
    dynamic_array<uint8_t> drained{kMemInput};
};

TEST(InputEventTest, FourCCsHaveTheFirstCharacterInTheMostSignificantByte)
{
    EXPECT_EQ(kInputEventState, 0x53544154u);
    EXPECT_EQ(kInputEventDelta, 0x444C5441u);
    EXPECT_EQ(kInputEventDeviceRemoved, 0x4452454Du);
    // Little-endian in memory: the characters appear reversed.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&kInputEventState);
    EXPECT_EQ(std::string(bytes, bytes + 4), "TATS");
}

TEST_F(InputRegistryTest, IdsCountFromOneAndAreNeverReused)
{
    EXPECT_EQ(registry.RegisterInputDevice(core::string("first"), nullptr), 1);
    EXPECT_EQ(registry.RegisterInputDevice(core::string("second"), nullptr), 2);
    registry.UnregisterInputDevice(1, -1.0);
    EXPECT_EQ(registry.RegisterInputDevice(core::string("third"), nullptr), 3);
    // The removed device keeps its description.
    EXPECT_EQ(registry.GetDeviceDescription(1), core::string("first"));
    EXPECT_EQ(registry.GetDeviceDescription(3), core::string("third"));
    EXPECT_EQ(registry.GetDeviceDescription(4), core::string());
}

TEST_F(InputRegistryTest, RegistrationsPastTheLimitFailWithTheMessageAndUseUpTheirNumber)
{
    for (int32_t i = 1; i <= InputRegistry::kMaxRegistrations; ++i)
        ASSERT_EQ(registry.RegisterInputDevice(core::string("d"), nullptr), i);
    orvan::test::LogCapture log;
    EXPECT_EQ(registry.RegisterInputDevice(core::string("{\"x\":1}"), nullptr), 0);
    EXPECT_EQ(registry.RegisterInputDevice(core::string("later"), nullptr), 0);
    EXPECT_EQ(log.ConsoleText(),
        "Couldn't register input device ({\"x\":1}); exceeded maximum number of device registrations (65535)\n"
        "Couldn't register input device (later); exceeded maximum number of device registrations (65535)\n");
    EXPECT_EQ(registry.GetRegistrationCount(), InputRegistry::kMaxRegistrations + 2);
    // Id 0 of a failed registration queues no device event; the last good id still does.
    registry.QueueInputDeviceEvent(kInputEventDeviceRemoved, 0, -1.0);
    registry.QueueInputDeviceEvent(kInputEventDeviceRemoved, InputRegistry::kMaxRegistrations, -1.0);
    EXPECT_EQ(registry.GetMainThreadEventCount(), 1);
}

TEST_F(InputRegistryTest, DescriptionIsCompactJsonInFieldOrder)
{
    const int32_t id = registry.DescribeAndRegisterInputDevice("iOS", "Touchscreen", "", "", "", "", nullptr);
    EXPECT_EQ(registry.GetDeviceDescription(id),
        core::string("{\"interface\":\"iOS\",\"type\":\"Touchscreen\",\"product\":\"\",\"manufacturer\":\"\","
                     "\"serial\":\"\",\"version\":\"\"}"));
    const int32_t quoted = registry.DescribeAndRegisterInputDevice("iOS", "Pad \"2\"", nullptr, "M", "S", "1", nullptr);
    EXPECT_EQ(registry.GetDeviceDescription(quoted),
        core::string("{\"interface\":\"iOS\",\"type\":\"Pad \\\"2\\\"\",\"product\":\"\",\"manufacturer\":\"M\","
                     "\"serial\":\"S\",\"version\":\"1\"}"));
}

TEST_F(InputRegistryTest, DeviceEventsOnlyForIdsHandedOut)
{
    registry.RegisterInputDevice(core::string("a"), nullptr);
    registry.RegisterInputDevice(core::string("b"), nullptr);
    struct Case
    {
        int32_t id;
        double time;
        bool queued;
        double expectedTime;
    };
    const Case cases[] = {
        {0, 1.0, false, 0.0},
        {-3, 1.0, false, 0.0},
        {3, 1.0, false, 0.0},
        {2, 4.25, true, 4.25},
        {1, -1.0, true, 12.5},   // negative is now
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        registry.QueueInputDeviceEvent(kInputEventDeviceRemoved, c.id, c.time);
        const auto events = DrainMain();
        ASSERT_EQ(events.size(), c.queued ? 1u : 0u);
        if (!c.queued)
            continue;
        EXPECT_EQ(events[0].header.type, kInputEventDeviceRemoved);
        EXPECT_EQ(events[0].header.sizeInBytes, 20);
        EXPECT_EQ(events[0].header.deviceId, c.id);
        EXPECT_EQ(double(events[0].header.time), c.expectedTime);
    }
}

TEST_F(InputRegistryTest, EventSizesOutsideTheBoundsAreRefused)
{
    struct Case
    {
        uint32_t type;
        uint16_t size;
        bool accepted;
        int32_t eventsQueued;
    };
    const Case cases[] = {
        {kTouchEvent, 6, false, 0},
        {kTouchEvent, 7, false, 0},
        {kTouchEvent, 8, true, 1},
        {kTouchEvent, 1024, true, 1},
        {kTouchEvent, 1025, false, 0},
        {kInputEventDelta, 1025, false, 0},
        {kInputEventState, 1024, true, 1},
        {kInputEventState, 1025, true, 2},   // split
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        const auto event = MakeInputEvent(c.type, c.size);
        EXPECT_EQ(registry.QueueInputEvent(event.data()), c.accepted);
        EXPECT_EQ(registry.GetMainThreadEventCount(), c.eventsQueued);
        DrainMain();
    }
}

TEST_F(InputRegistryTest, ShortEventsKeepOnlyTheIdBytesTheyHave)
{
    // An 8-byte event ends where the event id would start: the bytes after it are not touched.
    auto event = MakeInputEvent(kTouchEvent, 8);
    ASSERT_TRUE(registry.QueueInputEvent(event.data()));
    ASSERT_TRUE(registry.QueueInputEvent(MakeInputEvent(kTouchEvent, 10).data()));
    EXPECT_EQ(registry.GetMainThreadWritePosition(), 18);
    const uint8_t* buffer = registry.GetMainThreadBuffer();
    EXPECT_EQ(std::memcmp(buffer, event.data(), 8), 0);
    uint16_t idLow;
    std::memcpy(&idLow, buffer + 8 + 8, 2);
    EXPECT_EQ(idLow, 2);
}

TEST_F(InputRegistryTest, MainThreadEventsStartAtMultiplesOfFour)
{
    struct Case
    {
        uint16_t first;
        uint16_t second;
        size_t secondOffset;
    };
    const Case cases[] = {{36, 60, 36}, {58, 36, 60}, {21, 20, 24}, {20, 20, 20}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.first);
        ASSERT_TRUE(registry.QueueInputEvent(MakeInputEvent(kTouchEvent, c.first).data()));
        ASSERT_TRUE(registry.QueueInputEvent(MakeInputEvent(kTouchEvent, c.second).data()));
        EXPECT_EQ(registry.GetMainThreadWritePosition(), int32_t(c.secondOffset + c.second));
        const auto events = DrainMain();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[1].offset, c.secondOffset);
        EXPECT_EQ(events[1].header.sizeInBytes, c.second);
    }
}

TEST_F(InputRegistryTest, EventIdsCountUpAcrossEvents)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(registry.QueueInputEvent(MakeInputEvent(kTouchEvent, 60, 0).data()));
    const auto events = DrainMain();
    ASSERT_EQ(events.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(events[i].header.eventId, i + 1);
        // Device id 0 is queued as it is.
        EXPECT_EQ(events[i].header.deviceId, 0);
    }
}

TEST_F(InputRegistryTest, LargeStateIsSentAsDeltaChunks)
{
    constexpr uint32_t kFormat = MakeFourCC("TEST");
    auto event = MakeInputEvent(kInputEventState, 2000, 7, 3.75, 11);
    WriteInputEventU32(event.data(), kInputStateFormatOffset, kFormat);
    ASSERT_TRUE(registry.QueueInputEvent(event.data()));

    const auto events = DrainMain();
    ASSERT_EQ(events.size(), 2u);
    const uint16_t sizes[] = {1024, 1008};
    const uint32_t offsets[] = {0, 996};
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const uint8_t* chunk = drained.data() + events[i].offset;
        EXPECT_EQ(events[i].header.type, kInputEventDelta);
        EXPECT_EQ(events[i].header.sizeInBytes, sizes[i]);
        EXPECT_EQ(events[i].header.deviceId, 7);
        EXPECT_EQ(double(events[i].header.time), 3.75);
        EXPECT_EQ(events[i].header.eventId, i + 1);
        EXPECT_EQ(ReadInputEventU32(chunk, kInputStateFormatOffset), kFormat);
        EXPECT_EQ(ReadInputEventU32(chunk, kInputDeltaOffsetOffset), offsets[i]);
        EXPECT_EQ(std::memcmp(chunk + kInputDeltaEventHeaderSize, event.data() + kInputStateEventHeaderSize + offsets[i],
                      sizes[i] - kInputDeltaEventHeaderSize),
            0);
    }
}

TEST_F(InputRegistryTest, MainThreadBufferGrowsInSteps)
{
    const size_t initial = registry.GetMainThreadBufferSize();
    EXPECT_EQ(initial, InputRegistry::kMainThreadBufferInitialSize);
    // 8 events of 1024 bytes fill the buffer exactly; the ninth grows it by one event.
    for (uint8_t i = 0; i < 9; ++i)
        ASSERT_TRUE(registry.QueueInputEvent(MakeInputEvent(kTouchEvent, 1024, 1, 1.0, i).data()));
    EXPECT_EQ(registry.GetMainThreadBufferSize(), initial + 1024);
    // A small event past the end still grows by at least 1024 bytes.
    for (int i = 0; i < 1; ++i)
        ASSERT_TRUE(registry.QueueInputEvent(MakeInputEvent(kTouchEvent, 20).data()));
    EXPECT_EQ(registry.GetMainThreadBufferSize(), initial + 2048);

    const auto events = DrainMain();
    ASSERT_EQ(events.size(), 10u);
    for (uint8_t i = 0; i < 9; ++i)
    {
        const auto expected = MakeInputEvent(kTouchEvent, 1024, 1, 1.0, i);
        EXPECT_EQ(std::memcmp(drained.data() + events[i].offset + 20, expected.data() + 20, 1004), 0);
    }
    EXPECT_EQ(registry.GetMainThreadWritePosition(), 0);
    EXPECT_EQ(registry.GetMainThreadEventCount(), 0);
}

TEST_F(InputRegistryTest, FullMainThreadBufferDropsWithOneWarning)
{
    const auto event = MakeInputEvent(kTouchEvent, 1024);
    const size_t fit = InputRegistry::kMainThreadBufferLimit / 1024;
    for (size_t i = 0; i < fit; ++i)
        ASSERT_TRUE(registry.QueueInputEvent(event.data()));
    {
        orvan::test::LogCapture log;
        EXPECT_FALSE(registry.QueueInputEvent(event.data()));
        EXPECT_FALSE(registry.QueueInputEvent(event.data()));
        EXPECT_EQ(log.CountOfType(LogType_Warning), 1u);
    }
    EXPECT_EQ(registry.GetMainThreadEventCount(), int32_t(fit));
    // A split with a dropped chunk reports it.
    EXPECT_FALSE(registry.QueueInputEvent(MakeInputEvent(kInputEventState, 2000).data()));
    EXPECT_EQ(int32_t(DrainMain().size()), int32_t(fit));
    EXPECT_TRUE(registry.QueueInputEvent(event.data()));
}

TEST_F(InputRegistryTest, OtherThreadsQueueThroughTheRing)
{
    constexpr int kThreads = 3;
    constexpr int kPerThread = 40;
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([this, t] {
            for (int i = 0; i < kPerThread; ++i)
                ASSERT_TRUE(registry.QueueInputEvent(MakeInputEvent(kTouchEvent, 36, uint16_t(t + 1)).data()));
        });
    // The main thread queues at the same time; its events stay out of the ring.
    for (int i = 0; i < kPerThread; ++i)
        ASSERT_TRUE(registry.QueueInputEvent(MakeInputEvent(kTouchEvent, 36, 9).data()));
    for (std::thread& producer : producers)
        producer.join();

    EXPECT_EQ(registry.GetRingEventCount(), kThreads * kPerThread);
    dynamic_array<uint8_t> ring(kMemInput);
    EXPECT_EQ(registry.DrainCrossThreadEvents(ring), kThreads * kPerThread);
    const auto ringEvents = WalkInputEvents(ring);
    const auto mainEvents = DrainMain();
    ASSERT_EQ(ringEvents.size(), size_t(kThreads * kPerThread));
    ASSERT_EQ(mainEvents.size(), size_t(kPerThread));
    std::set<uint32_t> ids;
    for (const auto& event : ringEvents)
    {
        EXPECT_NE(event.header.deviceId, 9);
        ids.insert(event.header.eventId);
    }
    for (const auto& event : mainEvents)
    {
        EXPECT_EQ(event.header.deviceId, 9);
        ids.insert(event.header.eventId);
    }
    // Ids are unique across both buffers.
    EXPECT_EQ(ids.size(), size_t((kThreads + 1) * kPerThread));
    EXPECT_EQ(*ids.begin(), 1u);
    EXPECT_EQ(*ids.rbegin(), uint32_t((kThreads + 1) * kPerThread));
}

TEST_F(InputRegistryTest, FullRingDropsOffThreadEvents)
{
    // 8192 ring bytes hold seven 1024-byte events (each record takes 1028).
    bool results[10] = {};
    std::thread producer([&] {
        for (bool& result : results)
            result = registry.QueueInputEvent(MakeInputEvent(kTouchEvent, 1024).data());
    });
    producer.join();
    int accepted = 0;
    for (bool result : results)
        accepted += result ? 1 : 0;
    EXPECT_EQ(accepted, 7);
    EXPECT_FALSE(results[9]);
    EXPECT_EQ(registry.GetRingEventCount(), 7);

    dynamic_array<uint8_t> ring(kMemInput);
    EXPECT_EQ(registry.DrainCrossThreadEvents(ring), 7);
    // A split that does not fit reports the drop.
    bool split = true;
    std::thread large([&] { split = registry.QueueInputEvent(MakeInputEvent(kInputEventState, 12000).data()); });
    large.join();
    EXPECT_FALSE(split);
}

TEST_F(InputRegistryTest, InitializePrintsAndClearsShuttingDown)
{
    registry.Shutdown();
    EXPECT_TRUE(registry.IsShuttingDown());
    orvan::test::LogCapture log;
    registry.Initialize();
    EXPECT_EQ(log.ConsoleText(), "New input system (experimental) initialized\n");
    EXPECT_FALSE(registry.IsShuttingDown());
}

TEST(InputRegistryGlobalTest, TheProcessRegistryIsReachedByTheFreeOperations)
{
    const int32_t before = GetInputRegistry().GetRegistrationCount();
    const int32_t id = DescribeAndRegisterInputDevice("iOS", "Keyboard", "", "", "", "", nullptr);
    EXPECT_EQ(id, before + 1);
    EXPECT_EQ(GetInputRegistry().GetRegistrationCount(), before + 1);
    const int32_t queued = GetInputRegistry().GetMainThreadEventCount();
    UnregisterInputDevice(id, 1.0);
    EXPECT_EQ(GetInputRegistry().GetMainThreadEventCount(), queued + 1);
    dynamic_array<uint8_t> drained(kMemInput);
    GetInputRegistry().DrainMainThreadEvents(drained);
}
}
