// The drawing stages played by the player: the camera's sprite on each device, the renderers, the 2D physics, the
// moving sprites and the effects board, each frame read back from its capture.
#include <gtest/gtest.h>

#include "Tests/Player/PlayerRunSupport.h"

namespace
{
using namespace player_runs;

// Stage camera-sprite played for two frames: the captured frame shows the sample checker's exact
// texels at the centres of the sprite's texels and the camera's clear colour in the corners. The
// camera is orthographic with half-height 1, so a unit is half the frame's height; the sprite is
// one unit wide (4 pixels per unit), centred on the origin, texel row 0 at the bottom.
TEST_F(StageFramesRun, TheCameraSpriteStageDrawsTheCheckerOverTheClearColour)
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
TEST_F(StageFramesRun, TheRenderersStageDrawsItsPlainCompressedAndStreamedQuadsExactly)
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
TEST_F(StageFramesRun, TheRenderersStageDrawsItsLineFromRedToBlueAcrossItsSpan)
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
TEST_F(StageFramesRun, TheRenderersStageMasksItsSpritesByTheCircleAndDrawsThePackedSpriteFromItsAtlas)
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
TEST_F(StageFramesRun, TheRenderersStageTrailFollowsItsMovingObject)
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
TEST_F(StageFramesRun, TheMovingSpritesStageMovesItsSpritesEveryFrame)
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

TEST_F(StageFramesRun, TheCameraSpriteStageLoadsItsShadersOnGles3AndGles2)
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
        // A home of its own: runs of other tests store their settings in the shared default home meanwhile.
        std::vector<std::string> arguments{app.string(), "--host-gpu", "metal", "--host-frames", "5", "--host-metal-log", log.string(),
            "--host-capture", (folder / (name + "-frames")).string(), "--host-capture-frames", "all", "--host-home", (folder / (name + "-home")).string()};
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
    EXPECT_EQ(FirstLogDifference(play("again", {"-force-gfx-direct"}, again), directLog), "");
    EXPECT_EQ(again.status, 0) << again.output;

    ProgramRun threaded;
    const std::vector<std::string> threadedLog = play("threaded", {}, threaded);
    ASSERT_EQ(threaded.status, 0) << threaded.output;
    EXPECT_NE(threaded.output.find("GfxDevice: creating device client; threaded=1\n"), std::string::npos) << threaded.output;
    EXPECT_EQ(FirstLogDifference(fiveFrames(threadedLog), frames), "");
    EXPECT_EQ(FirstLogDifference(threadedLog, directLog), "");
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
        // Each run starts from a fresh home of its own: the level reads its stored settings (intro seen, highest level,
        // sound), which other tests' level runs write into the shared default home while this one runs.
        std::vector<std::string> arguments{app.string(), "--host-gpu", "metal", "--host-frames", "60", "--host-seed", "1", "--host-metal-log", log.string(),
            "--host-home", (folder / (std::string(modes[i]) + "-level-home")).string()};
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
    EXPECT_EQ(FirstLogDifference(logs[0], logs[1]), "");
}

// Stage script-rendering on Metal: the script's compute shader becomes a compute pipeline of its Metal kernel
// and its dispatch is recorded with the kernel's threadgroup size, after the constant buffer (holding the tint
// the script set) and the output buffer are bound; nothing is refused and no gap of the device shows. Two threaded runs log alike; the direct
// run sends the same compute work (its dynamic geometry lands at other offsets, so the logs differ there).
TEST_F(PlayerRunTest, TheScriptRenderingStageDispatchesItsMetalKernel)
{
    const std::filesystem::path app = folder / "metal-script-rendering";
    const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"script-rendering", app.string()}, folder / "metal-script-rendering-data.log");
    ASSERT_EQ(made.status, 0) << made.output;
    std::string logs[3];
    std::vector<std::string> computeWork[3];
    const char* modes[3] = {"threaded", "threaded-again", "direct"};
    for (int i = 0; i < 3; ++i)
    {
        const std::filesystem::path log = folder / (std::string(modes[i]) + "-script-rendering-metal.log");
        std::vector<std::string> arguments{app.string(), "--host-gpu", "metal", "--host-frames", "60", "--host-seed", "1", "--host-metal-log", log.string(),
            "--host-home", (folder / (std::string(modes[i]) + "-script-rendering-home")).string()};
        if (i == 2)
            arguments.push_back("-force-gfx-direct");
        const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH, arguments, folder / (std::string(modes[i]) + "-script-rendering-run.log"));
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Metal validation|Metal cannot do|Metal: |Platform does not support compute shaders)")),
                  std::vector<std::string>{})
            << run.output;
        logs[i] = ReadFile(log);
        const std::vector<std::string> pipelines = LinesMatching(logs[i], std::regex(R"(^compute-pipeline C\d+ "Fill\.Fill" function F\d+$)"));
        ASSERT_EQ(pipelines.size(), 1u) << logs[i];
        const std::vector<std::string> dispatches = LinesMatching(logs[i], std::regex("^dispatch "));
        ASSERT_EQ(dispatches.size(), 1u) << logs[i];
        EXPECT_EQ(dispatches[0].substr(0, dispatches[0].find(" on E")), "dispatch 2x1x1 threads 4x1x1");
        // The constant buffer (bind point 0) and the output (1) are bound on the dispatch's encoder.
        const std::string encoder = dispatches[0].substr(dispatches[0].find(" on E"));
        EXPECT_EQ(LinesMatching(logs[i], std::regex("^compute buffers 0\\.\\.1 B\\d+\\+\\d+,B\\d+\\+\\d+" + encoder + "$")).size(), 1u) << logs[i];
        // The kernel's constant buffer holds the script's tint (0.25, 0.5, 0.75, 1) as floats.
        EXPECT_EQ(LinesMatching(logs[i], std::regex("^compute bytes 0 B\\d+\\+\\d+ 0000803e 0000003f 0000403f 0000803f" + encoder + "$")).size(), 1u)
            << logs[i];
        computeWork[i] = LinesMatching(logs[i], std::regex("^(compute|dispatch|library L\\d+ fast-math 1 entry computeMain)"));
    }
    EXPECT_EQ(FirstLogDifference(logs[0], logs[1]), "");
    EXPECT_EQ(FirstLogDifference(computeWork[0], computeWork[2]), "");
}

// Stage effects: a grid of cells, each a sprite drawn through one sprite effect and that effect's own shader. One
// run on GLES 3 captures frames 10 and 40, a short one on GLES 2 its last frame. Every fixed cell draws a flat
// sprite, so all of its inside holds the one colour its shader computes from the effect's writes (within 2 of
// 255: mediump arithmetic), on both devices and in both frames; the timers' cyan tints (32 and 105) only drop a
// channel and so hold it exactly. Every animated cell draws the checker and moves with the shader time, its
// curves, timers, seeds or phases, so it differs between the two frames. A second run from the same seed draws the
// same frames.
TEST_F(StageFramesRun, TheEffectsStageDrawsEveryFixedCellsColourAndMovesEveryAnimatedCell)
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
                        const RgbaPixel seen = frame->At(x, y);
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
                    const RgbaPixel seen = frame->At(x, y);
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
}  // namespace
