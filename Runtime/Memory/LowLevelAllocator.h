#pragma once
// The C library beneath the default allocator. Tests put a double of the same shape in its place.
#include <cstddef>
#include <cstdlib>

#include "Runtime/Memory/CheckedZeroedAllocation.h"

struct LowLevelAllocator
{
    static void* Malloc(size_t size) { return std::malloc(size); }
    // A block whose start is aligned to alignment (a power of two of at least 16).
    static void* MallocAligned(size_t size, size_t alignment)
    {
        void* ptr = nullptr;
        return posix_memalign(&ptr, alignment, size) == 0 ? ptr : nullptr;
    }
    static void Free(void* ptr) { std::free(ptr); }
    // Bookkeeping nodes, zeroed.
    static void* AllocateNode(size_t count, size_t size) { return AllocateZeroedChecked(count, size); }
    static void FreeNode(void* ptr) { std::free(ptr); }
};
