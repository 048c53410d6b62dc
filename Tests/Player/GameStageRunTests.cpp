// Stage game in the real player, played as a person plays it, from input scripts of taps, drags and tilts only: the
// whole game from the title through every level's win back to the map; a loss of level 1 and its retry; the
// settings kept from one run to the next, Sound off silencing every cue and Music playing its loop. Each level's
// start and win is in the log, a frame of each shows its ball and goal, each cue starts in the wave within a frame
// of its line, and two runs write the same frames, wave and log.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>


#include "Tests/Player/RgbaFrames.h"
#include "Tests/Player/ProgramRuns.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/GameStageBuild.h"
#include "Tools/SampleData/GameStageData.h"
#include "Tools/SampleData/GameStageLevels.h"
#include "Tools/SampleData/GameStageScreens.h"

namespace game_stage_run
{
using orvan::test::ReadWholeFile;
using orvan::test::RunWithLog;
namespace sample = orvan::sample;

constexpr double kRate = 48000.0;
// A frame of each ball level while it is played, of each board level before its last wave, and of the map after the
// last win.
constexpr int kLevelFrames[] = {120, 330, 465, 565, 670};
constexpr int kBoardFrames[] = {760, 830, 900};
constexpr int kMapFrame = 1070;
// Level 8's win panel, before its Map is tapped.
constexpr int kLastWinFrame = 1030;
constexpr size_t kLevelCount = std::size(sample::kGameLevels);

struct GameRun
{
    int status = -1;
    std::string log;
    std::filesystem::path frames;
    std::filesystem::path wave;
};

using Image = orvan::test::RgbaFrame;
using orvan::test::ReadRgbaFrame;

// The pixels within 12 of the colour on every channel.
size_t CountColour(const Image& image, int r, int g, int b)
{
    size_t count = 0;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        if (std::abs(image.rgba[i] - r) <= 12 && std::abs(image.rgba[i + 1] - g) <= 12 && std::abs(image.rgba[i + 2] - b) <= 12)
            ++count;
    return count;
}

// The white (text's) pixels in the two outermost columns on either side: a line of text wider than the screen.
size_t WhiteAtTheSides(const Image& image)
{
    size_t count = 0;
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x : {0u, 1u, image.width - 2, image.width - 1})
        {
            const uint8_t* p = image.At(x, y);
            count += p[0] >= 250 && p[1] >= 250 && p[2] >= 250;
        }
    return count;
}

std::string FrameName(int frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", frame);
    return name;
}

// The log's "Game: " lines, without their time stamps.
std::vector<std::string> GameLines(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (const size_t at = line.find("] Game: "); at != std::string::npos)
            lines.push_back(line.substr(at + 2));
    return lines;
}

// Seconds of a line's time stamp ("... HH:MM:SS.mmm orvan-player[...] text").
double Seconds(const std::string& line)
{
    std::smatch match;
    if (!std::regex_search(line, match, std::regex(R"((\d\d):(\d\d):(\d\d\.\d\d\d) orvan-player)")))
        return -1.0;
    return std::stoi(match[1].str()) * 3600.0 + std::stoi(match[2].str()) * 60.0 + std::stod(match[3].str());
}

// The left channel of a wave the player wrote: 32-bit float stereo after its 44-byte header.
std::vector<float> LeftChannel(const std::filesystem::path& wave)
{
    const std::string bytes = ReadWholeFile(wave);
    std::vector<float> mix(bytes.size() > 44 ? (bytes.size() - 44) / 4 : 0);
    if (!mix.empty())
        std::memcpy(mix.data(), bytes.data() + 44, mix.size() * 4);
    std::vector<float> left(mix.size() / 2);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = mix[i * 2];
    return left;
}

// The loudest sample of a stretch of the wave, in seconds.
float Peak(const std::vector<float>& left, double from, double to)
{
    float peak = 0.0f;
    for (size_t i = size_t(std::max(0.0, from * kRate)); i < left.size() && i < size_t(to * kRate); ++i)
        peak = std::max(peak, std::fabs(left[i]));
    return peak;
}

class GameStageRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new orvan::test::TempFolder();
        app = folder->Path() / "game";
        ASSERT_EQ(RunWithLog(ORVAN_SAMPLE_DATA_TOOL, {sample::kGameStageName, app.string()}, folder->Path() / "data.log"), 0)
            << ReadWholeFile(folder->Path() / "data.log");
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    // A seeded run of the script for frames on home, its wave and the frames listed captured.
    static GameRun Play(const std::string& name, const std::filesystem::path& script, int frames, const std::filesystem::path& home,
        const std::string& captures = "")
    {
        GameRun run;
        run.frames = folder->Path() / (name + "-frames");
        run.wave = folder->Path() / (name + ".wav");
        std::vector<std::string> arguments = {app.string(), "--host-frames", std::to_string(frames), "--host-input", script.string(),
            "--host-seed", "1", "--host-home", home.string(), "--host-audio", "wave:" + run.wave.string()};
        if (!captures.empty())
            arguments.insert(arguments.end(), {"--host-capture", run.frames.string(), "--host-capture-frames", captures});
        const std::filesystem::path log = folder->Path() / (name + ".log");
        run.status = RunWithLog(ORVAN_PLAYER_PATH, arguments, log);
        run.log = ReadWholeFile(log);
        return run;
    }

    static const GameRun& Whole(int index)
    {
        static GameRun runs[2];
        if (runs[index].status < 0)
        {
            std::string captures;
            for (int frame : kLevelFrames)
                captures += std::to_string(frame) + ",";
            for (int frame : kBoardFrames)
                captures += std::to_string(frame) + ",";
            captures += std::to_string(kLastWinFrame) + ",";
            captures += std::to_string(kMapFrame);
            runs[index] = Play("whole-" + std::to_string(index), app / "input.jsonl", int(sample::kGameSteps.frames),
                folder->Path() / ("whole-home-" + std::to_string(index)), captures);
        }
        return runs[index];
    }

    // A run of the script on a copy of the home the whole game's script left (every level open, the map at level 8).
    static GameRun PlayOnWholeHome(const std::string& name, const std::string& script, int frames)
    {
        if (Whole(0).status != 0)
            return {};
        const std::filesystem::path home = folder->Path() / (name + "-home");
        std::filesystem::copy(folder->Path() / "whole-home-0", home, std::filesystem::copy_options::recursive);
        return Play(name, folder->WriteFile(name + ".jsonl", script), frames, home);
    }

    static orvan::test::TempFolder* folder;
    static std::filesystem::path app;
};

orvan::test::TempFolder* GameStageRun::folder = nullptr;
std::filesystem::path GameStageRun::app;

// Expects the lines in this order among the game's lines (others may come between).
void ExpectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& patterns)
{
    size_t at = 0;
    for (const std::string& pattern : patterns)
    {
        const std::regex wanted(pattern);
        while (at < lines.size() && !std::regex_search(lines[at], wanted))
            ++at;
        EXPECT_LT(at, lines.size()) << "no line \"" << pattern << "\" in its place";
        if (at == lines.size())
            return;
        ++at;
    }
}

TEST_F(GameStageRun, TheScriptPlaysFromTheTitleThroughEveryLevelsWinBackToTheMapWithEveryLevelOpen)
{
    const GameRun& run = Whole(0);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.log.find("Flow: intro opened"), std::string::npos) << "a first run shows the intro";
    const std::vector<std::string> lines = GameLines(run.log);
    const std::string count = std::to_string(kLevelCount);
    std::vector<std::string> expected = {"^Game: title shown; sound on, music off, speed 1x$", "^Game: map shown with 1 of " + count + " levels open"};
    for (size_t i = 0; i < kLevelCount; ++i)
    {
        const std::string number = std::to_string(i + 1);
        expected.push_back("^Game: level " + number + " " + sample::kGameLevels[i].name + " started");
        expected.push_back("^Game: level " + number + " won");
    }
    expected.push_back("^Game: map shown with " + count + " of " + count + " levels open");
    ExpectInOrder(lines, expected);
    // Level 2's ball drops from the upper path onto the lower one: its contact's impulse is a hard landing.
    ExpectInOrder(lines, {"^Game: level 2 Tilt Path started", "^Game: cue land at frame", "^Game: the ball landed hard", "^Game: level 2 won"});
    // The pause on the way stops the time until Resume, which gives the chosen speed back.
    ExpectInOrder(lines, {"^Game: level 2 Tilt Path started", "^Game: paused$", "^Game: resumed$", "^Game: level 2 won"});
    // The board levels: level 6's four-way wave from cell 10 lights both rings in its one move; level 7's tap on
    // cell 38 and its piece steering the wave right light the rings on its row, the one seven steps away too; level
    // 8's pieces send one wave down column 2 and one up column 6. Each wave fired is a move, with its cue.
    ExpectInOrder(lines, {"^Game: level 6 Crossroads started", "^Game: a wave fired, 0 moves left$", "^Game: cue spread at frame",
                             "^Game: cell (16|64) lit, 1 of 2$", "^Game: cell (16|64) lit, 2 of 2$", "^Game: level 6 won"});
    ExpectInOrder(lines, {"^Game: level 7 Row Right started", "^Game: a wave fired, 1 move left$", "^Game: cue piece at frame",
                             "^Game: a piece of kind 1 on cell 38$", "^Game: a wave fired, 0 moves left$", "^Game: cue spread at frame",
                             "^Game: cell 42 lit, 1 of 2$", "^Game: cell 44 lit, 2 of 2$", "^Game: level 7 won"});
    // Its green ring is on the down piece's own cell: no wave runs along its row or column to it; the tap on cell 35
    // and Left send a wave along the row below, past the piece, and that lights it.
    ExpectInOrder(lines, {"^Game: level 8 Down and Up started", "^Game: a piece of kind 2 on cell 20$", "^Game: cell 65 lit, 1 of 3$",
                             "^Game: a piece of kind 4 on cell 69$", "^Game: cell 15 lit, 2 of 3$", "^Game: a wave fired, 1 move left$",
                             "^Game: a piece of kind 3 on cell 35$", "^Game: cell 20 lit, 3 of 3$", "^Game: level 8 won"});
    // A wave of the wrong mode lights no ring: the taps' four-way waves in levels 7 and 8 reach the rings before any
    // piece is placed, and no ring is lit until then.
    for (const auto& [start, piece] : {std::pair<std::string, std::string>{"level 7 Row Right started", "a piece of kind 1"},
             {"level 8 Down and Up started", "a piece of kind 2"}})
    {
        SCOPED_TRACE(start);
        bool between = false;
        size_t waves = 0;
        for (const std::string& line : lines)
        {
            between = between ? line.find(piece) == std::string::npos : line.find(start) != std::string::npos;
            if (!between)
                continue;
            waves += line.find("cue spread") != std::string::npos;
            EXPECT_EQ(line.find(" lit, "), std::string::npos) << line;
        }
        EXPECT_EQ(waves, 1u);
    }
    for (const std::string& line : lines)
        EXPECT_EQ(line.find(" lost "), std::string::npos) << line;
    // The map's markers say which levels are open; nothing failed on the way.
    EXPECT_NE(run.log.find("Flow: marker 1 Spring Ledge at (150.0, 0.0)"), std::string::npos);
    const std::regex unwanted(R"(Exception|\bError\b|ERROR|Assertion failure|has no receiver)");
    std::istringstream in(run.log);
    for (std::string line; std::getline(in, line);)
    {
        if (line.find("GL_EXT") == std::string::npos)
        {
            EXPECT_FALSE(std::regex_search(line, unwanted)) << line;
        }
    }
}

