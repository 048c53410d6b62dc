/*
 * Splits a polygon of several paths, which may be concave or have holes, into convex shapes and
 * appends them to the caller's list. PlacePath moves each path into body space and cleans it, the
 * usable paths go to the tessellator together as contours, and the resulting elements are welded
 * again and tested as hulls before they become shapes. An unusable path or element is skipped
 * without stopping the others.
 */
#include "Runtime/Physics2D/PolygonDecomposition2D.h"

#include <cmath>

#include "Kits/Tess/Tesselator.h"
#include "Runtime/Physics2D/World/PolygonHull.h"

namespace orvan::physics2d
{
namespace
{
// Paths of fewer than 2000 bytes are placed on the stack; longer ones use temporary memory.
constexpr size_t kStackPathBytes = 2000;
// With 8-byte points this is 249: 249 * 8 = 1992 bytes stays under the limit, while 250 points
// would reach 2000.
constexpr size_t kStackPathPoints = kStackPathBytes / sizeof(Vector2f) - 1;

float Snap(float value)
{
    return std::fabs(value) < kPolygonSnapThreshold ? 0.0f : value;
}

// The placed, snapped and welded points of one path; false when a point is not finite or too far.
bool PlacePath(const Polygon2D::Path& path, const Matrix4x4f& m, const Vector2f& offset, dynamic_array<Vector2f>& placed)
{
    placed.clear();
    for (const Vector2f& point : path)
    {
        // The offset is added in collider space, before the matrix, so it is scaled and rotated
        // with the points.
        const Vector3f q = m.MultiplyPoint3(Vector3f(point.x + offset.x, point.y + offset.y, 0.0f));
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) ||
            q.x * q.x + q.y * q.y + q.z * q.z > kPolygonCoordinateLimitSquared)
            return false;
        const Vector2f kept(Snap(q.x), Snap(q.y));
        if (!placed.empty())
        {
            const float dx = kept.x - placed.back().x, dy = kept.y - placed.back().y;
            // Measured from the last kept point, not the last one read: of points at 0, 0.6 and
            // 1.2 weld distances along a line, only the middle one is dropped.
            if (dx * dx + dy * dy <= kPolygonWeldDistanceSquared)
                continue;
        }
        placed.push_back(kept);
    }
    return true;
}

struct TessellatorOwner
{
    TESStesselator* tess = tessNewTess(nullptr);
    ~TessellatorOwner() { tessDeleteTess(tess); }
};
}

bool DecomposePolygonPaths(const Polygon2D& polygon, const Matrix4x4f& m, const Vector2f& offset, float radius, ColliderShapeList2D& shapes)
{
    TessellatorOwner owner;
    if (owner.tess == nullptr)
        return false;
    Vector2f stackPoints[kStackPathPoints];
    dynamic_array<Vector2f> stackPlaced(kMemTempAlloc);
    stackPlaced.set_external(stackPoints, 0, kStackPathPoints);
    dynamic_array<Vector2f> heapPlaced(kMemTempAlloc);
    int contours = 0;
    for (size_t p = 0; p < polygon.GetPathCount(); ++p)
    {
        const Polygon2D::Path& path = polygon.GetPath(p);
        if (path.size() < 3)
            continue;
        // The tessellator copies each contour, so one buffer serves every path.
        dynamic_array<Vector2f>& placed = path.size() <= kStackPathPoints ? stackPlaced : heapPlaced;
        // The size is tested again because welding may leave fewer than three points.
        if (!PlacePath(path, m, offset, placed) || placed.size() < 3)
            continue;
        tessAddContour(owner.tess, 2, placed.data(), sizeof(Vector2f), static_cast<int>(placed.size()));
        ++contours;
    }
    if (contours == 0)
        return false;
    // The odd rule makes a path inside another a hole, whichever way either runs.
    if (!tessTesselate(owner.tess, TESS_WINDING_ODD, TESS_POLYGONS, kPolygonMaxVertices, 2, nullptr))
        return false;
    const int elementCount = tessGetElementCount(owner.tess);
    const TESSreal* vertices = tessGetVertices(owner.tess);
    const TESSindex* elements = tessGetElements(owner.tess);
    const size_t before = shapes.size();
    for (int e = 0; e < elementCount; ++e)
    {
        b2Vec2 corners[kPolygonMaxVertices];
        int count = 0;
        for (int k = 0; k < kPolygonMaxVertices; ++k)
        {
            // Each element has kPolygonMaxVertices slots, and a smaller one is filled up with
            // TESS_UNDEF. With 8 slots, element 2 starts at slot 16.
            const TESSindex index = elements[e * kPolygonMaxVertices + k];
            if (index == TESS_UNDEF)
                break;
            const b2Vec2 corner(vertices[index * 2], vertices[index * 2 + 1]);
            if (count > 0 && (corner - corners[count - 1]).LengthSquared() <= kPolygonWeldDistanceSquared)
                continue;
            corners[count++] = corner;
        }
        if (count < 3)
            continue;
        ColliderShape2D shape;
        // The hull code applies the validity test, including the area the mass code needs.
        if (!SetPolygonFromPoints(shape.polygon, corners, count, kPolygonWeldDistanceSquared))
            continue;
        shape.polygon.m_radius = radius;
        // A failed append ends the loop but keeps the shapes already added, so the result is still
        // true if at least one went in.
        if (!shapes.push_back(shape))
            break;
    }
    return shapes.size() > before;
}
}
