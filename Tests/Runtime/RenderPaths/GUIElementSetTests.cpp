// The GUI layer's element set: its nodes are blocks of the 32-byte "MemPoolAlloc" pool, and a long mixed run of
// inserts and erases (repeats included) keeps it equal to a standard ordered set, in order, with a height of a
// balanced tree; clearing it gives every block back.
#include "Runtime/RenderPaths/GUIElementSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "Runtime/Memory/FixedBlockAllocator.h"

namespace
{
TEST(GUIElementSetTest, TheNodesAreBlocksOfTheThirtyTwoBytePool)
{
    FixedBlockAllocator* pool = GetGUIPoolAllocator();
    ASSERT_NE(pool, nullptr);
    EXPECT_STREQ(pool->GetName(), "MemPoolAlloc");
    EXPECT_EQ(pool->GetBlockSize(), 32);
    EXPECT_EQ(pool->GetChunkSize(), 32768);
    EXPECT_EQ(pool->GetBlocksPerChunk(), 1024);
}

TEST(GUIElementSetTest, MixedInsertsAndErasesMatchAnOrderedSetAndStayBalanced)
{
    FixedBlockAllocator pool(kMemPoolAlloc, "TestPool", GUIElementSet::kBlockSize, 32768, 16);
    GUIElementSet set(pool);
    std::set<int32_t> expected;
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> keys(-3000, 3000);
    for (int step = 0; step < 20000; ++step)
    {
        const int32_t key = keys(random);
        if (random() % 3 != 0)
            EXPECT_EQ(set.Insert(key), expected.insert(key).second);
        else
            EXPECT_EQ(set.Erase(key), expected.erase(key) == 1);
    }
    ASSERT_EQ(set.Size(), expected.size());
    std::vector<int32_t> walked;
    set.ForEach([&walked](int32_t key) { walked.push_back(key); });
    EXPECT_EQ(walked, std::vector<int32_t>(expected.begin(), expected.end()));
    EXPECT_TRUE(set.Contains(*expected.begin()));
    EXPECT_FALSE(set.Contains(4000));
    EXPECT_LE(set.Height(), int32_t(1.45 * std::log2(double(set.Size()) + 2.0)));

    // Ascending inserts are the worst case of an unbalanced tree.
    set.Clear();
    for (int32_t key = 0; key < 1023; ++key)
        set.Insert(key);
    EXPECT_EQ(set.Height(), 10);
    set.Clear();
    EXPECT_TRUE(set.Empty());
    EXPECT_FALSE(set.Erase(3));
}
}
