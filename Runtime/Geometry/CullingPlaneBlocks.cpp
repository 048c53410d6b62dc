#include "Runtime/Geometry/CullingPlaneBlocks.h"

#include <cmath>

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
    const float4 cx(box.m_Center.x), cy(box.m_Center.y), cz(box.m_Center.z);
    const float4 ex(box.m_Extent.x), ey(box.m_Extent.y), ez(box.m_Extent.z);
    for (int b = 0; b < roundedCount / 4; ++b)
    {
        const PlaneBlock& block = blocks[b];
        // Distance of the centre plus the box's projected radius, four planes at once.
        const float4 distance = block.nx * cx + block.ny * cy + block.nz * cz + block.d;
        const float4 ax(std::fabs(block.nx.x), std::fabs(block.nx.y), std::fabs(block.nx.z), std::fabs(block.nx.w));
        const float4 ay(std::fabs(block.ny.x), std::fabs(block.ny.y), std::fabs(block.ny.z), std::fabs(block.ny.w));
        const float4 az(std::fabs(block.nz.x), std::fabs(block.nz.y), std::fabs(block.nz.z), std::fabs(block.nz.w));
        const float4 total = distance + (ax * ex + ay * ey + az * ez);
        if ((total.x < 0.0f) | (total.y < 0.0f) | (total.z < 0.0f) | (total.w < 0.0f))
            return false;
    }
    return true;
}

bool IntersectSpherePlaneBlocks(const float4& sphere, const PlaneBlock* blocks, int roundedCount)
{
    const float4 cx(sphere.x), cy(sphere.y), cz(sphere.z);
    const float4 negativeRadius(-sphere.w);
    for (int b = 0; b < roundedCount / 4; ++b)
    {
        const PlaneBlock& block = blocks[b];
        const float4 distance = block.nx * cx + block.ny * cy + block.nz * cz + block.d;
        if ((distance.x < negativeRadius.x) | (distance.y < negativeRadius.y) | (distance.z < negativeRadius.z) |
            (distance.w < negativeRadius.w))
            return false;
    }
    return true;
}
