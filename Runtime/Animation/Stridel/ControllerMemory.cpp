/*
 * Builds, copies, measures and frees the run-time blocks that evaluating a controller constant
 * needs: its persistent memory, its scratch workspaces, layer request tables and clip sets. The
 * create functions take their sizes from the constant or the caller, record counts before anything
 * can fail, and on failure release what exists and return null; the matching destroy function must
 * get the same allocator. Controller memory has two forms: separate blocks from
 * CreateControllerMemory, and the single block CopyControllerMemory makes through a blob writer.
 * That single block is released as one allocation, not with DestroyControllerMemory, which would
 * free its inner parts. The struct layout, the blob writer and the size pass describe the same
 * bytes, so a changed field must be changed in all three.
 */
#include "Runtime/Animation/Stridel/ControllerMemory.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Animation/Stridel/BlobSize.h"
#include "Runtime/Animation/Stridel/StridelRecords.h"
#include "Runtime/Animation/Stridel/ValueArrayTransfer.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Serialize/BlobWriter.h"

namespace stridel
{
namespace
{
// Writes one fixed-size field of the current blob allocation.
template<class T>
void WriteField(BlobWriter& writer, const T& value)
{
    // Aligning to the field's own type before writing reproduces the padding the struct has in
    // memory.
    writer.AlignCurrentAllocation(alignof(T));
    writer.Write(&value, sizeof(T));
}

// Stands where the struct has an OffsetPtr to an array: the preceding field must be the count, as
// in the struct.
template<class T>
void WriteArrayBlob(BlobWriter& writer, uint32_t count, const T* items)
{
    writer.WriteArray(items, count, sizeof(T), alignof(T));
}

// Writes the fields in the order of their offsets in StateMachineMemory, because the result is
// later used as that struct. The lists in the loops are part of that order: swapping two names
// would swap their values in the copy without any compile error.
void TransferStateMachineMemoryBlob(const StateMachineMemory& memory, BlobWriter& writer)
{
    writer.BeginAllocation(sizeof(StateMachineMemory), alignof(StateMachineMemory));
    WriteField(writer, memory.m_SynchronizedLayerCount);
    WriteArrayBlob(writer, memory.m_SynchronizedLayerCount, memory.m_SynchronizedLayerAutoWeightArray.Get());
    for (uint32_t index : {memory.m_CurrentStateIndex, memory.m_NextStateIndex, memory.m_ExitStateIndex, memory.m_InterruptedStateIndex})
        WriteField(writer, index);
    WriteField(writer, memory.m_TransitionIndex);
    WriteField(writer, memory.m_TransitionSourceStateIndex);
    WriteField(writer, memory.m_TransitionType);
    for (float value : {memory.m_CurrentStatePreviousTime, memory.m_NextStatePreviousTime, memory.m_InterruptedStatePreviousTime,
             memory.m_ExitStatePreviousTime, memory.m_CurrentStateDuration, memory.m_NextStateDuration, memory.m_NextStateBaseDuration,
             memory.m_ExitStateDuration, memory.m_InterruptedStateDuration, memory.m_CurrentStateSpeedModifier, memory.m_NextStateSpeedModifier,
             memory.m_ExitStateSpeedModifier, memory.m_InterruptedStateSpeedModifier, memory.m_TransitionStartTime, memory.m_TransitionTime,
             memory.m_TransitionDuration, memory.m_TransitionOffset})
        WriteField(writer, value);
    // Each flag is written as one byte, 0 or 1, so the six take offsets 112 to 117 and the end of
    // the allocation pads the rest.
    for (bool flag : {memory.m_InterruptionFrozen, memory.m_InTransition, memory.m_StartPending, memory.m_FixedDuration, memory.m_SwapPending,
             memory.m_RefreshMotions})
        WriteField(writer, static_cast<uint8_t>(flag ? 1 : 0));
    writer.EndAllocation();
}

void DestroyStateMachineWorkspaces(ControllerWorkspace& workspace, RuntimeBaseAllocator& alloc)
{
    // Also runs on a half-built workspace, where either pointer array may be null. Entries that
    // creation never reached have to read as null here.
    for (uint32_t i = 0; i < workspace.m_StateMachineCount; ++i)
    {
        if (workspace.m_StateMachineOutput != nullptr)
            DestroyStateMachineOutput(workspace.m_StateMachineOutput[i], alloc);
        if (workspace.m_StateMachineWorkspace != nullptr)
            DestroyStateMachineWorkspace(workspace.m_StateMachineWorkspace[i], alloc);
    }
}
}

// The copy's bytes are the blob's: the in-memory layout must be what the blob writer produces.
static_assert(offsetof(StateMachineMemory, m_SynchronizedLayerAutoWeightArray) == 8);
static_assert(offsetof(StateMachineMemory, m_CurrentStateIndex) == 16);
// The seven 4-byte fields from offset 16 end at 16 + 28 = 44, and the seventeen floats from there
// end at 44 + 68 = 112, where the flags begin.
static_assert(offsetof(StateMachineMemory, m_CurrentStatePreviousTime) == 44);
static_assert(offsetof(StateMachineMemory, m_InterruptionFrozen) == 112);
static_assert(offsetof(ControllerMemory, m_StateMachineMemory) == 8);
// Each 4-byte count is followed by 4 bytes of padding, so the pointers after the counts at 0 and
// 16 start at 8 and 24.
static_assert(offsetof(ControllerMemory, m_LayerCount) == 16);
static_assert(offsetof(ControllerMemory, m_LayerWeights) == 24);
static_assert(offsetof(ControllerMemory, m_Values) == 32);
static_assert(offsetof(ControllerMemory, m_FirstEval) == 40);
static_assert(offsetof(ControllerMemory, m_StateRestored) == 44);

// Null means only that an allocation failed. A null constant still gives a default record, so a
// controller with an empty state machine slot gets memory for that slot.
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant* constant, RuntimeBaseAllocator& alloc)
{
    StateMachineMemory* memory = NewStridelRecord<StateMachineMemory>(alloc);
    if (memory == nullptr || constant == nullptr)
        return memory;
    memory->m_SynchronizedLayerCount = constant->m_SynchronizedLayerCount;
    float* weights = NewStridelArray<float>(constant->m_SynchronizedLayerCount, alloc);
    // No synchronized layers is a valid case in which a null array is expected, so the count is
    // tested along with the pointer.
    if (constant->m_SynchronizedLayerCount != 0 && weights == nullptr)
    {
        alloc.Deallocate(memory);
        return nullptr;
    }
    memory->m_SynchronizedLayerAutoWeightArray = weights;
    memory->m_CurrentStateIndex = constant->m_DefaultState;
    return memory;
}

