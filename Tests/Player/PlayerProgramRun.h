#pragma once
// Runs a program (the player, the sample-data tool) as a user runs it, its output into a file.
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Support/SampleStageCache.h"

namespace orvan::test
{
struct ProgramRun
{
    int status = -1;
    std::string output;    // stdout and stderr together
};

// Arguments must not contain single quotes.
inline ProgramRun RunProgram(const char* program, const std::vector<std::string>& arguments, const std::filesystem::path& output)
{
#ifdef ORVAN_SAMPLE_DATA_TOOL
    if (std::strcmp(program, ORVAN_SAMPLE_DATA_TOOL) == 0)
    {
        const SampleStageRun written = RunSampleStageTool(program, arguments, output);
        return {written.status, written.output};
    }
#endif
    const SampleStageRun run = sample_stage_cache::RunTool(program, arguments, output);
    return {run.status, run.output};
}
}
