/*
 * Answers hit, overlap and distance queries between rays, segments, triangles, planes, boxes and
 * spheres, without keeping state between calls. A plane is the set of points where Dot(normal, p)
 * + distance is zero, and the culling queries treat negative values as outside. Simple queries
 * serve as steps of larger ones: the nearest-plane search relies on the front-face test, and the
 * frustum and masked tests share one box-against-planes loop.
 */
#include "Runtime/Geometry/Intersection.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Geometry/BoxUtility.h"

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return 0.5f * Magnitude(Cross(b - a, c - a));
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float* t)
{
    // Solves origin + t * direction = a + u * e1 + v * e2 by Cramer's rule, rejecting as early as
    // possible. The sign of det is not tested, so both faces count. t is measured in lengths of
    // the direction, so it is a distance only when the direction has unit length.
    const Vector3f e1 = b - a;
    const Vector3f e2 = c - a;
    const Vector3f h = Cross(ray.m_Direction, e2);
    const float det = Dot(e1, h);
    // det is near zero when the ray runs parallel to the triangle or the triangle has almost no
    // area; dividing by it would give meaningless u and v.
    if (std::fabs(det) < 1e-6f)
        return false;
    const Vector3f s = ray.m_Origin - a;
    const float u = Dot(s, h) / det;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(s, e1);
    const float v = Dot(ray.m_Direction, q) / det;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float hit = Dot(e2, q) / det;
    if (hit < 0.0f)
        return false;
    if (t)
        *t = hit;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return IntersectRayTriangle(ray, a, b, c, nullptr);
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* t)
{
    const float denominator = Dot(ray.m_Direction, plane.normal);
    if (std::fabs(denominator) <= 1e-6f)
        return false;
    *t = (-Dot(plane.normal, ray.m_Origin) - plane.distance) / denominator;
    return *t > 0.0f;
}

bool IntersectRayPlaneFront(const Ray& ray, const Plane& plane, float* t)
{
    if (Dot(ray.m_Direction, plane.normal) > 0.0f)
        return false;
    return IntersectRayPlane(ray, plane, t);
}

float NearestRayPlaneHit(const Ray& ray, const Plane* planes, int count, int* index)
{
    float nearest = -1.0f;
    int nearestIndex = -1;
    for (int i = 0; i < count; ++i)
    {
        float t;
        // The index check is needed because nearest starts at -1, and no accepted t, being
        // positive, could be smaller.
        if (IntersectRayPlaneFront(ray, planes[i], &t) && (nearestIndex < 0 || t < nearest))
        {
            nearest = t;
            nearestIndex = i;
        }
    }
    *index = nearestIndex;
    return nearest;
}

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* result)
{
    const Vector3f ab = b - a;
    const float m = Dot(ab, plane.normal);
    if (std::fabs(m) <= 1e-6f)
        return false;
    const float t = (-Dot(a, plane.normal) - plane.distance) / m;
    if (t < 0.0f || t > 1.0f)
        return false;
    *result = a + ab * t;
    return true;
}

bool IntersectSegmentLine2D(const Vector2f& a0, const Vector2f& a1, const Vector2f& b0, const Vector2f& b1, Vector2f* result)
{
    const Vector2f segment = a1 - a0;
    const Vector2f line = b1 - b0;
    const float l = Cross(segment, line);
    if (std::fabs(l) <= 1e-6f)
        return false;
    const float t = Cross(b0 - a0, line) / l;
    // The small tolerance keeps a crossing at an end point from being lost to rounding, so the
    // result can lie slightly beyond the segment.
    if (t < -1e-5f || t > 1.00001f)
        return false;
    *result = a0 + segment * t;
    return true;
}

float DistanceOutsidePlanes(const Vector3f& p, const Plane* planes, int count)
{
    float closest = 0.0f;
    bool outside = false;
    for (int i = 0; i < count; ++i)
    {
        const float distance = planes[i].GetDistanceToPoint(p);
        // Distances outside are negative, so the nearest violated plane has the largest of them:
        // -3, -1 and 2 give closest = -1 and a result of 1.
        if (distance < 0.0f && (!outside || distance > closest))
        {
            closest = distance;
            outside = true;
        }
    }
    return outside ? -closest : 0.0f;
}

bool AABBOverlapsAABB(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        // Written as a negated comparison so that a NaN also ends in false. The negative infinite
        // extents of kInvalidAABB make the right side negative infinity or NaN, so that box
        // overlaps nothing.
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    }
    return true;
}

bool AABBTouchesAABB(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    }
    return true;
}

bool MinMaxBoxesOverlap(const MinMaxBox& a, const MinMaxBox& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (a.m_Min[i] > b.m_Max[i] || a.m_Max[i] < b.m_Min[i])
            return false;
    }
    return true;
}

bool IntersectMinMaxBoxes(const MinMaxBox& a, const MinMaxBox& b, MinMaxBox* result)
{
    if (!MinMaxBoxesOverlap(a, b))
        return false;
    // Boxes that merely touch give a result with zero thickness on that axis. The result may be a
    // or b itself, since each corner is computed from the matching corners alone.
    result->m_Min = Max(a.m_Min, b.m_Min);
    result->m_Max = Min(a.m_Max, b.m_Max);
    return true;
}

