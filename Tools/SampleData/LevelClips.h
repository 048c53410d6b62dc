#pragma once
// The level's animation clips: the board cells' "CellOff" and "CellOn" (built to their run-time clips for the cell
// animator), stored with the cell prefab that plays them, and the intro panel's legacy "PanelIn" and "PanelOut",
// stored with the scene, as are the distance label's legacy "LabelIn" and "LabelOut".
#include <cstdint>

namespace orvan::sample
{
class SampleFileBuilder;

inline constexpr int64_t kLevelClipsLocalID = 8800;
// The intro panel's legacy clips, after the cells' two.
inline constexpr int64_t kPanelInClipSlot = 2;
inline constexpr int64_t kPanelOutClipSlot = 3;
inline constexpr int64_t kLabelInClipSlot = 4;
inline constexpr int64_t kLabelOutClipSlot = 5;
inline constexpr const char* kLabelInClipName = "LabelIn";
inline constexpr const char* kLabelOutClipName = "LabelOut";

// The panel's and the label's clips (in the scene's file) and the cells' clips (in the prefabs' file).
void AddLevelClips(SampleFileBuilder& file);
void AddLevelCellClips(SampleFileBuilder& file);
}
