// The player program as a user runs it: its usage and version, a clean run of the sample data, runs that
// write the same bytes twice, the wave output and the real clock.
#include <gtest/gtest.h>

#include "Tests/Player/PlayerRunSupport.h"

namespace
{
using namespace player_runs;

TEST_F(PlayerRunTest, HelpListsTheAppFolderAndEveryOptionAndStartsNothing)
{
    const ProgramRun run = Player({"--help"}, "help.log");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.output.starts_with("usage: orvan-player APP_FOLDER [engine options] [--host-* options]\n"))
        << run.output;
    for (const char* engineOption : {"-batchmode", "-nographics"})
        EXPECT_NE(run.output.find(std::string("  ") + engineOption), std::string::npos) << engineOption;
    for (const host::player::HostOptionHelp& option : host::player::HostOptionsHelp())
    {
        EXPECT_FALSE(option.text.empty()) << option.name << " has no help line";
        EXPECT_NE(run.output.find("  " + option.name), std::string::npos) << option.name;
    }
    EXPECT_EQ(run.output.find("Built from"), std::string::npos) << "the engine started";
}

// Without any argument the player prints its usage and fails as for a bad command line; --version prints the
// engine's version and starts nothing.
TEST_F(PlayerRunTest, NoArgumentPrintsTheUsageAndFailsAndVersionPrintsTheEngineVersion)
{
    const ProgramRun bare = RunProgram(ORVAN_PLAYER_PATH, {}, folder / "bare.log");
    EXPECT_EQ(bare.status, 2);
    EXPECT_TRUE(bare.output.starts_with("usage: orvan-player APP_FOLDER")) << bare.output;
    const ProgramRun version = Player({"--version"}, "version.log");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, std::string("orvan-player ") + kEngineVersionText + "\n");
}

TEST_F(PlayerRunTest, TheSampleRunReportsNoProgrammingErrorAndLogsNoError)
{
    const ProgramRun run = Player({"--host-frames", "10"}, "run.log");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Initialize engine version: "), std::string::npos) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex(R"(Assertion failure|\b[Ee]rror\b|ERROR|No Info.plist)")),
              std::vector<std::string>{})
        << run.output;
}

TEST_F(PlayerRunTest, TwoRunsWithTheSameOptionsDataAndInputWriteTheSameBytes)
{
    // Touches, a pause and a resume, so game time, input and the pause path all take part.
    std::ofstream(folder / "input.jsonl")
        << "{\"frame\": 3, \"type\": \"touch\", \"touches\": [{\"id\": 1, \"phase\": \"began\", \"x\": 100, \"y\": 200}]}\n"
           "{\"frame\": 5, \"type\": \"touch\", \"touches\": [{\"id\": 1, \"phase\": \"ended\", \"x\": 120, \"y\": 220}]}\n"
           "{\"frame\": 8, \"type\": \"app\", \"event\": \"resign-active\"}\n"
           "{\"frame\": 10, \"type\": \"app\", \"event\": \"become-active\"}\n";
    const auto runOnce = [&](const std::string& name) {
        std::filesystem::remove_all(folder / "home");
        std::filesystem::remove_all(folder / "frames");
        const ProgramRun run = Player({"--host-frames", "24", "--host-capture", (folder / "frames").string(),
                                "--host-capture-frames", "every:6", "--host-input", (folder / "input.jsonl").string(),
                                "--host-seed", "7", "--host-home", (folder / "home").string()},
                               name + ".log");
        EXPECT_EQ(run.status, 0) << run.output;
        std::filesystem::rename(folder / "frames", folder / name);
        return WithoutProcessFacts(run.output);
    };
    const std::string first = runOnce("first");
    const std::string second = runOnce("second");
    EXPECT_EQ(first, second);
    EXPECT_NE(first.find("-> applicationWillResignActive()\n-> applicationDidBecomeActive()"), std::string::npos) << first;

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "first"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names, (std::vector<std::string>{"frame-000006.png", "frame-000012.png", "frame-000018.png",
                                               "frame-000024.png"}));
    for (const std::string& name : names)
        EXPECT_EQ(ReadFile(folder / "first" / name), ReadFile(folder / "second" / name)) << name;
}

