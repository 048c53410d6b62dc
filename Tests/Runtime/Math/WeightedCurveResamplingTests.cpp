/*
 * Checks how curves with weighted keys are detected and turned into plain ones. Weighted segments
 * are sampled at a frame rate and joined by linear tangents, while plain segments keep their keys.
 * The tests build source curves from hand-written keys, resample them into an empty destination
 * and check key count, times, values, slopes and weights. They also cover the inputs that are
 * refused, for which the call returns false and the destination stays empty.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Math/WeightedCurveResampling.h"

namespace
{
AnimationCurve MakeKeyedCurve(std::vector<Keyframe> keys)
{
    AnimationCurve curve;
    curve.Assign(keys.data(), (int)keys.size());
    return curve;
}

// Sets both slopes and both weights, whatever the mode. The mode alone decides which side's weight
// counts.
Keyframe Weighted(float time, float value, int mode, float weight)
{
    Keyframe key(time, value);
    key.inSlope = key.outSlope = 1.0f;
    key.weightedMode = mode;
    key.inWeight = key.outWeight = weight;
    return key;
}

// A weight of one third on both sides makes a weighted segment equal to the ordinary cubic one, so
// it is the neutral value for keys that are no longer weighted.
void ExpectPlain(const Keyframe& key)
{
    EXPECT_EQ(key.weightedMode, kNotWeighted) << "at " << key.time;
    EXPECT_FLOAT_EQ(key.inWeight, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(key.outWeight, 1.0f / 3.0f);
}
}

TEST(WeightedCurves, HasWeightedKeysNeedsTwoKeys)
{
    // A single key has no segment to shape, so its weights do not count.
    EXPECT_FALSE(CurveHasWeightedKeys(MakeKeyedCurve({ Weighted(0, 0, kBothWeighted, 0.5f) })));
    EXPECT_FALSE(CurveHasWeightedKeys(MakeKeyedCurve({ Keyframe(0, 0), Keyframe(1, 1) })));
    // Any key counts, even an in weight on the first key that shapes no segment.
    EXPECT_TRUE(CurveHasWeightedKeys(MakeKeyedCurve({ Weighted(0, 0, kInWeighted, 0.5f), Keyframe(1, 1) })));
}

TEST(WeightedCurves, ResamplingAnOutWeightedSegmentAtThirtyFrames)
{
    const AnimationCurve source = MakeKeyedCurve({ Weighted(0, 0, kOutWeighted, 0.8f), Keyframe(1, 1) });
    AnimationCurve destination;
    ASSERT_TRUE(ResampleWeightedSegments(source, destination, 30.0f));
    ASSERT_EQ(destination.GetKeyCount(), 31);
    for (int i = 0; i < 31; ++i)
    {
        const Keyframe& key = destination.GetKey(i);
        // The inner keys sit on whole frames, and the last one takes the source key's own time.
        EXPECT_FLOAT_EQ(key.time, i == 30 ? 1.0f : i / 30.0f);
        EXPECT_NEAR(key.value, source.Evaluate(key.time), 1e-6f);
        ExpectPlain(key);
    }
    // Linear tangents: each segment's slopes are its secant.
    for (int i = 0; i < 30; ++i)
    {
        const Keyframe& l = destination.GetKey(i);
        const Keyframe& r = destination.GetKey(i + 1);
        const float secant = (r.value - l.value) / (r.time - l.time);
        // The tolerance is wider than for values because dividing by a step of 1/30 magnifies
        // rounding errors about thirty times.
        EXPECT_NEAR(l.outSlope, secant, 1e-3f);
        EXPECT_EQ(l.outSlope, r.inSlope);
    }
    // The source's first key had an in slope of 1, so zero here shows that the key was rebuilt. No
    // segment lies beyond either end to give the outer slopes a value.
    EXPECT_EQ(destination.GetKey(0).inSlope, 0.0f);
    EXPECT_EQ(destination.GetKey(30).outSlope, 0.0f);
}

TEST(WeightedCurves, UnweightedSourcesAreNotResampled)
{
    const AnimationCurve source = MakeKeyedCurve({ Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 0) });
    AnimationCurve destination;
    EXPECT_FALSE(ResampleWeightedSegments(source, destination, 30.0f));
    EXPECT_EQ(destination.GetKeyCount(), 0);
    EXPECT_FALSE(ResampleWeightedSegments(MakeKeyedCurve({ Weighted(0, 0, kBothWeighted, 0.5f) }), destination, 30.0f));
    EXPECT_EQ(destination.GetKeyCount(), 0);
}

TEST(WeightedCurves, ResamplingRefusesARateThatIsNotPositive)
{
    const AnimationCurve source = MakeKeyedCurve({ Weighted(0, 0, kOutWeighted, 0.8f), Keyframe(1, 1) });
    AnimationCurve destination;
    // NaN fails every ordered comparison, so a test for rate <= 0 alone would let it through.
    // Infinity is positive but gives no usable frame step.
    for (float rate : { 0.0f, -30.0f, NAN, INFINITY })
    {
        EXPECT_FALSE(ResampleWeightedSegments(source, destination, rate)) << rate;
        EXPECT_EQ(destination.GetKeyCount(), 0);
    }
}

TEST(WeightedCurves, PlainSegmentsAroundWeightedOnesAreCopied)
{
    // Segments: 0-1 plain, 1-2 weighted, 2-3 plain, 3-4 weighted, 4-5 plain.
    Keyframe k0(0, 0), k1(1, 1), k2(2, 0), k3(3, 1), k4(4, 0), k5(5, 3);
    k0.outSlope = 0.25f;
    k1.inSlope = 0.5f;
    k1.weightedMode = kOutWeighted;
    k1.outWeight = 0.9f;
    k2.outSlope = -0.5f;
    k3.weightedMode = kOutWeighted;
    k3.inSlope = 2.0f;
    k3.outWeight = 0.1f;
    k5.inSlope = 7.0f;
    const AnimationCurve source = MakeKeyedCurve({ k0, k1, k2, k3, k4, k5 });
    AnimationCurve destination;
    ASSERT_TRUE(ResampleWeightedSegments(source, destination, 4.0f));

    // 0, 1, 1.25, 1.5, 1.75, 2, 3, 3.25, 3.5, 3.75, 4, 5: key 3 is not doubled.
    const float times[] = { 0, 1, 1.25f, 1.5f, 1.75f, 2, 3, 3.25f, 3.5f, 3.75f, 4, 5 };
    ASSERT_EQ(destination.GetKeyCount(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(destination.GetKey(i).time, times[i]) << i;
    // Keys before the first weighted segment are copied unchanged, the weighted segment's
    // first key becomes plain.
    EXPECT_EQ(destination.GetKey(0).outSlope, 0.25f);
    ExpectPlain(destination.GetKey(1));
    // This key had an in slope of 0.5 in the source. It is rebuilt as the start of a weighted
    // segment, unlike key 3 below.
    EXPECT_EQ(destination.GetKey(1).inSlope, 0.0f);
    // Key 3 was copied by the plain segment 2-3 and keeps its in slope; its out side is plain.
    const Keyframe& shared = destination.GetKey(6);
    EXPECT_EQ(shared.inSlope, 2.0f);
    ExpectPlain(shared);
    // The first sample after time 3 lies one frame later, at 3.25, hence the division by 0.25.
    EXPECT_FLOAT_EQ(shared.outSlope, (destination.GetKey(7).value - shared.value) / 0.25f);
    // The last plain segment is copied unchanged.
    EXPECT_EQ(destination.GetKey(11).inSlope, 7.0f);
    EXPECT_FALSE(CurveHasWeightedKeys(destination));
    // Compares at the key times only, where the resampled curve must meet the source.
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(destination.GetKey(i).value, source.Evaluate(times[i]), 1e-6f) << i;
}

TEST(WeightedCurves, NegativeTimesRoundDownToFrames)
{
    const AnimationCurve source = MakeKeyedCurve({ Weighted(-1.0f, 0, kOutWeighted, 0.8f), Keyframe(-0.5f, 1) });
    AnimationCurve destination;
    ASSERT_TRUE(ResampleWeightedSegments(source, destination, 10.0f));
    // first = floor(-9.5) + 1 = -9, last = floor(-4.5) = -5: frames -9 to -6.
    const float times[] = { -1.0f, -0.9f, -0.8f, -0.7f, -0.6f, -0.5f };
    ASSERT_EQ(destination.GetKeyCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(destination.GetKey(i).time, times[i]);
}
