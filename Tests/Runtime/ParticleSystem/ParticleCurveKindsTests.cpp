// The four-lane curve kinds, their selection, the per-particle random sequence and the lane layer.
#include <bit>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Particles/ParticleTestBuffer.h"

namespace curve_kinds_test
{
// Keys are added in the order given; the callers here list them by rising time.
AnimationCurve MakeKeyedCurve(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve curve;
    for (const auto& [time, value] : keys)
        curve.AddKey(Keyframe(time, value));
    return curve;
}

// A Curve or TwoCurves state over the given curves, polynomial bit rebuilt.
void SetCurves(MinMaxCurve& curve, uint16_t state, float scalar, const AnimationCurve& max, const AnimationCurve* min = nullptr)
{
    // The reset sets the state and scalar first, then the keys are stored. The polynomial bit must
    // be refreshed last because it depends on those keys: after a reset alone a Curve state
    // already reads as polynomial, which would be wrong for a curve such as Wavy. Pass min only
    // with a TwoCurves state.
    MinMaxCurveReset(curve, state, scalar);
    MinMaxCurveGetOrCreateCurve(curve)->curve = max;
    if (min != nullptr)
        MinMaxCurveGetOrCreateMinCurve(curve)->curve = *min;
    MinMaxCurveRefreshPolynomialBit(curve);
}

AnimationCurve Wavy()
{
    // Five keys make four segments, more than the two a TwoSegmentPolynomial can hold, so this
    // curve has to take the generic path.
    return MakeKeyedCurve({{0.0f, 0.0f}, {0.2f, 1.5f}, {0.45f, -0.5f}, {0.7f, 2.0f}, {1.0f, 0.25f}});
}

uint32_t Bits(float f)
{
    // Comparing bit patterns is stricter than comparing floats: it tells 0.0 from -0.0 and lets a
    // NaN equal itself.
    return std::bit_cast<uint32_t>(f);
}

TEST(ParticleLane4, ScalarHelpersPinTheirBitsAndNaNRules)
{
    // Angles are in turns, so 0.25 is a quarter circle and 0.125 is 45 degrees. The quarter and
    // half turns must come out exact, where a cosine taken in radians would leave a small
    // remainder.
    EXPECT_EQ(CosTurns(0.0f), 1.0f);
    EXPECT_EQ(CosTurns(-0.25f), 0.0f);
    EXPECT_EQ(CosTurns(0.5f), -1.0f);
    EXPECT_EQ(Bits(CosTurns(0.125f)), Bits(0.70710677f));
    // Several turns reduce to the fractional turn.
    EXPECT_NEAR(CosTurns(7.125f), 0.70710677f, 1e-6f);
    // 3.25 turns reduce to a quarter turn, where the sine is 1; the negative angle gives -1.
    EXPECT_NEAR(SinTurns(3.25f), 1.0f, 1e-6f);
    EXPECT_NEAR(SinTurns(-3.25f), -1.0f, 1e-6f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // With a NaN as the first argument the second one is returned, so the order of arguments
    // matters: the limit goes second to turn a NaN into a usable value.
    EXPECT_EQ(ParticleMax(nan, 0.0f), 0.0f);
    EXPECT_EQ(ParticleMin(nan, 1.0f), 1.0f);
    EXPECT_EQ(ParticleMax(2.0f, 1.0f), 2.0f);

    struct Case
    {
        float in;
        int32_t out;
    } cases[] = {{nan, 0}, {-1.75f, -1}, {1.75f, 1}, {3e9f, INT32_MAX}, {-3e9f, INT32_MIN}, {std::numeric_limits<float>::infinity(), INT32_MAX}};
    // Fractions are cut towards zero, so -1.75 gives -1 and not -2. Values beyond the int32 range,
    // such as 3e9, stop at its ends and NaN gives 0; a plain C++ cast is undefined for these.
    for (const Case& c : cases)
        EXPECT_EQ(SaturatingFloatToInt(c.in), c.out) << c.in;

    // Exact operations, not estimates.
    EXPECT_EQ(RcpRefined(3.0f), 1.0f / 3.0f);
    EXPECT_EQ(RsqrtRefined(2.0f), 1.0f / std::sqrt(2.0f));
    EXPECT_EQ(Bits(kAgePercentToTime), 0x3C23D70Au);
}

TEST(CurveEvalKind, GroupAndPerCurveRulesAgreeOnTheFourStates)
{
    struct Case
    {
        uint16_t state;
        bool polynomial;
        CurveEvalKind kind;
    } cases[] = {
        {kMinMaxStateConstant, false, CurveEvalKind::Constant},
        {kMinMaxStateConstant, true, CurveEvalKind::Constant},
        {kMinMaxStateCurve, true, CurveEvalKind::CurvePolynomial},
        {kMinMaxStateCurve, false, CurveEvalKind::CurveGeneric},
        {kMinMaxStateTwoCurves, true, CurveEvalKind::TwoCurvesPolynomial},
        {kMinMaxStateTwoCurves, false, CurveEvalKind::CurveGeneric},
        {kMinMaxStateTwoConstants, true, CurveEvalKind::TwoConstants},
        {kMinMaxStateTwoConstants, false, CurveEvalKind::TwoConstants},
    };
    for (const Case& c : cases)
    {
        // The state fills the low 16 bits and the polynomial flag is the bit just above them, so
        // one 32-bit word carries both.
        const uint32_t word = c.state | (c.polynomial ? 0x10000u : 0u);
        // The flag matters only for the two curve states. Without it Curve and TwoCurves share the
        // generic kind, which therefore has to tell them apart by itself.
        EXPECT_EQ(SelectGroupKind(word, c.polynomial), c.kind) << c.state << " " << c.polynomial;
        EXPECT_EQ(SelectCurveKind(word), c.kind) << c.state << " " << c.polynomial;
    }
    // A group takes its first curve's state; one curve without a polynomial form makes it generic.
    MinMaxCurve a(kMemParticles), b(kMemParticles), c(kMemParticles);
    MinMaxCurveReset(a, kMinMaxStateCurve, 1.0f);
    MinMaxCurveReset(b, kMinMaxStateCurve, 1.0f);
    SetCurves(c, kMinMaxStateCurve, 1.0f, Wavy());
    ASSERT_TRUE(a.IsPolynomial());
    ASSERT_FALSE(c.IsPolynomial());
    EXPECT_EQ(SelectGroupKind({&a, &b}), CurveEvalKind::CurvePolynomial);
    // The kind is shared by the whole group, so c alone costs a and b their polynomial path.
    EXPECT_EQ(SelectGroupKind({&a, &b, &c}), CurveEvalKind::CurveGeneric);
    // Only the first curve's state is looked at: b is still a Curve, yet the group becomes
    // TwoConstants. Curves grouped this way need to share a state.
    MinMaxCurveReset(a, kMinMaxStateTwoConstants, 1.0f);
    EXPECT_EQ(SelectGroupKind({&a, &b}), CurveEvalKind::TwoConstants);
}

TEST(ParticleRandom4, KnownSequencesAndTheFoldedFirstValue)
{
    struct Case
    {
        uint32_t seed, offset;
        uint32_t bits[3];
    } cases[] = {
        {0u, 0u, {0x3F158A2Du, 0x3F15866Du, 0x3F2C7181u}},
        {0xFFFFFFFFu, 1u, {0x3F158A2Du, 0x3F15866Du, 0x3F2C7181u}},
        {0u, 0xE0FBD834u, {0x3F1722CDu, 0x3EC7A88Au, 0x3DC281F2u}},
    };
    // Seed and offset are added with 32-bit wraparound: 0xFFFFFFFF + 1 is 0, so the second case
    // repeats the values of the first.
    for (const Case& c : cases)
    {
        // The same seed goes into all four lanes, so they must agree with one another and with the
        // scalar reference.
        ParticleRandom4 sequence(UInt4{{c.seed, c.seed, c.seed, c.seed}}, c.offset);
        for (int n = 0; n < 3; ++n)
        {
            const Lane4 value = sequence.Next();
            for (int lane = 0; lane < 4; ++lane)
                EXPECT_EQ(Bits(value[lane]), c.bits[n]) << c.seed << " value " << n;
            EXPECT_EQ(Bits(ParticleRandomReference(c.seed, c.offset, n)), c.bits[n]);
        }
        // The folded form computes just the first value of the sequence, without building a
        // generator.
        EXPECT_EQ(Bits(ParticleRandomFirst4(UInt4::Broadcast(c.seed), c.offset)[2]), c.bits[0]);
    }
    // Different seeds in one group get different values; the folded form holds for any seed.
    const UInt4 seeds{{1u, 2u, 0xDEADBEEFu, 77u}};
    ParticleRandom4 sequence(seeds, 0xBA821F34u);
    const Lane4 first = sequence.Next();
    const Lane4 folded = ParticleRandomFirst4(seeds, 0xBA821F34u);
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ(Bits(first[lane]), Bits(folded[lane]));
        EXPECT_GE(first[lane], 0.0f);
        EXPECT_LE(first[lane], 1.0f);
    }
    EXPECT_NE(first[0], first[1]);
}

TEST(ParticleRandom4, AllMantissaBitsGiveExactlyOne)
{
    // With x = 0 the next w is w ^ (w >> 19): 0x7FFFF0 gives 23 one bits, 0 gives none.
    ParticleRandom4 sequence(UInt4::Broadcast(0u), 0u);
    // The seeded state is overwritten by hand to reach both ends of the range. Worked through,
    // 0x7FFFF0 >> 19 is 0xF, and 0x7FFFF0 ^ 0xF is 0x7FFFFF, all 23 bits set.
    sequence.x = UInt4::Broadcast(0u);
    sequence.w = UInt4{{0x7FFFF0u, 0u, 0x7FFFF0u, 0u}};
    const Lane4 r = sequence.Next();
    EXPECT_EQ(r[0], 1.0f);
    EXPECT_EQ(r[1], 0.0f);

    MinMaxCurve curve(kMemParticles);
    MinMaxCurveReset(curve, kMinMaxStateTwoConstants, 5.0f);
    // Set after the reset, whose scalar argument is the upper constant. The blend must reach both
    // ends exactly: 1 gives 5 and 0 gives -3, with no rounding past either.
    curve.minScalar = -3.0f;
    CurveGenericCaches caches;
    const Lane4 v = EvaluateCurve4<CurveEvalKind::TwoConstants>(curve, Lane4::Broadcast(0.0f), r, caches);
    EXPECT_EQ(v[0], 5.0f);
    EXPECT_EQ(v[1], -3.0f);
}

TEST(CurveEvalKind, PolynomialSegmentIsChosenPerLaneBySplitTime)
{
    // Coefficients run from the highest power at [0] to the constant at [3]. In the second segment
    // u counts from the split, so at 0.75 the value is 2 + 10 * 0.25 = 4.5.
    TwoSegmentPolynomial form;
    form.seg0[3] = 1.0f; // constant 1 up to the split
    form.seg1[2] = 10.0f; // 10·u after it
    form.seg1[3] = 2.0f;
    form.splitTime = 0.5f;
    // The next float after the split must already be in segment 1. Together with the lane at
    // exactly 0.5 this pins the test as time <= splitTime for segment 0.
    const float above = std::nextafter(0.5f, 1.0f);
    const Lane4 t{{0.25f, 0.5f, above, 0.75f}};
    const Lane4 v = EvaluatePolynomial4(form, t);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], 1.0f); // the split itself is segment 0
    EXPECT_EQ(v[2], 2.0f + 10.0f * (above - 0.5f));
    EXPECT_EQ(v[3], 4.5f);
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(Bits(v[lane]), Bits(EvaluatePolynomialReference(form, t[lane])));
}

