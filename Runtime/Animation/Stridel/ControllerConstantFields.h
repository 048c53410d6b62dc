/*
 * Describes the layout of a controller constant as one overloaded function template per record,
 * which hands the record's fields to a visitor one after another. The visitor decides what happens
 * to each field, and for nested records it calls VisitControllerFields again, so a single call on
 * the root walks the whole tree. The order of calls is the stream layout: moving, adding or
 * removing one changes the stored form for every visitor at once. Records are taken by non-const
 * reference because a reading visitor fills them. The alignments and minimum sizes at the top must
 * agree with the lists below.
 */
#pragma once
// The stored fields of every record of a controller constant, once, in declaration (= stream) order. Each
// transfer kind supplies a visitor with these operations and runs the same lists:
//   Value(x, name)                          a 32-bit value or a bool byte
//   Align()                                 pad the stream to a multiple of 4
//   Inline(record, name)                    a record stored in place
//   Record(offsetPtr, name)                 one record behind an OffsetPtr ("OffsetPtr" / "data")
//   RecordArray(count, items, name)         count OffsetPtrs to records
//   PlainArray(count, items, name)          count values held in the array itself
//   Values(offsetPtr, name)                 the ValueArray of default values
//   Version(v)                              the record's layout version
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/Animation/Stridel/ControllerConstant.h"

namespace stridel
{
// Passed to the visitor ahead of the record's first field; what becomes of it is up to the
// visitor.
inline constexpr int kStateConstantVersion = 3;
inline constexpr int kBlendTreeNodeConstantVersion = 2;

// The type-tree name of each record and plain element of the block.
template<class T>
struct ControllerRecordName;
// The primary template is only declared, so asking for the name of a record that has no line below
// fails to compile instead of giving a wrong name.
#define ORVAN_CONTROLLER_RECORD_NAME(Type, Name)           \
    template<>                                             \
    struct ControllerRecordName<Type>                      \
    {                                                      \
        static constexpr const char* kName = Name;         \
    };
ORVAN_CONTROLLER_RECORD_NAME(ControllerConstant, "ControllerConstant")
ORVAN_CONTROLLER_RECORD_NAME(LayerConstant, "LayerConstant")
ORVAN_CONTROLLER_RECORD_NAME(SkeletonMask, "SkeletonMask")
ORVAN_CONTROLLER_RECORD_NAME(SkeletonMaskElement, "SkeletonMaskElement")
ORVAN_CONTROLLER_RECORD_NAME(ValueArrayConstant, "ValueArrayConstant")
ORVAN_CONTROLLER_RECORD_NAME(ValueConstant, "ValueConstant")
ORVAN_CONTROLLER_RECORD_NAME(StateMachineConstant, "StateMachineConstant")
ORVAN_CONTROLLER_RECORD_NAME(StateConstant, "StateConstant")
ORVAN_CONTROLLER_RECORD_NAME(TransitionConstant, "TransitionConstant")
ORVAN_CONTROLLER_RECORD_NAME(ConditionConstant, "ConditionConstant")
ORVAN_CONTROLLER_RECORD_NAME(SelectorStateConstant, "SelectorStateConstant")
ORVAN_CONTROLLER_RECORD_NAME(SelectorTransitionConstant, "SelectorTransitionConstant")
ORVAN_CONTROLLER_RECORD_NAME(BlendTreeConstant, "BlendTreeConstant")
ORVAN_CONTROLLER_RECORD_NAME(BlendTreeNodeConstant, "BlendTreeNodeConstant")
ORVAN_CONTROLLER_RECORD_NAME(Blend1dDataConstant, "Blend1dDataConstant")
ORVAN_CONTROLLER_RECORD_NAME(Blend2dDataConstant, "Blend2dDataConstant")
ORVAN_CONTROLLER_RECORD_NAME(BlendDirectDataConstant, "BlendDirectDataConstant")
ORVAN_CONTROLLER_RECORD_NAME(MotionNeighborList, "MotionNeighborList")
ORVAN_CONTROLLER_RECORD_NAME(HumanPoseMask, "HumanPoseMask")
#undef ORVAN_CONTROLLER_RECORD_NAME

// Records are 8-byte aligned in the block, conditions 4.
template<class T>
constexpr size_t ControllerRecordAlignment()
{
    // A condition is four 32-bit values with no OffsetPtr, so 4 is enough. Allocation and
    // measuring both take the alignment from here.
    return std::is_same_v<T, ConditionConstant> ? 4 : 8;
}

// The fewest stream bytes one element can take: bounds a stored count by the bytes left.
template<class T>
constexpr size_t ControllerElementMinimumBytes()
{
    // Sums of the field lists below: two 32-bit values make 8, three make 12, four make 16.
    // Everything else takes at least one 32-bit value or an array count. With 64 bytes left, at
    // most 4 conditions can follow. A value below the true minimum only loosens the bound, but one
    // above it would refuse good data, so lower it when a list gets shorter.
    if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, SkeletonMaskElement>)
        return 8;
    else if constexpr (std::is_same_v<T, ValueConstant>)
        return 12;
    else if constexpr (std::is_same_v<T, ConditionConstant>)
        return 16;
    else
        return 4;
}

