#pragma once
// The level's menu canvas: the scene root "MenuCanvas", drawn in camera space ten units in front
// of the level's main camera, with its renderer "MenuQuad".
#include <cstdint>

namespace orvan::sample
{
class SampleFileBuilder;

inline constexpr int64_t kLevelMenuCanvasLocalID = 7000;

bool AddLevelMenuCanvas(SampleFileBuilder& file);
}