bool IntersectSphereAABB(const float4& sphere, const AABB& box)
{
    // Strict, so a sphere that only touches the box does not intersect it, and one with zero
    // radius never does.
    return SqrDistancePointAABB(Vector3f(sphere.x, sphere.y, sphere.z), box) < sphere.w * sphere.w;
}

bool IntersectSphereTransformedAABB(const AABB& box, const Matrix4x4f& m, uint32_t transformFlags, const float4& sphere)
{
    const Vector3f centre(sphere.x, sphere.y, sphere.z);
    const float radius = sphere.w;
    const Vector3f columns[3] = {m.GetAxisX(), m.GetAxisY(), m.GetAxisZ()};

    if ((transformFlags & 2u) == 0)
    {
        // Rigid or uniformly scaled: bring the sphere into the box's space.
        const float k = transformFlags == 0 ? 1.0f : 1.0f / Magnitude(columns[0]);
        const Vector3f v = centre - m.GetPosition();
        const float k2 = k * k;
        // The columns carry the scale, so dividing by it twice gives the inverse transform. With
        // scale 2, a centre 6 along the box's x axis gives 0.25 * 12 = 3, and a radius of 4
        // becomes 2.
        const Vector3f local(k2 * Dot(v, columns[0]), k2 * Dot(v, columns[1]), k2 * Dot(v, columns[2]));
        const float localRadius = k * radius;
        return SqrDistancePointAABB(local, box) < localRadius * localRadius;
    }

    const Vector3f d = centre - m.MultiplyPoint3(box.m_Center);
    if (SqrMagnitude(d) < radius * radius)
        return true;

    float scales[3];
    Vector3f axes[3];
    for (int j = 0; j < 3; ++j)
    {
        scales[j] = Magnitude(columns[j]);
        axes[j] = scales[j] != 0.0f ? columns[j] / scales[j] : columns[j];
    }
    // The largest cosine between two axes; perpendicular axes give zero.
    const float skew = std::max({std::fabs(Dot(axes[0], axes[1])), std::fabs(Dot(axes[1], axes[2])), std::fabs(Dot(axes[2], axes[0]))});
    const bool sheared = skew > 1e-4f;

    Vector3f normals[3];
    float halfWidths[3];
    if (sheared)
    {
        // Face normals of a sheared box are the rows of the inverse basis.
        Matrix4x4f basis;
        basis.SetBasis(axes[0], axes[1], axes[2]);
        Matrix4x4f inverse;
        basis.InvertAffine(inverse);
        inverse.Transpose();
        for (int j = 0; j < 3; ++j)
        {
            Vector3f n(inverse.Get(0, j), inverse.Get(1, j), inverse.Get(2, j));
            const float length = Magnitude(n);
            n = length > 1e-5f ? n / length : Vector3f(0.0f, 0.0f, 0.0f);
            normals[j] = n;
            // The other two columns are perpendicular to this face normal, so extent j alone
            // decides the half-width along it.
            halfWidths[j] = box.m_Extent[j] * Dot(columns[j], n);
        }
    }
    else
    {
        for (int j = 0; j < 3; ++j)
        {
            normals[j] = axes[j];
            halfWidths[j] = box.m_Extent[j] * scales[j];
        }
    }

    float gaps[3];
    for (int j = 0; j < 3; ++j)
        gaps[j] = std::max(std::fabs(Dot(d, normals[j])) - std::fabs(halfWidths[j]), 0.0f);

    // Normals of a sheared box are not perpendicular, so their gaps cannot be combined by
    // Pythagoras. The largest gap never exceeds the true distance, so an intersecting sphere is
    // not rejected, though a near miss can be accepted.
    if (sheared)
        return std::max({gaps[0], gaps[1], gaps[2]}) < radius;
    return gaps[0] * gaps[0] + gaps[1] * gaps[1] + gaps[2] * gaps[2] < radius * radius;
}

bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count)
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& n = planes[i].normal;
        const float distance = Dot(n, c) + planes[i].distance;
        // The box's reach along the normal. For normal (0.6, 0.8, 0) and extent (1, 2, 5) it is
        // 2.2, so a centre at distance -2 passes and one at -3 fails. A box outside the whole set
        // can still pass if no single plane has it entirely outside.
        const float radius = std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z;
        if (distance + radius < 0.0f)
            return false;
    }
    return true;
}

bool IntersectAABBFrustum(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlanes(box, planes, 6);
}

bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask)
{
    // The loop ends once the bit value exceeds the mask, so a zero mask tests nothing and returns
    // true. Bit numbers index the full plane array: mask 5 tests planes 0 and 2.
    for (uint32_t i = 0; i < 31 && (1u << i) <= mask; ++i)
    {
        if ((mask & (1u << i)) != 0 && !IntersectAABBPlanes(box, planes + i, 1))
            return false;
    }
    return true;
}
