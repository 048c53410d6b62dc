// Stage game in the real player, played as a person plays it where the whole game's script does not go: a drag that
// lifts over the intro's OK, the level map's markers along the whole map, taps on level 5's targets again, and a pinch
// on the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Player/ProgramRuns.h"
#include "Tests/Player/RgbaFrames.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/GameStageData.h"
#include "Tools/SampleData/GameStageLevels.h"

namespace game_play_run
{
namespace sample = orvan::sample;
using orvan::test::ReadWholeFile;

struct Played
{
    int status = -1;
    std::vector<std::string> lines;   // the log's "Game: " lines, without their time stamps
    std::filesystem::path frames;
};

class GamePlayRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new orvan::test::TempFolder();
        app = folder->Path() / "game";
        ASSERT_EQ(orvan::test::RunWithLog(ORVAN_SAMPLE_DATA_TOOL, {sample::kGameStageName, app.string()}, folder->Path() / "data.log"), 0)
            << ReadWholeFile(folder->Path() / "data.log");
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    // The script played as Run plays it, on a home of its own where every level is open and the intro was seen, as
    // the whole game's script leaves it.
    static Played RunWithEveryLevelOpen(const std::string& name, const std::string& script, uint64_t frames)
    {
        std::string keys = "<key>HighestLevel</key><integer>" + std::to_string(std::size(sample::kGameLevels) + 1) +
                           "</integer><key>IntroSeen</key><integer>1</integer>";
        for (const sample::GameLevelSpec& level : sample::kGameLevels)
            keys += std::string("<key>") + level.name + "</key><integer>1</integer>";
        const std::filesystem::path preferences = folder->Path() / (name + "-home") / "Library" / "Preferences";
        std::filesystem::create_directories(preferences);
        std::ofstream(preferences / "org.orvan.sample.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" << keys << "</dict></plist>\n";
        return Run(name, script, frames);
    }

    // The script played for frames on the home of its name (fresh unless made before), seeded, the frames listed
    // captured.
    static Played Run(const std::string& name, const std::string& script, uint64_t frames, const std::string& captures = "")
    {
        Played run;
        run.frames = folder->Path() / (name + "-frames");
        std::vector<std::string> arguments = {app.string(), "--host-frames", std::to_string(frames), "--host-input",
            folder->WriteFile(name + ".jsonl", script).string(), "--host-seed", "1", "--host-home", (folder->Path() / (name + "-home")).string()};
        if (!captures.empty())
            arguments.insert(arguments.end(), {"--host-capture", run.frames.string(), "--host-capture-frames", captures});
        const std::filesystem::path log = folder->Path() / (name + ".log");
        run.status = orvan::test::RunWithLog(ORVAN_PLAYER_PATH, arguments, log);
        std::istringstream in(ReadWholeFile(log));
        for (std::string line; std::getline(in, line);)
            if (const size_t at = line.find("] Game: "); at != std::string::npos)
                run.lines.push_back(line.substr(at + 8));
        return run;
    }

    static orvan::test::TempFolder* folder;
    static std::filesystem::path app;
};

orvan::test::TempFolder* GamePlayRun::folder = nullptr;
std::filesystem::path GamePlayRun::app;

// The lines that start with one of the prefixes, in their order.
std::vector<std::string> Starting(const std::vector<std::string>& lines, std::initializer_list<const char*> prefixes)
{
    std::vector<std::string> kept;
    for (const std::string& line : lines)
        for (const char* prefix : prefixes)
            if (line.rfind(prefix, 0) == 0)
            {
                kept.push_back(line);
                break;
            }
    return kept;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The intro's OK takes a tap, not the lift of a finger that dragged onto it: the intro stays, and the title's Play
// under it is not pressed by the next tap either.
TEST_F(GamePlayRun, ADragLiftedOverTheIntrosOkClosesNothingWhileATapDoes)
{
    const sample::GameIntroDragSteps& at = sample::kGameIntroDragSteps;
    const Played run = Run("intro-drag", sample::GameIntroDragScript(), at.frames);
    ASSERT_EQ(run.status, 0) << Joined(run.lines);
    // Each tap is heard four frames after it goes down: the OK's, then the title's Play.
    const std::string tap = "cue tap at frame " + std::to_string(at.tap + 4), play = "cue tap at frame " + std::to_string(at.play + 4);
    EXPECT_EQ(Starting(run.lines, {"cue ", "map shown"}),
        (std::vector<std::string>{tap, play, "map shown with 1 of 8 levels open at frame " + std::to_string(at.play + 4)}))
        << Joined(run.lines);
}

// The white (text's) pixels next to a marker disc's fill, open (yellow) or locked (grey): a label over the disc.
size_t TextOnDiscs(const orvan::test::RgbaFrame& frame)
{
    const auto near = [](const uint8_t* p, int r, int g, int b) {
        return std::abs(p[0] - r) <= 12 && std::abs(p[1] - g) <= 12 && std::abs(p[2] - b) <= 12;
    };
    const auto fill = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = frame.At(x, y);
        return near(p, 250, 200, 40) || near(p, 120, 120, 130);
    };
    size_t count = 0;
    for (uint32_t y = 2; y + 2 < frame.height; ++y)
        for (uint32_t x = 2; x + 2 < frame.width; ++x)
        {
            const uint8_t* p = frame.At(x, y);
            if (p[0] < 230 || p[1] < 230 || p[2] < 230)
                continue;
            count += fill(x - 2, y) || fill(x + 2, y) || fill(x, y - 2) || fill(x, y + 2);
        }
    return count;
}

// Along the whole map, first run (one level open): every marker's disc shows whole, no number or name over it, and
// each marker's number stands under its disc.
TEST_F(GamePlayRun, AlongTheWholeMapNoMarkersLabelStandsOverItsDisc)
{
    const sample::GameMapAlongSteps& at = sample::kGameMapAlongSteps;
    std::vector<uint64_t> shots;
    std::string captures;
    for (uint64_t drag = 0; drag <= 3; ++drag)
    {
        shots.push_back(at.firstDrag - 5 + drag * at.dragEvery);
        captures += (captures.empty() ? "" : ",") + std::to_string(shots.back());
    }
    const Played run = Run("map-along", sample::GameMapAlongScript(), at.frames, captures);
    ASSERT_EQ(run.status, 0) << Joined(run.lines);
    for (uint64_t shot : shots)
    {
        const orvan::test::RgbaFrame frame = orvan::test::ReadRgbaFrame(run.frames / orvan::test::CapturedFrameName(int(shot)));
        ASSERT_FALSE(frame.rgba.empty()) << shot;
        EXPECT_EQ(TextOnDiscs(frame), 0u) << "frame " << shot;
    }
}

// A tap on a locked marker is heard and says why nothing starts; the open marker's tap then starts its level.
TEST_F(GamePlayRun, ALockedMarkersTapIsHeardAndStartsNothing)
{
    const sample::GameLockedMarkerSteps& at = sample::kGameLockedMarkerSteps;
    const Played run = Run("locked-marker", sample::GameLockedMarkerScript(), at.frames);
    ASSERT_EQ(run.status, 0) << Joined(run.lines);
    const std::vector<std::string> seen = Starting(run.lines, {"cue ", "level ", "Tilt Path"});
    const std::string locked = "cue tap at frame " + std::to_string(at.locked + 4), open = "cue tap at frame " + std::to_string(at.open + 4);
    ASSERT_GE(seen.size(), 5u) << Joined(run.lines);
    EXPECT_EQ(std::vector<std::string>(seen.begin() + 2, seen.begin() + 5),
        (std::vector<std::string>{locked, "Tilt Path is locked", open}))
        << Joined(run.lines);
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const std::string& line) { return line.find(" started at frame ") != std::string::npos; }), 1)
        << Joined(run.lines);
}

