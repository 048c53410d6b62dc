// A clip's samples scattered into value arrays: stored and Euler rotations in the six orders, ints and object
// references, defaults and masks, the start, stop and reference values, and the root-motion sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Animation/Stridel/ClipValues.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
using namespace stridel;

// Builds a unit quaternion from the half angle: its sine goes to the chosen axis and its cosine to
// w. For 90 degrees about x the half angle is about 0.7854 radians, so x and w are both 0.7071068.
// The axis must be 0, 1 or 2, because it indexes the floats from x onward and 3 would overwrite w.
float4 AxisQuaternion(int axis, float degrees)
{
    const float half = degrees * 0.017453292f * 0.5f;
    float4 q{0.0f, 0.0f, 0.0f, std::cos(half)};
    (&q.x)[axis] = std::sin(half);
    return q;
}

// Compares component by component, so a quaternion and its negation do not match here although
// they stand for the same rotation. The expected sign therefore matters.
void ExpectQuaternionNear(const float4& actual, const float4& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6f) << what;
    EXPECT_NEAR(actual.w, expected.w, 1e-6f) << what;
}

TEST(ClipValuesEuler, EachOrderIsItsProductOfAxisRotations)
{
    // A literal expected value ties the conversion to known numbers, independently of QuatMul,
    // which the cases below rely on.
    ExpectQuaternionNear(EulerToQuaternion(90.0f, 0.0f, 0.0f, 0), float4{0.7071068f, 0.0f, 0.0f, 0.7071068f}, "90 about x");
    // Three different nonzero angles make the six products differ, so a mixed-up order cannot pass
    // by coincidence.
    const float4 x = AxisQuaternion(0, 20.0f), y = AxisQuaternion(1, -35.0f), z = AxisQuaternion(2, 130.0f);
    struct Case
    {
        int order;
        float4 expected;
    };
    const Case cases[] = {
        {0, QuatMul(QuatMul(z, y), x)},
        {1, QuatMul(QuatMul(y, z), x)},
        {2, QuatMul(QuatMul(x, z), y)},
        {3, QuatMul(QuatMul(z, x), y)},
        {4, QuatMul(QuatMul(y, x), z)},
        {5, QuatMul(QuatMul(x, y), z)},
    };
    // The temporary string lives until the end of the full expression, so its c_str pointer stays
    // valid for the whole call.
    for (const Case& c : cases)
        ExpectQuaternionNear(EulerToQuaternion(20.0f, -35.0f, 130.0f, c.order), c.expected, std::to_string(c.order).c_str());
}

// A value array of 2 positions, 2 quaternions, 1 scale, 3 floats and 4 ints with its mask and defaults.
class ClipValuesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        // The last number of each record is the index inside its own type group and starts again
        // at 0 for each type. The index maps of the binding and the arrays' members use these
        // group indices.
        records = {{1, kPositionType, 0}, {2, kPositionType, 1}, {3, kQuaternionType, 0}, {4, kQuaternionType, 1}, {5, kScaleType, 0},
            {6, kFloatType, 0}, {7, kFloatType, 1}, {8, kFloatType, 2}, {9, kIntType, 0}, {10, kIntType, 1}, {11, kIntType, 2},
            {12, kIntType, 3}};
        constant.m_Count = static_cast<uint32_t>(records.size());
        constant.m_ValueArray = records.data();
        // Both arrays and the mask are built from the same constant, so one group index means the
        // same entry in all three.
        values = CreateValueArray(&constant, heap);
        defaults = CreateValueArray(&constant, heap);
        mask = CreateValueArrayMask(&constant, heap);
        defaults->m_PositionValues[0] = float4{9, 9, 9, 0};
        defaults->m_PositionValues[1] = float4{8, 8, 8, 0};
        defaults->m_QuaternionValues[1] = float4{0, 1, 0, 0};
        // Each default is distinct, floats -1, -2, -3 and ints -10 to -13, so a check can tell
        // which entry's default was taken.
        for (uint32_t i = 0; i < 3; ++i)
            defaults->m_FloatValues[i] = -1.0f - static_cast<float>(i);
        for (uint32_t i = 0; i < 4; ++i)
            defaults->m_IntValues[i] = -10 - static_cast<int32_t>(i);
        binding.positionIndex = positionMap;
        binding.quaternionIndex = quaternionMap;
        binding.eulerIndex = eulerMap;
        binding.eulerOrder = eulerOrders;
        binding.scaleIndex = scaleMap;
        binding.floatIndex = floatMap;
        binding.intIndex = intMap;
        binding.pptrFlags = pptrFlags;
        binding.pptrTable = table;
        binding.pptrTableCount = 4;
    }
    void TearDown() override
    {
        // Everything goes back to the heap that created it; the heap is a fixture member and is
        // still alive here.
        DestroyValueArrayMask(mask, heap);
        DestroyValueArray(defaults, heap);
        DestroyValueArray(values, heap);
    }

    memory::HeapAllocator heap{kMemAnimation};
    std::vector<ValueConstant> records;
    ValueArrayConstant constant;
    ValueArray* values = nullptr;
    ValueArray* defaults = nullptr;
    ValueArrayMask* mask = nullptr;
    // Curves: 0-2 position 0, 3-6 quaternion 0, 7-9 Euler of quaternion 1, 10-12 scale, 13, 14 floats,
    // 15-18 ints (15 a plain int, 16-18 object references).
    int16_t positionMap[2] = {0, -1};
    // Quaternion 1 has -1 here and 7 in the Euler map, so its rotation is converted from three
    // curves instead of read from four.
    int16_t quaternionMap[2] = {3, -1};
    int16_t eulerMap[2] = {-1, 7};
    uint16_t eulerOrders[2] = {0, 0};
    int16_t scaleMap[1] = {10};
    // Float 2 reads curve 14 while float 1 has no curve, so confusing a group index with a
    // position among the driven curves would show up.
    int16_t floatMap[3] = {13, -1, 14};
    int16_t intMap[4] = {15, 16, 17, 18};
    int16_t pptrFlags[4] = {0, 1, 1, 1};
    int32_t table[4] = {500, 501, 502, 503};
    ClipValueBinding binding;
};

