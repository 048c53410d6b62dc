// Stage imgui in the real player: the probe's OnGUI hears the scripted tap and keys as GUI events, in order, and
// Tab and Shift+Tab move the keyboard focus over its three controls; two runs with one seed log the same, and the
// run reports no missing GUI module and no error but the missing default skin, which the stage does not ship.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/ImguiStageData.h"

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

TEST(ImguiStageRun, TheProbeHearsTheScriptedInputAndTabMovesTheKeyboardFocus)
{
    orvan::test::TempFolder folder;
    const std::filesystem::path app = folder / "app";
    const StageRun made = RunLogged(ORVAN_SAMPLE_DATA_TOOL, {"imgui", app.string()}, folder / "data.log");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string frames = std::to_string(orvan::sample::kImguiScriptFrames);
    auto play = [&](const char* name) {
        return RunLogged(ORVAN_PLAYER_PATH,
            {app.string(), "--host-frames", frames, "--host-input", (app / "input.jsonl").string(), "--host-seed", "1"},
            folder / name);
    };
    const StageRun first = play("first.log");
    ASSERT_EQ(first.status, 0) << first.output;

    const std::vector<std::string> heard = Matches(first.output, std::regex("GuiProbe: .*"));
    const std::vector<std::string> expected = {
        "GuiProbe: MouseDown (40, 60) button 0",
        "GuiProbe: MouseUp (40, 60) button 0",
        // The mouse-up the touch's end sends from off screen lies outside every clip: the GUI reads it as ignored.
        "GuiProbe: KeyDown 97 'a' modifiers 0",
        "GuiProbe: KeyUp 97 'a' modifiers 0",
        "GuiProbe: KeyDown 9 character 9 modifiers 0",
        "GuiProbe: keyboard control is field 1",
        "GuiProbe: KeyUp 9 character 9 modifiers 0",
        "GuiProbe: KeyDown 9 character 9 modifiers 1",
        // Backwards from the first control wraps to the last.
        "GuiProbe: keyboard control is field 3",
        "GuiProbe: KeyUp 9 character 9 modifiers 1",
    };
    EXPECT_EQ(heard, expected) << first.output;
    EXPECT_EQ(Matches(first.output, std::regex(R"(Assertion failure|\b[Ee]rror\b|ERROR|xception|IMGUI module is stripped)")),
        std::vector<std::string>{})
        << first.output;
    EXPECT_FALSE(Matches(first.output, std::regex("Failed to find default skin in editor resources!")).empty()) << first.output;
    for (const std::string& line : Matches(first.output, std::regex(R"(Failed .*)")))
        EXPECT_EQ(line, "Failed to find default skin in editor resources!") << first.output;

    const StageRun second = play("second.log");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(Matches(second.output, std::regex("GuiProbe: .*")), heard);
}
}  // namespace imgui_stage_run
