/*
 * Checks the managed gradient, curve, quaternion, bounds, matrix and Mathf types against known
 * numbers and against the native code behind them. The gradient and curve tests build managed
 * objects and cast m_Ptr to reach the native side, either to set it up or to read what was stored.
 * They finish by calling Finalize themselves, after which a further call on the object must raise.
 * The quaternion, matrix and colour checks mainly call static helpers and compare the results,
 * with a small tolerance where rounding is expected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Curves.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Managed::OrvanEngine::AnimationCurve;
using Managed::OrvanEngine::Bounds;
using Managed::OrvanEngine::Color;
using Managed::OrvanEngine::Gradient;
using Managed::OrvanEngine::Keyframe;
using Managed::OrvanEngine::Mathf;
using Managed::OrvanEngine::Matrix4x4;
using Managed::OrvanEngine::Quaternion;
using Managed::OrvanEngine::Vector3;
using Managed::OrvanEngine::WrapMode;
using zorbel::Ref;
using KeyArray = Managed::System::Array<Keyframe>;

// The closing one-third values are the weights; the curve test reads m_InWeight back to see that
// it survives the trip through the native curve.
Keyframe Key(float time, float value)
{
    return Keyframe{time, value, 0.0f, 0.0f, 0, 1.0f / 3.0f, 1.0f / 3.0f};
}

// An empty vector gives an array of length 0, not null, and the curve test uses that to clear a
// curve.
Ref<KeyArray> Keys(const std::vector<Keyframe>& keys)
{
    Ref<KeyArray> array = KeyArray::New(static_cast<int32_t>(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i)
        array[static_cast<int32_t>(i)] = keys[i];
    return array;
}

// Compares component by component, so q and -q count as different even though they describe the
// same rotation.
void ExpectQuaternion(const Quaternion& q, float x, float y, float z, float w)
{
    EXPECT_NEAR(q.x, x, 1e-5f);
    EXPECT_NEAR(q.y, y, 1e-5f);
    EXPECT_NEAR(q.z, z, 1e-5f);
    EXPECT_NEAR(q.w, w, 1e-5f);
}

using MathBindingTest = BindingTest;

TEST_F(MathBindingTest, GradientsEvaluateClampedTimeAndCompareByKeys)
{
    Ref<Gradient> gradient = zorbel::New<Gradient>();
    auto* native = reinterpret_cast<::Gradient*>(gradient->m_Ptr.value);
    // Red at 0 fades to blue at 1, so the middle has about 0.5 of each.
    const GradientColorKey colors[] = {{ColorRGBAf(1.0f, 0.0f, 0.0f), 0.0f}, {ColorRGBAf(0.0f, 0.0f, 1.0f), 1.0f}};
    native->SetColorKeys(colors, 2);
    const Color middle = gradient->Evaluate(0.5f);
    EXPECT_NEAR(middle.r, 0.5f, 1e-3f);
    EXPECT_NEAR(middle.b, 0.5f, 1e-3f);
    const Color start = gradient->Evaluate(0.0f);
    // Times outside 0 to 1 are clamped: -1 gives the colour at 0, and 2 gives the colour at 1.
    const Color before = gradient->Evaluate(-1.0f);
    const Color after = gradient->Evaluate(2.0f);
    const Color end = gradient->Evaluate(1.0f);
    EXPECT_EQ(before.r, start.r);
    EXPECT_EQ(after.b, end.b);
    EXPECT_EQ(end.b, 1.0f);

    Ref<Gradient> plain = zorbel::New<Gradient>();
    EXPECT_TRUE(gradient->Equals(Ref<Managed::System::Object>(gradient)));
    EXPECT_FALSE(gradient->Equals(Ref<Managed::System::Object>(plain)));
    Ref<Gradient> other = zorbel::New<Gradient>();
    // Two separate gradients with the same default keys are equal, so the comparison goes by
    // content and not by identity.
    EXPECT_TRUE(plain->Equals(Ref<Managed::System::Object>(other)));
    // The collector runs finalisers only when the host asks; these tests free the native sides themselves.
    for (const Ref<Gradient>& g : {gradient, plain, other})
        g->Finalize();
    // Once finalised, the object has no native side, and a call on it raises instead of using
    // freed memory.
    EXPECT_EQ(Raised([&] { plain->Evaluate(0.0f); }), "ArgumentNullException: Value cannot be null.(_orvan_self)");
}

TEST_F(MathBindingTest, CurvesKeepFiniteSortedKeysAndRefuseBadIndices)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The keys come unsorted and one has a NaN time. That key is dropped and the others are
    // ordered by time, leaving 0 and 1.
    Ref<AnimationCurve> curve = zorbel::New<AnimationCurve>(Keys({Key(1.0f, 10.0f), Key(nan, 5.0f), Key(0.0f, 0.0f)}));
    ASSERT_EQ(curve->get_length(), 2);
    EXPECT_EQ(curve->get_Item(0).m_Time, 0.0f);
    EXPECT_EQ(curve->get_Item(1).m_Value, 10.0f);
    // Halfway between the values 0 and 10 a curve should be near 5; the wide tolerance leaves the
    // exact shape open.
    EXPECT_NEAR(curve->Evaluate(0.5f), 5.0f, 2.0f);
    // The curve has two keys, so -1 and 2 are the closest indices outside the range.
    for (int32_t index : {-1, 2})
        EXPECT_EQ(Raised([&] { curve->get_Item(index); }), "IndexOutOfRangeException: GetKey") << index;

    // AddKey returns the sorted position: 0.5 falls between 0 and 1 and gets index 1. A second key
    // at the same time is refused with -1, whatever its value.
    EXPECT_EQ(curve->AddKey(0.5f, 3.0f), 1);
    EXPECT_EQ(curve->AddKey(0.5f, 4.0f), -1);
    // The times are now 0, 0.5 and 1, so a key at 2 lands at index 3.
    EXPECT_EQ(curve->AddKey(Key(2.0f, 1.0f)), 3);
    EXPECT_EQ(curve->AddKey(Key(2.0f, 1.0f)), -1);
    Ref<KeyArray> keys = curve->get_keys();
    ASSERT_TRUE(keys);
    EXPECT_STREQ(zorbel::ClassName(zorbel::ObjectClass(keys.Object())), "Keyframe[]");
    ASSERT_EQ(keys->Length(), 4);
    EXPECT_EQ(keys[3].m_Time, 2.0f);
    EXPECT_EQ(keys[1].m_InWeight, 1.0f / 3.0f);

    curve->set_keys(Keys({}));
    EXPECT_EQ(curve->get_length(), 0);
    EXPECT_EQ(curve->get_keys()->Length(), 0);

    auto* native = reinterpret_cast<::AnimationCurve*>(curve->m_Ptr.value);
    // Pairs each managed wrap mode with the number the native curve stores. 0, 2 and 4 become 3, 1
    // and 0; the other values tried, including the negative one, become 2.
    const struct
    {
        int32_t managed;
        int stored;
    } wraps[] = {{0, 3}, {1, 2}, {2, 1}, {3, 2}, {4, 0}, {8, 2}, {-1, 2}};
    for (const auto& w : wraps)
    {
        curve->set_preWrapMode(static_cast<WrapMode>(w.managed));
        curve->set_postWrapMode(static_cast<WrapMode>(w.managed));
        EXPECT_EQ(native->GetPreInfinity(), w.stored) << w.managed;
        EXPECT_EQ(native->GetPostInfinity(), w.stored) << w.managed;
    }
    Ref<AnimationCurve> copy = zorbel::New<AnimationCurve>(Keys({Key(0.0f, 1.0f)}));
    Ref<AnimationCurve> same = zorbel::New<AnimationCurve>(Keys({Key(0.0f, 1.0f)}));
    EXPECT_TRUE(copy->Equals(Ref<Managed::System::Object>(same)));
    // The first curve was emptied above, so its keys differ from the single key here.
    EXPECT_FALSE(copy->Equals(Ref<Managed::System::Object>(curve)));
    for (const Ref<AnimationCurve>& c : {curve, copy, same})
        c->Finalize();
    EXPECT_EQ(Raised([&] { curve->get_length(); }), "ArgumentNullException: Value cannot be null.(_orvan_self)");
}

TEST_F(MathBindingTest, QuaternionHelpersKeepTheirThresholdsAndFallBacks)
{
    // Only x, y and z change sign and nothing is divided by the length, so an input that is not
    // normalised comes back at the same scale.
    ExpectQuaternion(Quaternion::Inverse({1.0f, 2.0f, 3.0f, 4.0f}), -1.0f, -2.0f, -3.0f, 4.0f);
    // An axis of length zero gives the identity rotation.
    ExpectQuaternion(Quaternion::AngleAxis(90.0f, {0.0f, 0.0f, 0.0f}), 0.0f, 0.0f, 0.0f, 1.0f);
    // The axis is normalised first: a length of 2 still gives z = sin(90°) = 1.
    ExpectQuaternion(Quaternion::AngleAxis(180.0f, {0.0f, 0.0f, 2.0f}), 0.0f, 0.0f, 1.0f, std::cos(3.14159265f * 0.5f));
    // The factor 2 is clamped to 1, so the result is the end rotation and does not overshoot.
    ExpectQuaternion(Quaternion::Slerp({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, 2.0f), 0.0f, 1.0f, 0.0f, 0.0f);

    const Vector3 euler{0.1f, 0.2f, 0.3f};
    const Vector3 back = Quaternion::Internal_ToEulerRad(Quaternion::Internal_FromEulerRad(euler));
    EXPECT_NEAR(back.x, 0.1f, 1e-5f);
    EXPECT_NEAR(back.y, 0.2f, 1e-5f);
    EXPECT_NEAR(back.z, 0.3f, 1e-5f);
    // A zero quaternion cannot be normalised, yet the angles must come out as 0 and not as NaN.
    const Vector3 fromZero = Quaternion::Internal_ToEulerRad({0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(fromZero.x, 0.0f);
    EXPECT_EQ(fromZero.z, 0.0f);

    // Forward is parallel to up, so the usual cross product gives no right axis. The expected
    // result is a turn of -90° about x, which takes +z to +y.
    ExpectQuaternion(Quaternion::LookRotation({0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}), -std::sqrt(0.5f), 0.0f, 0.0f, std::sqrt(0.5f));
    orvan::test::LogCapture log;
    // A zero direction falls back to identity and logs exactly one message.
    ExpectQuaternion(Quaternion::LookRotation({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}), 0.0f, 0.0f, 0.0f, 1.0f);
    ASSERT_EQ(log.Messages(), std::vector<std::string>{"Look rotation viewing vector is zero"});
    EXPECT_EQ(log.Entries()[0].mode, 4);
}

TEST_F(MathBindingTest, BoundsMatricesGammaAndNoise)
{
    // Centre 1 and extents 1 span 0 to 2 on each axis. The point (2, 0, 1) lies on the surface and
    // counts as inside; 2.1 does not.
    Bounds box{{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
    EXPECT_TRUE(box.Contains({2.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(box.Contains({2.1f, 1.0f, 1.0f}));

    // Scales by 2, 4 and 8 and moves x by 6. The inverse therefore has 1/2 and 1/8 on the
    // diagonal, and -6/2 = -3 as its x translation.
    Matrix4x4 scale{};
    scale.m00 = 2.0f;
    scale.m11 = 4.0f;
    scale.m22 = 8.0f;
    scale.m33 = 1.0f;
    scale.m03 = 6.0f;
    const Matrix4x4 inverse = scale.get_inverse();
    EXPECT_FLOAT_EQ(inverse.m00, 0.5f);
    EXPECT_FLOAT_EQ(inverse.m22, 0.125f);
    EXPECT_FLOAT_EQ(inverse.m03, -3.0f);
    // The width is 2, so m00 is 2/2 = 1; m33 stays 1 because the projection has no perspective
    // divide.
    const Matrix4x4 ortho = Matrix4x4::Ortho(-1.0f, 1.0f, -1.0f, 1.0f, 0.0f, 2.0f);
    EXPECT_FLOAT_EQ(ortho.m00, 1.0f);
    EXPECT_FLOAT_EQ(ortho.m33, 1.0f);

    // Covers each branch of the conversion: 0.04 is in the linear part and is divided by 12.92,
    // 0.5 uses ((0.5 + 0.055) / 1.055)^2.4, and 2, above the normal range, uses a plain power of
    // 2.2.
    const struct
    {
        float in;
        float out;
    } gamma[] = {{0.0f, 0.0f}, {0.04f, 0.04f / 12.92f}, {0.5f, std::pow(0.555f / 1.055f, 2.4f)}, {1.0f, 1.0f},
        {2.0f, std::pow(2.0f, 2.2f)}};
    for (const auto& g : gamma)
        EXPECT_FLOAT_EQ(Mathf::GammaToLinearSpace(g.in), g.out) << g.in;
    // Stricter than the loop, which allows a few units of rounding: white has to stay exactly 1.
    EXPECT_EQ(Mathf::GammaToLinearSpace(1.0f), 1.0f);
    // The managed noise is the native value shifted by 0.69 and divided by 1.483.
    EXPECT_FLOAT_EQ(Mathf::PerlinNoise(0.3f, 1.7f), (PerlinNoise2D(0.3f, 1.7f) + 0.69f) / 1.483f);
}
}
