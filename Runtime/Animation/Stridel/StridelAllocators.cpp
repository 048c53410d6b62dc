/*
 * Hands out memory in three ways: straight from the engine heap, from one caller-owned block, or
 * from a growing chain of heap blocks. The last two move a cursor forward, aligning it up before
 * each piece, and ignore single deallocations. In the chain, both a request that does not fit and
 * a reservation append a block at the tail, which becomes the only one served from; release walks
 * the chain from its head.
 */
#include "Runtime/Animation/Stridel/StridelAllocators.h"

#include <algorithm>

#include "Runtime/Animation/Stridel/OffsetPtr.h"
#include "Runtime/Memory/MemoryManager.h"

namespace stridel::memory
{
void* HeapAllocator::Allocate(size_t size, size_t alignment)
{
    return AllocateWithLabelAndOptions(size, alignment, m_Label, kAllocateOptionNone, "", __LINE__);
}

void HeapAllocator::Deallocate(void* pointer)
{
    if (pointer != nullptr)
        FreeWithLabel(pointer, m_Label);
}

InPlaceAllocator::InPlaceAllocator(void* block, size_t size)
    : m_Cursor(reinterpret_cast<uintptr_t>(block))
    , m_BlockStart(reinterpret_cast<uintptr_t>(block))
    , m_BlockSize(size)
{
}

void* InPlaceAllocator::Allocate(size_t size, size_t alignment)
{
    const uintptr_t start = AlignAddress(m_Cursor, alignment);
    const uintptr_t end = m_BlockStart + m_BlockSize;
    // Testing start first keeps end - start from wrapping. With 20 of 64 bytes used in a
    // 16-aligned block, a 16-aligned request starts at 32 and may take up to 32 bytes; a refused
    // one leaves the cursor where it was.
    if (start > end || size > end - start)
        return nullptr;
    m_Cursor = start + size;
    return reinterpret_cast<void*>(start);
}

ChainedAllocator::ChainedAllocator(size_t blockSize, MemLabelId label)
    : m_BlockSize(blockSize)
    , m_Label(label)
{
}

ChainedAllocator::~ChainedAllocator()
{
    Release();
}

void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    if (m_CurrentBlock == nullptr)
        return CreateBlock(size, alignment);
    const uintptr_t start = AlignAddress(m_Cursor, alignment);
    const uintptr_t end = m_CurrentBlock->dataStart + m_CurrentBlock->capacity;
    if (start > end || size > end - start)
        return CreateBlock(size, alignment);
    m_Cursor = start + size;
    return reinterpret_cast<void*>(start);
}

void ChainedAllocator::LinkBlock(Block* block)
{
    if (m_CurrentBlock == nullptr)
        m_FirstBlock = block;
    else
        m_CurrentBlock->next = block;
    m_CurrentBlock = block;
    m_Cursor = block->dataStart;
}

void* ChainedAllocator::CreateBlock(size_t size, size_t alignment)
{
    const size_t capacity = std::max(m_BlockSize, size);
    const size_t unit = std::max<size_t>(alignment, 16);
    // Blocks come 16-aligned; a larger alignment gets the slack it may need in front of the data.
    const size_t slack = unit > 16 ? unit - 16 : 0;
    // With a 24-byte header, 100 bytes at alignment 64 take 64 + 128 + 48 = 240 bytes. The data
    // then starts at most 80 bytes in, as for a block lying 48 past a 64-byte boundary.
    const size_t total = AlignSize(sizeof(Block), unit) + AlignSize(capacity, unit) + slack;
    auto* block = static_cast<Block*>(AllocateWithLabelAndOptions(total, 16, m_Label, kAllocateOptionNone, "", __LINE__));
    if (block == nullptr)
        return nullptr;
    block->next = nullptr;
    block->capacity = capacity;
    block->dataStart = AlignAddress(reinterpret_cast<uintptr_t>(block) + sizeof(Block), alignment);
    LinkBlock(block);
    m_Cursor = block->dataStart + size;
    return reinterpret_cast<void*>(block->dataStart);
}

void ChainedAllocator::Reserve(size_t size)
{
    if (size == 0)
        return;
    const size_t total = AlignSize(size, 16) + AlignSize(sizeof(Block), 32);
    auto* block = static_cast<Block*>(AllocateWithLabelAndOptions(total, 16, m_Label, kAllocateOptionNone, "", __LINE__));
    // A failed reservation changes nothing, and the next Allocate carries on as before.
    if (block == nullptr)
        return;
    block->next = nullptr;
    block->capacity = size;
    block->dataStart = AlignAddress(reinterpret_cast<uintptr_t>(block) + sizeof(Block), 16);
    LinkBlock(block);
}

void ChainedAllocator::Release()
{
    for (Block* block = m_FirstBlock; block != nullptr;)
    {
        // The link lives inside the block, so it must be read before the block is freed.
        Block* next = block->next;
        FreeWithLabel(block, m_Label);
        block = next;
    }
    m_FirstBlock = nullptr;
    m_CurrentBlock = nullptr;
    m_Cursor = 0;
}

size_t ChainedAllocator::GetBlockCount() const
{
    size_t count = 0;
    for (const Block* block = m_FirstBlock; block != nullptr; block = block->next)
        ++count;
    return count;
}
}
