/*
 * Blends the weighted inputs of a node into one animation output, in a root motion pass and a pass
 * for the remaining values that share the template MixInputs. Both passes first try LoneFullInput,
 * which hands the caller's output straight to a single input of full weight; everything else goes
 * through MixInputs. There each active input is evaluated into m_Scratch, added to the output by
 * weight, and the sum is finished with defaults and a division by total weight. The scratch
 * output, the per-value weights and the saved float mask exist only between AllocateBindings and
 * DeallocateBindings, so preparation has to come before a blending pass.
 */
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"

#include <bit>

#include "Runtime/Animation/Stridel/HumanPoseOperations.h"
#include "Runtime/Animation/Stridel/ValueArrayBlend.h"

namespace mixerplayable_detail
{
// The output's blended pose and its base pose, each with the input's like pose, where both records have it.
template<class Visit>
void ForEachHumanPose(stridel::AnimationEvalOutput& output, const stridel::AnimationEvalOutput& input, Visit&& visit)
{
    // Clearing, summing and normalising all go through this same pairing, so a pose is touched in
    // all three steps or in none of them.
    if (output.m_HumanPose != nullptr && input.m_HumanPose != nullptr)
        visit(*output.m_HumanPose, *input.m_HumanPose);
    if (output.m_SecondHumanPose != nullptr && input.m_SecondHumanPose != nullptr)
        visit(*output.m_SecondHumanPose, *input.m_SecondHumanPose);
}

// The body parts an input's root motion is summed under: the pass's mask, every part without one.
stridel::HumanPoseMask BodyMaskOf(const AnimationEvalInput& input)
{
    return input.bodyMask != nullptr ? *input.bodyMask : stridel::HumanPoseFullMask();
}
}

ScriptingClassPtr AnimationMixerPlayable::GetScriptingClass() const
{
    return ManagedClassOr(&AnimationScriptingClasses::animationMixerPlayable);
}

bool AnimationMixerPlayable::SetInputConnection(Playable* source, int32_t input, int32_t sourcePort)
{
    // The base call comes first because the reserves below read the input count after it. They run
    // whether or not the connection succeeded.
    const bool connected = AnimationPlayable::SetInputConnection(source, input, sourcePort);
    m_ActiveWeights.reserve(static_cast<size_t>(GetInputCount()));
    m_ActiveInputs.reserve(static_cast<size_t>(GetInputCount()));
    return connected;
}

void AnimationMixerPlayable::AllocateBindings(const AnimationEvalConstant& constant)
{
    // Returning early keeps the existing blocks from being overwritten and leaked. A rebuild
    // therefore has to call DeallocateBindings first, as PrepareNode does.
    if (GetBindingsAllocated())
        return;
    RuntimeBaseAllocator& alloc = GetAllocator();
    // Without a value constant the three pointers stay null: MixInputs then leaves at its scratch
    // check, while a lone input of full weight is still forwarded.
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
    // Preparation also calls this on a node that has never been allocated, so the three pointers
    // may be null here.
    RuntimeBaseAllocator& alloc = GetAllocator();
    stridel::DestroyValueArrayWeight(m_Weights, alloc);
    stridel::DestroyValueArrayMask(m_SavedFloatMask, alloc);
    stridel::DestroyAnimationEvalOutput(m_Scratch, alloc);
    // MixInputs tests these pointers before blending, so they must not keep pointing at freed
    // blocks.
    m_Weights = nullptr;
    m_SavedFloatMask = nullptr;
    m_Scratch = nullptr;
    AnimationPlayable::DeallocateBindings();
}

