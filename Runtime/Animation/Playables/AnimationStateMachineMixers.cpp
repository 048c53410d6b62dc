/*
 * Wires and feeds the nodes that a state machine plays: blend trees of clip nodes with a pose as
 * last input, and a three-input mixer holding the current motion, the next motion and a pose. For
 * a blend tree, clips are bound first, weights set next, and times synced last, because the sync
 * skips inputs of zero weight. In the mixer, pose index 0 means that a frozen pose has taken the
 * current motion's place. Rewiring clears the topology flags and so asks for no rebind, while a
 * changed clip marks its node dirty.
 */
#include "Runtime/Animation/Playables/AnimationStateMachineMixers.h"

#include "Runtime/Animation/AnimationClip.h"

namespace smmixer_detail
{
AnimationClipPlayable* ClipInput(const Playable& node, int32_t i)
{
    // Gives null for an empty input or another kind of node, so callers test the result. The index
    // must lie within the inputs.
    return dynamic_cast<AnimationClipPlayable*>(node.GetInput(i).source);
}

// Clip inputs are every input but the last (the pose).
int32_t ClipInputCount(const Playable& node)
{
    return node.GetInputCount() > 0 ? node.GetInputCount() - 1 : 0;
}

struct DetachedInput
{
    Playable* source = nullptr;
    int32_t port = -1;
};

DetachedInput Detach(Playable& node, int32_t input)
{
    DetachedInput detached;
    if (input < 0 || input >= node.GetInputCount())
        return detached;
    // Source and port are saved before disconnecting, since Attach needs both to restore the link
    // elsewhere.
    detached.source = node.GetInput(input).source;
    detached.port = node.GetInput(input).sourcePort;
    if (detached.source != nullptr)
    {
        DisconnectPlayableInput(&node, input);
        ClearConnectionTopology(detached.source, &node);
    }
    return detached;
}

void Attach(Playable& node, const DetachedInput& from, int32_t input)
{
    if (from.source == nullptr)
        return;
    ConnectPlayables(from.source, &node, from.port, input);
    ClearConnectionTopology(from.source, &node);
}
}

void PopulateClipInputs(AnimationBlendTreePlayable& blendTree, PlayableGraph& graph, int32_t count)
{
    // All count inputs become clips, yet ClipInputCount leaves out the last input. With a count of
    // 4, a fifth input for the pose must follow before the fourth clip is reached.
    blendTree.SetInputCount(count);
    for (int32_t i = 0; i < count; ++i)
    {
        AnimationClipPlayable* clip = CreateAnimationPlayable<AnimationClipPlayable>(graph);
        // The slot stays empty when creation fails, and the functions below skip it.
        if (clip == nullptr)
            continue;
        clip->factoryValue = kControllerNodeFactoryValue;
        ConnectInternal(clip, &blendTree, 0, i);
        blendTree.SetInputWeight(i, 0.0f);
    }
}

void SetClipPlayableClip(AnimationClipPlayable& node, AnimationClip* clip)
{
    // Setting the same clip again returns early, so it costs no rebind.
    if (node.GetClip() == clip)
        return;
    node.SetClip(clip);
    MarkBindingsDirty(node);
}

void BindStateMotions(AnimationBlendTreePlayable* blendTree, const stridel::BlendTreeConstant* treeConstant, const stridel::StateConstant* state,
    AnimationClip* const* clips, uint32_t clipCount)
{
    if (blendTree == nullptr || state == nullptr)
        return;
    const int32_t clipInputs = smmixer_detail::ClipInputCount(*blendTree);
    int32_t k = 0;
    if (treeConstant != nullptr)
        for (uint32_t n = 0; n < treeConstant->m_NodeCount && k < clipInputs; ++n)
        {
            const stridel::BlendTreeNodeConstant& node = *treeConstant->m_NodeArray[n];
            // Only leaves with a clip ID use up an input. For a blend node, a leaf with clip 3, a
            // leaf without an ID and a leaf with clip 9, given 5 clips, input 0 gets clip 3, input
            // 1 gets null because 9 is out of range, and k ends at 2.
            if (node.m_ChildCount != 0 || node.m_ClipID == stridel::kNoBlendTreeID)
                continue;
            AnimationClipPlayable* input = smmixer_detail::ClipInput(*blendTree, k++);
            if (input == nullptr)
                continue;
            SetClipPlayableClip(*input, node.m_ClipID < clipCount ? clips[node.m_ClipID] : nullptr);
            AnimationPlayableStateInfo& info = input->GetStateInfo();
            info.nameID = state->m_NameID;
            info.pathID = state->m_PathID;
            info.fullPathID = state->m_FullPathID;
            info.tagID = state->m_TagID;
            info.loop = state->m_Loop;
        }
    blendTree->boundClipCount = static_cast<uint32_t>(k);
    // Inputs beyond the new state's leaves drop the clips a previous state left in them.
    for (int32_t i = k; i < clipInputs; ++i)
        if (AnimationClipPlayable* input = smmixer_detail::ClipInput(*blendTree, i))
            SetClipPlayableClip(*input, nullptr);
    blendTree->footIK = state->m_IKOnFeet;
    blendTree->writeDefaultValues = state->m_WriteDefaultValues;
    blendTree->speed = state->m_Speed;
}

