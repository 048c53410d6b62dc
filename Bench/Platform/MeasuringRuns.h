#pragma once
// How long the players' measuring runs are. Under the sanitizers (ORVAN_SHORT_MEASURING_RUNS) a benchmark's runs only
// show that they work, so one iteration of a few timed frames does; the figures come from the dev build.
namespace orvan::bench {

#ifdef ORVAN_SHORT_MEASURING_RUNS
inline constexpr bool kShortMeasuringRuns = true;
#else
inline constexpr bool kShortMeasuringRuns = false;
#endif

// The iterations of a benchmark whose iteration runs the players once each.
inline constexpr int kMeasuringIterations = kShortMeasuringRuns ? 1 : 3;

// The last frame of a span timed from `first`: `last` when measuring, ten frames on under the sanitizers (enough
// for the captures' file times to differ).
constexpr int TimedSpanEnd(int first, int last)
{
    return kShortMeasuringRuns ? first + 10 : last;
}

}  // namespace orvan::bench
