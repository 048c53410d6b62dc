// The player program itself: --help prints every option and starts nothing; a run on the sample
// data reports no programming error and logs no error; two runs with the same options, data and
// input script write the same frames byte for byte, and the same log but for what belongs to the
// process (its id, addresses, the GL context's handle) and the wall-clock cost of unloading; and the
// level stage played from its own input script moves the level the same way twice.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <regex>
#include <sstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <png.h>

#include "Host/CrashReporter/CrashReporter.h"
#include "Host/Player/HostOptions.h"
#include "Modules/Audio/Public/mixer/AudioMixerRuntime.h"
#include "Runtime/Core/EngineVersion.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/TextRendering/CachedTextGenerator.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/PopulateTextGenerator.h"
#include "Tests/Player/ProgramRuns.h"
#include "Tests/Support/Objects/ObjectSystemStartup.h"
#include "Game/Flow/FlowText.h"
#include "Game/Stages/RenderProbe.h"
#include "Tests/Player/PlayerProgramRun.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TextRendering/FakeGlyphTextures.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/EffectsData.h"
#include "Tools/SampleData/LevelMenuColumn.h"
#include "Tools/SampleData/LevelHudLabels.h"
#include "Tools/SampleData/LevelHumanFigure.h"
#include "Tools/SampleData/LevelMenuPanels.h"
#include "Tools/SampleData/LevelSettingsPanel.h"
#include "Tools/SampleData/LevelSkins.h"
#include "Tools/SampleData/LevelUiSprites.h"
#include "Tools/SampleData/LevelSettingsScrolling.h"
#include "Tools/SampleData/LevelTextControls.h"
#include "Tools/SampleData/LevelAudioObjects.h"
#include "Tools/SampleData/LevelBoardObjects.h"
#include "Tools/SampleData/LevelFieldPiece.h"
#include "Tools/SampleData/LevelFlowObjects.h"
#include "Tools/SampleData/LevelPieceCountdown.h"
#include "Tools/SampleData/LevelMechanicsObjects.h"
#include "Tools/SampleData/LevelInputScript.h"
#include "Tools/SampleData/LevelTapSwitch.h"
#include "Tools/SampleData/LevelCameraRig.h"
#include "Tools/SampleData/LevelMixerObjects.h"
#include "Tools/SampleData/LevelParticleCues.h"
#include "Tools/SampleData/LevelSpriteEffects.h"
#include "Tools/SampleData/LevelSoundCues.h"
#include "Tools/SampleData/LevelRenderProbe.h"
#include "Tools/SampleData/LevelSpawnerPit.h"
#include "Tools/SampleData/LevelSprites.h"
#include "Tools/SampleData/MeasureStages.h"
#include "Tools/SampleData/ShotLayout.h"
#include "Tools/SampleData/RenderersData.h"
#include "Tools/SampleData/RenderersMaskObjects.h"
#include "Tools/SampleData/SampleFont.h"
#include "Tools/SampleData/SampleTextures.h"
#include "Tools/SampleData/UiTextData.h"
#include "Tools/SampleData/UiTextLayoutObjects.h"

namespace
{
using orvan::test::ProgramRun;
using orvan::test::RunProgram;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}


using orvan::test::LinesMatching;
using orvan::test::WithoutProcessFacts;

class PlayerRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"boot", (folder / "app").string()}, folder / "data.log");
        ASSERT_EQ(made.status, 0) << made.output;
    }

    ProgramRun Player(const std::vector<std::string>& options, const std::string& logName)
    {
        std::vector<std::string> arguments = {(folder / "app").string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return RunProgram(ORVAN_PLAYER_PATH, arguments, folder / logName);
    }

    orvan::test::TempFolder folder;
};

TEST_F(PlayerRunTest, HelpListsTheAppFolderAndEveryOptionAndStartsNothing)
{
    const ProgramRun run = Player({"--help"}, "help.log");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.output.starts_with("usage: orvan-player APP_FOLDER [engine options] [--host-* options]\n"))
        << run.output;
    for (const char* engineOption : {"-batchmode", "-nographics"})
        EXPECT_NE(run.output.find(std::string("  ") + engineOption), std::string::npos) << engineOption;
    for (const host::player::HostOptionHelp& option : host::player::HostOptionsHelp())
    {
        EXPECT_FALSE(option.text.empty()) << option.name << " has no help line";
        EXPECT_NE(run.output.find("  " + option.name), std::string::npos) << option.name;
    }
    EXPECT_EQ(run.output.find("Built from"), std::string::npos) << "the engine started";
}

// Without any argument the player prints its usage and fails as for a bad command line; --version prints the
// engine's version and starts nothing.
TEST_F(PlayerRunTest, NoArgumentPrintsTheUsageAndFailsAndVersionPrintsTheEngineVersion)
{
    const ProgramRun bare = RunProgram(ORVAN_PLAYER_PATH, {}, folder / "bare.log");
    EXPECT_EQ(bare.status, 2);
    EXPECT_TRUE(bare.output.starts_with("usage: orvan-player APP_FOLDER")) << bare.output;
    const ProgramRun version = Player({"--version"}, "version.log");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, std::string("orvan-player ") + kEngineVersionText + "\n");
}

TEST_F(PlayerRunTest, TheSampleRunReportsNoProgrammingErrorAndLogsNoError)
{
    const ProgramRun run = Player({"--host-frames", "10"}, "run.log");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Initialize engine version: "), std::string::npos) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Assertion failure|\b[Ee]rror\b|ERROR|No Info.plist)")),
              std::vector<std::string>{})
        << run.output;
}

TEST_F(PlayerRunTest, TwoRunsWithTheSameOptionsDataAndInputWriteTheSameBytes)
{
    // Touches, a pause and a resume, so game time, input and the pause path all take part.
    std::ofstream(folder / "input.jsonl")
        << "{\"frame\": 3, \"type\": \"touch\", \"touches\": [{\"id\": 1, \"phase\": \"began\", \"x\": 100, \"y\": 200}]}\n"
           "{\"frame\": 5, \"type\": \"touch\", \"touches\": [{\"id\": 1, \"phase\": \"ended\", \"x\": 120, \"y\": 220}]}\n"
           "{\"frame\": 8, \"type\": \"app\", \"event\": \"resign-active\"}\n"
           "{\"frame\": 10, \"type\": \"app\", \"event\": \"become-active\"}\n";
    const auto runOnce = [&](const std::string& name) {
        std::filesystem::remove_all(folder / "home");
        std::filesystem::remove_all(folder / "frames");
        const ProgramRun run = Player({"--host-frames", "24", "--host-capture", (folder / "frames").string(),
                                "--host-capture-frames", "every:6", "--host-input", (folder / "input.jsonl").string(),
                                "--host-seed", "7", "--host-home", (folder / "home").string()},
                               name + ".log");
        EXPECT_EQ(run.status, 0) << run.output;
        std::filesystem::rename(folder / "frames", folder / name);
        return WithoutProcessFacts(run.output);
    };
    const std::string first = runOnce("first");
    const std::string second = runOnce("second");
    EXPECT_EQ(first, second);
    EXPECT_NE(first.find("-> applicationWillResignActive()\n-> applicationDidBecomeActive()"), std::string::npos) << first;

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "first"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names, (std::vector<std::string>{"frame-000006.png", "frame-000012.png", "frame-000018.png",
                                               "frame-000024.png"}));
    for (const std::string& name : names)
        EXPECT_EQ(ReadFile(folder / "first" / name), ReadFile(folder / "second" / name)) << name;
}

TEST_F(PlayerRunTest, AWaveOutputRunWritesTheBlocksItsFramesMadeDueTheSameBytesTwice)
{
    const auto runOnce = [&](const std::string& name) {
        const std::filesystem::path wave = folder / (name + ".wav");
        const ProgramRun run = Player({"--host-frames", "30", "--host-audio", "wave:" + wave.string()}, name + ".log");
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(LinesMatching(run.output, std::regex(R"(\b[Ee]rror\b|FMOD)")), std::vector<std::string>{}) << run.output;
        return ReadFile(wave);
    };
    const std::string first = runOnce("first");
    EXPECT_EQ(first, runOnce("second"));
    ASSERT_GT(first.size(), 44u);
    const auto u16 = [&](size_t at) { return static_cast<uint8_t>(first[at]) | static_cast<uint8_t>(first[at + 1]) << 8; };
    const auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at)) | static_cast<uint32_t>(u16(at + 2)) << 16; };
    EXPECT_EQ(first.substr(0, 4), "RIFF");
    EXPECT_EQ(u16(20), 3);       // float samples
    EXPECT_EQ(u16(22), 2);       // stereo, the default speaker mode
    EXPECT_EQ(u32(24), 48000u);
    // 30 presented frames are the start-up's first one and 29 display ticks at 30 a second: 29/30 s made
    // 45 whole blocks of 1024 frames due; nothing plays, so every sample is silent.
    EXPECT_EQ(u32(40), 45u * 1024 * 2 * 4);
    EXPECT_EQ(first.size(), 44u + 45 * 1024 * 2 * 4);
    EXPECT_EQ(first.find_first_not_of('\0', 44), std::string::npos);
}

// An RGBA image read from a PNG file, rows top-down; empty when the file cannot be read.
struct RgbaImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;

    std::vector<int> At(uint32_t x, uint32_t y) const
    {
        const uint8_t* p = pixels.data() + (size_t(y) * width + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

RgbaImage ReadPng(const std::filesystem::path& path)
{
    RgbaImage result;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return result;
    image.format = PNG_FORMAT_RGBA;
    result.pixels.resize(PNG_IMAGE_SIZE(image));
    result.width = image.width;
    result.height = image.height;
    if (!png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr))
        result.pixels.clear();
    return result;
}

// Writes the stage and plays it for two frames: the second frame, once the run ended well and its
// log has no line the pattern matches; empty when the data or the run failed.
RgbaImage PlayStageSecondFrame(const std::filesystem::path& folder, const std::string& stage, const char* unwanted)
{
    const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {stage, (folder / stage).string()}, folder / (stage + "-data.log"));
    EXPECT_EQ(made.status, 0) << made.output;
    if (made.status != 0)
        return {};
    const std::filesystem::path frames = folder / (stage + "-frames");
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH, {(folder / stage).string(), "--host-frames", "2", "--host-capture", frames.string()},
        folder / (stage + "-run.log"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(unwanted)), std::vector<std::string>{}) << run.output;
    return run.status == 0 ? ReadPng(frames / "frame-000002.png") : RgbaImage{};
}

// Writes the stage into the folder and plays it with the options, capturing into the folder's frames folder; the
// tool's and the player's logs are named after the frames folder.
ProgramRun PlayStageCapturing(const std::filesystem::path& folder, const char* stage, const char* frames, const std::vector<std::string>& options)
{
    const std::filesystem::path app = folder / stage;
    const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {stage, app.string()}, folder / (std::string(frames) + "-data.log"));
    EXPECT_EQ(made.status, 0) << made.output;
    std::vector<std::string> arguments = {app.string(), "--host-capture", (folder / frames).string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return RunProgram(ORVAN_PLAYER_PATH, arguments, folder / (std::string(frames) + "-run.log"));
}

// Whether every pixel within the radius of (x, y) has its colour (false near the image's borders).
bool FlatAround(const RgbaImage& image, uint32_t x, uint32_t y, uint32_t radius)
{
    if (x < radius || y < radius || x + radius >= image.width || y + radius >= image.height)
        return false;
    const std::vector<int> centre = image.At(x, y);
    for (uint32_t dy = y - radius; dy <= y + radius; ++dy)
        for (uint32_t dx = x - radius; dx <= x + radius; ++dx)
            if (image.At(dx, dy) != centre)
                return false;
    return true;
}

// The camera's clear colour in 8-bit channels.
std::vector<int> MainCameraBackground()
{
    std::vector<int> background;
    for (float channel : orvan::sample::kMainCameraBackground)
        background.push_back(int(std::lround(channel * 255.0f)));
    return background;
}

// Stage camera-sprite played for two frames: the captured frame shows the sample checker's exact
// texels at the centres of the sprite's texels and the camera's clear colour in the corners. The
// camera is orthographic with half-height 1, so a unit is half the frame's height; the sprite is
// one unit wide (4 pixels per unit), centred on the origin, texel row 0 at the bottom.
TEST_F(PlayerRunTest, TheCameraSpriteStageDrawsTheCheckerOverTheClearColour)
{
    const RgbaImage frame = PlayStageSecondFrame(folder.Path(), "camera-sprite", R"(Assertion failure|\b[Ee]rror\b|ERROR|not available)");
    ASSERT_FALSE(frame.pixels.empty());

    const std::vector<int> background = MainCameraBackground();
    for (const auto& [x, y] : {std::pair<uint32_t, uint32_t>{0, 0}, {frame.width - 1, 0}, {0, frame.height - 1},
             {frame.width - 1, frame.height - 1}})
        EXPECT_EQ(frame.At(x, y), background) << "corner " << x << ", " << y;

    const std::vector<uint8_t> texels = SampleCheckerTexels();
    const double unit = frame.height / 2.0;
    const double texel = unit / 4.0;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            const double x = frame.width / 2.0 + (column - 1.5) * texel;
            const double yFromBottom = frame.height / 2.0 + (row - 1.5) * texel;
            const size_t t = size_t(row * 4 + column) * 4;
            const std::vector<int> expected = {texels[t], texels[t + 1], texels[t + 2], texels[t + 3]};
            EXPECT_EQ(frame.At(uint32_t(x), uint32_t(frame.height - yFromBottom)), expected) << "texel " << column << ", " << row;
        }
    }
}

// Stage renderers played for two frames: the plain quad (a quad list the device draws from its
// triangle copy), the compressed one and the one whose vertex bytes only live in the resource file
// each show their exact vertex colour over their whole inner area, and the clear colour just
// beside them. The camera is as in stage camera-sprite: a unit is half the frame's height.
TEST_F(PlayerRunTest, TheRenderersStageDrawsItsPlainCompressedAndStreamedQuadsExactly)
{
    const RgbaImage frame = PlayStageSecondFrame(folder.Path(), "renderers",
        R"(Assertion failure|\b[Ee]rror\b|ERROR|not available|Failed loading|abnormal mesh bounds|Corrupt compressed mesh)");
    ASSERT_FALSE(frame.pixels.empty());

    const std::vector<int> background = MainCameraBackground();
    const double unit = frame.height / 2.0;
    auto pixelAt = [&](double x, double y) { return frame.At(uint32_t(frame.width / 2.0 + x * unit), uint32_t(frame.height / 2.0 - y * unit)); };
    const char* const names[3] = {"plain", "compressed", "streamed"};
    const double half = orvan::sample::kQuadSize / 2.0;
    for (int q = 0; q < 3; ++q)
    {
        SCOPED_TRACE(names[q]);
        const std::vector<int> colour(orvan::sample::kQuadColours[q], orvan::sample::kQuadColours[q] + 4);
        const double cx = orvan::sample::kQuadCentresX[q];
        const double cy = orvan::sample::kQuadCentreY;
        // Both triangles of each quad, near every corner and at the centre.
        for (const auto& [dx, dy] : {std::pair<double, double>{0, 0}, {-0.8, -0.8}, {0.8, -0.8}, {0.8, 0.8}, {-0.8, 0.8}})
            EXPECT_EQ(pixelAt(cx + dx * half, cy + dy * half), colour) << "at " << dx << ", " << dy;
        for (const auto& [dx, dy] : {std::pair<double, double>{-1.2, 0}, {1.2, 0}, {0, 1.2}, {0, -1.2}})
            EXPECT_EQ(pixelAt(cx + dx * half, cy + dy * half), background) << "beside, at " << dx << ", " << dy;
    }
}

// Stage renderers' line in the real player: red at its start, blue at its end, the blend of both at
// its corner, and the clear colour just outside its width and inside its bend.
TEST_F(PlayerRunTest, TheRenderersStageDrawsItsLineFromRedToBlueAcrossItsSpan)
{
    const RgbaImage frame = PlayStageSecondFrame(folder.Path(), "renderers",
        R"(Assertion failure|\b[Ee]rror\b|ERROR|not available|too many vertices)");
    ASSERT_FALSE(frame.pixels.empty());
    const std::vector<int> background = MainCameraBackground();
    const double unit = frame.height / 2.0;
    auto pixelAt = [&](double x, double y) { return frame.At(uint32_t(frame.width / 2.0 + x * unit), uint32_t(frame.height / 2.0 - y * unit)); };
    const auto& p = orvan::sample::kLinePositions;
    auto along = [&](int a, int b, double t, int axis) { return p[a][axis] + (p[b][axis] - p[a][axis]) * t; };

    const std::vector<int> nearStart = pixelAt(along(0, 1, 0.1, 0), along(0, 1, 0.1, 1));
    EXPECT_GT(nearStart[0], 200);
    EXPECT_LT(nearStart[2], 60);
    const std::vector<int> nearEnd = pixelAt(along(1, 2, 0.9, 0), along(1, 2, 0.9, 1));
    EXPECT_LT(nearEnd[0], 60);
    EXPECT_GT(nearEnd[2], 200);
    const std::vector<int> corner = pixelAt(p[1][0], p[1][1]);
    EXPECT_NEAR(corner[0], 128, 24);
    EXPECT_NEAR(corner[2], 128, 24);
    EXPECT_EQ(corner[1], 0);
    const double half = orvan::sample::kLineWidth / 2.0;
    EXPECT_EQ(pixelAt(p[1][0], p[1][1] + 1.3 * half), background) << "above the corner";
    EXPECT_EQ(pixelAt(p[1][0], p[1][1] - 2.5 * half), background) << "inside the bend";
}

// Stage renderers' sprite mask in the real player: the inside sprite shows its colour only within
// the circle and the checker beside it, the outside sprite only beyond the circle; the sprite that
// names the atlas shows the atlas page's texels, not its own grey texture, and so does the sprite
// that only carries the tag of an atlas the stage's script hands over when asked, once.
TEST_F(PlayerRunTest, TheRenderersStageMasksItsSpritesByTheCircleAndDrawsThePackedSpriteFromItsAtlas)
{
    namespace s = orvan::sample;
    const RgbaImage frame = PlayStageSecondFrame(folder.Path(), "renderers", R"(Assertion failure|\b[Ee]rror\b|ERROR|not available|Invalid layer)");
    ASSERT_FALSE(frame.pixels.empty());
    const double unit = frame.height / 2.0;
    auto pixelAt = [&](double x, double y) { return frame.At(uint32_t(frame.width / 2.0 + x * unit), uint32_t(frame.height / 2.0 - y * unit)); };
    // The checker is one unit wide around the origin, four texels a side, row 0 at the bottom.
    const std::vector<uint8_t> texels = SampleCheckerTexels();
    auto checkerAt = [&](double x, double y) {
        const size_t t = (size_t((y + 0.5) * 4.0) * 4 + size_t((x + 0.5) * 4.0)) * 4;
        return std::vector<int>{texels[t], texels[t + 1], texels[t + 2], texels[t + 3]};
    };
    const double cy = s::kMaskCentre[1];
    const double half = s::kMaskedSpriteSize / 2.0;
    struct MaskedPoint
    {
        const char* what;
        int sprite;
        double x;
        bool shown;
    };
    // Each sprite's far edge lies outside the circle, its near part inside it.
    const MaskedPoint points[] = {
        {"inside sprite, within the circle", 0, s::kMaskCentre[0] - 0.05, true},
        {"inside sprite, beyond the circle", 0, s::kMaskedSpriteCentresX[0] - half * 0.9, false},
        {"outside sprite, within the circle", 1, s::kMaskCentre[0] + 0.05, false},
        {"outside sprite, beyond the circle", 1, s::kMaskedSpriteCentresX[1] + half * 0.9, true},
    };
    for (const MaskedPoint& point : points)
    {
        SCOPED_TRACE(point.what);
        const std::vector<int> colour(s::kMaskedSpriteColours[point.sprite], s::kMaskedSpriteColours[point.sprite] + 4);
        EXPECT_EQ(pixelAt(point.x, cy), point.shown ? colour : checkerAt(point.x, cy));
    }
    // Each packed sprite shows its half of the atlas page, the second only once the script answered.
    const char* const packed[2] = {"packed by reference", "packed by tag"};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(packed[i]);
        const std::vector<int> half(s::kAtlasHalfColours[i], s::kAtlasHalfColours[i] + 4);
        for (const auto& [dx, dy] : {std::pair<double, double>{0, 0}, {-0.8, -0.8}, {0.8, 0.8}})
            EXPECT_EQ(pixelAt(s::kPackedSpriteCentres[i][0] + dx * s::kPackedSpriteSize / 2.0, s::kPackedSpriteCentres[i][1] + dy * s::kPackedSpriteSize / 2.0),
                half) << "at " << dx << ", " << dy;
    }
    const std::string log = ReadFile(folder.Path() / "renderers-run.log");
    EXPECT_EQ(LinesMatching(log, std::regex("AtlasRequestListener handed over atlas RenderersAtlas$")).size(), 1u) << log;
    EXPECT_EQ(LinesMatching(log, std::regex("wasn't listened to|Exception triggering")), std::vector<std::string>{}) << log;
}

// Stage renderers' trail in the real player: the script moves the trail's object a fixed step each
// frame, so the white ribbon reaches from near its start to where the object is: at frame 10 it
// ends short of a point the frame-20 ribbon covers, and ahead of the object the checker shows.
TEST_F(PlayerRunTest, TheRenderersStageTrailFollowsItsMovingObject)
{
    namespace s = orvan::sample;
    const std::filesystem::path app = folder.Path() / "trail";
    const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"renderers", app.string()}, folder.Path() / "trail-data.log");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::filesystem::path frames = folder.Path() / "trail-frames";
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH, {app.string(), "--host-frames", "20", "--host-capture", frames.string(), "--host-capture-frames", "10,20"}, folder.Path() / "trail-run.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Assertion failure|\b[Ee]rror\b|ERROR|too many vertices)")), std::vector<std::string>{}) << run.output;
    const RgbaImage early = ReadPng(frames / "frame-000010.png");
    const RgbaImage late = ReadPng(frames / "frame-000020.png");
    ASSERT_FALSE(early.pixels.empty());
    ASSERT_FALSE(late.pixels.empty());
    const std::vector<int> white = {255, 255, 255, 255};
    auto pixelAt = [](const RgbaImage& frame, double x, double y) {
        const double unit = frame.height / 2.0;
        return frame.At(uint32_t(frame.width / 2.0 + x * unit), uint32_t(frame.height / 2.0 - y * unit));
    };
    const double y = s::kTrailStart[1];
    const double x0 = s::kTrailStart[0];
    // Steps moved by the frame: about 10 and 20; points a few steps inside those reaches.
    struct TrailPoint
    {
        const RgbaImage* frame;
        const char* what;
        double steps;
        bool covered;
    };
    const TrailPoint points[] = {
        {&early, "frame 10, near the start", 3, true},
        {&early, "frame 10, behind the object", 7, true},
        {&early, "frame 10, ahead of the object", 15, false},
        {&late, "frame 20, near the start", 3, true},
        {&late, "frame 20, where frame 10 had not reached", 15, true},
        {&late, "frame 20, ahead of the object", 26, false},
    };
    for (const TrailPoint& point : points)
    {
        SCOPED_TRACE(point.what);
        const std::vector<int> seen = pixelAt(*point.frame, x0 + point.steps * s::kTrailStepX, y);
        if (point.covered)
            EXPECT_EQ(seen, white);
        else
            EXPECT_NE(seen, white);
    }
    // Only the ribbon's width: just above and below it the checker shows.
    for (const double dy : {-0.8, 0.8})
        EXPECT_NE(pixelAt(late, x0 + 10 * s::kTrailStepX, y + dy * s::kTrailWidth), white) << "off the ribbon by " << dy;
}

// Stage physics in the real player, stepped in order and in jobs: a small pile stepped at 1/60 s lands and sleeps,
// and the stage's script logs its frames, a median frame time and the sleeping bodies it read through the body's
// own call. The bullet ball stops at the thin wall in the one step with an impact island while its twin jumps it;
// the last frame shows the bullet just left of the wall and no twin on its line.
TEST_F(PlayerRunTest, ThePhysicsStageLogsItsFramesItsPileFallsAsleepAndItsBulletStopsAtTheWall)
{
    for (const bool jobs : {false, true})
    {
        SCOPED_TRACE(jobs ? "jobs" : "in order");
        const std::string name = jobs ? "pile-jobs" : "pile";
        std::vector<std::string> stageArguments = {"physics", (folder / name).string(), "--count", "12"};
        if (jobs)
            stageArguments.push_back("--jobs");
        const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, stageArguments, folder / (name + "-data.log"));
        ASSERT_EQ(made.status, 0) << made.output;
        const std::filesystem::path frames = folder / (name + "-frames");
        const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH, {(folder / name).string(), "--host-frames", "150",
            "--host-capture", frames.string(), "--host-capture-frames", "150"}, folder / (name + "-run.log"));
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Assertion failure|\b[Ee]rror\b|ERROR|not available|xception|[Ww]arning)")),
            std::vector<std::string>{}) << run.output;
        const std::vector<std::string> summary =
            LinesMatching(run.output, std::regex(R"(Stage physics: 151 frames, median frame [0-9]+\.[0-9]{3} ms, 12 of 12 bodies asleep)"));
        EXPECT_EQ(summary.size(), 1u) << run.output;
        EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Stage physics: bullet at x [0-9.]+, stopped before the wall)")).size(), 1u)
            << run.output;
        EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Stage physics: twin at x [0-9.]+, past the wall)")).size(), 1u) << run.output;
        // The bullet's second step is its only impact; the twin never has one.
        const std::vector<std::string> impactSteps =
            LinesMatching(run.output, std::regex(R"(2D physics step [0-9]+: [0-9]+ island batches, [0-9]+ impact islands)"));
        ASSERT_EQ(impactSteps.size(), 1u) << run.output;
        EXPECT_TRUE(std::regex_search(impactSteps[0], std::regex(R"(2D physics step 2: [1-9][0-9]* island batches, 1 impact islands)")))
            << impactSteps[0];

        const RgbaImage frame = ReadPng(frames / "frame-000150.png");
        ASSERT_FALSE(frame.pixels.empty());
        const orvan::sample::PhysicsStageLayout layout = orvan::sample::MakePhysicsStageLayout(12);
        const double unit = frame.height / (2.0 * layout.cameraSize);
        auto pixelAt = [&](double x, double y) {
            return frame.At(uint32_t(frame.width / 2.0 + x * unit), uint32_t(frame.height / 2.0 - (y - layout.cameraY) * unit));
        };
        const std::vector<int> background = MainCameraBackground();
        const double bulletY = layout.wallY - 0.5 * orvan::sample::kShotBallSpacing;
        const double twinY = layout.wallY + 0.5 * orvan::sample::kShotBallSpacing;
        const double wallLeft = layout.wallX - 0.5 * orvan::sample::kShotWallWidth;
        // The ball's middle, a radius left of the wall's face; clear sky from a ball's width past the wall.
        EXPECT_NE(pixelAt(wallLeft - 0.5 * orvan::sample::kShotBallSize, bulletY), background);
        for (double dx = 0.2; dx < 2.0; dx += 0.1)
        {
            EXPECT_EQ(pixelAt(layout.wallX + dx, bulletY), background) << "right of the wall, " << dx;
            EXPECT_EQ(pixelAt(layout.wallX - dx - 0.2, twinY), background) << "left of the wall on the twin's line, " << dx;
        }
    }
}

// Stage sprites with --moving: the script moves every sprite between two frames, so the frames differ, and its
// summary names the moving stage.
TEST_F(PlayerRunTest, TheMovingSpritesStageMovesItsSpritesEveryFrame)
{
    const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"sprites", (folder / "moving").string(), "--count", "6", "--moving"},
        folder / "moving-data.log");
    ASSERT_EQ(made.status, 0) << made.output;
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH, {(folder / "moving").string(), "--host-frames", "3", "--host-capture",
        (folder / "frames").string(), "--host-capture-frames", "2,3"}, folder / "moving-run.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Stage sprites \(moving\): 4 frames, median frame)")).size(), 1u) << run.output;
    const RgbaImage second = ReadPng(folder / "frames" / "frame-000002.png");
    const RgbaImage third = ReadPng(folder / "frames" / "frame-000003.png");
    ASSERT_FALSE(second.pixels.empty());
    ASSERT_EQ(second.pixels.size(), third.pixels.size());
    size_t changed = 0, drawn = 0;
    for (uint32_t y = 0; y < second.height; ++y)
        for (uint32_t x = 0; x < second.width; ++x)
        {
            changed += second.At(x, y) != third.At(x, y) ? 1 : 0;
            drawn += second.At(x, y)[2] != 191 ? 1 : 0;
        }
    // Six 16 x 16 sprites, each a quarter unit (4 pixels) off from where it was.
    EXPECT_GE(drawn, 6u * 200u);
    EXPECT_GE(changed, 6u * 16u);
}

// The text mesh "Score 0" of stage ui-text laid out again in this process with the same font,
// with every glyph's FreeType bitmap kept in a texture of its own: each glyph quad's pixels as the
// frame should show them, white text of that coverage over the camera's clear colour. The mesh is
// centred on (0, 0.6) and one layout unit is one screen pixel.
struct ExpectedGlyphPixels
{
    uint32_t x, y;
    double coverage;
};

// The object system and the font class, once per process, before a font is made here.
void StartTextLayout()
{
    static bool started = [] {
        RunObjectSystemStartup();
        TextRendering::InitializeFontClass();
        return true;
    }();
    (void)started;
}

std::vector<std::vector<ExpectedGlyphPixels>> LayOutScoreGlyphs(double frameWidth, double frameHeight)
{
    StartTextLayout();
    static orvan::test::FakeGlyphTextures textures;
    TextRendering::SetFontTextureServices(&textures);
    TextRendering::Font* texture = CreateObject<TextRendering::Font>(kMemResource);
    textures.AddTexture(texture->GetInstanceID());
    TextRendering::Font* font = CreateObject<TextRendering::Font>(kMemResource);
    font->Reset();
    EXPECT_TRUE(orvan::sample::FillDefaultFont(*font, orvan::sample::ReadDefaultFontFile(), texture->GetInstanceID()));
    font->AwakeAfterLoad(kDidLoadFromDisk);

    const std::u16string text(orvan::sample::kScoreText, orvan::sample::kScoreText + std::strlen(orvan::sample::kScoreText));
    TextRendering::TextGeneratorRequest request;
    request.text = reinterpret_cast<const uint16_t*>(text.data());
    request.length = int(text.size());
    request.anchor = TextRendering::kTextAnchorMiddleCenter;
    request.alignment = TextRendering::kLineAlignmentCenter;
    request.richText = true;
    request.fontSize = 32;
    TextRendering::CachedTextGenerator* generator = TextRendering::GetCachedTextGenerator(request, font);
    std::vector<std::vector<ExpectedGlyphPixels>> glyphs;
    if (generator == nullptr)
        return glyphs;
    const Rectf& bounds = generator->GetBounds();
    Vector2f offset = generator->OffsetInRect(Rectf(0, 0, -bounds.width, 2 * bounds.height));
    offset.x += bounds.width / 2;
    const orvan::test::FakeGlyphTextures::Image& image = textures.Texture(texture->GetInstanceID());
    // Layout y grows downward; the mesh's origin is 0.6 units (0.3 frame heights) above the centre.
    const double originX = frameWidth / 2.0 + offset.x, originY = frameHeight / 2.0 - 0.3 * frameHeight - offset.y;
    const dynamic_array<TextRendering::GlyphVertex>& vertices = generator->GetVertices();
    for (size_t q = 0; q + 3 < vertices.size(); q += 4)
    {
        const TextRendering::GlyphVertex* v = vertices.data() + q;
        std::vector<ExpectedGlyphPixels> pixels;
        const double x0 = originX + v[0].position.x, x1 = originX + v[1].position.x;
        const double y0 = originY + v[0].position.y, y1 = originY + v[3].position.y;
        for (int py = int(std::ceil(y0 - 0.5)); py + 0.5 < y1; ++py)
        {
            for (int px = int(std::ceil(x0 - 0.5)); px + 0.5 < x1; ++px)
            {
                const double s = (px + 0.5 - x0) / (x1 - x0), t = (py + 0.5 - y0) / (y1 - y0);
                const double u = v[0].uv.x + s * (v[1].uv.x - v[0].uv.x) + t * (v[3].uv.x - v[0].uv.x);
                const double w = v[0].uv.y + s * (v[1].uv.y - v[0].uv.y) + t * (v[3].uv.y - v[0].uv.y);
                const int tx = std::clamp(int(u * image.width), 0, image.width - 1);
                const int ty = std::clamp(int(w * image.height), 0, image.height - 1);
                pixels.push_back({uint32_t(px), uint32_t(py), image.device[size_t(ty) * size_t(image.width) + size_t(tx)] / 255.0});
            }
        }
        glyphs.push_back(std::move(pixels));
    }
    TextRendering::ClearTextGeneratorCache();
    TextRendering::SetFontTextureServices(nullptr);
    return glyphs;
}

// A centred UI text label in the built-in font: its rect's centre on the canvas (canvas units grow upward from the
// screen's centre, one a screen pixel) and its size, or none when a size fitter makes it as large as its text.
struct UiLabelPlacement
{
    const char* text;
    int32_t fontSize;
    float centreX, centreY;
    float width = -1.0f, height = -1.0f;
    // A best-fitted label's smallest and largest sizes; none when 0.
    int32_t fitMinSize = 0, fitMaxSize = 0;
};

