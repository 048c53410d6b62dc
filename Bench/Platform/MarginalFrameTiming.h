#pragma once
// A program's whole frame as the wall time a long run adds to a short one, over the frames it adds: start-up, data
// loading and shutdown are the same in both runs and drop out, and every frame counts to its end.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace orvan::bench {

// The wall seconds of one run of program with its arguments (output dropped), or nothing when it failed.
inline std::optional<double> WallSecondsOfRun(const std::string& program, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (!spawned || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// argumentsFor(frames) gives the arguments of a run of that many frames.
inline std::optional<double> MarginalFrameSeconds(const std::string& program,
                                                  const std::function<std::vector<std::string>(int)>& argumentsFor,
                                                  int shortFrames, int longFrames)
{
    const std::optional<double> shortRun = WallSecondsOfRun(program, argumentsFor(shortFrames));
    const std::optional<double> longRun = WallSecondsOfRun(program, argumentsFor(longFrames));
    if (!shortRun || !longRun || longFrames <= shortFrames || *longRun <= *shortRun)
        return std::nullopt;
    return (*longRun - *shortRun) / (longFrames - shortFrames);
}

}  // namespace orvan::bench
