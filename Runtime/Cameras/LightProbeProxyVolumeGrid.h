#pragma once
// The sampling grid of a light probe proxy volume: its resolution from the volume's size and
// probe density (or the custom values), the sampling bounds whose outermost texel centres lie on
// the volume's faces, the sample positions, and where each sample's four texel groups sit in the
// volume's 3D textures (4 x rx wide, ry high, rz deep).
#include <cstdint>
#include <vector>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"

struct ProxyVolumeResolution
{
    uint32_t x = 1;
    uint32_t y = 1;
    uint32_t z = 1;
};

inline bool operator==(const ProxyVolumeResolution& a, const ProxyVolumeResolution& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

constexpr uint32_t kMaxProxyVolumeResolution = 32;
constexpr int32_t kProxyVolumeTexelGroups = 4;

// The power of two nearest to `value` rounded to an integer; halfway between two goes to the larger.
// At least 1.
uint32_t NearestPowerOfTwoTiesUp(float value);
// Resolution mode 0 (automatic): per axis the power of two nearest to size x density, density
// clamped to [0.01, 1]; any other mode: the custom values, each at least 1. Not yet capped at 32,
// so a caller can tell a change before capping.
ProxyVolumeResolution ComputeProxyVolumeResolution(const Vector3f& size, int32_t resolutionMode, const int32_t custom[3], float density);
ProxyVolumeResolution CapProxyVolumeResolution(const ProxyVolumeResolution& resolution);
// The local bounds with each extent scaled by res / (res - 1) (1 stays 1) unless noBorder.
AABB ProxyVolumeSamplingBounds(const AABB& localBounds, const ProxyVolumeResolution& resolution, bool noBorder);
// Cell centres of the sampling bounds, z outermost, then y, then x.
void ComputeProxyVolumeSamplePositions(const AABB& samplingBounds, const ProxyVolumeResolution& resolution, std::vector<Vector3f>& positions);
// The linear index in the 3D texture of group `group` (0-2 red/green/blue coefficients, 3 occlusion) of cell (x, y, z).
uint32_t ProxyVolumeTexelIndex(uint32_t x, uint32_t y, uint32_t z, int32_t group, const ProxyVolumeResolution& resolution);