// A UI text label laid out again in this process as the UI text lays it out: a fitted one measured without bounds
// for the size fitter's width and then height; drawn in its rect around its pivot at the label's place; each glyph
// quad's pixels as the frame should show them.
std::vector<std::vector<ExpectedGlyphPixels>> LayOutLabelGlyphs(double frameWidth, double frameHeight, const UiLabelPlacement& placement)
{
    StartTextLayout();
    static orvan::test::FakeGlyphTextures labelTextures;
    TextRendering::SetFontTextureServices(&labelTextures);
    TextRendering::Font* texture = CreateObject<TextRendering::Font>(kMemResource);
    labelTextures.AddTexture(texture->GetInstanceID());
    TextRendering::Font* font = CreateObject<TextRendering::Font>(kMemResource);
    font->Reset();
    EXPECT_TRUE(orvan::sample::FillDefaultFont(*font, orvan::sample::ReadDefaultFontFile(), texture->GetInstanceID()));
    font->AwakeAfterLoad(kDidLoadFromDisk);
    const std::u16string text(placement.text, placement.text + std::strlen(placement.text));
    const uint16_t* units = reinterpret_cast<const uint16_t*>(text.data());
    TextRendering::TextGenerationSettings settings;
    settings.font = font;
    settings.fontSize = placement.fontSize;
    settings.bestFit = placement.fitMaxSize > 0;
    settings.bestFitMinSize = placement.fitMinSize;
    settings.bestFitMaxSize = placement.fitMaxSize;
    settings.richText = true;
    settings.anchor = TextRendering::kTextAnchorMiddleCenter;
    settings.pivot = Vector2f(0.5f, 0.5f);
    settings.measureUnbounded = true;
    settings.widthMode = 1;
    settings.heightMode = 1;
    TextRendering::TextGeneratorResults measured;
    uint32_t errors = 0;
    float width = placement.width, height = placement.height;
    if (width < 0.0f)
    {
        TextRendering::PopulateTextGenerator(measured, units, int(text.size()), settings, errors);
        width = measured.extentWidth;
        settings.widthMode = TextRendering::kWidthModeWrap;
        settings.extents = Vector2f(width, 0.0f);
        TextRendering::PopulateTextGenerator(measured, units, int(text.size()), settings, errors);
        height = measured.extentHeight;
    }
    settings.widthMode = TextRendering::kWidthModeWrap;
    settings.measureUnbounded = false;
    settings.heightMode = 0;
    settings.extents = Vector2f(width, height);
    TextRendering::TextGeneratorResults drawn;
    TextRendering::PopulateTextGenerator(drawn, units, int(text.size()), settings, errors);
    const orvan::test::FakeGlyphTextures::Image& image = labelTextures.Texture(texture->GetInstanceID());
    std::vector<std::vector<ExpectedGlyphPixels>> glyphs;
    // Canvas units grow upward from the screen's centre; frame rows count from the top.
    auto toFrame = [&](const Vector3f& p) {
        return Vector2f(float(frameWidth / 2.0 + placement.centreX + p.x), float(frameHeight / 2.0 - (placement.centreY + p.y)));
    };
    // The last quad is the end of the text.
    for (size_t q = 0; q + 7 < drawn.vertices.size(); q += 4)
    {
        const TextRendering::UIVertex* v = drawn.vertices.data() + q;
        const Vector2f a = toFrame(v[0].position), b = toFrame(v[1].position), d = toFrame(v[3].position), c = toFrame(v[2].position);
        const Vector2f ex = b - a, ey = d - a;
        const double lengthX = double(ex.x) * ex.x + double(ex.y) * ex.y, lengthY = double(ey.x) * ey.x + double(ey.y) * ey.y;
        if (lengthX <= 0.0 || lengthY <= 0.0)
            continue;
        const double minX = std::min({a.x, b.x, c.x, d.x}), maxX = std::max({a.x, b.x, c.x, d.x});
        const double minY = std::min({a.y, b.y, c.y, d.y}), maxY = std::max({a.y, b.y, c.y, d.y});
        std::vector<ExpectedGlyphPixels> pixels;
        for (int py = int(std::ceil(minY - 0.5)); py + 0.5 < maxY; ++py)
            for (int px = int(std::ceil(minX - 0.5)); px + 0.5 < maxX; ++px)
            {
                const double rx = px + 0.5 - a.x, ry = py + 0.5 - a.y;
                const double s = (rx * ex.x + ry * ex.y) / lengthX, t = (rx * ey.x + ry * ey.y) / lengthY;
                const double u = v[0].uv0.x + s * (v[1].uv0.x - v[0].uv0.x) + t * (v[3].uv0.x - v[0].uv0.x);
                const double w = v[0].uv0.y + s * (v[1].uv0.y - v[0].uv0.y) + t * (v[3].uv0.y - v[0].uv0.y);
                const int tx = std::clamp(int(u * image.width), 0, image.width - 1);
                const int ty = std::clamp(int(w * image.height), 0, image.height - 1);
                pixels.push_back({uint32_t(px), uint32_t(py), image.device[size_t(ty) * size_t(image.width) + size_t(tx)] / 255.0});
            }
        if (!pixels.empty())
            glyphs.push_back(std::move(pixels));
    }
    TextRendering::ClearTextGeneratorCache();
    TextRendering::SetFontTextureServices(nullptr);
    return glyphs;
}

// The panel in the same frame: the box's inside (white, so the tint), and behind it its shadow one pixel right and
// one down, both at the group's half alpha, all of it only inside its mask, which shows nothing of its own image.
// Frame rows count from the top; the canvas's origin is the screen's centre. The box's border and rounded corners
// are filtered, so the probes keep to its inside and to the rows and columns the box fills.
void ExpectMaskedPanelAndShadow(const RgbaImage& frame)
{
    using namespace orvan::sample;
    const auto byteOf = [](float v) { return int(v * 255.0f); };
    // The group's alpha scales each vertex alpha byte, rounded: the tint's 255 gives 128; the shadow's default
    // 0.5 (127 after the graphic's own alpha of 255) gives 64.
    const double panelAlpha = std::round(255 * kHudPanelAlpha) / 255.0;
    const double shadowAlpha = std::round(byteOf(0.5f) * kHudPanelAlpha) / 255.0;
    const auto over = [](std::array<int, 3> source, double alpha, std::array<int, 3> destination) {
        std::array<int, 3> out{};
        for (int c = 0; c < 3; ++c)
            out[c] = int(source[c] * alpha + destination[c] * (1.0 - alpha) + 0.5);
        return out;
    };
    const std::array<int, 3> background = {int(std::lround(kMainCameraBackground[0] * 255.0f)),
        int(std::lround(kMainCameraBackground[1] * 255.0f)), int(std::lround(kMainCameraBackground[2] * 255.0f))};
    const std::array<int, 3> tint = {byteOf(kHudPanelTint[0]), byteOf(kHudPanelTint[1]), byteOf(kHudPanelTint[2])};
    const std::array<int, 3> shadow = over({0, 0, 0}, shadowAlpha, background);
    const std::array<int, 3> panelOverShadow = over(tint, panelAlpha, shadow);
    const int left = int(frame.width) / 2 - int(kHudPanelSize[0]) / 2;
    const int right = left + int(kHudPanelSize[0]);
    const int bottom = int(frame.height) / 2 + int(kHudPanelOffsetY) - int(kHudPanelSize[1]) / 2;
    const int top = bottom + int(kHudPanelSize[1]);
    const int middle = (bottom + top) / 2;
    const int maskRight = int(frame.width) / 2 + int(kHudPanelMaskX) + int(kHudPanelMaskSize[0]) / 2;
    const int maskTop = int(frame.height) / 2 + int(kHudPanelOffsetY) + int(kHudPanelMaskSize[1]) / 2;
    ASSERT_LT(left + 8, maskRight);
    ASSERT_LT(maskRight, right);
    ASSERT_GT(maskTop, top + 5);
    const int inside = (left + maskRight) / 2;
    const auto at = [&](int x, int yFromBottom) {
        const auto p = frame.At(uint32_t(x), frame.height - 1 - uint32_t(yFromBottom));
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    struct Probe
    {
        const char* where;
        int x, y;
        std::array<int, 3> expected;
    };
    const Probe probes[] = {
        {"left of the panel", left - 1, middle, background},
        {"above the panel", inside, top, background},
        {"inside the mask above the panel: the mask's own image is not shown", left + 5, top + 5, background},
        {"the panel's inside over the shadow", inside, middle, panelOverShadow},
        {"the panel's inside near its bottom, over the shadow", inside, bottom + 6, panelOverShadow},
        {"the panel's inside in the mask's last column", maskRight - 1, middle, panelOverShadow},
        {"the shadow's bottom row inside the mask", inside, bottom - 1, shadow},
        {"the shadow's bottom row in the mask's last column", maskRight - 1, bottom - 1, shadow},
        {"below the shadow", inside, bottom - 2, background},
        {"the panel past the mask's right edge", maskRight, middle, background},
        {"the panel's right part, outside the mask", (maskRight + right) / 2, middle, background},
        {"the shadow's bottom row outside the mask", (maskRight + right) / 2, bottom - 1, background},
        {"the shadow's right column, outside the mask", right, middle, background},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(at(probe.x, probe.y), probe.expected) << probe.where;
}

// Stage ui-text in the real player: its canvases, renderers and canvas group load and run their
// frames without an error, and the captured frame shows the text mesh's glyphs where the layout
// puts them.
TEST_F(PlayerRunTest, TheUiTextStageRunsItsCanvasesCleanly)
{
    const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"ui-text", (folder / "ui").string()}, folder / "ui-data.log");
    ASSERT_EQ(made.status, 0) << made.output;
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
        {(folder / "ui").string(), "--host-frames", "3", "--host-capture", (folder / "ui-frames").string()}, folder / "ui-run.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Assertion failure|\b[Ee]rror\b|ERROR|not available|Canvas)")), std::vector<std::string>{})
        << run.output;

    const RgbaImage frame = ReadPng(folder / "ui-frames" / "frame-000003.png");
    ASSERT_FALSE(frame.pixels.empty());
    const std::vector<std::vector<ExpectedGlyphPixels>> glyphs = LayOutScoreGlyphs(frame.width, frame.height);
    ASSERT_EQ(glyphs.size(), 6u);   // "Score 0": the space draws nothing
    const double background = orvan::sample::kMainCameraBackground[0] * 255.0;
    // Per glyph: the red channel's excess over the clear colour is the coverage. The GPU filters the
    // glyph texture at fractional positions, so pixels differ a little at the edges; the glyph must
    // match where the layout put it far better than two pixels off, and carry the same ink.
    auto meanDifference = [&](const std::vector<ExpectedGlyphPixels>& glyph, int dx, int dy, double* seenInk) {
        double difference = 0;
        for (const ExpectedGlyphPixels& pixel : glyph)
        {
            const double seen = (frame.At(uint32_t(int(pixel.x) + dx), uint32_t(int(pixel.y) + dy))[0] - background) / (255.0 - background);
            difference += std::fabs(seen - pixel.coverage);
            if (seenInk != nullptr)
                *seenInk += seen;
        }
        return difference / double(glyph.size());
    };
    for (size_t g = 0; g < glyphs.size(); ++g)
    {
        double expectedInk = 0, seenInk = 0;
        for (const ExpectedGlyphPixels& pixel : glyphs[g])
        {
            ASSERT_TRUE(pixel.x >= 2 && pixel.x + 2 < frame.width && pixel.y >= 2 && pixel.y + 2 < frame.height) << "glyph " << g;
            expectedInk += pixel.coverage;
        }
        ASSERT_GT(expectedInk, 10.0) << "glyph " << g;
        const double placed = meanDifference(glyphs[g], 0, 0, &seenInk);
        EXPECT_NEAR(seenInk / expectedInk, 1.0, 0.1) << "glyph " << g;
        EXPECT_LT(placed, 0.15) << "glyph " << g;
        for (const auto& [dx, dy] : {std::pair{2, 0}, {-2, 0}, {0, 2}, {0, -2}})
            EXPECT_LT(placed * 1.5, meanDifference(glyphs[g], dx, dy, nullptr)) << "glyph " << g << " moved " << dx << ", " << dy;
    }
    ExpectMaskedPanelAndShadow(frame);

    // The fitted UI text label: its glyphs where its layout and the size fitter put them.
    const std::vector<std::vector<ExpectedGlyphPixels>> labelGlyphs = LayOutLabelGlyphs(frame.width, frame.height,
        {orvan::sample::kScoreText, orvan::sample::kHudScoreLabelFontSize, 0.0f, orvan::sample::kHudScoreLabelY});
    ASSERT_EQ(labelGlyphs.size(), 6u);
    for (size_t g = 0; g < labelGlyphs.size(); ++g)
    {
        double expectedInk = 0, seenInk = 0;
        for (const ExpectedGlyphPixels& pixel : labelGlyphs[g])
            expectedInk += pixel.coverage;
        ASSERT_GT(expectedInk, 10.0) << "label glyph " << g;
        const double placed = meanDifference(labelGlyphs[g], 0, 0, &seenInk);
        EXPECT_NEAR(seenInk / expectedInk, 1.0, 0.1) << "label glyph " << g;
        EXPECT_LT(placed, 0.15) << "label glyph " << g;
        for (const auto& [dx, dy] : {std::pair{2, 0}, {-2, 0}, {0, 2}, {0, -2}})
            EXPECT_LT(placed * 1.5, meanDifference(labelGlyphs[g], dx, dy, nullptr)) << "label glyph " << g << " moved " << dx << ", " << dy;
    }

    // The raw image beside the label: the sample checker over its 64 canvas units (one per pixel), texel row 0 at
    // the bottom, the clear colour just outside it.
    const std::vector<uint8_t> texels = SampleCheckerTexels();
    const double imageLeft = frame.width / 2.0 + orvan::sample::kHudCheckerImageX - orvan::sample::kHudCheckerImageSize / 2.0;
    const double imageBottom = frame.height / 2.0 - orvan::sample::kHudScoreLabelY + orvan::sample::kHudCheckerImageSize / 2.0;
    const double texel = orvan::sample::kHudCheckerImageSize / 4.0;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            const std::vector<int> seen = frame.At(uint32_t(imageLeft + (column + 0.5) * texel), uint32_t(imageBottom - (row + 0.5) * texel));
            const size_t t = size_t(row * 4 + column) * 4;
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(seen[size_t(c)], texels[t + size_t(c)], 3) << "raw image texel " << column << ", " << row << " channel " << c;
        }
    const std::vector<int> clear = frame.At(uint32_t(frame.width / 2.0), uint32_t(frame.height - 2));
    for (const auto& [x, y] : {std::pair{imageLeft - 3, imageBottom - 32}, {imageLeft + 67, imageBottom - 32}, {imageLeft + 32, imageBottom + 3},
             {imageLeft + 32, imageBottom - 67}})
        EXPECT_EQ(frame.At(uint32_t(x), uint32_t(y)), clear) << "beside the raw image at " << x << ", " << y;

    // The screen text "Ready" in its yellow, centred on (0.5, 0.2) of the view: the box of its ink in the band
    // around that row, and its strongest pixel in the text's colour.
    const double readyX = frame.width * 0.5, readyY = frame.height * 0.8;
    int minX = int(frame.width), maxX = -1, minY = int(frame.height), maxY = -1, inked = 0;
    std::vector<int> strongest = {0, 0, 0, 0};
    for (int y = int(readyY) - 40; y <= int(readyY) + 40; ++y)
        for (int x = 0; x < int(frame.width); ++x)
        {
            const std::vector<int> p = frame.At(uint32_t(x), uint32_t(y));
            if (!(p[0] > 150 && p[1] > 140 && p[0] - p[2] > 90))
                continue;
            ++inked;
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
            if (p[0] + p[1] > strongest[0] + strongest[1])
                strongest = p;
        }
    ASSERT_GT(inked, 40) << "no ink of \"" << orvan::sample::kReadyText << "\" near row " << readyY;
    EXPECT_NEAR((minX + maxX + 1) / 2.0, readyX, 3.0);
    EXPECT_NEAR((minY + maxY + 1) / 2.0, readyY, 6.0);
    EXPECT_GT(maxX - minX, 40);
    EXPECT_LT(maxX - minX, 120);
    EXPECT_NEAR(strongest[0], 255, 12);
    EXPECT_NEAR(strongest[1], 230, 12);
    EXPECT_NEAR(strongest[2], 64, 24);
}

// Stage camera-sprite on both GL profiles, and the boot stage: the built-in error and clear shaders
// and the sprite shader load and build their runtimes without a warning or a missing platform.
// The greeting text mesh, stored as UTF-8 "héllo" with U+1F600, shows "héllo" and what the font draws for U+FFFD:
// pixel for pixel what its twin stored with U+FFFD itself shows, 300 screen pixels to its right; two runs draw the
// same frame.
TEST_F(PlayerRunTest, TheUiTextStagesUtf8GreetingShowsTheReplacementCharacterForItsAstralCodePoint)
{
    std::filesystem::create_directories(folder / "again");
    const RgbaImage frame = PlayStageSecondFrame(folder.Path(), "ui-text", R"(Assertion failure|\b[Ee]rror\b|ERROR)");
    const RgbaImage again = PlayStageSecondFrame(folder / "again", "ui-text", R"(Assertion failure|\b[Ee]rror\b|ERROR)");
    ASSERT_FALSE(frame.pixels.empty());
    EXPECT_TRUE(frame.pixels == again.pixels) << "the second run's frame differs";
    const int offset = int(orvan::sample::kGreetingOffsetPixels);
    const int cx = int(frame.width) / 2, cy = int(std::lround((1.0f - orvan::sample::kGreetingY) / 2.0f * float(frame.height)));
    const std::vector<int> background = MainCameraBackground();
    size_t ink = 0, differing = 0;
    std::string first;
    for (int y = cy - 40; y <= cy + 40; ++y)
        for (int x = cx - offset - 140; x <= cx - offset + 140; ++x)
        {
            const std::vector<int> left = frame.At(uint32_t(x), uint32_t(y));
            const std::vector<int> right = frame.At(uint32_t(x + 2 * offset), uint32_t(y));
            ink += std::abs(left[0] - background[0]) > 64 ? 1 : 0;
            int most = 0;
            for (size_t i = 0; i < 3; ++i)
                most = std::max(most, std::abs(left[i] - right[i]));
            if (most > 8 && differing++ == 0)
                first = std::to_string(x) + ", " + std::to_string(y);
        }
    // "héllo" and the replacement glyph carry a few hundred inked pixels at this size.
    EXPECT_GT(ink, 300u);
    EXPECT_EQ(differing, 0u) << "first at " << first;
}

TEST_F(PlayerRunTest, TheCameraSpriteStageLoadsItsShadersOnGles3AndGles2)
{
    const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"camera-sprite", (folder / "sprite").string()}, folder / "sprite-data.log");
    ASSERT_EQ(made.status, 0) << made.output;
    // The last run names the application relative to the working directory, as a shell user does.
    const std::pair<std::string, const char*> runs[] = {{(folder / "sprite").string(), "gles3"}, {(folder / "sprite").string(), "gles2"},
        {(folder / "app").string(), "gles3"}, {std::filesystem::relative(folder / "sprite").string(), "gles3"}};
    int index = 0;
    for (const auto& [app, gpu] : runs)
    {
        SCOPED_TRACE(app + " " + gpu);
        const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH, {app, "--host-gpu", gpu, "--host-frames", "5"},
            folder / ("shaders-" + std::to_string(index++) + "-" + gpu + ".log"));
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("Initialize engine version: "), std::string::npos) << run.output;
        EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Unsupported|Desired shader compiler platform|Failed to .*binary shader data|)"
                                                       R"(could not be loaded from the resource file|not supported on this GPU|\b[Ee]rror\b|ERROR)")),
            std::vector<std::string>{})
            << run.output;
    }
}

// Stage camera-sprite on the Metal layer. The device reports its capabilities; each of the five frames is one
// command buffer whose pass clears the drawable to the camera's colour, presents it and completes, and each
// frame's PNG shows that colour. A second run writes the same command log, and so does the run behind the
// threaded client (the host lets the worker present before it counts the frames).
TEST_F(PlayerRunTest, TheCameraSpriteStageRunsFramesOnTheMetalDevice)
{
    const std::filesystem::path app = folder / "metal";
    const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"camera-sprite", app.string()}, folder / "metal-data.log");
    ASSERT_EQ(made.status, 0) << made.output;
    auto play = [&](const std::string& name, const std::vector<std::string>& extra, ProgramRun& run) {
        const std::filesystem::path log = folder / (name + "-metal.log");
        std::vector<std::string> arguments{app.string(), "--host-gpu", "metal", "--host-frames", "5", "--host-metal-log", log.string(),
            "--host-capture", (folder / (name + "-frames")).string(), "--host-capture-frames", "all"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        run = RunProgram(ORVAN_PLAYER_PATH, arguments, folder / (name + "-run.log"));
        std::vector<std::string> lines;
        std::istringstream in(ReadFile(log));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    };
    // The command log up to the completion of the fifth presented command buffer.
    auto fiveFrames = [](const std::vector<std::string>& lines) {
        std::vector<std::string> presentedBuffers;
        const std::regex present(R"(^present D\d+ on (B\d+)$)");
        for (size_t i = 0; i < lines.size(); ++i)
        {
            std::smatch match;
            if (std::regex_match(lines[i], match, present))
                presentedBuffers.push_back(match[1]);
            if (presentedBuffers.size() == 5 && lines[i] == "complete " + presentedBuffers[4])
                return std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i + 1));
        }
        return std::vector<std::string>{};
    };

    ProgramRun direct;
    const std::vector<std::string> directLog = play("direct", {"-force-gfx-direct"}, direct);
    ASSERT_EQ(direct.status, 0) << direct.output;
    EXPECT_NE(direct.output.find("Initializing Metal device caps: Host Metal Device\n"), std::string::npos) << direct.output;
    EXPECT_EQ(LinesMatching(direct.output, std::regex(R"(Metal cannot do (clears|GPU buffers|GPU programs|texture uploads|sampler states|texture binding)|Failed to get shader entry point|\b[Ee]rror\b|ERROR|Assertion failure)")), std::vector<std::string>{})
        << direct.output;
    EXPECT_EQ(LinesMatching(ReadFile(folder / "direct-metal.log"), std::regex("^present ")).size(), 5u);
    EXPECT_EQ(LinesMatching(direct.output, std::regex("Metal validation|Metal cannot do (render passes|draws|shader properties|read-backs)")), std::vector<std::string>{})
        << direct.output;
    // The third frame's pass, with object numbers and offsets left out (and the scratch memory's own buffers): a
    // small golden of what one camera-sprite frame sends to Metal.
    {
        std::vector<std::string> pass;
        int passes = 0;
        const std::regex numbered(R"(\b([TBEDPFSLQ])\d+)");
        const std::regex offset(R"(\+\d+)");
        for (const std::string& line : directLog)
        {
            passes += line.rfind("render encoder ", 0) == 0 ? 1 : 0;
            if (passes != 3 || line.rfind("buffer B", 0) == 0 || line.rfind("label B", 0) == 0)
                continue;
            pass.push_back(std::regex_replace(std::regex_replace(line, numbered, "$1#"), offset, "+#"));
            if (line.rfind("end E", 0) == 0)
                break;
        }
        const std::vector<std::string> golden{
            "render encoder E# on B# color0 T# load 2 store 4 clear 0.25098 0.501961 0.74902 1 depth T# load 2 store 4 clear 0",
            "fragment texture 0 T# on E#", "fragment sampler 0 S# on E#", "viewport 0 0 750 1334 0 1 on E#",
            "scissor 0 0 750 1334 on E#", "scissor 0 0 750 1334 on E#", "viewport 0 0 750 1334 0 1 on E#",
            "fragment texture 0 T# on E#", "fragment sampler 0 S# on E#", "fragment texture 0 T# on E#",
            "fragment sampler 0 S# on E#", "vertex buffers 0..1 B#+#,B#+# on E#", "pipeline P# on E#", "depth-stencil D# on E#",
            "stencil-ref 0 on E#", "cull 0 on E#", "winding 0 on E#", "depth-bias 0 0 0 on E#", "depth-clip 0 on E#", "fill 0 on E#",
            "vertex buffer 1 B#+# on E#", "draw-indexed triangle count 6 type 16 B#+# instances 1 on E#", "scissor 0 0 750 1334 on E#",
            "viewport 0 0 750 1334 0 1 on E#", "viewport 0 0 750 1334 0 1 on E#", "color0 store 1 on E#", "depth store 1 on E#", "end E#",
        };
        EXPECT_EQ(pass, golden);
    }
    // The sprite shader's pipeline: its blending, the drawable's and the depth texture's formats, one stream after the
    // constant buffer at 0.
    EXPECT_EQ(LinesMatching(ReadFile(folder / "direct-metal.log"),
                            std::regex(R"re(^pipeline P\d+ "Sample/Sprite" vertex F\d+ fragment F\d+ samples 1 colour0 80 blend 1 5 0 1 5 0 depth 252 .* l1 stride 24 step 1 rate 1$)re"))
                  .size(),
              1u);
    const std::vector<std::string> frames = fiveFrames(directLog);
    ASSERT_FALSE(frames.empty()) << ReadFile(folder / "direct-metal.log");
    // Every presented buffer has a pass that clears the drawable it presents (its store action decided when the pass
    // ends: store), draws the sprite in it, and completes.
    for (const std::string& line : frames)
    {
        std::smatch match;
        if (!std::regex_match(line, match, std::regex(R"(^present (D\d+) on (B\d+)$)")))
            continue;
        const std::string drawable = match[1].str();
        const std::string buffer = match[2].str();
        const auto acquired = std::find_if(frames.begin(), frames.end(), [&](const std::string& l) { return l.rfind("drawable " + drawable + " ", 0) == 0; });
        ASSERT_NE(acquired, frames.end()) << line;
        const std::string texture = acquired->substr(acquired->rfind(' ') + 1);
        const auto pass = std::find_if(frames.begin(), frames.end(), [&](const std::string& l) {
            return l.rfind("render encoder ", 0) == 0 && l.find(" on " + buffer + " color0 " + texture + " load 2 store 4 clear ") != std::string::npos;
        });
        ASSERT_NE(pass, frames.end()) << line;
        const std::string encoder = pass->substr(15, pass->find(' ', 15) - 15);
        const auto stored = std::find(pass, frames.end(), "color0 store 1 on " + encoder);
        EXPECT_NE(stored, frames.end()) << *pass;
        EXPECT_NE(std::find_if(pass, stored, [&](const std::string& l) {
            return l.rfind("draw-indexed triangle count 6 type 16 ", 0) == 0 && l.ends_with(" on " + encoder);
        }), stored) << *pass;
        EXPECT_NE(std::find(frames.begin(), frames.end(), "complete " + buffer), frames.end()) << line;
    }
    for (int frame = 1; frame <= 5; ++frame)
    {
        const RgbaImage image = ReadPng(folder / "direct-frames" / ("frame-00000" + std::to_string(frame) + ".png"));
        ASSERT_FALSE(image.pixels.empty()) << frame;
        EXPECT_EQ(image.At(image.width / 2, image.height / 2), (std::vector<int>{64, 128, 191, 255})) << frame;
    }
    // The stage's textures reach Metal: each uploaded texture (shader read, render target, view usage) has its
    // first level written.
    int uploads = 0;
    for (const std::string& line : directLog)
    {
        std::smatch match;
        if (!std::regex_match(line, match, std::regex(R"(^texture (T\d+) \S+ \d+ \d+x\d+ samples 1 usage 21 .*)")))
            continue;
        ++uploads;
        EXPECT_NE(std::find_if(directLog.begin(), directLog.end(), [&](const std::string& l) {
            return l.rfind("replaceRegion " + match[1].str() + " level 0 slice 0 ", 0) == 0;
        }), directLog.end()) << line;
    }
    EXPECT_GT(uploads, 0);
    // The stage's shader programs compile on Metal: each library is the exact source of a program, with its entry
    // function found, the sprite shader's textured fragment among them.
    int libraries = 0;
    bool spriteFragment = false;
    for (size_t i = 0; i < directLog.size(); ++i)
    {
        std::smatch match;
        if (!std::regex_match(directLog[i], match, std::regex(R"re(^library (L\d+) fast-math 1 entry xlatMtlMain source "(.*)"$)re")))
            continue;
        ++libraries;
        spriteFragment = spriteFragment || match[2].str().find("fragment half4 xlatMtlMain(VertexOut in [[stage_in]], texture2d<half> _MainTex") != std::string::npos;
        ASSERT_LT(i + 1, directLog.size());
        EXPECT_TRUE(std::regex_match(directLog[i + 1], std::regex(R"(^function F\d+ xlatMtlMain of )" + match[1].str()))) << directLog[i + 1];
    }
    EXPECT_GT(libraries, 0);
    EXPECT_TRUE(spriteFragment);
    // The sprite's geometry goes into the device's general scratch memory: each frame draws from a 4 MiB chunk of
    // its own, and a chunk comes back once its frame has completed, so no more chunks than frames in flight.
    const size_t chunks = LinesMatching(ReadFile(folder / "direct-metal.log"), std::regex(R"(^label B\d+ "ScratchBuffer0_\d+"$)")).size();
    EXPECT_GE(chunks, 1u);
    EXPECT_LE(chunks, 4u);  // the Metal device keeps at most four frames in flight

    ProgramRun again;
    EXPECT_EQ(play("again", {"-force-gfx-direct"}, again), directLog);
    EXPECT_EQ(again.status, 0) << again.output;

    ProgramRun threaded;
    const std::vector<std::string> threadedLog = play("threaded", {}, threaded);
    ASSERT_EQ(threaded.status, 0) << threaded.output;
    EXPECT_NE(threaded.output.find("GfxDevice: creating device client; threaded=1\n"), std::string::npos) << threaded.output;
    EXPECT_EQ(fiveFrames(threadedLog), frames);
    EXPECT_EQ(threadedLog, directLog);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "threaded-frames"), std::filesystem::directory_iterator{}), 5);
}

// Stage level on Metal: 60 frames on the threaded device and on the direct one draw with nothing refused by the Metal
// layer and no gap of the device, and (from one seed) both write the same command log.
TEST_F(PlayerRunTest, TheLevelStageDrawsSixtyFramesOnMetalDirectAndThreadedAlike)
{
    const std::filesystem::path app = folder / "metal-level";
    const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"level", app.string()}, folder / "metal-level-data.log");
    ASSERT_EQ(made.status, 0) << made.output;
    std::string logs[2];
    const char* modes[2] = {"threaded", "direct"};
    for (int i = 0; i < 2; ++i)
    {
        const std::filesystem::path log = folder / (std::string(modes[i]) + "-level-metal.log");
        std::vector<std::string> arguments{app.string(), "--host-gpu", "metal", "--host-frames", "60", "--host-seed", "1", "--host-metal-log", log.string()};
        if (i == 1)
            arguments.push_back("-force-gfx-direct");
        const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH, arguments, folder / (std::string(modes[i]) + "-level-run.log"));
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Metal validation|Metal cannot do|\b[Ee]rror\b|ERROR|Assertion failure)")),
                  std::vector<std::string>{})
            << run.output;
        logs[i] = ReadFile(log);
        EXPECT_GT(LinesMatching(logs[i], std::regex("^draw-indexed ")).size(), 60u);
    }
    EXPECT_EQ(logs[0], logs[1]);
}

