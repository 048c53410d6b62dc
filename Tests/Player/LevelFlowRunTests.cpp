// The level's flow played by its buttons and saved progress, the services it starts, and the board's cells.
#include <gtest/gtest.h>

#include "Tests/Player/PlayerRunSupport.h"

namespace
{
using namespace player_runs;

// The play's services: the social stand-in is started and told of the activation at start and after the resume,
// the tap on the pulse target reaches it as mouse messages from the frame loop's mouse pass (press, then release
// over it, the pointer leaving it with the next touch elsewhere, the tap switch's), and going to the background schedules the reminder three days ahead.
TEST_F(LevelPlayRunTest, ThePlaysServicesStartAndThePulseTargetHearsTheMouse)
{
    const std::string& log = Played(runs.first);
    std::vector<std::string> lines;
    for (const std::string& line : LinesMatching(log, std::regex(R"(\] (Social kit: |Mouse: |Local notification scheduled for |Ads kit: ))")))
        lines.push_back(line.substr(line.find("] ") + 2));
    EXPECT_EQ(lines, (std::vector<std::string>{"Ads kit: initialise game orvan-puzzle-ios, test mode off",
                         "Social kit: initialised", "Social kit: app activation 1", "Social kit: app event social_app_activated",
                         "Mouse: PulseTarget down at frame 242", "Mouse: PulseTarget enter at frame 242",
                         "Mouse: PulseTarget over at frame 242", "Mouse: PulseTarget drag at frame 243",
                         "Mouse: PulseTarget up as button at frame 244", "Mouse: PulseTarget up at frame 244",
                         "Mouse: PulseTarget exit at frame 258",
                         // The next level's button begins "Second", which asks the placement.
                         "Ads kit: placement level-interstitial not ready", "Ads kit: placement level-interstitial not ready",
                         "Local notification scheduled for 2026-01-04 00:16:50 UTC: Your puzzles are waiting. Come back and play!",
                         "Social kit: app activation 2"}))
        << log;
    EXPECT_EQ(LinesMatching(log, std::regex(R"((AdsManager|SocialShare|SendMouseEvents).*not supported)")), std::vector<std::string>{})
        << log;
}

// Stage level's flow, played by its buttons: on a first run the intro opens and the map's three markers are locked;
// the restart starts the level through the director's steps in order; the speeds, the slow zone and the pause change
// the time scale; the piece reaches the goal, which finishes the level. The preferences written then are read back
// by the next run: the intro stays closed, the first two markers are unlocked and the play resumes on "Second".
class LevelFlowRunTest : public LevelPlayRunTest
{
protected:
    std::string PlayAt(const std::string& name, const std::filesystem::path& home, std::filesystem::path input = {})
    {
        if (input.empty())
            input = runs.Input();
        const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
            {runs.App().string(), "--host-frames", "330", "--host-input", input.string(),
                "--host-seed", "1", "--host-home", home.string()},
            folder / (name + ".log"));
        EXPECT_EQ(run.status, 0) << run.output;
        return run.output;
    }

    // The flow's lines and the goal's summary, in log order, without the process facts.
    static std::vector<std::string> FlowLines(const std::string& log)
    {
        std::vector<std::string> lines;
        for (const std::string& line : LinesMatching(log, std::regex(R"(\] (Flow: |Level Roll))")))
            lines.push_back(line.substr(line.find("] ") + 2));
        return lines;
    }

    static std::string Preferences(const std::filesystem::path& home)
    {
        return ReadFile(home / "Library" / "Preferences" / "org.orvan.sample.plist");
    }
};

