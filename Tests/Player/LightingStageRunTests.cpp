// Stage lighting in the real player on the small CI screen: the frame shows each cube's shadow on the floor where the
// frame checker's projection of the cube puts it (the sun's at (1 - strength) of the lit floor), the same scene with
// quality "shadows" 0 has none, no line says shadows are not supported, and two runs write the same frame and log.
// The probe-lit sphere shows the CPU's blend of the light probes in each of the three frames, the shiny sphere the
// CPU's blend of the two baked reflection probes it moves between, the beacon's halo is
// drawn over the background, the mirror cube shows the realtime probe's faces rendered in the player, the projector's
// cookie darkens the floor under it but not the cube whose shader ignores projectors, the spot light's lens flare fades
// in, a quad shows face 4 of the cube render texture a script rendered a camera into once (the same script's try with a
// cubemap that is not readable logs the engine's error, once), and the turning watch camera's culling group logs each
// change of its spheres.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Player/ProgramRuns.h"
#include "Tests/Support/TempFolder.h"

namespace lighting_stage_run
{
using orvan::test::ReadWholeFile;
using orvan::test::RunWithLog;
using orvan::test::WithoutRunFacts;

constexpr const char* kFrame = "frame-000003.png";

class LightingStageRun : public ::testing::Test
{
protected:
    // Writes the stage (plain: without shadows) and plays three frames of it, capturing the last.
    std::string Play(const std::string& name, bool plain)
    {
        const std::filesystem::path app = m_Folder.Path() / (name + "-app");
        std::vector<std::string> data = {"lighting", app.string()};
        if (plain)
            data.push_back("--plain");
        EXPECT_EQ(RunWithLog(ORVAN_SAMPLE_DATA_TOOL, data, m_Folder.Path() / (name + "-data.log")), 0)
            << ReadWholeFile(m_Folder.Path() / (name + "-data.log"));
        const std::filesystem::path log = m_Folder.Path() / (name + ".log");
        // A home of its own: a quality level another run stored in the shared preferences would replace the stage's.
        EXPECT_EQ(RunWithLog(ORVAN_PLAYER_PATH, {app.string(), "--host-device", "ci-small", "--host-seed", "1", "--host-frames", "3",
                      "--host-capture", Frames(name).string(), "--host-capture-frames", "all", "--host-home", (m_Folder.Path() / (name + "-home")).string()},
                      log), 0)
            << ReadWholeFile(log);
        return ReadWholeFile(log);
    }
    std::filesystem::path Frames(const std::string& name) const { return m_Folder.Path() / (name + "-frames"); }
    std::string Check(const std::string& shadowed, const std::string& plain)
    {
        const std::filesystem::path log = m_Folder.Path() / "check.log";
        const int status = RunWithLog("python3", {ORVAN_LIGHTING_CHECKER, (Frames(shadowed) / kFrame).string(), (Frames(plain) / kFrame).string(),
            "--header", ORVAN_LIGHTING_HEADER, "--probe-frames", (Frames(shadowed) / "frame-000001.png").string(),
            (Frames(shadowed) / "frame-000002.png").string(), (Frames(shadowed) / kFrame).string()}, log);
        return std::to_string(status) + ": " + ReadWholeFile(log);
    }

    orvan::test::TempFolder m_Folder;
};

TEST_F(LightingStageRun, ShadowsFallWhereTheCubesCastThemAndTwoRunsWriteTheSameFrame)
{
    const std::string logs[2] = {Play("first", false), Play("second", false)};
    const std::string plainLog = Play("plain", true);
    for (const std::string& log : {logs[0], logs[1], plainLog})
    {
        std::istringstream lines(log);
        const std::regex unwanted(R"(Assertion failure|\b[Ee]rror\b|ERROR|[Ss]hadow.*not supported|not supported.*[Ss]hadow|Screenspace|[Cc]ulling groups? (are|is) not supported|[Hh]alos are not supported|[Rr]eflection probes? (are|is) not supported|[Pp]rojectors are not supported)");
        for (std::string line; std::getline(lines, line);)
            EXPECT_FALSE(std::regex_search(line, unwanted)) << line;
    }
    EXPECT_EQ(WithoutRunFacts(logs[0]), WithoutRunFacts(logs[1]));
    for (const char* once : {"Unable to render to cubemap for camera with name 'CubeCamera'. Make sure it's marked as 'Readable'.",
             "CubemapCapture: render texture true, locked cubemap false"})
    {
        const size_t first = logs[0].find(once);
        EXPECT_NE(first, std::string::npos) << once;
        EXPECT_EQ(logs[0].find(once, first + 1), std::string::npos) << once;
    }
    const std::string first = ReadWholeFile(Frames("first") / kFrame);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, ReadWholeFile(Frames("second") / kFrame));
    EXPECT_NE(first, ReadWholeFile(Frames("plain") / kFrame));
    const std::string checked = Check("first", "plain");
    EXPECT_EQ(checked.substr(0, 3), "0: ") << checked;

    // The watch camera turns 45 degrees a frame: sphere 1 (to its right) comes into view and leaves again; the first
    // culling reports every sphere's band.
    std::vector<std::string> changes;
    std::istringstream lines(logs[0]);
    const std::regex change(R"(CullingGroup sphere \d (in)?visible band \d)");
    for (std::string line; std::getline(lines, line);)
    {
        std::smatch found;
        if (std::regex_search(line, found, change))
            changes.push_back(found.str());
    }
    const std::vector<std::string> expected = {"CullingGroup sphere 0 invisible band 2", "CullingGroup sphere 1 invisible band 1",
        "CullingGroup sphere 2 invisible band 1", "CullingGroup sphere 1 visible band 1", "CullingGroup sphere 1 invisible band 1"};
    EXPECT_EQ(changes, expected);
}

// The checker itself sees a frame without shadows: given the plain frame as the shadowed one, it fails.
TEST_F(LightingStageRun, TheCheckerRefusesAFrameWithoutShadows)
{
    Play("plain", true);
    const std::string checked = Check("plain", "plain");
    EXPECT_NE(checked.substr(0, 3), "0: ") << checked;
    EXPECT_NE(checked.find("sun's shadow"), std::string::npos) << checked;
}
}
