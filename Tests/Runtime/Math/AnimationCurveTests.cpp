/*
 * Builds curves from short key lists and compares what evaluation returns with values worked out
 * by hand or by a separate Hermite formula. Most tests go through MakeCurve, which hands the keys
 * to Assign and then sets the two wrap modes. A lookup finds the segment around the requested
 * time, keeps its polynomial and time range in a cache, and evaluates from there, so many checks
 * aim at the cache: its hint, its ends and its invalidation. Evaluate honours the wrap modes,
 * while EvaluateClamp holds the end values whatever the modes are.
 */
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Math/AnimationCurve.h"

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    Keyframe key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

// Assign takes a pointer and a count, so the list is first copied into contiguous storage. Keys
// may be given in any order because Assign sorts them.
AnimationCurve MakeCurve(std::initializer_list<Keyframe> keys, int pre = kWrapClamp, int post = kWrapClamp)
{
    AnimationCurve curve;
    std::vector<Keyframe> list(keys);
    curve.Assign(list.data(), (int)list.size());
    curve.SetPreInfinity(pre);
    curve.SetPostInfinity(post);
    return curve;
}

// The cubic Hermite segment written out, as an independent reference.
float Hermite(const Keyframe& l, const Keyframe& r, float t)
{
    // The two keys must have different times, since dx is a divisor. Slopes are value per unit of
    // time while s runs from 0 to 1, which is why both slope terms are multiplied by dx.
    const float dx = r.time - l.time;
    const float s = (t - l.time) / dx;
    const float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * l.value + (s3 - 2 * s2 + s) * dx * l.outSlope + (3 * s2 - 2 * s3) * r.value +
           (s3 - s2) * dx * r.inSlope;
}
}

TEST(Keyframe, PlainKeyHasZeroSlopesAndThirdWeights)
{
    const Keyframe key(2.0f, 5.0f);
    EXPECT_EQ(key.time, 2.0f);
    EXPECT_EQ(key.value, 5.0f);
    EXPECT_EQ(key.inSlope, 0.0f);
    EXPECT_EQ(key.outSlope, 0.0f);
    EXPECT_EQ(key.weightedMode, 0);
    // Compared as bits, because the default weight has to be the float nearest to one third and
    // not merely close to it.
    EXPECT_EQ(std::bit_cast<uint32_t>(key.inWeight), 0x3eaaaaabu);
    EXPECT_EQ(std::bit_cast<uint32_t>(key.outWeight), 0x3eaaaaabu);
    const Keyframe zero;
    EXPECT_EQ(zero.time, 0.0f);
    EXPECT_EQ(std::bit_cast<uint32_t>(zero.outWeight), 0x3eaaaaabu);
}

TEST(AnimationCurve, DefaultsToClampModesAndRotationOrderFour)
{
    AnimationCurve curve;
    EXPECT_EQ(curve.GetPreInfinity(), kWrapClamp);
    EXPECT_EQ(curve.GetPostInfinity(), kWrapClamp);
    EXPECT_EQ(curve.GetRotationOrder(), 4);
    EXPECT_EQ(curve.Evaluate(3.0f), 0.0f);
    EXPECT_EQ(curve.EvaluateClamp(3.0f), 0.0f);
    // Without keys the range comes back inverted, start at +infinity and end at -infinity, which
    // is the neutral start for merging ranges by minimum and maximum.
    float start, end;
    curve.GetRange(start, end);
    EXPECT_EQ(start, kInf);
    EXPECT_EQ(end, -kInf);
}

TEST(AnimationCurve, OneKeyGivesItsValueAtEveryTime)
{
    // One key spans no time, so a wrap that took a remainder by the span would give NaN. The
    // slopes of 3 would show up if the curve were extrapolated past its key.
    for (int mode : { kWrapPingPong, kWrapRepeat, kWrapClamp, kWrapDefault })
    {
        AnimationCurve curve = MakeCurve({ Key(1.0f, 7.0f, 3.0f, 3.0f) }, mode, mode);
        for (float t : { -100.0f, 0.0f, 1.0f, 1.5f, 1e6f })
        {
            EXPECT_EQ(curve.Evaluate(t), 7.0f) << "mode " << mode << " t " << t;
            EXPECT_EQ(curve.EvaluateClamp(t), 7.0f);
        }
    }
}

