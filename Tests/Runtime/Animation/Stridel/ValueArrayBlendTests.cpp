// Value-array blending: weighted sums completed by defaults, layers, reference differences, on one value of
// each group.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Runtime/Animation/Stridel/ValueArray.h"
#include "Runtime/Animation/Stridel/ValueArrayBlend.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
using namespace stridel;

// One position, quaternion, scale, float and int; arrays made and freed by the fixture.
class ValueArrayBlendTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        // The constant keeps a raw pointer into the storage of records, so the vector must not
        // grow or be reassigned once this has run.
        constant.m_Count = static_cast<uint32_t>(records.size());
        constant.m_ValueArray = records.data();
    }
    void TearDown() override
    {
        // Blocks are freed here rather than at the end of a test, so a test that builds several
        // sets in a loop or stops early still returns what it took from the heap.
        for (ValueArray* v : arrays)
            DestroyValueArray(v, heap);
        for (ValueArrayMask* m : masks)
            DestroyValueArrayMask(m, heap);
        for (ValueArrayWeight* w : weightBlocks)
            DestroyValueArrayWeight(w, heap);
    }

    // Builds a tracked array with one value per group. The position is written to the scale as
    // well, so a test that passes one vector can expect the same result from both groups.
    ValueArray* Values(float4 position, float4 quaternion, float value, int32_t integer)
    {
        ValueArray* v = CreateValueArray(&constant, heap);
        arrays.push_back(v);
        v->m_PositionValues[0] = position;
        v->m_QuaternionValues[0] = quaternion;
        v->m_ScaleValues[0] = position;
        v->m_FloatValues[0] = value;
        v->m_IntValues[0] = integer;
        return v;
    }
    ValueArrayMask* Mask(bool set)
    {
        ValueArrayMask* m = CreateValueArrayMask(&constant, heap);
        masks.push_back(m);
        SetValueArrayMask(m, set);
        return m;
    }
    // The weights are left as created, because a blend starts a weight from zero wherever the
    // output mask is still clear. FloatRunBlendTest checks that rule with weights preloaded to 50.
    ValueArrayWeight* Weights()
    {
        ValueArrayWeight* w = CreateValueArrayWeight(&constant, heap);
        weightBlocks.push_back(w);
        return w;
    }

    // A record holds an id, a type and the index within that type's group. With one value per
    // type, the index is 0 throughout.
    std::vector<ValueConstant> records{{1, kPositionType, 0}, {2, kQuaternionType, 0}, {3, kScaleType, 0}, {4, kFloatType, 0}, {5, kIntType, 0}};
    ValueArrayConstant constant;
    memory::HeapAllocator heap{kMemAnimation};
    std::vector<ValueArray*> arrays;
    std::vector<ValueArrayMask*> masks;
    std::vector<ValueArrayWeight*> weightBlocks;
};

