// Stage physics3d in the real player: 3D physics starts, the stage's script loads the second scene on frame 30,
// nothing says physics could not load and nothing logs an error, and two runs log the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Player/ProgramRuns.h"
#include "Tests/Support/TempFolder.h"

namespace physics3d_stage_run
{
using orvan::test::ReadWholeFile;
using orvan::test::RunWithLog;

// What differs between two processes by nature: ids, addresses, measured times, and the clock's time on lines
// that a loading thread writes whenever it gets there.
std::string WithoutRunFacts(std::string log)
{
    static const std::pair<std::regex, const char*> facts[] = {
        {std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )"), "TIME "},
        {std::regex(R"(orvan-player\[\d+:\d+\])"), "orvan-player[PID:TID]"},
        {std::regex("0x[0-9a-f]+"), "0xADDRESS"},
        {std::regex(R"(Context handle -?\d+)"), "Context handle HANDLE"},
        {std::regex(R"([0-9.]+ ms)"), "T ms"},
    };
    for (const auto& [pattern, replacement] : facts)
        log = std::regex_replace(log, pattern, replacement);
    return log;
}

TEST(Physics3DStageRun, TheSecondSceneLoadsOnFrameThirtyWithoutAPhysicsErrorAndTwoRunsLogTheSame)
{
    orvan::test::TempFolder folder;
    const std::filesystem::path app = folder.Path() / "physics3d";
    ASSERT_EQ(RunWithLog(ORVAN_SAMPLE_DATA_TOOL, {"physics3d", app.string()}, folder.Path() / "data.log"), 0)
        << ReadWholeFile(folder.Path() / "data.log");
    std::string logs[2];
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        const std::filesystem::path log = folder.Path() / ("run-" + std::to_string(run) + ".log");
        ASSERT_EQ(RunWithLog(ORVAN_PLAYER_PATH, {app.string(), "--host-frames", "45"}, log), 0) << ReadWholeFile(log);
        logs[run] = ReadWholeFile(log);
        std::istringstream lines(logs[run]);
        const std::regex unwanted(R"(Assertion failure|\b[Ee]rror\b|ERROR|Couldn't load physics|PxInitExtensions failed|PVD)");
        int loads = 0;
        for (std::string line; std::getline(lines, line);)
        {
            EXPECT_FALSE(std::regex_search(line, unwanted)) << line;
            if (line.find("FrameSceneLoader: frame 30 loads scene 1") != std::string::npos)
                ++loads;
        }
        EXPECT_EQ(loads, 1) << logs[run];
    }
    EXPECT_EQ(WithoutRunFacts(logs[0]), WithoutRunFacts(logs[1]));
}
}