// Runs in four steps: gather the active inputs, leave early for none or for one of full weight,
// accumulate the rest through the scratch output, then finish the sum. The root motion variant
// touches only the root transform, the root motion record and, when maskedFloats is set, the
// floats.
template<bool kRootMotion>
void AnimationMixerPlayable::MixInputs(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& ref)
{
    const int32_t count = GetInputCount();
    // The inputs that take part and their weights. A mixer of few inputs lists them on the stack: the node's own
    // arrays are blocks of their own, each one more cache line to write in every pass of every mixer.
    constexpr size_t kStackInputs = 8;
    AnimationPlayable* stackInputs[kStackInputs];
    float stackWeights[kStackInputs];
    // Reserved in the preparation; an input added since then is skipped rather than grow the array in a pass.
    const size_t room = m_ActiveInputs.capacity();
    // The choice depends on reserved capacity, not on how many inputs are active: a capacity of 4
    // uses the stack, 12 uses the member arrays. Since room is then at most 8, the bound on
    // activeCount below also protects the stack arrays.
    const bool onStack = room <= kStackInputs;
    if (!onStack)
    {
        m_ActiveWeights.clear();
        m_ActiveInputs.clear();
    }
    size_t activeCount = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const float w = GetInput(i).weight;
        // Written as a negated comparison so that a NaN weight is skipped together with zero and
        // negative ones.
        if (!(w > 0.0f))
            continue;
        AnimationPlayable* child = ResolveAnimationInput(*this, i);
        // A delayed child is left out entirely, so its weight does not enter the sum and the other
        // inputs share the result between them.
        if (child == nullptr || child->GetDelay() > 0.0)
            continue;
        if (activeCount == room)
            break;
        if (onStack)
        {
            stackInputs[activeCount] = child;
            stackWeights[activeCount] = w;
        }
        else
        {
            m_ActiveInputs.push_back(child);
            m_ActiveWeights.push_back(w);
        }
        ++activeCount;
    }
    AnimationPlayable* const* activeInputs = onStack ? stackInputs : m_ActiveInputs.data();
    const float* activeWeights = onStack ? stackWeights : m_ActiveWeights.data();
    stridel::AnimationEvalOutput& output = *ref.output;
    const int32_t p = constant.rootPositionIndex, q = constant.rootRotationIndex, s = constant.rootScaleIndex;
    // Nothing takes part: the mask bits are cleared so that no value counts as written, and the
    // flags tell the caller there is no motion or pose. The values themselves stay as they are.
    if (activeCount == 0)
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
    // This counts active inputs, so a mixer with weights 0, 1 and 0 also forwards directly. A lone
    // input at 0.5 does not qualify and goes through the blend, where the defaults can take part.
    if (activeCount == 1 && activeWeights[0] == 1.0f)
    {
        if constexpr (kRootMotion)
            activeInputs[0]->ProcessRootMotion(constant, input, ref);
        else
            activeInputs[0]->ProcessAnimation(constant, input, ref);
        return;
    }
    // Checked only here because the two exits above work without any bindings. From this point the
    // scratch output and the weights are dereferenced.
    if (m_Scratch == nullptr || m_Weights == nullptr)
        return;

    // Prepare.
    if constexpr (kRootMotion)
    {
        if (input.computeRootMotion)
        {
            stridel::ClearRootMotionOutputForSum(*output.m_RootMotion, constant.isHuman);
        }
        if (constant.hasRootValues)
            stridel::ClearTransformMask(p, q, s, output.m_ValueMask);
        if (input.maskedFloats)
            stridel::ClearFloatMask(output.m_ValueMask);
    }
    else
    {
        // Must come before the clear below, which wipes the whole mask. The float bits set on
        // entry are merged back once the blend is finished.
        if (input.maskedFloats)
            stridel::CopyFloatMask(output.m_ValueMask, m_SavedFloatMask);
        stridel::ClearValueArrayMask(output.m_ValueMask);
        if (constant.isHuman)
            mixerplayable_detail::ForEachHumanPose(output, *m_Scratch, [](stridel::HumanPose& into, const stridel::HumanPose&) {
                stridel::HumanPoseClearForSum(into);
            });
    }
    // The weights gather across all inputs of one pass, so a remainder from the previous pass
    // would distort this one.
    stridel::ClearValueArrayWeight(m_Weights);
    stridel::ClearValueArrayMask(m_Scratch->m_ValueMask);

    float sum = 0.0f;
    for (size_t k = 0; k < activeCount; ++k)
    {
        const float w = activeWeights[k];
        // One scratch output serves each input in turn; the wrapper is rebuilt every round so that
        // its IK flags start at 0.
        AnimationEvalOutputRef scratch{m_Scratch, 0, 0};
        if constexpr (kRootMotion)
        {
            // Reset before each child, otherwise a flag left by the previous input would be
            // credited to one that did not set it.
            m_Scratch->hasRootMotion = false;
            activeInputs[k]->ProcessRootMotion(constant, input, scratch);
            output.hasRootMotion = output.hasRootMotion || m_Scratch->hasRootMotion;
            if (input.computeRootMotion)
                stridel::AddRootMotionOutputWeighted(*output.m_RootMotion, *m_Scratch->m_RootMotion, constant.isHuman, mixerplayable_detail::BodyMaskOf(input), w);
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
            activeInputs[k]->ProcessAnimation(constant, input, scratch);
            stridel::ValueArrayBlendWeighted(m_Scratch->m_Values, m_Scratch->m_ValueMask, output.m_Values, output.m_ValueMask, m_Weights, w);
            if (constant.isHuman)
            {
                // IK requests are joined rather than weighted: one input asking for it is enough,
                // however small its weight.
                ref.footIK |= scratch.footIK;
                ref.playableIK |= scratch.playableIK;
                output.hasHumanPose = output.hasHumanPose || m_Scratch->hasHumanPose;
                mixerplayable_detail::ForEachHumanPose(output, *m_Scratch, [w](stridel::HumanPose& into, const stridel::HumanPose& from) {
                    stridel::HumanPoseWeightedAdd(into, from, w);
                });
            }
        }
        // Weights are not scaled beforehand. Inputs at 0.5 and 1.5 give a sum of 2, by which the
        // poses and root motion are normalised at the end.
        sum += w;
    }

    // Finish.
    const stridel::ValueArray* defaults = input.additive ? nullptr : GetPassDefaults(constant, input);
    // An additive pass hands null instead of the defaults to the finishing calls. Otherwise, with
    // inputs at 0.75 and 0.25 where only the first writes a value, the defaults are there to
    // complete that value.
    if constexpr (kRootMotion)
    {
        if (constant.hasRootValues)
            stridel::TransformBlendDefaults(p, q, s, defaults, output.m_ValueMask, m_Weights, output.m_Values);
        if (input.maskedFloats)
            stridel::FloatValuesBlendDefaults(defaults, output.m_ValueMask, m_Weights, output.m_Values);
        // Uses the same body mask as the weighted additions, so the parts normalised are exactly
        // the parts that were summed.
        if (input.computeRootMotion)
            stridel::NormalizeRootMotionOutputWeightedSum(*output.m_RootMotion, constant.isHuman, mixerplayable_detail::BodyMaskOf(input), sum);
    }
    else
    {
        stridel::ValueArrayBlendDefaults(defaults, output.m_ValueMask, m_Weights, output.m_Values);
        // Restored only after the defaults step, so that step sees just the floats marked by this
        // blend and not those marked on entry.
        if (input.maskedFloats)
            stridel::OrFloatMask(m_SavedFloatMask, output.m_ValueMask);
        if (constant.isHuman)
            mixerplayable_detail::ForEachHumanPose(output, *m_Scratch, [sum](stridel::HumanPose& into, const stridel::HumanPose&) {
                stridel::HumanPoseNormalizeWeightedSum(into, sum);
            });
    }
}

