#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"

#include <cmath>

#include "Runtime/Animation/Stridel/HumanPoseOperations.h"
#include "Runtime/Animation/Stridel/ValueArrayBlend.h"

namespace mixerplayable_detail
{
// The output's blended pose and its base pose, each with the input's like pose, where both records have it.
template<class Visit>
void ForEachHumanPose(stridel::AnimationEvalOutput& output, const stridel::AnimationEvalOutput& input, Visit&& visit)
{
    if (output.m_HumanPose != nullptr && input.m_HumanPose != nullptr)
        visit(*output.m_HumanPose, *input.m_HumanPose);
    if (output.m_SecondHumanPose != nullptr && input.m_SecondHumanPose != nullptr)
        visit(*output.m_SecondHumanPose, *input.m_SecondHumanPose);
}

// Deltas summed by weight, rotations kept in one hemisphere; normalised by the weight sum at the end.
void AccumulateRootMotion(stridel::RootMotionOutput& into, const stridel::RootMotionOutput& from, float w)
{
    into.m_DeltaT.x += from.m_DeltaT.x * w;
    into.m_DeltaT.y += from.m_DeltaT.y * w;
    into.m_DeltaT.z += from.m_DeltaT.z * w;
    const float dot = into.m_DeltaQ.x * from.m_DeltaQ.x + into.m_DeltaQ.y * from.m_DeltaQ.y + into.m_DeltaQ.z * from.m_DeltaQ.z +
                      into.m_DeltaQ.w * from.m_DeltaQ.w;
    const float signedWeight = dot < 0.0f ? -w : w;
    into.m_DeltaQ.x += from.m_DeltaQ.x * signedWeight;
    into.m_DeltaQ.y += from.m_DeltaQ.y * signedWeight;
    into.m_DeltaQ.z += from.m_DeltaQ.z * signedWeight;
    into.m_DeltaQ.w += from.m_DeltaQ.w * signedWeight;
    into.m_GravityWeight += from.m_GravityWeight * w;
    into.m_DeltaTime += from.m_DeltaTime * w;
}

void NormaliseRootMotion(stridel::RootMotionOutput& motion, float sum)
{
    if (!(sum > 0.0f))
        return;
    motion.m_DeltaT.x /= sum;
    motion.m_DeltaT.y /= sum;
    motion.m_DeltaT.z /= sum;
    motion.m_GravityWeight /= sum;
    motion.m_DeltaTime /= sum;
    const float length = motion.m_DeltaQ.x * motion.m_DeltaQ.x + motion.m_DeltaQ.y * motion.m_DeltaQ.y + motion.m_DeltaQ.z * motion.m_DeltaQ.z +
                         motion.m_DeltaQ.w * motion.m_DeltaQ.w;
    if (length > 1e-30f)
    {
        const float inverse = 1.0f / std::sqrt(length);
        motion.m_DeltaQ = stridel::float4{motion.m_DeltaQ.x * inverse, motion.m_DeltaQ.y * inverse, motion.m_DeltaQ.z * inverse,
            motion.m_DeltaQ.w * inverse};
    }
    else
        motion.m_DeltaQ = stridel::float4{0.0f, 0.0f, 0.0f, 1.0f};
}
}

bool AnimationMixerPlayable::SetInputConnection(Playable* source, int32_t input, int32_t sourcePort)
{
    const bool connected = AnimationPlayable::SetInputConnection(source, input, sourcePort);
    m_ActiveWeights.reserve(static_cast<size_t>(GetInputCount()));
    m_ActiveInputs.reserve(static_cast<size_t>(GetInputCount()));
    return connected;
}

void AnimationMixerPlayable::AllocateBindings(const AnimationEvalConstant& constant)
{
    if (GetBindingsAllocated())
        return;
    RuntimeBaseAllocator& alloc = GetAllocator();
    if (constant.valueConstant != nullptr)
    {
        m_Weights = stridel::CreateValueArrayWeight(constant.valueConstant, alloc);
        m_SavedFloatMask = stridel::CreateValueArrayMask(constant.valueConstant, alloc);
        m_Scratch = stridel::CreateAnimationEvalOutput(constant.valueConstant, constant.isHuman, constant.singleHumanPose, alloc);
    }
    // Inputs may have been added (SetInputCount) since the last connection: the pass must not grow the arrays.
    m_ActiveWeights.reserve(static_cast<size_t>(GetInputCount()));
    m_ActiveInputs.reserve(static_cast<size_t>(GetInputCount()));
    MarkAllocated();
}

void AnimationMixerPlayable::DeallocateBindings()
{
    RuntimeBaseAllocator& alloc = GetAllocator();
    stridel::DestroyValueArrayWeight(m_Weights, alloc);
    stridel::DestroyValueArrayMask(m_SavedFloatMask, alloc);
    stridel::DestroyAnimationEvalOutput(m_Scratch, alloc);
    m_Weights = nullptr;
    m_SavedFloatMask = nullptr;
    m_Scratch = nullptr;
    AnimationPlayable::DeallocateBindings();
}

