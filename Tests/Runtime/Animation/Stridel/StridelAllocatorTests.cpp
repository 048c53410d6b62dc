// The stridel allocators and relocatable references: a blob stays readable after a byte copy, the
// in-place allocator's bounds, and how the chained allocator opens, reserves and releases blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/Stridel/OffsetPtr.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
using stridel::OffsetPtr;
using stridel::memory::ChainedAllocator;
using stridel::memory::InPlaceAllocator;

struct Leaf
{
    float value;
};
// Everything a node refers to lies in the same block, which is what lets one byte copy carry the
// whole structure.
struct Node
{
    uint32_t count;
    OffsetPtr<Leaf> leaves;
    OffsetPtr<Node> next;
};

TEST(StridelBlob, ReadsTheSameAfterAByteCopyToAnotherAddress)
{
    alignas(16) unsigned char block[256] = {};
    InPlaceAllocator alloc(block, sizeof(block));
    // Construction leaves the references null, and the child's next is never assigned, so the null
    // read at the end comes from here.
    auto* root = new (alloc.Allocate(sizeof(Node), alignof(Node))) Node();
    auto* child = new (alloc.Allocate(sizeof(Node), alignof(Node))) Node();
    auto* leaves = static_cast<Leaf*>(alloc.Allocate(sizeof(Leaf) * 2, alignof(Leaf)));
    leaves[0].value = 1.5f;
    leaves[1].value = -2.0f;
    root->count = 2;
    // The reference must already be at its place in the block when it is assigned, because it
    // stores a distance and not an address.
    root->leaves = leaves;
    root->next = child;
    child->count = 0;

    // The copy has the same alignment as the source, so every object inside it stays aligned.
    alignas(16) unsigned char copy[256];
    std::memcpy(copy, block, sizeof(block));
    // Wiping the source makes a reference that still led back to it read garbage instead of 1.5.
    std::memset(block, 0xCD, sizeof(block));
    const Node* moved = reinterpret_cast<const Node*>(copy);
    ASSERT_EQ(moved->count, 2u);
    EXPECT_EQ(moved->leaves[0].value, 1.5f);
    EXPECT_EQ(moved->leaves[1].value, -2.0f);
    ASSERT_NE(moved->next.Get(), nullptr);
    EXPECT_EQ(moved->next->count, 0u);
    // A null reference reads null wherever the blob lies.
    EXPECT_EQ(moved->next->next.Get(), nullptr);
    // A stored offset of 0 stands for null, so a reference cannot point at itself.
    EXPECT_EQ(moved->next->next.GetOffset(), 0);
}

TEST(StridelInPlaceAllocator, AcceptsARequestEndingAtTheBlockEndAndRefusesOneByteMore)
{
    // The block's own alignment makes rounding the cursor and rounding the address agree.
    alignas(16) unsigned char block[64];
    {
        InPlaceAllocator alloc(block, sizeof(block));
        EXPECT_EQ(alloc.Allocate(3, 1), block);
        // Rounded up to 4: 4 + 60 ends exactly at 64.
        EXPECT_EQ(alloc.Allocate(60, 4), block + 4);
        // The block is full to the last byte, so even a single byte is refused.
        EXPECT_EQ(alloc.Allocate(1, 1), nullptr);
    }
    {
        // A second allocator over the same memory starts again at the beginning.
        InPlaceAllocator alloc(block, sizeof(block));
        EXPECT_NE(alloc.Allocate(8, 1), nullptr);
        // 8 + 57 = 65, one byte past the end.
        EXPECT_EQ(alloc.Allocate(57, 1), nullptr);
        // A refused request leaves the cursor where it was.
        EXPECT_EQ(alloc.GetUsedSize(), 8u);
        // 8 + 56 = 64 still fits, directly after the first request.
        EXPECT_EQ(alloc.Allocate(56, 1), block + 8);
    }
}

class StridelChainedAllocatorTest : public testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }
};

TEST_F(StridelChainedAllocatorTest, ALargeRequestGetsItsOwnBlockAndLaterSmallOnesAFurtherBlock)
{
    // The constructor only records the block size; the first block is opened by the first request.
    ChainedAllocator alloc(4096, kMemAnimation);
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
    auto* small = static_cast<unsigned char*>(alloc.Allocate(16, 16));
    ASSERT_NE(small, nullptr);
    ASSERT_EQ(alloc.GetBlockCount(), 1u);
    EXPECT_EQ(alloc.GetFirstBlock()->capacity, 4096u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(small) % 16, 0u);

    void* large = alloc.Allocate(10000, 16);
    ASSERT_NE(large, nullptr);
    ASSERT_EQ(alloc.GetBlockCount(), 2u);
    // 10000 exceeds the block size of 4096, so the new block is made exactly as large as the
    // request.
    EXPECT_EQ(alloc.GetFirstBlock()->next->capacity, 10000u);
    std::memset(large, 0xAB, 10000);

    // Room is left in the first block, but the walk never goes back to it.
    void* later = alloc.Allocate(16, 16);
    // The large block is now the current one and has no room left, so 16 more bytes need a third.
    ASSERT_EQ(alloc.GetBlockCount(), 3u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(later), alloc.GetFirstBlock()->next->next->dataStart);
}

TEST_F(StridelChainedAllocatorTest, AlignmentsAboveSixteenStillGetTheirWholeCapacity)
{
    // Moving a start aligned to 16 up to a multiple of 64 can cost 48 bytes. That padding must not
    // come out of the 256 requested.
    ChainedAllocator alloc(256, kMemAnimation);
    auto* p = static_cast<unsigned char*>(alloc.Allocate(256, 64));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
    // Writing all 256 bytes touches the end of the block, where missing room for the padding would
    // do damage.
    std::memset(p, 1, 256);
    EXPECT_EQ(alloc.GetBlockCount(), 1u);
}

TEST_F(StridelChainedAllocatorTest, ReserveOpensOneBlockOfExactlyTheSizeAndReleaseTwiceIsHarmless)
{
    ChainedAllocator alloc(4096, kMemAnimation);
    // Reserving nothing must not open an empty block.
    alloc.Reserve(0);
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
    alloc.Reserve(100);
    ASSERT_EQ(alloc.GetBlockCount(), 1u);
    // A reservation below the block size is not rounded up to 4096.
    EXPECT_EQ(alloc.GetFirstBlock()->capacity, 100u);
    EXPECT_EQ(alloc.GetFirstBlock()->dataStart % 16, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(alloc.Allocate(96, 16)), alloc.GetFirstBlock()->dataStart);
    // 96 + 8 no longer fits in the 100 reserved bytes: a new block of the block size.
    EXPECT_NE(alloc.Allocate(8, 8), nullptr);
    ASSERT_EQ(alloc.GetBlockCount(), 2u);
    EXPECT_EQ(alloc.GetFirstBlock()->next->capacity, 4096u);

    // All blocks go at once, so pointers handed out earlier are invalid from here on.
    alloc.Release();
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
    // With no blocks left, a second release has nothing to free and must not touch the old ones.
    alloc.Release();
    // Usable again afterwards.
    EXPECT_NE(alloc.Allocate(32, 16), nullptr);
    // The count starts again from zero, so the new block is the only one.
    EXPECT_EQ(alloc.GetBlockCount(), 1u);
}
}
