/*
 * Mixes the inputs of a node as stacked layers, lower index first, with a weight, a body mask, an
 * optional skeleton mask and an additive flag per layer. The layer settings live in m_Layers,
 * which ResizeLayers keeps as long as the input count. AllocateBindings turns them into a value
 * mask and a root-motion flag per layer, plus one scratch output per layer and one array of
 * running values; a pass that finds these missing or of another count does nothing. Both passes
 * run through MixLayers, which lets a child write into its layer's scratch output and then blends
 * that into the caller's output, except that a lone override layer writes to the caller directly.
 */
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"

#include "Runtime/Animation/Stridel/HumanPoseOperations.h"
#include "Runtime/Animation/Stridel/ValueArrayBlend.h"

namespace layermixer_detail
{
// Elements without a positive weight are ignored, and id 0 is selected as soon as one element has
// a positive weight. With elements (hash 7, weight 1) and (hash 9, weight 0), ids 7 and 0 are
// selected and 9 is not. An empty mask selects nothing, so callers test for a count above zero
// first when an empty mask should mean no masking.
bool SelectsID(const stridel::SkeletonMask& mask, uint32_t id)
{
    for (uint32_t e = 0; e < mask.count; ++e)
    {
        const stridel::SkeletonMaskElement& element = mask.m_Data[e];
        if (element.m_Weight > 0.0f && (id == 0 || element.m_PathHash == id))
            return true;
    }
    return false;
}

// A layer's human pose over what is there under its body mask, added or overriding as the layer says; the hand
// bits count only for hands the avatar has. The base pose goes the same way when the mask includes the root.
void BlendHumanPoseLayer(const AnimationEvalConstant& constant, const AnimationLayerSettings& settings, const stridel::AnimationEvalOutput& layer,
    stridel::AnimationEvalOutput& output, float w)
{
    // Works on a copy, because the hand bits are cleared for this avatar only and the layer's
    // settings must keep what was asked for. Without a human constant both hands are cleared.
    stridel::HumanPoseMask mask = settings.bodyMask;
    const stridel::Human* human = constant.avatar != nullptr ? constant.avatar->m_HumanConstant.Get() : nullptr;
    if (human == nullptr || human->hasLeftHand == 0)
        mask.Set(stridel::HumanPoseMask::kLeftHandBit, false);
    if (human == nullptr || human->hasRightHand == 0)
        mask.Set(stridel::HumanPoseMask::kRightHandBit, false);
    const auto blend = [&](stridel::HumanPose* into, const stridel::HumanPose* from) {
        // Either record may lack a pose, the second one in particular; the pair is then skipped
        // and the target stays as it was.
        if (into == nullptr || from == nullptr)
            return;
        if (settings.additive)
            stridel::HumanPoseAddMasked(*into, *from, mask, w);
        else
            stridel::HumanPoseBlendMasked(*into, *from, mask, w);
    };
    blend(output.m_HumanPose, layer.m_HumanPose);
    if (mask.Test(stridel::HumanPoseMask::kRootBit))
        blend(output.m_SecondHumanPose, layer.m_SecondHumanPose);
}

}

ScriptingClassPtr AnimationLayerMixerPlayable::GetScriptingClass() const
{
    return ManagedClassOr(&AnimationScriptingClasses::animationLayerMixerPlayable);
}

// The layers are resized even when the base call reports failure, since ResizeLayers compares
// against the actual input count and returns at once if nothing changed.
bool AnimationLayerMixerPlayable::SetInputCount(int32_t n, ScriptingExceptionPtr* exception)
{
    const bool set = AnimationPlayable::SetInputCount(n, exception);
    ResizeLayers();
    return set;
}

void AnimationLayerMixerPlayable::SetInputWeight(int32_t input, float weight)
{
    if (input < 0 || input >= GetInputCount())
        return;
    ResizeLayers();
    AnimationPlayable::SetInputWeight(input, weight);
    ResizeLayers();
    // The weight is held twice: MixLayers reads the input's own weight, CollectClipEvents first
    // tests this one. The index is in range because the input was checked against the input count
    // and ResizeLayers has just matched m_Layers to it.
    m_Layers[static_cast<size_t>(input)].weight = weight;
}

// The skeleton masks belong to this node and outlive DeallocateBindings, so they are released
// here. The pointers are cleared so that a later ResizeLayers or SetLayerMasks does not destroy
// the same mask again.
void AnimationLayerMixerPlayable::BeforeDestroy()
{
    for (AnimationLayerSettings& layer : m_Layers)
    {
        stridel::SkeletonMaskDestroy(layer.skeletonMask, GetAllocator());
        layer.skeletonMask = nullptr;
    }
    AnimationPlayable::BeforeDestroy();
}

