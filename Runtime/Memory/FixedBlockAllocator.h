#pragma once
// A pool of equal-size blocks carved from large chunks, with an intrusive free list: each free
// block holds the address of the next one. Not locked: a pool belongs to one owner.
#include <cstddef>
#include <cstdint>

#include "Runtime/Memory/MemLabel.h"

class FixedBlockAllocator
{
public:
    // The block size is raised to at least 8 (a free block stores a pointer); the chunk size is
    // rounded up to a multiple of 4096.
    FixedBlockAllocator(MemLabelId label, const char* name, int blockSize, int chunkSize, int alignment);
    ~FixedBlockAllocator();
    FixedBlockAllocator(const FixedBlockAllocator&) = delete;
    FixedBlockAllocator& operator=(const FixedBlockAllocator&) = delete;

    // Null (with an error) when size exceeds the block size or a new chunk cannot be obtained.
    void* Allocate(size_t size);
    void* Allocate() { return Allocate(static_cast<size_t>(m_BlockSize)); }
    void Deallocate(void* block);
    // Adds one chunk and links its blocks in address order before the existing free list.
    void Grow();
    void FreeAll();

    int GetBlockSize() const { return m_BlockSize; }
    int GetChunkSize() const { return m_ChunkSize; }
    int GetBlocksPerChunk() const { return m_BlocksPerChunk; }
    size_t GetChunkCount() const { return m_ChunkCount; }
    const char* GetName() const { return m_Name; }

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };

    const char* m_Name;
    int m_BlockSize;
    int m_ChunkSize;
    int m_BlocksPerChunk;
    void** m_Chunks = nullptr;
    size_t m_ChunkCount = 0;
    size_t m_ChunkCapacity = 0;
    FreeBlock* m_FreeList = nullptr;
    bool m_CanGrow = true;
    int m_Alignment;
    MemLabelId m_Label;
};
