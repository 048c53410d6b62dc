// The constraint evaluation job over real transform hierarchies: weighted positions, zero weights at rest, the
// scale kind's powers, aim fallbacks, records of the unused kind, the polynomial power and the shortest arc, and
// the same results however the records are split over jobs.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

#include "Runtime/Animation/Constraints/ConstraintJob.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"

namespace
{
// Checks the evaluation of single constraint records against live transforms, then the split of a
// batch of records over jobs. Record builds a record that links the fixture's constrained
// transform to the given sources, and Evaluate runs it and hands back the result with its change
// mask, whose bits are 1 for position, 2 for rotation and 4 for scale. Evaluation fills the result
// only, so the tests read their values from there and not from the transform. Transforms made
// through Root live until TearDown. The math tests need no transforms and call the power and arc
// functions directly.
class ConstraintJobTest : public testing::Test
{
protected:
    void SetUp() override
    {
        orvan::test::EnsureTransformSystemStarted();
        // No source in these tests sits at 5 on an axis, so a 5 in a result means the current
        // value was kept.
        constrained = Root(Vector3f(5.0f, 5.0f, 5.0f));
    }
    void TearDown() override
    {
        for (Transform* root : roots)
            orvan::test::DestroyTransformTree(root);
    }

    // Puts the new transform into roots, so TearDown destroys it and a test must not do so itself.
    Transform* Root(const Vector3f& position, const Vector3f& scale = Vector3f(1.0f, 1.0f, 1.0f))
    {
        Transform* t = orvan::test::MakeTransformObject("Node");
        t->SetLocalPosition(position);
        t->SetLocalScale(scale);
        roots.push_back(t);
        return t;
    }

    // Fills the four source arrays in step: entry i of each belongs to source i. A transform
    // listed twice gives two entries. The record points at whatever constrained is at the time of
    // the call, and at-rest values, scale offset and aim vectors are left for the test to set.
    ConstraintJobRecord Record(int32_t kind, std::vector<std::pair<Transform*, float>> sources)
    {
        ConstraintJobRecord record;
        record.kind = kind;
        record.weight = 1.0f;
        // 7 sets all three axis bits, so a test that wants an undriven axis has to narrow the mask
        // afterwards.
        record.translationAxes = record.rotationAxes = record.scaleAxes = 7;
        for (auto [source, weight] : sources)
        {
            record.sources.push_back(source->GetTransformAccess());
            record.sourceWeights.push_back(weight);
            record.sourceTranslationOffsets.push_back(Vector3f(0.0f, 0.0f, 0.0f));
            record.sourceRotationOffsets.push_back(Vector3f(0.0f, 0.0f, 0.0f));
        }
        record.constrained = constrained->GetTransformAccess();
        return record;
    }

    // Clears the mask first, so the bits seen afterwards come from this evaluation alone.
    static ConstraintResult Evaluate(const ConstraintJobRecord& record, int32_t& mask)
    {
        ConstraintResult result;
        mask = 0;
        EvaluateConstraintRecord(record, result, mask);
        return result;
    }

