#pragma once
// One clip's root motion for a frame: the motion transform at the start, stop, previous and current time (from
// the motion curves, from the body root curves, or from a generic root bone), the delta between the two sample
// times across loop cycles, the body root and feet in motion space, the foot speeds, mirroring. Plain functions
// over caller records: nothing allocates, nothing is reported.
#include <cstdint>

#include "Runtime/Animation/Stridel/Clip.h"
#include "Runtime/Animation/Stridel/MotionOutput.h"

namespace stridel
{
// Curve-table groups of seven (t.x, t.y, t.z, q.x, q.y, q.z, q.w).
inline constexpr int kMotionCurveGroup = 0;
inline constexpr int kRootCurveGroup = 7;
inline constexpr int kLeftFootGoalCurveGroup = 14;
inline constexpr int kRightFootGoalCurveGroup = 21;

struct ClipSampleInput
{
    float time = 0.0f; // normalised: the clip time divided by the clip length
    float previousTime = 0.0f;
    float speed = 1.0f;
    uint8_t mirror = 0;
    float cycleOffset = 0.0f;
    uint8_t accumulateCycles = 0;
    uint8_t relativeToStart = 1;
};

struct alignas(16) ClipRootMotion
{
    xform motionX;
    xform poseRootX;
    xform currentMotionX;
    xform stopMotionX;
    xform startMotionX;
    uint8_t hasPosition = 0;
    uint8_t hasRotation = 0;
};

xform XformFromValues(const ClipMuscleConstant& constant, const float* values, int group);
xform XformFromDeltaStart(const ClipMuscleConstant& constant, int group);
xform XformFromDeltaStop(const ClipMuscleConstant& constant, int group);
bool HasMotionCurves(const ClipMuscleConstant& constant);
bool HasRootCurves(const ClipMuscleConstant& constant);

// The rotation about the vertical axis contained in q (the identity when it has none).
float4 QuatYaw(const float4& q);
// (0, sin h, 0, cos h) for the offset in degrees, wrapped into one turn and halved just inside a quarter turn.
float4 OrientationOffsetRotation(float degrees);
// The phase f in [0, 1] of a normalised time and the completed cycles n, as the clip's loop, cycle offset and the
// signs of the current time and of the speed give them.
float ClipPhase(const ClipMuscleConstant& constant, float normalizedTime, float cycleOffset, bool negativeTime, float speed,
    float& cycles);

xform XformPower(const xform& delta, int32_t n);
xform AddLoopCycles(const xform& x, const xform& start, const xform& stop, int32_t cycles, float direction);
void ApplyRootOffsetAndBake(xform& x, const float4& offset, const float4& rotation, const xform& reference, bool keepOrientation,
    bool keepY, bool keepXZ);

// previous and current are the clip's curve values at the two times (may be the same array); quad may be null.
void EvaluateClipRootMotion(const ClipMuscleConstant& constant, const ClipSampleInput& input, const float* previous, const float* current,
    const XformQuad* quad, MotionOutput& motion, ClipRootMotion& rootMotion, bool humanoid, bool ignoreCurves);
}