TEST(CurveEvalKind, TwoCurvesBlendScaledMinAndMaxInBothKinds)
{
    const AnimationCurve one = MakeKeyedCurve({{0.0f, 1.0f}, {1.0f, 1.0f}});
    const AnimationCurve three = MakeKeyedCurve({{0.0f, 3.0f}, {1.0f, 3.0f}});
    MinMaxCurve curve(kMemParticles);
    // The scalar 2 scales both curves, giving a maximum of 6 and a minimum of 2, and the random
    // value blends between them: 2 + 4 * 0.25 = 3 in lane 1. Both curves are flat, so the time
    // does not matter.
    SetCurves(curve, kMinMaxStateTwoCurves, 2.0f, three, &one);
    curve.minScalar = 100.0f; // plays no part
    ASSERT_TRUE(curve.IsPolynomial());
    const Lane4 r{{0.0f, 0.25f, 0.5f, 1.0f}};
    const Lane4 t = Lane4::Broadcast(0.4f);
    CurveGenericCaches caches;
    const Lane4 generic = EvaluateCurve4<CurveEvalKind::CurveGeneric>(curve, t, r, caches);
    const Lane4 polynomial = EvaluateCurve4<CurveEvalKind::TwoCurvesPolynomial>(curve, t, r, caches);
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_FLOAT_EQ(generic[lane], 2.0f + 4.0f * r[lane]);
        EXPECT_FLOAT_EQ(polynomial[lane], 2.0f + 4.0f * r[lane]);
    }
}

