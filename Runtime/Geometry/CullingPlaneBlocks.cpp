#include "Runtime/Geometry/CullingPlaneBlocks.h"

#include <cstring>

namespace
{
// Four lanes in one vector register (GCC vector extension), so each step tests four planes.
typedef float Lane4 __attribute__((vector_size(16)));
typedef int Mask4 __attribute__((vector_size(16)));

inline Lane4 Load(const float4& v)
{
    Lane4 lanes;
    std::memcpy(&lanes, &v, sizeof(lanes));
    return lanes;
}

inline Lane4 Splat(float s)
{
    return Lane4{s, s, s, s};
}

inline Lane4 Abs(Lane4 v)
{
    Mask4 bits;
    std::memcpy(&bits, &v, sizeof(bits));
    bits &= Mask4{0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
    std::memcpy(&v, &bits, sizeof(v));
    return v;
}

inline bool AnyLane(Mask4 mask)
{
    return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
}
}

int BuildPlaneBlocks(const Plane* planes, int count, PlaneBlock* blocks)
{
    if (count <= 0)
        return 0;
    const int roundedCount = GetPlaneBlockCount(count) * 4;
    for (int i = 0; i < roundedCount; ++i)
    {
        const Plane& plane = planes[i < count ? i : count - 1];
        PlaneBlock& block = blocks[i / 4];
        const int lane = i % 4;
        block.nx[lane] = plane.normal.x;
        block.ny[lane] = plane.normal.y;
        block.nz[lane] = plane.normal.z;
        block.d[lane] = plane.distance;
    }
    return roundedCount;
}

bool IntersectAABBPlaneBlocks(const AABB& box, const PlaneBlock* blocks, int roundedCount)
{
    const Lane4 cx = Splat(box.m_Center.x), cy = Splat(box.m_Center.y), cz = Splat(box.m_Center.z);
    const Lane4 ex = Splat(box.m_Extent.x), ey = Splat(box.m_Extent.y), ez = Splat(box.m_Extent.z);
    const Lane4 zero = Splat(0.0f);
    for (int b = 0; b < roundedCount / 4; ++b)
    {
        const Lane4 nx = Load(blocks[b].nx), ny = Load(blocks[b].ny), nz = Load(blocks[b].nz);
        // Signed distance of the centre plus the box's projected half-size, for four planes.
        const Lane4 distance = nx * cx + ny * cy + nz * cz + Load(blocks[b].d);
        const Lane4 radius = Abs(nx) * ex + Abs(ny) * ey + Abs(nz) * ez;
        if (AnyLane(distance + radius < zero))
            return false;
    }
    return true;
}

bool IntersectSpherePlaneBlocks(const float4& sphere, const PlaneBlock* blocks, int roundedCount)
{
    const Lane4 cx = Splat(sphere.x), cy = Splat(sphere.y), cz = Splat(sphere.z);
    const Lane4 negativeRadius = Splat(-sphere.w);
    for (int b = 0; b < roundedCount / 4; ++b)
    {
        const Lane4 distance = Load(blocks[b].nx) * cx + Load(blocks[b].ny) * cy + Load(blocks[b].nz) * cz + Load(blocks[b].d);
        if (AnyLane(distance < negativeRadius))
            return false;
    }
    return true;
}
