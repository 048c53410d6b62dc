#pragma once
// The settings panel's scrolling controls, on the panel's middle line (the board's gap between its rows 5 and 6,
// so touches that end there tap no cell), outside the toggles' row layout:
// - "LevelList" between the toggles, a vertical, elastic scroll view: its viewport "LevelViewport" a rect clip mask
//   over a dark image, its content "LevelNames" a blue image with a vertical layout group of ten UI text level names
//   and a size fitter, and its vertical scrollbar "LevelScrollbar" (a yellow thumb) taking room from the viewport;
// - "SpeedSlider" right of the music toggle, a slider from 0 to 6 in whole steps whose value event calls its own
//   logger's tap message, so each change of its value logs "Level: SpeedSlider tap heard".
// The input script flicks the list up past its end, then drags the slider's knob from its low end to the right.
#include <cstdint>
#include <string>

#include "Tools/SampleData/LevelSettingsPanel.h"

namespace orvan::sample
{
class LevelScripts;
class SampleFileBuilder;

inline constexpr int64_t kLevelListLocalID = 7200;
inline constexpr int64_t kLevelSpeedSliderLocalID = 7300;

// The list, in the panel's space: its centre and size; its bar along its right edge.
inline constexpr float kLevelListX = 0.0f;
inline constexpr float kLevelListWidth = 2.0f * (kLevelToggleOffsetX - kLevelToggleSize / 2.0f);
inline constexpr float kLevelListHeight = kLevelSettingsPanelHeight;
inline constexpr float kLevelListBarWidth = 8.0f;
inline constexpr float kLevelListBarGap = 2.0f;
inline constexpr int32_t kLevelListRows = 10;
inline constexpr float kLevelListRowSpacing = 7.0f;
inline constexpr int32_t kLevelListFontSize = 10;
// The colours the frames tell apart: the viewport's (shown only where the content does not cover it), the
// content's, and the thumb's.
inline constexpr float kLevelViewportTint[4] = {0.08f, 0.08f, 0.12f, 1.0f};
inline constexpr float kLevelNamesTint[4] = {0.2f, 0.35f, 0.6f, 1.0f};
inline constexpr float kLevelThumbTint[4] = {0.95f, 0.75f, 0.1f, 1.0f};
inline constexpr float kLevelBarTint[4] = {0.15f, 0.15f, 0.2f, 1.0f};

// The slider, in the panel's space: right of the music toggle to the panel's edge; the knob travels inside an area
// inset by half its width, so its centre runs from kLevelSliderLowX to kLevelSliderHighX.
inline constexpr float kLevelSliderWidth = kLevelSettingsPanelWidth / 2.0f - kLevelToggleOffsetX - kLevelToggleSize / 2.0f;
inline constexpr float kLevelSliderX = kLevelSettingsPanelWidth / 2.0f - kLevelSliderWidth / 2.0f;
inline constexpr float kLevelSliderHeight = 16.0f;
inline constexpr float kLevelKnobWidth = 8.0f;
inline constexpr float kLevelSliderLowX = kLevelSliderX - kLevelSliderWidth / 2.0f + kLevelKnobWidth / 2.0f;
inline constexpr float kLevelSliderHighX = kLevelSliderX + kLevelSliderWidth / 2.0f - kLevelKnobWidth / 2.0f;
inline constexpr float kLevelSliderHigh = 6.0f;

// The flick: down on the list below its middle, up by kLevelFlickStep a frame, lifted on the middle line.
inline constexpr uint64_t kLevelFlickFrame = 150;
inline constexpr int32_t kLevelFlickMoves = 3;
inline constexpr float kLevelFlickStep = 16.0f;
// The knob's drag: down on the knob at value 0, right by kLevelKnobStep a frame to the high end.
inline constexpr uint64_t kLevelKnobDragFrame = 160;
inline constexpr int32_t kLevelKnobMoves = 6;
// One step of the slider a move, so the drag passes through every step.
inline constexpr float kLevelKnobStep = (kLevelSliderHighX - kLevelSliderLowX) / kLevelSliderHigh;

// After the settings panel and the menu labels (their font stand-in in resources is the list's font).
bool AddLevelSettingsScrolling(SampleFileBuilder& file, LevelScripts& scripts, SampleFileBuilder& resources);
std::string LevelSettingsScrollingInputLines();
}
