// Stage imgui in the real player: the probe's OnGUI hears the scripted tap and keys as GUI events, in order, and
// Tab and Shift+Tab move the keyboard focus over its three controls; on repaint it draws its box, whose edges,
// centred text, selection and one-pixel cursor show in the frame. Over a skin of its own it shows a label, a button
// that two taps press, a toggle that one tap sets and then a modal window; their edges, the toggle's on image and the
// window's title show in a later frame. Text typed on the on-screen keyboard shows masked in the password field and
// in the window's automatic-layout field until its "Clear" button empties it. A button drawn before the probe sets
// its skin shows the default skin's button image and text. Two runs with one seed log and draw the same, and the run
// reports no missing GUI module, no missing default skin and no error.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Stages/GuiEventProbe.h"
#include "Tests/Player/CapturedFrames.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/ImguiStageData.h"
#include "Tools/SampleData/SampleDefaultSkin.h"

namespace imgui_stage_run
{
struct StageRun
{
    int status = -1;
    std::string output;
};

StageRun RunLogged(const char* program, const std::vector<std::string>& arguments, const std::filesystem::path& log)
{
    std::string command = std::string("'") + program + "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    command += " >'" + log.string() + "' 2>&1";
    StageRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream file(log, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    run.output = text.str();
    return run;
}

// The lines matching the pattern, from their match on (the log's time and process prefix dropped).
std::vector<std::string> Matches(const std::string& text, const std::regex& pattern)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::smatch match;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, match, pattern))
            lines.push_back(line.substr(static_cast<size_t>(match.position(0))));
    return lines;
}

using Frame = orvan::test::CapturedFrame;

bool Near(const std::array<int, 3>& actual, const std::array<int, 3>& expected, int tolerance = 2)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(actual[c] - expected[c]) > tolerance)
            return false;
    return true;
}

std::array<int, 3> Bytes(const uint8_t (&color)[4])
{
    return {color[0], color[1], color[2]};
}

// The probe's box in the captured frame: the stretched texture's edges, the glyphs centred, the selection colour
// over the first characters and the one-pixel cursor after them.
void ExpectTheBox(const Frame& frame)
{
    using Game::GuiEventProbe;
    ASSERT_FALSE(frame.rgba.empty());
    const std::array<int, 3> background = {64, 128, 191};
    const std::array<int, 3> border = Bytes(GuiEventProbe::BorderColor);
    const std::array<int, 3> inside = Bytes(GuiEventProbe::InsideColor);
    const int left = int(GuiEventProbe::BoxX), top = int(GuiEventProbe::BoxY);
    const int right = left + int(GuiEventProbe::BoxWidth) - 1, bottom = top + int(GuiEventProbe::BoxHeight) - 1;
    const int middleY = top + int(GuiEventProbe::BoxHeight) / 2, middleX = left + int(GuiEventProbe::BoxWidth) / 2;
    EXPECT_TRUE(Near(frame.At(left - 1, middleY), background));
    EXPECT_TRUE(Near(frame.At(left, middleY), border));
    EXPECT_TRUE(Near(frame.At(right, middleY), border));
    EXPECT_TRUE(Near(frame.At(right + 1, middleY), background));
    EXPECT_TRUE(Near(frame.At(middleX, top - 1), background));
    EXPECT_TRUE(Near(frame.At(middleX, top), border));
    EXPECT_TRUE(Near(frame.At(middleX, bottom), border));
    EXPECT_TRUE(Near(frame.At(middleX, bottom + 1), background));
    EXPECT_TRUE(Near(frame.At(left + 10, top + 10), inside));

    // Glyph pixels are the dark ones; selection and cursor pixels are the selection colour and white.
    int glyphLeft = 1 << 20, glyphRight = -1, glyphTop = 1 << 20, glyphBottom = -1;
    int selectionLeft = 1 << 20, selectionRight = -1;
    std::vector<int> cursorColumns;
    for (int y = top + 4; y <= bottom - 4; ++y)
        for (int x = left + 4; x <= right - 4; ++x)
        {
            const std::array<int, 3> p = frame.At(x, y);
            if (p[0] + p[1] + p[2] < 300)
            {
                glyphLeft = std::min(glyphLeft, x);
                glyphRight = std::max(glyphRight, x);
                glyphTop = std::min(glyphTop, y);
                glyphBottom = std::max(glyphBottom, y);
            }
            if (Near(p, {128, 128, 255}, 1))
            {
                selectionLeft = std::min(selectionLeft, x);
                selectionRight = std::max(selectionRight, x);
            }
            if (Near(p, {255, 255, 255}, 1) && y == glyphTop + 2)
                cursorColumns.push_back(x);
        }
    ASSERT_GE(glyphRight, 0);
    EXPECT_NEAR((glyphLeft + glyphRight) * 0.5, left + GuiEventProbe::BoxWidth * 0.5, 1.5) << glyphLeft << " " << glyphRight;
    EXPECT_NEAR((glyphTop + glyphBottom) * 0.5, top + GuiEventProbe::BoxHeight * 0.5, 1.5) << glyphTop << " " << glyphBottom;
    // The selection starts at the text and covers about four of its nine characters.
    EXPECT_NEAR(selectionLeft, glyphLeft, 3);
    EXPECT_GT(selectionRight, glyphLeft + (glyphRight - glyphLeft) / 4);
    EXPECT_LT(selectionRight, glyphLeft + (glyphRight - glyphLeft) * 2 / 3);
    ASSERT_EQ(cursorColumns.size(), 1u);
    EXPECT_EQ(cursorColumns[0], selectionRight + 1);
}

