#include "Runtime/Animation/Playables/AnimatorPasses.h"

#include <algorithm>
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Playables/AnimationPlayableOutput.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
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

void RunPreparePass(std::vector<AnimatorPassItem>& items)
{
    for (AnimatorPassItem& item : items)
    {
        Animator& animator = *item.animator;
        for (AnimationPlayableOutput* output : item.outputs)
        {
            PrepareOutputSubtree(*output, animator.GetEvalConstant());
            if (!animator.IsInitialized() || animator.GetEvalOutput() == nullptr)
                break;
            AnimationEvalOutputRef destination{animator.GetEvalOutput(), 0, 0};
            EvaluateOutputPass(*output, animator.GetEvalConstant(), animator.GetRootMotionInput(), destination, true);
        }
        animator.EndControllerFrames();
        animator.ApplyBuiltinRootMotion();
    }
}

// The outputs of one Animator write into its values in turn: its own controller first, later outputs over it.
void RunWritePass(std::vector<AnimatorPassItem>& items)
{
    for (AnimatorPassItem& item : items)
    {
        Animator& animator = *item.animator;
        animator.GetStreamBindings().ReadScenePropertyValues();
        bool evaluated = false;
        bool footIK = false, playableIK = false;
        for (AnimationPlayableOutput* output : item.outputs)
        {
            if (!animator.IsInitialized() || animator.GetEvalOutput() == nullptr)
                break;
            PrepareOutputSubtree(*output, animator.GetEvalConstant());
            AnimationEvalOutputRef destination{animator.GetEvalOutput(), 0, 0};
            evaluated = EvaluateOutputPass(*output, animator.GetEvalConstant(), animator.GetAnimationInput(), destination, false) || evaluated;
            footIK = footIK || destination.footIK != 0;
            playableIK = playableIK || destination.playableIK != 0;
        }
        if (evaluated)
        {
            animator.RunHumanPass(footIK, playableIK);
            animator.WriteBoundValues();
        }
        animator.GetStreamBindings().WriteSceneValues();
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
};
}

void RunAnimatorPasses(AnimationPlayableOutput* const* outputs, int32_t count, bool prepare, bool write, bool forced)
{
    using namespace animator_passes_detail;
    std::vector<AnimatorPassItem> items;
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
}

void UnregisterAnimatorEvaluation()
{
    if (GetAnimatorBatchPasses() == &animator_passes_detail::gEvaluationPasses)
        SetAnimatorBatchPasses(nullptr);
    if (GetAnimatorGraphHooks() == &animator_passes_detail::kGraphHooks)
        SetAnimatorGraphHooks(nullptr);
}
