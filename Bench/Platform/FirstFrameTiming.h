#pragma once
// Process start to the first presented frame of a program that captures it, and the shutdown after it: the frame's
// file appearing marks the first presented frame, the process ending marks the end of the shutdown.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace orvan::bench {

using Clock = std::chrono::steady_clock;

struct RunTimes
{
    double firstFrameSeconds = 0.0;
    double shutdownSeconds = 0.0;
    bool ok = false;
};

inline RunTimes TimeOneFrameRun(const std::string& program, const std::vector<std::string>& leading,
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

}  // namespace orvan::bench
