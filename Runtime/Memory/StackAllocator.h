#pragma once
// The per-thread allocator of TempAlloc: one block used as a stack. Space comes back only from
// the top; what does not fit goes to the fallback label.
#include <atomic>
#include <cstdint>

#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemLabel.h"

class StackAllocator final : public BaseAllocator
{
public:
    static constexpr size_t kHeaderSize = 16;

    StackAllocator(size_t blockSize, MemLabelId fallbackLabel, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    // The block part of Allocate: null when the request does not fit the block (Allocate then
    // asks the fallback label). Inline, so the allocation entry points can serve TempAlloc directly.
    void* AllocateInBlock(size_t size, size_t alignment)
    {
        if (m_Block == nullptr || size > 0x7FFFFFFFu)
            return nullptr;
        uintptr_t aligned = AlignUp(reinterpret_cast<uintptr_t>(FreePoint()), alignment);
        // The header rounded up to the (power-of-two) alignment, without a division.
        size_t headerSpace = AlignUp(kHeaderSize, alignment);
        size_t need = AlignUp(headerSpace + size, alignment);
        uintptr_t end = reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize;
        if (aligned >= end || end - aligned < need)
            return nullptr;
        char* user = reinterpret_cast<char*>(aligned + headerSpace);
        Header* header = HeaderOf(user);
        header->previousTop = m_Top;
        header->sizeAndFreed = static_cast<uint32_t>(size * 2);
        m_Top = user;
        CountAllocation(size);
        return user;
    }
    // Frees the top allocation and pops every freed one below it; false (nothing done) when the
    // pointer is not the top.
    bool DeallocateTop(void* ptr)
    {
        if (ptr == nullptr || ptr != m_Top)
            return false;
        MarkFreed(ptr);
        while (m_Top != nullptr && IsFreed(m_Top))
            m_Top = HeaderOf(m_Top)->previousTop;
        return true;
    }
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    // Restores the block to its configured size once the stack is empty.
    void FrameMaintenance(bool cleanup) override;

    size_t GetAllocatedMemorySize() const override;
    size_t GetPeakAllocatedSize() const override;
    size_t GetOverheadSize() const override;
    int GetNumberOfAllocations() const override;

    // Marks every live allocation freed and empties the stack (scoped temporary contexts).
    void ReleaseAll();

    bool IsEmpty() const { return m_Top == nullptr; }
    bool IsInBlock(const void* ptr) const;
    MemLabelId GetFallbackLabel() const { return m_FallbackLabel; }
    size_t GetBlockSize() const { return m_BlockSize; }

private:
    struct Header
    {
        char* previousTop;
        uint32_t sizeAndFreed; // size * 2 + freed bit
        uint32_t unused;
    };
    static_assert(sizeof(Header) == kHeaderSize);

    static uintptr_t AlignUp(uintptr_t value, size_t alignment) { return (value + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1); }
    static Header* HeaderOf(const void* ptr) { return reinterpret_cast<Header*>(static_cast<char*>(const_cast<void*>(ptr)) - kHeaderSize); }
    static size_t SizeOf(const void* ptr) { return HeaderOf(ptr)->sizeAndFreed >> 1; }
    static bool IsFreed(const void* ptr) { return (HeaderOf(ptr)->sizeAndFreed & 1) != 0; }
    char* FreePoint() const { return m_Top ? m_Top + SizeOf(m_Top) : m_Block; }
    void MarkFreed(void* ptr)
    {
        CountDeallocation(SizeOf(ptr));
        HeaderOf(ptr)->sizeAndFreed |= 1;
    }
    void CountAllocation(size_t size)
    {
        m_LiveCount.store(m_LiveCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        size_t live = m_LiveBytes.load(std::memory_order_relaxed) + size;
        m_LiveBytes.store(live, std::memory_order_relaxed);
        if (live > m_PeakBytes.load(std::memory_order_relaxed))
            m_PeakBytes.store(live, std::memory_order_relaxed);
    }
    void CountDeallocation(size_t size)
    {
        m_LiveCount.store(m_LiveCount.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
        m_LiveBytes.store(m_LiveBytes.load(std::memory_order_relaxed) - size, std::memory_order_relaxed);
    }

    char* m_Block;
    size_t m_BlockSize;
    size_t m_ConfiguredSize;
    MemLabelId m_FallbackLabel;
    char* m_Top = nullptr;

    // Only the owning thread writes these, so a plain load and store replace the statistics lock;
    // other threads (the memory overview) may still read them.
    std::atomic<int32_t> m_LiveCount{0};
    std::atomic<size_t> m_LiveBytes{0};
    std::atomic<size_t> m_PeakBytes{0};
};
