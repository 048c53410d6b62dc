#pragma once
// The animation stage: the camera-sprite stage with its camera widened to an orthographic half-height of 4 and
// moved to x 1.5, and its sprite renamed "Walker" and given an Animator that applies root motion, without an
// avatar, whose controller "WalkLoop" loops the clip "WalkRight": the root goes from x 0 to 1 in one second, so
// the walker stands at x = t, on past each loop point.
#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
class SampleDataSession;

inline constexpr float kAnimationStageCameraX = 1.5f;
inline constexpr float kAnimationStageCameraHalfHeight = 4.0f;
// The walker's root moves this far each second of its looping clip.
inline constexpr float kWalkRightSpeed = 1.0f;
// "SlowWalker", the same sprite two units below, plays the same controller through the override controller
// "WalkLoopSlow", which puts the clip "WalkSlow" (this fast) where the controller plays "WalkRight".
inline constexpr float kSlowWalkerY = -2.0f;
inline constexpr float kWalkSlowSpeed = 0.5f;
// "BlendWalker", two units above, plays "WalkBlend": a 1D blend tree of "WalkRight" (threshold 0) and "WalkSlow"
// (threshold 1) by the float parameter "Pace", whose default is this, so it walks at the mix of their speeds.
inline constexpr float kBlendWalkerY = 2.0f;
inline constexpr float kBlendWalkerPace = 0.5f;
inline constexpr float kBlendWalkSpeed = (1.0f - kBlendWalkerPace) * kWalkRightSpeed + kBlendWalkerPace * kWalkSlowSpeed;
// "TriggerWalker", near the bottom, plays "WalkOnTrigger": from the motionless state "Stand" an any-state
// transition on the trigger "Go" (set by default) leads at once to "Walk", so it walks as the first walker does.
inline constexpr float kTriggerWalkerY = -3.3f;
// "WideningWalker", near the top, plays "WalkAndWiden": "Walk" ("WalkSlow") in its base layer and, in an additive
// second layer, the looping clip "Widen", whose x scale goes from kWidenStartScale to kWidenAmount more in one
// second; the layer adds only the clip's change since its first key, so the walker is 1 + kWidenAmount x frac(t)
// units wide (not kWidenStartScale and more), and, its root motion taken in its own scaled space, walks that much
// faster while wider.
inline constexpr float kWideningWalkerY = 3.3f;
inline constexpr float kWidenStartScale = 2.0f;
inline constexpr float kWidenAmount = 0.5f;

DataFiles MakeAnimationStageData(SampleDataSession& session);
}