// The weights go first, because their address is held in the record freed after them.
void DestroyStateMachineMemory(StateMachineMemory* memory, RuntimeBaseAllocator& alloc)
{
    if (memory == nullptr)
        return;
    FreeStridelBlock(memory->m_SynchronizedLayerAutoWeightArray.Get(), alloc);
    alloc.Deallocate(memory);
}

ControllerMemory* CreateControllerMemory(const ControllerConstant* constant, RuntimeBaseAllocator& alloc)
{
    if (constant == nullptr)
        return nullptr;
    ControllerMemory* memory = NewStridelRecord<ControllerMemory>(alloc);
    if (memory == nullptr)
        return nullptr;
    const uint32_t machines = constant->m_StateMachineArray.m_Count;
    const uint32_t layers = constant->m_LayerArray.m_Count;
    // The counts are set before the arrays are checked, so DestroyControllerMemory can walk a
    // partly built memory.
    memory->m_StateMachineCount = machines;
    memory->m_LayerCount = layers;
    auto* pointers = NewStridelArray<OffsetPtr<StateMachineMemory>>(machines, alloc);
    float* weights = NewStridelArray<float>(layers, alloc);
    memory->m_StateMachineMemory = pointers;
    memory->m_LayerWeights = weights;
    memory->m_Values = CreateValueArray(constant->m_Values.Get(), alloc);
    // All pieces are attached to the memory before this single test, so whichever allocations
    // succeeded are freed through it on failure. The value array is required even when there are
    // no machines or layers.
    bool ok = (machines == 0 || pointers != nullptr) && (layers == 0 || weights != nullptr) && !memory->m_Values.IsNull();
    // Puts the constant's default values into the new array; without defaults the array stays as
    // CreateValueArray made it.
    if (ok && !constant->m_DefaultValues.IsNull())
        ValueArrayCopy(constant->m_DefaultValues.Get(), memory->m_Values.Get());
    // Testing ok first keeps the loop away from a null weights array. A null layer gets weight 0.
    for (uint32_t i = 0; ok && i < layers; ++i)
    {
        const LayerConstant* layer = constant->m_LayerArray[i];
        weights[i] = layer != nullptr ? layer->m_DefaultWeight : 0.0f;
    }
    for (uint32_t i = 0; ok && i < machines; ++i)
    {
        StateMachineMemory* machine = CreateStateMachineMemory(constant->m_StateMachineArray[i], alloc);
        // Stored before the null test: the loop stops at the first failure, and the machines made
        // so far are reachable for the cleanup below.
        pointers[i] = machine;
        ok = machine != nullptr;
    }
    if (!ok)
    {
        DestroyControllerMemory(memory, alloc);
        return nullptr;
    }
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, RuntimeBaseAllocator& alloc)
{
    if (memory == nullptr)
        return;
    // The pointer block is freed only after the machines, since their addresses are read from it.
    // It can be null when creation failed early.
    OffsetPtr<StateMachineMemory>* pointers = memory->m_StateMachineMemory.Get();
    for (uint32_t i = 0; pointers != nullptr && i < memory->m_StateMachineCount; ++i)
        DestroyStateMachineMemory(pointers[i].Get(), alloc);
    DestroyValueArray(memory->m_Values.Get(), alloc);
    FreeStridelBlock(memory->m_LayerWeights.Get(), alloc);
    FreeStridelBlock(pointers, alloc);
    alloc.Deallocate(memory);
}

