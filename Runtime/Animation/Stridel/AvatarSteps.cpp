/*
 * Carries one Animator's human pose from root motion to the avatar's bones, each step handing its
 * result on through the shared records. The root-motion step corrects the delta and predicts
 * m_OutputX, the retarget step fills the result pose and the human local pose, the IK step solves
 * the goals on them, and the last step copies the local pose onto the avatar skeleton. Foot
 * stabilising takes the body's speed from the gap between m_AvatarX and m_OutputX, so it relies on
 * AvatarApplyRootMotion not having closed that gap yet.
 */
#include "Runtime/Animation/Stridel/AvatarSteps.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Stridel/HumanBody.h"
#include "Runtime/Animation/Stridel/HumanLookAtAndGoals.h"
#include "Runtime/Animation/Stridel/HumanRetarget.h"

namespace stridel
{
namespace
{
constexpr float kHalfAngleEpsilon = 1e-6f;
constexpr float kFootSpeedFloor = 0.1f;
constexpr float kFootSpeedDoubling = 1.0f;
// Angular speeds are in radians, as the angles come from atan: about 10 degrees here and 100 for
// the doubling point.
constexpr float kFootAngularSpeedFloor = 0.174533f;
constexpr float kFootAngularSpeedDoubling = 1.74533f;
// Just under pi / 2, where the tangent in QuaternionFromAngles would grow without bound.
constexpr float kHalfAngleLimit = 1.5707954f;
constexpr float kPi = 3.14159265358979f;

const Human* HumanOf(const AvatarConstant& constant)
{
    return constant.IsHuman() ? constant.m_HumanConstant.Get() : nullptr;
}

// Twice the arc tangent of the vector part over w, w kept away from 0 (a rotation's angles per axis).
float4 RotationAngles(const float4& q)
{
    // Dividing by w makes q and -q, which are the same rotation, give the same angles.
    const float w = std::fabs(q.w) < kHalfAngleEpsilon ? kHalfAngleEpsilon : q.w;
    return {2.0f * std::atan(q.x / w), 2.0f * std::atan(q.y / w), 2.0f * std::atan(q.z / w), 0.0f};
}

// The allowed speed of the foot given the body's: nothing below the floor, twice the body's above the doubling point.
float AllowedFootSpeed(float bodySpeed, float floor, float doubling)
{
    if (bodySpeed <= floor)
        return 0.0f;
    // With the linear limits 0.1 and 1, a body speed of 0.05 allows 0, 0.5 allows 0.5 and 1.2
    // allows 2.4.
    return bodySpeed > doubling ? 2.0f * bodySpeed : bodySpeed;
}

// Brings an angle between -pi and pi by wrapping its magnitude and then restoring the sign: 4
// becomes (7.1416 mod 6.2832) - 3.1416 = -2.2832, and -4 becomes 2.2832.
float WrapAngle(float a)
{
    const float magnitude = std::fmod(std::fabs(a) + kPi, 2.0f * kPi) - kPi;
    return a < 0.0f ? -magnitude : magnitude;
}

// The quaternion of per-axis angles (each wrapped, halved and kept short of a quarter turn).
float4 QuaternionFromAngles(const float4& angles)
{
    auto halfTan = [](float a) { return std::tan(std::clamp(0.5f * WrapAngle(a), -kHalfAngleLimit, kHalfAngleLimit)); };
    // Undoes RotationAngles: a half-angle tangent is a vector component over w, so w is 1 until
    // the result is normalised.
    return QuatNormalize({halfTan(angles.x), halfTan(angles.y), halfTan(angles.z), 1.0f});
}

void ClearGoalAndLookAtWeights(HumanPose& pose)
{
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
        goal.m_HintWeightT = 0.0f;
    }
    pose.m_LookAtWeight = {0.0f, 0.0f, 0.0f, 0.0f};
}

// The translation of y composed with the inverse of delta's rotation and translation; scale components too small
// to invert count as 0.
float4 PivotOf(const xform& y, const xform& delta)
{
    const float4 back = QuatRotate(QuatConj(delta.q), {-delta.t.x, -delta.t.y, -delta.t.z, 0.0f});
    const float4 m = {std::fabs(y.s.x) < kReciprocalEpsilon ? 0.0f : 1.0f, std::fabs(y.s.y) < kReciprocalEpsilon ? 0.0f : 1.0f,
        std::fabs(y.s.z) < kReciprocalEpsilon ? 0.0f : 1.0f, 0.0f};
    const float4 rotated = QuatRotate(y.q, Mul(m, back));
    return {y.t.x + rotated.x, y.t.y + rotated.y, y.t.z + rotated.z, 0.0f};
}

float4 Lerp3(const float4& a, const float4& b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, 0.0f};
}

