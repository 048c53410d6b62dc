// The level's sound: the tap and the loop in the wave output, each cue at its game time, the sound toggle and the
// muffled mix under the intro.
#include <gtest/gtest.h>

#include "Tests/Player/PlayerRunSupport.h"

namespace
{
using namespace player_runs;

// The script without the touches of one finger.
std::string WithoutFinger(const std::string& script, int finger)
{
    std::string kept;
    std::istringstream lines(script);
    const std::string marker = "\"id\":" + std::to_string(finger) + ",";
    for (std::string line; std::getline(lines, line);)
        if (line.find(marker) == std::string::npos)
            kept += line + "\n";
    return kept;
}

// The tap on the pulse target plays the level's tone cue through the target's audio source into the level mixer's
// "Taps" group, and the camera hears the tone looping one unit to its right from the first frame on. The intro's
// close on frame 106 has moved the mix back to the play's "Open" snapshot over 5 s of game time, long before the
// tap on frame 244, so the cue passes the mixer unchanged. The goal, once reached, plays the controller's object cue,
// and the menu button's click (as the tap lifts) its press cue, each at its event's frame. (The script's sound toggle
// tap is left out: it would silence the game from its frame on.)
TEST_F(LevelPlayRunTest, TheTapAndTheLoopHeardFromTheCameraPlayIntoTheWaveOutput)
{
    LevelRuns::Play run;
    run.wave = folder / "sound-on.wav";
    run.run = RunProgram(ORVAN_PLAYER_PATH,
        {runs.FixturesApp().string(), "--host-frames", "330", "--host-input", folder.WriteFile("sound-on.jsonl", LevelScriptForTheMix(runs.Input())).string(),
            "--host-seed", "1", "--host-home", (folder / "sound-on-home").string(), "--host-audio", "wave:" + run.wave.string()},
        folder / "sound-on.log");
    run.log = WithoutProcessFacts(run.run.output);
    ASSERT_EQ(run.run.status, 0) << run.run.output;
    EXPECT_NE(run.run.output.find("Level: PulseTarget tap heard"), std::string::npos) << run.run.output;
    EXPECT_EQ(LinesMatching(run.run.output, std::regex(R"(\b[Ee]rror\b|FMOD|main thread|Unsupported.*[Ss]ound)")),
        std::vector<std::string>{})
        << run.run.output;
    const uint64_t tap = LoggedEventFrame(run.log, "Level: PulseTarget tap effect spawned");
    const uint64_t goal = LoggedEventFrame(run.log, "Level: Goal goal burst and cue");
    const uint64_t press = LoggedEventFrame(run.log, "Level: MenuButton press cue");
    const uint64_t tapPress = LoggedEventFrame(run.log, "Level: TapSwitch tap press cue");
    ASSERT_GT(tap, 0u) << run.log;
    ASSERT_GT(goal, 0u) << run.log;
    ASSERT_GT(press, 0u) << run.log;
    // Once per tap on the switch, after its script's tap.
    EXPECT_EQ(LinesMatching(run.log, std::regex(R"(Level: TapSwitch tap press cue)")).size(), 1u) << run.log;
    ASSERT_GT(tapPress, orvan::sample::kLevelTapSwitchTapFrame) << run.log;
    namespace sample = orvan::sample;
    // The intro's close (as its tap lifts, two frames after it went down) plays the controller's close cue (clip 6 at
    // 0.5) with the play's mix; the tap switch's press
    // its tap cue (clip 2 at 0.3).
    ExpectTheTapAndTheLoop(runs.FixturesApp(), run.wave, [](size_t, size_t) { return 1.0f; },
        {{6, 0.5f, sample::kLevelIntroCloseFrame + 2}, {sample::kLevelGoalCueClip, sample::kLevelGoalCueScale, goal, true},
            {2, 0.3f, tapPress, true}, {sample::kLevelPressCueClip, sample::kLevelPressCueScale, press, true}},
        tap);
}

// The game's cues are in the wave output at their game time: with the sound left on and the tap switch tapped once
// more after the script's trip to the background and back, each logged cue (the goal's, the pulse target's tap, the
// tap switch's press before the trip and after it) starts in the wave within a frame of its line's time on the host
// clock, which starts with the run's first line and with the wave's first sample.
TEST_F(LevelPlayRunTest, EachCueStartsInTheWaveAtItsGameTimeAlsoAfterTheAppWasInactive)
{
    namespace sample = orvan::sample;
    ASSERT_LT(sample::kLevelBackgroundTime, 350.0 / 30.0);
    const std::string again = "{\"frame\":350,\"type\":\"touch\",\"touches\":[{\"id\":31,\"phase\":\"began\",\"x\":352.166,\"y\":208.438}]}\n"
                              "{\"frame\":352,\"type\":\"touch\",\"touches\":[{\"id\":31,\"phase\":\"ended\",\"x\":352.166,\"y\":208.438}]}\n";
    const std::string script = LevelScriptWithSoundOn(runs.Input());
    ASSERT_NE(script.find("\"x\":352.166,\"y\":208.438"), std::string::npos) << "the tap switch's tap moved";
    const std::filesystem::path wave = folder / "cues.wav";
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
        {runs.App().string(), "--host-frames", "400", "--host-input", folder.WriteFile("cues.jsonl", script + again).string(),
            "--host-seed", "1", "--host-home", (folder / "cues-home").string(), "--host-audio", "wave:" + wave.string()},
        folder / "cues.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("-> applicationDidBecomeActive()\n"), run.output.rfind("-> applicationDidBecomeActive()\n")) << run.output;

    // Seconds of a line's time stamp ("... HH:MM:SS.mmm orvan-player[...] text") since the run's first line.
    const auto seconds = [](const std::string& line) {
        std::smatch match;
        if (!std::regex_search(line, match, std::regex(R"((\d\d):(\d\d):(\d\d\.\d\d\d) orvan-player)")))
            return -1.0;
        return std::stoi(match[1].str()) * 3600.0 + std::stoi(match[2].str()) * 60.0 + std::stod(match[3].str());
    };
    const std::vector<std::string> first = LinesMatching(run.output, std::regex("Built from '"));
    ASSERT_EQ(first.size(), 1u) << run.output;
    const double start = seconds(first[0]);
    std::vector<std::pair<std::string, double>> cues;
    for (const char* cue : {"Level: Goal goal burst and cue at frame", "Level: PulseTarget tap effect spawned at frame",
             "Level: TapSwitch tap press cue at frame"})
        for (const std::string& line : LinesMatching(run.output, std::regex(cue)))
            cues.emplace_back(line.substr(line.find("Level: ")), seconds(line) - start);
    ASSERT_EQ(cues.size(), 4u) << run.output;
    EXPECT_GT(cues.back().second, sample::kLevelBackgroundTime) << "the second press came before the trip";

    const std::string bytes = ReadFile(wave);
    ASSERT_GT(bytes.size(), 44u);
    std::vector<float> mix((bytes.size() - 44) / 4);
    std::memcpy(mix.data(), bytes.data() + 44, mix.size() * 4);
    // A cue's start on the left channel: the first sample, from six frames before its line, that differs from the
    // one a hundred samples before (nothing sounds between the cues, which are half a second apart or more).
    constexpr double kRate = 48000.0;
    for (const auto& [cue, time] : cues)
    {
        SCOPED_TRACE(cue);
        size_t i = size_t(std::max(100.0, (time - 0.2) * kRate));
        while (i < mix.size() / 2 && std::fabs(mix[i * 2] - mix[(i - 100) * 2]) <= 1e-4f)
            ++i;
        ASSERT_LT(i, mix.size() / 2) << "not heard";
        EXPECT_NEAR(double(i) / kRate, time, 1.0 / 30.0);
    }
}

// The default run's wave holds only the game's own sounds: its cues, a tenth of a second each, with silence between
// them, and no constant offset anywhere (the audio fixtures, an endless tone and a filter's constant, are the
// variant's).
TEST_F(LevelPlayRunTest, TheDefaultRunsWaveHoldsOnlyTheGamesCues)
{
    const LevelRuns::Play& run = runs.first;
    ASSERT_EQ(run.run.status, 0) << run.run.output;
    const std::string bytes = ReadFile(run.wave);
    ASSERT_GT(bytes.size(), 44u);
    std::vector<float> mix((bytes.size() - 44) / 4);
    std::memcpy(mix.data(), bytes.data() + 44, mix.size() * 4);
    const size_t frames = mix.size() / 2;
    ASSERT_GT(frames, 300u * 1600u);
    // The sounding stretches, a cue's own zero crossings (a few samples) not splitting one.
    std::vector<std::pair<size_t, size_t>> sounding;
    for (size_t i = 0; i < frames; ++i)
        if (mix[i * 2] != 0.0f || mix[i * 2 + 1] != 0.0f)
        {
            if (!sounding.empty() && i - sounding.back().second < 200)
                sounding.back().second = i + 1;
            else
                sounding.emplace_back(i, i + 1);
        }
    ASSERT_GE(sounding.size(), 3u);
    for (const auto& [from, to] : sounding)
        EXPECT_LE(to - from, 4800u) << "a sound of " << (to - from) << " samples from sample " << from;
    for (size_t from = 0; from + 4800 <= frames; from += 4800)
        for (int channel = 0; channel < 2; ++channel)
        {
            double sum = 0.0;
            for (size_t i = from; i < from + 4800; ++i)
                sum += mix[i * 2 + size_t(channel)];
            EXPECT_LE(std::fabs(sum / 4800.0), 0.001) << "an offset at sample " << from << ", channel " << channel;
        }
}

// The settings panel's sound toggle, on at start, hears the script's tap once and fades its check out: captured
// every frame, the check's pixel holds the full check colour until the tap lifts, then falls over the frames of
// 0.1 s (three at the level's 30 frames a second) to the background colour the music toggle, off all along, shows;
// the sound toggle stays selected after the tap, so its background keeps the highlight tint (245/255) of it.
TEST_F(LevelPlayRunTest, TheSoundToggleTapFadesItsCheckOutInATenthOfASecond)
{
    const uint64_t first = orvan::sample::kLevelSoundToggleTapFrame - 1, last = first + 12;
    const LevelRuns::Play& captured = runs.SingleFrames();
    const ProgramRun& run = captured.run;
    const std::filesystem::path& frames = captured.frames;
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex("SoundToggle tap heard")).size(), 1u) << run.output;
    EXPECT_EQ(LinesMatching(run.output, std::regex("MusicToggle")).size(), 0u) << run.output;
    // The checks' centres in frame pixels: the canvas's pixels are the screen's, y down from the top.
    const uint32_t y = static_cast<uint32_t>(1334 / 2 - orvan::sample::kLevelSettingsPanelY);
    const uint32_t soundX = static_cast<uint32_t>(750 / 2 + orvan::sample::kLevelSettingsPanelX - orvan::sample::kLevelToggleOffsetX);
    const uint32_t musicX = static_cast<uint32_t>(750 / 2 + orvan::sample::kLevelSettingsPanelX + orvan::sample::kLevelToggleOffsetX);
    std::vector<int> green;
    int musicGreen = -1;
    for (uint64_t f = first; f <= last; ++f)
    {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(f));
        const RgbaImage image = ReadPng(frames / name);
        ASSERT_EQ(image.width, 750u) << name;
        green.push_back(image.At(soundX, y)[1]);
        musicGreen = image.At(musicX, y)[1];
    }
    const int full = green.front();
    std::string series;
    for (int g : green)
        series += std::to_string(g) + " ";
    SCOPED_TRACE("green of the sound check: " + series + "/ music " + std::to_string(musicGreen));
    EXPECT_GT(full, musicGreen + 60);
    size_t start = 0;
    while (start < green.size() && green[start] == full)
        ++start;
    constexpr size_t kFadeFrames = 3;
    ASSERT_LE(start + kFadeFrames, green.size());
    for (size_t i = start; i < start + kFadeFrames; ++i)
        EXPECT_LT(green[i], i == start ? full : green[i - 1]) << "frame " << first + i;
    const int faded = green[start + kFadeFrames - 1];
    EXPECT_NEAR(faded, musicGreen * 245 / 255, 1);
    for (size_t i = start + kFadeFrames; i < green.size(); ++i)
        EXPECT_EQ(green[i], faded) << "frame " << first + i;
}