TEST_F(LevelFlowRunTest, TheLevelStartsIsPlayedToTheGoalAndItsProgressIsReadBack)
{
    // The first run is the shared one on a fresh home; the next run reads back a copy of what it saved.
    ASSERT_EQ(runs.first.run.status, 0) << runs.first.run.output;
    const std::string& first = runs.first.run.output;
    const std::filesystem::path home = folder / "home";
    std::filesystem::copy(runs.first.home, home, std::filesystem::copy_options::recursive);
    EXPECT_EQ(LinesMatching(first, std::regex(R"(\b[Ee]rror\b|ERROR|Exception|receiver)")), std::vector<std::string>{})
        << first;
    const std::vector<std::string> expected = {
        "Flow: intro opened",
        "Flow: marker 1 First at (150.0, 0.0) locked",
        "Flow: marker 2 Second at (300.0, 0.0) locked",
        "Flow: marker 3 Third at (450.0, 0.0) locked",
        "Flow: notice begin",
        "Flow: time scale 2.00",
        "Flow: time scale 4.00",
        "Flow: time scale 6.00",
        "Flow: time scale 1.00",
        // The restart: the director's level start, step by step.
        "Flow: level starting",
        "Flow: level begin",
        "Flow: camera size 300",
        "Flow: camera position (0.00, 0.00, -10.00)",
        "Flow: first cell 40",
        "Flow: text A Roll to the goal",
        "Flow: text B None",
        // The level's help page is selected and the help popup closed.
        "Flow: popup closed",
        "Flow: sequence ended",
        "Flow: notice end",
        "Flow: level started",
        "Flow: level ready",
        "Flow: map focus (150.30, -0.04, 0.00)",
        "Flow: show level",
        "Flow: camera size 300",
        "Flow: camera position (0.00, 0.00, -10.00)",
        // The slow zone, the pause and the resume on the way down, then the goal's finish two seconds later.
        "Flow: time scale 0.50",
        "Flow: time scale 1.00",
        "Flow: time scale 0.00",
        "Flow: time scale 1.00",
        // The goal's message on the message panel: its primary button sends the goal event.
        "Flow: goal reached",
        "Level Roll to the goal done; started at 6.42 s, attempts: 0.",
        "Flow: limit 100",
        "Flow: level end",
        // The script's tap on the next level's button begins "Second" (its lines: the next test).
        "Flow: level starting",
    };
    const std::vector<std::string> lines = FlowLines(first);
    ASSERT_GE(lines.size(), expected.size()) << first;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + std::ptrdiff_t(expected.size())), expected) << first;
    // The delayed mover under the root: the resume after the pause gives it its attached object, and reaching the
    // goal of the first level takes it away.
    std::vector<std::string> hazard;
    for (const std::string& line : LinesMatching(first, std::regex(R"(\] Hazard: )")))
        hazard.push_back(line.substr(line.find("] ") + 2));
    EXPECT_EQ(hazard, (std::vector<std::string>{"Hazard: frame 190, attached", "Hazard: frame 194, removed"})) << first;
    const std::string saved = Preferences(home);
    // The first level is done and "Second", begun after it, is the highest and the last level played.
    for (const char* entry : {"<key>First</key>\n\t<integer>1</integer>", "<key>HighestLevel</key>\n\t<integer>2</integer>",
             "<key>IntroSeen</key>\n\t<integer>1</integer>", "<key>LastLevelName</key>\n\t<string>Second</string>"})
        EXPECT_NE(saved.find(entry), std::string::npos) << entry << "\n" << saved;

    // Read back: no intro, the first two markers unlocked, and the play resumes on "Second" (its camera size).
    const std::vector<std::string> second = FlowLines(PlayAt("second", home));
    ASSERT_GE(second.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(second.begin(), second.begin() + 3),
        (std::vector<std::string>{"Flow: marker 1 First at (150.0, 0.0) unlocked",
            "Flow: marker 2 Second at (300.0, 0.0) unlocked", "Flow: marker 3 Third at (450.0, 0.0) locked"}));
    EXPECT_EQ(std::count(second.begin(), second.end(), "Flow: intro opened"), 0);
    const auto size = std::find_if(second.begin(), second.end(), [](const std::string& l) { return l.starts_with("Flow: camera size"); });
    ASSERT_NE(size, second.end());
    EXPECT_EQ(*size, "Flow: camera size 400");
    EXPECT_EQ(std::count(second.begin(), second.end(), "Flow: level end"), 0);
    // The progress stays as it was; the script's tap on the sound toggle, which the first run switched off, switches
    // it on again.
    const std::string soundOff = "\t<key>SoundOn</key>\n\t<integer>0</integer>\n", soundOn = "\t<key>SoundOn</key>\n\t<integer>1</integer>\n";
    std::string progress = saved, readBack = Preferences(home);
    ASSERT_NE(progress.find(soundOff), std::string::npos) << progress;
    ASSERT_NE(readBack.find(soundOn), std::string::npos) << readBack;
    progress.erase(progress.find(soundOff), soundOff.size());
    readBack.erase(readBack.find(soundOn), soundOn.size());
    // The analytics session count is no progress: each run's session counts one more.
    const std::regex sessionCount(R"(\t<key>orvan\.player_session_count</key>\n\t<string>\d+</string>\n)");
    EXPECT_NE(readBack.find("<key>orvan.player_session_count</key>\n\t<string>2</string>"), std::string::npos) << readBack;
    EXPECT_EQ(std::regex_replace(readBack, sessionCount, ""), std::regex_replace(progress, sessionCount, ""));
}

