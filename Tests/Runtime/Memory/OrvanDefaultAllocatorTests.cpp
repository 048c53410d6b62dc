/*
 * Drives OrvanDefaultAllocator over two back ends: PlacedLowLevel, which hands out addresses the
 * test mapped beforehand, and the ordinary LowLevelAllocator. With placed blocks the tests can
 * read the bytes in front of a block and work out which tree nodes its address needs, which shows
 * up in the overhead figure. The placement state is static and thus shared by the tests, so
 * PlacedBlocks resets it around each one. Tests that loop over several layouts call MapRegions,
 * SetUp and TearDown themselves in every round.
 */
#include "Runtime/Memory/OrvanDefaultAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <vector>

#include "Runtime/Memory/LowLevelAllocator.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Core/SanitizerBuild.h"

namespace
{
using orvan::test::LogCapture;

// A C library double: blocks come from pages mapped at chosen addresses, so tests decide the
// address bank of every block; node allocation can be made to fail.
struct PlacedLowLevel
{
    // Addresses in the order Malloc gives them out, with s_Next as the cursor. Setting the cursor
    // back offers the same address again.
    static inline std::vector<char*> s_Places;
    static inline size_t s_Next = 0;
    static inline std::vector<void*> s_Freed;
    static inline bool s_FailNodes = false;

    // The size is ignored, so a test must map enough room behind each place. Once the places run
    // out the answer is null, like a failed malloc.
    static void* Malloc(size_t) { return s_Next < s_Places.size() ? s_Places[s_Next++] : nullptr; }
    // The alignment is ignored as well; the places must already satisfy it, as page starts and the
    // offsets used below do.
    static void* MallocAligned(size_t size, size_t) { return Malloc(size); }
    // Only records the pointer. The pages stay mapped until TearDown, so a freed place can be
    // compared and handed out again.
    static void Free(void* ptr) { s_Freed.push_back(ptr); }
    // Nodes come from the real allocator and never use up a place, so the sequence of block
    // addresses does not depend on how many nodes are made.
    static void* AllocateNode(size_t count, size_t size) { return s_FailNodes ? nullptr : LowLevelAllocator::AllocateNode(count, size); }
    static void FreeNode(void* ptr) { LowLevelAllocator::FreeNode(ptr); }
};

class PlacedBlocks : public testing::Test
{
protected:
    static constexpr size_t kRegion = 65536;
#if defined(ORVAN_THREAD_SANITIZER)
    // The thread sanitizer keeps the usual range for its shadow; this one is application memory.
    static constexpr uintptr_t kRegionBase = 0x7e9000000000ull;
#else
    // The low 32 bits are zero, so adding (i + 1) << 32 changes the high half alone: region 0 gets
    // high half 0x3001, region 4 gets 0x3005.
    static constexpr uintptr_t kRegionBase = 0x300000000000ull;
#endif