    std::vector<Transform*> roots;
    Transform* constrained = nullptr;
};

// One source at x = 2 with weight 0.5 gives 2 * 0.5 = 1; dividing by the weight sum would give 2.
// Two sources at 2 and 4 with 0.5 each give 1 + 2 = 3, where the sum is already one.
TEST_F(ConstraintJobTest, PositionsAreWeightedAndASingleWeightIsNotNormalised)
{
    Transform* a = Root(Vector3f(2.0f, 0.0f, 0.0f));
    Transform* b = Root(Vector3f(4.0f, 0.0f, 0.0f));
    int32_t mask = 0;
    ConstraintResult one = Evaluate(Record(kPositionConstraintKind, {{a, 0.5f}}), mask);
    EXPECT_EQ(mask, 1);
    EXPECT_FLOAT_EQ(one.position.x, 1.0f);
    ConstraintResult two = Evaluate(Record(kPositionConstraintKind, {{a, 0.5f}, {b, 0.5f}}), mask);
    EXPECT_FLOAT_EQ(two.position.x, 3.0f);
    // Undriven axes keep the current value.
    ConstraintJobRecord onlyX = Record(kPositionConstraintKind, {{a, 1.0f}});
    // Bit 1 is the x axis: x takes the source's 2 while y stays at the constrained transform's 5.
    onlyX.translationAxes = 1;
    ConstraintResult partial = Evaluate(onlyX, mask);
    EXPECT_FLOAT_EQ(partial.position.x, 2.0f);
    EXPECT_FLOAT_EQ(partial.position.y, 5.0f);
}

// The weights add up to zero, so there is no average to take, yet each kind still reports its bits
// in the mask and delivers its at-rest value.
TEST_F(ConstraintJobTest, ZeroWeightsGiveTheAtRestValuesOnEveryAxis)
{
    Transform* a = Root(Vector3f(2.0f, 0.0f, 0.0f));
    // The parent kind drives position and rotation, hence 1 | 2 = 3; the aim kind drives rotation
    // only.
    const struct
    {
        int32_t kind;
        int32_t mask;
    } cases[] = {{kPositionConstraintKind, 1}, {kRotationConstraintKind, 2}, {kScaleConstraintKind, 4}, {kParentConstraintKind, 3},
        {kAimConstraintKind, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        ConstraintJobRecord record = Record(c.kind, {{a, 0.0f}, {a, 0.0f}});
        record.translationAtRest = Vector3f(1.0f, 2.0f, 3.0f);
        record.rotationAtRest = Vector3f(0.0f, 0.0f, 90.0f);
        record.scaleAtRest = Vector3f(2.0f, 2.0f, 2.0f);
        record.rotationAxes = 0;
        int32_t mask = 0;
        const ConstraintResult result = Evaluate(record, mask);
        EXPECT_EQ(mask, c.mask);
        if (c.mask & 1)
        {
            EXPECT_FLOAT_EQ(result.position.y, 2.0f);
        }
        if (c.mask & 2)
        {
            // 90 degrees about z is a quaternion with z = sin 45 degrees, about 0.7071. The
            // absolute value is taken because a quaternion and its negation are the same rotation.
            EXPECT_NEAR(std::fabs(result.rotation.z), std::sqrt(0.5f), 1e-5f) << "even on axes it does not drive";
        }
        if (c.mask & 4)
        {
            EXPECT_FLOAT_EQ(result.scale.x, 2.0f);
        }
    }
}

// The expected values follow source^(weight / total) * offset^(n / total). For one source of scale
// 2 at weight 0.5 with offset 2 that is 2^1 * 2^(1 / 0.5) = 2 * 4 = 8.
TEST_F(ConstraintJobTest, ScalesArePowersOfTheSourcesAndTheOffset)
{
    Transform* big = Root(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(2.0f, 2.0f, 2.0f));
    // The zero x scale puts a zero base into the power; the result has to come out near zero, and
    // a NaN would fail the comparison.
    Transform* flat = Root(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 3.0f, 3.0f));
    const struct
    {
        const char* name;
        Transform* source;
        Vector3f offset;
        Vector3f expected;
    } cases[] = {{"unit offset", big, Vector3f(1.0f, 1.0f, 1.0f), Vector3f(2.0f, 2.0f, 2.0f)},
        {"offset squared by n / total", big, Vector3f(2.0f, 2.0f, 2.0f), Vector3f(8.0f, 8.0f, 8.0f)},
        {"a zero component", flat, Vector3f(1.0f, 1.0f, 1.0f), Vector3f(0.0f, 3.0f, 3.0f)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ConstraintJobRecord record = Record(kScaleConstraintKind, {{c.source, 0.5f}});
        record.scaleOffset = c.offset;
        int32_t mask = 0;
        const ConstraintResult result = Evaluate(record, mask);
        EXPECT_EQ(mask, 4);
        EXPECT_NEAR(result.scale.x, c.expected.x, 0.02f);
        EXPECT_NEAR(result.scale.y, c.expected.y, 0.02f);
    }
    // Two sources: a negative offset counts as positive.
    ConstraintJobRecord pair = Record(kScaleConstraintKind, {{big, 0.5f}, {big, 0.5f}});
    pair.scaleOffset = Vector3f(-1.0f, 1.0f, 1.0f);
    int32_t mask = 0;
    // A NaN from a power of the negative offset would fail this check as well, since it compares
    // false with everything.
    EXPECT_GT(Evaluate(pair, mask).scale.x, 0.0f);
}

// A source at the constrained transform's own position gives no direction to aim along, and the
// result is then the identity, whose w is 1 or -1.
TEST_F(ConstraintJobTest, AimFallsBackToTheIdentityAndTheUnusedKindIsLeftAlone)
{
    // Moved to the origin so that the first source coincides with it and the second lies exactly
    // along x.
    constrained->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    Transform* same = Root(Vector3f(0.0f, 0.0f, 0.0f));
    ConstraintJobRecord aim = Record(kAimConstraintKind, {{same, 1.0f}});
    aim.aimVector = Vector3f(0.0f, 0.0f, 1.0f);
    aim.upVector = Vector3f(0.0f, 1.0f, 0.0f);
    int32_t mask = 0;
    ConstraintResult result = Evaluate(aim, mask);
    EXPECT_EQ(mask, 2);
    EXPECT_NEAR(std::fabs(result.rotation.w), 1.0f, 1e-5f);

    // A target along x turns the z axis onto x: a quarter turn about y.
    Transform* ahead = Root(Vector3f(3.0f, 0.0f, 0.0f));
    ConstraintJobRecord turn = Record(kAimConstraintKind, {{ahead, 1.0f}});
    turn.aimVector = Vector3f(0.0f, 0.0f, 1.0f);
    turn.upVector = Vector3f(0.0f, 1.0f, 0.0f);
    result = Evaluate(turn, mask);
    EXPECT_NEAR(std::fabs(result.rotation.y), std::sqrt(0.5f), 1e-4f);

    ConstraintJobRecord unused = Record(kUnusedConstraintKind, {{ahead, 1.0f}});
    // The mask and the position start with marker values that must survive. Evaluate would clear
    // the mask and use a fresh result, so the function is called directly here.
    mask = 7;
    ConstraintResult untouched;
    untouched.position = Vector4f(9.0f, 9.0f, 9.0f, 9.0f);
    EvaluateConstraintRecord(unused, untouched, mask);
    EXPECT_EQ(mask, 7);
    EXPECT_EQ(untouched.position.x, 9.0f);
}

TEST(ConstraintMathTest, ThePolynomialPowerIsCloseToTheLibrarysAndTheArcIsShortest)
{
    for (const auto& [x, y] : {std::pair{2.0f, 1.0f}, {2.0f, 2.0f}, {3.0f, 0.5f}, {10.0f, 1.7f}, {0.25f, 3.0f}, {1.0f, 5.0f}})
    {
        SCOPED_TRACE(x);
        EXPECT_NEAR(ConstraintPow(x, y), std::pow(x, y), std::pow(x, y) * 0.01f);
    }
    // A zero base may give a tiny value instead of an exact zero, so only an upper limit is
    // checked.
    EXPECT_LT(ConstraintPow(0.0f, 2.0f), 1e-30f);
    // The inputs have lengths 2 and 3, so they need not be normalised by the caller. Turning x
    // onto y is a quarter turn about +z, and here the signs are fixed too.
    const Quaternionf quarter = ShortestArcRotation(Vector3f(2.0f, 0.0f, 0.0f), Vector3f(0.0f, 3.0f, 0.0f));
    EXPECT_NEAR(quarter.z, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(quarter.w, std::sqrt(0.5f), 1e-5f);
    const Quaternionf none = ShortestArcRotation(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(none.w, 1.0f);
    // Opposite directions: a half turn about an axis across them.
    const Quaternionf half = ShortestArcRotation(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(-1.0f, 0.0f, 0.0f));
    // The cross product of opposite vectors is zero and gives no axis, so one has to be chosen;
    // for the x axis it is z, with either sign.
    EXPECT_EQ(half.w, 0.0f);
    EXPECT_NEAR(std::fabs(half.z), 1.0f, 1e-6f);
}

// Compares bit patterns so that even a change in the last bit shows, for the four-lane form and
// the scalar form alike.
TEST(ConstraintMathTest, TheFourLanePowerKeepsItsBitsAndItsErrorBound)
{
    // Values of the polynomial as the scalar form gave them before it ran on four lanes.
    const struct
    {
        float x, y;
        uint32_t bits;
    } pinned[] = {{3.0f, 0.5f, 0x3FDEC40Au}, {10.0f, 1.7f, 0x4249D212u}, {0.25f, 3.0f, 0x3C800000u}, {2.6f, 1.93f, 0x40CBC17Eu},
        {58.0f, -2.96f, 0x36CC9732u}, {0.37f, 0.8f, 0x3EE80E03u}, {1.0f, 5.0f, 0x3F800000u}, {7.5f, -0.25f, 0x3F1AF94Eu}};
    // Takes four entries at a time and reads up to k + 3, so the table's length must stay a
    // multiple of four.
    for (size_t k = 0; k < std::size(pinned); k += 4)
    {
        // _mm_store_ps needs an address aligned to 16 bytes.
        alignas(16) float lanes[4];
        // _mm_setr_ps puts its first argument in lane 0, so lane i matches entry k + i; _mm_set_ps
        // would reverse them.
        _mm_store_ps(lanes, ConstraintPow4(_mm_setr_ps(pinned[k].x, pinned[k + 1].x, pinned[k + 2].x, pinned[k + 3].x),
                                _mm_setr_ps(pinned[k].y, pinned[k + 1].y, pinned[k + 2].y, pinned[k + 3].y)));
        for (size_t lane = 0; lane < 4; ++lane)
        {
            SCOPED_TRACE(pinned[k + lane].x);
            EXPECT_EQ(std::bit_cast<uint32_t>(lanes[lane]), pinned[k + lane].bits);
            EXPECT_EQ(std::bit_cast<uint32_t>(ConstraintPow(pinned[k + lane].x, pinned[k + lane].y)), pinned[k + lane].bits);
        }
    }

    // Within 1.4% of the exact power wherever the result is a normal float of moderate size.
    double worst = 0.0;
    // x grows by a factor, which samples each decade equally: about 1850 values of x, each with
    // 217 exponents.
    for (float x = 1e-4f; x <= 1e4f; x *= 1.01f)
        for (float y = -4.0f; y <= 4.0f; y += 0.037f)
        {
            const double exact = std::pow(static_cast<double>(x), static_cast<double>(y));
            if (exact > 1e-30 && exact < 1e30)
                worst = std::max(worst, std::fabs(ConstraintPow(x, y) - exact) / exact);
        }
    EXPECT_LT(worst, 0.014);

    EXPECT_EQ(ConstraintPow(5.0f, 0.0f), 1.0f);
    EXPECT_GE(ConstraintPow(0.0f, 0.5f), 0.0f);
    EXPECT_LT(ConstraintPow(0.0f, 0.5f), 1e-18f);
    // Products beyond the exponent range saturate instead of wrapping through the integer conversion.
    EXPECT_EQ(ConstraintPow(1e30f, 1e9f), std::numeric_limits<float>::infinity());
    // The base 2 logarithm of 1e-30 is about -99.7, so the product is near -1e11, far below what a
    // float exponent or a 32-bit integer holds.
    EXPECT_EQ(ConstraintPow(1e-30f, 1e9f), 0.0f);
    // A clamp on the exponent could turn a NaN into one of its limits; it has to come through as
    // NaN.
    EXPECT_TRUE(std::isnan(ConstraintPow(2.0f, std::numeric_limits<float>::quiet_NaN())));
}

// Runs the jobs one after another on this thread, so it checks how the records are divided and not
// how threads interact.
TEST_F(ConstraintJobTest, ZeroOneAndThreeWorkersGiveTheSameResults)
{
    std::vector<ConstraintResult> reference;
    for (int32_t workers : {0, 1, 3})
    {
        SCOPED_TRACE(workers);
        ConstraintJobData data;
        // Each source's x is its record's index, so a result stored under the wrong index shows up
        // below.
        for (int i = 0; i < 7; ++i)
            data.records.push_back(Record(kPositionConstraintKind, {{Root(Vector3f(float(i), 1.0f, 0.0f)), 1.0f}}));
        // Preparation has to come before any job runs, and it returns how many job indices to run,
        // at least one even with zero workers.
        const int32_t jobs = PrepareConstraintJobData(data, workers);
        ASSERT_GE(jobs, 1);
        for (int32_t j = 0; j < jobs; ++j)
            ConstraintJob(&data, static_cast<uint32_t>(j));
        for (size_t i = 0; i < data.records.size(); ++i)
        {
            EXPECT_EQ(data.changeMasks[i], 1);
            EXPECT_FLOAT_EQ(data.results[i].position.x, float(i));
        }
    }
}
}  // namespace
