/*
 * Checks the conversion of clock ticks to nanoseconds, seconds and calendar ticks. The timebase is
 * shared state, so tests that inject another one use a fixture that restores it.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/TimeUtility.h"

namespace
{
// Puts the platform timebase back after a test injects another.
class TimebaseFixture : public testing::Test
{
protected:
    void TearDown() override { SetTimebaseInfo(m_Saved.numerator, m_Saved.denominator); }
    // Read while the fixture is constructed, before the test body can inject anything.
    TimebaseInfo m_Saved = GetTimebaseInfo();
};
}

TEST_F(TimebaseFixture, PlatformTimebaseIsOneToOne)
{
    EXPECT_EQ(GetTimebaseInfo().numerator, 1u);
    EXPECT_EQ(GetTimebaseInfo().denominator, 1u);
    EXPECT_EQ(TicksToNanoseconds(5), 5u);
    EXPECT_EQ(TicksToSeconds(1000000000), 1.0);
}

TEST_F(TimebaseFixture, ConversionUsesTheInjectedTimebase)
{
    SetTimebaseInfo(125, 3);
    EXPECT_EQ(TicksToNanoseconds(3), 125u);
    EXPECT_EQ(TicksToNanoseconds(1), 41u); // product first, then the truncating divide
    EXPECT_DOUBLE_EQ(TicksToSeconds(3), 125e-9);
    // A zero denominator yields 0 instead of a division by zero.
    SetTimebaseInfo(1, 0);
    EXPECT_EQ(TicksToNanoseconds(3), 0u);
}

TEST(TimeUtility, CalendarTicks)
{
    int64_t ticks = 0;
    UnixSecondsToCalendarTicks(0, ticks);
    EXPECT_EQ(ticks, 621355968000000000);
    UnixSecondsToCalendarTicks(1, ticks);
    // Calendar ticks are 100 ns long, so one second adds 10,000,000.
    EXPECT_EQ(ticks, 621355968000000000 + 10000000);
    // Any clock reading lies after 2020-01-01 (Unix 1577836800).
    EXPECT_GT(GetCurrentCalendarTicks(), 621355968000000000 + 1577836800ll * 10000000);
}

TEST(TimeUtility, MonotonicTicksNeverGoBack)
{
    uint64_t first = GetMonotonicTicks();
    uint64_t second = GetMonotonicTicks();
    // Two quick readings may be equal, so only a decrease fails.
    EXPECT_LE(first, second);
}
