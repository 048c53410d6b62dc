// Stage effect-viewer in the real player: the viewer shows the holder set's first effect, the settings panel shows its
// statistics and the spawner effect's maximum, a drag of the panel's knob raises that maximum (logged, and the knob
// drawn at the new value), O switches to the spawner set, the tap on the floor spawns a copy that the logger counts and that is drawn at the tap, the timed blast moves
// every crate, the tracked mover goes round its route; nothing logs an error, and two runs log the same and capture
// the same frames.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Player/ProgramRuns.h"
#include "Tests/Player/RgbaFrames.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/EffectViewerStageData.h"

namespace effect_viewer_stage_run
{
using orvan::test::ReadWholeFile;
using orvan::test::RunWithLog;
namespace s = orvan::sample;

using orvan::test::BoundsOf;
using orvan::test::ColourBounds;
using orvan::test::WithoutRunFacts;

constexpr int kBeforeDragFrame = s::kEffectViewerDragFrame - 1;
constexpr int kSpawnedFrame = s::kEffectViewerTapFrame + 30;
constexpr int kLastFrame = 150;
constexpr uint8_t kParticleWhite[4] = {255, 255, 255, 255};

// Where the knob's centre is drawn at a value, in frame pixels from the left (the canvas has 2 pixels a point).
double KnobCentreX(const orvan::test::RgbaFrame& frame, int value)
{
    const double travel = s::kEffectViewerSliderSize[0] - s::kEffectViewerKnobWidth;
    const double left = s::kEffectViewerSliderCentre[0] - s::kEffectViewerSliderSize[0] / 2.0 + s::kEffectViewerKnobWidth / 2.0;
    return frame.width / 2.0 + (left + travel * value / s::kEffectViewerSliderHigh) * frame.width / 750.0;
}

TEST(EffectViewerStageRun, TheViewerShowsSwitchesAndSpawnsAtTheTapAndTwoRunsMatch)
{
    orvan::test::TempFolder folder;
    const std::filesystem::path app = folder.Path() / "effect-viewer";
    ASSERT_EQ(RunWithLog(ORVAN_SAMPLE_DATA_TOOL, {s::kEffectViewerStageName, app.string()}, folder.Path() / "data.log"), 0)
        << ReadWholeFile(folder.Path() / "data.log");
    std::string logs[2];
    std::string captured[2][2];
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        const std::filesystem::path log = folder.Path() / ("run-" + std::to_string(run) + ".log");
        const std::filesystem::path frames = folder.Path() / ("frames-" + std::to_string(run));
        ASSERT_EQ(RunWithLog(ORVAN_PLAYER_PATH, {app.string(), "--host-frames", std::to_string(kLastFrame), "--host-input", (app / "input.jsonl").string(),
                      "--host-seed", "1", "--host-capture", frames.string(), "--host-capture-frames",
                      std::to_string(kBeforeDragFrame) + "," + std::to_string(kSpawnedFrame) + "," + std::to_string(kLastFrame),
                      // A home of its own: the viewer's quality key stores a level other runs would start at.
                      "--host-home", (folder.Path() / ("home-" + std::to_string(run))).string()},
                      log),
            0)
            << ReadWholeFile(log);
        logs[run] = ReadWholeFile(log);
        std::vector<std::string> viewer;
        std::istringstream lines(logs[run]);
        const std::regex unwanted(R"(Assertion failure|\b[Ee]rror\b|ERROR|Exception)");
        for (std::string line; std::getline(lines, line);)
        {
            EXPECT_FALSE(std::regex_search(line, unwanted)) << line;
            const size_t at = line.find("EffectViewer: ");
            if (at != std::string::npos)
                viewer.push_back(line.substr(at + 14));
        }
        // The first holder effect at start, the settings panel's first statistics and the spawner effect's maximum,
        // the two values the knob is dragged through (in whole particles) and kept by the effect, the spawner set
        // after O, the blast's crates, then the copy's count.
        const std::vector<std::string> expected = {"shows Effect 1 / 3: Embers", "", "panel shows Max particles: 1250, the effect keeps 1250",
            "panel shows Max particles: 1500, the effect keeps 1500", "shows Effect 1 / 1: Burst", "blast struck CrateLeft",
            "blast struck CrateRight", "blast struck CrateTop"};
        ASSERT_EQ(viewer.size(), expected.size() + 1) << logs[run];
        for (size_t i = 0; i < expected.size(); ++i)
        {
            if (!expected[i].empty())
            {
                EXPECT_EQ(viewer[i], expected[i]);
            }
        }
        EXPECT_TRUE(std::regex_match(viewer[1], std::regex(R"(panel shows FPS: \d+ and Max particles: 1000)"))) << viewer[1];
        std::smatch count;
        const std::regex counted(R"(spawned copy FX_Set_B_01_Burst\(Clone\) has (\d+) particles)");
        ASSERT_TRUE(std::regex_search(viewer.back(), count, counted)) << viewer.back();
        EXPECT_GT(std::stoi(count[1]), 0);

        // The knob at the effect's first maximum before the drag, at the new one after it.
        const orvan::test::RgbaFrame beforeDrag = orvan::test::ReadRgbaFrame(frames / orvan::test::CapturedFrameName(kBeforeDragFrame));
        const orvan::test::RgbaFrame spawned = orvan::test::ReadRgbaFrame(frames / orvan::test::CapturedFrameName(kSpawnedFrame));
        ASSERT_FALSE(beforeDrag.rgba.empty());
        ASSERT_FALSE(spawned.rgba.empty());
        for (const auto& [frame, value] : {std::pair{&beforeDrag, s::kEffectViewerStartMaximum}, std::pair{&spawned, s::kEffectViewerNewMaximum}})
        {
            SCOPED_TRACE(value);
            const ColourBounds knob = BoundsOf(*frame, s::kEffectViewerKnobColour);
            ASSERT_GE(knob.left, 0) << "the knob is drawn";
            EXPECT_NEAR((knob.left + knob.right + 1) / 2.0, KnobCentreX(*frame, value), 1.0);
        }
        const orvan::test::RgbaFrame last = orvan::test::ReadRgbaFrame(frames / orvan::test::CapturedFrameName(kLastFrame));
        ASSERT_FALSE(last.rgba.empty());
        captured[run][0] = ReadWholeFile(frames / orvan::test::CapturedFrameName(kSpawnedFrame));
        captured[run][1] = ReadWholeFile(frames / orvan::test::CapturedFrameName(kLastFrame));
        // Pixels per screen point, and the tap in pixels: the copy's particles are drawn centred on it.
        const double scale = spawned.width / 375.0;
        const double tapX = (187.5 + s::kEffectViewerTapWorld[0] * s::kEffectViewerPointsPerUnit) * scale;
        const double tapY = (333.5 - s::kEffectViewerTapWorld[1] * s::kEffectViewerPointsPerUnit) * scale;
        const ColourBounds copy = BoundsOf(spawned, kParticleWhite);
        ASSERT_GE(copy.left, 0) << "the copy is drawn";
        EXPECT_NEAR((copy.left + copy.right + 1) / 2.0, tapX, 1.0);
        EXPECT_NEAR((copy.top + copy.bottom + 1) / 2.0, tapY, 1.0);
        // The mover is on its square route: its centre on one of the four sides, inside the square's span.
        const ColourBounds mover = BoundsOf(last, s::kEffectViewerMoverColour);
        ASSERT_GE(mover.left, 0) << "the mover is drawn";
        const double unit = s::kEffectViewerPointsPerUnit * scale;
        const double mx = ((mover.left + mover.right + 1) / 2.0 - last.width / 2.0) / unit;
        const double my = (last.height / 2.0 - (mover.top + mover.bottom + 1) / 2.0) / unit;
        const double left = s::kEffectViewerRoute[0][0], right = s::kEffectViewerRoute[1][0];
        const double low = s::kEffectViewerRoute[0][1], high = s::kEffectViewerRoute[2][1];
        const double toSide = std::min({std::fabs(mx - left), std::fabs(mx - right), std::fabs(my - low), std::fabs(my - high)});
        EXPECT_LT(toSide, 0.05) << mx << ", " << my;
        EXPECT_GE(mx, left - 0.05);
        EXPECT_LE(mx, right + 0.05);
        EXPECT_GE(my, low - 0.05);
        EXPECT_LE(my, high + 0.05);
        EXPECT_FALSE(std::fabs(mx - left) < 0.05 && std::fabs(my - low) < 0.05) << "it left its start";
    }
    EXPECT_EQ(WithoutRunFacts(logs[0]), WithoutRunFacts(logs[1]));
    EXPECT_EQ(captured[0][0], captured[1][0]);
    EXPECT_EQ(captured[0][1], captured[1][1]);
}
}
