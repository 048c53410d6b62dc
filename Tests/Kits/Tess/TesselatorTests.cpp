/*
 * Runs the tessellator on small shapes of known area and judges the output by area, corner order,
 * index range and piece count, so the checks do not depend on where the cuts fall. Tessellate
 * feeds the contours in and copies the output into a Result, which outlives the tessellator.
 * Triangles are summed by SignedArea; larger polygons are taken apart by Corners and then checked
 * for convexity and area one by one. The test of repeated calls uses the tessellator directly, as
 * it needs two runs on one object.
 */
#include "Kits/Tess/Tesselator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Tests/Support/LogCapture.h"

namespace
{
// Contours are handed over as a raw pointer with this type's size as the stride, so x and y must
// stay the first two members, in this order.
struct Point
{
    float x, y;
};

struct Result
{
    int ok = 0;
    // Index slots per element. A polygon with fewer corners fills the rest with TESS_UNDEF.
    int polySize = 3;
    std::vector<Point> vertices;
    std::vector<TESSindex> elements;

    // The corners of element e, up to its first unused slot.
    std::vector<Point> Corners(size_t e) const
    {
        // At a polySize of 8 a square uses slots 0 to 3 and the loop stops at slot 4; a full
        // element stops at polySize.
        std::vector<Point> corners;
        for (int k = 0; k < polySize && elements[e * polySize + k] != TESS_UNDEF; ++k)
            corners.push_back(vertices[elements[e * polySize + k]]);
        return corners;
    }
    size_t ElementCount() const { return elements.size() / polySize; }

    // Signed triangle areas summed: positive when every triangle is counter-clockwise.
    double SignedArea() const
    {
        // Valid for triangle output only, as it walks the indices in threes. The triangle (0,0),
        // (4,0), (4,4) gives 0.5 * (4 * 4 - 0 * 4) = 8, and a clockwise one would subtract.
        double area = 0.0;
        for (size_t t = 0; t + 2 < elements.size(); t += 3)
        {
            const Point& a = vertices[elements[t]];
            const Point& b = vertices[elements[t + 1]];
            const Point& c = vertices[elements[t + 2]];
            area += 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x));
        }
        return area;
    }
};

Result Tessellate(const std::vector<std::vector<Point>>& contours, int winding, int polySize = 3)
{
    Result result;
    result.polySize = polySize;
    TESStesselator* tess = tessNewTess(nullptr);
    for (const std::vector<Point>& contour : contours)
        tessAddContour(tess, 2, contour.data(), sizeof(Point), static_cast<int>(contour.size()));
    result.ok = tessTesselate(tess, winding, TESS_POLYGONS, polySize, 2, nullptr);
    // The vertex and element arrays belong to the tessellator, so they are copied before it is
    // deleted.
    const TESSreal* v = tessGetVertices(tess);
    for (int i = 0; i < tessGetVertexCount(tess); ++i)
        result.vertices.push_back({v[i * 2], v[i * 2 + 1]});
    const TESSindex* e = tessGetElements(tess);
    // The element count is in polygons, so it is multiplied by the slots of each to get the number
    // of indices.
    result.elements.assign(e, e + tessGetElementCount(tess) * polySize);
    tessDeleteTess(tess);
    return result;
}

const std::vector<Point> kSquare = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
// Runs against the square's direction, so the winding inside is 1 - 1 = 0 and the non-zero rule
// leaves it empty. The odd rule does so too, whatever the direction.
const std::vector<Point> kHoleClockwise = {{1, 1}, {1, 3}, {3, 3}, {3, 1}};
// A 3 by 3 square less a notch of 1 by 2: area 7.
const std::vector<Point> kConcaveU = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
// The outline runs clockwise, winding once around the tips and twice around the centre. The
// expected areas are still positive, so triangles must come out counter-clockwise whatever the
// input's direction.
const std::vector<Point> kPentagram = {{0, 1}, {0.587785f, -0.809017f}, {-0.951057f, 0.309017f}, {0.951057f, 0.309017f}, {-0.587785f, -0.809017f}};

struct AreaCase
{
    const char* name;
    std::vector<std::vector<Point>> contours;
    int winding;
    double area;
    // Zero where whole-number corners make the sum exact; the star needs slack for its rounded
    // corners and computed crossings.
    double tolerance;
};

TEST(Tesselator, TrianglesCoverTheFilledRegion)
{
    const AreaCase cases[] = {
        {"square", {kSquare}, TESS_WINDING_NONZERO, 16.0, 0.0},
        {"concave U", {kConcaveU}, TESS_WINDING_NONZERO, 7.0, 0.0},
        {"square with opposite hole", {kSquare, kHoleClockwise}, TESS_WINDING_NONZERO, 12.0, 0.0},
        // The self-crossing star: non-zero fills the centre pentagon, odd leaves it out.
        {"pentagram non-zero", {kPentagram}, TESS_WINDING_NONZERO, 1.12256994, 1e-5},
        {"pentagram odd", {kPentagram}, TESS_WINDING_ODD, 0.77567675, 1e-5},
    };
    for (const AreaCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Result r = Tessellate(c.contours, c.winding);
        ASSERT_EQ(r.ok, 1);
        ASSERT_EQ(r.elements.size() % 3, 0u);
        // Checked before SignedArea, which uses the indices without a range check.
        for (TESSindex i : r.elements)
            ASSERT_TRUE(i >= 0 && i < static_cast<TESSindex>(r.vertices.size()));
        EXPECT_NEAR(r.SignedArea(), c.area, c.tolerance);
    }
}

