// Stage new-input in the real player: the script's taps, fingers, stylus, keys, controller and tilt reach the newer
// input system's devices, and the player's event log shows their events in order; two runs write the same log, and
// the stage without the legacy input logs the same events.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Player/PlayerProgramRun.h"
#include "Tests/Player/ProgramRuns.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/NewInputStageData.h"

namespace new_input_stage_run
{
using orvan::test::ProgramRun;
using orvan::test::RunProgram;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The first group of the pattern in each line that matches it, joined by spaces.
std::string Each(const std::vector<std::string>& lines, const std::string& pattern)
{
    const std::regex regex(pattern);
    std::string found;
    std::smatch match;
    for (const std::string& line : lines)
        if (std::regex_search(line, match, regex))
            found += (found.empty() ? "" : " ") + match[1].str();
    return found;
}

struct StagePlay
{
    std::string events;       // the event log
    std::string touchCounts;  // what the stage's probe logged of the legacy touch count
    std::vector<std::string> xrProbe;   // what the stage's XR probe logged, one entry per line
};

// Plays the stage for 40 frames on the tablet that takes a stylus, with the stage's XR devices when asked.
StagePlay PlayStage(const orvan::test::TempFolder& folder, const std::string& stage, const std::string& name, bool withXR = false)
{
    const std::filesystem::path app = folder / name;
    const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {stage, app.string()}, folder / (name + "-data.log"));
    EXPECT_EQ(made.status, 0) << made.output;
    const std::filesystem::path events = folder / (name + ".jsonl");
    std::vector<std::string> arguments = {app.string(), "--host-frames", "40", "--host-input", (app / "input.jsonl").string(),
        "--host-seed", "1", "--host-device", "ipad-pro", "-new-input-log", events.string()};
    if (withXR)
        arguments.insert(arguments.end(), {"--host-xr", (app / orvan::sample::kNewInputXRScriptName).string()});
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH, arguments, folder / (name + ".log"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("New input system (experimental) initialized"), std::string::npos) << run.output;
    const std::vector<std::string> lines = Lines(run.output);
    std::vector<std::string> xrProbe;
    const std::regex probe("XRInputProbe: (frame \\d+ .*)$");
    std::smatch match;
    for (const std::string& line : lines)
        if (std::regex_search(line, match, probe))
            xrProbe.push_back(match[1].str());
    return {orvan::test::ReadWholeFile(events), Each(lines, "TouchCountProbe: (frame \\d+ touches \\d+)"), xrProbe};
}

