#pragma once
// The level's menu column: "MenuColumn" on the menu canvas, a vertical layout group that stacks "MenuButton" over
// the settings panel's toggle row, both from its left edge and at their own sizes; and the UI text labels "MenuLabel" on the
// button and "SoundLabel" and "MusicLabel" on the toggles, in the built-in font.
#include <cstdint>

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
// The column's centre on the canvas, in canvas pixels from its centre, and the gap between its rows.
inline constexpr float kLevelMenuColumnSpacing = 20.0f;
inline constexpr float kLevelMenuColumnWidth = kLevelSettingsPanelWidth;
inline constexpr float kLevelMenuColumnHeight = kLevelMenuButtonHeight + kLevelMenuColumnSpacing + kLevelSettingsPanelHeight;
inline constexpr float kLevelMenuColumnX = -175.0f;
inline constexpr float kLevelMenuColumnY = -450.0f;
// Where the group puts the rows' centres: the button at the top left, left of the board, and the panel under it.
inline constexpr float kLevelMenuButtonX = kLevelMenuColumnX - kLevelMenuColumnWidth / 2.0f + kLevelMenuButtonWidth / 2.0f;
inline constexpr float kLevelMenuButtonY = kLevelMenuColumnY + kLevelMenuColumnHeight / 2.0f - kLevelMenuButtonHeight / 2.0f;
inline constexpr float kLevelSettingsPanelX = kLevelMenuColumnX;
inline constexpr float kLevelSettingsPanelY =
    kLevelMenuColumnY + kLevelMenuColumnHeight / 2.0f - kLevelMenuButtonHeight - kLevelMenuColumnSpacing - kLevelSettingsPanelHeight / 2.0f;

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
