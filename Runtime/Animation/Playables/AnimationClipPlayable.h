#pragma once
// The leaf that plays one clip: its playable time mapped to clip time, the clip sampled once per frame (by the
// root-motion pass when it reads the samples, else by the animation pass straight into its values; the other
// pass reuses them), the samples scattered into the pass's values, additive and
// loop-blend clips post-processed, and one event record per frame while it is weighted (and one more when its
// weight drops to zero).
#include <cstdint>

#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Animation/Stridel/ClipRootMotion.h"
#include "Runtime/Animation/Stridel/ClipSampling.h"
#include "Runtime/Animation/Stridel/ClipValues.h"

class AnimationClip;

// The normalised times a clip is sampled at.
struct ClipPlayableTimes
{
    float normalizedTime = 0.0f;
    float previousNormalizedTime = 0.0f;
    float speed = 1.0f;
    bool mirror = false;
    float cycleOffset = 0.0f;
};

class AnimationClipPlayable final : public AnimationPlayable
{
public:
    explicit AnimationClipPlayable(AnimationClip* clip = nullptr);

    void SetTime(double t) override;
    void* GetAnimationClip() const override { return m_Clip; }
    void AdvanceTime(double delta) override;
    ScriptingClassPtr GetScriptingClass() const override;

    void ProcessRootMotion(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output) override;
    void ProcessAnimation(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output) override;
    void CollectAnimationClips(dynamic_array<AnimationClip*>& clips) override;
    void CollectClipEvents(dynamic_array<ClipPlayableEventRecord>& records, float weight) override;
    void CollectClipPlayables(dynamic_array<AnimationPlayable*>& list) override;
    void AllocateBindings(const AnimationEvalConstant& constant) override;
    void DeallocateBindings() override;
    void SetEventWeight(float weight) override { m_EventWeight = weight; }

    AnimationClip* GetClip() const { return m_Clip; }
    // Replaces the clip; the node must be prepared again.
    void SetClip(AnimationClip* clip) { m_Clip = clip; }
    float GetClipPreviousTime() const { return m_PreviousTime; }
    void SetClipPreviousTime(float t) { m_PreviousTime = t; }
    float GetEventWeight() const { return m_EventWeight; }
    float GetClipSpeed() const { return m_ClipSpeed; }
    void SetClipSpeed(float speed) { m_ClipSpeed = speed; }
    bool GetMirror() const { return m_Mirror; }
    void SetMirror(bool on) { m_Mirror = on; }
    float GetCycleOffset() const { return m_CycleOffset; }
    void SetCycleOffset(float offset) { m_CycleOffset = offset; }
    bool GetWriteDefaultValues() const { return m_WriteDefaultValues; }
    void SetWriteDefaultValues(bool on) { m_WriteDefaultValues = on; }
    float GetPreviousStateTime() const { return m_StateTimePrevious; }
    float GetCurrentStateTime() const { return m_StateTimeCurrent; }
    void SetStateTimes(float previous, float current)
    {
        m_StateTimePrevious = previous;
        m_StateTimeCurrent = current;
    }
    AnimationPlayableStateInfo& GetStateInfo() { return m_StateInfo; }
    bool GetFootIK() const { return m_FootIK; }
    void SetFootIK(bool on) { m_FootIK = on; }
    bool GetPlayableIK() const { return m_PlayableIK; }
    void SetPlayableIK(bool on) { m_PlayableIK = on; }
    bool HasMuscleCurves() const { return m_HasMuscleCurves; }
    bool HasRootMotionCurves() const { return m_HasRootMotionCurves; }
    bool HasRootTransformCurves() const { return m_HasRootTransformCurves; }
    bool IsSampled() const { return m_Memory.sampled; }
    float GetCyclePosition() const { return m_Memory.cyclePosition; }
    const stridel::ClipMuscleConstant* GetClipConstant() const { return m_Memory.clipConstant; }
    // The samples at the current time of the last sampling (but those an animation pass took straight into
    // its floats).
    const stridel::ClipSampleBuffer* GetCurrentSamples() const { return m_Memory.currentBuffer; }

