/*
 * Walks a controller constant from its layers and state machines down to states, transitions,
 * selectors and blend-tree nodes, and finally the value descriptors, comparing stored indices with
 * the counts they refer to. Each level first makes sure that its pointer arrays have no null slot,
 * because the loops after it dereference the elements directly. The first fault is logged through
 * RefuseController, and the false it returns is passed straight up to CheckControllerConstant.
 * Nothing in the constant is changed.
 */
#include "Runtime/Animation/Stridel/ControllerConstantCheck.h"

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"

namespace stridel
{
namespace controller_check_detail
{
// Always returns false, so a caller can log and fail in one return statement. Missing arrays or
// slots are reported with a limit of 0: a transition array of 3 with a null slot reads "transition
// count 3 is not below 0".
bool RefuseController(const char* what, uint32_t value, uint32_t limit)
{
    ErrorString(FormatString("The animator controller's constant is damaged: %s %u is not below %u.", what, value, limit).c_str());
    return false;
}

// True when indexing any element below m_Count gives a non-null record. An empty array passes even
// with a null pointer. The null test on the array must come before the loop, which reads through
// it.
template<class T>
bool ElementsPresent(const ConstantArray<T>& array)
{
    if (array.m_Count != 0 && array.m_Items.IsNull())
        return false;
    for (uint32_t i = 0; i < array.m_Count; ++i)
        if (array.m_Items[i].IsNull())
            return false;
    return true;
}

// Accepts a state index, a selector number offset by kSelectorStateBase, or kNoDestination. With 4
// states and 2 selectors, 3 and 30001 pass while 4 and 30002 are refused.
bool DestinationValid(uint32_t destination, uint32_t stateCount, uint32_t selectorCount)
{
    if (destination == kNoDestination || destination < stateCount)
        return true;
    // The base is compared first, because the unsigned subtraction would wrap for a smaller
    // destination.
    return destination >= kSelectorStateBase && destination - kSelectorStateBase < selectorCount;
}

// The logged limit is the state count for selector destinations too, so a refused 30002 in a
// machine with 4 states is reported as not below 4.
bool CheckDestination(uint32_t destination, const StateMachineConstant& machine)
{
    if (DestinationValid(destination, machine.m_StateConstantArray.m_Count, machine.m_SelectorStateConstantArray.m_Count))
        return true;
    return RefuseController("transition destination", destination, machine.m_StateConstantArray.m_Count);
}

// Serves both a state's own transitions and the machine's any-state transitions. It needs only the
// counts of states and selectors from the machine, so it can run before the selectors themselves
// have been walked.
bool CheckTransitions(const ConstantArray<TransitionConstant>& transitions, const StateMachineConstant& machine)
{
    if (!ElementsPresent(transitions))
        return RefuseController("transition count", transitions.m_Count, 0);
    for (uint32_t i = 0; i < transitions.m_Count; ++i)
    {
        const TransitionConstant& transition = *transitions[i];
        if (!ElementsPresent(transition.m_ConditionConstantArray))
            return RefuseController("condition count", transition.m_ConditionConstantArray.m_Count, 0);
        if (!CheckDestination(transition.m_DestinationState, machine))
            return false;
    }
    return true;
}

// Checks every node of the tree in array order instead of following the children from a root, so
// nodes that no other node refers to are covered as well.
bool CheckBlendTree(const BlendTreeConstant& tree, uint32_t clipCount)
{
    if (tree.m_NodeCount != 0 && tree.m_NodeArray.IsNull())
        return RefuseController("blend-tree node count", tree.m_NodeCount, 0);
    for (uint32_t n = 0; n < tree.m_NodeCount; ++n)
    {
        const BlendTreeNodeConstant* node = tree.m_NodeArray[n].Get();
        if (node == nullptr)
            return RefuseController("blend-tree node", n, 0);
        // Child indices are positions in this tree's node array: with 5 nodes, 0 to 4 pass and 5
        // is refused.
        for (uint32_t c = 0; c < node->m_ChildCount; ++c)
            if (node->m_ChildIndices[c] >= tree.m_NodeCount)
                return RefuseController("blend-tree child index", node->m_ChildIndices[c], tree.m_NodeCount);
        // kNoBlendTreeID stands for a node without a clip and passes whatever the clip count is.
        if (node->m_ClipID != kNoBlendTreeID && node->m_ClipID >= clipCount)
            return RefuseController("clip index", node->m_ClipID, clipCount);
        // Each table is optional, and an empty one passes. Only a table that has entries but fewer
        // than the node has children is refused: for 3 children, 0, 3 or 4 entries pass and 2 do
        // not.
        const Blend1dDataConstant* data1d = node->m_Blend1dData.Get();
        const Blend2dDataConstant* data2d = node->m_Blend2dData.Get();
        const BlendDirectDataConstant* direct = node->m_BlendDirectData.Get();
        // The blending reads one entry per child from whichever table its type uses.
        if (data1d != nullptr && data1d->m_ChildCount != 0 && data1d->m_ChildCount < node->m_ChildCount)
            return RefuseController("1D threshold count", data1d->m_ChildCount, node->m_ChildCount);
        if (data2d != nullptr && data2d->m_ChildCount != 0 && data2d->m_ChildCount < node->m_ChildCount)
            return RefuseController("2D position count", data2d->m_ChildCount, node->m_ChildCount);
        if (direct != nullptr && direct->m_ChildCount != 0 && direct->m_ChildCount < node->m_ChildCount)
            return RefuseController("direct blend parameter count", direct->m_ChildCount, node->m_ChildCount);
        // Neighbour indices count among this node's children, not among the tree's nodes, so the
        // limit is the node's child count.
        if (data2d != nullptr)
            for (uint32_t k = 0; k < data2d->m_ChildNeighborListCount; ++k)
            {
                const MotionNeighborList& list = data2d->m_ChildNeighborListArray[k];
                for (uint32_t j = 0; j < list.m_Count; ++j)
                    if (list.m_NeighborArray[j] >= node->m_ChildCount)
                        return RefuseController("neighbour index", list.m_NeighborArray[j], node->m_ChildCount);
            }
    }
    return true;
}

// The machine is passed along because the state's transitions name states and selectors of that
// machine, not of the state.
bool CheckState(const StateConstant& state, const StateMachineConstant& machine, uint32_t clipCount)
{
    if (!CheckTransitions(state.m_TransitionConstantArray, machine))
        return false;
    if (!ElementsPresent(state.m_BlendTreeConstantArray))
        return RefuseController("blend-tree count", state.m_BlendTreeConstantArray.m_Count, 0);
    for (uint32_t i = 0; i < state.m_BlendTreeConstantIndexCount; ++i)
    {
        const int32_t index = state.m_BlendTreeConstantIndexArray[i];
        // A negative index means no tree and passes. With 2 trees, -1, 0 and 1 are accepted and 2
        // is refused. The sign test also has to come before the cast, which would turn -1 into a
        // huge number.
        if (index >= 0 && static_cast<uint32_t>(index) >= state.m_BlendTreeConstantArray.m_Count)
            return RefuseController("blend-tree index", static_cast<uint32_t>(index), state.m_BlendTreeConstantArray.m_Count);
    }
    // Goes over the tree array and not over the indices, so a tree used by several entries is
    // checked once and an unused one is still checked.
    for (uint32_t i = 0; i < state.m_BlendTreeConstantArray.m_Count; ++i)
        if (!CheckBlendTree(*state.m_BlendTreeConstantArray[i], clipCount))
            return false;
    return true;
}

bool CheckStateMachine(const StateMachineConstant& machine, uint32_t clipCount)
{
    // States and selectors are both tested before the loops below dereference them; a null slot in
    // either is logged as a state count.
    if (!ElementsPresent(machine.m_StateConstantArray) || !ElementsPresent(machine.m_SelectorStateConstantArray))
        return RefuseController("state count", machine.m_StateConstantArray.m_Count, 0);
    const uint32_t states = machine.m_StateConstantArray.m_Count;
    // A machine without states has no valid default, so its m_DefaultState is not looked at.
    if (states != 0 && machine.m_DefaultState >= states)
        return RefuseController("default state", machine.m_DefaultState, states);
    for (uint32_t i = 0; i < states; ++i)
        if (!CheckState(*machine.m_StateConstantArray[i], machine, clipCount))
            return false;
    if (!CheckTransitions(machine.m_AnyStateTransitionConstantArray, machine))
        return false;
    // Selector transitions are a type of their own, with a destination and conditions only, so
    // they are walked here instead of through CheckTransitions. Their destinations follow the same
    // rule.
    for (uint32_t i = 0; i < machine.m_SelectorStateConstantArray.m_Count; ++i)
    {
        const SelectorStateConstant& selector = *machine.m_SelectorStateConstantArray[i];
        if (!ElementsPresent(selector.m_TransitionConstantArray))
            return RefuseController("selector transition count", selector.m_TransitionConstantArray.m_Count, 0);
        for (uint32_t t = 0; t < selector.m_TransitionConstantArray.m_Count; ++t)
        {
            const SelectorTransitionConstant& transition = *selector.m_TransitionConstantArray[t];
            if (!ElementsPresent(transition.m_ConditionConstantArray))
                return RefuseController("condition count", transition.m_ConditionConstantArray.m_Count, 0);
            if (!CheckDestination(transition.m_Destination, machine))
                return false;
        }
    }
    return true;
}

// Gives the size of the group that a value type indexes into; bools and triggers share one group.
// For another type, grouped becomes false, which keeps the returned 0 from being taken as a limit
// that every index would exceed.
uint32_t GroupCountOf(uint32_t type, const ValueGroupCounts& counts, bool& grouped)
{
    grouped = true;
    switch (type)
    {
    case kPositionType: return counts.positions;
    case kQuaternionType: return counts.quaternions;
    case kScaleType: return counts.scales;
    case kFloatType: return counts.floats;
    case kIntType: return counts.ints;
    case kBoolType:
    case kTriggerType: return counts.bools;
    default: grouped = false; return 0;
    }
}

// Each descriptor's index is relative to its own type's group, not to the descriptor array. If the
// float group holds 2, float indices 0 and 1 pass and 2 is refused, however many descriptors there
// are.
bool CheckValues(const ValueArrayConstant& values)
{
    if (values.m_Count != 0 && values.m_ValueArray.IsNull())
        return RefuseController("value count", values.m_Count, 0);
    const ValueGroupCounts counts = CountValueGroups(values);
    for (uint32_t i = 0; i < values.m_Count; ++i)
    {
        const ValueConstant& value = values.m_ValueArray[i];
        bool grouped = false;
        const uint32_t limit = GroupCountOf(value.m_Type, counts, grouped);
        if (grouped && value.m_Index >= limit)
            return RefuseController("value index", value.m_Index, limit);
    }
    return true;
}
}

bool CheckControllerConstant(const ControllerConstant& constant, uint32_t clipCount)
{
    using namespace controller_check_detail;
    if (!ElementsPresent(constant.m_LayerArray) || !ElementsPresent(constant.m_StateMachineArray))
        return RefuseController("layer count", constant.m_LayerArray.m_Count, 0);
    // Any layer needs a state machine: with no machines even index 0 is refused, while a constant
    // with neither layers nor machines passes.
    const uint32_t machines = constant.m_StateMachineArray.m_Count;
    for (uint32_t i = 0; i < constant.m_LayerArray.m_Count; ++i)
    {
        const LayerConstant& layer = *constant.m_LayerArray[i];
        if (layer.m_StateMachineIndex >= machines)
            return RefuseController("layer state-machine index", layer.m_StateMachineIndex, machines);
        // The mask is optional, and so is its data when the count is 0; only a count without data
        // is refused.
        if (const SkeletonMask* mask = layer.m_SkeletonMask.Get(); mask != nullptr && mask->count != 0 && mask->m_Data.IsNull())
            return RefuseController("skeleton mask count", mask->count, 0);
    }
    for (uint32_t i = 0; i < machines; ++i)
        if (!CheckStateMachine(*constant.m_StateMachineArray[i], clipCount))
            return false;
    // A constant without value descriptors is accepted.
    if (const ValueArrayConstant* values = constant.m_Values.Get())
        return CheckValues(*values);
    return true;
}
}
