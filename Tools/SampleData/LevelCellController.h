#pragma once
// The board cells' animator controller "CellHighlight", stored with the level: one layer whose state machine
// goes from "Off" to "On" while the bool "Highlighted" is set and back when it is cleared.
#include <cstdint>

namespace orvan::sample
{
class SampleFileBuilder;

inline constexpr int64_t kCellHighlightControllerLocalID = 8810;

// The clips are the level's "CellOff" and "CellOn" (AddLevelClips first).
void AddLevelCellController(SampleFileBuilder& file);
}
