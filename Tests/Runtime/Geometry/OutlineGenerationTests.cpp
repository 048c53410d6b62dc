/*
 * Runs outline generation on small images drawn as text and checks the number, kind, winding, area
 * and bounds of the outlines. The tests go through one helper that builds the image and calls the
 * generator, except those for bad input and for bounds, which call the routines directly. Outer
 * outlines have positive signed area and holes negative. Final vertices are whole numbers, while
 * the stored bounds can keep fractions from the offset step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Geometry/AlphaOutline.h"
#include "Tests/Runtime/Geometry/OutlineTestImages.h"
#include "Tests/Support/LogCapture.h"

using namespace outline_test;

namespace
{
// Dilation comes last here so that it can default to 0, although GenerateOutlines takes it between
// holes and mode. A failed call is recorded without stopping the test, so callers check the
// outline count before indexing. The image lives just for this call; tests read the outlines of
// the returned generator.
AlphaOutlineGenerator Generate(const std::vector<std::string>& rows, int holes, int mode, float detail, float offset, uint32_t dilation = 0)
{
    const Image image = MakeImage(rows);
    AlphaOutlineGenerator generator;
    EXPECT_TRUE(GenerateOutlines(generator, image.pixels.data(), image.width, image.height, 0, holes, dilation, mode, detail, offset));
    return generator;
}

// An irregular 16 by 14 shape with slanted edges, an enclosed gap of six pixels and an empty
// border of at least one pixel.
std::vector<std::string> Blob()
{
    return {
        "................",
        "....######......",
        "..##########....",
        "..###########...",
        ".#############..",
        ".##############.",
        ".#######..#####.",
        "..######...####.",
        "..#######.#####.",
        "...###########..",
        "....#########...",
        ".....######.....",
        "......###.......",
        "................",
    };
}

TEST(OutlineGeneration, ThinsASquareToItsCorners)
{
    // The opaque pixels cover columns and rows 1 and 2, so their outer edges lie at 1 and 3 and
    // the area is 2 * 2 = 4.
    const AlphaOutlineGenerator g = Generate({"....", ".##.", ".##.", "...."}, 1, 0, 0.0f, 0.0f);
    ASSERT_EQ(g.outlines.size(), 1u);
    const Outline& o = g.outlines[0];
    EXPECT_EQ(o.kind, kOutlineOuter);
    EXPECT_EQ(o.area, 4.0f);
    ASSERT_EQ(o.vertices.size(), 4u);
    EXPECT_EQ(SignedArea(o.vertices), 4.0);
    for (const OutlineVertex& v : o.vertices)
    {
        EXPECT_TRUE(v.position.x == 1.0f || v.position.x == 3.0f);
        EXPECT_TRUE(v.position.y == 1.0f || v.position.y == 3.0f);
    }
    EXPECT_EQ(o.xmin, 1.0f);
    EXPECT_EQ(o.ymin, 1.0f);
    EXPECT_EQ(o.xmax, 3.0f);
    EXPECT_EQ(o.ymax, 3.0f);
}

TEST(OutlineGeneration, OffsetPushesAlongNormalsAwayFromTheOpaqueSide)
{
    // Diagonal corner normals move each corner by (0.707, 0.707): the corners round outward.
    const AlphaOutlineGenerator g = Generate({"....", ".##.", ".##.", "...."}, 1, 0, 0.0f, 1.0f);
    ASSERT_EQ(g.outlines.size(), 1u);
    // Corners move from 1 to about 0.293 and from 3 to about 3.707, then end on 0 and 4, which
    // gives 4 * 4 = 16. The bounds checked next still hold the unrounded positions.
    EXPECT_EQ(SignedArea(g.outlines[0].vertices), 16.0);
    EXPECT_NEAR(g.outlines[0].xmin, 1.0f - std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(g.outlines[0].xmax, 3.0f + std::sqrt(0.5f), 1e-6f);
    const OutlineVertex& saved = g.outlines[0].savedVertices[0];
    // Absolute values are compared because the test doesn't depend on which corner comes first.
    EXPECT_NEAR(std::fabs(saved.normal.x), std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(std::fabs(saved.normal.y), std::sqrt(0.5f), 1e-6f);
}

TEST(OutlineGeneration, HolesFollowDetectionAndAutomaticDetail)
{
    const std::vector<std::string> image = SquareWithHole(12, 6);
    EXPECT_EQ(Generate(image, 0, 1, 0.0f, 0.0f).outlines.size(), 1u);

    const AlphaOutlineGenerator withHoles = Generate(image, 1, 1, 0.0f, 0.0f);
    // The outer outline is expected first and the hole second; the checks below index on that
    // order.
    ASSERT_EQ(withHoles.outlines.size(), 2u);
    EXPECT_EQ(withHoles.outlines[1].kind, kOutlineHole);
    EXPECT_EQ(withHoles.outlines[1].area, 16.0f);
    EXPECT_LT(SignedArea(withHoles.outlines[1].vertices), 0.0);

    // Automatic detail drops holes below a quarter of the rectangle (16 < 36).
    EXPECT_EQ(Generate(image, 1, 1, -1.0f, 0.0f).outlines.size(), 1u);
}

TEST(OutlineGeneration, EveryCoordinateEndsWhole)
{
    for (int mode : {0, 1})
    {
        for (float detail : {-1.0f, 0.0f, 0.5f, 1.0f})
        {
            const AlphaOutlineGenerator g = Generate(Blob(), 1, mode, detail, 1.0f, 1);
            // Without this check an empty result would skip the loops below and pass unnoticed.
            ASSERT_FALSE(g.outlines.empty());
            for (const Outline& o : g.outlines)
            {
                for (const OutlineVertex& v : o.vertices)
                {
                    EXPECT_EQ(v.position.x, std::floor(v.position.x));
                    EXPECT_EQ(v.position.y, std::floor(v.position.y));
                }
            }
        }
    }
}

TEST(OutlineGeneration, BadInputFailsWithAnError)
{
    // The capture must exist before the failing call so that its message is recorded.
    orvan::test::LogCapture log;
    AlphaOutlineGenerator generator;
    EXPECT_FALSE(GenerateOutlines(generator, nullptr, 4, 4, 0, 1, 0, 1, 0.0f, 1.0f));
    EXPECT_TRUE(log.HasMessage("Outline generation failed: no pixels or a negative size."));
    // A null pixel pointer is accepted when the size is zero: the call succeeds and yields no
    // outlines.
    EXPECT_TRUE(GenerateOutlines(generator, nullptr, 0, 0, 0, 1, 0, 1, 0.0f, 1.0f));
    EXPECT_TRUE(generator.outlines.empty());
}

TEST(OutlineGeneration, BoundsAreClampedToTheRectangle)
{
    Outline o;
    OutlineVertex v{};
    // The raw bounds are -2 to 7 in x and -1 to 9 in y, so each of the four sides needs clamping
    // to the 5 by 6 rectangle.
    for (Vector2f p : {Vector2f(-2, 1), Vector2f(7, -1), Vector2f(3, 9)})
    {
        v.position = p;
        o.vertices.push_back(v);
    }
    SetOutlineSize(o, 5, 6);
    EXPECT_EQ(o.xmin, 0.0f);
    EXPECT_EQ(o.ymin, 0.0f);
    EXPECT_EQ(o.xmax, 5.0f);
    EXPECT_EQ(o.ymax, 6.0f);

    // With no vertices the minimum is the rectangle size and lies above the maximum, so the bounds
    // come out inverted.
    Outline empty;
    SetOutlineSize(empty, 5, 6);
    EXPECT_EQ(empty.xmin, 5.0f);
    EXPECT_EQ(empty.ymin, 6.0f);
    EXPECT_EQ(empty.xmax, 1.17549435e-38f);
    EXPECT_EQ(empty.ymax, 1.17549435e-38f);
}
}  // namespace
