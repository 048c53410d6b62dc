#include "Runtime/Animation/Playables/AnimatorPasses.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/GenericBindingsApply.h"
#include "Runtime/Animation/SkinningPose.h"
#include "Runtime/Animation/Playables/AnimationPlayableOutput.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/ClipPropertyEvaluators.h"
#include "Runtime/Core/PrefetchBytes.h"
#include "Runtime/Animation/Playables/RepeatedOutputCheck.h"
#include "Runtime/Animation/Stridel/AvatarRecords.h"
#include "Runtime/Animation/Stridel/HumanPoseOperations.h"
#include "Runtime/Animation/Stridel/ValueArrayBlend.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Playables/PlayableGraph.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformJobs.h"

namespace animator_passes_detail
{
// What the animation pass of one Animator's outputs gave: whether any evaluated, and what its nodes asked for.
struct AnimationPassResult
{
    bool evaluated = false;
    bool footIK = false;
    bool playableIK = false;
};

// An Animator's outputs in a pass: nearly always one, kept in place; several only for Animators with several, in
// a list of their own (the items stay small: every walk of a pass reads them all).
class AnimatorPassOutputs
{
public:
    explicit AnimatorPassOutputs(AnimationPlayableOutput* first)
        : m_One(first)
    {
    }
    AnimationPlayableOutput* const* begin() const { return m_Many == nullptr ? &m_One : m_Many->data(); }
    AnimationPlayableOutput* const* end() const { return begin() + size(); }
    size_t size() const { return m_Many == nullptr ? 1 : m_Many->size(); }
    AnimationPlayableOutput* operator[](size_t i) const { return begin()[i]; }
    void Add(AnimationPlayableOutput* output, bool atFront)
    {
        if (m_Many == nullptr)
            m_Many = std::make_unique<std::vector<AnimationPlayableOutput*>>(1, m_One);
        m_Many->insert(atFront ? m_Many->begin() : m_Many->end(), output);
    }

private:
    AnimationPlayableOutput* m_One;
    std::unique_ptr<std::vector<AnimationPlayableOutput*>> m_Many;
};

// One Animator of a pass with the outputs that drive it, its own controller's output first, and what its job
// leaves for the main thread.
struct AnimatorPassItem
{
    AnimatorPassItem(Animator* a, AnimationPlayableOutput* output)
        : animator(a)
        , outputs(output)
    {
    }
    Animator* animator;
    AnimatorPassOutputs outputs;
    // Prepare pass: the clip events its job collects, for an Animator that fires them (made before the job).
    std::unique_ptr<dynamic_array<ClipPlayableEventRecord>> events;
    AnimatorPoseWrite pose;
    PoseWriteScope poseScope;
    // Whether the pass's job runs for it (set on the main thread before the jobs).
    bool runs = false;
    // Prepare pass: the Animator fires clip events, and has state-machine behaviours.
    bool firesEvents = false;
    bool hasBehaviours = false;
    AnimationPassResult animation;
    // Write pass: whether the Animator evaluated with a human constant (only those have a human side to run),
    // whether a pose write of the pass took it and how, and what its job left for the main thread.
    bool human = false;
    bool writesPose = false;
};

// Walks over fewer Animators find their records still cached from the last frame (each Animator's take a few dozen
// lines over about seven pages): asking for them ahead would only cost.
constexpr size_t kShortestWalkFetchingAhead = 64;

// A walk over many Animators waits on each one's first records one miss after another (the output, its source's
// handle, the source, the Animator); asking for the next ones' while the current one is stepped leaves about one
// wait a page (the asks still wait for their page walks). Three outputs ahead the output itself; two ahead (the output arrived meanwhile) the Animator's pass fields, the output's source
// and its graph's outputs; one ahead the records the Animator's fields point to.
void PrefetchAheadOfOutput(AnimationPlayableOutput* const* outputs, int32_t i, int32_t count)
{
    if (i + 3 < count)
        PrefetchBytes(outputs[i + 3], sizeof(AnimationPlayableOutput));
    if (i + 1 < count)
        if (const Animator* animator = outputs[i + 1]->GetOutputTarget())
            animator->PrefetchPassRecords();
    if (i + 2 < count)
    {
        const AnimationPlayableOutput& next = *outputs[i + 2];
        __builtin_prefetch(next.GetSource().node);
        if (const Animator* animator = next.GetOutputTarget())
            animator->PrefetchPassFields();
        if (const AnimationPlayable* source = next.GetResolvedSource())
            PrefetchBytes(source, 256);
        if (const PlayableGraph* graph = next.GetGraph())
            __builtin_prefetch(&graph->outputs);
    }
}

// Only an Animator with several bound outputs can have an item already: itemOfShared finds it. True when the
// output made a new item (the last one).
bool CollectPassItem(AnimationPlayableOutput* output, bool forced, std::vector<AnimatorPassItem>& items,
    std::unordered_map<const Animator*, size_t>& itemOfShared)
{
    output->ResolveOutputSource();
    Animator* animator = output->GetOutputTarget();
    if (output->GetResolvedSource() == nullptr || animator == nullptr)
        return false;
    if (!forced && !animator->GetEnabled())
        return false;
    if (!animator->PrepareForPass())
        return false;
    if (animator->GetBoundOutputs().size() > 1)
    {
        auto [found, added] = itemOfShared.emplace(animator, items.size());
        if (!added)
        {
            const bool own = animator->GetControllerPlayable() != nullptr &&
                output->GetResolvedSource() == static_cast<AnimationPlayable*>(animator->GetControllerPlayable());
            items[found->second].outputs.Add(output, own);
            return false;
        }
    }
    animator->GetStreamBindings().RefreshSceneTransformAccess();
    // The jobs read the Animator's transform: its hierarchy's pending transform jobs finish first.
    if (GameObject* go = animator->GetGameObjectPtr())
        if (Transform* own = go->GetTransformPtr<Transform>())
            own->GetTransformAccess();
    items.emplace_back(animator, output);
    return true;
}

void CollectPassItems(AnimationPlayableOutput* const* outputs, int32_t count, bool forced, std::vector<AnimatorPassItem>& items)
{
    items.reserve(static_cast<size_t>(count));
    std::unordered_map<const Animator*, size_t> itemOfShared;
    for (int32_t i = 0; i < count; ++i)
        CollectPassItem(outputs[i], forced, items, itemOfShared);
}

// A pass's input names the work item's transform: the hierarchy and index of the Animator's own.
void TakeItemTransform(const Animator& animator, AnimationEvalInput& input)
{
    if (const GameObject* go = animator.GetGameObjectPtr())
        if (const Transform* own = go->GetTransformPtr<Transform>())
        {
            const TransformAccess access = own->GetTransformAccessUnsynced();
            input.hierarchy = access.hierarchy;
            input.transformIndex = static_cast<int32_t>(access.index);
        }
}

// The root-motion pass over one Animator's outputs: one output of weight exactly 1 straight into the Animator's
// record, otherwise each output into a scratch record, its unwritten values falling back to what the earlier outputs
// gave, whose root motion, root values and masked floats blend in with its weight, in order.
void RunRootMotionPassOverOutputs(Animator& animator, const AnimatorPassOutputs& outputs)
{
    const AnimationEvalConstant& constant = animator.GetEvalConstant();
    if (!animator.IsInitialized() || animator.GetEvalOutput() == nullptr)
        return;
    stridel::AnimationEvalOutput& record = *animator.GetEvalOutput();
    const bool direct = outputs.size() == 1 && GetOutputWeight(*outputs[0]) == 1.0f;
    // Last frame's motion must not stay behind when no output evaluates this frame (an evaluated direct output
    // starts from an empty record itself).
    auto startEmpty = [&record] {
        stridel::ResetAnimationEvalOutputRootMotion(record);
        record.hasRootMotion = false;
        stridel::ClearValueArrayMask(record.m_ValueMask);
    };
    if (!direct)
        startEmpty();
    stridel::memory::HeapAllocator scratchHeap(kMemTempJobAlloc);
    stridel::AnimationEvalOutput* scratch =
        direct ? nullptr : stridel::CreateAnimationEvalOutput(constant.valueConstant, constant.isHuman, constant.singleHumanPose, scratchHeap);
    if (!direct && scratch == nullptr)
        return;
    for (size_t i = 0; i < outputs.size(); ++i)
    {
        AnimationPlayableOutput& output = *outputs[i];
        if (!animator.IsInitialized() || animator.GetEvalOutput() == nullptr)
            break;
        AnimationEvalInput input = animator.GetRootMotionInput();
        TakeItemTransform(animator, input);
        if (!direct && i > 0)
            input.overrideDefaults = record.m_Values;
        AnimationEvalOutputRef destination{direct ? &record : scratch, 0, 0};
        if (!EvaluateOutputPass(output, constant, input, destination, true))
        {
            if (direct)
                startEmpty();
            continue;
        }
        if (direct)
            continue;
        const float w = GetOutputWeight(output);
        if (scratch->hasRootMotion && record.m_RootMotion != nullptr && scratch->m_RootMotion != nullptr)
            stridel::BlendRootMotionOutput(*record.m_RootMotion, *scratch->m_RootMotion, constant.isHuman, stridel::HumanPoseFullMask(), w);
        record.hasRootMotion = record.hasRootMotion || scratch->hasRootMotion;
        if (constant.hasRootValues)
            stridel::TransformBlendLayer(constant.rootPositionIndex, constant.rootRotationIndex, constant.rootScaleIndex, constant.defaultValues,
                scratch->m_Values, scratch->m_ValueMask, false, record.m_Values, w, record.m_ValueMask);
        if (input.maskedFloats)
            stridel::FloatValuesBlendLayer(constant.defaultValues, scratch->m_Values, scratch->m_ValueMask, false, record.m_Values,
                record.m_ValueMask, w);
    }
    stridel::DestroyAnimationEvalOutput(scratch, scratchHeap);
}

// The frame's step: the last delta of the first output's graph (0 for none), whether or not that output is evaluated.
float PassDelta(AnimationPlayableOutput* const* outputs, int32_t count)
{
    if (count <= 0 || outputs[0] == nullptr || outputs[0]->GetGraph() == nullptr)
        return 0.0f;
    return static_cast<float>(outputs[0]->GetGraph()->lastDelta);
}

// Out of view, culling mode 2 skips the first pass unless the avatar still waits for its first evaluation.
bool RunsPreparePass(const Animator& animator)
{
    const stridel::AvatarState* state = animator.GetAvatarState();
    return animator.IsVisible() || animator.GetCullingMode() != 2 || (state != nullptr && state->m_FirstEvaluation);
}

// Subtrees that need binding are bound here on the main thread, so that the jobs only evaluate.
void PrepareItemSubtrees(AnimatorPassItem& item)
{
    Animator& animator = *item.animator;
    for (AnimationPlayableOutput* output : item.outputs)
    {
        if (!animator.IsInitialized())
            return;
        // The sources were resolved when the items were collected.
        if (AnimationPlayable* source = output->GetResolvedSource(); source != nullptr && SubtreeNeedsPreparation(*source))
            PrepareAnimationSubtree(*source, animator.GetEvalConstant(), false);
    }
}

// The items a pass's jobs take, cut into ranges. Animators whose outputs share a graph form one unit, evaluated
// one after another in one job, as their playables may be shared; the ranges count units.
struct AnimatorJobBatch
{
    std::vector<AnimatorPassItem>* items = nullptr;
    // Item indices unit by unit, in pass order inside each unit; unit u holds order[unitStarts[u] .. unitStarts[u + 1]).
    std::vector<int32_t> order;
    std::vector<int32_t> unitStarts;
    BlockRange ranges[kMaxBatchJobCount];
    int32_t rangeCount = 0;
    void (*work)(AnimatorPassItem& item) = nullptr;
};

// The units of the items that run, or of every item (before the main thread has decided which run).
void BuildAnimatorJobBatch(std::vector<AnimatorPassItem>& items, AnimatorJobBatch& batch, bool everyItem = false, size_t first = 0)
{
    batch.items = &items;
    std::vector<int32_t> taking;
    std::vector<const PlayableGraph*> graphs;
    std::vector<int32_t> graphStarts{0};
    for (size_t i = first; i < items.size(); ++i)
    {
        if (!everyItem && !items[i].runs)
            continue;
        taking.push_back(static_cast<int32_t>(i));
        for (AnimationPlayableOutput* output : items[i].outputs)
            graphs.push_back(output->GetGraph());
        graphStarts.push_back(static_cast<int32_t>(graphs.size()));
    }
    GroupAnimatorItemsByGraph(graphs.data(), graphStarts.data(), static_cast<int32_t>(taking.size()), batch.order, batch.unitStarts);
    for (int32_t& k : batch.order)
        k = taking[static_cast<size_t>(k)];
    batch.rangeCount = SplitAnimatorJobRanges(batch.ranges, static_cast<int64_t>(batch.unitStarts.size()) - 1, GetJobQueueWorkerThreadCount());
}

void RunAnimatorJobRange(void* userData, uint32_t index)
{
    AnimatorJobBatch& batch = *static_cast<AnimatorJobBatch*>(userData);
    const BlockRange& range = batch.ranges[index];
    const int32_t first = batch.unitStarts[static_cast<size_t>(range.startIndex)];
    const int32_t last = batch.unitStarts[static_cast<size_t>(range.startIndex + range.rangeSize)];
    for (int32_t k = first; k < last; ++k)
        batch.work((*batch.items)[static_cast<size_t>(batch.order[static_cast<size_t>(k)])]);
}

// The main thread waits for the jobs; a single range runs on it directly.
void RunAnimatorJobBatch(AnimatorJobBatch& batch)
{
    if (batch.rangeCount == 1)
        RunAnimatorJobRange(&batch, 0);
    else if (batch.rangeCount > 1)
    {
        JobGroupHandle handle;
        ScheduleJobForEach(handle, &RunAnimatorJobRange, &batch, batch.rangeCount);
        SyncJobGroup(handle);
    }
}

void RunAnimatorJobs(std::vector<AnimatorPassItem>& items, void (*work)(AnimatorPassItem& item))
{
    AnimatorJobBatch batch;
    batch.work = work;
    BuildAnimatorJobBatch(items, batch);
    RunAnimatorJobBatch(batch);
}

// Jobs over the items named, each a unit of its own (the human side touches only its Animator's records).
void RunAnimatorJobsOver(std::vector<AnimatorPassItem>& items, const std::vector<int32_t>& which, void (*work)(AnimatorPassItem& item))
{
    AnimatorJobBatch batch;
    batch.items = &items;
    batch.work = work;
    batch.order = which;
    batch.unitStarts.resize(which.size() + 1);
    for (size_t k = 0; k <= which.size(); ++k)
        batch.unitStarts[k] = static_cast<int32_t>(k);
    batch.rangeCount = SplitAnimatorJobRanges(batch.ranges, static_cast<int64_t>(which.size()), GetJobQueueWorkerThreadCount());
    RunAnimatorJobBatch(batch);
}

// Each item's main-thread step (which decides whether its job runs), then the jobs. Without workers the jobs make
// one range, run on the main thread unit after unit; then each unit's steps and jobs run in one walk instead: the
// units are independent of one another and each unit's steps still all come before its jobs, so the results are
// the same, and each Animator's records are fetched once for both rather than again after all the others.
// Items before first have had both already (see CollectLoneItemsRunningThem).
template<void (*step)(AnimatorPassItem& item, float delta), void (*work)(AnimatorPassItem& item)>
void RunPassStepsAndJobs(std::vector<AnimatorPassItem>& items, float delta, size_t first)
{
    if (GetJobQueueWorkerThreadCount() != 0)
    {
        for (AnimatorPassItem& item : items)
            step(item, delta);
        RunAnimatorJobs(items, work);
        return;
    }
    AnimatorJobBatch batch;
    BuildAnimatorJobBatch(items, batch, true, first);
    const int32_t unitCount = static_cast<int32_t>(batch.unitStarts.size()) - 1;
    for (int32_t u = 0; u < unitCount; ++u)
    {
        const int32_t first = batch.unitStarts[static_cast<size_t>(u)];
        const int32_t last = batch.unitStarts[static_cast<size_t>(u) + 1];
        for (int32_t k = first; k < last; ++k)
            step(items[static_cast<size_t>(batch.order[static_cast<size_t>(k)])], delta);
        for (int32_t k = first; k < last; ++k)
            if (AnimatorPassItem& item = items[static_cast<size_t>(batch.order[static_cast<size_t>(k)])]; item.runs)
                work(item);
    }
}

// The prepare pass's job for one Animator: root motion from the transform's pose on, then its sources' clip events.
void RunPrepareJobItem(AnimatorPassItem& item)
{
    Animator& animator = *item.animator;
    if (!animator.IsInitialized())
        return;
    // Only root motion reads the avatar root in this pass (the write pass takes it again where it is read).
    if (animator.GetRootMotionInput().computeRootMotion)
        animator.TakeRootPoseFromTransform();
    RunRootMotionPassOverOutputs(animator, item.outputs);
    animator.ComputeRootMotionResults();
    if (animator.IsInitialized() && item.firesEvents)
        for (AnimationPlayableOutput* output : item.outputs)
            if (AnimationPlayable* source = output->GetResolvedSource())
                source->CollectClipEvents(*item.events, 1.0f);
}

// In update mode 2 a playing game steps the avatar by the unscaled frame time.
float ItemDelta(const Animator& animator, float passDelta)
{
    if (animator.GetUpdateMode() != 2 || !IsGamePlaying())
        return passDelta;
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetUnscaledDeltaTime() : passDelta;
}

// The prepare pass's main-thread step for one Animator, before its job.
void PrepareItemForRootMotion(AnimatorPassItem& item, float delta)
{
    Animator& animator = *item.animator;
    if (!(item.runs = RunsPreparePass(animator)))
        return;
    SyncJobGroup(animator.GetPoseReadersFence());
    // The avatar steps of this frame take its step and the Animator's blending choice.
    if (stridel::AvatarEvalInput* input = animator.GetAvatarEvalInput())
    {
        input->m_DeltaTime = ItemDelta(animator, delta);
        input->m_LinearVelocityBlending = animator.GetLinearVelocityBlending();
    }
    // The frame's jobs read the scene's properties as they are now.
    animator.GetStreamBindings().ReadScenePropertyValues();
    if (stridel::AvatarState* state = animator.GetAvatarState())
        state->m_SkeletonPoseReady = false;
    animator.PrepareRootMotionInput();
    // A pass run from inside an event handler collects nothing: the frame's events are being fired.
    item.firesEvents = animator.FiresClipEvents() && !animator.IsFiringClipEvents();
    if (item.firesEvents)
        item.events = std::make_unique<dynamic_array<ClipPlayableEventRecord>>(kMemTempJobAlloc);
    item.hasBehaviours = animator.HasStateMachineBehaviours();
    PrepareItemSubtrees(item);
}

void RunPreparePass(std::vector<AnimatorPassItem>& items, size_t done, float delta)
{
    RunPassStepsAndJobs<&PrepareItemForRootMotion, &RunPrepareJobItem>(items, delta, done);
    // Every Animator's events, then its enter, exit and update messages, once all have evaluated.
    for (AnimatorPassItem& item : items)
    {
        Animator& animator = *item.animator;
        if (!item.runs)
            continue;
        if (item.firesEvents && animator.IsInitialized())
            animator.FireClipEvents(item.events->data(), item.events->size());
        item.events.reset();
        if (item.hasBehaviours && animator.IsInitialized())
            animator.SendBehaviourMessages(kOnStateEnter | kOnStateExit | kOnStateUpdate, -1);
    }
    for (AnimatorPassItem& item : items)
    {
        Animator& animator = *item.animator;
        if (!item.runs)
            continue;
        animator.EndControllerFrames();
        animator.ApplyBuiltinRootMotion();
        // Out of view no write pass follows: the first evaluation is over all the same.
        if (stridel::AvatarState* state = animator.GetAvatarState();
            state != nullptr && animator.IsInitialized() && !animator.IsVisible() && delta != 0.0f)
            state->m_FirstEvaluation = false;
    }
}

// One output of weight exactly 1 evaluates straight into the Animator's values. Otherwise each output evaluates
// into a scratch record, its unwritten values falling back to what the earlier outputs gave, and is blended in
// with its weight, in order.
AnimationPassResult RunAnimationPassOverOutputs(Animator& animator, const AnimatorPassOutputs& outputs)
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
        AnimationEvalInput input = animator.GetAnimationInput();
        TakeItemTransform(animator, input);
        // The frame's choice from the prepare pass: a motion bone is re-rooted under the motion that moves the root.
        input.computeRootMotion = animator.GetRootMotionInput().computeRootMotion;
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

// The write pass's job for one Animator: the avatar root from the transform (where root motion left it), then the
// animation pass over its outputs.
void RunWriteJobItem(AnimatorPassItem& item)
{
    Animator& animator = *item.animator;
    if (!animator.IsInitialized() || animator.GetEvalOutput() == nullptr)
        return;
    // The optimized hierarchy's pose reads the avatar root; a human avatar's pass takes it itself.
    if (!animator.GetHasTransformHierarchy())
        animator.TakeRootPoseFromTransform();
    item.animation = RunAnimationPassOverOutputs(animator, item.outputs);
    item.human = animator.GetEvalConstant().isHuman;
}

// The pose jobs: the items that write a pose grouped by the transform hierarchy of their Animator's transform, one
// job per group, the items of a group one after another in pass order, so that no two jobs write into one
// hierarchy. Group g holds order[groupStarts[g] .. groupStarts[g + 1]).
struct AnimatorPoseGroups
{
    std::vector<AnimatorPassItem>* items = nullptr;
    std::vector<int32_t> order;
    std::vector<int32_t> groupStarts;
};

void WriteGroupedPoses(void* userData, uint32_t group)
{
    AnimatorPoseGroups& groups = *static_cast<AnimatorPoseGroups*>(userData);
    for (int32_t k = groups.groupStarts[group]; k < groups.groupStarts[group + 1]; ++k)
    {
        AnimatorPassItem& item = (*groups.items)[static_cast<size_t>(groups.order[static_cast<size_t>(k)])];
        item.animator->WritePose(item.pose, &item.poseScope);
    }
}

// Decides the pose of each item named (every item without a list; no script runs from here to the end of the
// jobs) and gives its scope the hierarchy of its Animator's transform, whose pending transform jobs finish here on
// the main thread (waiting from a job would clear the fence from several threads). Without workers each pose is
// written right after its decision, in pass order: the groups write disjoint hierarchies, so the order between
// them changes nothing. Grouped at each write: a script between two writes may have moved a transform to another
// hierarchy.
void RunPoseJobs(std::vector<AnimatorPassItem>& items, const std::vector<int32_t>* which = nullptr)
{
    const bool onThisThread = GetJobQueueWorkerThreadCount() == 0;
    AnimatorPoseGroups groups;
    groups.items = &items;
    std::vector<std::pair<TransformHierarchy*, int32_t>> byHierarchy;
    const size_t count = which != nullptr ? which->size() : items.size();
    if (!onThisThread)
        byHierarchy.reserve(count);
    for (size_t k = 0; k < count; ++k)
    {
        const size_t i = which != nullptr ? static_cast<size_t>((*which)[k]) : k;
        AnimatorPassItem& item = items[i];
        Animator& animator = *item.animator;
        if (!(item.runs && item.animation.evaluated && animator.IsInitialized() && animator.BeginPoseWrite(item.pose)))
            continue;
        item.writesPose = true;
        Transform* own = animator.GetGameObject().GetTransformPtr<Transform>();
        TransformHierarchy* h = own != nullptr ? own->GetHierarchyUnsynced() : nullptr;
        if (h != nullptr)
            SyncTransformJobFence(h->fence);
        item.poseScope = PoseWriteScope{h, false, false};
        if (onThisThread)
            animator.WritePose(item.pose, &item.poseScope);
        else
            byHierarchy.emplace_back(h, static_cast<int32_t>(i));
    }
    if (byHierarchy.empty())
        return;
    std::sort(byHierarchy.begin(), byHierarchy.end(), [](const auto& a, const auto& b) {
        return std::less<const TransformHierarchy*>()(a.first, b.first) || (a.first == b.first && a.second < b.second);
    });
    groups.order.reserve(byHierarchy.size());
    for (size_t k = 0; k < byHierarchy.size(); ++k)
    {
        if (k == 0 || byHierarchy[k].first != byHierarchy[k - 1].first)
            groups.groupStarts.push_back(static_cast<int32_t>(k));
        groups.order.push_back(byHierarchy[k].second);
    }
    groups.groupStarts.push_back(static_cast<int32_t>(byHierarchy.size()));
    const int32_t groupCount = static_cast<int32_t>(groups.groupStarts.size()) - 1;
    JobGroupHandle handle;
    ScheduleJobForEach(handle, &WriteGroupedPoses, &groups, groupCount);
    SyncJobGroup(handle);
}

// On the main thread after an item's pose write: the hierarchy the job changed is queued, then what it left out
// is written.
void FinishPoseWrite(AnimatorPassItem& item)
{
    Animator& animator = *item.animator;
    if (item.poseScope.changed && item.poseScope.hierarchy != nullptr)
        if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
            dispatch->QueueHierarchy(*item.poseScope.hierarchy);
    if (item.poseScope.leftOut && animator.IsInitialized() && animator.GetEvalOutput() != nullptr)
        animator.WritePose(item.pose, nullptr);
    item.poseScope.changed = false;
    item.poseScope.leftOut = false;
}

// The human side, for the Animators of human avatars that evaluated: their poses retargeted, then solved, in
// jobs, and written; then each IK layer pass runs the callbacks of every human Animator that wants it on the main
// thread, solves again in jobs and writes what changed, so that each callback sees the pose solved before it.
void RunHumanSide(std::vector<AnimatorPassItem>& items)
{
    std::vector<int32_t> human;
    for (size_t i = 0; i < items.size(); ++i)
        if (AnimatorPassItem& item = items[i]; item.human && item.runs && item.animation.evaluated &&
                                               item.animator->BeginHumanSide(item.animation.footIK, item.animation.playableIK))
            human.push_back(static_cast<int32_t>(i));
    if (human.empty())
        return;
    // Every Animator of the pass counts, human or not: the human ones run as many layer passes as any asks for.
    uint32_t layerPasses = 0;
    for (AnimatorPassItem& item : items)
        if (item.runs && item.animation.evaluated && item.animator->IsInitialized())
            layerPasses = std::max(layerPasses, item.animator->GetIKLayerPassCount(item.animation.playableIK));
    RunAnimatorJobsOver(items, human, [](AnimatorPassItem& item) { item.animator->RetargetHumanPose(); });
    const auto solveAndWrite = [&]() {
        RunAnimatorJobsOver(items, human, [](AnimatorPassItem& item) { item.animator->SolveHumanPose(); });
        RunPoseJobs(items, &human);
        for (int32_t i : human)
            FinishPoseWrite(items[static_cast<size_t>(i)]);
    };
    solveAndWrite();
    for (uint32_t layer = 0; layer < layerPasses; ++layer)
    {
        for (int32_t i : human)
            items[static_cast<size_t>(i)].animator->RunIKCallbacks(layer);
        solveAndWrite();
    }
}

// The outputs of one Animator give its values: its own controller first, later outputs blended over it.
// The write pass's main-thread step for one Animator, before its job.
void PrepareItemForAnimation(AnimatorPassItem& item, float)
{
    // Out of view nothing is written.
    item.runs = item.animator->IsVisible();
    item.animation = AnimationPassResult{};
    item.human = false;
    if (!item.runs)
        return;
    // This pass's pose is to be written.
    if (stridel::AvatarResult* result = item.animator->GetAvatarResult())
        result->m_PoseDirty = true;
    PrepareItemSubtrees(item);
}

void RunWritePass(std::vector<AnimatorPassItem>& items, size_t done, float delta)
{
    RunPassStepsAndJobs<&PrepareItemForAnimation, &RunWriteJobItem>(items, delta, done);
    // The human side with its IK callbacks, then the poses not yet written in jobs, then the rest on the main
    // thread.
    RunHumanSide(items);
    RunPoseJobs(items);
    // Targets hear of their written values (scripts through "OnDidApplyAnimationProperties") while the pass still
    // holds the Animators: no immediate destruction until the last item is written.
    const int restricted = SetRestrictedCallbackFlags(GetRestrictedCallbackFlags() | kNoImmediateDestruction);
    for (AnimatorPassItem& item : items)
    {
        if (!item.runs)
            continue;
        Animator& animator = *item.animator;
        // In pass order, as the writes were.
        if (item.writesPose)
            FinishPoseWrite(item);
        // The values go out whether or not an output evaluated this frame, while the GameObject is active.
        if (animator.GetGameObjectPtr() == nullptr || !animator.GetGameObject().IsActiveInHierarchy())
            continue;
        animator.WriteBoundValues();
        if (!animator.IsInitialized())
            continue;
        animator.GetStreamBindings().WriteSceneValues();
        // A frame that took time was the avatar's first evaluation, if it was still waiting for one.
        if (stridel::AvatarState* state = animator.GetAvatarState(); state != nullptr && delta != 0.0f)
            state->m_FirstEvaluation = false;
    }
    SetRestrictedCallbackFlags(restricted);
}

// Whether an item is a unit of its own whatever the other outputs of the pass: its Animator has this one bound
// output, and its graph has no other output (so no other item's outputs share it).
bool IsLoneItem(const AnimatorPassItem& item)
{
    if (item.animator->GetBoundOutputs().size() != 1)
        return false;
    PlayableGraph* graph = item.outputs[0]->GetGraph();
    if (graph == nullptr)
        return false;
    ListNode<PlayableOutput>* first = graph->outputs.first();
    return first != nullptr && first->GetNext() == graph->outputs.end();
}

// Without workers a pass collects its items and then steps and evaluates them unit after unit, each walk over
// every Animator fetching its records again. Lone items make units of their own, independent of every other
// item (their step and job touch only their Animator, its transform and their own graph), so from the first item
// on, as long as each is lone, an item is stepped and evaluated as soon as it is collected: the results are the
// same. The rest, from the first item that is not lone on, go the usual way. Answers how many items are done.
// A list that names an output twice goes the usual way throughout: its two items form one unit.
template<void (*step)(AnimatorPassItem& item, float delta), void (*work)(AnimatorPassItem& item)>
size_t CollectLoneItemsRunningThem(AnimationPlayableOutput* const* outputs, int32_t count, bool forced, float delta,
    std::vector<AnimatorPassItem>& items)
{
    bool running = !NamesAnOutputTwice(outputs, count);
    items.reserve(static_cast<size_t>(count));
    std::unordered_map<const Animator*, size_t> itemOfShared;
    size_t done = 0;
    const bool fetchAhead = static_cast<size_t>(count) >= kShortestWalkFetchingAhead;
    for (int32_t i = 0; i < count; ++i)
    {
        if (fetchAhead)
            PrefetchAheadOfOutput(outputs, i, count);
        if (!CollectPassItem(outputs[i], forced, items, itemOfShared) || !running)
            continue;
        AnimatorPassItem& item = items.back();
        if (!(running = IsLoneItem(item)))
            continue;
        step(item, delta);
        if (item.runs)
            work(item);
        ++done;
    }
    return done;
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
        if (PlayableGraph* graph = animator.GetOwnGraph(); graph != nullptr && IsGamePlaying())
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
        if (!animator.PrepareForPass())
            return;
        if (stridel::AvatarState* state = animator.GetAvatarState())
        {
            prepare = prepare || state->m_FirstEvaluation;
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
    [](const AnimatorBoundOutput& bound) {
        const auto* output = dynamic_cast<const AnimationPlayableOutput*>(&bound);
        return output == nullptr || GetOutputSourcePlayable(*output) != nullptr;
    },
    [](Animator& animator) {
        if (animator.IsWritingBoundValues())
            return;
        SyncJobGroup(animator.GetPoseReadersFence());
        // Unbound, the prepare builds the binding state whole (when the GameObject is active).
        animator.DropBoundCurves();
        animator.PrepareForPass();
    },
    [](Animator& animator) {
        if (PlayableGraph* graph = animator.GetOwnGraph())
        {
            SetGraphTimeSource(*graph, animator.GetUpdateMode() == 2 ? kTimeSourceUnscaled : kTimeSourceGameTime);
            SetGraphUpdatePhase(*graph, animator.GetUpdateMode() == 1 ? kAnimationFixedFirstPassPhase : kAnimationFirstPassPhase);
        }
    },
    [](const Animator& animator) -> const dynamic_array<int32_t>* {
        const AnimatorControllerPlayable* playable = animator.GetControllerPlayable();
        return playable != nullptr ? &playable->GetStateMachineBehaviourIDs() : nullptr;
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
    const float delta = PassDelta(outputs, count);
    // One pass alone, without workers: the lone items run as they are collected.
    if (prepare != write && GetJobQueueWorkerThreadCount() == 0)
    {
        if (prepare)
            RunPreparePass(items, CollectLoneItemsRunningThem<&PrepareItemForRootMotion, &RunPrepareJobItem>(outputs, count, forced, delta, items),
                delta);
        else
            RunWritePass(items, CollectLoneItemsRunningThem<&PrepareItemForAnimation, &RunWriteJobItem>(outputs, count, forced, delta, items),
                delta);
        return;
    }
    CollectPassItems(outputs, count, forced, items);
    if (prepare)
        RunPreparePass(items, 0, delta);
    if (write)
        RunWritePass(items, 0, delta);
}

namespace animator_passes_detail
{
int32_t FindAnimatorJobUnit(std::vector<int32_t>& parents, int32_t i)
{
    while (parents[i] != i)
        i = parents[i] = parents[parents[i]];
    return i;
}
}

void GroupAnimatorItemsByGraph(const PlayableGraph* const* graphs, const int32_t* graphStarts, int32_t count, std::vector<int32_t>& order,
    std::vector<int32_t>& unitStarts)
{
    using animator_passes_detail::FindAnimatorJobUnit;
    // Items side by side by graph: neighbours of one graph join.
    std::vector<std::pair<const PlayableGraph*, int32_t>> byGraph;
    byGraph.reserve(static_cast<size_t>(count > 0 ? graphStarts[count] : 0));
    for (int32_t i = 0; i < count; ++i)
        for (int32_t g = graphStarts[i]; g < graphStarts[i + 1]; ++g)
            byGraph.emplace_back(graphs[g], i);
    std::sort(byGraph.begin(), byGraph.end(), [](const auto& a, const auto& b) {
        return std::less<const PlayableGraph*>()(a.first, b.first) || (a.first == b.first && a.second < b.second);
    });
    std::vector<int32_t> parents(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        parents[static_cast<size_t>(i)] = i;
    bool joined = false;
    for (size_t k = 1; k < byGraph.size(); ++k)
        if (byGraph[k].first == byGraph[k - 1].first && byGraph[k].second != byGraph[k - 1].second)
        {
            const int32_t a = FindAnimatorJobUnit(parents, byGraph[k - 1].second);
            const int32_t b = FindAnimatorJobUnit(parents, byGraph[k].second);
            // The earlier item stays the root, so a unit's root is its first item.
            parents[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
            joined = joined || a != b;
        }
    if (!joined)
    {
        order.resize(static_cast<size_t>(count));
        unitStarts.resize(static_cast<size_t>(count) + 1);
        for (int32_t i = 0; i <= count; ++i)
        {
            if (i < count)
                order[static_cast<size_t>(i)] = i;
            unitStarts[static_cast<size_t>(i)] = i;
        }
        return;
    }
    // Units in the order of their first item.
    std::vector<int32_t> unitOfRoot(static_cast<size_t>(count), -1);
    std::vector<int32_t> unitOfItem(static_cast<size_t>(count));
    std::vector<int32_t> sizes;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t& unit = unitOfRoot[static_cast<size_t>(FindAnimatorJobUnit(parents, i))];
        if (unit < 0)
        {
            unit = static_cast<int32_t>(sizes.size());
            sizes.push_back(0);
        }
        unitOfItem[static_cast<size_t>(i)] = unit;
        ++sizes[static_cast<size_t>(unit)];
    }
    unitStarts.assign(sizes.size() + 1, 0);
    for (size_t u = 0; u < sizes.size(); ++u)
        unitStarts[u + 1] = unitStarts[u] + sizes[u];
    order.assign(static_cast<size_t>(count), 0);
    std::vector<int32_t> next(unitStarts.begin(), unitStarts.end() - 1);
    for (int32_t i = 0; i < count; ++i)
        order[static_cast<size_t>(next[static_cast<size_t>(unitOfItem[static_cast<size_t>(i)])]++)] = i;
}

int32_t AnimatorMinimumPerJob(int64_t count)
{
    // The sum in single precision: a square k * k gives k + 1.
    return static_cast<int32_t>(static_cast<float>(std::sqrt(static_cast<double>(count))) + 0.99999994f);
}

int32_t SplitAnimatorJobRanges(BlockRange* ranges, int64_t count, int32_t workerCount)
{
    return SplitIntoBlockRanges(ranges, count, AnimatorMinimumPerJob(count), workerCount);
}

void RegisterAnimatorEvaluation()
{
    SetAnimatorGraphHooks(&animator_passes_detail::kGraphHooks);
    SetAnimatorBatchPasses(&animator_passes_detail::gEvaluationPasses);
    InstallClipPropertyEvaluators();
    SetSkinningPoseCallback(&ComputeAnimatorSkinMatrices);
}

void UnregisterAnimatorEvaluation()
{
    RemoveClipPropertyEvaluators();
    if (GetAnimatorBatchPasses() == &animator_passes_detail::gEvaluationPasses)
        SetAnimatorBatchPasses(nullptr);
    if (GetAnimatorGraphHooks() == &animator_passes_detail::kGraphHooks)
        SetAnimatorGraphHooks(nullptr);
    if (GetSkinningPoseCallback() == &ComputeAnimatorSkinMatrices)
        SetSkinningPoseCallback(nullptr);
}
