/*
 * Serves allocations from one malloc block in stack order and passes what does not fit to the
 * registry under the fallback label. Every later call on a pointer first has to tell which side it
 * came from, by testing whether its address lies in the block. Records in the block are linked
 * from m_Top through previousTop, and a null m_Top means that the stack is empty.
 */
#include "Runtime/Memory/StackAllocator.h"

#include <cstdlib>

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
size_t FallbackAlignment(size_t alignment)
{
    return alignment < 16 ? 16 : alignment;
}
}

// If malloc fails the block size is 0 while the configured size keeps the request, so
// FrameMaintenance tries again later.
StackAllocator::StackAllocator(size_t blockSize, MemLabelId fallbackLabel, const char* name)
    : BaseAllocator(name)
    , m_Block(blockSize ? static_cast<char*>(std::malloc(blockSize)) : nullptr)
    , m_BlockSize(m_Block ? blockSize : 0)
    , m_ConfiguredSize(blockSize)
    , m_FallbackLabel(fallbackLabel)
{
    SetReserved(m_BlockSize);
}

StackAllocator::~StackAllocator()
{
    std::free(m_Block);
}

bool StackAllocator::IsInBlock(const void* ptr) const
{
    const char* at = static_cast<const char*>(ptr);
    return m_Block != nullptr && at >= m_Block && at < m_Block + m_BlockSize;
}

void* StackAllocator::Allocate(size_t size, size_t alignment)
{
    if (void* user = AllocateInBlock(size, alignment))
        return user;
    return GetAllocatorRegistry().Allocate(size, FallbackAlignment(alignment), m_FallbackLabel, kAllocateOptionNone, "", __LINE__);
}

size_t StackAllocator::GetAllocatedMemorySize() const
{
    return m_LiveBytes.load(std::memory_order_relaxed);
}

size_t StackAllocator::GetPeakAllocatedSize() const
{
    return m_PeakBytes.load(std::memory_order_relaxed);
}

size_t StackAllocator::GetOverheadSize() const
{
    return static_cast<size_t>(m_LiveCount.load(std::memory_order_relaxed)) * kHeaderSize;
}

int StackAllocator::GetNumberOfAllocations() const
{
    return m_LiveCount.load(std::memory_order_relaxed);
}

// Accepts every pointer, null included, and always returns true. A pointer in the block that
// DeallocateTop refuses is only marked as freed; one outside the block goes to the fallback label.
bool StackAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr || DeallocateTop(ptr))
        return true;
    if (IsInBlock(ptr))
        MarkFreed(ptr);
    else
        GetAllocatorRegistry().Free(ptr, m_FallbackLabel);
    return true;
}

void StackAllocator::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

void* StackAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    // A pointer from the fallback label stays with that label, even if the stack has room again.
    if (!IsInBlock(ptr))
        return GetAllocatorRegistry().Reallocate(ptr, size, FallbackAlignment(alignment), m_FallbackLabel, kAllocateOptionNone, "", __LINE__);

    size_t oldSize = SizeOf(ptr);
    size_t freeAtTop = static_cast<size_t>(m_Block + m_BlockSize - FreePoint());
    bool aligned = (reinterpret_cast<uintptr_t>(ptr) & (alignment - 1)) == 0;
    // Growing in place needs the top record, as nothing lies above it. With an old size of 100 and
    // 50 bytes free, 149 stays in place and 150 moves. The alignment mask needs a power of two.
    if ((oldSize >= size || ptr == m_Top) && aligned && oldSize + freeAtTop > size)
    {
        // The size is stored doubled, which leaves the lowest bit clear.
        HeaderOf(ptr)->sizeAndFreed = static_cast<uint32_t>(size * 2);
        CountDeallocation(oldSize);
        CountAllocation(size);
        return ptr;
    }
    return MoveToNewBlock(ptr, size, alignment);
}

bool StackAllocator::Contains(const void* ptr) const
{
    // Addresses in the block count only while the stack holds a record. On an empty stack a null
    // pointer equals m_Top, and the return then answers false.
    if (ptr == m_Top || (m_Top != nullptr && IsInBlock(ptr)))
        return ptr != nullptr;
    BaseAllocator* fallback = GetAllocatorForLabel(m_FallbackLabel);
    return fallback != nullptr && fallback->Contains(ptr);
}

size_t StackAllocator::GetPtrSize(const void* ptr) const
{
    if (IsInBlock(ptr))
        return SizeOf(ptr);
    BaseAllocator* fallback = GetAllocatorForLabel(m_FallbackLabel);
    return fallback != nullptr && fallback->Contains(ptr) ? fallback->GetPtrSize(ptr) : 0;
}

void StackAllocator::FrameMaintenance(bool)
{
    // realloc may move the block, so it is resized only when no record is left in it.
    if (m_Top != nullptr || m_BlockSize == m_ConfiguredSize)
        return;
    char* resized = static_cast<char*>(std::realloc(m_Block, m_ConfiguredSize));
    // The old block survives a failed realloc and stays in use until a later call succeeds. For a
    // configured size of 0, null is accepted as the result.
    if (resized == nullptr && m_ConfiguredSize != 0)
        return;
    m_Block = resized;
    m_BlockSize = m_ConfiguredSize;
    SetReserved(m_BlockSize);
}

// Ends every record in the block at once, skipping those already marked as freed. Allocations
// served by the fallback label are not touched and still have to be freed one by one.
void StackAllocator::ReleaseAll()
{
    for (char* at = m_Top; at != nullptr; at = HeaderOf(at)->previousTop)
    {
        if (!IsFreed(at))
            MarkFreed(at);
    }
    m_Top = nullptr;
}
