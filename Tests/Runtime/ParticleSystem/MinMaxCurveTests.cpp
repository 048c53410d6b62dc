/*
 * Unit tests that check min-max particle curves, their polynomial forms and the shared force field
 * parameters against known numbers or against numeric integration. The curve tests build key lists
 * with the small helpers below, load them into a MinMaxCurve or a polynomial form, and compare
 * evaluated values, integrals and ranges with the source curve. The integration functions rewrite
 * a form in place, so tests copy it first when they still need the plain values. Two tests also
 * count live blocks under the particle memory label, which requires their objects to be destroyed
 * or released before the count is read.
 */
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ParticleSystem/ParticleCurvePolynomials.h"
#include "Runtime/ParticleSystem/ForceFieldParams.h"
#include "Tests/Support/AllocationCounter.h"

namespace
{
// Hands the keys over in the order given; the lists in these tests are in rising time order, and
// new ones should follow that.
AnimationCurve MakeCurve(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    curve.Assign(keys.begin(), (int)keys.size());
    return curve;
}

// Slopes left out are 0, which makes the curve flat at that key. Two keys (0, 0) and (1, 1)
// therefore give an S-shaped ease, and a straight line needs both facing slopes set to 1.
Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    Keyframe key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

// A curve state holding the given max curve, with its polynomial bit rebuilt.
void SetMaxCurve(MinMaxCurve& curve, uint16_t state, float scalar, const AnimationCurve& max)
{
    // The order matters. The reset stores the state and scalar and creates a record holding a
    // ramp; the next line replaces that ramp directly, so the polynomial data still describes the
    // ramp until the refresh runs. The refresh must also come after the scalar is set, because the
    // polynomial has the scalar multiplied in.
    MinMaxCurveReset(curve, state, scalar);
    MinMaxCurveGetOrCreateCurve(curve)->curve = max;
    MinMaxCurveRefreshPolynomialBit(curve);
}

// ∫₀ᵗ f by the midpoint rule.
template<class F>
double Integrate(F&& f, double t, int steps = 4000)
{
    double sum = 0.0;
    // Samples sit in the middle of each step, so neither 0 nor t itself is evaluated. For t = 1
    // and 4000 steps, h is 0.00025 and the first sample is at 0.000125. The step count must be
    // above zero.
    const double h = t / steps;
    for (int i = 0; i < steps; ++i)
        sum += f((i + 0.5) * h);
    return sum * h;
}
}

TEST(MinMaxCurve, ResetToCurveGivesAScaledRampWithThePolynomialBit)
{
    MinMaxCurve curve(kMemParticles);
    EXPECT_TRUE(MinMaxCurveReset(curve, kMinMaxStateCurve, 5.0f));
    ASSERT_NE(curve.maxCurve, nullptr);
    EXPECT_EQ(curve.minCurve, nullptr);
    // The stored ramp is unscaled, running with slope 1, and the scalar 5 is applied at
    // evaluation. The polynomial already contains the factor, so both calls in the loop must give
    // 5t, for example 1.25 at 0.25.
    const AnimationCurve& ramp = curve.maxCurve->curve;
    ASSERT_EQ(ramp.GetKeyCount(), 2);
    EXPECT_EQ(ramp.GetKey(0).outSlope, 1.0f);
    EXPECT_EQ(ramp.GetKey(1).inSlope, 1.0f);
    EXPECT_EQ(ramp.GetKey(1).inWeight, 1.0f / 3.0f);
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
    {
        EXPECT_NEAR(MinMaxCurveEvaluate(curve, t, 0.0f), 5.0f * t, 1e-5f) << t;
        EXPECT_NEAR(EvaluateTwoSegment(curve.maxCurve->polynomial, t), 5.0f * t, 1e-5f) << t;
    }
    // Resets the same object again: the max record already exists, while the min record was null
    // until this call. The check at 0.5 then expects 2 * 0.5 = 1.
    EXPECT_TRUE(MinMaxCurveReset(curve, kMinMaxStateTwoCurves, 2.0f));
    ASSERT_NE(curve.minCurve, nullptr);
    EXPECT_NEAR(MinMaxCurveEvaluate(curve, 0.5f, 0.5f), 1.0f, 1e-5f);
}

