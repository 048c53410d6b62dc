/*
 * Runs an animator controller as a playable node. Setting a controller allocates its state and
 * workspace, builds a subgraph of one layer mixer over state machine mixers, each with two blend
 * trees and a pose, and then creates the behaviours. PrepareFrame evaluates the state machines,
 * whose outputs in the workspace later feed clip events and behaviour messages, while the
 * root-motion and animation passes evaluate the subgraph and let curves drive parameters.
 * Parameter calls read and write the controller memory directly through a remembered slot, so
 * whatever replaces that memory must also forget the slots.
 */
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <limits>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/ClipSetBindings.h"
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationStateMachineMixers.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Playables/PlayableEvaluation.h"
#include "Runtime/Playables/PlayableGraph.h"

namespace ctrlplayable_detail
{
// The format must hold exactly one conversion, and it must suit T, because the value goes to
// snprintf as it is. Text longer than 511 characters is cut there and still terminated, so a very
// long controller name only shortens the message.
template<class T>
std::string FormatControllerMessage(const char* format, T value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), format, value);
    return buffer;
}

// Lets GetBehaviourVectorDescription return a reference even with no controller or no description.
// The object is static, so the reference stays good after the call.
const StateMachineBehaviourVectorDescription& NoBehaviourRanges()
{
    static const StateMachineBehaviourVectorDescription empty;
    return empty;
}

// The flag is static, so the warning appears once per process and not once per controller or per
// rebuild.
void ReportBehavioursWithoutScripting()
{
    static bool reported = false;
    if (!reported)
    {
        reported = true;
        WarningString("State-machine behaviours need the scripting runtime, which is not running: the controller's behaviours are not created");
    }
}

// Builds a tree with one clip input per leaf and a pose input after them. With 4 leaves, inputs 0
// to 3 are clips and input 4 is the pose, which starts at weight 0 and so adds nothing.
// CollectClipEvents depends on this layout: it walks the inputs up to, but not including, the last
// one. Returns null if the tree itself cannot be created; without a pose node the last input just
// stays unconnected.
AnimationBlendTreePlayable* NewBlendTree(PlayableGraph& graph, uint32_t leaves)
{
    auto* tree = CreateAnimationPlayable<AnimationBlendTreePlayable>(graph);
    if (tree == nullptr)
        return nullptr;
    tree->factoryValue = kControllerNodeFactoryValue;
    PopulateClipInputs(*tree, graph, static_cast<int32_t>(leaves));
    tree->SetInputCount(static_cast<int32_t>(leaves) + 1);
    if (auto* pose = CreateAnimationPlayable<AnimationPosePlayable>(graph))
    {
        pose->factoryValue = kControllerNodeFactoryValue;
        ConnectInternal(pose, tree, 0, static_cast<int32_t>(leaves));
    }
    tree->SetInputWeight(static_cast<int32_t>(leaves), 0.0f);
    // The connections made here are the tree's starting shape, so they are not left standing as a
    // change of topology.
    tree->ClearTopologyChanged();
    return tree;
}
}

AnimatorControllerPlayable::AnimatorControllerPlayable()
{
    factoryValue = 3;
    m_Messenger.sender = this;
}

// Switches the node to another controller, or to none when given null. Passing the controller
// already in place does nothing, so data that changed inside the same controller has to come in
// through RebuildController. The order matters: the data must exist before the graph, which is
// sized from it, and behaviours come last because creating them can run script code that reaches
// back into this node.
void AnimatorControllerPlayable::SetAnimatorController(RuntimeAnimatorController* controller)
{
    if (controller == m_Controller)
        return;
    // The previous controller's behaviours belong to its states, not to the new controller's.
    DestroyStateMachineBehaviours();
    m_Controller = controller;
    InitControllerData();
    BuildControllerGraph();
    CreateStateMachineBehaviours();
    // The existing bindings hold a parameter map and layer masks made from the previous
    // controller, so they have to be made again for this one.
    MarkBindingsDirty(*this);
    const bool multiThreaded = controller != nullptr && controller->IsMultiThreadedStateMachine();
    // The graph is asked to check its job safety again only when the answer can differ, that is,
    // when this node's multithreading setting flips.
    if (multiThreaded != m_MultiThreaded)
    {
        m_MultiThreaded = multiThreaded;
        if (GetGraph() != nullptr)
            RequestJobSafetyCheck(*GetGraph());
    }
}

// Makes data and graph anew for the controller already set. Behaviours that exist are kept,
// because CreateStateMachineBehaviours returns early while the ID list is not empty.
void AnimatorControllerPlayable::RebuildController()
{
    InitControllerData();
    BuildControllerGraph();
    CreateStateMachineBehaviours();
}

// Lists the clips and their lengths in clip set order. A missing clip keeps its place as a null
// pointer with length 0, since both lists are read by clip set index and dropping an entry would
// shift every later one.
void AnimatorControllerPlayable::GatherClips()
{
    m_Clips.clear();
    m_ClipLengths.clear();
    ClipSetBindings* bindings = m_Controller != nullptr ? m_Controller->GetClipSetBindings() : nullptr;
    const stridel::ClipSet* set = bindings != nullptr ? bindings->clipSet : nullptr;
    if (set != nullptr)
        for (uint32_t i = 0; i < set->m_ClipCount; ++i)
        {
            AnimationClip* clip = set->m_Clips[i].m_Clip;
            m_Clips.push_back(clip);
            m_ClipLengths.push_back(clip != nullptr ? clip->GetLength() : 0.0f);
        }
    // The table points into m_ClipLengths instead of holding a copy, so it must be filled after
    // the last push_back: a vector that grows can move its storage.
    m_ClipTable.m_Count = static_cast<uint32_t>(m_ClipLengths.size());
    m_ClipTable.m_Lengths = m_ClipLengths.data();
}

// Frees the old data and allocates the request table, memory and workspace for the current
// controller. It either succeeds as a whole or leaves m_Memory empty. Without a controller it only
// frees. The graph is not touched here, so a caller follows up with BuildControllerGraph.
void AnimatorControllerPlayable::InitControllerData()
{
    ReleaseControllerData();
    if (m_Controller == nullptr)
        return;
    const stridel::ControllerConstant* constant = m_Controller->GetControllerConstant(true);
    if (constant == nullptr)
    {
        WarningStringObject(ctrlplayable_detail::FormatControllerMessage(kInvalidControllerWarning, m_Controller->GetName()).c_str(), m_Controller->GetInstanceID());
        return;
    }
    RuntimeBaseAllocator& alloc = GetAllocator();
    m_Memory.constant = constant;
    m_Memory.requests = stridel::CreateLayerRequestTable(constant->m_LayerArray.m_Count, alloc);
    m_Memory.memory = stridel::CreateControllerMemory(constant, alloc);
    m_Memory.workspace = stridel::CreateControllerWorkspace(constant, alloc);
    m_Memory.compactSize = 0;
    // One failed allocation gives up all three, so no later code meets a half-filled m_Memory.
    if (m_Memory.requests == nullptr || m_Memory.memory == nullptr || m_Memory.workspace == nullptr)
    {
        ErrorString(ctrlplayable_detail::FormatControllerMessage(kInvalidControllerWarning, m_Controller->GetName()).c_str());
        ReleaseControllerData();
        return;
    }
    GatherClips();
    // Inverts the layer array into one list per state machine, each entry a pair of layer index
    // and motion set index. If layers 0 and 2 both use machine 0, with synchronized indices 0 and
    // 1, its list becomes {0,0}, {2,1}. MakeStateMachineInput and SendBehaviourMessages walk these
    // lists. A layer whose machine index is out of range gets no entry.
    m_StateMachineLayers.assign(constant->m_StateMachineArray.m_Count, {});
    for (uint32_t i = 0; i < constant->m_LayerArray.m_Count; ++i)
    {
        const stridel::LayerConstant& layer = *constant->m_LayerArray[i];
        if (layer.m_StateMachineIndex < m_StateMachineLayers.size())
            m_StateMachineLayers[layer.m_StateMachineIndex].push_back({i, layer.m_StateMachineSynchronizedLayerIndex});
    }
}

