#pragma once
// The allocators the animation runtime builds its constants, memories and workspaces with: the
// engine heap under one label, one preallocated block, or a chain of blocks released together.
#include <cstddef>
#include <cstdint>

#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Memory/RuntimeBaseAllocator.h"

namespace stridel::memory
{
class HeapAllocator : public RuntimeBaseAllocator
{
public:
    explicit HeapAllocator(MemLabelId label) : m_Label(label) {}

    // Running out of memory is reported by the engine allocator, never answered with null.
    void* Allocate(size_t size, size_t alignment) override;
    // Null is ignored.
    void Deallocate(void* pointer) override;

private:
    MemLabelId m_Label;
};

// Hands out consecutive pieces of one caller-owned block; null once the block is full.
class InPlaceAllocator : public RuntimeBaseAllocator
{
public:
    InPlaceAllocator(void* block, size_t size);

    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}

    size_t GetUsedSize() const { return m_Cursor - m_BlockStart; }

private:
    uintptr_t m_Cursor;
    uintptr_t m_BlockStart;
    size_t m_BlockSize;
};

// Blocks of at least the block size, chained; pieces are never freed one by one, only all at once.
class ChainedAllocator : public RuntimeBaseAllocator
{
public:
    ChainedAllocator(size_t blockSize, MemLabelId label);
    ~ChainedAllocator();
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}

    // Opens one block of exactly size bytes (before a stored blob of known size is read into it).
    void Reserve(size_t size);
    // Frees every block; the allocator can be used again afterwards.
    void Release();

    struct Block
    {
        Block* next;
        uintptr_t dataStart;
        size_t capacity;
    };
    const Block* GetFirstBlock() const { return m_FirstBlock; }
    size_t GetBlockCount() const;

private:
    void* CreateBlock(size_t size, size_t alignment);
    void LinkBlock(Block* block);

    Block* m_FirstBlock = nullptr;
    Block* m_CurrentBlock = nullptr;
    uintptr_t m_Cursor = 0;
    size_t m_BlockSize;
    MemLabelId m_Label;
};
}
