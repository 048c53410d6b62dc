#pragma once
// The level's menu column: "MenuColumn" on the menu canvas, a vertical layout group that stacks "MenuButton" over
// the settings panel's toggle row, both from its left edge and at their own sizes; and the UI text labels "MenuLabel" on the
// button and "SoundLabel" and "MusicLabel" on the toggles, in the built-in font.
#include <cstdint>

#include "Tools/SampleData/LevelBoardObjects.h"

namespace orvan::sample
{
class LevelScripts;
class SampleFileBuilder;

inline constexpr int64_t kLevelMenuColumnLocalID = 7100;
inline constexpr int64_t kLevelMenuLabelLocalID = 7110;
inline constexpr int64_t kLevelSoundLabelLocalID = 7120;
inline constexpr int64_t kLevelMusicLabelLocalID = 7130;

// The rows' sizes, in canvas pixels.
inline constexpr float kLevelMenuButtonWidth = 100.0f;
inline constexpr float kLevelMenuButtonHeight = 80.0f;
inline constexpr float kLevelToggleOffsetX = 70.0f;
inline constexpr float kLevelToggleSize = 80.0f;
inline constexpr float kLevelSettingsPanelWidth = 2.0f * (kLevelToggleOffsetX + kLevelToggleSize);
inline constexpr float kLevelSettingsPanelHeight = 100.0f;
// The board takes taps under the menu too, so the rows' centres sit in gaps between its cell rows, 0.89 apart from
// the first row's y, at the level's zoom while the menu is tapped (camera size 8: 1334 / 16 canvas pixels a unit):
// the button in the gap under row 3, the panel in the one under row 5. The column's spacing and centre follow.
inline constexpr float kLevelMenuZoomedPixelsPerUnit = 1334.0f / 16.0f;
inline constexpr float kLevelBoardRowPitch = 0.89f;
inline constexpr float kLevelMenuButtonY = (kLevelBoardY - kLevelBoardRowPitch * 3.5f) * kLevelMenuZoomedPixelsPerUnit;
inline constexpr float kLevelSettingsPanelY = (kLevelBoardY - kLevelBoardRowPitch * 5.5f) * kLevelMenuZoomedPixelsPerUnit;
inline constexpr float kLevelMenuColumnSpacing =
    kLevelMenuButtonY - kLevelSettingsPanelY - kLevelMenuButtonHeight / 2.0f - kLevelSettingsPanelHeight / 2.0f;
inline constexpr float kLevelMenuColumnWidth = kLevelSettingsPanelWidth;
inline constexpr float kLevelMenuColumnHeight = kLevelMenuButtonHeight + kLevelMenuColumnSpacing + kLevelSettingsPanelHeight;
inline constexpr float kLevelMenuColumnX = -175.0f;
inline constexpr float kLevelMenuColumnY = kLevelMenuButtonY + kLevelMenuButtonHeight / 2.0f - kLevelMenuColumnHeight / 2.0f;
// The group puts the button at the column's top left, left of the board at the start, and the panel under it.
inline constexpr float kLevelMenuButtonX = kLevelMenuColumnX - kLevelMenuColumnWidth / 2.0f + kLevelMenuButtonWidth / 2.0f;
inline constexpr float kLevelSettingsPanelX = kLevelMenuColumnX;

// The labels: the button's fills the button, the toggles' sit in the band under their checks.
inline constexpr const char* kLevelMenuLabelText = "Menu";
inline constexpr int32_t kLevelMenuLabelFontSize = 32;
inline constexpr int32_t kLevelToggleLabelFontSize = 12;
inline constexpr float kLevelToggleLabelY = -33.0f;
inline constexpr float kLevelToggleLabelHeight = 14.0f;

// The column on the menu canvas, before the rows that go in it.
bool AddLevelMenuColumn(SampleFileBuilder& file, LevelScripts& scripts);
// The labels, after the button and the toggles; their font is a stand-in for the built-in resources' font made in
// resources, which must live until the scene is written.
bool AddLevelMenuLabels(SampleFileBuilder& file, LevelScripts& scripts, SampleFileBuilder& resources);
}
