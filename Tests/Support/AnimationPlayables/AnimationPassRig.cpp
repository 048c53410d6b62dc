/*
 * Sets up what an animation playable needs to be evaluated without an Animator, then runs single
 * passes over it. The constructor derives the defaults, masks and destination from the value
 * layout of the clips' bindings, and the pass constant and inputs point into those objects. A test
 * prepares a node, runs a pass and reads the destination at the indices the lookup methods return.
 */
#include "Tests/Support/AnimationPlayables/AnimationPassRig.h"

#include "Runtime/Animation/AnimationClip.h"

namespace orvan::test
{
AnimationPassRig::AnimationPassRig(const std::vector<AnimationClip*>& clips)
{
    bindings = BuildClipSetBindings(clips.data(), clips.size(), heap);
    // When the bindings fail, the other pointers stay null and IsValid reports false.
    if (bindings == nullptr)
        return;
    const stridel::ValueArrayConstant* layout = bindings->clipSet->m_ValueLayout;
    defaults = stridel::CreateValueArray(layout, heap);
    everything = stridel::CreateValueArrayMask(layout, heap);
    nothing = stridel::CreateValueArrayMask(layout, heap);
    destination = stridel::CreateAnimationEvalOutput(layout, false, true, heap);
    if (defaults == nullptr || everything == nullptr || nothing == nullptr || destination == nullptr)
        return;
    // Only rotations and scales are overwritten, because zero is no neutral value for them: the
    // identity quaternion has w = 1 and a neutral scale is 1 on each axis.
    for (uint32_t i = 0; i < defaults->m_QuaternionCount; ++i)
        defaults->m_QuaternionValues[i] = stridel::float4{0.0f, 0.0f, 0.0f, 1.0f};
    for (uint32_t i = 0; i < defaults->m_ScaleCount; ++i)
        defaults->m_ScaleValues[i] = stridel::float4{1.0f, 1.0f, 1.0f, 0.0f};
    stridel::SetValueArrayMask(everything, true);
    stridel::ClearValueArrayMask(nothing);

    // The constant borrows these pointers and owns none of them, so the bindings and defaults must
    // outlive its use.
    constant.valueConstant = layout;
    constant.defaultValues = defaults;
    constant.floatBindingCount = bindings->floatBindingCount;
    constant.floatBindings = bindings->floatBindings;
    constant.intBindingCount = bindings->intBindingCount;
    constant.intBindings = bindings->intBindings;
    constant.objectReferenceBindingCount = bindings->objectReferenceBindingCount;
    constant.objectReferenceBindings = bindings->objectReferenceBindings;
    constant.clips = bindings->clipSet->m_Clips;
    constant.clipCount = bindings->clipSet->m_ClipCount;
    constant.gravityWeightIndex = bindings->clipSet->m_GravityWeightIndex;

    rootMotionInput.mask = nothing;
    rootMotionInput.bodyMask = &bodyMask;
    animationInput.mask = everything;
    animationInput.bodyMask = &bodyMask;
}

AnimationPassRig::~AnimationPassRig()
{
    // Released in reverse order of creation. The bindings go last because the value layout the
    // others were created from belongs to their clip set.
    stridel::DestroyAnimationEvalOutput(destination, heap);
    stridel::DestroyValueArrayMask(nothing, heap);
    stridel::DestroyValueArrayMask(everything, heap);
    stridel::DestroyValueArray(defaults, heap);
    DestroyClipSetBindings(bindings, heap);
}

void AnimationPassRig::MakeHuman()
{
    if (bindings == nullptr)
        return;
    // The destination is replaced, so a reference taken from Reference() before this call is
    // stale. Call this before Prepare, which hands the constant with its human flag to the nodes.
    stridel::DestroyAnimationEvalOutput(destination, heap);
    destination = stridel::CreateAnimationEvalOutput(bindings->clipSet->m_ValueLayout, true, true, heap);
    constant.isHuman = true;
}

void AnimationPassRig::Prepare(AnimationPlayable& node, bool force)
{
    PrepareAnimationSubtree(node, constant, force);
}

void AnimationPassRig::RunRootMotion(AnimationPlayable& node)
{
    AnimationEvalOutputRef ref = Reference();
    // Clearing the mask first means that marks left by an earlier pass can't be taken for this
    // one's. The values themselves are not cleared.
    stridel::ClearValueArrayMask(destination->m_ValueMask);
    stridel::ResetAnimationEvalOutputRootMotion(*destination);
    node.ProcessRootMotion(constant, rootMotionInput, ref);
}

void AnimationPassRig::RunAnimation(AnimationPlayable& node)
{
    AnimationEvalOutputRef ref = Reference();
    // Unlike RunRootMotion, this leaves the root motion in the destination as it was.
    stridel::ClearValueArrayMask(destination->m_ValueMask);
    node.ProcessAnimation(constant, animationInput, ref);
}

int32_t AnimationPassRig::FloatIndex(uint32_t path, uint32_t attribute) const
{
    // The float group follows the order of the set's float bindings.
    if (bindings != nullptr)
        for (uint64_t i = 0; i < bindings->floatBindingCount; ++i)
            if (bindings->floatBindings[i].path == path && bindings->floatBindings[i].attribute == attribute)
                return static_cast<int32_t>(i);
    return -1;
}

int32_t AnimationPassRig::PositionIndex(uint32_t path) const
{
    if (bindings == nullptr)
        return -1;
    const stridel::ValueArrayConstant* layout = bindings->clipSet->m_ValueLayout;
    // The result is the index within the position group, not the place in the layout: a position
    // listed fourth but second among the positions gives 1.
    for (uint32_t v = 0; v < layout->m_Count; ++v)
        if (layout->m_ValueArray[v].m_Type == stridel::kPositionType && layout->m_ValueArray[v].m_ID == path)
            return static_cast<int32_t>(layout->m_ValueArray[v].m_Index);
    return -1;
}

}
