// The level's animation: the tilt balls' flipbook, the intro panel's legacy clip and the stick figure's clip event
// and foot goals.
#include <gtest/gtest.h>

#include "Tests/Player/PlayerRunSupport.h"

namespace
{
using namespace player_runs;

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
        const RgbaPixel background = image.At(0, 0);
        const RgbaPixel pixel = image.At(px, py);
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
    const std::string& again = Played(runs.Second());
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
                const RgbaPixel p = image.At(uint32_t(px + dx), uint32_t(py + dy));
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
}  // namespace
