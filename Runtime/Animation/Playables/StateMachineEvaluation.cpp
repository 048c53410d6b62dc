/*
 * Advances a layered animation state machine by one step and turns the result into mixer weights.
 * EvaluateStateMachine first advances the current state, then tests transition lists against the
 * time span just covered, then advances the next state and blends the two, and finally promotes
 * the next state once the transition is complete. What must last between calls lives in
 * StateMachineMemory, including flags that one call raises for a later step or the next call.
 * Parameters are only read here: used triggers are flagged in the workspace. The sender can end an
 * evaluation early, so it is asked again after steps that may have messaged it.
 */
#include "Runtime/Animation/Playables/StateMachineEvaluation.h"

#include <cmath>
#include <limits>
#include <typeinfo>

#include "Runtime/Animation/Playables/AnimationStateMachineMixers.h"

namespace stridel
{
namespace smeval_detail
{
enum class Side
{
    current,
    next,
};

// The type and index may be filled in while found is still false, so test found before using the
// rest. Floats and ints arrive in number, bools and triggers in set.
struct FoundValue
{
    uint32_t type = kUnsetType;
    float number = 0.0f;
    bool set = false;
    uint32_t index = 0;
    bool found = false;
};

// Looks the id up in the constant, then reads the value from the array that matches its type. Id 0
// stands for no parameter. A missing table, an unknown id, an index past the array or an unhandled
// type all leave found false.
FoundValue ReadParameter(const ValueArrayConstant* constant, const ValueArray* values, uint32_t id)
{
    FoundValue result;
    if (constant == nullptr || values == nullptr || id == 0)
        return result;
    const int32_t k = FindValueIndex(constant, id);
    if (k < 0)
        return result;
    const ValueConstant& value = constant->m_ValueArray[k];
    result.type = value.m_Type;
    result.index = value.m_Index;
    switch (value.m_Type)
    {
    case kFloatType:
        if (value.m_Index >= values->m_FloatCount)
            return result;
        result.number = values->m_FloatValues[value.m_Index];
        break;
    case kIntType:
        if (value.m_Index >= values->m_IntCount)
            return result;
        // Ints share the float field so that conditions can compare both kinds with one float
        // threshold.
        result.number = static_cast<float>(values->m_IntValues[value.m_Index]);
        break;
    case kBoolType:
    // Triggers are stored in the bool array, so a trigger's index is also a bool index.
    case kTriggerType:
        if (value.m_Index >= values->m_BoolCount)
            return result;
        result.set = values->m_BoolValues[value.m_Index] != 0;
        break;
    default:
        return result;
    }
    result.found = true;
    return result;
}

// A parameter that exists with a type other than float is treated like a missing one and yields
// the fallback.
float FloatParameterOr(const ValueArrayConstant* constant, const ValueArray* values, uint32_t id, float fallback)
{
    const FoundValue value = ReadParameter(constant, values, id);
    return value.found && value.type == kFloatType ? value.number : fallback;
}

// The motion set is not checked against the mixer array, so callers keep it below MotionSetCount.
AnimationStateMachineMixerPlayable* MixerOf(const StateMachineOutput& output, uint32_t motionSet)
{
    return output.m_Mixers != nullptr ? static_cast<AnimationStateMachineMixerPlayable*>(output.m_Mixers[motionSet]) : nullptr;
}

// Null covers three cases that callers treat alike: no mixer, nothing connected on that side, or a
// playable that is not a blend tree.
AnimationBlendTreePlayable* MotionOf(const StateMachineOutput& output, uint32_t motionSet, Side side)
{
    AnimationStateMachineMixerPlayable* mixer = MixerOf(output, motionSet);
    Playable* motion = mixer != nullptr ? GetMotionPlayable(*mixer, side == Side::current) : nullptr;
    // The class is final: an exact type check is enough (a frozen pose sits on the current side while interrupted).
    return motion != nullptr && typeid(*motion) == typeid(AnimationBlendTreePlayable) ? static_cast<AnimationBlendTreePlayable*>(motion) : nullptr;
}

// Takes the smaller count so that loops over motion sets stay inside both the constant's and the
// memory's layers.
uint32_t MotionSetCount(const StateMachineConstant& constant, const StateMachineMemory& memory)
{
    return constant.m_SynchronizedLayerCount < memory.m_SynchronizedLayerCount ? constant.m_SynchronizedLayerCount
                                                                                : memory.m_SynchronizedLayerCount;
}

// Callers only ask whether the result is zero. A frozen pose has no blend tree to count, so it
// reports 1 and the current side still takes part in the blend.
uint32_t CountWeightedMotionInputs(const StateMachineOutput& output, const StateMachineMemory& memory, uint32_t motionSet, Side side)
{
    if (side == Side::current && memory.m_InterruptionFrozen)
        return 1;
    AnimationBlendTreePlayable* motion = MotionOf(output, motionSet, side);
    if (motion == nullptr)
        return 0;
    uint32_t count = 0;
    for (int32_t i = 0; i < motion->GetInputCount(); ++i)
        if (motion->GetInputWeight(i) != 0.0f)
            ++count;
    return count;
}

// Connects the state's clips to the motion of each set. It has to run before EvaluateState
// whenever the state on that side changes, because the weights are written to the inputs bound
// here.
void PrepareStateMotions(const StateMachineConstant& constant, const StateMachineInput& input, const StateMachineOutput& output,
    const StateMachineMemory& memory, uint32_t stateIndex, Side side)
{
    const StateConstant* state = constant.m_StateConstantArray[stateIndex];
    for (uint32_t i = 0; i < MotionSetCount(constant, memory); ++i)
        BindStateMotions(MotionOf(output, i, side), state != nullptr ? GetStateBlendTree(*state, i) : nullptr, state, input.clips,
            input.clipCount);
}

// The sign comes from the input speed and the parameter alone, as the state's own speed enters by
// magnitude. Input speed 1, parameter -2 and state speed -0.5 give -1. The modifier receives just
// the parameter, -2 here.
float GetStateSpeed(const StateConstant& state, const StateMachineInput& input, const ValueArrayConstant* values, float* modifier)
{
    const float parameter = FloatParameterOr(values, input.values, state.m_SpeedParamID, 1.0f);
    if (modifier != nullptr)
        *modifier = parameter;
    return input.speed * parameter * std::fabs(state.m_Speed);
}

// Sets the clip weights of each motion set and returns the length of one cycle before speed is
// applied, mixed from the sets' own lengths. The result is 0 when no set contributes a length.
float ComputeStateBaseDuration(const StateConstant& state, const StateMachineInput& input, const StateMachineOutput& output,
    const StateMachineMemory& memory, StateMachineWorkspace& workspace, uint32_t motionSets, Side side)
{
    const ValueArrayConstant* values = workspace.m_ValuesConstant;
    const FoundValue mirrorValue = ReadParameter(values, input.values, state.m_MirrorParamID);
    // Only a bool parameter can override the state's mirror flag; a trigger or a number is
    // ignored.
    const bool mirror = mirrorValue.found && mirrorValue.type == kBoolType ? mirrorValue.set : state.m_Mirror;
    float cycleOffset = FloatParameterOr(values, input.values, state.m_CycleOffsetParamID, state.m_CycleOffset);
    cycleOffset = cycleOffset < 0.0f ? 0.0f : (cycleOffset > 1.0f ? 1.0f : cycleOffset);
    float duration = 0.0f;
    for (uint32_t i = 0; i < motionSets; ++i)
    {
        AnimationBlendTreePlayable* motion = MotionOf(output, i, side);
        // Clearing comes before the tree lookup, so a set whose state has no tree ends up with no
        // weighted inputs and is counted as having no motion.
        if (motion != nullptr)
            for (int32_t k = 0; k < motion->GetInputCount(); ++k)
                motion->SetInputWeight(k, 0.0f);
        const BlendTreeConstant* tree = GetStateBlendTree(state, i);
        if (tree == nullptr)
            continue;
        float treeDuration = 0.0f;
        BlendTreeWorkspaceSet* set = workspace.m_BlendTrees;
        // Without a motion or a workspace for this set the length stays 0, though the set still
        // takes its share below.
        if (motion != nullptr && set != nullptr && i < set->m_MotionSetCount)
        {
            BlendTreeWeightInputs weightInputs;
            weightInputs.tree = tree;
            weightInputs.parameters.m_Constant = values;
            weightInputs.parameters.m_Values = input.values;
            weightInputs.scratch = set->m_Workspaces[i];
            if (input.clipLengths != nullptr)
                weightInputs.clips = *input.clipLengths;
            SetBlendTreeWeights(*motion, weightInputs, state, *set->m_Outputs[i], mirror, cycleOffset);
            treeDuration = set->m_Outputs[i]->m_TimingFactor;
        }
        // Later sets cover earlier ones. With timing weights 1 and 0.25 and lengths 2 and 4, the
        // first share is 1 * 0.75 and the second 0.25, so the duration is 1.5 + 1 = 2.5. Without
        // timing weights only set 0 counts.
        float share = input.motionSetTimingWeights != nullptr ? input.motionSetTimingWeights[i] : (i == 0 ? 1.0f : 0.0f);
        for (uint32_t j = i + 1; j < motionSets; ++j)
            if (GetStateBlendTree(state, j) != nullptr)
                share *= 1.0f - (input.motionSetTimingWeights != nullptr ? input.motionSetTimingWeights[j] : 0.0f);
        duration += share * treeDuration;
    }
    (void)memory;
    return duration;
}

// Moves one side forward by a step: it computes the cycle length, derives duration and normalised
// time, then hands both to the clips of each motion set. A null state returns early and leaves
// that side's memory as it was.
void EvaluateState(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
    StateMachineMemory& memory, StateMachineWorkspace& workspace, Side side)
{
    const bool current = side == Side::current;
    const StateConstant* state = constant.m_StateConstantArray[current ? memory.m_CurrentStateIndex : memory.m_NextStateIndex];
    if (state == nullptr)
        return;
    // These references select the side once, so the rest of the function writes to the right half
    // of the memory and output.
    float& previousTime = current ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;
    float& duration = current ? memory.m_CurrentStateDuration : memory.m_NextStateDuration;
    float& speedModifier = current ? memory.m_CurrentStateSpeedModifier : memory.m_NextStateSpeedModifier;
    uint32_t& messages = current ? output.m_CurrentMessages : output.m_NextMessages;
    const uint32_t motionSets = MotionSetCount(constant, memory);

    float base = ComputeStateBaseDuration(*state, input, output, memory, workspace, motionSets, side);
    // A state without any length gets a cycle of one second, which keeps the divisions below
    // finite and lets its time move on.
    if (base == 0.0f)
        base = 1.0f;
    if (!current)
        memory.m_NextStateBaseDuration = base;
    const float speed = GetStateSpeed(*state, input, workspace.m_ValuesConstant, &speedModifier);
    // Duration is positive whatever the direction, and infinite at speed 0, which is why later
    // code tests for infinity. A base of 2 at speed -0.5 lasts 4 seconds; the sign survives in the
    // step.
    duration = speed == 0.0f ? std::numeric_limits<float>::infinity() : base / std::fabs(speed);
    const float step = speed * input.deltaTime / base;

    float t = 0.0f;
    // TryTransitions raises this flag and the next side is evaluated later in the same call, so
    // the start record is used up there.
    if (memory.m_StartPending && input.startRecord != nullptr)
    {
        const float extra = speed < 0.0f ? -input.startRecord->m_ExtraStartTime : input.startRecord->m_ExtraStartTime;
        // The extra time is in seconds and becomes a fraction of this state's cycle: start 0.25
        // plus 0.1 s over a duration of 2 gives 0.3.
        t = input.startRecord->m_NormalizedStartTime + (std::isinf(duration) ? 0.0f : extra / duration);
        // Places the previous time one step back, so the clips see an ordinary span instead of a
        // jump from the state's old time.
        previousTime = t - step;
        memory.m_StartPending = false;
        // Cleared so that a later start does not add the same extra time again.
        input.startRecord->m_ExtraStartTime = 0.0f;
    }
    else
        t = previousTime + step;

    // A float time parameter replaces only the time given to the clips. The state's own time t
    // keeps advancing and is what gets stored and tested against exit times.
    const FoundValue timeParameter = ReadParameter(workspace.m_ValuesConstant, input.values, state->m_TimeParamID);
    const bool driven = timeParameter.found && timeParameter.type == kFloatType;
    for (uint32_t i = 0; i < motionSets; ++i)
    {
        AnimationBlendTreePlayable* motion = MotionOf(output, i, side);
        if (motion == nullptr)
            continue;
        const float clipTime = driven ? timeParameter.number : t;
        const bool weighted = SyncStateClipPlayables(*motion, duration, speedModifier, driven, clipTime, t, previousTime);
        // A state that does not write defaults and has nothing weighted is marked empty on its
        // pose input.
        const bool empty = !state->m_WriteDefaultValues && !weighted;
        SetBlendTreePoseInput(*motion, empty);
        output.m_EmptyState = empty;
    }
    // A message chosen earlier wins: TryTransitions has already set the enter message for a state
    // it starts, so it is not replaced by an update.
    if (messages == kNoStateMachineMessage)
        messages = input.firstEval == kFirstEvaluation ? kEnterMessages : kUpdateMessages;
    // Stored only after the loop, because the clips above still need the old value as the start of
    // their span.
    previousTime = t;
    output.m_IKOnFeet = output.m_IKOnFeet || state->m_IKOnFeet;
}

bool MustStop(const StateMachineInput& input)
{
    return EvaluationAborted(input);
}

// Marks the triggers behind a transition that is being taken. The values are not changed, so a
// later condition in the same evaluation still reads the trigger as set.
void ConsumeTriggers(const ConstantArray<ConditionConstant>& conditions, const StateMachineWorkspace& workspace, const ValueArray* values)
{
    if (workspace.m_TriggerResetFlags == nullptr || values == nullptr)
        return;
    for (uint32_t c = 0; c < conditions.m_Count; ++c)
    {
        const ConditionConstant* condition = conditions[c];
        // A trigger can satisfy no other mode than this one, so other conditions have nothing to
        // consume.
        if (condition == nullptr || condition->m_ConditionMode != kConditionIf)
            continue;
        const FoundValue value = ReadParameter(workspace.m_ValuesConstant, values, condition->m_EventID);
        if (value.found && value.type == kTriggerType && value.index < values->m_BoolCount)
            workspace.m_TriggerResetFlags[value.index] = 1;
    }
}

// An empty list counts as true, which makes a selector transition without conditions an
// unconditional one. A null entry makes the whole list fail.
bool AllConditionsTrue(const ConstantArray<ConditionConstant>& conditions, const ValueArrayConstant* constant, const ValueArray* values)
{
    for (uint32_t c = 0; c < conditions.m_Count; ++c)
    {
        const ConditionConstant* condition = conditions[c];
        if (condition == nullptr || !EvaluateCondition(*condition, constant, values))
            return false;
    }
    return true;
}

// The overshoot is in cycles of the state whose time was tested: how far that time had run past
// the exit time.
struct StartedTransition
{
    bool started = false;
    float overshoot = 0.0f;
};

// List order is priority: the first transition that passes is taken. The count may be shorter than
// the list when only the transitions ahead of a running one may interrupt it. On success the
// memory describes the new transition, but the next state itself is not evaluated yet.
StartedTransition TryTransitions(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
    StateMachineMemory& memory, StateMachineWorkspace& workspace, const ConstantArray<TransitionConstant>& list, uint32_t count,
    const StateTimeRecord& time, int32_t sourceIndex)
{
    for (uint32_t i = 0; i < count && i < list.m_Count; ++i)
    {
        const TransitionConstant* transition = list[i];
        if (transition == nullptr)
            continue;
        const TransitionTest test = EvaluateTransition(*transition, workspace.m_ValuesConstant, input.values, time);
        if (!test.passes)
            continue;
        // Checked before triggers are consumed, so a refused transition to the same state leaves
        // its triggers unmarked. The ban holds only while no transition is running.
        if (!transition->m_CanTransitionToSelf && !memory.m_InTransition && transition->m_DestinationState == memory.m_CurrentStateIndex)
            continue;
        ConsumeTriggers(transition->m_ConditionConstantArray, workspace, input.values);
        memory.m_InTransition = true;
        // Must be set before the destination is resolved, because the selector walk adds its bits
        // to this value: one entry selector turns 1 into 3.
        memory.m_TransitionType = 1;
        memory.m_NextStateIndex = ResolveSelectorStates(constant, input, memory, workspace, transition->m_DestinationState);
        if (MustStop(input))
            return {};
        // Index and source belong together, as GetCurrentTransition needs both to find the
        // transition again. Source -1 stands for the any-state list.
        memory.m_TransitionIndex = static_cast<int32_t>(i);
        memory.m_TransitionSourceStateIndex = sourceIndex;
        memory.m_TransitionDuration = transition->m_TransitionDuration;
        memory.m_TransitionOffset = transition->m_TransitionOffset;
        memory.m_TransitionTime = 0.0f;
        memory.m_TransitionStartTime = transition->m_HasExitTime ? transition->m_ExitTime : time.current;
        memory.m_StartPending = true;
        memory.m_FixedDuration = transition->m_HasFixedDuration;
        if (input.startRecord != nullptr)
        {
            input.startRecord->m_NormalizedStartTime = transition->m_TransitionOffset;
            // Converts the overshoot from cycles to seconds, since the next state may have another
            // length: 0.1 of a 2 second cycle is 0.2 s. An infinite duration would give no usable
            // product, so it counts as 0.
            input.startRecord->m_ExtraStartTime =
                std::isinf(memory.m_CurrentStateDuration) ? 0.0f : test.overshoot * memory.m_CurrentStateDuration;
        }
        output.m_NextMessages = kEnterMessages;
        return {true, test.overshoot};
    }
    return {};
}

// Finds the running transition again from the stored index and source. A negative index, meaning
// no list holds it, returns null before it could be cast to a huge unsigned index.
const TransitionConstant* GetCurrentTransition(const StateMachineConstant& constant, const StateMachineMemory& memory)
{
    if (memory.m_TransitionIndex < 0)
        return nullptr;
    const uint32_t index = static_cast<uint32_t>(memory.m_TransitionIndex);
    if (memory.m_TransitionSourceStateIndex == -1)
        return constant.m_AnyStateTransitionConstantArray[index];
    const StateConstant* source = constant.m_StateConstantArray[static_cast<uint32_t>(memory.m_TransitionSourceStateIndex)];
    return source != nullptr ? source->m_TransitionConstantArray[index] : nullptr;
}

enum class TransitionList
{
    anyState,
    current,
    next,
};

// Where the running transition came from: 0 any state, 1 the current state's list, 2 another state's list.
int32_t InterruptionPriority(int32_t source, int32_t origin)
{
    // The result is the last pass that may run when interruption is ordered, with -1 for no limit.
    // A transition from any state can be cut off only by the any-state pass.
    if (origin == 0)
        return 0;
    switch (source)
    {
    case kInterruptionSource:
        return origin == 1 ? 1 : -1;
    case kInterruptionDestination:
        return origin == 2 ? 1 : -1;
    case kInterruptionSourceThenDestination:
        // Having come from the first list searched, the transition blocks the passes after it;
        // having come from another list, it lets all three passes run.
        return origin == 1 ? 1 : 2;
    case kInterruptionDestinationThenSource:
        return origin == 2 ? 1 : 2;
    default:
        return -1;
    }
}

// Pass 0 is the any-state list and the others are state lists, so 2 means one state list and 3
// means both. An interruption source not named here gives 0, and the running transition cannot be
// interrupted.
uint32_t PassCountFor(const TransitionConstant* running)
{
    if (running == nullptr)
        return 2;
    switch (running->m_InterruptionSource)
    {
    case kInterruptionSource:
    case kInterruptionDestination:
        return 2;
    case kInterruptionSourceThenDestination:
    case kInterruptionDestinationThenSource:
        return 3;
    default:
        return 0;
    }
}

// Maps a pass to a list in the order the running transition asks for. With source then destination
// the passes are any state, current, next; with destination then source the last two trade places.
TransitionList ListOfPass(const TransitionConstant* running, uint32_t pass)
{
    if (pass == 0)
        return TransitionList::anyState;
    if (running == nullptr)
        return TransitionList::current;
    const int32_t source = running->m_InterruptionSource;
    if (pass == 1)
        return source == kInterruptionSource || source == kInterruptionSourceThenDestination ? TransitionList::current : TransitionList::next;
    return source == kInterruptionSourceThenDestination ? TransitionList::next : TransitionList::current;
}

// Input 0 is the current side and input 1 the next. Inputs that the mixer does not have are
// skipped.
void SetMixerWeights(AnimationStateMachineMixerPlayable* mixer, float first, float second)
{
    if (mixer == nullptr)
        return;
    if (mixer->GetInputCount() > 0)
        mixer->SetInputWeight(0, first);
    if (mixer->GetInputCount() > 1)
        mixer->SetInputWeight(1, second);
}
}


// The motion set picks an index and the index picks the tree, so several sets can share one tree.
// A negative index means the state has no tree for that set.
const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSet)
{
    if (motionSet >= state.m_BlendTreeConstantIndexCount || state.m_BlendTreeConstantIndexArray.IsNull())
        return nullptr;
    const int32_t index = state.m_BlendTreeConstantIndexArray[motionSet];
    return index < 0 ? nullptr : state.m_BlendTreeConstantArray[static_cast<uint32_t>(index)];
}

