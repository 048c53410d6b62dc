#include "Runtime/Input/System/InputRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "Tests/Support/LogCapture.h"
#include "Tests/Support/WaitUntil.h"

namespace
{
// The polling thread's virtual clock: sleeping moves it on at once.
std::atomic<double> gVirtualNow{0.0};

double VirtualNow()
{
    return gVirtualNow.load();
}

void VirtualSleep(double seconds)
{
    gVirtualNow.store(gVirtualNow.load() + seconds);
}

const InputPollingClock kVirtualClock = {&VirtualNow, &VirtualSleep};

class CountingDevice : public InputDeviceCallbacks
{
public:
    CountingDevice(bool needsUpdate, double updateCost) : m_NeedsUpdate(needsUpdate), m_UpdateCost(updateCost) {}

    int64_t OnDeviceCommand(uint32_t, void*, int32_t) override { return kCommandNotSupported; }
    bool NeedsPeriodicUpdate() override { return m_NeedsUpdate; }
    void Update() override
    {
        const double now = gVirtualNow.load();
        if (now < kCountedSecond)
            ++roundsInFirstSecond;
        ++rounds;
        lastUpdateTime.store(now);
        gVirtualNow.store(now + m_UpdateCost);
    }

    // Rounds that start just before a whole second are not counted: the clock's sums are not exact.
    static constexpr double kCountedSecond = 1.0 - 1.0 / 120.0;
    std::atomic<int> rounds{0};
    std::atomic<int> roundsInFirstSecond{0};
    std::atomic<double> lastUpdateTime{0.0};

private:
    bool m_NeedsUpdate;
    double m_UpdateCost;
};

class InputPollingThreadTest : public testing::Test
{
protected:
    InputPollingThreadTest()
    {
        gVirtualNow.store(0.0);
        registry.SetPollingClock(&kVirtualClock);
    }
    ~InputPollingThreadTest() override { registry.Shutdown(); }

    InputRegistry registry{kMemInput};
};

TEST_F(InputPollingThreadTest, AtMostSixtyRoundsInAVirtualSecond)
{
    struct Case
    {
        double updateCost;
        int rounds;
    };
    // A round that takes longer than a sixtieth runs the next one at once.
    const Case cases[] = {{0.0, 60}, {0.004, 60}, {0.025, 40}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.updateCost);
        gVirtualNow.store(0.0);
        CountingDevice device(true, c.updateCost);
        const int32_t id = registry.RegisterInputDevice(core::string("polled"), &device);
        EXPECT_TRUE(registry.IsPollingThreadStarted());
        orvan::test::WaitUntil([&] { return device.lastUpdateTime.load() >= 1.5; });
        registry.UnregisterInputDevice(id, 0.0);
        registry.Shutdown();
        EXPECT_FALSE(registry.IsPollingThreadStarted());
        EXPECT_EQ(device.roundsInFirstSecond.load(), c.rounds);
    }
}

TEST_F(InputPollingThreadTest, OnlyDevicesThatAskAreUpdatedAndRemovedOnesStop)
{
    CountingDevice quiet(false, 0.0);
    registry.RegisterInputDevice(core::string("none"), nullptr);
    registry.RegisterInputDevice(core::string("quiet"), &quiet);
    EXPECT_FALSE(registry.IsPollingThreadStarted());
    EXPECT_EQ(registry.GetPolledDeviceCount(), 1u);

    CountingDevice first(true, 0.001);
    CountingDevice second(true, 0.001);
    const int32_t firstId = registry.RegisterInputDevice(core::string("first"), &first);
    registry.RegisterInputDevice(core::string("second"), &second);
    orvan::test::WaitUntil([&] { return second.rounds.load() >= 3; });

    registry.UnregisterInputDevice(firstId, 0.0);
    EXPECT_EQ(registry.GetPolledDeviceCount(), 2u);
    // Removal holds the write lock, so no update of the removed device runs after it.
    const int afterRemoval = first.rounds.load();
    const int secondBefore = second.rounds.load();
    orvan::test::WaitUntil([&] { return second.rounds.load() >= secondBefore + 3; });
    EXPECT_EQ(first.rounds.load(), afterRemoval);
    EXPECT_EQ(quiet.rounds.load(), 0);

    registry.Shutdown();
    EXPECT_FALSE(registry.IsPollingThreadStarted());
    // A later device that asks for updates starts the thread again.
    {
        orvan::test::LogCapture log;
        registry.Initialize();
    }
    CountingDevice third(true, 0.001);
    registry.RegisterInputDevice(core::string("third"), &third);
    orvan::test::WaitUntil([&] { return third.rounds.load() >= 1; });
    // The devices here go before the registry: stop updating them first.
    registry.Shutdown();
}
}
