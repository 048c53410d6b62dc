#pragma once
// The imgui stage: the camera-sprite scene whose "Main Camera" carries the GUI event probe, a script whose OnGUI logs
// every GUI input event it receives and moves the keyboard focus over three controls on Tab; and APP/input.jsonl,
// the play the stage is run with: a tap, the letter "a", Tab and Shift+Tab, two taps on the "Add" button, "abc" typed
// into the password field, a tap on the toggle (which shows the modal window), "hello" typed into the window's field
// and a tap on "Clear".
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
// The password field is tapped and typed into before the toggle shows the modal window, which takes all input.
inline constexpr double kImguiPasswordTapX = 170.0;
inline constexpr double kImguiPasswordTapY = 72.5;
inline constexpr uint64_t kImguiPasswordTapFrame = 44;
inline constexpr uint64_t kImguiPasswordTextFrame = 48;
inline constexpr const char* kImguiPasswordText = "abc";
inline constexpr uint64_t kImguiToggleTapFrame = 52;
// The frame that shows the controls and the window after the taps.
inline constexpr uint64_t kImguiControlsFrame = 60;
// The window's column: its field, then its "Clear" button.
inline constexpr double kImguiFieldTapX = 52.5;
inline constexpr double kImguiFieldTapY = 135.5;
inline constexpr uint64_t kImguiFieldTapFrame = 64;
inline constexpr uint64_t kImguiFieldTextFrame = 68;
inline constexpr const char* kImguiFieldText = "hello";
inline constexpr uint64_t kImguiTypedFrame = 74;
inline constexpr double kImguiClearTapX = 52.5;
inline constexpr double kImguiClearTapY = 123.5;
inline constexpr uint64_t kImguiClearTapFrame = 78;
inline constexpr uint64_t kImguiClearedFrame = 86;
// How many frames the stage's play runs for.
inline constexpr uint64_t kImguiScriptFrames = 90;

DataFiles MakeImguiStageData(SampleDataSession& session);
std::string ImguiInputScript();
}