// Three words, 12 bytes, stored in place inside the layer with no count or padding.
template<class V>
void VisitControllerFields(V& v, HumanPoseMask& r)
{
    v.Value(r.word0, "word0");
    v.Value(r.word1, "word1");
    v.Value(r.word2, "word2");
}

// Its two values are the 8 bytes that ControllerElementMinimumBytes gives for this type.
template<class V>
void VisitControllerFields(V& v, SkeletonMaskElement& r)
{
    v.Value(r.m_PathHash, "m_PathHash");
    v.Value(r.m_Weight, "m_Weight");
}

template<class V>
void VisitControllerFields(V& v, SkeletonMask& r)
{
    // PlainArray stores the count itself, in front of the elements, so the count has no Value call
    // of its own. The same holds for every array in these lists.
    v.PlainArray(r.count, r.m_Data, "m_Data");
}

// Three 32-bit values, the 12 bytes used as this element's minimum size.
template<class V>
void VisitControllerFields(V& v, ValueConstant& r)
{
    v.Value(r.m_ID, "m_ID");
    v.Value(r.m_Type, "m_Type");
    v.Value(r.m_Index, "m_Index");
}

template<class V>
void VisitControllerFields(V& v, ValueArrayConstant& r)
{
    v.PlainArray(r.m_Count, r.m_ValueArray, "m_ValueArray");
}

