/*
 * Creates, resets, copies, blends and frees the records that avatar evaluation works in. The
 * Create functions for records with several parts allocate the outer record first, and if a part
 * fails they pass the partial record to the matching Destroy function, so the caller gets a
 * complete record or null. A record has to be freed with the allocator that made it. Weighted root
 * motion runs in a fixed order: clear for the sum, add each source with its weight, then normalize
 * by the total weight. The delta time is summed here, next to the calls into motion_arithmetic.
 */
#include "Runtime/Animation/Stridel/AvatarRecords.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Runtime/Animation/Stridel/MotionArithmetic.h"
#include "Runtime/Animation/Stridel/StridelRecords.h"

namespace stridel
{
namespace
{
HumanPose* CreateHumanPoseRecord(RuntimeBaseAllocator& alloc)
{
    // Null is passed on, so callers can create several poses and test them together afterwards.
    HumanPose* pose = NewStridelRecord<HumanPose>(alloc, 16);
    if (pose != nullptr)
        HumanPoseInit(*pose);
    return pose;
}
}

void ResetRootMotionOutput(RootMotionOutput& output)
{
    // A copy of one made record: every pass resets several of these. Copied as 16-byte blocks: the plain
    // assignment became a string move, which starts slowly for a record this small. Most are reset again before
    // anything wrote them, so a stretch of 64 bytes that already holds the reset bytes is left alone: storing the
    // same bytes would only mark its cache lines written.
    static const RootMotionOutput kReset{};
    constexpr size_t kBlock = 16;
    constexpr size_t kStretch = 64;
    // Both loops below work in whole stretches. A record of 200 bytes, for example, would have its
    // last stretch run from 192 to 255, past its end.
    static_assert(sizeof(RootMotionOutput) % kStretch == 0);
    const auto* from = reinterpret_cast<const unsigned char*>(&kReset);
    auto* to = reinterpret_cast<unsigned char*>(&output);
    for (size_t s = 0; s < sizeof(RootMotionOutput); s += kStretch)
    {
        // Collects the differing bits of all eight words, so it stays 0 only if the whole stretch
        // matches. Bytes are compared, not float values: -0.0 where the reset record has 0.0
        // counts as different and is rewritten.
        uint64_t differs = 0;
        for (size_t w = 0; w < kStretch; w += sizeof(uint64_t))
        {
            // Copying into locals reads the float fields as integers without breaking the aliasing
            // rules.
            uint64_t a, b;
            std::memcpy(&a, to + s + w, sizeof a);
            std::memcpy(&b, from + s + w, sizeof b);
            differs |= a ^ b;
        }
        if (differs == 0)
            continue;
#pragma GCC unroll 4
        for (size_t b = 0; b < kStretch; b += kBlock)
            std::memcpy(to + s + b, from + s + b, kBlock);
    }
}

// Without a human the mask is ignored: the general motion is copied whole and the foot fields stay
// as they are. With a human each group needs its own bit, so a mask with only the left foot goal
// set leaves the delta time, body and right foot of the destination unchanged.
void CopyRootMotionOutputMasked(RootMotionOutput& destination, const RootMotionOutput& source, bool human, const HumanPoseMask& mask)
{
    if (!human || mask.Test(HumanPoseMask::kRootBit))
    {
        destination.m_DeltaTime = source.m_DeltaTime;
        destination.m_DeltaT = source.m_DeltaT;
        destination.m_DeltaQ = source.m_DeltaQ;
        destination.m_GravityWeight = source.m_GravityWeight;
        destination.m_PivotFactor = source.m_PivotFactor;
        destination.m_BodyX = source.m_BodyX;
    }
    if (!human)
        return;
    // Goal bits follow one another from kFirstGoalBit, so adding the goal's number selects its
    // bit.
    if (mask.Test(HumanPoseMask::kFirstGoalBit + kLeftFootGoal))
    {
        destination.m_LeftFootX = source.m_LeftFootX;
        destination.m_LeftFootDeltaX = source.m_LeftFootDeltaX;
        destination.m_LeftFootSpeedT = source.m_LeftFootSpeedT;
        destination.m_LeftFootSpeedQ = source.m_LeftFootSpeedQ;
    }
    if (mask.Test(HumanPoseMask::kFirstGoalBit + kRightFootGoal))
    {
        destination.m_RightFootX = source.m_RightFootX;
        destination.m_RightFootDeltaX = source.m_RightFootDeltaX;
        destination.m_RightFootSpeedT = source.m_RightFootSpeedT;
        destination.m_RightFootSpeedQ = source.m_RightFootSpeedQ;
    }
}

AvatarState* CreateAvatarState(RuntimeBaseAllocator& alloc)
{
    return NewStridelRecord<AvatarState>(alloc, 16);
}

void DestroyAvatarState(AvatarState* state, RuntimeBaseAllocator& alloc)
{
    FreeStridelBlock(state, alloc);
}

AvatarEvalInput* CreateAvatarEvalInput(RuntimeBaseAllocator& alloc)
{
    return NewStridelRecord<AvatarEvalInput>(alloc, 16);
}

void DestroyAvatarEvalInput(AvatarEvalInput* input, RuntimeBaseAllocator& alloc)
{
    FreeStridelBlock(input, alloc);
}

// Builds the poses only. The value array, its mask and the root motion record come from
// AttachAvatarEvalBufferValues, because they depend on a value layout and not on the avatar.
AvatarEvalBuffers* CreateAvatarEvalBuffers(const AvatarConstant& constant, bool poseOnly, RuntimeBaseAllocator& alloc)
{
    AvatarEvalBuffers* buffers = NewStridelRecord<AvatarEvalBuffers>(alloc, 16);
    if (buffers == nullptr)
        return nullptr;
    const Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    const bool hasNodes = skeleton != nullptr && skeleton->nodeCount > 0;
    // Weaker than IsHuman(): a human description whose skeleton has no nodes also gets its three
    // poses.
    const bool hasHuman = !constant.m_HumanConstant.IsNull();
    bool ok = true;
    // A full evaluation gets the local and the affine pose. A pose-only one gets just the local
    // pose, and that only with a human description; without one it gets neither.
    if (hasNodes && (!poseOnly || hasHuman))
    {
        buffers->m_SkeletonPose = SkeletonPoseCreate(skeleton, alloc);
        ok = buffers->m_SkeletonPose != nullptr;
        if (ok && !poseOnly)
        {
            buffers->m_MatrixPose = SkeletonPoseCreateAffine(skeleton, alloc);
            ok = buffers->m_MatrixPose != nullptr;
        }
    }
    if (ok && hasHuman)
    {
        buffers->m_BasePose = CreateHumanPoseRecord(alloc);
        buffers->m_BlendedPose = CreateHumanPoseRecord(alloc);
        buffers->m_ResultPose = CreateHumanPoseRecord(alloc);
        ok = buffers->m_BasePose != nullptr && buffers->m_BlendedPose != nullptr && buffers->m_ResultPose != nullptr;
    }
    // Failures from either branch meet here, so the parts already made are released in one place.
    if (!ok)
    {
        DestroyAvatarEvalBuffers(buffers, alloc);
        return nullptr;
    }
    return buffers;
}

bool AttachAvatarEvalBufferValues(AvatarEvalBuffers& buffers, const ValueArrayConstant* values, RuntimeBaseAllocator& alloc)
{
    // Releasing the previous set first allows attaching again with another value layout without
    // leaking the old arrays.
    ReleaseAvatarEvalBufferValues(buffers, alloc);
    buffers.m_Values = CreateValueArray(values, alloc);
    buffers.m_ValueMask = CreateValueArrayMask(values, alloc);
    buffers.m_RootMotion = NewStridelRecord<RootMotionOutput>(alloc, 16);
    // All three are attempted before the test. After a failure all three pointers are null, and
    // the poses in the buffers are kept.
    if (buffers.m_Values == nullptr || buffers.m_ValueMask == nullptr || buffers.m_RootMotion == nullptr)
    {
        ReleaseAvatarEvalBufferValues(buffers, alloc);
        return false;
    }
    return true;
}

void ReleaseAvatarEvalBufferValues(AvatarEvalBuffers& buffers, RuntimeBaseAllocator& alloc)
{
    DestroyValueArray(buffers.m_Values, alloc);
    DestroyValueArrayMask(buffers.m_ValueMask, alloc);
    FreeStridelBlock(buffers.m_RootMotion, alloc);
    // The buffers live on after this call, and both the next attach and DestroyAvatarEvalBuffers
    // release again; stale pointers would be freed twice.
    buffers.m_Values = nullptr;
    buffers.m_ValueMask = nullptr;
    buffers.m_RootMotion = nullptr;
}

void DestroyAvatarEvalBuffers(AvatarEvalBuffers* buffers, RuntimeBaseAllocator& alloc)
{
    if (buffers == nullptr)
        return;
    // The parts go first, since their pointers are stored in the block freed at the end.
    ReleaseAvatarEvalBufferValues(*buffers, alloc);
    SkeletonPoseDestroy(buffers->m_SkeletonPose, alloc);
    SkeletonPoseDestroyAffine(buffers->m_MatrixPose, alloc);
    FreeStridelBlock(buffers->m_BasePose, alloc);
    FreeStridelBlock(buffers->m_BlendedPose, alloc);
    FreeStridelBlock(buffers->m_ResultPose, alloc);
    alloc.Deallocate(buffers);
}

AvatarResult* CreateAvatarResult(const AvatarConstant& constant, RuntimeBaseAllocator& alloc)
{
    AvatarResult* result = NewStridelRecord<AvatarResult>(alloc, 16);
    // For an avatar that is not human, or has no skeleton, a result without poses is a success.
    // Users of the result must therefore expect null pose pointers.
    if (result == nullptr || !constant.IsHuman() || constant.m_AvatarSkeleton.IsNull())
        return result;
    // IsHuman() has already established that both the description and its skeleton exist.
    const Skeleton* human = constant.m_HumanConstant->skeleton.Get();
    result->m_HumanLocalPose = SkeletonPoseCreate(human, alloc);
    result->m_HumanGlobalPose = SkeletonPoseCreate(human, alloc);
    result->m_HumanScratchPose = SkeletonPoseCreate(human, alloc);
    if (result->m_HumanLocalPose == nullptr || result->m_HumanGlobalPose == nullptr || result->m_HumanScratchPose == nullptr)
    {
        DestroyAvatarResult(result, alloc);
        return nullptr;
    }
    return result;
}

void DestroyAvatarResult(AvatarResult* result, RuntimeBaseAllocator& alloc)
{
    if (result == nullptr)
        return;
    SkeletonPoseDestroy(result->m_HumanLocalPose, alloc);
    SkeletonPoseDestroy(result->m_HumanGlobalPose, alloc);
    SkeletonPoseDestroy(result->m_HumanScratchPose, alloc);
    alloc.Deallocate(result);
}

// The values, mask and root motion are required for every output. Human poses are added only for a
// human, and the second one only when singlePose is false, so a null m_SecondHumanPose is a normal
// state.
AnimationEvalOutput* CreateAnimationEvalOutput(const ValueArrayConstant* values, bool human, bool singlePose, RuntimeBaseAllocator& alloc)
{
    AnimationEvalOutput* output = NewStridelRecord<AnimationEvalOutput>(alloc, 16);
    if (output == nullptr)
        return nullptr;
    output->m_Values = CreateValueArray(values, alloc);
    output->m_ValueMask = CreateValueArrayMask(values, alloc);
    output->m_RootMotion = NewStridelRecord<RootMotionOutput>(alloc, 16);
    bool ok = output->m_Values != nullptr && output->m_ValueMask != nullptr && output->m_RootMotion != nullptr;
    if (ok && human)
    {
        output->m_HumanPose = CreateHumanPoseRecord(alloc);
        ok = output->m_HumanPose != nullptr;
        // Skipped after a failed first pose, so that a later success cannot hide the failure.
        if (ok && !singlePose)
        {
            output->m_SecondHumanPose = CreateHumanPoseRecord(alloc);
            ok = output->m_SecondHumanPose != nullptr;
        }
    }
    if (!ok)
    {
        DestroyAnimationEvalOutput(output, alloc);
        return nullptr;
    }
    return output;
}

void DestroyAnimationEvalOutput(AnimationEvalOutput* output, RuntimeBaseAllocator& alloc)
{
    if (output == nullptr)
        return;
    DestroyValueArray(output->m_Values, alloc);
    DestroyValueArrayMask(output->m_ValueMask, alloc);
    FreeStridelBlock(output->m_RootMotion, alloc);
    FreeStridelBlock(output->m_HumanPose, alloc);
    FreeStridelBlock(output->m_SecondHumanPose, alloc);
    alloc.Deallocate(output);
}

// The flag is cleared even when there is no record, so the output never claims root motion after a
// reset.
void ResetAnimationEvalOutputRootMotion(AnimationEvalOutput& output)
{
    if (output.m_RootMotion != nullptr)
        ResetRootMotionOutput(*output.m_RootMotion);
    output.hasRootMotion = false;
}

void ResetAnimationEvalOutputHumanPose(AnimationEvalOutput& output)
{
    if (output.m_HumanPose != nullptr)
        HumanPoseInit(*output.m_HumanPose);
    if (output.m_SecondHumanPose != nullptr)
        HumanPoseInit(*output.m_SecondHumanPose);
    output.hasHumanPose = false;
}

// Copies the data only. Neither this nor the human pose copy below changes hasRootMotion or
// hasHumanPose in the destination, so the caller has to keep those flags right.
void CopyAnimationEvalOutputRootMotion(const AnimationEvalOutput& source, AnimationEvalOutput& destination, bool human, const HumanPoseMask& mask)
{
    if (source.m_RootMotion != nullptr && destination.m_RootMotion != nullptr)
        CopyRootMotionOutputMasked(*destination.m_RootMotion, *source.m_RootMotion, human, mask);
}

// Each pose is copied only if both outputs have it. Copying from an output with two poses into a
// single-pose one transfers the first and drops the second without any report.
void CopyAnimationEvalOutputHumanPose(const AnimationEvalOutput& source, AnimationEvalOutput& destination, const HumanPoseMask& mask)
{
    if (source.m_HumanPose != nullptr && destination.m_HumanPose != nullptr)
        HumanPoseCopyMasked(*destination.m_HumanPose, *source.m_HumanPose, mask);
    if (source.m_SecondHumanPose != nullptr && destination.m_SecondHumanPose != nullptr)
        HumanPoseCopyMasked(*destination.m_SecondHumanPose, *source.m_SecondHumanPose, mask);
}

// The values and their mask are copied regardless of the human pose mask, which narrows only the
// root motion and the poses. Without a human the general root motion is still copied.
void CopyAnimationEvalOutput(const AnimationEvalOutput& source, AnimationEvalOutput& destination, bool human, const HumanPoseMask& mask)
{
    if (source.m_Values != nullptr && destination.m_Values != nullptr)
        ValueArrayCopy(source.m_Values, destination.m_Values);
    if (source.m_ValueMask != nullptr && destination.m_ValueMask != nullptr)
        CopyValueArrayMask(source.m_ValueMask, destination.m_ValueMask);
    CopyAnimationEvalOutputRootMotion(source, destination, human, mask);
    if (human)
        CopyAnimationEvalOutputHumanPose(source, destination, mask);
}

// Starts a weighted sum. The delta time must begin at 0, because the add step only accumulates
// onto it.
void ClearRootMotionOutputForSum(RootMotionOutput& output, bool human)
{
    motion_arithmetic::ClearForSum(output, human);
    output.m_DeltaTime = 0.0f;
}

// The mask does not apply to the delta time, which is added for every source. Sources of 0.02 with
// weight 1 and 0.04 with weight 3 sum to 0.14, and normalizing by the total of 4 gives 0.035.
void AddRootMotionOutputWeighted(RootMotionOutput& into, const RootMotionOutput& source, bool human, const HumanPoseMask& mask, float w)
{
    motion_arithmetic::WeightedAdd(into, source, human, mask, w);
    into.m_DeltaTime += w * source.m_DeltaTime;
}

void NormalizeRootMotionOutputWeightedSum(RootMotionOutput& output, bool human, const HumanPoseMask& mask, float total)
{
    motion_arithmetic::NormalizeWeightedSum(output, human, mask, total);
    // If no source had weight, the total is 0 and the delta time keeps its sum instead of becoming
    // NaN by a division.
    if (total > 0.0f)
        output.m_DeltaTime /= total;
}

void BlendRootMotionOutput(RootMotionOutput& into, const RootMotionOutput& layer, bool human, const HumanPoseMask& mask, float w)
{
    // At full weight the layer replaces the masked fields by a plain copy, which gives its exact
    // values without rounding. Weights above 1 end here too, so the blend below never overshoots
    // the layer.
    if (w >= 1.0f)
    {
        CopyRootMotionOutputMasked(into, layer, human, mask);
        return;
    }
    motion_arithmetic::Blend(into, layer, human, mask, w);
    // Moves linearly towards the layer: from 0.02 towards 0.04 at weight 0.25 gives 0.025, and
    // weight 0 changes nothing.
    into.m_DeltaTime += w * (layer.m_DeltaTime - into.m_DeltaTime);
}
}
