// Uniting the quads of a tiled outline: touching and overlapping pieces become one path, and
// points the integer conversion cannot take never reach the clipping library.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Physics2D/TiledPathMerge2D.h"
#include "Tests/Runtime/Physics2D/PolygonPathsOf.h"

namespace
{
double AbsoluteArea(const Polygon2D& polygon)
{
    double total = 0.0;
    for (size_t i = 0; i < polygon.GetPathCount(); ++i)
    {
        const Polygon2D::Path& path = polygon.GetPath(i);
        double area = 0.0;
        for (size_t k = 0; k < path.size(); ++k)
            area += 0.5 * (double(path[k].x) * path[(k + 1) % path.size()].y - double(path[(k + 1) % path.size()].x) * path[k].y);
        total += std::fabs(area);
    }
    return total;
}

TEST(TiledPathMerge, TouchingQuadsBecomeOnePathAndUnusablePointsAreDroppedFirst)
{
    const std::vector<Vector2f> left = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<Vector2f> right = {{1, 0}, {2, 0}, {2, 1}, {1, 1}};
    struct Case
    {
        const char* name;
        std::vector<std::vector<Vector2f>> paths;
        bool merged;
        size_t pathCount;
        double area;
    };
    const Case cases[] = {
        {"two touching quads", {left, right}, true, 1, 2.0},
        {"a NaN point is skipped", {{{0, 0}, {1, 0}, {NAN, 5}, {1, 1}, {0, 1}}}, true, 1, 1.0},
        // Beyond the limit the conversion would overflow and the library would throw.
        {"a far path is dropped", {left, {{0, 0}, {1e30f, 0}, {0, 1e30f}}}, true, 1, 1.0},
        {"nothing usable", {{{0, 0}, {INFINITY, 0}, {0, 1}}}, false, 0, 0.0},
        {"no paths", {}, false, 0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Polygon2D merged(kMemTempAlloc);
        EXPECT_EQ(orvan::physics2d::MergeTiledPaths(PolygonOf(c.paths), merged), c.merged);
        EXPECT_EQ(merged.GetPathCount(), c.pathCount);
        EXPECT_NEAR(AbsoluteArea(merged), c.area, 1e-5);
    }
}
}