TEST(Tesselator, SquareSharesItsFourCorners)
{
    const Result r = Tessellate({kSquare}, TESS_WINDING_NONZERO);
    // The two triangles share the corners on their diagonal instead of each having its own copy.
    EXPECT_EQ(r.vertices.size(), 4u);
    EXPECT_EQ(r.elements.size(), 6u);
}

TEST(Tesselator, EachCallStartsFromEmptyResults)
{
    TESStesselator* tess = tessNewTess(nullptr);
    tessAddContour(tess, 2, kSquare.data(), sizeof(Point), 4);
    ASSERT_EQ(tessTesselate(tess, TESS_WINDING_NONZERO, TESS_POLYGONS, 3, 2, nullptr), 1);
    // No contour is added in between, so the same square is worked again; results appended to the
    // old ones would give 8 vertices and 4 triangles.
    ASSERT_EQ(tessTesselate(tess, TESS_WINDING_NONZERO, TESS_POLYGONS, 3, 2, nullptr), 1);
    EXPECT_EQ(tessGetVertexCount(tess), 4);
    EXPECT_EQ(tessGetElementCount(tess), 2);
    tessDeleteTess(tess);
}

TEST(Tesselator, UnsupportedShapesFailWithAnError)
{
    // The nearest sizes outside the supported range, one on each side.
    for (int polySize : {2, 9})
    {
        orvan::test::LogCapture log;
        const Result polygons = Tessellate({kSquare}, TESS_WINDING_NONZERO, polySize);
        EXPECT_EQ(polygons.ok, 0);
        EXPECT_TRUE(polygons.elements.empty());
        EXPECT_TRUE(log.HasMessage("Tessellation failed: only polygons of 3 to 8 2D vertices are supported."));
    }
}

double PolygonArea(const std::vector<Point>& corners)
{
    // Sums a cross product per edge, the last edge wrapping to the first corner. The 4 by 4 square
    // gives 0 + 8 + 8 + 0 = 16.
    double area = 0.0;
    for (size_t i = 0; i < corners.size(); ++i)
    {
        const Point& a = corners[i];
        const Point& b = corners[(i + 1) % corners.size()];
        area += 0.5 * (double(a.x) * b.y - double(b.x) * a.y);
    }
    return area;
}

bool IsConvexCounterClockwise(const std::vector<Point>& corners)
{
    for (size_t i = 0; i < corners.size(); ++i)
    {
        const Point& a = corners[i];
        const Point& b = corners[(i + 1) % corners.size()];
        const Point& c = corners[(i + 2) % corners.size()];
        // A negative cross product is a right turn at b. The small slack lets corners on a
        // straight line pass.
        if ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x) < -1e-9)
            return false;
    }
    // An empty list also ends here, so the caller checks the corner count separately.
    return true;
}

TEST(Tesselator, TrianglesJoinIntoConvexPolygonsOfAtMostTheAskedSize)
{
    const std::vector<Point> kL = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    struct Case
    {
        const char* name;
        std::vector<std::vector<Point>> contours;
        int polySize;
        double area;
        // An upper limit, since the order of joining may change the number of pieces.
        size_t maxPieces;
    };
    // The U has 8 corners and makes 6 triangles, and the square with its hole makes 8, so those
    // two limits hold even if nothing is joined. The other limits are met only by joining: the L
    // makes 4 triangles and may keep 3 pieces.
    const Case cases[] = {
        {"square in one piece", {kSquare}, 8, 16.0, 1},
        {"L in at most three pieces", {kL}, 8, 3.0, 3},
        {"U in at most three", {kConcaveU}, 8, 7.0, 3},
        {"U as quads", {kConcaveU}, 4, 7.0, 6},
        {"square around a hole", {kSquare, kHoleClockwise}, 8, 12.0, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Result r = Tessellate(c.contours, TESS_WINDING_ODD, c.polySize);
        ASSERT_EQ(r.ok, 1);
        ASSERT_EQ(r.elements.size() % c.polySize, 0u);
        EXPECT_LE(r.ElementCount(), c.maxPieces);
        double area = 0.0;
        for (size_t e = 0; e < r.ElementCount(); ++e)
        {
            const std::vector<Point> corners = r.Corners(e);
            EXPECT_GE(corners.size(), 3u);
            EXPECT_LE(corners.size(), static_cast<size_t>(c.polySize));
            EXPECT_TRUE(IsConvexCounterClockwise(corners));
            area += PolygonArea(corners);
        }
        EXPECT_NEAR(area, c.area, 1e-5);
    }
}

TEST(Tesselator, EmptyInputGivesNoTriangles)
{
    const Result r = Tessellate({}, TESS_WINDING_NONZERO);
    // No contours counts as success with an empty result, unlike an unsupported size, which
    // returns 0.
    EXPECT_EQ(r.ok, 1);
    EXPECT_TRUE(r.vertices.empty());
    EXPECT_TRUE(r.elements.empty());
}
}  // namespace
