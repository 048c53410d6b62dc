/*
 * Checks a pool that cuts chunks into blocks of one size and keeps the unused ones in a free list.
 * Allocation takes the head of that list and adds a chunk when it is empty; freeing puts a block
 * back at the head.
 */
#include "Runtime/Memory/FixedBlockAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Tests/Support/LogCapture.h"

namespace
{
// Blocks are at least 8 bytes and chunks are rounded up to multiples of 4096. For 24 and 4097 the
// chunk becomes 8192, which holds 341 blocks with 8 bytes left over.
TEST(FixedBlockAllocator, SizesAreRaisedAndRounded)
{
    struct Case
    {
        int blockSize, chunkSize;
        int expectedBlock, expectedChunk, expectedPerChunk;
    };
    const Case cases[] = {
        {5, 1000, 8, 4096, 512},
        {32, 4096, 32, 4096, 128},
        {24, 4097, 24, 8192, 341},
        {8, 1, 8, 4096, 512},
    };
    for (const Case& c : cases)
    {
        FixedBlockAllocator pool(kMemPoolAlloc, "test", c.blockSize, c.chunkSize, 16);
        EXPECT_EQ(pool.GetBlockSize(), c.expectedBlock) << c.blockSize;
        EXPECT_EQ(pool.GetChunkSize(), c.expectedChunk) << c.chunkSize;
        EXPECT_EQ(pool.GetBlocksPerChunk(), c.expectedPerChunk);
    }
}

TEST(FixedBlockAllocator, FirstAllocationGrowsOnceAndHandsOutBlocksInAddressOrder)
{
    FixedBlockAllocator pool(kMemPoolAlloc, "test", 5, 1000, 16);
    EXPECT_EQ(pool.GetChunkCount(), 0u);
    char* first = static_cast<char*>(pool.Allocate());
    char* second = static_cast<char*>(pool.Allocate());
    EXPECT_EQ(pool.GetChunkCount(), 1u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    // Only the first block is checked for the 16-byte alignment; the next follows at the block
    // size, here 8.
    EXPECT_EQ(second, first + 8);
}

TEST(FixedBlockAllocator, FreedBlocksComeBackLastFreedFirst)
{
    FixedBlockAllocator pool(kMemPoolAlloc, "test", 16, 4096, 16);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    pool.Deallocate(a);
    pool.Deallocate(b);
    // Null must not enter the free list, or the next allocation would return it.
    pool.Deallocate(nullptr);
    EXPECT_EQ(pool.Allocate(), b);
    EXPECT_EQ(pool.Allocate(), a);
}

TEST(FixedBlockAllocator, OversizeRequestIsRefused)
{
    FixedBlockAllocator pool(kMemPoolAlloc, "test", 16, 4096, 16);
    orvan::test::LogCapture log;
    EXPECT_EQ(pool.Allocate(17), nullptr);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"requested larger amount than block size! requested: 17, blocksize: 16"});
    // The refusal comes before any growth.
    EXPECT_EQ(pool.GetChunkCount(), 0u);
    EXPECT_NE(pool.Allocate(16), nullptr);
}

// Each chunk holds two blocks, so the third allocation needs a second chunk and leaves c + 2048
// free.
TEST(FixedBlockAllocator, ExhaustedChunkGrowsAndOldFreeListFollowsTheNewChunk)
{
    FixedBlockAllocator pool(kMemPoolAlloc, "test", 2048, 4096, 16);
    char* a = static_cast<char*>(pool.Allocate());
    char* b = static_cast<char*>(pool.Allocate());
    EXPECT_EQ(b, a + 2048);
    char* c = static_cast<char*>(pool.Allocate());
    EXPECT_EQ(pool.GetChunkCount(), 2u);
    pool.Deallocate(a);
    // Growing again links the new chunk's blocks before what was already free.
    pool.Grow();
    // The list now runs d, e, a, c + 2048.
    char* d = static_cast<char*>(pool.Allocate());
    char* e = static_cast<char*>(pool.Allocate());
    EXPECT_NE(d, a);
    EXPECT_EQ(e, d + 2048);
    EXPECT_EQ(pool.Allocate(), a);
    EXPECT_EQ(pool.Allocate(), c + 2048);
    // Releases the chunks although blocks are still handed out, so the pointers above are dead
    // from here.
    pool.FreeAll();
    EXPECT_EQ(pool.GetChunkCount(), 0u);
}
}
