// The frame of the level stage played from its own input script (scripts, physics, input and sprites
// together) against the same frames with the bodies of the game's scripts emptied. Each program runs
// the same frames with the same input and seed and captures two of them; the time between the two
// captured files, over the frames between them, is the frame's time, without start-up or shutdown.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace
{
constexpr int kFirstTimedFrame = 30;
constexpr int kLastTimedFrame = 330;

double ModifiedSeconds(const std::filesystem::path& file)
{
    struct stat info{};
    if (stat(file.c_str(), &info) != 0)
        return -1.0;
    return static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) * 1e-9;
}

std::string FrameName(int frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", frame);
    return name;
}

// Seconds per frame between the two captured frames, or nothing when the run failed.
std::optional<double> SecondsPerFrame(const std::string& program, const std::filesystem::path& app,
                                      const std::filesystem::path& run)
{
    std::filesystem::remove_all(run);
    std::filesystem::create_directories(run);
    std::vector<std::string> arguments{program, "--host-bundle", app.string(), "--host-frames",
        std::to_string(kLastTimedFrame), "--host-input", (app / "input.jsonl").string(), "--host-seed", "1",
        "--host-capture", (run / "frames").string(), "--host-capture-frames",
        std::to_string(kFirstTimedFrame) + "," + std::to_string(kLastTimedFrame), "--host-home",
        (run / "home").string()};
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
    const bool spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (!spawned || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    const double first = ModifiedSeconds(run / "frames" / FrameName(kFirstTimedFrame));
    const double last = ModifiedSeconds(run / "frames" / FrameName(kLastTimedFrame));
    if (first < 0.0 || last <= first)
        return std::nullopt;
    return (last - first) / (kLastTimedFrame - kFirstTimedFrame);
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
    const std::filesystem::path app = work / "app";
    const std::string write = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' level '") + app.string() + "' >/dev/null 2>&1";
    if (std::system(write.c_str()) != 0)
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
        auto median = [](std::vector<double> values) {
            std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
            return values[values.size() / 2];
        };
        const double levelFrame = median(level);
        const double emptyFrame = median(empty);
        state.counters["frame_ratio"] = levelFrame / std::max(emptyFrame, 1e-9);
        state.counters["level_frame_ms"] = levelFrame * 1e3;
        state.counters["empty_scripts_frame_ms"] = emptyFrame * 1e3;
    }
    std::filesystem::remove_all(work);
}
BENCHMARK(BM_LevelFrameVsEmptyScriptBodies)->Unit(benchmark::kMillisecond)->Iterations(3);
}
