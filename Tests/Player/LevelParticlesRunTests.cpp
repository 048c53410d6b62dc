// The level's particles and effects: the field piece, the pieces' and the goal's effects, the shaker and the
// circles' loop.
#include <gtest/gtest.h>

#include "Tests/Player/PlayerRunSupport.h"

namespace
{
using namespace player_runs;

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
            const RgbaPixel p = frame.At(uint32_t(px), uint32_t(py));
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
    const LevelRuns::Play& shakenRun = runs.ShakenByKeyF();
    const ProgramRun& run = shakenRun.run;
    const std::filesystem::path& frames = shakenRun.frames;
    const int32_t last = sample::kLevelShakePoseFrames[std::size(sample::kLevelShakePoseFrames) - 1];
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
    // The run without a shake is the script's own, which cases reading its single frames share.
    const LevelRuns::Play& unshaken = runs.SingleFrames();
    ASSERT_EQ(unshaken.run.status, 0) << unshaken.run.output;
    const std::filesystem::path& still = unshaken.frames;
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
    // The position key's run is the one the shake's own case reads.
    const LevelRuns::Play& shakenByF = runs.ShakenByKeyF();
    EXPECT_EQ(shakenByF.run.status, 0) << shakenByF.run.output;
    for (const char* key : {"f", "g"})
    {
        const std::filesystem::path shaken =
            std::string(key) == "f" ? shakenByF.frames : play(std::string("shaken-") + key, shakeKeyLine + key + "\"}\n");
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
                        const RgbaPixel a = seen.At(x, y), b = expected.At(x, y);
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
}  // namespace