// After the first level's end, the script's tap on the next level's button begins the level that follows on the
// map: "Second" has no built-in level, so its setup file is read back and played on the director's fixed level (its
// camera, its cell list parsed by the board's mode controller), the map moves on to marker 2, and the progress saved
// says so. The frames show it: the first level's piece goes with its level, and the HUD names "Second" and its goal.
TEST_F(LevelFlowRunTest, TheNextLevelIsReadFromItsSetupFileAndStarted)
{
    const std::string& log = Played(runs.first);
    EXPECT_EQ(LinesMatching(log, std::regex(R"(\b[Ee]rror\b|ERROR|Exception|receiver)")), std::vector<std::string>{}) << log;
    std::vector<std::string> lines = FlowLines(log);
    const auto end = std::find(lines.begin(), lines.end(), "Flow: level end");
    ASSERT_NE(end, lines.end()) << log;
    EXPECT_EQ(std::vector<std::string>(end + 1, lines.end()),
        (std::vector<std::string>{"Flow: level starting", "Flow: level begin", "Flow: camera size 400",
            "Flow: camera position (0.00, 2.00, -10.00)", "Flow: cell list 40,41,42", "Flow: first cell 40",
            "Flow: popup closed", "Flow: sequence ended", "Flow: notice end", "Flow: level started", "Flow: level ready",
            "Flow: map focus (300.23, 0.20, 0.00)"}))
        << log;
    EXPECT_NE(log.find("Loaded level Second from " + (runs.App() / "Data" / "Raw" / "level_Second.json").string()),
        std::string::npos)
        << log;
    const std::string saved = Preferences(runs.first.home);
    for (const char* entry : {"<key>HighestLevel</key>\n\t<integer>2</integer>", "<key>LastLevelName</key>\n\t<string>Second</string>"})
        EXPECT_NE(saved.find(entry), std::string::npos) << entry << "\n" << saved;
    EXPECT_TRUE(PoseAt(log, "PlayerPiece", 300).found) << log;
    EXPECT_FALSE(PoseAt(log, "PlayerPiece", 330).found) << log;

    // The HUD's goal label: "Roll to the goal" at frame 300, the wider "Slide into the goal" (under a wider "Second")
    // at 330; the last level's setup file holds its own goal too.
    using namespace orvan::sample;
    EXPECT_EQ(std::string(kLevelGoalTexts[0]), "Roll to the goal");
    EXPECT_EQ(std::string(kLevelGoalTexts[1]), "Slide into the goal");
    const std::string third = ReadFile(runs.App() / "Data" / "Raw" / "level_Third.json");
    EXPECT_NE(third.find(kLevelGoalTexts[2]), std::string::npos) << third;
    EXPECT_EQ(third.find(Game::FlowText::ExportDefaultTextA), std::string::npos) << third;
    HudInk name[2], goal[2];
    for (int i = 0; i < 2; ++i)
    {
        const int number = i == 0 ? 300 : 330;
        char file[32];
        std::snprintf(file, sizeof file, "frame-%06d.png", number);
        const RgbaImage frame = ReadPng(runs.first.frames / file);
        const LoggedPose camera = PoseAt(log, "Main Camera", number);
        ASSERT_TRUE(camera.found) << log;
        name[i] = HudInkIn(frame, camera.cameraSize, kLevelNameLabelX, kLevelNameLabelY, 0.5f, 0.14f);
        goal[i] = HudInkIn(frame, camera.cameraSize, kLevelNameLabelX, kLevelGoalLabelY, 1.2f, 0.14f);
        ASSERT_GT(name[i].pixels, 80u) << number;
    }
    EXPECT_GT(name[1].right - name[1].left, name[0].right - name[0].left);
    EXPECT_GT(goal[1].right - goal[1].left, 1.1f * (goal[0].right - goal[0].left));
}

