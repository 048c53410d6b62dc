/*
 * Checks the functions through which scripts use animation curves: wrap modes, key access,
 * creation and comparison. Errors are raised on an exceptions object passed in, which the test
 * replaces with a recording one.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/Math/AnimationCurveScripting.h"
#include "Tests/Support/RecordingScriptingExceptions.h"

TEST(AnimationCurveScripting, WrapModesMapBothWays)
{
    // Only 0, 2 and 4 survive the round trip. The other values listed, such as 1, 5 or -1, are
    // stored as clamp and reported back as 8.
    const struct
    {
        int managed, stored, reported;
    } cases[] = { { 4, kWrapPingPong, 4 }, { 2, kWrapRepeat, 2 }, { 0, kWrapDefault, 0 }, { 1, kWrapClamp, 8 },
                  { 3, kWrapClamp, 8 }, { 8, kWrapClamp, 8 }, { 5, kWrapClamp, 8 }, { -1, kWrapClamp, 8 } };
    for (const auto& c : cases)
    {
        AnimationCurve curve;
        SetPreWrapModeFromScript(curve, c.managed);
        SetPostWrapModeFromScript(curve, c.managed);
        EXPECT_EQ(curve.GetPreInfinity(), c.stored) << c.managed;
        EXPECT_EQ(curve.GetPostInfinity(), c.stored) << c.managed;
        EXPECT_EQ(GetPreWrapModeForScript(curve), c.reported) << c.managed;
        EXPECT_EQ(GetPostWrapModeForScript(curve), c.reported) << c.managed;
    }
    EXPECT_EQ(WrapModeToScript(7), 8);
}

TEST(AnimationCurveScripting, GetKeyOutOfRangeRaisesTheIndexException)
{
    const Keyframe keys[] = { Keyframe(0, 1), Keyframe(1, 2) };
    AnimationCurve* curve = CreateAnimationCurve(keys, 2);
    ASSERT_NE(curve, nullptr);
    RecordingScriptingExceptions exceptions;
    EXPECT_EQ(GetKeyForScript(*curve, 1, exceptions).value, 2.0f);
    EXPECT_TRUE(exceptions.raised.empty());
    // The nearest invalid indices on either side of a curve with two keys.
    for (int index : { -1, 2 })
    {
        // Raising does not leave the function here, so a default key still comes back, with time
        // and value 0 and a weight of one third.
        const Keyframe key = GetKeyForScript(*curve, index, exceptions);
        EXPECT_EQ(key.time, 0.0f);
        EXPECT_EQ(key.value, 0.0f);
        EXPECT_FLOAT_EQ(key.inWeight, 1.0f / 3.0f);
    }
    ASSERT_EQ(exceptions.raised.size(), 2u);
    EXPECT_EQ(exceptions.raised[0].kind, "IndexOutOfRangeException");
    EXPECT_EQ(exceptions.raised[0].message, "GetKey");
    DestroyAnimationCurve(curve);
}

TEST(AnimationCurveScripting, CreateSortsAndEqualityHandlesMissingCurves)
{
    const Keyframe keys[] = { Keyframe(2, 1), Keyframe(1, 2), Keyframe(NAN, 0) };
    AnimationCurve* a = CreateAnimationCurve(keys, 3);
    AnimationCurve* b = CreateAnimationCurve(keys, 3);
    AnimationCurve* empty = CreateAnimationCurve(nullptr, 0);
    // The key with a NaN time is dropped and the other two are sorted, so time 1 comes first
    // although it was passed second.
    ASSERT_EQ(a->GetKeyCount(), 2);
    EXPECT_EQ(a->GetKey(0).time, 1.0f);
    EXPECT_TRUE(AnimationCurvesEqual(a, b));
    // Two missing curves are equal, but a missing one never equals an existing one.
    EXPECT_TRUE(AnimationCurvesEqual(nullptr, nullptr));
    EXPECT_FALSE(AnimationCurvesEqual(a, nullptr));
    EXPECT_FALSE(AnimationCurvesEqual(nullptr, a));
    EXPECT_FALSE(AnimationCurvesEqual(a, empty));
    DestroyAnimationCurve(a);
    DestroyAnimationCurve(b);
    DestroyAnimationCurve(empty);
}

TEST(AnimationCurveScripting, GetKeysRefersToTheCurveWithoutOwning)
{
    const Keyframe keys[] = { Keyframe(0, 1), Keyframe(1, 2) };
    AnimationCurve curve;
    curve.Assign(keys, 2);
    {
        dynamic_array<Keyframe> view(kMemDynamicArray);
        GetKeysForScript(curve, view);
        ASSERT_EQ(view.size(), 2u);
        // Same address, so nothing was copied; the view is valid only as long as the curve keeps
        // this storage.
        EXPECT_EQ(view.data(), curve.GetKeys().data());
        EXPECT_FALSE(view.owns_data());
    }
    // The view is gone and the keys are still there.
    EXPECT_EQ(curve.GetKey(1).value, 2.0f);
}
