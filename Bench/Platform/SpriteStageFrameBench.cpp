// The player's frame on stage sprites (1,000 static, 1,000 moving, 10,000 static) against the benchmarks' own bare
// EGL + GLES 3 program drawing the same quads from one buffer into its own framebuffer with glFinish per frame.
// Each program runs as its own process twice, a short run and a long one; the wall time the long run adds, over the
// frames it adds, is a whole frame of it (script, culling, drawing, present), while process start, data loading and
// shutdown, the same in both runs, drop out.
// Goals: 1,000 static sprites at most 1.3x the bare program, 1,000 moving ones at most 1.3x its streamed quads.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Bench/Platform/MarginalFrameTiming.h"
#include "Bench/Platform/MeasuringRuns.h"
#include "Bench/Platform/SampleStageWriter.h"

namespace
{
constexpr int kShortFrames = orvan::bench::kShortMeasuringRuns ? 3 : 30;
constexpr int kLongFrames = orvan::bench::kShortMeasuringRuns ? 8 : 330;

void BM_SpriteStageFrameAgainstBareGles(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const bool moving = state.range(1) != 0;
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("orvan-sprite-stage-bench-" + std::to_string(getpid()));
    const std::filesystem::path app = orvan::bench::SharedSampleStage("sprites", "--count " + std::to_string(count) + (moving ? " --moving" : ""));
    std::filesystem::create_directories(work);
    if (app.empty())
        return state.SkipWithError("the sample data could not be written");
    std::optional<double> player, bare;
    for (auto _ : state)
    {
        player = orvan::bench::MarginalFrameSeconds(ORVAN_PLAYER_PATH, [&](int frames) {
            std::filesystem::remove_all(work / "home");
            return std::vector<std::string>{"--host-bundle", app.string(), "--host-home", (work / "home").string(),
                "--host-frames", std::to_string(frames)};
        }, kShortFrames, kLongFrames);
        bare = orvan::bench::MarginalFrameSeconds(ORVAN_BARE_GLES_PATH, [&](int frames) {
            std::vector<std::string> arguments{"frames", std::to_string(count), std::to_string(frames)};
            if (moving)
                arguments.emplace_back("--moving");
            return arguments;
        }, kShortFrames, kLongFrames);
    }
    std::filesystem::remove_all(work);
    if (!player || !bare)
        return state.SkipWithError("a run failed");
    // The sanitizers' few frames only show that the runs work: their start-up's spread can swallow the margin.
    if (!orvan::bench::kShortMeasuringRuns && (*player <= 0.0 || *bare <= 0.0))
        return state.SkipWithError("a long run took no longer than its short one");
    state.counters["ratio"] = *player / *bare;
    state.counters["subject_ms"] = *player * 1e3;
    state.counters["baseline_ms"] = *bare * 1e3;
}
BENCHMARK(BM_SpriteStageFrameAgainstBareGles)
    ->ArgNames({"sprites", "moving"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
}