// Stage effects: a grid of cells, each a sprite drawn through one sprite effect and that effect's own shader. One
// run on GLES 3 captures frames 10 and 40, a short one on GLES 2 its last frame. Every fixed cell draws a flat
// sprite, so all of its inside holds the one colour its shader computes from the effect's writes (within 2 of
// 255: mediump arithmetic), on both devices and in both frames; the timers' cyan tints (32 and 105) only drop a
// channel and so hold it exactly. Every animated cell draws the checker and moves with the shader time, its
// curves, timers, seeds or phases, so it differs between the two frames. A second run from the same seed draws the
// same frames.
TEST_F(PlayerRunTest, TheEffectsStageDrawsEveryFixedCellsColourAndMovesEveryAnimatedCell)
{
    const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"effects", (folder / "effects").string()}, folder / "effects-data.log");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::regex unwanted(R"(Exception|Assertion failure|\b[Ee]rror\b|ERROR|Unsupported|not supported on this GPU|Failed)");
    const std::filesystem::path frames = folder / "effects-frames";
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH, {(folder / "effects").string(), "--host-seed", "1", "--host-frames", "40",
        "--host-capture", frames.string(), "--host-capture-frames", "10,40"}, folder / "effects-run.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, unwanted), std::vector<std::string>{}) << run.output;
    const std::filesystem::path gles2Frames = folder / "effects-gles2-frames";
    const ProgramRun gles2 = RunProgram(ORVAN_PLAYER_PATH, {(folder / "effects").string(), "--host-gpu", "gles2", "--host-seed", "1",
        "--host-frames", "3", "--host-capture", gles2Frames.string()}, folder / "effects-gles2-run.log");
    ASSERT_EQ(gles2.status, 0) << gles2.output;
    EXPECT_EQ(LinesMatching(gles2.output, unwanted), std::vector<std::string>{}) << gles2.output;

    const RgbaImage early = ReadPng(frames / "frame-000010.png");
    const RgbaImage late = ReadPng(frames / "frame-000040.png");
    const RgbaImage onGles2 = ReadPng(gles2Frames / "frame-000003.png");
    ASSERT_FALSE(early.pixels.empty());
    ASSERT_FALSE(late.pixels.empty());
    ASSERT_FALSE(onGles2.pixels.empty());

    const std::vector<orvan::sample::EffectCell>& cells = orvan::sample::EffectCells();
    ASSERT_FALSE(cells.empty());
    int fixed = 0;
    for (size_t i = 0; i < cells.size(); ++i)
    {
        SCOPED_TRACE(cells[i].effect);
        const orvan::sample::EffectCellRect rect = orvan::sample::EffectCellRectangle(i, cells.size());
        // 16 x 16 samples over the cell's inside, clear of its edge pixels.
        auto sample = [&rect](int i, int j) {
            return std::pair<uint32_t, uint32_t>(uint32_t(rect.x0 + 3 + (rect.x1 - rect.x0 - 6) * i / 15),
                uint32_t(rect.y0 + 3 + (rect.y1 - rect.y0 - 6) * j / 15));
        };
        if (cells[i].exact == nullptr)
        {
            int differing = 0;
            for (int i = 0; i < 16; ++i)
                for (int j = 0; j < 16; ++j)
                {
                    const auto [x, y] = sample(i, j);
                    differing += early.At(x, y) != late.At(x, y) ? 1 : 0;
                }
            EXPECT_GT(differing, 16) << "of 256 samples over the cell";
            continue;
        }
        ++fixed;
        if (cells[i].sprite == orvan::sample::EffectCellSprite::kOwnTexels)
        {
            // Point sampling: every sample is one of the texture's texels as the effect shows them, none a blend.
            std::vector<std::vector<int>> texels;
            for (const orvan::sample::EffectColour& texel : orvan::sample::EffectCellTexels())
            {
                const std::array<uint8_t, 4> bytes = orvan::sample::EffectCellExpectedBytes(cells[i], texel);
                texels.emplace_back(bytes.begin(), bytes.end());
            }
            for (const auto& [name, frame] : {std::pair<const char*, const RgbaImage*>{"frame 10", &early}, {"frame 40", &late},
                     {"gles2", &onGles2}})
            {
                int wrong = 0;
                std::set<size_t> shown;
                for (int i = 0; i < 16; ++i)
                    for (int j = 0; j < 16; ++j)
                    {
                        const auto [x, y] = sample(i, j);
                        const std::vector<int> seen = frame->At(x, y);
                        bool matched = false;
                        for (size_t t = 0; t < texels.size() && !matched; ++t)
                        {
                            bool near = true;
                            for (int channel = 0; channel < 4; ++channel)
                                near = near && std::abs(seen[channel] - texels[t][channel]) <= 2;
                            if (near)
                            {
                                matched = true;
                                shown.insert(t);
                            }
                        }
                        wrong += matched ? 0 : 1;
                    }
                EXPECT_EQ(wrong, 0) << name << ": samples that are none of the texels";
                EXPECT_GE(shown.size(), 2u) << name;
            }
            continue;
        }
        const std::array<uint8_t, 4> bytes = orvan::sample::EffectCellExpectedBytes(cells[i]);
        const std::vector<int> expected(bytes.begin(), bytes.end());
        const int tolerance = cells[i].effect == 10 || cells[i].effect == 32 || cells[i].effect == 80 || cells[i].effect == 105 ? 0 : 2;
        for (const auto& [name, frame] : {std::pair<const char*, const RgbaImage*>{"frame 10", &early}, {"frame 40", &late},
                 {"gles2", &onGles2}})
        {
            int wrong = 0;
            std::vector<int> first;
            for (int i = 0; i < 16; ++i)
                for (int j = 0; j < 16; ++j)
                {
                    const auto [x, y] = sample(i, j);
                    const std::vector<int> seen = frame->At(x, y);
                    bool near = true;
                    for (int channel = 0; channel < 4; ++channel)
                        near = near && std::abs(seen[channel] - expected[channel]) <= tolerance;
                    if (!near && wrong++ == 0)
                        first = seen;
                }
            EXPECT_EQ(wrong, 0) << name << ": expected " << testing::PrintToString(expected) << ", first wrong sample "
                                << testing::PrintToString(first);
        }
    }
    EXPECT_GT(fixed, 0);

    // The effects drawing from the shared generator (36, 86, 109, 149) draw the same values from the same seed: a
    // second run captures the same frames.
    const std::filesystem::path again = folder / "effects-frames-again";
    const ProgramRun second = RunProgram(ORVAN_PLAYER_PATH, {(folder / "effects").string(), "--host-seed", "1", "--host-frames", "40",
        "--host-capture", again.string(), "--host-capture-frames", "10,40"}, folder / "effects-run-again.log");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(ReadPng(again / "frame-000010.png").pixels, early.pixels);
    EXPECT_EQ(ReadPng(again / "frame-000040.png").pixels, late.pixels);
}

// Stage level's sample data and its input script played twice, each run on a home of its own, with every 30th
// frame captured and the audio written to a wave file. A whole run of the level is by far the slowest part of
// these tests, so the tests that read such a run share these two, made once when the first of them starts.
class LevelRuns
{
public:
    struct Play
    {
        ProgramRun run;
        std::string log;    // without the process facts
        std::filesystem::path frames, home, wave;
    };

    static const LevelRuns& Get()
    {
        static const LevelRuns runs;
        return runs;
    }

    std::filesystem::path App() const { return folder / "app"; }
    std::filesystem::path Input() const { return App() / "input.jsonl"; }
    std::filesystem::path JobsApp() const { return folder / "app-jobs"; }
    // The variant with the audio fixtures the audio checks read, made on first use.
    std::filesystem::path FixturesApp() const
    {
        static const ProgramRun made =
            RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"level", (folder / "app-fixtures").string(), "--audio-fixtures"}, folder / "data-fixtures.log");
        EXPECT_EQ(made.status, 0) << made.output;
        return folder / "app-fixtures";
    }

    orvan::test::TempFolder folder;
    ProgramRun made;
    Play first, second;

    // The same script on the stage whose world steps in jobs, played on first use only.
    struct JobsRun
    {
        ProgramRun made;
        Play play;
    };
    const JobsRun& Jobs() const
    {
        static const JobsRun run = [this] {
            JobsRun made;
            made.made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"level", JobsApp().string(), "--jobs"}, folder / "data-jobs.log");
            if (made.made.status == 0)
                made.play = PlayScript("jobs", JobsApp());
            return made;
        }();
        return run;
    }

private:
    LevelRuns()
    {
        made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"level", App().string()}, folder / "data.log");
        if (made.status != 0)
            return;
        first = PlayScript("first", App());
        second = PlayScript("second", App());
    }

    Play PlayScript(const std::string& name, const std::filesystem::path& app) const
    {
        Play play;
        play.frames = folder / name;
        play.home = folder / (name + "-home");
        play.wave = folder / (name + ".wav");
        play.run = RunProgram(ORVAN_PLAYER_PATH,
            {app.string(), "--host-frames", "330", "--host-input", Input().string(), "--host-seed", "1", "--host-capture",
                play.frames.string(), "--host-capture-frames", orvan::sample::LevelCaptureFrameList(), "--host-home", play.home.string(), "--host-audio",
                "wave:" + play.wave.string()},
            folder / (name + ".log"));
        play.log = WithoutProcessFacts(play.run.output);
        return play;
    }
};

// Stage level played from its own input script: the finger drags the box, the spread zooms the camera in,
// the tilt rolls the ball and the tap reaches the pulse target; two runs write the same frames and log.
class LevelPlayRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(runs.made.status, 0) << runs.made.output;
    }

    // The shared run's log without its process facts, once its status is checked.
    static const std::string& Played(const LevelRuns::Play& play)
    {
        EXPECT_EQ(play.run.status, 0) << play.run.output;
        return play.log;
    }

    // The x of the pose an object's level logger wrote.
    static float PoseX(const std::string& log, const std::string& object)
    {
        std::smatch match;
        const std::regex pose("Level: " + object + R"( pose \((-?[0-9.]+), )");
        return std::regex_search(log, match, pose) ? std::stof(match[1].str()) : 1e9f;
    }

    const LevelRuns& runs = LevelRuns::Get();
    orvan::test::TempFolder folder;
};

// Stepped in jobs (multithreading and consistency sorting on), the level plays the same flow, and the bodies that
// come to rest are at rest by the end. A suite of its own: the thread-sanitizer build runs it without the
// level's other rows.
class LevelJobsRunTest : public LevelPlayRunTest
{
};

TEST_F(LevelJobsRunTest, SteppedInJobsTheLevelPlaysTheSameFlowAndItsBodiesComeToRest)
{
    const LevelRuns::JobsRun& jobs = runs.Jobs();
    ASSERT_EQ(jobs.made.status, 0) << jobs.made.output;
    const std::string& inOrder = Played(runs.first);
    const std::string& inJobs = Played(jobs.play);
    const std::regex flow(R"(Flow: .*)");
    const std::vector<std::string> flowLines = LinesMatching(inOrder, flow);
    ASSERT_FALSE(flowLines.empty());
    EXPECT_EQ(LinesMatching(inJobs, flow), flowLines) << inJobs;
    EXPECT_EQ(LinesMatching(inJobs, std::regex(R"(Assertion failure|\b[Ee]rror\b|ERROR|Exception)")), std::vector<std::string>{})
        << inJobs;
    for (const char* body : {"Box", "LShape", "SpringWeight", "PlayerPiece"})
    {
        SCOPED_TRACE(body);
        const auto poseAt = [&](int frame) {
            std::smatch match;
            const std::regex pose(std::string("Level: ") + body + " frame " + std::to_string(frame) + R"( pose (\([^)]*\)))");
            return std::regex_search(inJobs, match, pose) ? match[1].str() : std::string("none");
        };
        EXPECT_NE(poseAt(300), "none") << inJobs;
        // The first level's piece goes with its level once "Second" begins after frame 300.
        if (std::string(body) == "PlayerPiece")
            EXPECT_EQ(poseAt(270), poseAt(300));
        else
            EXPECT_EQ(poseAt(330), poseAt(300));
    }
}

TEST_F(LevelPlayRunTest, TheScriptedPlayMovesTheLevelAndTwoRunsWriteTheSameBytes)
{
    const std::string& first = Played(runs.first);
    EXPECT_EQ(first, Played(runs.second));
    for (const char* line : {"Level: Box trigger enter", "Level: Box collision enter", "Level: SpringWeight joint break",
             "Level: PulseTarget tap heard", "Level: Main Camera pose (0.0000, 0.0000) angle 0.000 scale 1.0000, camera size 8.0000"})
        EXPECT_NE(first.find(line), std::string::npos) << line << "\n" << first;
    EXPECT_EQ(LinesMatching(first, std::regex(R"(Assertion failure|\b[Ee]rror\b|ERROR|Exception|Ignoring lifecycle event)")),
        std::vector<std::string>{})
        << first;
    // The box starts at x -3 and was carried toward x -1 before it fell; the ball rolled off its start at 1.5.
    EXPECT_GT(PoseX(first, "Box"), -2.0f) << first;
    EXPECT_LT(PoseX(first, "Box"), 1.0f) << first;
    EXPECT_GT(std::fabs(PoseX(first, "TiltBall") - 1.5f), 0.5f) << first;

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(runs.first.frames))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // The captures follow presented frames: the run's last, 330, is there.
    ASSERT_EQ(names.size(), std::size(orvan::sample::kLevelCaptureFrames));
    EXPECT_EQ(names.back(), "frame-000330.png");
    for (const std::string& name : names)
        EXPECT_EQ(ReadFile(runs.first.frames / name), ReadFile(runs.second.frames / name)) << name;
    // The audio, too, is the same both times.
    EXPECT_EQ(ReadFile(runs.first.wave), ReadFile(runs.second.wave));
}

// A logged pose: "Level: NAME frame N pose (x, y) angle a scale s[, camera size c]".
struct LoggedPose
{
    float x = 0, y = 0, scale = 0, cameraSize = 0;
    bool found = false;
};

LoggedPose PoseAt(const std::string& log, const std::string& object, int frame)
{
    const std::regex line("Level: " + object + " frame " + std::to_string(frame) +
                          R"( pose \((-?[0-9.]+), (-?[0-9.]+)\) angle -?[0-9.]+ scale ([0-9.]+)(, camera size ([0-9.]+))?)");
    std::smatch match;
    LoggedPose pose;
    if (!std::regex_search(log, match, line))
        return pose;
    pose = {std::stof(match[1].str()), std::stof(match[2].str()), std::stof(match[3].str()),
        match[5].matched ? std::stof(match[5].str()) : 0.0f, true};
    return pose;
}

// Whether the frame shows colour (each channel within 2) at the pixel of world point (x, y) or a neighbour, the
// camera at the origin with its size spanning half the frame's height.
bool ShowsAt(const RgbaImage& frame, float cameraSize, float x, float y, const std::vector<int>& colour)
{
    const float pixelsPerUnit = float(frame.height) / (2.0f * cameraSize);
    const int px = int(std::lround(float(frame.width) / 2.0f + x * pixelsPerUnit));
    const int py = int(std::lround(float(frame.height) / 2.0f - y * pixelsPerUnit));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const int cx = px + dx, cy = py + dy;
            if (cx < 0 || cy < 0 || cx >= int(frame.width) || cy >= int(frame.height))
                continue;
            const std::vector<int> pixel = frame.At(uint32_t(cx), uint32_t(cy));
            bool same = true;
            for (size_t i = 0; i < 3; ++i)
                same = same && std::abs(pixel[i] - colour[i]) <= 2;
            if (same)
                return true;
        }
    return false;
}

// The exact colour a look's fill is drawn in: opaque, so the frame shows it as it is.
std::vector<int> Fill(const orvan::sample::LevelSpriteLook& look)
{
    return {look.fill.r, look.fill.g, look.fill.b, 255};
}

// How many of a frame's pixels are exactly that colour.
size_t CountPixels(const RgbaImage& frame, const std::vector<int>& colour)
{
    size_t count = 0;
    for (uint32_t y = 0; y < frame.height; ++y)
        for (uint32_t x = 0; x < frame.width; ++x)
            count += frame.At(x, y) == colour;
    return count;
}

// The level's sprites (the bodies, the ground, the buttons and the board's 81 cells below them) are drawn over
// the camera's clear colour: a good part of the frame is the colour of its corner, and each of the three bodies
// in view shows its own fill (the box 1 x 1, the circle 1 across, the ball 0.8 across, inside their rims: the ball's
// some 800 pixels at this zoom, the others more). The frames the README names show each object's fill where its
// logger says it is then: the box carried, the view zoomed, the ball tilted, the target pulsing and the piece on its
// way to the goal and in it after the level's end.
TEST_F(LevelPlayRunTest, TheLevelsSpritesAreDrawnOverTheClearColour)
{
    // The scripted play's first captured frame, 30.
    ASSERT_EQ(runs.first.run.status, 0) << runs.first.run.output;
    const RgbaImage frame = ReadPng(runs.first.frames / "frame-000030.png");
    ASSERT_FALSE(frame.pixels.empty());
    const size_t total = size_t(frame.width) * frame.height;
    const size_t background = CountPixels(frame, frame.At(0, 0));
    EXPECT_GT(background, total * 3 / 10);
    EXPECT_LT(background, total * 9 / 10);
    for (const auto& [name, look] : {std::pair{"box", orvan::sample::looks::kBox}, std::pair{"circle", orvan::sample::looks::kCircle},
             std::pair{"ball", orvan::sample::looks::kTiltBall}})
        EXPECT_GT(CountPixels(frame, Fill(look)), 600u) << "pixels of the " << name << "'s fill";

    // The frames the README names, read against the poses the loggers wrote at the same frames: each object shows its
    // own sprite's fill at its logged place, within a pixel, and each frame shows what it is named for.
    namespace looks = orvan::sample::looks;
    const std::string& log = Played(runs.first);
    struct Sighting
    {
        const char* object;
        int frame;
        orvan::sample::LevelSpriteLook look;
    };
    const int pulse = orvan::sample::kLevelPulseFrame;
    for (const Sighting& seen : {Sighting{"Box", 60, looks::kBox}, Sighting{"TiltBall", 90, looks::kTiltBallYellow},
             Sighting{"TiltBall", 150, looks::kTiltBallBlue}, Sighting{"PulseTarget", pulse, looks::kPulseTarget},
             Sighting{"PlayerPiece", 150, looks::kPlayerPiece}, Sighting{"PlayerPiece", 180, looks::kPlayerPiece},
             Sighting{"PlayerPiece", 270, looks::kPlayerPiece}, Sighting{"Box", 270, looks::kBox}})
    {
        const std::string name = seen.object + std::string(" at frame ") + std::to_string(seen.frame);
        const LoggedPose pose = PoseAt(log, seen.object, seen.frame);
        const LoggedPose camera = PoseAt(log, "Main Camera", seen.frame);
        ASSERT_TRUE(pose.found && camera.found) << name << "\n" << log;
        char file[32];
        std::snprintf(file, sizeof file, "frame-%06d.png", seen.frame);
        const RgbaImage image = ReadPng(runs.first.frames / file);
        ASSERT_FALSE(image.pixels.empty()) << file;
        EXPECT_TRUE(ShowsAt(image, camera.cameraSize, pose.x, pose.y, Fill(seen.look))) << name;
    }
    // What the frames are named for: the box carried off its rest (x -3, on the ground), the view zoomed in, the
    // ball rolled by the tilt, the target shrunk by its pulse, the piece falling toward its goal, and, after the
    // level's end, resting in the goal.
    const LoggedPose box = PoseAt(log, "Box", 60);
    EXPECT_GT(box.x, -2.5f);
    EXPECT_GT(box.y, 1.0f);
    EXPECT_EQ(PoseAt(log, "Main Camera", 30).cameraSize, 12.0f);
    EXPECT_EQ(PoseAt(log, "Main Camera", 90).cameraSize, 8.0f);
    EXPECT_GT(std::fabs(PoseAt(log, "TiltBall", 150).x - 1.5f), 1.0f);
    EXPECT_LT(PoseAt(log, "PulseTarget", pulse).scale, 0.95f);
    EXPECT_EQ(PoseAt(log, "PulseTarget", 240).scale, 1.0f);
    // The pulse shows: the target covers fewer pixels of its fill than before the tap.
    const auto targetPixels = [&](int frame) {
        char file[32];
        std::snprintf(file, sizeof file, "frame-%06d.png", frame);
        const RgbaImage image = ReadPng(runs.first.frames / file);
        const LoggedPose at = PoseAt(log, "PulseTarget", frame), camera = PoseAt(log, "Main Camera", frame);
        const float pixelsPerUnit = float(image.height) / (2.0f * camera.cameraSize);
        const int cx = int(float(image.width) / 2.0f + at.x * pixelsPerUnit), cy = int(float(image.height) / 2.0f - at.y * pixelsPerUnit);
        const int half = int(pixelsPerUnit * 0.6f);
        size_t count = 0;
        for (int y = std::max(0, cy - half); y < std::min(int(image.height), cy + half); ++y)
            for (int x = std::max(0, cx - half); x < std::min(int(image.width), cx + half); ++x)
                count += image.At(uint32_t(x), uint32_t(y)) == Fill(looks::kPulseTarget);
        return count;
    };
    const size_t before = targetPixels(240), during = targetPixels(pulse);
    EXPECT_GT(before, 0u);
    EXPECT_LT(during, before * 95 / 100) << before << " pixels of the target's fill before the tap, " << during << " after";
    const float startY = orvan::sample::kLevelPlayY + orvan::sample::kLevelPieceStartY;
    const float goalY = orvan::sample::kLevelPlayY + orvan::sample::kLevelGoalY;
    EXPECT_LT(PoseAt(log, "PlayerPiece", 150).y, startY);
    EXPECT_GT(PoseAt(log, "PlayerPiece", 180).y, goalY + 0.5f);
    EXPECT_NEAR(PoseAt(log, "PlayerPiece", 270).y, goalY, 0.5f);
    const size_t end = log.find("Flow: level end"), last = log.find("Level: PlayerPiece frame 270 pose");
    EXPECT_TRUE(end != std::string::npos && last != std::string::npos && end < last) << "the level ended before frame 270";
}

// The ball's flipbook shows its looks in order at the captured frames, where its logger says the ball is (its own
// look, then orange, yellow and blue, which it keeps), and the ball's logger hears it finish once.
TEST_F(LevelPlayRunTest, TheTiltBallsFlipbookShowsItsLooksInOrderAndItsLoggerHearsItFinish)
{
    namespace looks = orvan::sample::looks;
    const std::string& log = Played(runs.first);
    const std::pair<int, orvan::sample::LevelSpriteLook> shown[] = {{30, looks::kTiltBall}, {60, looks::kTiltBallOrange},
        {90, looks::kTiltBallYellow}, {120, looks::kTiltBallBlue}, {240, looks::kTiltBallBlue}};
    for (const auto& [frame, look] : shown)
    {
        SCOPED_TRACE(frame);
        const LoggedPose pose = PoseAt(log, "TiltBall", frame), camera = PoseAt(log, "Main Camera", frame);
        ASSERT_TRUE(pose.found && camera.found) << log;
        char file[32];
        std::snprintf(file, sizeof file, "frame-%06d.png", frame);
        const RgbaImage image = ReadPng(runs.first.frames / file);
        ASSERT_FALSE(image.pixels.empty()) << file;
        EXPECT_TRUE(ShowsAt(image, camera.cameraSize, pose.x, pose.y, Fill(look)));
        for (const auto& [other, otherLook] : shown)
            if (otherLook.fill.r != look.fill.r || otherLook.fill.g != look.fill.g || otherLook.fill.b != look.fill.b)
            {
                EXPECT_FALSE(ShowsAt(image, camera.cameraSize, pose.x, pose.y, Fill(otherLook))) << "the look of frame " << other;
            }
    }
    EXPECT_EQ(LinesMatching(log, std::regex(R"(Level: TiltBall frames finished)")).size(), 1u) << log;
}

// The distance label rides on the player's piece inside the built-in level: once the level runs, the frames from 150
// on log its text, the piece's distance from the start object "StartPoint" rounded halves to even, which falls as
// the piece drops towards it (7, 5, then 3 at rest in the goal); the frames show its white digits beside the piece.
TEST_F(LevelPlayRunTest, TheDistanceLabelShowsThePiecesFallingDistanceToTheStartObject)
{
    const std::string& log = Played(runs.first);
    const std::regex line(R"re(Level: DistanceLabel frame ([0-9]+) pose \((-?[0-9.]+), (-?[0-9.]+)\).* scale ([0-9.]+) text "([0-9]*)")re");
    std::vector<std::pair<int, int>> shown;
    std::vector<std::pair<int, float>> scales;
    for (const std::string& text : LinesMatching(log, line))
    {
        std::smatch match;
        ASSERT_TRUE(std::regex_search(text, match, line)) << text;
        const int frame = std::stoi(match[1].str());
        const float x = std::stof(match[2].str()), y = std::stof(match[3].str());
        scales.emplace_back(frame, std::stof(match[4].str()));
        SCOPED_TRACE(text);
        const float distance = std::hypot(x - orvan::sample::kLevelStartPointX, y - orvan::sample::kLevelStartPointY);
        ASSERT_FALSE(match[5].str().empty()) << "the label is shown";
        EXPECT_EQ(std::stoi(match[5].str()), int(std::nearbyint(distance)));
        shown.emplace_back(frame, std::stoi(match[5].str()));
        if (frame < 180)
            continue;   // higher up, the sky's white message is too near to tell the digits apart
        const LoggedPose camera = PoseAt(log, "Main Camera", frame);
        ASSERT_TRUE(camera.found) << log;
        char file[32];
        std::snprintf(file, sizeof file, "frame-%06d.png", frame);
        const RgbaImage image = ReadPng(runs.first.frames / file);
        ASSERT_FALSE(image.pixels.empty()) << file;
        const float pixelsPerUnit = float(image.height) / (2.0f * camera.cameraSize);
        const int px = int(std::lround(float(image.width) / 2.0f + x * pixelsPerUnit));
        const int py = int(std::lround(float(image.height) / 2.0f - y * pixelsPerUnit));
        size_t white = 0;
        for (int dy = -15; dy <= 15; ++dy)
            for (int dx = -15; dx <= 15; ++dx)
                if (px + dx >= 0 && py + dy >= 0 && px + dx < int(image.width) && py + dy < int(image.height))
                    white += image.At(uint32_t(px + dx), uint32_t(py + dy)) == std::vector<int>{255, 255, 255, 255};
        EXPECT_GE(white, 10u) << "no digit drawn at (" << px << ", " << py << ")";
    }
    ASSERT_GE(shown.size(), 3u) << log;
    EXPECT_EQ(shown.front().first, 150);
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_LE(shown[i].second, shown[i - 1].second) << "frame " << shown[i].first;
    EXPECT_GT(shown.front().second, shown.back().second);
    EXPECT_EQ(runs.first.run.output.find("No object carries the start tag."), std::string::npos);
    // The label's legacy clips pulse its scale: on frame 150 "LabelIn" (down to 0.8 and back within 0.4 s) is
    // under way, and once it ends the label stands at its full size.
    ASSERT_FALSE(scales.empty());
    EXPECT_EQ(scales.front().first, 150);
    EXPECT_GT(scales.front().second, 0.8f);
    EXPECT_LT(scales.front().second, 0.99f);
    for (size_t i = 1; i < scales.size(); ++i)
        EXPECT_FLOAT_EQ(scales[i].second, 1.0f) << "frame " << scales[i].first;
}

// The seeded spawner pushes a body to the left every two seconds of game time; each falls into the pit, whose logger
// names it as it comes in and whose destroyer takes it, so no frame shows a spawned body below the pit's floor.
TEST_F(LevelPlayRunTest, TheSpawnersBodiesFallIntoThePitAndVanish)
{
    namespace looks = orvan::sample::looks;
    const std::string& log = Played(runs.first);
    EXPECT_GE(LinesMatching(log, std::regex(R"(Level: Pit trigger enter SpawnedBody)")).size(), 4u) << log;
    size_t seen = 0;
    for (int frame : {30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330})
    {
        SCOPED_TRACE(frame);
        const LoggedPose camera = PoseAt(log, "Main Camera", frame);
        ASSERT_TRUE(camera.found) << log;
        char file[32];
        std::snprintf(file, sizeof file, "frame-%06d.png", frame);
        const RgbaImage image = ReadPng(runs.first.frames / file);
        ASSERT_FALSE(image.pixels.empty()) << file;
        const float pixelsPerUnit = float(image.height) / (2.0f * camera.cameraSize);
        // Rows below the pit's floor, with a body's height to spare.
        const float floorY = orvan::sample::kLevelPitY - looks::kPit.height / 2.0f - looks::kSpawnedBody.height;
        const int firstRowBelow = int(std::lround(float(image.height) / 2.0f - floorY * pixelsPerUnit));
        size_t below = 0;
        for (uint32_t y = 0; y < image.height; ++y)
            for (uint32_t x = 0; x < image.width; ++x)
                if (image.At(x, y) == Fill(looks::kSpawnedBody))
                {
                    ++seen;
                    below += int(y) >= firstRowBelow;
                }
        EXPECT_EQ(below, 0u) << "a spawned body below the pit";
    }
    EXPECT_GT(seen, 0u) << "no captured frame shows a spawned body on its way down";
}

// The level's scene is in place before the first frame is drawn: two short plays of the script each show the
// sprites from their very first frame on, and write the same frames, frame by frame.
// The intro shows its panel at the start: the panel's Animation plays its legacy "PanelIn" (x from -2 to 0 under its
// holder at x 1.5, alpha from 0 to 1, both over 2 s with the same easing). The frames captured while it plays show
// it on its way in and part faded, its fill's share in the blend matching its place on the slide; from then on it
// rests at x 0, opaque. Nothing says legacy animation is unsupported.
TEST_F(LevelPlayRunTest, TheIntroPanelSlidesAndFadesInByItsLegacyClip)
{
    ASSERT_EQ(runs.first.run.status, 0) << runs.first.run.output;
    const std::string& log = Played(runs.first);
    EXPECT_EQ(runs.first.run.output.find("Legacy animation updates are not supported"), std::string::npos);
    constexpr float kHolderX = 1.5f;
    const std::vector<int> fill = Fill(orvan::sample::looks::kIntroPanel);
    struct Seen
    {
        int frame;
        bool resting;
    };
    for (const Seen seen : {Seen{30, false}, Seen{90, true}})
    {
        SCOPED_TRACE(seen.frame);
        const LoggedPose pose = PoseAt(log, "IntroPanel", seen.frame);
        const LoggedPose camera = PoseAt(log, "Main Camera", seen.frame);
        ASSERT_TRUE(pose.found && camera.found) << log;
        EXPECT_NEAR(pose.y, 5.0f, 1e-3);
        char file[32];
        std::snprintf(file, sizeof file, "frame-%06d.png", seen.frame);
        const RgbaImage image = ReadPng(runs.first.frames / file);
        ASSERT_FALSE(image.pixels.empty()) << file;
        const float pixelsPerUnit = float(image.height) / (2.0f * camera.cameraSize);
        const uint32_t px = uint32_t(std::lround(float(image.width) / 2.0f + pose.x * pixelsPerUnit));
        const uint32_t py = uint32_t(std::lround(float(image.height) / 2.0f - pose.y * pixelsPerUnit));
        const std::vector<int> background = image.At(0, 0);
        const std::vector<int> pixel = image.At(px, py);
        // The share of the fill in the blend over the clear colour, read in the red channel.
        const float share = float(pixel[0] - background[0]) / float(fill[0] - background[0]);
        // The slide's progress; the pose is logged before the frame's animation update, a frame behind the drawing.
        const float progress = (pose.x - kHolderX + 2.0f) / 2.0f;
        if (seen.resting)
        {
            EXPECT_EQ(pose.x, kHolderX);
            EXPECT_NEAR(share, 1.0f, 0.03f);
        }
        else
        {
            EXPECT_GT(progress, 0.1f);
            EXPECT_LT(progress, 0.9f);
            EXPECT_NEAR(share, progress, 0.06f);
        }
    }
}

TEST_F(LevelPlayRunTest, TheSpritesAreVisibleFromTheFirstFrameOfEveryRun)
{
    const std::vector<int> boxFill = Fill(orvan::sample::looks::kBox);
    std::vector<std::string> firstRunFrames;
    for (const std::string name : {"short-first", "short-second"})
    {
        const std::filesystem::path frames = folder.Path() / name;
        const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
            {runs.App().string(), "--host-frames", "3", "--host-input", runs.Input().string(), "--host-seed", "1",
                "--host-capture", frames.string(), "--host-capture-frames", "all", "--host-home",
                (folder.Path() / (name + "-home")).string()},
            folder.Path() / (name + ".log"));
        ASSERT_EQ(run.status, 0) << run.output;
        std::vector<std::filesystem::path> names;
        for (const auto& entry : std::filesystem::directory_iterator(frames))
            names.push_back(entry.path());
        std::sort(names.begin(), names.end());
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.front().filename(), "frame-000001.png");
        EXPECT_GT(CountPixels(ReadPng(names.front()), boxFill), 1000u) << name << ": pixels of the box's fill in the first frame";
        std::vector<std::string> written;
        for (const std::filesystem::path& path : names)
            written.push_back(ReadFile(path));
        if (firstRunFrames.empty())
            firstRunFrames = written;
        else
            EXPECT_TRUE(written == firstRunFrames) << "the second run's frames differ from the first's";
    }
}

// The level's render probe: its 16 x 16 texture, blitted into a temporary render texture, shows on its quad in the
// tint it set last, texel by texel at each texel's centre, in every captured frame at least two frames away from a
// tint change (the camera's size and place from its logger); it logged its ten particles once and a tint a second.
TEST_F(LevelPlayRunTest, TheRenderProbesQuadShowsItsTexelsInItsLatestTint)
{
    using Probe = Game::RenderProbe;
    const std::string& log = Played(runs.first);
    EXPECT_EQ(LinesMatching(log, std::regex(R"(RenderProbe: 10 particles$)")).size(), 1u) << log;
    struct TintChange
    {
        int frame;
        std::vector<int> colour;
    };
    std::vector<TintChange> changes;
    const std::regex tintLine(R"(RenderProbe: tint [0-9] \(([01]), ([01]), ([01])\) at frame ([0-9]+))");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), tintLine); it != std::sregex_iterator(); ++it)
        changes.push_back({std::stoi((*it)[4].str()), {std::stoi((*it)[1].str()) * 255, std::stoi((*it)[2].str()) * 255, std::stoi((*it)[3].str()) * 255}});
    // A tint from the first frame on, then about one a second of the 11 the run plays.
    ASSERT_GE(changes.size(), 8u) << log;
    EXPECT_EQ(changes.front().frame, 1);
    size_t checked = 0;
    for (const int frame : orvan::sample::kLevelCaptureFrames)
    {
        const auto near = std::find_if(changes.begin(), changes.end(), [frame](const TintChange& c) { return std::abs(c.frame - frame) < 2; });
        if (near != changes.end())
            continue;
        const auto latest = std::find_if(changes.rbegin(), changes.rend(), [frame](const TintChange& c) { return c.frame < frame; });
        ASSERT_NE(latest, changes.rend());
        const LoggedPose camera = PoseAt(log, "Main Camera", frame);
        ASSERT_TRUE(camera.found) << frame;
        char file[32];
        std::snprintf(file, sizeof file, "frame-%06d.png", frame);
        const RgbaImage image = ReadPng(runs.first.frames / file);
        ASSERT_FALSE(image.pixels.empty()) << file;
        const float pixelsPerUnit = float(image.height) / (2.0f * camera.cameraSize);
        const float texel = Probe::QuadSize / float(Probe::TextureSize);
        size_t wrong = 0;
        std::string first;
        for (int32_t y = 0; y < Probe::TextureSize; ++y)
            for (int32_t x = 0; x < Probe::TextureSize; ++x)
            {
                const float worldX = orvan::sample::kLevelRenderProbeX - Probe::QuadSize / 2 + (float(x) + 0.5f) * texel - camera.x;
                const float worldY = orvan::sample::kLevelRenderProbeY - Probe::QuadSize / 2 + (float(y) + 0.5f) * texel - camera.y;
                const auto px = uint32_t(std::lround(float(image.width) / 2.0f + worldX * pixelsPerUnit));
                const auto py = uint32_t(std::lround(float(image.height) / 2.0f - worldY * pixelsPerUnit));
                const Managed::OrvanEngine::Color source = Probe::Texel(x, y);
                const std::vector<int> expected = {int(source.r) * latest->colour[0], int(source.g) * latest->colour[1],
                    int(source.b) * latest->colour[2]};
                const std::vector<int> seen = px < image.width && py < image.height ? image.At(px, py) : std::vector<int>{-9, -9, -9};
                bool same = true;
                for (size_t i = 0; i < 3; ++i)
                    same = same && std::abs(seen[i] - expected[i]) <= 2;
                if (!same && wrong++ == 0)
                    first = "texel " + std::to_string(x) + ", " + std::to_string(y) + " shows " + std::to_string(seen[0]) + " " +
                        std::to_string(seen[1]) + " " + std::to_string(seen[2]);
            }
        EXPECT_EQ(wrong, 0u) << file << ": " << first;
        ++checked;
    }
    EXPECT_GE(checked, 3u);
}

