/*
 * Checks the rounding and byte order of packed colours, the shared vector and matrix constants,
 * and the storage order of a 4x4 matrix.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/MathConstants.h"

TEST(MathRecords, ColorChannelsRoundToBytes)
{
    struct Case
    {
        float channel;
        uint8_t expected;
    };
    // Channels are clamped, scaled by 255 and rounded: 0.5 gives 127.5 and so 128, while 0.0019
    // gives 0.48 and so 0. NaN becomes 0.
    const Case cases[] = {
        {0.0f, 0}, {1.0f, 255}, {-0.5f, 0}, {2.0f, 255}, {0.5f, 128}, {0.498f, 127}, {1.0f / 255.0f, 1}, {0.0019f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FloatChannelToByte(c.channel)) << c.channel;

    const ColorRGBA32 packed(ColorRGBAf(1.0f, 0.0f, 0.5f, 0.25f));
    // Red is the lowest byte and alpha the highest: 0x40 is 64, from 0.25 * 255 = 63.75.
    EXPECT_EQ(0x408000FFu, packed.rgba);
    EXPECT_EQ(255, packed.r());
    EXPECT_EQ(0, packed.g());
    EXPECT_EQ(128, packed.b());
    EXPECT_EQ(64, packed.a());
    EXPECT_EQ(ColorRGBA32(1, 2, 3, 4).rgba, 0x04030201u);
}

TEST(MathRecords, ConstantsHoldTheirValues)
{
    EXPECT_EQ(Vector3f(0, 0, 0), MathConstants::zero);
    EXPECT_EQ(Vector3f(1, 1, 1), MathConstants::one);
    EXPECT_TRUE(std::isinf(MathConstants::infinity.x) && MathConstants::infinity.x > 0);
    EXPECT_TRUE(std::isinf(MathConstants::infinity.z) && MathConstants::infinity.z > 0);
    EXPECT_EQ(Vector3f(0, 0, 1), MathConstants::zAxis);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(r == c ? 1.0f : 0.0f, MathConstants::identity.Get(r, c));
    // Column-major storage: element (row 1, column 3) sits at index 13.
    const Matrix4x4f m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // The constructor takes its values row by row, so 7 is row 1, column 3, stored at 3 * 4 + 1 =
    // 13.
    EXPECT_EQ(7.0f, m[13]);
    EXPECT_EQ(7.0f, m.Get(1, 3));
}
