// What the host costs per frame: one run-loop turn that fires an idle display link (the frame
// pauses and resumes the link as the shell does, and does no work), against a bare loop that
// advances the clock and calls the same frame callback directly. Compare the two times.
#include <benchmark/benchmark.h>

#include "Host/QuartzCore/DisplayLink.h"
#include "Host/UIKit/Application.h"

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

void BM_RunLoopTurnWithIdleDisplayLink(benchmark::State& state)
{
    Clock clock(ClockMode::Virtual);
    RunLoop loop(clock);
    int64_t frames = 0;
    auto link = DisplayLink::Create([&](DisplayLink& l) { IdleFrame(l, frames); }, 60);
    link->AddToRunLoop(loop);
    // The end-of-turn layout pass of a running app with nothing marked.
    loop.SetEndOfTurnObserver(&frames, [] {});
    for (auto _ : state)
        loop.RunOnce();
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_RunLoopTurnWithIdleDisplayLink);

void BM_BareLoopSameCallbacks(benchmark::State& state)
{
    Clock clock(ClockMode::Virtual);
    RunLoop unused(clock);
    int64_t frames = 0;
    auto link = DisplayLink::Create(nullptr, 60);
    std::function<void(DisplayLink&)> frame = [&](DisplayLink& l) { IdleFrame(l, frames); };
    std::function<void()> layout = [] {};
    double next = clock.Uptime();
    for (auto _ : state)
    {
        next += 1.0 / 60;
        clock.AdvanceTo(next);
        frame(*link);
        layout();
    }
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_BareLoopSameCallbacks);
}
