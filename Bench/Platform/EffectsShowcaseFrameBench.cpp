// The frame of stage effects (every built sprite effect in a cell, each with its own material and shader, its
// script writing its settings every frame) against the same grid of plain sample sprites without scripts, both in
// the player on Mesa. Each run captures two frames; the time between the two captured files, over the frames
// between them, is the frame's time, without start-up, shader compilation or shutdown. Goal: a ratio of at most 3.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Bench/Platform/CapturedFrameTiming.h"
#include "Bench/Platform/MeasuringRuns.h"

namespace effects_showcase_bench
{
constexpr int kShowcaseFirstTimedFrame = 10;
constexpr int kShowcaseLastTimedFrame = orvan::bench::TimedSpanEnd(kShowcaseFirstTimedFrame, 110);

// Seconds per frame of the seeded stage between the two captured frames, or nothing when the run failed.
std::optional<double> ShowcaseSecondsPerFrame(const std::filesystem::path& app, const std::filesystem::path& run)
{
    return orvan::bench::CapturedSecondsPerFrame(ORVAN_PLAYER_PATH,
        {app.string(), "--host-seed", "1", "--host-frames", std::to_string(kShowcaseLastTimedFrame)}, run,
        kShowcaseFirstTimedFrame, kShowcaseLastTimedFrame);
}

void BM_EffectsShowcaseFrameVsPlainSprites(benchmark::State& state)
{
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("orvan-effects-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    const std::filesystem::path showcaseApp = work / "showcase";
    const std::filesystem::path plainApp = work / "plain";
    const std::string tool = std::string("'") + ORVAN_SAMPLE_DATA_TOOL + "' effects '";
    if (std::system((tool + showcaseApp.string() + "' >/dev/null 2>&1").c_str()) != 0 ||
        std::system((tool + plainApp.string() + "' --plain >/dev/null 2>&1").c_str()) != 0)
    {
        state.SkipWithError("the effects stage's sample data could not be written");
        return;
    }
    std::vector<double> showcase;
    std::vector<double> plain;
    for (auto _ : state)
    {
        // Alternating which run goes first spreads a change of the machine's load over both.
        const bool showcaseFirst = showcase.size() % 2 == 0;
        std::optional<double> a, b;
        if (showcaseFirst)
            a = ShowcaseSecondsPerFrame(showcaseApp, work / "showcase-run"), b = ShowcaseSecondsPerFrame(plainApp, work / "plain-run");
        else
            b = ShowcaseSecondsPerFrame(plainApp, work / "plain-run"), a = ShowcaseSecondsPerFrame(showcaseApp, work / "showcase-run");
        if (!a || !b)
        {
            state.SkipWithError("a run failed or did not capture both frames");
            break;
        }
        showcase.push_back(*a);
        plain.push_back(*b);
    }
    if (!showcase.empty())
    {
        const double showcaseFrame = orvan::bench::MedianOf(showcase);
        const double plainFrame = orvan::bench::MedianOf(plain);
        state.counters["frame_ratio"] = showcaseFrame / std::max(plainFrame, 1e-9);
        state.counters["showcase_frame_ms"] = showcaseFrame * 1e3;
        state.counters["plain_frame_ms"] = plainFrame * 1e3;
    }
    std::filesystem::remove_all(work);
}
BENCHMARK(BM_EffectsShowcaseFrameVsPlainSprites)->Unit(benchmark::kMillisecond)->Iterations(orvan::bench::kMeasuringIterations);
}