bool SyncStateClipPlayables(AnimationBlendTreePlayable& blendTree, float duration, float speedModifier, bool timeParameter, float t,
    float stateTime, float t0)
{
    bool weighted = false;
    for (int32_t i = 0; i < smmixer_detail::ClipInputCount(blendTree); ++i)
    {
        // Weights must already be set for this frame, as an input at zero keeps its old times. The
        // return value tells whether a clip input has positive weight; the pose input is not
        // looked at.
        if (blendTree.GetInputWeight(i) == 0.0f)
            continue;
        weighted = weighted || blendTree.GetInputWeight(i) > 0.0f;
        AnimationClipPlayable* input = smmixer_detail::ClipInput(blendTree, i);
        if (input == nullptr || input->GetClip() == nullptr)
            continue;
        input->SetFootIK(blendTree.footIK);
        if (timeParameter)
        {
            if (input->GetPreviousStateTime() != t)
                input->SetStateTimes(input->GetCurrentStateTime(), t);
        }
        else
            input->SetStateTimes(-1.0f, input->GetCurrentStateTime());
        const float length = input->GetClip()->GetLength();
        // t and t0 are fractions of the clip: with length 2, t 0.25 and t0 0.2, the time is 0.5
        // and the previous time 0.4. The state info receives stateTime instead, which may differ
        // from t.
        input->SetTime(static_cast<double>(length * t));
        input->SetClipPreviousTime(length * t0);
        input->SetWriteDefaultValues(blendTree.writeDefaultValues);
        AnimationPlayableStateInfo& info = input->GetStateInfo();
        info.normalizedTime = stateTime;
        info.duration = duration;
        info.speed = blendTree.speed;
        info.speedModifier = speedModifier;
    }
    return weighted;
}

void SetBlendTreePoseInput(AnimationBlendTreePlayable& blendTree, bool enable)
{
    const int32_t last = blendTree.GetInputCount() - 1;
    if (last < 0)
        return;
    blendTree.SetInputWeight(last, enable ? 1.0f : 0.0f);
    // Each enabling call asks for a new capture; disabling does not withdraw a request still
    // pending.
    if (enable)
        if (auto* pose = dynamic_cast<AnimationPosePlayable*>(blendTree.GetInput(last).source))
            pose->RequestCapture();
}

void SetBlendTreeWeights(AnimationBlendTreePlayable& blendTree, const BlendTreeWeightInputs& inputs, const stridel::StateConstant& state,
    stridel::BlendTreeLeafOutput& leaves, bool mirror, float cycleOffset)
{
    // Without scratch memory nothing is computed and the leaves are used as the caller filled
    // them.
    if (inputs.scratch != nullptr)
        stridel::ComputeBlendTreeWeights(inputs.tree, inputs.parameters, leaves, *inputs.scratch, inputs.clips);
    const uint32_t limit = blendTree.boundClipCount < leaves.m_Capacity ? blendTree.boundClipCount : leaves.m_Capacity;
    for (uint32_t l = 0; l < limit; ++l)
    {
        const stridel::BlendTreeLeaf& leaf = leaves.m_Leaves[l];
        // Clip index -1 ends the filled part of the list. The leaf ordinal is used directly as
        // input index, so it must follow the same leaf order as BindStateMotions.
        if (leaf.m_ClipIndex == -1)
            break;
        blendTree.SetInputWeight(leaf.m_LeafOrdinal, leaf.m_Weight);
        AnimationClipPlayable* input = smmixer_detail::ClipInput(blendTree, leaf.m_LeafOrdinal);
        if (input == nullptr)
            continue;
        input->SetClipSpeed(state.m_Speed * leaf.m_InverseDuration);
        // Mirroring on both the leaf and the state cancels out.
        input->SetMirror(leaf.m_Mirror != mirror);
        // Only the state's mirroring adds half a cycle: a leaf offset of 0.1, a state offset of
        // 0.2 and mirror on give 0.8. The sum is not wrapped here.
        input->SetCycleOffset(leaf.m_CycleOffset + cycleOffset + (mirror ? 0.5f : 0.0f));
    }
}

