// The host's entropy: the kernel's until seeded, a repeatable stream after.
#include <gtest/gtest.h>

#include "Host/Darwin/Entropy.h"

using namespace host::darwin;

namespace
{
// One result from each of the three sources, compared as a whole, so a difference in a single
// source is enough to make two draws unequal.
struct Draw
{
    std::array<uint8_t, 13> bytes{};    // not a multiple of the stream's word size
    std::array<uint8_t, 16> uuid{};
    uint32_t timeSeed = 0;
    bool operator==(const Draw&) const = default;
};

// The order of the calls matters: with a seed, they all take from one repeatable sequence, so two
// draws match only when made in the same order.
Draw DrawAll()
{
    Draw draw;
    EXPECT_TRUE(RandomBytes(draw.bytes.data(), draw.bytes.size()));
    auto uuid = RandomUuid();
    EXPECT_TRUE(uuid.has_value());
    draw.uuid = uuid.value_or(std::array<uint8_t, 16>{});
    draw.timeSeed = TimeBasedSeed();
    return draw;
}

class HostEntropy : public ::testing::Test
{
protected:
    // The seed outlives a test, so it is removed after each one, even a failed one, to keep it out
    // of later tests.
    void TearDown() override { UnseedEntropy(); }
};
}

TEST_F(HostEntropy, TheSameSeedGivesTheSameValuesInTheSameOrder)
{
    SeedEntropy(42);
    EXPECT_TRUE(EntropySeeded());
    const Draw first = DrawAll();
    // Continues the stream where the first draw stopped, so it must differ from it; seeding again
    // rewinds to the start.
    const Draw second = DrawAll();
    SeedEntropy(42);
    EXPECT_EQ(DrawAll(), first);
    EXPECT_EQ(DrawAll(), second);
    EXPECT_NE(first, second);
    SeedEntropy(43);
    EXPECT_NE(DrawAll(), first);
}

TEST_F(HostEntropy, UuidsAreVersion4WithOrWithoutASeed)
{
    for (bool seeded : {false, true})
    {
        if (seeded)
            SeedEntropy(0);
        else
            UnseedEntropy();
        auto a = RandomUuid(), b = RandomUuid();
        ASSERT_TRUE(a && b);
        EXPECT_NE(*a, *b) << seeded;
        for (const auto& uuid : {*a, *b})
        {
            // The top four bits of byte 6 hold the version, and the top two bits of byte 8 hold
            // the variant, binary 10.
            EXPECT_EQ(uuid[6] >> 4, 4) << seeded;
            EXPECT_EQ(uuid[8] >> 6, 2) << seeded;
        }
    }
}

TEST_F(HostEntropy, UnseedingReturnsToTheKernel)
{
    SeedEntropy(7);
    const Draw seeded = DrawAll();
    UnseedEntropy();
    EXPECT_FALSE(EntropySeeded());
    EXPECT_NE(DrawAll().bytes, seeded.bytes);
}
