/*
 * These tests build short curves, change tangents through the smoothing and linear calls, and read
 * slopes and weights back from the keys. Expected smooth slopes are averages of the two adjoining
 * segment slopes, or the one segment slope at an end. Where a call must do nothing, the curve is
 * copied first and compared as a whole afterwards. Two tests also evaluate the curve after the
 * change, so stale cached segments would show.
 */
#include <bit>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Math/AnimationCurve.h"

namespace
{
AnimationCurve CurveOfKeys(std::vector<Keyframe> keys)
{
    AnimationCurve curve;
    curve.Assign(keys.data(), (int)keys.size());
    return curve;
}

// Compares bits, not values within a tolerance, so the weight must be exactly the float nearest
// one third.
bool IsThird(float w) { return std::bit_cast<uint32_t>(w) == 0x3eaaaaabu; }
}

TEST(CurveTangents, SmoothTangentOfAMiddleKeyFollowsTheBias)
{
    // The segments beside the middle key have slopes 1 and -1. Weighting them by (1 + bias) / 2
    // and (1 - bias) / 2 gives the bias itself: at 0.5 that is 0.75 - 0.25 = 0.5.
    const struct
    {
        float bias, slope;
    } cases[] = { { 0.0f, 0.0f }, { 1.0f, 1.0f }, { -1.0f, -1.0f }, { 0.5f, 0.5f } };
    for (const auto& c : cases)
    {
        AnimationCurve curve = CurveOfKeys({ Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 0) });
        // The weight starts away from one third so that its reset is visible, while the weighted
        // mode must survive the call.
        curve.GetKey(1).inWeight = 0.7f;
        curve.GetKey(1).weightedMode = kBothWeighted;
        curve.SmoothTangentAt(1, c.bias);
        EXPECT_FLOAT_EQ(curve.GetKey(1).inSlope, c.slope) << c.bias;
        EXPECT_FLOAT_EQ(curve.GetKey(1).outSlope, c.slope) << c.bias;
        EXPECT_TRUE(IsThird(curve.GetKey(1).inWeight));
        EXPECT_EQ(curve.GetKey(1).weightedMode, kBothWeighted);
    }
}

TEST(CurveTangents, SmoothTangentAtTheEndsUsesTheOneNeighbour)
{
    AnimationCurve curve = CurveOfKeys({ Keyframe(0, 0), Keyframe(2, 4), Keyframe(3, 1) });
    curve.GetKey(0).inWeight = 0.6f;
    curve.GetKey(0).outWeight = 0.6f;
    curve.GetKey(2).inWeight = 0.6f;
    curve.GetKey(2).outWeight = 0.6f;
    curve.SmoothTangentAt(0, 0.0f);
    curve.SmoothTangentAt(2, 0.0f);
    // The one segment at this end gives (4 - 0) / (2 - 0) = 2, written to both sides of the key.
    EXPECT_EQ(curve.GetKey(0).inSlope, 2.0f);
    EXPECT_EQ(curve.GetKey(0).outSlope, 2.0f);
    EXPECT_TRUE(IsThird(curve.GetKey(0).outWeight));
    EXPECT_EQ(curve.GetKey(0).inWeight, 0.6f); // the first key's in side is left alone
    // The last segment gives (1 - 4) / (3 - 2) = -3.
    EXPECT_EQ(curve.GetKey(2).inSlope, -3.0f);
    EXPECT_EQ(curve.GetKey(2).outSlope, -3.0f);
    EXPECT_TRUE(IsThird(curve.GetKey(2).inWeight));
    EXPECT_EQ(curve.GetKey(2).outWeight, 0.6f);
}

TEST(CurveTangents, NeighboursCloserThanTheMinimumSpanContributeNoSlope)
{
    // Equal or nearly equal key times (possible when keys are set in bulk) at the ends and in
    // the middle give a slope of 0 instead of a division by zero.
    AnimationCurve curve;
    // The keys are pushed straight into the key array, giving one pair at time 0 and one pair
    // about 0.000005 apart.
    for (const Keyframe& k : { Keyframe(0, 0), Keyframe(0, 5), Keyframe(1, 2), Keyframe(1.000005f, 7) })
        curve.GetKeys().push_back(k);
    for (int i = 0; i < 4; ++i)
        curve.SmoothTangentAt(i, 0.0f);
    EXPECT_EQ(curve.GetKey(0).outSlope, 0.0f);
    EXPECT_EQ(curve.GetKey(3).inSlope, 0.0f);
    // Key 1: slope to key 0 is 0 (guarded), to key 2 is -3, averaged.
    EXPECT_FLOAT_EQ(curve.GetKey(1).outSlope, -1.5f);
    // Key 2 mirrors this: -3 towards key 1 and a guarded 0 towards key 3 average to -1.5.
    EXPECT_FLOAT_EQ(curve.GetKey(2).outSlope, -1.5f);
}