// Without a sender nothing can ask for a stop.
bool EvaluationAborted(const StateMachineInput& input)
{
    return input.sender != nullptr && input.sender->EvaluationMustStop();
}

// An unknown parameter fails each mode, the negated ones included, and so does a parameter whose
// type does not suit the mode.
bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant* constant, const ValueArray* values)
{
    const smeval_detail::FoundValue value = smeval_detail::ReadParameter(constant, values, condition.m_EventID);
    if (!value.found)
        return false;
    const bool boolean = value.type == kBoolType || value.type == kTriggerType;
    const bool number = value.type == kFloatType || value.type == kIntType;
    switch (condition.m_ConditionMode)
    {
    case kConditionIf:
        return boolean && value.set;
    case kConditionIfNot:
        // Bools only: a trigger that is not set does not satisfy this mode.
        return value.type == kBoolType && !value.set;
    case kConditionGreater:
        return number && value.number > condition.m_EventThreshold;
    case kConditionLess:
        return number && value.number < condition.m_EventThreshold;
    case kConditionEquals:
        // Equality is offered for ints alone; a float parameter fails both this mode and the next.
        return value.type == kIntType && value.number == condition.m_EventThreshold;
    case kConditionNotEqual:
        return value.type == kIntType && value.number != condition.m_EventThreshold;
    default:
        return false;
    }
}