// The controller memory comes in two forms. Fresh from CreateControllerMemory it goes back through
// DestroyControllerMemory; after compacting or restoring it is a single block and takes one
// Deallocate. A nonzero compactSize marks the second form, so the size and the pointer must always
// change together. The remembered parameter slots point into this memory and are dropped with it.
void AnimatorControllerPlayable::FreeMemoryBlock()
{
    if (m_Memory.memory == nullptr)
        return;
    if (m_Memory.compactSize != 0)
        GetAllocator().Deallocate(m_Memory.memory);
    else
        stridel::DestroyControllerMemory(m_Memory.memory, GetAllocator());
    m_Memory.memory = nullptr;
    m_Memory.compactSize = 0;
    ForgetParameterSlots();
}

// Frees all that InitControllerData allocated and resets m_Memory, including the pointer to the
// controller's constant. It can be called again on data that is already released, as
// InitControllerData does for a node that had none.
void AnimatorControllerPlayable::ReleaseControllerData()
{
    RuntimeBaseAllocator& alloc = GetAllocator();
    stridel::DestroyLayerRequestTable(m_Memory.requests, alloc);
    FreeMemoryBlock();
    stridel::DestroyControllerWorkspace(m_Memory.workspace, alloc);
    m_Memory = Memory{};
    m_StateMachineLayers.clear();
    ForgetParameterSlots();
}

// Destroys the whole subgraph through its layer mixer and drops the pointers to the state machine
// mixers.
void AnimatorControllerPlayable::DestroyControllerGraph()
{
    if (m_LayerMixer != nullptr && GetGraph() != nullptr)
        DestroySubgraph(*GetGraph(), GetPlayableHandle(m_LayerMixer));
    m_LayerMixer = nullptr;
    m_StateMachineMixers.clear();
    // Each output's m_Mixers points into the vectors just cleared. The workspace can outlive the
    // graph, so those pointers are nulled here instead of being left to dangle.
    if (m_Memory.workspace != nullptr)
        for (uint32_t i = 0; i < m_Memory.workspace->m_StateMachineCount; ++i)
            m_Memory.workspace->m_StateMachineOutput[i]->m_Mixers = nullptr;
}

// Builds the mixers for the current data, replacing any earlier subgraph. The result is this node,
// then one layer mixer, then a state machine mixer per layer, each with the current state's tree
// on input 0, the next state's on input 1 and a pose on input 2. It ends with a zero-time
// evaluation, so the trees match the current states before the first frame.
void AnimatorControllerPlayable::BuildControllerGraph()
{
    DestroyControllerGraph();
    PlayableGraph* graph = GetGraph();
    const stridel::ControllerConstant* constant = m_Memory.constant;
    if (m_Controller == nullptr || constant == nullptr || !IsValid() || graph == nullptr)
        return;

    m_LayerMixer = CreateAnimationPlayable<AnimationLayerMixerPlayable>(*graph);
    if (m_LayerMixer == nullptr)
        return;
    m_LayerMixer->factoryValue = kControllerNodeFactoryValue;
    if (GetInputCount() == 0)
        SetInputCount(1);
    ConnectInternal(m_LayerMixer, this, 0, 0);

    const uint32_t machines = constant->m_StateMachineArray.m_Count;
    m_StateMachineMixers.assign(machines, {});
    for (uint32_t j = 0; j < machines; ++j)
    {
        const stridel::StateMachineConstant* machine = constant->m_StateMachineArray[j];
        // One slot per motion set, null until a layer fills it. The outputs keep raw pointers to
        // this storage, so the inner vectors must not be resized after this loop.
        m_StateMachineMixers[j].assign(machine != nullptr ? machine->m_SynchronizedLayerCount : 0, nullptr);
        m_Memory.workspace->m_StateMachineOutput[j]->m_Mixers = m_StateMachineMixers[j].data();
    }

    const uint32_t layers = constant->m_LayerArray.m_Count;
    m_LayerMixer->SetInputCount(static_cast<int32_t>(layers));
    for (uint32_t i = 0; i < layers; ++i)
    {
        const stridel::LayerConstant& layer = *constant->m_LayerArray[i];
        const uint32_t j = layer.m_StateMachineIndex;
        const stridel::StateMachineConstant* machine = constant->m_StateMachineArray[j];
        if (machine == nullptr)
            continue;
        // The new mixers start with the current state at full weight and nothing captured, so a
        // frozen interruption left over in the memory would no longer match them.
        m_Memory.memory->m_StateMachineMemory[j]->m_InterruptionFrozen = false;
        auto* mixer = CreateAnimationPlayable<AnimationStateMachineMixerPlayable>(*graph);
        if (mixer == nullptr)
            continue;
        mixer->factoryValue = kControllerNodeFactoryValue;
        ConnectInternal(mixer, m_LayerMixer, 0, static_cast<int32_t>(i));
        m_LayerMixer->SetInputWeight(static_cast<int32_t>(i), i == 0 ? 1.0f : m_Memory.memory->m_LayerWeights[i]);
        // Both trees get the machine's largest leaf count, because either of them may come to show
        // any of its states.
        const uint32_t leaves = stridel::MaxBlendTreeLeafCount(*machine);
        mixer->SetInputCount(3);
        ConnectInternal(ctrlplayable_detail::NewBlendTree(*graph, leaves), mixer, 0, 0);
        ConnectInternal(ctrlplayable_detail::NewBlendTree(*graph, leaves), mixer, 0, 1);
        if (auto* pose = CreateAnimationPlayable<AnimationPosePlayable>(*graph))
        {
            pose->factoryValue = kControllerNodeFactoryValue;
            ConnectInternal(pose, mixer, 0, 2);
        }
        SetPoseInputIndex(*mixer, 2);
        mixer->SetInputWeight(0, 1.0f);
        mixer->SetInputWeight(1, 0.0f);
        mixer->SetInputWeight(2, 0.0f);
        mixer->ClearTopologyChanged();
        // Files the mixer under machine and motion set, not under layer. Layers that share a
        // machine differ in the motion set index, so layers 0 and 2 on machine 0 with indices 0
        // and 1 land in slots [0][0] and [0][1].
        if (layer.m_StateMachineSynchronizedLayerIndex < m_StateMachineMixers[j].size())
            m_StateMachineMixers[j][layer.m_StateMachineSynchronizedLayerIndex] = mixer;
    }

    // A loop of its own, because a machine's mixers can belong to layers far apart in the list and
    // all of them must be in place before the machine is evaluated. A delta time of 0 keeps the
    // states from advancing.
    for (uint32_t j = 0; j < machines; ++j)
    {
        const stridel::StateMachineConstant* machine = constant->m_StateMachineArray[j];
        stridel::StateMachineWorkspace& workspace = *m_Memory.workspace->m_StateMachineWorkspace[j];
        if (machine == nullptr)
            continue;
        stridel::StateMachineInput input = MakeStateMachineInput(j, 0.0f, 1.0f, workspace);
        stridel::EvaluateCurrentStateOnly(*machine, input, *m_Memory.workspace->m_StateMachineOutput[j],
            *m_Memory.memory->m_StateMachineMemory[j], workspace);
    }
    SyncLayerWeights();
}

