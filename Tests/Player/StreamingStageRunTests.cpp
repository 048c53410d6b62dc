// Texture mip streaming in the real player on the Metal layer: stage streaming starts without streaming, so its
// far quad's 64 x 64 texture is uploaded at full size from the scene's resource file; a script switches to the
// quality level that streams within a budget smaller than the scene's textures, and the texture is uploaded again
// without its top two levels; a second script switches back and the texture returns at full size. The re-uploads
// are read on the loading thread, so each may land a frame later on a loaded machine: two runs write the same
// console and the same command log up to the first re-upload, and both re-upload within the frames the scripts set.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Player/ProgramRuns.h"
#include "Tests/Support/TempFolder.h"

namespace streaming_stage_run
{
using orvan::test::LinesMatching;
using orvan::test::ReadWholeFile;
using orvan::test::RunWithLog;

class StreamingStageRun : public ::testing::Test
{
protected:
    struct Run
    {
        std::string console;
        std::string metal;
    };

    Run Play(const std::string& name)
    {
        const std::filesystem::path app = m_Folder.Path() / (name + "-app");
        EXPECT_EQ(RunWithLog(ORVAN_SAMPLE_DATA_TOOL, {"streaming", app.string()}, m_Folder.Path() / (name + "-data.log")), 0)
            << ReadWholeFile(m_Folder.Path() / (name + "-data.log"));
        const std::filesystem::path log = m_Folder.Path() / (name + ".log");
        const std::filesystem::path metal = m_Folder.Path() / (name + "-metal.log");
        // A fresh home each run: the chosen quality level is kept in the preferences.
        EXPECT_EQ(RunWithLog(ORVAN_PLAYER_PATH, {app.string(), "--host-gpu", "metal", "--host-seed", "1", "--host-frames", "14",
                      "--host-home", (m_Folder.Path() / (name + "-home")).string(), "--host-metal-log", metal.string()}, log), 0)
            << ReadWholeFile(log);
        return {ReadWholeFile(log), ReadWholeFile(metal)};
    }

    orvan::test::TempFolder m_Folder;
};

// The index of each line that matches, in the order of the log.
std::vector<size_t> LineIndices(const std::string& text, const std::regex& pattern)
{
    std::vector<size_t> indices;
    std::istringstream in(text);
    size_t index = 0;
    for (std::string line; std::getline(in, line); ++index)
        if (std::regex_search(line, pattern))
            indices.push_back(index);
    return indices;
}

// The log up to the line the pattern first matches.
std::string LogBefore(const std::string& text, const std::regex& pattern)
{
    std::istringstream in(text);
    std::string before;
    for (std::string line; std::getline(in, line) && !std::regex_search(line, pattern);)
        before += line + "\n";
    return before;
}

void ExpectStreamedRun(const std::string& metal, const std::string& console)
{
    const std::regex full(R"(^texture T\d+ 2D \d+ 64x64 samples 1 .* levels 7$)");
    const std::regex reduced(R"(^texture T\d+ 2D \d+ 16x16 samples 1 .* levels 5$)");
    const std::regex present("^present ");
    const std::vector<size_t> fullAt = LineIndices(metal, full);
    const std::vector<size_t> reducedAt = LineIndices(metal, reduced);
    const std::vector<size_t> presents = LineIndices(metal, present);
    ASSERT_EQ(fullAt.size(), 2u) << metal;
    ASSERT_EQ(reducedAt.size(), 1u) << metal;
    ASSERT_GE(presents.size(), 14u);
    // Loaded at full size before the first frame; reduced after the switch on frame 3; full again after frame 9.
    auto framesBefore = [&presents](size_t line) {
        size_t count = 0;
        while (count < presents.size() && presents[count] < line)
            ++count;
        return count;
    };
    EXPECT_EQ(framesBefore(fullAt[0]), 0u);
    EXPECT_GE(framesBefore(reducedAt[0]), 3u);
    EXPECT_LT(framesBefore(reducedAt[0]), 9u);
    EXPECT_GE(framesBefore(fullAt[1]), 9u);
    // The reduced copy receives the five levels it keeps, each at its own size.
    std::smatch id;
    const std::vector<std::string> reducedLine = LinesMatching(metal, reduced);
    ASSERT_TRUE(std::regex_search(reducedLine[0], id, std::regex(R"(^texture (T\d+) )")));
    const std::vector<std::string> expected = {"replaceRegion " + id[1].str() + " level 0 slice 0 z 0 16x16",
        "replaceRegion " + id[1].str() + " level 1 slice 0 z 0 8x8", "replaceRegion " + id[1].str() + " level 2 slice 0 z 0 4x4",
        "replaceRegion " + id[1].str() + " level 3 slice 0 z 0 2x2", "replaceRegion " + id[1].str() + " level 4 slice 0 z 0 1x1"};
    EXPECT_EQ(LinesMatching(metal, std::regex("^replaceRegion " + id[1].str() + " ")), expected);
    EXPECT_EQ(LinesMatching(console, std::regex("FrameQualitySwitch: frame (3|9) sets quality level \\d+$")).size(), 2u) << console;
    EXPECT_EQ(LinesMatching(console, std::regex(R"(Assertion failure|\b[Ee]rror\b|ERROR)")), std::vector<std::string>{}) << console;
}

TEST_F(StreamingStageRun, TheTextureLosesItsTopLevelsWhileStreamingAndComesBackAtFullSizeWhenAScriptTurnsItOff)
{
    const Run first = Play("first");
    {
        SCOPED_TRACE("first run");
        ExpectStreamedRun(first.metal, first.console);
    }
    const Run second = Play("second");
    {
        SCOPED_TRACE("second run");
        ExpectStreamedRun(second.metal, second.console);
    }
    const std::regex reduced(R"(^texture T\d+ 2D \d+ 16x16 samples 1 .* levels 5$)");
    EXPECT_EQ(LogBefore(first.metal, reduced), LogBefore(second.metal, reduced));
    EXPECT_EQ(orvan::test::WithoutProcessFacts(first.console), orvan::test::WithoutProcessFacts(second.console));
}
}
