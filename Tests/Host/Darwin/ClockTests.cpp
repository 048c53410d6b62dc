#include <gtest/gtest.h>

#include "Host/Darwin/Clock.h"

using host::darwin::Clock;
using host::darwin::ClockMode;

TEST(HostClock, VirtualTimeStandsStillUntilAdvancedAndNeverGoesBack)
{
    Clock clock(ClockMode::Virtual);
    EXPECT_EQ(clock.Uptime(), Clock::kVirtualStartUptime);
    EXPECT_EQ(clock.Uptime(), clock.Uptime());

    EXPECT_TRUE(clock.AdvanceTo(1002.5));
    EXPECT_EQ(clock.Uptime(), 1002.5);
    EXPECT_TRUE(clock.AdvanceTo(1001.0));
    EXPECT_EQ(clock.Uptime(), 1002.5);

    // Wall time is boot time plus uptime, so the game's "wall minus boot" equals uptime.
    EXPECT_EQ(clock.BootTime(), Clock::kVirtualBootTime);
    EXPECT_EQ(clock.WallTime() - clock.BootTime(), clock.Uptime());
    EXPECT_EQ(clock.ReferenceDate(), clock.WallTime() - host::darwin::kSecondsFrom1970To2001);

    clock.Reset(ClockMode::Virtual);
    EXPECT_EQ(clock.Uptime(), Clock::kVirtualStartUptime);
}

TEST(HostClock, RealModeFollowsTheSystemAndRefusesToBeMoved)
{
    Clock clock(ClockMode::Real);
    EXPECT_FALSE(clock.AdvanceTo(1e12));
    double first = clock.Uptime();
    EXPECT_LT(clock.Uptime(), 1e12);
    EXPECT_GE(clock.Uptime(), first);
    EXPECT_NEAR(clock.WallTime() - clock.BootTime(), clock.Uptime(), 1.0);
}