// The probe's ten particles, white one-unit quads emitted at start that live five seconds, start where their
// emitter stands under the probe: nothing white covers the world's origin (the middle of the view, where the
// camera looks) in any frame of their life.
TEST_F(LevelPlayRunTest, TheRenderProbesParticlesAreNotDrawnAtTheWorldsOrigin)
{
    const std::filesystem::path frames = folder.Path() / "frames";
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
        {runs.App().string(), "--host-frames", "127", "--host-input", runs.Input().string(), "--host-seed", "1",
            "--host-capture", frames.string(), "--host-capture-frames", "all", "--host-home", (folder.Path() / "home").string()},
        folder.Path() / "run.log");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = WithoutProcessFacts(run.output);
    EXPECT_EQ(LinesMatching(log, std::regex(R"(RenderProbe: 10 particles$)")).size(), 1u) << log;
    for (const int frame : {30, 60, 90, 120})
    {
        const LoggedPose camera = PoseAt(log, "Main Camera", frame);
        ASSERT_TRUE(camera.found) << frame;
        EXPECT_EQ(camera.x, 0.0f) << frame;
        EXPECT_EQ(camera.y, 0.0f) << frame;
    }
    // Half a unit around the middle at the widest view the run has (camera size 12).
    const int half = 27;
    for (int frame = 1; frame <= 127; ++frame)
    {
        char file[32];
        std::snprintf(file, sizeof file, "frame-%06d.png", frame);
        const RgbaImage image = ReadPng(frames / file);
        ASSERT_FALSE(image.pixels.empty()) << file;
        const int cx = int(image.width) / 2, cy = int(image.height) / 2;
        size_t white = 0;
        for (int y = cy - half; y <= cy + half; ++y)
            for (int x = cx - half; x <= cx + half; ++x)
            {
                const std::vector<int> seen = image.At(uint32_t(x), uint32_t(y));
                white += seen[0] >= 250 && seen[1] >= 250 && seen[2] >= 250 ? 1 : 0;
            }
        EXPECT_LT(white, 20u) << file << ": white pixels around the world's origin";
    }
}

// A script that throws at start (the level list is not JSON): the exception is logged with its trace,
// the crash report keeps it, one line names it, and the run ends with the unhandled-exception status;
// the next start on the same home keeps the report.
TEST_F(LevelPlayRunTest, AScriptThatThrowsAtStartEndsTheRunWithItsStatusItsLineAndItsReport)
{
    const std::filesystem::path app = folder / "damaged";
    std::filesystem::copy(runs.App(), app, std::filesystem::copy_options::recursive);
    std::ofstream(app / "Data" / "Raw" / "levels.json", std::ios::trunc) << "{";
    const std::filesystem::path home = folder / "home";
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH, {app.string(), "--host-frames", "30", "--host-home", home.string()},
        folder / "damaged.log");
    EXPECT_EQ(run.status, 3) << run.output;
    const std::string exception = "ArgumentException: JSON parse error: Missing a name for object member.";
    EXPECT_NE(run.output.find("Unhandled Exception: System." + exception + "\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(exception + "\n  at OrvanEngine.JsonUtility.FromJson"), std::string::npos);
    EXPECT_NE(run.output.find("  at SessionManager.Start ()"), std::string::npos);
    const std::string last = "Unhandled managed exception: " + exception + "\n";
    EXPECT_TRUE(run.output.ends_with(last)) << run.output.substr(run.output.size() - std::min<size_t>(run.output.size(), 300));

    host::crashreporter::CrashReport report;
    std::string error;
    const std::string bytes = ReadFile(home / "Library/Caches/com.orvan.crashreporter/org.orvan.sample/live_report.ocrash");
    ASSERT_TRUE(host::crashreporter::CrashReporter::ParseReport(std::vector<uint8_t>(bytes.begin(), bytes.end()), report, error))
        << error;
    EXPECT_EQ(report.signal.name, "UnhandledManagedException");
    ASSERT_TRUE(report.managedException);
    EXPECT_EQ(report.managedException->type, "ArgumentException");
    EXPECT_EQ(report.managedException->message, "JSON parse error: Missing a name for object member.");
    EXPECT_NE(report.managedException->stackTrace.find("SessionManager.Start"), std::string::npos)
        << report.managedException->stackTrace;

    const ProgramRun next = RunProgram(ORVAN_PLAYER_PATH, {runs.App().string(), "--host-frames", "2", "--host-home", home.string()},
        folder / "next.log");
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_NE(next.output.find("CrashReporter: saved pending crash report.\n"), std::string::npos) << next.output;
}

// Data the player can't read is named with the system's reason before the run ends: a data folder
// that is missing, not a folder or (for a user the permissions bind) unreadable, and a data file the
// scene refers to that was deleted.
TEST_F(LevelPlayRunTest, UnreadableDataIsNamedWithTheSystemsReason)
{
    namespace fs = std::filesystem;
    struct Case
    {
        const char* name;
        void (*damage)(const fs::path& data);
        int status;
        std::vector<std::string> texts;   // in log order; {DATA} stands for the data folder
    };
    const std::string noManagers = "No GlobalGameManagers file was found at {DATA}, quitting player!";
    std::vector<Case> cases = {
        {"no-data", [](const fs::path& data) { fs::remove_all(data); }, 1,
            {"Can't read the data folder {DATA}: No such file or directory", noManagers}},
        {"data-file", [](const fs::path& data) {
             fs::remove_all(data);
             std::ofstream(data) << "x";
         }, 1, {"Can't read the data folder {DATA}: Not a directory", noManagers}},
        // The global managers' resource list names the map markers' label prefab there, so they are the first to
        // refer to it.
        {"no-shared-assets", [](const fs::path& data) { fs::remove(data / "sharedassets0.assets"); }, 3,
            {"The data file 'sharedassets0.assets' that '{DATA}/globalgamemanagers' refers to can't be read at "
             "{DATA}/sharedassets0.assets: No such file or directory",
                "Unhandled managed exception: ArgumentException: The Object you want to instantiate is null.\n"}},
    };
    // The permissions do not bind the superuser.
    if (geteuid() != 0)
        cases.push_back({"unreadable-data", [](const fs::path& data) { fs::permissions(data, fs::perms::none); }, 1,
            {"Can't read the data folder {DATA}: Permission denied", noManagers}});
    for (const Case& c : cases)
    {
        const fs::path app = folder / c.name;
        fs::copy(runs.App(), app, fs::copy_options::recursive);
        c.damage(app / "Data");
        const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
            {app.string(), "--host-frames", "10", "--host-home", (folder / (std::string(c.name) + "-home")).string()},
            folder / (std::string(c.name) + ".log"));
        std::error_code ignored;   // the folder back for the clean-up, where there is one
        fs::permissions(app / "Data", fs::perms::owner_all, fs::perm_options::add, ignored);
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.output;
        size_t at = 0;
        for (std::string text : c.texts)
        {
            text = std::regex_replace(text, std::regex("\\{DATA\\}"), (app / "Data").string());
            const size_t found = run.output.find(text, at);
            EXPECT_NE(found, std::string::npos) << c.name << ": no \"" << text << "\" after the earlier texts\n" << run.output;
            at = found == std::string::npos ? at : found + text.size();
        }
    }
}

// Copies of the level's data damaged by the project's mutator, as a user might damage them: each run ends with the
// line that names the damaged file (and what in it), in log order before the run's end, and without a sanitizer
// report. A level list saved with a byte-order mark is read as without it.
TEST_F(LevelPlayRunTest, DamagedDataFilesAreNamedByTheLineThatEndsOrRefusesThem)
{
    namespace fs = std::filesystem;
    const std::string setup = ReadFile(runs.App() / "Data" / "Raw" / "level_Second.json");
    const size_t cells = setup.find("\"cellListText\":\"");
    const size_t category = setup.find("\"category\"");
    ASSERT_NE(cells, std::string::npos) << setup;
    ASSERT_NE(category, std::string::npos) << setup;
    struct Case
    {
        std::string damage;   // the mutator's spec
        bool played;          // run from the input script, which reaches the second level's file
        int status;
        std::vector<std::string> texts;   // in log order; {DATA} stands for the copy's data folder
    };
    const std::string setupFile = "The level file '{DATA}/Raw/level_Second.json'";
    const Case cases[] = {
        {"Data/Raw/levels.json:cut=1", false, 3,
            {"The level list file '{DATA}/Raw/levels.json' is not valid JSON at line 1, column 2 (Missing a name for object member.).",
                "Unhandled managed exception: ArgumentException: JSON parse error: Missing a name for object member.\n"}},
        {"Data/Raw/levels.json:bom", false, 0, {"Loading the level list.", "Level: Box trigger enter"}},
        {"Data/sharedassets0.assets:cut=0", false, 3,
            {" of the data file 'sharedassets0.assets' that '{DATA}/globalgamemanagers' refers to can't be read: the file is damaged.",
                "Unhandled managed exception: ArgumentException: The Object you want to instantiate is null.\n"}},
        // The first level ends, the second one's file is refused, and nothing is thrown.
        {"Data/Raw/level_Second.json:cut=0", true, 0, {"Flow: level end", setupFile + " is empty."}},
        {"Data/Raw/level_Second.json:set=" + std::to_string(cells + 16) + "=120", true, 0,
            {"Flow: level end", setupFile + " is refused: its field 'cellListText' is missing or damaged."}},
        {"Data/Raw/level_Second.json:set=" + std::to_string(category + 1) + "=107", true, 0,
            {"Flow: level end", setupFile + " is refused: its field 'category' is missing or damaged."}},
    };
    std::vector<std::string> arguments = {ORVAN_MUTATE_DATA_TOOL, runs.App().string(), (folder / "mutants").string()};
    for (const Case& c : cases)
        arguments.insert(arguments.end(), {"--damage", c.damage});
    const ProgramRun made = RunProgram("python3", arguments, folder / "mutate.log");
    ASSERT_EQ(made.status, 0) << made.output;
    std::vector<std::string> copies;
    std::istringstream manifest(ReadFile(folder / "mutants" / "manifest.tsv"));
    for (std::string line; std::getline(manifest, line);)
        if (!line.empty() && line[0] != '#')
            copies.push_back(line.substr(0, line.find('\t')));
    ASSERT_EQ(copies.size(), std::size(cases));
    for (size_t i = 0; i < copies.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.damage);
        const fs::path app = folder / "mutants" / copies[i];
        std::vector<std::string> options = {app.string(), "--host-frames", c.played ? "330" : "30", "--host-seed", "1",
            "--host-home", (folder / (copies[i] + ".home")).string()};
        if (c.played)
            options.insert(options.end(), {"--host-input", runs.Input().string()});
        const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH, options, folder / (copies[i] + ".log"));
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_EQ(LinesMatching(run.output, std::regex(R"(^(==[0-9]+==ERROR|SUMMARY: [A-Za-z]+Sanitizer)|runtime error:)")),
            std::vector<std::string>{});
        size_t at = 0;
        for (std::string text : c.texts)
        {
            text = std::regex_replace(text, std::regex("\\{DATA\\}"), (app / "Data").string());
            const size_t found = run.output.find(text, at);
            EXPECT_NE(found, std::string::npos) << "no \"" << text << "\" after the earlier texts\n" << run.output;
            at = found == std::string::npos ? at : found + text.size();
        }
        if (c.status == 0)
        {
            EXPECT_EQ(LinesMatching(run.output, std::regex("Exception")), std::vector<std::string>{}) << run.output;
        }
        if (c.played)
        {
            EXPECT_EQ(run.output.find("Loaded level Second"), std::string::npos) << run.output;
        }
    }
}

// A cue of the game's sound controller the run must hold: its clip (1 to 9), its volume scale and the frame of the
// event that plays it, either the input script's (presented) frame or, when logged, the frame count the game's log
// gave the event.
struct ControllerCue
{
    int clip;
    float scale;
    uint64_t eventFrame;
    bool logged = false;
};

// The field piece's looping tone, when the run holds it: the logged frames at which it starts and stops sounding.
struct FieldToneSpan
{
    uint64_t startFrame = 0;
    uint64_t stopFrame = 0;
};

// The level's wave output against its cues. The loop cue sounds continuously from the frame before the first
// sound on the right, one unit to the camera's right and four units ahead: its samples / 32768 x its volume 0.5 x the
// kit's constant-power gains of a sound 90 degrees to the right (cos and sin of pi/2), unattenuated at its minimum
// distance, plus the same samples x 0.5 x the logarithmic rolloff 1/4 x the gains straight ahead (cos and sin of
// pi/4). The other sounds start one after another in the order of their events' frames, each from the frame before
// the left side first differs from what is known, and sound on both sides: each cue of the sound controller its
// samples / 32768 x its scale x the controller's source volume x the centre pan's equal-power gain x the mixer's
// master gain 1; the tap cue (on the pulse target, at the logged tapFrame) its samples / 32768 x the source volume 0.5
// x the centre pan's equal-power gain x mixGain(frame) to the cue's end; nothing else. A cue of a script frame starts
// within the audio of that frame (1600 samples a frame at 30 frames a second, give or take the player's block of
// 1024); the log's frame count runs a few frames ahead of the presented frames, so a cue of a logged frame starts
// where the tap's start puts that frame on the same clock, within a frame and a block. A field tone, when given,
// loops its clip x its source volume x the centre pan's gain from its logged start until it stops, which must be
// within a frame and a block of where the tap's clock puts its logged stop, and is silent after.
void ExpectTheTapAndTheLoop(const std::filesystem::path& app, const std::filesystem::path& wave,
    const std::function<float(size_t tapStart, size_t frame)>& mixGain, const std::vector<ControllerCue>& controllerCues,
    uint64_t tapFrame, const FieldToneSpan& field = {})
{
    // The resource file holds the cues' WAV files one after the other: the tap cue, the loop cue, the controller's
    // nine, the field piece's tone.
    const std::string cueFile = ReadFile(app / "Data" / "sharedassets0.resource");
    const size_t wavSize = 44 + 4800 * 2;
    ASSERT_EQ(cueFile.size(), (3 + orvan::sample::kLevelSoundCueCount) * wavSize);
    const auto samplesAt = [&](size_t offset) {
        std::vector<int16_t> samples(4800);
        std::memcpy(samples.data(), cueFile.data() + offset + 44, samples.size() * 2);
        return samples;
    };
    const std::vector<int16_t> loop = samplesAt(wavSize);

    const std::string bytes = ReadFile(wave);
    ASSERT_GT(bytes.size(), 44u);
    std::vector<float> mix((bytes.size() - 44) / 4);
    std::memcpy(mix.data(), bytes.data() + 44, mix.size() * 4);
    const size_t frames = mix.size() / 2;
    // The clip-less source beside the camera plays its filter script alone from its start on: 0.25 on both sides
    // at the kit's centre gains (1 for a sound of the output's two channels). Nothing else reaches 0.2 on the left.
    size_t toneStart = 0;
    while (toneStart < frames && mix[toneStart * 2] <= 0.2f)
        ++toneStart;
    ASSERT_LT(toneStart, frames) << "the filter tone never sounded";
    for (size_t frame = toneStart; frame < frames; ++frame)
    {
        mix[frame * 2] -= orvan::sample::kLevelFilterToneLevel;
        mix[frame * 2 + 1] -= orvan::sample::kLevelFilterToneLevel;
    }
    // The loops are the only sounds on the right until the first cue; their first sample is 0, so they started one
    // frame before the first sound there.
    size_t loopFirst = 0;
    while (loopFirst < frames && mix[loopFirst * 2 + 1] == 0.0f)
        ++loopFirst;
    ASSERT_LT(loopFirst, frames) << "the loop never sounded";
    ASSERT_GT(loopFirst, 0u);
    const size_t loopStart = loopFirst - 1;
    const double ahead = std::numbers::pi / 4.0;
    const float aheadGain = 0.5f * 0.25f;
    const float aheadLeft = aheadGain * static_cast<float>(std::cos(ahead));
    const float aheadRight = aheadGain * static_cast<float>(std::sin(ahead));
    const auto tone = [&](size_t frame) { return frame >= loopStart ? loop[(frame - loopStart) % loop.size()] / 32768.0f : 0.0f; };
    // The sounds in their events' order: clip 0 stands for the pulse target's tap cue.
    std::vector<ControllerCue> sounds = controllerCues;
    sounds.push_back({0, 1.0f, tapFrame, true});
    // Clip -1 stands for the field tone.
    if (field.startFrame > 0)
        sounds.push_back({-1, 1.0f, field.startFrame, true});
    std::stable_sort(sounds.begin(), sounds.end(), [](const ControllerCue& a, const ControllerCue& b) { return a.eventFrame < b.eventFrame; });
    struct Placed
    {
        std::vector<int16_t> samples;
        std::function<float(size_t frame)> gain;
        size_t start;
    };
    std::vector<Placed> placed;
    std::vector<std::pair<uint64_t, size_t>> loggedStarts;
    const float centre = std::sqrt(0.5f);
    const auto cues = [&](size_t frame) {
        float sum = 0.0f;
        for (const Placed& p : placed)
            if (frame >= p.start && frame < p.start + p.samples.size())
                sum += p.samples[frame - p.start] / 32768.0f * p.gain(frame);
        return sum;
    };
    size_t first = 0;
    const auto nextSound = [&] {
        while (first < frames && std::fabs(mix[first * 2] - tone(first) * aheadLeft - cues(first)) < 1e-6f)
            ++first;
    };
    for (const ControllerCue& c : sounds)
    {
        SCOPED_TRACE(c.clip);
        // On the left the loop on the right is (almost) silent, so each cue is the next sound there beyond the loop
        // ahead.
        nextSound();
        ASSERT_LT(first, frames) << "the cue never sounded";
        ASSERT_GT(first, loopStart + 1);
        const size_t start = first - 1;
        if (!c.logged)
        {
            EXPECT_GE(start + 1024, c.eventFrame * 1600) << start;
            EXPECT_LE(start, (c.eventFrame + 1) * 1600 + 1024) << start;
        }
        else
            loggedStarts.emplace_back(c.eventFrame, start);
        if (c.clip == -1)
        {
            // Looped to the file's end, then cut where the mix stops holding it.
            const std::vector<int16_t> period = samplesAt((2 + orvan::sample::kLevelSoundCueCount) * wavSize);
            std::vector<int16_t> looped(frames - start);
            for (size_t i = 0; i < looped.size(); ++i)
                looped[i] = period[i % period.size()];
            const float gain = orvan::sample::kLevelFieldToneVolume * centre;
            placed.push_back({std::move(looped), [gain](size_t) { return gain; }, start});
            size_t stop = start + 1;
            while (stop < frames && std::fabs(mix[stop * 2] - tone(stop) * aheadLeft - cues(stop)) < 1e-6f)
                ++stop;
            ASSERT_LT(stop, frames) << "the field tone never stopped";
            placed.back().samples.resize(stop - start);
            loggedStarts.emplace_back(field.stopFrame, stop);
            first = stop;
            continue;
        }
        if (c.clip == 0)
        {
            ASSERT_GE(frames, start + 4800);
            // The tap target's filter script halves its cue.
            const float gain = 0.5f * centre * 0.5f;
            placed.push_back({samplesAt(0), [gain, start, &mixGain](size_t frame) { return gain * mixGain(start, frame); }, start});
        }
        else
        {
            const float gain = c.scale * orvan::sample::kLevelSoundsVolume * centre;
            placed.push_back({samplesAt((1 + c.clip) * wavSize), [gain](size_t) { return gain; }, start});
        }
        ++first;
    }
    // The logged events on the tap's clock.
    const auto tapStart = std::find_if(loggedStarts.begin(), loggedStarts.end(), [&](const auto& e) { return e.first == tapFrame; });
    ASSERT_NE(tapStart, loggedStarts.end());
    for (const auto& [eventFrame, start] : loggedStarts)
    {
        const double expected = double(tapStart->second) + (double(eventFrame) - double(tapFrame)) * 1600.0;
        EXPECT_NEAR(double(start), expected, 1600.0 + 1024.0) << "the cue of logged frame " << eventFrame;
    }
    const float loopLeft = 0.5f * static_cast<float>(std::cos(std::numbers::pi / 2.0));
    const float loopRight = 0.5f * static_cast<float>(std::sin(std::numbers::pi / 2.0));
    for (size_t frame = 0; frame < frames; ++frame)
    {
        const float t = tone(frame);
        const float c = cues(frame);
        ASSERT_NEAR(mix[frame * 2], c + t * loopLeft + t * aheadLeft, 1e-6f) << frame;
        ASSERT_NEAR(mix[frame * 2 + 1], c + t * loopRight + t * aheadRight, 1e-6f) << frame;
    }
}

// The frame a line of the log names last ("... at frame N"); 0 when no line matches.
uint64_t LoggedEventFrame(const std::string& log, const std::string& line)
{
    std::smatch match;
    uint64_t frame = 0;
    const std::regex pattern(line + R"( at frame ([0-9]+))");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), pattern); it != std::sregex_iterator(); ++it)
        frame = std::stoull((*it)[1].str());
    return frame;
}

// The script without the touches of one finger.
std::string WithoutFinger(const std::string& script, int finger)
{
    std::string kept;
    std::istringstream lines(script);
    const std::string marker = "\"id\":" + std::to_string(finger) + ",";
    for (std::string line; std::getline(lines, line);)
        if (line.find(marker) == std::string::npos)
            kept += line + "\n";
    return kept;
}

// The level's script with its sound left on: without the tap on the settings panel's sound toggle.
std::string LevelScriptWithSoundOn(const std::filesystem::path& input);

// The level's script for the checks of the whole mix against its cues: the sound left on and the app kept active (the
// trip to the background pauses every voice, the loops too, which then go on out of step with their start).
std::string LevelScriptForTheMix(const std::filesystem::path& input)
{
    std::string kept;
    std::istringstream lines(LevelScriptWithSoundOn(input));
    for (std::string line; std::getline(lines, line);)
        if (line.find("\"type\":\"app\"") == std::string::npos)
            kept += line + "\n";
    return kept;
}

std::string LevelScriptWithSoundOn(const std::filesystem::path& input)
{
    std::set<std::string> tap;
    std::istringstream tapLines(orvan::sample::LevelSettingsInputLines());
    for (std::string line; std::getline(tapLines, line);)
        if (!line.empty() && line[0] != '#')
            tap.insert(line);
    std::string kept;
    std::istringstream lines(ReadFile(input));
    for (std::string line; std::getline(lines, line);)
        if (tap.count(line) == 0)
            kept += line + "\n";
    return kept;
}

// The tap on the pulse target plays the level's tone cue through the target's audio source into the level mixer's
// "Taps" group, and the camera hears the tone looping one unit to its right from the first frame on. The intro's
// close on frame 106 has moved the mix back to the play's "Open" snapshot over 5 s of game time, long before the
// tap on frame 244, so the cue passes the mixer unchanged. The goal, once reached, plays the controller's object cue,
// and the menu button's click (as the tap lifts) its press cue, each at its event's frame. (The script's sound toggle
// tap is left out: it would silence the game from its frame on.)
TEST_F(LevelPlayRunTest, TheTapAndTheLoopHeardFromTheCameraPlayIntoTheWaveOutput)
{
    LevelRuns::Play run;
    run.wave = folder / "sound-on.wav";
    run.run = RunProgram(ORVAN_PLAYER_PATH,
        {runs.FixturesApp().string(), "--host-frames", "330", "--host-input", folder.WriteFile("sound-on.jsonl", LevelScriptForTheMix(runs.Input())).string(),
            "--host-seed", "1", "--host-home", (folder / "sound-on-home").string(), "--host-audio", "wave:" + run.wave.string()},
        folder / "sound-on.log");
    run.log = WithoutProcessFacts(run.run.output);
    ASSERT_EQ(run.run.status, 0) << run.run.output;
    EXPECT_NE(run.run.output.find("Level: PulseTarget tap heard"), std::string::npos) << run.run.output;
    EXPECT_EQ(LinesMatching(run.run.output, std::regex(R"(\b[Ee]rror\b|FMOD|main thread|Unsupported.*[Ss]ound)")),
        std::vector<std::string>{})
        << run.run.output;
    const uint64_t tap = LoggedEventFrame(run.log, "Level: PulseTarget tap effect spawned");
    const uint64_t goal = LoggedEventFrame(run.log, "Level: Goal goal burst and cue");
    const uint64_t press = LoggedEventFrame(run.log, "Level: MenuButton press cue");
    const uint64_t tapPress = LoggedEventFrame(run.log, "Level: TapSwitch tap press cue");
    ASSERT_GT(tap, 0u) << run.log;
    ASSERT_GT(goal, 0u) << run.log;
    ASSERT_GT(press, 0u) << run.log;
    // Once per tap on the switch, after its script's tap.
    EXPECT_EQ(LinesMatching(run.log, std::regex(R"(Level: TapSwitch tap press cue)")).size(), 1u) << run.log;
    ASSERT_GT(tapPress, orvan::sample::kLevelTapSwitchTapFrame) << run.log;
    namespace sample = orvan::sample;
    // The intro's close (as its tap lifts, two frames after it went down) plays the controller's close cue (clip 6 at
    // 0.5) with the play's mix; the tap switch's press
    // its tap cue (clip 2 at 0.3).
    ExpectTheTapAndTheLoop(runs.FixturesApp(), run.wave, [](size_t, size_t) { return 1.0f; },
        {{6, 0.5f, sample::kLevelIntroCloseFrame + 2}, {sample::kLevelGoalCueClip, sample::kLevelGoalCueScale, goal, true},
            {2, 0.3f, tapPress, true}, {sample::kLevelPressCueClip, sample::kLevelPressCueScale, press, true}},
        tap);
}

// The game's cues are in the wave output at their game time: with the sound left on and the tap switch tapped once
// more after the script's trip to the background and back, each logged cue (the goal's, the pulse target's tap, the
// tap switch's press before the trip and after it) starts in the wave within a frame of its line's time on the host
// clock, which starts with the run's first line and with the wave's first sample.
TEST_F(LevelPlayRunTest, EachCueStartsInTheWaveAtItsGameTimeAlsoAfterTheAppWasInactive)
{
    namespace sample = orvan::sample;
    ASSERT_LT(sample::kLevelBackgroundTime, 350.0 / 30.0);
    const std::string again = "{\"frame\":350,\"type\":\"touch\",\"touches\":[{\"id\":31,\"phase\":\"began\",\"x\":352.166,\"y\":208.438}]}\n"
                              "{\"frame\":352,\"type\":\"touch\",\"touches\":[{\"id\":31,\"phase\":\"ended\",\"x\":352.166,\"y\":208.438}]}\n";
    const std::string script = LevelScriptWithSoundOn(runs.Input());
    ASSERT_NE(script.find("\"x\":352.166,\"y\":208.438"), std::string::npos) << "the tap switch's tap moved";
    const std::filesystem::path wave = folder / "cues.wav";
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
        {runs.App().string(), "--host-frames", "400", "--host-input", folder.WriteFile("cues.jsonl", script + again).string(),
            "--host-seed", "1", "--host-home", (folder / "cues-home").string(), "--host-audio", "wave:" + wave.string()},
        folder / "cues.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("-> applicationDidBecomeActive()\n"), run.output.rfind("-> applicationDidBecomeActive()\n")) << run.output;

    // Seconds of a line's time stamp ("... HH:MM:SS.mmm orvan-player[...] text") since the run's first line.
    const auto seconds = [](const std::string& line) {
        std::smatch match;
        if (!std::regex_search(line, match, std::regex(R"((\d\d):(\d\d):(\d\d\.\d\d\d) orvan-player)")))
            return -1.0;
        return std::stoi(match[1].str()) * 3600.0 + std::stoi(match[2].str()) * 60.0 + std::stod(match[3].str());
    };
    const std::vector<std::string> first = LinesMatching(run.output, std::regex("Built from '"));
    ASSERT_EQ(first.size(), 1u) << run.output;
    const double start = seconds(first[0]);
    std::vector<std::pair<std::string, double>> cues;
    for (const char* cue : {"Level: Goal goal burst and cue at frame", "Level: PulseTarget tap effect spawned at frame",
             "Level: TapSwitch tap press cue at frame"})
        for (const std::string& line : LinesMatching(run.output, std::regex(cue)))
            cues.emplace_back(line.substr(line.find("Level: ")), seconds(line) - start);
    ASSERT_EQ(cues.size(), 4u) << run.output;
    EXPECT_GT(cues.back().second, sample::kLevelBackgroundTime) << "the second press came before the trip";

    const std::string bytes = ReadFile(wave);
    ASSERT_GT(bytes.size(), 44u);
    std::vector<float> mix((bytes.size() - 44) / 4);
    std::memcpy(mix.data(), bytes.data() + 44, mix.size() * 4);
    // A cue's start on the left channel: the first sample, from six frames before its line, that differs from the
    // one a hundred samples before (nothing sounds between the cues, which are half a second apart or more).
    constexpr double kRate = 48000.0;
    for (const auto& [cue, time] : cues)
    {
        SCOPED_TRACE(cue);
        size_t i = size_t(std::max(100.0, (time - 0.2) * kRate));
        while (i < mix.size() / 2 && std::fabs(mix[i * 2] - mix[(i - 100) * 2]) <= 1e-4f)
            ++i;
        ASSERT_LT(i, mix.size() / 2) << "not heard";
        EXPECT_NEAR(double(i) / kRate, time, 1.0 / 30.0);
    }
}

// The default run's wave holds only the game's own sounds: its cues, a tenth of a second each, with silence between
// them, and no constant offset anywhere (the audio fixtures, an endless tone and a filter's constant, are the
// variant's).
TEST_F(LevelPlayRunTest, TheDefaultRunsWaveHoldsOnlyTheGamesCues)
{
    const LevelRuns::Play& run = runs.first;
    ASSERT_EQ(run.run.status, 0) << run.run.output;
    const std::string bytes = ReadFile(run.wave);
    ASSERT_GT(bytes.size(), 44u);
    std::vector<float> mix((bytes.size() - 44) / 4);
    std::memcpy(mix.data(), bytes.data() + 44, mix.size() * 4);
    const size_t frames = mix.size() / 2;
    ASSERT_GT(frames, 300u * 1600u);
    // The sounding stretches, a cue's own zero crossings (a few samples) not splitting one.
    std::vector<std::pair<size_t, size_t>> sounding;
    for (size_t i = 0; i < frames; ++i)
        if (mix[i * 2] != 0.0f || mix[i * 2 + 1] != 0.0f)
        {
            if (!sounding.empty() && i - sounding.back().second < 200)
                sounding.back().second = i + 1;
            else
                sounding.emplace_back(i, i + 1);
        }
    ASSERT_GE(sounding.size(), 3u);
    for (const auto& [from, to] : sounding)
        EXPECT_LE(to - from, 4800u) << "a sound of " << (to - from) << " samples from sample " << from;
    for (size_t from = 0; from + 4800 <= frames; from += 4800)
        for (int channel = 0; channel < 2; ++channel)
        {
            double sum = 0.0;
            for (size_t i = from; i < from + 4800; ++i)
                sum += mix[i * 2 + size_t(channel)];
            EXPECT_LE(std::fabs(sum / 4800.0), 0.001) << "an offset at sample " << from << ", channel " << channel;
        }
}

// How many pixels of a captured level frame within a world rectangle (centre x, y, half sizes) are the colour,
// each channel within the tolerance; the camera at the origin with its logged size.
size_t CountNearWorld(const RgbaImage& frame, float cameraSize, float x, float y, float halfWidth, float halfHeight,
    const std::array<int, 3>& colour, int tolerance = 0)
{
    const float pixelsPerUnit = float(frame.height) / (2.0f * cameraSize);
    const int x0 = std::max(0, int(float(frame.width) / 2.0f + (x - halfWidth) * pixelsPerUnit));
    const int x1 = std::min(int(frame.width), int(float(frame.width) / 2.0f + (x + halfWidth) * pixelsPerUnit));
    const int y0 = std::max(0, int(float(frame.height) / 2.0f - (y + halfHeight) * pixelsPerUnit));
    const int y1 = std::min(int(frame.height), int(float(frame.height) / 2.0f - (y - halfHeight) * pixelsPerUnit));
    size_t count = 0;
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px)
        {
            const std::vector<int> p = frame.At(uint32_t(px), uint32_t(py));
            count += std::abs(p[0] - colour[0]) <= tolerance && std::abs(p[1] - colour[1]) <= tolerance &&
                std::abs(p[2] - colour[2]) <= tolerance;
        }
    return count;
}

std::array<int, 3> Rgb(const uint8_t (&colour)[3])
{
    return {colour[0], colour[1], colour[2]};
}

