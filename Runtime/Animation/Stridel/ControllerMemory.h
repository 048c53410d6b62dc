#pragma once
// What changes while a controller plays: per state machine its current, next, exit and interrupted slots and the
// running transition, the layer weights, the parameter values and the first-evaluation state. The memory is one
// relocatable structure, so it can be copied as a block; the workspaces beside it are scratch rebuilt with the graph.
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Stridel/BlendTree.h"
#include "Runtime/Animation/Stridel/ControllerConstant.h"
#include "Runtime/Animation/Stridel/OffsetPtr.h"
#include "Runtime/Animation/Stridel/ValueArray.h"
#include "Runtime/Memory/RuntimeBaseAllocator.h"

class AnimationClip;
class BlobWriter;

namespace stridel
{
class BlobSize;

struct StateMachineMemory
{
    uint32_t m_SynchronizedLayerCount = 0;
    OffsetPtr<float> m_SynchronizedLayerAutoWeightArray;
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_ExitStateIndex = 0;
    uint32_t m_InterruptedStateIndex = 0;
    int32_t m_TransitionIndex = -1;
    int32_t m_TransitionSourceStateIndex = -1;
    uint32_t m_TransitionType = 1;
    float m_CurrentStatePreviousTime = 0.0f;
    float m_NextStatePreviousTime = 0.0f;
    float m_InterruptedStatePreviousTime = 0.0f;
    float m_ExitStatePreviousTime = 0.0f;
    float m_CurrentStateDuration = 0.0f;
    float m_NextStateDuration = 0.0f;
    float m_NextStateBaseDuration = 0.0f;
    float m_ExitStateDuration = 0.0f;
    float m_InterruptedStateDuration = 0.0f;
    float m_CurrentStateSpeedModifier = 0.0f;
    float m_NextStateSpeedModifier = 0.0f;
    float m_ExitStateSpeedModifier = 0.0f;
    float m_InterruptedStateSpeedModifier = 0.0f;
    float m_TransitionStartTime = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    bool m_InterruptionFrozen = false;
    bool m_InTransition = false;
    bool m_StartPending = false;
    bool m_FixedDuration = false;
    bool m_SwapPending = false;
    bool m_RefreshMotions = false;
};

enum ControllerFirstEval : int32_t
{
    kNeverEvaluated = 0,
    kFirstEvaluation = 1,
    kEvaluatedBefore = 2,
};

struct ControllerMemory
{
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineMemory>> m_StateMachineMemory;
    uint32_t m_LayerCount = 0;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
    int32_t m_FirstEval = kNeverEvaluated;
    bool m_StateRestored = false;
};

struct LayerStartRecord
{
    float m_NormalizedStartTime = 0.0f;
    float m_ExtraStartTime = 0.0f;
};

struct LayerRequestTable
{
    float m_Speed = 1.0f;
    uint64_t m_Reserved[2] = {};
    LayerStartRecord* m_LayerStarts = nullptr;
    uint32_t m_LayerCount = 0;
};

struct BlendTreeWorkspaceSet
{
    BlendTreeParameters** m_Inputs = nullptr;
    BlendTreeLeafOutput** m_Outputs = nullptr;
    BlendTreeScratch** m_Workspaces = nullptr;
    uint32_t m_MotionSetCount = 0;
};

struct StateMachineWorkspace
{
    BlendTreeWorkspaceSet* m_BlendTrees = nullptr;
    const ValueArrayConstant* m_ValuesConstant = nullptr;
    uint8_t* m_TriggerResetFlags = nullptr;
    uint32_t m_MaxLeafCount = 0;
};

inline constexpr uint32_t kNoStateMachineMessage = 128;

struct StateMachineOutput
{
    uint32_t m_CurrentMessages = kNoStateMachineMessage;
    uint32_t m_NextMessages = kNoStateMachineMessage;
    uint32_t m_InterruptedMessages = kNoStateMachineMessage;
    void** m_Mixers = nullptr;
    bool m_IKOnFeet = false;
    bool m_EmptyState = false;
    bool m_Interrupted = false;
    bool m_TransitionCompleted = false;
};

struct ControllerWorkspace
{
    StateMachineWorkspace** m_StateMachineWorkspace = nullptr;
    StateMachineOutput** m_StateMachineOutput = nullptr;
    uint8_t* m_TriggerResetFlags = nullptr;
    uint32_t m_TriggerResetFlagCount = 0;
    uint32_t m_StateMachineCount = 0;
    float* m_MotionSetTimingWeightArray = nullptr;
    uint32_t m_MotionSetTimingWeightCount = 0;
};

struct ClipSetClipRecord
{
    ::AnimationClip* m_Clip = nullptr;
    int32_t m_CurvesToSample = 0;
    int16_t* m_PositionMap = nullptr;
    int16_t* m_RotationMap = nullptr;
    int16_t* m_EulerMap = nullptr;
    uint16_t* m_EulerOrderMap = nullptr;
    int16_t* m_ScaleMap = nullptr;
    int16_t* m_FloatMap = nullptr;
    int16_t* m_IntMap = nullptr;
    int16_t* m_ObjectReferenceFlags = nullptr;
    const void* m_ObjectReferenceMapping = nullptr;
};

struct ClipSet
{
    uint32_t m_ClipCount = 0;
    ClipSetClipRecord* m_Clips = nullptr;
    ValueArrayConstant* m_ValueLayout = nullptr;
    int32_t m_GravityWeightIndex = -1;
    int32_t m_Reserved = -1;
    uint32_t m_Flags = 0;
};

// Creates answer null when an allocation failed or the constant's indices are out of range, leaving nothing
// allocated; destroys ignore null.
ControllerMemory* CreateControllerMemory(const ControllerConstant* constant, RuntimeBaseAllocator& alloc);
void DestroyControllerMemory(ControllerMemory* memory, RuntimeBaseAllocator& alloc);
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant* constant, RuntimeBaseAllocator& alloc);
void DestroyStateMachineMemory(StateMachineMemory* memory, RuntimeBaseAllocator& alloc);

