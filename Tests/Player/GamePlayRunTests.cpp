// Stage game in the real player, played as a person plays it where the whole game's script does not go: a drag that
// lifts over the intro's OK.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Player/ProgramRuns.h"
#include "Tests/Player/RgbaFrames.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/GameStageData.h"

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

    // The script played for frames on a fresh home of its own, seeded, the frames listed captured.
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
    std::vector<std::string> taken;
    for (const std::string& line : run.lines)
        if (line.rfind("cue ", 0) == 0 || line.rfind("map shown", 0) == 0)
            taken.push_back(line);
    // Each tap is heard four frames after it goes down: the OK's, then the title's Play.
    const std::string tap = "cue tap at frame " + std::to_string(at.tap + 4), play = "cue tap at frame " + std::to_string(at.play + 4);
    EXPECT_EQ(taken, (std::vector<std::string>{tap, play, "map shown with 1 of 8 levels open at frame " + std::to_string(at.play + 4)}))
        << Joined(run.lines);
}
}
