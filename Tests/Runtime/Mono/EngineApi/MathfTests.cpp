// The scalar math every script relies on: rounding of halves, saturation, angle wrapping, the tolerance of
// Approximately and the critically damped follow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Corlib/String.h"
#include "Zorbel/Runtime.h"
#include "Zorbel/Api.h"

namespace
{
using Managed::OrvanEngine::Mathf;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Passed as the maximum speed, it leaves the damped follow without a speed limit.
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(MathfTest, RoundingTakesHalvesToEvenAndConversionsSaturate)
{
    // A half goes to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Values beyond the int32_t
    // range stop at its nearest end and NaN gives 0; a bare C++ cast would be undefined for these.
    const struct
    {
        float value;
        int32_t rounded;
    } rounds[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {-3.5f, -4}, {2.4999f, 2}, {0.5f, 0}, {1.5f, 2}, {-0.4f, 0},
        {3e9f, INT32_MAX}, {-3e9f, INT32_MIN}, {kNaN, 0}, {kInf, INT32_MAX}};
    for (const auto& r : rounds)
        EXPECT_EQ(Mathf::RoundToInt(r.value), r.rounded) << r.value;
    EXPECT_EQ(Mathf::Round(0.5f), 0.0f);
    EXPECT_EQ(Mathf::Round(-1.5f), -2.0f);
    EXPECT_EQ(Mathf::CeilToInt(1.2f), 2);
    EXPECT_EQ(Mathf::FloorToInt(-1.2f), -2);
    EXPECT_EQ(Mathf::CeilToInt(kNaN), 0);
    EXPECT_EQ(Mathf::FloorToInt(-1e20f), INT32_MIN);
}

TEST(MathfTest, SignsClampsAndInterpolations)
{
    // Sign never answers 0: both zeros count as positive, and NaN fails the comparison with zero
    // and falls to -1.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(kNaN), -1.0f);
    // NaN is neither below 0 nor above 1, so the clamp lets it through.
    EXPECT_TRUE(std::isnan(Mathf::Clamp01(kNaN)));
    // The factor is clamped to 0..1, so -3 and 7 give the two ends.
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, -3.0f), 2.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 7.0f), 4.0f);
    // Wrapping rounds down, so -1 becomes -1 + 360 = 359, where fmod would keep the minus sign.
    EXPECT_EQ(Mathf::Repeat(-1.0f, 360.0f), 359.0f);
    // The difference 10 - 350 = -340 wraps to 20, the shorter way round; the reverse gives -20.
    EXPECT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    // Half of the 20 degree step is added to 350, and the sum 360 is not wrapped back to 0.
    EXPECT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    // With length 2 the cycle is 4 long: 3 is on the way down, 4 - 3 = 1, and 5 is 1 into the next
    // rise.
    EXPECT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_EQ(Mathf::PingPong(5.0f, 2.0f), 1.0f);
    // Equal ends would divide by zero, so they give 0.
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 5.0f), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(0.0f, 10.0f, 15.0f), 1.0f);
    EXPECT_EQ(Mathf::Epsilon, 1.17549435e-38f);
}

TEST(MathfTest, ApproximatelyAndLogSpecialCases)
{
    // The tolerance is the larger of a millionth of the bigger magnitude and eight times Epsilon.
    // Near 1 a gap of 5e-7 passes. Against 0 the second term rules, about 9.4e-38, so 9e-38 passes
    // and 1e-37 does not.
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0000005f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-37f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 9e-38f));
    EXPECT_TRUE(std::isnan(Mathf::Log(5.0f, 1.0f)));
    EXPECT_TRUE(std::isnan(Mathf::Log(5.0f, 0.0f)));
    EXPECT_TRUE(std::isnan(Mathf::Log(5.0f, kInf)));
    EXPECT_EQ(Mathf::Log(8.0f, 2.0f), 3.0f);
    // A value of 1 is the exception to the NaN rule for base 0: 0 divided by minus infinity is -0,
    // which compares equal to 0.
    EXPECT_EQ(Mathf::Log(1.0f, 0.0f), static_cast<float>(std::log(1.0) / std::log(0.0)));
    // The sine is taken in double and then narrowed, which can differ in the last bit from a float
    // sine.
    EXPECT_EQ(Mathf::Sin(1.0f), static_cast<float>(std::sin(1.0)));
}

