#pragma once
// A player run that a frame consumer reports on: the sample-data tool writes a stage into a temporary
// folder, the player runs it for some frames in a child process with the consumer (made from the
// trace file's path) on the frame sink, and the trace file's lines come back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Tests/Platform/PlayerBridge/PlayerLauncherRun.h"
#include "Tests/Support/SampleStageCache.h"
#include "Tests/Support/TempFolder.h"

namespace player_trace_run
{
template<class Consumer>
[[noreturn]] void RunTracedPlayer(const std::string& app, const std::string& trace, int frames, const std::string& input)
{
    std::fflush(stdout);
    host::framesink::HostFrameSink().AddConsumer(std::make_shared<Consumer>(trace));
    // Every entropy source fixed: stages draw systems with random start values, and a check must see the same
    // frames on every run.
    std::vector<std::string> arguments{"orvan-player", "--host-bundle", app, "--host-frames", std::to_string(frames),
                                       "--host-seed", "1"};
    if (!input.empty())
        arguments.insert(arguments.end(), {"--host-input", input});
    std::_Exit(RunPlayerLauncher(std::move(arguments)));
}
}

// inputScript, when given, names the host input script the stage's tool wrote into the app folder.
template<class Consumer>
std::vector<std::string> RunStageWithTrace(const char* stage, int frames, const std::string& inputScript = {})
{
    orvan::test::TempFolder folder;
    const std::string app = (folder / "app").string();
    if (!orvan::test::WriteSampleDataStage(ORVAN_SAMPLE_DATA_TOOL, stage, app))
    {
        ADD_FAILURE() << "the sample-data tool could not write stage " << stage;
        return {};
    }
    const std::string trace = (folder / "trace.txt").string();
    const std::string input = inputScript.empty() ? std::string() : (folder / "app" / inputScript).string();
    EXPECT_EXIT(player_trace_run::RunTracedPlayer<Consumer>(app, trace, frames, input), ::testing::ExitedWithCode(0), "");
    std::ifstream file(trace);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}
