// The level's UI: the toggles, the level list and speed slider, the speed dropdown, the name field, the menu column,
// the message and pause panels, the intro's text and the HUD.
#include <gtest/gtest.h>

#include "Tests/Player/PlayerRunSupport.h"

namespace
{
using namespace player_runs;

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
    const uint64_t first = kLevelFlickFrame - 1, last = kLevelKnobDragFrame + kLevelKnobMoves + 12;
    const LevelRuns::Play& captured = runs.SingleFrames();
    const ProgramRun& run = captured.run;
    const std::filesystem::path& frames = captured.frames;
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
            const RgbaPixel p = image.At(thumbX, y);
            const bool thumb = p[0] > 200 && p[2] < 100;
            if (thumb && !inThumb)
                s.thumbTop = y;
            if (thumb)
                s.thumbBottom = y;
            inThumb = inThumb || thumb;
            const RgbaPixel v = image.At(viewX, y);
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
    const RgbaPixel corner = frame.At(uint32_t(750 / 2 + kLevelMessagePanelX - kLevelMessagePanelWidth / 2 + 3),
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
                const RgbaPixel p = frame.At(uint32_t(px), uint32_t(py));
                ink += p[0] < 110 && p[1] < 110 && p[2] > p[0] + 30 && p[2] < 170 ? 1 : 0;
            }
        return ink;
    };
    // The panel rests at x 1.5, 2.5 wide.
    EXPECT_GT(inkIn(90, 0.3f, 2.7f), 150u);
    EXPECT_EQ(inkIn(90, 2.8f, 4.0f), 0u);
    EXPECT_EQ(inkIn(150, 0.3f, 2.7f), 0u);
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
            if (const RgbaPixel p = frame.At(uint32_t(px), uint32_t(py)); std::min({p[0], p[1], p[2]}) > 190)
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
}  // namespace
