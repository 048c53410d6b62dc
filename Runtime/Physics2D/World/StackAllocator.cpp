/*
 * Serves scratch memory by moving an offset through a fixed block, falling back to the heap for a
 * request that does not fit. A list of entries records where each one came from, so that Free can
 * undo the newest in the right way.
 */
#include "Runtime/Physics2D/World/StackAllocator.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace orvan::physics2d
{
namespace
{
// Enough entries for a step's scratch arrays without growing.
constexpr size_t kReservedStackEntries = 32;

size_t RoundUpToStackAlignment(size_t size)
{
    // The mask works because the alignment is a power of two: 1 becomes 16 and 17 becomes 32.
    return (size + StackAllocator::kAlignment - 1) & ~(StackAllocator::kAlignment - 1);
}
}

StackAllocator::StackAllocator()
    : m_Entries(kMemPhysics2D)
{
    m_Entries.reserve(kReservedStackEntries);
}

StackAllocator::~StackAllocator()
{
    if (m_Entries.empty())
        return;
    AssertString("2D physics stack allocator destroyed with live entries");
    while (!m_Entries.empty())
        Free(m_Entries.back().data);
}

void* StackAllocator::Allocate(size_t size)
{
    const size_t rounded = RoundUpToStackAlignment(size == 0 ? 1 : size);
    Entry entry{nullptr, rounded, false};
    // The offset never exceeds the block size, so this subtraction can't wrap. A heap entry leaves
    // the offset alone, and a smaller request may still fit afterwards.
    if (rounded > kStackSize - m_Index)
    {
        entry.data = static_cast<char*>(ORVAN_MALLOC_ALIGNED(kMemTempAlloc, rounded, kAlignment));
        entry.usedHeap = true;
    }
    else
    {
        entry.data = m_Data + m_Index;
        m_Index += rounded;
    }
    m_Allocation += rounded;
    if (m_Allocation > m_MaxAllocation)
        m_MaxAllocation = m_Allocation;
    m_Entries.push_back(entry);
    return entry.data;
}

void StackAllocator::Free(void* ptr)
{
    if (m_Entries.empty() || m_Entries.back().data != ptr)
    {
        // Out of order: freeing it would release the newer entries' memory under them.
        AssertString("2D physics stack allocator freed out of order");
        return;
    }
    const Entry entry = m_Entries.back();
    m_Entries.pop_back();
    if (entry.usedHeap)
        ORVAN_FREE(kMemTempAlloc, entry.data);
    else
        m_Index -= entry.size;
    m_Allocation -= entry.size;
}
}
