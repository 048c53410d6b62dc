/*
 * Two tables of usage modes check the four decode values for a texture, first on their own and
 * then with an intensity multiplied in, for gamma and linear colour space.
 */
#include "Runtime/Math/HDRDecodeValues.h"

#include <gtest/gtest.h>

namespace
{
TEST(HDRDecodeValuesTest, EachUsageModeDecodesPerColourSpace)
{
    struct Case
    {
        int32_t mode;
        bool linear;
        Vector4f expected;
    };
    // Linear space raises the multiplier to the power 2.2: 2 becomes 4.594794 and 5 becomes
    // 34.493244. Mode 4 is the same in both spaces, and modes 6 and -3 get the neutral values.
    const Case cases[] = {
        {0, false, {1, 1, 0, 0}},
        {1, false, {2, 1, 0, 0}},
        {7, true, {4.594794f, 1, 0, 0}},
        {2, true, {34.493244f, 2.2f, 0, 1}},
        {9, false, {5, 1, 0, 1}},
        {4, false, {2, 1, -1, 0}},
        {4, true, {2, 1, -1, 0}},
        {6, true, {1, 1, 0, 0}},
        {-3, true, {1, 1, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetTextureHDRDecodeValues(c.mode, c.linear), c.expected) << c.mode << " linear " << c.linear;
}
}

namespace
{
TEST(HDRDecodeValuesTest, IntensityIsFoldedInPerMode)
{
    struct Case
    {
        int32_t mode;
        bool linear, intensityIsSRGB;
        float intensity;
        // In mode 7 the intensity is multiplied in before the conversion to linear, so 2 * 0.5
        // gives 1. Modes 3 and 4 ignore the intensity of 7.
        Vector4f expected;
    };
    // 0.5 in sRGB is 0.214041 in linear; 2 x 0.5 = 1 stays 1.
    const Case cases[] = {
        {0, false, false, 3.0f, {3, 1, 0, 0}},
        {0, true, true, 0.5f, {0.214041f, 1, 0, 0}},
        {1, false, true, 0.5f, {1, 1, 0, 0}},
        {7, true, false, 0.5f, {1, 1, 0, 0}},
        {7, true, false, 1.0f, {4.594794f, 1, 0, 0}},
        {2, true, false, 0.5f, {0.214041f * 34.493244f, 2.2f, 0, 1}},
        {5, false, true, 0.5f, {5 * 0.214041f, 1, 0, 1}},
        {9, false, false, 0.5f, {2.5f, 1, 0, 1}},
        {4, true, true, 7.0f, {2, 1, -1, 0}},
        {3, true, true, 7.0f, {1, 1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const Vector4f values = GetHDRDecodeValuesWithIntensity(c.mode, c.linear, c.intensityIsSRGB, c.intensity);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(values[i], c.expected[i], 1e-4f) << c.mode << " value " << i;
    }
}
}