// Collects what one state machine needs for an evaluation. The result borrows nearly everything:
// clips, values, the start record and above all the timing weights, which sit in one workspace
// array that every call overwrites. Use the input before asking for the next machine's. It expects
// m_Memory to be filled.
stridel::StateMachineInput AnimatorControllerPlayable::MakeStateMachineInput(uint32_t stateMachine, float deltaTime, float speed,
    stridel::StateMachineWorkspace& workspace)
{
    const stridel::ControllerConstant& constant = *m_Memory.constant;
    stridel::StateMachineInput input;
    input.deltaTime = deltaTime;
    input.speed = speed;
    input.clips = m_Clips.data();
    input.clipCount = static_cast<uint32_t>(m_Clips.size());
    input.clipLengths = &m_ClipTable;
    input.values = m_Memory.memory->m_Values.Get();
    input.firstEval = m_Memory.memory->m_FirstEval;
    input.sender = this;

    float* timing = m_Memory.workspace->m_MotionSetTimingWeightArray;
    const uint32_t timingCount = m_Memory.workspace->m_MotionSetTimingWeightCount;
    for (uint32_t m = 0; m < timingCount; ++m)
        timing[m] = 0.0f;
    if (stateMachine < m_StateMachineLayers.size())
        for (const std::pair<uint32_t, uint32_t>& entry : m_StateMachineLayers[stateMachine])
        {
            const uint32_t i = entry.first;
            const uint32_t set = entry.second;
            // Motion set 0 belongs to the layer that owns the machine, so that layer gives the
            // index used in messages and the record of a requested start state. The synchronized
            // layers only add timing weights.
            if (set == 0)
            {
                input.layerIndex = i;
                if (m_Memory.requests != nullptr && i < m_Memory.requests->m_LayerCount)
                    input.startRecord = &m_Memory.requests->m_LayerStarts[i];
            }
            // Set 0 always counts fully towards timing. A synchronized layer counts with its layer
            // weight, and only if it is set to affect timing. With layer 2 as set 1 at weight 0.4,
            // the array reads 1.0, 0.4 when that setting is on and 1.0, 0.0 when it is off.
            if (set < timingCount)
                timing[set] = set == 0 ? 1.0f
                                       : (constant.m_LayerArray[i]->m_SyncedLayerAffectsTiming ? m_Memory.memory->m_LayerWeights[i] : 0.0f);
        }
    input.motionSetTimingWeights = timing;
    workspace.m_ValuesConstant = constant.m_Values.Get();
    workspace.m_TriggerResetFlags = m_Memory.workspace->m_TriggerResetFlags;
    return input;
}

// Advances every state machine by one step, then applies the trigger resets and the new layer
// weights. Outputs stay in the workspace for CollectClipEvents and SendBehaviourMessages to read.
// If a callback stops the evaluation, the remaining machines, the trigger resets and the weight
// update are all skipped.
void AnimatorControllerPlayable::UpdateStateMachines(float deltaTime)
{
    SetNeedsCapturePass(false);
    if (!IsValid())
        return;
    stridel::ControllerWorkspace& workspace = *m_Memory.workspace;
    // Marks from the previous frame must go first, or they would clear a trigger that has been set
    // again since.
    if (workspace.m_TriggerResetFlagCount != 0)
        std::memset(workspace.m_TriggerResetFlags, 0, workspace.m_TriggerResetFlagCount);
    const float speed = m_Memory.requests != nullptr ? m_Memory.requests->m_Speed : 1.0f;
    const stridel::ControllerConstant& constant = *m_Memory.constant;
    for (uint32_t i = 0; i < constant.m_StateMachineArray.m_Count; ++i)
    {
        const stridel::StateMachineConstant* machine = constant.m_StateMachineArray[i];
        if (machine == nullptr)
            continue;
        stridel::StateMachineWorkspace& machineWorkspace = *workspace.m_StateMachineWorkspace[i];
        stridel::StateMachineInput input = MakeStateMachineInput(i, deltaTime, speed, machineWorkspace);
        stridel::StateMachineMemory& memory = *m_Memory.memory->m_StateMachineMemory[i];
        stridel::StateMachineOutput& output = *workspace.m_StateMachineOutput[i];
        // Set on every update, so the output follows the current vectors and is null for a machine
        // without mixers.
        output.m_Mixers = i < m_StateMachineMixers.size() ? m_StateMachineMixers[i].data() : nullptr;
        stridel::EvaluateStateMachine(*machine, input, output, memory, machineWorkspace);
        // Either case needs the pose captured. The flag is only ever raised in this loop, so one
        // machine is enough to ask for it; PrepareFrame hands it on to the output root.
        if (memory.m_InterruptionFrozen || output.m_EmptyState)
            SetNeedsCapturePass(true);
        // The request to refresh motions holds for one evaluation.
        memory.m_RefreshMotions = false;
        // A callback during the evaluation may have released the controller data. The references
        // taken above would then be stale, so nothing more is read after this point.
        if (stridel::EvaluationAborted(input) || !IsValid())
            return;
    }
    stridel::ValueArray* values = m_Memory.memory->m_Values.Get();
    // Triggers are cleared only after all machines have run, so one that machine 0 used up is
    // still set when machine 1 tests it. The flags share their index with the bool values: flag 3
    // clears m_BoolValues[3].
    for (uint32_t k = 0; k < workspace.m_TriggerResetFlagCount && k < values->m_BoolCount; ++k)
        if (workspace.m_TriggerResetFlags[k] != 0)
            values->m_BoolValues[k] = 0;
    SyncLayerWeights();
}

// Carries layer weights and blending modes from the controller memory to the layer mixer. Two
// weights go out. The input weight, used for blending, includes the machine's automatic weight;
// the layer weight does not, and it is the one CollectClipEvents reads. A layer weight of 0.5 with
// an automatic weight of 0.25 gives an input weight of 0.125 and a layer weight of 0.5. Layer 0 is
// held at 1 in both.
void AnimatorControllerPlayable::SyncLayerWeights()
{
    if (!IsValid() || m_LayerMixer == nullptr)
        return;
    const stridel::ControllerConstant& constant = *m_Memory.constant;
    for (uint32_t i = 0; i < constant.m_LayerArray.m_Count; ++i)
    {
        const stridel::LayerConstant& layer = *constant.m_LayerArray[i];
        const float weight = i == 0 ? 1.0f : m_Memory.memory->m_LayerWeights[i];
        // Stays at 1 for a layer that has no automatic weight, so the product below leaves its own
        // weight unchanged.
        float autoWeight = 1.0f;
        if (layer.m_StateMachineIndex < m_Memory.memory->m_StateMachineCount)
        {
            const stridel::StateMachineMemory& memory = *m_Memory.memory->m_StateMachineMemory[layer.m_StateMachineIndex];
            if (layer.m_StateMachineSynchronizedLayerIndex < memory.m_SynchronizedLayerCount)
                autoWeight = memory.m_SynchronizedLayerAutoWeightArray[layer.m_StateMachineSynchronizedLayerIndex];
        }
        m_LayerMixer->SetInputWeight(static_cast<int32_t>(i), i == 0 ? 1.0f : weight * autoWeight);
        m_LayerMixer->SetLayerWeight(static_cast<int32_t>(i), weight);
        m_LayerMixer->SetLayerAdditive(static_cast<int32_t>(i), layer.m_LayerBlendingMode == 1);
    }
}

// Gives null for an index out of range and also for a slot no layer has filled, so callers test
// the result in both cases.
AnimationStateMachineMixerPlayable* AnimatorControllerPlayable::GetStateMachineMixer(uint32_t stateMachine, uint32_t motionSet) const
{
    if (stateMachine >= m_StateMachineMixers.size() || motionSet >= m_StateMachineMixers[stateMachine].size())
        return nullptr;
    return static_cast<AnimationStateMachineMixerPlayable*>(m_StateMachineMixers[stateMachine][motionSet]);
}