TEST_F(GameStageRun, AFrameOfEachLevelShowsItsBallAndItsGoalAndTheLastMapShowsEveryMarkerOpen)
{
    const GameRun& run = Whole(0);
    ASSERT_EQ(run.status, 0) << run.log;
    for (int frame : kLevelFrames)
    {
        SCOPED_TRACE(frame);
        const Image image = ReadRgbaFrame(run.frames / FrameName(frame));
        ASSERT_FALSE(image.rgba.empty());
        // The pink ball (0.8 units, about 44 pixels across) and the goal's green rim.
        EXPECT_GT(CountColour(image, 255, 100, 190), 600u);
        EXPECT_GT(CountColour(image, 120, 240, 90), 200u);
    }
    // Each board level shows the board with its rings, in the colour of the wave each needs: white for the four-way
    // wave, blue for the wave to the right, orange down, violet up and green for a wave passing beside; no ball.
    const std::vector<std::vector<std::array<int, 3>>> rings = {{{250, 250, 250}}, {{60, 200, 250}},
        {{250, 150, 40}, {170, 110, 250}, {60, 230, 150}}};
    for (size_t b = 0; b < std::size(kBoardFrames); ++b)
    {
        SCOPED_TRACE(kBoardFrames[b]);
        const Image image = ReadRgbaFrame(run.frames / FrameName(kBoardFrames[b]));
        ASSERT_FALSE(image.rgba.empty());
        for (const auto& ring : rings[b])
            EXPECT_GT(CountColour(image, ring[0], ring[1], ring[2]), 100u);
        EXPECT_EQ(CountColour(image, 255, 100, 190), 0u);
    }
    // Level 8's win panel covers the level: its piece buttons are hidden (they would take taps through the panel).
    const Image won = ReadRgbaFrame(run.frames / FrameName(kLastWinFrame));
    ASSERT_FALSE(won.rgba.empty());
    EXPECT_EQ(CountColour(won, 60, 170, 200), 0u);
    // The map after the last win: open markers are yellow, no grey cover is left in view.
    const Image map = ReadRgbaFrame(run.frames / FrameName(kMapFrame));
    ASSERT_FALSE(map.rgba.empty());
    EXPECT_GT(CountColour(map, 250, 200, 40), 2000u);
    EXPECT_EQ(CountColour(map, 120, 120, 130), 0u);
    // Its markers' names show whole: none runs off the screen's sides.
    EXPECT_EQ(WhiteAtTheSides(map), 0u);
}

