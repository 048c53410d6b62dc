#pragma once
// What the player run tests share: the fixtures of the player program and of the level's two shared runs,
// reading captured frames, and the checks of glyphs and colours several themes use. The level's runs
// are made once per test program, whichever file's test starts first.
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
#include "Tools/SampleData/LightingData.h"
#include "Tools/SampleData/MeasureStages.h"
#include "Tools/SampleData/ShotLayout.h"
#include "Tools/SampleData/RenderersData.h"
#include "Tools/SampleData/RenderersMaskObjects.h"
#include "Tools/SampleData/SampleFont.h"
#include "Tools/SampleData/SampleTextures.h"
#include "Tools/SampleData/UiTextData.h"
#include "Tools/SampleData/UiTextLayoutObjects.h"

namespace player_runs
{
using orvan::test::ProgramRun;
using orvan::test::RunProgram;

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Where two logs of lines part: empty when they are equal, else the first line that differs (or where one ends), the
// presents logged before it and a few lines of each around it. A failing comparison of two long logs then shows where
// they part in a few lines, which a CI page keeps, rather than both whole logs.
inline std::string FirstLogDifference(const std::vector<std::string>& first, const std::vector<std::string>& second)
{
    size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at])
        ++at;
    if (at == first.size() && at == second.size())
        return "";
    const size_t presents = size_t(std::count_if(first.begin(), first.begin() + std::ptrdiff_t(at),
                                                 [](const std::string& line) { return line.rfind("present ", 0) == 0; }));
    std::string text = "line " + std::to_string(at + 1) + ", after " + std::to_string(presents) + " presents (first " +
        std::to_string(first.size()) + " lines, second " + std::to_string(second.size()) + ")";
    const size_t from = at >= 3 ? at - 3 : 0;
    for (const auto& [name, lines] : {std::pair<const char*, const std::vector<std::string>*>{"first", &first}, {"second", &second}})
    {
        text += std::string("\n") + name + ":";
        for (size_t i = from; i < std::min(lines->size(), at + 4); ++i)
            text += std::string("\n  ") + (i == at ? "> " : "  ") + (*lines)[i];
    }
    return text;
}

inline std::string FirstLogDifference(const std::string& first, const std::string& second)
{
    const auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    };
    return first == second ? std::string() : FirstLogDifference(lines(first), lines(second));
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

// The stages whose frames and logs are checked, each played on the threads every player run starts: a suite of its
// own, which the thread-sanitizer build leaves to the asan build (the program's other suites start those threads).
class StageFramesRun : public PlayerRunTest
{
};

// One pixel's channels as a value: the checks read millions of pixels a frame, and a heap copy of each (under the
// sanitizers) made them cost about as much as the player run that drew the frames. It compares with and converts to the std::vector<int>
// colours the checks are written with.
struct RgbaPixel : std::array<int, 4>
{
    operator std::vector<int>() const { return {begin(), end()}; }
    bool operator==(const RgbaPixel&) const = default;
    friend bool operator==(const RgbaPixel& pixel, const std::vector<int>& rgba)
    {
        return rgba.size() == 4 && std::equal(pixel.begin(), pixel.end(), rgba.begin());
    }
};

// An RGBA image read from a PNG file, rows top-down; empty when the file cannot be read.
struct RgbaImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;

    RgbaPixel At(uint32_t x, uint32_t y) const
    {
        const uint8_t* p = pixels.data() + (size_t(y) * width + x) * 4;
        return {{p[0], p[1], p[2], p[3]}};
    }

    // Whether the pixel is exactly that colour, as At(x, y) == rgba without a copy of the pixel: the checks that walk
    // whole frames ask this of every pixel.
    bool Is(uint32_t x, uint32_t y, const std::vector<int>& rgba) const
    {
        const uint8_t* p = pixels.data() + (size_t(y) * width + x) * 4;
        return rgba.size() == 4 && p[0] == rgba[0] && p[1] == rgba[1] && p[2] == rgba[2] && p[3] == rgba[3];
    }
};

inline RgbaImage ReadPng(const std::filesystem::path& path)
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
inline RgbaImage PlayStageSecondFrame(const std::filesystem::path& folder, const std::string& stage, const char* unwanted)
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