TEST(MinMaxCurve, ResetFlattensExistingRecordsToOnOrOff)
{
    struct Case
    {
        float value;
        float flattened;
    };
    // A reset to 0.5 flattens to 1: the records only record whether the scalar is non-zero.
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.5f, 1.0f}, Case{-3.0f, 1.0f}, Case{1e-7f, 0.0f}})
    {
        MinMaxCurve curve(kMemParticles);
        // The first reset creates both records, so the constant reset that follows has existing
        // curves to flatten. It keeps them allocated and returns false, whereas the curve states
        // return true.
        MinMaxCurveReset(curve, kMinMaxStateTwoCurves, 1.0f);
        EXPECT_FALSE(MinMaxCurveReset(curve, kMinMaxStateConstant, c.value)) << c.value;
        for (const MinMaxCurveRecord* record : {curve.maxCurve, curve.minCurve})
        {
            ASSERT_NE(record, nullptr);
            ASSERT_EQ(record->curve.GetKeyCount(), 2);
            EXPECT_EQ(record->curve.GetKey(0).time, 0.0f);
            EXPECT_EQ(record->curve.GetKey(1).time, 1.0f);
            EXPECT_EQ(record->curve.GetKey(0).value, c.flattened) << c.value;
            EXPECT_EQ(record->curve.GetKey(1).value, c.flattened) << c.value;
        }
        // Evaluation in the constant state returns the scalar itself and not the flattened record:
        // -3 is stored as 1 in the keys but still evaluates to -3, and 1e-7 evaluates to 1e-7
        // although its keys are 0.
        EXPECT_EQ(MinMaxCurveEvaluate(curve, 0.3f, 0.7f), c.value);
    }
}

TEST(MinMaxCurve, CopyIsDeepAndKeepsMissingRecordsMissing)
{
    // The inner block makes the destructors of all three curves run before the live blocks are
    // counted.
    orvan::test::AllocationCounter counter;
    {
        MinMaxCurve source(kMemParticles);
        SetMaxCurve(source, kMinMaxStateCurve, 3.0f, MakeCurve({Key(0.0f, 1.0f), Key(1.0f, 2.0f)}));
        MinMaxCurve copy(source);
        EXPECT_NE(copy.maxCurve, source.maxCurve);
        EXPECT_EQ(copy.minCurve, nullptr);
        EXPECT_EQ(copy.flags, source.flags);
        // Writing 7 through the copy must leave the source key at 1, which would fail if the two
        // shared key storage.
        copy.maxCurve->curve.GetKey(0).value = 7.0f;
        EXPECT_EQ(source.maxCurve->curve.GetKey(0).value, 1.0f);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(copy.maxCurve) % 16, 0u);
        // Starts under a different label and with both records, so the assignment has to drop the
        // min record and take over the source's label as well as its curve.
        MinMaxCurve assigned(kMemDefault);
        MinMaxCurveReset(assigned, kMinMaxStateTwoCurves, 1.0f);
        assigned = source;
        EXPECT_EQ(assigned.minCurve, nullptr);
        EXPECT_EQ(assigned.label.identifier, kMemParticles.identifier);
    }
    EXPECT_EQ(counter.LiveBlocks(kMemParticles), 0);
}