TEST_F(GameStageRun, EachCueStartsInTheWaveWithinAFrameOfItsLine)
{
    const GameRun& run = Whole(0);
    ASSERT_EQ(run.status, 0) << run.log;
    std::istringstream in(run.log);
    double start = -1.0;
    std::vector<std::pair<std::string, double>> cues;
    for (std::string line; std::getline(in, line);)
    {
        if (start < 0.0 && line.find("Built from '") != std::string::npos)
            start = Seconds(line);
        if (line.find("] Game: cue ") != std::string::npos)
            cues.emplace_back(line.substr(line.find("Game: ")), Seconds(line) - start);
    }
    ASSERT_GE(start, 0.0) << run.log;
    // Every button and marker tap, the landing, the field's switch and every level's win.
    ASSERT_GE(cues.size(), 10u) << run.log;
    size_t wins = 0;
    const std::vector<float> left = LeftChannel(run.wave);
    ASSERT_FALSE(left.empty());
    for (size_t c = 0; c < cues.size(); ++c)
    {
        const auto& [cue, time] = cues[c];
        SCOPED_TRACE(cue);
        wins += cue.find("cue win") != std::string::npos;
        // Its start: the first sample from a frame before its line that differs from the one a hundred before; a
        // cue less than 0.45 s after another one may start under it, so only its sound is checked.
        const bool alone = c == 0 || time - cues[c - 1].second > 0.45;
        size_t i = size_t(std::max(100.0, (time - 1.0 / 30.0) * kRate));
        while (i < left.size() && std::fabs(left[i] - left[i - 100]) <= 1e-4f)
            ++i;
        ASSERT_LT(i, left.size()) << "not heard";
        if (alone)
        {
            EXPECT_NEAR(double(i) / kRate, time, 1.0 / 30.0);
        }
        EXPECT_GT(Peak(left, time, time + 0.1), 0.05f) << "not heard";
    }
    EXPECT_EQ(wins, kLevelCount);
}

TEST_F(GameStageRun, TwoRunsWriteTheSameFramesWaveAndLog)
{
    const GameRun& first = Whole(0);
    const GameRun& second = Whole(1);
    ASSERT_EQ(first.status, 0) << first.log;
    ASSERT_EQ(second.status, 0) << second.log;
    std::vector<int> frames(std::begin(kLevelFrames), std::end(kLevelFrames));
    frames.insert(frames.end(), std::begin(kBoardFrames), std::end(kBoardFrames));
    frames.push_back(kLastWinFrame);
    frames.push_back(kMapFrame);
    for (int frame : frames)
    {
        const std::string a = ReadWholeFile(first.frames / FrameName(frame));
        EXPECT_TRUE(!a.empty() && a == ReadWholeFile(second.frames / FrameName(frame))) << FrameName(frame);
    }
    const std::string wave = ReadWholeFile(first.wave);
    EXPECT_TRUE(wave.size() > 44 && wave == ReadWholeFile(second.wave));
    // The logs, but for the process id and the paths of the run's own files.
    const auto plain = [](const GameRun& run) {
        std::string text = orvan::test::WithoutProcessFacts(run.log);
        for (const std::string& path : {run.frames.string(), run.wave.string(), run.frames.parent_path().string()})
            for (size_t at; (at = text.find(path)) != std::string::npos;)
                text.replace(at, path.size(), "RUN");
        return std::regex_replace(text, std::regex(R"(whole-(home-)?[01])"), "whole");
    };
    EXPECT_EQ(plain(first), plain(second));
}

TEST_F(GameStageRun, TheSecondScriptLosesLevelOneAndWinsItOnTheRetry)
{
    const GameRun run = Play("retry", app / sample::kGameRetryScriptName, int(sample::kGameRetrySteps.frames), folder->Path() / "retry-home");
    ASSERT_EQ(run.status, 0) << run.log;
    const std::vector<std::string> lines = GameLines(run.log);
    ExpectInOrder(lines, {"^Game: level 1 Spring Ledge started", "^Game: cue fail at frame", "^Game: level 1 lost",
                             "^Game: cue tap at frame", "^Game: level 1 Spring Ledge started", "^Game: level 1 won"});
}

// On the home the whole game left: while level 6 is paused a tap on the board spends no move; a wasted move loses it
// once its wave has run (its fail cue, and the panel says why); Retry starts it again with its move back, and the
// right cell wins it.
TEST_F(GameStageRun, ABoardLevelIsLostWhenItsMovesRunOutAndWonOnTheRetry)
{
    ASSERT_EQ(Whole(0).status, 0);
    const std::filesystem::path home = folder->Path() / "board-retry-home";
    std::filesystem::copy(folder->Path() / "whole-home-0", home, std::filesystem::copy_options::recursive);
    const GameRun run = Play("board-retry", folder->WriteFile("board-retry.jsonl", sample::GameBoardRetryScript()),
        int(sample::kGameBoardRetrySteps.frames), home);
    ASSERT_EQ(run.status, 0) << run.log;
    const std::vector<std::string> lines = GameLines(run.log);
    ExpectInOrder(lines, {"^Game: map shown with 8 of 8 levels open", "^Game: level 6 Crossroads started", "^Game: paused$",
                             "^Game: resumed$", "^Game: a wave fired, 0 moves left$", "^Game: cue fail at frame", "^Game: level 6 lost",
                             "^Game: level 6 Crossroads started", "^Game: a wave fired, 0 moves left$", "^Game: cell (16|64) lit, 2 of 2$",
                             "^Game: level 6 won"});
    size_t lit = 0, waves = 0;
    for (const std::string& line : lines)
    {
        lit += line.find(" lit, ") != std::string::npos;
        waves += line.find("a wave fired") != std::string::npos;
        EXPECT_EQ(line.find("no move left"), std::string::npos) << line;
    }
    EXPECT_EQ(lit, 2u);
    EXPECT_EQ(waves, 2u);
}

