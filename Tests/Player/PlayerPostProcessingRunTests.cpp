// The stages that draw through a camera's effects: the script's render texture, the image effects in component
// order, the post-processing stack and the command buffers.
#include <gtest/gtest.h>

#include <cstring>

#include "Tests/Player/PlayerRunSupport.h"

namespace
{
using namespace player_runs;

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

// The runs several cases read, each made once on first use in a folder the suite keeps to its end: a run costs far
// more than the checks that read it.
const orvan::test::TempFolder& SharedRunsFolder()
{
    static const orvan::test::TempFolder folder;
    return folder;
}

// Stage camera-sprite's second frame (plain-frames/frame-000002.png), the plain frame the effect stages are held to.
const ProgramRun& PlainCameraSprite()
{
    static const ProgramRun run = PlayStageCapturing(SharedRunsFolder().Path(), "camera-sprite", "plain-frames", {"--host-frames", "2"});
    return run;
}
std::filesystem::path PlainCameraSpriteFrame()
{
    return SharedRunsFolder() / "plain-frames" / "frame-000002.png";
}

// Stage postfx played through its phases to frame 258 (postfx-phases/), every frame its phases' cases read captured.
// The grain and dither phases' frames differ from run to run in any case, so a case reads them from this run as
// from a run of its own.
const ProgramRun& PostfxPhases()
{
    static const ProgramRun run = PlayStageCapturing(SharedRunsFolder().Path(), "postfx", "postfx-phases",
        {"--host-frames", "258", "--host-capture-frames", "2,6,8,20,24,28,110,113,117,121,125,127,129,131,133,139,240,241,247,252,256"});
    return run;
}
RgbaImage PostfxPhaseFrame(int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", number);
    return ReadPng(SharedRunsFolder() / "postfx-phases" / name);
}

// Whether every pixel within the radius of (x, y) has its colour (false near the image's borders).
bool FlatAround(const RgbaImage& image, uint32_t x, uint32_t y, uint32_t radius)
{
    if (x < radius || y < radius || x + radius >= image.width || y + radius >= image.height)
        return false;
    // Compared as bytes: this runs for every pixel of several frames, and a copy of each pixel it reads made the
    // checks the longest part of the test under the sanitizers (as did a memcmp call per pixel, which the address
    // sanitizer intercepts).
    const auto pixel = [&image](uint32_t px, uint32_t py) { return image.pixels.data() + (size_t(py) * image.width + px) * 4; };
    const uint8_t* centre = pixel(x, y);
    for (uint32_t dy = y - radius; dy <= y + radius; ++dy)
        for (uint32_t dx = x - radius; dx <= x + radius; ++dx)
        {
            const uint8_t* p = pixel(dx, dy);
            if (p[0] != centre[0] || p[1] != centre[1] || p[2] != centre[2] || p[3] != centre[3])
                return false;
        }
    return true;
}

// Stage script-rendering played for two frames: the script's 4 x 4 quadrant texture, blitted into its own render
// texture and that over the screen after the camera rendered, shows each quadrant's exact colour at its centre; the
// log has the script's caught primitive-mode refusal and one refused matrix push. The texture drawn once more by the
// immediate texture drawing shows, tinted, in the frame's bottom-left corner. The script's read-back of the frame's
// centre block gives the colours the captured frame shows at the block's quadrant centres, and the read in the second
// frame's Update, from the back buffer outside a frame, is complained about and still reads. The script's compute
// dispatch is refused once.
TEST_F(StageFramesRun, TheScriptRenderingStageShowsTheScriptsTextureThroughItsRenderTexture)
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
// Stage image-effects: the camera-sprite scene through its camera's three effects in component order, inverting,
// halving red, then the shader image effect's c x 0.5 + 0.2, shows every sampled pixel v of the plain camera-sprite
// frame as s((255 - r) / 2), s(255 - g), s(255 - b), s(v) = v x 0.5 + 51; once the inverting effect switched itself
// off (frame 60) red is only halved before the shader effect. The second camera, moved a
// step a frame into its 64 x 64 texture, reads its own motion back from every texel of its motion-vector texture.
TEST_F(StageFramesRun, TheImageEffectsStageRunsItsCamerasEffectsInComponentOrder)
{
    const ProgramRun& plain = PlainCameraSprite();
    ASSERT_EQ(plain.status, 0) << plain.output;
    const ProgramRun run = PlayStageCapturing(folder.Path(), "image-effects", "effect-frames", {"--host-frames", "90", "--host-capture-frames", "30,90"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Assertion failure|ERROR|xception|not available|Unable to blit|shader missing)")),
        std::vector<std::string>{})
        << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(MotionVectorProbe: 4096 of 4096 texels hold the camera's motion \(-0\.0[1-9][0-9]*, 0\.0000\))")).size(), 1u)
        << run.output;

    const RgbaImage reference = ReadPng(PlainCameraSpriteFrame());
    const RgbaImage both = ReadPng(folder / "effect-frames" / "frame-000030.png");
    const RgbaImage halved = ReadPng(folder / "effect-frames" / "frame-000090.png");
    ASSERT_FALSE(reference.pixels.empty());
    ASSERT_EQ(both.width, reference.width);
    ASSERT_EQ(halved.width, reference.width);
    // Each effect draws into an 8-bit image: a step of rounding each.
    const auto near = [](const std::vector<int>& got, const std::vector<int>& want) {
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(got[c] - want[c]) > 2)
                return false;
        return true;
    };
    const auto shaded = [](int v) { return v / 2 + 51; };
    // A grid over the clear colour and every checker square of the sprite in the middle.
    for (uint32_t gy = 1; gy < 16; ++gy)
        for (uint32_t gx = 1; gx < 16; ++gx)
        {
            const uint32_t x = reference.width * gx / 16, y = reference.height * gy / 16;
            const RgbaPixel r = reference.At(x, y);
            EXPECT_TRUE(near(both.At(x, y), {shaded((255 - r[0]) / 2), shaded(255 - r[1]), shaded(255 - r[2])})) << x << ", " << y;
            EXPECT_TRUE(near(halved.At(x, y), {shaded(r[0] / 2), shaded(r[1]), shaded(r[2])})) << x << ", " << y;
        }
}
// Stage postfx: the camera-sprite scene through the camera's post-processing stack. With every effect off a frame
// equals the plain camera-sprite frame exactly. Once the sprite is tilted (frame 6 the reference), edge smoothing
// (frame 8) changes only pixels on edges, flat areas stay exact; temporal smoothing in its place (frame 20, twelve
// frames in) still changes edges but gives every still, flat region within 1/255 of the reference; then the depth
// and motion debug views (frames 24 and 28). The hazard
// manager blends the camera's profile toward its preset until the director logs the preset's value. Two runs
// write the same frames.
TEST_F(StageFramesRun, ThePostProcessingStageSmoothsEdgesAndBlendsItsProfile)
{
    const auto playStage = [this](const char* stage, const char* frames, const std::vector<std::string>& options) {
        return PlayStageCapturing(folder.Path(), stage, frames, options);
    };
    const ProgramRun& plain = PlainCameraSprite();
    ASSERT_EQ(plain.status, 0) << plain.output;
    const ProgramRun& run = PostfxPhases();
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
    const RgbaImage reference = ReadPng(PlainCameraSpriteFrame());
    const RgbaImage off = PostfxPhaseFrame(2);
    const RgbaImage tilted = PostfxPhaseFrame(6);
    const RgbaImage edges = PostfxPhaseFrame(8);
    const RgbaImage temporal = PostfxPhaseFrame(20);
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
            const RgbaPixel want = tilted.At(x, y);
            const bool changed = edges.At(x, y) != want;
            edgesChanged += changed;
            if (changed && flat(x, y, 1))
                ++flatChanged;
            const RgbaPixel got = temporal.At(x, y);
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
    const RgbaImage depthView = PostfxPhaseFrame(24);
    const RgbaImage motionView = PostfxPhaseFrame(28);
    ASSERT_TRUE(depthView.width == tilted.width && motionView.width == tilted.width);
    const RgbaPixel background = tilted.At(5, 5);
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

    const ProgramRun again = playStage("postfx", "postfx-again", {"--host-frames", "30", "--host-capture-frames", "2,6,8,20,24,28"});
    ASSERT_EQ(again.status, 0) << again.output;
    for (int number : {2, 6, 8, 20, 24, 28})
        EXPECT_TRUE(frame("postfx-again", number).pixels == PostfxPhaseFrame(number).pixels) << number;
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
TEST_F(StageFramesRun, ThePostProcessingStageDarkensItsEdgesAndKeepsFlatAreasThroughAnIdentityLookup)
{
    const ProgramRun& run = PostfxPhases();
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Assertion failure|ERROR|xception|not available|stays off|did not complete|No shader)")),
        std::vector<std::string>{})
        << run.output;
    const auto frame = &PostfxPhaseFrame;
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
            const RgbaPixel want = tilted.At(x, y), got = vignette.At(x, y);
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
            const RgbaPixel want = tilted.At(x, y), got = lookup.At(x, y);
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
                const RgbaPixel want = tilted.At(x, y), got = image->At(x, y);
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
            const RgbaPixel want = tilted.At(x, y), got = dithered.At(x, y);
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
// evenly lit; grading without saturation bakes once more, its input view shows the exposed colours and the
// graded image only greys.
TEST_F(StageFramesRun, ThePostProcessingStageGradesByItsExposureAndBloomsAroundItsBrightestSquares)
{
    const ProgramRun& run = PostfxPhases();
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Assertion failure|ERROR|xception|not available|stays off|did not complete|No shader)")),
        std::vector<std::string>{})
        << run.output;
    // Once for a hundred unchanged frames, once for the same values assigned again, once for the saturation.
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(ColorGradingEffect: baked the grading lookup)")).size(), 3u) << run.output;
    const auto frame = &PostfxPhaseFrame;
    const RgbaImage tilted = frame(110), graded = frame(139), regraded = frame(240), lookupView = frame(241), bloomed = frame(247);
    const RgbaImage inputView = frame(252), grey = frame(256);
    ASSERT_FALSE(tilted.pixels.empty());
    for (const RgbaImage* image : {&graded, &regraded, &lookupView, &bloomed, &inputView, &grey})
        ASSERT_TRUE(image->width == tilted.width && image->height == tilted.height && !image->pixels.empty());
    EXPECT_TRUE(regraded.pixels == graded.pixels) << "the same settings baked again";

    const auto toLinear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const auto toGamma = [](double v) { return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055; };
    // Grading by one stop, and later its input view with a lookup that takes every colour to grey: both show the
    // doubled linear values in colour. With the input view off the same lookup leaves only greys.
    int far = 0, inputFar = 0, checked = 0, coloured = 0, notGrey = 0;
    for (uint32_t y = 0; y < tilted.height; y += 3)
        for (uint32_t x = 0; x < tilted.width; x += 3)
        {
            const RgbaPixel want = tilted.At(x, y);
            ++checked;
            const auto farFromDoubled = [&](const std::vector<int>& got) {
                for (size_t c = 0; c < 3; ++c)
                    if (std::fabs(got[c] - 255.0 * toGamma(std::min(1.0, 2.0 * toLinear(want[c] / 255.0)))) > 2.0)
                        return true;
                return false;
            };
            far += farFromDoubled(graded.At(x, y));
            inputFar += farFromDoubled(inputView.At(x, y));
            const auto spread = [](const std::vector<int>& p) { return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}); };
            coloured += spread(want) > 30;
            notGrey += spread(grey.At(x, y)) > 2;
        }
    EXPECT_EQ(far, 0) << "of " << checked;
    EXPECT_EQ(inputFar, 0) << "of " << checked;
    EXPECT_GT(coloured, checked / 20);
    EXPECT_EQ(notGrey, 0) << "of " << checked;

    // The lookup view draws the baked strip at (8, 8), upright at its own size: with neutral settings it is the
    // identity cube, slice s of blue s / 31, red across each slice, green up.
    int lookupFar = 0;
    for (uint32_t y = 8; y < 40; ++y)
        for (uint32_t x = 8; x < lookupView.width; ++x)
        {
            const uint32_t i = (x - 8) % 32, slice = (x - 8) / 32, j = y - 8;
            const RgbaPixel got = lookupView.At(x, y);
            const double want[3] = {255.0 * i / 31.0, 255.0 * (31 - j) / 31.0, 255.0 * slice / 31.0};
            for (size_t c = 0; c < 3; ++c)
                lookupFar += std::fabs(got[c] - want[c]) > 2.0;
        }
    EXPECT_EQ(lookupFar, 0);
    for (uint32_t x = 0; x < lookupView.width; ++x)
        for (uint32_t y : {7u, 40u})
            EXPECT_EQ(lookupView.At(x, y), regraded.At(x, y)) << x << ", " << y;

    const RgbaPixel background = tilted.At(10, 10);
    const auto sum = [](const std::vector<int>& p) { return p[0] + p[1] + p[2]; };
    const int farGain = sum(bloomed.At(10, 10)) - sum(background);
    int darker = 0, mostGain = 0;
    for (uint32_t y = 0; y < tilted.height; y += 2)
        for (uint32_t x = 0; x < tilted.width; x += 2)
        {
            const RgbaPixel want = tilted.At(x, y), got = bloomed.At(x, y);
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
// the director adds in the middle stays white and glows evenly over its black backing. With every effect off the
// frames are the level's own.
TEST_F(StageFramesRun, TheLevelPlaysThroughItsCamerasPostProcessingStack)
{
    const auto play = [this](const char* stage, const char* frames) {
        const std::filesystem::path app = folder / stage;
        // Each run from a fresh home of its own: the level reads the settings it stored (intro seen, highest level,
        // sound), and other tests' level runs write them into the shared default home meanwhile.
        return RunProgram(ORVAN_PLAYER_PATH, {app.string(), "--host-seed", "1", "--host-input", (app / "input.jsonl").string(), "--host-frames",
            "100", "--host-capture", (folder / frames).string(), "--host-capture-frames", "2,30,60,100", "--host-home",
            (folder / (std::string(frames) + "-home")).string()}, folder / (std::string(frames) + "-run.log"));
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
    // With every effect off the stack changes nothing: the same frames as the level without it, byte for byte.
    // (Its overlapping sprites tie on every sorting key but their sheets' hashes, which the stack's data must
    // leave alone.)
    const ProgramRun madeLevel = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"level", (folder / "level").string()}, folder / "level-data.log");
    ASSERT_EQ(madeLevel.status, 0) << madeLevel.output;
    const ProgramRun levelRun = play("level", "level-frames");
    ASSERT_EQ(levelRun.status, 0) << levelRun.output;
    for (const char* name : {"frame-000002.png", "frame-000030.png", "frame-000060.png", "frame-000100.png"})
    {
        const RgbaImage withStack = ReadPng(folder / "plain-frames" / name);
        ASSERT_FALSE(withStack.pixels.empty()) << name;
        EXPECT_TRUE(ReadPng(folder / "level-frames" / name).pixels == withStack.pixels) << name;
    }
    const RgbaImage plain = ReadPng(folder / "plain-frames" / "frame-000060.png"), effects = ReadPng(folder / "stack-frames" / "frame-000060.png");
    ASSERT_TRUE(plain.width == effects.width && plain.height == effects.height && !plain.pixels.empty());
    // Mean brightness of a box of 21 x 21 pixels around (x, y).
    const auto mean = [](const RgbaImage& image, uint32_t cx, uint32_t cy) {
        double total = 0.0;
        for (uint32_t y = cy - 10; y <= cy + 10; ++y)
            for (uint32_t x = cx - 10; x <= cx + 10; ++x)
            {
                const RgbaPixel p = image.At(x, y);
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
                const RgbaPixel p = effects.At(x, y);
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

// Stage lighting with its camera's post-processing stack showing the depth view: every floor pixel is the grey of
// its linear depth from 0 at the camera to 1 at the far plane (the view depth over the far distance, the depth
// scale 1), where the camera's projection puts the floor; the view replaces the lit image; above the floor's far
// edge nothing was drawn and the view is white.
TEST_F(StageFramesRun, TheLightingStagesDepthViewShowsTheFloorsLinearDepth)
{
    const std::filesystem::path app = folder / "lighting-depth";
    const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"lighting", app.string(), "--depth-view"}, folder / "lighting-depth-data.log");
    ASSERT_EQ(made.status, 0) << made.output;
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH, {app.string(), "--host-device", "ci-small", "--host-frames", "3", "--host-capture",
        (folder / "depth-frames").string(), "--host-capture-frames", "3"}, folder / "lighting-depth-run.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Assertion failure|ERROR|xception|stays off|did not complete|No shader)")),
        std::vector<std::string>{}) << run.output;
    const RgbaImage frame = ReadPng(folder / "depth-frames" / "frame-000003.png");
    ASSERT_FALSE(frame.pixels.empty());

    using namespace orvan::sample;
    const double pitch = kLightingCameraPitch * std::numbers::pi / 180.0;
    const double halfHeight = std::tan(kLightingCameraFieldOfView * std::numbers::pi / 360.0);
    const double aspect = double(frame.width) / double(frame.height);
    int floorPixels = 0, floorFar = 0, skyPixels = 0, skyFar = 0;
    for (uint32_t y = 0; y < frame.height; y += 4)
        for (uint32_t x = 0; x < frame.width; x += 4)
        {
            // The pixel's ray in view space (depth 1 along it), then in the world, down to the floor at y 0.
            const double right = (2.0 * (x + 0.5) / frame.width - 1.0) * halfHeight * aspect;
            const double up = (1.0 - 2.0 * (y + 0.5) / frame.height) * halfHeight;
            const double fall = std::sin(pitch) - up * std::cos(pitch);
            const double depth = fall > 0.0 ? kLightingCameraPosition[1] / fall : 1e9;
            const double worldX = kLightingCameraPosition[0] + depth * right;
            const double worldZ = kLightingCameraPosition[2] + depth * (up * std::sin(pitch) + std::cos(pitch));
            const RgbaPixel got = frame.At(x, y);
            // Right of the cubes and the moving sphere (whose shadows and outlines it must not meet), inside the floor.
            if (worldX > 2.0 && worldX < kLightingFloorMax[0] - 0.3 && worldZ > kLightingFloorMin[1] + 0.3 && worldZ < 5.0)
            {
                ++floorPixels;
                const double want = 255.0 * std::min(1.0, depth / kLightingCameraFar);
                for (size_t c = 0; c < 3; ++c)
                    if (std::fabs(got[c] - want) > 2.0)
                    {
                        ++floorFar;
                        break;
                    }
            }
            else if (fall <= 0.0 || worldZ > kLightingFloorMax[1] + 1.0)
            {
                ++skyPixels;
                skyFar += got[0] != 255 || got[1] != 255 || got[2] != 255;
            }
        }
    EXPECT_GT(floorPixels, 200);
    EXPECT_EQ(floorFar, 0) << "of " << floorPixels;
    EXPECT_GT(skyPixels, 200);
    EXPECT_EQ(skyFar, 0) << "of " << skyPixels;
}
// Stage lighting-postfx: the lighting scene through its camera's stack in phases, each frame compared with the
// same frame of the stage with every effect off (--plain; the probe sphere moves alike in both). The camera renders
// into a 64 x 64 target, which the screen shows texel for pixel and enlarged four times; the checks read the first
// copy (the second is the same texel for texel). Captured frame k shows the player's frame count k + 1. Frame blending (4-8): its first frame records nothing and is the plain one;
// then every pixel the moving sphere changed is the mix of this frame and the earlier ones weighted by age, within
// 2/255, and still pixels keep their colour within 1/255. Ambient occlusion (11) darkens the floor along the near
// cube's foot and leaves the open floor within 2/255; at intensity 0 (14) it is off: the plain frame. Depth of field
// focused on the near cube (17) keeps its face within 2/255 and softens the far cube's edge. Screen-space
// reflection and deferred fog on this forward camera (20) stay off: the plain frame. Then both runs turn the camera
// to the deferred shading path: reflection (23) and fog (26) on its G-buffer, then the velocity blur on the still
// camera (29) and on the camera turning (31-33), then ambient occlusion into the G-buffer's ambient alone (35), which
// Tools/check-lighting-postfx-frames.py checks with every phase above and the two runs' frames. Two runs give the
// same frames; no command buffer misses a target it names.
TEST_F(StageFramesRun, TheLightingStagesEffectsDarkenCreasesBlurTheFarCubeAndStayOffWithoutAGBuffer)
{
    const std::vector<int> captured = {4, 5, 6, 7, 8, 11, 14, 17, 20, 23, 26, 29, 31, 32, 33, 35};
    using namespace orvan::sample;
    constexpr uint32_t side = kLightingTargetSize;
    // The target as the screen shows it from (left, top), one texel every scale pixels.
    const auto target = [](const RgbaImage& screen, uint32_t left, uint32_t top, uint32_t scale) {
        RgbaImage copy;
        copy.width = copy.height = side;
        copy.pixels.resize(size_t(side) * side * 4);
        for (uint32_t y = 0; y < side; ++y)
            for (uint32_t x = 0; x < side; ++x)
                std::memcpy(&copy.pixels[(size_t(y) * side + x) * 4], &screen.pixels[(size_t(top + y * scale) * screen.width + left + x * scale) * 4], 4);
        return copy;
    };
    const auto play = [&](const char* name, const std::vector<std::string>& options, const char* frames) {
        const std::filesystem::path app = folder / name;
        std::vector<std::string> arguments = {"lighting-postfx", app.string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, arguments, folder / (std::string(frames) + "-data.log"));
        EXPECT_EQ(made.status, 0) << made.output;
        std::string list;
        for (int k : captured)
            list += (list.empty() ? "" : ",") + std::to_string(k);
        // A home of its own: a quality level another run stored in the shared preferences would replace the stage's.
        const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH, {app.string(), "--host-device", "ci-small", "--host-frames", "35", "--host-capture",
            (folder / frames).string(), "--host-capture-frames", list, "--host-home", (folder / (std::string(frames) + "-home")).string()},
            folder / (std::string(frames) + "-run.log"));
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Assertion failure|ERROR|xception|stays off|did not complete|No shader|not found while executing)")),
            std::vector<std::string>{}) << run.output;
        std::map<int, RgbaImage> images;
        for (int k : captured)
        {
            const std::string file = std::to_string(k);
            const RgbaImage screen = ReadPng(folder / frames / ("frame-" + std::string(6 - file.size(), '0') + file + ".png"));
            EXPECT_EQ(screen.width * screen.height, 320u * 568u) << frames << " " << k;
            if (screen.width != 320u || screen.height != 568u)
                continue;
            images[k] = target(screen, kLightingTargetShownAt[0], kLightingTargetShownAt[1], 1);
            const RgbaImage enlarged = target(screen, kLightingTargetEnlargedAt[0], kLightingTargetEnlargedAt[1], kLightingTargetEnlargement);
            EXPECT_EQ(enlarged.pixels, images[k].pixels) << frames << " " << k << ": the enlarged target differs";
        }
        return images;
    };
    std::map<int, RgbaImage> effects = play("lighting-postfx", {}, "effects-frames");
    std::map<int, RgbaImage> plain = play("lighting-postfx-plain", {"--plain"}, "plain-frames");
    for (int k : captured)
        if (effects[k].pixels.empty() || plain[k].pixels.empty())
            FAIL() << "frame " << k << " missing";
    // The largest channel difference over a block of columns and rows.
    const auto largest = [](const RgbaImage& a, const RgbaImage& b, uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
        int most = 0;
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = x0; x < x1; ++x)
                for (size_t c = 0; c < 3; ++c)
                    most = std::max(most, std::abs(a.At(x, y)[c] - b.At(x, y)[c]));
        return most;
    };
    const auto mean = [](const RgbaImage& a, uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
        double sum = 0.0;
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = x0; x < x1; ++x)
                sum += a.At(x, y)[0] + a.At(x, y)[1] + a.At(x, y)[2];
        return sum / (3.0 * (x1 - x0) * (y1 - y0));
    };

    // Frame blending at half strength, the probe sphere crossing the target about 8 pixels a frame: weight
    // exp(-age x lerp(80, 16, 0.5)), the player's clock stepping 1/30 s a frame; frames recorded from 5 on (4 records
    // nothing). The history keeps chroma for every other pixel, so only
    // pixels whose pair (x, x ^ 1) had one colour in those frames are compared.
    EXPECT_EQ(largest(effects[4], plain[4], 0, side, 0, side), 0) << "the first frame records and blends nothing";
    for (int n : {6, 7, 8})
    {
        std::vector<std::pair<int, double>> weights;
        double total = 1.0;
        for (int k = 1; k <= 4 && n - k >= 5; ++k)
        {
            weights.emplace_back(n - k, std::exp(-48.0 * k / 30.0));
            total += weights.back().second;
        }
        int trailing = 0, trailingOff = 0, still = 0, stillOff = 0;
        for (uint32_t y = 0; y < side; ++y)
            for (uint32_t x = 0; x < side; ++x)
            {
                bool pairFlat = plain[n].At(x, y) == plain[n].At(x ^ 1u, y);
                bool unchanged = true;
                for (const auto& [frame, weight] : weights)
                {
                    pairFlat = pairFlat && plain[frame].At(x, y) == plain[frame].At(x ^ 1u, y);
                    unchanged = unchanged && plain[frame].At(x, y) == plain[n].At(x, y);
                }
                if (!pairFlat)
                    continue;
                const std::vector<int> got = effects[n].At(x, y);
                if (unchanged)
                {
                    ++still;
                    stillOff += largest(effects[n], plain[n], x, x + 1, y, y + 1) > 1;
                    continue;
                }
                ++trailing;
                for (size_t c = 0; c < 3; ++c)
                {
                    double mix = plain[n].At(x, y)[c];
                    for (const auto& [frame, weight] : weights)
                        mix += weight * plain[frame].At(x, y)[c];
                    if (std::fabs(mix / total - got[c]) > 2.0)
                    {
                        ++trailingOff;
                        break;
                    }
                }
            }
        if (n > 6)
        {
            EXPECT_GT(trailing, 50) << "frame " << n;
        }
        EXPECT_EQ(trailingOff, 0) << "frame " << n << ": of " << trailing;
        EXPECT_GT(still, 3000) << "frame " << n;
        EXPECT_EQ(stillOff, 0) << "frame " << n << ": of " << still;
    }

    // The near cube stands on the floor at x 22..28 with its foot at row 45; the open floor lies left of and below it,
    // out of reach of the occlusion's radius and blurs.
    EXPECT_LT(mean(effects[11], 22, 29, 46, 48), mean(plain[11], 22, 29, 46, 48) - 3.0) << "the crease darkens";
    EXPECT_LE(largest(effects[11], plain[11], 2, 28, 54, 64), 2) << "the open floor keeps its colour";
    EXPECT_EQ(largest(effects[14], plain[14], 0, side, 0, side), 0) << "intensity 0: a copy";
    // Depth of field: the near cube's top and front as they were; across the far cube's left edge (x 31 to 32 on
    // row 24) a lower step.
    EXPECT_LE(largest(effects[17], plain[17], 23, 28, 38, 45), 2);
    const auto step = [](const RgbaImage& a) {
        int most = 0;
        for (uint32_t x = 29; x < 35; ++x)
            most = std::max(most, std::abs(a.At(x + 1, 24)[0] - a.At(x, 24)[0]));
        return most;
    };
    EXPECT_LT(step(effects[17]), step(plain[17]) * 0.7) << step(effects[17]) << " against " << step(plain[17]);
    EXPECT_EQ(largest(effects[20], plain[20], 0, side, 0, side), 0) << "no G-buffer: reflection and fog stay off";

    std::map<int, RgbaImage> again = play("lighting-postfx-again", {}, "effects-frames-again");
    for (int k : {8, 11, 17, 23, 26, 33, 35})
        EXPECT_EQ(again[k].pixels, effects[k].pixels) << "frame " << k;

    const ProgramRun checked = RunProgram("python3", {ORVAN_LIGHTING_POSTFX_CHECKER, (folder / "effects-frames").string(),
        (folder / "plain-frames").string(), "--again", (folder / "effects-frames-again").string(), "--header", ORVAN_LIGHTING_HEADER},
        folder / "lighting-postfx-check.log");
    EXPECT_EQ(checked.status, 0) << checked.output;
}
// Stage command-buffers: the camera-sprite scene, copied at the camera's last event into a temporary and blitted
// back through the inverting shader by a script's command buffer, shows every sampled pixel of the plain frame
// exactly inverted.
TEST_F(StageFramesRun, TheCommandBuffersStageInvertsTheCameraImageThroughACommandBuffer)
{
    const auto playStage = [this](const char* stage, const char* frames) {
        const std::filesystem::path app = folder / stage;
        const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {stage, app.string()}, folder / (std::string(stage) + "-data.log"));
        EXPECT_EQ(made.status, 0) << made.output;
        return RunProgram(ORVAN_PLAYER_PATH, {app.string(), "--host-capture", (folder / frames).string(), "--host-frames", "2"},
            folder / (std::string(stage) + "-run.log"));
    };
    const ProgramRun& plain = PlainCameraSprite();
    ASSERT_EQ(plain.status, 0) << plain.output;
    const ProgramRun run = playStage("command-buffers", "inverted-frames");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Assertion failure|ERROR|xception|not found while executing|cannot be run|CommandBufferInvert needs)")),
        std::vector<std::string>{})
        << run.output;
    const RgbaImage reference = ReadPng(PlainCameraSpriteFrame());
    const RgbaImage inverted = ReadPng(folder / "inverted-frames" / "frame-000002.png");
    ASSERT_FALSE(reference.pixels.empty());
    ASSERT_EQ(inverted.width, reference.width);
    ASSERT_EQ(inverted.height, reference.height);
    // A grid over the clear colour and every checker square of the sprite in the middle.
    for (uint32_t gy = 1; gy < 16; ++gy)
        for (uint32_t gx = 1; gx < 16; ++gx)
        {
            const uint32_t x = reference.width * gx / 16, y = reference.height * gy / 16;
            const RgbaPixel r = reference.At(x, y);
            EXPECT_EQ(inverted.At(x, y), (std::vector<int>{255 - r[0], 255 - r[1], 255 - r[2], r[3]})) << x << ", " << y;
        }
}
// Stage command-buffers also makes a 64 x 64 realtime custom render texture cleared blue, whose two zones the
// player's frame draws with the sample zone shader each frame: read back by the script, each zone holds its
// colour and the rest of the texture the initialisation colour.
TEST_F(StageFramesRun, TheCommandBuffersStagesCustomRenderTextureHoldsEachZonesColour)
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
}  // namespace
