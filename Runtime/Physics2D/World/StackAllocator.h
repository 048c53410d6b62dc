#pragma once
// The solver's scratch stack: requests are served last-in first-out from a 100 KB block held in
// place; a request that does not fit is taken from the heap under TempAlloc. Unlike the geometry
// library's own stack allocator it has no limit on the number of live entries. Main thread or one
// job at a time.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

namespace orvan::physics2d
{
class StackAllocator
{
public:
    static constexpr size_t kStackSize = 100 * 1024;
    static constexpr size_t kAlignment = 16;

    StackAllocator();
    // Entries still live are reported and freed.
    ~StackAllocator();
    StackAllocator(const StackAllocator&) = delete;
    StackAllocator& operator=(const StackAllocator&) = delete;

    // Never null for a size of 0: such a request still takes an entry.
    void* Allocate(size_t size);
    // Frees the newest entry, which must be ptr; any other pointer is reported and kept.
    void Free(void* ptr);

    // Bytes of the in-place block in use, and the most ever requested at once (heap entries included).
    size_t GetAllocation() const { return m_Index; }
    size_t GetMaxAllocation() const { return m_MaxAllocation; }
    int32_t GetEntryCount() const { return static_cast<int32_t>(m_Entries.size()); }

private:
    struct Entry
    {
        char* data;
        size_t size;
        bool usedHeap;
    };

    alignas(kAlignment) char m_Data[kStackSize];
    size_t m_Index = 0;
    size_t m_Allocation = 0;
    size_t m_MaxAllocation = 0;
    dynamic_array<Entry> m_Entries;
};
}