void TransferControllerMemoryBlob(const ControllerMemory& memory, BlobWriter& writer)
{
    writer.BeginAllocation(sizeof(ControllerMemory), alignof(ControllerMemory));
    WriteField(writer, memory.m_StateMachineCount);
    writer.AlignCurrentAllocation(8);
    BlobWriter::ReduceCopyData reduce;
    // Writes the pointer field first; its target is the allocation begun next. The condition here
    // and the one around BeginAllocation must therefore agree, or a pointer would lack its target.
    writer.WriteOffsetPtr(memory.m_StateMachineCount != 0, reduce, 8);
    if (memory.m_StateMachineCount != 0)
    {
        writer.BeginAllocation(sizeof(OffsetPtr<StateMachineMemory>) * memory.m_StateMachineCount, 8);
        for (uint32_t i = 0; i < memory.m_StateMachineCount; ++i)
        {
            const StateMachineMemory* machine = memory.m_StateMachineMemory[i].Get();
            BlobWriter::ReduceCopyData element;
            // A null machine becomes a null pointer with no allocation of its own, so the indices
            // of the other machines do not shift.
            writer.WriteOffsetPtr(machine != nullptr, element, alignof(StateMachineMemory));
            if (machine != nullptr)
                TransferStateMachineMemoryBlob(*machine, writer);
        }
        // Closes the pointer block and returns to the ControllerMemory allocation, where
        // m_LayerCount is the next field.
        writer.EndAllocation();
    }
    WriteField(writer, memory.m_LayerCount);
    WriteArrayBlob(writer, memory.m_LayerCount, memory.m_LayerWeights.Get());
    writer.AlignCurrentAllocation(8);
    BlobWriter::ReduceCopyData values;
    writer.WriteOffsetPtr(!memory.m_Values.IsNull(), values, alignof(ValueArray));
    if (!memory.m_Values.IsNull())
        TransferValueArrayBlob(*memory.m_Values.Get(), writer);
    WriteField(writer, memory.m_FirstEval);
    WriteField(writer, static_cast<uint8_t>(memory.m_StateRestored ? 1 : 0));
    writer.EndAllocation();
}

