// The managed value types scripts do rotation and colour arithmetic with: quaternion products, point rotation,
// degree conversion and the dot-product equality; colour lerps, byte conversion and equality; keyframe accessors.
// Conversions that go through the engine run over the real managed runtime and the engine's bindings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Managed/Engine/CoreModule/Curves.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"

namespace
{
using Managed::OrvanEngine::Color;
using Managed::OrvanEngine::Color32;
using Managed::OrvanEngine::Keyframe;
using Managed::OrvanEngine::Quaternion;
using Managed::OrvanEngine::Vector3;
constexpr float kRotationNaN = std::numeric_limits<float>::quiet_NaN();

// A tolerance of 0 demands exact equality, which some callers rely on for results that floats hold
// exactly. A NaN component fails at every tolerance.
void ExpectNearVector(const Vector3& v, float x, float y, float z, float tolerance)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

using RotationValueTest = BindingTest;

TEST(QuaternionValueTest, EqualityIsByDotSoOppositeSignsDiffer)
{
    // A quarter turn about y: sin 45° and cos 45° are both about 0.7071, so the dot of q with
    // itself is 0.5 + 0.5 = 1.
    const Quaternion q{0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)};
    const Quaternion negated{-q.x, -q.y, -q.z, -q.w};
    // The threshold lies between the two w cases: a dot of 0.999998 is unequal, 0.9999995 is
    // equal. Against the identity only w enters the dot, which is why a z of 0.0005 goes
    // unnoticed. A NaN makes the dot NaN, and no comparison with it holds.
    const struct
    {
        Quaternion a;
        Quaternion b;
        bool equal;
    } cases[] = {
        {q, q, true},
        {q, negated, false},  // the same rotation, but the dot is -1
        {Quaternion::get_identity(), {0.0f, 0.0f, 0.0005f, 1.0f}, true},  // dot 1 within the threshold
        {Quaternion::get_identity(), {0.0f, 0.0f, 0.0f, 0.999998f}, false},
        {Quaternion::get_identity(), {0.0f, 0.0f, 0.0f, 0.9999995f}, true},
        {Quaternion::get_identity(), {kRotationNaN, 0.0f, 0.0f, 1.0f}, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.a == c.b, c.equal) << c.b.x << " " << c.b.y << " " << c.b.z << " " << c.b.w;
        // Inequality has to be the exact complement, the NaN case included, where a separately
        // written comparison could easily answer false for both operators.
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
    // Equals is exact per component, NaN equal to NaN.
    EXPECT_FALSE(Quaternion::get_identity().Equals({0.0f, 0.0f, 0.0005f, 1.0f}));
    EXPECT_TRUE((Quaternion{kRotationNaN, 0, 0, 1}).Equals({kRotationNaN, 0, 0, 1}));
    // Negative and positive zero differ in their bits but compare equal, so the hash must not be
    // taken from the raw bits of -0.
    EXPECT_EQ((Quaternion{0.0f, -0.0f, 0.0f, 1.0f}).GetHashCode(), Quaternion::get_identity().GetHashCode());
    int32_t one = 0;
    const float oneF = 1.0f;
    // Copying the bytes gives the bit pattern of 1.0f, 0x3F800000, without breaking the aliasing
    // rules.
    std::memcpy(&one, &oneF, sizeof(one));
    // The four terms are 0x3F800000, 0xFE000000, 0x0FE00000 and 0x1FC00000, which combine to
    // 0xD1A00000. The left shift pushes its top bits out of the 32-bit word.
    EXPECT_EQ((Quaternion{1.0f, 1.0f, 1.0f, 1.0f}).GetHashCode(), one ^ (one << 2) ^ (one >> 2) ^ (one >> 1));
}

TEST(QuaternionValueTest, ProductComposesAndRotatePointDoesNotNormalise)
{
    const Quaternion quarterY{0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)};
    // Two quarter turns make a half turn: y = 2 * 0.7071 * 0.7071 = 1 and w = 0.5 - 0.5 = 0. The
    // square root is rounded, hence the tolerance.
    const Quaternion halfY = quarterY * quarterY;
    EXPECT_NEAR(halfY.y, 1.0f, 1e-6f);
    EXPECT_NEAR(halfY.w, 0.0f, 1e-6f);
    // Not commutative: i*j = k but j*i = -k.
    const Quaternion i{1, 0, 0, 0};
    const Quaternion j{0, 1, 0, 0};
    EXPECT_TRUE((i * j).Equals({0, 0, 1, 0}));
    EXPECT_TRUE((j * i).Equals({0, 0, -1, 0}));