TEST(AnimationCurve, TwoFlatKeysGiveSmoothstepAndClampAtTheEnds)
{
    AnimationCurve curve = MakeCurve({ Key(0, 0), Key(1, 1) });
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
    // Flat keys reduce the cubic to 3s^2 - 2s^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(curve.Evaluate(0.25f), 0.15625f, 1e-6f);
    EXPECT_EQ(curve.Evaluate(2.0f), 1.0f);
    EXPECT_EQ(curve.Evaluate(-1.0f), 0.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 1.0f);
    EXPECT_EQ(curve.Evaluate(0.0f), 0.0f);
}

TEST(AnimationCurve, CachedEvaluationMatchesTheHermiteSegmentInEveryOrder)
{
    const Keyframe a = Key(0.0f, 1.0f, 0.0f, 2.0f), b = Key(0.5f, -1.0f, 3.0f, -1.0f), c = Key(2.0f, 4.0f, 0.5f, 0.0f);
    // The keys go in unsorted, so the segments checked below exist only if Assign has put them in
    // time order.
    AnimationCurve curve = MakeCurve({ c, a, b });
    // Forward, backward and jumping times exercise the hint search and the binary search.
    const float times[] = { 0.1f, 0.2f, 0.7f, 1.9f, 0.05f, 1.2f, 0.3f, 0.49f, 0.5f, 1.99f, 0.0f };
    for (float t : times)
    {
        // At exactly 0.5 either segment gives b's value, -1, so the choice made here for the
        // boundary does not affect the result.
        const float expected = t < 0.5f ? Hermite(a, b, t) : Hermite(b, c, t);
        EXPECT_NEAR(curve.Evaluate(t), expected, 1e-5f) << t;
        EXPECT_NEAR(curve.EvaluateClamp(t), expected, 1e-5f) << t;
    }
}

TEST(AnimationCurve, CallerCacheKeepsTheCurveCacheUntouched)
{
    AnimationCurve curve = MakeCurve({ Key(0, 0), Key(1, 1), Key(2, 0) });
    AnimationCurveCache mine;
    EXPECT_NEAR(curve.Evaluate(1.5f, &mine), 0.5f, 1e-6f);
    // Time 1.5 lies between the keys at 1 and 2, so the cache names the left key's index and the
    // two key times that bound the segment.
    EXPECT_EQ(mine.index, 1);
    EXPECT_EQ(mine.time, 1.0f);
    EXPECT_EQ(mine.timeEnd, 2.0f);
    // A cache holding an index of another, longer curve must still give the right segment.
    AnimationCurve shortCurve = MakeCurve({ Key(0, 0), Key(1, 2) });
    // The infinite start time keeps 0.5 out of the cached range and forces a new search. That
    // search starts from index 40 on a curve with two keys, so the hint cannot be used as an array
    // index unchecked. Halfway between the flat values 0 and 2 the answer is 1.
    mine.index = 40;
    mine.time = kInf;
    EXPECT_NEAR(shortCurve.Evaluate(0.5f, &mine), 1.0f, 1e-6f);
}

TEST(AnimationCurve, ClampedEndsAreCachedAsConstantSegments)
{
    AnimationCurve curve = MakeCurve({ Key(0, 3), Key(1, 5) });
    AnimationCurveCache cache;
    EXPECT_EQ(curve.Evaluate(4.0f, &cache), 5.0f);
    // Past the last key the cached range is open-ended, so later times there can be answered
    // without a search.
    EXPECT_EQ(cache.time, 1.0f);
    EXPECT_EQ(cache.timeEnd, kInf);
    EXPECT_EQ(curve.Evaluate(-2.0f, &cache), 3.0f);
    // Before the first key the cached range has a finite start, here 1000 below the requested -2,
    // and ends at the first key's time.
    EXPECT_EQ(cache.time, -1002.0f);
    EXPECT_EQ(cache.timeEnd, 0.0f);
    // EvaluateClamp treats the last key's own time as inside the curve.
    AnimationCurveCache clampCache;
    EXPECT_EQ(curve.EvaluateClamp(1.0f, &clampCache), 5.0f);
    EXPECT_NE(clampCache.timeEnd, kInf);
}

