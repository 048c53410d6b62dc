#pragma once
// The level's text controls at the top left of the menu canvas, beside the settings panel (whose clip mask and toggle
// row would clip the dropdown's list and move the toggles): "SpeedChoice", a dropdown of "1x", "2x" and "4x" whose
// selection event calls its logger's tap message, and "LevelName", a one-line text field drawing its own caret, whose
// end-edit event calls its logger. Their script lines, for after the level's play (appended to its input script),
// open the dropdown, pick "2x", tap the field, type "Level 7" on the on-screen keyboard and press done.
#include <cstdint>
#include <string>

namespace orvan::sample
{
class LevelScripts;
class SampleFileBuilder;

inline constexpr int64_t kLevelSpeedChoiceLocalID = 7400;
inline constexpr int64_t kLevelNameFieldLocalID = 7500;
// Canvas pixels from the canvas centre; the canvas's pixels are the screen's.
inline constexpr float kLevelSpeedChoiceX = -250.0f;
inline constexpr float kLevelSpeedChoiceY = 430.0f;
inline constexpr float kLevelSpeedChoiceWidth = 160.0f;
inline constexpr float kLevelSpeedChoiceHeight = 50.0f;
inline constexpr float kLevelSpeedItemHeight = 50.0f;
inline constexpr float kLevelNameFieldX = 0.0f;
inline constexpr float kLevelNameFieldY = 430.0f;
inline constexpr float kLevelNameFieldWidth = 220.0f;
inline constexpr float kLevelNameFieldHeight = 50.0f;
inline constexpr const char* kLevelTypedName = "Level 7";
// The script's frames, after the level's play.
inline constexpr uint64_t kLevelSpeedOpenFrame = 340;
inline constexpr uint64_t kLevelSpeedPickFrame = 352;
inline constexpr uint64_t kLevelNameTapFrame = 366;
inline constexpr uint64_t kLevelNameTypeFrame = 372;
inline constexpr uint64_t kLevelNameDoneFrame = 380;
inline constexpr uint64_t kLevelTextControlsLastFrame = 386;

// After the menu labels: the controls use the same built-in font.
bool AddLevelTextControls(SampleFileBuilder& file, LevelScripts& scripts, SampleFileBuilder& resources);
std::string LevelTextControlsInputLines();
}