// Binds the clips of the current and next states to the trees again, without evaluating anything.
// The state indices come from the memory, so they must belong to the controller the graph was
// built for.
void AnimatorControllerPlayable::RefreshStateClips()
{
    if (!IsValid())
        return;
    const stridel::ControllerConstant& constant = *m_Memory.constant;
    for (uint32_t j = 0; j < m_StateMachineMixers.size(); ++j)
    {
        const stridel::StateMachineConstant* machine = constant.m_StateMachineArray[j];
        const stridel::StateMachineMemory& memory = *m_Memory.memory->m_StateMachineMemory[j];
        if (machine == nullptr)
            continue;
        for (uint32_t m = 0; m < m_StateMachineMixers[j].size(); ++m)
        {
            AnimationStateMachineMixerPlayable* mixer = GetStateMachineMixer(j, m);
            if (mixer == nullptr)
                continue;
            for (int side = 1; side >= 0; --side)
            {
                // When the pose sits on input 0, it stands in for the current state and there is
                // no tree on that side to bind.
                if (side == 0 && mixer->GetPoseInputIndex() == 0)
                    continue;
                const stridel::StateConstant* state =
                    machine->m_StateConstantArray[side == 0 ? memory.m_CurrentStateIndex : memory.m_NextStateIndex];
                // The input may hold something other than a blend tree; the cast then gives null
                // and that side is left as it is.
                auto* tree = dynamic_cast<AnimationBlendTreePlayable*>(GetMotionPlayable(*mixer, side == 0));
                if (state != nullptr && tree != nullptr)
                    BindStateMotions(tree, stridel::GetStateBlendTree(*state, m), state, m_Clips.data(), static_cast<uint32_t>(m_Clips.size()));
            }
        }
    }
}

// Ends the first-evaluation phase after a frame. Only kFirstEvaluation moves on to
// kEvaluatedBefore, so calling this again, or in another phase, changes nothing.
void AnimatorControllerPlayable::EndControllerFrame()
{
    if (IsValid() && m_Memory.memory->m_FirstEval == stridel::kFirstEvaluation)
        m_Memory.memory->m_FirstEval = stridel::kEvaluatedBefore;
}

// Replaces the controller memory with a copy held in one block. Nothing happens if it is compact
// already, which a nonzero compactSize tells. If the copy fails, the old memory stays in use,
// because it is destroyed only once the copy exists.
void AnimatorControllerPlayable::CompactControllerMemory(RuntimeBaseAllocator& alloc)
{
    if (!IsValid() || m_Memory.compactSize != 0)
        return;
    size_t size = 0;
    stridel::ControllerMemory* compact = stridel::CopyControllerMemory(m_Memory.memory, alloc, &size);
    if (compact == nullptr)
        return;
    stridel::DestroyControllerMemory(m_Memory.memory, GetAllocator());
    m_Memory.memory = compact;
    // The remembered slots still point into the memory just destroyed, so the next parameter call
    // has to look its slot up again.
    ForgetParameterSlots();
    m_Memory.compactSize = static_cast<uint32_t>(size);
}

// Takes over a saved state as the controller's memory. The caller must pass memory that was saved
// from the same controller, since the layout is not compared with the current constant here. The
// mixers stay, and only their transition state is brought in line. Returns false without a
// controller constant or when a copy cannot be made.
bool AnimatorControllerPlayable::RestoreControllerMemory(const stridel::ControllerMemory& saved, RuntimeBaseAllocator& alloc)
{
    if (m_Memory.constant == nullptr)
        return false;
    size_t size = 0;
    // Copied before the old memory is freed, so a failure here leaves the running state as it was,
    // and saved may even be that same memory.
    stridel::ControllerMemory* copy = stridel::CopyControllerMemory(&saved, alloc, &size);
    if (copy == nullptr)
        return false;
    FreeMemoryBlock();
    ForgetParameterSlots();
    // The copy lives in the node's allocator from now on, as one block.
    if (&alloc != &GetAllocator())
    {
        stridel::ControllerMemory* own = stridel::CopyControllerMemory(copy, GetAllocator(), &size);
        alloc.Deallocate(copy);
        copy = own;
        if (copy == nullptr)
            return false;
    }
    m_Memory.memory = copy;
    m_Memory.compactSize = static_cast<uint32_t>(size);
    // This makes PrepareFrame skip the evaluation until an update is forced, so the restored state
    // is not advanced at once.
    m_Memory.memory->m_StateRestored = true;
    // Every state machine's own mixers follow its own restored transition state.
    for (uint32_t j = 0; j < m_StateMachineMixers.size() && j < m_Memory.memory->m_StateMachineCount; ++j)
    {
        const stridel::StateMachineMemory& memory = *m_Memory.memory->m_StateMachineMemory[j];
        const stridel::StateMachineOutput& output = *m_Memory.workspace->m_StateMachineOutput[j];
        for (uint32_t m = 0; m < m_StateMachineMixers[j].size(); ++m)
            if (AnimationStateMachineMixerPlayable* mixer = GetStateMachineMixer(j, m))
                SyncTransitionState(*mixer, memory.m_InterruptionFrozen, output.m_IKOnFeet);
    }
    return true;
}

// Rejects a bad layer index with a warning, but stays silent when the node has no valid data,
// since then no index could be right. With 2 layers, 0 and 1 pass while -1 and 2 warn.
bool AnimatorControllerPlayable::CheckLayerIndex(int32_t layer) const
{
    if (!IsValid())
        return false;
    if (layer >= 0 && layer < GetLayerCount())
        return true;
    WarningStringObject(ctrlplayable_detail::FormatControllerMessage(kInvalidLayerIndexWarning, layer).c_str(), m_Controller != nullptr ? m_Controller->GetInstanceID() : 0);
    return false;
}

int32_t AnimatorControllerPlayable::GetLayerCount() const
{
    return IsValid() ? static_cast<int32_t>(m_Memory.constant->m_LayerArray.m_Count) : 0;
}

// Layers can share a machine, so different layer indices may give the same pointer. Unlike
// CheckLayerIndex, this answers null for a bad index without a warning, which suits internal
// callers.
const stridel::StateMachineConstant* AnimatorControllerPlayable::GetLayerStateMachine(int32_t layer) const
{
    if (!IsValid() || layer < 0 || layer >= GetLayerCount())
        return nullptr;
    return m_Memory.constant->m_StateMachineArray[m_Memory.constant->m_LayerArray[static_cast<uint32_t>(layer)]->m_StateMachineIndex];
}

stridel::StateMachineMemory* AnimatorControllerPlayable::GetLayerStateMachineMemory(int32_t layer) const
{
    if (!IsValid() || layer < 0 || layer >= GetLayerCount())
        return nullptr;
    const uint32_t j = m_Memory.constant->m_LayerArray[static_cast<uint32_t>(layer)]->m_StateMachineIndex;
    return j < m_Memory.memory->m_StateMachineCount ? m_Memory.memory->m_StateMachineMemory[j].Get() : nullptr;
}

bool AnimatorControllerPlayable::IsLayerInTransition(int32_t layer) const
{
    const stridel::StateMachineMemory* memory = GetLayerStateMachineMemory(layer);
    return memory != nullptr && memory->m_InTransition;
}

