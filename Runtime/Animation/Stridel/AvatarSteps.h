#pragma once
// The per-frame steps that turn a blended human pose and root motion into world-space goals and the avatar's
// skeleton pose. Each takes the records of one Animator; all but AvatarApplyRootMotion do nothing for a generic
// avatar. None allocates.
#include "Runtime/Animation/Stridel/AvatarConstant.h"
#include "Runtime/Animation/Stridel/AvatarRecords.h"

namespace stridel
{
struct AvatarStepRecords
{
    const AvatarConstant& constant;
    const AvatarEvalInput& input;
    AvatarEvalBuffers& buffers;
    AvatarState& state;
    AvatarResult& result;
};

enum FootSide
{
    kRightFootSide = 0,
    kLeftFootSide = 1,
};

// Corrects the frame's root delta with the feet pivot, moves the pivot and predicts the avatar's output xform.
void AvatarRootMotionStep(const AvatarStepRecords& records);
// The avatar xform moved by the root delta (its translation times the human scale for a human avatar).
void AvatarApplyRootMotion(const AvatarStepRecords& records);
// Retargets the blended pose to the avatar in world space; stabilises the foot goals when foot IK is asked for.
void AvatarRetargetStep(const AvatarStepRecords& records, bool refresh);
void FootGoalStabilize(const AvatarStepRecords& records, FootSide side);
// Hints, and the look-at and goal solve when any goal or look-at weight asks for it; records the foot goals and
// clears the weights.
void AvatarIKStep(const AvatarStepRecords& records, bool updateHints);
// The human local pose into the avatar skeleton pose, the hips re-expressed under the bone carrying the human root.
void AvatarHumanToSkeletonStep(const AvatarStepRecords& records);
}