// The field piece: after the play the other checks read, the level asks the mode controller for a piece of the
// field kind on cell 31 and runs it for two seconds, its countdown under it. While its field is on, its violet stream rises round it and its
// tone loops in the wave output; when it ends, its emission rate is 0 while its live particles stay, the tone
// stops, and the stream's last particles die out. The cell the level disabled beside it denies the appended tap
// with the sound controller's loud cue (clip 9 at 0.8). Two runs write the same log and wave.
TEST_F(LevelPlayRunTest, TheFieldPieceEmitsAndSoundsWhileOnAndFallsSilentAfterAndADisabledCellDeniesATap)
{
    namespace sample = orvan::sample;
    const std::filesystem::path input = folder.WriteFile("field.jsonl", LevelScriptForTheMix(runs.Input()) + sample::LevelDeniedCellTapLines());
    const auto play = [&](const std::string& name) {
        return RunProgram(ORVAN_PLAYER_PATH,
            {runs.FixturesApp().string(), "--host-frames", "600", "--host-input", input.string(), "--host-seed", "1",
                "--host-home", (folder / (name + "-home")).string(), "--host-capture", (folder / name).string(),
                "--host-capture-frames", "478,490,510,600", "--host-audio", "wave:" + (folder / (name + ".wav")).string()},
            folder / (name + ".log"));
    };
    const ProgramRun run = play("field");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Exception|\b[Ee]rror\b|Mechanics.*not supported)")), std::vector<std::string>{})
        << run.output;
    std::smatch on, off;
    ASSERT_TRUE(std::regex_search(run.output, on, std::regex(R"(Level: field piece sounding, rate 30\.0, ([0-9]+) particles at frame ([0-9]+))")))
        << run.output;
    ASSERT_TRUE(std::regex_search(run.output, off, std::regex(R"(Level: field piece silent, rate 0\.0, ([0-9]+) particles at frame ([0-9]+))")))
        << run.output;
    const uint64_t startFrame = std::stoull(on[2].str()), stopFrame = std::stoull(off[2].str());
    EXPECT_GE(startFrame, uint64_t(sample::kLevelFieldPieceStartFrame));
    // Two seconds of unscaled time at 30 frames a second, give or take a frame.
    EXPECT_NEAR(double(stopFrame - startFrame), 60.0, 2.0);
    EXPECT_GT(std::stoi(off[1].str()), 0) << "deactivation destroyed the live particles";

    // The stream round the piece's cell and above it, none before and none once its particles have died.
    const float cameraSize = PoseAt(run.output, "Main Camera", 330).cameraSize;
    ASSERT_GT(cameraSize, 0.0f) << run.output;
    const float cellX = sample::kLevelBoardX + float(sample::kLevelFieldPieceCell % 9) * 0.89f;
    const float cellY = sample::kLevelBoardY - float(sample::kLevelFieldPieceCell / 9) * 0.89f;
    const auto violet = [&](const char* file) {
        return CountNearWorld(ReadPng(folder / "field" / file), cameraSize, cellX, cellY + 1.0f, 2.0f, 2.0f,
            Rgb(sample::kLevelFieldParticleColour), 8);
    };
    EXPECT_EQ(violet("frame-000478.png"), 0u);
    EXPECT_GT(violet("frame-000510.png"), 200u);
    EXPECT_EQ(violet("frame-000600.png"), 0u);

    // Under the piece its run's countdown: hidden before the run, "01" a third of a second into its two seconds (the
    // tens digit's seven segments light more of its tile than the units digit's two), hidden again once it is over.
    const auto digit = [&](const char* file, float side, const std::array<int, 3>& colour) {
        return CountNearWorld(ReadPng(folder / "field" / file), cameraSize, cellX + side * sample::kLevelPieceDigitHalfSpacing,
            cellY + sample::kLevelPieceTimeCountdownY, 0.2f, 0.28f, colour, 8);
    };
    const sample::Rgba tileFill = sample::LevelDigitLook(0).fill, markFill = sample::LevelButtonMarkColour();
    const std::array<int, 3> tile{tileFill.r, tileFill.g, tileFill.b}, mark{markFill.r, markFill.g, markFill.b};
    for (const char* file : {"frame-000478.png", "frame-000600.png"})
        EXPECT_EQ(digit(file, -1.0f, tile) + digit(file, 1.0f, tile), 0u) << file;
    EXPECT_GT(digit("frame-000490.png", -1.0f, tile), 100u);
    EXPECT_GT(digit("frame-000490.png", 1.0f, tile), 100u);
    const size_t tensLit = digit("frame-000490.png", -1.0f, mark), unitsLit = digit("frame-000490.png", 1.0f, mark);
    EXPECT_GT(unitsLit, 20u);
    EXPECT_GT(tensLit, 2 * unitsLit);

    const uint64_t tap = LoggedEventFrame(run.output, "Level: PulseTarget tap effect spawned");
    const uint64_t goal = LoggedEventFrame(run.output, "Level: Goal goal burst and cue");
    const uint64_t press = LoggedEventFrame(run.output, "Level: MenuButton press cue");
    const uint64_t denied = LoggedEventFrame(run.output, "Level: cell " + std::to_string(sample::kLevelDeniedCell) + " denied");
    ASSERT_GT(tap, 0u);
    ASSERT_GT(denied, sample::kLevelDeniedCellTapFrame) << run.output;
    ExpectTheTapAndTheLoop(runs.FixturesApp(), folder / "field.wav", [](size_t, size_t) { return 1.0f; },
        {{6, 0.5f, sample::kLevelIntroCloseFrame + 2}, {sample::kLevelGoalCueClip, sample::kLevelGoalCueScale, goal, true},
            {2, 0.3f, LoggedEventFrame(run.output, "Level: TapSwitch tap press cue"), true},
            {sample::kLevelPressCueClip, sample::kLevelPressCueScale, press, true}, {9, 0.8f, denied, true}},
        tap, {startFrame, stopFrame});

    const ProgramRun again = play("field-again");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(WithoutProcessFacts(again.output), WithoutProcessFacts(run.output));
    EXPECT_EQ(ReadFile(folder / "field-again.wav"), ReadFile(folder / "field.wav"));
}

// The field piece turns its piece's switch parts on, and each part clones its child 30 seconds of game time after the
// piece started (a child that was missing ended the game there with an unhandled exception). With the 6x speed
// tapped after the play, that comes 150 frames into the field piece's run: the level plays on past it and ends
// cleanly.
TEST_F(LevelPlayRunTest, TheFieldPiecesSwitchPartsCloneTheirChildAndTheLevelPlaysOn)
{
    namespace sample = orvan::sample;
    constexpr uint64_t speedTapFrame = 310, frames = 700;
    const std::filesystem::path input =
        folder.WriteFile("switch-parts.jsonl", ReadFile(runs.Input()) + sample::LevelSpeedSixTapLines(speedTapFrame, 50));
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
        {runs.App().string(), "--host-frames", std::to_string(frames), "--host-input", input.string(), "--host-seed", "1",
            "--host-home", (folder / "switch-parts-home").string()},
        folder / "switch-parts.log");
    ASSERT_EQ(run.status, 0) << run.output.substr(run.output.size() - std::min<size_t>(run.output.size(), 2000));
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Exception)")), std::vector<std::string>{});
    // The speed held from its tap to the end, and the parts' first clone fell inside the run.
    const std::vector<std::string> speeds = LinesMatching(run.output, std::regex(R"(Flow: time scale)"));
    ASSERT_FALSE(speeds.empty());
    EXPECT_TRUE(speeds.back().ends_with("Flow: time scale 6.00")) << speeds.back();
    std::smatch on;
    ASSERT_TRUE(std::regex_search(run.output, on, std::regex(R"(Level: field piece sounding, rate 30\.0, [0-9]+ particles at frame ([0-9]+))")));
    EXPECT_LT(std::stoull(on[1].str()) + 30 * 30 / 6, frames);
}

// The level's effects as the frames show them. The goal's outline draws through its grey effect: its fill's luma
// where its green would be, and no pixel of that green anywhere. The piece the board gave cell 29 draws its white
// tint half way to cyan. Each tap on the pulse target spawns one tap effect, orange round the target with white
// sparks, which is not there before the tap and destroys itself once done; the goal, once reached, sends its yellow
// burst up from its top edge; the sparkle beside the pause zone shows, and grows while the time stands.
TEST_F(LevelPlayRunTest, ThePiecesAndTheGoalWearTheirEffectsAndTapsTheGoalAndThePauseEmitParticles)
{
    namespace sample = orvan::sample;
    namespace looks = sample::looks;
    const std::string& log = Played(runs.first);
    const auto frameAt = [&](int frame) {
        char file[32];
        std::snprintf(file, sizeof file, "frame-%06d.png", frame);
        return ReadPng(runs.first.frames / file);
    };
    const auto cameraAt = [&](int frame) { return PoseAt(log, "Main Camera", frame).cameraSize; };
    ASSERT_GT(cameraAt(210), 0.0f) << log;
    EXPECT_EQ(LinesMatching(log, std::regex(R"(Sprite ?Effect.*(not supported|unsupported)|ArgumentNull)")), std::vector<std::string>{})
        << log;

    // The goal's grey: the luma of its fill, rounded.
    const float goalX = sample::kLevelPlayX, goalY = sample::kLevelPlayY + sample::kLevelGoalY;
    const int luma = int(std::lround(0.299 * looks::kGoal.fill.r + 0.587 * looks::kGoal.fill.g + 0.114 * looks::kGoal.fill.b));
    for (int frame : {210, 270})
    {
        const RgbaImage image = frameAt(frame);
        ASSERT_FALSE(image.pixels.empty()) << frame;
        EXPECT_GT(CountNearWorld(image, cameraAt(frame), goalX, goalY, 1.0f, 0.5f, {luma, luma, luma}, 1), 500u) << frame;
        EXPECT_EQ(CountPixels(image, Fill(looks::kGoal)), 0u) << frame;
    }

    // The tap switch's teal box, 0.8 across, before its press and after it.
    for (int frame : {240, 270})
        EXPECT_GT(CountNearWorld(frameAt(frame), cameraAt(frame), sample::kLevelTapSwitchX, sample::kLevelTapSwitchY, 0.5f,
                      0.5f, {sample::kLevelTapSwitchLook.fill.r, sample::kLevelTapSwitchLook.fill.g, sample::kLevelTapSwitchLook.fill.b}),
            2000u)
            << frame;

    // The piece of cell 29, where the board's log puts it (in world units).
    std::smatch piece;
    ASSERT_TRUE(std::regex_search(log, piece, std::regex(R"(Board: cell 29 holds a piece of kind 1 at \((-?[0-9.]+), (-?[0-9.]+),)")))
        << log;
    const float pieceX = std::stof(piece[1].str()), pieceY = std::stof(piece[2].str());
    const std::array<int, 3> halfCyan{looks::kPieceTint.fill.r / 2 + 1, 255, 255};
    const size_t tinted = CountNearWorld(frameAt(210), cameraAt(210), pieceX, pieceY, looks::kPieceTint.width / 2.0f,
        looks::kPieceTint.height / 2.0f, halfCyan, 6);
    EXPECT_GT(tinted, 300u) << "pixels of the piece's tint half way to cyan at (" << pieceX << ", " << pieceY << ")";

    // The tap effect: one spawn per tap heard, gone within a second.
    EXPECT_EQ(LinesMatching(log, std::regex(R"(Level: PulseTarget tap effect spawned)")).size(),
        LinesMatching(log, std::regex(R"(Level: PulseTarget tap heard)")).size());
    const uint64_t spawned = LoggedEventFrame(log, "Level: PulseTarget tap effect spawned");
    const uint64_t gone = LoggedEventFrame(log, "Level: PulseTarget tap effect gone");
    ASSERT_GT(spawned, 0u) << log;
    EXPECT_GT(gone, spawned) << log;
    EXPECT_LE(gone, spawned + 30) << log;
    const auto tapEffect = [&](int frame, const uint8_t (&colour)[3]) {
        const LoggedPose target = PoseAt(log, "PulseTarget", frame);
        EXPECT_TRUE(target.found) << frame;
        return CountNearWorld(frameAt(frame), cameraAt(frame), target.x, target.y, 1.5f, 1.5f, Rgb(colour));
    };
    const int pulse = sample::kLevelPulseFrame;
    EXPECT_EQ(tapEffect(240, sample::kLevelTapEffectColour), 0u);
    EXPECT_GT(tapEffect(pulse, sample::kLevelTapEffectColour), 1000u);
    EXPECT_GT(tapEffect(pulse, sample::kLevelTapSparksColour), 100u);
    EXPECT_EQ(tapEffect(270, sample::kLevelTapEffectColour), 0u);
    // Behind the target: its own fill still shows at its centre.
    const LoggedPose target = PoseAt(log, "PulseTarget", pulse);
    EXPECT_TRUE(ShowsAt(frameAt(pulse), cameraAt(pulse), target.x, target.y, Fill(looks::kPulseTarget)));

    // The goal's burst rises above its top edge once the goal is reached.
    const uint64_t reached = LoggedEventFrame(log, "Level: Goal goal burst and cue");
    ASSERT_GT(reached, 180u) << log;
    ASSERT_LT(reached, uint64_t(sample::kLevelGoalMessageFrame)) << log;
    const auto burst = [&](int frame) {
        return CountNearWorld(frameAt(frame), cameraAt(frame), goalX, goalY + 1.5f, 1.5f, 1.0f, Rgb(sample::kLevelGoalBurstColour));
    };
    EXPECT_EQ(burst(180), 0u);
    EXPECT_GT(burst(sample::kLevelGoalMessageFrame), 500u);
    EXPECT_GT(burst(210), 500u);
    EXPECT_EQ(burst(270), 0u);

    // The sparkle, right of the pause zone: more of it while paused (frame 180) than before (frame 150).
    const float sparkleX = sample::kLevelPlayX + sample::kLevelSparkleX, sparkleY = sample::kLevelPlayY - 0.5f;
    const auto sparkle = [&](int frame) {
        return CountNearWorld(frameAt(frame), cameraAt(frame), sparkleX, sparkleY, 0.6f, 0.6f, Rgb(sample::kLevelSparkleColour));
    };
    EXPECT_GT(sparkle(150), 0u);
    EXPECT_GT(sparkle(180), sparkle(150) + 500u);
}

// The camera shaker's test key F, appended to the script after the text controls' lines, shakes the camera's rig: the rig rests at
// the origin before it, moves off it while the shake runs and is back at rest once the shake's two seconds are over;
// the view moves with it (the ground's top edge by the rig's logged offset), while the camera itself keeps its
// place under the rig.
TEST_F(LevelPlayRunTest, TheShakersKeyShakesTheCameraRigAndTheViewAndItSettles)
{
    namespace sample = orvan::sample;
    const std::filesystem::path frames = folder / "shake";
    const int32_t last = sample::kLevelShakePoseFrames[std::size(sample::kLevelShakePoseFrames) - 1];
    const std::filesystem::path input = folder.WriteFile("shake.jsonl", ReadFile(runs.Input()) + sample::LevelCameraShakeInputLines());
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
        {runs.App().string(), "--host-frames", std::to_string(last), "--host-input", input.string(), "--host-seed", "1",
            "--host-home", (folder / "shake-home").string(), "--host-capture", frames.string(), "--host-capture-frames", "388,400"},
        folder / "shake.log");
    ASSERT_EQ(run.status, 0) << run.output;
    const LoggedPose before = PoseAt(run.output, "CameraRig", 388), during = PoseAt(run.output, "CameraRig", 400),
                     after = PoseAt(run.output, "CameraRig", last);
    ASSERT_TRUE(before.found && during.found && after.found) << run.output;
    EXPECT_EQ(before.x, 0.0f);
    EXPECT_EQ(before.y, 0.0f);
    EXPECT_GT(std::hypot(during.x, during.y), 0.01f);
    EXPECT_LT(std::hypot(during.x, during.y), 0.5f);
    EXPECT_NEAR(after.x, 0.0f, 1e-4f);
    EXPECT_NEAR(after.y, 0.0f, 1e-4f);
    // The ground's top edge in the middle column, from the top.
    const auto groundTop = [&](const char* file) {
        const RgbaImage image = ReadPng(frames / file);
        for (uint32_t y = 0; y < image.height; ++y)
            if (image.At(image.width / 2, y) == Fill(sample::looks::kGround))
                return int(y);
        return -1;
    };
    const int rest = groundTop("frame-000388.png"), shaken = groundTop("frame-000400.png");
    ASSERT_GE(rest, 0);
    ASSERT_GE(shaken, 0);
    const float cameraSize = PoseAt(run.output, "Main Camera", 330).cameraSize;
    ASSERT_GT(cameraSize, 0.0f) << run.output;
    const float pixelsPerUnit = 1334.0f / (2.0f * cameraSize);
    EXPECT_NEAR(float(shaken - rest), during.y * pixelsPerUnit, 1.5f) << rest << " " << shaken;
}

// A shaken camera rig leaves the camera-mode menu canvas as it was: long after either shake (the shaker's position
// key F, its rotation key G) has settled, the menu button and the settings panel's toggles show the pixels of a run
// without the shake (within what the rotation's last trace moves the label's edges). (A canvas the last tiny offsets left a hair behind the level's plane was drawn under the
// board's cells and showed only through the gaps between them.)
TEST_F(LevelPlayRunTest, AShakenCameraLeavesTheMenuCanvasControlsDrawnAsWithoutTheShake)
{
    using namespace orvan::sample;
    const std::string script = ReadFile(runs.Input());
    const auto play = [&](const std::string& name, const std::string& extra) {
        const std::filesystem::path input = folder.WriteFile(name + ".jsonl", script + extra);
        const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
            {runs.App().string(), "--host-frames", "600", "--host-input", input.string(), "--host-seed", "1", "--host-home",
                (folder / (name + "-home")).string(), "--host-capture", (folder / name).string(), "--host-capture-frames", "450,600"},
            folder / (name + ".log"));
        EXPECT_EQ(run.status, 0) << run.output;
        return folder / name;
    };
    const std::filesystem::path still = play("still", "");
    struct Control
    {
        const char* name;
        float x, y, width, height;
    };
    const Control controls[] = {
        {"MenuButton", kLevelMenuButtonX, kLevelMenuButtonY, kLevelMenuButtonWidth, kLevelMenuButtonHeight},
        {"SoundToggle", kLevelSettingsPanelX - kLevelToggleOffsetX, kLevelSettingsPanelY, kLevelToggleSize, kLevelToggleSize},
        {"MusicToggle", kLevelSettingsPanelX + kLevelToggleOffsetX, kLevelSettingsPanelY, kLevelToggleSize, kLevelToggleSize},
    };
    const std::string shakeKeyLine = "{\"frame\":" + std::to_string(kLevelShakeKeyFrame) + ",\"type\":\"key\",\"input\":\"";
    for (const char* key : {"f", "g"})
    {
        const std::filesystem::path shaken = play(std::string("shaken-") + key, shakeKeyLine + key + "\"}\n");
        for (const char* file : {"frame-000450.png", "frame-000600.png"})
        {
            const RgbaImage expected = ReadPng(still / file), seen = ReadPng(shaken / file);
            ASSERT_EQ(expected.width, 750u) << file;
            ASSERT_EQ(seen.width, 750u) << file;
            for (const Control& control : controls)
            {
                // Canvas pixels from the screen's centre; frame rows count from the top.
                int same = 0, all = 0;
                for (int dy = int(-control.height / 2) + 2; dy <= int(control.height / 2) - 2; ++dy)
                    for (int dx = int(-control.width / 2) + 2; dx <= int(control.width / 2) - 2; ++dx, ++all)
                    {
                        const uint32_t x = uint32_t(375 + int(control.x) + dx), y = uint32_t(667 - int(control.y) - dy);
                        const std::vector<int> a = seen.At(x, y), b = expected.At(x, y);
                        bool close = true;
                        for (size_t c = 0; c < 3; ++c)
                            close = close && std::abs(a[c] - b[c]) <= 32;
                        same += close ? 1 : 0;
                    }
                EXPECT_GE(double(same) / all, 0.99) << "key " << key << ", " << file << ", " << control.name;
            }
        }
    }
}

// The circle's looping velocity sound follows the body from its first frame: every logged pitch is its speed x 0.08
// within [0.1, 4]. The sparkle under the pause zone keeps making particles while the level's time stands.
TEST_F(LevelPlayRunTest, TheCirclesLoopFollowsItsSpeedAndTheSparkleMovesWhilePaused)
{
    const std::string& log = Played(runs.first);
    const std::regex pitchLine(R"(Level: Circle sound pitch ([0-9.]+) speed ([0-9.]+) playing 1 at frame ([0-9]+))");
    int pitches = 0;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), pitchLine); it != std::sregex_iterator(); ++it, ++pitches)
    {
        const float pitch = std::stof((*it)[1].str());
        const float speed = std::stof((*it)[2].str());
        EXPECT_NEAR(pitch, std::clamp(speed * 0.08f, 0.1f, 4.0f), 2e-6f) << (*it)[0].str();
    }
    EXPECT_EQ(pitches, 11) << log;
    const std::regex sparkleLine(R"(Level: Sparkle particles ([0-9]+) time scale ([0-9.]+) at frame)");
    int previous = -1;
    int grewWhilePaused = 0;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), sparkleLine); it != std::sregex_iterator(); ++it)
    {
        const int count = std::stoi((*it)[1].str());
        if (std::stof((*it)[2].str()) == 0.0f && previous >= 0 && count > previous)
            ++grewWhilePaused;
        previous = count;
    }
    EXPECT_EQ(grewWhilePaused, 1) << log;
}

// The play's services: the social stand-in is started and told of the activation at start and after the resume,
// the tap on the pulse target reaches it as mouse messages from the frame loop's mouse pass (press, then release
// over it, the pointer leaving it with the next touch elsewhere, the tap switch's), and going to the background schedules the reminder three days ahead.
TEST_F(LevelPlayRunTest, ThePlaysServicesStartAndThePulseTargetHearsTheMouse)
{
    const std::string& log = Played(runs.first);
    std::vector<std::string> lines;
    for (const std::string& line : LinesMatching(log, std::regex(R"(\] (Social kit: |Mouse: |Local notification scheduled for |Ads kit: ))")))
        lines.push_back(line.substr(line.find("] ") + 2));
    EXPECT_EQ(lines, (std::vector<std::string>{"Ads kit: initialise game orvan-puzzle-ios, test mode off",
                         "Social kit: initialised", "Social kit: app activation 1", "Social kit: app event social_app_activated",
                         "Mouse: PulseTarget down at frame 242", "Mouse: PulseTarget enter at frame 242",
                         "Mouse: PulseTarget over at frame 242", "Mouse: PulseTarget drag at frame 243",
                         "Mouse: PulseTarget up as button at frame 244", "Mouse: PulseTarget up at frame 244",
                         "Mouse: PulseTarget exit at frame 258",
                         // The next level's button begins "Second", which asks the placement.
                         "Ads kit: placement level-interstitial not ready", "Ads kit: placement level-interstitial not ready",
                         "Local notification scheduled for 2026-01-04 00:16:50 UTC: Your puzzles are waiting. Come back and play!",
                         "Social kit: app activation 2"}))
        << log;
    EXPECT_EQ(LinesMatching(log, std::regex(R"((AdsManager|SocialShare|SendMouseEvents).*not supported)")), std::vector<std::string>{})
        << log;
}

// The settings panel's sound toggle, on at start, hears the script's tap once and fades its check out: captured
// every frame, the check's pixel holds the full check colour until the tap lifts, then falls over the frames of
// 0.1 s (three at the level's 30 frames a second) to the background colour the music toggle, off all along, shows;
// the sound toggle stays selected after the tap, so its background keeps the highlight tint (245/255) of it.
TEST_F(LevelPlayRunTest, TheSoundToggleTapFadesItsCheckOutInATenthOfASecond)
{
    const std::filesystem::path frames = folder / "toggle-frames";
    const uint64_t first = orvan::sample::kLevelSoundToggleTapFrame - 1, last = first + 12;
    std::string list;
    for (uint64_t f = first; f <= last; ++f)
        list += (list.empty() ? "" : ",") + std::to_string(f);
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
        {runs.App().string(), "--host-frames", std::to_string(last), "--host-input", runs.Input().string(), "--host-seed", "1",
            "--host-capture", frames.string(), "--host-capture-frames", list, "--host-home", (folder / "home").string()},
        folder / "toggle.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex("SoundToggle tap heard")).size(), 1u) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex("MusicToggle")).size(), 0u) << run.output;
    // The checks' centres in frame pixels: the canvas's pixels are the screen's, y down from the top.
    const uint32_t y = static_cast<uint32_t>(1334 / 2 - orvan::sample::kLevelSettingsPanelY);
    const uint32_t soundX = static_cast<uint32_t>(750 / 2 + orvan::sample::kLevelSettingsPanelX - orvan::sample::kLevelToggleOffsetX);
    const uint32_t musicX = static_cast<uint32_t>(750 / 2 + orvan::sample::kLevelSettingsPanelX + orvan::sample::kLevelToggleOffsetX);
    std::vector<int> green;
    int musicGreen = -1;
    for (uint64_t f = first; f <= last; ++f)
    {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(f));
        const RgbaImage image = ReadPng(frames / name);
        ASSERT_EQ(image.width, 750u) << name;
        green.push_back(image.At(soundX, y)[1]);
        musicGreen = image.At(musicX, y)[1];
    }
    const int full = green.front();
    std::string series;
    for (int g : green)
        series += std::to_string(g) + " ";
    SCOPED_TRACE("green of the sound check: " + series + "/ music " + std::to_string(musicGreen));
    EXPECT_GT(full, musicGreen + 60);
    size_t start = 0;
    while (start < green.size() && green[start] == full)
        ++start;
    constexpr size_t kFadeFrames = 3;
    ASSERT_LE(start + kFadeFrames, green.size());
    for (size_t i = start; i < start + kFadeFrames; ++i)
        EXPECT_LT(green[i], i == start ? full : green[i - 1]) << "frame " << first + i;
    const int faded = green[start + kFadeFrames - 1];
    EXPECT_NEAR(faded, musicGreen * 245 / 255, 1);
    for (size_t i = start + kFadeFrames; i < green.size(); ++i)
        EXPECT_EQ(green[i], faded) << "frame " << first + i;
}

// The sound toggle switched off silences the game: in the script's run the menu button's press cue after it is not
// heard, nor anything else, to the run's end (while the cues before it are). The setting is kept: the next run on
// the same home starts with the sound off, the toggle's check hidden as the music toggle's is, and the tap on the
// pulse target silent.
TEST_F(LevelPlayRunTest, TheSoundToggleSilencesTheGameAndTheNextRunStartsSilent)
{
    const LevelRuns::Play& run = runs.first;
    const std::string& log = Played(run);
    EXPECT_EQ(LinesMatching(log, std::regex("Level: sound on at frame 1$")).size(), 1u) << log;
    const uint64_t off = LoggedEventFrame(log, "Level: sound off"), press = LoggedEventFrame(log, "Level: MenuButton press cue");
    ASSERT_GE(off, orvan::sample::kLevelSoundToggleTapFrame) << log;
    ASSERT_GT(press, off) << log;
    const auto samples = [](const std::filesystem::path& wave) {
        const std::string bytes = ReadFile(wave);
        std::vector<float> mix(bytes.size() > 44 ? (bytes.size() - 44) / 4 : 0);
        std::memcpy(mix.data(), bytes.data() + 44, mix.size() * 4);
        return mix;
    };
    const auto loudest = [](const std::vector<float>& mix, size_t from, size_t to) {
        float peak = 0.0f;
        for (size_t i = from; i < std::min(to, mix.size()); ++i)
            peak = std::max(peak, std::fabs(mix[i]));
        return peak;
    };
    // Two channels, 1600 sample frames a game frame; a frame of slack for the block that carries the change.
    const std::vector<float> played = samples(run.wave);
    ASSERT_GT(played.size(), 330u * 3200u);
    EXPECT_GT(loudest(played, 0, (off - 1) * 3200), 0.05f);
    EXPECT_EQ(loudest(played, (off + 1) * 3200, played.size()), 0.0f) << "heard after the sound was switched off";

    const std::filesystem::path home = folder / "home";
    std::filesystem::copy(run.home, home, std::filesystem::copy_options::recursive);
    const std::filesystem::path tap = folder.WriteFile("tap.jsonl",
        "{\"frame\":5,\"type\":\"touch\",\"touches\":[{\"id\":1,\"phase\":\"began\",\"x\":271,\"y\":167}]}\n"
        "{\"frame\":7,\"type\":\"touch\",\"touches\":[{\"id\":1,\"phase\":\"ended\",\"x\":271,\"y\":167}]}\n");
    const ProgramRun next = RunProgram(ORVAN_PLAYER_PATH,
        {runs.App().string(), "--host-frames", "60", "--host-input", tap.string(), "--host-seed", "1", "--host-home", home.string(),
            "--host-capture", (folder / "next").string(), "--host-capture-frames", "60", "--host-audio", "wave:" + (folder / "next.wav").string()},
        folder / "next.log");
    ASSERT_EQ(next.status, 0) << next.output;
    EXPECT_EQ(LinesMatching(next.output, std::regex("Level: sound off at frame 1$")).size(), 1u) << next.output;
    EXPECT_EQ(LinesMatching(next.output, std::regex("Level: sound on")).size(), 0u) << next.output;
    EXPECT_NE(next.output.find("Level: PulseTarget tap heard"), std::string::npos) << next.output;
    const std::vector<float> quiet = samples(folder / "next.wav");
    ASSERT_GT(quiet.size(), 50u * 3200u);
    EXPECT_EQ(loudest(quiet, 0, quiet.size()), 0.0f);
    const RgbaImage frame = ReadPng(folder / "next" / "frame-000060.png");
    ASSERT_EQ(frame.width, 750u);
    const uint32_t y = static_cast<uint32_t>(1334 / 2 - orvan::sample::kLevelSettingsPanelY);
    EXPECT_EQ(frame.At(static_cast<uint32_t>(750 / 2 + orvan::sample::kLevelSettingsPanelX - orvan::sample::kLevelToggleOffsetX), y),
        frame.At(static_cast<uint32_t>(750 / 2 + orvan::sample::kLevelSettingsPanelX + orvan::sample::kLevelToggleOffsetX), y));
}

// The music toggle shows its states by its background's sprite: captured every frame around a press appended to the
// script, the background beside the check shows the white box (times the background's tint) until the finger goes
// down, the grey-inside pressed box while it is held, and the white box again once it lifts (the toggle, selected
// then, has no sprite of its own for that); the tap is heard once.
TEST_F(LevelPlayRunTest, TheMusicToggleSwapsInItsPressedSpriteWhileHeld)
{
    using namespace orvan::sample;
    const std::filesystem::path input = folder.WriteFile("music.jsonl", ReadFile(runs.Input()) + LevelMusicTogglePressLines());
    const std::filesystem::path frames = folder / "music-frames";
    const uint64_t first = kLevelMusicTogglePressFrame - 2, last = kLevelMusicTogglePressFrame + kLevelMusicToggleHeldFrames + 3;
    std::string list;
    for (uint64_t f = first; f <= last; ++f)
        list += (list.empty() ? "" : ",") + std::to_string(f);
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
        {runs.App().string(), "--host-frames", std::to_string(last), "--host-input", input.string(), "--host-seed", "1",
            "--host-capture", frames.string(), "--host-capture-frames", list, "--host-home", (folder / "home").string()},
        folder / "music.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex("MusicToggle tap heard")).size(), 1u) << run.output;
    // Inside the background's centre slice, left of the check, in frame pixels (rows from the top).
    const uint32_t x = static_cast<uint32_t>(750 / 2 + kLevelSettingsPanelX + kLevelToggleOffsetX - kLevelToggleSize / 2 + 8);
    const uint32_t y = static_cast<uint32_t>(1334 / 2 - kLevelSettingsPanelY);
    std::vector<int> green;
    for (uint64_t f = first; f <= last; ++f)
    {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(f));
        const RgbaImage image = ReadPng(frames / name);
        ASSERT_EQ(image.width, 750u) << name;
        green.push_back(image.At(x, y)[1]);
    }
    std::string series;
    for (int g : green)
        series += std::to_string(g) + " ";
    SCOPED_TRACE("green beside the music check: " + series);
    const int normal = green.front();
    // The background's tint green (0.3) over the white inside, then over the grey one.
    EXPECT_NEAR(normal, 77, 1);
    const auto down = std::find_if(green.begin(), green.end(), [normal](int g) { return g != normal; });
    ASSERT_NE(down, green.end());
    EXPECT_NEAR(*down, 77 * kLevelUiPressedBoxInside / 255, 1);
    const auto up = std::find(down, green.end(), normal);
    ASSERT_NE(up, green.end());
    // The touch's lines take effect in the frames after theirs: pressed from the frame after the press for at least
    // the held frames, back by the second frame after the lift, every frame between the pressed look.
    EXPECT_EQ(first + uint64_t(down - green.begin()), kLevelMusicTogglePressFrame + 1);
    EXPECT_GE(size_t(up - down), size_t(kLevelMusicToggleHeldFrames));
    EXPECT_LE(first + uint64_t(up - green.begin()), kLevelMusicTogglePressFrame + kLevelMusicToggleHeldFrames + 2);
    EXPECT_TRUE(std::all_of(down, up, [&](int g) { return g == *down; }));
    EXPECT_TRUE(std::all_of(up, green.end(), [normal](int g) { return g == normal; }));
}

