#include "Runtime/Animation/Playables/AnimatorPasses.h"

#include <algorithm>
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Playables/AnimationPlayableOutput.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/ClipPropertyEvaluators.h"
#include "Runtime/Animation/Stridel/AvatarRecords.h"
#include "Runtime/Animation/Stridel/HumanPoseOperations.h"
#include "Runtime/Animation/Stridel/ValueArrayBlend.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Playables/PlayableGraph.h"

namespace animator_passes_detail
{
// One Animator of a pass with the outputs that drive it, its own controller's output first.
struct AnimatorPassItem
{
    Animator* animator;
    std::vector<AnimationPlayableOutput*> outputs;
};

void CollectPassItems(AnimationPlayableOutput* const* outputs, int32_t count, bool forced, std::vector<AnimatorPassItem>& items)
{
    for (int32_t i = 0; i < count; ++i)
    {
        AnimationPlayableOutput* output = outputs[i];
        output->ResolveOutputSource();
        Animator* animator = output->GetOutputTarget();
        if (output->GetResolvedSource() == nullptr || animator == nullptr)
            continue;
        if (!forced && !animator->GetEnabled())
            continue;
        if (!animator->PrepareForPass())
            continue;
        auto found = std::find_if(items.begin(), items.end(), [&](const AnimatorPassItem& item) { return item.animator == animator; });
        if (found == items.end())
        {
            items.push_back({animator, {output}});
            continue;
        }
        const bool own = animator->GetControllerPlayable() != nullptr &&
            output->GetResolvedSource() == static_cast<AnimationPlayable*>(animator->GetControllerPlayable());
        if (own)
            found->outputs.insert(found->outputs.begin(), output);
        else
            found->outputs.push_back(output);
    }
}

// The root-motion pass over one Animator's outputs: one output of weight exactly 1 straight into the Animator's
// record, otherwise each output into a scratch record whose root motion and root values blend in with its weight.
void RunRootMotionPassOverOutputs(Animator& animator, const std::vector<AnimationPlayableOutput*>& outputs)
{
    const AnimationEvalConstant& constant = animator.GetEvalConstant();
    const bool direct = outputs.size() == 1 && GetOutputWeight(*outputs[0]) == 1.0f;
    stridel::memory::HeapAllocator scratchHeap(kMemTempJobAlloc);
    stridel::AnimationEvalOutput* scratch = nullptr;
    for (size_t i = 0; i < outputs.size(); ++i)
    {
        AnimationPlayableOutput& output = *outputs[i];
        PrepareOutputSubtree(output, constant);
        if (!animator.IsInitialized() || animator.GetEvalOutput() == nullptr)
            break;
        stridel::AnimationEvalOutput& record = *animator.GetEvalOutput();
        if (!direct && scratch == nullptr)
        {
            scratch = stridel::CreateAnimationEvalOutput(constant.valueConstant, constant.isHuman, constant.singleHumanPose, scratchHeap);
            if (scratch == nullptr)
                break;
            stridel::ResetAnimationEvalOutputRootMotion(record);
            record.hasRootMotion = false;
            stridel::ClearValueArrayMask(record.m_ValueMask);
        }
        AnimationEvalOutputRef destination{direct ? &record : scratch, 0, 0};
        if (!EvaluateOutputPass(output, constant, animator.GetRootMotionInput(), destination, true) || direct)
            continue;
        const float w = GetOutputWeight(output);
        if (scratch->hasRootMotion && record.m_RootMotion != nullptr && scratch->m_RootMotion != nullptr)
            stridel::BlendRootMotionOutput(*record.m_RootMotion, *scratch->m_RootMotion, constant.isHuman, stridel::HumanPoseFullMask(), w);
        record.hasRootMotion = record.hasRootMotion || scratch->hasRootMotion;
        if (constant.hasRootValues)
            stridel::TransformBlendLayer(constant.rootPositionIndex, constant.rootRotationIndex, constant.rootScaleIndex, constant.defaultValues,
                scratch->m_Values, scratch->m_ValueMask, false, record.m_Values, w, record.m_ValueMask);
    }
    stridel::DestroyAnimationEvalOutput(scratch, scratchHeap);
}

// The frame's step: the last delta of the first output's graph (0 for none).
float PassDelta(const std::vector<AnimatorPassItem>& items)
{
    if (items.empty() || items[0].outputs.empty() || items[0].outputs[0]->GetGraph() == nullptr)
        return 0.0f;
    return static_cast<float>(items[0].outputs[0]->GetGraph()->lastDelta);
}

// Out of view, culling mode 2 skips the first pass unless the avatar still waits for its first evaluation.
bool RunsPreparePass(const Animator& animator)
{
    const stridel::AvatarState* state = animator.GetAvatarState();
    return animator.IsVisible() || animator.GetCullingMode() != 2 || (state != nullptr && state->m_FirstEvaluation);
}

void RunPreparePass(std::vector<AnimatorPassItem>& items)
{
    const float delta = PassDelta(items);
    // Per item: whether it takes part, and the clip events its sources gave.
    std::vector<bool> runs(items.size(), false);
    std::vector<dynamic_array<ClipPlayableEventRecord>> events(items.size(), dynamic_array<ClipPlayableEventRecord>(kMemTempJobAlloc));
    for (size_t i = 0; i < items.size(); ++i)
    {
        Animator& animator = *items[i].animator;
        if (!(runs[i] = RunsPreparePass(animator)))
            continue;
        SyncJobGroup(animator.GetPoseReadersFence());
        // The avatar steps of this frame take its step and the Animator's blending choice.
        if (stridel::AvatarEvalInput* input = animator.GetAvatarEvalInput())
        {
            input->m_DeltaTime = delta;
            input->m_LinearVelocityBlending = animator.GetLinearVelocityBlending();
        }
        if (stridel::AvatarState* state = animator.GetAvatarState())
            state->m_SkeletonPoseReady = false;
        RunRootMotionPassOverOutputs(animator, items[i].outputs);
        // A pass run from inside an event handler collects nothing: the frame's events are being fired.
        if (animator.IsInitialized() && animator.FiresClipEvents() && !animator.IsFiringClipEvents())
            for (AnimationPlayableOutput* output : items[i].outputs)
                if (AnimationPlayable* source = output->GetResolvedSource())
                    source->CollectClipEvents(events[i], 1.0f);
    }
    // Every Animator's events, then its enter, exit and update messages, once all have evaluated.
    for (size_t i = 0; i < items.size(); ++i)
    {
        Animator& animator = *items[i].animator;
        if (!runs[i])
            continue;
        if (animator.IsInitialized())
            animator.FireClipEvents(events[i].data(), events[i].size());
        events[i].clear_dealloc();
        if (animator.IsInitialized())
            animator.SendBehaviourMessages(kOnStateEnter | kOnStateExit | kOnStateUpdate, -1);
    }
    for (size_t i = 0; i < items.size(); ++i)
    {
        Animator& animator = *items[i].animator;
        if (!runs[i])
            continue;
        animator.EndControllerFrames();
        animator.ApplyBuiltinRootMotion();
        // Out of view no write pass follows: the first evaluation is over all the same.
        if (stridel::AvatarState* state = animator.GetAvatarState();
            state != nullptr && animator.IsInitialized() && !animator.IsVisible() && delta != 0.0f)
            state->m_FirstEvaluation = false;
    }
}

// What the animation pass of one Animator's outputs gave: whether any evaluated, and what its nodes asked for.
struct AnimationPassResult
{
    bool evaluated = false;
    bool footIK = false;
    bool playableIK = false;
};

// One output of weight exactly 1 evaluates straight into the Animator's values. Otherwise each output evaluates
// into a scratch record, its unwritten values falling back to what the earlier outputs gave, and is blended in
// with its weight, in order.
AnimationPassResult RunAnimationPassOverOutputs(Animator& animator, const std::vector<AnimationPlayableOutput*>& outputs)
{
    AnimationPassResult result;
    const AnimationEvalConstant& constant = animator.GetEvalConstant();
    stridel::AnimationEvalOutput& record = *animator.GetEvalOutput();
    const bool direct = outputs.size() == 1 && GetOutputWeight(*outputs[0]) == 1.0f;
    stridel::memory::HeapAllocator scratchHeap(kMemTempJobAlloc);
    stridel::AnimationEvalOutput* scratch =
        direct ? nullptr : stridel::CreateAnimationEvalOutput(constant.valueConstant, constant.isHuman, constant.singleHumanPose, scratchHeap);
    if (!direct)
    {
        if (scratch == nullptr)
            return result;
        stridel::ClearValueArrayMask(record.m_ValueMask);
        stridel::ResetAnimationEvalOutputHumanPose(record);
    }
    for (size_t i = 0; i < outputs.size(); ++i)
    {
        if (!animator.IsInitialized() || animator.GetEvalOutput() == nullptr)
            break;
        AnimationPlayableOutput& output = *outputs[i];
        PrepareOutputSubtree(output, constant);
        AnimationEvalInput input = animator.GetAnimationInput();
        if (!direct && i > 0)
            input.overrideDefaults = record.m_Values;
        AnimationEvalOutputRef destination{direct ? &record : scratch, 0, 0};
        if (!EvaluateOutputPass(output, constant, input, destination, false))
            continue;
        result.evaluated = true;
        result.footIK = result.footIK || destination.footIK != 0;
        result.playableIK = result.playableIK || destination.playableIK != 0;
        if (direct)
            continue;
        const float w = GetOutputWeight(output);
        if (constant.isHuman && scratch->hasHumanPose && record.m_HumanPose != nullptr && scratch->m_HumanPose != nullptr)
        {
            stridel::HumanPoseBlendMasked(*record.m_HumanPose, *scratch->m_HumanPose, stridel::HumanPoseFullMask(), w);
            record.hasHumanPose = true;
        }
        stridel::ValueArrayBlendLayer(constant.defaultValues, scratch->m_Values, scratch->m_ValueMask, false, record.m_Values, record.m_ValueMask, w);
    }
    stridel::DestroyAnimationEvalOutput(scratch, scratchHeap);
    return result;
}

// The outputs of one Animator give its values: its own controller first, later outputs blended over it.
void RunWritePass(std::vector<AnimatorPassItem>& items)
{
    const float delta = PassDelta(items);
    for (AnimatorPassItem& item : items)
    {
        Animator& animator = *item.animator;
        // Out of view nothing is written.
        if (!animator.IsVisible())
            continue;
        animator.GetStreamBindings().ReadScenePropertyValues();
        AnimationPassResult pass;
        if (animator.IsInitialized() && animator.GetEvalOutput() != nullptr)
            pass = RunAnimationPassOverOutputs(animator, item.outputs);
        if (pass.evaluated)
        {
            animator.RunHumanPass(pass.footIK, pass.playableIK);
            animator.WriteBoundValues();
        }
        animator.GetStreamBindings().WriteSceneValues();
        // A frame that took time was the avatar's first evaluation, if it was still waiting for one.
        if (stridel::AvatarState* state = animator.GetAvatarState(); state != nullptr && delta != 0.0f)
            state->m_FirstEvaluation = false;
    }
}

class AnimatorEvaluationPasses final : public AnimatorBatchPasses
{
public:
    void RunFirstBatchPass(AnimationPlayableOutput* const* outputs, int32_t count) override
    {
        RunAnimatorPasses(outputs, count, true, false, false);
    }
    void RunSecondBatchPass(AnimationPlayableOutput* const* outputs, int32_t count) override
    {
        RunAnimatorPasses(outputs, count, false, true, false);
    }
};

AnimatorEvaluationPasses gEvaluationPasses;

const AnimatorGraphHooks kGraphHooks{
    [](Animator& animator) {
        animator.BuildOwnGraph();
        animator.BuildControllerPlayable();
        if (PlayableGraph* graph = animator.GetOwnGraph())
            PlayGraph(*graph);
    },
    [](Animator& animator) {
        if (PlayableGraph* graph = animator.GetOwnGraph())
            StopGraph(*graph);
    },
    [](Animator& animator) { animator.DropBindingState(); },
    [](Animator& animator) { animator.DropBoundCurves(); },
    [](Animator& animator) { animator.DestroyOwnGraph(); },
    [](Animator& animator, bool prepare) {
        if (stridel::AvatarState* state = animator.GetAvatarState())
        {
            state->m_FirstEvaluation = true;
            state->m_SkeletonPoseReady = false;
        }
        std::vector<AnimationPlayableOutput*> outputs;
        for (AnimatorBoundOutput* bound : animator.GetBoundOutputs())
            if (auto* output = dynamic_cast<AnimationPlayableOutput*>(bound))
                outputs.push_back(output);
        RunAnimatorPasses(outputs.data(), static_cast<int32_t>(outputs.size()), prepare, true, true);
    },
    [](Animator& animator, bool playing) {
        for (AnimatorBoundOutput* bound : animator.GetBoundOutputs())
            if (auto* output = dynamic_cast<AnimationPlayableOutput*>(bound))
            {
                output->ResolveOutputSource();
                if (AnimationPlayable* source = output->GetResolvedSource())
                    source->SetPlayState(playing ? 1 : 0);
            }
    },
    [](Animator& animator) {
        animator.DropBindingState();
        animator.DestroyControllerPlayable();
    },
    [](Animator& animator) { animator.RefreshStateClips(); },
    [](Animator& animator) {
        if (AnimatorControllerPlayable* playable = animator.GetControllerPlayable())
            playable->ClearStateRestored();
    },
};
}