TEST(CurveTangents, SmoothTangentNeedsTwoKeysAndAValidIndex)
{
    AnimationCurve curve = CurveOfKeys({ Keyframe(0, 0) });
    // A slope that smoothing would not produce here shows that a lone key is left as it was.
    curve.GetKey(0).outSlope = 5.0f;
    curve.SmoothTangentAt(0, 0.0f);
    EXPECT_EQ(curve.GetKey(0).outSlope, 5.0f);
    AnimationCurve two = CurveOfKeys({ Keyframe(0, 0), Keyframe(1, 1) });
    const AnimationCurve before = two;
    // Index 2 equals the key count, so it is the first index past the end.
    two.SmoothTangentAt(2, 0.0f);
    two.SmoothTangentAt(-1, 0.0f);
    EXPECT_TRUE(two == before);
}

TEST(CurveTangents, AddKeySmoothSmoothsTheNewKeyAndItsNeighbours)
{
    AnimationCurve curve = CurveOfKeys({ Keyframe(0, 0), Keyframe(2, 0), Keyframe(4, 8) });
    // The return value is the index at which the new key was inserted.
    EXPECT_EQ(curve.AddKeySmooth(1, 1), 1);
    ASSERT_EQ(curve.GetKeyCount(), 4);
    EXPECT_EQ(curve.GetKey(0).outSlope, 1.0f);        // (1 - 0) / 1
    EXPECT_EQ(curve.GetKey(1).outSlope, 0.0f);        // (1 + -1) / 2
    EXPECT_FLOAT_EQ(curve.GetKey(2).outSlope, 1.5f);  // (-1 + 4) / 2
    EXPECT_EQ(curve.GetKey(3).inSlope, 0.0f);         // not a neighbour: untouched
    // The cache must see the new tangents.
    EXPECT_NEAR(curve.Evaluate(1.0f), 1.0f, 1e-6f);
}

TEST(CurveTangents, AddKeySmoothAtAnExistingTimeChangesNothing)
{
    AnimationCurve curve = CurveOfKeys({ Keyframe(0, 0), Keyframe(1, 3) });
    const AnimationCurve before = curve;
    // The value 9 differs from the stored 3, so overwriting the existing key would be noticed as
    // well as inserting a second one.
    EXPECT_EQ(curve.AddKeySmooth(1, 9), -1);
    EXPECT_TRUE(curve == before);
}

TEST(CurveTangents, LinearTangentsJoinNeighboursWithStraightLines)
{
    AnimationCurve curve = CurveOfKeys({ Keyframe(0, 0), Keyframe(1, 2), Keyframe(3, -2) });
    curve.SetLinearTangents();
    // The segment slopes are (2 - 0) / 1 = 2 and (-2 - 2) / 2 = -2; the middle key takes a
    // different one on each side.
    EXPECT_EQ(curve.GetKey(0).outSlope, 2.0f);
    EXPECT_EQ(curve.GetKey(1).inSlope, 2.0f);
    EXPECT_EQ(curve.GetKey(1).outSlope, -2.0f);
    EXPECT_EQ(curve.GetKey(2).inSlope, -2.0f);
    // The outer sides of the end keys face no segment and keep their slope of 0.
    EXPECT_EQ(curve.GetKey(0).inSlope, 0.0f);
    EXPECT_EQ(curve.GetKey(2).outSlope, 0.0f);
    // Time 2 is halfway along the second segment, so a straight line passes through (2 + -2) / 2 =
    // 0.
    EXPECT_NEAR(curve.Evaluate(2.0f), 0.0f, 1e-5f);
}

TEST(CurveTangents, LinearTangentAtTheLastKeyHasNoSegmentAndChangesNothing)
{
    AnimationCurve curve = CurveOfKeys({ Keyframe(0, 0), Keyframe(1, 2) });
    const AnimationCurve before = curve;
    curve.SetLinearTangentAt(1);
    curve.SetLinearTangentAt(-1);
    EXPECT_TRUE(curve == before);
    // Index 0 does start a segment, which shows that the two calls above were ignored because of
    // their index.
    curve.SetLinearTangentAt(0);
    EXPECT_EQ(curve.GetKey(0).outSlope, 2.0f);
}
