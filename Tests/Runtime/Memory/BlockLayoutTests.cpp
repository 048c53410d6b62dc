/*
 * Checks a helper that packs several arrays into one allocation. Members are added first, each
 * with a count, element size and alignment, which fixes their offsets; Allocate then makes the
 * block and writes the address of each member into its pointer variable. The whole block is freed
 * through the first member, which starts at offset 0.
 */
#include "Runtime/Memory/BlockLayout.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Three 4-byte elements end at 12, so the second member is moved up to 16; its two 16-byte
// elements bring the total to 48.
TEST(BlockLayout, MembersAreAlignedInOrder)
{
    int32_t* ints = nullptr;
    double* wide = nullptr;
    BlockLayout layout;
    EXPECT_EQ(layout.AddMember(&ints, 3, 4, 4), 0);
    EXPECT_EQ(layout.AddMember(&wide, 2, 16, 16), 1);
    EXPECT_EQ(layout.GetOffset(0), 0u);
    EXPECT_EQ(layout.GetOffset(1), 16u);
    EXPECT_EQ(layout.GetTotalSize(), 48u);
    EXPECT_EQ(layout.GetAlignment(), 16u);

    void* block = layout.Allocate(kMemDefault);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(static_cast<void*>(ints), block);
    EXPECT_EQ(reinterpret_cast<char*>(wide), static_cast<char*>(block) + 16);
    EXPECT_EQ(GetAllocatorForLabel(kMemDefault)->GetPtrSize(block), 48u);
    // Frees wide as well, since both lie in this block.
    ORVAN_FREE(kMemDefault, ints);
}

TEST(BlockLayout, CopiesBytesAndPointsVariablesInsideOtherMembers)
{
    struct Node
    {
        int32_t value;
        int32_t* children;
    };
    const int32_t oldValues[3] = {4, 5, 6};
    Node* node = nullptr;
    const int32_t* values = oldValues;
    BlockLayout layout;
    int nodeMember = layout.AddMember(&node, 1, sizeof(Node), alignof(Node));
    int valuesMember = layout.AddMember(&values, 3, 4, 4);
    // The variable's old value is the source of the copy, so it must still point at the old array
    // when Allocate runs.
    layout.SetBytesToCopy(valuesMember, sizeof(oldValues));
    // The pointer to fill lies inside the new node, so it has an address only once the block
    // exists; hence a member index and an offset are given.
    layout.AddMemberInside(nodeMember, offsetof(Node, children), 5, 4, 4);
    EXPECT_EQ(layout.GetMemberCount(), 3u);

    void* block = layout.Allocate(kMemTempAlloc);
    ASSERT_EQ(static_cast<void*>(node), block);
    EXPECT_NE(values, oldValues);
    EXPECT_EQ(values[0], 4);
    EXPECT_EQ(values[2], 6);
    EXPECT_EQ(reinterpret_cast<char*>(node->children), static_cast<char*>(block) + layout.GetOffset(2));
    ORVAN_FREE(kMemTempAlloc, node);
}

TEST(BlockLayout, RefusesMembersBeyondItsStorage)
{
    void* pointers[BlockLayout::kMaxMembers + 1] = {};
    BlockLayout layout;
    for (int i = 0; i < BlockLayout::kMaxMembers; ++i)
        EXPECT_EQ(layout.AddMember(&pointers[i], 1, 4, 4), i);
    EXPECT_EQ(layout.AddMember(&pointers[BlockLayout::kMaxMembers], 1, 4, 4), -1);
    // No such parent member exists, and the layout is full as well.
    EXPECT_EQ(layout.AddMemberInside(BlockLayout::kMaxMembers + 3, 0, 1, 4, 4), -1);
}
}