// The steps that ask this dereference the six poses without further checks, so one missing pose
// turns the whole step into a no-op.
bool HasHumanPoses(const AvatarStepRecords& r)
{
    return r.buffers.m_BasePose != nullptr && r.buffers.m_BlendedPose != nullptr && r.buffers.m_ResultPose != nullptr &&
           r.result.m_HumanLocalPose != nullptr && r.result.m_HumanGlobalPose != nullptr && r.result.m_HumanScratchPose != nullptr;
}
}

void AvatarRootMotionStep(const AvatarStepRecords& r)
{
    const Human* human = HumanOf(r.constant);
    if (human == nullptr || r.buffers.m_RootMotion == nullptr)
        return;
    RootMotionOutput& motion = *r.buffers.m_RootMotion;
    AvatarState& state = r.state;
    xform delta;
    delta.t = motion.m_DeltaT;
    delta.q = motion.m_DeltaQ;

    if (!state.m_FirstEvaluation)
    {
        // Where each foot was at the start of the frame: its place after the delta, with its own
        // movement taken back out. For a planted foot this should match the pivot kept from the
        // last frame, and the difference is the slide to cancel.
        const float4 pivotLeft = PivotOf(XformMul(delta, motion.m_LeftFootX), motion.m_LeftFootDeltaX);
        const float4 pivotRight = PivotOf(XformMul(delta, motion.m_RightFootX), motion.m_RightFootDeltaX);
        const float4 pivot = Lerp3(pivotLeft, pivotRight, state.m_PivotWeight);
        const float k = r.input.m_PivotFactor * motion.m_PivotFactor;
        // Height is left alone. With k = 1, a stored pivot x of 0.10 against a computed 0.12 gives
        // -0.02, which is then turned by the delta's rotation.
        const float4 correction = {k * (state.m_Pivot.x - pivot.x), 0.0f, k * (state.m_Pivot.z - pivot.z), 0.0f};
        const float4 rotated = QuatRotate(delta.q, correction);
        delta.t = {delta.t.x + rotated.x, delta.t.y + rotated.y, delta.t.z + rotated.z, delta.t.w};
        // Written back because AvatarApplyRootMotion reads the delta from this record and not from
        // m_OutputX.
        motion.m_DeltaT = delta.t;
    }

    // The weight leans towards the foot that moves less: movements of 0.03 left and 0.01 right
    // with a factor of 1 give 0.75, nearer the right foot. Without any movement it is 0.5, and
    // when the delta covers no time the old weight stays.
    if (motion.m_DeltaTime != 0.0f)
    {
        const float a = Length3(motion.m_LeftFootDeltaX.t);
        const float b = Length3(motion.m_RightFootDeltaX.t);
        state.m_PivotWeight = a + b <= 0.0f ? 0.5f : 0.5f + (std::clamp(a / (a + b), 0.0f, 1.0f) - 0.5f) * motion.m_PivotFactor;
    }
    // Kept relative to the root as it is after this delta, which is what the next frame's
    // comparison starts from.
    state.m_Pivot = Lerp3(motion.m_LeftFootX.t, motion.m_RightFootX.t, state.m_PivotWeight);

    xform step;
    step.t = Scale(delta.t, human->scale);
    step.t.w = 0.0f;
    step.q = delta.q;
    r.result.m_OutputX = XformMul(state.m_AvatarX, step);
}

void AvatarApplyRootMotion(const AvatarStepRecords& r)
{
    if (r.buffers.m_RootMotion == nullptr)
        return;
    const RootMotionOutput& motion = *r.buffers.m_RootMotion;
    const Human* human = HumanOf(r.constant);
    xform delta;
    delta.t = Scale(motion.m_DeltaT, human != nullptr ? human->scale : 1.0f);
    delta.t.w = 0.0f;
    delta.q = motion.m_DeltaQ;
    r.state.m_AvatarX = XformMul(r.state.m_AvatarX, delta);
}