// The settings panel's level list, captured every frame around the script's flick: before it the thumb rests at the
// track's top; after the finger lifts the list coasts on (the thumb keeps moving down by shrinking steps), passes its
// end so that the viewport's own dark colour shows under the content while the thumb shrinks, then springs back and
// settles with the content's bottom on the viewport's and the thumb at the track's bottom at its resting length. The
// speed slider's knob, dragged from its low end to its high end one step a frame, tells each step's value once (1 to
// 6) and rests at the high end.
TEST_F(LevelPlayRunTest, TheLevelListCoastsOvershootsAndSettlesAndTheSpeedSliderTellsEachStep)
{
    using namespace orvan::sample;
    // Each step the knob is dragged through, with its value.
    std::vector<std::string> steps;
    for (const std::string& line : LinesMatching(Played(runs.first), std::regex("Level: SpeedSlider ")))
        steps.push_back(std::regex_replace(line.substr(line.find("Level: ")), std::regex(" at frame [0-9]+$"), ""));
    EXPECT_EQ(steps, (std::vector<std::string>{"Level: SpeedSlider value 1", "Level: SpeedSlider value 2", "Level: SpeedSlider value 3",
                         "Level: SpeedSlider value 4", "Level: SpeedSlider value 5", "Level: SpeedSlider value 6"}))
        << runs.first.log;
    const std::filesystem::path frames = folder / "list-frames";
    const uint64_t first = kLevelFlickFrame - 1, last = kLevelKnobDragFrame + kLevelKnobMoves + 12;
    std::string list;
    for (uint64_t f = first; f <= last; ++f)
        list += (list.empty() ? "" : ",") + std::to_string(f);
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
        {runs.App().string(), "--host-frames", std::to_string(last), "--host-input", runs.Input().string(), "--host-seed", "1",
            "--host-capture", frames.string(), "--host-capture-frames", list, "--host-home", (folder / "home").string()},
        folder / "list.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex("SpeedSlider value [1-6] at frame")).size(), 6u) << run.output;

    // Frame pixels of a point in the panel's space (rows count from the top).
    const auto column = [](float x) { return uint32_t(750 / 2 + kLevelSettingsPanelX + x); };
    const auto row = [](float y) { return uint32_t(std::lround(1334 / 2 - kLevelSettingsPanelY - y)); };
    const uint32_t top = row(kLevelListHeight / 2.0f), bottom = row(-kLevelListHeight / 2.0f) - 1;
    const uint32_t thumbX = column(kLevelListX + kLevelListWidth / 2.0f - kLevelListBarWidth / 2.0f);
    const uint32_t viewX = column(kLevelListX - kLevelListWidth / 2.0f + 2.0f);
    struct Seen
    {
        uint32_t thumbTop = 0, thumbBottom = 0, uncovered = 0;
        bool knobHigh = false, knobLow = false;
    };
    std::vector<Seen> seen;
    for (uint64_t f = first; f <= last; ++f)
    {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(f));
        const RgbaImage image = ReadPng(frames / name);
        ASSERT_EQ(image.width, 750u) << name;
        Seen s;
        bool inThumb = false;
        for (uint32_t y = top; y <= bottom; ++y)
        {
            const std::vector<int> p = image.At(thumbX, y);
            const bool thumb = p[0] > 200 && p[2] < 100;
            if (thumb && !inThumb)
                s.thumbTop = y;
            if (thumb)
                s.thumbBottom = y;
            inThumb = inThumb || thumb;
            const std::vector<int> v = image.At(viewX, y);
            if (v[0] < 50 && v[1] < 50 && v[2] < 60)
                ++s.uncovered;
        }
        const auto white = [&](float x) { return image.At(column(x), row(0.0f))[0] > 240 && image.At(column(x), row(0.0f))[2] > 240; };
        s.knobLow = white(kLevelSliderLowX);
        s.knobHigh = white(kLevelSliderHighX);
        seen.push_back(s);
    }
    std::string series;
    for (const Seen& s : seen)
        series += std::to_string(s.thumbTop) + "-" + std::to_string(s.thumbBottom) + "/" + std::to_string(s.uncovered) + " ";
    SCOPED_TRACE("thumb rows / uncovered viewport rows from frame " + std::to_string(first) + ": " + series);

    const Seen& rest = seen.front();
    const uint32_t restLength = rest.thumbBottom - rest.thumbTop;
    EXPECT_EQ(rest.thumbTop, top);
    EXPECT_EQ(rest.uncovered, 0u);
    EXPECT_TRUE(rest.knobLow);
    // The finger lifts on frame kLevelFlickFrame + moves + 1; from then on the thumb goes on moving.
    const size_t lifted = kLevelFlickFrame + kLevelFlickMoves + 1 - first;
    ASSERT_LT(lifted + 3, seen.size());
    EXPECT_GT(seen[lifted].thumbTop, seen[lifted - 1].thumbTop);
    EXPECT_GT(seen[lifted + 1].thumbTop, seen[lifted].thumbTop);
    size_t overshoot = lifted;
    while (overshoot < seen.size() && seen[overshoot].uncovered == 0)
        ++overshoot;
    ASSERT_LT(overshoot, seen.size()) << "the list never passed its end";
    uint32_t deepest = 0, shortest = restLength;
    for (size_t i = overshoot; i < seen.size(); ++i)
    {
        deepest = std::max(deepest, seen[i].uncovered);
        shortest = std::min(shortest, seen[i].thumbBottom - seen[i].thumbTop);
        EXPECT_EQ(seen[i].thumbBottom, bottom) << "frame " << first + i;
    }
    EXPECT_GE(deepest, 3u);
    EXPECT_LT(shortest, restLength);
    // Settled: nothing uncovered, the thumb back to its length at the bottom, unchanged over the last frames.
    for (size_t i = seen.size() - 10; i < seen.size(); ++i)
    {
        EXPECT_EQ(seen[i].uncovered, 0u) << "frame " << first + i;
        EXPECT_EQ(seen[i].thumbBottom - seen[i].thumbTop, restLength) << "frame " << first + i;
    }
    EXPECT_TRUE(seen.back().knobHigh);
    EXPECT_FALSE(seen.back().knobLow);
}

// A click on the speed dropdown at the start (the camera at its first size, as the windowed player keeps it) acts on
// the dropdown alone: its list opens, and the run's flow and taps are those of a run without the click (a world
// button under the dropdown would close the intro or change the speed).
TEST_F(LevelPlayRunTest, AClickOnTheSpeedDropdownAtTheStartActsOnItAlone)
{
    namespace s = orvan::sample;
    const auto play = [&](const std::string& name, const std::string& script) {
        return RunProgram(ORVAN_PLAYER_PATH,
            {runs.App().string(), "--host-frames", "30", "--host-input", folder.WriteFile(name + ".jsonl", script).string(), "--host-seed", "1",
                "--host-home", (folder / (name + "-home")).string(), "--host-capture", (folder / name).string(), "--host-capture-frames", "30"},
            folder / (name + ".log"));
    };
    char tap[400];
    const double x = 375.0 / 2.0 + s::kLevelSpeedChoiceX / 2.0, y = 667.0 / 2.0 - s::kLevelSpeedChoiceY / 2.0;
    std::snprintf(tap, sizeof tap,
        "{\"frame\":10,\"type\":\"touch\",\"touches\":[{\"id\":42,\"phase\":\"began\",\"x\":%.3f,\"y\":%.3f}]}\n"
        "{\"frame\":12,\"type\":\"touch\",\"touches\":[{\"id\":42,\"phase\":\"ended\",\"x\":%.3f,\"y\":%.3f}]}\n",
        x, y, x, y);
    const ProgramRun still = play("still", ""), clicked = play("clicked", tap);
    ASSERT_EQ(still.status, 0) << still.output;
    ASSERT_EQ(clicked.status, 0) << clicked.output;
    const auto acts = [](const std::string& log) {
        std::vector<std::string> lines;
        for (const std::string& line : LinesMatching(log, std::regex(R"(\] (Flow: |Level: .*tap heard|Board: ))")))
            lines.push_back(line.substr(line.find("] ") + 2));
        return lines;
    };
    EXPECT_EQ(acts(clicked.output), acts(still.output));
    // The open list's last item shows over the scene where the run without the click shows the scene.
    const auto at = [&](const char* name) {
        const RgbaImage frame = ReadPng(folder / name / "frame-000030.png");
        return frame.width == 750u ? frame.At(uint32_t(375 + s::kLevelSpeedChoiceX + s::kLevelSpeedChoiceWidth / 2 - 10),
                                         uint32_t(667 - s::LevelSpeedItemY(2)))
                                   : std::vector<int>{};
    };
    ASSERT_FALSE(at("still").empty());
    EXPECT_NE(at("clicked"), at("still"));
}

// The text controls after the level's play, captured every frame: the speed dropdown's list fades in over 0.15 s
// (about four frames at 30 a second) over the scene, the pick of "2x" fades it out again and changes the caption;
// the level-name field, typed into on the on-screen keyboard, draws its one-pixel caret while it is being edited
// and keeps "Level 7" after done. Each control's logger hears its event once.
TEST_F(LevelPlayRunTest, TheSpeedListFadesInAndOutAndTheNameFieldShowsItsCaretWhileTyped)
{
    namespace s = orvan::sample;
    const std::filesystem::path frames = folder / "text-control-frames";
    const uint64_t first = s::kLevelSpeedOpenFrame - 1, last = s::kLevelTextControlsLastFrame;
    std::string list;
    for (uint64_t f = first; f <= last; ++f)
        list += (list.empty() ? "" : ",") + std::to_string(f);
    const std::filesystem::path input = folder / "text-controls.jsonl";
    std::ofstream(input) << ReadFile(runs.Input()) << s::LevelTextControlsInputLines();
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
        {runs.App().string(), "--host-frames", std::to_string(last), "--host-input", input.string(), "--host-seed", "1",
            "--host-capture", frames.string(), "--host-capture-frames", list, "--host-home", (folder / "home").string()},
        folder / "text-controls.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex("Level: SpeedChoice tap heard")).size(), 1u) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex("Level: LevelName tap heard")).size(), 1u) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex("Exception")).size(), 0u) << run.output;
    auto frame = [&](uint64_t f) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(f));
        return ReadPng(frames / name);
    };
    // Screen pixels, y down from the top, of a canvas point.
    auto screenX = [](float x) { return static_cast<uint32_t>(750.0f / 2.0f + x); };
    auto screenY = [](float y) { return static_cast<uint32_t>(1334.0f / 2.0f - y); };
    // The right part of the list's last item, where no label is drawn.
    const uint32_t listX = screenX(s::kLevelSpeedChoiceX + s::kLevelSpeedChoiceWidth / 2.0f - 10.0f);
    const uint32_t listY = screenY(s::LevelSpeedItemY(2));
    std::vector<int> red;
    for (uint64_t f = first; f <= last; ++f)
        red.push_back(frame(f).At(listX, listY)[2]);
    std::string series;
    for (int r : red)
        series += std::to_string(r) + " ";
    SCOPED_TRACE("blue under the list's last item: " + series);
    // Alpha blends the list's item over its own backing, so the fades need not move one way: count the frames
    // between the scene's colour and the open list's steady one.
    const int scene = red.front();
    std::map<int, int> seen;
    for (int r : red)
        if (r != scene)
            ++seen[r];
    ASSERT_FALSE(seen.empty());
    const int steady = std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    ASSERT_GT(scene, steady + 40);
    EXPECT_EQ(red.back(), scene);
    const size_t opened = std::find_if(red.begin(), red.end(), [&](int r) { return r != scene; }) - red.begin();
    // Full once it holds the steady colour two frames running (over the board's cells the blend can pass it once).
    size_t full = opened;
    while (full + 1 < red.size() && !(red[full] == steady && red[full + 1] == steady))
        ++full;
    const size_t lastFull = red.rend() - std::find(red.rbegin(), red.rend(), steady) - 1;
    const size_t gone = std::find(red.begin() + static_cast<std::ptrdiff_t>(lastFull), red.end(), scene) - red.begin();
    EXPECT_GE(full - opened, 3u);
    EXPECT_LE(full - opened, 5u);
    EXPECT_GE(gone - lastFull - 1, 3u);
    EXPECT_LE(gone - lastFull - 1, 5u);

    // Bright caption pixels before and after the pick differ, the field's dark pixels in a box.
    auto countIn = [](const RgbaImage& image, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, auto&& test) {
        std::vector<uint32_t> columns;
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = x0; x < x1; ++x)
                if (test(image.At(x, y)))
                    columns.push_back(x);
        return columns;
    };
    const uint32_t capX0 = screenX(s::kLevelSpeedChoiceX - s::kLevelSpeedChoiceWidth / 2.0f);
    const uint32_t capY0 = screenY(s::kLevelSpeedChoiceY + s::kLevelSpeedChoiceHeight / 2.0f);
    auto bright = [](const std::vector<int>& p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    const RgbaImage before = frame(first), after = frame(last);
    std::vector<uint32_t> captionBefore, captionAfter;
    for (uint32_t y = capY0; y < capY0 + 50; ++y)
        for (uint32_t x = capX0; x < capX0 + 160; ++x)
        {
            if (bright(before.At(x, y)))
                captionBefore.push_back(y * 750 + x);
            if (bright(after.At(x, y)))
                captionAfter.push_back(y * 750 + x);
        }
    EXPECT_GT(captionBefore.size(), 20u);
    EXPECT_GT(captionAfter.size(), 20u);
    EXPECT_NE(captionBefore, captionAfter) << "the caption still reads 1x";

    const uint32_t fieldX0 = screenX(s::kLevelNameFieldX - s::kLevelNameFieldWidth / 2.0f) + 2;
    const uint32_t fieldY0 = screenY(s::kLevelNameFieldY + s::kLevelNameFieldHeight / 2.0f) + 2;
    const uint32_t fieldX1 = fieldX0 + static_cast<uint32_t>(s::kLevelNameFieldWidth) - 4;
    const uint32_t fieldY1 = fieldY0 + static_cast<uint32_t>(s::kLevelNameFieldHeight) - 4;
    auto dark = [](const std::vector<int>& p) { return p[0] < 100 && p[1] < 100 && p[2] < 100; };
    // Focused and empty: at most the caret.
    EXPECT_LT(countIn(frame(s::kLevelNameTypeFrame - 1), fieldX0, fieldY0, fieldX1, fieldY1, dark).size(), 60u);
    const std::vector<uint32_t> named = countIn(after, fieldX0, fieldY0, fieldX1, fieldY1, dark);
    EXPECT_GT(named.size(), 100u) << "no \"Level 7\" in the field";
    // While typed, some frame shows pixels dark that the finished field leaves light: the caret, one column wide,
    // right of the text.
    bool caretSeen = false;
    std::string caretTrace;
    for (uint64_t f = s::kLevelNameTypeFrame + 1; f < s::kLevelNameDoneFrame && !caretSeen; ++f)
    {
        const RgbaImage typing = frame(f);
        // Per column, the pixels dark while typing and light once done; glyph edges differ by a few at most.
        std::map<uint32_t, size_t> columns;
        for (uint32_t y = fieldY0; y < fieldY1; ++y)
            for (uint32_t x = fieldX0; x < fieldX1; ++x)
                if (dark(typing.At(x, y)) && !dark(after.At(x, y)))
                    ++columns[x];
        const uint32_t textEnd = *std::max_element(named.begin(), named.end());
        for (const auto& [x, count] : columns)
        {
            caretTrace += std::to_string(f) + ":" + std::to_string(x) + "x" + std::to_string(count) + " ";
            if (count >= 15 && x + 2 >= textEnd)
                caretSeen = true;
        }
    }
    EXPECT_TRUE(caretSeen) << caretTrace << "; the text ends at " << *std::max_element(named.begin(), named.end());
}

// How closely a label's drawn glyphs must match their layout.
struct GlyphTolerances
{
    double minInk = 5.0;          // the least coverage a glyph of the text has
    double inkRatio = 0.15;       // how far the ink seen may stray from the ink expected, as a share
    double meanDifference = 0.2;  // the largest mean coverage difference at the glyph's place
    double moveFactor = 1.2;      // how much worse a glyph moved two pixels must match
};

// A white UI text label's glyphs, laid out again here, show where its layout put them over a plain background
// whose blue channel is given: the ink each glyph shows matches its coverage, and moving it two pixels any way
// matches worse.
void ExpectLabelGlyphsShown(const RgbaImage& frame, const UiLabelPlacement& placement, double background,
    const GlyphTolerances& tolerances = {})
{
    SCOPED_TRACE(placement.text);
    const std::vector<std::vector<ExpectedGlyphPixels>> glyphs = LayOutLabelGlyphs(frame.width, frame.height, placement);
    size_t inked = 0;
    for (const char* c = placement.text; *c != 0; ++c)
        inked += *c != ' ' ? 1 : 0;
    ASSERT_EQ(glyphs.size(), inked);
    auto meanDifference = [&](const std::vector<ExpectedGlyphPixels>& glyph, int dx, int dy, double* seenInk) {
        double difference = 0;
        for (const ExpectedGlyphPixels& pixel : glyph)
        {
            const double seen = (frame.At(uint32_t(int(pixel.x) + dx), uint32_t(int(pixel.y) + dy))[2] - background) / (255.0 - background);
            difference += std::fabs(seen - pixel.coverage);
            if (seenInk != nullptr)
                *seenInk += seen;
        }
        return difference / double(glyph.size());
    };
    for (size_t g = 0; g < glyphs.size(); ++g)
    {
        double expectedInk = 0, seenInk = 0;
        for (const ExpectedGlyphPixels& pixel : glyphs[g])
            expectedInk += pixel.coverage;
        ASSERT_GT(expectedInk, tolerances.minInk) << "glyph " << g;
        const double placed = meanDifference(glyphs[g], 0, 0, &seenInk);
        EXPECT_NEAR(seenInk / expectedInk, 1.0, tolerances.inkRatio) << "glyph " << g;
        EXPECT_LT(placed, tolerances.meanDifference) << "glyph " << g;
        for (const auto& [dx, dy] : {std::pair{2, 0}, {-2, 0}, {0, 2}, {0, -2}})
            EXPECT_LT(placed * tolerances.moveFactor, meanDifference(glyphs[g], dx, dy, nullptr)) << "glyph " << g << " moved " << dx << ", " << dy;
    }
}

// The menu column's vertical layout group places its rows: the button at the top, its image filling its rect there,
// and the settings panel under it (the toggle tap above finds the checks at the panel's laid-out place). The button's
// UI text label "Menu" shows its glyphs where its layout put them, white over the button's image, whose blue channel
// is the one that tells them apart.
TEST_F(LevelPlayRunTest, TheMenuColumnPlacesItsRowsAndTheButtonShowsItsLabel)
{
    using namespace orvan::sample;
    ASSERT_EQ(runs.first.run.status, 0) << runs.first.run.output;
    const RgbaImage frame = ReadPng(runs.first.frames / "frame-000030.png");
    ASSERT_EQ(frame.width, 750u);
    // Frame pixels of a canvas point; rows count from the top.
    auto at = [&](float x, float y) { return frame.At(uint32_t(750 / 2 + x), uint32_t(1334 / 2 - y)); };
    const float halfWidth = kLevelMenuButtonWidth / 2.0f, halfHeight = kLevelMenuButtonHeight / 2.0f;
    const std::vector<int> image = at(kLevelMenuButtonX - halfWidth + 3, kLevelMenuButtonY + halfHeight - 3);
    EXPECT_GT(image[0], 200);
    EXPECT_LT(image[2], 80);
    for (const auto& [dx, dy] : {std::pair{1, 1}, {1, -1}, {-1, 1}, {-1, -1}})
    {
        EXPECT_EQ(at(kLevelMenuButtonX + dx * (halfWidth - 3), kLevelMenuButtonY + dy * (halfHeight - 3)), image) << dx << ", " << dy;
        EXPECT_NE(at(kLevelMenuButtonX + dx * (halfWidth + 3), kLevelMenuButtonY + dy * (halfHeight + 3)), image) << dx << ", " << dy;
    }

    ExpectLabelGlyphsShown(frame,
        {kLevelMenuLabelText, kLevelMenuLabelFontSize, kLevelMenuButtonX, kLevelMenuButtonY, kLevelMenuButtonWidth, kLevelMenuButtonHeight},
        image[2], {10.0, 0.1, 0.15, 1.5});
}

// The modal message panel on the menu canvas: at the pause (frame 180) it shows the pause's message with its OK and
// Back buttons (the extra control hidden), the level stands still under it, and the script's tap on OK resumes it;
// after the goal (frame 197) it shows the goal's message, and the tap on OK sends the goal event. The panel's glyphs
// are where the UI text lays them out, and no part of the menus says it is not supported.
TEST_F(LevelPlayRunTest, TheMessagePanelShowsThePauseAndTheGoalAndItsPrimaryButtonGoesOn)
{
    using namespace orvan::sample;
    const std::string& log = Played(runs.first);
    for (const char* shell : {"MenuEventBinder", "TapBehaviour", "ActivationToggleF", "NamedObjectSwitch", "ProgressManager",
             "PanelActivatorSingleton", "AnimatedPanelGroup"})
        EXPECT_EQ(LinesMatching(log, std::regex(std::string(shell) + R"(.* not supported yet)")), std::vector<std::string>{}) << shell;
    const size_t paused = log.find("Flow: time scale 0.00"), resumed = log.find("Flow: time scale 1.00", paused);
    ASSERT_TRUE(paused != std::string::npos && resumed != std::string::npos) << log;
    EXPECT_NE(log.find("Flow: goal reached", resumed), std::string::npos) << log;
    // Held by the pause at frame 180, the piece has moved on by the goal's message.
    EXPECT_LT(PoseAt(log, "PlayerPiece", kLevelGoalMessageFrame).y, PoseAt(log, "PlayerPiece", 180).y - 0.5f);

    struct Shown
    {
        int frame;
        const char* message;
        int32_t fontSize;
    };
    for (const Shown& shown : {Shown{180, Game::FlowText::PauseMessageText, 42},
             Shown{kLevelGoalMessageFrame, Game::FlowText::GoalMessageText, Game::FlowText::GoalMessageFontSize}})
    {
        SCOPED_TRACE(shown.frame);
        char file[32];
        std::snprintf(file, sizeof file, "frame-%06d.png", shown.frame);
        const RgbaImage frame = ReadPng(runs.first.frames / file);
        ASSERT_EQ(frame.width, 750u);
        auto at = [&](float x, float y) { return frame.At(uint32_t(750 / 2 + x), uint32_t(1334 / 2 - y)); };
        // The panel's corner, faded in to (nearly) its own tint, and the extra control's place showing the panel.
        const std::vector<int> corner = at(kLevelMessagePanelX - kLevelMessagePanelWidth / 2 + 3, kLevelMessagePanelY - kLevelMessagePanelHeight / 2 + 3);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(corner[c], kLevelMessagePanelTint[c] * 255.0f, 12.0f) << "channel " << c;
        EXPECT_EQ(at(kLevelMessagePanelX + kLevelMessageButtonStep, kLevelMessagePanelY + kLevelMessageButtonY), corner);
        ExpectLabelGlyphsShown(frame,
            {shown.message, shown.fontSize, kLevelMessagePanelX, kLevelMessagePanelY + kLevelMessageTextY, kLevelMessageTextWidth,
                kLevelMessageTextHeight, kLevelMessageFitMinSize, kLevelMessageFitMaxSize},
            corner[2]);
        for (int b = 0; b < 2; ++b)
        {
            const float x = kLevelMessagePanelX + kLevelMessageButtonStep * float(b - 1), y = kLevelMessagePanelY + kLevelMessageButtonY;
            const std::vector<int> button = at(x - kLevelMessageButtonWidth / 2 + 3, y - kLevelMessageButtonHeight / 2 + 3);
            EXPECT_NE(button, corner);
            ExpectLabelGlyphsShown(frame,
                {kLevelMessageButtonLabels[b], kLevelMessageButtonFontSize, x, y, kLevelMessageButtonWidth, kLevelMessageButtonHeight},
                button[2]);
        }
    }
    // Once closed, the panel is gone.
    const RgbaImage after = ReadPng(runs.first.frames / "frame-000210.png");
    EXPECT_NE(after.At(uint32_t(750 / 2 + kLevelMessagePanelX - kLevelMessagePanelWidth / 2 + 3),
                  uint32_t(1334 / 2 - (kLevelMessagePanelY - kLevelMessagePanelHeight / 2 + 3)))[2],
        int(kLevelMessagePanelTint[2] * 255.0f));
}

// The pause's panel names the button that goes on, and its Back does not leave the game frozen without a panel: with
// the script's resume tap moved onto Back, the panel stays up with the time standing, and the tap on OK a few frames
// later goes on (the hazard the resume attaches says when).
TEST_F(LevelPlayRunTest, ThePausePanelStaysUpOnBackAndItsOkGoesOn)
{
    using namespace orvan::sample;
    EXPECT_NE(std::string(Game::FlowText::PauseMessageText).find(std::string(" ") + kLevelMessageButtonLabels[0] + " "), std::string::npos);
    std::string script = ReadFile(runs.Input());
    constexpr uint64_t okFrame = kLevelResumeTapFrame + 5;
    for (uint64_t frame : {kLevelResumeTapFrame, kLevelResumeTapFrame + 2})
    {
        const std::string ok = "{\"frame\":" + std::to_string(frame) + ",\"type\":\"touch\",\"touches\":[{\"id\":41,";
        const size_t at = script.find(ok);
        ASSERT_NE(at, std::string::npos) << "the script's resume tap moved";
        const size_t x = script.find("\"x\":220.000", at);
        ASSERT_LT(x, script.find('\n', at));
        script.replace(x, 11, "\"x\":267.500");
    }
    // The tap on OK goes in before the script's first line of a later frame (the lines keep their frames' order).
    std::string okTap;
    for (const auto& [frame, phase] : {std::pair{okFrame, "began"}, std::pair{okFrame + 2, "ended"}})
        okTap += "{\"frame\":" + std::to_string(frame) + ",\"type\":\"touch\",\"touches\":[{\"id\":42,\"phase\":\"" + phase +
            "\",\"x\":220.000,\"y\":295.000}]}\n";
    std::smatch later;
    ASSERT_TRUE(std::regex_search(script, later, std::regex(R"((^|\n)\{"frame":(19[3-9]|[2-9][0-9][0-9]),)")));
    script.insert(size_t(later.position(0)) + later[1].length(), okTap);
    const std::filesystem::path frames = folder / "back";
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
        {runs.App().string(), "--host-frames", "200", "--host-input", folder.WriteFile("back.jsonl", script).string(), "--host-seed", "1",
            "--host-home", (folder / "back-home").string(), "--host-capture", frames.string(), "--host-capture-frames", std::to_string(okFrame - 1)},
        folder / "back.log");
    ASSERT_EQ(run.status, 0) << run.output;
    const size_t paused = run.output.find("Flow: time scale 0.00");
    ASSERT_NE(paused, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Flow: time scale 1.00", paused), std::string::npos) << run.output;
    std::smatch attached;
    ASSERT_TRUE(std::regex_search(run.output, attached, std::regex(R"(Hazard: frame ([0-9]+), attached)"))) << run.output;
    EXPECT_GE(std::stoull(attached[1].str()), okFrame) << run.output;
    const RgbaImage frame = ReadPng(frames / ("frame-000" + std::to_string(okFrame - 1) + ".png"));
    ASSERT_EQ(frame.width, 750u);
    const std::vector<int> corner = frame.At(uint32_t(750 / 2 + kLevelMessagePanelX - kLevelMessagePanelWidth / 2 + 3),
        uint32_t(1334 / 2 - (kLevelMessagePanelY - kLevelMessagePanelHeight / 2 + 3)));
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(corner[c], kLevelMessagePanelTint[c] * 255.0f, 12.0f) << "the panel is not up; channel " << c;
}

// The intro's panel carries its text: at rest (frame 90) the text's dark ink shows in the band under the panel's
// centre, across the panel and not beyond it; once the intro is closed (frame 150) it is gone with the panel.
TEST_F(LevelPlayRunTest, TheIntroPanelShowsItsTextUnderItsCentre)
{
    using namespace orvan::sample;
    const std::string& log = Played(runs.first);
    const auto inkIn = [&](int frameNumber, float left, float right) {
        char file[32];
        std::snprintf(file, sizeof file, "frame-%06d.png", frameNumber);
        const RgbaImage frame = ReadPng(runs.first.frames / file);
        const LoggedPose camera = PoseAt(log, "Main Camera", 90);
        const float pixelsPerUnit = float(frame.height) / (2.0f * camera.cameraSize);
        const float y = 5.0f + kLevelIntroTextY;
        const int top = int(float(frame.height) / 2.0f - (y + 0.15f) * pixelsPerUnit);
        const int bottom = int(float(frame.height) / 2.0f - (y - 0.15f) * pixelsPerUnit);
        size_t ink = 0;
        for (int py = top; py < bottom; ++py)
            for (int px = int(float(frame.width) / 2.0f + left * pixelsPerUnit); px < int(float(frame.width) / 2.0f + right * pixelsPerUnit); ++px)
            {
                const std::vector<int> p = frame.At(uint32_t(px), uint32_t(py));
                ink += p[0] < 110 && p[1] < 110 && p[2] > p[0] + 30 && p[2] < 170 ? 1 : 0;
            }
        return ink;
    };
    // The panel rests at x 1.5, 2.5 wide.
    EXPECT_GT(inkIn(90, 0.3f, 2.7f), 150u);
    EXPECT_EQ(inkIn(90, 2.8f, 4.0f), 0u);
    EXPECT_EQ(inkIn(150, 0.3f, 2.7f), 0u);
}

// The white ink of the text meshes in a world box of a captured frame: how many whitish pixels (every channel above
// 190, which the sky, the buttons and the blocks never are), their mean column and their leftmost and rightmost
// columns (in world units from the box's centre).
struct HudInk
{
    size_t pixels = 0;
    float meanX = 0, left = 0, right = 0;
};

HudInk HudInkIn(const RgbaImage& frame, float cameraSize, float x, float y, float halfWidth, float halfHeight)
{
    const float pixelsPerUnit = float(frame.height) / (2.0f * cameraSize);
    const int x0 = int(float(frame.width) / 2.0f + (x - halfWidth) * pixelsPerUnit), x1 = int(float(frame.width) / 2.0f + (x + halfWidth) * pixelsPerUnit);
    const int y0 = int(float(frame.height) / 2.0f - (y + halfHeight) * pixelsPerUnit), y1 = int(float(frame.height) / 2.0f - (y - halfHeight) * pixelsPerUnit);
    HudInk ink;
    double sum = 0;
    int lo = x1, hi = x0;
    for (int py = std::max(y0, 0); py < std::min(y1, int(frame.height)); ++py)
        for (int px = std::max(x0, 0); px < std::min(x1, int(frame.width)); ++px)
            if (const std::vector<int> p = frame.At(uint32_t(px), uint32_t(py)); std::min({p[0], p[1], p[2]}) > 190)
            {
                ++ink.pixels;
                sum += px;
                lo = std::min(lo, px);
                hi = std::max(hi, px);
            }
    const float centre = float(frame.width) / 2.0f + x * pixelsPerUnit;
    if (ink.pixels > 0)
        ink = {ink.pixels, float(sum / double(ink.pixels) - centre) / pixelsPerUnit, (float(lo) - centre) / pixelsPerUnit,
            (float(hi) - centre) / pixelsPerUnit};
    return ink;
}

// The HUD's texts: before the level starts (frame 90) the label group shows nothing; once it runs (150, 240) the
// level's name "First" and its goal "Roll to the goal" show white, centred on their labels, the goal the wider; the
// speed buttons carry their "2x", "4x", "6x" and "1x" labels under them from the start. The map's markers are numbered
// 1 to 3 by their label clones, each at a corner of its circle, the skin manager loads and checks the kinds' skins,
// and no part of the labels, skins or map nodes says it is not supported.
TEST_F(LevelPlayRunTest, TheHudShowsTheLevelsNameAndGoalAndTheSpeedLabels)
{
    using namespace orvan::sample;
    const std::string& log = Played(runs.first);
    for (const char* shell : {"SkinSelector", "SkinApplier", "ObjectSpawner", "LevelLabelUpdater", "SortedTextLabel"})
        EXPECT_EQ(LinesMatching(log, std::regex(std::string(shell) + R"(.* not supported yet)")), std::vector<std::string>{}) << shell;
    // The skin manager loads one skin for each kind but 0 from the resources' skin folder, and its checks find each
    // named after its loader's kind, with its object set.
    for (const LevelSkin& skin : kLevelSkins)
        EXPECT_EQ(LinesMatching(log, std::regex(std::string("Skin \"") + skin.name + "\"")).size(), 1u) << skin.name << "\n" << log;
    EXPECT_EQ(LinesMatching(log, std::regex(R"(Skin .* (is not named|has no prefab)|The prefab loader of skin)")), std::vector<std::string>{});
    auto frameAt = [&](int number) {
        char file[32];
        std::snprintf(file, sizeof file, "frame-%06d.png", number);
        return ReadPng(runs.first.frames / file);
    };
    for (int number : {90, 150, 240})
    {
        SCOPED_TRACE(number);
        const RgbaImage frame = frameAt(number);
        const LoggedPose camera = PoseAt(log, "Main Camera", number);
        ASSERT_TRUE(camera.found) << log;
        const HudInk name = HudInkIn(frame, camera.cameraSize, kLevelNameLabelX, kLevelNameLabelY, 0.5f, 0.14f);
        const HudInk goal = HudInkIn(frame, camera.cameraSize, kLevelNameLabelX, kLevelGoalLabelY, 1.2f, 0.14f);
        if (number == 90)
        {
            EXPECT_EQ(name.pixels, 0u);
            EXPECT_EQ(goal.pixels, 0u);
            continue;
        }
        EXPECT_GT(name.pixels, 80u);
        EXPECT_GT(goal.pixels, 3 * name.pixels / 2);
        EXPECT_NEAR(name.meanX, 0.0f, 0.1f);
        EXPECT_NEAR(goal.meanX, 0.0f, 0.15f);
        EXPECT_GT(goal.right - goal.left, 2.5f * (name.right - name.left));
        EXPECT_NEAR(goal.left, -goal.right, 0.15f);
    }
    for (int number : {30, 150})
    {
        SCOPED_TRACE(number);
        const RgbaImage frame = frameAt(number);
        const LoggedPose camera = PoseAt(log, "Main Camera", number);
        ASSERT_TRUE(camera.found) << log;
        for (const LevelSpeedLabel& speed : kLevelSpeedLabels)
        {
            SCOPED_TRACE(speed.text);
            const float x = kLevelButtonFirstX + kLevelButtonStep * float(speed.buttonIndex);
            const HudInk ink = HudInkIn(frame, camera.cameraSize, x, kLevelButtonY + kLevelSpeedLabelOffsetY, 0.4f, 0.14f);
            EXPECT_GT(ink.pixels, 10u);
            EXPECT_NEAR(ink.meanX, 0.0f, 0.08f);
        }
    }
    // Each marker's label clone shows its number at a corner of the circle (radius 0.5) it was placed on, inset by
    // the radius less 20.
    const std::regex line(R"re(Level: Label\(Clone\) frame 30 pose \((-?[0-9.]+), (-?[0-9.]+)\).* text "([0-9]*)")re");
    std::set<std::string> numbers;
    for (const std::string& text : LinesMatching(log, line))
    {
        std::smatch match;
        ASSERT_TRUE(std::regex_search(text, match, line)) << text;
        SCOPED_TRACE(text);
        const int number = std::stoi(match[3].str());
        numbers.insert(match[3].str());
        const float dx = std::stof(match[1].str()) - 150.0f * float(number), dy = std::stof(match[2].str());
        EXPECT_TRUE((dx == 19.0f || dx == -20.0f) && (dy == 19.0f || dy == -20.0f));
    }
    EXPECT_EQ(numbers, (std::set<std::string>{"1", "2", "3"}));
}