namespace
{
// Adds up what TransferStateMachineMemoryBlob writes. The fixed part is 4 bytes, padding to 8, an
// 8-byte pointer, seven 4-byte fields, seventeen floats and six flags: 118 bytes, aligned to 120.
// With 3 synchronized layers the weights add 12, giving 132.
void BlobSizeOfStateMachineMemory(const StateMachineMemory& memory, BlobSize& size)
{
    size.Align(alignof(StateMachineMemory));
    size.AddField<uint32_t>();
    size.AddOffsetPtr();
    for (int i = 0; i < 7; ++i)
        size.AddField<uint32_t>();
    for (int i = 0; i < 17; ++i)
        size.AddField<float>();
    size.Add(6, 1);
    size.Align(alignof(StateMachineMemory));
    if (memory.m_SynchronizedLayerCount != 0)
        size.Add(sizeof(float) * memory.m_SynchronizedLayerCount, alignof(float));
}
}

// The fixed part ends with one flag byte at offset 44, so 45 bytes are aligned up to 48 before the
// targets are added. Null machines add nothing beyond their pointer slot, as in the writer.
void BlobSizeOfControllerMemory(const ControllerMemory& memory, BlobSize& size)
{
    size.Align(alignof(ControllerMemory));
    size.AddField<uint32_t>();
    size.AddOffsetPtr();
    size.AddField<uint32_t>();
    size.AddOffsetPtr();
    size.AddOffsetPtr();
    size.AddField<int32_t>();
    size.Add(1, 1);
    size.Align(alignof(ControllerMemory));
    // The targets in the order the writer places them: the machines' pointers, each machine with its weights, the
    // layer weights, the values.
    if (memory.m_StateMachineCount != 0)
    {
        size.Add(sizeof(OffsetPtr<StateMachineMemory>) * memory.m_StateMachineCount, 8);
        for (uint32_t i = 0; i < memory.m_StateMachineCount; ++i)
            if (const StateMachineMemory* machine = memory.m_StateMachineMemory[i].Get())
                BlobSizeOfStateMachineMemory(*machine, size);
    }
    if (memory.m_LayerCount != 0)
        size.Add(sizeof(float) * memory.m_LayerCount, alignof(float));
    if (const ValueArray* values = memory.m_Values.Get())
        BlobSizeOfValueArray(*values, size);
}

// Flattens the memory into a temporary blob and moves the bytes into one block from alloc. This
// works because the blob holds offsets, not addresses. The caller's size is written only on
// success; a null memory or a failed allocation leaves it untouched.
ControllerMemory* CopyControllerMemory(const ControllerMemory* memory, RuntimeBaseAllocator& alloc, size_t* size)
{
    if (memory == nullptr)
        return nullptr;
    BlobSize pass;
    BlobSizeOfControllerMemory(*memory, pass);
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    // The size pass only sets the reserve. The allocation, the copy and the reported size use the
    // bytes the writer really produced.
    blob.reserve(pass.Size());
    BlobWriter writer(blob);
    TransferControllerMemoryBlob(*memory, writer);
    void* block = alloc.Allocate(blob.size(), 16);
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, blob.data(), blob.size());
    if (size != nullptr)
        *size = blob.size();
    return static_cast<ControllerMemory*>(block);
}

// First half of a three-step state: never evaluated, first evaluation, evaluated before. A step of
// 0 does not count as an evaluation, so after steps of 0 and then 0.02 the memory enters its first
// evaluation on the second one.
void BeginControllerMemoryEvaluation(ControllerMemory& memory, float deltaTime)
{
    if (deltaTime != 0.0f && memory.m_FirstEval == kNeverEvaluated)
        memory.m_FirstEval = kFirstEvaluation;
}

// Moves on only from the first evaluation, so several evaluations before this call all still count
// as the first, and a memory that saw only zero steps stays never evaluated.
void EndControllerMemoryFrame(ControllerMemory& memory)
{
    if (memory.m_FirstEval == kFirstEvaluation)
        memory.m_FirstEval = kEvaluatedBefore;
}

