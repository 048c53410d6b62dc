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

// The first frame of a timed span: `first` when measuring, the third frame under the sanitizers (the first scene is
// on the screen by then; the frames before a later start would only add to the smoke run's time).
constexpr int TimedSpanStart(int first)
{
    return kShortMeasuringRuns && first > 3 ? 3 : first;
}

// The last frame of a span timed from `first`: `last` when measuring, ten frames on under the sanitizers (enough
// for the captures' file times to differ).
constexpr int TimedSpanEnd(int first, int last)
{
    return kShortMeasuringRuns ? first + 10 : last;
}

}  // namespace orvan::bench
