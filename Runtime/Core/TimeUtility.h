#pragma once
// Monotonic ticks and their conversion, and calendar ticks (100 ns units since 0001-01-01).
#include <cstdint>

constexpr int64_t kCalendarTicksPerSecond = 10000000;
constexpr int64_t kUnixEpochCalendarTicks = 621355968000000000;

// Ticks to nanoseconds is ticks * numerator / denominator.
struct TimebaseInfo
{
    uint64_t numerator;
    uint64_t denominator;
    double secondsPerTick;
};

// The raw monotonic clock (CLOCK_MONOTONIC, so one tick is one nanosecond).
uint64_t GetMonotonicTicks();

const TimebaseInfo& GetTimebaseInfo();
// Replaces the conversion factors. The platform's own (1/1 here) are set at load; tests use this
// to check other timebases.
void SetTimebaseInfo(uint64_t numerator, uint64_t denominator);

// 0 when the denominator is 0; the product is formed first, in 64-bit unsigned arithmetic.
uint64_t TicksToNanoseconds(uint64_t ticks);
double TicksToSeconds(uint64_t ticks);

int64_t GetCurrentCalendarTicks();
void UnixSecondsToCalendarTicks(int64_t seconds, int64_t& ticks);
