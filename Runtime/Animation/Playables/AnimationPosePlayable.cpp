/*
 * Keeps a copy of one evaluated result and plays it back in both passes until a later capture
 * replaces it. AllocateBindings makes the buffer, RequestCapture arms the node, and the next
 * CapturePose that brings an output fills it. Root values leave through the root-motion pass and
 * are held back from the animation pass. Without a buffer both passes write nothing.
 */
#include "Runtime/Animation/Playables/AnimationPosePlayable.h"

ScriptingClassPtr AnimationPosePlayable::GetScriptingClass() const
{
    return ManagedClassOr(&AnimationScriptingClasses::animationPosePlayable);
}

void AnimationPosePlayable::AllocateBindings(const AnimationEvalConstant& constant)
{
    // Repeated calls keep the buffer and the pose in it; a new value layout takes effect only
    // after DeallocateBindings.
    if (GetBindingsAllocated())
        return;
    // Without a value constant the node still counts as allocated, with m_Stored null, which is
    // why the users of the buffer test the pointer.
    if (constant.valueConstant != nullptr)
        m_Stored = stridel::CreateAnimationEvalOutput(constant.valueConstant, constant.isHuman, constant.singleHumanPose, GetAllocator());
    MarkAllocated();
}

void AnimationPosePlayable::DeallocateBindings()
{
    stridel::DestroyAnimationEvalOutput(m_Stored, GetAllocator());
    m_Stored = nullptr;
    AnimationPlayable::DeallocateBindings();
}

void AnimationPosePlayable::CapturePose(const AnimationEvalConstant& constant, const stridel::AnimationEvalOutput* output)
{
    // A walk without an output, such as the one EvaluateOutputPass starts, leaves the request
    // pending for a later walk.
    if (m_CaptureRequested && output != nullptr && m_Stored != nullptr)
    {
        stridel::ValueArrayCopy(output->m_Values, m_Stored->m_Values);
        stridel::CopyValueArrayMask(output->m_ValueMask, m_Stored->m_ValueMask);
        // Mind the argument order: this call takes the destination first, while the value, mask
        // and human pose copies around it take the source first.
        stridel::CopyRootMotionOutputMasked(*m_Stored->m_RootMotion, *output->m_RootMotion, constant.isHuman, stridel::HumanPoseFullMask());
        if (constant.isHuman)
            stridel::CopyAnimationEvalOutputHumanPose(*output, *m_Stored, stridel::HumanPoseFullMask());
        // Marks the root as written whatever the captured mask said, so ProcessRootMotion passes
        // the stored root on.
        if (constant.hasRootValues)
            stridel::SetTransformMask(constant.rootPositionIndex, constant.rootRotationIndex, constant.rootScaleIndex, m_Stored->m_ValueMask, true);
        m_CaptureRequested = false;
    }
    AnimationPlayable::CapturePose(constant, output);
}

void AnimationPosePlayable::ProcessRootMotion(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& ref)
{
    stridel::AnimationEvalOutput& output = *ref.output;
    if (m_Stored == nullptr)
        return;
    // No body mask means the whole body.
    const stridel::HumanPoseMask body = input.bodyMask != nullptr ? *input.bodyMask : stridel::HumanPoseFullMask();
    if (input.computeRootMotion)
        stridel::CopyRootMotionOutputMasked(*output.m_RootMotion, *m_Stored->m_RootMotion, constant.isHuman, body);
    const int32_t p = constant.rootPositionIndex, q = constant.rootRotationIndex, s = constant.rootScaleIndex;
    if (constant.hasRootValues)
    {
        stridel::CopyTransformMask(p, q, s, m_Stored->m_ValueMask, output.m_ValueMask);
        stridel::CopyTransformValues(p, q, s, m_Stored->m_Values, output.m_Values);
    }
    if (input.maskedFloats)
    {
        stridel::OrFloatMask(m_Stored->m_ValueMask, output.m_ValueMask);
        stridel::ValueArrayCopyFloatsMasked(m_Stored->m_Values, output.m_Values, m_Stored->m_ValueMask);
    }
    output.hasRootMotion = input.computeRootMotion;
}

void AnimationPosePlayable::ProcessAnimation(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& ref)
{
    stridel::AnimationEvalOutput& output = *ref.output;
    if (m_Stored == nullptr)
        return;
    stridel::OrValueArrayMask(m_Stored->m_ValueMask, output.m_ValueMask);
    // Must come before the copy, which takes only flagged values: with the flags cleared, the
    // stored root cannot overwrite the output's root.
    if (constant.hasRootValues)
        stridel::ClearTransformMask(constant.rootPositionIndex, constant.rootRotationIndex, constant.rootScaleIndex, output.m_ValueMask);
    stridel::ValueArrayCopyMasked(m_Stored->m_Values, output.m_Values, output.m_ValueMask);
    if (constant.isHuman)
    {
        const stridel::HumanPoseMask body = input.bodyMask != nullptr ? *input.bodyMask : stridel::HumanPoseFullMask();
        stridel::CopyAnimationEvalOutputHumanPose(*m_Stored, output, body);
        output.hasHumanPose = true;
        ref.footIK = m_FootIK ? 1 : 0;
    }
}
