#pragma once
// The physics stage's shot: two 0.2 m balls above the pile fly at 200 m/s along +x, without gravity, at a 0.1 m
// static wall; one is a bullet (continuous collision), its twin above it is not. At 1/60 s a step carries a ball
// 3.3 m, so the twin's second step jumps the wall while the bullet stops at it. Header-only, shared with the tests.
namespace orvan::sample
{
inline constexpr float kShotBallSize = 0.2f;
inline constexpr float kShotSpeed = 200.0f;
inline constexpr float kShotWallWidth = 0.1f;
inline constexpr float kShotWallHeight = 2.0f;
// How far left of the wall's centre the balls start, and how far apart they fly.
inline constexpr float kShotStartDistance = 6.0f;
inline constexpr float kShotBallSpacing = 1.0f;
// The gap between the pile's top row and the wall's foot.
inline constexpr float kShotClearance = 0.5f;
}