TEST(AnimationCurve, RepeatWrapsAfterTheLastKey)
{
    AnimationCurve curve = MakeCurve({ Key(0, 0), Key(1, 1) }, kWrapClamp, kWrapRepeat);
    EXPECT_NEAR(curve.Evaluate(1.25f), curve.Evaluate(0.25f), 1e-6f);
    EXPECT_NEAR(curve.Evaluate(7.75f), curve.Evaluate(0.75f), 1e-5f);
    // A repeated span excludes its end: time 1 wraps to 0 and yields the first key's value, not
    // the last one's. Whole multiples such as 3 land there too.
    EXPECT_EQ(curve.Evaluate(1.0f), 0.0f);
    EXPECT_EQ(curve.Evaluate(3.0f), 0.0f);
}

TEST(AnimationCurve, WrapModesBeforeAndAfterTheKeys)
{
    // Each case pairs a time outside the keys with the time inside 0 to 1 that must give the same
    // value. Ping-pong reflects, so 1.25 becomes 2 - 1.25 = 0.75, and 2.25 is reflected twice to
    // 0.25. Repeat shifts by whole spans, so -3.5 becomes 0.5. The default mode behaves like
    // repeat on both sides.
    struct Case
    {
        int pre, post;
        float t, equivalent;
    };
    const Case cases[] = {
        { kWrapClamp, kWrapPingPong, 1.25f, 0.75f },
        { kWrapClamp, kWrapPingPong, 2.25f, 0.25f },
        { kWrapClamp, kWrapDefault, 1.25f, 0.25f },
        { kWrapRepeat, kWrapClamp, -0.25f, 0.75f },
        { kWrapRepeat, kWrapClamp, -3.5f, 0.5f },
        { kWrapPingPong, kWrapClamp, -0.25f, 0.25f },
        { kWrapDefault, kWrapClamp, -0.25f, 0.75f },
        { kWrapClamp, kWrapClamp, 5.0f, 1.0f },
        { kWrapClamp, kWrapClamp, -5.0f, 0.0f },
    };
    for (const Case& c : cases)
    {
        AnimationCurve curve = MakeCurve({ Key(0, 0, 0, 1), Key(1, 1, 2, 0) }, c.pre, c.post);
        const float expected = Hermite(curve.GetKey(0), curve.GetKey(1), c.equivalent);
        EXPECT_NEAR(curve.Evaluate(c.t), expected, 1e-5f) << c.pre << "/" << c.post << " at " << c.t;
        // EvaluateClamp ignores the modes.
        EXPECT_EQ(curve.EvaluateClamp(c.t), c.t < 0.0f ? 0.0f : 1.0f);
    }
}

TEST(AnimationCurve, InfiniteOutSlopeHoldsTheValueUntilTheNextKey)
{
    // A positive infinite slope is a marker for a stepped segment and must be caught before the
    // polynomial is built, since infinity in the coefficients would spoil the result. At 0.999 the
    // value is still 2, with no blend towards 8.
    AnimationCurve curve = MakeCurve({ Key(0, 2, 0, kInf), Key(1, 8), Key(2, 0) });
    for (float t : { 0.0f, 0.3f, 0.999f })
    {
        EXPECT_EQ(curve.Evaluate(t), 2.0f);
        EXPECT_EQ(curve.EvaluateClamp(t), 2.0f);
    }
    // The right key's infinite in slope steps too; a negative infinity does not.
    AnimationCurve inStep = MakeCurve({ Key(0, 2), Key(1, 8, kInf, 0) });
    EXPECT_EQ(inStep.Evaluate(0.5f), 2.0f);
    AnimationCurve negative = MakeCurve({ Key(0, 2, 0, -kInf), Key(1, 8) });
    // Shows just that the hold was not applied; the value that comes out is left open.
    EXPECT_NE(negative.Evaluate(0.5f), 2.0f);
}

TEST(AnimationCurve, WeightedKeysWithThirdWeightsMatchTheHermiteSegment)
{
    Keyframe a = Key(0.0f, 1.0f, 0.0f, 2.0f), b = Key(2.0f, 3.0f, -1.0f, 0.0f);
    AnimationCurve plain = MakeCurve({ a, b });
    // The plain curve already holds its own copies of the keys, so these changes affect just the
    // second curve. A segment looks at the left key's out side and the right key's in side, hence
    // one flag on each. With weights of one third the Bezier handles are evenly spaced in time,
    // time becomes linear in the curve parameter, and the result equals the unweighted cubic.
    a.weightedMode = kOutWeighted;
    b.weightedMode = kInWeighted;
    AnimationCurve weighted = MakeCurve({ a, b });
    // Steps of 0.125 are exact in binary, so the loop does reach 2.0 and covers the last key.
    for (float t = 0.0f; t <= 2.0f; t += 0.125f)
    {
        EXPECT_NEAR(weighted.Evaluate(t), plain.Evaluate(t), 1e-5f) << t;
        EXPECT_NEAR(weighted.EvaluateClamp(t), plain.Evaluate(t), 1e-5f) << t;
    }
}

