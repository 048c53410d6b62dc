/*
 * Assembles a controller constant whose layers each switch between two states, "Off" and "On", on
 * shared parameters. BuildHighlightControllerConstant allocates the records top down from the
 * caller's allocator and leaves the details to two helpers, FillSwitch for a transition and
 * FillHighlightState for a state. Conditions refer to parameters by identifier, so the identifiers
 * given to the transitions must be the ones listed in the value layout at the end.
 */
#include "Tests/Support/AnimationPlayables/HighlightControllerConstant.h"

#include "Runtime/Animation/Stridel/StridelRecords.h"
#include "Tests/Support/Animation/RichControllerConstant.h"

namespace orvan::test
{
namespace highlight_detail
{
using namespace stridel;

// Gives the transition a single condition on one parameter. The callers pass mode 1 for switching
// on and mode 2 for switching back when the bool is cleared.
void FillSwitch(TransitionConstant& transition, uint32_t destination, uint32_t mode, uint32_t id, RuntimeBaseAllocator& alloc)
{
    AllocateControllerRecords(transition.m_ConditionConstantArray, 1, alloc);
    transition.m_ConditionConstantArray[0]->m_ConditionMode = mode;
    transition.m_ConditionConstantArray[0]->m_EventID = id;
    transition.m_DestinationState = destination;
    transition.m_TransitionDuration = 0.25f;
    transition.m_HasExitTime = false;
    transition.m_InterruptionSource = 0;
}

void FillHighlightState(StateConstant& state, uint32_t nameID, bool playsClip0, RuntimeBaseAllocator& alloc)
{
    state.m_NameID = nameID;
    state.m_PathID = nameID + 1;
    state.m_FullPathID = nameID + 2;
    state.m_Loop = true;
    // The index array has one entry even without a motion, since each machine has one motion set;
    // -1 means that the set has no tree.
    AllocateControllerValues(state.m_BlendTreeConstantIndexCount, state.m_BlendTreeConstantIndexArray, {playsClip0 ? 0 : -1}, alloc);
    if (!playsClip0)
        return;
    AllocateControllerRecords(state.m_BlendTreeConstantArray, 1, alloc);
    BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[0];
    AllocateControllerRecords(tree.m_NodeCount, tree.m_NodeArray, 1, alloc);
    // The only node is both root and leaf, so it names the clip directly and needs no child list.
    tree.m_NodeArray[0]->m_ClipID = 0;
    tree.m_NodeArray[0]->m_Duration = 1.0f;
}
}

stridel::ControllerConstant* BuildHighlightControllerConstant(RuntimeBaseAllocator& alloc, const HighlightControllerOptions& options)
{
    using namespace stridel;
    using namespace highlight_detail;
    auto* root = NewStridelRecord<ControllerConstant>(alloc);
    AllocateControllerRecords(root->m_LayerArray, options.layers, alloc);
    AllocateControllerRecords(root->m_StateMachineArray, options.layers, alloc);
    for (uint32_t i = 0; i < options.layers; ++i)
    {
        LayerConstant& layer = *root->m_LayerArray[i];
        // Layer i runs machine i. No machine is shared, so each layer switches by its own copy of
        // the transitions.
        layer.m_StateMachineIndex = i;
        layer.m_DefaultWeight = i == 0 ? 1.0f : options.upperLayerWeight;
        StateMachineConstant& machine = *root->m_StateMachineArray[i];
        machine.m_SynchronizedLayerCount = 1;
        AllocateControllerRecords(machine.m_StateConstantArray, 2, alloc);
        StateConstant& off = *machine.m_StateConstantArray[0];
        StateConstant& on = *machine.m_StateConstantArray[1];
        FillHighlightState(off, kHighlightOffNameID, options.offPlaysClip0, alloc);
        FillHighlightState(on, kHighlightOnNameID, false, alloc);
        // The array is sized for the optional transition up front: the bool's takes slot 0, and
        // the trigger's slot 1 when asked for.
        AllocateControllerRecords(off.m_TransitionConstantArray, options.triggerTransition ? 2 : 1, alloc);
        FillSwitch(*off.m_TransitionConstantArray[0], 1, 1, options.boolID, alloc);
        if (options.triggerTransition)
            FillSwitch(*off.m_TransitionConstantArray[1], 1, 1, kHighlightTriggerID, alloc);
        AllocateControllerRecords(on.m_TransitionConstantArray, 1, alloc);
        FillSwitch(*on.m_TransitionConstantArray[0], 0, 2, options.boolID, alloc);
    }
    root->m_Values.Set(NewStridelRecord<ValueArrayConstant>(alloc));
    // The last number is the index within the value group. The trigger shares the bools' group, so
    // it takes index 1 after the bool's 0, while the float and the int each start at 0. The
    // trigger is listed even when no transition uses it.
    AllocateControllerValues(root->m_Values->m_Count, root->m_Values->m_ValueArray,
        {ValueConstant{options.boolID, kBoolType, 0}, ValueConstant{kHighlightTriggerID, kTriggerType, 1},
            ValueConstant{options.floatID, kFloatType, 0}, ValueConstant{options.intID, kIntType, 0}},
        alloc);
    root->m_DefaultValues.Set(NewStridelRecord<ValueArray>(alloc));
    ValueArray& defaults = *root->m_DefaultValues;
    // The counts must match the layout above: one float, one int and two bool entries, the second
    // being the trigger's.
    AllocateControllerValues(defaults.m_FloatCount, defaults.m_FloatValues, {0.5f}, alloc);
    AllocateControllerValues(defaults.m_IntCount, defaults.m_IntValues, {int32_t{2}}, alloc);
    AllocateControllerValues(defaults.m_BoolCount, defaults.m_BoolValues, {uint8_t{0}, uint8_t{0}}, alloc);
    return root;
}
}