// A double tap on a numbered target, and a tap on the last one once the lid is open, are no taps out of order: they
// are heard, and the ball the right order let through is not pushed off.
TEST_F(GamePlayRun, ATargetTappedAgainBreaksNoOrder)
{
    const sample::GameTapOrderAgainSteps& at = sample::kGameTapOrderAgainSteps;
    const Played run = RunWithEveryLevelOpen("tap-again", sample::GameTapOrderAgainScript(), at.frames);
    ASSERT_EQ(run.status, 0) << Joined(run.lines);
    EXPECT_EQ(Starting(run.lines, {"tap ", "the lid opened"}), (std::vector<std::string>{"tap 1 in order", "tap 1 taken already",
                                                                   "tap 2 in order", "tap 3 in order", "the lid opened", "tap 3 taken already"}));
    EXPECT_EQ(Starting(run.lines, {"level 5 lost"}).size(), 0u) << Joined(run.lines);
    EXPECT_EQ(Starting(run.lines, {"level 5 won"}).size(), 1u) << Joined(run.lines);
    const std::string again = "cue tap at frame " + std::to_string(at.first + at.again + 4);
    EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), again), run.lines.end()) << Joined(run.lines);
}

// Fingers that pinch on a board level (where nothing zooms) are no tap on a cell or a button: two landing in one frame
// (read as a click of the first), the last finger of a pinch lifting alone over a cell, two landing with the first on
// Pause. The level's one move is left for the tap that wins it.
TEST_F(GamePlayRun, APinchOnTheBoardFiresNoWaveAndPressesNoButton)
{
    const sample::GameBoardPinchSteps& at = sample::kGameBoardPinchSteps;
    const Played run = RunWithEveryLevelOpen("board-pinch", sample::GameBoardPinchScript(), at.frames);
    ASSERT_EQ(run.status, 0) << Joined(run.lines);
    std::vector<std::string> taken = Starting(run.lines, {"a wave fired", "paused", "level 6 "});
    for (std::string& line : taken)
        line = line.substr(0, line.find(" at frame"));
    EXPECT_EQ(taken, (std::vector<std::string>{"level 6 Crossroads started", "a wave fired, 0 moves left", "level 6 won"}))
        << Joined(run.lines);
}
}
