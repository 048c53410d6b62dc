// The canvas module's small shared rules.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/UI/CanvasHelpers.h"

namespace
{
TEST(CanvasHelpers, VectorsCompareWithinUnitsInTheLastPlace)
{
    struct Case
    {
        Vector2f a, b;
        bool equal;
    };
    // One unit in the last place above 1, the smallest step the tolerance of 10 has to accept.
    const float next = std::nextafter(1.0f, 2.0f);
    const Case cases[] = {
        {{1, 0}, {1.0000001f, -0.0f}, true},
        {{1, 0}, {1, 0.001f}, false},
        {{-1, 5}, {-1.000001f, 5}, true},       // 8 units apart, both negative
        {{1e-45f, 0}, {-1e-45f, 0}, false},     // opposite signs compare as floats
        {{next, 0}, {1, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UI::Vector2ApproxEqualUlps(c.a, c.b, 10), c.equal) << c.a.x << " " << c.b.x;
}

TEST(CanvasHelpers, SortCellsAreCappedAndLowerCaseTouchesOnlyAsciiLetters)
{
    // The sign is dropped and the scale multiplies: 2.5 * 2 = 5.
    EXPECT_EQ(UI::SortCellIndex(-2.5f, 2.0f), 5u);
    // The cap is the largest float below 2^31, so the conversion to an integer cannot overflow.
    EXPECT_EQ(UI::SortCellIndex(1e20f, 1.0f), 2147483520u);
    EXPECT_EQ(UI::SortCellIndex(std::nanf(""), 1.0f), 0u);
    // The two bytes after the 9 are outside ASCII and must come through unchanged.
    EXPECT_EQ(UI::CoreStringToLower(core::string("UI/Default 9\xC3\x84")), core::string("ui/default 9\xC3\x84"));
}
}
