#pragma once
// The level's text controls on the menu canvas, beside the settings panel (not in it: its clip mask and toggle row
// would clip the dropdown's list and move the toggles): "SpeedChoice", a dropdown of "1x", "2x" and "4x" whose
// selection event calls its logger's tap message, and "LevelName", a one-line text field drawing its own caret, whose
// end-edit event calls its logger. Their script lines, for after the level's play (appended to its input script),
// open the dropdown, pick "2x", tap the field, type "Level 7" on the on-screen keyboard and press done.
#include <cstdint>
#include <string>

#include "Tools/SampleData/LevelMenuColumn.h"

namespace orvan::sample
{
class LevelScripts;
class SampleFileBuilder;

inline constexpr int64_t kLevelSpeedChoiceLocalID = 7400;
inline constexpr int64_t kLevelNameFieldLocalID = 7500;
// Canvas pixels from the canvas centre; the canvas's pixels are the screen's. Beside the settings panel, in its row:
// clear of the world's buttons at either zoom, and their centres, where the script taps, in the board's gap under
// row 5 at the play's zoom and under the board at the start's.
inline constexpr float kLevelTextControlGap = 10.0f;
inline constexpr float kLevelSpeedChoiceWidth = 160.0f;
inline constexpr float kLevelSpeedChoiceHeight = 50.0f;
inline constexpr float kLevelSpeedChoiceX =
    kLevelSettingsPanelX + kLevelSettingsPanelWidth / 2.0f + kLevelTextControlGap + kLevelSpeedChoiceWidth / 2.0f;
inline constexpr float kLevelSpeedChoiceY = kLevelSettingsPanelY;
inline constexpr float kLevelSpeedItemHeight = 40.0f;
inline constexpr float kLevelNameFieldWidth = 200.0f;
inline constexpr float kLevelNameFieldHeight = 50.0f;
inline constexpr float kLevelNameFieldX = kLevelSpeedChoiceX + kLevelSpeedChoiceWidth / 2.0f + kLevelTextControlGap + kLevelNameFieldWidth / 2.0f;
inline constexpr float kLevelNameFieldY = kLevelSettingsPanelY;
// The open list has room for four items and holds three; with no room for it under the dropdown, above the canvas's
// bottom edge, the dropdown opens it above itself, as high as its items.
inline constexpr int kLevelSpeedItemCount = 3;
inline constexpr float kLevelSpeedListHeight = 4.0f * kLevelSpeedItemHeight;
inline constexpr bool kLevelSpeedListAbove = kLevelSpeedChoiceY - kLevelSpeedChoiceHeight / 2.0f - kLevelSpeedListHeight < -1334.0f / 2.0f;
// The centre's y of the open list's item `index` (0 the first, at the list's top).
constexpr float LevelSpeedItemY(int index)
{
    return kLevelSpeedListAbove
        ? kLevelSpeedChoiceY + kLevelSpeedChoiceHeight / 2.0f + kLevelSpeedItemHeight * (float(kLevelSpeedItemCount - index) - 0.5f)
        : kLevelSpeedChoiceY - kLevelSpeedChoiceHeight / 2.0f - kLevelSpeedItemHeight * (float(index) + 0.5f);
}
// Where the script picks "2x": in its item, on the board's gap between rows 4 and 5 at the play's zoom (the board
// hears taps under the menu too).
inline constexpr float kLevelSpeedPickY = (kLevelBoardY - kLevelBoardRowPitch * 4.5f) * kLevelMenuZoomedPixelsPerUnit;
static_assert(kLevelSpeedPickY > LevelSpeedItemY(1) - kLevelSpeedItemHeight / 2.0f + 2.0f &&
              kLevelSpeedPickY < LevelSpeedItemY(1) + kLevelSpeedItemHeight / 2.0f - 2.0f);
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
