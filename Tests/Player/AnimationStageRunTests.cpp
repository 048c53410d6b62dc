// Stage animation in the real player: the walker's Animator plays its looping controller and applies the clip's
// root motion, so each captured frame shows the walker where the clip's time puts it, x = t, on past each loop
// point; the slow walker below, through an override controller, at x = t / 2, and the blend walker above, by a 1D
// blend tree of both clips, at x = 3t / 4, and the trigger walker, led from standing to walking by an any-state
// transition on a trigger, at x = t, its walking state heard by a state-machine behaviour, and the widening
// walker at the top, whose additive second layer widens it;
// two runs capture the same frames, and nothing says that root motion or the controller is not applied, nor that
// frame memory outlived its frames.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Player/CapturedFrames.h"
#include "Tests/Player/ProgramRuns.h"
#include "Tests/Player/RgbaFrames.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/AnimationStageData.h"
#include "Tools/SampleData/CameraSpriteData.h"

namespace animation_stage_run
{
using orvan::test::ReadWholeFile;
using orvan::test::RunWithLog;

// Where a walker's sprite is across a row of the frame (the middle row unless given): its first and last columns
// other than the clear colour, or -1 and -1 when the row is clear.
std::pair<int, int> WalkerColumns(const orvan::test::CapturedFrame& frame, int rowIndex = -1)
{
    long background[3];
    for (int c = 0; c < 3; ++c)
        background[c] = std::lround(orvan::sample::kMainCameraBackground[c] * 255.0f);
    int first = -1, last = -1;
    const size_t row = size_t(rowIndex < 0 ? int(frame.height / 2) : rowIndex) * frame.width;
    for (uint32_t x = 0; x < frame.width; ++x)
    {
        const uint8_t* p = frame.rgba.data() + (row + x) * 4;
        if (p[0] == background[0] && p[1] == background[1] && p[2] == background[2])
            continue;
        first = first < 0 ? int(x) : first;
        last = int(x);
    }
    return {first, last};
}

// The frames captured: the first and then every half second for 3 s of the display's 30 frames a second.
const int kWalkFrames[] = {1, 16, 31, 46, 61, 76, 91};

std::string WalkFrameName(int frame)
{
    return orvan::test::CapturedFrameName(frame);
}

TEST(AnimationStageRun, TheWalkerWalksAtTheClipsSpeedOnPastEachLoopPointAndTwoRunsCaptureTheSameFrames)
{
    namespace s = orvan::sample;
    orvan::test::TempFolder folder;
    const std::filesystem::path app = folder.Path() / "animation";
    ASSERT_EQ(RunWithLog(ORVAN_SAMPLE_DATA_TOOL, {"animation", app.string()}, folder.Path() / "data.log"), 0)
        << ReadWholeFile(folder.Path() / "data.log");
    std::string captureList;
    for (int frame : kWalkFrames)
        captureList += (captureList.empty() ? "" : ",") + std::to_string(frame);

    std::vector<std::string> captured[2];
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        const std::filesystem::path frames = folder.Path() / ("frames-" + std::to_string(run));
        const std::filesystem::path log = folder.Path() / ("run-" + std::to_string(run) + ".log");
        ASSERT_EQ(RunWithLog(ORVAN_PLAYER_PATH, {app.string(), "--host-frames", "91", "--host-capture", frames.string(),
                      "--host-capture-frames", captureList}, log), 0)
            << ReadWholeFile(log);
        const std::string output = ReadWholeFile(log);
        std::istringstream lines(output);
        // "JobTempAlloc": frame memory kept past four frames (the controller's behaviour list once sat there).
        const std::regex unwanted(R"(Assertion failure|\b[Ee]rror\b|ERROR|not applied|Animator controllers are not supported|JobTempAlloc)");
        for (std::string line; std::getline(lines, line);)
            EXPECT_FALSE(std::regex_search(line, unwanted)) << line;
        // The trigger walker's "Walk" state carries a state-machine behaviour: it hears the state's enter once, in
        // the first evaluation, with the walker's Animator, and then one update a frame.
        {
            std::smatch match;
            const std::regex entered(R"(WalkStateProbe: Walk entered on layer 0 with its animator at frame ([0-9]+))");
            ASSERT_TRUE(std::regex_search(output, match, entered)) << output;
            EXPECT_EQ(match[1].str(), "1");
            const std::string after = match.suffix();
            EXPECT_FALSE(std::regex_search(after, entered)) << "a second enter";
            const std::regex updated(R"(WalkStateProbe: Walk updated 30 times at frame ([0-9]+))");
            ASSERT_TRUE(std::regex_search(output, match, updated)) << output;
            EXPECT_GE(std::stoi(match[1].str()), 30);
            EXPECT_LE(std::stoi(match[1].str()), 31);
        }
        for (int frame : kWalkFrames)
        {
            SCOPED_TRACE(frame);
            captured[run].push_back(ReadWholeFile(frames / WalkFrameName(frame)));
            const orvan::test::CapturedFrame image = orvan::test::ReadCapturedFrame(frames / WalkFrameName(frame));
            ASSERT_FALSE(image.rgba.empty());
            // A unit is an eighth of the frame's height; the camera looks at x 1.5.
            const double unit = image.height / (2.0 * s::kAnimationStageCameraHalfHeight);
            const auto [first, last] = WalkerColumns(image);
            ASSERT_GE(first, 0);
            // The whole sprite, one unit wide, is in view...
            EXPECT_NEAR(last + 1 - first, unit, 2.0);
            // ...centred where the clip's time puts the walker: frame n is n thirtieths of a second in.
            const double x = s::kAnimationStageCameraX + (0.5 * (first + last + 1) - image.width / 2.0) / unit;
            EXPECT_NEAR(x, s::kWalkRightSpeed * frame / 30.0, 1.5 / unit);
            // The slow walker below plays the same controller through its override controller (its clip in place
            // of the controller's, so it walks at that clip's speed); the blend walker above mixes both clips by
            // its parameter's default in a 1D blend tree, and walks at the mix of their speeds.
            // The trigger walker's any-state transition on its default trigger leads it from standing to walking in
            // its first evaluation: it walks as the first walker, at most a frame behind.
            const struct
            {
                const char* name;
                float y, speed;
                double lag;
            } others[] = {{"slow walker", s::kSlowWalkerY, s::kWalkSlowSpeed, 0.0}, {"blend walker", s::kBlendWalkerY, s::kBlendWalkSpeed, 0.0},
                {"trigger walker", s::kTriggerWalkerY, s::kWalkRightSpeed, s::kWalkRightSpeed / 30.0}};
            for (const auto& other : others)
            {
                SCOPED_TRACE(other.name);
                const auto [otherFirst, otherLast] = WalkerColumns(image, int(std::lround(image.height / 2.0 - other.y * unit)));
                ASSERT_GE(otherFirst, 0);
                EXPECT_NEAR(otherLast + 1 - otherFirst, unit, 2.0);
                const double otherX = s::kAnimationStageCameraX + (0.5 * (otherFirst + otherLast + 1) - image.width / 2.0) / unit;
                const double expected = other.speed * frame / 30.0;
                EXPECT_GE(otherX, expected - other.lag - 1.5 / unit);
                EXPECT_LE(otherX, expected + 1.5 / unit);
            }
            // The widening walker's additive layer adds the change of its clip's x scale since the first key to the
            // base layer's (none), so it is 1 + amount x frac(t) units wide; its root motion, taken in its scaled
            // space, moves it the integral of that width times the slow clip's speed.
            {
                SCOPED_TRACE("widening walker");
                const double t = frame / 30.0, cycles = std::floor(t), phase = t - cycles;
                const auto [wideFirst, wideLast] = WalkerColumns(image, int(std::lround(image.height / 2.0 - s::kWideningWalkerY * unit)));
                ASSERT_GE(wideFirst, 0);
                EXPECT_NEAR(wideLast + 1 - wideFirst, unit * (1.0 + s::kWidenAmount * phase), 2.0);
                const double wideX = s::kAnimationStageCameraX + (0.5 * (wideFirst + wideLast + 1) - image.width / 2.0) / unit;
                EXPECT_NEAR(wideX, s::kWalkSlowSpeed * (t + 0.5 * s::kWidenAmount * (cycles + phase * phase)), 1.5 / unit);
            }
        }
    }
    ASSERT_EQ(captured[0].size(), captured[1].size());
    for (size_t i = 0; i < captured[0].size(); ++i)
        EXPECT_TRUE(!captured[0][i].empty() && captured[0][i] == captured[1][i]) << WalkFrameName(kWalkFrames[i]);
}
}
