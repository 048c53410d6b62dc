/*
 * Checks the managed random calls against the one global generator they draw from. One test counts
 * the draws of each call by stepping a copy of the generator, one sets the state by hand to reach
 * the ends of the unit range, and one samples ranges and shapes for their bounds. The fixture
 * seeds the generator before each test and puts the earlier state back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "Managed/Engine/CoreModule/Random.h"
#include "Runtime/Math/Random.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"

namespace
{
using Managed::OrvanEngine::Random;

class RandomBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        saved = GetGlobalRandom();
        // A fixed seed makes the sampled values the same in each run.
        GetGlobalRandom().Seed(1234);
    }
    void TearDown() override
    {
        GetGlobalRandom() = saved;
        BindingTest::TearDown();
    }
    // Compares the whole state byte for byte, so two generators match only if they have advanced
    // equally far.
    static bool SameState(const RandomGenerator& a, const RandomGenerator& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }
    RandomGenerator saved{};
};

TEST_F(RandomBindingTest, EachCallDrawsItsNumberOfValuesFromTheOneGenerator)
{
    // The number of draws matters to scripts that replay a seed: one draw more or less shifts
    // every value after it. An empty integer range such as 5 to 5 returns without drawing.
    const struct
    {
        const char* name;
        int draws;
        std::function<void()> call;
    } cases[] = {
        {"Range", 1, [] { Random::Range(0.0f, 1.0f); }},
        {"RandomRangeInt", 1, [] { Random::Range(0, 10); }},
        {"RandomRangeInt equal ends", 0, [] { Random::Range(5, 5); }},
        {"get_value", 1, [] { Random::get_value(); }},
        {"get_insideUnitSphere", 3, [] { Random::get_insideUnitSphere(); }},
        {"GetRandomUnitCircle", 2, [] { Random::get_insideUnitCircle(); }},
        {"get_onUnitSphere", 2, [] { Random::get_onUnitSphere(); }},
        {"get_rotation", 4, [] { Random::get_rotation(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A copy of the current state is stepped by hand, and the call must leave the global
        // generator in exactly that state.
        RandomGenerator expected = GetGlobalRandom();
        for (int i = 0; i < c.draws; ++i)
            expected.Next();
        c.call();
        EXPECT_TRUE(SameState(GetGlobalRandom(), expected));
    }
}

TEST_F(RandomBindingTest, UnitFloatsReachBothEnds)
{
    // x = 0 makes the step's t zero, so the draw is w ^ (w >> 19).
    GetGlobalRandom() = RandomGenerator{0, 0, 0, 0x7FFFF0};
    // 0x7FFFF0 >> 19 is 0xF, so the draw is 0x7FFFFF: all 23 low bits set, which maps to exactly
    // 1.
    EXPECT_EQ(Random::get_value(), 1.0f);
    GetGlobalRandom() = RandomGenerator{0, 0, 0, 0};
    EXPECT_EQ(Random::get_value(), 0.0f);
    GetGlobalRandom() = RandomGenerator{0, 0, 0, 0x7FFFF0};
    // The drawn value weights the first argument: 1 gives the first end, 2, and 0 gives the
    // second, 1. The ends may come in either order.
    EXPECT_EQ(Random::Range(2.0f, 1.0f), 2.0f);
    GetGlobalRandom() = RandomGenerator{0, 0, 0, 0};
    EXPECT_EQ(Random::Range(2.0f, 1.0f), 1.0f);
}

TEST_F(RandomBindingTest, RangesAndGeometryStayInsideTheirBounds)
{
    EXPECT_EQ(Random::Range(5, 5), 5);
    bool sawTop = false;
    for (int i = 0; i < 2000; ++i)
    {
        const int32_t up = Random::Range(0, 10);
        EXPECT_TRUE(up >= 0 && up < 10) << up;
        // With the ends reversed, the first argument is still included and the second still
        // excluded, so 10 can occur and 0 cannot.
        const int32_t down = Random::Range(10, 0);
        EXPECT_TRUE(down > 0 && down <= 10) << down;
        sawTop = sawTop || down == 10;
        // The span from INT32_MIN to INT32_MAX does not fit a signed 32-bit integer, so this
        // guards the width of the arithmetic as well as the excluded end.
        EXPECT_NE(Random::Range(INT32_MIN, INT32_MAX), INT32_MAX);
        const float f = Random::Range(2.0f, 1.0f);
        EXPECT_TRUE(f >= 1.0f && f <= 2.0f) << f;

        const auto q = Random::get_rotation();
        EXPECT_GE(q.w, 0.0f);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f);
        const auto s = Random::get_onUnitSphere();
        EXPECT_NEAR(std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z), 1.0f, 1e-4f);
        const auto in = Random::get_insideUnitSphere();
        EXPECT_LE(std::sqrt(in.x * in.x + in.y * in.y + in.z * in.z), 1.0f + 1e-5f);
        const auto c = Random::get_insideUnitCircle();
        EXPECT_LE(std::sqrt(c.x * c.x + c.y * c.y), 1.0f + 1e-5f);
    }
    // The bounds check alone would also accept a range that never reaches 10.
    EXPECT_TRUE(sawTop);
    // Four draws of zero give (1, 1, 1, 1) before normalising.
    GetGlobalRandom() = RandomGenerator{0, 0, 0, 0};
    const auto q = Random::get_rotation();
    // The length of (1, 1, 1, 1) is 2, so each part becomes 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(q.x, 0.5f);
    EXPECT_FLOAT_EQ(q.w, 0.5f);
}
}
