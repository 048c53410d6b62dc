// The frame of the level stage played from its own input script (scripts, physics, input and sprites
// together) against the same frames with the bodies of the game's scripts emptied. Each program runs
// the same frames with the same input and seed and captures two of them; the time between the two
// captured files, over the frames between them, is the frame's time, without start-up or shutdown.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Bench/Platform/CapturedFrameTiming.h"
#include "Bench/Platform/MeasuringRuns.h"
#include "Bench/Platform/SampleStageWriter.h"

namespace
{
constexpr int kFirstTimedFrame = orvan::bench::TimedSpanStart(30);
constexpr int kLastTimedFrame = orvan::bench::TimedSpanEnd(kFirstTimedFrame, 330);

// Seconds per frame of the scripted level between the two captured frames, or nothing when the run failed.
std::optional<double> SecondsPerFrame(const std::string& program, const std::filesystem::path& app,
                                      const std::filesystem::path& run)
{
    return orvan::bench::CapturedSecondsPerFrame(program,
        {"--host-bundle", app.string(), "--host-frames", std::to_string(kLastTimedFrame), "--host-input",
            (app / "input.jsonl").string(), "--host-seed", "1", "--host-home", (run / "home").string()},
        run, kFirstTimedFrame, kLastTimedFrame);
}

bool LogHas(const std::filesystem::path& run, const std::string& text)
{
    std::ifstream in(run / "log.txt");
    std::stringstream content;
    content << in.rdbuf();
    return content.str().find(text) != std::string::npos;
}

void BM_LevelFrameVsEmptyScriptBodies(benchmark::State& state)
{
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("orvan-level-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    const std::filesystem::path app = orvan::bench::SharedSampleStage("level");
    if (app.empty())
    {
        state.SkipWithError("the level's sample data could not be written");
        return;
    }
    std::vector<double> level;
    std::vector<double> empty;
    for (auto _ : state)
    {
        // Alternating which program goes first spreads a change of the machine's load over both.
        const bool levelFirst = level.size() % 2 == 0;
        std::optional<double> a, b;
        if (levelFirst)
            a = SecondsPerFrame(ORVAN_PLAYER_PATH, app, work / "level"), b = SecondsPerFrame(ORVAN_EMPTY_SCRIPTS_PLAYER_PATH, app, work / "empty");
        else
            b = SecondsPerFrame(ORVAN_EMPTY_SCRIPTS_PLAYER_PATH, app, work / "empty"), a = SecondsPerFrame(ORVAN_PLAYER_PATH, app, work / "level");
        if (!a || !b)
        {
            state.SkipWithError("a run failed or did not capture both frames");
            break;
        }
        if (!LogHas(work / "empty", " script methods emptied") || LogHas(work / "empty", ": 0 script methods emptied"))
        {
            state.SkipWithError("the baseline program emptied no script");
            break;
        }
        level.push_back(*a);
        empty.push_back(*b);
    }
    if (!level.empty())
    {
        const double levelFrame = orvan::bench::MedianOf(level);
        const double emptyFrame = orvan::bench::MedianOf(empty);
        state.counters["frame_ratio"] = levelFrame / std::max(emptyFrame, 1e-9);
        state.counters["level_frame_ms"] = levelFrame * 1e3;
        state.counters["empty_scripts_frame_ms"] = emptyFrame * 1e3;
    }
    std::filesystem::remove_all(work);
}
BENCHMARK(BM_LevelFrameVsEmptyScriptBodies)->Unit(benchmark::kMillisecond)->Iterations(orvan::bench::kMeasuringIterations);
}