// Level 6's one move spent on a wrong cell: a tap on the right cell while that wave still runs fires no wave of its
// own (the count says no move is left), so no ring lights and the level is lost.
TEST_F(GameStageRun, OnceTheMovesAreSpentTheBoardTakesNoTapThatCouldStillLightARing)
{
    const GameRun run = PlayOnWholeHome("spent", sample::GameSpentMovesScript(), int(sample::kGameSpentMovesSteps.frames));
    ASSERT_EQ(run.status, 0) << run.log;
    const std::vector<std::string> lines = GameLines(run.log);
    ExpectInOrder(lines, {"^Game: level 6 Crossroads started", "^Game: a wave fired, 0 moves left$", "^Game: cue spread at frame",
                             "^Game: cue fail at frame", "^Game: level 6 lost"});
    size_t spreads = 0;
    for (const std::string& line : lines)
    {
        spreads += line.find("cue spread") != std::string::npos;
        EXPECT_EQ(line.find(" lit, "), std::string::npos) << line;
        EXPECT_EQ(line.find("level 6 won"), std::string::npos) << line;
    }
    EXPECT_EQ(spreads, 1u);
}

// A finger dragged across level 6's board and lifted over a cell fires no wave there and spends no move: the tap on
// the right cell after it still has the level's one move, and wins.
TEST_F(GameStageRun, ADragAcrossTheBoardSpendsNoMove)
{
    const GameRun run = PlayOnWholeHome("board-drag", sample::GameBoardDragScript(), int(sample::kGameBoardDragSteps.frames));
    ASSERT_EQ(run.status, 0) << run.log;
    const std::vector<std::string> lines = GameLines(run.log);
    ExpectInOrder(lines, {"^Game: level 6 Crossroads started", "^Game: a wave fired, 0 moves left$", "^Game: cue spread at frame " +
                             std::to_string(sample::kGameBoardDragSteps.cell + 4) + "$", "^Game: level 6 won"});
    size_t waves = 0;
    for (const std::string& line : lines)
        waves += line.find("a wave fired") != std::string::npos;
    EXPECT_EQ(waves, 1u);
}

// Level 8's green ring counts only a wave running past its piece on a line beside it: the four-way wave of the cell
// below runs through the piece and lights nothing; that cell's Left, a moment later, touches the piece on its first
// step (while its effect from the wave before is still showing), and lights it.
TEST_F(GameStageRun, AWaveThroughThePieceLeavesTheGreenRingUnlitAndOneBesideItLightsIt)
{
    ASSERT_EQ(Whole(0).status, 0);
    const std::filesystem::path home = folder->Path() / "beside-home";
    std::filesystem::copy(folder->Path() / "whole-home-0", home, std::filesystem::copy_options::recursive);
    const GameRun run = Play("beside", folder->WriteFile("beside.jsonl", sample::GameBesideScript()), int(sample::kGameBesideSteps.frames), home);
    ASSERT_EQ(run.status, 0) << run.log;
    const std::vector<std::string> lines = GameLines(run.log);
    ExpectInOrder(lines, {"^Game: level 8 Down and Up started", "^Game: a piece of kind 2 on cell 20$", "^Game: cell 65 lit, 1 of 3$",
                             "^Game: a wave fired, 3 moves left$", "^Game: a piece of kind 3 on cell 29$", "^Game: cell 20 lit, 2 of 3$"});
    bool placedLeft = false;
    for (const std::string& line : lines)
    {
        placedLeft = placedLeft || line.find("a piece of kind 3") != std::string::npos;
        if (!placedLeft)
        {
            EXPECT_EQ(line.find("cell 20 lit"), std::string::npos) << line;
        }
        EXPECT_EQ(line.find("level 8 won"), std::string::npos) << line;
    }
}