TEST(NewInputStageRun, TheScriptedInputReachesTheDevicesAsEvents)
{
    orvan::test::TempFolder folder;
    const StagePlay first = PlayStage(folder, orvan::sample::kNewInputStageName, "first");
    const std::string& log = first.events;
    const std::vector<std::string> lines = Lines(log);
    ASSERT_FALSE(lines.empty());

    // Every device described once, before its first event.
    EXPECT_EQ(Each(lines, "\"description\":\\{\"interface\":\"iOS\",\"type\":\"(\\w+)\""),
              "Accelerometer Gyroscope LinearAcceleration Attitude Gravity Touchscreen Pen Keyboard iOSGameController");
    // Two taps (ids 1 and 2), then two fingers at once, one of them moving; the first tap at its pixel of the
    // 750 x 1334 screen, from the bottom left.
    EXPECT_EQ(Each(lines, "\"format\":\"TOUC\",\"touchId\":(\\d+,.*\"phase\":\\d)"),
              "1,\"position\":[200,934],\"delta\":[0,0],\"pressure\":1,\"radius\":[0,0],\"phase\":1 "
              "1,\"position\":[200,934],\"delta\":[0,0],\"pressure\":1,\"radius\":[0,0],\"phase\":3 "
              "2,\"position\":[240,894],\"delta\":[0,0],\"pressure\":1,\"radius\":[0,0],\"phase\":1 "
              "2,\"position\":[240,894],\"delta\":[0,0],\"pressure\":1,\"radius\":[0,0],\"phase\":3 "
              "3,\"position\":[100,734],\"delta\":[0,0],\"pressure\":1,\"radius\":[0,0],\"phase\":1 "
              "4,\"position\":[600,734],\"delta\":[0,0],\"pressure\":1,\"radius\":[0,0],\"phase\":1 "
              "4,\"position\":[620,694],\"delta\":[0,0],\"pressure\":1,\"radius\":[0,0],\"phase\":2 "
              "3,\"position\":[100,734],\"delta\":[0,0],\"pressure\":1,\"radius\":[0,0],\"phase\":3 "
              "4,\"position\":[620,694],\"delta\":[0,0],\"pressure\":1,\"radius\":[0,0],\"phase\":3");
    // The stylus: pen events only, the pressure a share of the pencil's 4.
    EXPECT_EQ(Each(lines, "\"format\":\"PEN \",(.*)\\}"),
              "\"position\":[400,534],\"altitude\":0.5,\"azimuth\":1.25,\"pressure\":0.5,\"buttons\":1 "
              "\"position\":[420,514],\"altitude\":0.5,\"azimuth\":1.25,\"pressure\":0.75,\"buttons\":1 "
              "\"position\":[420,514],\"altitude\":0.5,\"azimuth\":1.25,\"pressure\":0,\"buttons\":0");
    // "a" then ".", each pressed and released.
    EXPECT_EQ(Each(lines, "\"format\":\"KEYS\",\"keys\":(\\[[\\d,]*\\])"), "[15] [] [0] []");
    // The controller: A, A let go, the left stick, the d-pad's left; then one removal.
    EXPECT_EQ(Each(lines, "\"format\":\"IGC \",\"buttons\":(.*)\\}"),
              "[12],\"analog\":[0,0,0,0,0,0,0,0,0,0,0,0,1,0],\"axes\":[0,0,0,0] "
              "[],\"analog\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0],\"axes\":[0,0,0,0] "
              "[],\"analog\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0],\"axes\":[0.5,0,0,0] "
              "[2],\"analog\":[0,0,1,0,0,0,0,0,0,0,0,0,0,0],\"axes\":[0.5,0,0,0]");
    // Motion devices 1 to 5 and the pen 8 come before the keyboard 6; the controller is 9.
    EXPECT_EQ(Each(lines, "\"type\":\"DREM\",\"device\":(\\d+)"), "9 1 2 3 4 5");

    // The reader switched the motion devices on: each device-motion sample is three events of one time, linear
    // acceleration first; the tilt changes the accelerometer's and the gyroscope's readings.
    const std::regex motion("\"time\":([\\d.]+),\"size\":\\d+,\"format\":\"(LACC|ATTD|GRV )\"");
    std::vector<std::pair<std::string, std::string>> samples;
    std::smatch match;
    for (const std::string& line : lines)
        if (std::regex_search(line, match, motion))
            samples.emplace_back(match[1].str(), match[2].str());
    ASSERT_GE(samples.size(), 6u);
    ASSERT_EQ(samples.size() % 3, 0u);
    for (size_t i = 0; i < samples.size(); i += 3)
    {
        EXPECT_EQ(samples[i].second + samples[i + 1].second + samples[i + 2].second, "LACCATTDGRV ");
        EXPECT_EQ(samples[i].first, samples[i + 2].first);
    }
    EXPECT_NE(log.find("\"format\":\"ACCL\",\"values\":[0.25,-0.5,-0.75]"), std::string::npos);
    EXPECT_NE(log.find("\"format\":\"GYRO\",\"values\":[0.125,0,0]"), std::string::npos);
    EXPECT_NE(log.find("\"format\":\"LACC\",\"values\":[0.5,0,0]"), std::string::npos);
    EXPECT_NE(log.find("\"format\":\"ATTD\",\"values\":[0,0,0.5,0.866025388]"), std::string::npos);

    // The legacy touch step sees the same fingers (a touch is listed from the frame after it began).
    EXPECT_EQ(first.touchCounts, "frame 1 touches 0 frame 5 touches 1 frame 7 touches 0 frame 8 touches 1 "
                                 "frame 10 touches 0 frame 11 touches 2 frame 14 touches 0 frame 15 touches 1 "
                                 "frame 18 touches 0");

    EXPECT_EQ(PlayStage(folder, orvan::sample::kNewInputStageName, "second").events, log);
    // Without the legacy input its touch count stays 0, and the newer system's events are the same.
    const StagePlay noLegacy = PlayStage(folder, orvan::sample::kNewInputNoLegacyStageName, "no-legacy");
    EXPECT_EQ(noLegacy.touchCounts, "frame 1 touches 0");
    EXPECT_EQ(noLegacy.events, log);
}

