// The frame of stage postfx with every effect off (its camera's post-processing stack binding its profile, asking
// for nothing and copying the image once) against the plain camera-sprite frame, both in the player on Mesa. Each
// run captures two frames; the time between the two captured files, over the frames between them, is the frame's
// time. Goal: a ratio of at most 1.3. Then the same for the level's frame, the level's frame with its profile's
// effects against the same level with them off, and the lighting scene's with its depth effects against them off.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Bench/Platform/CapturedFrameTiming.h"
#include "Bench/Platform/MeasuringRuns.h"
#include "Bench/Platform/SampleStageWriter.h"

namespace postfx_frame_bench
{
constexpr int kFirstTimedFrame = 10;
constexpr int kLastTimedFrame = orvan::bench::TimedSpanEnd(kFirstTimedFrame, 210);

std::optional<double> SecondsPerFrame(const std::filesystem::path& app, const std::filesystem::path& run)
{
    return orvan::bench::CapturedSecondsPerFrame(ORVAN_PLAYER_PATH,
        {app.string(), "--host-seed", "1", "--host-frames", std::to_string(kLastTimedFrame)}, run, kFirstTimedFrame, kLastTimedFrame);
}

// Writes both stages' data (the sample-data tool's stage name and options each), then times their frames in
// turns; the ratio is the first's median frame over the second's.
void CompareStageFrames(benchmark::State& state, const std::string& first, const std::string& second, const char* firstCounter,
    const char* secondCounter)
{
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("orvan-postfx-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    const auto write = [](const std::string& stage) {
        const size_t space = stage.find(' ');
        return orvan::bench::SharedSampleStage(stage.substr(0, space), space == std::string::npos ? "" : stage.substr(space + 1));
    };
    const std::filesystem::path stackApp = write(first);
    const std::filesystem::path plainApp = write(second);
    if (stackApp.empty() || plainApp.empty())
    {
        state.SkipWithError("the stages' sample data could not be written");
        return;
    }
    std::vector<double> stack;
    std::vector<double> plain;
    for (auto _ : state)
    {
        // Alternating which run goes first spreads a change of the machine's load over both.
        const bool stackFirst = stack.size() % 2 == 0;
        std::optional<double> a, b;
        if (stackFirst)
            a = SecondsPerFrame(stackApp, work / "first-run"), b = SecondsPerFrame(plainApp, work / "second-run");
        else
            b = SecondsPerFrame(plainApp, work / "second-run"), a = SecondsPerFrame(stackApp, work / "first-run");
        if (!a || !b)
        {
            state.SkipWithError("a run failed or did not capture both frames");
            break;
        }
        stack.push_back(*a);
        plain.push_back(*b);
    }
    if (!stack.empty())
    {
        const double stackFrame = orvan::bench::MedianOf(stack);
        const double plainFrame = orvan::bench::MedianOf(plain);
        state.counters["frame_ratio"] = stackFrame / std::max(plainFrame, 1e-9);
        state.counters[firstCounter] = stackFrame * 1e3;
        state.counters[secondCounter] = plainFrame * 1e3;
    }
    std::filesystem::remove_all(work);
}

void BM_PostProcessingOffFrameVsPlainCamera(benchmark::State& state)
{
    CompareStageFrames(state, "postfx --plain", "camera-sprite", "postfx_frame_ms", "plain_frame_ms");
}
BENCHMARK(BM_PostProcessingOffFrameVsPlainCamera)->Unit(benchmark::kMillisecond)->Iterations(orvan::bench::kMeasuringIterations);

// The level's frame through its camera's stack with every effect off against the level without the stack. Goal: a
// ratio of at most 1.3.
void BM_LevelStackOffFrameVsLevel(benchmark::State& state)
{
    CompareStageFrames(state, "level-postfx --plain", "level", "stack_off_frame_ms", "level_frame_ms");
}
BENCHMARK(BM_LevelStackOffFrameVsLevel)->Unit(benchmark::kMillisecond)->Iterations(orvan::bench::kMeasuringIterations);

// The level's frame with its profile's vignette, grain, grading and bloom against the same level with every effect
// off. Goal: a ratio of at most 1.5.
void BM_LevelEffectsFrameVsProfileOff(benchmark::State& state)
{
    CompareStageFrames(state, "level-postfx", "level-postfx --plain", "effects_frame_ms", "off_frame_ms");
}
BENCHMARK(BM_LevelEffectsFrameVsProfileOff)->Unit(benchmark::kMillisecond)->Iterations(orvan::bench::kMeasuringIterations);

// The lighting scene's frame at its 64 x 64 camera target with ambient occlusion, depth of field and frame blending on
// against the same frame with its profile's every effect off, the camera forward and still in both. Goal: a ratio of
// at most 4.
void BM_LightingEffectsFrameVsProfileOff(benchmark::State& state)
{
    CompareStageFrames(state, "lighting-postfx --steady", "lighting-postfx --steady --plain", "effects_frame_ms", "off_frame_ms");
}
BENCHMARK(BM_LightingEffectsFrameVsProfileOff)->Unit(benchmark::kMillisecond)->Iterations(orvan::bench::kMeasuringIterations);
}