// The camera's clear colour in 8-bit channels.
inline std::vector<int> MainCameraBackground()
{
    std::vector<int> background;
    for (float channel : orvan::sample::kMainCameraBackground)
        background.push_back(int(std::lround(channel * 255.0f)));
    return background;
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
inline void StartTextLayout()
{
    static bool started = [] {
        RunObjectSystemStartup();
        TextRendering::InitializeFontClass();
        return true;
    }();
    (void)started;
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
inline std::vector<std::vector<ExpectedGlyphPixels>> LayOutLabelGlyphs(double frameWidth, double frameHeight, const UiLabelPlacement& placement)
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
    Play first;

    // The same script played once more, on first use only: a row that compares two runs asks for it, and the
    // others are spared a whole play of the level.
    const Play& Second() const
    {
        static const Play play = made.status == 0 ? PlayScript("second", App()) : Play{};
        return play;
    }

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

    // The frames of the script's own play that cases read one by one: the render probe's particles' first 127, the
    // level list's flick and knob drag, the sound toggle's tap and fade, and two long after the script's end (450 and
    // 600, the menu canvas's frames of a run without a shake).
    static std::vector<uint64_t> SingleFrameCaptures()
    {
        namespace sample = orvan::sample;
        std::vector<uint64_t> frames;
        const auto span = [&frames](uint64_t first, uint64_t last) {
            for (uint64_t f = first; f <= last; ++f)
                if (std::find(frames.begin(), frames.end(), f) == frames.end())
                    frames.push_back(f);
        };
        span(1, 127);
        span(sample::kLevelFlickFrame - 1, sample::kLevelKnobDragFrame + sample::kLevelKnobMoves + 12);
        span(sample::kLevelSoundToggleTapFrame - 1, sample::kLevelSoundToggleTapFrame - 1 + 12);
        span(450, 450);
        span(600, 600);
        std::sort(frames.begin(), frames.end());
        return frames;
    }

    // The script once more on a home of its own, without the wave, to the last of those frames, each of them
    // captured: the cases that read single frames of the script's play share it, made on first use.
    const Play& SingleFrames() const
    {
        static const Play play = [this] {
            const std::vector<uint64_t> frames = SingleFrameCaptures();
            std::string list;
            for (uint64_t f : frames)
                list += (list.empty() ? "" : ",") + std::to_string(f);
            return PlayCapturing("single-frames", Input(), frames.back(), list);
        }();
        return play;
    }

    // The script with the camera shaker's key F after it, played to frame 600 with the frames around the shake and
    // long after it captured: the shake's own case and the menu canvas's shaken run share it, made on first use.
    const Play& ShakenByKeyF() const
    {
        static const Play play = PlayCapturing("shaken-f",
            folder.WriteFile("shaken-f.jsonl", ReadFile(Input()) + orvan::sample::LevelCameraShakeInputLines()), 600, "388,400,450,600");
        return play;
    }

private:
    LevelRuns()
    {
        made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"level", App().string()}, folder / "data.log");
        if (made.status != 0)
            return;
        first = PlayScript("first", App());
    }

    // The input played on the level's app to the frame, seed 1, on a home of its own, the frames listed captured.
    Play PlayCapturing(const std::string& name, const std::filesystem::path& input, uint64_t frames, const std::string& captures) const
    {
        Play play;
        play.frames = folder / name;
        play.home = folder / (name + "-home");
        play.run = RunProgram(ORVAN_PLAYER_PATH,
            {App().string(), "--host-frames", std::to_string(frames), "--host-input", input.string(), "--host-seed", "1", "--host-capture",
                play.frames.string(), "--host-capture-frames", captures, "--host-home", play.home.string()},
            folder / (name + ".log"));
        play.log = WithoutProcessFacts(play.run.output);
        return play;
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

// A logged pose: "Level: NAME frame N pose (x, y) angle a scale s[, camera size c]".
struct LoggedPose
{
    float x = 0, y = 0, scale = 0, cameraSize = 0;
    bool found = false;
};

inline LoggedPose PoseAt(const std::string& log, const std::string& object, int frame)
{
    const std::string start = "Level: " + object + " frame " + std::to_string(frame) + " pose (";
    const std::regex line(start.substr(0, start.size() - 1) +
                          R"(\((-?[0-9.]+), (-?[0-9.]+)\) angle -?[0-9.]+ scale ([0-9.]+)(, camera size ([0-9.]+))?)");
    LoggedPose pose;
    const auto found = [&pose](const auto& match) {
        pose = {std::stof(match[1].str()), std::stof(match[2].str()), std::stof(match[3].str()),
            match[5].matched ? std::stof(match[5].str()) : 0.0f, true};
        return pose;
    };
    // Every match starts with that text and ends on its line, so only the lines where it stands are searched: a
    // search of the whole log per pose cost as much as the player run that wrote it. A name the pattern would read
    // as more than text is searched the long way.
    if (object.find_first_of(".[]{}()\\*+?^$|") != std::string::npos)
    {
        std::smatch match;
        return std::regex_search(log, match, line) ? found(match) : pose;
    }
    for (size_t at = log.find(start); at != std::string::npos; at = log.find(start, at + 1))
    {
        const size_t end = log.find('\n', at);
        const auto first = log.begin() + std::ptrdiff_t(at);
        const auto last = end == std::string::npos ? log.end() : log.begin() + std::ptrdiff_t(end);
        std::smatch match;
        if (std::regex_search(first, last, match, line, std::regex_constants::match_continuous))
            return found(match);
    }
    return pose;
}

// Whether the frame shows colour (each channel within 2) at the pixel of world point (x, y) or a neighbour, the
// camera at the origin with its size spanning half the frame's height.
inline bool ShowsAt(const RgbaImage& frame, float cameraSize, float x, float y, const std::vector<int>& colour)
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
            const RgbaPixel pixel = frame.At(uint32_t(cx), uint32_t(cy));
            bool same = true;
            for (size_t i = 0; i < 3; ++i)
                same = same && std::abs(pixel[i] - colour[i]) <= 2;
            if (same)
                return true;
        }
    return false;
}

