/*
 * Serves blocks from a last-in, first-out free list and calls Grow when the list is empty. Chunks
 * are remembered in a separate table, which doubles as needed, and go back to the memory manager
 * only through FreeAll or the destructor. Free blocks store their link in their own first bytes,
 * so freeing needs no extra memory.
 */
#include "Runtime/Memory/FixedBlockAllocator.h"

#include <cstdio>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

FixedBlockAllocator::FixedBlockAllocator(MemLabelId label, const char* name, int blockSize, int chunkSize, int alignment)
    : m_Name(name)
    , m_BlockSize(blockSize < 8 ? 8 : blockSize)
    , m_ChunkSize((chunkSize + 4095) / 4096 * 4096)
    , m_Alignment(alignment)
    , m_Label(label)
{
    // A block larger than the chunk raises the chunk: block size 5000 with chunk size 4096 gives
    // 8192, which holds one block.
    if (m_ChunkSize < m_BlockSize)
        m_ChunkSize = (m_BlockSize + 4095) / 4096 * 4096;
    m_BlocksPerChunk = m_ChunkSize / m_BlockSize;
}

FixedBlockAllocator::~FixedBlockAllocator()
{
    // Has to come first, since it reads the chunk table that is freed next.
    FreeAll();
    ORVAN_FREE(m_Label, m_Chunks);
    m_Chunks = nullptr;
    m_ChunkCapacity = 0;
}

void* FixedBlockAllocator::Allocate(size_t size)
{
    if (size > static_cast<size_t>(m_BlockSize))
    {
        char message[128];
        std::snprintf(message, sizeof(message), "requested larger amount than block size! requested: %d, blocksize: %d",
            static_cast<int>(size), m_BlockSize);
        ErrorString(message);
        return nullptr;
    }
    if (m_FreeList == nullptr)
        Grow();
    // Still null if Grow added nothing.
    FreeBlock* block = m_FreeList;
    if (block == nullptr)
        return nullptr;
    m_FreeList = block->next;
    return block;
}

void FixedBlockAllocator::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    // The link overwrites the start of the caller's data. The block must come from this pool and
    // be returned once; neither is checked.
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    freed->next = m_FreeList;
    m_FreeList = freed;
}

void FixedBlockAllocator::Grow()
{
    if (!m_CanGrow)
        return;
    // The table gets its free slot before the chunk is allocated, so a chunk that was obtained can
    // always be recorded. Capacity runs 4, 8, 16.
    if (m_ChunkCount == m_ChunkCapacity)
    {
        size_t capacity = m_ChunkCapacity ? m_ChunkCapacity * 2 : 4;
        void* grown = ORVAN_REALLOC(m_Label, m_Chunks, capacity * sizeof(void*));
        if (grown == nullptr)
        {
            ErrorString("out of memory!");
            return;
        }
        m_Chunks = static_cast<void**>(grown);
        m_ChunkCapacity = capacity;
    }
    char* chunk = static_cast<char*>(ORVAN_MALLOC_ALIGNED(m_Label, static_cast<size_t>(m_ChunkSize), static_cast<size_t>(m_Alignment)));
    if (chunk == nullptr)
    {
        ErrorString("out of memory!");
        return;
    }
    m_Chunks[m_ChunkCount++] = chunk;

    FreeBlock* oldHead = m_FreeList;
    for (int i = 0; i < m_BlocksPerChunk; ++i)
    {
        FreeBlock* block = reinterpret_cast<FreeBlock*>(chunk + static_cast<size_t>(i) * m_BlockSize);
        // The last block links to the former head, so blocks that were already free stay
        // reachable.
        block->next = i + 1 < m_BlocksPerChunk ? reinterpret_cast<FreeBlock*>(chunk + static_cast<size_t>(i + 1) * m_BlockSize) : oldHead;
    }
    m_FreeList = reinterpret_cast<FreeBlock*>(chunk);
}

// Ends the life of every block handed out. The table and its capacity are kept for later growth.
void FixedBlockAllocator::FreeAll()
{
    for (size_t i = 0; i < m_ChunkCount; ++i)
        ORVAN_FREE(m_Label, m_Chunks[i]);
    m_ChunkCount = 0;
    m_FreeList = nullptr;
}
