/*
 * Builds one small controller by hand, record by record, with all its memory drawn from the
 * caller's allocator. The builder lays out layers, the state machine, parameters and default
 * values, and calls FillTransition and FillTree for the nested parts. The parts refer to each
 * other by number: parameter IDs 11, 12 and 13, state indices 0 and 1, and clips 0 and 1. Changing
 * one of these numbers means changing the places that use it. Nothing is released here, so the
 * result lives as long as the allocator's memory.
 */
#include "Tests/Support/Animation/RichControllerConstant.h"

#include <new>

#include "Runtime/Animation/Stridel/ControllerConstantCheck.h"

namespace orvan::test
{
namespace rich_controller_detail
{
using namespace stridel;

// Used for both a state's transition and the any-state transition, which differ only in their
// destination. The conditions name parameters 11 and 12, which the builder declares as a float and
// a bool. The second condition keeps its default threshold.
void FillTransition(TransitionConstant& transition, uint32_t destination, RuntimeBaseAllocator& alloc)
{
    AllocateControllerRecords(transition.m_ConditionConstantArray, 2, alloc);
    transition.m_ConditionConstantArray[0]->m_ConditionMode = 3;
    transition.m_ConditionConstantArray[0]->m_EventID = 11;
    transition.m_ConditionConstantArray[0]->m_EventThreshold = 0.5f;
    transition.m_ConditionConstantArray[1]->m_ConditionMode = 1;
    transition.m_ConditionConstantArray[1]->m_EventID = 12;
    transition.m_DestinationState = destination;
    transition.m_FullPathID = 0x1234;
    transition.m_TransitionDuration = 0.25f;
    transition.m_ExitTime = 0.75f;
    transition.m_HasExitTime = true;
    transition.m_InterruptionSource = 3;
    transition.m_CanTransitionToSelf = true;
}

// Node 0 is the root, and its child indices 1 and 2 point into the node array of the same tree.
// The child thresholds 0 and 1 run parallel to those indices, so both lists need the same length.
BlendTreeConstant* FillTree(BlendTreeConstant& tree, RuntimeBaseAllocator& alloc)
{
    AllocateControllerRecords(tree.m_NodeCount, tree.m_NodeArray, 3, alloc);
    BlendTreeNodeConstant& root = *tree.m_NodeArray[0];
    root.m_BlendType = kBlend1D;
    root.m_BlendEventID = 11;
    AllocateControllerValues(root.m_ChildCount, root.m_ChildIndices, {1u, 2u}, alloc);
    // The record has to be attached before the next line, which reaches its fields through the
    // pointer.
    root.m_Blend1dData.Set(NewStridelRecord<Blend1dDataConstant>(alloc));
    AllocateControllerValues(root.m_Blend1dData->m_ChildCount, root.m_Blend1dData->m_ChildThresholdArray, {0.0f, 1.0f}, alloc);

    BlendTreeNodeConstant& walk = *tree.m_NodeArray[1];
    // The clip IDs of the two leaves, 0 here and 1 below, have to stay under
    // kRichControllerClipCount.
    walk.m_ClipID = 0;
    walk.m_Duration = 1.5f;
    walk.m_BlendDirectData.Set(NewStridelRecord<BlendDirectDataConstant>(alloc));
    // The three IDs are the controller's three parameters. This node has no children of its own,
    // so the list is there as stored data, not to match a child count.
    AllocateControllerValues(walk.m_BlendDirectData->m_ChildCount, walk.m_BlendDirectData->m_ChildBlendEventIDArray, {11u, 12u, 13u}, alloc);
    walk.m_BlendDirectData->m_NormalizedBlendValues = true;

    BlendTreeNodeConstant& run = *tree.m_NodeArray[2];
    run.m_ClipID = 1;
    run.m_Mirror = true;
    run.m_CycleOffset = 0.125f;
    // The root's blend type stays 1D; the 2D data sits beside it so that one tree holds both kinds
    // of record.
    root.m_Blend2dData.Set(NewStridelRecord<Blend2dDataConstant>(alloc));
    Blend2dDataConstant& data = *root.m_Blend2dData;
    AllocateControllerValues(data.m_ChildCount, data.m_ChildPositionArray, {Vector2{1.0f, 0.0f}, Vector2{0.0f, 1.0f}}, alloc);
    AllocateControllerValues(data.m_ChildMagnitudeCount, data.m_ChildMagnitudeArray, {1.0f, 1.0f}, alloc);
    // Two children make one pair, and its vector is the second position minus the first: (0, 1) -
    // (1, 0) = (-1, 1).
    AllocateControllerValues(data.m_ChildPairVectorCount, data.m_ChildPairVectorArray, {Vector2{-1.0f, 1.0f}}, alloc);
    AllocateControllerValues(data.m_ChildPairAvgMagInvCount, data.m_ChildPairAvgMagInvArray, {0.5f}, alloc);
    // The lists lie side by side in one block, unlike the records made by
    // AllocateControllerRecords, which sit behind one pointer each. The allocator returns raw
    // memory, so each list is constructed in place before its fields are used.
    auto* lists = static_cast<MotionNeighborList*>(alloc.Allocate(sizeof(MotionNeighborList) * 2, 8));
    for (int i = 0; i < 2; ++i)
        new (&lists[i]) MotionNeighborList();
    // Neighbours are numbered by position among the children, not by node index: child 0 lists
    // child 1, and child 1 lists child 0.
    AllocateControllerValues(lists[0].m_Count, lists[0].m_NeighborArray, {1u}, alloc);
    AllocateControllerValues(lists[1].m_Count, lists[1].m_NeighborArray, {0u}, alloc);
    data.m_ChildNeighborListArray.Set(lists);
    data.m_ChildNeighborListCount = 2;
    return &tree;
}
}

stridel::ControllerConstant* BuildRichControllerConstant(RuntimeBaseAllocator& alloc)
{
    using namespace stridel;
    using namespace rich_controller_detail;
    auto* root = NewStridelRecord<ControllerConstant>(alloc);
    AllocateControllerRecords(root->m_LayerArray, 2, alloc);
    AllocateControllerRecords(root->m_StateMachineArray, 1, alloc);
    LayerConstant& base = *root->m_LayerArray[0];
    base.m_Binding = 77;
    base.m_DefaultWeight = 1.0f;
    base.m_BodyMask = {1, 2, 3};
    LayerConstant& upper = *root->m_LayerArray[1];
    // Slot 1 has to stay below the machine's synchronized layer count, set to 2 further down.
    upper.m_StateMachineSynchronizedLayerIndex = 1;
    upper.m_LayerBlendingMode = 1;
    upper.m_DefaultWeight = 0.5f;
    upper.m_IKPass = false;
    upper.m_SyncedLayerAffectsTiming = true;
    upper.m_SkeletonMask.Set(NewStridelRecord<SkeletonMask>(alloc));
    AllocateControllerValues(upper.m_SkeletonMask->count, upper.m_SkeletonMask->m_Data,
        {SkeletonMaskElement{0xAAAA, 1.0f}, SkeletonMaskElement{0xBBBB, 0.25f}}, alloc);

    StateMachineConstant& machine = *root->m_StateMachineArray[0];
    // State 1 is the one called move here; the entry selector's transition leads to it too.
    machine.m_DefaultState = 1;
    machine.m_SynchronizedLayerCount = 2;
    AllocateControllerRecords(machine.m_StateConstantArray, 2, alloc);
    StateConstant& idle = *machine.m_StateConstantArray[0];
    idle.m_NameID = 21;
    idle.m_PathID = 22;
    idle.m_SpeedParamID = 11;
    idle.m_Speed = 2.0f;
    AllocateControllerRecords(idle.m_TransitionConstantArray, 1, alloc);
    FillTransition(*idle.m_TransitionConstantArray[0], 1, alloc);
    // One entry for each of the two synchronized layers: the first takes tree 0, the only tree
    // this state has, and -1 points at no tree.
    AllocateControllerValues(idle.m_BlendTreeConstantIndexCount, idle.m_BlendTreeConstantIndexArray, {0, -1}, alloc);
    AllocateControllerRecords(idle.m_BlendTreeConstantArray, 1, alloc);
    FillTree(*idle.m_BlendTreeConstantArray[0], alloc);
    StateConstant& move = *machine.m_StateConstantArray[1];
    move.m_NameID = 31;
    move.m_CycleOffset = 0.5f;
    move.m_Loop = true;
    move.m_IKOnFeet = false;
    AllocateControllerRecords(machine.m_AnyStateTransitionConstantArray, 1, alloc);
    // The selector base with nothing added names selector 0, the entry selector created just
    // below. A plain 0 would mean the state idle.
    FillTransition(*machine.m_AnyStateTransitionConstantArray[0], kSelectorStateBase, alloc);
    AllocateControllerRecords(machine.m_SelectorStateConstantArray, 1, alloc);
    SelectorStateConstant& entry = *machine.m_SelectorStateConstantArray[0];
    entry.m_IsEntry = true;
    entry.m_FullPathID = 41;
    AllocateControllerRecords(entry.m_TransitionConstantArray, 1, alloc);
    entry.m_TransitionConstantArray[0]->m_Destination = 1;
    // This condition is left with its default values.
    AllocateControllerRecords(entry.m_TransitionConstantArray[0]->m_ConditionConstantArray, 1, alloc);

    // Each parameter is the first of its type and carries 0 as its last number, matching the
    // default arrays below, which hold one element each: 0.75 for float 11, 1 for bool 12 and the
    // position for 13.
    root->m_Values.Set(NewStridelRecord<ValueArrayConstant>(alloc));
    AllocateControllerValues(root->m_Values->m_Count, root->m_Values->m_ValueArray,
        {ValueConstant{11, kFloatType, 0}, ValueConstant{12, kBoolType, 0}, ValueConstant{13, kPositionType, 0}}, alloc);
    root->m_DefaultValues.Set(NewStridelRecord<ValueArray>(alloc));
    ValueArray& defaults = *root->m_DefaultValues;
    // Allocated by hand to ask for 16-byte alignment. The fourth component is 7, so a copy that
    // drops or resets it shows a difference.
    auto* position = static_cast<float4*>(alloc.Allocate(sizeof(float4), 16));
    *position = float4{1.0f, 2.0f, 3.0f, 7.0f};
    defaults.m_PositionValues.Set(position);
    defaults.m_PositionCount = 1;
    AllocateControllerValues(defaults.m_FloatCount, defaults.m_FloatValues, {0.75f}, alloc);
    // A single byte with alignment 1, where AllocateControllerValues would raise the alignment to
    // 4.
    auto* flag = static_cast<uint8_t*>(alloc.Allocate(1, 1));
    *flag = 1;
    defaults.m_BoolValues.Set(flag);
    defaults.m_BoolCount = 1;
    return root;
}
}