// Checks the exit time first, if there is one, and then requires all conditions too. The returned
// overshoot is 0 for a transition without an exit time.
TransitionTest EvaluateTransition(const TransitionConstant& transition, const ValueArrayConstant* constant, const ValueArray* values,
    const StateTimeRecord& time)
{
    // With neither conditions nor an exit time the transition never passes.
    TransitionTest result{transition.m_ConditionConstantArray.m_Count != 0, 0.0f};
    if (transition.m_HasExitTime)
    {
        const float e = transition.m_ExitTime;
        const float c = time.current;
        const float q = time.previous;
        const bool forward = time.direction >= 0.0f;
        // An exit time above 1 is compared with the total time, so it is crossed once rather than
        // in each cycle: exit 2.5 between 2.4 and 2.6 passes with overshoot 0.1.
        if (e > 1.0f)
        {
            // One end of the span is open, so landing exactly on the exit time passes in that step
            // and not again in the next one.
            const bool crossed = forward ? (q < e && e <= c) : (c <= e && e < q);
            if (!crossed)
                return {};
            result = {true, c - e};
        }
        else
        {
            // Up to 1 the exit time recurs in each cycle, so it is tested in the cycle where the
            // step began and in the one where it ended.
            const float iq = std::trunc(q);
            const float ic = std::trunc(c);
            bool crossed = false;
            for (float integer : {iq, ic})
            {
                // Exit 0.1 on a step from 1.9 to 2.15: in cycle 1, 0.9 is already past it; in
                // cycle 2, -0.1 < 0.1 <= 0.15 hits with overshoot 0.05.
                const bool hit = forward ? (q - integer < e && e <= c - integer) : (c - integer <= e && e < q - integer);
                if (hit)
                {
                    crossed = true;
                    result = {true, (c - integer) - e};
                    break;
                }
                // Both times lie in the same cycle, so a second round would repeat the same test.
                if (iq == ic)
                    break;
            }
            if (!crossed)
                return {};
        }
    }
    for (uint32_t c = 0; c < transition.m_ConditionConstantArray.m_Count; ++c)
    {
        const ConditionConstant* condition = transition.m_ConditionConstantArray[c];
        if (condition == nullptr || !EvaluateCondition(*condition, constant, values))
            return {false, result.overshoot};
    }
    return result;
}

