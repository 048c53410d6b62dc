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