bool AnimationLayerMixerPlayable::SetInputConnection(Playable* source, int32_t input, int32_t sourcePort)
{
    const bool connected = AnimationPlayable::SetInputConnection(source, input, sourcePort);
    ResizeLayers();
    return connected;
}

void AnimationLayerMixerPlayable::ResizeLayers()
{
    const size_t count = static_cast<size_t>(GetInputCount());
    if (m_Layers.size() == count)
        return;
    // AnimationLayerSettings holds its skeleton mask as a plain pointer, so the masks of layers
    // about to be cut off must be destroyed before the resize drops them. Going from 4 inputs to 2
    // destroys those of layers 2 and 3; when growing, the loop does not run.
    for (size_t i = count; i < m_Layers.size(); ++i)
        stridel::SkeletonMaskDestroy(m_Layers[i].skeletonMask, GetAllocator());
    m_Layers.resize(count, AnimationLayerSettings{});
    // The scratch outputs, value masks and root-motion flags are sized by the input count, so they
    // have to be built again.
    MarkBindingsDirty(*this);
}

void AnimationLayerMixerPlayable::SetLayerWeight(int32_t index, float weight)
{
    ResizeLayers();
    if (index >= 0 && static_cast<size_t>(index) < m_Layers.size())
        m_Layers[static_cast<size_t>(index)].weight = weight;
}

// Needs no new bindings: the flag is read from m_Layers during each pass and nothing built by
// AllocateBindings depends on it.
void AnimationLayerMixerPlayable::SetLayerAdditive(int32_t index, bool additive)
{
    ResizeLayers();
    if (index >= 0 && static_cast<size_t>(index) < m_Layers.size())
        m_Layers[static_cast<size_t>(index)].additive = additive;
}

float AnimationLayerMixerPlayable::GetLayerWeight(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_Layers.size() ? m_Layers[static_cast<size_t>(index)].weight : 0.0f;
}

void AnimationLayerMixerPlayable::SetLayerMasks(int32_t index, const stridel::HumanPoseMask& bodyMask, const stridel::SkeletonMask* skeletonMask)
{
    ResizeLayers();
    if (index < 0 || static_cast<size_t>(index) >= m_Layers.size())
        return;
    AnimationLayerSettings& layer = m_Layers[static_cast<size_t>(index)];
    layer.bodyMask = bodyMask;
    stridel::SkeletonMaskDestroy(layer.skeletonMask, GetAllocator());
    // The layer stores its own copy, so the caller keeps ownership of the mask passed in. Null
    // removes the masking.
    layer.skeletonMask = skeletonMask != nullptr ? stridel::SkeletonMaskCreate(skeletonMask->count, skeletonMask->m_Data.Get(), GetAllocator()) : nullptr;
    // The skeleton mask is baked into the layer's value mask and root-motion flag by
    // AllocateBindings, so a change shows only after a rebuild. The body mask alone would not need
    // this, as passes read it from the settings.
    MarkBindingsDirty(*this);
}

// Bounded by m_LayerMaskCount rather than the layer count, as the masks exist only between
// AllocateBindings and DeallocateBindings; outside that span the result is null.
const stridel::ValueArrayMask* AnimationLayerMixerPlayable::GetLayerMask(int32_t index) const
{
    return index >= 0 && static_cast<uint32_t>(index) < m_LayerMaskCount ? m_LayerMasks[index] : nullptr;
}

bool AnimationLayerMixerPlayable::IsRootMotionLayer(int32_t index) const
{
    return index >= 0 && static_cast<uint32_t>(index) < m_LayerMaskCount && m_RootMotionLayers[index] != 0;
}

void AnimationLayerMixerPlayable::CollectClipEvents(dynamic_array<ClipPlayableEventRecord>& records, float weight)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        if (GetInput(i).source == nullptr || !(GetLayerWeight(i) > 0.0f))
            continue;
        // Weights multiply down the graph: an incoming weight of 0.5 and an input weight of 0.5
        // hand the child 0.25.
        if (AnimationPlayable* child = ResolveAnimationInput(*this, i))
            child->CollectClipEvents(records, weight * GetInputWeight(i));
    }
}

void AnimationLayerMixerPlayable::DestroyLayerOutputs()
{
    for (stridel::AnimationEvalOutput* output : m_LayerOutputs)
        stridel::DestroyAnimationEvalOutput(output, GetAllocator());
    m_LayerOutputs.clear();
}

