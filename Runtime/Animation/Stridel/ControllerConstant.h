#pragma once
// The compiled animator controller as the runtime reads it: layers, state machines with their states,
// transitions, conditions and selectors, blend trees, and the parameters' value constant with its defaults. One
// relocatable blob; arrays are a count and an OffsetPtr to OffsetPtrs of their records.
#include <cstdint>

#include "Runtime/Animation/Stridel/BlendTree.h"
#include "Runtime/Animation/Stridel/HumanPose.h"
#include "Runtime/Animation/Stridel/OffsetPtr.h"
#include "Runtime/Animation/Stridel/Skeleton.h"
#include "Runtime/Animation/Stridel/ValueArray.h"

namespace stridel
{
template<class T>
struct ConstantArray
{
    uint32_t m_Count = 0;
    OffsetPtr<OffsetPtr<T>> m_Items;

    T* operator[](uint32_t i) const { return i < m_Count ? m_Items[i].Get() : nullptr; }
};

struct ConditionConstant
{
    uint32_t m_ConditionMode = 1;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0.0f;
    float m_ExitTime = 0.0f;
};

struct TransitionConstant
{
    ConstantArray<ConditionConstant> m_ConditionConstantArray;
    uint32_t m_DestinationState = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    float m_ExitTime = 0.9f;
    bool m_HasExitTime = false;
    bool m_HasFixedDuration = false;
    int32_t m_InterruptionSource = 0;
    bool m_OrderedInterruption = true;
    bool m_CanTransitionToSelf = false;
};

struct SelectorTransitionConstant
{
    uint32_t m_Destination = 0;
    ConstantArray<ConditionConstant> m_ConditionConstantArray;
};

struct SelectorStateConstant
{
    ConstantArray<SelectorTransitionConstant> m_TransitionConstantArray;
    uint32_t m_FullPathID = 0;
    bool m_IsEntry = false;
};

struct StateConstant
{
    ConstantArray<TransitionConstant> m_TransitionConstantArray;
    uint32_t m_BlendTreeConstantIndexCount = 0;
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray;
    ConstantArray<BlendTreeConstant> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_TagID = 0;
    uint32_t m_SpeedParamID = 0;
    uint32_t m_MirrorParamID = 0;
    uint32_t m_CycleOffsetParamID = 0;
    uint32_t m_TimeParamID = 0;
    float m_Speed = 1.0f;
    float m_CycleOffset = 0.0f;
    bool m_IKOnFeet = true;
    bool m_WriteDefaultValues = true;
    bool m_Loop = false;
    bool m_Mirror = false;

    // The blend tree of a motion set, or null when the state has none there.
    const BlendTreeConstant* BlendTreeOf(uint32_t motionSet) const;
};

struct StateMachineConstant
{
    ConstantArray<StateConstant> m_StateConstantArray;
    ConstantArray<TransitionConstant> m_AnyStateTransitionConstantArray;
    ConstantArray<SelectorStateConstant> m_SelectorStateConstantArray;
    uint32_t m_DefaultState = 0;
    uint32_t m_SynchronizedLayerCount = 0;
};

struct LayerConstant
{
    uint32_t m_StateMachineIndex = 0;
    uint32_t m_StateMachineSynchronizedLayerIndex = 0;
    HumanPoseMask m_BodyMask;
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    int32_t m_LayerBlendingMode = 0;
    float m_DefaultWeight = 0.0f;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;
};

struct ControllerConstant
{
    ConstantArray<LayerConstant> m_LayerArray;
    ConstantArray<StateMachineConstant> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;
};

// The stored forms' old field names, read as the current ones.
void RegisterControllerConstantRenamedFields();
}