// The whitish columns of a world box of a frame, split into glyphs at the empty columns between them: each glyph its
// columns' bit masks, rows from the box's top (a HUD text's glyphs stand apart at its size).
std::vector<std::vector<uint64_t>> HudGlyphsIn(const RgbaImage& frame, float cameraSize, float x, float y, float halfWidth, float halfHeight)
{
    const float pixelsPerUnit = float(frame.height) / (2.0f * cameraSize);
    const int x0 = int(float(frame.width) / 2.0f + (x - halfWidth) * pixelsPerUnit), x1 = int(float(frame.width) / 2.0f + (x + halfWidth) * pixelsPerUnit);
    const int y0 = int(float(frame.height) / 2.0f - (y + halfHeight) * pixelsPerUnit), y1 = int(float(frame.height) / 2.0f - (y - halfHeight) * pixelsPerUnit);
    std::vector<std::vector<uint64_t>> glyphs;
    bool inGlyph = false;
    for (int px = std::max(x0, 0); px < std::min(x1, int(frame.width)); ++px)
    {
        uint64_t column = 0;
        for (int py = std::max(y0, 0); py < std::min({y1, int(frame.height), y0 + 64}); ++py)
            if (const std::vector<int> p = frame.At(uint32_t(px), uint32_t(py)); std::min({p[0], p[1], p[2]}) > 190)
                column |= uint64_t(1) << (py - y0);
        if (column == 0)
        {
            inGlyph = false;
            continue;
        }
        if (!inGlyph)
            glyphs.emplace_back();
        glyphs.back().push_back(column);
        inGlyph = true;
    }
    return glyphs;
}

// The HUD's level number beside the name: empty until the first level starts, "Level 1" while "First" runs and
// "Level 2" once the next level's tap begins "Second", the map's numbers for those levels. Drawn white: the prefix's
// five glyphs are the same pixels with either number, and only the last glyph, the number, changes.
TEST_F(LevelPlayRunTest, TheHudShowsTheRunningLevelsNumberFromTheMap)
{
    using namespace orvan::sample;
    const std::string& log = Played(runs.first);
    EXPECT_EQ(LinesMatching(log, std::regex(R"((NumberLabel|LevelNumberFeed).* not supported yet)")), std::vector<std::string>{});
    for (int number : kLevelCaptureFrames)
    {
        SCOPED_TRACE(number);
        const char* shown = number < 150 ? "" : number < 330 ? "Level 1" : "Level 2";
        EXPECT_EQ(LinesMatching(log, std::regex("Level: LevelNumberLabel frame " + std::to_string(number) + R"( pose .* text ")" + shown + "\"")).size(), 1u)
            << log;
    }
    std::map<int, std::vector<std::vector<uint64_t>>> glyphs;
    for (int number : {90, 150, 330})
    {
        char file[32];
        std::snprintf(file, sizeof file, "frame-%06d.png", number);
        const LoggedPose camera = PoseAt(log, "Main Camera", number);
        ASSERT_TRUE(camera.found) << log;
        EXPECT_EQ(camera.cameraSize, PoseAt(log, "Main Camera", 150).cameraSize) << number;
        glyphs[number] = HudGlyphsIn(ReadPng(runs.first.frames / file), camera.cameraSize, kLevelNumberLabelX, kLevelNameLabelY, 0.6f, 0.14f);
    }
    EXPECT_TRUE(glyphs[90].empty());
    ASSERT_EQ(glyphs[150].size(), 6u);
    ASSERT_EQ(glyphs[330].size(), 6u);
    for (size_t g = 0; g < 5; ++g)
        EXPECT_EQ(glyphs[150][g], glyphs[330][g]) << "prefix glyph " << g;
    EXPECT_NE(glyphs[150][5], glyphs[330][5]);
    // "1" is the digit with a stem: one column lit over more of its height than any column of "2" (its width is no
    // guide: the "1" has a foot as wide as the "2").
    const auto tallestColumn = [](const std::vector<uint64_t>& glyph) {
        int tallest = 0;
        for (uint64_t column : glyph)
            tallest = std::max(tallest, std::popcount(column));
        return tallest;
    };
    EXPECT_GT(tallestColumn(glyphs[150][5]), tallestColumn(glyphs[330][5]));
}

// Without the intro's close the intro stays open all along, and with it the game's sound controller keeps the mix
// at the overlay's "Muffled" snapshot, where the taps group sits at -12 dB: the tap cue is heard at the engine's own
// gain for -12 dB. The goal's cue (into the master group, which the snapshot leaves alone, as it leaves the menu
// button's press cue) wakes the mixer before the tap, so by the tap the taps fader sits at that gain and the tap is
// exact from its first sample. One run of its own, without the shared level runs.
TEST(LevelMuffledRunTest, UnderTheOpenIntroTheTapIsHeardThroughTheMuffledMix)
{
    orvan::test::TempFolder folder;
    const std::filesystem::path app = folder / "app";
    const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"level", app.string(), "--audio-fixtures"}, folder / "data.log");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::filesystem::path script =
        folder.WriteFile("without-close.jsonl", WithoutFinger(LevelScriptForTheMix(app / "input.jsonl"), orvan::sample::kLevelIntroCloseFinger));
    const std::filesystem::path wave = folder / "muffled.wav";
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
        {app.string(), "--host-frames", "330", "--host-input", script.string(), "--host-seed", "1", "--host-home",
            (folder / "home").string(), "--host-audio", "wave:" + wave.string()},
        folder / "muffled.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Flow: intro opened"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Level: PulseTarget tap heard"), std::string::npos) << run.output;
    const float muffled = MixerDecibelToGain(orvan::sample::kLevelMixerMuffledTapsDecibels);
    ASSERT_LT(muffled, 0.3f);
    ExpectTheTapAndTheLoop(app, wave, [muffled](size_t, size_t) { return muffled; },
        {{orvan::sample::kLevelGoalCueClip, orvan::sample::kLevelGoalCueScale, LoggedEventFrame(run.output, "Level: Goal goal burst and cue"), true},
            {2, 0.3f, LoggedEventFrame(run.output, "Level: TapSwitch tap press cue"), true},
            {orvan::sample::kLevelPressCueClip, orvan::sample::kLevelPressCueScale, LoggedEventFrame(run.output, "Level: MenuButton press cue"), true}},
        LoggedEventFrame(run.output, "Level: PulseTarget tap effect spawned"));
}

// Stage level's flow, played by its buttons: on a first run the intro opens and the map's three markers are locked;
// the restart starts the level through the director's steps in order; the speeds, the slow zone and the pause change
// the time scale; the piece reaches the goal, which finishes the level. The preferences written then are read back
// by the next run: the intro stays closed, the first two markers are unlocked and the play resumes on "Second".
class LevelFlowRunTest : public LevelPlayRunTest
{
protected:
    std::string PlayAt(const std::string& name, const std::filesystem::path& home, std::filesystem::path input = {})
    {
        if (input.empty())
            input = runs.Input();
        const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
            {runs.App().string(), "--host-frames", "330", "--host-input", input.string(),
                "--host-seed", "1", "--host-home", home.string()},
            folder / (name + ".log"));
        EXPECT_EQ(run.status, 0) << run.output;
        return run.output;
    }

    // The flow's lines and the goal's summary, in log order, without the process facts.
    static std::vector<std::string> FlowLines(const std::string& log)
    {
        std::vector<std::string> lines;
        for (const std::string& line : LinesMatching(log, std::regex(R"(\] (Flow: |Level Roll))")))
            lines.push_back(line.substr(line.find("] ") + 2));
        return lines;
    }

    static std::string Preferences(const std::filesystem::path& home)
    {
        return ReadFile(home / "Library" / "Preferences" / "org.orvan.sample.plist");
    }
};

TEST_F(LevelFlowRunTest, TheLevelStartsIsPlayedToTheGoalAndItsProgressIsReadBack)
{
    // The first run is the shared one on a fresh home; the next run reads back a copy of what it saved.
    ASSERT_EQ(runs.first.run.status, 0) << runs.first.run.output;
    const std::string& first = runs.first.run.output;
    const std::filesystem::path home = folder / "home";
    std::filesystem::copy(runs.first.home, home, std::filesystem::copy_options::recursive);
    EXPECT_EQ(LinesMatching(first, std::regex(R"(\b[Ee]rror\b|ERROR|Exception|receiver)")), std::vector<std::string>{})
        << first;
    const std::vector<std::string> expected = {
        "Flow: intro opened",
        "Flow: marker 1 First at (150.0, 0.0) locked",
        "Flow: marker 2 Second at (300.0, 0.0) locked",
        "Flow: marker 3 Third at (450.0, 0.0) locked",
        "Flow: notice begin",
        "Flow: time scale 2.00",
        "Flow: time scale 4.00",
        "Flow: time scale 6.00",
        "Flow: time scale 1.00",
        // The restart: the director's level start, step by step.
        "Flow: level starting",
        "Flow: level begin",
        "Flow: camera size 300",
        "Flow: camera position (0.00, 0.00, -10.00)",
        "Flow: first cell 40",
        "Flow: text A Roll to the goal",
        "Flow: text B None",
        // The level's help page is selected and the help popup closed.
        "Flow: popup closed",
        "Flow: sequence ended",
        "Flow: notice end",
        "Flow: level started",
        "Flow: level ready",
        "Flow: map focus (150.30, -0.04, 0.00)",
        "Flow: show level",
        "Flow: camera size 300",
        "Flow: camera position (0.00, 0.00, -10.00)",
        // The slow zone, the pause and the resume on the way down, then the goal's finish two seconds later.
        "Flow: time scale 0.50",
        "Flow: time scale 1.00",
        "Flow: time scale 0.00",
        "Flow: time scale 1.00",
        // The goal's message on the message panel: its primary button sends the goal event.
        "Flow: goal reached",
        "Level Roll to the goal done; started at 6.42 s, attempts: 0.",
        "Flow: limit 100",
        "Flow: level end",
        // The script's tap on the next level's button begins "Second" (its lines: the next test).
        "Flow: level starting",
    };
    const std::vector<std::string> lines = FlowLines(first);
    ASSERT_GE(lines.size(), expected.size()) << first;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + std::ptrdiff_t(expected.size())), expected) << first;
    // The delayed mover under the root: the resume after the pause gives it its attached object, and reaching the
    // goal of the first level takes it away.
    std::vector<std::string> hazard;
    for (const std::string& line : LinesMatching(first, std::regex(R"(\] Hazard: )")))
        hazard.push_back(line.substr(line.find("] ") + 2));
    EXPECT_EQ(hazard, (std::vector<std::string>{"Hazard: frame 190, attached", "Hazard: frame 194, removed"})) << first;
    const std::string saved = Preferences(home);
    // The first level is done and "Second", begun after it, is the highest and the last level played.
    for (const char* entry : {"<key>First</key>\n\t<integer>1</integer>", "<key>HighestLevel</key>\n\t<integer>2</integer>",
             "<key>IntroSeen</key>\n\t<integer>1</integer>", "<key>LastLevelName</key>\n\t<string>Second</string>"})
        EXPECT_NE(saved.find(entry), std::string::npos) << entry << "\n" << saved;

    // Read back: no intro, the first two markers unlocked, and the play resumes on "Second" (its camera size).
    const std::vector<std::string> second = FlowLines(PlayAt("second", home));
    ASSERT_GE(second.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(second.begin(), second.begin() + 3),
        (std::vector<std::string>{"Flow: marker 1 First at (150.0, 0.0) unlocked",
            "Flow: marker 2 Second at (300.0, 0.0) unlocked", "Flow: marker 3 Third at (450.0, 0.0) locked"}));
    EXPECT_EQ(std::count(second.begin(), second.end(), "Flow: intro opened"), 0);
    const auto size = std::find_if(second.begin(), second.end(), [](const std::string& l) { return l.starts_with("Flow: camera size"); });
    ASSERT_NE(size, second.end());
    EXPECT_EQ(*size, "Flow: camera size 400");
    EXPECT_EQ(std::count(second.begin(), second.end(), "Flow: level end"), 0);
    // The progress stays as it was; the script's tap on the sound toggle, which the first run switched off, switches
    // it on again.
    const std::string soundOff = "\t<key>SoundOn</key>\n\t<integer>0</integer>\n", soundOn = "\t<key>SoundOn</key>\n\t<integer>1</integer>\n";
    std::string progress = saved, readBack = Preferences(home);
    ASSERT_NE(progress.find(soundOff), std::string::npos) << progress;
    ASSERT_NE(readBack.find(soundOn), std::string::npos) << readBack;
    progress.erase(progress.find(soundOff), soundOff.size());
    readBack.erase(readBack.find(soundOn), soundOn.size());
    // The analytics session count is no progress: each run's session counts one more.
    const std::regex sessionCount(R"(\t<key>orvan\.player_session_count</key>\n\t<string>\d+</string>\n)");
    EXPECT_NE(readBack.find("<key>orvan.player_session_count</key>\n\t<string>2</string>"), std::string::npos) << readBack;
    EXPECT_EQ(std::regex_replace(readBack, sessionCount, ""), std::regex_replace(progress, sessionCount, ""));
}

// After the first level's end, the script's tap on the next level's button begins the level that follows on the
// map: "Second" has no built-in level, so its setup file is read back and played on the director's fixed level (its
// camera, its cell list parsed by the board's mode controller), the map moves on to marker 2, and the progress saved
// says so. The frames show it: the first level's piece goes with its level, and the HUD names "Second" and its goal.
TEST_F(LevelFlowRunTest, TheNextLevelIsReadFromItsSetupFileAndStarted)
{
    const std::string& log = Played(runs.first);
    EXPECT_EQ(LinesMatching(log, std::regex(R"(\b[Ee]rror\b|ERROR|Exception|receiver)")), std::vector<std::string>{}) << log;
    std::vector<std::string> lines = FlowLines(log);
    const auto end = std::find(lines.begin(), lines.end(), "Flow: level end");
    ASSERT_NE(end, lines.end()) << log;
    EXPECT_EQ(std::vector<std::string>(end + 1, lines.end()),
        (std::vector<std::string>{"Flow: level starting", "Flow: level begin", "Flow: camera size 400",
            "Flow: camera position (0.00, 2.00, -10.00)", "Flow: cell list 40,41,42", "Flow: first cell 40",
            "Flow: popup closed", "Flow: sequence ended", "Flow: notice end", "Flow: level started", "Flow: level ready",
            "Flow: map focus (300.23, 0.20, 0.00)"}))
        << log;
    EXPECT_NE(log.find("Loaded level Second from " + (runs.App() / "Data" / "Raw" / "level_Second.json").string()),
        std::string::npos)
        << log;
    const std::string saved = Preferences(runs.first.home);
    for (const char* entry : {"<key>HighestLevel</key>\n\t<integer>2</integer>", "<key>LastLevelName</key>\n\t<string>Second</string>"})
        EXPECT_NE(saved.find(entry), std::string::npos) << entry << "\n" << saved;
    EXPECT_TRUE(PoseAt(log, "PlayerPiece", 300).found) << log;
    EXPECT_FALSE(PoseAt(log, "PlayerPiece", 330).found) << log;

    // The HUD's goal label: "Roll to the goal" at frame 300, the wider "Slide into the goal" (under a wider "Second")
    // at 330; the last level's setup file holds its own goal too.
    using namespace orvan::sample;
    EXPECT_EQ(std::string(kLevelGoalTexts[0]), "Roll to the goal");
    EXPECT_EQ(std::string(kLevelGoalTexts[1]), "Slide into the goal");
    const std::string third = ReadFile(runs.App() / "Data" / "Raw" / "level_Third.json");
    EXPECT_NE(third.find(kLevelGoalTexts[2]), std::string::npos) << third;
    EXPECT_EQ(third.find(Game::FlowText::ExportDefaultTextA), std::string::npos) << third;
    HudInk name[2], goal[2];
    for (int i = 0; i < 2; ++i)
    {
        const int number = i == 0 ? 300 : 330;
        char file[32];
        std::snprintf(file, sizeof file, "frame-%06d.png", number);
        const RgbaImage frame = ReadPng(runs.first.frames / file);
        const LoggedPose camera = PoseAt(log, "Main Camera", number);
        ASSERT_TRUE(camera.found) << log;
        name[i] = HudInkIn(frame, camera.cameraSize, kLevelNameLabelX, kLevelNameLabelY, 0.5f, 0.14f);
        goal[i] = HudInkIn(frame, camera.cameraSize, kLevelNameLabelX, kLevelGoalLabelY, 1.2f, 0.14f);
        ASSERT_GT(name[i].pixels, 80u) << number;
    }
    EXPECT_GT(name[1].right - name[1].left, name[0].right - name[0].left);
    EXPECT_GT(goal[1].right - goal[1].left, 1.1f * (goal[0].right - goal[0].left));
}

// Every begun level asks the advertising stand-in for its placement: ready from frame 60 on, a tap on the next
// level's button at frame 20 records that nothing was ready, one at frame 100 shows the advertisement.
TEST_F(LevelFlowRunTest, TheNextLevelsButtonShowsAnAdvertisementOnceThePlacementIsReady)
{
    const std::filesystem::path input = folder / "ads.jsonl";
    std::ofstream(input) << orvan::sample::NextLevelTapLines(20, orvan::sample::kLevelCameraSize)
                         << orvan::sample::NextLevelTapLines(100, orvan::sample::kLevelCameraSize);
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
        {runs.App().string(), "--host-frames", "120", "--host-input", input.string(), "--host-seed", "1", "--host-home",
            (folder / "ads-home").string(), "--host-ads", "ready-after:60"},
        folder / "ads.log");
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> lines;
    for (const std::string& line : LinesMatching(run.output, std::regex(R"(\] Ads kit: )")))
        lines.push_back(line.substr(line.find("] ") + 2));
    EXPECT_EQ(lines, (std::vector<std::string>{"Ads kit: initialise game orvan-puzzle-ios, test mode off",
                         "Ads kit: placement level-interstitial not ready", "Ads kit: placement level-interstitial ready",
                         "Ads kit: showing placement level-interstitial (1 shown)"}))
        << run.output;
}

// A press on the pulse target dragged off it and released elsewhere: the target hears the press, the drag while
// held, the exit as the pointer leaves it and the release, but no release as a button.
TEST_F(LevelFlowRunTest, APressDraggedOffThePulseTargetIsReleasedButNotClicked)
{
    const double pointsPerUnit = 667.0 / (2.0 * orvan::sample::kLevelCameraSize);
    const auto at = [&](double x, double y) {
        char text[64];
        std::snprintf(text, sizeof text, "\"x\":%.3f,\"y\":%.3f", 375.0 / 2.0 + x * pointsPerUnit, 667.0 / 2.0 - y * pointsPerUnit);
        return std::string(text);
    };
    const std::filesystem::path input = folder / "drag-off.jsonl";
    std::ofstream script(input);
    const double targetX = orvan::sample::kLevelPulseTargetX, targetY = orvan::sample::kLevelPulseTargetY;
    script << "{\"frame\":20,\"type\":\"touch\",\"touches\":[{\"id\":9,\"phase\":\"began\"," << at(targetX, targetY) << "}]}\n";
    for (int i = 1; i <= 3; ++i)
        script << "{\"frame\":" << 20 + i << ",\"type\":\"touch\",\"touches\":[{\"id\":9,\"phase\":\"moved\","
               << at(targetX - 2.0 * i, targetY - 3.0 * i) << "}]}\n";
    script << "{\"frame\":24,\"type\":\"touch\",\"touches\":[{\"id\":9,\"phase\":\"ended\"," << at(targetX - 6.0, targetY - 9.0)
           << "}]}\n";
    script.close();
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
        {runs.App().string(), "--host-frames", "30", "--host-input", input.string(), "--host-seed", "1", "--host-home",
            (folder / "drag-home").string()},
        folder / "drag-off.log");
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> lines;
    for (const std::string& line : LinesMatching(run.output, std::regex(R"(\] Mouse: )")))
        lines.push_back(line.substr(line.find("] ") + 2));
    EXPECT_EQ(lines, (std::vector<std::string>{"Mouse: PulseTarget down at frame 22", "Mouse: PulseTarget enter at frame 22",
                         "Mouse: PulseTarget over at frame 22", "Mouse: PulseTarget drag at frame 23",
                         "Mouse: PulseTarget exit at frame 23", "Mouse: PulseTarget up at frame 26"}))
        << run.output;
}