TEST(MinMaxCurve, PolynomialFormFollowsTheCurveShape)
{
    Keyframe weighted = Key(1.0f, 1.0f);
    weighted.weightedMode = kInWeighted;
    struct Case
    {
        AnimationCurve curve;
        bool polynomial;
    };
    // Apart from unweighted keys, the form needs few enough keys and ends that reach 0 and 1. Key
    // 0.00005 is 5e-5 from 0 and passes, while an end at 0.9 misses by 0.1 and fails. With one key
    // or none the times do not matter, so a lone key at 0.4 passes.
    const Case cases[] = {
        {MakeCurve({Key(0.0f, 0.0f), Key(0.3f, 1.0f), Key(0.6f, 0.0f), Key(1.0f, 1.0f)}), false}, // four keys
        {MakeCurve({Key(0.0f, 0.0f), weighted}), false},
        {MakeCurve({Key(0.0f, 0.0f), Key(0.9f, 1.0f)}), false}, // ends early
        {MakeCurve({Key(0.00005f, 0.0f), Key(0.99995f, 1.0f)}), true}, // within 1e-4
        {MakeCurve({Key(0.4f, 2.0f)}), true},
        {AnimationCurve(), true},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        MinMaxCurve curve(kMemParticles);
        SetMaxCurve(curve, kMinMaxStateCurve, 1.0f, cases[i].curve);
        EXPECT_EQ(curve.IsPolynomial(), cases[i].polynomial) << i;
    }
}

TEST(MinMaxCurve, TwoSegmentFormSplitsAtTheMiddleKey)
{
    TwoSegmentPolynomial form;
    // With only two keys there is nothing to split: the split time is 1 and both segments hold the
    // same coefficients, so it makes no difference which one the evaluator picks.
    ASSERT_TRUE(BuildPolynomialCurve(MakeCurve({Key(0.0f, 0.0f, 0.0f, 2.0f), Key(1.0f, 1.0f, -1.0f, 0.0f)}), 2.0f, form));
    EXPECT_EQ(form.splitTime, 1.0f);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(form.seg0[c], form.seg1[c]);
    const AnimationCurve threeKeys = MakeCurve({Key(0.0f, 0.0f, 0.0f, 1.0f), Key(0.4f, 1.0f, 0.5f, 0.5f), Key(1.0f, -1.0f, 2.0f, 0.0f)});
    ASSERT_TRUE(BuildPolynomialCurve(threeKeys, 3.0f, form));
    EXPECT_FLOAT_EQ(form.splitTime, 0.4f);
    // The times cover both sides of the split, the joint at 0.4 itself and the end. The factor 3
    // is built into the form, so only the reference curve is multiplied here.
    for (float t : {0.1f, 0.4f, 0.55f, 0.9f, 1.0f})
        EXPECT_NEAR(EvaluateTwoSegment(form, t), 3.0f * threeKeys.Evaluate(t), 1e-5f) << t;
    // An empty curve: zero in the two-segment form, the factor in the piecewise form.
    ASSERT_TRUE(BuildPolynomialCurve(AnimationCurve(), 4.0f, form));
    EXPECT_EQ(EvaluateTwoSegment(form, 0.5f), 0.0f);
    PiecewisePolynomial piecewise;
    BuildPiecewisePolynomial(piecewise, AnimationCurve(), 4.0f);
    const float t4[4] = {0.0f, 0.5f, 1.0f, 1.0f};
    float out[4];
    EvaluatePiecewise4(piecewise, t4, out);
    EXPECT_EQ(out[1], 4.0f);
}

