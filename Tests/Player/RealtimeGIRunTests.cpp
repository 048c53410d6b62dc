// Realtime GI in the real player: the camera-sprite stage's lighting settings enable realtime lightmaps,
// so its scene load makes the GI update manager, whose worker threads start with the first frame's
// update and say so on the console (one line per worker, matched by pattern: ids and priorities are
// the machine's); with no GI data no system is added, two runs write the same log, and the same stage
// with realtime lightmaps off starts no worker at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Player/ProgramRuns.h"
#include "Tests/Support/TempFolder.h"

namespace realtime_gi_run
{
using orvan::test::LinesMatching;
using orvan::test::ReadWholeFile;
using orvan::test::RunWithLog;

class RealtimeGIRun : public ::testing::Test
{
protected:
    // capture: the frames go to <name>-frames.
    std::string Play(const std::string& stage, const std::string& name, bool capture = false)
    {
        const std::filesystem::path app = m_Folder.Path() / (name + "-app");
        EXPECT_EQ(RunWithLog(ORVAN_SAMPLE_DATA_TOOL, {stage, app.string()}, m_Folder.Path() / (name + "-data.log")), 0)
            << ReadWholeFile(m_Folder.Path() / (name + "-data.log"));
        const std::filesystem::path log = m_Folder.Path() / (name + ".log");
        std::vector<std::string> arguments = {app.string(), "--host-seed", "1", "--host-frames", "6"};
        if (capture)
            arguments.insert(arguments.end(), {"--host-capture", Frames(name).string(), "--host-capture-frames", "all"});
        EXPECT_EQ(RunWithLog(ORVAN_PLAYER_PATH, arguments, log), 0) << ReadWholeFile(log);
        return ReadWholeFile(log);
    }
    std::filesystem::path Frames(const std::string& name) const { return m_Folder.Path() / (name + "-frames"); }

    orvan::test::TempFolder m_Folder;
};

TEST_F(RealtimeGIRun, TheSceneLoadStartsTheWorkersOnceTwoRunsLogTheSameAndRealtimeLightmapsOffStartsNone)
{
    const std::regex setUp(R"(\] Setting up (\d+) worker threads for Enlighten\.$)");
    const std::regex worker(R"(\]   Thread -> id: [0-9a-f]+ -> priority: -?\d+ $)");
    const std::string first = Play("camera-sprite", "first");
    const std::vector<std::string> setUpLines = LinesMatching(first, setUp);
    ASSERT_EQ(setUpLines.size(), 1u) << first;
    std::smatch count;
    ASSERT_TRUE(std::regex_search(setUpLines[0], count, setUp));
    const size_t workers = std::stoul(count[1].str());
    EXPECT_GE(workers, 1u);
    EXPECT_EQ(LinesMatching(first, worker).size(), workers) << first;
    EXPECT_EQ(LinesMatching(first, std::regex(R"(Assertion failure|\b[Ee]rror\b|ERROR|Realtime GI: .* not supported)")), std::vector<std::string>{})
        << first;

    const std::string second = Play("camera-sprite", "second");
    EXPECT_EQ(orvan::test::WithoutProcessFacts(first), orvan::test::WithoutProcessFacts(second));

    const std::string off = Play("camera-sprite-no-realtime-gi", "off");
    EXPECT_TRUE(LinesMatching(off, std::regex("Enlighten|Thread -> id")).empty()) << off;
    EXPECT_NE(off.find("Initialize engine version: "), std::string::npos) << off;
}

// Stage gi carries a system and a probe set under its first scene's GI folder: both load and join the kit without
// a message about missing data, the workers start, and two runs write the same log and the same frames.
TEST_F(RealtimeGIRun, TheGIStageLoadsItsSystemAndProbeSetAndTwoRunsMatch)
{
    const std::string first = Play("gi", "gi-first", true);
    EXPECT_EQ(LinesMatching(first, std::regex(R"(Assertion failure|\b[Ee]rror\b|ERROR|Failed|is missing|not supported)")), std::vector<std::string>{})
        << first;
    EXPECT_EQ(LinesMatching(first, std::regex(R"(\] Setting up \d+ worker threads for Enlighten\.$)")).size(), 1u) << first;
    const std::string second = Play("gi", "gi-second", true);
    EXPECT_EQ(orvan::test::WithoutProcessFacts(first), orvan::test::WithoutProcessFacts(second));
    for (const char* frame : {"frame-000002.png", "frame-000006.png"})
    {
        const std::string pixels = ReadWholeFile(Frames("gi-first") / frame);
        ASSERT_FALSE(pixels.empty()) << frame;
        EXPECT_EQ(pixels, ReadWholeFile(Frames("gi-second") / frame)) << frame;
    }
}
}