// The frame of stage postfx with every effect off (its camera's post-processing stack binding its profile, asking
// for nothing and copying the image once) against the plain camera-sprite frame, both in the player on Mesa. Each
// run captures two frames; the time between the two captured files, over the frames between them, is the frame's
// time. Goal: a ratio of at most 1.3.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Bench/Platform/CapturedFrameTiming.h"

namespace postfx_frame_bench
{
constexpr int kFirstTimedFrame = 10;
constexpr int kLastTimedFrame = 210;

std::optional<double> SecondsPerFrame(const std::filesystem::path& app, const std::filesystem::path& run)
{
    return orvan::bench::CapturedSecondsPerFrame(ORVAN_PLAYER_PATH,
        {app.string(), "--host-seed", "1", "--host-frames", std::to_string(kLastTimedFrame)}, run, kFirstTimedFrame, kLastTimedFrame);
}

void BM_PostProcessingOffFrameVsPlainCamera(benchmark::State& state)
{
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("orvan-postfx-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    const std::filesystem::path stackApp = work / "postfx";
    const std::filesystem::path plainApp = work / "plain";
    const std::string tool = std::string("'") + ORVAN_SAMPLE_DATA_TOOL + "' ";
    if (std::system((tool + "postfx '" + stackApp.string() + "' --plain >/dev/null 2>&1").c_str()) != 0 ||
        std::system((tool + "camera-sprite '" + plainApp.string() + "' >/dev/null 2>&1").c_str()) != 0)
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
            a = SecondsPerFrame(stackApp, work / "postfx-run"), b = SecondsPerFrame(plainApp, work / "plain-run");
        else
            b = SecondsPerFrame(plainApp, work / "plain-run"), a = SecondsPerFrame(stackApp, work / "postfx-run");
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
        state.counters["postfx_frame_ms"] = stackFrame * 1e3;
        state.counters["plain_frame_ms"] = plainFrame * 1e3;
    }
    std::filesystem::remove_all(work);
}
BENCHMARK(BM_PostProcessingOffFrameVsPlainCamera)->Unit(benchmark::kMillisecond)->Iterations(3);
}
