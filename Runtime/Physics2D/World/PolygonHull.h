#pragma once
// The convex hull a polygon shape is filled from. The geometry library's own polygon setter
// aborts the process on points it dislikes, so polygon shapes are filled here instead, after the
// same weld, hull and area tests, plus its mass code's area test measured from the first hull
// vertex (which can fail where the average-point test passes).
#include <cstdint>

#include <box2d/b2_polygon_shape.h>

namespace orvan::physics2d
{
struct PolygonHull
{
    b2Vec2 points[b2_maxPolygonVertices];
    int32_t count = 0;
};

// The counter-clockwise hull of 3 to 8 points after welding points closer than the square root
// of weldDistanceSquared; false (and an empty hull) when any test fails.
bool ComputePolygonHull(const b2Vec2* points, int32_t count, float weldDistanceSquared, PolygonHull& hull);

// Whether the points make a polygon shape: the hull tests above.
bool IsValidPolygon(const b2Vec2* points, int32_t count, float weldDistanceSquared);

// Fills the shape's vertices, normals and centroid from the hull of the points; the radius is
// left as it is. False, with the shape untouched, when the points make no valid hull.
bool SetPolygonFromPoints(b2PolygonShape& shape, const b2Vec2* points, int32_t count, float weldDistanceSquared);
}
