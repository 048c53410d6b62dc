#pragma once
// Runs a program of the build as a user runs it, its output into a file, and reads such files back.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orvan::test
{
inline std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The program's status, or -1 when it did not exit.
inline int RunWithLog(const char* program, const std::vector<std::string>& arguments, const std::filesystem::path& output)
{
    std::string command = std::string("'") + program + "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    command += " >'" + output.string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}
}