// Takes the largest tree over all states and motion sets, because the scratch made from it is
// shared by all states of the machine. Trees of 1, 5 and 3 nodes give 5; a machine without trees
// gives 0.
uint32_t MaxBlendTreeNodeCount(const StateMachineConstant& constant)
{
    uint32_t most = 0;
    for (uint32_t s = 0; s < constant.m_StateConstantArray.m_Count; ++s)
        if (const StateConstant* state = constant.m_StateConstantArray[s])
            for (uint32_t m = 0; m < constant.m_SynchronizedLayerCount; ++m)
                if (const BlendTreeConstant* tree = state->BlendTreeOf(m))
                    most = std::max(most, tree->m_NodeCount);
    return most;
}

// Same walk as for the nodes, but sizing the leaf outputs, which hold only leaves and may be much
// smaller than the node scratch.
uint32_t MaxBlendTreeLeafCount(const StateMachineConstant& constant)
{
    uint32_t most = 0;
    for (uint32_t s = 0; s < constant.m_StateConstantArray.m_Count; ++s)
        if (const StateConstant* state = constant.m_StateConstantArray[s])
            for (uint32_t m = 0; m < constant.m_SynchronizedLayerCount; ++m)
                most = std::max(most, CountBlendTreeLeaves(state->BlendTreeOf(m)));
    return most;
}

BlendTreeWorkspaceSet* CreateBlendTreeWorkspaceSet(uint32_t motionSetCount, uint32_t nodeCount, uint32_t leafCount, RuntimeBaseAllocator& alloc)
{
    BlendTreeWorkspaceSet* set = NewStridelRecord<BlendTreeWorkspaceSet>(alloc);
    if (set == nullptr)
        return nullptr;
    // Set before the arrays are allocated, since the destroy function uses it to walk whatever was
    // built.
    set->m_MotionSetCount = motionSetCount;
    set->m_Inputs = NewStridelArray<BlendTreeParameters*>(motionSetCount, alloc);
    set->m_Outputs = NewStridelArray<BlendTreeLeafOutput*>(motionSetCount, alloc);
    set->m_Workspaces = NewStridelArray<BlendTreeScratch*>(motionSetCount, alloc);
    bool ok = motionSetCount == 0 || (set->m_Inputs != nullptr && set->m_Outputs != nullptr && set->m_Workspaces != nullptr);
    for (uint32_t m = 0; ok && m < motionSetCount; ++m)
    {
        // All three parts of a motion set are attached before the test, so a set that fails half
        // way is released together with the earlier ones.
        set->m_Inputs[m] = NewStridelRecord<BlendTreeParameters>(alloc);
        set->m_Outputs[m] = CreateBlendTreeLeafOutput(leafCount, alloc);
        set->m_Workspaces[m] = CreateBlendTreeScratch(nodeCount, alloc);
        ok = set->m_Inputs[m] != nullptr && set->m_Outputs[m] != nullptr && set->m_Workspaces[m] != nullptr;
    }
    if (!ok)
    {
        DestroyBlendTreeWorkspaceSet(set, alloc);
        return nullptr;
    }
    return set;
}

void DestroyBlendTreeWorkspaceSet(BlendTreeWorkspaceSet* set, RuntimeBaseAllocator& alloc)
{
    if (set == nullptr)
        return;
    for (uint32_t m = 0; m < set->m_MotionSetCount; ++m)
    {
        // Each array is tested by itself, because a failed creation can leave one allocated and
        // another null.
        if (set->m_Inputs != nullptr)
            FreeStridelBlock(set->m_Inputs[m], alloc);
        if (set->m_Outputs != nullptr)
            DestroyBlendTreeLeafOutput(set->m_Outputs[m], alloc);
        if (set->m_Workspaces != nullptr)
            DestroyBlendTreeScratch(set->m_Workspaces[m], alloc);
    }
    FreeStridelBlock(set->m_Inputs, alloc);
    FreeStridelBlock(set->m_Outputs, alloc);
    FreeStridelBlock(set->m_Workspaces, alloc);
    alloc.Deallocate(set);
}

