#pragma once
// Process start to the first presented frame of a program that captures it, and the shutdown after it: the frame's
// file appearing marks the first presented frame, the process ending marks the end of the shutdown.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Bench/Platform/SpawnedProgram.h"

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
    std::vector<std::string> arguments = leading;
    for (const char* option : {"--host-frames", "1", "--host-capture-frames", "1", "--host-capture"})
        arguments.emplace_back(option);
    arguments.push_back(captureFolder.string());
    RunTimes times;
    const Clock::time_point start = Clock::now();
    const pid_t pid = SpawnProgram(program, std::move(arguments));
    if (pid < 0)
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
    times.ok = EndedCleanly(status);
    return times;
}

}  // namespace orvan::bench
