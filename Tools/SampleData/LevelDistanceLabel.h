#pragma once
// The built-in level's distance label: a text mesh on the player's piece showing, as a whole number, how far the
// piece is from the level's start object; it pulses by its two legacy clips as the piece comes within its first
// distance and leaves it. Stored under the inactive level, so it looks for the start object once the level runs.
#include <cstdint>

#include "Runtime/Math/Vector3.h"

class GameObject;

namespace orvan::sample
{
class SampleFileBuilder;
class LevelScripts;

inline constexpr int64_t kLevelDistanceLabelLocalID = 9700;
// The label sits this far right of the piece's centre, clear of its disc.
inline constexpr float kLevelDistanceLabelOffsetX = 0.6f;
// The label under piece; referencePoint is where the piece starts, in world space.
bool AddLevelDistanceLabel(SampleFileBuilder& file, LevelScripts& scripts, GameObject& piece, const Vector3f& referencePoint);
}
