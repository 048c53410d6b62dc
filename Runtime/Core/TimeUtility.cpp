/*
 * Reads the system clocks and scales ticks by one global set of factors, read without a lock, so
 * replacing them also changes how ticks taken earlier convert.
 */
#include "Runtime/Core/TimeUtility.h"

#include <sys/time.h>
#include <time.h>

namespace
{
// Constant-initialised: valid before any static constructor or clock user runs.
TimebaseInfo g_Timebase = {1, 1, 1e-9};
}

uint64_t GetMonotonicTicks()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

const TimebaseInfo& GetTimebaseInfo()
{
    return g_Timebase;
}

void SetTimebaseInfo(uint64_t numerator, uint64_t denominator)
{
    g_Timebase.numerator = numerator;
    g_Timebase.denominator = denominator;
    // A zero denominator gives a factor of 0, so TicksToSeconds returns 0 just as
    // TicksToNanoseconds does.
    g_Timebase.secondsPerTick = denominator == 0 ? 0.0 : static_cast<double>(numerator) / static_cast<double>(denominator) * 1e-9;
}

uint64_t TicksToNanoseconds(uint64_t ticks)
{
    if (g_Timebase.denominator == 0)
        return 0;
    // Multiplying first keeps the fraction: at 125/3, 2 ticks give 250 / 3 = 83, while dividing
    // first would give 0.
    return ticks * g_Timebase.numerator / g_Timebase.denominator;
}

double TicksToSeconds(uint64_t ticks)
{
    return static_cast<double>(ticks) * g_Timebase.secondsPerTick;
}

int64_t GetCurrentCalendarTicks()
{
    timeval now;
    gettimeofday(&now, nullptr);
    // One microsecond is ten 100 ns units.
    return static_cast<int64_t>(now.tv_sec) * kCalendarTicksPerSecond + static_cast<int64_t>(now.tv_usec) * 10 + kUnixEpochCalendarTicks;
}

void UnixSecondsToCalendarTicks(int64_t seconds, int64_t& ticks)
{
    ticks = seconds * kCalendarTicksPerSecond + kUnixEpochCalendarTicks;
}
