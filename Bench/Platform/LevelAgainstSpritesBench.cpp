// Stage level as a player plays it (its own input script, seed 1) against stage sprites with 1,000 static sprites:
// the time per frame between two captured frames of each, and the level's process start to its first presented
// frame. The goals: the level's frame at most 1.5x the sprites stage's, its first frame within 1.5 s.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Bench/Platform/CapturedFrameTiming.h"
#include "Bench/Platform/SampleStageWriter.h"
#include "Bench/Platform/FirstFrameTiming.h"
#include "Bench/Platform/MeasuringRuns.h"

namespace
{
constexpr int kLevelSpritesFirstFrame = orvan::bench::TimedSpanStart(30);
constexpr int kLevelSpritesLastFrame = orvan::bench::TimedSpanEnd(kLevelSpritesFirstFrame, 330);

std::vector<std::string> ScriptedLevelArguments(const std::filesystem::path& app, const std::filesystem::path& home)
{
    return {"--host-bundle", app.string(), "--host-input", (app / "input.jsonl").string(), "--host-seed", "1",
        "--host-home", home.string()};
}

void BM_LevelFrameVsThousandSprites(benchmark::State& state)
{
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("orvan-level-sprites-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    const std::filesystem::path levelApp = orvan::bench::SharedSampleStage("level");
    const std::filesystem::path spritesApp = orvan::bench::SharedSampleStage("sprites", "--count 1000");
    if (levelApp.empty() || spritesApp.empty())
    {
        state.SkipWithError("the sample data could not be written");
        return;
    }
    std::vector<double> level;
    std::vector<double> sprites;
    for (auto _ : state)
    {
        // Every run plays from the level's start: the level saves its progress in the home, and a run on the home of
        // an earlier one skips the intro and opens with unlocked markers.
        std::filesystem::remove_all(work / "level-home");
        std::filesystem::remove_all(work / "sprites-home");
        std::vector<std::string> levelArguments = ScriptedLevelArguments(levelApp, work / "level-home");
        levelArguments.insert(levelArguments.end(), {"--host-frames", std::to_string(kLevelSpritesLastFrame)});
        const std::optional<double> a = orvan::bench::CapturedSecondsPerFrame(ORVAN_PLAYER_PATH, levelArguments,
            work / "level", kLevelSpritesFirstFrame, kLevelSpritesLastFrame);
        const std::optional<double> b = orvan::bench::CapturedSecondsPerFrame(ORVAN_PLAYER_PATH,
            {"--host-bundle", spritesApp.string(), "--host-frames", std::to_string(kLevelSpritesLastFrame),
                "--host-home", (work / "sprites-home").string()},
            work / "sprites", kLevelSpritesFirstFrame, kLevelSpritesLastFrame);
        if (!a || !b)
        {
            state.SkipWithError("a run failed or did not capture both frames");
            break;
        }
        level.push_back(*a);
        sprites.push_back(*b);
    }
    if (!level.empty())
    {
        const double levelFrame = orvan::bench::MedianOf(level);
        const double spritesFrame = orvan::bench::MedianOf(sprites);
        state.counters["frame_ratio"] = levelFrame / std::max(spritesFrame, 1e-9);
        state.counters["level_frame_ms"] = levelFrame * 1e3;
        state.counters["sprites_1000_frame_ms"] = spritesFrame * 1e3;
    }
    std::filesystem::remove_all(work);
}
BENCHMARK(BM_LevelFrameVsThousandSprites)->Unit(benchmark::kMillisecond)->Iterations(orvan::bench::kMeasuringIterations);

void BM_LevelStartToFirstFrame(benchmark::State& state)
{
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("orvan-level-start-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    const std::filesystem::path app = orvan::bench::SharedSampleStage("level");
    if (app.empty())
    {
        state.SkipWithError("the sample data could not be written");
        return;
    }
    std::vector<double> starts;
    for (auto _ : state)
    {
        std::filesystem::remove_all(work / "home");
        const orvan::bench::RunTimes run = orvan::bench::TimeOneFrameRun(ORVAN_PLAYER_PATH,
            ScriptedLevelArguments(app, work / "home"), work / "frames");
        if (!run.ok)
        {
            state.SkipWithError("the level run failed");
            break;
        }
        starts.push_back(run.firstFrameSeconds);
    }
    if (!starts.empty())
        state.counters["first_frame_ms"] = orvan::bench::MedianOf(starts) * 1e3;
    std::filesystem::remove_all(work);
}
BENCHMARK(BM_LevelStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(orvan::bench::kMeasuringIterations);
}
