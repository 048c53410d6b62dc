#pragma once
// The 2D physics objects of the level scene: a static ground (a box collider without a body, so
// it goes on the ground body) and three dynamic bodies above it that fall and come to rest on it:
// a box, a circle and a concave L outline given as a polygon collider's points; a trigger zone
// the box falls through, a force field (a point effector fed by a trigger circle) that pushes
// a small ball resting inside it, a hinge pendulum about a world point and a weight on a spring
// from a static holder whose break force its weight exceeds.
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
inline constexpr int64_t kLevelPendulumLocalID = 170;
inline constexpr int64_t kLevelSpringHolderLocalID = 180;
inline constexpr int64_t kLevelSpringWeightLocalID = 190;
// The pendulum's pivot in world space, and the spring's break force.
inline constexpr float kLevelPendulumPivotX = -8.5f;
inline constexpr float kLevelPendulumPivotY = 3.0f;
inline constexpr float kLevelSpringBreakForce = 5.0f;
// The ground's top edge in world space.
inline constexpr float kLevelGroundTop = -0.5f;

void AddLevelPhysics2DObjects(SampleFileBuilder& scene);
}