TEST(PiecewisePolynomial, CheckCodesByLeadingAndTrailingSegments)
{
    // The curve is taken by value, so setting the wrap modes changes a copy and leaves curves such
    // as inner untouched.
    auto withModes = [](AnimationCurve curve, int pre, int post) {
        curve.SetPreInfinity(pre);
        curve.SetPostInfinity(post);
        return curve;
    };
    std::vector<Keyframe> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back(Key(i / 8.0f, (float)i));
    AnimationCurve nineKeys;
    nineKeys.Assign(nine.data(), 9);
    // Squeezes the nine keys from 0..1 into 0.1..0.9. Only the first eight are assigned below,
    // giving times 0.1 to 0.8, so the curve needs a segment before its first key and another after
    // its last.
    std::vector<Keyframe> shifted = nine;
    for (Keyframe& k : shifted)
        k.time = k.time * 0.8f + 0.1f;
    AnimationCurve inner;
    inner.Assign(shifted.data(), 8);
    struct Case
    {
        AnimationCurve curve;
        int code;
    };
    // Code 1 is for a first key after 0 without clamping before it, and code 2 for a last key
    // before 1 without clamping after it. The same gap with clamping gives 0. Code 3 means too
    // many segments.
    const Case cases[] = {
        {AnimationCurve(), 0},
        {withModes(MakeCurve({Key(0.2f, 1.0f), Key(1.0f, 2.0f)}), kWrapRepeat, kWrapClamp), 1},
        {withModes(MakeCurve({Key(0.2f, 1.0f), Key(1.0f, 2.0f)}), kWrapClamp, kWrapClamp), 0},
        {withModes(MakeCurve({Key(0.0f, 1.0f), Key(0.7f, 2.0f)}), kWrapClamp, kWrapPingPong), 2},
        {nineKeys, 0},                                     // eight segments
        {withModes(inner, kWrapClamp, kWrapClamp), 3},     // 7 + leading + trailing = 9
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(CheckPiecewiseCurve(cases[i].curve), cases[i].code) << i;
    // A rejected curve still builds within the eight segments, the last one ending at 1.01.
    PiecewisePolynomial form;
    // Takes the last table entry, so a case added at the end of the table would change which curve
    // is built here.
    BuildPiecewisePolynomial(form, cases[std::size(cases) - 1].curve, 1.0f);
    EXPECT_EQ(form.segmentCount, kMaxPiecewiseSegments);
    EXPECT_EQ(form.segmentEnd[kMaxPiecewiseSegments - 1], 1.01f);
}

TEST(PiecewisePolynomial, ValuesAndIntegralsMatchTheCurve)
{
    // Three keys give two inner segments, and the gaps before 0.2 and after 0.8 add one each,
    // which makes the 4 expected below.
    AnimationCurve curve = MakeCurve({Key(0.2f, 1.0f, 0.0f, 3.0f), Key(0.5f, 2.0f, -1.0f, 1.0f), Key(0.8f, -1.0f, 0.0f, 0.0f)});
    ASSERT_EQ(CheckPiecewiseCurve(curve), 0);
    const float factor = 1.5f;
    auto f = [&](double t) { return factor * curve.Evaluate((float)t); };
    PiecewisePolynomial values;
    BuildPiecewisePolynomial(values, curve, factor);
    EXPECT_EQ(values.segmentCount, 4);
    MinMaxPiecewisePair single = {values, values};
    IntegratePiecewisePair(single);
    PiecewisePolynomial twice = values;
    DoubleIntegratePiecewise(twice);
    // One time falls in each of the four segments, so every segment's coefficients and
    // carried-over integral are checked.
    const float t4[4] = {0.1f, 0.35f, 0.65f, 1.0f};
    float v[4], integral[4], doubled[4];
    EvaluatePiecewise4(values, t4, v);
    EvaluatePiecewiseIntegral(single.max, t4, integral);
    EvaluatePiecewiseDoubleIntegral(twice, t4, doubled);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(v[i], f(t4[i]), 1e-4) << t4[i];
        EXPECT_NEAR(integral[i], Integrate(f, t4[i]), 1e-4) << t4[i];
        // The nested integral uses 400 steps on each level, or 160,000 curve evaluations per time
        // instead of 16 million with the default, and so gets a wider tolerance.
        EXPECT_NEAR(doubled[i], Integrate([&](double s) { return Integrate(f, s, 400); }, t4[i], 400), 1e-3) << t4[i];
    }
    // Past every segment (the last ends at 1.01) the evaluations give 1.0.
    const float past[4] = {1.5f, 1.5f, 1.5f, 1.5f};
    EvaluatePiecewiseIntegral(single.max, past, integral);
    EXPECT_EQ(integral[0], 1.0f);
}

