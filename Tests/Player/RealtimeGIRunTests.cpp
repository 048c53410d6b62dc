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

#include "Kits/GIKit/GeoStream.h"
#include "Kits/GIKit/KitRadiosity.h"
#include "Kits/GIKit/KitSystems.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Tests/Player/PlayerRunSupport.h"
#include "Tests/Player/ProgramRuns.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/GIStageData.h"

namespace realtime_gi_run
{
using orvan::test::LinesMatching;
using orvan::test::ReadWholeFile;
using orvan::test::RunWithLog;
using namespace orvan::sample;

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

// A kit block of the stage's system read back from the app's data folder; null when it cannot be read.
template<typename Reader>
auto ReadStageBlock(const std::filesystem::path& app, const char* tag, Reader reader)
{
    const std::string bytes = ReadWholeFile(app / "Data" / kGIStageDataFolder / BuildGIDataRelativePath(GIStageSystemHash(), tag).c_str());
    Geo::MemoryInputStream stream(bytes.data(), bytes.size());
    return reader(stream);
}

float DecodeRGB9e5(uint32_t texel, int channel)
{
    const int exponent = int(texel >> 27) - 15 - 9;
    return std::ldexp(float((texel >> (9 * channel)) & 0x1FFu), exponent);
}

// Stage gi carries a system and a probe set under its first scene's GI folder: both load and join the kit without
// a message about missing data, the workers start, and the floor shows the light its texels gather from the wall's
// strip through the stored form factors (no sky, no lights, nothing reflected: the gather is the whole solve), each
// texel stored as RGB9e5. Two runs write the same log and the same frames.
TEST_F(RealtimeGIRun, TheGIStageFloorShowsTheStripsLightThroughTheStoredFormFactorsAndTwoRunsMatch)
{
    const std::string first = Play("gi", "gi-first", true);
    EXPECT_EQ(LinesMatching(first, std::regex(R"(Assertion failure|\b[Ee]rror\b|ERROR|Failed|is missing|GI.*not supported)")), std::vector<std::string>{})
        << first;
    EXPECT_EQ(LinesMatching(first, std::regex(R"(\] Setting up \d+ worker threads for Enlighten\.$)")).size(), 1u) << first;

    // What the floor's top texel row gathers, from the files the player read.
    const std::filesystem::path app = m_Folder.Path() / "gi-first-app";
    Enlighten::InputWorkspace* workspace =
        ReadStageBlock(app, kGIInputWorkspaceTag, [](Geo::IGeoInputStream& stream) { return Enlighten::ReadInputWorkspace(stream, ~0u); });
    Enlighten::RadSystemCore* core = ReadStageBlock(app, kGISystemCoreTag, [](Geo::IGeoInputStream& stream) { return Enlighten::ReadRadSystemCore(stream, 4); });
    ASSERT_TRUE(workspace != nullptr && core != nullptr);
    std::vector<Enlighten::InputCluster> clusters;
    Enlighten::ClusterRadiosity radiosity;
    ASSERT_TRUE(Enlighten::ParseInputClusters(*workspace, clusters));
    ASSERT_TRUE(Enlighten::ParseClusterRadiosity(*core, radiosity));
    Enlighten::FreeKitBlock(workspace);
    Enlighten::FreeKitBlock(core);
    ASSERT_EQ(clusters.size(), size_t(kGIOutputSize * kGIOutputSize));
    const player_runs::RgbaImage frame = player_runs::ReadPng(Frames("gi-first") / "frame-000006.png");
    ASSERT_GT(frame.width, 0u);
    const float pixelsPerUnit = float(frame.height) / 2.0f;
    const int32_t row = kGIFloorRows - 1;
    const float y = -kGIFloorHalfSize + (float(row) + 0.5f) * 2.0f * kGIFloorHalfSize / float(kGIFloorRows);
    int checked = 0;
    std::vector<int> reds;
    for (int32_t column = 0; column < kGIOutputSize; ++column)
    {
        const float x = -kGIFloorHalfSize + (float(column) + 0.5f) * 2.0f * kGIFloorHalfSize / float(kGIOutputSize);
        const int px = int(std::floor(float(frame.width) / 2.0f + x * pixelsPerUnit));
        const int py = int(std::floor(float(frame.height) / 2.0f - y * pixelsPerUnit));
        if (px < 0 || px >= int(frame.width))
            continue;
        const uint32_t texel = uint32_t(row * kGIOutputSize + column);
        float gathered[3] = {};
        for (uint32_t f = radiosity.firstFactor[texel]; f < radiosity.firstFactor[texel + 1]; ++f)
            for (int k = 0; k < 3; ++k)
                gathered[k] += radiosity.factors[f].factor * clusters[radiosity.factors[f].source].emission[k];
        const uint32_t stored = Enlighten::EncodeRGB9e5(gathered[0], gathered[1], gathered[2]);
        const std::vector<int> pixel = frame.At(uint32_t(px), uint32_t(py));
        for (int k = 0; k < 3; ++k)
        {
            const int expected = int(std::lround(std::min(DecodeRGB9e5(stored, k), 1.0f) * 255.0f));
            EXPECT_NEAR(pixel[size_t(k)], expected, 1) << "column " << column << " channel " << k;
        }
        reds.push_back(pixel[0]);
        ++checked;
    }
    EXPECT_GE(checked, 4);
    // The strip lies over the middle columns: the row is brightest there.
    ASSERT_FALSE(reds.empty());
    EXPECT_GT(reds[reds.size() / 2], 0);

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