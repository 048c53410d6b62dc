/*
 * Turns a small point cloud into a convex counter-clockwise polygon and fills a Box2D shape from
 * it. ComputePolygonHull is the shared path: it welds near-duplicates, gift-wraps what is left and
 * then checks edge lengths and areas, with a failure at any stage giving an empty hull.
 * IsValidPolygon runs that path only for its verdict, while SetPolygonFromPoints goes on to derive
 * normals and centroid, relying on the checks having ruled out zero-length edges and a zero area.
 */
#include "Runtime/Physics2D/World/PolygonHull.h"

#include <cfloat>
#include <cmath>

namespace orvan::physics2d
{
namespace
{
// The shortest hull edge, squared, and the smallest area the shape's mass code accepts.
constexpr float kMinHullEdgeLengthSquared = 1.4210855e-14f;
constexpr float kMinHullArea = 1.1920929e-7f;

// Greedy and order-dependent: the first point of a cluster survives and later ones are compared
// with survivors only. A point exactly the weld distance away is kept. The caller's buffer must
// have room for count points.
int32_t WeldHullPoints(const b2Vec2* points, int32_t count, float weldDistanceSquared, b2Vec2* welded)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        bool unique = true;
        for (int32_t j = 0; j < kept && unique; ++j)
            unique = b2DistanceSquared(points[i], welded[j]) >= weldDistanceSquared;
        if (unique)
            welded[kept++] = points[i];
    }
    return kept;
}

// Gift wrapping from the rightmost point (the lower one on a tie); 0 when it does not close
// within the vertex limit.
int32_t WrapHull(const b2Vec2* points, int32_t count, b2Vec2* hull)
{
    int32_t start = 0;
    for (int32_t i = 1; i < count; ++i)
    {
        const float x = points[i].x;
        if (x > points[start].x || (x == points[start].x && points[i].y < points[start].y))
            start = i;
    }
    int32_t hullCount = 0;
    int32_t current = start;
    while (hullCount < b2_maxPolygonVertices)
    {
        hull[hullCount++] = points[current];
        int32_t next = 0;
        for (int32_t j = 1; j < count; ++j)
        {
            // A point can't be its own successor, so when the candidate is still the current point
            // the next index replaces it untested.
            if (next == current)
            {
                next = j;
                continue;
            }
            const b2Vec2 r = points[next] - points[current];
            const b2Vec2 v = points[j] - points[current];
            const float c = b2Cross(r, v);
            // A negative cross product means j lies clockwise of the candidate edge, so taking it
            // leaves the other points on the left. On a tie the farther point wins, which drops
            // points in the middle of an edge: (0,0), (1,0), (2,0), (0,2) wraps to (2,0), (0,2),
            // (0,0).
            if (c < 0.0f || (c == 0.0f && v.LengthSquared() > r.LengthSquared()))
                next = j;
        }
        current = next;
        if (current == start)
            return hullCount;
    }
    return 0;
}

// Sums signed triangles between the reference and each edge, so a counter-clockwise hull gives a
// positive area. The reference changes only the rounding, which is why the caller tries two.
float HullAreaAbout(const PolygonHull& hull, const b2Vec2& reference)
{
    float area = 0.0f;
    for (int32_t i = 0; i < hull.count; ++i)
    {
        const b2Vec2 e1 = hull.points[i] - reference;
        const b2Vec2 e2 = hull.points[i + 1 < hull.count ? i + 1 : 0] - reference;
        area += 0.5f * b2Cross(e1, e2);
    }
    return area;
}

bool HullPassesEdgeAndAreaTests(const PolygonHull& hull)
{
    b2Vec2 average(0.0f, 0.0f);
    for (int32_t i = 0; i < hull.count; ++i)
    {
        const b2Vec2 edge = hull.points[i + 1 < hull.count ? i + 1 : 0] - hull.points[i];
        if (edge.LengthSquared() <= kMinHullEdgeLengthSquared)
            return false;
        average += hull.points[i];
    }
    average *= 1.0f / static_cast<float>(hull.count);
    const float averageArea = HullAreaAbout(hull, average);
    if (!std::isfinite(averageArea) || averageArea <= kMinHullArea)
        return false;
    // The shape's mass and centroid code measures from the first vertex and aborts below this.
    const float firstVertexArea = HullAreaAbout(hull, hull.points[0]);
    return std::isfinite(firstVertexArea) && firstVertexArea > FLT_EPSILON;
}
}

bool ComputePolygonHull(const b2Vec2* points, int32_t count, float weldDistanceSquared, PolygonHull& hull)
{
    // Cleared before any test, so that an early return also leaves the hull empty.
    hull.count = 0;
    if (points == nullptr || count < 3 || count > b2_maxPolygonVertices)
        return false;
    b2Vec2 welded[b2_maxPolygonVertices];
    const int32_t weldedCount = WeldHullPoints(points, count, weldDistanceSquared, welded);
    if (weldedCount < 3)
        return false;
    hull.count = WrapHull(welded, weldedCount, hull.points);
    if (hull.count < 3 || !HullPassesEdgeAndAreaTests(hull))
    {
        hull.count = 0;
        return false;
    }
    return true;
}

bool IsValidPolygon(const b2Vec2* points, int32_t count, float weldDistanceSquared)
{
    PolygonHull hull;
    return ComputePolygonHull(points, count, weldDistanceSquared, hull);
}

bool SetPolygonFromPoints(b2PolygonShape& shape, const b2Vec2* points, int32_t count, float weldDistanceSquared)
{
    PolygonHull hull;
    if (!ComputePolygonHull(points, count, weldDistanceSquared, hull))
        return false;
    // The shape is first written here, after the last way to fail.
    shape.m_count = hull.count;
    for (int32_t i = 0; i < hull.count; ++i)
    {
        shape.m_vertices[i] = hull.points[i];
        const b2Vec2 edge = hull.points[i + 1 < hull.count ? i + 1 : 0] - hull.points[i];
        // Crossing with 1 turns the edge clockwise, which is outward on a counter-clockwise hull:
        // edge (2,0) becomes (0,-2), then (0,-1).
        shape.m_normals[i] = b2Cross(edge, 1.0f);
        shape.m_normals[i].Normalize();
    }
    // Centroid of the triangle fan from the first vertex, as the shape's own code computes it.
    const b2Vec2 origin = hull.points[0];
    b2Vec2 centroid(0.0f, 0.0f);
    float area = 0.0f;
    for (int32_t i = 1; i + 1 < hull.count; ++i)
    {
        const b2Vec2 e1 = hull.points[i] - origin;
        const b2Vec2 e2 = hull.points[i + 1] - origin;
        const float triangleArea = 0.5f * b2Cross(e1, e2);
        area += triangleArea;
        centroid += (triangleArea / 3.0f) * (e1 + e2);
    }
    // The division relies on the hull test having found the area about this same first vertex to
    // be above FLT_EPSILON.
    shape.m_centroid = (1.0f / area) * centroid + origin;
    return true;
}
}
