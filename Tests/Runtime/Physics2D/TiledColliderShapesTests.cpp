// Collider outlines of sliced and tiled sprites: the split along the border lines, whole and cut
// tiles, merging of close points, and boxes as one rectangle or a grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Physics2D/TiledColliderShapes2D.h"
#include "Tests/Runtime/Physics2D/NineSliceTiling.h"
#include "Tests/Runtime/Physics2D/PolygonPathsOf.h"

namespace
{
using Points = std::vector<Vector2f>;

// A 1 x 1 sprite without borders.
SpriteTilingProperty Plain(Vector2f newSize, int drawMode, bool adaptive = false, float threshold = 0.0f)
{
    // Starts from the shared nine-slice property and removes the borders, so only the centre cell
    // is left and one tile is 1 x 1. In the cases below mode 1 is sliced and mode 2 tiled.
    SpriteTilingProperty property = NineSliceTiling(newSize, drawMode, adaptive);
    property.border = Vector4f(0, 0, 0, 0);
    property.oldSize = Vector2f(1, 1);
    property.adaptiveTilingThreshold = threshold;
    return property;
}

std::vector<Points> Paths(const Polygon2D& polygon)
{
    // Copied into plain vectors, so the result outlives the polygon and its temporary job memory.
    std::vector<Points> paths;
    for (size_t i = 0; i < polygon.GetPathCount(); ++i)
        paths.emplace_back(polygon.GetPath(i).begin(), polygon.GetPath(i).end());
    return paths;
}

void ExpectPaths(const std::vector<Points>& actual, const std::vector<Points>& expected)
{
    // The count assertions come before the indexing they protect. A failure returns from this
    // helper only, so the caller's remaining cases still run.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t p = 0; p < expected.size(); ++p)
    {
        ASSERT_EQ(actual[p].size(), expected[p].size()) << "path " << p;
        for (size_t i = 0; i < expected[p].size(); ++i)
        {
            EXPECT_NEAR(actual[p][i].x, expected[p][i].x, 1e-5f) << "path " << p << " point " << i;
            EXPECT_NEAR(actual[p][i].y, expected[p][i].y, 1e-5f) << "path " << p << " point " << i;
        }
    }
}

std::vector<Points> TiledPaths(const SpriteTilingProperty& property, const std::vector<Points>& outline)
{
    Polygon2D output(kMemTempJobAlloc);
    JobGroupHandle fence;
    GenerateTiledColliderPaths(fence, property, PolygonOf(outline), output, 0.0025f);
    // The paths may still be being written by jobs until the fence is synced, so the output must
    // not be read earlier.
    SyncJobGroup(fence);
    return Paths(output);
}

std::vector<Points> TiledBoxes(const SpriteTilingProperty& property, Vector2f lowerLeft, Vector2f upperRight)
{
    Polygon2D output(kMemTempJobAlloc);
    JobGroupHandle fence;
    GenerateTiledColliderBoxes(fence, property, lowerLeft, upperRight, output, 0.0025f);
    SyncJobGroup(fence);
    return Paths(output);
}

// Goes clockwise from the lower left corner. The order matters, because ExpectPaths compares point
// by point.
Points Rectangle(float x0, float y0, float x1, float y1)
{
    return Points{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

// Outlines come out starting at their last input point: the split walks each outline from the
// segment that closes it.
Points FromLast(Points points)
{
    // Rotating through reverse iterators moves the last point to the front: p0 p1 p2 p3 becomes p3
    // p0 p1 p2. The list must not be empty.
    std::rotate(points.rbegin(), points.rbegin() + 1, points.rend());
    return points;
}

TEST(TiledColliderShapes, TheSpriteRectangleSplitsIntoNineUnitSquaresInRegionLocalCoordinates)
{
    // Used for both splits, so the second call must also clear what the first one left in each
    // region.
    TiledColliderPaths regions[9];
    // Borders of 1 on a 3 x 3 sprite put the split lines at -0.5 and 0.5, which gives nine squares
    // of 1 x 1, each measured from its own lower left corner.
    SplitTiledColliderOutline(NineSliceTiling(Vector2f(3, 3), 1), PolygonOf({Rectangle(-1.5f, -1.5f, 1.5f, 1.5f)}), regions);
    for (int region = 0; region < 9; ++region)
    {
        ASSERT_EQ(regions[region].size(), 1u) << "region " << region;
        Points corners = regions[region][0];
        // Every corner of the region's square and no other point.
        std::sort(corners.begin(), corners.end(), [](const Vector2f& a, const Vector2f& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
        // Removes only neighbouring duplicates, which is why the points are sorted first. Sorting
        // also makes the region's starting point irrelevant.
        corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
        ExpectPaths({corners}, {{{0, 0}, {0, 1}, {1, 0}, {1, 1}}});
    }

    // An outline inside one region leaves the other eight empty; a path that only touches a
    // region with single points leaves nothing there either.
    SplitTiledColliderOutline(NineSliceTiling(Vector2f(3, 3), 1), PolygonOf({{{-1.4f, -1.4f}, {-0.6f, -1.4f}, {-0.6f, -0.6f}}}), regions);
    // Region 0 begins at (-1.5, -1.5), so (-0.6, -0.6) becomes (0.9, 0.9). It comes first because
    // it is the last input point.
    ExpectPaths(regions[0], {{{0.9f, 0.9f}, {0.1f, 0.1f}, {0.9f, 0.1f}}});
    for (int region = 1; region < 9; ++region)
        EXPECT_TRUE(regions[region].empty()) << "region " << region;
}

// The expected paths are listed in the order they come out, and each begins at the last point of
// its input path.
struct PathCase
{
    const char* name;
    SpriteTilingProperty property;
    std::vector<Points> outline;
    std::vector<Points> expected;
};

TEST(TiledColliderShapes, OutlinesFollowTheCellsWholeAndCutTilesAndCollapseClosePoints)
{
    // Stretching 1 x 1 to 4 x 6 turns x = 0.4 into 1.6 and y = 0.4 into 2.4. From 3 x 3 to 5 x 4
    // the centre grows to 3 x 2, so 0.4 becomes 1.2 and 0.8, while the lower left corner only
    // moves by (-1, -0.5). Continuous tiles start at the left edge, -1.25: the third copy would
    // span 1.0 to 1.5 and is cut at 1.25. In the adaptive case the half tile exceeds 0.4, so three
    // tiles share 2.5 and x = 0.3 shrinks to 0.25. At width 0.004 the sides are 0.002 apart, under
    // the merge distance of 0.0025.
    const std::vector<PathCase> cases = {
        {"without borders, sliced, stretched about the cell centre", Plain(Vector2f(4, 6), 1),
            {{{-0.4f, -0.4f}, {0.4f, -0.4f}, {0, 0.4f}}}, {{{0, 2.4f}, {-1.6f, -2.4f}, {1.6f, -2.4f}}}},
        {"nine slices: corners keep their size, the edges and centre stretch", NineSliceTiling(Vector2f(5, 4), 1),
            {Rectangle(-1.4f, -1.4f, -0.6f, -0.6f), Rectangle(-0.4f, -0.4f, 0.4f, 0.4f), Rectangle(0.6f, 0.6f, 1.4f, 1.4f)},
            {FromLast(Rectangle(-2.4f, -1.9f, -1.6f, -1.1f)), FromLast(Rectangle(-1.2f, -0.8f, 1.2f, 0.8f)),
                FromLast(Rectangle(1.6f, 1.1f, 2.4f, 1.9f))}},
        {"continuous, 2.5 tiles: the third copy is cut at the tile's right edge", Plain(Vector2f(2.5f, 1), 2),
            {Rectangle(-0.25f, -0.25f, 0.25f, 0.25f)},
            {FromLast(Rectangle(-1.0f, -0.25f, -0.5f, 0.25f)), FromLast(Rectangle(0.0f, -0.25f, 0.5f, 0.25f)),
                {{1.25f, -0.25f}, {1.0f, -0.25f}, {1.0f, 0.25f}, {1.25f, 0.25f}}}},
        {"adaptive, 2.5 tiles above the threshold: three tiles of 5/6", Plain(Vector2f(2.5f, 1), 2, true, 0.4f),
            {{{-0.3f, 0}, {0.3f, 0}, {0, 0.3f}}},
            {{{-0.8333333f, 0.3f}, {-1.0833333f, 0}, {-0.5833333f, 0}}, {{0, 0.3f}, {-0.25f, 0}, {0.25f, 0}},
                {{0.8333333f, 0.3f}, {0.5833333f, 0}, {1.0833333f, 0}}}},
        {"points closer than the merge distance collapse; too few are dropped", Plain(Vector2f(0.004f, 1), 1),
            {Rectangle(-0.25f, -0.25f, 0.25f, 0.25f)}, {}},
        {"a zero size leaves no cell", Plain(Vector2f(0, 0), 1), {Rectangle(-0.25f, -0.25f, 0.25f, 0.25f)}, {}},
    };
    for (const PathCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectPaths(TiledPaths(c.property, c.outline), c.expected);
    }
}

// Boxes come out starting at their lower left corner, so the expected rectangles need no FromLast.
struct BoxCase
{
    const char* name;
    SpriteTilingProperty property;
    Vector2f lowerLeft;
    Vector2f upperRight;
    std::vector<Points> expected;
};

TEST(TiledColliderShapes, BoxesBecomeOneRectangleOrAGridOfTiles)
{
    // At 5 x 3 the centre cell spans -1.5 to 1.5 in three tiles centred on -1, 0 and 1. A box from
    // -0.25 to the sprite's right side fills each tile from 0.25 left of its centre to its end,
    // and the last copy runs on through the right column to 2.5. When the box spans the whole
    // sprite the copies would touch, so one rectangle is enough, as at 7 x 3. Sliced, 0.25 is
    // scaled by 2.5 to 0.625.
    const std::vector<BoxCase> cases = {
        {"inside a corner it keeps its size and moves with the corner", NineSliceTiling(Vector2f(5, 4), 1), {-1.4f, -1.4f}, {-0.6f, -0.6f},
            {Rectangle(-2.4f, -1.9f, -1.6f, -1.1f)}},
        {"over the whole sprite it covers the new size", NineSliceTiling(Vector2f(5, 4), 1), {-1.5f, -1.5f}, {1.5f, 1.5f},
            {Rectangle(-2.5f, -2, 2.5f, 2)}},
        {"tiled over corners only: still one rectangle", NineSliceTiling(Vector2f(7, 3), 2), {-1.5f, -1.5f}, {1.5f, 1.5f},
            {Rectangle(-3.5f, -1.5f, 3.5f, 1.5f)}},
        {"inside the centre it repeats per tile, the last one cut", Plain(Vector2f(2.5f, 1), 2), {-0.25f, -0.25f}, {0.25f, 0.25f},
            {Rectangle(-1.0f, -0.25f, -0.5f, 0.25f), Rectangle(0.0f, -0.25f, 0.5f, 0.25f), Rectangle(1.0f, -0.25f, 1.25f, 0.25f)}},
        {"from the centre into an edge: tiles end at their boundary, the last reaches the corner", NineSliceTiling(Vector2f(5, 3), 2),
            {-0.25f, -0.25f}, {1.5f, 0.25f},
            {Rectangle(-1.25f, -0.25f, -0.5f, 0.25f), Rectangle(-0.25f, -0.25f, 0.5f, 0.25f), Rectangle(0.75f, -0.25f, 2.5f, 0.25f)}},
        {"sliced, the centre box only stretches", Plain(Vector2f(2.5f, 1), 1), {-0.25f, -0.25f}, {0.25f, 0.25f},
            {Rectangle(-0.625f, -0.25f, 0.625f, 0.25f)}},
        {"a zero size leaves no cell and no box", NineSliceTiling(Vector2f(0, 0), 1), {-1.5f, -1.5f}, {1.5f, 1.5f}, {}},
    };
    for (const BoxCase& c : cases)
    {
        // Names the case in a failure message, since ExpectPaths reports only path and point
        // numbers.
        SCOPED_TRACE(c.name);
        ExpectPaths(TiledBoxes(c.property, c.lowerLeft, c.upperRight), c.expected);
    }
}
}
