#pragma once
// The mixers a controller builds for its state machines and the operations its evaluation drives them with. A
// blend tree mixer has one clip input per leaf of the state's tree and a pose input last; a state-machine mixer
// has the current side, the next side and a pose, rearranged as (pose, next, old current) while an interrupted
// transition is frozen.
#include <cstdint>

#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationPosePlayable.h"
#include "Runtime/Animation/Stridel/BlendTree.h"
#include "Runtime/Animation/Stridel/ControllerConstant.h"

// Nodes made for a controller carry this factory value.
inline constexpr int64_t kControllerNodeFactoryValue = 7;

class AnimationBlendTreePlayable final : public AnimationMixerPlayable
{
public:
    bool footIK = false;
    bool writeDefaultValues = false;
    float speed = 1.0f;
    uint32_t boundClipCount = 0;
};

class AnimationStateMachineMixerPlayable final : public AnimationMixerPlayable
{
public:
    int32_t GetPoseInputIndex() const { return m_PoseInputIndex; }
    bool IsFrozenWithoutMotion() const { return m_FrozenWithoutMotion != 0; }
    void SetFrozenWithoutMotion(bool on) { m_FrozenWithoutMotion = on ? 1 : 0; }
    void SetPoseInputIndexRaw(int32_t index) { m_PoseInputIndex = index; }

private:
    int32_t m_PoseInputIndex = 2;
    int32_t m_FrozenWithoutMotion = 0;
};

// What a blend tree's weights are computed from.
struct BlendTreeWeightInputs
{
    const stridel::BlendTreeConstant* tree = nullptr;
    stridel::BlendTreeParameters parameters;
    stridel::BlendTreeScratch* scratch = nullptr;
    stridel::BlendTreeClipTable clips;
};

void PopulateClipInputs(AnimationBlendTreePlayable& blendTree, PlayableGraph& graph, int32_t count);
void BindStateMotions(AnimationBlendTreePlayable* blendTree, const stridel::BlendTreeConstant* treeConstant, const stridel::StateConstant* state,
    AnimationClip* const* clips, uint32_t clipCount);
// A new clip makes the node be prepared again.
void SetClipPlayableClip(AnimationClipPlayable& node, AnimationClip* clip);
// True when any clip input is weighted.
bool SyncStateClipPlayables(AnimationBlendTreePlayable& blendTree, float duration, float speedModifier, bool timeParameter, float t,
    float stateTime, float t0);
void SetBlendTreePoseInput(AnimationBlendTreePlayable& blendTree, bool enable);
void SetBlendTreeWeights(AnimationBlendTreePlayable& blendTree, const BlendTreeWeightInputs& inputs, const stridel::StateConstant& state,
    stridel::BlendTreeLeafOutput& leaves, bool mirror, float cycleOffset);

Playable* GetMotionPlayable(const AnimationStateMachineMixerPlayable& mixer, bool current);
Playable* GetInterruptionPose(const AnimationStateMachineMixerPlayable& mixer);
void SetPoseInputIndex(AnimationStateMachineMixerPlayable& mixer, int32_t n);
void SwapToNextState(AnimationStateMachineMixerPlayable& mixer);
void FreezeInterruptedTransition(AnimationStateMachineMixerPlayable& mixer, bool footIK, bool noMotion);
void SyncTransitionState(AnimationStateMachineMixerPlayable& mixer, bool frozen, bool footIK);
