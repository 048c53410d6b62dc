#pragma once
// The per-thread allocator of TempAlloc: one block used as a stack. Space comes back only from
// the top; what does not fit goes to the fallback label.
#include <cstdint>

#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemLabel.h"

class StackAllocator : public BaseAllocator
{
public:
    static constexpr size_t kHeaderSize = 16;

    StackAllocator(size_t blockSize, MemLabelId fallbackLabel, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    // Restores the block to its configured size once the stack is empty.
    void FrameMaintenance(bool cleanup) override;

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

    static Header* HeaderOf(const void* ptr) { return reinterpret_cast<Header*>(static_cast<char*>(const_cast<void*>(ptr)) - kHeaderSize); }
    static size_t SizeOf(const void* ptr) { return HeaderOf(ptr)->sizeAndFreed >> 1; }
    static bool IsFreed(const void* ptr) { return (HeaderOf(ptr)->sizeAndFreed & 1) != 0; }
    char* FreePoint() const { return m_Top ? m_Top + SizeOf(m_Top) : m_Block; }
    void MarkFreed(void* ptr);

    char* m_Block;
    size_t m_BlockSize;
    size_t m_ConfiguredSize;
    MemLabelId m_FallbackLabel;
    char* m_Top = nullptr;
};
