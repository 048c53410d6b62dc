// Process start to the first presented frame, and the shutdown after it, of orvan-player on the
// boot sample data against the host's smoke app (which clears one colour and has no engine); and
// process start to the first frame of stage camera-sprite against the benchmarks' bare EGL + GLES 3
// program drawing one sprite's quad. Each iteration runs both programs for one frame with that
// frame captured: the frame's file appearing marks the first presented frame, the process ending
// marks the end of the shutdown. Goals: the boot's first frame at most 1.3x the smoke app's, stage
// camera-sprite's first frame at most 2x the bare program's.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Bench/Platform/FirstFrameTiming.h"
#include "Bench/Platform/MeasuringRuns.h"
#include "Bench/Platform/SampleStageWriter.h"

namespace
{
using orvan::bench::RunTimes;
using orvan::bench::TimeOneFrameRun;

void BM_PlayerFirstFrameAndShutdownVsSmokeApp(benchmark::State& state)
{
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("orvan-player-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    const std::string app = (work / "app").string();
    const std::string write = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' boot '") + app + "' >/dev/null";
    if (std::system(write.c_str()) != 0)
    {
        state.SkipWithError("the sample data could not be written");
        return;
    }
    RunTimes player;
    RunTimes smoke;
    for (auto _ : state)
    {
        const RunTimes p = TimeOneFrameRun(ORVAN_PLAYER_PATH, {app}, work / "player-frames");
        const RunTimes s = TimeOneFrameRun(ORVAN_SMOKE_PATH, {}, work / "smoke-frames");
        if (!p.ok || !s.ok)
        {
            state.SkipWithError("a run failed");
            break;
        }
        player.firstFrameSeconds += p.firstFrameSeconds;
        player.shutdownSeconds += p.shutdownSeconds;
        smoke.firstFrameSeconds += s.firstFrameSeconds;
        smoke.shutdownSeconds += s.shutdownSeconds;
    }
    const double runs = std::max<double>(1.0, static_cast<double>(state.iterations()));
    state.counters["first_frame_ratio"] = player.firstFrameSeconds / std::max(smoke.firstFrameSeconds, 1e-9);
    state.counters["shutdown_ratio"] = player.shutdownSeconds / std::max(smoke.shutdownSeconds, 1e-9);
    state.counters["player_first_frame_ms"] = player.firstFrameSeconds * 1e3 / runs;
    state.counters["player_shutdown_ms"] = player.shutdownSeconds * 1e3 / runs;
    state.counters["smoke_first_frame_ms"] = smoke.firstFrameSeconds * 1e3 / runs;
    state.counters["smoke_shutdown_ms"] = smoke.shutdownSeconds * 1e3 / runs;
    std::filesystem::remove_all(work);
}
BENCHMARK(BM_PlayerFirstFrameAndShutdownVsSmokeApp)->Unit(benchmark::kMillisecond)->Iterations(orvan::bench::kMeasuringIterations);

void BM_CameraSpriteFirstFrameVsBareGles(benchmark::State& state)
{
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("orvan-first-frame-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    const std::string app = orvan::bench::SharedSampleStage("camera-sprite").string();
    if (app.empty())
        return state.SkipWithError("the sample data could not be written");
    double player = 0.0, bare = 0.0;
    for (auto _ : state)
    {
        const RunTimes p = TimeOneFrameRun(ORVAN_PLAYER_PATH, {app}, work / "player-frames");
        const RunTimes b = TimeOneFrameRun(ORVAN_BARE_GLES_PATH, {}, work / "bare-frames");
        if (!p.ok || !b.ok)
        {
            state.SkipWithError("a run failed");
            break;
        }
        player += p.firstFrameSeconds;
        bare += b.firstFrameSeconds;
    }
    const double runs = std::max<double>(1.0, static_cast<double>(state.iterations()));
    state.counters["ratio"] = player / std::max(bare, 1e-9);
    state.counters["subject_ms"] = player * 1e3 / runs;
    state.counters["baseline_ms"] = bare * 1e3 / runs;
    std::filesystem::remove_all(work);
}
BENCHMARK(BM_CameraSpriteFirstFrameVsBareGles)->Unit(benchmark::kMillisecond)->Iterations(orvan::bench::kMeasuringIterations);
}