TEST(MathfTest, SmoothDampApproachesWithoutPassingTheTargetAndSnapsOnOvershoot)
{
    float velocity = 0.0f;
    float value = 0.0f;
    float previous = 0.0f;
    // 200 steps of 0.02 cover 4 seconds, over thirteen times the smoothing time of 0.3. The
    // velocity is carried from step to step by reference, so the caller must keep it between
    // calls.
    for (int step = 0; step < 200; ++step)
    {
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, kInf, 0.02f);
        ASSERT_GE(value, previous);
        ASSERT_LE(value, 10.0f);
        previous = value;
    }
    EXPECT_GT(value, 9.9f);
    // A fast start overshoots: the result snaps to the target and the velocity follows the snap.
    float fast = 100.0f;
    EXPECT_EQ(Mathf::SmoothDamp(0.0f, 1.0f, fast, 1.0f, kInf, 1.0f), 1.0f);
    EXPECT_EQ(fast, 0.0f);
    float angleVelocity = 0.0f;
    // The short way from 350 to 10 leads up through 360, so the first step must rise above 350.
    const float angle = Mathf::SmoothDampAngle(350.0f, 10.0f, angleVelocity, 0.3f, kInf, 0.02f);
    EXPECT_GT(angle, 350.0f);
}
}  // namespace

