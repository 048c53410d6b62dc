#pragma once
// Runs a program of the build as a user runs it, its output into a file, and reads such files back.
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Support/SampleStageCache.h"

namespace orvan::test
{
inline std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The lines of the text in which the pattern is found.
inline std::vector<std::string> LinesMatching(const std::string& text, const std::regex& pattern)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, pattern))
            lines.push_back(line);
    return lines;
}

// The program's status, or -1 when it did not exit.
inline int RunWithLog(const char* program, const std::vector<std::string>& arguments, const std::filesystem::path& output)
{
#ifdef ORVAN_SAMPLE_DATA_TOOL
    if (std::strcmp(program, ORVAN_SAMPLE_DATA_TOOL) == 0)
        return RunSampleStageTool(program, arguments, output).status;
#endif
    std::string command = std::string("'") + program + "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    command += " >'" + output.string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The parts of a log line that differ between processes by nature, not by game state.
inline std::string WithoutProcessFacts(std::string log)
{
    static const std::pair<std::regex, const char*> facts[] = {
        {std::regex(R"(orvan-player\[\d+:\d+\])"), "orvan-player[PID:TID]"},
        {std::regex("0x[0-9a-f]+"), "0xADDRESS"},
        {std::regex(R"(Context handle -?\d+)"), "Context handle HANDLE"},
        {std::regex(R"(UnloadTime: [0-9.]+ ms)"), "UnloadTime: T ms"},
        {std::regex(R"(Thread -> id: [0-9a-f]+ -> priority: -?\d+)"), "Thread -> id: ID -> priority: P"},
    };
    for (const auto& [pattern, replacement] : facts)
        log = std::regex_replace(log, pattern, replacement);
    return log;
}

// What differs between two runs of one stage by nature: process facts, the clock's time stamps and measured
// durations.
inline std::string WithoutRunFacts(std::string log)
{
    static const std::pair<std::regex, const char*> facts[] = {
        {std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )"), "TIME "},
        {std::regex(R"([0-9.]+ ms)"), "T ms"},
    };
    log = WithoutProcessFacts(std::move(log));
    for (const auto& [pattern, replacement] : facts)
        log = std::regex_replace(log, pattern, replacement);
    return log;
}
}