// On the host's tall (19.5:9) and wide (4:3) profiles the screens are laid out as on the default one: the intro's
// OK, the title's Play and the map's first marker take their taps where they show (at that screen's points), level 1
// starts with its ball and goal in view, and no white text touches the screen's sides on any of these screens.
TEST_F(GameStageRun, OnTheTallAndTheWideProfileTheScreensTakeTheirTapsAndKeepTheirTextOnTheScreen)
{
    struct Profile
    {
        const char* file;
        double wide, high, scale;
    };
    for (const Profile& profile : {Profile{"tall-19.5x9.plist", 414.0, 896.0, 2.0}, Profile{"wide-4x3.plist", 768.0, 1024.0, 2.0}})
    {
        SCOPED_TRACE(profile.file);
        // An overlay point (camera size 12: its 24 units span the screen's height) at this screen's points.
        const auto tap = [&](int frame, sample::GameButtonPlace at) {
            const double perUnit = profile.high / (2.0 * sample::kGameOverlaySize);
            char text[300];
            const double x = profile.wide / 2.0 + at.x * perUnit, y = profile.high / 2.0 - at.y * perUnit;
            std::snprintf(text, sizeof text,
                "{\"frame\":%d,\"type\":\"touch\",\"touches\":[{\"id\":1,\"phase\":\"began\",\"x\":%.1f,\"y\":%.1f}]}\n"
                "{\"frame\":%d,\"type\":\"touch\",\"touches\":[{\"id\":1,\"phase\":\"ended\",\"x\":%.1f,\"y\":%.1f}]}\n",
                frame, x, y, frame + 2, x, y);
            return std::string(text);
        };
        // The map looks at the newest open level's marker, at the screen's centre.
        const std::string script = tap(20, sample::kGameIntroOk) + tap(40, sample::kGameTitlePlay) + tap(60, {0.0f, 0.0f});
        const std::string name = std::string("profile-") + profile.file;
        GameRun run;
        run.frames = folder->Path() / (name + "-frames");
        const std::filesystem::path log = folder->Path() / (name + ".log");
        run.status = RunWithLog(ORVAN_PLAYER_PATH,
            {app.string(), "--host-device-file", std::string(ORVAN_DEVICE_PROFILES) + "/" + profile.file, "--host-frames", "100",
                "--host-input", folder->WriteFile(name + ".jsonl", script).string(), "--host-seed", "1", "--host-home",
                (folder->Path() / (name + "-home")).string(), "--host-capture", run.frames.string(), "--host-capture-frames",
                "15,35,55,90"},
            log);
        run.log = ReadWholeFile(log);
        ASSERT_EQ(run.status, 0) << run.log;
        ExpectInOrder(GameLines(run.log), {"^Game: title shown", "^Game: map shown with 1 of", "^Game: level 1 Spring Ledge started"});
        for (int frame : {15, 35, 55, 90})
        {
            SCOPED_TRACE(frame);
            const Image image = ReadRgbaFrame(run.frames / FrameName(frame));
            ASSERT_EQ(image.width, uint32_t(profile.wide * profile.scale));
            ASSERT_EQ(image.height, uint32_t(profile.high * profile.scale));
            EXPECT_EQ(WhiteAtTheSides(image), 0u);
        }
        const Image level = ReadRgbaFrame(run.frames / FrameName(90));
        EXPECT_GT(CountColour(level, 255, 100, 190), 600u);
        EXPECT_GT(CountColour(level, 120, 240, 90), 200u);
    }
}

TEST_F(GameStageRun, TheSettingsAreKeptForTheNextRunMusicLoopsAndSoundOffSilencesEveryCue)
{
    const std::filesystem::path home = folder->Path() / "settings-home";
    const GameRun first = Play("settings-first", folder->WriteFile("settings-first.jsonl", sample::GameSettingsFirstScript()),
        int(sample::kGameSettingsFrames), home);
    ASSERT_EQ(first.status, 0) << first.log;
    ExpectInOrder(GameLines(first.log), {"^Game: title shown; sound on, music off, speed 1x$", "^Game: settings shown",
                                            "^Game: music on", "^Game: speed 2x", "^Game: settings closed"});
    // The loop sounds on from its tap to the end, with no stretch of silence (its notes follow one another).
    const std::vector<float> loud = LeftChannel(first.wave);
    const double end = double(sample::kGameSettingsFrames - 2) / 30.0;
    for (double t = 70.0 / 30.0; t + 0.1 < end; t += 0.1)
        EXPECT_GT(Peak(loud, t, t + 0.1), 0.02f) << "silent at " << t << " s";

    const GameRun next = Play("settings-next", folder->WriteFile("settings-next.jsonl", sample::GameSettingsNextScript()),
        int(sample::kGameSettingsFrames), home);
    ASSERT_EQ(next.status, 0) << next.log;
    EXPECT_EQ(next.log.find("Flow: intro opened"), std::string::npos) << "the intro shows once";
    const std::vector<std::string> lines = GameLines(next.log);
    ExpectInOrder(lines, {"^Game: title shown; sound on, music on, speed 2x$", "^Game: settings shown", "^Game: sound off",
                             "^Game: settings closed", "^Game: map shown", "^Game: level 1 Spring Ledge started",
                             "^Game: time runs at 2x$"});
    // From the tap that switched it off, every cue is silent, and so is the music.
    bool off = false;
    size_t muted = 0;
    for (const std::string& line : lines)
    {
        off = off || line == "Game: sound off";
        if (off && line.find("Game: cue ") == 0)
        {
            EXPECT_NE(line.find(" muted "), std::string::npos) << line;
            ++muted;
        }
    }
    EXPECT_GE(muted, 3u);
    std::istringstream in(next.log);
    double start = -1.0, silentFrom = -1.0;
    for (std::string line; std::getline(in, line);)
    {
        if (start < 0.0 && line.find("Built from '") != std::string::npos)
            start = Seconds(line);
        if (silentFrom < 0.0 && line.find("] Game: sound off") != std::string::npos)
            silentFrom = Seconds(line) - start;
    }
    ASSERT_GE(silentFrom, 0.0);
    const std::vector<float> quiet = LeftChannel(next.wave);
    ASSERT_FALSE(quiet.empty());
    EXPECT_GT(Peak(quiet, 0.0, silentFrom - 0.1), 0.02f) << "the kept music plays from the start";
    EXPECT_LT(Peak(quiet, silentFrom + 1.0 / 30.0, double(quiet.size()) / kRate), 1e-4f);
}
}

