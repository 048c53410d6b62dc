/*
 * Transforms axis-aligned boxes and answers containment and distance queries on them. Boxes come
 * as centre and half extent or as minimum and maximum, and transformed results are again
 * axis-aligned, so they enclose the rotated box and may be larger than it.
 */
#include "Runtime/Geometry/BoxUtility.h"

#include <cmath>

void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& result)
{
    const Vector3f& e = box.m_Extent;
    Vector3f extent;
    // Absolute values add up the farthest reach along each axis without visiting corners. A
    // quarter turn about z takes extent (1, 2, 3) to (2, 1, 3).
    for (int i = 0; i < 3; ++i)
        extent[i] = std::fabs(m.Get(i, 0) * e.x) + std::fabs(m.Get(i, 1) * e.y) + std::fabs(m.Get(i, 2) * e.z);
    result.m_Center = m.MultiplyPoint3(box.m_Center);
    result.m_Extent = extent;
}

void TransformAABBViaCorners(const AABB& box, const Matrix4x4f& m, AABB& result)
{
    Vector3f corners[8];
    GetAABBCorners(box, corners);
    MinMaxBox bounds = MinMaxBox::Empty();
    for (const Vector3f& corner : corners)
        bounds.Encapsulate(m.MultiplyPoint3(corner));
    result.m_Center = (bounds.m_Min + bounds.m_Max) * 0.5f;
    result.m_Extent = (bounds.m_Max - bounds.m_Min) * 0.5f;
}

void TransformAABBCorners(const MinMaxBox& box, const Matrix4x4f& m, MinMaxBox& result)
{
    const Vector3f& lo = box.m_Min;
    const Vector3f& hi = box.m_Max;
    const Vector3f corners[8] = {
        {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
        {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z},
    };
    MinMaxBox bounds = MinMaxBox::Empty();
    for (const Vector3f& corner : corners)
        bounds.Encapsulate(m.MultiplyPoint3(corner));
    result = bounds;
}

void GetAABBCorners(const AABB& box, Vector3f corners[8])
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    for (int k = 0; k < 8; ++k)
    {
        // Bits 0, 1 and 2 of k pick the upper side in x, y and z, so corner 5 is high x, low y,
        // high z.
        corners[k] = Vector3f((k & 1) ? c.x + e.x : c.x - e.x,
                              (k & 2) ? c.y + e.y : c.y - e.y,
                              (k & 4) ? c.z + e.z : c.z - e.z);
    }
}

bool AABBContainsPoint(const AABB& box, const Vector3f& p)
{
    for (int i = 0; i < 3; ++i)
    {
        // Points on a face count as inside. The negated test also makes a NaN coordinate return
        // false.
        if (!(box.m_Center[i] - box.m_Extent[i] <= p[i] && p[i] <= box.m_Center[i] + box.m_Extent[i]))
            return false;
    }
    return true;
}

bool AABBContainsAABB(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    for (int i = 0; i < 3; ++i)
    {
        if (!(innerMin[i] >= outerMin[i] && innerMax[i] <= outerMax[i]))
            return false;
    }
    return true;
}

// Clamps the offset from the centre axis by axis. With extent 1 and an offset of 3 in x alone,
// delta is 2, the squared distance 4 and the clamped offset 1.
void ClosestPointOnAABB(const Vector3f& p, const AABB& box, Vector3f& closest, float& sqrDistance)
{
    Vector3f d = p - box.m_Center;
    const Vector3f& e = box.m_Extent;
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        if (d[i] < -e[i])
        {
            const float delta = d[i] + e[i];
            sum += delta * delta;
            d[i] = -e[i];
        }
        else if (d[i] > e[i])
        {
            const float delta = d[i] - e[i];
            sum += delta * delta;
            d[i] = e[i];
        }
    }
    // Inside: hand back p itself rather than centre + (p - centre), which may round.
    closest = sum != 0.0f ? d + box.m_Center : p;
    sqrDistance = sum;
}

float SqrDistancePointAABB(const Vector3f& p, const AABB& box)
{
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // Raising the offset to at least the extent makes an inside axis give 0 without a branch:
        // offset 3 with extent 1 gives 2, offset 0.5 gives 0.
        const float outside = std::fmax(std::fabs(p[i] - box.m_Center[i]), box.m_Extent[i]) - box.m_Extent[i];
        sum += outside * outside;
    }
    return sum;
}