// The sound toggle switched off silences the game: in the script's run the menu button's press cue after it is not
// heard, nor anything else, to the run's end (while the cues before it are). The setting is kept: the next run on
// the same home starts with the sound off, the toggle's check hidden as the music toggle's is, and the tap on the
// pulse target silent.
TEST_F(LevelPlayRunTest, TheSoundToggleSilencesTheGameAndTheNextRunStartsSilent)
{
    const LevelRuns::Play& run = runs.first;
    const std::string& log = Played(run);
    EXPECT_EQ(LinesMatching(log, std::regex("Level: sound on at frame 1$")).size(), 1u) << log;
    const uint64_t off = LoggedEventFrame(log, "Level: sound off"), press = LoggedEventFrame(log, "Level: MenuButton press cue");
    ASSERT_GE(off, orvan::sample::kLevelSoundToggleTapFrame) << log;
    ASSERT_GT(press, off) << log;
    const auto samples = [](const std::filesystem::path& wave) {
        const std::string bytes = ReadFile(wave);
        std::vector<float> mix(bytes.size() > 44 ? (bytes.size() - 44) / 4 : 0);
        std::memcpy(mix.data(), bytes.data() + 44, mix.size() * 4);
        return mix;
    };
    const auto loudest = [](const std::vector<float>& mix, size_t from, size_t to) {
        float peak = 0.0f;
        for (size_t i = from; i < std::min(to, mix.size()); ++i)
            peak = std::max(peak, std::fabs(mix[i]));
        return peak;
    };
    // Two channels, 1600 sample frames a game frame; a frame of slack for the block that carries the change.
    const std::vector<float> played = samples(run.wave);
    ASSERT_GT(played.size(), 330u * 3200u);
    EXPECT_GT(loudest(played, 0, (off - 1) * 3200), 0.05f);
    EXPECT_EQ(loudest(played, (off + 1) * 3200, played.size()), 0.0f) << "heard after the sound was switched off";

    const std::filesystem::path home = folder / "home";
    std::filesystem::copy(run.home, home, std::filesystem::copy_options::recursive);
    const std::filesystem::path tap = folder.WriteFile("tap.jsonl",
        "{\"frame\":5,\"type\":\"touch\",\"touches\":[{\"id\":1,\"phase\":\"began\",\"x\":271,\"y\":167}]}\n"
        "{\"frame\":7,\"type\":\"touch\",\"touches\":[{\"id\":1,\"phase\":\"ended\",\"x\":271,\"y\":167}]}\n");
    const ProgramRun next = RunProgram(ORVAN_PLAYER_PATH,
        {runs.App().string(), "--host-frames", "60", "--host-input", tap.string(), "--host-seed", "1", "--host-home", home.string(),
            "--host-capture", (folder / "next").string(), "--host-capture-frames", "60", "--host-audio", "wave:" + (folder / "next.wav").string()},
        folder / "next.log");
    ASSERT_EQ(next.status, 0) << next.output;
    EXPECT_EQ(LinesMatching(next.output, std::regex("Level: sound off at frame 1$")).size(), 1u) << next.output;
    EXPECT_EQ(LinesMatching(next.output, std::regex("Level: sound on")).size(), 0u) << next.output;
    EXPECT_NE(next.output.find("Level: PulseTarget tap heard"), std::string::npos) << next.output;
    const std::vector<float> quiet = samples(folder / "next.wav");
    ASSERT_GT(quiet.size(), 50u * 3200u);
    EXPECT_EQ(loudest(quiet, 0, quiet.size()), 0.0f);
    const RgbaImage frame = ReadPng(folder / "next" / "frame-000060.png");
    ASSERT_EQ(frame.width, 750u);
    const uint32_t y = static_cast<uint32_t>(1334 / 2 - orvan::sample::kLevelSettingsPanelY);
    EXPECT_EQ(frame.At(static_cast<uint32_t>(750 / 2 + orvan::sample::kLevelSettingsPanelX - orvan::sample::kLevelToggleOffsetX), y),
        frame.At(static_cast<uint32_t>(750 / 2 + orvan::sample::kLevelSettingsPanelX + orvan::sample::kLevelToggleOffsetX), y));
}