TEST(CurveEvalKind, EveryKindOnFourLanesEqualsTheReferenceBitForBit)
{
    const AnimationCurve wavy = Wavy();
    const AnimationCurve ramp = MakeKeyedCurve({{0.0f, -1.0f}, {1.0f, 2.0f}});
    struct Case
    {
        const char* name;
        uint16_t state;
        const AnimationCurve* max;
        const AnimationCurve* min;
        CurveEvalKind kind;
    } cases[] = {
        {"constant", kMinMaxStateConstant, nullptr, nullptr, CurveEvalKind::Constant},
        {"two constants", kMinMaxStateTwoConstants, nullptr, nullptr, CurveEvalKind::TwoConstants},
        {"curve polynomial", kMinMaxStateCurve, &ramp, nullptr, CurveEvalKind::CurvePolynomial},
        {"two curves polynomial", kMinMaxStateTwoCurves, &ramp, &ramp, CurveEvalKind::TwoCurvesPolynomial},
        {"curve generic", kMinMaxStateCurve, &wavy, nullptr, CurveEvalKind::CurveGeneric},
        {"two curves generic", kMinMaxStateTwoCurves, &ramp, &wavy, CurveEvalKind::CurveGeneric},
    };
    // The times include both ends of the curve, and the lanes differ in time and random value so
    // that a mixed-up lane shows.
    const Lane4 t{{0.0f, 0.3f, 0.61f, 1.0f}};
    const Lane4 r{{0.9f, 0.1f, 0.5f, 0.33f}};
    for (const Case& c : cases)
    {
        // The last case pairs a polynomial ramp with Wavy: one side without a polynomial form is
        // enough to make the curve generic.
        MinMaxCurve curve(kMemParticles);
        if (c.max != nullptr)
            SetCurves(curve, c.state, 1.5f, *c.max, c.min);
        else
            MinMaxCurveReset(curve, c.state, 1.5f);
        // Written after the setup, since the curve is reset there. It gives the two-constants case
        // a real range, -0.75 to 1.5.
        curve.minScalar = -0.75f;
        ASSERT_EQ(SelectGroupKind({&curve}), c.kind) << c.name;
        // Fresh for each case, because a cached segment belongs to the curve that filled it.
        CurveGenericCaches caches;
        const Lane4 v = EvaluateCurveKind4(c.kind, curve, t, r, caches);
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_EQ(Bits(v[lane]), Bits(EvaluateCurveReference(c.kind, curve, t[lane], r[lane]))) << c.name << " lane " << lane;
        // Polynomial and full evaluation agree to rounding for ages inside the curve.
        if (c.kind == CurveEvalKind::CurvePolynomial)
        {
            for (int lane = 0; lane < 4; ++lane)
                EXPECT_NEAR(v[lane], EvaluateCurveReference(CurveEvalKind::CurveGeneric, curve, t[lane], r[lane]), 1e-5f);
        }
    }
}

