/*
 * Turns an array of sampled curve values into a HumanPose through the clip's index table, which
 * gives for a curve of the fixed layout the slot that holds its value. PoseFromCurves does this
 * mapping for both sources, and the two plain read-outs only pass in how a slot is read.
 * EvaluateClipHumanPose starts from the plain read-out and then applies drift, mirroring and the
 * root in that order, so the root motion of the same frame must be ready before it runs.
 */
#include "Runtime/Animation/Stridel/ClipHumanPose.h"

#include "Runtime/Animation/Stridel/HumanPoseOperations.h"

namespace stridel
{
namespace
{
// A transform takes 7 curves, three of translation and four of rotation. The goals start at 14, so
// goal 3 starts at 14 + 7 * 3 = 35 and ends at 41, right before the first body muscle at 42.
constexpr int kFirstGoalCurve = 14;
constexpr int kFirstBodyMuscleCurve = 42;
constexpr int kFirstLeftFingerCurve = 97;
constexpr int kFirstRightFingerCurve = 117;
constexpr int kFirstTranslationDoFCurve = 137;

// pose + u × delta in the sense of the pose operations (the goals followed by the weighted delta goal, every
// value moved by u of its delta), in place. The root is left out: the body root from the root motion replaces it.
void AddLoopBlendDrift(const HumanPose& delta, float u, HumanPose& pose)
{
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        const xform& d = delta.m_GoalArray[g].m_X;
        xform weighted;
        weighted.t = Scale(d.t, u);
        weighted.q = QuatWeighted(d.q, u);
        pose.m_GoalArray[g].m_X = XformMul(pose.m_GoalArray[g].m_X, weighted);
    }
    for (int m = 0; m < kHumanMuscleCount; ++m)
        pose.m_DoFArray[m] += u * delta.m_DoFArray[m];
    for (int f = 0; f < kHandDoFCount; ++f)
    {
        pose.m_LeftHandPose.m_DoFArray[f] += u * delta.m_LeftHandPose.m_DoFArray[f];
        pose.m_RightHandPose.m_DoFArray[f] += u * delta.m_RightHandPose.m_DoFArray[f];
    }
    for (int t = 0; t < kHumanTranslationDoFCount; ++t)
        pose.m_TDoFArray[t] = Add(pose.m_TDoFArray[t], Scale(delta.m_TDoFArray[t], u));
}

template<class Read>
void PoseFromCurves(const ClipMuscleConstant& constant, HumanPose& pose, Read read)
{
    const int32_t* index = constant.m_IndexArray;
    // An index of -1 marks a curve the clip lacks. As only the rotation's w falls back to 1, a
    // rotation without curves becomes the identity.
    auto value = [&](int curve, float absent) { return index[curve] != -1 ? read(index[curve]) : absent; };
    auto transform = [&](int group, xform& x) {
        x.t = {value(group, 0.0f), value(group + 1, 0.0f), value(group + 2, 0.0f), 0.0f};
        x.q = QuatNormalize(float4{value(group + 3, 0.0f), value(group + 4, 0.0f), value(group + 5, 0.0f), value(group + 6, 1.0f)});
    };
    transform(kRootCurveGroup, pose.m_RootX);
    pose.m_RootX.s = {1.0f, 1.0f, 1.0f, 1.0f};
    for (int g = 0; g < kHumanGoalCount; ++g)
        transform(kFirstGoalCurve + 7 * g, pose.m_GoalArray[g].m_X);
    for (int m = 0; m < kHumanMuscleCount; ++m)
        pose.m_DoFArray[m] = value(kFirstBodyMuscleCurve + m, 0.0f);
    for (int f = 0; f < kHandDoFCount; ++f)
    {
        pose.m_LeftHandPose.m_DoFArray[f] = value(kFirstLeftFingerCurve + f, 0.0f);
        pose.m_RightHandPose.m_DoFArray[f] = value(kFirstRightFingerCurve + f, 0.0f);
    }
    for (int t = 0; t < kHumanTranslationDoFCount; ++t)
    {
        const int c = kFirstTranslationDoFCurve + 3 * t;
        pose.m_TDoFArray[t] = {value(c, 0.0f), value(c + 1, 0.0f), value(c + 2, 0.0f), 0.0f};
    }
}
}

void HumanPoseFromValues(const ClipMuscleConstant& constant, const float* values, HumanPose& pose)
{
    PoseFromCurves(constant, pose, [values](int32_t i) { return values[i]; });
}

void HumanPoseFromDeltaStart(const ClipMuscleConstant& constant, const ValueDelta* deltas, HumanPose& pose)
{
    PoseFromCurves(constant, pose, [deltas](int32_t i) { return deltas[i].m_Start; });
}

void EvaluateClipHumanPose(const ClipMuscleConstant& constant, const ClipSampleInput& input, const float* values,
    const ClipRootMotion& rootMotion, HumanPose& pose)
{
    float cycles = 0.0f;
    const float u = ClipPhase(constant, input.time, constant.m_CycleOffset + input.cycleOffset, input.time < 0.0f, input.speed, cycles);
    // The two flags cancel out: a mirroring clip that is also played mirrored comes out
    // unmirrored.
    const bool mirrored = constant.m_Mirror != (input.mirror != 0);
    HumanPoseFromValues(constant, values, pose);
    // Must come before the mirroring, as the delta pose is added to the values as the curves give
    // them.
    if (constant.m_LoopTime && constant.m_LoopBlend)
        AddLoopBlendDrift(constant.m_DeltaPose, u, pose);
    if (mirrored)
        HumanPoseMirror(pose);
    // Set after mirroring and before the loop: the goals are relative to the root, and this final
    // root carries them.
    pose.m_RootX = rootMotion.poseRootX;
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = XformMul(pose.m_RootX, goal.m_X);
}
}
