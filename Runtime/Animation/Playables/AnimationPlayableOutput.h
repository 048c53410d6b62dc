#pragma once
// The output that hands an animation graph's result to an Animator. It registers with its target, keeps the first
// animation node reached from its source, and asks the director for the Animator's two batch passes in the phases
// of the target's update mode. The passes themselves belong to whoever evaluates Animators: it installs them here.
#include <cstdint>

#include "Runtime/Animation/AnimatorOutputs.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Playables/PlayableOutput.h"

class Animator;
class AnimationPlayableOutput;

// Director phases of the two batch passes: begin and end of the animation update, or the fixed update pair.
inline constexpr int32_t kAnimationFirstPassPhase = 3;
inline constexpr int32_t kAnimationSecondPassPhase = 4;
inline constexpr int32_t kAnimationFixedFirstPassPhase = 0;
inline constexpr int32_t kAnimationFixedSecondPassPhase = 1;

// The Animators' two batch passes over every output that asked for them in a phase.
class AnimatorBatchPasses
{
public:
    virtual ~AnimatorBatchPasses() = default;
    virtual void RunFirstBatchPass(AnimationPlayableOutput* const* outputs, int32_t count) = 0;
    virtual void RunSecondBatchPass(AnimationPlayableOutput* const* outputs, int32_t count) = 0;
};
// Null removes them; until some are installed a phase callback says once that Animators are not evaluated.
void SetAnimatorBatchPasses(AnimatorBatchPasses* passes);
AnimatorBatchPasses* GetAnimatorBatchPasses();

void AnimatorFirstBatchPassCallback(PlayableOutput* const* outputs, int32_t count);
void AnimatorSecondBatchPassCallback(PlayableOutput* const* outputs, int32_t count);

class AnimationPlayableOutput final : public PlayableOutput, public AnimatorBoundOutput
{
public:
    AnimationPlayableOutput(int32_t nameHash, PlayableGraph* graph);
    // Leaves the target's list, so an Animator never keeps a freed output.
    ~AnimationPlayableOutput() override;

    void ReleaseTarget() override;
    ScriptingClassPtr GetScriptingClass() const override;
    // Its own managed type, and the base output's.
    bool IsOfScriptingClass(ScriptingClassPtr klass) const override;
    int32_t GetAcceptedPlayableKind() const override { return static_cast<int32_t>(kAnimationPlayableKind); }
    void CollectPhaseCallbacks(dynamic_array<PlayableOutputPhaseRequest>& list) override;
    bool SetSourcePlayable(Playable* node) override;
    void OnTargetDestroyed(void* object) override;
    void SetSourcePort(int32_t port) override;
    void OnTopologyChanged() override;
    void BeforeEvaluate(const EvaluationInfo&) override {}

    // The Animator's side.
    void CollectControllerPlayables(dynamic_array<AnimatorControllerParameters*>& into) override;
    void OnTargetDestroyed(Animator& target) override;
    bool IsSourcedBy(const void* node) const override;

    void SetOutputTarget(Animator* animator);
    Animator* GetOutputTarget() const { return m_Target; }
    AnimationPlayable* GetResolvedSource() const { return m_ResolvedSource; }
    void ResolveOutputSource();

private:
    void Unregister();
    void RefreshOutputRegistration();

    Animator* m_Target = nullptr;
    AnimationPlayable* m_ResolvedSource = nullptr;
};

// Made in the graph under the director's label (the graph frees it).
AnimationPlayableOutput* CreateAnimationPlayableOutput(PlayableGraph& graph, const char* name, Animator* target);

// The pass side of one output, for the batch passes. Preparation is separate and runs on the main thread before
// the passes: the subtree of the resolved source is prepared when it is dirty or was never prepared.
void PrepareOutputSubtree(AnimationPlayableOutput& output, const AnimationEvalConstant& constant);
// Captures when asked for, clears the destination, runs the root-motion or animation pass of the resolved source
// into it, then gives the constant's default values to the requested values nobody wrote. False when the output
// has no prepared source (the destination is then only cleared).
bool EvaluateOutputPass(AnimationPlayableOutput& output, const AnimationEvalConstant& constant, const AnimationEvalInput& input,
    AnimationEvalOutputRef& destination, bool rootMotionPass);
// Requested values (the mask) without a flag in the output's mask take the defaults and are flagged.
void CompleteWithDefaults(const stridel::ValueArray& defaults, const stridel::ValueArrayMask& requested, stridel::AnimationEvalOutput& output);