namespace game_stage_run
{
// On the home the whole game left (the map looking at level 8): a drag brings the earlier markers into view and a
// tap on one plays its level. A paused level leaves no way to play on under its panel: level 5's numbered targets
// hide and take no tap until Resume (the three taps in order win it only after it), and a pinch while level 4 is
// paused zooms nothing, so the panel's Resume still takes its tap.
TEST_F(GameStageRun, AMapDragReachesEveryLevelAndAPausedLevelTakesNoTapOrPinchUntilResume)
{
    ASSERT_EQ(Whole(0).status, 0);
    const std::filesystem::path home = folder->Path() / "paused-home";
    std::filesystem::copy(folder->Path() / "whole-home-0", home, std::filesystem::copy_options::recursive);
    const sample::GamePausedPlaySteps& at = sample::kGamePausedPlaySteps;
    // Level 5 before its pause and while paused; its win panel; level 4 paused before and after the pinch.
    const int playing = int(at.pauseFive) - 5, paused = int(at.resumeFive) - 5, won = int(at.winMap) - 5;
    const int beforePinch = int(at.pinch) - 5, afterPinch = int(at.resumeFour) - 5;
    std::string captures;
    for (int frame : {playing, paused, won, beforePinch, afterPinch})
        captures += (captures.empty() ? "" : ",") + std::to_string(frame);
    const GameRun run = Play("paused", folder->WriteFile("paused.jsonl", sample::GamePausedPlayScript()), int(at.frames), home, captures);
    ASSERT_EQ(run.status, 0) << run.log;
    const std::vector<std::string> lines = GameLines(run.log);
    ExpectInOrder(lines, {"^Game: map shown with 8 of 8 levels open", "^Game: level 5 Tap Order started", "^Game: paused$",
                             "^Game: resumed$", "^Game: tap 1 in order$", "^Game: tap 2 in order$", "^Game: tap 3 in order$",
                             "^Game: the lid opened$", "^Game: level 5 won", "^Game: map shown with 8 of 8 levels open",
                             "^Game: level 4 Wide View started", "^Game: paused$", "^Game: resumed$"});
    bool held = false;
    for (const std::string& line : lines)
    {
        // Each drag goes down and lifts over a marker: no level but the two tapped starts.
        EXPECT_TRUE(line.find(" started at") == std::string::npos || line.find("level 5 ") != std::string::npos ||
                    line.find("level 4 ") != std::string::npos)
            << line;
        held = line == "Game: paused" ? true : line == "Game: resumed" ? false : held;
        if (held)
        {
            EXPECT_EQ(line.find(" order"), std::string::npos) << line;
            EXPECT_EQ(line.find("lid"), std::string::npos) << line;
        }
    }
    // The targets' teal shows while level 5 is played, and neither under the pause panel nor under the win panel.
    const auto teal = [&](int frame) {
        const Image image = ReadRgbaFrame(run.frames / FrameName(frame));
        EXPECT_FALSE(image.rgba.empty()) << frame;
        return CountColour(image, 40, 170, 160);
    };
    EXPECT_GT(teal(playing), 2000u);
    EXPECT_EQ(teal(paused), 0u);
    EXPECT_EQ(teal(won), 0u);
    // Nothing moves while paused, the view's size neither.
    const std::string before = ReadWholeFile(run.frames / FrameName(beforePinch));
    EXPECT_TRUE(!before.empty() && before == ReadWholeFile(run.frames / FrameName(afterPinch)));
}
}

