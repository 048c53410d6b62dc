#pragma once
// A controller constant that uses every record of the stored form: two layers (one with a skeleton mask), one
// state machine with two states, conditions, an any-state transition to its entry selector, a three-node blend
// tree (a root with 1D and 2D data with neighbour lists, a leaf with direct data), three parameters and their default values. Built in
// the allocator given, the way a tool builds one; it names clips 0 and 1.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "Runtime/Animation/Stridel/ControllerConstant.h"
#include "Runtime/Animation/Stridel/StridelRecords.h"
#include "Runtime/Memory/RuntimeBaseAllocator.h"

namespace orvan::test
{
inline constexpr uint32_t kRichControllerClipCount = 2;

stridel::ControllerConstant* BuildRichControllerConstant(RuntimeBaseAllocator& alloc);

// Count records with their defaults behind OffsetPtrs.
template<class T>
void AllocateControllerRecords(uint32_t& count, stridel::OffsetPtr<stridel::OffsetPtr<T>>& items, uint32_t n, RuntimeBaseAllocator& alloc)
{
    void* memory = alloc.Allocate(sizeof(stridel::OffsetPtr<T>) * n, 8);
    std::memset(memory, 0, sizeof(stridel::OffsetPtr<T>) * n);
    items.Set(static_cast<stridel::OffsetPtr<T>*>(memory));
    count = n;
    for (uint32_t i = 0; i < n; ++i)
        items[i].Set(stridel::NewStridelRecord<T>(alloc));
}
template<class T>
void AllocateControllerRecords(stridel::ConstantArray<T>& array, uint32_t n, RuntimeBaseAllocator& alloc)
{
    AllocateControllerRecords(array.m_Count, array.m_Items, n, alloc);
}

// The values copied into a new plain array.
template<class T>
void AllocateControllerValues(uint32_t& count, stridel::OffsetPtr<T>& items, std::initializer_list<T> values, RuntimeBaseAllocator& alloc)
{
    auto* memory = static_cast<T*>(alloc.Allocate(sizeof(T) * values.size(), alignof(T) < 4 ? 4 : alignof(T)));
    uint32_t i = 0;
    for (const T& value : values)
        memory[i++] = value;
    items.Set(memory);
    count = static_cast<uint32_t>(values.size());
}
}