void RunAnimatorPasses(AnimationPlayableOutput* const* outputs, int32_t count, bool prepare, bool write, bool forced)
{
    using namespace animator_passes_detail;
    std::vector<AnimatorPassItem> items;
    // An Animator whose own output lost its source (its controller changed) builds a new controller playable here.
    if (prepare)
        for (int32_t i = 0; i < count; ++i)
            if (Animator* animator = outputs[i]->GetOutputTarget(); animator != nullptr && outputs[i]->GetSource().IsNull())
                animator->PrepareForPass();
    CollectPassItems(outputs, count, forced, items);
    for (AnimatorPassItem& item : items)
        item.animator->GetStreamBindings().RefreshSceneTransformAccess();
    if (prepare)
        RunPreparePass(items);
    if (write)
        RunWritePass(items);
}

void RegisterAnimatorEvaluation()
{
    SetAnimatorGraphHooks(&animator_passes_detail::kGraphHooks);
    SetAnimatorBatchPasses(&animator_passes_detail::gEvaluationPasses);
    InstallClipPropertyEvaluators();
}

void UnregisterAnimatorEvaluation()
{
    RemoveClipPropertyEvaluators();
    if (GetAnimatorBatchPasses() == &animator_passes_detail::gEvaluationPasses)
        SetAnimatorBatchPasses(nullptr);
    if (GetAnimatorGraphHooks() == &animator_passes_detail::kGraphHooks)
        SetAnimatorGraphHooks(nullptr);
}