namespace game_stage_run
{
// A tap on an open marker sounds as it lands (its release), not when its level starts half a second later; a second
// tap before then (a double tap) neither sounds nor starts the level over.
TEST_F(GameStageRun, AMarkerTapSoundsWhenItLandsAndADoubleTapStartsItsLevelOnce)
{
    const auto tapsAndStarts = [](const std::vector<std::string>& lines) {
        std::pair<size_t, size_t> counts{0, 0};
        bool mapShown = false;
        for (const std::string& line : lines)
        {
            mapShown = mapShown || line.find("map shown with 1 of") != std::string::npos;
            counts.first += mapShown && counts.second == 0 && line.find("cue tap") != std::string::npos;
            counts.second += line.find("level 1 Spring Ledge started") != std::string::npos;
        }
        return counts;
    };
    const GameRun& run = Whole(0);
    ASSERT_EQ(run.status, 0) << run.log;
    const std::string landed = std::to_string(sample::kGameFirstMarkerFrame + 4);
    ExpectInOrder(GameLines(run.log), {"^Game: map shown with 1 of", "^Game: cue tap at frame " + landed + "$", "^Game: level 1 Spring Ledge started"});
    EXPECT_EQ(tapsAndStarts(GameLines(run.log)), std::make_pair(size_t(1), size_t(1)));

    // The whole script's opening, then the first marker tapped twice, six frames apart.
    std::string script, again;
    std::istringstream whole(ReadWholeFile(app / "input.jsonl"));
    for (std::string line; std::getline(whole, line);)
    {
        const size_t at = line.find("\"frame\":");
        const int frame = at != std::string::npos ? std::stoi(line.substr(at + 8)) : -1;
        if (frame < 0 || frame > int(sample::kGameFirstMarkerFrame) + 2)
            continue;
        script += line + "\n";
        if (frame >= int(sample::kGameFirstMarkerFrame))
            again += std::regex_replace(line, std::regex(R"("frame":\d+)"), "\"frame\":" + std::to_string(frame + 6)) + "\n";
    }
    script += again;
    const GameRun twice = Play("double-tap", folder->WriteFile("double-tap.jsonl", script), 130, folder->Path() / "double-tap-home");
    ASSERT_EQ(twice.status, 0) << twice.log;
    EXPECT_EQ(tapsAndStarts(GameLines(twice.log)), std::make_pair(size_t(1), size_t(1))) << twice.log;
}
}

namespace game_stage_run
{
// Once a marker's tap is taken the map's Settings takes none (its panel would show until the level started over it),
// and the map the HUD's Map goes back to shows its markers.
TEST_F(GameStageRun, TheMapsSettingsTakesNoTapOnceAMarkersLevelIsStarting)
{
    const sample::GameMarkerThenSettingsSteps& at = sample::kGameMarkerThenSettingsSteps;
    const int mapFrame = int(at.frames) - 10;
    const GameRun run = Play("marker-then-settings", folder->WriteFile("marker-then-settings.jsonl", sample::GameMarkerThenSettingsScript()),
        int(at.frames), folder->Path() / "marker-then-settings-home", std::to_string(mapFrame));
    ASSERT_EQ(run.status, 0) << run.log;
    const std::vector<std::string> lines = GameLines(run.log);
    ExpectInOrder(lines, {"^Game: map shown with 1 of", "^Game: level 1 Spring Ledge started", "^Game: map shown with 1 of"});
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("settings shown"), std::string::npos) << line;
    // The open marker's yellow disc at the screen's centre, where the map looks.
    const Image map = ReadRgbaFrame(run.frames / FrameName(mapFrame));
    ASSERT_FALSE(map.rgba.empty());
    EXPECT_GT(CountColour(map, 250, 200, 40), 2000u);
}
}

namespace game_stage_run
{
// A finger that drags and lifts over a button does not press it: level 1's ball let go over the HUD's Map leaves the
// level on, a drag onto Pause pauses nothing and one onto the pause panel's Resume resumes nothing; the taps do.
TEST_F(GameStageRun, ADragThatLiftsOverAButtonPressesNothingWhileATapDoes)
{
    const sample::GameDragsOntoButtonsSteps& at = sample::kGameDragsOntoButtonsSteps;
    const GameRun run = Play("drags-onto-buttons", folder->WriteFile("drags-onto-buttons.jsonl", sample::GameDragsOntoButtonsScript()),
        int(at.frames), folder->Path() / "drags-onto-buttons-home");
    ASSERT_EQ(run.status, 0) << run.log;
    const std::vector<std::string> lines = GameLines(run.log);
    ExpectInOrder(lines, {"^Game: level 1 Spring Ledge started", "^Game: cue tap at frame " + std::to_string(at.pause + 4) + "$",
                             "^Game: paused$", "^Game: cue tap at frame " + std::to_string(at.resume + 4) + "$", "^Game: resumed$"});
    size_t maps = 0, pauses = 0, resumes = 0;
    for (const std::string& line : lines)
    {
        maps += line.find("map shown") != std::string::npos;
        pauses += line == "Game: paused";
        resumes += line == "Game: resumed";
    }
    EXPECT_EQ(maps, 1u);
    EXPECT_EQ(pauses, 1u);
    EXPECT_EQ(resumes, 1u);
}
}
