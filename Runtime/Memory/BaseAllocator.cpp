/*
 * Keeps the counters that derived allocators share and builds defaults on their virtual calls. A
 * derived allocator reports its blocks through RegisterAllocation and RegisterDeallocation, and
 * the getters read the same fields under the read side of the statistics lock. Each getter locks
 * for itself, so two calls in a row may show different moments.
 */
#include "Runtime/Memory/BaseAllocator.h"

#include <atomic>
#include <cstring>

namespace
{
// fetch_add hands each constructor its own number, starting at 0, even when allocators are built
// on several threads.
std::atomic<uint32_t> s_NextAllocatorNumber{0};
}

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name)
    , m_Number(s_NextAllocatorNumber.fetch_add(1, std::memory_order_relaxed))
{
}

BaseAllocator::~BaseAllocator() = default;

bool BaseAllocator::TryDeallocate(void* ptr)
{
    if (!Contains(ptr))
        return false;
    Deallocate(ptr);
    return true;
}

void* BaseAllocator::MoveToNewBlock(void* ptr, size_t size, size_t alignment)
{
    void* moved = Allocate(size, alignment);
    // On failure the old block stays valid and still belongs to the caller.
    if (moved == nullptr)
        return nullptr;
    // Must be read before Deallocate ends the old block. Going from 100 to 300 bytes copies 100,
    // and so does going from 300 to 100.
    size_t oldSize = GetPtrSize(ptr);
    std::memcpy(moved, ptr, oldSize < size ? oldSize : size);
    Deallocate(ptr);
    return moved;
}

size_t BaseAllocator::GetAllocatedMemorySize() const
{
    ReadWriteSpinLock::AutoReadLock lock(m_StatisticsLock);
    return m_UsedBytes;
}

size_t BaseAllocator::GetReservedSize() const
{
    ReadWriteSpinLock::AutoReadLock lock(m_StatisticsLock);
    return m_ReservedBytes;
}

size_t BaseAllocator::GetPeakAllocatedSize() const
{
    ReadWriteSpinLock::AutoReadLock lock(m_StatisticsLock);
    return m_PeakUsedBytes;
}

size_t BaseAllocator::GetOverheadSize() const
{
    ReadWriteSpinLock::AutoReadLock lock(m_StatisticsLock);
    return m_OverheadBytes;
}

int BaseAllocator::GetNumberOfAllocations() const
{
    ReadWriteSpinLock::AutoReadLock lock(m_StatisticsLock);
    return m_NumAllocations;
}

void BaseAllocator::ThreadInitialize(BaseAllocator*)
{
}

void BaseAllocator::FrameMaintenance(bool)
{
}

void BaseAllocator::RegisterAllocation(size_t size, size_t overhead, bool trackReserved, ptrdiff_t bookkeepingBytes)
{
    ReadWriteSpinLock::AutoWriteLock lock(m_StatisticsLock);
    ++m_NumAllocations;
    m_UsedBytes += size;
    // A negative bookkeepingBytes wraps in the cast, yet the unsigned sum comes out right: 100 + 0
    // + (-24) gives 76.
    m_OverheadBytes += overhead + static_cast<size_t>(bookkeepingBytes);
    if (m_UsedBytes > m_PeakUsedBytes)
        m_PeakUsedBytes = m_UsedBytes;
    if (trackReserved)
        m_ReservedBytes += size + overhead;
}

// Needs the same size, overhead and trackReserved as the matching RegisterAllocation, or the
// counters drift. The peak stays as it is.
void BaseAllocator::RegisterDeallocation(size_t size, size_t overhead, bool trackReserved, ptrdiff_t bookkeepingBytes)
{
    ReadWriteSpinLock::AutoWriteLock lock(m_StatisticsLock);
    --m_NumAllocations;
    m_UsedBytes -= size;
    m_OverheadBytes = m_OverheadBytes - overhead + static_cast<size_t>(bookkeepingBytes);
    if (trackReserved)
        m_ReservedBytes -= size + overhead;
}

void BaseAllocator::SetReserved(size_t bytes)
{
    ReadWriteSpinLock::AutoWriteLock lock(m_StatisticsLock);
    m_ReservedBytes = bytes;
}
