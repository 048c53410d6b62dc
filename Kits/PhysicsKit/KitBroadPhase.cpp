// Broad-phase regions: cutting world bounds into cells, and a scene's list of regions.
#include <cmath>
#include <new>

#include "Kits/PhysicsKit/PhysicsKit.h"

namespace physkit
{
namespace
{
// An index other than 0 or 1 reads z, so callers keep it within 0 to 2.
float Axis(const Vec3& v, uint32_t axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// The conditional yields a reference to the chosen component, so the assignment writes into v
// itself.
void SetAxis(Vec3& v, uint32_t axis, float value)
{
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
}

// A box with no thickness on an axis passes, since low may equal high; NaN and infinity fail on
// each axis.
bool ValidBounds(const Bounds3& b)
{
    for (uint32_t axis = 0; axis < 3; ++axis)
    {
        const float low = Axis(b.minimum, axis);
        const float high = Axis(b.maximum, axis);
        if (!std::isfinite(low) || !std::isfinite(high) || low > high)
            return false;
    }
    return true;
}
}

// The caller's array must hold subdivisions² boxes. Returns how many were written, 0 when an
// argument is refused.
uint32_t BroadPhaseExt::createRegionsFromWorldBounds(Bounds3* regions, const Bounds3& globalBounds, uint32_t subdivisions, uint32_t upAxis)
{
    if (regions == nullptr || subdivisions == 0 || subdivisions > kMaxSubdivisions || upAxis > 2 || !ValidBounds(globalBounds))
        return 0;
    // The two axes to cut are those other than upAxis: 0 gives 1 and 2, 1 gives 0 and 2, 2 gives 0
    // and 1.
    const uint32_t axisA = upAxis == 0 ? 1 : 0;
    const uint32_t axisB = upAxis == 2 ? 1 : 2;
    const float lowA = Axis(globalBounds.minimum, axisA);
    const float lowB = Axis(globalBounds.minimum, axisB);
    const float cellA = (Axis(globalBounds.maximum, axisA) - lowA) / static_cast<float>(subdivisions);
    const float cellB = (Axis(globalBounds.maximum, axisB) - lowB) / static_cast<float>(subdivisions);
    uint32_t count = 0;
    for (uint32_t j = 0; j < subdivisions; ++j)
        for (uint32_t i = 0; i < subdivisions; ++i)
        {
            Bounds3& cell = regions[count++];
            // Starting from the whole bounds leaves every cell at full height along upAxis.
            cell = globalBounds;
            SetAxis(cell.minimum, axisA, lowA + cellA * static_cast<float>(i));
            // Uses the same expression as the next cell's minimum, so neighbours share a face
            // without gaps. From -10 to 10 in 4 cells, i = 1 spans -5 to 0.
            SetAxis(cell.maximum, axisA, lowA + cellA * static_cast<float>(i + 1));
            SetAxis(cell.minimum, axisB, lowB + cellB * static_cast<float>(j));
            SetAxis(cell.maximum, axisB, lowB + cellB * static_cast<float>(j + 1));
        }
    return count;
}

// The returned id is the region's index in m_Regions; the bool is ignored.
uint32_t Scene::addBroadPhaseRegion(const BroadPhaseRegion& region, bool)
{
    const Foundation& foundation = m_Physics.getFoundation();
    if (m_BroadPhaseType != BroadPhaseType::eMBP)
    {
        foundation.error(ErrorCode::eINVALID_OPERATION, __FILE__, __LINE__, "addBroadPhaseRegion: only multi-box-pruning scenes take regions");
        return kInvalidRegion;
    }
    if (!ValidBounds(region.bounds))
    {
        foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "addBroadPhaseRegion: the bounds must be finite and ordered");
        return kInvalidRegion;
    }
    if (m_RegionCount == kMaxRegions)
    {
        foundation.error(ErrorCode::eINVALID_OPERATION, __FILE__, __LINE__, "addBroadPhaseRegion: the scene has 256 regions already");
        return kInvalidRegion;
    }
    // The first region allocates room for kMaxRegions, so adding more never moves earlier ones.
    if (m_Regions == nullptr)
    {
        m_Regions = static_cast<BroadPhaseRegion*>(foundation.allocate(kMaxRegions * sizeof(BroadPhaseRegion), "Regions", __FILE__, __LINE__));
        if (m_Regions == nullptr)
            return kInvalidRegion;
    }
    // The memory is raw, so the copy is constructed in place before the count admits its id.
    new (&m_Regions[m_RegionCount]) BroadPhaseRegion(region);
    return m_RegionCount++;
}

const BroadPhaseRegion* Scene::getBroadPhaseRegion(uint32_t id) const
{
    return id < m_RegionCount ? &m_Regions[id] : nullptr;
}
}
