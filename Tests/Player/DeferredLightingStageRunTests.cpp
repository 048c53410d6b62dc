// The lighting scene on the deferred paths in the real player on the small CI screen: stage lighting-deferred (the
// deferred shading path with HDR, and without it with --plain) and stage lighting-legacy-deferred (the legacy deferred lighting path) each match the
// forward frame of stage lighting where the shaders compute the same lighting, the deferred shading path adding the
// reflection probe's colour on the reflecting cube; no line says a deferred path cannot draw, and two runs of the
// deferred shading stage write the same frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Player/ProgramRuns.h"
#include "Tests/Support/TempFolder.h"

namespace deferred_lighting_stage_run
{
using orvan::test::ReadWholeFile;
using orvan::test::RunWithLog;

constexpr const char* kFrame = "frame-000003.png";

class DeferredLightingStageRun : public ::testing::Test
{
protected:
    // Writes the stage and plays three frames of it, capturing the last; the log.
    std::string Play(const std::string& stage, const std::string& name, bool plain = false)
    {
        const std::filesystem::path app = m_Folder.Path() / (name + "-app");
        std::vector<std::string> data = {stage, app.string()};
        if (plain)
            data.push_back("--plain");
        EXPECT_EQ(RunWithLog(ORVAN_SAMPLE_DATA_TOOL, data, m_Folder.Path() / (name + "-data.log")), 0)
            << ReadWholeFile(m_Folder.Path() / (name + "-data.log"));
        const std::filesystem::path log = m_Folder.Path() / (name + ".log");
        // A home of its own: a quality level another run stored in the shared preferences would replace the stage's.
        EXPECT_EQ(RunWithLog(ORVAN_PLAYER_PATH, {app.string(), "--host-device", "ci-small", "--host-seed", "1", "--host-frames", "3",
                      "--host-capture", Frame(name).parent_path().string(), "--host-capture-frames", "3", "--host-home",
                      (m_Folder.Path() / (name + "-home")).string()}, log), 0)
            << ReadWholeFile(log);
        return ReadWholeFile(log);
    }
    std::filesystem::path Frame(const std::string& name) const { return m_Folder.Path() / (name + "-frames") / kFrame; }
    // The checker's status and what it said.
    std::string Check(const std::string& forward, const std::string& deferred, bool reflection)
    {
        const std::filesystem::path log = m_Folder.Path() / "check.log";
        std::vector<std::string> arguments = {ORVAN_DEFERRED_CHECKER, Frame(forward).string(), Frame(deferred).string(), "--header", ORVAN_LIGHTING_HEADER};
        if (reflection)
            arguments.push_back("--reflection");
        const int status = RunWithLog("python3", arguments, log);
        return std::to_string(status) + ": " + ReadWholeFile(log);
    }
    static void ExpectCleanLog(const std::string& log)
    {
        std::istringstream lines(log);
        const std::regex unwanted(R"(Assertion failure|\b[Ee]rror\b|ERROR|not supported in this build: its cameras|draw their opaque objects forward)");
        for (std::string line; std::getline(lines, line);)
            EXPECT_FALSE(std::regex_search(line, unwanted)) << line;
    }

    orvan::test::TempFolder m_Folder;
};

TEST_F(DeferredLightingStageRun, BothDeferredPathsDrawWhatTheForwardPathDraws)
{
    Play("lighting", "forward");
    const std::string logs[4] = {Play("lighting-deferred", "deferred"), Play("lighting-deferred", "again"),
        Play("lighting-deferred", "ldr", true), Play("lighting-legacy-deferred", "legacy")};
    for (const std::string& log : logs)
        ExpectCleanLog(log);
    const std::string frame = ReadWholeFile(Frame("deferred"));
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame, ReadWholeFile(Frame("again")));

    const std::string deferred = Check("forward", "deferred", true);
    EXPECT_EQ(deferred.substr(0, 3), "0: ") << deferred;
    // Without HDR the lights multiply into G-buffer target 3 and the final pass draws the light into the camera target.
    const std::string ldr = Check("forward", "ldr", true);
    EXPECT_EQ(ldr.substr(0, 3), "0: ") << ldr;
    const std::string legacy = Check("forward", "legacy", false);
    EXPECT_EQ(legacy.substr(0, 3), "0: ") << legacy;
    // The checker sees the reflection: the forward frame in its place, or the deferred frame judged without it, fails.
    EXPECT_NE(Check("forward", "forward", true).substr(0, 3), "0: ");
    EXPECT_NE(Check("forward", "deferred", false).substr(0, 3), "0: ");
}
}
