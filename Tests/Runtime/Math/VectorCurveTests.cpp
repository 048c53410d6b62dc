/*
 * Checks animation curves whose keys hold vectors or quaternions: evaluation, stepping on infinite
 * slopes, linear tangents and weighted resampling. Each test builds its keys by hand, turns them
 * into a curve through one shared helper and compares the results component by component. The
 * expected numbers come from cubic Hermite segments, or from the source curve itself in the
 * resampling test.
 */
#include <limits>

#include <gtest/gtest.h>

#include "Runtime/Math/WeightedCurveResampling.h"

namespace
{
// An infinite slope on either side of a segment marks it as stepped: the left key's value is held
// instead of interpolated.
constexpr float kInfiniteSlope = std::numeric_limits<float>::infinity();

template<class T>
AnimationCurveTpl<T> MakeVectorCurve(std::initializer_list<KeyframeTpl<T>> keys)
{
    AnimationCurveTpl<T> curve;
    curve.Assign(keys.begin(), (int)keys.size());
    return curve;
}
}

TEST(VectorCurves, EachComponentFollowsItsOwnSegment)
{
    KeyframeVector3 a(0.0f, Vector3f(0, 10, -1)), b(1.0f, Vector3f(1, 20, 1));
    AnimationCurveVector3 curve = MakeVectorCurve({ a, b });
    const Vector3f mid = curve.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(mid.x, 0.5f);
    EXPECT_FLOAT_EQ(mid.y, 15.0f);
    EXPECT_FLOAT_EQ(mid.z, 0.0f);
    const Vector3f quarter = curve.EvaluateClamp(0.25f);
    // With zero slopes the segment blends by 3t² - 2t³. At t = 0.25 that is 0.1875 - 0.03125 =
    // 0.15625, so y is 11.5625, where a straight line would give 12.5.
    EXPECT_NEAR(quarter.y, 10.0f + 10.0f * 0.15625f, 1e-5f);
}

TEST(VectorCurves, Vector3StepsOnlyTheComponentWithTheInfiniteSlope)
{
    KeyframeVector3 a(0.0f, Vector3f(0, 0, 0)), b(1.0f, Vector3f(1, 1, 1));
    a.outSlope = Vector3f(0, kInfiniteSlope, 0);
    AnimationCurveVector3 curve = MakeVectorCurve({ a, b });
    const Vector3f v = curve.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(v.x, 0.5f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_FLOAT_EQ(v.z, 0.5f);
}

TEST(VectorCurves, QuaternionStepsAllComponentsTogether)
{
    KeyframeQuaternion a(0.0f, Quaternionf(0, 0, 0, 1)), b(1.0f, Quaternionf(1, 0, 0, 0));
    b.inSlope = Quaternionf(0, 0, kInfiniteSlope, 0);
    AnimationCurveQuaternion curve = MakeVectorCurve({ a, b });
    // One infinite slope on z of the right key holds all four components at the left key. The
    // sample at 0.75 lies nearer the right key, so it tells holding the left value apart from
    // picking the nearest key.
    for (float t : { 0.25f, 0.75f })
    {
        const Quaternionf q = curve.Evaluate(t);
        EXPECT_EQ(q.x, 0.0f);
        EXPECT_EQ(q.w, 1.0f);
        const Quaternionf c = curve.EvaluateClamp(t);
        EXPECT_EQ(c.x, 0.0f);
        EXPECT_EQ(c.w, 1.0f);
    }
}

TEST(VectorCurves, LinearTangentsAreSetPerComponent)
{
    AnimationCurveVector3 curve = MakeVectorCurve({ KeyframeVector3(0.0f, Vector3f(0, 4, 2)), KeyframeVector3(2.0f, Vector3f(2, 0, 2)) });
    curve.SetLinearTangentAt(0);
    // Each slope is the component's change over the segment's two seconds: (2 - 0) / 2 = 1, (0 -
    // 4) / 2 = -2 and (2 - 2) / 2 = 0. One call writes both ends of the segment, the out slope of
    // key 0 and the in slope of key 1.
    EXPECT_EQ(curve.GetKey(0).outSlope, Vector3f(1, -2, 0));
    EXPECT_EQ(curve.GetKey(1).inSlope, Vector3f(1, -2, 0));
    curve.SetLinearTangentAt(1); // no segment after the last key
    EXPECT_EQ(curve.GetKey(1).outSlope, Vector3f(0, 0, 0));
}

TEST(VectorCurves, WeightedQuaternionCurveIsResampledComponentwise)
{
    KeyframeQuaternion a(0.0f, Quaternionf(0, 0, 0, 1)), b(1.0f, Quaternionf(0, 1, 0, 0));
    a.weightedMode = kOutWeighted;
    // A different weight per component gives each one its own time mapping, so resampling with a
    // single shared weight would miss the expected values.
    a.outWeight = Quaternionf(0.9f, 0.1f, 0.5f, 0.7f);
    a.outSlope = Quaternionf(0, 3, 0, -1);
    AnimationCurveQuaternion source = MakeVectorCurve({ a, b });
    EXPECT_TRUE(CurveHasWeightedKeys(source));
    AnimationCurveQuaternion destination;
    ASSERT_TRUE(ResampleWeightedSegments(source, destination, 10.0f));
    // One second at 10 frames a second gives nine inner frames plus the two end keys.
    ASSERT_EQ(destination.GetKeyCount(), 11);
    for (int i = 0; i < 11; ++i)
    {
        const KeyframeQuaternion& key = destination.GetKey(i);
        const Quaternionf expected = source.Evaluate(key.time);
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(key.value[c], expected[c]) << i << "/" << c;
        EXPECT_EQ(key.weightedMode, 0);
    }
    EXPECT_FALSE(CurveHasWeightedKeys(destination));
}
