#pragma once
// The 2D physics objects of the level scene: a static ground (a box collider without a body, so
// it goes on the ground body) and three dynamic bodies above it that fall and come to rest on it:
// a box, a circle and a concave L outline given as a polygon collider's points.
#include <cstdint>

#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
// Local IDs of the objects, from 1000 up as the level scene leaves them to its other contents.
inline constexpr int64_t kLevelGroundLocalID = 1000;
inline constexpr int64_t kLevelBoxLocalID = 1010;
inline constexpr int64_t kLevelCircleLocalID = 1020;
inline constexpr int64_t kLevelLShapeLocalID = 1030;
// The ground's top edge in world space.
inline constexpr float kLevelGroundTop = -0.5f;

void AddLevelPhysics2DObjects(SampleFileBuilder& scene);
}