// The controls over the probe's skin: before the taps the toggle is off and no window shows; after them the
// toggle shows its on image and the modal window its frame and title.
void ExpectTheControls(const Frame& before, const Frame& after)
{
    using Game::GuiEventProbe;
    ASSERT_FALSE(before.rgba.empty());
    ASSERT_FALSE(after.rgba.empty());
    const std::array<int, 3> background = {64, 128, 191};
    for (const Frame* frame : {&before, &after})
    {
        const int left = int(GuiEventProbe::ButtonX), top = int(GuiEventProbe::ButtonY);
        const int right = left + int(GuiEventProbe::ButtonWidth) - 1, bottom = top + int(GuiEventProbe::ButtonHeight) - 1;
        const int middleY = top + int(GuiEventProbe::ButtonHeight) / 2;
        EXPECT_TRUE(Near(frame->At(left - 1, middleY), background));
        EXPECT_TRUE(Near(frame->At(left, middleY), Bytes(GuiEventProbe::ButtonBorderColor)));
        EXPECT_TRUE(Near(frame->At(right, middleY), Bytes(GuiEventProbe::ButtonBorderColor)));
        EXPECT_TRUE(Near(frame->At(right + 1, middleY), background));
        EXPECT_TRUE(Near(frame->At(left + 60, bottom), Bytes(GuiEventProbe::ButtonBorderColor)));
        EXPECT_TRUE(Near(frame->At(left + 60, bottom + 1), background));
        EXPECT_TRUE(Near(frame->At(left + 60, middleY + 8), Bytes(GuiEventProbe::ButtonInsideColor)));
    }
    const int toggleX = int(GuiEventProbe::ToggleX + GuiEventProbe::ToggleSize / 2), toggleY = int(GuiEventProbe::ToggleY + GuiEventProbe::ToggleSize / 2);
    EXPECT_TRUE(Near(before.At(toggleX, toggleY), Bytes(GuiEventProbe::ToggleOffColor)));
    EXPECT_TRUE(Near(after.At(toggleX, toggleY), Bytes(GuiEventProbe::ToggleOnColor)));
    EXPECT_TRUE(Near(after.At(int(GuiEventProbe::ToggleX) - 1, toggleY), background));
    EXPECT_TRUE(Near(after.At(int(GuiEventProbe::ToggleX + GuiEventProbe::ToggleSize), toggleY), background));

    const int left = int(GuiEventProbe::WindowX), top = int(GuiEventProbe::WindowY);
    const int right = left + int(GuiEventProbe::WindowWidth) - 1, bottom = top + int(GuiEventProbe::WindowHeight) - 1;
    const int middleY = top + int(GuiEventProbe::WindowHeight) / 2, middleX = left + int(GuiEventProbe::WindowWidth) / 2;
    EXPECT_TRUE(Near(before.At(left, middleY), background));
    EXPECT_TRUE(Near(after.At(left - 1, middleY), background));
    EXPECT_TRUE(Near(after.At(left, middleY), Bytes(GuiEventProbe::WindowBorderColor)));
    EXPECT_TRUE(Near(after.At(right, middleY), Bytes(GuiEventProbe::WindowBorderColor)));
    EXPECT_TRUE(Near(after.At(right + 1, middleY), background));
    EXPECT_TRUE(Near(after.At(middleX, bottom), Bytes(GuiEventProbe::WindowBorderColor)));
    EXPECT_TRUE(Near(after.At(middleX, bottom + 1), background));
    EXPECT_TRUE(Near(after.At(right - 10, bottom - 10), Bytes(GuiEventProbe::WindowInsideColor)));
    // The title's glyphs: pixels far darker than the inside, within the border (clear of its filtered inner edge)
    // in the window's top left only.
    const int border = Game::GuiEventProbe::TextureBorder;
    int titleLeft = 1 << 20, titleRight = -1;
    for (int y = top + border; y < top + 20; ++y)
        for (int x = left + border; x <= right - border - 2; ++x)
        {
            const std::array<int, 3> p = after.At(x, y);
            if (p[0] + p[1] + p[2] < 450)
            {
                titleLeft = std::min(titleLeft, x);
                titleRight = std::max(titleRight, x);
            }
        }
    ASSERT_GE(titleRight, 0);
    EXPECT_LE(titleLeft, left + border + 4);
    EXPECT_GT(titleRight, left + 40);
    EXPECT_LT(titleRight, left + 100);
}