// The node count is derived here, while the leaf count comes from the caller and is also kept in
// the workspace. A null constant gives a workspace without blend trees, which is not a failure.
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant* constant, uint32_t maxLeafCount, RuntimeBaseAllocator& alloc)
{
    StateMachineWorkspace* workspace = NewStridelRecord<StateMachineWorkspace>(alloc);
    if (workspace == nullptr || constant == nullptr)
        return workspace;
    workspace->m_MaxLeafCount = maxLeafCount;
    // One set of inputs, outputs and scratch for each synchronized layer of the machine.
    workspace->m_BlendTrees = CreateBlendTreeWorkspaceSet(constant->m_SynchronizedLayerCount, MaxBlendTreeNodeCount(*constant), maxLeafCount, alloc);
    if (workspace->m_BlendTrees == nullptr)
    {
        alloc.Deallocate(workspace);
        return nullptr;
    }
    return workspace;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, RuntimeBaseAllocator& alloc)
{
    if (workspace == nullptr)
        return;
    DestroyBlendTreeWorkspaceSet(workspace->m_BlendTrees, alloc);
    alloc.Deallocate(workspace);
}

StateMachineOutput* CreateStateMachineOutput(RuntimeBaseAllocator& alloc)
{
    return NewStridelRecord<StateMachineOutput>(alloc);
}

void DestroyStateMachineOutput(StateMachineOutput* output, RuntimeBaseAllocator& alloc)
{
    FreeStridelBlock(output, alloc);
}

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant* constant, RuntimeBaseAllocator& alloc)
{
    if (constant == nullptr)
        return nullptr;
    ControllerWorkspace* workspace = NewStridelRecord<ControllerWorkspace>(alloc);
    if (workspace == nullptr)
        return nullptr;
    const uint32_t machines = constant->m_StateMachineArray.m_Count;
    workspace->m_StateMachineWorkspace = NewStridelArray<StateMachineWorkspace*>(machines, alloc);
    workspace->m_StateMachineOutput = NewStridelArray<StateMachineOutput*>(machines, alloc);
    workspace->m_StateMachineCount = machines;
    bool ok = machines == 0 || (workspace->m_StateMachineWorkspace != nullptr && workspace->m_StateMachineOutput != nullptr);

    // The timing weights are one array for all machines, sized by the largest need: machines with
    // 1 and 3 synchronized layers give 3 floats, not 4.
    uint32_t motionSets = 0;
    for (uint32_t i = 0; i < machines; ++i)
        if (const StateMachineConstant* machine = constant->m_StateMachineArray[i])
            motionSets = std::max(motionSets, machine->m_SynchronizedLayerCount);
    workspace->m_MotionSetTimingWeightArray = NewStridelArray<float>(motionSets, alloc);
    workspace->m_MotionSetTimingWeightCount = motionSets;
    ok = ok && (motionSets == 0 || workspace->m_MotionSetTimingWeightArray != nullptr);

    for (uint32_t i = 0; ok && i < machines; ++i)
    {
        const StateMachineConstant* machine = constant->m_StateMachineArray[i];
        // A null machine still gets an output and an empty workspace, so both arrays stay parallel
        // to the constant's machine array.
        const uint32_t leaves = machine != nullptr ? MaxBlendTreeLeafCount(*machine) : 0;
        workspace->m_StateMachineOutput[i] = CreateStateMachineOutput(alloc);
        workspace->m_StateMachineWorkspace[i] = CreateStateMachineWorkspace(machine, leaves, alloc);
        ok = workspace->m_StateMachineOutput[i] != nullptr && workspace->m_StateMachineWorkspace[i] != nullptr;
    }

    // One flag for each bool or trigger value, not for each value: types float, bool, trigger and
    // int give 2 flags. The array therefore cannot be indexed with a value's position.
    uint32_t switches = 0;
    if (const ValueArrayConstant* values = constant->m_Values.Get())
        for (uint32_t i = 0; i < values->m_Count; ++i)
            if (values->m_ValueArray[i].m_Type == kBoolType || values->m_ValueArray[i].m_Type == kTriggerType)
                ++switches;
    workspace->m_TriggerResetFlags = NewStridelArray<uint8_t>(switches, alloc);
    workspace->m_TriggerResetFlagCount = switches;
    ok = ok && (switches == 0 || workspace->m_TriggerResetFlags != nullptr);
    // Every step above only clears ok, so this is the single exit for failures and frees all that
    // was attached.
    if (!ok)
    {
        DestroyControllerWorkspace(workspace, alloc);
        return nullptr;
    }
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, RuntimeBaseAllocator& alloc)
{
    if (workspace == nullptr)
        return;
    // Must precede freeing the two pointer arrays, which hold the only addresses of the
    // per-machine blocks.
    DestroyStateMachineWorkspaces(*workspace, alloc);
    FreeStridelBlock(workspace->m_MotionSetTimingWeightArray, alloc);
    FreeStridelBlock(workspace->m_TriggerResetFlags, alloc);
    FreeStridelBlock(workspace->m_StateMachineWorkspace, alloc);
    FreeStridelBlock(workspace->m_StateMachineOutput, alloc);
    alloc.Deallocate(workspace);
}

