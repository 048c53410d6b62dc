/*
 * Pins down the random generator's exact arithmetic: its seeding, state steps, float and integer
 * ranges, and the four-lane variant. Hand-set states force a known draw, while seeded loops check
 * bounds over many draws. The last tests cover fresh seed bytes and the global generator, where
 * only difference can be checked, not values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>

#include "Runtime/Math/Random.h"

namespace
{
RandomGenerator Seeded(uint32_t seed)
{
    RandomGenerator generator;
    generator.Seed(seed);
    return generator;
}

TEST(RandomGenerator, SeedingRuleAndFirstValue)
{
    RandomGenerator generator = Seeded(0);
    // Each state word is the previous one times 1812433253 plus 1, modulo 2^32. Seed 0 therefore
    // gives 0, 1, 1812433254 and 1900727103.
    EXPECT_EQ(generator.x, 0u);
    EXPECT_EQ(generator.y, 1u);
    EXPECT_EQ(generator.z, 1812433254u);
    EXPECT_EQ(generator.w, 1900727103u);
    // t = 0 for x = 0, so the first value only mixes w with itself.
    EXPECT_EQ(generator.Next(), 1900727103u ^ (1900727103u >> 19));
    // A draw moves the state down one word: x takes the old y, and w becomes the value just
    // returned.
    EXPECT_EQ(generator.x, 1u);
    EXPECT_EQ(generator.w, 1900727103u ^ (1900727103u >> 19));
}

TEST(RandomGenerator, NextFloatCoversBothEnds)
{
    // With x = 0 the next draw is w ^ (w >> 19): w = 0x7FFFF0 draws 0x7FFFFF, all 23 low bits set.
    RandomGenerator generator{0, 0, 0, 0x7FFFF0};
    EXPECT_EQ(generator.NextFloat(), 1.0f);

    RandomGenerator zero{0, 0, 0, 0};
    EXPECT_EQ(zero.NextFloat(), 0.0f);

    RandomGenerator many = Seeded(1234);
    for (int i = 0; i < 100000; ++i)
    {
        const float f = many.NextFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
}

TEST(RandomGenerator, RangeFloatPutsTheDrawnZeroAtB)
{
    RandomGenerator zero{0, 0, 0, 0};
    // A draw of 0 lands on the second bound, so the blend runs from b towards a. Writing it as a +
    // f * (b - a) would give 2 here.
    EXPECT_EQ(zero.RangeFloat(2.0f, 5.0f), 5.0f);
    RandomGenerator generator = Seeded(99);
    for (int i = 0; i < 10000; ++i)
    {
        const float f = generator.RangeFloat(2.0f, 5.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 5.0f);
    }
}

TEST(RandomGenerator, RangeIntBoundsAndDirection)
{
    RandomGenerator generator = Seeded(7);
    const RandomGenerator before = generator;
    EXPECT_EQ(generator.RangeInt(3, 3), 3);
    // Equal bounds return without a draw, so the state, and with it the later sequence, is
    // unchanged.
    EXPECT_EQ(std::memcmp(&before, &generator, sizeof(generator)), 0);

    std::set<int> reversed;
    std::set<int> forward;
    for (int i = 0; i < 2000; ++i)
    {
        reversed.insert(generator.RangeInt(5, 2));
        forward.insert(generator.RangeInt(-10, 10));
    }
    // The first bound is included and the second is not, in either direction: 5 down to 2 gives 5,
    // 4 and 3.
    EXPECT_EQ(reversed, (std::set<int>{3, 4, 5}));
    EXPECT_EQ(*forward.begin(), -10);
    EXPECT_EQ(*forward.rbegin(), 9);
    EXPECT_EQ(forward.size(), 20u);

    // The widest span does not overflow.
    const int32_t wide = generator.RangeInt(INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);
}

TEST(RandomGenerator4, GeneratorIIsSeededWithSeedPlus367I)
{
    RandomGenerator4 four;
    SeedRandomGenerator4(four, 1000);
    for (uint32_t i = 0; i < 4; ++i)
    {
        // For seed 1000 the lanes match single generators seeded with 1000, 1367, 1734 and 2101.
        const RandomGenerator one = Seeded(1000 + 367 * i);
        EXPECT_EQ(four.x[i], one.x);
        EXPECT_EQ(four.y[i], one.y);
        EXPECT_EQ(four.z[i], one.z);
        EXPECT_EQ(four.w[i], one.w);
    }
}

TEST(RandomSeed, BothRoutesGiveFreshBytes)
{
    uint8_t a[16];
    uint8_t b[16];
    GenerateRandomSeed128(a);
    GenerateRandomSeed128(b);
    EXPECT_NE(std::memcmp(a, b, 16), 0);
    // The hashed record alone still differs from call to call, however close together: the
    // counter changes.
    GenerateRandomSeed128FromRecord(a);
    GenerateRandomSeed128FromRecord(b);
    EXPECT_NE(std::memcmp(a, b, 16), 0);
}

TEST(RandomSeed, GlobalGeneratorStartsFromAFreshState)
{
    const RandomGenerator seededZero = Seeded(0);
    RandomGenerator& global = GetGlobalRandom();
    // Both calls must return the same object, since callers share one state.
    EXPECT_EQ(&global, &GetGlobalRandom());
    EXPECT_NE(std::memcmp(&global, &seededZero, sizeof(global)), 0);
}
}
