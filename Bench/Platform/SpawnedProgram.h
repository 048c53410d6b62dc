#pragma once
// Starting a program the benchmarks time as its own process: its standard output dropped, its standard error into a
// file (or dropped), nothing else of this process handed on but the environment.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace orvan::bench {

// program runs with arguments after its own name; the process id, or -1 when it could not start.
inline pid_t SpawnProgram(const std::string& program, std::vector<std::string> arguments, const std::string& errorPath = "/dev/null")
{
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return spawned ? pid : -1;
}

// True when the process was started and ended by itself with status 0.
inline bool EndedCleanly(int status)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline bool WaitForCleanEnd(pid_t pid)
{
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && EndedCleanly(status);
}

}  // namespace orvan::bench