template<class V>
void VisitControllerFields(V& v, LayerConstant& r)
{
    v.Value(r.m_StateMachineIndex, "m_StateMachineIndex");
    v.Value(r.m_StateMachineSynchronizedLayerIndex, "m_StateMachineSynchronizedLayerIndex");
    v.Inline(r.m_BodyMask, "m_BodyMask");
    // Always takes its place in the stream. There is no flag for a null mask, which is stored like
    // one with an empty array.
    v.Record(r.m_SkeletonMask, "m_SkeletonMask");
    v.Value(r.m_Binding, "m_Binding");
    // The cast is part of the name text given to the visitor, not an operation; the member is an
    // int32_t already. Changing the text changes the field's name.
    v.Value(r.m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
    v.Value(r.m_DefaultWeight, "m_DefaultWeight");
    v.Value(r.m_IKPass, "m_IKPass");
    v.Value(r.m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
    // Two bool bytes come before this, so 2 bytes of padding follow and the next layer starts on a
    // multiple of 4.
    v.Align();
}

// Four 32-bit values and no bools, so the 16 bytes need no Align.
template<class V>
void VisitControllerFields(V& v, ConditionConstant& r)
{
    v.Value(r.m_ConditionMode, "m_ConditionMode");
    v.Value(r.m_EventID, "m_EventID");
    v.Value(r.m_EventThreshold, "m_EventThreshold");
    v.Value(r.m_ExitTime, "m_ExitTime");
}

// The conditions come first, although their number varies, so the later fields have no fixed
// distance from the record's start. A transition without conditions takes 44 bytes: 4 for the
// count, 28 for seven values, 4 for two padded bools, 4 for the interruption source and 4 for the
// last two bools.
template<class V>
void VisitControllerFields(V& v, TransitionConstant& r)
{
    v.RecordArray(r.m_ConditionConstantArray.m_Count, r.m_ConditionConstantArray.m_Items, "m_ConditionConstantArray");
    v.Value(r.m_DestinationState, "m_DestinationState");
    v.Value(r.m_FullPathID, "m_FullPathID");
    v.Value(r.m_ID, "m_ID");
    v.Value(r.m_UserID, "m_UserID");
    v.Value(r.m_TransitionDuration, "m_TransitionDuration");
    v.Value(r.m_TransitionOffset, "m_TransitionOffset");
    v.Value(r.m_ExitTime, "m_ExitTime");
    v.Value(r.m_HasExitTime, "m_HasExitTime");
    v.Value(r.m_HasFixedDuration, "m_HasFixedDuration");
    // Needed in the middle of the record: the two bools end 2 bytes past a multiple of 4, and
    // m_InterruptionSource has to start on the next one.
    v.Align();
    v.Value(r.m_InterruptionSource, "m_InterruptionSource");
    v.Value(r.m_OrderedInterruption, "m_OrderedInterruption");
    v.Value(r.m_CanTransitionToSelf, "m_CanTransitionToSelf");
    v.Align();
}

// The destination stands before the conditions here, the other way round from TransitionConstant.
template<class V>
void VisitControllerFields(V& v, SelectorTransitionConstant& r)
{
    v.Value(r.m_Destination, "m_Destination");
    v.RecordArray(r.m_ConditionConstantArray.m_Count, r.m_ConditionConstantArray.m_Items, "m_ConditionConstantArray");
}

template<class V>
void VisitControllerFields(V& v, SelectorStateConstant& r)
{
    v.RecordArray(r.m_TransitionConstantArray.m_Count, r.m_TransitionConstantArray.m_Items, "m_TransitionConstantArray");
    v.Value(r.m_FullPathID, "m_FullPathID");
    v.Value(r.m_IsEntry, "m_IsEntry");
    // Pads the single bool byte with 3 more, so the next selector starts aligned.
    v.Align();
}

template<class V>
void VisitControllerFields(V& v, Blend1dDataConstant& r)
{
    v.PlainArray(r.m_ChildCount, r.m_ChildThresholdArray, "m_ChildThresholdArray");
}

// A plain element that contains an array itself. It cannot be moved as a block like numbers, and
// visiting one leads to a second PlainArray call inside the first. An empty list is just its
// count, 4 bytes.
template<class V>
void VisitControllerFields(V& v, MotionNeighborList& r)
{
    v.PlainArray(r.m_Count, r.m_NeighborArray, "m_NeighborArray");
}

// Five arrays, each stored with its own count, so the stream does not tie their lengths together.
// With all of them empty the record is 20 bytes.
template<class V>
void VisitControllerFields(V& v, Blend2dDataConstant& r)
{
    v.PlainArray(r.m_ChildCount, r.m_ChildPositionArray, "m_ChildPositionArray");
    v.PlainArray(r.m_ChildMagnitudeCount, r.m_ChildMagnitudeArray, "m_ChildMagnitudeArray");
    v.PlainArray(r.m_ChildPairVectorCount, r.m_ChildPairVectorArray, "m_ChildPairVectorArray");
    v.PlainArray(r.m_ChildPairAvgMagInvCount, r.m_ChildPairAvgMagInvArray, "m_ChildPairAvgMagInvArray");
    v.PlainArray(r.m_ChildNeighborListCount, r.m_ChildNeighborListArray, "m_ChildNeighborListArray");
}

template<class V>
void VisitControllerFields(V& v, BlendDirectDataConstant& r)
{
    v.PlainArray(r.m_ChildCount, r.m_ChildBlendEventIDArray, "m_ChildBlendEventIDArray");
    v.Value(r.m_NormalizedBlendValues, "m_NormalizedBlendValues");
    // The bool is followed by 3 bytes of padding, so an empty record takes 8 bytes: 4 for the
    // count and 4 here.
    v.Align();
}

template<class V>
void VisitControllerFields(V& v, BlendTreeNodeConstant& r)
{
    v.Version(kBlendTreeNodeConstantVersion);
    v.Value(r.m_BlendType, "m_BlendType");
    v.Value(r.m_BlendEventID, "m_BlendEventID");
    v.Value(r.m_BlendEventYID, "m_BlendEventYID");
    v.PlainArray(r.m_ChildCount, r.m_ChildIndices, "m_ChildIndices");
    // All three tables are stored for every node, whichever one its blend type uses. Empty ones
    // cost 4 + 20 + 8 = 32 bytes together, and leaving one out would shift every field after it.
    v.Record(r.m_Blend1dData, "m_Blend1dData");
    v.Record(r.m_Blend2dData, "m_Blend2dData");
    v.Record(r.m_BlendDirectData, "m_BlendDirectData");
    v.Value(r.m_ClipID, "m_ClipID");
    v.Value(r.m_Duration, "m_Duration");
    v.Value(r.m_CycleOffset, "m_CycleOffset");
    v.Value(r.m_Mirror, "m_Mirror");
    v.Align();
}

// m_ChildIndices in the nodes are positions in this array, so the nodes must keep their order
// through every transfer.
template<class V>
void VisitControllerFields(V& v, BlendTreeConstant& r)
{
    v.RecordArray(r.m_NodeCount, r.m_NodeArray, "m_NodeArray");
}

template<class V>
void VisitControllerFields(V& v, StateConstant& r)
{
    v.Version(kStateConstantVersion);
    v.RecordArray(r.m_TransitionConstantArray.m_Count, r.m_TransitionConstantArray.m_Items, "m_TransitionConstantArray");
    // Signed indices into the tree array stored next, held as plain numbers; a negative entry
    // stands for no tree.
    v.PlainArray(r.m_BlendTreeConstantIndexCount, r.m_BlendTreeConstantIndexArray, "m_BlendTreeConstantIndexArray");
    v.RecordArray(r.m_BlendTreeConstantArray.m_Count, r.m_BlendTreeConstantArray.m_Items, "m_BlendTreeConstantArray");
    v.Value(r.m_NameID, "m_NameID");
    v.Value(r.m_PathID, "m_PathID");
    v.Value(r.m_FullPathID, "m_FullPathID");
    v.Value(r.m_TagID, "m_TagID");
    v.Value(r.m_SpeedParamID, "m_SpeedParamID");
    v.Value(r.m_MirrorParamID, "m_MirrorParamID");
    v.Value(r.m_CycleOffsetParamID, "m_CycleOffsetParamID");
    v.Value(r.m_TimeParamID, "m_TimeParamID");
    v.Value(r.m_Speed, "m_Speed");
    v.Value(r.m_CycleOffset, "m_CycleOffset");
    v.Value(r.m_IKOnFeet, "m_IKOnFeet");
    v.Value(r.m_WriteDefaultValues, "m_WriteDefaultValues");
    v.Value(r.m_Loop, "m_Loop");
    v.Value(r.m_Mirror, "m_Mirror");
    // Four bools already fill 4 bytes, so this adds no padding now; it keeps the next state
    // aligned if the number of bools changes.
    v.Align();
}

// Transition destinations and m_DefaultState refer to states and selectors by position in these
// arrays, so the element order carries meaning. The record ends in 32-bit values and needs no
// Align.
template<class V>
void VisitControllerFields(V& v, StateMachineConstant& r)
{
    v.RecordArray(r.m_StateConstantArray.m_Count, r.m_StateConstantArray.m_Items, "m_StateConstantArray");
    v.RecordArray(r.m_AnyStateTransitionConstantArray.m_Count, r.m_AnyStateTransitionConstantArray.m_Items,
        "m_AnyStateTransitionConstantArray");
    v.RecordArray(r.m_SelectorStateConstantArray.m_Count, r.m_SelectorStateConstantArray.m_Items, "m_SelectorStateConstantArray");
    v.Value(r.m_DefaultState, "m_DefaultState");
    v.Value(r.m_SynchronizedLayerCount, "m_SynchronizedLayerCount");
}

template<class V>
void VisitControllerFields(V& v, ControllerConstant& r)
{
    v.RecordArray(r.m_LayerArray.m_Count, r.m_LayerArray.m_Items, "m_LayerArray");
    v.RecordArray(r.m_StateMachineArray.m_Count, r.m_StateMachineArray.m_Items, "m_StateMachineArray");
    // The descriptors go through the ordinary record path, while the defaults use Values, because
    // ValueArray has no field list here and each visitor handles it in its own way.
    v.Record(r.m_Values, "m_Values");
    v.Values(r.m_DefaultValues, "m_DefaultValues");
}
}
