#pragma once
// Runs the real player's launcher in this (forked) process with the given arguments, the program
// name first, and answers its status.
#include <string>
#include <vector>

#include "Host/Player/Launcher.h"
#include "Player/PlayerWiring.h"

inline int RunPlayerLauncher(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return host::player::RunLauncher(static_cast<int>(arguments.size()), argv.data(), PlayerEntry);
}
