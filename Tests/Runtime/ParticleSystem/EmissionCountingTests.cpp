// How the emission module counts: the integer range draw, counts from huge or damaged values,
// the wrap of a looping cycle, probability draws, stored bursts past the eight slots, and that
// steady emission allocates nothing.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/SerializedFileWriter.h"
#include "Tests/Support/StoredObject.h"

namespace emission_counting_tests
{
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;

// The draw includes min, excludes max and counts from min towards max: 2..6 gives 2 to 5, the
// reversed 6..2 gives 3 to 6. Equal bounds return that value and must leave the generator
// untouched, or later draws from the same seed would shift.
TEST(EmissionRandomRangeInt, RangesAndDraws)
{
    struct Case
    {
        // 64-bit bounds, because reaching INT32_MAX needs an exclusive max of INT32_MAX + 1, a sum
        // that would overflow in int.
        int64_t min, max;
        int64_t low, high; // inclusive bounds of the results
        bool draws;
    };
    const Case cases[] = {
        {2, 6, 2, 5, true},
        {6, 2, 3, 6, true},
        {4, 4, 4, 4, false},
        // One past the int range: no overflow, results stay ints.
        {INT32_MAX - 1, int64_t{INT32_MAX} + 1, INT32_MAX - 1, INT32_MAX, true},
        {0, int64_t{INT32_MAX} + 1, 0, INT32_MAX, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        RandomGenerator generator;
        generator.Seed(11);
        for (int i = 0; i < 64; ++i)
        {
            // The copy shows whether the call advanced the generator. The fixed seed keeps the 64
            // draws the same on each run.
            const RandomGenerator before = generator;
            const int32_t value = RandomRangeInt(generator, c.min, c.max);
            ASSERT_GE(value, c.low);
            ASSERT_LE(value, c.high);
            EXPECT_EQ(before.w != generator.w, c.draws);
        }
    }
    // min + (next mod span) on the generator's own output.
    RandomGenerator a, b;
    a.Seed(5);
    b.Seed(5);
    // The span is 17 - 10 = 7, so results lie in 10 to 16. Equal seeds give both generators the
    // same raw value, which pins the exact mapping and not just its range.
    EXPECT_EQ(RandomRangeInt(a, 10, 17), 10 + static_cast<int32_t>(b.Next() % 7u));
}

// Counts come from float curves, and converting a NaN or a float beyond the int range to int is
// undefined in C++. Such values have to be brought into range before the conversion.
TEST(EmissionBurstCounts, HugeAndDamagedCountsStayInRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* label;
        uint16_t state;
        float minScalar, scalar;
        int low, high;
    };
    // 2147483520 is 2^31 - 128, the largest float below 2^31. Floats are 128 apart there, so
    // 2147483000.0f is held as 2147483008 and still meets its low bound. A NaN minimum counts as
    // 0, and constants in reverse order, 5 and 2, still give 2 to 5 with both ends allowed.
    const Case cases[] = {
        {"constant NaN", kMinMaxStateConstant, 0.0f, nan, 0, 0},
        {"constant 1e12", kMinMaxStateConstant, 0.0f, 1e12f, 2147483520, 2147483520},
        {"two constants up to 1e12", kMinMaxStateTwoConstants, 2147483000.0f, 1e12f, 2147483000, 2147483520},
        {"two constants NaN", kMinMaxStateTwoConstants, nan, 3.0f, 0, 3},
        {"two constants 5 and 2", kMinMaxStateTwoConstants, 5.0f, 2.0f, 2, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ParticleSystemEmissionBurst burst(kMemParticles);
        MinMaxCurveReset(burst.countCurve, c.state, c.scalar);
        burst.countCurve.minScalar = c.minScalar;
        EmissionState state;
        // One state serves the 32 calls, so its generator moves on and the two-constant cases are
        // tried at different points of their range.
        for (int i = 0; i < 32; ++i)
        {
            const int n = EvaluateBurstCount(state, burst, 0.0f);
            ASSERT_GE(n, c.low);
            ASSERT_LE(n, c.high);
        }
    }

    // Eight huge bursts in one step add up to the int range, not past it.
    ParticleSystemEmissionData data(kMemParticles);
    // A zero rate leaves the bursts as the sole source. 8 × 2147483520 = 17179868160 does not fit
    // 32 bits, so the sum has to stop at INT32_MAX.
    MinMaxCurveReset(data.rateOverTime, kMinMaxStateConstant, 0.0f);
    data.burstCount = 8;
    for (ParticleSystemEmissionBurst& burst : data.bursts)
        MinMaxCurveReset(burst.countCurve, kMinMaxStateConstant, 1e12f);
    EmissionState state;
    // Preset to -1, so the 0 checked below proves that the call writes the count even when the
    // rate emits nothing.
    int rateCount = -1;
    EXPECT_EQ(EmitRateOverTime(state, rateCount, data, 0.0f, 0.5f, 5.0f), INT32_MAX);
    EXPECT_EQ(rateCount, 0);
}

// Probabilities 1 and 0 are settled without a random value, while 0.5 takes exactly one. The
// number of draws matters because later values from the same state depend on it.
TEST(EmissionBurstCounts, ProbabilityDrawsOneValuePerFiringBelowOne)
{
    struct Case
    {
        float probability;
        int draws;
    };
    const Case cases[] = {{1.0f, 0}, {0.5f, 1}, {0.0f, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.probability);
        ParticleSystemEmissionBurst burst(kMemParticles);
        burst.probability = c.probability;
        EmissionState state;
        // A copy of the generator in its starting state, stepped by hand the expected number of
        // times.
        RandomGenerator expected = state.random;
        for (int i = 0; i < c.draws; ++i)
            expected.Next();
        EvaluateBurstCount(state, burst, 0.0f);
        EXPECT_EQ(state.random.w, expected.w);
        EXPECT_EQ(state.random.x, expected.x);
    }
}

TEST(EmissionRateOverTime, WrapAndRateAtTheIntervalEnd)
{
    // 4.9 to 0.1 s of a 5 s cycle at 10 a second: 0.1 × 10 + 0.1 × 10 = 2. In floats 5 - 4.9 is a
    // little under 0.1, so the step's count and its carried remainder add up to 2.
    ParticleSystemEmissionData data(kMemParticles);
    EmissionState state;
    int rateCount = 0;
    // An end before the start marks a wrap: the step covers 4.9 to 5 s and then 0 to 0.1 s.
    const int emitted = EmitRateOverTime(state, rateCount, data, 4.9f, 0.1f, 5.0f);
    EXPECT_EQ(emitted, rateCount);
    // If the float sum lands just under 2, the count is 1 and the remainder almost 1, so comparing
    // the count alone would depend on rounding.
    EXPECT_NEAR(static_cast<float>(rateCount) + state.remainder, 2.0f, 1e-5f);
    // The value is 1 divided by the step's amount, 1 / 2, so it is a fraction of the step and not
    // seconds.
    EXPECT_NEAR(state.timePerParticle, 0.5f, 1e-5f);

    // A rising rate curve is taken at the step's end: 0 to 1 s of a 1 s cycle on the ramp × 10 is an
    // amount of 10 (its integral would be 5).
    MinMaxCurveReset(data.rateOverTime, kMinMaxStateCurve, 10.0f);
    EmissionState ramp;
    EmitRateOverTime(ramp, rateCount, data, 0.0f, 1.0f, 1.0f);
    EXPECT_NEAR(ramp.timePerParticle, 0.1f, 1e-4f);

    // A NaN rate counts as none, yet the step still draws once.
    MinMaxCurveReset(data.rateOverTime, kMinMaxStateConstant, std::numeric_limits<float>::quiet_NaN());
    EmissionState none;
    RandomGenerator expected = none.random;
    expected.Next();
    EXPECT_EQ(EmitRateOverTime(none, rateCount, data, 0.0f, 1.0f, 5.0f), 0);
    EXPECT_EQ(none.random.w, expected.w);
    // With an amount of 0 there is nothing to divide by; the value is 1 rather than infinity or
    // NaN.
    EXPECT_EQ(none.timePerParticle, 1.0f);
}

// Rates are held to 0 to 1e7. Both scalars need it, since a two-constant curve uses the two of
// them. NaN is neither below nor above a bound, so it needs care of its own to come out as 0.
TEST(EmissionRateOverTime, ClampRateCurveBoundsBothScalars)
{
    struct Case
    {
        float value, expected;
    };
    const Case cases[] = {{-5.0f, 0.0f}, {2e7f, 1e7f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {12.5f, 12.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        MinMaxCurve curve(kMemParticles);
        MinMaxCurveReset(curve, kMinMaxStateTwoConstants, c.value);
        curve.minScalar = c.value;
        ClampRateCurve(curve);
        EXPECT_EQ(curve.scalar, c.expected);
        EXPECT_EQ(curve.minScalar, c.expected);
    }
}

TEST(EmissionModuleTransfer, StoredBurstsPastEightAreReadAndDropped)
{
    // Ten bursts written by hand: the module's own writer never writes more than eight.
    EmissionModule source(kMemParticles);
    source.emissionData.burstCount = 8;
    for (int i = 0; i < 8; ++i)
        source.emissionData.bursts[i].time = static_cast<float>(i);
    MemoryWriteTransfer writer;
    source.Transfer(static_cast<StreamWriteTransfer&>(writer));
    std::vector<uint8_t> eight = writer.Bytes();
    MemoryWriteTransfer burstWriter;
    source.emissionData.bursts[0].Transfer(static_cast<StreamWriteTransfer&>(burstWriter));
    const std::vector<uint8_t> oneBurst = burstWriter.Bytes();
    // The array's size stands directly before its elements and the bursts end the data, so the
    // offset is counted back from the end: eight bursts of equal length, then 4 bytes.
    const size_t countAt = eight.size() - 8 * oneBurst.size() - 4;
    int32_t count = 0;
    std::memcpy(&count, eight.data() + countAt, 4);
    // Confirms the offset before the bytes are patched; after a layout change the test stops here
    // instead of overwriting some other field.
    ASSERT_EQ(count, 8);
    count = 10;
    std::memcpy(eight.data() + countAt, &count, 4);
    std::vector<uint8_t> ten = eight;
    // The two added bursts are copies of burst 0, with time 0, so they can be told apart from
    // burst 7.
    ten.insert(ten.end(), oneBurst.begin(), oneBurst.end());
    ten.insert(ten.end(), oneBurst.begin(), oneBurst.end());

    EmissionModule read(kMemParticles);
    MemoryReadTransfer reader(ten);
    read.Transfer(static_cast<StreamReadTransfer&>(reader));
    EXPECT_FALSE(reader.HadError());
    // The surplus bursts must be consumed as well, or data stored behind them would be read from
    // the wrong place.
    EXPECT_EQ(reader.Position(), ten.size());
    EXPECT_EQ(read.emissionData.burstCount, 8);
    EXPECT_EQ(read.emissionData.bursts[7].time, 7.0f);

    // "m_BurstCount" 12 written by a damaged writer reads as 8.
    source.emissionData.burstCount = 12;
    MemoryWriteTransfer twelve;
    source.Transfer(static_cast<StreamWriteTransfer&>(twelve));
    // Writing changes the module too: the transfer clamps the count in the source object itself.
    EXPECT_EQ(source.emissionData.burstCount, 8);
}

TEST(EmissionRateOverTime, SteadyEmissionAllocatesNothing)
{
    ParticleSystemEmissionData data(kMemParticles);
    data.burstCount = 2;
    data.bursts[0].cycleCount = 0;
    data.bursts[0].repeatInterval = 0.5f;
    MinMaxCurveReset(data.bursts[1].countCurve, kMinMaxStateTwoConstants, 4.0f);
    MinMaxCurveReset(data.rateOverDistance, kMinMaxStateConstant, 2.0f);
    EmissionState state;
    // Created after the setup, so that allocations made while building the data do not count.
    orvan::test::AllocationCounter counter;
    int total = 0;
    for (int step = 0; step < 200; ++step)
    {
        // 200 steps of 0.05 s cover two 5 s cycles. Step 99 runs from 4.95 to 0, so the wrap lies
        // inside the measured part.
        const float t0 = std::fmod(step * 0.05f, 5.0f);
        const float t1 = std::fmod((step + 1) * 0.05f, 5.0f);
        int rateCount = 0;
        total += EmitRateOverTime(state, rateCount, data, t0, t1, 5.0f);
        total += EmitRateOverDistance(state, data, Vector3f(1.0f, 0.0f, 0.0f), t1, 0.05f, 5.0f);
    }
    EXPECT_GT(total, 0);
    EXPECT_EQ(counter.Allocations(), 0);
}
}

namespace emission_counting_tests
{
using orvan::test::AddContainerNode;
using orvan::test::AddValueNode;
using orvan::test::FinishTree;
using orvan::test::ReadAs;
using orvan::test::RootNode;
using orvan::test::SerializedByteWriter;
using orvan::test::StoredObject;
using orvan::test::WrittenTypeTreeNode;

TEST(EmissionModuleTransfer, OldLayoutsMoveTheRateAndTheBurstCounts)
{
    // Layout 2: "m_Type" 1 made the old "rate" a rate over distance.
    {
        std::vector<WrittenTypeTreeNode> nodes = RootNode("EmissionModule");
        nodes[0].version = 2;
        AddValueNode(nodes, 1, "int", "m_Type", 4);
        AddValueNode(nodes, 1, "MinMaxCurve", "rate", 12);
        nodes.back().version = 2;
        AddValueNode(nodes, 2, "UInt16", "minMaxState", 2, 0x4000);
        AddValueNode(nodes, 2, "float", "scalar", 4);
        AddValueNode(nodes, 2, "float", "minScalar", 4);
        FinishTree(nodes);
        SerializedByteWriter out(false);
        out.WriteInt32(1);
        // These four bytes are the two of minMaxState, with value 0, and two of padding, which
        // together with the two floats make up the curve's 12 bytes.
        out.WriteUInt8(0);
        out.WriteUInt8(0);
        out.WriteUInt8(0);
        out.WriteUInt8(0);
        out.WriteFloat(3.0f);
        out.WriteFloat(3.0f);
        StoredObject object(nodes, out.Bytes());
        EmissionModule module(kMemParticles);
        // The stored data holds no burst count, so the 0 expected below has to come from the
        // upgrade clearing this 2.
        module.emissionData.burstCount = 2;
        ReadAs(object, [&](ConvertingReadTransfer& t) { module.Transfer(t); }, "EmissionModule");
        EXPECT_EQ(module.emissionData.rateOverDistance.scalar, 3.0f);
        // The rate is moved, not copied; left in both places it would emit over time as well.
        EXPECT_EQ(module.emissionData.rateOverTime.scalar, 0.0f);
        EXPECT_EQ(module.emissionData.burstCount, 0);
    }
    // Burst layout 1: "minCount" and "maxCount" give the count.
    struct Case
    {
        uint32_t low, high;
        uint16_t state;
        float minScalar, scalar;
    };
    // Equal counts become a constant, differing ones a range from minCount to maxCount.
    const Case cases[] = {{4, 4, kMinMaxStateConstant, 4.0f, 4.0f}, {2, 9, kMinMaxStateTwoConstants, 2.0f, 9.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.high);
        std::vector<WrittenTypeTreeNode> nodes = RootNode("EmissionModule");
        nodes[0].version = 4;
        AddValueNode(nodes, 1, "int", "m_BurstCount", 4);
        AddContainerNode(nodes, 1, "vector", "m_Bursts");
        AddValueNode(nodes, 3, "ParticleSystemEmissionBurst", "data", 20);
        nodes.back().version = 1;
        AddValueNode(nodes, 4, "float", "time", 4);
        AddValueNode(nodes, 4, "unsigned int", "minCount", 4);
        AddValueNode(nodes, 4, "unsigned int", "maxCount", 4);
        AddValueNode(nodes, 4, "int", "cycleCount", 4);
        AddValueNode(nodes, 4, "float", "repeatInterval", 4);
        FinishTree(nodes);
        SerializedByteWriter out(false);
        out.WriteInt32(1);
        out.WriteInt32(1);
        out.WriteFloat(0.5f);
        out.WriteUInt32(c.low);
        out.WriteUInt32(c.high);
        out.WriteInt32(2);
        out.WriteFloat(0.00001f);
        StoredObject object(nodes, out.Bytes());
        EmissionModule module(kMemParticles);
        ReadAs(object, [&](ConvertingReadTransfer& t) { module.Transfer(t); }, "EmissionModule");
        const ParticleSystemEmissionBurst& burst = module.emissionData.bursts[0];
        EXPECT_EQ(module.emissionData.burstCount, 1);
        EXPECT_EQ(burst.time, 0.5f);
        EXPECT_EQ(burst.countCurve.minMaxState, c.state);
        EXPECT_EQ(burst.countCurve.minScalar, c.minScalar);
        EXPECT_EQ(burst.countCurve.scalar, c.scalar);
        EXPECT_EQ(burst.cycleCount, 2);
        // The stored 0.00001 is below the smallest interval kept and is raised to 0.0001.
        EXPECT_EQ(burst.repeatInterval, 0.0001f);
    }
}
}

namespace emission_counting_tests
{
TEST(EmissionModuleTransfer, ConvertingReadOfTenStoredBurstsKeepsEight)
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("EmissionModule");
    nodes[0].version = 4;
    AddValueNode(nodes, 1, "int", "m_BurstCount", 4);
    AddContainerNode(nodes, 1, "vector", "m_Bursts");
    AddValueNode(nodes, 3, "ParticleSystemEmissionBurst", "data", 12);
    nodes.back().version = 1;
    AddValueNode(nodes, 4, "float", "time", 4);
    AddValueNode(nodes, 4, "unsigned int", "minCount", 4);
    AddValueNode(nodes, 4, "unsigned int", "maxCount", 4);
    FinishTree(nodes);
    SerializedByteWriter out(false);
    out.WriteInt32(10);
    out.WriteInt32(10);
    for (int i = 0; i < 10; ++i)
    {
        out.WriteFloat(static_cast<float>(i));
        // minCount and maxCount are both i, so burst i becomes the constant i. A time and a count
        // of 7 in the last slot show that the first eight are kept, in order.
        out.WriteUInt32(static_cast<uint32_t>(i));
        out.WriteUInt32(static_cast<uint32_t>(i));
    }
    StoredObject object(nodes, out.Bytes());
    EmissionModule module(kMemParticles);
    ReadAs(object, [&](ConvertingReadTransfer& t) { module.Transfer(t); }, "EmissionModule");
    EXPECT_EQ(module.emissionData.burstCount, 8);
    EXPECT_EQ(module.emissionData.bursts[7].time, 7.0f);
    EXPECT_EQ(module.emissionData.bursts[7].countCurve.scalar, 7.0f);
}
}