// Fills out from two sources: IDs, speed, tag and loop flag come from the state's constant, while
// time, duration and speed modifier come from the running memory. On false, out is left untouched.
// The normalized time is the one stored as the previous time in each slot.
bool AnimatorControllerPlayable::GetLayerStateInfo(int32_t layer, int32_t which, AnimationPlayableStateInfo& out) const
{
    if (!CheckLayerIndex(layer))
        return false;
    const stridel::StateMachineConstant* machine = GetLayerStateMachine(layer);
    const stridel::StateMachineMemory* memory = GetLayerStateMachineMemory(layer);
    if (machine == nullptr || memory == nullptr)
        return false;
    uint32_t index = 0;
    float time = 0.0f, duration = 0.0f, modifier = 0.0f;
    switch (which)
    {
    case kCurrentStateSlot:
        index = memory->m_CurrentStateIndex, time = memory->m_CurrentStatePreviousTime, duration = memory->m_CurrentStateDuration,
        modifier = memory->m_CurrentStateSpeedModifier;
        break;
    case kNextStateSlot:
        // The next state's fields have a meaning only during a transition. The exit and
        // interrupted slots have no such test, so their callers must know that those slots are
        // current, as SendBehaviourMessages does from the message bits.
        if (!memory->m_InTransition)
            return false;
        index = memory->m_NextStateIndex, time = memory->m_NextStatePreviousTime, duration = memory->m_NextStateDuration,
        modifier = memory->m_NextStateSpeedModifier;
        break;
    case kExitStateSlot:
        index = memory->m_ExitStateIndex, time = memory->m_ExitStatePreviousTime, duration = memory->m_ExitStateDuration,
        modifier = memory->m_ExitStateSpeedModifier;
        break;
    case kInterruptedStateSlot:
        index = memory->m_InterruptedStateIndex, time = memory->m_InterruptedStatePreviousTime,
        duration = memory->m_InterruptedStateDuration, modifier = memory->m_InterruptedStateSpeedModifier;
        break;
    default:
        return false;
    }
    const stridel::StateConstant* state = machine->m_StateConstantArray[index];
    if (state == nullptr)
        return false;
    out.nameID = state->m_NameID;
    out.pathID = state->m_PathID;
    out.fullPathID = state->m_FullPathID;
    out.normalizedTime = time;
    out.duration = duration;
    out.speed = state->m_Speed;
    out.speedModifier = modifier;
    out.tagID = state->m_TagID;
    out.loop = state->m_Loop;
    return true;
}

// Creates one instance per behaviour listed in the controller. A true result does not mean that
// something was created just now: it also comes back when the data is not valid or the instances
// exist already. False means that the controller lists no behaviours, that scripting is not
// running, or that a reset during creation undid the work.
bool AnimatorControllerPlayable::CreateStateMachineBehaviours()
{
    if (!IsValid() || !m_BehaviourIDs.empty())
        return true;
    m_Messenger.controllerPlayable = GetPlayableHandle(this);
    if (m_Controller == nullptr || m_Controller->GetStateMachineBehaviours().empty())
        return false;
    const StateMachineBehaviourServices* services = GetStateMachineBehaviourServices();
    if (services == nullptr)
    {
        ctrlplayable_detail::ReportBehavioursWithoutScripting();
        return false;
    }
    const dynamic_array<int32_t>& source = m_Controller->GetStateMachineBehaviours();
    m_BehaviourIDs.reserve(source.size());
    // Keeps what the last call left in it, so the error below can name the behaviour whose Awake
    // caused the reset.
    char className[256] = {};
    // Read the controller's list afresh each step: a clone's Awake may reset the Animator and so the controller.
    for (size_t i = 0; m_Controller != nullptr && i < m_Controller->GetStateMachineBehaviours().size(); ++i)
        m_BehaviourIDs.push_back(services->instanceForAnimator(m_Controller->GetStateMachineBehaviours()[i], className, sizeof(className)));
    // An Awake that reset the Animator has taken away the controller or its data. The instances
    // made so far belong to nothing any more, so they are destroyed and the list ends up empty.
    const bool reset = m_Controller == nullptr || m_Controller->GetStateMachineBehaviours().empty() || !IsValid();
    if (reset && !m_BehaviourIDs.empty())
    {
        DestroyStateMachineBehaviours();
        ReleaseControllerData();
        ErrorString(ctrlplayable_detail::FormatControllerMessage(
            "An animator Reset was caused during %s::Awake. This will lead to undefined behaviour", static_cast<const char*>(className))
                        .c_str());
    }
    return !m_BehaviourIDs.empty();
}

// Destroys the instances when scripting is running and otherwise only forgets their IDs. Either
// way the list is empty afterwards, which lets CreateStateMachineBehaviours start again.
void AnimatorControllerPlayable::DestroyStateMachineBehaviours()
{
    if (const StateMachineBehaviourServices* services = GetStateMachineBehaviourServices())
    {
        // Taken out first: a destroyed behaviour's callbacks must not find itself in the list. The swap trades labels
        // too, and the list lives as long as the controller: a temporary label here would put it in frame memory.
        dynamic_array<int32_t> behaviours(m_BehaviourIDs.get_memory_label());
        behaviours.swap(m_BehaviourIDs);
        for (int32_t id : behaviours)
            services->destroyInstance(id);
    }
    m_BehaviourIDs.clear_dealloc();
}

const StateMachineBehaviourVectorDescription& AnimatorControllerPlayable::GetBehaviourVectorDescription() const
{
    const StateMachineBehaviourVectorDescription* description =
        m_Controller != nullptr ? m_Controller->GetBehaviourVectorDescription() : nullptr;
    return description != nullptr ? *description : ctrlplayable_detail::NoBehaviourRanges();
}

void AnimatorControllerPlayable::SendStateMachineMessage(uint32_t fullPathID, bool, uint32_t layerIndex, uint32_t message)
{
    if (const StateMachineBehaviourServices* services = GetStateMachineBehaviourServices())
        services->sendStateMachineMessage(m_Messenger, fullPathID, static_cast<int32_t>(layerIndex), static_cast<int32_t>(message));
}

// Sends the state messages chosen by mask for one layer, or for all layers when layer is -1. The
// messages were worked out by the last evaluation and wait in the workspace outputs. Returns
// whether any send reported success, and stops early, keeping that answer, once a script has made
// the Animator or this node unusable. Nothing is sent while m_FirstEval is 0.
bool AnimatorControllerPlayable::SendBehaviourMessages(Animator& animator, uint32_t mask, int32_t layer)
{
    const StateMachineBehaviourServices* services = GetStateMachineBehaviourServices();
    if (services == nullptr || !IsValid() || !HasStateMachineBehaviours() || m_Memory.memory->m_FirstEval == 0)
        return false;
    m_Messenger.SetOwner(&animator);
    m_Messenger.controllerPlayable = GetPlayableHandle(this);
    const PlayableHandle handle = m_Messenger.controllerPlayable;
    // A behaviour may disable the Animator or destroy this playable's graph: check before every send.
    const auto canGoOn = [&]() { return animator.IsInitialized() && handle.IsValid() && IsValid(); };
    // Reads the state's data at the time of the send and passes it on in the scripts' form. A slot
    // without a state, such as the next slot outside a transition, sends nothing and counts as not
    // run.
    const auto send = [&](int32_t i, int32_t slot, uint32_t messages) {
        AnimationPlayableStateInfo info;
        if (!GetLayerStateInfo(i, slot, info))
            return false;
        AnimatorStateInfo state;
        state.nameHash = static_cast<int32_t>(info.nameID);
        state.pathHash = static_cast<int32_t>(info.pathID);
        state.fullPathHash = static_cast<int32_t>(info.fullPathID);
        state.normalizedTime = info.normalizedTime;
        state.length = info.duration;
        state.speed = info.speed;
        state.speedMultiplier = info.speedModifier;
        state.tagHash = static_cast<int32_t>(info.tagID);
        state.loop = info.loop ? 1 : 0;
        return services->sendStateMessage(m_Messenger, state, i, static_cast<int32_t>(messages));
    };
    bool anyRan = false;
    const uint32_t machines = static_cast<uint32_t>(m_StateMachineLayers.size());
    for (uint32_t h = 0; h < machines; ++h)
    {
        // Copied: a send may rebuild the controller data this walk reads.
        const std::vector<std::pair<uint32_t, uint32_t>> links = m_StateMachineLayers[h];
        for (const std::pair<uint32_t, uint32_t>& link : links)
        {
            const int32_t i = static_cast<int32_t>(link.first);
            if (layer != -1 && i != layer)
                continue;
            // A rebuild in an earlier send can leave a controller with fewer machines, so h is
            // tested against the present workspace before it is used as an index.
            if (!canGoOn() || h >= m_Memory.workspace->m_StateMachineCount)
                return anyRan;
            // Taken by value, because a send may free or rewrite the workspace while the remaining
            // messages of this step are still to be tested.
            const stridel::StateMachineOutput output = *m_Memory.workspace->m_StateMachineOutput[h];
            // When a transition from A to B completes in this frame, the memory already names B as
            // current and A as the exit state. The messages gathered for A as the current state
            // must therefore read the exit slot. The send stands before the || on purpose: the
            // other way round, one success would skip every later send.
            if ((output.m_CurrentMessages & mask) != 0)
                anyRan = send(i, output.m_TransitionCompleted ? kExitStateSlot : kCurrentStateSlot, output.m_CurrentMessages & mask) || anyRan;
            if (!canGoOn())
                return anyRan;
            if ((output.m_InterruptedMessages & mask) != 0)
                anyRan = send(i, kInterruptedStateSlot, output.m_InterruptedMessages & mask) || anyRan;
            if (!canGoOn())
                return anyRan;
            // The counterpart of the first case: once the transition from A to B is complete, B
            // has moved to the current slot, and the next slot no longer describes it.
            if ((output.m_NextMessages & mask) != 0)
                anyRan = send(i, output.m_TransitionCompleted ? kCurrentStateSlot : kNextStateSlot, output.m_NextMessages & mask) || anyRan;
        }
    }
    return anyRan;
}

