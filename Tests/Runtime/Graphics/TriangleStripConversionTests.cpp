// Strips turned into triangle lists: winding of odd triangles, degenerate triangles left out, both
// index sizes, and appending behind existing indices.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/TriangleStripConversion.h"

namespace orvan::test
{
inline namespace triangle_strip_conversion_tests
{
// Puts `before` into the array first, so a test can see that the conversion appends and does not
// overwrite. The result is copied to a std::vector, which gtest can compare and print.
std::vector<uint32_t> StripTrianglesOf(const std::vector<uint32_t>& strip, std::vector<uint32_t> before = {})
{
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    for (uint32_t index : before)
        triangles.push_back(index);
    AppendStripAsTriangles32(strip.data(), uint32_t(strip.size()), triangles);
    return std::vector<uint32_t>(triangles.begin(), triangles.end());
}

TEST(TriangleStripConversion, WritesEachRealTriangleWithTheStripsWinding)
{
    struct Case
    {
        std::vector<uint32_t> strip;
        std::vector<uint32_t> triangles;
    };
    // An odd triangle has its first two indices swapped to keep its winding: {0, 1, 2, 3} gives
    // (0, 1, 2), then (1, 2, 3) written as 2, 1, 3. A left-out triangle still counts for odd and
    // even, so {3, 1, 3, 2} drops (3, 1, 3) and writes the odd (1, 3, 2) as 3, 1, 2.
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        // The triangles at 0 and 1 repeat an index; the one at 2 is even.
        {{0, 1, 1, 2, 3}, {1, 2, 3}},
        {{5, 0, 1, 2}, {5, 0, 1, 1, 0, 2}},
        {{0, 1}, {}},
        {{}, {}},
        {{4, 4, 4}, {}},
        // Equal first and last index of a triangle is degenerate too.
        {{3, 1, 3, 2}, {3, 1, 2}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(StripTrianglesOf(c.strip), c.triangles);
        // The count has to match what the append writes, so degenerate triangles are not counted
        // either.
        EXPECT_EQ(CountStripTriangles32(c.strip.data(), uint32_t(c.strip.size())), c.triangles.size() / 3);
    }
}

TEST(TriangleStripConversion, AppendsBehindEarlierIndicesAndLeavesThemAloneForShortStrips)
{
    EXPECT_EQ(StripTrianglesOf({0, 1, 2, 3}, {9, 8, 7}), (std::vector<uint32_t>{9, 8, 7, 0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(StripTrianglesOf({0, 1}, {9, 8, 7}), (std::vector<uint32_t>{9, 8, 7}));
}

TEST(TriangleStripConversion, SixteenBitIndicesAreWidened)
{
    // 65535 is the largest 16-bit value and must come out as plain 65535, neither sign-extended
    // nor taken as a strip break.
    const uint16_t strip[] = {65535, 0, 1, 2};
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    AppendStripAsTriangles16(strip, 4, triangles);
    EXPECT_EQ(std::vector<uint32_t>(triangles.begin(), triangles.end()), (std::vector<uint32_t>{65535, 0, 1, 1, 0, 2}));
    EXPECT_EQ(CountStripTriangles16(strip, 2), 0u);
}

TEST(TriangleStripConversion, ResizingGivesZeroedNewIndices)
{
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    triangles.push_back(7);
    ResizeIndexArray(triangles, 3);
    EXPECT_EQ(std::vector<uint32_t>(triangles.begin(), triangles.end()), (std::vector<uint32_t>{7, 0, 0}));
    ResizeIndexArray(triangles, 1);
    EXPECT_EQ(triangles.size(), 1u);
}
}
}
