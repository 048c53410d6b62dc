// Stage splash in the real player: the engine splash over a dark blue shows the engine logo alone in its band for
// 2 s (fading in and out over 0.8 s, slowly growing), then fades out over 0.5 s to uncover the camera-sprite scene,
// whose first scene loads behind it and activates once the fade begins; two runs capture the same frames, and
// nothing asks for the unloaded logo after the splash.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Player/ProgramRuns.h"
#include "Tests/Player/RgbaFrames.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/SampleSplashLogo.h"

namespace splash_stage_run
{
using orvan::test::CapturedFrameName;
using orvan::test::ReadRgbaFrame;
using orvan::test::ReadWholeFile;
using orvan::test::RgbaFrame;
using orvan::test::RunWithLog;

constexpr int kRunFrames = 100;

bool Near(const uint8_t* pixel, const int (&rgb)[3], int tolerance)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(pixel[c]) - rgb[c]) > tolerance)
            return false;
    return true;
}

// The seconds of the player log's clock on the first line that matches, or -1.
double LoggedSeconds(const std::string& log, const std::regex& line)
{
    std::istringstream lines(log);
    const std::regex clock(R"(\d\d:(\d\d):(\d\d\.\d+))");
    for (std::string text; std::getline(lines, text);)
    {
        std::smatch match;
        if (std::regex_search(text, line) && std::regex_search(text, match, clock))
            return std::stod(match[1].str()) * 60.0 + std::stod(match[2].str());
    }
    return -1.0;
}

TEST(SplashStageRun, TheEngineLogoShowsInItsBandThenTheSplashFadesOverTheSceneTheSameTwice)
{
    namespace s = orvan::sample;
    orvan::test::TempFolder folder;
    const std::filesystem::path app = folder.Path() / "splash";
    ASSERT_EQ(RunWithLog(ORVAN_SAMPLE_DATA_TOOL, {"splash", app.string()}, folder.Path() / "data.log"), 0)
        << ReadWholeFile(folder.Path() / "data.log");
    const int background[3] = {int(std::lround(s::kSplashStageBackground[0] * 255)), int(std::lround(s::kSplashStageBackground[1] * 255)),
                               int(std::lround(s::kSplashStageBackground[2] * 255))};
    const int frames[] = {1, 30, 66, 90, 100};
    std::vector<std::string> captured[2];
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        const std::filesystem::path capture = folder.Path() / ("frames-" + std::to_string(run));
        const std::filesystem::path log = folder.Path() / ("run-" + std::to_string(run) + ".log");
        ASSERT_EQ(RunWithLog(ORVAN_PLAYER_PATH, {app.string(), "--headless", "--host-seed", "1", "--host-frames", std::to_string(kRunFrames),
                      "--host-capture", capture.string(), "--host-capture-frames", "1,30,66,90,100"}, log), 0)
            << ReadWholeFile(log);
        const std::string output = ReadWholeFile(log);
        EXPECT_FALSE(std::regex_search(output, std::regex(R"(Assertion failure|\b[Ee]rror\b|ERROR)"))) << output;
        // The built-in logo is looked up when the splash begins, never again once it is done and unloaded.
        EXPECT_EQ(output.find("could not be loaded from the resource file"), std::string::npos) << output;
        // The first scene loads behind the splash and activates when the fade begins, 2 s in.
        const double started = LoggedSeconds(output, std::regex("Initialize engine version"));
        const double activated = LoggedSeconds(output, std::regex("UnloadTime"));
        ASSERT_GE(started, 0.0) << output;
        ASSERT_GE(activated, 0.0) << output;
        EXPECT_GE(activated - started, 2.0) << output;
        for (int frame : frames)
            captured[run].push_back(ReadWholeFile(capture / CapturedFrameName(frame)));

        const RgbaFrame first = ReadRgbaFrame(capture / CapturedFrameName(1));
        const RgbaFrame logo = ReadRgbaFrame(capture / CapturedFrameName(30));
        const RgbaFrame fading = ReadRgbaFrame(capture / CapturedFrameName(66));
        const RgbaFrame scene = ReadRgbaFrame(capture / CapturedFrameName(90));
        ASSERT_EQ(logo.width, 750u);
        ASSERT_EQ(logo.height, 1334u);
        // The splash clears to its colour; at the start the logo has only begun to fade in.
        EXPECT_TRUE(Near(first.At(5, 5), background, 1));
        EXPECT_TRUE(Near(first.At(375, 667), background, 12));
        // One second in, the logo is opaque, centred in its band 0.21 min(W, H) high, grown to
        // f = 1 / ((2 - 1) 0.6 0.05 + 1) of it; the cube's corners lie 30 of the image's 64 texels from its centre.
        EXPECT_TRUE(Near(logo.At(5, 5), background, 1));
        const double drawn = 0.21 * 750.0 / (1.0 * 0.6 * 0.05 + 1.0);
        const double halfWidth = drawn * (30.0 * std::sqrt(3.0) / 2.0) / 64.0, halfHeight = drawn * 30.0 / 64.0;
        uint32_t left = 0, top = 0;
        while (left < 375 && Near(logo.At(left, 667), background, 10))
            ++left;
        while (top < 667 && Near(logo.At(375, top), background, 10))
            ++top;
        EXPECT_NEAR(double(left), 375.0 - halfWidth, 1.0);
        EXPECT_NEAR(double(top), 667.0 - halfHeight, 1.0);
        // The top face at full opacity.
        const int topFace[3] = {236, 236, 236};
        EXPECT_TRUE(Near(logo.At(375, uint32_t(667.0 - halfHeight / 2.0)), topFace, 2));
        // Mid-fade the splash colour lies over the scene in part; after it, the scene alone.
        const uint8_t* under = scene.At(5, 5);
        const uint8_t* over = fading.At(5, 5);
        EXPECT_FALSE(Near(under, background, 10));
        bool between = true, apart = false;
        for (int c = 0; c < 3; ++c)
        {
            between = between && over[c] >= std::min<int>(under[c], background[c]) - 1 && over[c] <= std::max<int>(under[c], background[c]) + 1;
            apart = apart || (std::abs(over[c] - under[c]) > 8 && std::abs(over[c] - background[c]) > 8);
        }
        EXPECT_TRUE(between && apart) << int(over[0]) << "," << int(over[1]) << "," << int(over[2]);
        EXPECT_EQ(ReadWholeFile(capture / CapturedFrameName(90)), ReadWholeFile(capture / CapturedFrameName(100)));
    }
    EXPECT_EQ(captured[0], captured[1]);
}
}