// A highest level of 2 in the host's preferences unlocks the first two markers and not the third.
TEST_F(LevelFlowRunTest, TheStoredHighestLevelUnlocksTheMarkersUpToIt)
{
    const std::filesystem::path home = folder / "reached";
    std::filesystem::create_directories(home / "Library" / "Preferences");
    std::ofstream(home / "Library" / "Preferences" / "org.orvan.sample.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n"
           "\t<key>HighestLevel</key>\n\t<integer>2</integer>\n</dict>\n</plist>\n";
    const std::vector<std::string> lines = FlowLines(PlayAt("reached", home));
    for (const char* line : {"Flow: marker 1 First at (150.0, 0.0) unlocked", "Flow: marker 2 Second at (300.0, 0.0) unlocked",
             "Flow: marker 3 Third at (450.0, 0.0) locked"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
}

// The board builds its 81 cells at row * 9 + column from cell 0 at (-3.56, -2), 0.89 apart; a tap on an empty cell
// selects it (the one selected before lets go) and gets a piece of kind 1 placed on it; the selected cell pulses
// every 5.5 s (165 frames at 30 fps, counted from the frame after the tap) and each pulse lights the cells to its
// right one by one, 0.05 s (1.5 frames) apart.
TEST_F(LevelPlayRunTest, TheBoardsCellsTakeTapsGetPiecesAndPulseOnTime)
{
    const std::string& log = Played(runs.first);
    EXPECT_EQ(LinesMatching(log, std::regex(R"(Assertion failure|\b[Ee]rror\b|ERROR|Exception|has index)")), std::vector<std::string>{})
        << log;
    EXPECT_EQ(LinesMatching(log, std::regex(R"(Animat.*(not supported|unsupported))")), std::vector<std::string>{}) << log;
    size_t at = 0;
    // A selected cell shows its highlight and sets the highlight parameter on the Animator its holder's child carries,
    // which plays the cells' controller in a graph of its own.
    for (const char* line : {"Board: frame 5, every cell enabled", "Board: cell 29 selected, empty",
             "Board: cell 29 highlight shown, animator CellAnimator with bound playables", "Board: cell 29 occupied",
             "Board: cell 41 selected, empty", "Board: cell 41 highlight shown, animator CellAnimator with bound playables",
             "Board: cell 41 occupied", "Board: cell 29 occupied",
             "Board: 81 cells; cell 0 at (-3.5600, -2.0000, 0.0000), cell 8 at (3.5600, -2.0000, 0.0000), cell 80 at (3.5600, -9.1200, 0.0000)",
             "Board: cell 29 holds a piece of kind 1 at (-1.7800, -4.6700, 0.0000), icon Kind1",
             "Board: cell 41 holds a piece of kind 1 at (0.8900, -5.5600, 0.0000), icon Kind1"})
    {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << log;
        at = found;
    }

    // (frame, cells lit) whenever the count changes, and the brightest effect's alpha its renderer shows then.
    std::vector<std::pair<int, int>> lit;
    std::vector<std::string> alphas;
    const std::regex change(R"(Board: frame ([0-9]+), ([0-9]+) cells lit, brightest effect alpha ([0-9.]+))");
    for (std::sregex_iterator it(log.begin(), log.end(), change), end; it != end; ++it)
    {
        lit.emplace_back(std::stoi((*it)[1].str()), std::stoi((*it)[2].str()));
        alphas.push_back((*it)[3].str());
    }
    std::vector<int> pulses;
    for (const auto& [frame, count] : lit)
        if (count == 1)
            pulses.push_back(frame);
    // Cell 29 tapped on frames 10 to 12, cell 41 on 200 to 202, cell 29 again on 290 to 292. The level flow's speed
    // buttons (2x, 4x, 6x from frame 112) bring the pulse due at frame 182 forward to frame 134, where the fast wave
    // lights four cells at once, and its level restart at frame 136 lights every cell.
    EXPECT_EQ(pulses, (std::vector<int>{16, 206, 296})) << log;
    EXPECT_NE(std::find(lit.begin(), lit.end(), std::pair<int, int>{134, 4}), lit.end()) << log;
    EXPECT_NE(std::find(lit.begin(), lit.end(), std::pair<int, int>{140, 81}), lit.end()) << log;
    // Cell 29's first pulse: its five right-hand neighbours light one after another, three every two steps.
    const std::vector<std::pair<int, int>> wave(lit.begin(), lit.begin() + std::min<size_t>(lit.size(), 5));
    EXPECT_EQ(wave, (std::vector<std::pair<int, int>>{{16, 1}, {17, 2}, {19, 3}, {20, 4}, {22, 5}})) << log;
    // The effects fade in through their sprite renderers' colours, half way each frame, and are back at rest (clear)
    // when the next pulse starts.
    const std::vector<std::string> fade(alphas.begin(), alphas.begin() + std::min<size_t>(alphas.size(), 7));
    EXPECT_EQ(fade, (std::vector<std::string>{"0.000", "0.500", "0.875", "0.938", "0.984", "0.996", "0.000"})) << log;
}
// The cells' animators play their controller: while a cell is highlighted its ring shows around it alone, opaque in
// its own colour, its scale pulsing between 1 and 1.15 (the ring is one unit wide); cell 29 from its tap on frame 10
// until cell 41 takes the highlight at frame 200, cell 41 after that. Both runs capture the same frames.
TEST_F(LevelPlayRunTest, TheHighlightedCellsAnimatorShowsItsPulsingRingAroundItAlone)
{
    namespace looks = orvan::sample::looks;
    const std::string& log = Played(runs.first);
    struct RingSighting
    {
        int frame;
        float x, y;
    };
    const float cell29x = -1.78f, cell29y = -4.67f, cell41x = 0.89f, cell41y = -5.56f;
    float smallest = 10.0f, largest = 0.0f;
    for (const RingSighting& seen : {RingSighting{30, cell29x, cell29y}, RingSighting{60, cell29x, cell29y}, RingSighting{90, cell29x, cell29y},
             RingSighting{120, cell29x, cell29y}, RingSighting{150, cell29x, cell29y}, RingSighting{180, cell29x, cell29y},
             RingSighting{240, cell41x, cell41y}, RingSighting{270, cell41x, cell41y}})
    {
        SCOPED_TRACE(seen.frame);
        char file[32];
        std::snprintf(file, sizeof file, "frame-%06d.png", seen.frame);
        const RgbaImage image = ReadPng(runs.first.frames / file);
        ASSERT_FALSE(image.pixels.empty()) << file;
        const LoggedPose camera = PoseAt(log, "Main Camera", seen.frame);
        ASSERT_TRUE(camera.found) << log;
        const float pixelsPerUnit = float(image.height) / (2.0f * camera.cameraSize);
        // Every pixel of the ring's colour (within the filtering of its edges), wherever it is: their box is the one ring.
        const std::vector<int> ring = Fill(looks::kCellRing);
        const auto isRing = [&](const std::vector<int>& pixel) {
            return std::abs(pixel[0] - ring[0]) <= 12 && std::abs(pixel[1] - ring[1]) <= 12 && std::abs(pixel[2] - ring[2]) <= 12;
        };
        int left = int(image.width), right = -1, top = int(image.height), bottom = -1;
        for (uint32_t y = 0; y < image.height; ++y)
            for (uint32_t x = 0; x < image.width; ++x)
                if (isRing(image.At(x, y)))
                {
                    left = std::min(left, int(x)), right = std::max(right, int(x));
                    top = std::min(top, int(y)), bottom = std::max(bottom, int(y));
                }
        ASSERT_GE(right, 0) << "no ring pixels";
        const float centreX = ((left + right + 1) / 2.0f - float(image.width) / 2.0f) / pixelsPerUnit;
        const float centreY = (float(image.height) / 2.0f - (top + bottom + 1) / 2.0f) / pixelsPerUnit;
        EXPECT_NEAR(centreX, seen.x, 0.1f);
        EXPECT_NEAR(centreY, seen.y, 0.1f);
        const float width = float(right - left + 1) / pixelsPerUnit;
        EXPECT_NEAR(float(bottom - top + 1) / pixelsPerUnit, width, 0.05f);
        EXPECT_GT(width, 0.95f);
        EXPECT_LT(width, 1.2f);
        smallest = std::min(smallest, width);
        largest = std::max(largest, width);
    }
    // The pulse shows across the frames, up to 1.15.
    EXPECT_GT(largest - smallest, 0.05f);
    EXPECT_NEAR(largest, 1.15f, 0.05f);
    EXPECT_EQ(LinesMatching(log, std::regex(R"(Animat.*(not supported|unsupported|not evaluated))")), std::vector<std::string>{}) << log;
}

// The stick figure's clip carries an event at each bend's peak, one second into every two: the figure's Animator fires
// it on the figure's level logger as its controller plays the clip, once a period, from the first peak on.
TEST_F(LevelPlayRunTest, TheStickFiguresClipEventIsHeardAtEachBendsPeak)
{
    const std::string& log = Played(runs.first);
    std::vector<uint64_t> frames;
    const std::regex line(R"(Level: StickFigure clip event bend peak at frame ([0-9]+))");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        frames.push_back(std::stoull((*it)[1].str()));
    ASSERT_GE(frames.size(), 3u) << log;
    const uint64_t firstPeak = uint64_t(0.5f * orvan::sample::kStickFigureBendPeriod * 30.0f);
    EXPECT_NEAR(double(frames[0]), double(firstPeak), 2.0) << "the first peak, a second of game time in";
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_GT(frames[i], frames[i - 1] + 15) << "once a period, never twice in one";
    EXPECT_EQ(LinesMatching(log, std::regex(R"(Failed to call AnimationEvent)")), std::vector<std::string>{}) << log;
}

// The stick figure's state has foot IK on: at every captured frame its feet stand on the clip's goals, which are in
// the body's space (the body goes with the walking root), the left lifted up and out, the right under the body. The
// frames show the feet's red dots and the hips' dark one where the figure's loggers put them once it has walked
// into the zoomed view, and no red where the left foot would hang at rest; two runs log the same places. With foot IK off the feet hang from the legs at rest, far
// from the goals.
TEST_F(LevelPlayRunTest, TheStickFiguresFeetStandOnTheirFootIKGoalsAndItsBonesShowWhereTheyAre)
{
    namespace sample = orvan::sample;
    const std::string& log = Played(runs.first);
    const std::string& again = Played(runs.second);
    const struct
    {
        const char* bone;
        const float* goal;
    } feet[] = {{"LeftFoot", sample::kStickFigureLeftFootGoal}, {"RightFoot", sample::kStickFigureRightFootGoal}};
    // The sprite material shades the dots: the feet show deep red, the joints near black, on the light blue sky.
    const auto inkAt = [](const RgbaImage& image, const LoggedPose& camera, const LoggedPose& at, bool red) {
        const float pixelsPerUnit = float(image.height) / (2.0f * camera.cameraSize);
        const int px = int(std::lround(float(image.width) / 2.0f + (at.x - camera.x) * pixelsPerUnit));
        const int py = int(std::lround(float(image.height) / 2.0f - (at.y - camera.y) * pixelsPerUnit));
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
            {
                if (px + dx < 0 || py + dy < 0 || px + dx >= int(image.width) || py + dy >= int(image.height))
                    continue;
                const std::vector<int> p = image.At(uint32_t(px + dx), uint32_t(py + dy));
                if (red ? p[0] > 120 && p[1] < 30 && p[2] < 30 : p[0] < 40 && p[1] < 40 && p[2] < 40)
                    return true;
            }
        return false;
    };
    size_t shown = 0;
    for (const int frame : sample::kLevelCaptureFrames)
    {
        SCOPED_TRACE(frame);
        const LoggedPose root = PoseAt(log, "StickFigure", frame);
        const LoggedPose hips = PoseAt(log, "Hips", frame);
        ASSERT_TRUE(root.found && hips.found) << log;
        for (const char* bone : {"StickFigure", "Hips", "LeftFoot", "RightFoot"})
        {
            const LoggedPose first = PoseAt(log, bone, frame), second = PoseAt(again, bone, frame);
            EXPECT_TRUE(second.found && first.x == second.x && first.y == second.y) << bone;
        }
        for (const auto& foot : feet)
        {
            const LoggedPose pose = PoseAt(log, foot.bone, frame);
            ASSERT_TRUE(pose.found) << foot.bone;
            EXPECT_NEAR(pose.x - root.x, foot.goal[0], 2e-3f) << foot.bone;
            EXPECT_NEAR(pose.y - root.y, foot.goal[1], 2e-3f) << foot.bone;
        }
        // The frame: once the whole figure is in view, after the zoom.
        const LoggedPose camera = PoseAt(log, "Main Camera", frame);
        ASSERT_TRUE(camera.found);
        const float halfWidth = camera.cameraSize * 375.0f / 667.0f;
        if (camera.cameraSize > 9.0f || root.x - 0.8f < camera.x - halfWidth)
            continue;
        char file[32];
        std::snprintf(file, sizeof file, "frame-%06d.png", frame);
        const RgbaImage image = ReadPng(runs.first.frames / file);
        ASSERT_FALSE(image.pixels.empty()) << file;
        for (const auto& foot : feet)
        {
            const LoggedPose pose = PoseAt(log, foot.bone, frame);
            EXPECT_TRUE(inkAt(image, camera, pose, true)) << foot.bone;
        }
        // Where the lifted left foot would hang from its leg at rest, under its hip, the frame shows no foot.
        const LoggedPose rest = {hips.x - 0.1f, hips.y - 0.92f};
        EXPECT_FALSE(inkAt(image, camera, rest, true));
        EXPECT_TRUE(inkAt(image, camera, hips, false));
        ++shown;
    }
    EXPECT_GE(shown, 4u);
}

// Stage script-rendering played for two frames: the script's 4 x 4 quadrant texture, blitted into its own render
// texture and that over the screen after the camera rendered, shows each quadrant's exact colour at its centre; the
// log has the script's caught primitive-mode refusal and one refused matrix push. The texture drawn once more by the
// immediate texture drawing shows, tinted, in the frame's bottom-left corner. The script's read-back of the frame's
// centre block gives the colours the captured frame shows at the block's quadrant centres, and the read in the second
// frame's Update, from the back buffer outside a frame, is complained about and still reads. The script's compute
// dispatch is refused once.
TEST_F(PlayerRunTest, TheScriptRenderingStageShowsTheScriptsTextureThroughItsRenderTexture)
{
    const std::filesystem::path app = folder / "script-rendering";
    const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"script-rendering", app.string()}, folder / "script-rendering-data.log");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::filesystem::path frames = folder / "script-rendering-frames";
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH, {app.string(), "--host-frames", "2", "--host-capture", frames.string()},
        folder / "script-rendering-run.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Assertion failure|ERROR|xception|not available|Unable to blit)")), std::vector<std::string>{})
        << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(ScriptRenderingProbe caught: Invalid mode for GL\.Begin: 3$)")).size(), 1u) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Matrix stack full depth reached$)")).size(), 1u) << run.output;
    // The stage's compute kernel cannot run on OpenGL ES 3.0: its one dispatch is refused.
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Platform does not support compute shaders$)")).size(), 1u) << run.output;
    const char* readBack[] = {
        "ScriptRenderingProbe read back (0.25, 0.25): RGBA(1.000, 0.000, 0.000, 1.000)",
        "ScriptRenderingProbe read back (0.75, 0.25): RGBA(0.000, 1.000, 0.000, 1.000)",
        "ScriptRenderingProbe read back (0.25, 0.75): RGBA(0.000, 0.000, 1.000, 1.000)",
        "ScriptRenderingProbe read back (0.75, 0.75): RGBA(1.000, 1.000, 1.000, 1.000)",
        "ScriptRenderingProbe read back raw data: 16384 bytes",
        "ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.",
        "ScriptRenderingProbe read back in Update (0.00, 0.00): RGBA(1.000, 0.000, 0.000, 1.000)",
    };
    for (const char* line : readBack)
        EXPECT_EQ(LinesMatching(run.output, std::regex(std::string(std::regex_replace(line, std::regex(R"([().|])"), R"(\$&)")) + "$")).size(), 1u)
            << line << "\n" << run.output;

    const RgbaImage frame = ReadPng(frames / "frame-000002.png");
    ASSERT_FALSE(frame.pixels.empty());
    // Quadrants by frame position, top-down rows: blue top left, white top right, red bottom left, green bottom right.
    const struct
    {
        double x, y;
        std::vector<int> colour;
    } centres[] = {{0.25, 0.25, {0, 0, 255, 255}}, {0.75, 0.25, {255, 255, 255, 255}}, {0.25, 0.75, {255, 0, 0, 255}}, {0.75, 0.75, {0, 255, 0, 255}}};
    for (const auto& c : centres)
        EXPECT_EQ(frame.At(uint32_t(c.x * frame.width), uint32_t(c.y * frame.height)), c.colour) << c.x << ", " << c.y;
    // The texture drawn again, tinted yellow, over the bottom-left fifth: its rows run top-down there, so red and
    // green lie above black (blue x yellow) and yellow (white x yellow), where the blit alone shows red.
    const struct
    {
        double x, y;
        std::vector<int> colour;
    } corner[] = {{0.05, 0.85, {255, 0, 0, 255}}, {0.15, 0.85, {0, 255, 0, 255}}, {0.05, 0.95, {0, 0, 0, 255}}, {0.15, 0.95, {255, 255, 0, 255}}};
    for (const auto& c : corner)
        EXPECT_EQ(frame.At(uint32_t(c.x * frame.width), uint32_t(c.y * frame.height)), c.colour) << c.x << ", " << c.y;
}
// Stage image-effects: the camera-sprite scene through its camera's two effects in component order, inverting
// then halving red, shows every sampled pixel of the plain camera-sprite frame as ((255 - r) / 2, 255 - g,
// 255 - b); once the inverting effect switched itself off (frame 60) only red is halved. The second camera, moved a
// step a frame into its 64 x 64 texture, reads its own motion back from every texel of its motion-vector texture.
TEST_F(PlayerRunTest, TheImageEffectsStageRunsItsCamerasEffectsInComponentOrder)
{
    const ProgramRun plain = PlayStageCapturing(folder.Path(), "camera-sprite", "plain-frames", {"--host-frames", "2"});
    ASSERT_EQ(plain.status, 0) << plain.output;
    const ProgramRun run = PlayStageCapturing(folder.Path(), "image-effects", "effect-frames", {"--host-frames", "90", "--host-capture-frames", "30,90"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Assertion failure|ERROR|xception|not available|Unable to blit|shader missing)")),
        std::vector<std::string>{})
        << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(MotionVectorProbe: 4096 of 4096 texels hold the camera's motion \(-0\.0[1-9][0-9]*, 0\.0000\))")).size(), 1u)
        << run.output;

    const RgbaImage reference = ReadPng(folder / "plain-frames" / "frame-000002.png");
    const RgbaImage both = ReadPng(folder / "effect-frames" / "frame-000030.png");
    const RgbaImage halved = ReadPng(folder / "effect-frames" / "frame-000090.png");
    ASSERT_FALSE(reference.pixels.empty());
    ASSERT_EQ(both.width, reference.width);
    ASSERT_EQ(halved.width, reference.width);
    const auto near = [](const std::vector<int>& got, const std::vector<int>& want) {
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(got[c] - want[c]) > 1)
                return false;
        return true;
    };
    // A grid over the clear colour and every checker square of the sprite in the middle.
    for (uint32_t gy = 1; gy < 16; ++gy)
        for (uint32_t gx = 1; gx < 16; ++gx)
        {
            const uint32_t x = reference.width * gx / 16, y = reference.height * gy / 16;
            const std::vector<int> r = reference.At(x, y);
            EXPECT_TRUE(near(both.At(x, y), {(255 - r[0]) / 2, 255 - r[1], 255 - r[2]})) << x << ", " << y;
            EXPECT_TRUE(near(halved.At(x, y), {r[0] / 2, r[1], r[2]})) << x << ", " << y;
        }
}
// Stage postfx: the camera-sprite scene through the camera's post-processing stack. With every effect off a frame
// equals the plain camera-sprite frame exactly. Once the sprite is tilted (frame 6 the reference), edge smoothing
// (frame 8) changes only pixels on edges, flat areas stay exact; temporal smoothing in its place (frame 20, twelve
// frames in) still changes edges but gives every still, flat region within 1/255 of the reference; then the depth
// and motion debug views (frames 24 and 28). The hazard
// manager blends the camera's profile toward its preset until the director logs the preset's value. Two runs
// write the same frames.
TEST_F(PlayerRunTest, ThePostProcessingStageSmoothsEdgesAndBlendsItsProfile)
{
    const auto playStage = [this](const char* stage, const char* frames, const std::vector<std::string>& options) {
        return PlayStageCapturing(folder.Path(), stage, frames, options);
    };
    const ProgramRun plain = playStage("camera-sprite", "plain-frames", {"--host-frames", "2"});
    ASSERT_EQ(plain.status, 0) << plain.output;
    const std::vector<std::string> options = {"--host-frames", "30", "--host-capture-frames", "2,6,8,20,24,28"};
    const ProgramRun run = playStage("postfx", "postfx-frames", options);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Assertion failure|ERROR|xception|not available|stays off|did not complete|No shader)")),
        std::vector<std::string>{})
        << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(PostProcessingStageDirector: the blended vignette strength reached (1\.000|0\.999), the preset's)")).size(), 1u)
        << run.output;

    const auto frame = [this](const char* frames, int number) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", number);
        return ReadPng(folder / frames / name);
    };
    const RgbaImage reference = ReadPng(folder / "plain-frames" / "frame-000002.png");
    const RgbaImage off = frame("postfx-frames", 2);
    const RgbaImage tilted = frame("postfx-frames", 6);
    const RgbaImage edges = frame("postfx-frames", 8);
    const RgbaImage temporal = frame("postfx-frames", 20);
    ASSERT_FALSE(reference.pixels.empty());
    for (const RgbaImage* image : {&off, &tilted, &edges, &temporal})
        ASSERT_TRUE(image->width == reference.width && image->height == reference.height && !image->pixels.empty());
    EXPECT_TRUE(off.pixels == reference.pixels) << "every effect off: the frame the camera draws without the stack";

    // Flat: every pixel within the radius has the reference's colour.
    const auto flat = [&tilted](uint32_t x, uint32_t y, uint32_t radius) { return FlatAround(tilted, x, y, radius); };
    int edgesChanged = 0, flatChanged = 0, temporalChanged = 0, temporalFar = 0, stillChecked = 0;
    for (uint32_t y = 0; y < tilted.height; ++y)
        for (uint32_t x = 0; x < tilted.width; ++x)
        {
            const std::vector<int> want = tilted.At(x, y);
            const bool changed = edges.At(x, y) != want;
            edgesChanged += changed;
            if (changed && flat(x, y, 1))
                ++flatChanged;
            const std::vector<int> got = temporal.At(x, y);
            temporalChanged += got != want;
            if (flat(x, y, 3))
            {
                ++stillChecked;
                for (size_t c = 0; c < 3; ++c)
                    if (std::abs(got[c] - want[c]) > 1)
                    {
                        ++temporalFar;
                        break;
                    }
            }
        }
    EXPECT_GT(edgesChanged, 500) << "the tilted edges gain intermediate values";
    EXPECT_EQ(flatChanged, 0);
    EXPECT_GT(temporalChanged, 500) << "the jittered edges are blended";
    EXPECT_GT(stillChecked, int(tilted.width * tilted.height / 2));
    EXPECT_EQ(temporalFar, 0);

    // The depth view replaces the opaque image (nothing opaque: the far plane's white) before the sprite, which is
    // transparent, draws over it; the motion view over a still scene shows the camera image, flat regions exact.
    const RgbaImage depthView = frame("postfx-frames", 24);
    const RgbaImage motionView = frame("postfx-frames", 28);
    ASSERT_TRUE(depthView.width == tilted.width && motionView.width == tilted.width);
    const std::vector<int> background = tilted.At(5, 5);
    int spriteChecked = 0, spriteChanged = 0, backgroundWhite = 0, backgroundChecked = 0, motionFar = 0;
    for (uint32_t y = 0; y < tilted.height; y += 3)
        for (uint32_t x = 0; x < tilted.width; x += 3)
        {
            if (!flat(x, y, 1))
                continue;
            if (tilted.At(x, y) == background)
            {
                ++backgroundChecked;
                backgroundWhite += depthView.At(x, y) == std::vector<int>{255, 255, 255, 255};
            }
            else
            {
                ++spriteChecked;
                spriteChanged += depthView.At(x, y) != tilted.At(x, y);
            }
            motionFar += motionView.At(x, y) != tilted.At(x, y);
        }
    EXPECT_GT(backgroundChecked, 1000);
    EXPECT_EQ(backgroundWhite, backgroundChecked);
    EXPECT_GT(spriteChecked, 1000);
    EXPECT_EQ(spriteChanged, 0);
    EXPECT_EQ(motionFar, 0);

    const ProgramRun again = playStage("postfx", "postfx-again", options);
    ASSERT_EQ(again.status, 0) << again.output;
    for (int number : {2, 6, 8, 20, 24, 28})
        EXPECT_TRUE(frame("postfx-again", number).pixels == frame("postfx-frames", number).pixels) << number;
}
// Stage postfx after its debug views (a capture shows the frame after the director's frame count): every effect
// off again (frame 110, the reference), then the radial vignette at the preset's strength (frame 113): each pixel
// is the reference's times f = 1 - (3 du)^2 - (3 dv)^2 (at least 0; softness 0.2 and curvature 1 make both
// exponents 1), du and dv the distances from the centre in viewport units, so the centre keeps its colour and the
// corners take the black tint; then aberration with an identity lookup strip in its place (frame 117): every flat
// area keeps its colour within 1/255, while edges near the borders gain fringes; all off once more (frame 121): the
// reference byte for byte; then film grain (frames 125 and 127): most pixels change, a new pattern each frame, and
// the flat areas keep their mean colour within 1/255; then dithering in its place (frames 129 and 131): every
// channel of every pixel within 1/255 of the reference, many changed, a new offset or texture each frame; then
// edge smoothing with grain (frame 133): the grain comes with the smoothing pass, as above.
TEST_F(PlayerRunTest, ThePostProcessingStageDarkensItsEdgesAndKeepsFlatAreasThroughAnIdentityLookup)
{
    const ProgramRun run = PlayStageCapturing(folder.Path(), "postfx", "combined-frames", {"--host-frames", "134", "--host-capture-frames", "110,113,117,121,125,127,129,131,133"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Assertion failure|ERROR|xception|not available|stays off|did not complete|No shader)")),
        std::vector<std::string>{})
        << run.output;
    const auto frame = [this](int number) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", number);
        return ReadPng(folder / "combined-frames" / name);
    };
    const RgbaImage tilted = frame(110), vignette = frame(113), lookup = frame(117), off = frame(121);
    ASSERT_FALSE(tilted.pixels.empty());
    for (const RgbaImage* image : {&off, &vignette, &lookup})
        ASSERT_TRUE(image->width == tilted.width && image->height == tilted.height && !image->pixels.empty());
    EXPECT_TRUE(off.pixels == tilted.pixels) << "every effect off again";

    int checked = 0, far = 0, darkened = 0;
    for (uint32_t y = 0; y < tilted.height; y += 7)
        for (uint32_t x = 0; x < tilted.width; x += 7)
        {
            const double du = 3.0 * std::fabs((x + 0.5) / tilted.width - 0.5), dv = 3.0 * std::fabs((y + 0.5) / tilted.height - 0.5);
            const double f = std::max(0.0, 1.0 - du * du - dv * dv);
            const std::vector<int> want = tilted.At(x, y), got = vignette.At(x, y);
            ++checked;
            for (size_t c = 0; c < 3; ++c)
                if (std::fabs(got[c] - want[c] * f) > 2.0)
                {
                    ++far;
                    break;
                }
            darkened += got != want;
        }
    EXPECT_EQ(far, 0) << "of " << checked;
    EXPECT_GT(darkened, checked / 2);
    EXPECT_EQ(vignette.At(0, 0), (std::vector<int>{0, 0, 0, 255})) << "the corners take the tint";

    const auto flat = [&tilted](uint32_t x, uint32_t y, uint32_t radius) { return FlatAround(tilted, x, y, radius); };
    int flatChecked = 0, flatFar = 0, fringed = 0;
    for (uint32_t y = 0; y < tilted.height; ++y)
        for (uint32_t x = 0; x < tilted.width; ++x)
        {
            const std::vector<int> want = tilted.At(x, y), got = lookup.At(x, y);
            fringed += got != want;
            if (!flat(x, y, 3))
                continue;
            ++flatChecked;
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(got[c] - want[c]) > 1)
                {
                    ++flatFar;
                    break;
                }
        }
    EXPECT_GT(flatChecked, int(tilted.width * tilted.height / 2));
    EXPECT_EQ(flatFar, 0);
    EXPECT_GT(fringed, 50) << "the aberration shifts the edges near the borders";

    const RgbaImage grain = frame(125), nextGrain = frame(127), smoothedGrain = frame(133);
    ASSERT_TRUE(grain.width == tilted.width && nextGrain.width == tilted.width && smoothedGrain.width == tilted.width);
    EXPECT_FALSE(grain.pixels == nextGrain.pixels) << "the grain moves";
    for (const RgbaImage* image : {&grain, &smoothedGrain})
    {
        double sum[3] = {0.0, 0.0, 0.0};
        int grainFlat = 0, grainChanged = 0;
        for (uint32_t y = 0; y < tilted.height; ++y)
            for (uint32_t x = 0; x < tilted.width; ++x)
            {
                const std::vector<int> want = tilted.At(x, y), got = image->At(x, y);
                grainChanged += got != want;
                if (!flat(x, y, 3))
                    continue;
                ++grainFlat;
                for (size_t c = 0; c < 3; ++c)
                    sum[c] += got[c] - want[c];
            }
        EXPECT_GT(grainChanged, int(tilted.width * tilted.height / 2)) << (image == &grain ? "combined pass" : "edge smoothing");
        ASSERT_GT(grainFlat, 0);
        for (size_t c = 0; c < 3; ++c)
            EXPECT_LE(std::fabs(sum[c] / grainFlat), 1.0) << c;
    }

    const RgbaImage dithered = frame(129), nextDithered = frame(131);
    ASSERT_TRUE(dithered.width == tilted.width && nextDithered.width == tilted.width);
    EXPECT_FALSE(dithered.pixels == nextDithered.pixels);
    int ditherFar = 0, ditherChanged = 0;
    for (uint32_t y = 0; y < tilted.height; ++y)
        for (uint32_t x = 0; x < tilted.width; ++x)
        {
            const std::vector<int> want = tilted.At(x, y), got = dithered.At(x, y);
            ditherChanged += got != want;
            for (size_t c = 0; c < 3; ++c)
                ditherFar += std::abs(got[c] - want[c]) > 1;
        }
    EXPECT_EQ(ditherFar, 0);
    EXPECT_GT(ditherChanged, int(tilted.width * tilted.height / 4));
}
// Stage postfx after its other phases: grading by one more stop of exposure with no tone curve doubles every
// pixel's linear value, baking its lookup once until its settings are assigned again (a hundred frames later,
// the same values: one more bake, the same frame); the grading lookup view draws the baked identity cube over the
// top left corner; bloom then only adds light, most next to the brightest squares, and leaves the far background
// evenly lit.
TEST_F(PlayerRunTest, ThePostProcessingStageGradesByItsExposureAndBloomsAroundItsBrightestSquares)
{
    const ProgramRun run = PlayStageCapturing(folder.Path(), "postfx", "graded-frames", {"--host-frames", "248", "--host-capture-frames", "110,139,240,241,247"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Assertion failure|ERROR|xception|not available|stays off|did not complete|No shader)")),
        std::vector<std::string>{})
        << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(ColorGradingEffect: baked the grading lookup)")).size(), 2u) << run.output;
    const auto frame = [this](int number) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", number);
        return ReadPng(folder / "graded-frames" / name);
    };
    const RgbaImage tilted = frame(110), graded = frame(139), regraded = frame(240), lookupView = frame(241), bloomed = frame(247);
    ASSERT_FALSE(tilted.pixels.empty());
    for (const RgbaImage* image : {&graded, &regraded, &lookupView, &bloomed})
        ASSERT_TRUE(image->width == tilted.width && image->height == tilted.height && !image->pixels.empty());
    EXPECT_TRUE(regraded.pixels == graded.pixels) << "the same settings baked again";

    const auto toLinear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const auto toGamma = [](double v) { return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055; };
    int far = 0, checked = 0;
    for (uint32_t y = 0; y < tilted.height; y += 3)
        for (uint32_t x = 0; x < tilted.width; x += 3)
        {
            const std::vector<int> want = tilted.At(x, y), got = graded.At(x, y);
            ++checked;
            for (size_t c = 0; c < 3; ++c)
                if (std::fabs(got[c] - 255.0 * toGamma(std::min(1.0, 2.0 * toLinear(want[c] / 255.0)))) > 2.0)
                {
                    ++far;
                    break;
                }
        }
    EXPECT_EQ(far, 0) << "of " << checked;

    // The lookup view draws the baked strip at (8, 8), upright at its own size: with neutral settings it is the
    // identity cube, slice s of blue s / 31, red across each slice, green up.
    int lookupFar = 0;
    for (uint32_t y = 8; y < 40; ++y)
        for (uint32_t x = 8; x < lookupView.width; ++x)
        {
            const uint32_t i = (x - 8) % 32, slice = (x - 8) / 32, j = y - 8;
            const std::vector<int> got = lookupView.At(x, y);
            const double want[3] = {255.0 * i / 31.0, 255.0 * (31 - j) / 31.0, 255.0 * slice / 31.0};
            for (size_t c = 0; c < 3; ++c)
                lookupFar += std::fabs(got[c] - want[c]) > 2.0;
        }
    EXPECT_EQ(lookupFar, 0);
    for (uint32_t x = 0; x < lookupView.width; ++x)
        for (uint32_t y : {7u, 40u})
            EXPECT_EQ(lookupView.At(x, y), regraded.At(x, y)) << x << ", " << y;

    const std::vector<int> background = tilted.At(10, 10);
    const auto sum = [](const std::vector<int>& p) { return p[0] + p[1] + p[2]; };
    const int farGain = sum(bloomed.At(10, 10)) - sum(background);
    int darker = 0, mostGain = 0;
    for (uint32_t y = 0; y < tilted.height; y += 2)
        for (uint32_t x = 0; x < tilted.width; x += 2)
        {
            const std::vector<int> want = tilted.At(x, y), got = bloomed.At(x, y);
            for (size_t c = 0; c < 3; ++c)
                darker += got[c] < want[c] - 1;
            if (want == background)
                mostGain = std::max(mostGain, sum(got) - sum(want));
        }
    EXPECT_EQ(darker, 0);
    EXPECT_GT(farGain, 0) << "the soft knee lets some of the background through";
    for (const auto& [x, y] : {std::pair<uint32_t, uint32_t>{tilted.width - 10, tilted.height - 10}, {10, tilted.height - 10}})
        for (size_t c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(bloomed.At(x, y)[c] - bloomed.At(10, 10)[c]), 1) << x << ", " << y;
    EXPECT_GT(mostGain, farGain + 30) << "the glow next to the bright squares";
}
// Stage level-postfx: the level, played by its input script, through its camera's post-processing stack with
// vignette, grain, grading by one more stop and bloom; the hazard manager on the camera blends the profile to its
// preset. The lookup is baked once in a hundred frames, two runs write the same frames (grain included), against
// the same stage with every effect off (--plain) the vignette's corners are the black tint, and the white square
// the director adds in the middle stays white and glows evenly over its black backing.
TEST_F(PlayerRunTest, TheLevelPlaysThroughItsCamerasPostProcessingStack)
{
    const auto play = [this](const char* stage, const char* frames) {
        const std::filesystem::path app = folder / stage;
        return RunProgram(ORVAN_PLAYER_PATH, {app.string(), "--host-seed", "1", "--host-input", (app / "input.jsonl").string(), "--host-frames",
            "100", "--host-capture", (folder / frames).string(), "--host-capture-frames", "2,30,60,100"}, folder / (std::string(frames) + "-run.log"));
    };
    const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"level-postfx", (folder / "level-postfx").string()}, folder / "level-postfx-data.log");
    ASSERT_EQ(made.status, 0) << made.output;
    const ProgramRun madePlain =
        RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"level-postfx", (folder / "level-plain").string(), "--plain"}, folder / "level-plain-data.log");
    ASSERT_EQ(madePlain.status, 0) << madePlain.output;
    const ProgramRun run = play("level-postfx", "stack-frames");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Assertion failure|xception|stays off|did not complete|its shader is missing)")),
        std::vector<std::string>{})
        << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(PostProcessingStageDirector: the blended vignette strength reached (1\.000|0\.999), the preset's)")).size(), 1u)
        << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(ColorGradingEffect: baked the grading lookup)")).size(), 1u) << run.output;
    const ProgramRun again = play("level-postfx", "stack-again");
    ASSERT_EQ(again.status, 0) << again.output;
    for (const char* name : {"frame-000030.png", "frame-000060.png", "frame-000100.png"})
    {
        const RgbaImage first = ReadPng(folder / "stack-frames" / name);
        ASSERT_FALSE(first.pixels.empty()) << name;
        EXPECT_TRUE(ReadPng(folder / "stack-again" / name).pixels == first.pixels) << name;
    }
    const ProgramRun plainRun = play("level-plain", "plain-frames");
    ASSERT_EQ(plainRun.status, 0) << plainRun.output;
    const RgbaImage plain = ReadPng(folder / "plain-frames" / "frame-000060.png"), effects = ReadPng(folder / "stack-frames" / "frame-000060.png");
    ASSERT_TRUE(plain.width == effects.width && plain.height == effects.height && !plain.pixels.empty());
    // Mean brightness of a box of 21 x 21 pixels around (x, y).
    const auto mean = [](const RgbaImage& image, uint32_t cx, uint32_t cy) {
        double total = 0.0;
        for (uint32_t y = cy - 10; y <= cy + 10; ++y)
            for (uint32_t x = cx - 10; x <= cx + 10; ++x)
            {
                const std::vector<int> p = image.At(x, y);
                total += (p[0] + p[1] + p[2]) / 3.0;
            }
        return total / (21.0 * 21.0);
    };
    const uint32_t w = plain.width, h = plain.height;
    // The hazard manager blends the vignette from the profile's strength to the preset's (reached by frame 17):
    // a point between the middle and the top edge, against the plain frame, darkens over time.
    const RgbaImage earlyPlain = ReadPng(folder / "plain-frames" / "frame-000002.png"), early = ReadPng(folder / "stack-frames" / "frame-000002.png");
    ASSERT_TRUE(early.width == w && earlyPlain.width == w);
    const double earlyShare = mean(early, w / 2, 200) / std::max(1.0, mean(earlyPlain, w / 2, 200));
    const double lateShare = mean(effects, w / 2, 200) / std::max(1.0, mean(plain, w / 2, 200));
    EXPECT_GT(earlyShare, lateShare + 0.2) << earlyShare << " then " << lateShare;
    for (const auto& [x, y] : {std::pair<uint32_t, uint32_t>{12, 12}, {w - 12, 12}, {12, h - 12}, {w - 12, h - 12}})
    {
        EXPECT_LT(mean(effects, x, y), 8.0) << "corner " << x << ", " << y << ": the tint, with only grain over it";
        EXPECT_GT(mean(plain, x, y), 40.0) << "corner " << x << ", " << y;
    }
    // The white square in the middle keeps its white through the vignette; its glow over the black backing falls
    // off alike in the four directions (box means, so that the grain averages out).
    EXPECT_EQ(effects.At(w / 2, h / 2), (std::vector<int>{255, 255, 255, 255}));
    const auto box = [&effects](uint32_t cx, uint32_t cy) {
        double total = 0.0;
        for (uint32_t y = cy - 2; y <= cy + 2; ++y)
            for (uint32_t x = cx - 2; x <= cx + 2; ++x)
            {
                const std::vector<int> p = effects.At(x, y);
                total += (p[0] + p[1] + p[2]) / 3.0;
            }
        return total / 25.0;
    };
    double previous = 256.0;
    for (uint32_t d : {26u, 32u, 40u, 60u})
    {
        const double right = box(w / 2 + d, h / 2), left = box(w / 2 - d, h / 2), down = box(w / 2, h / 2 + d), up = box(w / 2, h / 2 - d);
        const double low = std::min({right, left, down, up}), high = std::max({right, left, down, up});
        // Within a fifth: the pyramid's odd level sizes and the grain shift it a little.
        EXPECT_LE(high - low, std::max(8.0, 0.2 * high)) << "at " << d << ": " << right << " " << left << " " << down << " " << up;
        EXPECT_GT(low, 8.0) << "at " << d << ": glow over the black";
        EXPECT_LT(high, previous) << "at " << d << ": the glow falls off";
        previous = high;
    }
}
// Stage command-buffers: the camera-sprite scene, copied at the camera's last event into a temporary and blitted
// back through the inverting shader by a script's command buffer, shows every sampled pixel of the plain frame
// exactly inverted.
TEST_F(PlayerRunTest, TheCommandBuffersStageInvertsTheCameraImageThroughACommandBuffer)
{
    const auto playStage = [this](const char* stage, const char* frames) {
        const std::filesystem::path app = folder / stage;
        const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {stage, app.string()}, folder / (std::string(stage) + "-data.log"));
        EXPECT_EQ(made.status, 0) << made.output;
        return RunProgram(ORVAN_PLAYER_PATH, {app.string(), "--host-capture", (folder / frames).string(), "--host-frames", "2"},
            folder / (std::string(stage) + "-run.log"));
    };
    const ProgramRun plain = playStage("camera-sprite", "plain-frames");
    ASSERT_EQ(plain.status, 0) << plain.output;
    const ProgramRun run = playStage("command-buffers", "inverted-frames");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Assertion failure|ERROR|xception|not found while executing|cannot be run|CommandBufferInvert needs)")),
        std::vector<std::string>{})
        << run.output;
    const RgbaImage reference = ReadPng(folder / "plain-frames" / "frame-000002.png");
    const RgbaImage inverted = ReadPng(folder / "inverted-frames" / "frame-000002.png");
    ASSERT_FALSE(reference.pixels.empty());
    ASSERT_EQ(inverted.width, reference.width);
    ASSERT_EQ(inverted.height, reference.height);
    // A grid over the clear colour and every checker square of the sprite in the middle.
    for (uint32_t gy = 1; gy < 16; ++gy)
        for (uint32_t gx = 1; gx < 16; ++gx)
        {
            const uint32_t x = reference.width * gx / 16, y = reference.height * gy / 16;
            const std::vector<int> r = reference.At(x, y);
            EXPECT_EQ(inverted.At(x, y), (std::vector<int>{255 - r[0], 255 - r[1], 255 - r[2], r[3]})) << x << ", " << y;
        }
}
// Stage command-buffers also makes a 64 x 64 realtime custom render texture cleared blue, whose two zones the
// player's frame draws with the sample zone shader each frame: read back by the script, each zone holds its
// colour and the rest of the texture the initialisation colour.
TEST_F(PlayerRunTest, TheCommandBuffersStagesCustomRenderTextureHoldsEachZonesColour)
{
    const std::filesystem::path app = folder / "command-buffers";
    const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"command-buffers", app.string()}, folder / "crt-data.log");
    ASSERT_EQ(made.status, 0) << made.output;
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH, {app.string(), "--host-frames", "6"}, folder / "crt-run.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Assertion failure|ERROR|xception|Custom render textures are not supported|CustomRenderTextureZones needs)")),
        std::vector<std::string>{})
        << run.output;
    const std::vector<std::string> texels = LinesMatching(run.output, std::regex(R"(CustomRenderTextureZones: texel)"));
    ASSERT_EQ(texels.size(), 4u) << run.output;
    const char* const expected[] = {"texel (16, 32) RGBA(1.000, 0.000, 0.000, 1.000)", "texel (48, 32) RGBA(0.000, 1.000, 0.000, 1.000)",
        "texel (32, 8) RGBA(0.000, 0.000, 1.000, 1.000)", "texel (32, 56) RGBA(0.000, 0.000, 1.000, 1.000)"};
    for (size_t i = 0; i < texels.size(); ++i)
        EXPECT_NE(texels[i].find(expected[i]), std::string::npos) << texels[i];
    // Realtime: one update per frame drawn before the read.
    EXPECT_EQ(texels[0].find("after 0 updates"), std::string::npos) << texels[0];
}
// With the real clock the script's frames are delivered as they come: the taps and the buttons reach the level
// on the frames the virtual clock gives them. The tap on the pulse target is checked where the engine hears it (its
// mouse events, frame by frame), not by the game's tap handler: whether a modal panel covers the target by then
// depends on how far the level's bodies rolled in wall-clock time. The script's time-due events (the trip to the
// background and back) are left out: on the real clock they land on whichever frame the wall reaches, and leaving
// runs a frame of its own, which moves every later frame number.
TEST(LevelRealClockRun, TheRealClockPlaysTheScriptsFrames)
{
    orvan::test::TempFolder folder;
    const std::filesystem::path app = folder / "app";
    const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"level", app.string()}, folder / "data.log");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::filesystem::path input = folder / "frame-input.jsonl";
    {
        std::ifstream script(app / "input.jsonl");
        std::ofstream framesOnly(input);
        size_t timed = 0;
        for (std::string line; std::getline(script, line);)
        {
            if (line.find("\"t\":") != std::string::npos)
                ++timed;
            else
                framesOnly << line << "\n";
        }
        ASSERT_GT(timed, 0u) << "the level's script has no time-due events to leave out";
    }
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
        {app.string(), "--host-clock", "real", "--host-frames", "250", "--host-input", input.string(),
            "--host-seed", "1", "--host-home", (folder / "home").string()},
        folder / "real.log");
    ASSERT_EQ(run.status, 0) << run.output;
    // What the level heard, first: a sanitizer's full log is too long for a CI page.
    const std::vector<std::string> heard =
        LinesMatching(run.output, std::regex(R"(\] (Flow: |Mouse: |Board: cell|Level: [A-Za-z]+ (tap heard|goal)))"));
    std::string digest;
    for (const std::string& line : heard)
        digest += line.substr(line.find("] ") + 2) + "\n";
    for (const char* line : {"Mouse: PulseTarget down at frame 242", "Mouse: PulseTarget up as button at frame 244",
             "Board: cell 29 selected, empty", "Flow: time scale 2.00", "Flow: level starting"})
        EXPECT_NE(digest.find(line), std::string::npos) << line << "\n" << digest << "\n" << run.output;
    EXPECT_EQ(run.output.find("dropped"), std::string::npos) << digest << "\n" << run.output;
}
}  // namespace
