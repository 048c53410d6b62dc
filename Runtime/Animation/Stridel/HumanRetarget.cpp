/*
 * Turns a human pose into local bone transforms for one avatar. HumanRetargetToSkeleton brings
 * root and goals into avatar space, poses the bones from the muscles, then re-expresses the hips
 * relative to the measured body frame so that the root transform can carry the whole body. An
 * optional second pose then replaces the muscles. HumanDistributeLimbTwist is a separate pass over
 * local rotations. The global and scratch poses are work space whose contents match the local pose
 * only at certain steps.
 */
#include "Runtime/Animation/Stridel/HumanRetarget.h"

#include "Runtime/Animation/Stridel/HumanBody.h"
#include "Runtime/Animation/Stridel/HumanDescription.h"
#include "Runtime/Animation/Stridel/SkeletonAxes.h"

namespace stridel
{
namespace
{
constexpr int kHipsBone = 0;
constexpr int kLeftFootBone = 5;
constexpr int kRightFootBone = 6;

// Only the translation takes the avatar's scale, before avatarX is applied: with k = 0.9 a height
// of 1 becomes 0.9 in the avatar's frame. The copy keeps the caller's transform unchanged.
xform ScaledIntoAvatar(const xform& avatarX, const xform& x, float k)
{
    xform scaled = x;
    scaled.t = Scale(x.t, k);
    return XformMul(avatarX, scaled);
}

void PoseBonesFromMuscles(const Human& human, HumanPose& working, SkeletonPose& local, SkeletonPose& global)
{
    // The adjustment edits the working pose in place, so it must precede the conversion.
    // Translations come last because their frames are built from the rotations just written to
    // local.
    HumanPoseAdjustForMissingBones(human, working);
    HumanPoseToSkeletonPose(human, working, local);
    if (human.hasTranslationDoF)
        HumanApplyTranslationDoF(human, working, *human.skeletonPose.Get(), local, global);
}
}

void HumanRetargetToSkeleton(const Human& human, const HumanPose& source, const HumanPose* musclePose, const xform& avatarX,
    HumanPose& working, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton* skeleton = human.skeleton.Get();
    const float k = human.scale;
    HumanPoseCopy(working, source, false);
    working.m_RootX = ScaledIntoAvatar(avatarX, source.m_RootX, k);
    // Goals follow the muscle pose when there is one, while the root set above still comes from
    // the source.
    const HumanPose& goals = musclePose != nullptr ? *musclePose : source;
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        xform& x = working.m_GoalArray[g].m_X;
        x = ScaledIntoAvatar(avatarX, goals.m_GoalArray[g].m_X, k);
        if (g > kRightFootGoal)
            continue;
        // A foot goal is moved back along its own x axis by the length stored in the foot's axes.
        // With length 0.1, no rotation and unit scale, x = 0.5 becomes 0.4. A missing foot or
        // missing axes gives length 0 and no shift.
        const int32_t foot = human.boneIndex[g == kLeftFootGoal ? kLeftFootBone : kRightFootBone];
        const SkeletonAxes* axes = foot >= 0 ? SkeletonAxesOf(skeleton, foot) : nullptr;
        const float length = axes != nullptr ? axes->length : 0.0f;
        const float4 back = QuatRotate(x.q, Mul(x.s, float4{-length, 0.0f, 0.0f, 0.0f}));
        x.t = {x.t.x + back.x, x.t.y + back.y, x.t.z + back.z, x.t.w};
    }

    // Starting from the avatar's reference pose keeps values of an earlier call from surviving in
    // bones that the muscles do not write.
    SkeletonPoseCopy(human.skeletonPose.Get(), &local);
    PoseBonesFromMuscles(human, working, local, global);
    // A full rebuild is needed before the body frame is measured, because the translation pass
    // overwrites some global entries with identity.
    SkeletonPoseLocalToGlobal(skeleton, &local, &global);

    const int32_t hips = human.boneIndex[kHipsBone];
    if (hips >= 0)
    {
        const xform body = HumanComputeBodyX(human, global);
        const float4 conj = QuatConj(body.q);
        const xform& g = global.elements[static_cast<size_t>(hips)];
        xform& l = local.elements[static_cast<size_t>(hips)];
        // Stores the hips relative to the body frame. If the hips hang directly from element 0, a
        // body at height 1 and hips at 0.95 give -0.05, and a root at 1.2 then puts the hips at
        // 1.15 and the body at 1.2.
        l.t = QuatRotate(conj, Sub(g.t, body.t));
        l.q = QuatMul(conj, g.q);
        l.s = g.s;
    }

    if (musclePose != nullptr)
    {
        // A muscles-only copy, so the root and goals already in avatar space survive.
        HumanPoseCopy(working, *musclePose, true);
        PoseBonesFromMuscles(human, working, local, global);
    }
    // Written last, since the body frame was measured with element 0 still at its reference.
    // Global is not rebuilt afterwards, so it does not describe the returned local pose.
    local.elements[0] = working.m_RootX;
}