    ClipPlayableTimes ComputeClipTimes() const;

private:
    // Sampling state that lives between AllocateBindings and DeallocateBindings.
    // What both passes read comes first (after the node's own fields of the same kind), so that a pass over
    // many Animators fetches few of the node's cache lines.
    struct Memory
    {
        const stridel::ClipMuscleConstant* clipConstant = nullptr;
        stridel::ClipSampleCache* currentCache = nullptr;
        stridel::ClipSampleBuffer* currentBuffer = nullptr;
        // The times of the frame's sampling; a root-motion pass that reads no samples leaves the sampling to
        // the animation pass.
        ClipPlayableTimes pendingTimes;
        bool samplePending = false;
        float cyclePosition = 0.0f;
        bool sampled = false;
        stridel::ClipValueBinding binding;
        stridel::ClipSampleCache* previousCache = nullptr;
        // The current time's keys by field, for the sampling straight into the floats (vector steps), made when
        // there are floats; the other samplings read currentCache. Each cache follows its own sample times.
        stridel::ClipSampleCache* straightCache = nullptr;
        stridel::ClipSampleBuffer* previousBuffer = nullptr;
        // Start, stop and reference values of additive and loop-blend clips, made with the bindings so that a
        // pass allocates nothing.
        stridel::ValueArray* startValues = nullptr;
        stridel::ValueArray* stopValues = nullptr;
        stridel::ValueArray* referenceValues = nullptr;
        // The clip's root transforms of the last root-motion evaluation.
        stridel::ClipRootMotion* rootWorkspace = nullptr;
        // Scratch poses of a generic avatar's root-motion chain, for re-rooting its motion bone.
        stridel::SkeletonPose* chainLocal = nullptr;
        stridel::SkeletonPose* chainGlobal = nullptr;
        // Per sampled curve the float value it drives (-1: none or not a float), and the floats the sampler
        // does not store: the animation pass lets the sampler write floats straight into its values.
        int32_t* floatTargets = nullptr;
        stridel::ClipFloatLeftover* floatLeftovers = nullptr;
        uint32_t floatLeftoverCount = 0;
        uint32_t floatDefaultCount = 0; // the first leftovers, undriven
        uint32_t floatCount = 0;
        bool everyCurveTargeted = false;
    };

    // Inline, defined and used in the node's own source only.
    inline float ClipTimeAt(const ClipPlayableTimes& times, float normalizedTime, float& position) const;
    inline void SampleClipAtTime(float clipTime, stridel::ClipSampleCache& cache, stridel::ClipSampleBuffer& buffer, float* floatValues) const;
    inline float SampleClipAt(const ClipPlayableTimes& times, float normalizedTime, stridel::ClipSampleCache& cache,
        stridel::ClipSampleBuffer& buffer, float* floatValues = nullptr) const;
    inline void ComputeClipTimes(ClipPlayableTimes& times) const;
    // The current time's cache for a sampling into these floats (none: into the samples only, which only a
    // cache by curve serves).
    stridel::ClipSampleCache& SampleCacheFor(const float* floatValues) const
    {
        return floatValues != nullptr && m_Memory.straightCache != nullptr ? *m_Memory.straightCache : *m_Memory.currentCache;
    }
    inline bool SamplesStraight(const AnimationEvalConstant& constant, const AnimationEvalInput& input, const stridel::ValueArray& values) const;
    inline bool StraightSamplingLeavesValues(const stridel::ValueArray& values) const;
    inline void CompleteStraightSampling(const AnimationEvalInput& input, const stridel::ValueArray& defaults,
        stridel::AnimationEvalOutput& output) const;
    __attribute__((noinline)) void ProcessAnimationSamples(const AnimationEvalConstant& constant, const AnimationEvalInput& input,
        AnimationEvalOutputRef& ref);
    inline void PrepareStraightSampling(const stridel::ValueArray& defaults, stridel::AnimationEvalOutput& output) const;
    inline bool TakePendingSamples(const AnimationEvalConstant& constant, const AnimationEvalInput& input, const stridel::ValueArray& defaults,
        stridel::AnimationEvalOutput& output);
    void BuildFloatTargets(const AnimationEvalConstant& constant, const stridel::Clip& clip, RuntimeBaseAllocator& alloc);
    __attribute__((noinline)) void ProcessRootMotionSamples(const AnimationEvalConstant& constant, const AnimationEvalInput& input,
        stridel::AnimationEvalOutput& output);
    void EvaluateRootMotion(const AnimationEvalConstant& constant, const ClipPlayableTimes& times, stridel::RootMotionOutput& motion);
    bool RootBoneQuad(const AnimationEvalConstant& constant, const float* previous, const float* current, stridel::XformQuad& quad) const;
    void MatchTarget(const AnimationEvalConstant& constant, const AnimationTargetMatch& target, const ClipPlayableTimes& times,
        stridel::RootMotionOutput& motion);
    void RerootMotionChain(const AnimationEvalConstant& constant, const stridel::xform& rootX, stridel::ValueArray& values);
    void EvaluateHumanPose(const AnimationEvalInput& input, stridel::HumanPose& pose) const;
    void ProcessWithoutClip(const AnimationEvalInput& input, const AnimationEvalConstant& constant, stridel::AnimationEvalOutput& output,
        bool rootMotionPass) const;
    bool PostProcesses(const AnimationEvalInput& input) const;

    AnimationClip* m_Clip = nullptr;
    float m_PreviousTime = 0.0f;
    float m_EventWeight = 0.0f;
    float m_ClipSpeed = 1.0f;
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;
    bool m_WriteDefaultValues = true;
    bool m_FootIK = true;
    bool m_HasMuscleCurves = false;
    bool m_HasRootMotionCurves = false;
    bool m_HasRootTransformCurves = false;
    bool m_PlayableIK = false;
    Memory m_Memory;
    // Set by the state machines' step, read by the events.
    float m_StateTimePrevious = -1.0f;
    float m_StateTimeCurrent = -1.0f;
    AnimationPlayableStateInfo m_StateInfo;
};