// Without the intro's close the intro stays open all along, and with it the game's sound controller keeps the mix
// at the overlay's "Muffled" snapshot, where the taps group sits at -12 dB: the tap cue is heard at the engine's own
// gain for -12 dB. The goal's cue (into the master group, which the snapshot leaves alone, as it leaves the menu
// button's press cue) wakes the mixer before the tap, so by the tap the taps fader sits at that gain and the tap is
// exact from its first sample. One run of its own, without the shared level runs.
TEST(LevelMuffledRunTest, UnderTheOpenIntroTheTapIsHeardThroughTheMuffledMix)
{
    orvan::test::TempFolder folder;
    const std::filesystem::path app = folder / "app";
    const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"level", app.string(), "--audio-fixtures"}, folder / "data.log");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::filesystem::path script =
        folder.WriteFile("without-close.jsonl", WithoutFinger(LevelScriptForTheMix(app / "input.jsonl"), orvan::sample::kLevelIntroCloseFinger));
    const std::filesystem::path wave = folder / "muffled.wav";
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
        {app.string(), "--host-frames", "330", "--host-input", script.string(), "--host-seed", "1", "--host-home",
            (folder / "home").string(), "--host-audio", "wave:" + wave.string()},
        folder / "muffled.log");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Flow: intro opened"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Level: PulseTarget tap heard"), std::string::npos) << run.output;
    const float muffled = MixerDecibelToGain(orvan::sample::kLevelMixerMuffledTapsDecibels);
    ASSERT_LT(muffled, 0.3f);
    ExpectTheTapAndTheLoop(app, wave, [muffled](size_t, size_t) { return muffled; },
        {{orvan::sample::kLevelGoalCueClip, orvan::sample::kLevelGoalCueScale, LoggedEventFrame(run.output, "Level: Goal goal burst and cue"), true},
            {2, 0.3f, LoggedEventFrame(run.output, "Level: TapSwitch tap press cue"), true},
            {orvan::sample::kLevelPressCueClip, orvan::sample::kLevelPressCueScale, LoggedEventFrame(run.output, "Level: MenuButton press cue"), true}},
        LoggedEventFrame(run.output, "Level: PulseTarget tap effect spawned"));
}
}  // namespace