TEST(NewInputStageRun, ScriptedXRDevicesBecomeJoysticksTrackingNodesAndBridgedDevices)
{
    orvan::test::TempFolder folder;
    const StagePlay first = PlayStage(folder, orvan::sample::kNewInputStageName, "xr-first", true);
    // The XR script's part of the run (the game controller comes from frame 21 on).
    std::vector<std::string> xr;
    for (const std::string& line : first.xrProbe)
        if (std::stoi(line.substr(6)) < 20)
            xr.push_back(line);
    EXPECT_EQ(xr, (std::vector<std::string>{
                      "frame 1 joysticks [] horizontal 0 button 0",
                      // The headset's eyes and head, then the hand, whose node has no tracked flag: tracked at once.
                      "frame 2 added node 0 device 1 untracked",
                      "frame 2 added node 1 device 1 untracked",
                      "frame 2 added node 3 device 1 untracked",
                      "frame 3 added node 4 device 2 untracked",
                      "frame 3 acquired node 4 device 2 tracked",
                      "frame 3 joysticks [Orvan Hand] horizontal 0 button 0",
                      "frame 6 acquired node 0 device 1 tracked",
                      "frame 6 acquired node 1 device 1 tracked",
                      "frame 6 acquired node 3 device 1 tracked",
                      // The stick is the first hand's axis 0, the primary button its button 2.
                      "frame 8 joysticks [Orvan Hand] horizontal 1 button 0",
                      "frame 10 joysticks [Orvan Hand] horizontal 1 button 1",
                      "frame 12 joysticks [Orvan Hand] horizontal 0 button 0",
                      "frame 14 lost node 0 device 1 untracked",
                      "frame 14 lost node 1 device 1 untracked",
                      "frame 14 lost node 3 device 1 untracked",
                      // A tracked node is lost before it goes; the hand's joystick goes with it.
                      "frame 16 lost node 4 device 2 tracked",
                      "frame 16 removed node 4 device 2 tracked",
                      "frame 16 joysticks [] horizontal 0 button 0",
                      "frame 18 removed node 0 device 1 untracked",
                      "frame 18 removed node 1 device 1 untracked",
                      "frame 18 removed node 3 device 1 untracked",
                  }));

    // Both devices are bridged into the newer input system: described once, their state sent when it changed, and
    // removed when they go. The game controller, registered after them, is 11.
    const std::vector<std::string> lines = Lines(first.events);
    EXPECT_EQ(Each(lines, "\"description\":\\{\"interface\":\"XRInputV1\",\"type\":\"\",\"product\":\"([\\w ]+)\""),
        "Orvan Visor Orvan Hand");
    EXPECT_NE(first.events.find("\\\"deviceRole\\\":2,\\\"deviceId\\\":2,\\\"inputFeatures\\\":[{\\\"name\\\":\\\"pose\\\""),
        std::string::npos);
    EXPECT_EQ(Each(lines, "\"type\":\"STAT\",\"device\":(\\d+),.*\"format\":\"XRS0\",\"stateBytes\":\\d+"), "9 10 9 10 10 10 9");
    EXPECT_EQ(Each(lines, "\"type\":\"DREM\",\"device\":(\\d+)"), "10 9 11 1 2 3 4 5");

    const StagePlay second = PlayStage(folder, orvan::sample::kNewInputStageName, "xr-second", true);
    EXPECT_EQ(second.events, first.events);
    EXPECT_EQ(second.xrProbe, first.xrProbe);
}

TEST(NewInputStageRun, OtherStagesKeepTheNewerSystemOff)
{
    orvan::test::TempFolder folder;
    const std::filesystem::path app = folder / "camera-sprite";
    ASSERT_EQ(RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"camera-sprite", app.string()}, folder / "data.log").status, 0);
    const std::filesystem::path events = folder / "events.jsonl";
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH, {app.string(), "--host-frames", "2", "-new-input-log", events.string()},
                                      folder / "run.log");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("New input system"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(events));
}
}