// Finds the storage of a parameter and checks that its type is typeA or typeB. Slot is written
// only when the result is kAnimatorParameterSet. The last slot found is remembered, so repeated
// calls with one ID skip the search. That holds only while the controller memory stays where it
// is, hence the ForgetParameterSlots calls wherever it is replaced.
int32_t AnimatorControllerPlayable::FindParameter(uint32_t id, uint32_t typeA, uint32_t typeB, void*& slot) const
{
    if (!IsValid())
        return kAnimatorControllerPlayableInvalid;
    if (id != m_LastParameterID || m_LastParameterSlot == nullptr)
    {
        const stridel::ValueArrayConstant* constant = m_Memory.constant->m_Values.Get();
        const int32_t k = stridel::FindValueIndex(constant, id);
        if (k < 0)
            return kAnimatorParameterNotFound;
        const stridel::ValueConstant& value = constant->m_ValueArray[k];
        stridel::ValueArray& values = *m_Memory.memory->m_Values.Get();
        void* found = nullptr;
        switch (value.m_Type)
        {
        case stridel::kFloatType:
            found = value.m_Index < values.m_FloatCount ? &values.m_FloatValues[value.m_Index] : nullptr;
            break;
        case stridel::kIntType:
            found = value.m_Index < values.m_IntCount ? &values.m_IntValues[value.m_Index] : nullptr;
            break;
        // Triggers are stored among the bools, which is why the bool calls accept both types.
        case stridel::kBoolType:
        case stridel::kTriggerType:
            found = value.m_Index < values.m_BoolCount ? &values.m_BoolValues[value.m_Index] : nullptr;
            break;
        default:
            return kAnimatorParameterTypeMismatch;
        }
        // The parameter is known but its index lies outside the value array. With a matching type
        // that counts as not found; otherwise the mismatch is reported first.
        if (found == nullptr)
            return value.m_Type == typeA || value.m_Type == typeB ? kAnimatorParameterNotFound : kAnimatorParameterTypeMismatch;
        // Remembered before the type check, so a call with the wrong type still saves the next
        // search. GetFloat on an int parameter stores the slot and answers a mismatch, and a
        // GetInteger that follows finds it at once.
        m_LastParameterID = id;
        m_LastParameterType = value.m_Type;
        m_LastParameterSlot = found;
        m_LastParameterIndex = k;
    }
    // Also needed for a remembered slot, because the earlier call may have asked for another type.
    if (m_LastParameterType != typeA && m_LastParameterType != typeB)
        return kAnimatorParameterTypeMismatch;
    slot = m_LastParameterSlot;
    return kAnimatorParameterSet;
}

// Like FindParameter, but refuses a parameter that a curve drives, since the evaluation decides
// its value. The map is read at m_LastParameterIndex, which the call just above has set for this
// ID, so the two must stay in this order. Getters use FindParameter directly and can still read
// such a parameter.
int32_t AnimatorControllerPlayable::FindSettableParameter(uint32_t id, uint32_t typeA, uint32_t typeB, void*& slot) const
{
    const int32_t status = FindParameter(id, typeA, typeB, slot);
    if (status == kAnimatorParameterSet && m_LastParameterIndex >= 0 && static_cast<size_t>(m_LastParameterIndex) < m_ParameterMap.size() &&
        m_ParameterMap[static_cast<size_t>(m_LastParameterIndex)] != -1)
        return kAnimatorParameterControlledByCurve;
    return status;
}

// On failure the value is set to 0, so a caller that ignores the status still reads something
// defined. GetInteger and GetBool do the same with 0 and false.
int32_t AnimatorControllerPlayable::GetFloat(uint32_t id, float& value) const
{
    void* slot = nullptr;
    const int32_t status = FindParameter(id, stridel::kFloatType, stridel::kFloatType, slot);
    value = status == kAnimatorParameterSet ? *static_cast<float*>(slot) : 0.0f;
    return status;
}

int32_t AnimatorControllerPlayable::SetFloat(uint32_t id, float value)
{
    void* slot = nullptr;
    const int32_t status = FindSettableParameter(id, stridel::kFloatType, stridel::kFloatType, slot);
    if (status == kAnimatorParameterSet)
        *static_cast<float*>(slot) = value;
    return status;
}

int32_t AnimatorControllerPlayable::GetInteger(uint32_t id, int32_t& value) const
{
    void* slot = nullptr;
    const int32_t status = FindParameter(id, stridel::kIntType, stridel::kIntType, slot);
    value = status == kAnimatorParameterSet ? *static_cast<int32_t*>(slot) : 0;
    return status;
}

int32_t AnimatorControllerPlayable::SetInteger(uint32_t id, int32_t value)
{
    void* slot = nullptr;
    const int32_t status = FindSettableParameter(id, stridel::kIntType, stridel::kIntType, slot);
    if (status == kAnimatorParameterSet)
        *static_cast<int32_t*>(slot) = value;
    return status;
}

int32_t AnimatorControllerPlayable::GetBool(uint32_t id, bool& value) const
{
    void* slot = nullptr;
    const int32_t status = FindParameter(id, stridel::kBoolType, stridel::kTriggerType, slot);
    value = status == kAnimatorParameterSet && *static_cast<uint8_t*>(slot) != 0;
    return status;
}

// Sets a bool or a trigger after a full lookup and remembers its slot. Only a successful set is
// remembered, so a parameter that a curve drives never gets into this shortcut.
int32_t AnimatorControllerPlayable::SetBoolLookedUp(uint32_t id, bool value)
{
    void* slot = nullptr;
    const int32_t status = FindSettableParameter(id, stridel::kBoolType, stridel::kTriggerType, slot);
    if (status == kAnimatorParameterSet)
    {
        *static_cast<uint8_t*>(slot) = value ? 1 : 0;
        m_LastBoolID = id;
        m_LastBoolSlot = static_cast<uint8_t*>(slot);
    }
    return status;
}

