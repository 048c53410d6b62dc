#pragma once

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Simd/float4.h"

// Four planes regrouped by component so culling loops test four planes per step.
struct PlaneBlock
{
    float4 nx;
    float4 ny;
    float4 nz;
    float4 d;
};

static_assert(sizeof(PlaneBlock) == 64);

// Number of blocks needed for count planes.
inline int GetPlaneBlockCount(int count)
{
    return count > 0 ? (count + 3) / 4 : 0;
}

// Writes GetPlaneBlockCount(count) blocks, repeating the last plane to fill the final block, and
// returns the plane count rounded up to a multiple of 4.
int BuildPlaneBlocks(const Plane* planes, int count, PlaneBlock* blocks);
bool IntersectAABBPlaneBlocks(const AABB& box, const PlaneBlock* blocks, int roundedCount);
bool IntersectSpherePlaneBlocks(const float4& sphere, const PlaneBlock* blocks, int roundedCount);
