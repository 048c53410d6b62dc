// The level played from its own input script: the same flow in jobs, the same bytes twice, its sprites, the falling
// piece's label, the spawner's pit and the render probes.
#include <gtest/gtest.h>

#include "Tests/Player/PlayerRunSupport.h"

namespace
{
using namespace player_runs;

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
    EXPECT_EQ(first, Played(runs.Second()));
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
        EXPECT_EQ(ReadFile(runs.first.frames / name), ReadFile(runs.Second().frames / name)) << name;
    // The audio, too, is the same both times.
    EXPECT_EQ(ReadFile(runs.first.wave), ReadFile(runs.Second().wave));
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
    const std::vector<int> bodyFill = Fill(looks::kSpawnedBody);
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
                if (image.Is(x, y, bodyFill))
                {
                    ++seen;
                    below += int(y) >= firstRowBelow;
                }
        EXPECT_EQ(below, 0u) << "a spawned body below the pit";
    }
    EXPECT_GT(seen, 0u) << "no captured frame shows a spawned body on its way down";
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
    const LevelRuns::Play& captured = runs.SingleFrames();
    const std::filesystem::path& frames = captured.frames;
    ASSERT_EQ(captured.run.status, 0) << captured.run.output;
    const std::string& log = captured.log;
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
                const RgbaPixel seen = image.At(uint32_t(x), uint32_t(y));
                white += seen[0] >= 250 && seen[1] >= 250 && seen[2] >= 250 ? 1 : 0;
            }
        EXPECT_LT(white, 20u) << file << ": white pixels around the world's origin";
    }
}
}  // namespace
