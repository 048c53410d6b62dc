/*
 * Checks how a loose set of points becomes a convex polygon shape. The first test asks only
 * whether a set is usable; the second fills a library shape and compares its corners, normals,
 * centroid and mass. Both pass the same weld distance, and a refused set must leave the shape as
 * it was.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <box2d/b2_polygon_shape.h>

#include "Runtime/Physics2D/World/PolygonHull.h"

namespace
{
using namespace orvan::physics2d;

// A squared length, 0.0025 units squared: (1, 0) and (1.001, 0.001) are 2e-6 apart in this measure
// and count as one point.
constexpr float kWeld = 6.25e-6f;

TEST(PolygonHull, AcceptsOnlyPointSetsTheShapeCanHold)
{
    struct Case
    {
        const char* name;
        std::vector<b2Vec2> points;
        bool valid;
    };
    // Nine points are refused by their number, above the library's limit of eight, although their
    // hull has only seven corners.
    const Case cases[] = {
        {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"four collinear points", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"nine points", {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 2}, {-1, 1}}, false},
        {"welded to two", {{0, 0}, {1, 0}, {1.001f, 0.001f}}, false},
        {"welded square", {{0, 0}, {1, 0}, {1, 1}, {1.001f, 1.001f}, {0, 1}}, true},
        {"sliver", {{0, 0}, {1, 0}, {0.5f, 1e-7f}}, false},
        {"infinite", {{0, 0}, {1, 0}, {0, INFINITY}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidPolygon(c.points.data(), static_cast<int32_t>(c.points.size()), kWeld), c.valid) << c.name;
}

TEST(PolygonHull, FillsTheShapeCounterClockwiseFromTheRightmostLowestPoint)
{
    // Clockwise input with an interior point: the hull drops it and turns counter-clockwise.
    const b2Vec2 points[] = {{0, 2}, {2, 2}, {1, 1}, {2, 0}, {0, 0}};
    b2PolygonShape shape;
    shape.m_radius = 0.01f;
    ASSERT_TRUE(SetPolygonFromPoints(shape, points, 5, kWeld));
    ASSERT_EQ(shape.m_count, 4);
    // Two points share the largest x, and the lower one, (2, 0), comes first.
    const b2Vec2 expected[] = {{2, 0}, {2, 2}, {0, 2}, {0, 0}};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(shape.m_vertices[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(shape.m_vertices[i].y, expected[i].y) << i;
    }
    EXPECT_FLOAT_EQ(shape.m_normals[0].x, 1.0f);
    EXPECT_FLOAT_EQ(shape.m_normals[1].y, 1.0f);
    EXPECT_FLOAT_EQ(shape.m_centroid.x, 1.0f);
    EXPECT_FLOAT_EQ(shape.m_centroid.y, 1.0f);
    EXPECT_FLOAT_EQ(shape.m_radius, 0.01f);

    // The filled shape is one the library can use: its mass code agrees on area and centroid.
    b2MassData mass;
    shape.ComputeMass(&mass, 1.0f);
    EXPECT_NEAR(mass.mass, 4.0f, 1e-5f);
    EXPECT_NEAR(mass.center.x, 1.0f, 1e-5f);

    b2PolygonShape untouched;
    untouched.SetAsBox(1.0f, 1.0f);
    const b2Vec2 line[] = {{0, 0}, {1, 0}, {2, 0}};
    EXPECT_FALSE(SetPolygonFromPoints(untouched, line, 3, kWeld));
    // The box's four corners are still there after the refusal.
    EXPECT_EQ(untouched.m_count, 4);
}
}
