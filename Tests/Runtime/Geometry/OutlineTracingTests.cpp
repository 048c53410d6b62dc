/*
 * Checks the step from pixels to outlines: BuildCornerMask turns alpha into a mask of pixel
 * corners, one larger than the image each way, and TraceNextOutline is called until it returns
 * false. TraceAll runs that sequence and keeps only kind, signed area and vertex count, which the
 * table of small pictures compares. Outers have positive area and holes negative. The last test
 * exercises PixelBitMask by itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Geometry/OutlineTracing.h"
#include "Tests/Runtime/Geometry/OutlineTestImages.h"

using namespace outline_test;

namespace
{
struct Traced
{
    int32_t kind;
    float signedArea;
    size_t vertexCount;
};

std::vector<Traced> TraceAll(const std::vector<std::string>& rows, uint8_t threshold = 0, uint32_t dilation = 0)
{
    const Image image = MakeImage(rows);
    AlphaOutlineGenerator generator;
    // EXPECT is used since the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_TRUE(BuildCornerMask(generator.referenceMask, image.pixels.data(), image.width, image.height, threshold, dilation));
    // BuildCornerMask fills only the reference mask, so the working mask must be copied from it
    // before the first trace.
    generator.workingMask = generator.referenceMask;
    std::vector<Traced> result;
    TracedOutline traced;
    size_t from = 0;
    // A call may succeed and still deliver no vertices, as for an outline that is too small, so an
    // empty result is skipped and does not end the loop.
    while (TraceNextOutline(generator, from, traced))
    {
        if (!traced.vertices.empty())
        {
            EXPECT_DOUBLE_EQ(SignedArea(traced.vertices), traced.signedArea);
            result.push_back({traced.kind, traced.signedArea, traced.vertices.size()});
        }
    }
    return result;
}

struct TraceCase
{
    const char* name;
    std::vector<std::string> rows;
    std::vector<Traced> expected;
};

TEST(OutlineTracing, TracesOutersAndHolesOnTheCornerGrid)
{
    // Vertices lie one grid step apart, so the 2 x 2 block with perimeter 8 has 8. The L has
    // perimeter 20 and area 18; its diagonal replaces two steps by one and adds half a pixel,
    // giving 19 and 18.5. The 4 x 4 hole has 3 x 3 clear corners, whose outline spans 2 x 2, hence
    // -4 and 8.
    const TraceCase cases[] = {
        {"transparent", {"....", "...."}, {}},
        {"single pixel is smaller than 4", {"#"}, {}},
        {"2 x 2 block", {"##", "##"}, {{kOutlineOuter, 4.0f, 8}}},
        {"4 x 4 hole: corners strictly inside", SquareWithHole(8, 4), {{kOutlineOuter, 64.0f, 32}, {kOutlineHole, -4.0f, 8}}},
        {"2 x 2 hole leaves one inner corner", SquareWithHole(8, 2), {{kOutlineOuter, 64.0f, 32}}},
        {"one-pixel gap: corners touch", {"#.#", "#.#"}, {{kOutlineOuter, 6.0f, 10}}},
        {"L of 18 pixels: diagonal at the inner corner", {"######", "######", "###...", "###..."}, {{kOutlineOuter, 18.5f, 19}}},
        {"two-pixel gap: two outlines", {"##..##", "##..##"}, {{kOutlineOuter, 4.0f, 8}, {kOutlineOuter, 4.0f, 8}}},
    };
    for (const TraceCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<Traced> traced = TraceAll(c.rows);
        ASSERT_EQ(traced.size(), c.expected.size());
        for (size_t i = 0; i < traced.size(); ++i)
        {
            EXPECT_EQ(traced[i].kind, c.expected[i].kind);
            EXPECT_EQ(traced[i].signedArea, c.expected[i].signedArea);
            EXPECT_EQ(traced[i].vertexCount, c.expected[i].vertexCount);
        }
    }
}

TEST(OutlineTracing, AlphaMustBeAboveTheThreshold)
{
    // Alpha 100 ('4') against thresholds 99 and 100.
    EXPECT_EQ(TraceAll({"44", "44"}, 99).size(), 1u);
    EXPECT_TRUE(TraceAll({"44", "44"}, 100).empty());
}

TEST(OutlineTracing, DilationGrowsFourConnectedOnly)
{
    const Image image = MakeImage({".....", ".....", "..#..", ".....", "....."});
    PixelBitMask corners;
    ASSERT_TRUE(BuildCornerMask(corners, image.pixels.data(), image.width, image.height, 0, 1));
    EXPECT_EQ(corners.GetWidth(), 6);
    EXPECT_EQ(corners.GetHeight(), 6);
    // Pixel (2, 1) above the seed is grown; pixel (1, 1) diagonal to it is not, so the corner
    // they do not share stays clear.
    EXPECT_TRUE(corners.Get(2, 1));
    EXPECT_TRUE(corners.Get(3, 1));
    EXPECT_FALSE(corners.Get(1, 1));
    EXPECT_FALSE(corners.Get(4, 4));
    EXPECT_TRUE(corners.Get(1, 2));

    // The plus shape traces with a diagonal at each of its four inner corners.
    const std::vector<Traced> traced = TraceAll({".....", ".....", "..#..", ".....", "....."}, 0, 1);
    ASSERT_EQ(traced.size(), 1u);
    // Five pixels plus half a pixel for each of the four diagonals: 5 + 4 * 0.5 = 7.
    EXPECT_EQ(traced[0].signedArea, 7.0f);
}

TEST(OutlineTracing, MaskReadsOutsideAreClearAndWritesIgnored)
{
    PixelBitMask mask;
    ASSERT_TRUE(mask.Create(33, 2));
    // These positions lie just outside the left, right and far edges. A write that spilled into a
    // neighbouring row would leave a bit for FindFirstSet to find.
    mask.Set(-1, 0);
    mask.Set(33, 0);
    mask.Toggle(0, 2);
    int32_t x = -1, y = -1;
    EXPECT_FALSE(mask.FindFirstSet(0, x, y));
    EXPECT_FALSE(mask.Get(-1, 0));
    mask.Set(32, 1);
    ASSERT_TRUE(mask.FindFirstSet(0, x, y));
    EXPECT_EQ(x, 32);
    EXPECT_EQ(y, 1);
    mask.Toggle(32, 1);
    EXPECT_FALSE(mask.Get(32, 1));
    EXPECT_FALSE(mask.Create(-1, 3));
}
}  // namespace
