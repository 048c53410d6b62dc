#pragma once
// The imgui stage: the camera-sprite scene whose "Main Camera" carries the GUI event probe, a script whose OnGUI logs
// every GUI input event it receives and moves the keyboard focus over three controls on Tab; and APP/input.jsonl,
// the play the stage is run with: a tap, the letter "a", Tab and Shift+Tab, two taps on the "Add" button and one on
// the toggle.
#include <cstdint>
#include <string>

#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
// In level0, after the camera-sprite scene's own objects.
inline constexpr int64_t kImguiScriptAssetLocalID = 60;
inline constexpr int64_t kImguiProbeLocalID = 70;
// The tap's window point and frames, and the frames of the keys. The default device has two pixels per point, so the
// GUI, which counts pixels from the top left, sees the tap at (40, 60).
inline constexpr double kImguiTapX = 20.0;
inline constexpr double kImguiTapY = 30.0;
inline constexpr uint64_t kImguiTapFrame = 20;
inline constexpr uint64_t kImguiTextFrame = 30;
inline constexpr uint64_t kImguiTabFrame = 31;
inline constexpr uint64_t kImguiShiftTabFrame = 32;
// The taps on the controls (window points: half the GUI's pixels), each lifted two frames later.
inline constexpr double kImguiAddTapX = 35.0;
inline constexpr double kImguiAddTapY = 75.0;
inline constexpr uint64_t kImguiAddTapFrames[2] = {36, 40};
inline constexpr double kImguiToggleTapX = 80.0;
inline constexpr double kImguiToggleTapY = 75.0;
inline constexpr uint64_t kImguiToggleTapFrame = 44;
// The frame that shows the controls after the taps.
inline constexpr uint64_t kImguiControlsFrame = 55;
// How many frames the stage's play runs for.
inline constexpr uint64_t kImguiScriptFrames = 60;

DataFiles MakeImguiStageData(SampleDataSession& session);
std::string ImguiInputScript();
}
