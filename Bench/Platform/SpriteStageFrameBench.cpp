// The player's frame on stage sprites (1,000 static, 1,000 moving, 10,000 static) against the benchmarks' own bare
// EGL + GLES 3 program drawing the same quads from one buffer into its own framebuffer with glFinish per frame.
// Each runs as its own process for the same number of frames and reports its median frame: the player through the
// stage's script, which logs the median of the real time between its frames at quit.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

namespace
{
#ifdef ORVAN_SHORT_MEASURING_RUNS
constexpr int kFrames = 5;
#else
constexpr int kFrames = 90;
#endif

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The milliseconds of the first "median frame M ms" in the text.
std::optional<double> MedianIn(const std::string& text)
{
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(R"(median frame ([0-9.]+) ms)")))
        return std::nullopt;
    return std::stod(match[1].str());
}

std::optional<double> RunForMedian(const std::string& command, const std::filesystem::path& log)
{
    if (std::system((command + " >'" + log.string() + "' 2>&1").c_str()) != 0)
        return std::nullopt;
    return MedianIn(ReadText(log));
}

void BM_SpriteStageFrameAgainstBareGles(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const bool moving = state.range(1) != 0;
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("orvan-sprite-stage-bench-" + std::to_string(getpid()));
    const std::string app = (work / "app").string();
    std::filesystem::create_directories(work);
    const std::string made = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' sprites '") + app + "' --count " +
        std::to_string(count) + (moving ? " --moving" : "") + " >/dev/null";
    if (std::system(made.c_str()) != 0)
        return state.SkipWithError("the sample data could not be written");
    std::optional<double> player, bare;
    for (auto _ : state)
    {
        player = RunForMedian(std::string("'" ORVAN_PLAYER_PATH "' '") + app + "' --host-frames " + std::to_string(kFrames),
            work / "player.log");
        bare = RunForMedian(std::string("'" ORVAN_BARE_GLES_PATH "' frames ") + std::to_string(count) + " " +
            std::to_string(kFrames) + (moving ? " --moving" : ""), work / "bare.log");
    }
    std::filesystem::remove_all(work);
    if (!player || !bare || *bare <= 0.0)
        return state.SkipWithError("a run did not report its median frame");
    state.counters["ratio"] = *player / *bare;
    state.counters["subject_ms"] = *player;
    state.counters["baseline_ms"] = *bare;
}
BENCHMARK(BM_SpriteStageFrameAgainstBareGles)
    ->ArgNames({"sprites", "moving"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
}