void AnimationLayerMixerPlayable::AllocateBindings(const AnimationEvalConstant& constant)
{
    if (GetBindingsAllocated())
        return;
    ResizeLayers();
    RuntimeBaseAllocator& alloc = GetAllocator();
    const stridel::ValueArrayConstant* values = constant.valueConstant;
    const size_t count = static_cast<size_t>(GetInputCount());
    // With no values to bind, the node still counts as allocated, but m_LayerMaskCount stays 0, so
    // MixLayers returns early for a node that has inputs.
    if (values == nullptr)
    {
        MarkAllocated();
        return;
    }
    if (m_LayerOutputs.size() != count)
    {
        DestroyLayerOutputs();
        for (size_t i = 0; i < count; ++i)
            m_LayerOutputs.push_back(stridel::CreateAnimationEvalOutput(values, constant.isHuman, constant.singleHumanPose, alloc));
    }
    m_RunningValues = stridel::CreateValueArray(values, alloc);
    if (count > 0)
    {
        m_LayerMasks = static_cast<stridel::ValueArrayMask**>(alloc.Allocate(sizeof(stridel::ValueArrayMask*) * count, alignof(void*)));
        m_RootMotionLayers = static_cast<uint8_t*>(alloc.Allocate(count, 1));
        m_LayerMaskCount = static_cast<uint32_t>(count);
        const bool motionBone = constant.avatar != nullptr && constant.avatar->HasMotionBone();
        // Stays 0 when there is no motion bone or its index lies beyond the node ids; the
        // root-motion test below treats 0 as no bone.
        const uint32_t motionBoneID = motionBone && constant.avatar->m_MotionBoneIndex < static_cast<int32_t>(constant.avatar->m_NodeIdCount)
                                          ? constant.avatar->m_NodeIdArray[constant.avatar->m_MotionBoneIndex]
                                          : 0;
        for (size_t i = 0; i < count; ++i)
        {
            // Seeds the scratch values with the defaults, because a lone layer hands them to its
            // child as the underlying values before any pass has stored something there.
            if (m_LayerOutputs[i] != nullptr && constant.defaultValues != nullptr)
                stridel::ValueArrayCopy(constant.defaultValues, m_LayerOutputs[i]->m_Values);
            stridel::ValueArrayMask* mask = stridel::CreateValueArrayMask(values, alloc);
            m_LayerMasks[i] = mask;
            // Starts with everything let through, so a layer without a skeleton mask, or with an
            // empty one, restricts nothing.
            if (mask != nullptr)
                stridel::SetValueArrayMask(mask, true);
            const stridel::SkeletonMask* skeleton = m_Layers[i].skeletonMask;
            const bool masked = skeleton != nullptr && skeleton->count > 0;
            if (masked && mask != nullptr)
                for (uint32_t v = 0; v < values->m_Count; ++v)
                {
                    // m_ID is compared with the path hashes of the mask, while m_Index is the slot
                    // within the array of the value's own type; the two must not be mixed up.
                    const stridel::ValueConstant& value = values->m_ValueArray[v];
                    const uint8_t keep = layermixer_detail::SelectsID(*skeleton, value.m_ID) ? 1 : 0;
                    switch (value.m_Type)
                    {
                    case stridel::kPositionType: mask->m_PositionValues[value.m_Index] = keep; break;
                    case stridel::kQuaternionType: mask->m_QuaternionValues[value.m_Index] = keep; break;
                    case stridel::kScaleType: mask->m_ScaleValues[value.m_Index] = keep; break;
                    case stridel::kIntType: mask->m_IntValues[value.m_Index] = keep; break;
                    default: break; // floats always keep their flag
                    }
                }
            // Layer 0 and unmasked layers may contribute root motion. A masked higher layer may do
            // so only on a non-human avatar whose motion bone its mask selects. The test against 0
            // is needed because SelectsID accepts id 0 for a mask with any positive element.
            bool rootMotion = true;
            if (i != 0 && masked)
                rootMotion = !constant.isHuman && motionBone && layermixer_detail::SelectsID(*skeleton, motionBoneID) && motionBoneID != 0;
            m_RootMotionLayers[i] = rootMotion ? 1 : 0;
        }
    }
    MarkAllocated();
}

