// What the host costs per frame: one run-loop turn that fires an idle display link (the frame
// pauses and resumes the link as the shell does, and does no work), against a bare loop that
// advances the clock and calls the same frame and layout callbacks directly.
#include <benchmark/benchmark.h>

#include <functional>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Host/QuartzCore/DisplayLink.h"

namespace
{
using host::darwin::Clock;
using host::darwin::ClockMode;
using host::foundation::RunLoop;
using host::quartzcore::DisplayLink;

void IdleFrame(DisplayLink& link, int64_t& frames)
{
    link.SetPaused(true);
    ++frames;
    benchmark::DoNotOptimize(frames);
    link.SetPaused(false);
}

void BM_RunLoopTurnWithIdleDisplayLinkVsBareLoop(benchmark::State& state)
{
    Clock loopClock(ClockMode::Virtual);
    RunLoop loop(loopClock);
    int64_t loopFrames = 0;
    auto link = DisplayLink::Create([&](DisplayLink& l) { IdleFrame(l, loopFrames); }, 60);
    link->AddToRunLoop(loop);
    // The end-of-turn layout pass of a running app with nothing marked.
    loop.SetEndOfTurnObserver(&loopFrames, [] {});

    Clock bareClock(ClockMode::Virtual);
    int64_t bareFrames = 0;
    auto bareLink = DisplayLink::Create(nullptr, 60);
    std::function<void(DisplayLink&)> frame = [&](DisplayLink& l) { IdleFrame(l, bareFrames); };
    std::function<void()> layout = [] {};
    double next = bareClock.Uptime();

    orvan::bench::RunAgainstBaseline(
        state, 64, [&] { loop.RunOnce(); },
        [&] {
            next += 1.0 / 60;
            bareClock.AdvanceTo(next);
            frame(*bareLink);
            layout();
        });
    if (loopFrames != bareFrames)
        state.SkipWithError("the run loop missed or added frames");
}
BENCHMARK(BM_RunLoopTurnWithIdleDisplayLinkVsBareLoop);
}
