/*
 * Packs culling planes into groups of four and tests a box or a sphere against a whole group at a
 * time. BuildPlaneBlocks has to run first, and the count it returns is the roundedCount that both
 * tests divide by four to find how many blocks to read. Both tests stop at the first block in
 * which some plane has the volume wholly on its negative side.
 */
#include "Runtime/Geometry/CullingPlaneBlocks.h"

#include "Runtime/Math/Simd/VectorLanes.h"

int BuildPlaneBlocks(const Plane* planes, int count, PlaneBlock* blocks)
{
    if (count <= 0)
        return 0;
    const int roundedCount = GetPlaneBlockCount(count) * 4;
    for (int i = 0; i < roundedCount; ++i)
    {
        // Repeating the last plane cannot change a result, since a plane tested twice gives the
        // same answer. With count 6, lanes 2 and 3 of the second block both hold plane 5.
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
    const Lane4 cx = SplatLanes(box.m_Center.x), cy = SplatLanes(box.m_Center.y), cz = SplatLanes(box.m_Center.z);
    const Lane4 ex = SplatLanes(box.m_Extent.x), ey = SplatLanes(box.m_Extent.y), ez = SplatLanes(box.m_Extent.z);
    const Lane4 zero = SplatLanes(0.0f);
    for (int b = 0; b < roundedCount / 4; ++b)
    {
        const Lane4 nx = LoadLanes(&blocks[b].nx), ny = LoadLanes(&blocks[b].ny), nz = LoadLanes(&blocks[b].nz);
        // Signed distance of the centre plus the box's projected half-size, for four planes.
        const Lane4 distance = nx * cx + ny * cy + nz * cz + LoadLanes(&blocks[b].d);
        const Lane4 radius = AbsLanes(nx) * ex + AbsLanes(ny) * ey + AbsLanes(nz) * ez;
        // The comparison is strict, so a box that just touches a plane from outside still passes.
        if (AnyLane(distance + radius < zero))
            return false;
    }
    return true;
}

bool IntersectSpherePlaneBlocks(const float4& sphere, const PlaneBlock* blocks, int roundedCount)
{
    const Lane4 cx = SplatLanes(sphere.x), cy = SplatLanes(sphere.y), cz = SplatLanes(sphere.z);
    const Lane4 negativeRadius = SplatLanes(-sphere.w);
    for (int b = 0; b < roundedCount / 4; ++b)
    {
        const PlaneBlock& block = blocks[b];
        const Lane4 distance =
            LoadLanes(&block.nx) * cx + LoadLanes(&block.ny) * cy + LoadLanes(&block.nz) * cz + LoadLanes(&block.d);
        if (AnyLane(distance < negativeRadius))
            return false;
    }
    return true;
}