TEST(TwoSegmentPolynomial, IntegralsMatchTheCurve)
{
    MinMaxCurve curve(kMemParticles);
    const AnimationCurve shape = MakeCurve({Key(0.0f, 1.0f, 0.0f, -2.0f), Key(0.3f, -1.0f, 0.0f, 0.0f), Key(1.0f, 2.0f, 1.0f, 0.0f)});
    SetMaxCurve(curve, kMinMaxStateCurve, 2.0f, shape);
    ASSERT_TRUE(curve.IsPolynomial());
    auto f = [&](double t) { return 2.0 * shape.Evaluate((float)t); };
    MinMaxPolynomialPair integral, doubled;
    // The pair is copied before either integration because both calls below work in place.
    CopyPolynomialPair(integral, curve);
    doubled = integral;
    IntegratePolynomialPair(integral);
    DoubleIntegratePolynomialPair(doubled);
    // 0.3 is the split itself. Later times show that the second segment continues from the total
    // reached at the end of the first.
    for (float t : {0.1f, 0.3f, 0.6f, 1.0f})
    {
        EXPECT_NEAR(EvaluateTwoSegmentIntegral(integral.max, t), Integrate(f, t), 1e-4) << t;
        // Reads the min side although this state has no min curve: the copied pair must carry the
        // same polynomial on both sides.
        EXPECT_NEAR(EvaluateTwoSegmentDoubleIntegral(doubled.min, t), Integrate([&](double s) { return Integrate(f, s, 400); }, t, 400), 1e-3)
            << t;
    }
}

TEST(SolveCubic, RootsOfEachBranch)
{
    struct Case
    {
        double a, b, c, d;
        std::vector<float> roots;
    };
    // Leading zeros lower the degree, so 0, 1, -3, 2 is x² - 3x + 2 with roots 1 and 2. A triple
    // root is reported three times, not once.
    const Case cases[] = {
        {1, -6, 11, -6, {1, 2, 3}},       // three real roots
        {1, 0, 0, -8, {2}},               // one real root
        {1, -3, 3, -1, {1, 1, 1}},        // triple root
        {1, 0, 0, 8, {-2}},               // g = 0 with q > 0
        {0, 1, -3, 2, {1, 2}},            // quadratic
        {0, 0, 2, -1, {0.5f}},            // linear
        {0, 0, 0, 1, {}},                 // constant
        {0, 1, 0, 1, {}},                 // no real root
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // Slots start as NaN, so a root that is counted but never written cannot match an expected
        // value.
        float roots[3] = {NAN, NAN, NAN};
        const int count = SolveCubic(cases[i].a, cases[i].b, cases[i].c, cases[i].d, roots);
        std::vector<float> found(roots, roots + count);
        // The solver's root order is not part of the contract tested here, so the roots are sorted
        // to line up with the ascending table.
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found.size(), cases[i].roots.size()) << i;
        for (size_t r = 0; r < found.size(); ++r)
            EXPECT_NEAR(found[r], cases[i].roots[r], 2e-3f) << i;
    }
}

TEST(MinMaxCurve, IntegralRanges)
{
    struct Case
    {
        uint16_t state;
        float minScalar, scalar;
        FloatRange integral, doubleIntegral;
    };
    // A constant c integrates to ct and then ct²/2, so at t = 1 the value 4 gives 4 and 2, with 0
    // as the other bound. For two constants the bounds are the two results at t = 1, in order even
    // though minScalar 3 is above scalar 1.
    const Case cases[] = {
        {kMinMaxStateConstant, 0.0f, -2.0f, {-2.0f, 0.0f}, {-1.0f, 0.0f}},
        {kMinMaxStateConstant, 0.0f, 4.0f, {0.0f, 4.0f}, {0.0f, 2.0f}},
        {kMinMaxStateTwoConstants, 3.0f, 1.0f, {1.0f, 3.0f}, {0.5f, 1.5f}},
    };
    for (const Case& c : cases)
    {
        MinMaxCurve curve(kMemParticles);
        MinMaxCurveReset(curve, c.state, c.scalar);
        // Set after the reset, which takes only one scalar.
        curve.minScalar = c.minScalar;
        const FloatRange integral = MinMaxCurveIntegralRange(curve);
        const FloatRange doubled = MinMaxCurveDoubleIntegralRange(curve);
        EXPECT_EQ(integral.min, c.integral.min);
        EXPECT_EQ(integral.max, c.integral.max);
        EXPECT_EQ(doubled.min, c.doubleIntegral.min);
        EXPECT_EQ(doubled.max, c.doubleIntegral.max);
    }
    // A curve that rises then falls below zero: the integral peaks inside, found by the roots.
    for (bool polynomial : {true, false})
    {
        MinMaxCurve curve(kMemParticles);
        AnimationCurve shape = polynomial ? MakeCurve({Key(0.0f, 1.0f, 0.0f, -2.0f), Key(1.0f, -1.0f, -2.0f, 0.0f)})
                                          : MakeCurve({Key(0.0f, 1.0f, 0.0f, -2.0f), Key(0.5f, 0.0f, -2.0f, -2.0f), Key(0.75f, -0.5f, -2.0f, -2.0f),
                                                Key(1.0f, -1.0f, -2.0f, 0.0f)});
        SetMaxCurve(curve, kMinMaxStateCurve, 1.0f, shape);
        EXPECT_EQ(curve.IsPolynomial(), polynomial);
        const FloatRange range = MinMaxCurveIntegralRange(curve);
        EXPECT_NEAR(range.max, 0.25f, 1e-3f) << polynomial; // ∫₀^½ (1 − 2t) dt
        EXPECT_NEAR(range.min, 0.0f, 1e-3f) << polynomial;
        // The double integral t²/2 - t³/3 rises steadily from 0 to 1/6 at t = 1, so its maximum
        // must be positive.
        const FloatRange doubled = MinMaxCurveDoubleIntegralRange(curve);
        EXPECT_GT(doubled.max, 0.0f);
    }
}

