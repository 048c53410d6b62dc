/*
 * Builds animator controller constants whose states each loop one clip, with names stored as CRC32
 * hashes. BuildLoopStatesConstant makes a whole controller with one layer and one state machine,
 * and AppendLoopLayer extends an existing one by a layer with its own machine. Both fill their
 * states through FillLoopState. The records come from the caller's allocator and are linked by
 * pointer, so that memory must last as long as the constant.
 */
#include "Tools/SampleData/SampleControllerConstants.h"

#include "Runtime/Animation/Stridel/HumanPose.h"
#include "Runtime/Core/Crc32.h"

namespace orvan::sample
{
// Hashes the characters without the terminating zero. The name must not be null, since strlen
// reads it.
uint32_t SampleControllerNameID(const char* name)
{
    return CRC32End(CRC32Feed(CRC32Begin(), name, std::strlen(name)));
}

namespace
{
bool FillLoopState(stridel::StateConstant& state, RuntimeBaseAllocator& alloc, const char* stateName, const char* statePath, uint32_t clip)
{
    state.m_NameID = SampleControllerNameID(stateName);
    state.m_PathID = SampleControllerNameID(statePath);
    // The path passed in serves as both the path and the full path, so the two hashes are equal.
    state.m_FullPathID = SampleControllerNameID(statePath);
    state.m_Loop = true;
    auto* index = static_cast<int32_t*>(alloc.Allocate(sizeof(int32_t), 4));
    if (index == nullptr || !NewSampleRecordArray(state.m_BlendTreeConstantArray, 1, alloc))
        return false;
    *index = 0;
    // The state's single motion index is 0, which selects the one blend tree in its array.
    state.m_BlendTreeConstantIndexArray.Set(index);
    state.m_BlendTreeConstantIndexCount = 1;
    stridel::BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[0];
    void* nodes = alloc.Allocate(sizeof(stridel::OffsetPtr<stridel::BlendTreeNodeConstant>), 8);
    auto* node = stridel::NewStridelRecord<stridel::BlendTreeNodeConstant>(alloc);
    if (nodes == nullptr || node == nullptr)
        return false;
    // The allocation is raw memory, so the slot is cleared before it is used as an offset pointer.
    std::memset(nodes, 0, sizeof(stridel::OffsetPtr<stridel::BlendTreeNodeConstant>));
    tree.m_NodeArray.Set(static_cast<stridel::OffsetPtr<stridel::BlendTreeNodeConstant>*>(nodes));
    tree.m_NodeCount = 1;
    tree.m_NodeArray[0].Set(node);
    node->m_ClipID = clip;
    // The clip at its own pace.
    node->m_Duration = 1.0f;
    return true;
}
}

namespace
{
// The array one record longer, the earlier records kept; the new one zeroed.
template<class T>
T* GrowSampleRecordArray(stridel::ConstantArray<T>& array, RuntimeBaseAllocator& alloc)
{
    // The records stay where they are; only the array of pointers is rebuilt, one slot longer. If
    // allocation fails, the old array is left untouched.
    stridel::ConstantArray<T> grown;
    if (!NewSampleRecordArray(grown, array.m_Count + 1, alloc))
        return nullptr;
    for (uint32_t i = 0; i < array.m_Count; ++i)
        grown.m_Items[i].Set(array[i]);
    T* added = grown[array.m_Count];
    // The switch comes last, after the old entries have been read into the new array.
    array.m_Items.Set(grown.m_Items.Get());
    array.m_Count = grown.m_Count;
    return added;
}
}

bool AppendLoopLayer(stridel::ControllerConstant& constant, RuntimeBaseAllocator& alloc, const char* layerName, LoopStateName state,
    uint32_t clip, int32_t blendingMode)
{
    // Read before the array grows, so it is the new machine's index: with one machine present it
    // is 1, the slot the growth adds.
    const uint32_t machineIndex = constant.m_StateMachineArray.m_Count;
    stridel::LayerConstant* layer = GrowSampleRecordArray(constant.m_LayerArray, alloc);
    stridel::StateMachineConstant* machine = layer != nullptr ? GrowSampleRecordArray(constant.m_StateMachineArray, alloc) : nullptr;
    if (machine == nullptr)
        return false;
    layer->m_StateMachineIndex = machineIndex;
    layer->m_Binding = SampleControllerNameID(layerName);
    layer->m_DefaultWeight = 1.0f;
    layer->m_BodyMask = stridel::HumanPoseFullMask();
    layer->m_LayerBlendingMode = blendingMode;
    machine->m_SynchronizedLayerCount = 1;
    return NewSampleRecordArray(machine->m_StateConstantArray, 1, alloc) &&
           FillLoopState(*machine->m_StateConstantArray[0], alloc, state.name, state.path, clip);
}

stridel::ControllerConstant* BuildLoopStatesConstant(RuntimeBaseAllocator& alloc, const char* layerName, std::initializer_list<LoopStateName> states)
{
    auto* root = stridel::NewStridelRecord<stridel::ControllerConstant>(alloc);
    if (root == nullptr || !NewSampleRecordArray(root->m_LayerArray, 1, alloc) || !NewSampleRecordArray(root->m_StateMachineArray, 1, alloc))
        return nullptr;
    // No state machine index is set on this layer; it relies on the new record's zero, which is
    // the index of the only machine.
    stridel::LayerConstant& layer = *root->m_LayerArray[0];
    layer.m_Binding = SampleControllerNameID(layerName);
    layer.m_DefaultWeight = 1.0f;
    layer.m_BodyMask = stridel::HumanPoseFullMask();
    stridel::StateMachineConstant& machine = *root->m_StateMachineArray[0];
    machine.m_SynchronizedLayerCount = 1;
    if (!NewSampleRecordArray(machine.m_StateConstantArray, static_cast<uint32_t>(states.size()), alloc))
        return nullptr;
    // Counts states and clips together, so the state at position n plays clip n: three states use
    // clips 0, 1 and 2. The order of the list therefore has to match the controller's clips.
    uint32_t clip = 0;
    for (const LoopStateName& state : states)
    {
        if (!FillLoopState(*machine.m_StateConstantArray[clip], alloc, state.name, state.path, clip))
            return nullptr;
        ++clip;
    }
    // Both value records are left without entries, but they must exist, and the constant is
    // returned only if they do.
    root->m_Values.Set(stridel::NewStridelRecord<stridel::ValueArrayConstant>(alloc));
    root->m_DefaultValues.Set(stridel::NewStridelRecord<stridel::ValueArray>(alloc));
    if (root->m_Values.IsNull() || root->m_DefaultValues.IsNull())
        return nullptr;
    return root;
}

stridel::ControllerConstant* BuildOneStateLoopConstant(RuntimeBaseAllocator& alloc, const char* layerName,
    const char* stateName, const char* statePath)
{
    // As the only state in the list, it plays clip 0.
    return BuildLoopStatesConstant(alloc, layerName, {LoopStateName{stateName, statePath}});
}
}