// Every begun level asks the advertising stand-in for its placement: ready from frame 60 on, a tap on the next
// level's button at frame 20 records that nothing was ready, one at frame 100 shows the advertisement.
TEST_F(LevelFlowRunTest, TheNextLevelsButtonShowsAnAdvertisementOnceThePlacementIsReady)
{
    const std::filesystem::path input = folder / "ads.jsonl";
    std::ofstream(input) << orvan::sample::NextLevelTapLines(20, orvan::sample::kLevelCameraSize)
                         << orvan::sample::NextLevelTapLines(100, orvan::sample::kLevelCameraSize);
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
        {runs.App().string(), "--host-frames", "120", "--host-input", input.string(), "--host-seed", "1", "--host-home",
            (folder / "ads-home").string(), "--host-ads", "ready-after:60"},
        folder / "ads.log");
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> lines;
    for (const std::string& line : LinesMatching(run.output, std::regex(R"(\] Ads kit: )")))
        lines.push_back(line.substr(line.find("] ") + 2));
    EXPECT_EQ(lines, (std::vector<std::string>{"Ads kit: initialise game orvan-puzzle-ios, test mode off",
                         "Ads kit: placement level-interstitial not ready", "Ads kit: placement level-interstitial ready",
                         "Ads kit: showing placement level-interstitial (1 shown)"}))
        << run.output;
}

// A press on the pulse target dragged off it and released elsewhere: the target hears the press, the drag while
// held, the exit as the pointer leaves it and the release, but no release as a button.
TEST_F(LevelFlowRunTest, APressDraggedOffThePulseTargetIsReleasedButNotClicked)
{
    const double pointsPerUnit = 667.0 / (2.0 * orvan::sample::kLevelCameraSize);
    const auto at = [&](double x, double y) {
        char text[64];
        std::snprintf(text, sizeof text, "\"x\":%.3f,\"y\":%.3f", 375.0 / 2.0 + x * pointsPerUnit, 667.0 / 2.0 - y * pointsPerUnit);
        return std::string(text);
    };
    const std::filesystem::path input = folder / "drag-off.jsonl";
    std::ofstream script(input);
    const double targetX = orvan::sample::kLevelPulseTargetX, targetY = orvan::sample::kLevelPulseTargetY;
    script << "{\"frame\":20,\"type\":\"touch\",\"touches\":[{\"id\":9,\"phase\":\"began\"," << at(targetX, targetY) << "}]}\n";
    for (int i = 1; i <= 3; ++i)
        script << "{\"frame\":" << 20 + i << ",\"type\":\"touch\",\"touches\":[{\"id\":9,\"phase\":\"moved\","
               << at(targetX - 2.0 * i, targetY - 3.0 * i) << "}]}\n";
    script << "{\"frame\":24,\"type\":\"touch\",\"touches\":[{\"id\":9,\"phase\":\"ended\"," << at(targetX - 6.0, targetY - 9.0)
           << "}]}\n";
    script.close();
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
        {runs.App().string(), "--host-frames", "30", "--host-input", input.string(), "--host-seed", "1", "--host-home",
            (folder / "drag-home").string()},
        folder / "drag-off.log");
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> lines;
    for (const std::string& line : LinesMatching(run.output, std::regex(R"(\] Mouse: )")))
        lines.push_back(line.substr(line.find("] ") + 2));
    EXPECT_EQ(lines, (std::vector<std::string>{"Mouse: PulseTarget down at frame 22", "Mouse: PulseTarget enter at frame 22",
                         "Mouse: PulseTarget over at frame 22", "Mouse: PulseTarget drag at frame 23",
                         "Mouse: PulseTarget exit at frame 23", "Mouse: PulseTarget up at frame 26"}))
        << run.output;
}