LayerRequestTable* CreateLayerRequestTable(uint32_t layerCount, RuntimeBaseAllocator& alloc)
{
    LayerRequestTable* table = NewStridelRecord<LayerRequestTable>(alloc);
    if (table == nullptr)
        return nullptr;
    table->m_LayerStarts = NewStridelArray<LayerStartRecord>(layerCount, alloc);
    table->m_LayerCount = layerCount;
    // The failed array is the only other block, so freeing the table alone is enough.
    if (layerCount != 0 && table->m_LayerStarts == nullptr)
    {
        alloc.Deallocate(table);
        return nullptr;
    }
    return table;
}

void DestroyLayerRequestTable(LayerRequestTable* table, RuntimeBaseAllocator& alloc)
{
    if (table == nullptr)
        return;
    FreeStridelBlock(table->m_LayerStarts, alloc);
    alloc.Deallocate(table);
}

// Makes only the clip records. The maps inside them and the value layout are filled in elsewhere,
// but DestroyClipSet frees them, so they must come from the same allocator.
ClipSet* CreateClipSet(uint32_t clipCount, RuntimeBaseAllocator& alloc)
{
    ClipSet* set = NewStridelRecord<ClipSet>(alloc);
    if (set == nullptr)
        return nullptr;
    set->m_Clips = NewStridelArray<ClipSetClipRecord>(clipCount, alloc);
    set->m_ClipCount = clipCount;
    if (clipCount != 0 && set->m_Clips == nullptr)
    {
        alloc.Deallocate(set);
        return nullptr;
    }
    return set;
}

void DestroyClipSet(ClipSet* set, RuntimeBaseAllocator& alloc)
{
    if (set == nullptr)
        return;
    for (uint32_t i = 0; set->m_Clips != nullptr && i < set->m_ClipCount; ++i)
    {
        ClipSetClipRecord& record = set->m_Clips[i];
        // The casts give the list one element type. A clip record owns all of these arrays, so a
        // map added to the record has to be added here too.
        for (void* array : {static_cast<void*>(record.m_PositionMap), static_cast<void*>(record.m_RotationMap), static_cast<void*>(record.m_EulerMap),
                 static_cast<void*>(record.m_EulerOrderMap), static_cast<void*>(record.m_ScaleMap), static_cast<void*>(record.m_FloatMap),
                 static_cast<void*>(record.m_IntMap), static_cast<void*>(record.m_ObjectReferenceFlags)})
            FreeStridelBlock(array, alloc);
    }
    FreeStridelBlock(set->m_Clips, alloc);
    DestroyValueArrayConstant(set->m_ValueLayout, alloc);
    alloc.Deallocate(set);
}

// The arrays are passed separately because the record's type is unknown here; the caller reads
// them out before the call. With a null record the arrays are not freed. No destructors run, so
// this suits only plain data.
void FreeRecordWithTwoArrays(void* record, void* first, void* second, RuntimeBaseAllocator& alloc)
{
    if (record == nullptr)
        return;
    FreeStridelBlock(first, alloc);
    FreeStridelBlock(second, alloc);
    alloc.Deallocate(record);
}

// Follows the same rule for a null record: none of the three arrays is released.
void FreeRecordWithThreeArrays(void* record, void* first, void* second, void* third, RuntimeBaseAllocator& alloc)
{
    if (record == nullptr)
        return;
    FreeStridelBlock(first, alloc);
    FreeStridelBlock(second, alloc);
    FreeStridelBlock(third, alloc);
    alloc.Deallocate(record);
}
}