void HumanApplyTranslationDoF(const Human& human, const HumanPose& pose, const SkeletonPose& reference, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton* skeleton = human.skeleton.Get();
    for (int i = 0; i < kHumanTranslationDoFCount; ++i)
    {
        const int32_t bone = HumanTDoFBone(i);
        const int32_t parentBone = HumanBoneParent(bone);
        const int32_t n = human.boneIndex[bone];
        const int32_t pn = parentBone >= 0 ? human.boneIndex[parentBone] : -1;
        if (n < 0 || pn < 0)
            continue;
        const int32_t g = skeleton->nodes[static_cast<size_t>(pn)].parentIndex;
        // Identity above the parent makes the chain relative to that node, so no global pose of
        // the ancestors is needed.
        if (g >= 0)
            global.elements[static_cast<size_t>(g)] = XformIdentity();
        // Restarting from the reference place keeps offsets from adding up when this runs twice on
        // the same local pose, as it does with a muscle pose.
        local.elements[static_cast<size_t>(n)].t = reference.elements[static_cast<size_t>(n)].t;
        SkeletonPoseLocalToGlobalChain(skeleton, &local, &global, n, pn);
        const xform& parent = global.elements[static_cast<size_t>(pn)];
        const SkeletonAxes* axes = SkeletonAxesOf(skeleton, pn);
        const float4 frame = QuatNormalize(QuatMul(parent.q, axes != nullptr ? axes->postRotation : float4{0.0f, 0.0f, 0.0f, 1.0f}));
        // The offset is scaled by the parent's scale and the avatar's scale before it is turned
        // into the parent's axes frame; without axes the post-rotation counts as identity.
        const float4 d = Scale(Mul(parent.s, pose.m_TDoFArray[i]), human.scale);
        const float4 moved = QuatRotate(frame, d);
        xform& child = global.elements[static_cast<size_t>(n)];
        child.t = {child.t.x + moved.x, child.t.y + moved.y, child.t.z + moved.z, child.t.w};
        SkeletonPoseGlobalToLocalChain(skeleton, &global, &local, n, n);
    }
}

// Reduces the bone's twist, then restores the child's overall orientation, so the removed part
// reappears in the child's local rotation. A missing bone, child or axes leaves the pose
// unchanged.
void HumanTransferTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int bone, int childBone, const float* share)
{
    const Skeleton* skeleton = human.skeleton.Get();
    const int32_t e = human.boneIndex[bone];
    const int32_t f = human.boneIndex[childBone];
    if (e < 0 || f < 0)
        return;
    const SkeletonAxes* axes = SkeletonAxesOf(skeleton, e);
    if (axes == nullptr)
        return;
    const int32_t p = skeleton->nodes[static_cast<size_t>(e)].parentIndex;
    xform* s = scratch.elements.Get();
    xform* l = local.elements.Get();
    if (p >= 0)
        s[p].q = {0.0f, 0.0f, 0.0f, 1.0f};
    SkeletonPoseLocalToGlobalRotationChain(skeleton, &local, &scratch, f, e);
    // Both rotations must be saved before the bone is changed: r0 for the realignment, c0 as the
    // orientation the child has to return to.
    const float4 r0 = l[e].q;
    const float4 c0 = s[f].q;

    float4 muscles = AxesRotationToMuscles(*axes, r0);
    // x is the twist component: a value of 0.6 with share 0.5 leaves 0.3 in the bone. Share 1
    // keeps all of it, share 0 none.
    muscles.x *= *share;
    l[e].q = AxesMusclesToRotation(*axes, muscles);
    SkeletonRealignBoneAxis(skeleton, r0, l[e].q, e);

    // The chain is recomputed with the reduced twist so that the child's new local rotation is
    // taken against its changed parent.
    SkeletonPoseLocalToGlobalRotationChain(skeleton, &local, &scratch, f, e);
    s[f].q = c0;
    SkeletonPoseGlobalToLocalRotationChain(skeleton, &scratch, &local, f, f);
}

void HumanDistributeLimbTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch)
{
    struct TwistPair
    {
        int bone, child;
        const float* share;
    };
    // Within each limb the lower segment goes before the upper one. Reversed, the twist handed to
    // bone 16 by bone 14 would be divided again and partly passed on to bone 18.
    const TwistPair pairs[] = {
        {16, 18, &human.lowerArmTwistShare},
        {14, 16, &human.upperArmTwistShare},
        {17, 19, &human.lowerArmTwistShare},
        {15, 17, &human.upperArmTwistShare},
        {3, 5, &human.lowerLegTwistShare},
        {1, 3, &human.upperLegTwistShare},
        {4, 6, &human.lowerLegTwistShare},
        {2, 4, &human.upperLegTwistShare},
    };
    for (const TwistPair& pair : pairs)
        HumanTransferTwist(human, local, scratch, pair.bone, pair.child, pair.share);
}
}