    // One region in each of `count` distinct 4 GB banks, far above the usual heap.
    bool MapRegions(int count, size_t size = kRegion)
    {
        // Kept in a member because TearDown has to unmap the same length. A request of 2 * 256
        // bytes is raised to 65536, one of 2 * 262144 stays as it is.
        m_RegionSize = size < kRegion ? kRegion : size;
        for (int i = 0; i < count; ++i)
        {
            uintptr_t wanted = kRegionBase + (static_cast<uintptr_t>(i + 1) << 32);
            // MAP_FIXED_NOREPLACE makes the call fail when something already occupies the address,
            // where MAP_FIXED would silently replace that mapping. Regions mapped before a failure
            // are in m_Regions already, so TearDown still unmaps them.
            void* region = mmap(reinterpret_cast<void*>(wanted), m_RegionSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
            if (region == MAP_FAILED)
                return false;
            m_Regions.push_back(static_cast<char*>(region));
        }
        PlacedLowLevel::s_Places = m_Regions;
        return true;
    }

    // Leaves s_Places alone, so the looping tests can call it after MapRegions. They need it in
    // each round because TearDown does not rewind the cursor or empty the list of freed pointers.
    void SetUp() override
    {
        PlacedLowLevel::s_Next = 0;
        PlacedLowLevel::s_Freed.clear();
        PlacedLowLevel::s_FailNodes = false;
    }

    void TearDown() override
    {
        for (char* region : m_Regions)
            munmap(region, m_RegionSize);
        // With the list empty, the fixture's own TearDown after a looping test unmaps nothing a
        // second time.
        m_Regions.clear();
        PlacedLowLevel::s_Places.clear();
    }

    std::vector<char*> m_Regions;
    size_t m_RegionSize = kRegion;
};

TEST_F(PlacedBlocks, BlockLayoutHoldsPaddingAndHeader)
{
    // 16 is the usual alignment (one fill word), 64 fills a longer run.
    for (size_t alignment : {16u, 64u})
    {
        SCOPED_TRACE(alignment);
        ASSERT_TRUE(MapRegions(1));
        SetUp();
        OrvanDefaultAllocator<PlacedLowLevel> allocator("PLACED", 5);
        char* user = static_cast<char*>(allocator.Allocate(200, alignment));
        char* raw = m_Regions[0];
        // The last 8 bytes before the user pointer are the header, the rest is padding. Alignment
        // 16 gives 8 bytes of padding, 4 of fill and a 4-byte word; alignment 64 gives 56, with 52
        // of fill.
        const size_t padding = alignment - 8;
        ASSERT_EQ(user, raw + alignment);
        for (size_t i = 0; i < padding - 4; ++i)
            ASSERT_EQ(static_cast<unsigned char>(raw[i]), 0xABu) << i;
        uint32_t word;
        std::memcpy(&word, user - 12, 4);
        // The word just before the header holds the padding doubled with the low bit set: 17 for
        // alignment 16, 113 for 64. The header stores the size in the same way, 200 becoming 401.
        EXPECT_EQ(word, padding * 2 + 1);
        uint64_t header;
        std::memcpy(&header, user - 8, 8);
        EXPECT_EQ(header, 200u * 2 + 1);
        EXPECT_EQ(allocator.GetPtrSize(user), 200u);

        // Statistics: 23 bytes per block, plus the four tree nodes the first block needed.
        EXPECT_EQ(allocator.GetNumberOfAllocations(), 1);
        EXPECT_EQ(allocator.GetAllocatedMemorySize(), 200u);
        // 200 + 23 for both alignments, although the block of alignment 64 has 64 bytes in front
        // of it: the figure per block is a fixed charge.
        EXPECT_EQ(allocator.GetReservedSize(), 223u);
        EXPECT_EQ(allocator.GetOverheadSize(), 23u + 1032 + 1032 + 264 + 68);

        allocator.Deallocate(user);
        EXPECT_EQ(PlacedLowLevel::s_Freed, std::vector<void*>{raw});
        EXPECT_EQ(allocator.GetOverheadSize(), 0u);
        EXPECT_EQ(allocator.GetReservedSize(), 0u);
        EXPECT_EQ(allocator.GetPeakAllocatedSize(), 200u);
        TearDown();
    }
}

TEST_F(PlacedBlocks, NeighboursShareTreeNodesUntilTheLastOneGoes)
{
    // The second block shares the first one's level-4 node, only its level-3 node, or only its level-2 node.
    struct Row
    {
        size_t offset;
        size_t ownNodeBytes;
    };
    // Overhead for two blocks is 46 + 2396 = 2442 plus the second block's own nodes: 2442 at
    // offset 256, 2510 at 8192 and 2774 at 262144.
    for (Row row : {Row{256, 0}, Row{8192, 68}, Row{262144, 264 + 68}})
    {
        SCOPED_TRACE(row.offset);
        ASSERT_TRUE(MapRegions(1, 2 * row.offset));
        SetUp();
        // The region is twice the offset long, so the second place lies at its midpoint and both
        // blocks share one bank.
        PlacedLowLevel::s_Places.push_back(m_Regions[0] + row.offset);
        OrvanDefaultAllocator<PlacedLowLevel> allocator("PLACED", 5);
        constexpr size_t kPath = 1032 + 1032 + 264 + 68;
        void* first = allocator.Allocate(16, 16);
        void* second = allocator.Allocate(16, 16);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(allocator.GetOverheadSize(), 2 * 23 + kPath + row.ownNodeBytes);

        EXPECT_TRUE(allocator.TryDeallocate(first));
        EXPECT_FALSE(allocator.Contains(first));
        EXPECT_TRUE(allocator.Contains(second));
        // Whatever the offset, one block with one full path remains: 23 + 2396 = 2419. Nodes that
        // only the first block used are gone, shared ones stay.
        EXPECT_EQ(allocator.GetOverheadSize(), 23 + kPath);
        EXPECT_FALSE(allocator.TryDeallocate(first));

        // The emptied path is made again for a block at the first one's place.
        PlacedLowLevel::s_Next = 0;
        first = allocator.Allocate(16, 16);
        EXPECT_TRUE(allocator.Contains(first));
        EXPECT_EQ(allocator.GetOverheadSize(), 2 * 23 + kPath + row.ownNodeBytes);

        EXPECT_TRUE(allocator.TryDeallocate(second));
        EXPECT_TRUE(allocator.Contains(first));
        allocator.Deallocate(first);
        EXPECT_EQ(allocator.GetOverheadSize(), 0u);
        EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
        TearDown();
    }
}

// Five regions differ in the upper 32 address bits. Four such halves can be recorded at once; the
// block in the fifth is returned to the back end, and the caller gets null and a log message.
TEST_F(PlacedBlocks, FifthHighHalfCannotBeRecordedAndIsGivenBack)
{
    ASSERT_TRUE(MapRegions(5));
    OrvanDefaultAllocator<PlacedLowLevel> allocator("PLACED", 5);
    std::vector<void*> blocks;
    for (int i = 0; i < 4; ++i)
    {
        blocks.push_back(allocator.Allocate(16, 16));
        ASSERT_NE(blocks.back(), nullptr) << i;
    }
    {
        LogCapture log;
        EXPECT_EQ(allocator.Allocate(16, 16), nullptr);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Using memoryadresses from more that 16GB of memory"});
        EXPECT_EQ(PlacedLowLevel::s_Freed, std::vector<void*>{m_Regions[4]});
    }
    // Once a bank empties, the new high half takes it.
    allocator.Deallocate(blocks[0]);
    // The refused attempt moved the cursor to 5, so it is set back to offer region 4 once more.
    PlacedLowLevel::s_Next = 4;
    void* fifth = allocator.Allocate(16, 16);
    ASSERT_NE(fifth, nullptr);
    EXPECT_TRUE(allocator.Contains(fifth));
    EXPECT_FALSE(allocator.Contains(blocks[0]));
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(allocator.Contains(blocks[i]));
    for (int i = 1; i < 4; ++i)
        allocator.Deallocate(blocks[i]);
    allocator.Deallocate(fifth);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
}

TEST_F(PlacedBlocks, BlockWhoseRecordCannotBeMadeIsGivenBack)
{
    ASSERT_TRUE(MapRegions(1));
    OrvanDefaultAllocator<PlacedLowLevel> allocator("PLACED", 5);
    // Set before the first allocation, which finds an empty tree and so cannot do without new
    // nodes. The block itself is obtained and must then be freed again, with no trace left in the
    // statistics.
    PlacedLowLevel::s_FailNodes = true;
    EXPECT_EQ(allocator.Allocate(16, 16), nullptr);
    EXPECT_EQ(PlacedLowLevel::s_Freed, std::vector<void*>{m_Regions[0]});
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
    EXPECT_EQ(allocator.GetOverheadSize(), 0u);
}

TEST(OrvanDefaultAllocator, OwnershipEndsWithTheBlock)
{
    OrvanDefaultAllocator<LowLevelAllocator> allocator("TEST");
    void* a = allocator.Allocate(100, 16);
    void* b = allocator.Allocate(100, 16);
    EXPECT_TRUE(allocator.Contains(a));
    // Ownership is tied to the exact start of a block: 16 bytes further on is still inside the 100
    // bytes, yet it is not found.
    EXPECT_FALSE(allocator.Contains(static_cast<char*>(a) + 16));
    allocator.Deallocate(a);
    EXPECT_FALSE(allocator.Contains(a));
    EXPECT_TRUE(allocator.Contains(b));
    EXPECT_FALSE(allocator.TryDeallocate(a));
    EXPECT_TRUE(allocator.TryDeallocate(b));
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
}

TEST(OrvanDefaultAllocator, ReallocationKeepsBytesAndAlignment)
{
    OrvanDefaultAllocator<LowLevelAllocator> allocator("TEST");
    for (size_t alignment : {16u, 64u, 256u})
    {
        auto* ptr = static_cast<unsigned char*>(allocator.Allocate(40, alignment));
        for (int i = 0; i < 40; ++i)
            ptr[i] = static_cast<unsigned char>(i + 1);
        // Each block goes from 40 to 4000 and then to 10 bytes. Only the first 10 bytes are
        // compared, since no more survive the last step.
        for (size_t size : {4000u, 10u})
        {
            ptr = static_cast<unsigned char*>(allocator.Reallocate(ptr, size, alignment));
            ASSERT_NE(ptr, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % alignment, 0u);
            EXPECT_EQ(allocator.GetPtrSize(ptr), size);
            for (int i = 0; i < 10; ++i)
                ASSERT_EQ(ptr[i], i + 1);
        }
        allocator.Deallocate(ptr);
    }
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
}
}