void AvatarRetargetStep(const AvatarStepRecords& r, bool refresh)
{
    const Human* human = HumanOf(r.constant);
    if (human == nullptr || !HasHumanPoses(r))
        return;
    const xform avatarX = r.state.m_AvatarX;
    HumanPose second;
    const HumanPose* secondPose = nullptr;
    // On a refresh the blended pose becomes the new base and is retargeted alone. Otherwise the
    // base of the last refresh stays, and the blended pose goes in beside it as the second pose.
    if (refresh)
        HumanPoseCopy(*r.buffers.m_BasePose, *r.buffers.m_BlendedPose, false);
    else
    {
        HumanPoseCopy(second, *r.buffers.m_BlendedPose, false);
        secondPose = &second;
    }
    HumanPose& result = *r.buffers.m_ResultPose;
    HumanRetargetToSkeleton(*human, *r.buffers.m_BasePose, secondPose, avatarX, result, *r.result.m_HumanLocalPose, *r.result.m_HumanGlobalPose);
    // Has to come before the foot goals: FootGoalStabilize sets their weights to 1, and clearing
    // afterwards would switch them off.
    ClearGoalAndLookAtWeights(result);
    if (r.input.m_FootIK)
    {
        FootGoalStabilize(r, kLeftFootSide);
        FootGoalStabilize(r, kRightFootSide);
    }
}

void FootGoalStabilize(const AvatarStepRecords& r, FootSide side)
{
    const Human* human = HumanOf(r.constant);
    if (human == nullptr || r.buffers.m_ResultPose == nullptr || r.buffers.m_RootMotion == nullptr)
        return;
    const bool left = side == kLeftFootSide;
    HumanGoal& goal = r.buffers.m_ResultPose->m_GoalArray[left ? kLeftFootGoal : kRightFootGoal];
    // A reference, so the limited movement below is written straight into the avatar state.
    xform& foot = left ? r.state.m_LeftFootX : r.state.m_RightFootX;
    const xform& avatarX = r.state.m_AvatarX;
    const xform& outputX = r.result.m_OutputX;
    const RootMotionOutput& motion = *r.buffers.m_RootMotion;
    const float dt = r.input.m_DeltaTime;

    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;
    if (r.input.m_StabilizeFeet && !r.state.m_FirstEvaluation)
    {
        // A frame that takes no time (a paused game) moves no foot: the goal stays where the foot was.
        if (dt > 0.0f)
        {
            const float4 bodyAngles = RotationAngles(QuatMul(QuatConj(avatarX.q), outputX.q));
            // The step from the foot's last place to the new goal, in the foot's own frame, so it
            // can be shortened before it is applied.
            float4 d = QuatRotate(QuatConj(foot.q), Sub(goal.m_X.t, foot.t));
            float4 g = QuatMul(QuatConj(foot.q), goal.m_X.q);

            const float distance = Length3(d);
            if (distance > 0.0f)
            {
                // The foot's own animated speed is added, so a stepping foot may move although the
                // body stands still.
                const float bodySpeed = Length3(QuatRotate(QuatConj(avatarX.q), Sub(outputX.t, avatarX.t))) / dt +
                                        (left ? motion.m_LeftFootSpeedT : motion.m_RightFootSpeedT);
                const float allowed = AllowedFootSpeed(bodySpeed, kFootSpeedFloor, kFootSpeedDoubling);
                const float footSpeed = distance / dt;
                // A step of 0.05 in a dt of 0.02 is a speed of 2.5; with 0.5 allowed it is scaled
                // by 0.2 to 0.01. The min leaves slower steps whole.
                d = Scale(d, std::min(allowed, footSpeed) / footSpeed);
            }

            float4 a = RotationAngles(g);
            const float angle = Length3(a);
            // At angle 0 the scaling would compute 0 / 0, and g needs no change anyway.
            if (angle > 0.0f)
            {
                const float bodyAngularSpeed = Length3(bodyAngles) / dt + (left ? motion.m_LeftFootSpeedQ : motion.m_RightFootSpeedQ);
                const float allowed = AllowedFootSpeed(bodyAngularSpeed, kFootAngularSpeedFloor, kFootAngularSpeedDoubling);
                const float footAngularSpeed = angle / dt;
                a = Scale(a, std::min(allowed, footAngularSpeed) / footAngularSpeed);
                g = QuaternionFromAngles(a);
            }

            const float4 moved = QuatRotate(foot.q, Mul(foot.s, d));
            foot.t = {foot.t.x + moved.x, foot.t.y + moved.y, foot.t.z + moved.z, foot.t.w};
            foot.q = QuatMul(foot.q, g);
        }
        goal.m_X = foot;
    }

    // Shifts the goal along the foot's local z, the left one negatively and the right one
    // positively. Dropping y keeps a tilted foot from changing its height.
    const float spacing = (left ? -1.0f : 1.0f) * human->scale * human->feetSpacing;
    float4 offset = QuatRotate(goal.m_X.q, {0.0f, 0.0f, spacing, 0.0f});
    offset.y = 0.0f;
    const float4 scaled = Mul(avatarX.s, offset);
    goal.m_X.t = {goal.m_X.t.x + scaled.x, goal.m_X.t.y + scaled.y, goal.m_X.t.z + scaled.z, goal.m_X.t.w};
}

