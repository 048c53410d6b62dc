/*
 * Checks a generator that packs a 24-bit index and an 8-bit version into one id. Indices start at
 * 1 and freed ones are reused last in, first out, with the version raised so that an old id
 * differs from the new one. CreateIndex returns the index alone, DestroyId takes an index rather
 * than an id, and an id of 0 means the request was refused.
 */
#include "Runtime/Memory/VersionedIdGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Support/LogCapture.h"

namespace
{
TEST(VersionedIdGenerator, FirstIdIsIndexOneVersionOne)
{
    VersionedIdGenerator generator(kMemDefault);
    uint32_t id = generator.CreateId();
    EXPECT_EQ(VersionedIdGenerator::IndexOf(id), 1u);
    EXPECT_EQ(VersionedIdGenerator::VersionOf(id), 1u);
    EXPECT_EQ(generator.CreateIndex(), 2u);
}

TEST(VersionedIdGenerator, ReusedIndexGetsTheNextVersion)
{
    VersionedIdGenerator generator(kMemDefault);
    uint32_t first = generator.CreateId();
    generator.DestroyId(VersionedIdGenerator::IndexOf(first));
    uint32_t again = generator.CreateId();
    EXPECT_EQ(VersionedIdGenerator::IndexOf(again), 1u);
    EXPECT_EQ(VersionedIdGenerator::VersionOf(again), 2u);
    EXPECT_NE(first, again);
}

TEST(VersionedIdGenerator, FreedIndicesAreReusedLastFreedFirst)
{
    VersionedIdGenerator generator(kMemDefault);
    for (int i = 0; i < 4; ++i)
        generator.CreateId();
    generator.DestroyId(2);
    generator.DestroyId(4);
    // Freeing 2 and then 4 puts 4 on top. Only when both are taken does the unused index 5 follow.
    EXPECT_EQ(generator.CreateIndex(), 4u);
    EXPECT_EQ(generator.CreateIndex(), 2u);
    EXPECT_EQ(generator.CreateIndex(), 5u);
}

TEST(VersionedIdGenerator, VersionWrapsWithinEightBits)
{
    VersionedIdGenerator generator(kMemDefault);
    uint32_t id = 0;
    for (int i = 0; i < 256; ++i)
    {
        id = generator.CreateId();
        generator.DestroyId(VersionedIdGenerator::IndexOf(id));
    }
    // Round 1 gives version 1 and round 255 gives 255, so round 256 wraps to 0. The id still
    // differs from the refusal value 0 because its index is 1.
    EXPECT_EQ(VersionedIdGenerator::VersionOf(id), 0u);
    EXPECT_EQ(VersionedIdGenerator::IndexOf(id), 1u);
}

TEST(VersionedIdGenerator, RefusesIndicesBeyondTwentyFourBits)
{
    VersionedIdGenerator generator(kMemDefault);
    uint32_t last = 0;
    for (uint32_t i = 1; i <= VersionedIdGenerator::kMaxIndex; ++i)
        last = generator.CreateIndex();
    EXPECT_EQ(last, VersionedIdGenerator::kMaxIndex);
    // The free list is exhausted: every further request is refused, and nothing wraps to a used index.
    orvan::test::LogCapture log;
    EXPECT_EQ(generator.CreateId(), 0u);
    EXPECT_EQ(generator.CreateId(), 0u);
    EXPECT_EQ(log.Messages(), std::vector<std::string>(2, "VersionedIdGenerator: all 24-bit indices are in use"));
    // Refused requests leave the free list usable: one freed index is enough to serve the next
    // request.
    generator.DestroyId(7);
    EXPECT_EQ(generator.CreateIndex(), 7u);
}
}
