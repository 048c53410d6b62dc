/*
 * Turns a box and its density or custom counts into a grid, and the grid into sample positions and
 * texel indices. The steps form a chain: resolution, cap, sampling bounds, positions. Bounds,
 * positions and texel indices must all be given the same capped resolution, or samples end up in
 * the wrong texels.
 */
#include "Runtime/Cameras/LightProbeProxyVolumeGrid.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kMinProbeDensity = 0.01f;
constexpr float kMaxProbeDensity = 1.0f;

// With 4 cells the scale is 4/3: an extent of 1 becomes 1.333, a cell is 0.667 wide, and the first
// centre lies at -1.333 + 0.333 = -1, on the face. One cell would divide by zero, so it keeps
// scale 1.
float SamplingScale(uint32_t resolution) { return resolution > 1 ? float(resolution) / float(resolution - 1) : 1.0f; }
}

uint32_t NearestPowerOfTwoTiesUp(float value)
{
    // Rounding to an integer comes first and can create the tie: 5.6 becomes 6, halfway between 4
    // and 8, and gives 8, while 5.4 becomes 5 and gives 4.
    const double rounded = std::max(1.0, double(std::llround(std::max(0.0f, value))));
    uint32_t low = 1;
    // Stopping at 2^30 keeps the doubled value within 32 bits.
    while (low * 2 <= rounded && low < (1u << 30))
        low *= 2;
    const uint32_t high = low * 2;
    return rounded - low < high - rounded ? low : high;
}

ProxyVolumeResolution ComputeProxyVolumeResolution(const Vector3f& size, int32_t resolutionMode, const int32_t custom[3], float density)
{
    ProxyVolumeResolution resolution;
    uint32_t* axes[3] = {&resolution.x, &resolution.y, &resolution.z};
    if (resolutionMode != 0)
    {
        for (int axis = 0; axis < 3; ++axis)
            *axes[axis] = uint32_t(std::max(custom[axis], 1));
        return resolution;
    }
    const float d = std::clamp(density, kMinProbeDensity, kMaxProbeDensity);
    for (int axis = 0; axis < 3; ++axis)
        *axes[axis] = NearestPowerOfTwoTiesUp(size[axis] * d);
    return resolution;
}

ProxyVolumeResolution CapProxyVolumeResolution(const ProxyVolumeResolution& resolution)
{
    return {std::min(resolution.x, kMaxProxyVolumeResolution), std::min(resolution.y, kMaxProxyVolumeResolution),
        std::min(resolution.z, kMaxProxyVolumeResolution)};
}

AABB ProxyVolumeSamplingBounds(const AABB& localBounds, const ProxyVolumeResolution& resolution, bool noBorder)
{
    if (noBorder)
        return localBounds;
    const Vector3f& e = localBounds.m_Extent;
    return AABB(localBounds.m_Center, Vector3f(e.x * SamplingScale(resolution.x), e.y * SamplingScale(resolution.y), e.z * SamplingScale(resolution.z)));
}

void ComputeProxyVolumeSamplePositions(const AABB& samplingBounds, const ProxyVolumeResolution& resolution, std::vector<Vector3f>& positions)
{
    positions.clear();
    positions.reserve(size_t(resolution.x) * resolution.y * resolution.z);
    const Vector3f min = samplingBounds.GetMin();
    const Vector3f size = samplingBounds.m_Extent * 2.0f;
    const Vector3f cell(size.x / float(resolution.x), size.y / float(resolution.y), size.z / float(resolution.z));
    // Callers match positions to cells by running index, so this nesting must not change.
    for (uint32_t z = 0; z < resolution.z; ++z)
        for (uint32_t y = 0; y < resolution.y; ++y)
            for (uint32_t x = 0; x < resolution.x; ++x)
                positions.emplace_back(min.x + (float(x) + 0.5f) * cell.x, min.y + (float(y) + 0.5f) * cell.y, min.z + (float(z) + 0.5f) * cell.z);
}

uint32_t ProxyVolumeTexelIndex(uint32_t x, uint32_t y, uint32_t z, int32_t group, const ProxyVolumeResolution& resolution)
{
    // The groups lie side by side along x. In a 4x4x4 grid, cell (1, 2, 3) of group 2 is 1 + 8 +
    // 16 * (2 + 4 * 3) = 233.
    const uint32_t width = uint32_t(kProxyVolumeTexelGroups) * resolution.x;
    return x + uint32_t(group) * resolution.x + width * (y + resolution.y * z);
}
