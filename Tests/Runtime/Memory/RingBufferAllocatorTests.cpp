/*
 * Allocates and releases records in a 64-byte ring to show where they land and when their space
 * returns. Each record costs 8 bytes beyond its size, and space is regained from the oldest record
 * onwards.
 */
#include "Runtime/Memory/RingBufferAllocator.h"

#include <gtest/gtest.h>

namespace
{
class RingBufferTest : public testing::Test
{
protected:
    // 62 is asked for, but the capacity comes out as 64; the offsets in the tests build on that
    // figure.
    void SetUp() override { ASSERT_TRUE(m_Ring.Create(62, kMemDefault)); }
    RingBufferAllocator m_Ring;
};

TEST_F(RingBufferTest, ReleasedSpaceWrapsToTheStart)
{
    EXPECT_EQ(m_Ring.GetCapacity(), 64u);
    void* first = m_Ring.Allocate(20);
    void* second = m_Ring.Allocate(20);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(m_Ring.OffsetOf(first), 0u);
    // 20 + 8 = 28. The second record ends at 56, and the 8 bytes left cannot take a third one of
    // 28.
    EXPECT_EQ(m_Ring.OffsetOf(second), 28u);
    EXPECT_EQ(m_Ring.Allocate(20), nullptr);

    m_Ring.Release(first);
    void* third = m_Ring.Allocate(20);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(m_Ring.OffsetOf(third), 0u);
    EXPECT_TRUE(m_Ring.IsWrapped(second));
    EXPECT_FALSE(m_Ring.IsWrapped(third));
    // The live region now wraps: the gap between the third and the second record is empty.
    EXPECT_EQ(m_Ring.Allocate(1), nullptr);
    m_Ring.Release(second);
    m_Ring.Release(third);
    EXPECT_TRUE(m_Ring.IsEmpty());
}

TEST_F(RingBufferTest, OutOfOrderReleaseFreesNothingUntilTheOldestGoes)
{
    void* a = m_Ring.Allocate(8);
    void* b = m_Ring.Allocate(8);
    void* c = m_Ring.Allocate(8);
    m_Ring.Release(b);
    m_Ring.Release(c);
    EXPECT_FALSE(m_Ring.IsEmpty());
    // 3 x 16 bytes in use: a 20-byte record (28) fits neither after c nor before a.
    EXPECT_EQ(m_Ring.Allocate(20), nullptr);
    m_Ring.Release(a);
    EXPECT_TRUE(m_Ring.IsEmpty());
    // 56 + 8 fills the ring exactly. It fits only because an emptied ring starts again at offset
    // 0, not at 48 where c ended.
    void* big = m_Ring.Allocate(56);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(m_Ring.OffsetOf(big), 0u);
    EXPECT_EQ(m_Ring.Allocate(0), nullptr);
}

TEST_F(RingBufferTest, RecordsLargerThanTheRingNeverFit)
{
    // 57 + 8 = 65, one byte more than the whole ring.
    EXPECT_EQ(m_Ring.Allocate(57), nullptr);
    EXPECT_TRUE(m_Ring.IsEmpty());
}
}