// Follows selectors until a real state is reached. Values from kSelectorStateBase upwards name
// selectors, so base + 1 is selector 1. An unset destination, a stop request, a missing selector,
// no passing transition or a cycle all fall back to state 0.
uint32_t ResolveSelectorStates(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineMemory& memory,
    StateMachineWorkspace& workspace, uint32_t destination)
{
    // Each selector can be passed once per walk; more steps than selectors means a cycle.
    for (uint32_t steps = 0; steps <= constant.m_SelectorStateConstantArray.m_Count; ++steps)
    {
        // The unset value lies above the selector base, so it has to be caught before the
        // subtraction turns it into an index.
        if (destination == 0xFFFFFFFFu || smeval_detail::MustStop(input))
            return 0;
        if (destination < kSelectorStateBase)
            return destination;
        const SelectorStateConstant* selector = constant.m_SelectorStateConstantArray[destination - kSelectorStateBase];
        if (selector == nullptr)
            return 0;
        // Bits add up along the walk: starting from 1, an entry selector gives 3 and another kind
        // after it gives 7.
        memory.m_TransitionType |= selector->m_IsEntry ? 2u : 4u;
        if (input.sender != nullptr && input.sender->AcceptsStateMachineMessages())
        {
            input.sender->SendStateMachineMessage(selector->m_FullPathID, selector->m_IsEntry, input.layerIndex,
                selector->m_IsEntry ? 32u : 64u);
            // The sender may want to stop once it has handled the message, so ask before the walk
            // reads on.
            if (smeval_detail::MustStop(input))
                return 0;
        }
        const SelectorTransitionConstant* taken = nullptr;
        // The loop ends at the first candidate whose conditions hold, so list order decides.
        for (uint32_t t = 0; t < selector->m_TransitionConstantArray.m_Count && taken == nullptr; ++t)
        {
            const SelectorTransitionConstant* candidate = selector->m_TransitionConstantArray[t];
            if (candidate != nullptr && smeval_detail::AllConditionsTrue(candidate->m_ConditionConstantArray, workspace.m_ValuesConstant, input.values))
                taken = candidate;
        }
        if (taken == nullptr)
            return 0;
        // Only the transition actually followed marks its triggers; rejected candidates leave
        // theirs alone.
        smeval_detail::ConsumeTriggers(taken->m_ConditionConstantArray, workspace, input.values);
        destination = taken->m_Destination;
    }
    return 0;
}

