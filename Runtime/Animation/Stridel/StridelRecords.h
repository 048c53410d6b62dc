#pragma once
// Records and arrays of the animation runtime made from a stridel allocator: value-initialised, at least 8-byte
// aligned (16 for records that hold vectors), null when the allocator has nothing left.
#include <cstddef>
#include <cstdint>
#include <new>

#include "Runtime/Memory/RuntimeBaseAllocator.h"

namespace stridel
{
template<class T>
T* NewStridelRecord(RuntimeBaseAllocator& alloc, size_t alignment = 8)
{
    void* memory = alloc.Allocate(sizeof(T), alignof(T) > alignment ? alignof(T) : alignment);
    return memory != nullptr ? new (memory) T() : nullptr;
}

// Null for a count of 0 as well.
template<class T>
T* NewStridelArray(uint32_t count, RuntimeBaseAllocator& alloc)
{
    if (count == 0)
        return nullptr;
    auto* items = static_cast<T*>(alloc.Allocate(sizeof(T) * count, alignof(T) < 4 ? 4 : alignof(T)));
    if (items != nullptr)
        for (uint32_t i = 0; i < count; ++i)
            new (&items[i]) T();
    return items;
}

// Null is ignored.
inline void FreeStridelBlock(void* block, RuntimeBaseAllocator& alloc)
{
    if (block != nullptr)
        alloc.Deallocate(block);
}
}
