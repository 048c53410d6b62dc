#pragma once
// The level's animation clips, stored with the scene: the board cells' "CellOff" and "CellOn" (built to their
// run-time clips for the cell animator) and the intro panel's legacy "PanelIn" and "PanelOut".
#include <cstdint>

namespace orvan::sample
{
class SampleFileBuilder;

inline constexpr int64_t kLevelClipsLocalID = 8800;
// The intro panel's legacy clips, after the cells' two.
inline constexpr int64_t kPanelInClipSlot = 2;
inline constexpr int64_t kPanelOutClipSlot = 3;

void AddLevelClips(SampleFileBuilder& file);
}