int32_t AnimatorControllerPlayable::ResetTrigger(uint32_t id)
{
    return SetBool(id, false);
}

// A trigger is a bool that the controller clears by itself: it stays set until an evaluation marks
// it as used, and UpdateStateMachines then puts it back to 0. ResetTrigger takes it back before
// that.
int32_t AnimatorControllerPlayable::SetTrigger(uint32_t id)
{
    return SetBool(id, true);
}

// The per-frame step: it begins a new evaluation on the memory, runs the state machines and tells
// the output root what the frame needs. Without valid data or a connected layer mixer there is
// nothing to evaluate.
void AnimatorControllerPlayable::PrepareFrame(TraversalFrame& frame)
{
    if (!IsValid() || GetInputCount() == 0 || GetInput(0).source == nullptr)
        return;
    // A restored state is held as it is. m_ForceUpdate lets one frame through and is cleared
    // below, so each request counts once.
    if (!m_ForceUpdate && m_Memory.memory->m_StateRestored)
        return;
    m_ForceUpdate = false;
    stridel::BeginControllerMemoryEvaluation(*m_Memory.memory, static_cast<float>(frame.deltaTime));
    UpdateStateMachines(static_cast<float>(frame.deltaTime));
    // Both flags go to the output root, which stands for the whole tree. The bindings are tested
    // after the update, because evaluating the machines can change which clips are bound.
    if (AnimationPlayable* root = FindOutputRoot(*this))
    {
        if (GetBindingsDirty() || !GetBindingsAllocated() || GetRebindSubtree())
            root->SetRebindSubtree(true);
        if (GetNeedsCapturePass())
            root->SetNeedsCapturePass(true);
    }
}

// The subgraph, the behaviours and the controller data belong to this node and would outlive it
// without these calls. The base teardown runs once they are gone.
void AnimatorControllerPlayable::BeforeDestroy()
{
    DestroyControllerGraph();
    DestroyStateMachineBehaviours();
    ReleaseControllerData();
    AnimationPlayable::BeforeDestroy();
}

// Runs the base pass with this node's own defaults and with the curves that drive parameters
// switched on in the mask. The values are then copied back, so the next state machine update sees
// them. Without driven parameters the map is empty and only the defaults differ from the base
// pass.
void AnimatorControllerPlayable::ProcessRootMotion(const AnimationEvalConstant& constant, const AnimationEvalInput& input,
    AnimationEvalOutputRef& output)
{
    AnimationEvalInput withDefaults = input;
    if (m_ParameterValues != nullptr)
        withDefaults.overrideDefaults = m_ParameterValues;
    stridel::ValueArray* values = output.output != nullptr ? output.output->m_Values : nullptr;
    if (!m_ParameterMap.empty() && IsValid())
    {
        // The curves that drive parameters are evaluated in this pass, from the parameters' defaults up.
        auto* mask = const_cast<stridel::ValueArrayMask*>(input.mask);
        const stridel::ValueArrayConstant& parameters = *m_Memory.constant->m_Values.Get();
        const stridel::ValueArray& defaults = *m_Memory.constant->m_DefaultValues.Get();
        for (uint32_t k = 0; k < parameters.m_Count && k < m_ParameterMap.size(); ++k)
        {
            // The map leads from parameter index to float curve index. If m_ParameterMap[2] is 7,
            // mask entry 7 is switched on, and value 7 starts from the default of parameter 2,
            // provided that the parameter is a float. An entry of -1 means no curve.
            const int32_t f = m_ParameterMap[k];
            if (f < 0)
                continue;
            if (mask != nullptr && static_cast<uint32_t>(f) < mask->m_FloatCount)
                mask->m_FloatValues[f] = 1;
            const stridel::ValueConstant& parameter = parameters.m_ValueArray[k];
            if (values != nullptr && parameter.m_Type == stridel::kFloatType && static_cast<uint32_t>(f) < values->m_FloatCount &&
                parameter.m_Index < defaults.m_FloatCount)
                values->m_FloatValues[f] = defaults.m_FloatValues[parameter.m_Index];
        }
        withDefaults.maskedFloats = true;
    }
    // The values must be seeded before this call and copied back after it: the curves write on top
    // of the seeds, and before the pass there is no result to copy.
    AnimationPlayable::ProcessRootMotion(constant, withDefaults, output);
    if (!m_ParameterMap.empty() && values != nullptr)
        CopyAnimatedParametersBack(*values);
}

// Writes the evaluated curves into the live parameters. The two indices differ: f counts the
// Animator's float curves, while m_Index counts the controller's float parameters. Parameters of
// other types may be in the map but keep their value.
void AnimatorControllerPlayable::CopyAnimatedParametersBack(const stridel::ValueArray& evaluated)
{
    if (!IsValid())
        return;
    const stridel::ValueArrayConstant& parameters = *m_Memory.constant->m_Values.Get();
    stridel::ValueArray& current = *m_Memory.memory->m_Values.Get();
    for (uint32_t k = 0; k < parameters.m_Count && k < m_ParameterMap.size(); ++k)
    {
        const int32_t f = m_ParameterMap[k];
        const stridel::ValueConstant& parameter = parameters.m_ValueArray[k];
        if (f >= 0 && parameter.m_Type == stridel::kFloatType && static_cast<uint32_t>(f) < evaluated.m_FloatCount &&
            parameter.m_Index < current.m_FloatCount)
            current.m_FloatValues[parameter.m_Index] = evaluated.m_FloatValues[f];
    }
}

// The counterpart of ProcessRootMotion in the same frame. Here the mask entries of the driven
// parameters are switched off, so that those curves are not evaluated a second time. The mask is
// the caller's own and is edited in place, which is why each pass sets the entries it needs
// instead of relying on their earlier state.
void AnimatorControllerPlayable::ProcessAnimation(const AnimationEvalConstant& constant, const AnimationEvalInput& input,
    AnimationEvalOutputRef& output)
{
    AnimationEvalInput withDefaults = input;
    if (m_ParameterValues != nullptr)
        withDefaults.overrideDefaults = m_ParameterValues;
    if (!m_ParameterMap.empty())
    {
        // Already evaluated in the root-motion pass.
        auto* mask = const_cast<stridel::ValueArrayMask*>(input.mask);
        for (int32_t f : m_ParameterMap)
            if (f >= 0 && mask != nullptr && static_cast<uint32_t>(f) < mask->m_FloatCount)
                mask->m_FloatValues[f] = 0;
        withDefaults.maskedFloats = true;
    }
    AnimationPlayable::ProcessAnimation(constant, withDefaults, output);
}

void AnimatorControllerPlayable::CollectAnimationClips(dynamic_array<AnimationClip*>& clips)
{
    if (!IsValid())
        return;
    for (AnimationClip* clip : m_Clips)
        if (clip != nullptr)
            clips.push_back(clip);
}

// Passes the request to every state machine mixer under the layer mixer. The flag is cleared even
// when nothing could be captured, so an old request does not linger into the next frame.
void AnimatorControllerPlayable::CapturePose(const AnimationEvalConstant& constant, const stridel::AnimationEvalOutput* output)
{
    if (IsValid() && GetInputCount() > 0 && m_LayerMixer != nullptr)
        for (int32_t i = 0; i < m_LayerMixer->GetInputCount(); ++i)
            if (AnimationPlayable* mixer = ResolveAnimationInput(*m_LayerMixer, i))
                mixer->CapturePose(constant, output);
    SetNeedsCapturePass(false);
}

