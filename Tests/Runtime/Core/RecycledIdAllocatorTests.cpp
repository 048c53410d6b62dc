/*
 * Checks handles that pack an id and a generation into 32 bits. Released ids are reused before new
 * ones are made, and the raised generation tells a new handle from an old one with the same id.
 */
#include "Runtime/Core/RecycledIdAllocator.h"

#include <gtest/gtest.h>

#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
TEST(RecycledIdAllocatorTest, IdsStartAtOneAndAReleasedIdComesBackWithTheNextGeneration)
{
    RecycledIdAllocator ids(kMemResource);
    const uint32_t first = ids.Allocate();
    const uint32_t second = ids.Allocate();
    EXPECT_EQ(RecycledIdAllocator::IdOf(first), 1u);
    EXPECT_EQ(RecycledIdAllocator::IdOf(second), 2u);
    EXPECT_EQ(RecycledIdAllocator::GenerationOf(first), 1u);
    // Releasing 2 and then 1 puts 1 in front, so the next ids are 1, 2 and then the fresh 3.
    ids.Release(second);
    ids.Release(first);
    // The last released is the first reused; its generation counts on.
    const uint32_t again = ids.Allocate();
    EXPECT_EQ(RecycledIdAllocator::IdOf(again), 1u);
    EXPECT_EQ(RecycledIdAllocator::GenerationOf(again), 2u);
    EXPECT_EQ(RecycledIdAllocator::IdOf(ids.Allocate()), 2u);
    EXPECT_EQ(RecycledIdAllocator::IdOf(ids.Allocate()), 3u);
    ids.Reset();
    // After Reset the count starts over: generation 1 above the low 24 bits, id 1 within them.
    EXPECT_EQ(ids.Allocate(), (1u << 24) | 1u);
}

TEST(RecycledIdAllocatorTest, ReleasingZeroUnknownOrFreeIdsNeverHandsOneIdOutTwice)
{
    RecycledIdAllocator ids(kMemResource);
    const uint32_t a = ids.Allocate();
    ids.Release(0);
    ids.Release(99);
    ids.Release(a);
    {
        LogCapture log;
        ids.Release(a);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"RecycledIdAllocator: an id released twice is ignored"});
    }
    // Had the second release queued the id again, b and c would both receive it.
    const uint32_t b = ids.Allocate();
    const uint32_t c = ids.Allocate();
    EXPECT_NE(RecycledIdAllocator::IdOf(b), RecycledIdAllocator::IdOf(c));
}
}