Playable* GetMotionPlayable(const AnimationStateMachineMixerPlayable& mixer, bool current)
{
    // While the transition is frozen, input 0 holds the pose, so the current motion returned is
    // then the pose node.
    const int32_t input = current ? 0 : 1;
    return input < mixer.GetInputCount() ? mixer.GetInput(input).source : nullptr;
}

Playable* GetInterruptionPose(const AnimationStateMachineMixerPlayable& mixer)
{
    const int32_t input = mixer.GetPoseInputIndex();
    return input >= 0 && input < mixer.GetInputCount() ? mixer.GetInput(input).source : nullptr;
}

void SetPoseInputIndex(AnimationStateMachineMixerPlayable& mixer, int32_t n)
{
    // The remainder of a negative number is negative in C++, so 3 is added before the second one:
    // -1 becomes 2 and 4 becomes 1.
    mixer.SetPoseInputIndexRaw(((n % 3) + 3) % 3);
}

void SwapToNextState(AnimationStateMachineMixerPlayable& mixer)
{
    using smmixer_detail::Attach;
    using smmixer_detail::Detach;
    if (mixer.GetInputCount() < 3)
        return;
    if (mixer.GetPoseInputIndex() != 0)
    {
        // Both inputs are emptied before either is filled again. Inputs A, B, pose become B, A,
        // pose: the next motion is now current and the old tree waits in slot 1.
        const smmixer_detail::DetachedInput current = Detach(mixer, 0);
        const smmixer_detail::DetachedInput next = Detach(mixer, 1);
        Attach(mixer, next, 0);
        Attach(mixer, current, 1);
        if (auto* old = dynamic_cast<AnimationBlendTreePlayable*>(current.source))
            for (int32_t i = 0; i < smmixer_detail::ClipInputCount(*old); ++i)
            {
                // The old tree is emptied for its next use, so no weight or clip of the state just
                // left remains in it.
                old->SetInputWeight(i, 0.0f);
                if (AnimationClipPlayable* clip = smmixer_detail::ClipInput(*old, i))
                    SetClipPlayableClip(*clip, nullptr);
            }
    }
    else
    {
        // Leaving a frozen transition: pose, B, A become B, A, pose, and the pose index returns to
        // 2.
        const smmixer_detail::DetachedInput pose = Detach(mixer, 0);
        const smmixer_detail::DetachedInput next = Detach(mixer, 1);
        const smmixer_detail::DetachedInput oldCurrent = Detach(mixer, 2);
        Attach(mixer, next, 0);
        Attach(mixer, oldCurrent, 1);
        Attach(mixer, pose, 2);
        mixer.SetPoseInputIndexRaw(2);
        if (auto* posePlayable = dynamic_cast<AnimationPosePlayable*>(pose.source))
            posePlayable->SetFootIK(false);
    }
    // Only input 0 keeps its weight, which is left as it was.
    mixer.SetInputWeight(1, 0.0f);
    mixer.SetInputWeight(2, 0.0f);
}

void FreezeInterruptedTransition(AnimationStateMachineMixerPlayable& mixer, bool footIK, bool noMotion)
{
    using smmixer_detail::Attach;
    using smmixer_detail::Detach;
    // Recorded even when nothing is moved below. If the pose is already at input 0, the inputs
    // stay as they are.
    mixer.SetFrozenWithoutMotion(noMotion);
    const int32_t poseIndex = mixer.GetPoseInputIndex();
    if (mixer.GetInputCount() < 3 || poseIndex == 0)
        return;
    // The pose reports this flag as its own foot IK in the animation pass. No capture is requested
    // here, so RequestCapture has to be called separately.
    if (auto* pose = dynamic_cast<AnimationPosePlayable*>(mixer.GetInput(poseIndex).source))
        pose->SetFootIK(footIK);
    // Inputs A, B, pose become pose, B, A: the pose replaces the current motion, the next one
    // stays in place, and the old one is parked at input 2 without weight.
    const smmixer_detail::DetachedInput current = Detach(mixer, 0);
    const smmixer_detail::DetachedInput pose = Detach(mixer, poseIndex);
    Attach(mixer, pose, 0);
    Attach(mixer, current, 2);
    mixer.SetInputWeight(2, 0.0f);
    mixer.SetPoseInputIndexRaw(0);
}

void SyncTransitionState(AnimationStateMachineMixerPlayable& mixer, bool frozen, bool footIK)
{
    // The pose index itself records the frozen state, so repeated calls with the same value change
    // nothing. Unfreezing goes through the swap and therefore also makes the next motion the
    // current one.
    const bool isFrozen = mixer.GetPoseInputIndex() == 0;
    if (!frozen && isFrozen)
        SwapToNextState(mixer);
    else if (frozen && !isFrozen)
        FreezeInterruptedTransition(mixer, footIK, false);
}
