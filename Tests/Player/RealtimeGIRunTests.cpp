// Realtime GI in the real player. The camera-sprite stage's lighting settings enable realtime lightmaps,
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
    // capture: the frames of that list (as --host-capture-frames takes it) go to <name>-frames, and the run lasts
    // one frame past the last of them.
    std::string Play(const std::string& stage, const std::string& name, const std::string& capture = "")
    {
        const std::filesystem::path app = m_Folder.Path() / (name + "-app");
        EXPECT_EQ(RunWithLog(ORVAN_SAMPLE_DATA_TOOL, {stage, app.string()}, m_Folder.Path() / (name + "-data.log")), 0)
            << ReadWholeFile(m_Folder.Path() / (name + "-data.log"));
        const std::filesystem::path log = m_Folder.Path() / (name + ".log");
        const std::string last = capture.substr(capture.find_last_of(',') + 1);
        const std::string frames = capture.empty() ? "6" : std::to_string(std::stoi(last) + 1);
        std::vector<std::string> arguments = {app.string(), "--host-seed", "1", "--host-frames", frames};
        if (!capture.empty())
            arguments.insert(arguments.end(), {"--host-capture", Frames(name).string(), "--host-capture-frames", capture});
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
// a message about missing data and the workers start. The floor shows the light its texels gather through the
// stored form factors from the wall's strip, whose emission only the wall's META pass gives the kit, the flat ambient
// times each texel's sky visibility, and a realtime point light (what the floor reflects reaches only the wall,
// which reflects nothing). When the light turns red on frame 60, the floor's red stays
// and its green and blue fall to exactly the gathered strip light and ambient; the move by 0.0004 on frame 80 is too
// small to change the light's key, so frame 81 is frame 79. Each texel is RGB9e5; two runs write the same log and
// frames.
TEST_F(RealtimeGIRun, TheGIStageFloorShowsTheStripAmbientAndLampAndTheLampTurningRedLeavesTheGatheredShare)
{
    const std::string first = Play("gi", "gi-first", "6,59,61,79,81");
    EXPECT_EQ(LinesMatching(first, std::regex(R"(Assertion failure|\b[Ee]rror\b|ERROR|Failed|is missing|GI.*not supported)")), std::vector<std::string>{})
        << first;
    EXPECT_EQ(LinesMatching(first, std::regex(R"(\] Setting up \d+ worker threads for Enlighten\.$)")).size(), 1u) << first;
    EXPECT_EQ(LinesMatching(first, std::regex(R"(FrameLightChange: frame (60 sets the colour \(1, 0, 0\)|80 moves the light by 0\.0004)$)")).size(), 2u)
        << first;

    // What the floor's top texel row gathers without the lamp, from the files the player read.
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
    // The flat ambient in linear terms.
    const float ambient = std::pow((kGIAmbient + 0.055f) / 1.055f, 2.4f);
    const player_runs::RgbaImage white = player_runs::ReadPng(Frames("gi-first") / "frame-000059.png");
    const player_runs::RgbaImage red = player_runs::ReadPng(Frames("gi-first") / "frame-000061.png");
    ASSERT_TRUE(white.width > 0 && red.width == white.width);
    const float pixelsPerUnit = float(white.height) / 2.0f;
    const int32_t row = kGIFloorRows - 1;
    const float y = -kGIFloorHalfSize + (float(row) + 0.5f) * 2.0f * kGIFloorHalfSize / float(kGIFloorRows);
    int checked = 0;
    int lampLit = 0;
    for (int32_t column = 0; column < kGIOutputSize; ++column)
    {
        const float x = -kGIFloorHalfSize + (float(column) + 0.5f) * 2.0f * kGIFloorHalfSize / float(kGIOutputSize);
        const int px = int(std::floor(float(white.width) / 2.0f + x * pixelsPerUnit));
        const int py = int(std::floor(float(white.height) / 2.0f - y * pixelsPerUnit));
        if (px < 0 || px >= int(white.width))
            continue;
        const uint32_t texel = uint32_t(row * kGIOutputSize + column);
        float gathered[3];
        for (int k = 0; k < 3; ++k)
            gathered[k] = ambient * radiosity.skyVisibility[texel];
        for (uint32_t f = radiosity.firstFactor[texel]; f < radiosity.firstFactor[texel + 1]; ++f)
        {
            const uint32_t source = radiosity.factors[f].source;
            const bool strip = int32_t(source) / kGIOutputSize == kGIOutputSize - 1 && int32_t(source) % kGIOutputSize >= kGIStripFirst &&
                               int32_t(source) % kGIOutputSize <= kGIStripLast;
            for (int k = 0; k < 3; ++k)
                gathered[k] += radiosity.factors[f].factor * (strip ? kGIStripEmission[k] : clusters[source].emission[k]);
        }
        const uint32_t stored = Enlighten::EncodeRGB9e5(gathered[0], gathered[1], gathered[2]);
        const player_runs::RgbaPixel before = white.At(uint32_t(px), uint32_t(py));
        const player_runs::RgbaPixel after = red.At(uint32_t(px), uint32_t(py));
        EXPECT_NEAR(after[0], before[0], 1) << "column " << column;
        for (int k = 1; k < 3; ++k)
        {
            const int expected = int(std::lround(std::min(DecodeRGB9e5(stored, k), 1.0f) * 255.0f));
            EXPECT_NEAR(after[size_t(k)], expected, 1) << "column " << column << " channel " << k;
        }
        lampLit += before[1] >= after[1] + 3 ? 1 : 0;
        ++checked;
    }
    EXPECT_GE(checked, 4);
    EXPECT_GE(lampLit, 2);
    const std::string frame79 = ReadWholeFile(Frames("gi-first") / "frame-000079.png");
    ASSERT_FALSE(frame79.empty());
    EXPECT_EQ(frame79, ReadWholeFile(Frames("gi-first") / "frame-000081.png"));

    const std::string second = Play("gi", "gi-second", "6,81");
    EXPECT_EQ(orvan::test::WithoutProcessFacts(first), orvan::test::WithoutProcessFacts(second));
    for (const char* frame : {"frame-000006.png", "frame-000081.png"})
    {
        const std::string pixels = ReadWholeFile(Frames("gi-first") / frame);
        ASSERT_FALSE(pixels.empty()) << frame;
        EXPECT_EQ(pixels, ReadWholeFile(Frames("gi-second") / frame)) << frame;
    }
}
}
