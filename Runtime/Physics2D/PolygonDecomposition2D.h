#pragma once
// Closed paths to polygon shapes: each path is placed by a matrix, cleaned of points that are not
// finite, far away or too close together, tessellated with the odd rule into convex pieces of at
// most 8 corners, and every piece the polygon shape accepts becomes one shape.
#include "Runtime/Geometry/Polygon2D.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Physics2D/Collider2D.h"

namespace orvan::physics2d
{
inline constexpr float kPolygonWeldDistanceSquared = 6.25e-6f;
inline constexpr float kPolygonCoordinateLimitSquared = 1e12f;
inline constexpr float kPolygonSnapThreshold = 1.1920929e-6f;
inline constexpr int kPolygonMaxVertices = 8;

// Appends the shapes (with the given skin radius); true when at least one was made.
bool DecomposePolygonPaths(const Polygon2D& polygon, const Matrix4x4f& colliderToBody, const Vector2f& offset, float radius,
    ColliderShapeList2D& shapes);
}