// Compares component by component, so q and -q count as different although they are the same
// rotation. A tolerance of 0 demands equal values, which suits results that must not have gone
// through any arithmetic.
void ExpectFloat4Near(const float4& actual, const float4& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// Sine and cosine of 45 degrees, so {0, kHalfSqrt2, 0, kHalfSqrt2} is a unit quaternion for a
// quarter turn about y.
const float kHalfSqrt2 = std::sqrt(0.5f);

TEST_F(ValueArrayBlendTest, TwoWeightedInputsAreCompletedByTheDefaults)
{
    ValueArray* a = Values({1, 0, 0, 0}, {0, 0, 0, 1}, 10.0f, 5);
    ValueArray* b = Values({0, 2, 0, 0}, {0, 0, 0, 1}, 20.0f, 9);
    ValueArray* defaults = Values({0, 0, 4, 0}, {0, 0, 0, 1}, 100.0f, 0);
    // The nines are stale content. They must not reach the sums, because the output mask is clear
    // when the first blend runs.
    ValueArray* out = Values({9, 9, 9, 9}, {9, 9, 9, 9}, 99.0f, 99);
    ValueArrayMask* all = Mask(true);
    ValueArrayMask* outMask = Mask(false);
    ValueArrayWeight* weights = Weights();

    ValueArrayBlendWeighted(a, all, out, outMask, weights, 0.3f);
    ValueArrayBlendWeighted(b, all, out, outMask, weights, 0.3f);
    // The inputs carry 0.3 + 0.3 = 0.6, so the defaults fill the remaining 0.4. For the position
    // that gives x = 0.3 * 1, y = 0.3 * 2 and z = 0.4 * 4 = 1.6.
    ValueArrayBlendDefaults(defaults, outMask, weights, out);

    ExpectFloat4Near(out->m_PositionValues[0], {0.3f, 0.6f, 1.6f, 0.0f});
    ExpectFloat4Near(out->m_ScaleValues[0], {0.3f, 0.6f, 1.6f, 0.0f});
    EXPECT_NEAR(out->m_FloatValues[0], 3.0f + 6.0f + 40.0f, 1e-4f);
    ExpectFloat4Near(out->m_QuaternionValues[0], {0, 0, 0, 1});
    // Both inputs weigh 0.3, so the first one's 5 stays. The defaults do not compete for an int:
    // their 0 is not taken even though their share of 0.4 is the largest.
    EXPECT_EQ(out->m_IntValues[0], 5);
    EXPECT_EQ(outMask->m_FloatValues[0], 1);
}

TEST_F(ValueArrayBlendTest, OppositeQuaternionsReinforceInsteadOfCancelling)
{
    // q and its negation describe the same rotation, yet a plain sum would be 0.5q - 0.5q = 0. The
    // blend has to bring the second input to the sign of the running sum before adding it.
    const float4 q{0, kHalfSqrt2, 0, kHalfSqrt2};
    ValueArray* first = Values({}, q, 0, 0);
    ValueArray* negated = Values({}, {-q.x, -q.y, -q.z, -q.w}, 0, 0);
    ValueArray* out = Values({}, {}, 0, 0);
    ValueArrayMask* all = Mask(true);
    ValueArrayMask* outMask = Mask(false);
    ValueArrayWeight* weights = Weights();

    ValueArrayBlendWeighted(first, all, out, outMask, weights, 0.5f);
    ValueArrayBlendWeighted(negated, all, out, outMask, weights, 0.5f);
    ExpectFloat4Near(out->m_QuaternionValues[0], q);
    // Null defaults are allowed. The weights already add up to 1 here, so the completed quaternion
    // must equal the sum checked just before.
    ValueArrayBlendDefaults(nullptr, outMask, weights, out);
    ExpectFloat4Near(out->m_QuaternionValues[0], q);
}

TEST_F(ValueArrayBlendTest, AZeroQuaternionSumNormalisesToTheIdentity)
{
    ValueArray* source = Values({}, {0, 1, 0, 0}, 0, 0);
    ValueArray* out = Values({}, {}, 0, 0);
    ValueArrayMask* all = Mask(true);
    ValueArrayMask* outMask = Mask(false);
    ValueArrayWeight* weights = Weights();
    // A weight of 0 leaves the sum at (0, 0, 0, 0), which has no length to divide by. The defaults
    // pass has to replace it with an exact identity instead of producing NaN.
    ValueArrayBlendWeighted(source, all, out, outMask, weights, 0.0f);
    ValueArrayBlendDefaults(nullptr, outMask, weights, out);
    ExpectFloat4Near(out->m_QuaternionValues[0], {0, 0, 0, 1}, 0.0f);
}

TEST_F(ValueArrayBlendTest, IntsComeFromTheHeaviestInputAndTheFirstOnATie)
{
    struct Case
    {
        float firstWeight, secondWeight;
        int32_t expected;
    };
    // An int is replaced only by a strictly greater weight: 0.7 after 0.2 gives 9, while 0.5 after
    // 0.5 keeps 5. The choice is made during the weighted blends, so no defaults pass is needed
    // before checking it.
    for (const Case& c : {Case{0.2f, 0.7f, 9}, Case{0.5f, 0.5f, 5}, Case{0.7f, 0.2f, 5}})
    {
        ValueArray* a = Values({}, {0, 0, 0, 1}, 0, 5);
        ValueArray* b = Values({}, {0, 0, 0, 1}, 0, 9);
        // Output, mask and weights are made anew in each round, since flags and weights left from
        // the previous case would make its inputs count in this one.
        ValueArray* out = Values({}, {}, 0, 0);
        ValueArrayMask* all = Mask(true);
        ValueArrayMask* outMask = Mask(false);
        ValueArrayWeight* weights = Weights();
        ValueArrayBlendWeighted(a, all, out, outMask, weights, c.firstWeight);
        ValueArrayBlendWeighted(b, all, out, outMask, weights, c.secondWeight);
        EXPECT_EQ(out->m_IntValues[0], c.expected) << c.firstWeight << " " << c.secondWeight;
    }
}

TEST_F(ValueArrayBlendTest, UnmaskedValuesAreNeverTouched)
{
    ValueArray* source = Values({1, 1, 1, 1}, {0, 1, 0, 0}, 1.0f, 1);
    ValueArray* out = Values({7, 7, 7, 7}, {0.5f, 0.5f, 0.5f, 0.5f}, 7.0f, 7);
    ValueArrayMask* none = Mask(false);
    ValueArrayMask* outMask = Mask(false);
    ValueArrayWeight* weights = Weights();
    // The four operations run in a row on the same output with full weight where they take one, so
    // a single one that ignored the clear mask would move the sevens. The comparisons are exact
    // because unflagged values must not be recomputed at all.
    ValueArrayBlendWeighted(source, none, out, outMask, weights, 1.0f);
    ValueArrayBlendLayer(source, source, none, false, out, outMask, 1.0f);
    ValueArraySubtractReference(source, none, out);
    ValueArrayAddDifference(source, out, none, out, 1.0f);
    ExpectFloat4Near(out->m_PositionValues[0], {7, 7, 7, 7}, 0.0f);
    ExpectFloat4Near(out->m_QuaternionValues[0], {0.5f, 0.5f, 0.5f, 0.5f}, 0.0f);
    EXPECT_EQ(out->m_FloatValues[0], 7.0f);
    EXPECT_EQ(out->m_IntValues[0], 7);
    // The output mask must stay clear too. A flag set here would make a later blend treat the
    // stale seven as part of its sum.
    EXPECT_EQ(outMask->m_PositionValues[0], 0);
    EXPECT_EQ(outMask->m_FloatValues[0], 0);
    EXPECT_EQ(outMask->m_IntValues[0], 0);
}

TEST_F(ValueArrayBlendTest, LayersOverrideOrAddByWeight)
{
    // An unnormalised source shows that weight 1 copies it as it is.
    const float4 sourceQ{0, 2, 0, 0};
    const float4 baseQ{0, 0, 0, 1};
    struct Case
    {
        bool additive;
        float w;
        float4 position;
        float value;
        float4 quaternion;
    };
    // At override weight 0.5 the position is 0.5 * 4 + 0.5 * 2 = 3 and the float 0.5 * 8 + 0.5 * 2
    // = 5. The quaternion sum (0, 1, 0, 0.5) has length sqrt(1.25), which normalises to (0,
    // 2/sqrt(5), 0, 1/sqrt(5)). An additive layer of weight 1 gives 2 + 4 = 6 and, unlike the
    // override, returns a quaternion of unit length.
    const Case cases[] = {
        {false, 1.0f, {4, 0, 0, 0}, 8.0f, sourceQ},
        {false, 0.0f, {2, 0, 0, 0}, 2.0f, baseQ},
        {false, 0.5f, {3, 0, 0, 0}, 5.0f, {0, 2.0f / std::sqrt(5.0f), 0, 1.0f / std::sqrt(5.0f)}},
        {true, 0.0f, {2, 0, 0, 0}, 2.0f, baseQ},
        {true, 1.0f, {6, 0, 0, 0}, 10.0f, {0, 1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        ValueArray* base = Values({2, 0, 0, 0}, baseQ, 2.0f, 1);
        ValueArray* source = Values({4, 0, 0, 0}, sourceQ, 8.0f, 3);
        ValueArray* out = Values({}, {}, 0, 0);
        ValueArrayMask* all = Mask(true);
        ValueArrayMask* outMask = Mask(false);
        ValueArrayBlendLayer(base, source, all, c.additive, out, outMask, c.w);
        ExpectFloat4Near(out->m_PositionValues[0], c.position);
        EXPECT_NEAR(out->m_FloatValues[0], c.value, 1e-5f);
        ExpectFloat4Near(out->m_QuaternionValues[0], c.quaternion);
        // The value counts as written even at weight 0, where the result is just the base.
        EXPECT_EQ(outMask->m_QuaternionValues[0], 1);
        // Ints follow a layer only above half weight.
        EXPECT_EQ(out->m_IntValues[0], c.w > 0.5f ? 3 : 1) << c.additive << " " << c.w;
    }
}

TEST_F(ValueArrayBlendTest, ALowerLayersResultIsTheBaseOfTheNext)
{
    ValueArray* base = Values({0, 0, 0, 0}, {0, 0, 0, 1}, 0.0f, 0);
    ValueArray* lower = Values({10, 0, 0, 0}, {0, 0, 0, 1}, 10.0f, 0);
    ValueArray* upper = Values({1, 0, 0, 0}, {0, 0, 0, 1}, 1.0f, 0);
    ValueArray* out = Values({}, {}, 0, 0);
    ValueArrayMask* all = Mask(true);
    ValueArrayMask* outMask = Mask(false);
    // The first layer writes 10 and flags the output. The second call is handed the same base, but
    // must build on the flagged output: 10 + 1 = 11, where the base's 0 would give 1.
    ValueArrayBlendLayer(base, lower, all, false, out, outMask, 1.0f);
    ValueArrayBlendLayer(base, upper, all, true, out, outMask, 1.0f);
    ExpectFloat4Near(out->m_PositionValues[0], {11, 0, 0, 0});
    EXPECT_NEAR(out->m_FloatValues[0], 11.0f, 1e-5f);
}

TEST_F(ValueArrayBlendTest, ReferenceSubtractionAndWeightedDifferenceUndoEachOther)
{
    const float4 quarterTurn{0, kHalfSqrt2, 0, kHalfSqrt2};
    ValueArray* reference = Values({1, 2, 3, 0}, quarterTurn, 4.0f, 0);
    ValueArray* identity = Values({0, 0, 0, 0}, {0, 0, 0, 1}, 0.0f, 0);
    ValueArray* out = Values({2, 2, 2, 0}, {0, 1, 0, 0}, 5.0f, 0);
    ValueArrayMask* all = Mask(true);

    // Takes the reference away from the output in place: (2, 2, 2) - (1, 2, 3) = (1, 0, -1) and 5
    // - 4 = 1. For rotations, a half turn about y less a quarter turn leaves a quarter turn.
    ValueArraySubtractReference(reference, all, out);
    ExpectFloat4Near(out->m_PositionValues[0], {1, 0, -1, 0});
    EXPECT_NEAR(out->m_FloatValues[0], 1.0f, 1e-6f);
    ExpectFloat4Near(out->m_QuaternionValues[0], quarterTurn);

    // Adds the first array minus the second, scaled by the weight. With the identity as the second
    // and weight 1 this is the whole reference, so the output returns to what it was before the
    // subtraction.
    ValueArrayAddDifference(reference, identity, all, out, 1.0f);
    ExpectFloat4Near(out->m_PositionValues[0], {2, 2, 2, 0});
    EXPECT_NEAR(out->m_FloatValues[0], 5.0f, 1e-6f);
    ExpectFloat4Near(out->m_QuaternionValues[0], {0, 1, 0, 0});
}

TEST_F(ValueArrayBlendTest, SingleNodeFormsSkipMissingIndices)
{
    ValueArray* source = Values({1, 0, 0, 0}, {0, 1, 0, 0}, 0, 0);
    // The quaternion has length 2, so the defaults pass visibly changes it even though no blend
    // writes to it.
    ValueArray* out = Values({5, 5, 5, 5}, {0, 0, 0, 2}, 0, 0);
    ValueArrayMask* all = Mask(true);
    ValueArrayMask* outMask = Mask(false);
    ValueArrayWeight* weights = Weights();
    // The three indices are position, quaternion and scale, and -1 leaves that part alone. Only
    // the position is blended: its stale fives are dropped and 0.5 * 1 is stored.
    TransformBlendWeighted(0, -1, -1, source, all, out, outMask, weights, 0.5f);
    // Without defaults the position stays at 0.5 although half its weight is missing, while the
    // quaternion is still normalised from (0, 0, 0, 2) to the identity.
    TransformBlendDefaults(0, 0, -1, nullptr, all, weights, out);
    ExpectFloat4Near(out->m_PositionValues[0], {0.5f, 0, 0, 0});
    ExpectFloat4Near(out->m_QuaternionValues[0], {0, 0, 0, 1});
    ExpectFloat4Near(out->m_ScaleValues[0], {5, 5, 5, 5}, 0.0f);

    xform reference;
    // Only the translation is set, because the call below passes -1 for the rotation and the
    // scale.
    reference.t = {0.5f, 0, 0, 0};
    TransformSubtractReference(0, -1, -1, reference, out);
    ExpectFloat4Near(out->m_PositionValues[0], {0, 0, 0, 0});
    TransformAddDifference(-1, 0, -1, xform{.q = {0, 1, 0, 0}}, xform{}, out, 1.0f);
    ExpectFloat4Near(out->m_QuaternionValues[0], {0, 1, 0, 0});
}
}

namespace
{
// Twenty-three floats: a run of sixteen, a group of four and a tail, so each value must follow its own mask bits
// wherever it falls.
class FloatRunBlendTest : public testing::Test
{
protected:
    static constexpr uint32_t kCount = 23;
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        // The id and the index within the float group are both i, so position i in the constant is
        // also float i in the arrays.
        for (uint32_t i = 0; i < kCount; ++i)
            records.push_back({i, kFloatType, i});
        constant.m_Count = kCount;
        // Taken after the loop, since push_back may move the records and leave an earlier pointer
        // dangling.
        constant.m_ValueArray = records.data();
        source = CreateValueArray(&constant, heap);
        output = CreateValueArray(&constant, heap);
        inputMask = CreateValueArrayMask(&constant, heap);
        outputMask = CreateValueArrayMask(&constant, heap);
        weights = CreateValueArrayWeight(&constant, heap);
        base = CreateValueArray(&constant, heap);
        Refill();
    }
    // Puts back the values, weights and masks that a blend may change. The two mask patterns
    // repeat every 3 and every 5 values, so the first fifteen already contain each combination of
    // taken and written before. Base, source and output hold clearly different numbers, and the
    // weights start at 50 so that a stale one shows in the result.
    void Refill()
    {
        for (uint32_t i = 0; i < kCount; ++i)
        {
            base->m_FloatValues[i] = -static_cast<float>(i);
            source->m_FloatValues[i] = static_cast<float>(i + 1);
            output->m_FloatValues[i] = 100.0f + static_cast<float>(i);
            weights->m_FloatValues[i] = 50.0f;
            inputMask->m_FloatValues[i] = i % 3 != 0 ? 1 : 0;
            outputMask->m_FloatValues[i] = i % 5 >= 3 ? 1 : 0;
        }
    }
    void TearDown() override
    {
        DestroyValueArray(base, heap);
        DestroyValueArrayWeight(weights, heap);
        DestroyValueArrayMask(outputMask, heap);
        DestroyValueArrayMask(inputMask, heap);
        DestroyValueArray(output, heap);
        DestroyValueArray(source, heap);
    }
    // Repeats the input mask pattern of Refill and must change together with it.
    bool Taken(uint32_t i) const { return i % 3 != 0; }
    // Repeats the initial output mask pattern of Refill. The mask itself cannot be asked after a
    // blend, because blending sets flags in it.
    bool WrittenBefore(uint32_t i) const { return i % 5 >= 3; }

    std::vector<ValueConstant> records;
    ValueArrayConstant constant;
    memory::HeapAllocator heap{kMemAnimation};
    ValueArray* source = nullptr;
    ValueArray* output = nullptr;
    ValueArrayMask* inputMask = nullptr;
    ValueArrayMask* outputMask = nullptr;
    ValueArrayWeight* weights = nullptr;
    ValueArray* base = nullptr;
};

TEST_F(FloatRunBlendTest, WeightedSumsStartFreshOnlyWhereNothingWasWritten)
{
    ValueArrayBlendWeighted(source, inputMask, output, outputMask, weights, 0.25f);
    // The second pass finds the flags set by the first and adds to its sums instead of starting
    // again.
    ValueArrayBlendWeighted(source, inputMask, output, outputMask, weights, 0.5f);
    for (uint32_t i = 0; i < kCount; ++i)
    {
        const float before = 100.0f + static_cast<float>(i);
        const float v = static_cast<float>(i + 1);
        if (!Taken(i))
        {
            EXPECT_EQ(output->m_FloatValues[i], before) << i;
            EXPECT_EQ(weights->m_FloatValues[i], 50.0f) << i;
            EXPECT_EQ(outputMask->m_FloatValues[i], WrittenBefore(i) ? 1 : 0) << i;
            continue;
        }
        // Value 1 was not written before, so it starts at 0 and ends at 0.25 * 2 + 0.5 * 2 = 1.5
        // with weight 0.75. Value 4 was, so it ends at 104 + 1.25 + 2.5 = 107.75 with weight
        // 50.75. These numbers are exact in a float, which is why plain equality works.
        const float start = WrittenBefore(i) ? before : 0.0f;
        EXPECT_EQ(output->m_FloatValues[i], start + 0.25f * v + 0.5f * v) << i;
        EXPECT_EQ(weights->m_FloatValues[i], (WrittenBefore(i) ? 50.0f : 0.0f) + 0.75f) << i;
        EXPECT_EQ(outputMask->m_FloatValues[i], 1) << i;
    }
}

TEST_F(FloatRunBlendTest, LayersOverTheirOwnOutputTakeTheBaseOnlyWhereNothingWasWritten)
{
    struct Case
    {
        bool additive;
        float w;
        bool baseIsOutput;
    };
    // Two cases pass the output as its own base, so values are read and written in the same array.
    // The additive weight of 2 shows that weights above 1 are not clamped.
    const Case cases[] = {{false, 0.5f, false}, {false, 1.0f, false}, {true, 0.5f, false}, {false, 0.5f, true}, {true, 2.0f, true}};
    for (const Case& c : cases)
    {
        // The previous case changed both the output and its mask, so each case needs the starting
        // state again.
        Refill();
        ValueArray* below = c.baseIsOutput ? output : base;
        ValueArrayBlendLayer(below, source, inputMask, c.additive, output, outputMask, c.w);
        for (uint32_t i = 0; i < kCount; ++i)
        {
            const float before = 100.0f + static_cast<float>(i);
            const float v = static_cast<float>(i + 1);
            // The base actually used: the output where it was already written or serves as the
            // base itself, otherwise the separate base array.
            const float b = WrittenBefore(i) || c.baseIsOutput ? before : -static_cast<float>(i);
            // Values outside the input mask keep this. With override weight 0.5 and the separate
            // base, value 1 becomes 0.5 * 2 + 0.5 * -1 = 0.5, and value 4, written before, becomes
            // 0.5 * 5 + 0.5 * 104 = 54.5.
            float expected = before;
            if (Taken(i))
                expected = c.additive ? c.w * v + b : (c.w < 1.0f ? c.w * v + (1.0f - c.w) * b : v);
            EXPECT_EQ(output->m_FloatValues[i], expected) << i << " " << c.additive << " " << c.w << " " << c.baseIsOutput;
            EXPECT_EQ(outputMask->m_FloatValues[i], Taken(i) || WrittenBefore(i) ? 1 : 0) << i;
        }
    }
}
}
