// The frame of stage effects (every built sprite effect in a cell, each with its own material and shader, its
// script writing its settings every frame) against the same grid of plain sample sprites without scripts, both in
// the player on Mesa. Each run captures two frames; the time between the two captured files, over the frames
// between them, is the frame's time, without start-up, shader compilation or shutdown. Goal: a ratio of at most 3.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace effects_showcase_bench
{
constexpr int kShowcaseFirstTimedFrame = 10;
constexpr int kShowcaseLastTimedFrame = 110;

double ShowcaseModifiedSeconds(const std::filesystem::path& file)
{
    struct stat info{};
    if (stat(file.c_str(), &info) != 0)
        return -1.0;
    return static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) * 1e-9;
}

std::string ShowcaseFrameName(int frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", frame);
    return name;
}

// Seconds per frame between the two captured frames, or nothing when the run failed.
std::optional<double> ShowcaseSecondsPerFrame(const std::filesystem::path& app, const std::filesystem::path& run)
{
    std::filesystem::remove_all(run);
    std::filesystem::create_directories(run);
    std::vector<std::string> arguments{ORVAN_PLAYER_PATH, app.string(), "--host-seed", "1", "--host-frames",
        std::to_string(kShowcaseLastTimedFrame), "--host-capture", (run / "frames").string(), "--host-capture-frames",
        std::to_string(kShowcaseFirstTimedFrame) + "," + std::to_string(kShowcaseLastTimedFrame)};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string log = (run / "log.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, ORVAN_PLAYER_PATH, &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (!spawned || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    const double first = ShowcaseModifiedSeconds(run / "frames" / ShowcaseFrameName(kShowcaseFirstTimedFrame));
    const double last = ShowcaseModifiedSeconds(run / "frames" / ShowcaseFrameName(kShowcaseLastTimedFrame));
    if (first < 0.0 || last <= first)
        return std::nullopt;
    return (last - first) / (kShowcaseLastTimedFrame - kShowcaseFirstTimedFrame);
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
        auto median = [](std::vector<double> values) {
            std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
            return values[values.size() / 2];
        };
        const double showcaseFrame = median(showcase);
        const double plainFrame = median(plain);
        state.counters["frame_ratio"] = showcaseFrame / std::max(plainFrame, 1e-9);
        state.counters["showcase_frame_ms"] = showcaseFrame * 1e3;
        state.counters["plain_frame_ms"] = plainFrame * 1e3;
    }
    std::filesystem::remove_all(work);
}
BENCHMARK(BM_EffectsShowcaseFrameVsPlainSprites)->Unit(benchmark::kMillisecond)->Iterations(3);
}
