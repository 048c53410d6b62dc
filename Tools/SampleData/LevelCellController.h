#pragma once
// The board cells' animator controller "CellHighlight", stored with the cell prefab: one layer whose state machine
// goes from "Off" to "On" while the bool "Highlighted" is set and back when it is cleared.
#include <cstdint>

namespace orvan::sample
{
class SampleFileBuilder;

inline constexpr int64_t kCellHighlightControllerLocalID = 8810;

// The clips are the cells' "CellOff" and "CellOn" of the same file (AddLevelCellClips first).
void AddLevelCellController(SampleFileBuilder& file);
}
