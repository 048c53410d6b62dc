#pragma once
// Controller constants the sample data builds by hand, record by record, from the controller's allocator.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "Runtime/Animation/Stridel/ControllerConstant.h"
#include "Runtime/Animation/Stridel/StridelRecords.h"

namespace orvan::sample
{
// The ID a controller keys a layer, state or parameter name by.
uint32_t SampleControllerNameID(const char* name);

// Count zeroed records behind offset pointers.
template<class T>
bool NewSampleRecordArray(stridel::ConstantArray<T>& array, uint32_t count, RuntimeBaseAllocator& alloc)
{
    void* memory = alloc.Allocate(sizeof(stridel::OffsetPtr<T>) * count, 8);
    if (memory == nullptr)
        return false;
    std::memset(memory, 0, sizeof(stridel::OffsetPtr<T>) * count);
    array.m_Items.Set(static_cast<stridel::OffsetPtr<T>*>(memory));
    array.m_Count = count;
    for (uint32_t i = 0; i < count; ++i)
    {
        T* record = stridel::NewStridelRecord<T>(alloc, std::is_same_v<T, stridel::ConditionConstant> ? 4 : 8);
        if (record == nullptr)
            return false;
        array.m_Items[i].Set(record);
    }
    return true;
}

// One layer over the whole body, one looping state playing clip 0 at its own pace through a one-node blend tree,
// no parameters.
stridel::ControllerConstant* BuildOneStateLoopConstant(RuntimeBaseAllocator& alloc, const char* layerName,
    const char* stateName, const char* statePath);
// The same with several looping states, state i playing clip i; state 0 is the one the machine starts in.
struct LoopStateName
{
    const char* name;
    const char* path;
};
stridel::ControllerConstant* BuildLoopStatesConstant(RuntimeBaseAllocator& alloc, const char* layerName, std::initializer_list<LoopStateName> states);
// Adds a layer of weight 1 over the whole body with a state machine of its own: one looping state playing clip
// `clip`, blending by `blendingMode` (1: additive).
bool AppendLoopLayer(stridel::ControllerConstant& constant, RuntimeBaseAllocator& alloc, const char* layerName, LoopStateName state,
    uint32_t clip, int32_t blendingMode);
}