TEST_F(ClipValuesTest, SamplesReachEveryGroupAndUndrivenValuesTakeTheDefaults)
{
    // One sample per curve, 0 to 18. Curves 3-6 are all zero, 7-9 hold 90, 0, 0, and 15-18 hold
    // the int samples -2.7, 2.9, 4 and -1.
    const float samples[19] = {1, 2, 3, 0, 0, 0, 0, 90, 0, 0, 2, 3, 4, 0.5f, 0.75f, -2.7f, 2.9f, 4.0f, -1.0f};
    ValuesFromClip(*defaults, binding, samples, *values, *mask, false);
    EXPECT_EQ(values->m_PositionValues[0].y, 2.0f);
    EXPECT_EQ(values->m_PositionValues[1].x, 8.0f);
    EXPECT_EQ(mask->m_PositionValues[0], 1);
    EXPECT_EQ(mask->m_PositionValues[1], 0);
    // A zero quaternion has no length to divide by; the identity is expected rather than NaN.
    ExpectQuaternionNear(values->m_QuaternionValues[0], float4{0, 0, 0, 1}, "a zero quaternion");
    ExpectQuaternionNear(values->m_QuaternionValues[1], float4{0.7071068f, 0, 0, 0.7071068f}, "Euler");
    EXPECT_EQ(values->m_ScaleValues[0].z, 4.0f);
    EXPECT_EQ(values->m_FloatValues[0], 0.5f);
    EXPECT_EQ(values->m_FloatValues[1], -2.0f);
    EXPECT_EQ(mask->m_FloatValues[1], 0);
    EXPECT_EQ(values->m_FloatValues[2], 0.75f);
    // Truncation goes toward zero: -2.7 gives -2, where rounding down would give -3.
    EXPECT_EQ(values->m_IntValues[0], -2);
    EXPECT_EQ(values->m_IntValues[1], 502); // byte offset 2 × 4 = 8
    // Samples that number no entry of the table leave the value undriven.
    EXPECT_EQ(values->m_IntValues[2], -12);
    // The table has entries 0 to 3, so 4.0 is one past its end and -1.0 lies before it. Ints 2 and
    // 3 fall back to their defaults, -12 and -13.
    EXPECT_EQ(values->m_IntValues[3], -13);
    EXPECT_EQ(mask->m_IntValues[3], 0);

    // The default flag marks the values that received their defaults; a write mask keeps the others.
    ValueArrayMask* writeMask = CreateValueArrayMask(&constant, heap);
    // Only float 1 is opened for writing. Float 0 has a curve with sample 0.5, yet must keep the
    // 42 set below.
    writeMask->m_FloatValues[1] = 1;
    values->m_FloatValues[0] = 42.0f;
    ValuesFromClip(*defaults, binding, samples, *values, *mask, true, writeMask);
    EXPECT_EQ(values->m_FloatValues[0], 42.0f);
    // The first call left this flag at 0 for the same undriven float; with the default flag on,
    // its meaning is reversed.
    EXPECT_EQ(mask->m_FloatValues[1], 1);
    DestroyValueArrayMask(writeMask, heap);
}