// The exact colour a look's fill is drawn in: opaque, so the frame shows it as it is.
inline std::vector<int> Fill(const orvan::sample::LevelSpriteLook& look)
{
    return {look.fill.r, look.fill.g, look.fill.b, 255};
}

// How many of a frame's pixels are exactly that colour.
inline size_t CountPixels(const RgbaImage& frame, const std::vector<int>& colour)
{
    size_t count = 0;
    for (uint32_t y = 0; y < frame.height; ++y)
        for (uint32_t x = 0; x < frame.width; ++x)
            count += frame.Is(x, y, colour);
    return count;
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
inline void ExpectTheTapAndTheLoop(const std::filesystem::path& app, const std::filesystem::path& wave,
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
inline uint64_t LoggedEventFrame(const std::string& log, const std::string& line)
{
    std::smatch match;
    uint64_t frame = 0;
    const std::regex pattern(line + R"( at frame ([0-9]+))");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), pattern); it != std::sregex_iterator(); ++it)
        frame = std::stoull((*it)[1].str());
    return frame;
}

// The level's script with its sound left on: without the tap on the settings panel's sound toggle.
inline std::string LevelScriptWithSoundOn(const std::filesystem::path& input);

// The level's script for the checks of the whole mix against its cues: the sound left on and the app kept active (the
// trip to the background pauses every voice, the loops too, which then go on out of step with their start).
inline std::string LevelScriptForTheMix(const std::filesystem::path& input)
{
    std::string kept;
    std::istringstream lines(LevelScriptWithSoundOn(input));
    for (std::string line; std::getline(lines, line);)
        if (line.find("\"type\":\"app\"") == std::string::npos)
            kept += line + "\n";
    return kept;
}

inline std::string LevelScriptWithSoundOn(const std::filesystem::path& input)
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

// The white ink of the text meshes in a world box of a captured frame: how many whitish pixels (every channel above
// 190, which the sky, the buttons and the blocks never are), their mean column and their leftmost and rightmost
// columns (in world units from the box's centre).
struct HudInk
{
    size_t pixels = 0;
    float meanX = 0, left = 0, right = 0;
};

inline HudInk HudInkIn(const RgbaImage& frame, float cameraSize, float x, float y, float halfWidth, float halfHeight)
{
    const float pixelsPerUnit = float(frame.height) / (2.0f * cameraSize);
    const int x0 = int(float(frame.width) / 2.0f + (x - halfWidth) * pixelsPerUnit), x1 = int(float(frame.width) / 2.0f + (x + halfWidth) * pixelsPerUnit);
    const int y0 = int(float(frame.height) / 2.0f - (y + halfHeight) * pixelsPerUnit), y1 = int(float(frame.height) / 2.0f - (y - halfHeight) * pixelsPerUnit);
    HudInk ink;
    double sum = 0;
    int lo = x1, hi = x0;
    for (int py = std::max(y0, 0); py < std::min(y1, int(frame.height)); ++py)
        for (int px = std::max(x0, 0); px < std::min(x1, int(frame.width)); ++px)
            if (const RgbaPixel p = frame.At(uint32_t(px), uint32_t(py)); std::min({p[0], p[1], p[2]}) > 190)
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
}  // namespace player_runs
