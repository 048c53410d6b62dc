/*
 * Provides the memory that a stream writer fills, either as one growing array or as separate
 * blocks. LockCacheBlock makes room for the requested block, and CompleteWriting trims the storage
 * once the real length is known. Growing the array can move it, which invalidates pointers from
 * earlier locks, while separate blocks stay where they are.
 */
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"

#include "Runtime/Memory/MemoryManager.h"

bool MemoryCacheWriter::CompleteWriting(size_t size)
{
    // Growth goes in whole blocks, so 600 written bytes sit in an array of 768 until this cuts it.
    if (!m_Data.resize_uninitialized(size))
        return false;
    return m_Data.shrink_to_fit();
}

bool MemoryCacheWriter::LockCacheBlock(int block, uint8_t** begin, uint8_t** end)
{
    if (block < 0)
        return false;
    const size_t start = static_cast<size_t>(block) * kCacheSize;
    size_t size = start + kCacheSize;
    // Rounds to a 256 MB multiple above the block's end, so a huge array is not resized for each
    // block. For start 0x40000000, the sum 0x50000100 is masked to 0x50000000.
    if (m_Data.size() > 0x3FFFFFFF)
        size = (start + 0x10000100) & ~static_cast<size_t>(0xFFFFFFF);
    if (size > m_Data.size() && !m_Data.resize_uninitialized(size))
        return false;
    ++m_LockCount;
    *begin = m_Data.data() + start;
    *end = *begin + kCacheSize;
    return true;
}

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemLabelId label)
    : m_Label(label)
    , m_Blocks(label)
{
    // 256 pointers cover 64 KB of data before the list itself has to grow.
    m_Blocks.reserve(256);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    for (uint8_t* block : m_Blocks)
        ORVAN_FREE(m_Label, block);
}

bool BlockMemoryCacheWriter::ResizeBlocks(size_t count)
{
    while (m_Blocks.size() > count)
    {
        ORVAN_FREE(m_Label, m_Blocks.back());
        m_Blocks.pop_back();
    }
    // If memory runs out, the blocks added so far stay in the list, and the destructor frees them.
    while (m_Blocks.size() < count)
    {
        uint8_t* memory = static_cast<uint8_t*>(ORVAN_MALLOC_NULL(m_Label, kCacheSize));
        if (memory == nullptr)
            return false;
        // Until the list has taken the pointer nothing else owns the block, so it is freed here on
        // failure.
        if (!m_Blocks.push_back(memory))
        {
            ORVAN_FREE(m_Label, memory);
            return false;
        }
    }
    return true;
}

bool BlockMemoryCacheWriter::CompleteWriting(size_t size)
{
    m_CompletedSize = size;
    // Exactly the blocks the length needs (plus the one it ends in): a writer reused for a shorter
    // stream gives back what it no longer needs.
    return ResizeBlocks(size / kCacheSize + 1);
}

bool BlockMemoryCacheWriter::LockCacheBlock(int block, uint8_t** begin, uint8_t** end)
{
    if (block < 0)
        return false;
    if (m_Blocks.size() <= static_cast<size_t>(block) && !ResizeBlocks(static_cast<size_t>(block) + 1))
        return false;
    // Counted after the last refusal, so a failed lock needs no unlock.
    ++m_LockCount;
    *begin = m_Blocks[static_cast<size_t>(block)];
    *end = *begin + kCacheSize;
    return true;
}
