/*
 * Checks SimplifyOutline and SegmentCrossesOutline on small polygons whose results can be worked
 * out by hand and on one traced blob with many vertices. Each simplification starts from an
 * outline's savedVertices and leaves its result in vertices, so the tests can compare the two.
 * Mode 0 selects among the saved vertices, while kOutlineModeExpand removes vertices by growing
 * the shape and then clips outers to their bounds. Tests that measure the growth alone therefore
 * relabel the blob as a hole, which skips the clip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Geometry/AlphaOutline.h"
#include "Tests/Runtime/Geometry/OutlineTestImages.h"

using namespace outline_test;

namespace
{
// The traced, thinned outer outline of a blob, before any simplification.
Outline BlobOutline()
{
    const Image image = MakeImage({
        "..................",
        ".....######.......",
        "...##########.....",
        "..############....",
        "..#############...",
        ".###############..",
        ".########.######..",
        "..#######..#####..",
        "..########.######.",
        "...#############..",
        "....###########...",
        ".....########.....",
        "......#####.......",
        "..................",
    });
    AlphaOutlineGenerator g;
    EXPECT_TRUE(GenerateOutlines(g, image.pixels.data(), image.width, image.height, 0, 0, 0, 0, 0.0f, 0.0f));
    // No corner in the middle gap has transparent pixels on all four sides, so the gap gives no
    // hole outline and the outer is at index 0.
    EXPECT_EQ(g.outlines.size(), 1u);
    Outline o = g.outlines[0];
    o.vertices = o.savedVertices;
    return o;
}

// Feeds each edge of the outline back to SegmentCrossesOutline, with the modulo supplying the
// closing edge from the last vertex to the first. Edges that share an end with the tested segment
// are skipped there, so the edge itself and its neighbours do not count and only a contact with
// some other edge fails.
void ExpectSimple(const Outline& o)
{
    const size_t n = o.vertices.size();
    for (size_t i = 0; i < n; ++i)
        EXPECT_FALSE(SegmentCrossesOutline(o, o.vertices[i].position, o.vertices[(i + 1) % n].position)) << "edge " << i;
}

TEST(OutlineSimplification, FourVerticesAreNeverSimplifiedButOutersAreStillClipped)
{
    Outline o = MakeOutline({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, kOutlineOuter, 4, 4);
    o.xmin = 1.0f;
    o.ymin = 1.0f;
    o.xmax = 3.0f;
    o.ymax = 3.0f;
    SimplifyOutline(o, 0, 1.0f);
    EXPECT_EQ(o.vertices.size(), 4u);
    EXPECT_EQ(SignedArea(o.vertices), 16.0);

    // The same four vertices now pass through the clip: the 4 x 4 square is cut to the bounds 1..3
    // on both axes, which leaves 2 x 2 = 4.
    SimplifyOutline(o, kOutlineModeExpand, 1.0f);
    ASSERT_EQ(o.vertices.size(), 4u);
    EXPECT_EQ(SignedArea(o.vertices), 4.0);
    for (const OutlineVertex& v : o.vertices)
    {
        EXPECT_TRUE(v.position.x == 1.0f || v.position.x == 3.0f);
        EXPECT_TRUE(v.position.y == 1.0f || v.position.y == 3.0f);
        EXPECT_EQ(v.cost, 0.0f);
    }
}

TEST(OutlineSimplification, ClippingCutsEdgesAtTheBounds)
{
    // A triangle poking out to the right of x = 2.
    Outline o = MakeOutline({{0, 0}, {4, 2}, {0, 4}}, kOutlineOuter, 8, 8);
    o.xmax = 2.0f;
    SimplifyOutline(o, kOutlineModeExpand, 0.0f);
    // The two slanted edges meet x = 2 at (2, 1) and (2, 3), which replace the tip (4, 2). The
    // triangle's area is 8 and the cut-off tip's is 2, so 6 remain.
    ASSERT_EQ(o.vertices.size(), 4u);
    EXPECT_EQ(SignedArea(o.vertices), 6.0);
    for (const OutlineVertex& v : o.vertices)
        EXPECT_LE(v.position.x, 2.0f);
}

TEST(OutlineSimplification, ExpandingWithDetailZeroRemovesOneVertex)
{
    Outline o = BlobOutline();
    const size_t n = o.savedVertices.size();
    ASSERT_GE(n, 10u);
    o.kind = kOutlineHole;  // holes are not clipped, so the count shows the removal alone
    SimplifyOutline(o, kOutlineModeExpand, 0.0f);
    EXPECT_EQ(o.vertices.size(), n - 1);
}

TEST(OutlineSimplification, ExpandingOnlyGrowsAndStaysSimple)
{
    for (float detail : {0.3f, 0.6f, 0.9f, 1.0f})
    {
        SCOPED_TRACE(detail);
        Outline o = BlobOutline();
        const double before = SignedArea(o.savedVertices);
        const size_t n = o.savedVertices.size();
        // Higher detail means fewer vertices here, with a floor of 5: detail 1.0 gives max(0, 5) =
        // 5. The check below allows one less than this, because a removal happens even when the
        // target is already met, as with detail 0 above.
        const size_t target = std::max<size_t>(static_cast<size_t>((1.0f - detail) * n), 5);
        // Clipping an outer could take area away again and hide whether the expansion itself ever
        // shrinks the shape.
        o.kind = kOutlineHole;
        SimplifyOutline(o, kOutlineModeExpand, detail);
        EXPECT_LT(o.vertices.size(), n);
        EXPECT_GE(o.vertices.size(), target - 1);
        EXPECT_GE(SignedArea(o.vertices), before);
        ExpectSimple(o);
        // A cost is either the marker -1 or a non-negative number; a NaN would fail both
        // comparisons.
        for (const OutlineVertex& v : o.vertices)
            EXPECT_TRUE(v.cost == -1.0f || v.cost >= 0.0f);
    }
}

TEST(OutlineSimplification, ExpandedOutersEndInsideTheirBounds)
{
    Outline o = BlobOutline();
    SimplifyOutline(o, kOutlineModeExpand, 0.8f);
    ASSERT_GE(o.vertices.size(), 3u);
    for (const OutlineVertex& v : o.vertices)
    {
        EXPECT_GE(v.position.x, o.xmin);
        EXPECT_LE(v.position.x, o.xmax);
        EXPECT_GE(v.position.y, o.ymin);
        EXPECT_LE(v.position.y, o.ymax);
    }
}

TEST(OutlineSimplification, SelectionKeepsTheFarthestVertices)
{
    Outline o = BlobOutline();
    const dynamic_array<OutlineVertex>& saved = o.savedVertices;
    // The >= lets the last of several equally distant vertices win. The expected indices d and b
    // depend on this tie rule, so it has to match the selection being tested.
    auto farthestFrom = [&](size_t from) {
        size_t best = 0;
        for (size_t k = 0; k < saved.size(); ++k)
        {
            if (Magnitude(saved[k].position - saved[from].position) >= Magnitude(saved[best].position - saved[from].position))
                best = k;
        }
        return best;
    };
    const size_t d = farthestFrom(0);
    const size_t b = farthestFrom(d);

    SimplifyOutline(o, 0, 1.0f);
    ASSERT_LE(o.vertices.size(), 4u);
    ASSERT_GE(o.vertices.size(), 3u);
    // Maps each remaining vertex back to its index in savedVertices. A vertex that was moved finds
    // no match, which the size check below reports.
    std::vector<size_t> kept;
    for (const OutlineVertex& v : o.vertices)
    {
        for (size_t k = 0; k < saved.size(); ++k)
        {
            if (saved[k].position == v.position)
            {
                kept.push_back(k);
                break;
            }
        }
    }
    ASSERT_EQ(kept.size(), o.vertices.size());
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
    EXPECT_NE(std::find(kept.begin(), kept.end(), d), kept.end());
    EXPECT_NE(std::find(kept.begin(), kept.end(), b), kept.end());

    // Half the detail keeps half the vertices, in their original order.
    SimplifyOutline(o, 0, 0.5f);
    // The previous call left at most four vertices, so reaching half of the saved count shows that
    // simplification restarts from savedVertices and not from its last result.
    EXPECT_EQ(o.vertices.size(), saved.size() / 2);
}

TEST(OutlineSimplification, SegmentCrossings)
{
    const Outline square = MakeOutline({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, kOutlineOuter, 4, 4);
    struct Case
    {
        Vector2f a, b;
        bool crosses;
    };
    const Case cases[] = {
        {{2, -1}, {2, 1}, true},    // through the bottom edge
        {{-1, 2}, {5, 2}, true},    // through both sides
        {{1, 1}, {3, 3}, false},    // inside
        {{1, -1}, {3, -1}, false},  // parallel below
        {{4, 0}, {6, 2}, false},    // edges at a shared end are skipped
        {{2, 4}, {2, 6}, true},     // touching an edge counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentCrossesOutline(square, c.a, c.b), c.crosses) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    // An outline without vertices has no edges, so nothing can be crossed.
    EXPECT_FALSE(SegmentCrossesOutline(Outline(), {0, 0}, {1, 1}));
}
}  // namespace
