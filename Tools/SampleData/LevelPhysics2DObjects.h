#pragma once
// The 2D physics objects of the level scene: a static ground (a box collider without a body, so
// it goes on the ground body) and three dynamic bodies above it that fall and come to rest on it:
// a box, a circle and a concave L outline given as a polygon collider's points; a trigger zone
// the box falls through, and a force field (a point effector fed by a trigger circle) that pushes
// a small ball resting inside it.
#include <cstdint>

#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
// Local IDs of the objects, kept clear of the boot scene's.
inline constexpr int64_t kLevelGroundLocalID = 100;
inline constexpr int64_t kLevelBoxLocalID = 110;
inline constexpr int64_t kLevelCircleLocalID = 120;
inline constexpr int64_t kLevelLShapeLocalID = 130;
inline constexpr int64_t kLevelZoneLocalID = 140;
inline constexpr int64_t kLevelFieldLocalID = 150;
inline constexpr int64_t kLevelDrifterLocalID = 160;
// The ground's top edge in world space.
inline constexpr float kLevelGroundTop = -0.5f;

void AddLevelPhysics2DObjects(SampleFileBuilder& scene);
}
