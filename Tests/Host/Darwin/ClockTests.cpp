#include <gtest/gtest.h>

#include <vector>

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

// What keeps pace with the virtual clock hears each move forward once, with the new time, and nothing of a move
// back or to the same time; once removed it hears nothing more.
TEST(HostClock, AdvanceObserversHearEachMoveForwardUntilRemoved)
{
    Clock clock(ClockMode::Virtual);
    std::vector<double> heard;
    const Clock::AdvanceObserver observer = [](void* context, double uptime) {
        static_cast<std::vector<double>*>(context)->push_back(uptime);
    };
    clock.AddAdvanceObserver(observer, &heard);
    clock.AdvanceTo(1000.5);
    clock.AdvanceTo(1000.5);
    clock.AdvanceTo(1000.25);
    clock.AdvanceTo(1001.0);
    clock.RemoveAdvanceObserver(observer, &heard);
    clock.AdvanceTo(1002.0);
    EXPECT_EQ(heard, (std::vector<double>{1000.5, 1001.0}));
}