TEST_F(PlayerRunTest, AWaveOutputRunWritesTheBlocksItsFramesMadeDueTheSameBytesTwice)
{
    const auto runOnce = [&](const std::string& name) {
        const std::filesystem::path wave = folder / (name + ".wav");
        const ProgramRun run = Player({"--host-frames", "30", "--host-audio", "wave:" + wave.string()}, name + ".log");
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(LinesMatching(run.output, std::regex(R"(\b[Ee]rror\b|FMOD)")), std::vector<std::string>{}) << run.output;
        return ReadFile(wave);
    };
    const std::string first = runOnce("first");
    EXPECT_EQ(first, runOnce("second"));
    ASSERT_GT(first.size(), 44u);
    const auto u16 = [&](size_t at) { return static_cast<uint8_t>(first[at]) | static_cast<uint8_t>(first[at + 1]) << 8; };
    const auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at)) | static_cast<uint32_t>(u16(at + 2)) << 16; };
    EXPECT_EQ(first.substr(0, 4), "RIFF");
    EXPECT_EQ(u16(20), 3);       // float samples
    EXPECT_EQ(u16(22), 2);       // stereo, the default speaker mode
    EXPECT_EQ(u32(24), 48000u);
    // 30 presented frames are the start-up's first one and 29 display ticks at 30 a second: 29/30 s made
    // 45 whole blocks of 1024 frames due; nothing plays, so every sample is silent.
    EXPECT_EQ(u32(40), 45u * 1024 * 2 * 4);
    EXPECT_EQ(first.size(), 44u + 45 * 1024 * 2 * 4);
    EXPECT_EQ(first.find_first_not_of('\0', 44), std::string::npos);
}

// With the real clock the script's frames are delivered as they come: the taps and the buttons reach the level
// on the frames the virtual clock gives them. The tap on the pulse target is checked where the engine hears it (its
// mouse events, frame by frame), not by the game's tap handler: whether a modal panel covers the target by then
// depends on how far the level's bodies rolled in wall-clock time. The script's time-due events (the trip to the
// background and back) are left out: on the real clock they land on whichever frame the wall reaches, and leaving
// runs a frame of its own, which moves every later frame number.
TEST(LevelRealClockRun, TheRealClockPlaysTheScriptsFrames)
{
    orvan::test::TempFolder folder;
    const std::filesystem::path app = folder / "app";
    const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"level", app.string()}, folder / "data.log");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::filesystem::path input = folder / "frame-input.jsonl";
    {
        std::ifstream script(app / "input.jsonl");
        std::ofstream framesOnly(input);
        size_t timed = 0;
        for (std::string line; std::getline(script, line);)
        {
            if (line.find("\"t\":") != std::string::npos)
                ++timed;
            else
                framesOnly << line << "\n";
        }
        ASSERT_GT(timed, 0u) << "the level's script has no time-due events to leave out";
    }
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
        {app.string(), "--host-clock", "real", "--host-frames", "250", "--host-input", input.string(),
            "--host-seed", "1", "--host-home", (folder / "home").string()},
        folder / "real.log");
    ASSERT_EQ(run.status, 0) << run.output;
    // What the level heard, first: a sanitizer's full log is too long for a CI page.
    const std::vector<std::string> heard =
        LinesMatching(run.output, std::regex(R"(\] (Flow: |Mouse: |Board: cell|Level: [A-Za-z]+ (tap heard|goal)))"));
    std::string digest;
    for (const std::string& line : heard)
        digest += line.substr(line.find("] ") + 2) + "\n";
    for (const char* line : {"Mouse: PulseTarget down at frame 242", "Mouse: PulseTarget up as button at frame 244",
             "Board: cell 29 selected, empty", "Flow: time scale 2.00", "Flow: level starting"})
        EXPECT_NE(digest.find(line), std::string::npos) << line << "\n" << digest << "\n" << run.output;
    EXPECT_EQ(run.output.find("dropped"), std::string::npos) << digest << "\n" << run.output;
}
}  // namespace