// A lone input of weight exactly 1 that is itself an animation node with no delay left is forwarded straight
// from the pass, without the blend's frame and register saves. Any other input, a lone one behind nodes of other
// kinds included, takes the blend, which resolves it and forwards it the same way; so this path needs no call of
// its own and no frame.
inline AnimationPlayable* AnimationMixerPlayable::LoneFullInput() const
{
    // Zero capacity means no room was ever reserved for an input. MixInputs would then take none,
    // so the shortcut declines as well and both paths agree.
    if (GetInputCount() != 1 || m_ActiveInputs.capacity() == 0)
        return nullptr;
    const PlayableInput& only = GetInput(0);
    // Exactly 1.0f has one bit pattern: an integer compare, no float constant to load.
    if (std::bit_cast<uint32_t>(only.weight) != std::bit_cast<uint32_t>(1.0f))
        return nullptr;
    Playable* source = only.source;
    // A delayed source yields null here and is then skipped by MixInputs, which leaves the pass
    // with nothing written. The kind test is also what makes the cast below valid.
    if (source == nullptr || source->GetKind() != kAnimationPlayableKind || source->GetDelay() > 0.0)
        return nullptr;
    return static_cast<AnimationPlayable*>(source);
}

void AnimationMixerPlayable::ProcessRootMotion(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output)
{
    // Each pass repeats the lone input test, as weight, delay and connection are read afresh and
    // nothing is cached between passes.
    if (AnimationPlayable* only = LoneFullInput())
        only->ProcessRootMotion(constant, input, output);
    else
        MixInputs<true>(constant, input, output);
}

void AnimationMixerPlayable::ProcessAnimation(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output)
{
    if (AnimationPlayable* only = LoneFullInput())
        only->ProcessAnimation(constant, input, output);
    else
        MixInputs<false>(constant, input, output);
}