// A self-contained copy in one block of the allocator (16-aligned; freed with one Deallocate); its size in bytes
// goes to size when given.
ControllerMemory* CopyControllerMemory(const ControllerMemory* memory, RuntimeBaseAllocator& alloc, size_t* size = nullptr);
// Writes the memory as a constant blob (the form the copy is made of).
void TransferControllerMemoryBlob(const ControllerMemory& memory, BlobWriter& writer);
// The size pass of that blob: the copy sizes its buffer with it before writing.
void BlobSizeOfControllerMemory(const ControllerMemory& memory, BlobSize& size);

// An evaluation with time passing moves a never-evaluated memory to its first evaluation; the end of that frame
// moves it on to evaluated.
void BeginControllerMemoryEvaluation(ControllerMemory& memory, float deltaTime);
void EndControllerMemoryFrame(ControllerMemory& memory);

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant* constant, RuntimeBaseAllocator& alloc);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, RuntimeBaseAllocator& alloc);
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant* constant, uint32_t maxLeafCount, RuntimeBaseAllocator& alloc);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, RuntimeBaseAllocator& alloc);
BlendTreeWorkspaceSet* CreateBlendTreeWorkspaceSet(uint32_t motionSetCount, uint32_t nodeCount, uint32_t leafCount, RuntimeBaseAllocator& alloc);
void DestroyBlendTreeWorkspaceSet(BlendTreeWorkspaceSet* set, RuntimeBaseAllocator& alloc);
StateMachineOutput* CreateStateMachineOutput(RuntimeBaseAllocator& alloc);
void DestroyStateMachineOutput(StateMachineOutput* output, RuntimeBaseAllocator& alloc);

LayerRequestTable* CreateLayerRequestTable(uint32_t layerCount, RuntimeBaseAllocator& alloc);
void DestroyLayerRequestTable(LayerRequestTable* table, RuntimeBaseAllocator& alloc);

ClipSet* CreateClipSet(uint32_t clipCount, RuntimeBaseAllocator& alloc);
void DestroyClipSet(ClipSet* set, RuntimeBaseAllocator& alloc);

// Release of the records the Animator builds its evaluation constant from: the arrays a record owns (null ones
// skipped), then the record. A null record is ignored and its arrays are not touched.
void FreeRecordWithTwoArrays(void* record, void* first, void* second, RuntimeBaseAllocator& alloc);
void FreeRecordWithThreeArrays(void* record, void* first, void* second, void* third, RuntimeBaseAllocator& alloc);

// The largest blend-tree node and leaf counts of a state machine's states over its motion sets.
uint32_t MaxBlendTreeNodeCount(const StateMachineConstant& constant);
uint32_t MaxBlendTreeLeafCount(const StateMachineConstant& constant);
}