// Gathers the clip events of this frame, each with its share in the final pose. A share is the
// product of incoming weight, layer weight, mixer input weight and clip weight: 1 × 0.5 × 0.4 ×
// 0.5 gives 0.1. It reads the messages and weights of the last state machine update, so it has to
// run after that update and before the next.
void AnimatorControllerPlayable::CollectClipEvents(dynamic_array<ClipPlayableEventRecord>& records, float weight)
{
    if (!IsValid() || m_LayerMixer == nullptr)
        return;
    const stridel::ControllerConstant& constant = *m_Memory.constant;
    for (uint32_t i = 0; i < constant.m_LayerArray.m_Count && static_cast<int32_t>(i) < m_LayerMixer->GetLayerCount(); ++i)
    {
        const stridel::LayerConstant& layer = *constant.m_LayerArray[i];
        AnimationStateMachineMixerPlayable* mixer = GetStateMachineMixer(layer.m_StateMachineIndex, layer.m_StateMachineSynchronizedLayerIndex);
        if (mixer == nullptr || layer.m_StateMachineIndex >= m_Memory.workspace->m_StateMachineCount)
            continue;
        const stridel::StateMachineOutput& output = *m_Memory.workspace->m_StateMachineOutput[layer.m_StateMachineIndex];
        const float w = m_LayerMixer->GetLayerWeight(static_cast<int32_t>(i));
        if (w == 0.0f)
            continue;
        const float d = w * weight;
        for (int32_t side = 0; side < 2; ++side)
        {
            // With the pose on input 0, the current state's tree is not playing and has no events
            // to give.
            if (side == 0 && mixer->GetPoseInputIndex() == 0)
                continue;
            auto* tree = dynamic_cast<AnimationBlendTreePlayable*>(GetMotionPlayable(*mixer, side == 0));
            if (tree == nullptr)
                continue;
            const float c = mixer->GetInputWeight(side);
            const uint32_t g = side == 0 ? output.m_CurrentMessages : output.m_NextMessages;
            // Stops before the last input, which NewBlendTree keeps for the pose.
            for (int32_t k = 0; k + 1 < tree->GetInputCount(); ++k)
            {
                auto* clip = dynamic_cast<AnimationClipPlayable*>(tree->GetInput(k).source);
                if (clip == nullptr)
                    continue;
                const float u = tree->GetInputWeight(k);
                const float t = d * c;
                // A clip without weight in its tree fires nothing, but it is told the weight of
                // its side of the transition if that is above 0.
                if (u == 0.0f)
                {
                    if (t > 0.0f)
                        clip->SetEventWeight(t);
                    continue;
                }
                const float v = t * u;
                // Entering and exiting states are collected even at weight 0. A state entered at
                // the very start of a transition has a mixer weight of 0, and its first events
                // would otherwise be lost. A state being exited reports weight 0 whatever its real
                // share is.
                if ((g & (kOnStateEnter | kOnStateExit)) != 0 || v != 0.0f)
                    clip->CollectClipEvents(records, (g & kOnStateExit) != 0 ? 0.0f : v);
            }
        }
    }
}

// The listener comes as a void pointer and must really be a ControllerUserList, as the cast cannot
// check it. A null listener is skipped here but still passed to the base.
void AnimatorControllerPlayable::AddObjectUsers(void* listener)
{
    if (m_Controller != nullptr && listener != nullptr)
        m_Controller->GetUsers().AddUser(*static_cast<ControllerUserList*>(listener));
    AnimationPlayable::AddObjectUsers(listener);
}

// Connects the controller to one Animator's set of curves: it hands out the layer masks, finds the
// parameters that curves drive and prepares the default values for the passes. Does nothing if
// bindings exist already. Without a controller it returns before MarkAllocated, so a later call
// can still do the work.
void AnimatorControllerPlayable::AllocateBindings(const AnimationEvalConstant& constant)
{
    if (GetBindingsAllocated() || m_Controller == nullptr)
        return;
    if (IsValid() && m_LayerMixer != nullptr)
    {
        const stridel::ControllerConstant& controller = *m_Memory.constant;
        for (uint32_t i = 0; i < controller.m_LayerArray.m_Count; ++i)
        {
            const stridel::LayerConstant& layer = *controller.m_LayerArray[i];
            m_LayerMixer->SetLayerMasks(static_cast<int32_t>(i), layer.m_BodyMask, layer.m_SkeletonMask.Get());
        }
    }
    // Parameters that a curve of the Animator itself drives (path 0, the Animator's class, the parameter's name).
    m_ParameterMap.clear_dealloc();
    // Slots remembered so far were checked against the old map; a parameter may be driven by a
    // curve from now on.
    ForgetParameterSlots();
    const stridel::ValueArrayConstant* parameters = IsValid() ? m_Memory.constant->m_Values.Get() : nullptr;
    if (parameters != nullptr && parameters->m_Count > 0)
    {
        bool any = false;
        // One entry per parameter, -1 where no curve drives it. If two bindings name the same
        // parameter, the later one stays.
        m_ParameterMap.resize(parameters->m_Count, -1);
        const int32_t animatorType = Animator::GetClassTypeStatic()->persistentTypeID;
        for (uint64_t i = 0; i < constant.floatBindingCount; ++i)
        {
            const GenericBinding& binding = constant.floatBindings[i];
            if (binding.path != 0 || binding.typeID != animatorType || binding.customType != 0)
                continue;
            // Any parameter type is mapped, so its setters answer 16; only a float takes the curve's value over.
            const int32_t k = stridel::FindValueIndex(parameters, binding.attribute);
            if (k >= 0)
            {
                m_ParameterMap[static_cast<size_t>(k)] = static_cast<int32_t>(i);
                any = true;
            }
        }
        // Emptied when no curve matched, because the passes take a map that is not empty as the
        // sign that driven parameters exist.
        if (!any)
            m_ParameterMap.clear_dealloc();
    }
    if (IsValid() && constant.valueConstant != nullptr)
    {
        // A private copy of the Animator's defaults, so the values written below do not reach the
        // shared ones. The passes use it as overrideDefaults when it exists.
        m_ParameterValues = stridel::CreateValueArray(constant.valueConstant, GetAllocator());
        if (m_ParameterValues != nullptr && constant.defaultValues != nullptr)
            stridel::ValueArrayCopy(constant.defaultValues, m_ParameterValues);
        const stridel::ValueArray& current = *m_Memory.memory->m_Values.Get();
        for (size_t k = 0; m_ParameterValues != nullptr && k < m_ParameterMap.size(); ++k)
        {
            const int32_t f = m_ParameterMap[k];
            // Reading parameters needs no null test here: the map has entries only if parameters
            // was not null. A driven float starts from its live value, so a value set by a script
            // earlier is where the curve's default begins.
            const uint32_t index = parameters->m_ValueArray[k].m_Index;
            if (f >= 0 && parameters->m_ValueArray[k].m_Type == stridel::kFloatType &&
                static_cast<uint32_t>(f) < m_ParameterValues->m_FloatCount && index < current.m_FloatCount)
                m_ParameterValues->m_FloatValues[f] = current.m_FloatValues[index];
        }
    }
    // Behaviours hear the Animator these bindings were made for, from the first evaluation on.
    m_Messenger.SetOwner(constant.animator);
    MarkAllocated();
}

// Undoes AllocateBindings and does nothing if there are no bindings. Emptying the map makes all
// parameters settable again. The messenger lets go of the Animator, which may not outlive these
// bindings.
void AnimatorControllerPlayable::DeallocateBindings()
{
    if (!GetBindingsAllocated())
        return;
    m_ParameterMap.clear_dealloc();
    ForgetParameterSlots();
    if (m_ParameterValues != nullptr)
        stridel::DestroyValueArray(m_ParameterValues, GetAllocator());
    m_ParameterValues = nullptr;
    m_Messenger.SetOwner(nullptr);
    MarkDeallocated();
}