void AvatarIKStep(const AvatarStepRecords& r, bool updateHints)
{
    const Human* human = HumanOf(r.constant);
    if (human == nullptr || !HasHumanPoses(r))
        return;
    HumanPose& pose = *r.buffers.m_ResultPose;
    bool active = pose.m_LookAtWeight.x > 0.0f || pose.m_LookAtWeight.y > 0.0f || pose.m_LookAtWeight.z > 0.0f || pose.m_LookAtWeight.w > 0.0f;
    for (const HumanGoal& goal : pose.m_GoalArray)
        active = active || goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f || goal.m_HintWeightT > 0.0f;

    SkeletonPose& local = *r.result.m_HumanLocalPose;
    SkeletonPose& global = *r.result.m_HumanGlobalPose;
    // AvatarHumanToSkeletonStep places the hips from this root, so it is set even when nothing is
    // solved.
    local.elements[0] = pose.m_RootX;
    if (active || updateHints)
    {
        // Hint positions are read from the global pose, so it is rebuilt first. They are taken
        // before the solve, which then runs with this frame's hints.
        SkeletonPoseLocalToGlobal(human->skeleton.Get(), &local, &global);
        if (updateHints)
            for (int g = 0; g < kHumanGoalCount; ++g)
                pose.m_GoalArray[g].m_HintT = HumanGoalHintPosition(*human, global, g);
        if (active)
            HumanSolveLookAtAndGoals(*human, pose, local, global, *r.result.m_HumanScratchPose);
    }
    // FootGoalStabilize starts from these on the next frame. With the weights cleared, a goal has
    // to be asked for again before each solve.
    r.state.m_LeftFootX = pose.m_GoalArray[kLeftFootGoal].m_X;
    r.state.m_RightFootX = pose.m_GoalArray[kRightFootGoal].m_X;
    ClearGoalAndLookAtWeights(pose);
}

void AvatarHumanToSkeletonStep(const AvatarStepRecords& r)
{
    const Human* human = HumanOf(r.constant);
    const Skeleton* avatar = r.constant.m_AvatarSkeleton.Get();
    SkeletonPose* pose = r.buffers.m_SkeletonPose;
    if (human == nullptr || avatar == nullptr || avatar->nodeCount == 0 || pose == nullptr || !HasHumanPoses(r) ||
        r.constant.m_AvatarSkeletonPose.IsNull() || r.constant.m_HumanToAvatarIndex.IsNull())
        return;
    const Skeleton* humanSkeleton = human->skeleton.Get();
    // Borrows the global pose as working storage, which keeps the limb twist out of the local
    // pose. Afterwards m_HumanGlobalPose no longer holds global xforms.
    SkeletonPose& working = *r.result.m_HumanGlobalPose;
    SkeletonPoseCopy(r.result.m_HumanLocalPose, &working);
    HumanDistributeLimbTwist(*human, working, *r.result.m_HumanScratchPose);

    // Bones without a human counterpart keep this default pose.
    SkeletonPoseCopy(r.constant.m_AvatarSkeletonPose.Get(), pose);
    pose->elements[0] = r.state.m_AvatarX;

    const int32_t* humanToAvatar = r.constant.m_HumanToAvatarIndex.Get();
    const int32_t h0 = humanToAvatar[0];
    // Without an avatar bone for the human root there is nothing to hang the hips under: only mapped bones are written.
    if (h0 != -1 && humanSkeleton->nodeCount > 1)
    {
        xform* w = working.elements.Get();
        // Makes the hips global so they can be re-expressed under the bone that carries the human
        // root. With plain translations, hips at 1.1 and that bone at 0.2 give a local 0.9.
        w[1] = XformMul(w[0], w[1]);
        SkeletonPoseLocalToGlobalChain(avatar, pose, pose, h0, -1);
        // This read has to fall between the two chain conversions, while the bone is still global.
        w[0] = pose->elements[static_cast<size_t>(h0)];
        SkeletonPoseGlobalToLocalChain(avatar, pose, pose, h0, -1);
        w[1] = XformInvMul(w[0], w[1]);
        // Now the bone's local xform, so the copy loop below writes back the value already there
        // instead of the human root.
        w[0] = pose->elements[static_cast<size_t>(h0)];
    }
    const uint32_t count = std::min(r.constant.m_HumanToAvatarCount, humanSkeleton->nodeCount);
    for (uint32_t i = 0; i < count; ++i)
        if (humanToAvatar[i] != -1)
            pose->elements[static_cast<size_t>(humanToAvatar[i])] = working.elements[i];
}
}