    // The rotation formula assumes unit length and never divides by it. For a point on x the
    // result is x' = 1 - 2(y² + z²), so the quarter turn gives 1 - 2 * 0.5 = 0, while a z of 2
    // gives 1 - 2 * 4 = -7.
    ExpectNearVector(Quaternion::RotatePoint(quarterY, {1.0f, 0.0f, 0.0f}), 0.0f, 0.0f, -1.0f, 1e-6f);
    ExpectNearVector(Quaternion::RotatePoint(Quaternion::get_identity(), {1.0f, 2.0f, 3.0f}), 1.0f, 2.0f, 3.0f, 0.0f);
    // A quaternion of length 2 about z: the point is scaled by 4 as well as turned half way round.
    ExpectNearVector(Quaternion::RotatePoint({0.0f, 0.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 0.0f}), -7.0f, 0.0f, 0.0f, 1e-6f);
}

// An angle gains 360 when it is below a small negative limit and loses 360 when it is above 360
// plus that same limit. The cases place the limit between -0.01 and -0.005, so tiny negative
// angles stay as they are. With a single correction -400 becomes -40 and 720 becomes 360, so the
// result is not guaranteed to lie within 0 to 360.
TEST(QuaternionValueTest, MakeEulerPositiveCorrectsEachAngleAtMostOnce)
{
    const struct
    {
        float in;
        float out;
    } angles[] = {{-0.01f, 359.99f}, {-0.005f, -0.005f}, {359.99f, 359.99f}, {359.995f, -0.005f}, {0.0f, 0.0f},
        {-400.0f, -40.0f}, {720.0f, 360.0f}, {90.0f, 90.0f}};
    for (const auto& a : angles)
    {
        const Vector3 out = Quaternion::MakeEulerPositive({a.in, a.in, a.in});
        EXPECT_NEAR(out.x, a.out, 1e-3f) << a.in;
        // All three inputs are the same, so exact equality shows that each axis follows the same
        // rule.
        EXPECT_EQ(out.x, out.y);
        EXPECT_EQ(out.y, out.z);
    }
    // Each component is corrected on its own: -90 + 360 = 270, 10 is left alone, and 360 - 360 =
    // 0. These values are exact in floats, so no tolerance is given.
    const Vector3 mixed = Quaternion::MakeEulerPositive({-90.0f, 10.0f, 360.0f});
    ExpectNearVector(mixed, 270.0f, 10.0f, 0.0f, 0.0f);
}

TEST_F(RotationValueTest, DegreesRoundTripThroughTheEngineConversions)
{
    // The dot-based operator absorbs the rounding of the conversion; the exact Equals could fail
    // here.
    EXPECT_TRUE(Quaternion::FromEulerDegrees(0.0f, 0.0f, 0.0f) == Quaternion::get_identity());
    EXPECT_TRUE(Quaternion::FromEulerDegrees(Vector3{0.0f, 90.0f, 0.0f}) ==
                (Quaternion{0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)}));
    // Angles come back in the positive form, so -90 returns as 270, but -0.001 keeps its sign
    // because it is within the allowance for small negative angles.
    const struct
    {
        Vector3 in;
        Vector3 out;
    } rotations[] = {{{10.0f, 20.0f, 30.0f}, {10.0f, 20.0f, 30.0f}}, {{0.0f, -90.0f, 0.0f}, {0.0f, 270.0f, 0.0f}},
        {{0.0f, 0.0f, -0.001f}, {0.0f, 0.0f, -0.001f}}, {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}};
    for (const auto& r : rotations)
    {
        // Failures are reported from inside ExpectNearVector, so the trace adds the y input of the
        // case that was running.
        SCOPED_TRACE(r.in.y);
        ExpectNearVector(Quaternion::FromEulerDegrees(r.in).get_eulerDegrees(), r.out.x, r.out.y, r.out.z, 1e-3f);
    }
    EXPECT_TRUE(Quaternion::LookRotation({0.0f, 0.0f, 1.0f}) == Quaternion::get_identity());
}

TEST(ColourValueTest, ToColor32TruncatesClampedChannelsAndNaNGivesZero)
{
    // Truncation shows in 0.5 * 255 = 127.5 giving 127 and 0.999 * 255 = 254.7 giving 254, where
    // rounding would give 128 and 255. Clamping comes first, so infinity ends at 255. NaN needs a
    // defined answer of its own, since converting it straight to an integer is undefined in C++.
    const struct
    {
        float channel;
        uint8_t byte;
    } channels[] = {{0.5f, 127}, {0.999f, 254}, {1.0f, 255}, {1.2f, 255}, {-0.3f, 0}, {0.0f, 0}, {kRotationNaN, 0},
        {std::numeric_limits<float>::infinity(), 255}};
    for (const auto& c : channels)
    {
        const Color32 bytes = Color{c.channel, c.channel, c.channel, c.channel}.ToColor32();
        EXPECT_EQ(bytes.r, c.byte) << c.channel;
        EXPECT_EQ(bytes.a, c.byte) << c.channel;
    }
    // A different value in each channel catches swapped channels, which the equal channels above
    // cannot show.
    const Color32 mixed = Color{0.5f, 1.2f, -0.3f, 1.0f}.ToColor32();
    EXPECT_EQ(mixed.r, 127);
    EXPECT_EQ(mixed.g, 255);
    EXPECT_EQ(mixed.b, 0);
    EXPECT_EQ(mixed.a, 255);
    EXPECT_TRUE((Color32{255, 0, 128, 255}.ToColor().Equals({1.0f, 0.0f, 0.501960814f, 1.0f})));
    // Little-endian packing: r is the low byte of the word.
    uint32_t word = 0;
    const Color32 packed{0x11, 0x22, 0x33, 0x44};
    std::memcpy(&word, &packed, sizeof(word));
    EXPECT_EQ(word, 0x44332211u);
}