TEST_F(ClipValuesTest, IntSamplesAreTruncatedInsideTheIntRange)
{
    struct Case
    {
        float sample;
        int32_t value;
    };
    // Values beyond the int range saturate at its ends and NaN becomes 0; a plain C++ cast of such
    // floats is undefined. The minimum is written as a subtraction because 2147483648 does not fit
    // an int.
    const Case cases[] = {{-2.7f, -2}, {3.99f, 3}, {1e10f, 2147483647}, {-1e10f, -2147483647 - 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases)
    {
        float samples[19] = {};
        samples[15] = c.sample;
        ValuesFromClip(*defaults, binding, samples, *values, *mask, false);
        EXPECT_EQ(values->m_IntValues[0], c.value) << c.sample;
    }
}

TEST_F(ClipValuesTest, StartStopAndReferenceValuesOfTheDrivenEntries)
{
    // 19 curves; no reference pose: the reference is the start.
    std::vector<ValueDelta> deltas(19);
    // Start is the curve number and stop is 100 more, so an expected value names its curve:
    // position 0's z is curve 2, giving 2 and 102.
    for (int k = 0; k < 19; ++k)
        deltas[k] = ValueDelta{static_cast<float>(k), static_cast<float>(100 + k)};
    // The Euler curves get real angles instead: 90 degrees about x at the start, no rotation at
    // the stop.
    deltas[7] = {90.0f, 0.0f};
    deltas[8] = deltas[9] = {0.0f, 0.0f};
    ClipMuscleConstant constantMemory;
    ClipMuscleConstant* clip = CreateDefaultClipMuscleConstant(&constantMemory);
    clip->m_ValueArrayCount = 19;
    clip->m_ValueArrayDelta.Set(deltas.data());

    ValueArray* start = CreateValueArray(&constant, heap);
    ValueArray* stop = CreateValueArray(&constant, heap);
    ValueArray* reference = CreateValueArray(&constant, heap);
    ValueArrayMask* writeMask = CreateValueArrayMask(&constant, heap);
    // Everything is opened first, then float 2 is closed. It is driven by curve 14, so only the
    // mask can keep its 55.
    SetValueArrayMask(writeMask, true);
    writeMask->m_FloatValues[2] = 0;
    start->m_FloatValues[1] = start->m_FloatValues[2] = 55.0f;
    DeltasFromClip(*clip, binding, *writeMask, *start, *stop, *reference);
    EXPECT_EQ(start->m_PositionValues[0].z, 2.0f);
    EXPECT_EQ(stop->m_PositionValues[0].z, 102.0f);
    EXPECT_EQ(reference->m_PositionValues[0].z, 2.0f);
    EXPECT_EQ(stop->m_QuaternionValues[0].w, 106.0f); // not normalised
    ExpectQuaternionNear(start->m_QuaternionValues[1], float4{0.7071068f, 0, 0, 0.7071068f}, "start Euler");
    EXPECT_EQ(start->m_FloatValues[0], 13.0f);
    EXPECT_EQ(start->m_FloatValues[1], 55.0f); // undriven
    EXPECT_EQ(start->m_FloatValues[2], 55.0f); // masked out

    std::vector<float> pose(19, 7.0f);
    clip->m_ValueArrayReferencePoseCount = 19;
    clip->m_ValueArrayReferencePose.Set(pose.data());
    // With a reference pose set, float 0's reference comes from the pose, 7, and no longer from
    // its start, 13.
    FloatDeltasFromClip(*clip, binding, *writeMask, *start, *stop, *reference);
    EXPECT_EQ(reference->m_FloatValues[0], 7.0f);

    xform rootStart, rootStop, rootReference;
    // Position 1 has no curve and the scale index is -1, so translation stays zero and scale stays
    // one. Quaternion 0 starts at curve 3, hence stop x is 103 and the reference x is the pose's
    // 7.
    RootDeltasFromClip(*clip, binding, 1, 0, -1, nullptr, rootStart, rootStop, rootReference);
    EXPECT_EQ(rootStart.t.x, 0.0f); // position 1 is not driven
    EXPECT_EQ(rootStop.q.x, 103.0f);
    EXPECT_EQ(rootReference.q.x, 7.0f);
    EXPECT_EQ(rootStart.s.y, 1.0f);

    ClipRootMotionSample sample;
    // Curve 6 holds 2, so the stored quaternion is (0, 0, 0, 2) and must come out normalised with
    // w equal to 1. The unlisted curves are zero.
    const float previous[19] = {1, 2, 3, 0, 0, 0, 2};
    const float current[19] = {4, 5, 6, 0, 0, 0, 0};
    ComputeClipRootMotionSample(*clip, binding, previous, current, 0, 0, sample);
    EXPECT_TRUE(sample.hasTranslation && sample.hasRotation);
    // The first transform is read from the previous samples and the second from the current ones,
    // while stop comes from the clip's deltas.
    EXPECT_EQ(sample.first.t.y, 2.0f);
    EXPECT_EQ(sample.second.t.z, 6.0f);
    EXPECT_EQ(sample.stop.t.x, 100.0f);
    EXPECT_EQ(sample.first.q.w, 1.0f);
    ExpectQuaternionNear(sample.second.q, float4{0, 0, 0, 1}, "zero sample");
    EXPECT_EQ(sample.second.s.x, 1.0f);
    // The same sample object is reused, so the translation flag, true after the first call, has to
    // be reset to false.
    ComputeClipRootMotionSample(*clip, binding, previous, current, 1, 1, sample);
    EXPECT_FALSE(sample.hasTranslation);
    EXPECT_TRUE(sample.hasRotation);
    ExpectQuaternionNear(sample.start.q, float4{0.7071068f, 0, 0, 0.7071068f}, "Euler start");

    DestroyValueArrayMask(writeMask, heap);
    DestroyValueArray(reference, heap);
    DestroyValueArray(stop, heap);
    DestroyValueArray(start, heap);
}

// The float flags of a straight sampling: the all-allowed check must agree with memchr for any flag values (not
// only 0 and 1) and any length, the sixteen-byte blocks and their overlapping last block included; the fill sets
// every flag of the group, whatever its length.
TEST(ClipValuesFloatFlags, TheAllowedCheckAgreesWithMemchrAndTheFillSetsEveryFlag)
{
    EnsureObjectSystemStarted();
    memory::HeapAllocator heap{kMemAnimation};
    // The lengths sit on and around multiples of sixteen. At 33, two full blocks leave one byte,
    // which a last block over bytes 17 to 32 covers.
    const uint32_t lengths[] = {0, 1, 7, 15, 16, 17, 31, 32, 33, 100};
    for (const uint32_t length : lengths)
    {
        SCOPED_TRACE(length);
        // Flags of mixed nonzero values (a minimum-based check must not take 0x80 or 2 for clear).
        std::vector<uint8_t> flags(length);
        for (uint32_t i = 0; i < length; ++i)
            flags[i] = static_cast<uint8_t>(i % 3 == 0 ? 1 : i % 3 == 1 ? 2 : 0x80);
        // Length 0 is included: an empty range has no clear flag, so the answer is true.
        EXPECT_TRUE(NoFlagClear(flags.data(), length));
        // The first, middle and last flags, then both sides of the first block boundary. Short
        // lengths give repeated or out-of-range positions, and the latter are skipped below.
        const int64_t clearAt[] = {0, length / 2, static_cast<int64_t>(length) - 1, 15, 16};
        for (const int64_t at : clearAt)
        {
            if (at < 0 || at >= static_cast<int64_t>(length))
                continue;
            // A fresh copy for each position keeps exactly one flag clear.
            std::vector<uint8_t> one = flags;
            one[at] = 0;
            EXPECT_EQ(NoFlagClear(one.data(), length), std::memchr(one.data(), 0, length) == nullptr) << "cleared at " << at;
            EXPECT_FALSE(NoFlagClear(one.data(), length)) << "cleared at " << at;
        }

        ValueArrayConstant* layout = CreateValueArrayConstant(kFloatType, length, heap);
        ValueArray* values = CreateValueArray(layout, heap);
        ValueArrayMask* mask = CreateValueArrayMask(layout, heap);
        // Stops the test on a mismatch, since the loop below indexes the mask up to this length.
        ASSERT_EQ(mask->m_FloatCount, length);
        FloatMaskBeforeTargetedSampling(*values, *mask);
        for (uint32_t i = 0; i < length; ++i)
            EXPECT_EQ(mask->m_FloatValues[i], 1) << i;
        DestroyValueArrayMask(mask, heap);
        DestroyValueArray(values, heap);
        DestroyValueArrayConstant(layout, heap);
    }
}
}  // namespace
