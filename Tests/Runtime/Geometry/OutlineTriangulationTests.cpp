/*
 * Checks the last stage, where TriangulateOutlines turns the outlines of a generator into one
 * vertex array and 16-bit triangle indices. Most tests place hand-made outlines directly in the
 * generator, while one runs the whole path from an image. The mesh is judged by its area, its
 * vertex count and the sharing of vertices, not by which triangles were chosen. GetCleanOutline
 * and GetOutlinesRect, which read the same outlines, are covered as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Geometry/AlphaOutline.h"
#include "Tests/Runtime/Geometry/OutlineTestImages.h"
#include "Tests/Support/LogCapture.h"

using namespace outline_test;

namespace
{
void AddOutline(AlphaOutlineGenerator& g, const std::vector<Vector2f>& points)
{
    // The new element is raw storage, so the outline is constructed in place; assigning to it
    // would treat uninitialized memory as a live object.
    Outline* o = g.outlines.emplace_back_uninitialized();
    new (o) Outline(MakeOutline(points));
}

// Sums the absolute area of each triangle, so winding does not matter. Overlapping triangles count
// twice, which means that a match with the outline area also speaks against overlaps.
double MeshArea(const dynamic_array<Vector2f>& vertices, const dynamic_array<UInt16>& indices)
{
    double area = 0.0;
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        const Vector2f& a = vertices[indices[t]];
        const Vector2f& b = vertices[indices[t + 1]];
        const Vector2f& c = vertices[indices[t + 2]];
        area += 0.5 * std::fabs((double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x));
    }
    return area;
}

// Requires whole triangles, indices within the vertex array and no two vertices closer than 1e-5
// on both axes, since such a pair should have been merged into one. The pairwise loop is quadratic
// and meant for small meshes.
void ExpectWellFormed(const dynamic_array<Vector2f>& vertices, const dynamic_array<UInt16>& indices)
{
    ASSERT_EQ(indices.size() % 3, 0u);
    for (UInt16 i : indices)
        ASSERT_LT(i, vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        for (size_t j = i + 1; j < vertices.size(); ++j)
            ASSERT_FALSE(std::fabs(vertices[i].x - vertices[j].x) <= 1e-5f && std::fabs(vertices[i].y - vertices[j].y) <= 1e-5f);
}

TEST(OutlineTriangulation, SquareSharesItsCorners)
{
    AlphaOutlineGenerator g;
    AddOutline(g, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    dynamic_array<Vector2f> vertices(kMemGeometry);
    dynamic_array<UInt16> indices(kMemGeometry);
    ASSERT_TRUE(TriangulateOutlines(g, vertices, indices, 0));
    // Two triangles have six corners, but the two on the diagonal are shared, which leaves four
    // vertices.
    EXPECT_EQ(vertices.size(), 4u);
    EXPECT_EQ(indices.size(), 6u);
    EXPECT_EQ(MeshArea(vertices, indices), 16.0);
}

TEST(OutlineTriangulation, MeshCoversTheOutlinesAndSharesTheirVertices)
{
    const Image image = MakeImage({
        "................",
        "..##########....",
        ".############...",
        ".#####...#####..",
        ".####.....####..",
        ".####.....#####.",
        ".#####...######.",
        "..############..",
        "...#########....",
        "................",
        "................",
        "..####...####...",
        "..####...####...",
    });
    AlphaOutlineGenerator g;
    ASSERT_TRUE(GenerateOutlines(g, image.pixels.data(), image.width, image.height, 0, 1, 0, 1, 0.3f, 1.0f));
    // The ring, the hole inside it and the two separate blocks below.
    ASSERT_EQ(g.outlines.size(), 4u);

    double expected = 0.0;
    Outline clean;
    std::vector<Vector2f> outlineVertices;
    for (size_t i = 0; i < g.outlines.size(); ++i)
    {
        ASSERT_TRUE(GetCleanOutline(g, i, clean));
        const double area = SignedArea(clean.vertices);
        // Holes have negative signed area, so the sum is the net area the mesh has to cover.
        expected += area;
        // An outline the offset has flattened (a hole squeezed to a line) adds no triangles.
        if (area == 0.0)
            continue;
        // Taken from the cleaned outline because collinear vertices are dropped there and need not
        // appear in the mesh.
        for (const OutlineVertex& v : clean.vertices)
            outlineVertices.push_back(v.position);
    }

    dynamic_array<Vector2f> vertices(kMemGeometry);
    dynamic_array<UInt16> indices(kMemGeometry);
    ASSERT_TRUE(TriangulateOutlines(g, vertices, indices, 1));
    ExpectWellFormed(vertices, indices);
    EXPECT_NEAR(MeshArea(vertices, indices), expected, 1e-6);
    // Outlines do not cross one another here, so each of their vertices is a vertex of the mesh.
    for (const Vector2f& p : outlineVertices)
    {
        bool found = false;
        for (const Vector2f& q : vertices)
            found = found || q == p;
        EXPECT_TRUE(found) << p.x << "," << p.y;
    }
}

TEST(OutlineTriangulation, SnapRoundsEveryCoordinate)
{
    AlphaOutlineGenerator g;
    AddOutline(g, {{0.2f, 0.3f}, {3.7f, 0.2f}, {3.6f, 3.5f}});
    dynamic_array<Vector2f> vertices(kMemGeometry);
    dynamic_array<UInt16> indices(kMemGeometry);
    ASSERT_TRUE(TriangulateOutlines(g, vertices, indices, 0));
    // Without snapping the exact area is (3.5 * 3.2 + 0.1 * 3.4) / 2 = 5.77.
    EXPECT_NEAR(MeshArea(vertices, indices), 5.77, 1e-5);
    ASSERT_TRUE(TriangulateOutlines(g, vertices, indices, 1));
    // The corners round to (0, 0), (4, 0) and (4, 4), with area 8. A count of three after a second
    // call into the same arrays also shows that old contents are replaced, not appended to.
    ASSERT_EQ(vertices.size(), 3u);
    EXPECT_EQ(MeshArea(vertices, indices), 8.0);
}

TEST(OutlineTriangulation, NoOutlinesLeavesTheOutputsAlone)
{
    AlphaOutlineGenerator g;
    dynamic_array<Vector2f> vertices(kMemGeometry);
    dynamic_array<UInt16> indices(kMemGeometry);
    vertices.push_back(Vector2f(7, 7));
    indices.push_back(3);
    // Having nothing to triangulate counts as success, yet the arrays are not cleared. A caller
    // that reuses them still sees the previous mesh.
    EXPECT_TRUE(TriangulateOutlines(g, vertices, indices, 1));
    EXPECT_EQ(vertices.size(), 1u);
    EXPECT_EQ(indices.size(), 1u);
    Rectf rect(1, 2, 3, 4);
    EXPECT_FALSE(GetOutlinesRect(g, rect));
    EXPECT_EQ(rect, Rectf(1, 2, 3, 4));
}

// One outline: a straight bottom edge and a zigzag top of `top` vertices, none of them collinear.
void AddComb(AlphaOutlineGenerator& g, int top)
{
    // The outline has top + 2 vertices. With top = 4 it runs (0, 0), (3, 0), (3, 11), (2, 10), (1,
    // 11), (0, 10). The alternating heights matter because collinear vertices would be dropped and
    // the count would no longer be exact.
    std::vector<Vector2f> points = {{0, 0}, {static_cast<float>(top - 1), 0}};
    for (int i = top - 1; i >= 0; --i)
        points.push_back(Vector2f(static_cast<float>(i), (i & 1) ? 11.0f : 10.0f));
    AddOutline(g, points);
}

TEST(OutlineTriangulation, MoreVerticesThanSixteenBitIndicesFailInsteadOfWrapping)
{
    orvan::test::LogCapture log;
    dynamic_array<Vector2f> vertices(kMemGeometry);
    dynamic_array<UInt16> indices(kMemGeometry);
    {
        AlphaOutlineGenerator g;
        // 65535 top vertices and two at the bottom make 65537, one more than 16-bit indices can
        // address.
        AddComb(g, 65536 - 2 + 1);
        EXPECT_FALSE(TriangulateOutlines(g, vertices, indices, 0));
        EXPECT_TRUE(vertices.empty());
        EXPECT_TRUE(indices.empty());
        EXPECT_TRUE(log.HasMessage("Outline triangulation failed: the mesh needs more than 65536 vertices, which 16-bit indices cannot address."));
    }
    {
        // 65536 vertices: the last one still has an index of its own.
        AlphaOutlineGenerator g;
        AddComb(g, 65536 - 2);
        EXPECT_TRUE(TriangulateOutlines(g, vertices, indices, 0));
        EXPECT_EQ(vertices.size(), 65536u);
        EXPECT_EQ(*std::max_element(indices.begin(), indices.end()), 65535);
    }
}

TEST(OutlineTriangulation, CleanOutlineDropsCollinearVertices)
{
    struct Case
    {
        const char* name;
        std::vector<Vector2f> points;
        size_t expected;
    };
    // The second case starts on an edge, so the first vertex must be tested against the last one
    // too. In the last case all three points lie on one line; two remain and the call still
    // succeeds.
    const Case cases[] = {
        {"edge midpoints", {{0, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}, {2, 4}, {0, 4}, {0, 2}}, 4},
        {"first on the closing edge", {{2, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}, 4},
        {"within 1e-4", {{0, 0}, {2, 0.00005f}, {4, 0}, {4, 4}}, 3},
        {"beyond 1e-4", {{0, 0}, {2, 0.001f}, {4, 0}, {4, 4}}, 4},
        {"ends tested only with three left", {{0, 0}, {1, 0}, {2, 0}}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AlphaOutlineGenerator g;
        AddOutline(g, c.points);
        Outline clean;
        ASSERT_TRUE(GetCleanOutline(g, 0, clean));
        EXPECT_EQ(clean.vertices.size(), c.expected);
        // Cleaning writes to the separate result and leaves the generator's outline with all its
        // vertices.
        EXPECT_EQ(g.outlines[0].vertices.size(), c.points.size());
    }
    AlphaOutlineGenerator empty;
    Outline clean;
    EXPECT_FALSE(GetCleanOutline(empty, 0, clean));
}

TEST(OutlineTriangulation, OutlinesRectIsTheUnionOfBounds)
{
    AlphaOutlineGenerator g;
    AddOutline(g, {{2, 3}, {5, 3}, {5, 6}});
    AddOutline(g, {{1, 4}, {3, 4}, {3, 9}});
    Rectf rect;
    ASSERT_TRUE(GetOutlinesRect(g, rect));
    // The bounds together span x 1..5 and y 3..9; the rectangle stores position and size, hence 1,
    // 3, 4, 6.
    EXPECT_EQ(rect, Rectf(1, 3, 4, 6));
}
}  // namespace
