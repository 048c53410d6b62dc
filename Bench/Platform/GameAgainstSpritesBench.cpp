// Stage game as a player plays it (its own input script from the title to the last win, seed 1, a fresh home)
// against stage sprites with 1,000 static sprites: the time per frame while each of the eight levels is on the screen
// (between two captured frames of one run), each level's against the sprites stage's. The goal: every level's frame
// within 1.5 times the sprites stage's.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Bench/Platform/CapturedFrameTiming.h"
#include "Bench/Platform/SampleStageWriter.h"
#include "Bench/Platform/MeasuringRuns.h"
#include "Tools/SampleData/GameStageSteps.h"

namespace
{
namespace sample = orvan::sample;

constexpr int kSpritesFirstFrame = orvan::bench::TimedSpanStart(30);
constexpr int kSpritesLastFrame = orvan::bench::TimedSpanEnd(kSpritesFirstFrame, 330);
constexpr int kLevelCount = 8;
// Under the sanitizers the run only shows that it works: the script played through the first level's stretch.
constexpr int kTimedLevels = orvan::bench::kShortMeasuringRuns ? 1 : kLevelCount;

// Each level's stretch of the script: from a little after the tap that starts it to a little before the tap that
// leaves it (Next, or the last win's Map), the level and its HUD on the screen all the while.
struct LevelSpan
{
    int first, last;
};
std::vector<LevelSpan> LevelSpans()
{
    const sample::GameInputSteps& s = sample::kGameSteps;
    const uint64_t starts[kLevelCount + 1] = {sample::kGameFirstMarkerFrame, s.nextToTwo, s.nextToThree, s.nextToFour, s.nextToFive,
        s.nextToSix, s.nextToSeven, s.nextToEight, s.lastMap};
    std::vector<LevelSpan> spans;
    for (int level = 0; level < kTimedLevels; ++level)
        spans.push_back({static_cast<int>(starts[level]) + 8, static_cast<int>(starts[level + 1]) - 4});
    return spans;
}

void BM_GameLevelFramesVsThousandSprites(benchmark::State& state)
{
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("orvan-game-sprites-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    const std::filesystem::path spritesApp = orvan::bench::SharedSampleStage("sprites", "--count 1000");
    if (!orvan::bench::WriteSampleStage("game", work / "game-app") || spritesApp.empty())
    {
        state.SkipWithError("the sample data could not be written");
        return;
    }
    const std::vector<LevelSpan> spans = LevelSpans();
    const uint64_t frames = kTimedLevels == kLevelCount ? sample::kGameSteps.lastMap : uint64_t(spans.back().last);
    std::vector<int> captures;
    for (const LevelSpan& span : spans)
        captures.insert(captures.end(), {span.first, span.last});
    std::vector<std::vector<double>> levels(spans.size());
    std::vector<double> sprites;
    for (auto _ : state)
    {
        // Every run plays from the first start: the game keeps its progress in the home.
        std::filesystem::remove_all(work / "game-home");
        std::filesystem::remove_all(work / "sprites-home");
        const std::optional<std::vector<double>> game = orvan::bench::CapturedFrameTimes(ORVAN_PLAYER_PATH,
            {"--host-bundle", (work / "game-app").string(), "--host-input", (work / "game-app" / "input.jsonl").string(), "--host-seed",
                "1", "--host-home", (work / "game-home").string(), "--host-frames", std::to_string(frames)},
            work / "game", captures);
        const std::optional<double> baseline = orvan::bench::CapturedSecondsPerFrame(ORVAN_PLAYER_PATH,
            {"--host-bundle", spritesApp.string(), "--host-frames", std::to_string(kSpritesLastFrame), "--host-home",
                (work / "sprites-home").string()},
            work / "sprites", kSpritesFirstFrame, kSpritesLastFrame);
        if (!game || !baseline)
        {
            state.SkipWithError("a run failed or did not capture its frames");
            break;
        }
        for (size_t l = 0; l < spans.size(); ++l)
            levels[l].push_back(((*game)[2 * l + 1] - (*game)[2 * l]) / (spans[l].last - spans[l].first));
        sprites.push_back(*baseline);
    }
    if (!sprites.empty())
    {
        const double spritesFrame = orvan::bench::MedianOf(sprites);
        double worst = 0.0;
        for (size_t l = 0; l < spans.size(); ++l)
        {
            const double ratio = orvan::bench::MedianOf(levels[l]) / std::max(spritesFrame, 1e-9);
            state.counters["level" + std::to_string(l + 1) + "_ratio"] = ratio;
            worst = std::max(worst, ratio);
        }
        state.counters["worst_ratio"] = worst;
        state.counters["sprites_1000_frame_ms"] = spritesFrame * 1e3;
    }
    std::filesystem::remove_all(work);
}
BENCHMARK(BM_GameLevelFramesVsThousandSprites)->Unit(benchmark::kMillisecond)->Iterations(orvan::bench::kMeasuringIterations);
}