namespace
{
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;
using Managed::OrvanEngine::Vector4;

TEST(VectorTest, NormalisingEqualityHashesAndIndexers)
{
    EXPECT_TRUE((Vector2{3.0f, 4.0f}.get_normalized().Equals(Vector2{0.6f, 0.8f})));
    // A length of 1e-5 is too small to normalise and gives zero, not a unit vector.
    EXPECT_TRUE((Vector3{1e-5f, 0.0f, 0.0f}.get_normalized().Equals(Vector3{0.0f, 0.0f, 0.0f})));
    EXPECT_TRUE((Vector2{1e-5f, 0.0f}.get_normalized().Equals(Vector2{0.0f, 0.0f})));
    const Vector3 a{1.0f, 2.0f, 3.0f};
    const Vector3 b{1.0f + 1e-6f, 2.0f, 3.0f};
    // The operator accepts a difference of about 1e-6 and Equals does not; with NaN it is the
    // other way round, as the next checks show.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a.Equals(b));
    const Vector3 nan{kNaN, 0.0f, 0.0f};
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    EXPECT_TRUE(nan.Equals(nan));
    // Projecting onto a zero vector would divide by a zero length, so it answers zero.
    EXPECT_TRUE(Vector3::Project(a, Vector3::get_zero()).Equals(Vector3::get_zero()));

    EXPECT_EQ((Vector3{0.0f, -0.0f, 0.0f}.GetHashCode()), 0);
    // 0x3F800000 is the bit pattern of 1.0f. Each component is shifted differently before being
    // combined, so their order affects the hash.
    EXPECT_EQ((Vector2{1.0f, 1.0f}.GetHashCode()), 0x3F800000 ^ (0x3F800000 << 2));
    // The pattern is made signed before the shift, so the sign bit of -1.0f is copied downwards;
    // an unsigned shift would give another hash.
    EXPECT_EQ((Vector3{0.0f, 0.0f, -1.0f}.GetHashCode()), static_cast<int32_t>(0xBF800000u) >> 2);
    EXPECT_EQ((Vector4{0.0f, 0.0f, 0.0f, 1.0f}.GetHashCode()), 0x3F800000 >> 1);

    Vector4 four{1.0f, 2.0f, 3.0f, 4.0f};
    EXPECT_EQ(four[3], 4.0f);
    Vector3 three = a;
    try
    {
        // The index must be refused before the write: the failure line runs only if nothing was
        // raised, and the last check shows the vector unchanged.
        three[3] = 9.0f;
        ADD_FAILURE() << "index 3 of a Vector3 did not raise";
    }
    catch (const zorbel::ManagedException& e)
    {
        EXPECT_EQ(static_cast<Managed::System::Exception*>(e.Get())->get_Message()->ToUtf8(), Vector3::kIndexMessage);
    }
    EXPECT_TRUE(three.Equals(a));
}

TEST(VectorTest, ConversionsDropOrZeroTheMissingComponents)
{
    const Vector3 v{1.0f, 2.0f, 3.0f};
    EXPECT_TRUE(Vector2::FromVector3(v).Equals(Vector2{1.0f, 2.0f}));
    EXPECT_TRUE((Vector2{1.0f, 2.0f}.ToVector3().Equals(Vector3{1.0f, 2.0f, 0.0f})));
    EXPECT_TRUE(Vector4::FromVector3(v).Equals(Vector4{1.0f, 2.0f, 3.0f, 0.0f}));
    EXPECT_TRUE(Vector4::FromVector2(Vector2{1.0f, 2.0f}).Equals(Vector4{1.0f, 2.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Vector3::Length(Vector3{2.0f, 3.0f, 6.0f}), 7.0f);
    EXPECT_EQ((Vector4{1.0f, 2.0f, 2.0f, 4.0f}.get_squaredLength()), 25.0f);
    // The length is 50, so each component is scaled by 5 / 50. The next vector is about 3.74 long,
    // within the limit, and stays as it is.
    EXPECT_TRUE(Vector3::ClampLength(Vector3{0.0f, 30.0f, 40.0f}, 5.0f).Equals(Vector3{0.0f, 3.0f, 4.0f}));
    EXPECT_TRUE(Vector3::ClampLength(v, 5.0f).Equals(v));
}

// Scripts and the engine reach the members by name as well, through the class tables.
const zorbel::Method* MethodNamed(const char* ns, const char* cls, const char* name, int32_t params)
{
    const zorbel::Class* klass = zorbel::ClassFromName(&Managed::OrvanEngine::CoreModuleImage(), ns, cls);
    zorbel::Iter iter = nullptr;
    // An unknown class ends the loop at once and gives null. Overloads are told apart by parameter
    // count only, so the first match wins.
    while (const zorbel::Method* m = klass ? zorbel::NextMethod(klass, &iter) : nullptr)
        if (std::string(zorbel::MethodName(m)) == name && zorbel::MethodParamCount(m) == params)
            return m;
    return nullptr;
}

TEST(VectorTest, ConstructorsAndScalarMathAreReachableByName)
{
    const zorbel::Method* twoFloats = MethodNamed("OrvanEngine", "Vector3", ".ctor", 2);
    ASSERT_NE(twoFloats, nullptr);
    // Starting from nines shows that the two-argument constructor writes z as 0 and does not leave
    // it alone.
    Vector3 made{9.0f, 9.0f, 9.0f};
    float x = 1.0f;
    float y = 2.0f;
    void* args[] = {&x, &y};
    zorbel::Object* exc = nullptr;
    // For a value type the instance pointer is the struct itself, so the constructor fills made in
    // place. The arguments are passed as pointers to their values.
    zorbel::Invoke(twoFloats, &made, args, &exc);
    EXPECT_EQ(exc, nullptr);
    EXPECT_TRUE(made.Equals(Vector3{1.0f, 2.0f, 0.0f}));

    const zorbel::Method* round = MethodNamed("OrvanEngine", "Mathf", "RoundToInt", 1);
    ASSERT_NE(round, nullptr);
    float half = -3.5f;
    void* roundArgs[] = {&half};
    // A static method takes no instance, and its int result comes back boxed.
    EXPECT_EQ(zorbel::UnboxAs<int32_t>(zorbel::Invoke(round, nullptr, roundArgs, &exc)), -4);
}

TEST(VectorTest, TextFormsShowEachComponentWithOneDecimal)
{
    EXPECT_EQ((Vector2{1.0f, -2.5f}.ToString()->ToUtf8()), "(1.0, -2.5)");
    EXPECT_EQ((Vector3{3.0f, 4.56f, -7.0f}.ToString()->ToUtf8()), "(3.0, 4.6, -7.0)");
    EXPECT_EQ((Vector4{1.0f, 2.0f, 3.0f, std::nanf("")}.ToString()->ToUtf8()), "(1.0, 2.0, 3.0, NaN)");
    // Large values are written out in full, without an exponent, and still carry one decimal.
    EXPECT_EQ((Vector3{kInf, 0.0f, 1e6f}.ToString()->ToUtf8()), "(Infinity, 0.0, 1000000.0)");

    const zorbel::Method* text = MethodNamed("OrvanEngine", "Vector2", "ToString", 0);
    ASSERT_NE(text, nullptr);
    Vector2 value{0.5f, 8.0f};
    zorbel::Object* exc = nullptr;
    zorbel::Object* result = zorbel::Invoke(text, &value, nullptr, &exc);
    EXPECT_EQ(exc, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(static_cast<Managed::System::String*>(result)->ToUtf8(), "(0.5, 8.0)");
}

TEST(VectorTest, SmoothDampNeverPassesTheTarget)
{
    Vector3 velocity{};
    Vector3 value{};
    const Vector3 target{10.0f, 0.0f, 0.0f};
    for (int step = 0; step < 200; ++step)
    {
        value = Vector3::SmoothDamp(value, target, velocity, 0.3f, kInf, 0.02f);
        // Checked after each step, since a brief overshoot would no longer show in the final
        // value.
        ASSERT_LE(value.x, 10.0f);
    }
    EXPECT_GT(value.x, 9.9f);
}
}  // namespace
