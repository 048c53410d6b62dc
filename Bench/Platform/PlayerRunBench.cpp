// Process start to the first presented frame, and the shutdown after it, of orvan-player on the
// boot sample data against the host's smoke app (which clears one colour and has no engine); and
// process start to the first frame of stage camera-sprite against the benchmarks' bare EGL + GLES 3
// program drawing one sprite's quad. Each iteration runs both programs for one frame with that
// frame captured: the frame's file appearing marks the first presented frame, the process ending
// marks the end of the shutdown.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;

struct RunTimes
{
    double firstFrameSeconds = 0.0;
    double shutdownSeconds = 0.0;
    bool ok = false;
};

RunTimes TimeOneFrameRun(const std::string& program, const std::vector<std::string>& leading,
                         const std::filesystem::path& captureFolder)
{
    std::filesystem::remove_all(captureFolder);
    std::vector<std::string> arguments{program};
    arguments.insert(arguments.end(), leading.begin(), leading.end());
    for (const char* option : {"--host-frames", "1", "--host-capture-frames", "1", "--host-capture"})
        arguments.emplace_back(option);
    arguments.push_back(captureFolder.string());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    RunTimes times;
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned)
        return times;

    const std::filesystem::path frame = captureFolder / "frame-000001.png";
    Clock::time_point presented{};
    int status = 0;
    for (;;)
    {
        std::error_code error;
        if (presented == Clock::time_point{} && std::filesystem::exists(frame, error))
            presented = Clock::now();
        if (waitpid(pid, &status, WNOHANG) == pid)
            break;
        usleep(200);
    }
    const Clock::time_point end = Clock::now();
    if (presented == Clock::time_point{})
        presented = end;
    times.firstFrameSeconds = std::chrono::duration<double>(presented - start).count();
    times.shutdownSeconds = std::chrono::duration<double>(end - presented).count();
    times.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return times;
}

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
BENCHMARK(BM_PlayerFirstFrameAndShutdownVsSmokeApp)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CameraSpriteFirstFrameVsBareGles(benchmark::State& state)
{
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("orvan-first-frame-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    const std::string app = (work / "app").string();
    const std::string write = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' camera-sprite '") + app + "' >/dev/null";
    if (std::system(write.c_str()) != 0)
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
BENCHMARK(BM_CameraSpriteFirstFrameVsBareGles)->Unit(benchmark::kMillisecond)->Iterations(3);
}