struct Box
{
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    bool Found() const { return right >= 0; }
    void Add(int x, int y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

// The pixels of one colour inside the area, as a box.
Box FindColor(const Frame& frame, const std::array<int, 3>& color, int left, int top, int right, int bottom)
{
    Box box;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (Near(frame.At(x, y), color, 1))
                box.Add(x, y);
    return box;
}

// The glyph pixels (darker than the limit) inside a field, clear of its border.
Box Glyphs(const Frame& frame, const Box& field, int border = Game::GuiEventProbe::TextureBorder, int darkerThan = 300)
{
    Box glyphs;
    for (int y = field.top + border; y <= field.bottom - border; ++y)
        for (int x = field.left + border; x <= field.right - border; ++x)
        {
            const std::array<int, 3> p = frame.At(x, y);
            if (p[0] + p[1] + p[2] < darkerThan)
                glyphs.Add(x, y);
        }
    return glyphs;
}

// The button over the default skin: the built-in button image's border and inside (stretched by its border), with
// its dark text centred.
void ExpectTheDefaultButton(const Frame& frame)
{
    using Game::GuiEventProbe;
    ASSERT_FALSE(frame.rgba.empty());
    const std::array<int, 3> background = {64, 128, 191};
    const orvan::sample::DefaultSkinTexture& image =
        orvan::sample::kDefaultSkinTextures[orvan::sample::DefaultSkinTextureLocalID("GameSkin/button.png") - orvan::sample::kFirstDefaultSkinTextureLocalID];
    const std::array<int, 3> border = Bytes(image.border), inside = Bytes(image.inside);
    const int edge = orvan::sample::kDefaultSkinTextureBorder;
    const int left = int(GuiEventProbe::DefaultButtonX), top = int(GuiEventProbe::DefaultButtonY);
    const int right = left + int(GuiEventProbe::DefaultButtonWidth) - 1, bottom = top + int(GuiEventProbe::DefaultButtonHeight) - 1;
    const int middleY = top + int(GuiEventProbe::DefaultButtonHeight) / 2, middleX = left + int(GuiEventProbe::DefaultButtonWidth) / 2;
    const struct
    {
        int x, y;
        std::array<int, 3> color;
    } points[] = {{left - 1, middleY, background}, {left, middleY, border}, {left + edge - 1, middleY, border}, {left + edge + 1, middleY, inside},
        {right, middleY, border}, {right + 1, middleY, background}, {left + 8, top - 1, background}, {left + 8, top, border},
        {left + 8, top + edge + 1, inside}, {right - 8, bottom, border}, {right - 8, bottom + 1, background}, {right - 8, bottom - edge - 1, inside}};
    for (const auto& point : points)
        EXPECT_TRUE(Near(frame.At(point.x, point.y), point.color)) << point.x << ", " << point.y;

    // Far darker than the inside: the text's anti-aliased strokes.
    const Box text = Glyphs(frame, Box{left, top, right, bottom}, edge, 400);
    ASSERT_TRUE(text.Found());
    EXPECT_NEAR((text.left + text.right) * 0.5, middleX, 2.0) << text.left << " " << text.right;
    EXPECT_NEAR((text.top + text.bottom) * 0.5, middleY, 3.0) << text.top << " " << text.bottom;
    EXPECT_GT(text.right - text.left, 40);
    EXPECT_LT(text.right - text.left, 70);
}

// The text fields: the password field empty before any typing, then three mask characters (small glyphs, lower
// than the letters of "hello"); the window's field below its "Clear" button, both as the column sized them, showing
// "hello" and then nothing after "Clear".
void ExpectTheFields(const Frame& before, const Frame& typed, const Frame& cleared)
{
    using Game::GuiEventProbe;
    ASSERT_FALSE(typed.rgba.empty());
    ASSERT_FALSE(cleared.rgba.empty());
    const std::array<int, 3> fieldBorder = Bytes(GuiEventProbe::FieldBorderColor);
    const int left = int(GuiEventProbe::WindowX), top = int(GuiEventProbe::WindowY);
    const int right = left + int(GuiEventProbe::WindowWidth) - 1, bottom = top + int(GuiEventProbe::WindowHeight) - 1;

    const Box password = FindColor(typed, fieldBorder, int(GuiEventProbe::PasswordX) - 2, int(GuiEventProbe::PasswordY) - 2,
        int(GuiEventProbe::PasswordX + GuiEventProbe::PasswordWidth) + 2, int(GuiEventProbe::PasswordY + GuiEventProbe::PasswordHeight) + 2);
    ASSERT_TRUE(password.Found());
    EXPECT_NEAR(password.left, GuiEventProbe::PasswordX, 1);
    EXPECT_NEAR(password.top, GuiEventProbe::PasswordY, 1);
    EXPECT_NEAR(password.right, GuiEventProbe::PasswordX + GuiEventProbe::PasswordWidth - 1, 1);
    EXPECT_NEAR(password.bottom, GuiEventProbe::PasswordY + GuiEventProbe::PasswordHeight - 1, 1);
    EXPECT_FALSE(Glyphs(before, password).Found());

    // The column, indented in its row: a fixed space for the title, the label, then the button and the field at the
    // sizes they asked.
    const Box clear = FindColor(typed, Bytes(GuiEventProbe::ButtonBorderColor), left, top, right, bottom);
    const Box field = FindColor(typed, fieldBorder, left, top, right, bottom);
    ASSERT_TRUE(clear.Found());
    ASSERT_TRUE(field.Found());
    EXPECT_NEAR(clear.left, left + GuiEventProbe::ColumnIndent, 1);
    EXPECT_NEAR(clear.right - clear.left + 1, GuiEventProbe::ColumnControlWidth, 1);
    EXPECT_NEAR(clear.bottom - clear.top + 1, GuiEventProbe::ColumnControlHeight, 1);
    EXPECT_GT(clear.top, top + int(GuiEventProbe::TitleSpace));
    EXPECT_NEAR(field.left, left + GuiEventProbe::ColumnIndent, 1);
    EXPECT_NEAR(field.top, clear.bottom + 1, 1);
    EXPECT_NEAR(field.right - field.left + 1, GuiEventProbe::ColumnControlWidth, 1);
    EXPECT_NEAR(field.bottom - field.top + 1, GuiEventProbe::ColumnControlHeight, 1);

    const Box hello = Glyphs(typed, field);
    const Box masked = Glyphs(typed, password);
    ASSERT_TRUE(hello.Found());
    ASSERT_TRUE(masked.Found());
    EXPECT_LT((masked.bottom - masked.top + 1) * 10, (hello.bottom - hello.top + 1) * 7);
    EXPECT_LT(masked.right - masked.left, hello.right - hello.left);
    EXPECT_FALSE(Glyphs(cleared, FindColor(cleared, fieldBorder, left, top, right, bottom)).Found());
    // The password keeps its text.
    EXPECT_TRUE(Glyphs(cleared, password).Found());
}

TEST(ImguiStageRun, TheProbeHearsTheScriptedInputAndTabMovesTheKeyboardFocus)
{
    orvan::test::TempFolder folder;
    const std::filesystem::path app = folder / "app";
    const StageRun made = RunLogged(ORVAN_SAMPLE_DATA_TOOL, {"imgui", app.string()}, folder / "data.log");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string frames = std::to_string(orvan::sample::kImguiScriptFrames);
    // Frame 10 comes before any input: the cursor blinks on for the first second.
    auto play = [&](const char* name) {
        return RunLogged(ORVAN_PLAYER_PATH,
            {app.string(), "--host-frames", frames, "--host-input", (app / "input.jsonl").string(), "--host-seed", "1", "--host-capture",
                (folder / (std::string(name) + "-frames")).string(), "--host-capture-frames",
                "10," + std::to_string(orvan::sample::kImguiControlsFrame) + "," + std::to_string(orvan::sample::kImguiTypedFrame) + "," +
                    std::to_string(orvan::sample::kImguiClearedFrame),
                // A home of its own: a quality level another run stored would change how the text is drawn.
                "--host-home", (folder / (std::string(name) + "-home")).string()},
            folder / name);
    };
    const StageRun first = play("first.log");
    ASSERT_EQ(first.status, 0) << first.output;

    const std::vector<std::string> heard = Matches(first.output, std::regex("GuiProbe: .*"));
    const std::vector<std::string> expected = {
        "GuiProbe: style size of \"Orvan GUI\" is 75 x 14",
        "GuiProbe: MouseDown (40, 60) button 0",
        "GuiProbe: MouseUp (40, 60) button 0",
        // The mouse-up the touch's end sends from off screen lies outside every clip: the GUI reads it as ignored.
        "GuiProbe: KeyDown 97 'a' modifiers 0",
        "GuiProbe: KeyUp 97 'a' modifiers 0",
        "GuiProbe: KeyDown 9 character 9 modifiers 0",
        // The password field is the first keyboard-focusable control.
        "GuiProbe: keyboard control is the password field",
        "GuiProbe: KeyUp 9 character 9 modifiers 0",
        "GuiProbe: KeyDown 9 character 9 modifiers 1",
        // Backwards from the first control wraps to the last.
        "GuiProbe: keyboard control is field 3",
        "GuiProbe: KeyUp 9 character 9 modifiers 1",
        "GuiProbe: MouseDown (70, 150) button 0",
        "GuiProbe: MouseUp (70, 150) button 0",
        "GuiProbe: Add pressed at frame *",
        "GuiProbe: MouseDown (70, 150) button 0",
        "GuiProbe: MouseUp (70, 150) button 0",
        "GuiProbe: Add pressed at frame *",
        "GuiProbe: MouseDown (340, 145) button 0",
        "GuiProbe: keyboard opened for the password field",
        "GuiProbe: MouseUp (340, 145) button 0",
        "GuiProbe: password has 3 characters",
        "GuiProbe: MouseDown (160, 150) button 0",
        "GuiProbe: MouseUp (160, 150) button 0",
        "GuiProbe: toggle on",
        // The modal window takes the press on its field; the lifted finger's mouse-up reaches the script.
        "GuiProbe: keyboard opened for the column's field",
        "GuiProbe: MouseUp (105, 271) button 0",
        "GuiProbe: field 'hello'",
        "GuiProbe: Clear pressed",
    };
    ASSERT_EQ(heard.size(), expected.size()) << first.output;
    std::vector<int> pressFrames;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        std::smatch frame;
        if (expected[i] == "GuiProbe: Add pressed at frame *" && std::regex_match(heard[i], frame, std::regex(R"(GuiProbe: Add pressed at frame (\d+))")))
            pressFrames.push_back(std::stoi(frame[1]));
        else
            EXPECT_EQ(heard[i], expected[i]) << i << "\n" << first.output;
    }
    // Each press is heard when its tap lifts, after the tap began.
    ASSERT_EQ(pressFrames.size(), 2u) << first.output;
    EXPECT_GT(pressFrames[0], int(orvan::sample::kImguiAddTapFrames[0]));
    EXPECT_GT(pressFrames[1], int(orvan::sample::kImguiAddTapFrames[1]));
    EXPECT_LT(pressFrames[0], pressFrames[1]);
    EXPECT_EQ(Matches(first.output, std::regex(R"(Assertion failure|\b[Ee]rror\b|ERROR|xception|IMGUI module is stripped)")),
        std::vector<std::string>{})
        << first.output;
    EXPECT_EQ(Matches(first.output, std::regex(R"(Failed .*|[Mm]issing|Recursive Serialization)")), std::vector<std::string>{}) << first.output;

    const Frame drawn = orvan::test::ReadCapturedFrame(folder / "first.log-frames" / "frame-000010.png");
    ExpectTheBox(drawn);
    ExpectTheDefaultButton(drawn);
    char controlsName[32];
    std::snprintf(controlsName, sizeof controlsName, "frame-%06llu.png", static_cast<unsigned long long>(orvan::sample::kImguiControlsFrame));
    const Frame controls = orvan::test::ReadCapturedFrame(folder / "first.log-frames" / controlsName);
    ExpectTheControls(drawn, controls);
    auto frameName = [](uint64_t frame) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(frame));
        return std::string(name);
    };
    const Frame typed = orvan::test::ReadCapturedFrame(folder / "first.log-frames" / frameName(orvan::sample::kImguiTypedFrame));
    const Frame cleared = orvan::test::ReadCapturedFrame(folder / "first.log-frames" / frameName(orvan::sample::kImguiClearedFrame));
    ExpectTheFields(drawn, typed, cleared);

    const StageRun second = play("second.log");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(Matches(second.output, std::regex("GuiProbe: .*")), heard);
    EXPECT_EQ(orvan::test::ReadCapturedFrame(folder / "second.log-frames" / "frame-000010.png").rgba, drawn.rgba);
    EXPECT_EQ(orvan::test::ReadCapturedFrame(folder / "second.log-frames" / controlsName).rgba, controls.rgba);
    EXPECT_EQ(orvan::test::ReadCapturedFrame(folder / "second.log-frames" / frameName(orvan::sample::kImguiTypedFrame)).rgba, typed.rgba);
    EXPECT_EQ(orvan::test::ReadCapturedFrame(folder / "second.log-frames" / frameName(orvan::sample::kImguiClearedFrame)).rgba, cleared.rgba);
}
}  // namespace imgui_stage_run