TEST(AnimationCurve, WeightedSegmentFollowsTheBezierThroughItsHandles)
{
    // Heavy weights pull the curve towards the handles: with flat tangents the values stay
    // between the keys and pass through the middle by symmetry.
    Keyframe a = Key(0, 0), b = Key(1, 1);
    a.weightedMode = kOutWeighted;
    a.outWeight = 0.9f;
    b.weightedMode = kInWeighted;
    b.inWeight = 0.9f;
    AnimationCurve curve = MakeCurve({ a, b });
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.5f, 1e-5f);
    const float early = curve.Evaluate(0.2f);
    EXPECT_GE(early, 0.0f);
    // The unweighted curve gives 0.104 at 0.2; long flat handles keep the weighted one below that
    // near its start.
    EXPECT_LT(early, Hermite(Key(0, 0), Key(1, 1), 0.2f));
    // Equal weights make the curve symmetric about its middle point, so the values at 0.2 and 0.8
    // add up to 1.
    EXPECT_NEAR(curve.Evaluate(0.8f), 1.0f - early, 1e-5f);
    // Weights of zero reduce the time curve to a quadratic and a line.
    for (float w : { 0.0f, 1.0f / 3.0f, 1.0f })
    {
        // With w at one third both handles are evenly spaced and time is linear in the curve
        // parameter; the other two values bend it, so the solver meets different forms of the time
        // equation.
        a.outWeight = w;
        b.inWeight = 1.0f / 3.0f;
        AnimationCurve c = MakeCurve({ a, b });
        for (float t : { 0.0f, 0.1f, 0.5f, 0.9f })
        {
            const float v = c.Evaluate(t);
            EXPECT_TRUE(v >= -1e-6f && v <= 1.0f + 1e-6f) << w << " " << t << " " << v;
        }
    }
}

TEST(AnimationCurve, NearlyEqualKeyTimesUseTheMinimumSpanInTheCache)
{
    AnimationCurve curve = MakeCurve({ Key(0.0f, 0.0f), Key(0.00005f, 1.0f) });
    AnimationCurveCache cache;
    curve.Evaluate(0.00001f, &cache);
    // The keys are 0.00005 apart, but the coefficients are computed as if the gap were 0.0001,
    // which keeps the divisions by dt cubed bounded. The cached times keep the real keys, so the
    // polynomial has climbed only about halfway when the next key takes over.
    const float dt = 0.0001f;
    // c3 = -2 dv / dt^3 and c2 = 3 dv / dt^2 for flat keys.
    EXPECT_FLOAT_EQ(cache.coeff[0], -2.0f / (dt * dt * dt));
    EXPECT_FLOAT_EQ(cache.coeff[1], 3.0f / (dt * dt));
    EXPECT_EQ(cache.time, 0.0f);
    EXPECT_EQ(cache.timeEnd, 0.00005f);
}

TEST(AnimationCurve, NonFiniteEndTimesEvaluateToZero)
{
    AnimationCurve curve;
    // Assign would drop the key at infinity, so the keys are pushed straight into the container.
    // Such direct edits bypass the curve's own bookkeeping, which is why InvalidateCache follows.
    curve.GetKeys().push_back(Key(0, 1));
    curve.GetKeys().push_back(Key(kInf, 2));
    curve.InvalidateCache();
    EXPECT_EQ(curve.Evaluate(0.5f), 0.0f);
    EXPECT_EQ(curve.EvaluateClamp(0.5f), 0.0f);
}