// Plays the current state without testing transitions, swapping mixer inputs or setting mixer
// weights. Motions are bound on each call, and the auto weights come last because they count the
// input weights that EvaluateState has just written.
void EvaluateCurrentStateOnly(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
    StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    if (constant.m_StateConstantArray.m_Count == 0)
        return;
    smeval_detail::PrepareStateMotions(constant, input, output, memory, memory.m_CurrentStateIndex, smeval_detail::Side::current);
    smeval_detail::EvaluateState(constant, input, output, memory, workspace, smeval_detail::Side::current);
    for (uint32_t i = 0; i < smeval_detail::MotionSetCount(constant, memory); ++i)
        memory.m_SynchronizedLayerAutoWeightArray[i] = smeval_detail::CountWeightedMotionInputs(output, memory, i, smeval_detail::Side::current) != 0 ? 1.0f : 0.0f;
}

// The order of the phases matters: pending swap, current state, transition tests, freezing, next
// state, weights, completion. Each reads memory that the one before it has settled.
void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
    StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    const uint32_t motionSets = smeval_detail::MotionSetCount(constant, memory);
    output.m_Interrupted = false;
    if (constant.m_StateConstantArray.m_Count == 0)
    {
        // Covers all layers the memory holds, not just those it shares with the constant.
        for (uint32_t i = 0; i < memory.m_SynchronizedLayerCount; ++i)
            memory.m_SynchronizedLayerAutoWeightArray[i] = 0.0f;
        return;
    }
    output.m_TransitionCompleted = false;
    output.m_CurrentMessages = output.m_NextMessages = output.m_InterruptedMessages = kNoStateMachineMessage;

    // The previous call moved the next state's data into the current fields but left the mixers
    // alone. They must catch up before anything below looks at the current side, and any frozen
    // pose ends with the old transition.
    if (memory.m_SwapPending)
    {
        for (uint32_t i = 0; i < motionSets; ++i)
            if (AnimationStateMachineMixerPlayable* mixer = smeval_detail::MixerOf(output, i))
                SwapToNextState(*mixer);
        memory.m_SwapPending = false;
        memory.m_InterruptionFrozen = false;
    }
    // Binds the motions again when the current side has nothing weighted, or on request. A frozen
    // side is left alone: it holds a pose, and its count of 1 fails the first test.
    if ((motionSets != 0 && smeval_detail::CountWeightedMotionInputs(output, memory, 0, smeval_detail::Side::current) == 0) ||
        (memory.m_RefreshMotions && !memory.m_InterruptionFrozen))
        smeval_detail::PrepareStateMotions(constant, input, output, memory, memory.m_CurrentStateIndex, smeval_detail::Side::current);
    // Starts from the current state alone. The returns below keep this result, and a running
    // transition overwrites it.
    for (uint32_t i = 0; i < motionSets; ++i)
        smeval_detail::SetMixerWeights(smeval_detail::MixerOf(output, i), 1.0f, 0.0f);

    // Kept because EvaluateState moves this time on; the transition tests need both ends of the
    // step.
    const float t0 = memory.m_CurrentStatePreviousTime;
    if (!memory.m_InterruptionFrozen)
        smeval_detail::EvaluateState(constant, input, output, memory, workspace, smeval_detail::Side::current);
    else
    {
        // A frozen state is not sampled and its time stands still, but its duration is still
        // refreshed because a transition measured in cycles is scaled by it.
        const StateConstant* current = constant.m_StateConstantArray[memory.m_CurrentStateIndex];
        const float speed = current != nullptr ? std::fabs(smeval_detail::GetStateSpeed(*current, input, workspace.m_ValuesConstant, nullptr)) : 1.0f;
        memory.m_CurrentStateDuration = speed == 0.0f ? std::numeric_limits<float>::infinity() : memory.m_NextStateBaseDuration / speed;
        output.m_CurrentMessages = kUpdateMessages;
    }
    // Remembered here because TryTransitions sets the flag itself, and only a transition that was
    // already running can be interrupted.
    const bool wasInTransition = memory.m_InTransition;
    if (wasInTransition)
    {
        // Saved before the tests, since starting a new transition overwrites the next state. The
        // copy is made in each step of a transition; m_Interrupted tells whether one was really
        // cut off.
        memory.m_InterruptedStateIndex = memory.m_NextStateIndex;
        memory.m_InterruptedStatePreviousTime = memory.m_NextStatePreviousTime;
        memory.m_InterruptedStateDuration = memory.m_NextStateDuration;
        memory.m_InterruptedStateSpeedModifier = memory.m_NextStateSpeedModifier;
    }
    for (uint32_t i = 0; i < motionSets; ++i)
        memory.m_SynchronizedLayerAutoWeightArray[i] = smeval_detail::CountWeightedMotionInputs(output, memory, i, smeval_detail::Side::current) != 0 ? 1.0f : 0.0f;
    // Without a sender no transition is tested or advanced; the current state plays alone.
    if (input.sender == nullptr)
        return;

    // Fetched before TryTransitions can replace the stored index and source.
    const TransitionConstant* running = wasInTransition ? smeval_detail::GetCurrentTransition(constant, memory) : nullptr;
    // A running transition that no list holds (a cross-fade started by a script) restricts nothing: both
    // passes run, as when nothing runs.
    const uint32_t passes = smeval_detail::PassCountFor(running);
    int32_t priority = -1;
    int32_t origin = 0;
    if (wasInTransition && running != nullptr && running->m_OrderedInterruption)
    {
        origin = memory.m_TransitionSourceStateIndex == -1                                                   ? 0
            : static_cast<uint32_t>(memory.m_TransitionSourceStateIndex) == memory.m_CurrentStateIndex ? 1
                                                                                                         : 2;
        // Stays -1 unless the running transition asks for ordered interruption, and then no pass
        // is cut short.
        priority = smeval_detail::InterruptionPriority(running->m_InterruptionSource, origin);
    }
    const int32_t runningIndex = memory.m_TransitionIndex;
    smeval_detail::StartedTransition started;
    for (uint32_t pass = 0; pass < passes; ++pass)
    {
        // With source interruption and running transition 2 of the current state's list, pass 0
        // tests all any-state transitions and pass 1 only transitions 0 and 1.
        if (priority >= 0 && static_cast<int32_t>(pass) > priority)
            break;
        const smeval_detail::TransitionList which = smeval_detail::ListOfPass(running, pass);
        const ConstantArray<TransitionConstant>* list = nullptr;
        StateTimeRecord time;
        int32_t source = -1;
        if (which == smeval_detail::TransitionList::next)
        {
            const StateConstant* next = constant.m_StateConstantArray[memory.m_NextStateIndex];
            list = next != nullptr ? &next->m_TransitionConstantArray : nullptr;
            const float nextDuration = memory.m_NextStateDuration == 0.0f ? 1.0f : memory.m_NextStateDuration;
            // The next state has not been advanced in this call, so its latest step is rebuilt by
            // going back: time 0.4 with a delta of 0.1 at speed 1 and duration 2 spans 0.35 to
            // 0.4.
            time = {memory.m_NextStatePreviousTime,
                memory.m_NextStatePreviousTime - input.deltaTime * input.speed / nextDuration, memory.m_NextStateSpeedModifier};
            source = static_cast<int32_t>(memory.m_NextStateIndex);
        }
        else
        {
            const StateConstant* current = constant.m_StateConstantArray[memory.m_CurrentStateIndex];
            list = which == smeval_detail::TransitionList::anyState ? &constant.m_AnyStateTransitionConstantArray
                                                     : (current != nullptr ? &current->m_TransitionConstantArray : nullptr);
            // The any-state list has no time of its own and is measured against the current state.
            time = {memory.m_CurrentStatePreviousTime, t0, memory.m_CurrentStateSpeedModifier};
            source = which == smeval_detail::TransitionList::anyState ? -1 : static_cast<int32_t>(memory.m_CurrentStateIndex);
        }
        if (list == nullptr)
            continue;
        uint32_t count = list->m_Count;
        if (priority >= 0 && static_cast<int32_t>(pass) == priority && origin != 2 && runningIndex >= 0)
        {
            // Only transitions ahead of the running one may cut it off; from any state that is its own list.
            const bool sameList = (origin == 0 && which == smeval_detail::TransitionList::anyState) || (origin == 1 && which == smeval_detail::TransitionList::current);
            if (sameList && static_cast<uint32_t>(runningIndex) < count)
                count = static_cast<uint32_t>(runningIndex);
        }
        started = smeval_detail::TryTransitions(constant, input, output, memory, workspace, *list, count, time, source);
        // A started transition may be only half recorded when the sender asks to stop, so nothing
        // below may use it.
        if (smeval_detail::MustStop(input))
            return;
        output.m_Interrupted = wasInTransition && started.started;
        if (started.started)
            break;
    }

    if (output.m_Interrupted)
    {
        output.m_InterruptedMessages = kExitMessages;
        if (!memory.m_InterruptionFrozen)
        {
            // Must be counted before the frozen flag is set, because from then on the current side
            // reports 1 whether or not it had motion.
            const bool noMotion = motionSets != 0 && smeval_detail::CountWeightedMotionInputs(output, memory, 0, smeval_detail::Side::current) == 0;
            for (uint32_t i = 0; i < motionSets; ++i)
                if (AnimationStateMachineMixerPlayable* mixer = smeval_detail::MixerOf(output, i))
                    FreezeInterruptedTransition(*mixer, output.m_IKOnFeet, noMotion);
            memory.m_InterruptionFrozen = true;
        }
        // Runs for a fresh freeze and for one that was already in place, so each interruption
        // requests a new capture.
        for (uint32_t i = 0; i < motionSets; ++i)
            if (AnimationStateMachineMixerPlayable* mixer = smeval_detail::MixerOf(output, i))
                if (auto* pose = dynamic_cast<AnimationPosePlayable*>(GetInterruptionPose(*mixer)))
                    pose->RequestCapture();
    }
    if (!memory.m_InTransition)
        return;

    // A newly started transition has a new next state, whose clips must be bound before it is
    // evaluated below.
    if (started.started || memory.m_RefreshMotions)
        smeval_detail::PrepareStateMotions(constant, input, output, memory, memory.m_NextStateIndex, smeval_detail::Side::next);
    const TransitionConstant* now = started.started ? smeval_detail::GetCurrentTransition(constant, memory) : running;
    const bool fixed = memory.m_FixedDuration || (now != nullptr && now->m_HasFixedDuration);
    float step = 0.0f;
    // A transition started in this call gets no step of its own; only the time past the exit point
    // counts towards it.
    if (!started.started)
    {
        // A fixed duration is in seconds, otherwise it is in cycles of the current state. With a
        // delta of 0.1 at speed 1 and a 2 second state the step is 0.05, which moves a 0.25 cycle
        // transition on by 0.2.
        float scale = fixed ? 1.0f : memory.m_CurrentStateDuration;
        if (scale == 0.0f)
            scale = 1.0f;
        step = input.deltaTime * input.speed / scale;
    }
    float overshoot = 0.0f;
    // The overshoot is in cycles, so a fixed duration needs it in seconds: 0.1 of a 2 second state
    // is 0.2 s.
    if (started.started)
        overshoot = started.overshoot * (fixed ? (std::isinf(memory.m_CurrentStateDuration) ? 1.0f : memory.m_CurrentStateDuration) : 1.0f);
    // A transition of no length completes at once, without dividing by zero.
    if (memory.m_TransitionDuration == 0.0f)
        memory.m_TransitionTime += 1.0f;
    else
        memory.m_TransitionTime += (step + overshoot) / memory.m_TransitionDuration;

    smeval_detail::EvaluateState(constant, input, output, memory, workspace, smeval_detail::Side::next);
    if (const StateConstant* next = constant.m_StateConstantArray[memory.m_NextStateIndex])
        output.m_IKOnFeet = output.m_IKOnFeet || next->m_IKOnFeet;

    // The stored time may run past 1, so the blend uses a clamped copy: 1.2 becomes 1.
    const float p = memory.m_TransitionTime < 0.0f ? 0.0f : (memory.m_TransitionTime > 1.0f ? 1.0f : memory.m_TransitionTime);
    for (uint32_t i = 0; i < motionSets; ++i)
    {
        AnimationStateMachineMixerPlayable* mixer = smeval_detail::MixerOf(output, i);
        const bool n = smeval_detail::CountWeightedMotionInputs(output, memory, i, smeval_detail::Side::next) != 0;
        // A frozen pose counts as motion unless the mixer knows it was captured from a side
        // without any.
        const bool c = smeval_detail::CountWeightedMotionInputs(output, memory, i, smeval_detail::Side::current) != 0 && !(mixer != nullptr && mixer->IsFrozenWithoutMotion());
        float& autoWeight = memory.m_SynchronizedLayerAutoWeightArray[i];
        // With motion on both sides the mixer does the fade, and the auto weight keeps the value
        // set before the tests.
        if (c && n)
            smeval_detail::SetMixerWeights(mixer, 1.0f - p, p);
        else if (c)
        {
            // With one side only, that side fills the mixer and the fade moves to the layer's auto
            // weight: at p = 0.3 the current side gets weight 1 and the layer 0.7.
            autoWeight = 1.0f - p;
            smeval_detail::SetMixerWeights(mixer, 1.0f, 0.0f);
        }
        else if (n)
        {
            autoWeight = p;
            smeval_detail::SetMixerWeights(mixer, 0.0f, 1.0f);
        }
        else
        {
            autoWeight = 0.0f;
            smeval_detail::SetMixerWeights(mixer, 1.0f - p, p);
        }
    }

    // Promotes the next state. The old current state is copied to the exit fields first, since the
    // assignments further down overwrite it.
    if (memory.m_TransitionTime >= 1.0f)
    {
        output.m_TransitionCompleted = true;
        memory.m_ExitStatePreviousTime = memory.m_CurrentStatePreviousTime;
        memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
        memory.m_ExitStateDuration = memory.m_CurrentStateDuration;
        memory.m_ExitStateSpeedModifier = memory.m_CurrentStateSpeedModifier;
        // Replaces the update message that this state was given earlier in the call.
        output.m_CurrentMessages = kExitMessages;
        memory.m_InTransition = false;
        memory.m_TransitionTime = 0.0f;
        // Clearing index and source keeps GetCurrentTransition from finding the finished
        // transition.
        memory.m_TransitionIndex = -1;
        memory.m_TransitionSourceStateIndex = -1;
        memory.m_TransitionOffset = 0.0f;
        memory.m_CurrentStateIndex = memory.m_NextStateIndex;
        memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
        memory.m_CurrentStateDuration = memory.m_NextStateDuration;
        memory.m_CurrentStateSpeedModifier = memory.m_NextStateSpeedModifier;
        // The mixers still hold the new state on input 1, with the weights just set for this
        // frame, so their swap waits for the next call.
        memory.m_SwapPending = true;
    }
}
}
