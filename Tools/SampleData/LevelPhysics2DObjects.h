#pragma once
// The 2D physics objects of the level scene: a static ground (a box collider without a body, so
// it goes on the ground body) and three dynamic bodies above it that fall and come to rest on it:
// a box, a circle and a concave L outline given as a polygon collider's points; a trigger zone
// the box falls through, a force field (a point effector fed by a trigger circle) that pushes
// a small ball resting inside it, a hinge pendulum about a world point and a weight on a spring
// from a static holder whose break force its weight exceeds. Each object draws a sprite of its own
// shape and colour (the trigger zone and the field their outlines).
#include <cstdint>

#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
class LevelSprites;

// Local IDs of the objects, from 1000 up as the level scene leaves them to its other contents.
inline constexpr int64_t kLevelGroundLocalID = 1000;
inline constexpr int64_t kLevelBoxLocalID = 1010;
inline constexpr int64_t kLevelCircleLocalID = 1020;
inline constexpr int64_t kLevelLShapeLocalID = 1030;
inline constexpr int64_t kLevelZoneLocalID = 1040;
inline constexpr int64_t kLevelFieldLocalID = 1050;
inline constexpr int64_t kLevelDrifterLocalID = 1060;
inline constexpr int64_t kLevelPendulumLocalID = 1070;
inline constexpr int64_t kLevelSpringHolderLocalID = 1080;
inline constexpr int64_t kLevelSpringWeightLocalID = 1090;
// The pendulum's pivot in world space, and the spring's break force.
inline constexpr float kLevelPendulumPivotX = -8.5f;
inline constexpr float kLevelPendulumPivotY = 3.0f;
inline constexpr float kLevelSpringBreakForce = 5.0f;
// The ground's top edge in world space.
inline constexpr float kLevelGroundTop = -0.5f;

void AddLevelPhysics2DObjects(SampleFileBuilder& scene, LevelSprites& sprites);
}
