// Baked lightmaps across scenes in the real player: stage additive-lightmaps opens a scene with two non-directional
// lightmaps and "LitSpriteA" on lightmap 1, then adds a scene with one directional lightmap and "LitSpriteB" on its
// lightmap 0. The merge keeps the current mode and says so, appends the added lightmap after the first two and
// renumbers LitSpriteB to 2 once its scene has woken (its script still sees the stored 0 as it wakes); LitSpriteA
// keeps 1 before and after. Two runs log the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "Tests/Player/ProgramRuns.h"
#include "Tests/Support/TempFolder.h"

namespace additive_lightmaps_run
{
using orvan::test::LinesMatching;
using orvan::test::ReadWholeFile;
using orvan::test::RunWithLog;

class AdditiveLightmapsRun : public ::testing::Test
{
protected:
    std::string Play(const std::string& name)
    {
        const std::filesystem::path app = m_Folder.Path() / (name + "-app");
        EXPECT_EQ(RunWithLog(ORVAN_SAMPLE_DATA_TOOL, {"additive-lightmaps", app.string()}, m_Folder.Path() / (name + "-data.log")), 0)
            << ReadWholeFile(m_Folder.Path() / (name + "-data.log"));
        const std::filesystem::path log = m_Folder.Path() / (name + ".log");
        EXPECT_EQ(RunWithLog(ORVAN_PLAYER_PATH, {app.string(), "--host-seed", "1", "--host-frames", "8"}, log), 0) << ReadWholeFile(log);
        return ReadWholeFile(log);
    }

    orvan::test::TempFolder m_Folder;
};

// The text after the log line's process prefix.
std::vector<std::string> Messages(const std::vector<std::string>& lines)
{
    std::vector<std::string> messages;
    for (const std::string& line : lines)
        messages.push_back(line.substr(line.find("] ") + 2));
    return messages;
}

TEST_F(AdditiveLightmapsRun, TheAddedScenesRendererFollowsTheFirstScenesLightmapsAndTheModeWarningNamesBothModes)
{
    const std::string first = Play("first");
    const std::vector<std::string> expected = {
        "LightmapIndexLogger: LitSpriteA awake lightmap index 1",
        "LightmapIndexLogger: LitSpriteA frame 1 lightmap index 1",
        "LightmapIndexLogger: LitSpriteA frame 2 lightmap index 1",
        "FrameSceneLoader: frame 3 adds scene 1",
        "LightmapIndexLogger: LitSpriteA frame 3 lightmap index 1",
        "LightmapIndexLogger: LitSpriteB awake lightmap index 0",
        "The loaded level has a different lightmaps mode than the current one. Current: Non-Directional. Loaded: Directional. Will use: Non-Directional.",
        "LightmapIndexLogger: LitSpriteA frame 4 lightmap index 1",
        "LightmapIndexLogger: LitSpriteB frame 1 lightmap index 2",
        "LightmapIndexLogger: LitSpriteA frame 5 lightmap index 1",
        "LightmapIndexLogger: LitSpriteB frame 2 lightmap index 2",
    };
    EXPECT_EQ(Messages(LinesMatching(first, std::regex(R"(\] (LightmapIndexLogger|FrameSceneLoader): |\] The loaded level has)"))), expected)
        << first;
    EXPECT_EQ(LinesMatching(first, std::regex(R"(Assertion failure|\b[Ee]rror\b|ERROR)")), std::vector<std::string>{}) << first;

    const std::string second = Play("second");
    EXPECT_EQ(orvan::test::WithoutProcessFacts(first), orvan::test::WithoutProcessFacts(second));
}
}