// A highest level of 2 in the host's preferences unlocks the first two markers and not the third.
TEST_F(LevelFlowRunTest, TheStoredHighestLevelUnlocksTheMarkersUpToIt)
{
    const std::filesystem::path home = folder / "reached";
    std::filesystem::create_directories(home / "Library" / "Preferences");
    std::ofstream(home / "Library" / "Preferences" / "org.orvan.sample.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n"
           "\t<key>HighestLevel</key>\n\t<integer>2</integer>\n</dict>\n</plist>\n";
    const std::vector<std::string> lines = FlowLines(PlayAt("reached", home));
    for (const char* line : {"Flow: marker 1 First at (150.0, 0.0) unlocked", "Flow: marker 2 Second at (300.0, 0.0) unlocked",
             "Flow: marker 3 Third at (450.0, 0.0) locked"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
}

// The board builds its 81 cells at row * 9 + column from cell 0 at (-3.56, -2), 0.89 apart; a tap on an empty cell
// selects it (the one selected before lets go) and gets a piece of kind 1 placed on it; the selected cell pulses
// every 5.5 s (165 frames at 30 fps, counted from the frame after the tap) and each pulse lights the cells to its
// right one by one, 0.05 s (1.5 frames) apart.
TEST_F(LevelPlayRunTest, TheBoardsCellsTakeTapsGetPiecesAndPulseOnTime)
{
    const std::string& log = Played(runs.first);
    EXPECT_EQ(LinesMatching(log, std::regex(R"(Assertion failure|\b[Ee]rror\b|ERROR|Exception|has index)")), std::vector<std::string>{})
        << log;
    EXPECT_EQ(LinesMatching(log, std::regex(R"(Animat.*(not supported|unsupported))")), std::vector<std::string>{}) << log;
    size_t at = 0;
    // A selected cell shows its highlight and sets the highlight parameter on the Animator its holder's child carries,
    // which plays the cells' controller in a graph of its own.
    for (const char* line : {"Board: frame 5, every cell enabled", "Board: cell 29 selected, empty",
             "Board: cell 29 highlight shown, animator CellAnimator with bound playables", "Board: cell 29 occupied",
             "Board: cell 41 selected, empty", "Board: cell 41 highlight shown, animator CellAnimator with bound playables",
             "Board: cell 41 occupied", "Board: cell 29 occupied",
             "Board: 81 cells; cell 0 at (-3.5600, -2.0000, 0.0000), cell 8 at (3.5600, -2.0000, 0.0000), cell 80 at (3.5600, -9.1200, 0.0000)",
             "Board: cell 29 holds a piece of kind 1 at (-1.7800, -4.6700, 0.0000), icon Kind1",
             "Board: cell 41 holds a piece of kind 1 at (0.8900, -5.5600, 0.0000), icon Kind1"})
    {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << log;
        at = found;
    }

    // (frame, cells lit) whenever the count changes, and the brightest effect's alpha its renderer shows then.
    std::vector<std::pair<int, int>> lit;
    std::vector<std::string> alphas;
    const std::regex change(R"(Board: frame ([0-9]+), ([0-9]+) cells lit, brightest effect alpha ([0-9.]+))");
    for (std::sregex_iterator it(log.begin(), log.end(), change), end; it != end; ++it)
    {
        lit.emplace_back(std::stoi((*it)[1].str()), std::stoi((*it)[2].str()));
        alphas.push_back((*it)[3].str());
    }
    std::vector<int> pulses;
    for (const auto& [frame, count] : lit)
        if (count == 1)
            pulses.push_back(frame);
    // Cell 29 tapped on frames 10 to 12, cell 41 on 200 to 202, cell 29 again on 290 to 292. The level flow's speed
    // buttons (2x, 4x, 6x from frame 112) bring the pulse due at frame 182 forward to frame 134, where the fast wave
    // lights four cells at once, and its level restart at frame 136 lights every cell.
    EXPECT_EQ(pulses, (std::vector<int>{16, 206, 296})) << log;
    EXPECT_NE(std::find(lit.begin(), lit.end(), std::pair<int, int>{134, 4}), lit.end()) << log;
    EXPECT_NE(std::find(lit.begin(), lit.end(), std::pair<int, int>{140, 81}), lit.end()) << log;
    // Cell 29's first pulse: its five right-hand neighbours light one after another, three every two steps.
    const std::vector<std::pair<int, int>> wave(lit.begin(), lit.begin() + std::min<size_t>(lit.size(), 5));
    EXPECT_EQ(wave, (std::vector<std::pair<int, int>>{{16, 1}, {17, 2}, {19, 3}, {20, 4}, {22, 5}})) << log;
    // The effects fade in through their sprite renderers' colours, half way each frame, and are back at rest (clear)
    // when the next pulse starts.
    const std::vector<std::string> fade(alphas.begin(), alphas.begin() + std::min<size_t>(alphas.size(), 7));
    EXPECT_EQ(fade, (std::vector<std::string>{"0.000", "0.500", "0.875", "0.938", "0.984", "0.996", "0.000"})) << log;
}
// The cells' animators play their controller: while a cell is highlighted its ring shows around it alone, opaque in
// its own colour, its scale pulsing between 1 and 1.15 (the ring is one unit wide); cell 29 from its tap on frame 10
// until cell 41 takes the highlight at frame 200, cell 41 after that. Both runs capture the same frames.
TEST_F(LevelPlayRunTest, TheHighlightedCellsAnimatorShowsItsPulsingRingAroundItAlone)
{
    namespace looks = orvan::sample::looks;
    const std::string& log = Played(runs.first);
    struct RingSighting
    {
        int frame;
        float x, y;
    };
    const float cell29x = -1.78f, cell29y = -4.67f, cell41x = 0.89f, cell41y = -5.56f;
    float smallest = 10.0f, largest = 0.0f;
    for (const RingSighting& seen : {RingSighting{30, cell29x, cell29y}, RingSighting{60, cell29x, cell29y}, RingSighting{90, cell29x, cell29y},
             RingSighting{120, cell29x, cell29y}, RingSighting{150, cell29x, cell29y}, RingSighting{180, cell29x, cell29y},
             RingSighting{240, cell41x, cell41y}, RingSighting{270, cell41x, cell41y}})
    {
        SCOPED_TRACE(seen.frame);
        char file[32];
        std::snprintf(file, sizeof file, "frame-%06d.png", seen.frame);
        const RgbaImage image = ReadPng(runs.first.frames / file);
        ASSERT_FALSE(image.pixels.empty()) << file;
        const LoggedPose camera = PoseAt(log, "Main Camera", seen.frame);
        ASSERT_TRUE(camera.found) << log;
        const float pixelsPerUnit = float(image.height) / (2.0f * camera.cameraSize);
        // Every pixel of the ring's colour (within the filtering of its edges), wherever it is: their box is the one ring.
        const std::vector<int> ring = Fill(looks::kCellRing);
        const auto isRing = [&](const std::vector<int>& pixel) {
            return std::abs(pixel[0] - ring[0]) <= 12 && std::abs(pixel[1] - ring[1]) <= 12 && std::abs(pixel[2] - ring[2]) <= 12;
        };
        int left = int(image.width), right = -1, top = int(image.height), bottom = -1;
        for (uint32_t y = 0; y < image.height; ++y)
            for (uint32_t x = 0; x < image.width; ++x)
                if (isRing(image.At(x, y)))
                {
                    left = std::min(left, int(x)), right = std::max(right, int(x));
                    top = std::min(top, int(y)), bottom = std::max(bottom, int(y));
                }
        ASSERT_GE(right, 0) << "no ring pixels";
        const float centreX = ((left + right + 1) / 2.0f - float(image.width) / 2.0f) / pixelsPerUnit;
        const float centreY = (float(image.height) / 2.0f - (top + bottom + 1) / 2.0f) / pixelsPerUnit;
        EXPECT_NEAR(centreX, seen.x, 0.1f);
        EXPECT_NEAR(centreY, seen.y, 0.1f);
        const float width = float(right - left + 1) / pixelsPerUnit;
        EXPECT_NEAR(float(bottom - top + 1) / pixelsPerUnit, width, 0.05f);
        EXPECT_GT(width, 0.95f);
        EXPECT_LT(width, 1.2f);
        smallest = std::min(smallest, width);
        largest = std::max(largest, width);
    }
    // The pulse shows across the frames, up to 1.15.
    EXPECT_GT(largest - smallest, 0.05f);
    EXPECT_NEAR(largest, 1.15f, 0.05f);
    EXPECT_EQ(LinesMatching(log, std::regex(R"(Animat.*(not supported|unsupported|not evaluated))")), std::vector<std::string>{}) << log;
}
}  // namespace