TEST(CurveEvalKind, GenericKindLeavesTheCurvesOwnCacheAlone)
{
    MinMaxCurve curve(kMemParticles);
    SetCurves(curve, kMinMaxStateCurve, 1.0f, Wavy());
    // Emptied first so that the evaluation at 0.9 fills it with the last segment, from 0.7 to 1.
    curve.maxCurve->curve.InvalidateCache();
    const float before = curve.maxCurve->curve.Evaluate(0.9f); // fills the curve's own cache at 0.9
    CurveGenericCaches caches;
    // Created after the setup, so that only the four-lane evaluation lies between it and the
    // check.
    orvan::test::AllocationCounter counter;
    // The last lane, 0.5, falls in the segment that starts at 0.45. That is why a cache time below
    // 0.6 is expected afterwards, while the segment around 0.9 starts at 0.7.
    const Lane4 v = EvaluateCurve4<CurveEvalKind::CurveGeneric>(curve, Lane4{{0.1f, 0.15f, 0.3f, 0.5f}}, Lane4::Broadcast(0.0f), caches);
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_TRUE(std::isfinite(v[0]));
    // The call-local cache now holds an early segment; the curve's own still holds the late one.
    EXPECT_LT(caches.max.time, 0.6f);
    EXPECT_EQ(curve.maxCurve->curve.Evaluate(0.9f), before);
}

TEST(ParticleBlockWalk, VisitsWholeGroupsAndNotPastTheLastOne)
{
    orvan::test::ParticleTestBuffer particles(13);
    MinMaxCurve curve(kMemParticles);
    MinMaxCurveReset(curve, kMinMaxStateConstant, 7.0f);
    CurveGenericCaches caches;
    std::vector<size_t> groups;
    float* out = particles->moduleVelocity.x.data();
    // The range end is separate from the particle count. Each visit stores four lanes from i
    // onwards, so the index has to be the start of a group.
    auto run = [&](size_t first, size_t end) {
        ForEachParticleGroup(first, end, particles.Count(), [&](size_t i) {
            groups.push_back(i);
            EvaluateCurve4<CurveEvalKind::Constant>(curve, Lane4{}, Lane4{}, caches).Store(out + i);
        });
    };
    // Thirteen particles fill three groups and one lane of a fourth. The group at 12 is written
    // whole, lanes 13 to 15 being padding, and the guard value at 16 must survive.
    run(8, 13);
    EXPECT_EQ(groups, (std::vector<size_t>{8, 12}));
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(out[i], 0.0f) << i;
    for (size_t i = 8; i < 16; ++i)
        EXPECT_EQ(out[i], 7.0f) << i;
    EXPECT_EQ(out[16], orvan::test::kParticleGuard);
    groups.clear();
    // Equal ends are an empty range, even in the middle of the live particles.
    run(4, 4);
    EXPECT_TRUE(groups.empty());
}
}