TEST(AnimationCurveValueRange, FindsInteriorExtremes)
{
    // The starting range lies strictly inside the expected 0..1, so both checks fail unless the
    // call moves both bounds. Both keys have value 0, so the maximum can come only from between
    // them.
    FloatRange range = {0.5f, 0.5f};
    AnimationCurveValueRange(MakeCurve({Key(0.0f, 0.0f, 0.0f, 4.0f), Key(1.0f, 0.0f, -4.0f, 0.0f)}), range);
    EXPECT_EQ(range.min, 0.0f);
    EXPECT_NEAR(range.max, 1.0f, 1e-5f); // 4t(1 − t) peaks at ½
}

TEST(ForceFieldParams, MakeUniqueCopiesOnlyWhenShared)
{
    orvan::test::AllocationCounter counter;
    ForceFieldParams* first = ForceFieldParamsCreate(kMemParticles);
    // With a single reference the same object comes back and nothing is copied.
    EXPECT_EQ(ForceFieldParamsMakeUnique(first), first);
    first->cachedWidth = first->cachedHeight = first->cachedDepth = 1;
    first->gravityFocus = 7.0f;
    first->cachedTexels.push_back(Vector4f(1.0f, 2.0f, 3.0f, 0.0f));
    SetMaxCurve(first->vectorFieldAttraction, kMinMaxStateCurve, 2.0f, MakeCurve({Key(0.0f, 1.0f), Key(1.0f, 3.0f)}));
    ForceFieldParamsRetain(first);
    ForceFieldParams* second = first;
    // Before this call second is an alias that accounts for the retained reference. The call gives
    // that reference up and returns a separate object, which is why both counts are 1 afterwards.
    second = ForceFieldParamsMakeUnique(second);
    ASSERT_NE(second, first);
    EXPECT_EQ(first->referenceCount.load(), 1);
    EXPECT_EQ(second->referenceCount.load(), 1);
    EXPECT_EQ(second->cachedWidth, 1);
    EXPECT_EQ(second->gravityFocus, 7.0f);
    EXPECT_EQ(second->cachedTexels[0].y, 2.0f);
    // The copy must be deep: different record addresses with equal curve contents.
    ASSERT_NE(second->vectorFieldAttraction.maxCurve, first->vectorFieldAttraction.maxCurve);
    EXPECT_TRUE(second->vectorFieldAttraction.maxCurve->curve == first->vectorFieldAttraction.maxCurve->curve);
    // Each object now has one reference left, so each needs its own release before the live block
    // count can reach 0.
    ForceFieldParamsRelease(first);
    ForceFieldParamsRelease(second);
    EXPECT_EQ(counter.LiveBlocks(kMemParticles), 0);
}