template<bool kRootMotion>
void AnimationMixerPlayable::MixInputs(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& ref)
{
    m_ActiveWeights.clear();
    m_ActiveInputs.clear();
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        const float w = GetInputWeight(i);
        if (!(w > 0.0f))
            continue;
        AnimationPlayable* child = ResolveAnimationInput(*this, i);
        if (child == nullptr || child->GetDelay() > 0.0)
            continue;
        // Reserved in the preparation; an input added since then is skipped rather than grow the array in a pass.
        if (m_ActiveInputs.size() == m_ActiveInputs.capacity())
            break;
        m_ActiveInputs.push_back(child);
        m_ActiveWeights.push_back(w);
    }
    stridel::AnimationEvalOutput& output = *ref.output;
    const int32_t p = constant.rootPositionIndex, q = constant.rootRotationIndex, s = constant.rootScaleIndex;
    if (m_ActiveInputs.empty())
    {
        if constexpr (kRootMotion)
        {
            if (constant.hasRootValues)
                stridel::ClearTransformMask(p, q, s, output.m_ValueMask);
            if (input.maskedFloats)
                stridel::ClearFloatMask(output.m_ValueMask);
            stridel::ResetAnimationEvalOutputRootMotion(output);
            output.hasRootMotion = false;
        }
        else
        {
            stridel::ClearValueArrayMask(output.m_ValueMask);
            if (constant.isHuman)
                stridel::ResetAnimationEvalOutputHumanPose(output);
            output.hasHumanPose = false;
        }
        return;
    }
    if (m_ActiveInputs.size() == 1 && m_ActiveWeights[0] == 1.0f)
    {
        if constexpr (kRootMotion)
            m_ActiveInputs[0]->ProcessRootMotion(constant, input, ref);
        else
            m_ActiveInputs[0]->ProcessAnimation(constant, input, ref);
        return;
    }
    if (m_Scratch == nullptr || m_Weights == nullptr)
        return;

    // Prepare.
    if constexpr (kRootMotion)
    {
        if (input.computeRootMotion)
        {
            stridel::ResetRootMotionOutput(*output.m_RootMotion);
            output.m_RootMotion->m_DeltaQ = stridel::float4{0.0f, 0.0f, 0.0f, 0.0f};
        }
        if (constant.hasRootValues)
            stridel::ClearTransformMask(p, q, s, output.m_ValueMask);
        if (input.maskedFloats)
            stridel::ClearFloatMask(output.m_ValueMask);
    }
    else
    {
        if (input.maskedFloats)
            stridel::CopyFloatMask(output.m_ValueMask, m_SavedFloatMask);
        stridel::ClearValueArrayMask(output.m_ValueMask);
        if (constant.isHuman)
            mixerplayable_detail::ForEachHumanPose(output, *m_Scratch, [](stridel::HumanPose& into, const stridel::HumanPose&) {
                stridel::HumanPoseClearForSum(into);
            });
    }
    stridel::ClearValueArrayWeight(m_Weights);
    stridel::ClearValueArrayMask(m_Scratch->m_ValueMask);

    float sum = 0.0f;
    for (size_t k = 0; k < m_ActiveInputs.size(); ++k)
    {
        const float w = m_ActiveWeights[k];
        AnimationEvalOutputRef scratch{m_Scratch, 0, 0};
        if constexpr (kRootMotion)
        {
            m_Scratch->hasRootMotion = false;
            m_ActiveInputs[k]->ProcessRootMotion(constant, input, scratch);
            output.hasRootMotion = output.hasRootMotion || m_Scratch->hasRootMotion;
            if (input.computeRootMotion)
                mixerplayable_detail::AccumulateRootMotion(*output.m_RootMotion, *m_Scratch->m_RootMotion, w);
            if (constant.hasRootValues)
                stridel::TransformBlendWeighted(p, q, s, m_Scratch->m_Values, m_Scratch->m_ValueMask, output.m_Values, output.m_ValueMask,
                    m_Weights, w);
            if (input.maskedFloats)
                stridel::FloatValuesBlendWeighted(m_Scratch->m_Values, m_Scratch->m_ValueMask, output.m_Values, output.m_ValueMask, m_Weights,
                    w);
        }
        else
        {
            m_Scratch->hasHumanPose = false;
            m_ActiveInputs[k]->ProcessAnimation(constant, input, scratch);
            stridel::ValueArrayBlendWeighted(m_Scratch->m_Values, m_Scratch->m_ValueMask, output.m_Values, output.m_ValueMask, m_Weights, w);
            if (constant.isHuman)
            {
                ref.footIK |= scratch.footIK;
                ref.playableIK |= scratch.playableIK;
                output.hasHumanPose = output.hasHumanPose || m_Scratch->hasHumanPose;
                mixerplayable_detail::ForEachHumanPose(output, *m_Scratch, [w](stridel::HumanPose& into, const stridel::HumanPose& from) {
                    stridel::HumanPoseWeightedAdd(into, from, w);
                });
            }
        }
        sum += w;
    }

    // Finish.
    const stridel::ValueArray* defaults = input.additive ? nullptr : GetPassDefaults(constant, input);
    if constexpr (kRootMotion)
    {
        if (constant.hasRootValues)
            stridel::TransformBlendDefaults(p, q, s, defaults, output.m_ValueMask, m_Weights, output.m_Values);
        if (input.maskedFloats)
            stridel::FloatValuesBlendDefaults(defaults, output.m_ValueMask, m_Weights, output.m_Values);
        if (input.computeRootMotion)
            mixerplayable_detail::NormaliseRootMotion(*output.m_RootMotion, sum);
    }
    else
    {
        stridel::ValueArrayBlendDefaults(defaults, output.m_ValueMask, m_Weights, output.m_Values);
        if (input.maskedFloats)
            stridel::OrFloatMask(m_SavedFloatMask, output.m_ValueMask);
        if (constant.isHuman)
            mixerplayable_detail::ForEachHumanPose(output, *m_Scratch, [sum](stridel::HumanPose& into, const stridel::HumanPose&) {
                stridel::HumanPoseNormalizeWeightedSum(into, sum);
            });
    }
}

void AnimationMixerPlayable::ProcessRootMotion(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output)
{
    MixInputs<true>(constant, input, output);
}

void AnimationMixerPlayable::ProcessAnimation(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output)
{
    MixInputs<false>(constant, input, output);
}