TEST(ColourValueTest, LerpsProductsAndTheTwoEqualities)
{
    Color rgb{};
    rgb.ctor(0.25f, 0.5f, 0.75f);
    EXPECT_TRUE(rgb.Equals({0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_TRUE(Color::Lerp(Color::get_black(), Color::get_white(), 2.0f).Equals(Color::get_white()));
    // Without the clamp each colour channel is 0 + (1 - 0) * 2 = 2. Alpha stays 1 because both
    // ends already have it.
    EXPECT_TRUE(Color::LerpUnclamped(Color::get_black(), Color::get_white(), 2.0f).Equals({2.0f, 2.0f, 2.0f, 1.0f}));
    EXPECT_TRUE(Color::Lerp(Color::get_clear(), Color::get_white(), 0.5f).Equals({0.5f, 0.5f, 0.5f, 0.5f}));
    // The scalar product scales alpha along with the colour: 0.5 * 2 = 1.
    EXPECT_TRUE((Color{0.5f, 0.5f, 0.5f, 0.5f} * 2.0f).Equals(Color::get_white()));
    EXPECT_TRUE((Color::get_yellow() * Color::get_red()).Equals({1.0f, 0.0f, 0.0f, 1.0f}));

    // The operator tolerates a difference of 1e-6 in green, while Equals compares exactly and
    // rejects it.
    const Color near{1.0f, 1e-6f, 0.0f, 1.0f};
    EXPECT_TRUE(near == Color::get_red());
    EXPECT_FALSE(near.Equals(Color::get_red()));
    EXPECT_TRUE(near != Color::get_green());
    EXPECT_EQ(Color::get_red().GetHashCode(), Color::get_red().ToVector4().GetHashCode());
}

TEST_F(RotationValueTest, LinearColourKeepsAlpha)
{
    // Red takes the power branch of the sRGB curve, with (0.5 + 0.055) / 1.055 as its base. Green
    // at 0.04 is just below the 0.04045 switch and takes the straight part. Alpha has the same 0.5
    // as red but must come back unconverted.
    const Color linear = Color{0.5f, 0.04f, 1.0f, 0.5f}.get_linear();
    EXPECT_FLOAT_EQ(linear.r, std::pow(0.555f / 1.055f, 2.4f));
    EXPECT_FLOAT_EQ(linear.g, 0.04f / 12.92f);
    EXPECT_EQ(linear.b, 1.0f);
    EXPECT_EQ(linear.a, 0.5f);
}

TEST(KeyframeValueTest, ShortFormsZeroTheRestAndAccessorsReachTheirFields)
{
    // Filling every field with 9 makes any field the constructor fails to reset show up.
    Keyframe key{9.0f, 9.0f, 9.0f, 9.0f, 9, 9.0f, 9.0f};
    key.ctor(1.5f, 2.0f);
    EXPECT_EQ(key.m_Value, 2.0f);
    EXPECT_EQ(key.m_InTangent, 0.0f);
    EXPECT_EQ(key.m_WeightedMode, 0);
    EXPECT_EQ(key.m_InWeight, 0.0f);
    EXPECT_EQ(key.m_OutWeight, 0.0f);
    key.set_time(3.0f);
    key.set_inSlope(4.0f);
    key.set_outSlope(5.0f);
    EXPECT_EQ(key.get_time(), 3.0f);
    EXPECT_EQ(key.m_InTangent, 4.0f);
    EXPECT_EQ(key.m_OutTangent, 5.0f);
    key.ctor(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_TRUE(key.m_OutTangent == 4.0f && key.m_InWeight == 0.0f && key.m_WeightedMode == 0);
    // Four floats come before the weighted mode, 4 * 4 = 16 bytes. The mode and the in weight add
    // 8 more, which puts the out weight at 24.
    EXPECT_EQ(offsetof(Keyframe, m_WeightedMode), 16u);
    EXPECT_EQ(offsetof(Keyframe, m_OutWeight), 24u);
}
}  // namespace