// Frees what AllocateBindings made but leaves m_Layers alone, so weights, flags and skeleton masks
// survive a rebuild. Zeroing the count makes GetLayerMask, IsRootMotionLayer and MixLayers treat
// the layers as unbound.
void AnimationLayerMixerPlayable::DeallocateBindings()
{
    RuntimeBaseAllocator& alloc = GetAllocator();
    for (uint32_t i = 0; i < m_LayerMaskCount; ++i)
        stridel::DestroyValueArrayMask(m_LayerMasks[i], alloc);
    alloc.Deallocate(m_LayerMasks);
    alloc.Deallocate(m_RootMotionLayers);
    m_LayerMasks = nullptr;
    m_RootMotionLayers = nullptr;
    m_LayerMaskCount = 0;
    stridel::DestroyValueArray(m_RunningValues, alloc);
    m_RunningValues = nullptr;
    DestroyLayerOutputs();
    AnimationPlayable::DeallocateBindings();
}

// One body serves both passes; the constexpr branches keep root-motion work out of the animation
// pass and the reverse. The caller must supply a non-null ref.output.
template<bool kRootMotion>
void AnimationLayerMixerPlayable::MixLayers(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& ref)
{
    const int32_t count = GetInputCount();
    // Covers a node that is not bound yet or whose input count changed since binding. The output
    // is left untouched, its masks and flags included.
    if (count == 0 || m_LayerOutputs.size() != static_cast<size_t>(count) || m_LayerMaskCount != static_cast<uint32_t>(count) ||
        m_RunningValues == nullptr)
        return;
    stridel::AnimationEvalOutput& output = *ref.output;
    const int32_t p = constant.rootPositionIndex, q = constant.rootRotationIndex, s = constant.rootScaleIndex;
    // Builds the child's input from the pass's input, replacing the additive flag, body mask and
    // underlying values with the layer's. The copy points into m_Layers, so that array must not be
    // resized while the child runs.
    auto layerInput = [&](int32_t i, const stridel::ValueArray* underlying) {
        AnimationEvalInput copy = input;
        copy.additive = m_Layers[static_cast<size_t>(i)].additive;
        copy.bodyMask = &m_Layers[static_cast<size_t>(i)].bodyMask;
        copy.underlyingValues = underlying;
        return copy;
    };

    // Shortcut for a lone override layer: the child writes into the caller's record, with no
    // blending and without reading the input weight. The layer's scratch output then receives a
    // copy of the result, whose values are the underlying values of the next pass.
    if (count == 1 && !m_Layers[0].additive)
    {
        stridel::AnimationEvalOutput& layer = *m_LayerOutputs[0];
        const stridel::ValueArrayMask& layerMask = *m_LayerMasks[0];
        const AnimationEvalInput single = layerInput(0, layer.m_Values);
        if (AnimationPlayable* child = ResolveAnimationInput(*this, 0))
        {
            if constexpr (kRootMotion)
                child->ProcessRootMotion(constant, single, ref);
            else
                child->ProcessAnimation(constant, single, ref);
        }
        if constexpr (kRootMotion)
        {
            if (input.computeRootMotion)
                stridel::CopyRootMotionOutputMasked(*layer.m_RootMotion, *output.m_RootMotion, constant.isHuman, m_Layers[0].bodyMask);
            // The layer mask must be applied before the copies below, so that values it excludes
            // are neither reported to the caller nor stored in the layer.
            if (constant.hasRootValues || input.maskedFloats)
                stridel::AndValueArrayMask(&layerMask, output.m_ValueMask);
            if (constant.hasRootValues)
            {
                stridel::CopyTransformValues(p, q, s, output.m_Values, layer.m_Values);
                stridel::CopyTransformMask(p, q, s, output.m_ValueMask, layer.m_ValueMask);
            }
            if (input.maskedFloats)
            {
                stridel::ValueArrayCopyFloatsMasked(output.m_Values, layer.m_Values, output.m_ValueMask);
                stridel::CopyFloatMask(output.m_ValueMask, layer.m_ValueMask);
            }
        }
        else
        {
            stridel::AndValueArrayMask(&layerMask, output.m_ValueMask);
            stridel::ValueArrayCopyMasked(output.m_Values, layer.m_Values, output.m_ValueMask);
            // Or-ed rather than copied, and not cleared on this path, so the layer's mask gathers
            // the values written over successive frames.
            stridel::OrValueArrayMask(output.m_ValueMask, layer.m_ValueMask);
            if (constant.isHuman && output.m_HumanPose != nullptr)
            {
                // What the layer's body mask leaves out is at rest; the layer keeps its share for later frames.
                stridel::HumanPoseClearMasked(*output.m_HumanPose, m_Layers[0].bodyMask);
                stridel::CopyAnimationEvalOutputHumanPose(output, layer, m_Layers[0].bodyMask);
            }
        }
        return;
    }

    // Start.
    stridel::ClearValueArrayMask(output.m_ValueMask);
    if constexpr (kRootMotion)
    {
        stridel::ResetAnimationEvalOutputRootMotion(output);
        output.hasRootMotion = false;
    }
    else
    {
        if (constant.isHuman)
            stridel::ResetAnimationEvalOutputHumanPose(output);
        output.hasHumanPose = false;
    }
    // The running values start as a full copy of what the caller's record holds, so the first
    // layer has underlying values even where no layer has written.
    stridel::ValueArrayCopy(output.m_Values, m_RunningValues);
    const stridel::ValueArray* defaults = GetPassDefaults(constant, input);
    for (int32_t i = 0; i < count; ++i)
    {
        const float w = GetInputWeight(i);
        // Written as a negation so that a NaN weight is skipped as well as zero and negative ones.
        if (!(w > 0.0f))
            continue;
        AnimationPlayable* child = ResolveAnimationInput(*this, i);
        if (child == nullptr || child->GetDelay() > 0.0)
            continue;
        // Brings in what the layers below have written so far, so a child sees their result as its
        // underlying values. With weights 1, 0 and 0.5, layer 1 is skipped and layer 2 sees layer
        // 0's result. For the first active layer the output mask is still clear and nothing is
        // copied.
        stridel::ValueArrayCopyMasked(output.m_Values, m_RunningValues, output.m_ValueMask);
        stridel::AnimationEvalOutput& layer = *m_LayerOutputs[static_cast<size_t>(i)];
        const AnimationLayerSettings& settings = m_Layers[static_cast<size_t>(i)];
        const AnimationEvalInput layered = layerInput(i, m_RunningValues);
        // Starts with both IK flags at zero, so what the child sets can be told apart from what
        // the caller's reference already holds.
        AnimationEvalOutputRef layerRef{&layer, 0, 0};
        if constexpr (kRootMotion)
        {
            // The scratch output is reused from frame to frame; without clearing its mask and
            // flag, values of an earlier frame would count as written by this one.
            stridel::ClearValueArrayMask(layer.m_ValueMask);
            layer.hasRootMotion = false;
            child->ProcessRootMotion(constant, layered, layerRef);
            // Trims the child's mask before blending, so values outside the layer's skeleton mask
            // do not reach the output.
            if (constant.hasRootValues || input.maskedFloats)
                stridel::AndValueArrayMask(m_LayerMasks[i], layer.m_ValueMask);
            if (constant.hasRootValues)
                stridel::TransformBlendLayer(p, q, s, defaults, layer.m_Values, layer.m_ValueMask, settings.additive, output.m_Values, w,
                    output.m_ValueMask);
            if (input.maskedFloats)
                stridel::FloatValuesBlendLayer(defaults, layer.m_Values, layer.m_ValueMask, settings.additive, output.m_Values,
                    output.m_ValueMask, w);
            // Root motion is blended only if the child produced it, the pass asked for it, the
            // layer overrides and its flag from AllocateBindings permits it. Additive layers
            // therefore add none.
            if (layer.hasRootMotion && input.computeRootMotion && !settings.additive && m_RootMotionLayers[i] != 0)
                stridel::BlendRootMotionOutput(*output.m_RootMotion, *layer.m_RootMotion, constant.isHuman, settings.bodyMask, w);
            output.hasRootMotion = output.hasRootMotion || layer.hasRootMotion;
        }
        else
        {
            stridel::ClearValueArrayMask(layer.m_ValueMask);
            layer.hasHumanPose = false;
            child->ProcessAnimation(constant, layered, layerRef);
            stridel::AndValueArrayMask(m_LayerMasks[i], layer.m_ValueMask);
            stridel::ValueArrayBlendLayer(defaults, layer.m_Values, layer.m_ValueMask, settings.additive, output.m_Values, output.m_ValueMask,
                w);
            if (constant.isHuman)
            {
                // Or-ed, so a single contributing layer that asks for IK is enough, whatever the
                // layers above it say.
                ref.footIK |= layerRef.footIK;
                ref.playableIK |= layerRef.playableIK;
                if (layer.hasHumanPose)
                    layermixer_detail::BlendHumanPoseLayer(constant, settings, layer, output, w);
                output.hasHumanPose = output.hasHumanPose || layer.hasHumanPose;
            }
        }
    }
}

void AnimationLayerMixerPlayable::ProcessRootMotion(const AnimationEvalConstant& constant, const AnimationEvalInput& input,
    AnimationEvalOutputRef& output)
{
    MixLayers<true>(constant, input, output);
}

void AnimationLayerMixerPlayable::ProcessAnimation(const AnimationEvalConstant& constant, const AnimationEvalInput& input,
    AnimationEvalOutputRef& output)
{
    MixLayers<false>(constant, input, output);
}