TEST(AnimationCurve, AddKeyInsertsInOrderAndRefusesAnExistingTime)
{
    AnimationCurve curve = MakeCurve({ Key(0, 0), Key(2, 2) });
    // The return value is the index where the key ended up: 1 between the two keys, then 3 at the
    // end, then 0 at the front.
    EXPECT_EQ(curve.AddKey(Key(1, 5)), 1);
    EXPECT_EQ(curve.AddKey(Key(3, 1)), 3);
    EXPECT_EQ(curve.AddKey(Key(-1, 1)), 0);
    ASSERT_EQ(curve.GetKeyCount(), 5);
    const float times[] = { -1, 0, 1, 2, 3 };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(curve.GetKey(i).time, times[i]);

    const AnimationCurve before = curve;
    // A key at a time already taken is refused with -1, and the stored value stays 5 instead of
    // becoming 9.
    EXPECT_EQ(curve.AddKey(Key(1, 9)), -1);
    EXPECT_TRUE(curve == before);
    EXPECT_EQ(curve.GetKey(2).value, 5.0f);
}

TEST(AnimationCurve, ChangingKeysOrModesInvalidatesTheCaches)
{
    AnimationCurve curve = MakeCurve({ Key(0, 0), Key(1, 1) });
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
    curve.AddKey(Key(0.5f, 4.0f));
    EXPECT_EQ(curve.Evaluate(0.5f), 4.0f);
    // Caches the constant stretch after the last key, which reaches to infinity. If the mode
    // change below left it in place, time 3 would still give 1 instead of wrapping to 0.
    EXPECT_EQ(curve.Evaluate(3.0f), 1.0f);
    curve.SetPostInfinity(kWrapRepeat);
    EXPECT_EQ(curve.Evaluate(3.0f), 0.0f);
    // Drops the first key alone, leaving those at 0.5 and 1.
    curve.RemoveKeys(0, 1);
    EXPECT_EQ(curve.Evaluate(0.5f), 4.0f);
    EXPECT_EQ(curve.GetKeyCount(), 2);
    curve.ScaleTime(2.0f);
    // Scaling moved the key with value 4 from time 0.5 to 1.
    EXPECT_EQ(curve.Evaluate(1.0f), 4.0f);
}

TEST(AnimationCurve, AssignDropsNonFiniteKeysAndSorts)
{
    // A key is dropped when its time or its value is not finite, which leaves those at 3 and 0.
    // Infinite slopes are a different matter: Assign keeps them, as the stepped segments depend on
    // them.
    const Keyframe keys[] = { Key(3, 1), Key(kNaN, 1), Key(1, kInf), Key(0, 2), Key(2, -kInf), Key(-kInf, 0) };
    AnimationCurve curve;
    curve.Assign(keys, 6);
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(0).time, 0.0f);
    EXPECT_EQ(curve.GetKey(1).time, 3.0f);
    float start, end;
    curve.GetRange(start, end);
    EXPECT_EQ(start, 0.0f);
    EXPECT_EQ(end, 3.0f);
}

TEST(AnimationCurve, ScaleTimeScalesTimesAndDividesSlopes)
{
    AnimationCurve curve = MakeCurve({ Key(1, 0, 4, 8), Key(2, 1, -2, 6) });
    // A slope is value over time, so stretching time by 2 halves it: 4 becomes 2 and 8 becomes 4,
    // while the values keep their shape.
    curve.ScaleTime(2.0f);
    EXPECT_EQ(curve.GetKey(0).time, 2.0f);
    EXPECT_EQ(curve.GetKey(0).inSlope, 2.0f);
    EXPECT_EQ(curve.GetKey(0).outSlope, 4.0f);
    EXPECT_EQ(curve.GetKey(1).time, 4.0f);
    EXPECT_EQ(curve.GetKey(1).inSlope, -1.0f);
}

TEST(AnimationCurve, EqualityComparesKeysAndModes)
{
    const AnimationCurve a = MakeCurve({ Key(0, 0), Key(1, 1) });
    AnimationCurve b = a;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == a);
    b.SetRotationOrder(0);
    EXPECT_FALSE(a == b);
    // Resetting b before each change means that a single difference has to be enough to break
    // equality.
    b = a;
    b.SetPreInfinity(kWrapRepeat);
    EXPECT_FALSE(a == b);
    b = a;
    // The weight counts in the comparison even though the key's weighted mode is off.
    b.GetKey(1).outWeight = 0.5f;
    EXPECT_FALSE(a == b);
    b = a;
    b.AddKey(Key(2, 2));
    EXPECT_FALSE(a == b);
}
