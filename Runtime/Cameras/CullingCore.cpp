/*
 * Decides which scene nodes a camera or a light keeps, testing masks, disabled state and LOD
 * first, then layer distance, then bounds against planes. CollectNodeRange and
 * CullNodeRangeWithPlanes turn a node range into a fresh list of positions, and the filters then
 * narrow such a list, several of them through CompactIndexList. The nodes and bounds arrays run in
 * parallel, so position i must name the same node in both. The caller supplies index storage with
 * room for the whole range.
 */
#include "Runtime/Cameras/CullingCore.h"

#include <cmath>

#include "Runtime/Cameras/BaseRenderer.h"
#include "Runtime/Geometry/CullingPlaneBlocks.h"

namespace
{
// The record holds ten planes, so at most three blocks are ever packed.
static_assert(kMaxCullingPlanes <= 12);

// The fabs terms add the box's half size along the normal, giving the signed distance of its
// farthest corner on the inner side. Only when that corner is negative is the whole box outside; a
// box that just touches gives 0 and stays. With normal (0,0,1), distance -5 and z extent 2, a
// centre at z 4 gives 4 - 5 + 2 = 1 and stays, while z 2 gives -1 and is outside.
bool IsBoxOutsidePlane(const AABB& box, const Plane& plane)
{
    const Vector3f& n = plane.normal;
    const Vector3f& e = box.m_Extent;
    return Dot(n, box.m_Center) + plane.distance + std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z < 0.0f;
}

// Per axis the gap between the point and the box, squared and summed.
float SqrDistanceToBox(const Vector3f& p, const AABB& box)
{
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        // Negative where the point lies within the box's span on this axis, so that axis adds
        // nothing and a point inside the box ends at 0. A point 5 from the centre on x with extent
        // 1 has gap 4 and adds 16.
        const float gap = std::fabs(p[axis] - box.m_Center[axis]) - box.m_Extent[axis];
        if (gap > 0.0f)
            sum += gap * gap;
    }
    return sum;
}

bool IsInLayerPlane(uint32_t layer, const AABB& box, const CullingParameters& parameters)
{
    // The table entry becomes the plane's own distance beside the far plane's normal. An entry of
    // 0 is therefore a plane through the origin here, not the "no limit" that the spherical test
    // makes of it.
    const Plane plane(parameters.cullingPlanes[kPlaneFar].normal, parameters.layerFarCullDistances[layer % kLayerCount]);
    return !IsBoxOutsidePlane(box, plane);
}

// Keeps the entries for which keep(position) holds, in order.
template <typename Keep>
void CompactIndexList(IndexList& list, Keep keep)
{
    // kept never passes i, so writing into the array being read only replaces entries already
    // examined. [3, 5, 8] with 5 refused becomes [3, 8] with size 2.
    int32_t kept = 0;
    for (int32_t i = 0; i < list.size; ++i)
    {
        const int32_t position = list.indices[i];
        if (keep(position))
            list.indices[kept++] = position;
    }
    list.size = kept;
}

// Mode is a template argument so that the layer test is chosen at compile time and not once per
// node. out is overwritten from index 0, not appended to.
template <int BlockCount, int Mode>
void CullRangeWithBlocks(IndexList& out, const CullingParameters& parameters, const LODDataArray& lodData, const SceneNode* nodes,
                         const AABB* bounds, int begin, int end, const PlaneBlock* blocks)
{
    int32_t written = 0;
    for (int i = begin; i < end; ++i)
    {
        const SceneNode& node = nodes[i];
        if (!IsSceneNodeVisible(node, parameters, lodData))
            continue;
        if constexpr (Mode == kLayerCullPlanar)
        {
            if (!IsInLayerPlane(node.layer, bounds[i], parameters))
                continue;
        }
        else if constexpr (Mode == kLayerCullSpherical)
        {
            if (IsBeyondSphericalLayerDistance(node.layer, bounds[i].m_Center, parameters))
                continue;
        }
        // The plane test comes last, so nodes refused by mask, LOD or layer distance never reach
        // it.
        if (!IntersectAABBPlaneBlocks(bounds[i], blocks, BlockCount * 4))
            continue;
        // Stores the position in the full arrays, not an offset from begin, so later filters can
        // index nodes and bounds with it directly.
        out.indices[written++] = i;
    }
    out.size = written;
}

template <int BlockCount>
bool CullRangeForMode(IndexList& out, const CullingParameters& parameters, const LODDataArray& lodData, const SceneNode* nodes,
                      const AABB* bounds, int begin, int end, const PlaneBlock* blocks)
{
    switch (parameters.layerCull)
    {
        case kLayerCullNone:
            CullRangeWithBlocks<BlockCount, kLayerCullNone>(out, parameters, lodData, nodes, bounds, begin, end, blocks);
            return true;
        case kLayerCullPlanar:
            CullRangeWithBlocks<BlockCount, kLayerCullPlanar>(out, parameters, lodData, nodes, bounds, begin, end, blocks);
            return true;
        case kLayerCullSpherical:
            CullRangeWithBlocks<BlockCount, kLayerCullSpherical>(out, parameters, lodData, nodes, bounds, begin, end, blocks);
            return true;
        default:
            // An unknown mode returns before out is touched, whereas IsInLayerCullDistance lets
            // nodes pass in that case.
            return false;
    }
}

// The clamp keeps a larger count from reading past the plane record or filling more than the three
// blocks. The result is the count rounded up to whole blocks of four: 6 planes give 8, 10 give 12.
int PackCullingPlanes(const CullingParameters& parameters, PlaneBlock (&blocks)[3])
{
    int count = parameters.cullingPlaneCount;
    if (count > kMaxCullingPlanes)
        count = kMaxCullingPlanes;
    return BuildPlaneBlocks(parameters.cullingPlanes, count, blocks);
}

bool IsRendererLightmapped(const BaseRenderer& renderer)
{
    // As a signed 16-bit value an index of 0xFFFF compares equal to -1, the mark for no lightmap.
    return static_cast<int16_t>(renderer.GetRendererData().lightmapIndex) != -1;
}

// The renderer's local bounds placed by its world matrix, against six planes.
bool IsOrientedLocalBoxInsidePlanes(const BaseRenderer& renderer, const Plane (&planes)[6])
{
    const TransformInfo& info = renderer.GetTransformInfo();
    const Matrix4x4f& m = info.worldMatrix;
    const Vector3f center = m.MultiplyPoint3(info.localAABB.m_Center);
    const Vector3f& e = info.localAABB.m_Extent;
    // The world axes scaled by the local extents are the half edges of the oriented box, so any
    // scale in the matrix is included.
    const Vector3f x = m.GetAxisX() * e.x, y = m.GetAxisY() * e.y, z = m.GetAxisZ() * e.z;
    for (const Plane& plane : planes)
    {
        const Vector3f& n = plane.normal;
        // Projecting the half edges gives a tighter size than the world box. A cube of extent 1
        // turned 45 degrees about y, against a horizontal normal along one of its turned axes, has
        // half size 1 here, while its world box would give 2.
        const float halfSize = std::fabs(Dot(n, x)) + std::fabs(Dot(n, y)) + std::fabs(Dot(n, z));
        if (Dot(n, center) + plane.distance + halfSize < 0.0f)
            return false;
    }
    return true;
}
}

bool IsSceneNodeVisible(const SceneNode& node, const CullingParameters& parameters, const LODDataArray& lodData)
{
    // The modulo wraps the layer number, so the shift and the layer table lookups elsewhere use
    // the same reduced index.
    if ((parameters.cullingMask & (1u << (node.layer % kLayerCount))) == 0)
        return false;
    if ((node.sceneMask & parameters.sceneMask) == 0)
        return false;
    if (node.renderer == nullptr || node.IsDisabled())
        return false;
    // Group 0 stands for no LOD group, so such a node is visible once the mask and renderer tests
    // have passed.
    const uint32_t group = node.GetLODGroup();
    if (group == 0)
        return true;
    // A group or set index beyond the camera's LOD data (a stale node) counts as no LOD group
    // rather than reading outside the arrays.
    const uint32_t set = node.GetLODDataIndex();
    if (lodData.sets == nullptr || set >= lodData.setCount)
        return true;
    const LODDataSet& data = lodData.sets[set];
    if (data.activeLODMasks == nullptr || group >= data.count)
        return true;
    // One shared bit is enough. A node with LOD mask 2 is hidden while the group's active mask is
    // 1 and shown when it is 3.
    return (node.GetLODMask() & data.activeLODMasks[group]) != 0;
}

bool IsBeyondSphericalLayerDistance(uint32_t layer, const Vector3f& center, const CullingParameters& parameters)
{
    const float distance = parameters.layerFarCullDistances[layer % kLayerCount];
    // A distance of 0 means the layer has no limit. Comparing squares avoids a root: with distance
    // 50, a centre 51 away gives 2601 > 2500 and is beyond.
    return distance != 0.0f && SqrMagnitude(parameters.position - center) > distance * distance;
}

bool IsInLayerCullDistance(const SceneNode& node, const AABB& bounds, const CullingParameters& parameters)
{
    switch (parameters.layerCull)
    {
        case kLayerCullSpherical:
            // Only the centre is compared: a large renderer is culled once its centre is too far.
            return !IsBeyondSphericalLayerDistance(node.layer, bounds.m_Center, parameters);
        case kLayerCullPlanar:
            return IsInLayerPlane(node.layer, bounds, parameters);
        default:
            return true;
    }
}

bool IsSceneNodeVisibleAtDistance(const SceneNode& node, const AABB& bounds, const CullingParameters& parameters,
                                  const LODDataArray& lodData)
{
    return IsSceneNodeVisible(node, parameters, lodData) && IsInLayerCullDistance(node, bounds, parameters);
}

// No bounds are consulted, so the list can still hold nodes outside the frustum or past their
// layer distance; FrustumCullIndexList and LayerDistanceCullIndexList apply those tests.
void CollectNodeRange(const SceneCullingParameters& parameters, const SceneNode* nodes, int begin, int end, IndexList& out)
{
    int32_t written = 0;
    for (int i = begin; i < end; ++i)
    {
        const SceneNode& node = nodes[i];
        if (node.GetShadowCastingMode() != kShadowCastingShadowsOnly &&
            IsSceneNodeVisible(node, parameters.cullingParameters, parameters.lodData))
            out.indices[written++] = i;
    }
    out.size = written;
}

void FrustumCullIndexList(const CullingParameters& parameters, const AABB* bounds, IndexList& list)
{
    PlaneBlock blocks[3];
    const int rounded = PackCullingPlanes(parameters, blocks);
    // With no planes nothing can be rejected, so the list stays as it is.
    if (rounded == 0)
        return;
    CompactIndexList(list, [&](int32_t i) { return IntersectAABBPlaneBlocks(bounds[i], blocks, rounded); });
}

void LayerDistanceCullIndexList(const CullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, IndexList& list)
{
    CompactIndexList(list, [&](int32_t i) { return IsInLayerCullDistance(nodes[i], bounds[i], parameters); });
}

void RefilterVisibleIndexList(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, IndexList& list)
{
    CompactIndexList(list, [&](int32_t i) {
        return nodes[i].GetShadowCastingMode() != kShadowCastingShadowsOnly &&
               IsSceneNodeVisibleAtDistance(nodes[i], bounds[i], parameters.cullingParameters, parameters.lodData);
    });
}

// Unlike RefilterVisibleIndexList this keeps nodes that only cast shadows. Neither repeats the
// plane test.
void RefilterIndexList(const CullingParameters& parameters, const LODDataArray& lodData, const SceneNode* nodes, const AABB* bounds,
                       IndexList& list)
{
    CompactIndexList(list, [&](int32_t i) { return IsSceneNodeVisibleAtDistance(nodes[i], bounds[i], parameters, lodData); });
}

// others grows from its current size, so the caller must set that size beforehand and leave room
// for up to list.size more entries. The two lists need separate storage, since entries of list are
// still being read while others is written.
void SplitOcclusionCandidates(const SceneNode* nodes, IndexList& list, IndexList& others)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < list.size; ++i)
    {
        const int32_t position = list.indices[i];
        if (nodes[position].AllowsOcclusion())
            list.indices[kept++] = position;
        else
            others.indices[others.size++] = position;
    }
    list.size = kept;
}

void CullNodeRangeWithPlanes(IndexList& out, const CullingParameters& parameters, const LODDataArray& lodData, const SceneNode* nodes,
                             const AABB* bounds, int begin, int end)
{
    if (parameters.cullingPlaneCount < 1)
        return;
    PlaneBlock blocks[3];
    const int rounded = PackCullingPlanes(parameters, blocks);
    // The rounded count is a multiple of four, so the division gives the number of blocks; 5
    // planes round to 8 and take case 2.
    switch (rounded / 4)
    {
        case 1:
            CullRangeForMode<1>(out, parameters, lodData, nodes, bounds, begin, end, blocks);
            break;
        case 2:
            CullRangeForMode<2>(out, parameters, lodData, nodes, bounds, begin, end, blocks);
            break;
        default:
            CullRangeForMode<3>(out, parameters, lodData, nodes, bounds, begin, end, blocks);
            break;
    }
}

bool IsSceneNodeInLightCulling(const LightCullingInfo& info, const SceneNode& node, const AABB& bounds)
{
    if (node.GetShadowCastingMode() == kShadowCastingOff)
        return false;
    // A node without a renderer has no lightmap index to check, so it is dropped too when
    // lightmapped ones are excluded.
    if (info.excludeLightmapped && (node.renderer == nullptr || IsRendererLightmapped(*node.renderer)))
        return false;
    if ((info.cullingMask & (1u << (node.layer % kLayerCount))) == 0)
        return false;
    // A missing table and a zero entry both mean no limit. That case returns before shadowCullData
    // is dereferenced, so the pointer must be valid only when a layer has a distance.
    const float distance = info.layerCullDistances != nullptr ? info.layerCullDistances[node.layer % kLayerCount] : 0.0f;
    if (distance == 0.0f)
        return true;
    const ShadowCullData& data = *info.shadowCullData;
    if (data.layerCullSpherical)
        return SqrMagnitude(bounds.m_Center - data.position) <= distance * distance;
    // The limit plane keeps the far plane's normal and shifts the layer distance by the offset: 40
    // with an offset of 5 gives a plane distance of 45.
    return !IsBoxOutsidePlane(bounds, Plane(data.GetFarPlane().normal, distance + data.shadowFarPlaneOffset));
}

void CullIndexListForLight(IndexList& list, const SceneNode* nodes, const AABB* bounds, const LightCullingInfo& info)
{
    CompactIndexList(list, [&](int32_t i) { return IsSceneNodeInLightCulling(info, nodes[i], bounds[i]); });
}

void CullIndexListForLightSphere(IndexList& list, const SceneNode* nodes, const AABB* bounds, const LightCullingInfo& info)
{
    const float radiusSquared = info.sphereRadius * info.sphereRadius;
    CompactIndexList(list, [&](int32_t i) {
        // The sphere is compared with the nearest point of the box, not its centre, so a large box
        // reaching into the light stays. A box exactly at the radius is dropped.
        return IsSceneNodeInLightCulling(info, nodes[i], bounds[i]) && SqrDistanceToBox(info.sphereCenter, bounds[i]) < radiusSquared;
    });
}

// Works in two stages: the world box against the packed planes first, then the oriented local box
// for those that pass. The second stage removes nodes whose world box is much looser than the
// renderer itself, and the null test must stay ahead of it because it dereferences the renderer.
void CullIndexListForLightFrustum(IndexList& list, const SceneNode* nodes, const AABB* bounds, const LightCullingInfo& info)
{
    PlaneBlock blocks[2];
    const int rounded = BuildPlaneBlocks(info.planes, 6, blocks);
    CompactIndexList(list, [&](int32_t i) {
        const SceneNode& node = nodes[i];
        return IsSceneNodeInLightCulling(info, node, bounds[i]) && IntersectAABBPlaneBlocks(bounds[i], blocks, rounded) &&
               node.renderer != nullptr && IsOrientedLocalBoxInsidePlanes(*node.renderer, info.planes);
    });
}

MinMaxBox CalculateIndexListBounds(const AABB* bounds, const IndexList& list)
{
    MinMaxBox result = MinMaxBox::Empty();
    for (int32_t i = 0; i < list.size; ++i)
    {
        const AABB& box = bounds[list.indices[i]];
        // Two opposite corners are enough because the boxes are axis aligned.
        result.Encapsulate(box.GetMin());
        result.Encapsulate(box.GetMax());
    }
    return result;
}

bool IsWithinShadowDistance(const ShadowDistanceCheck& data, const AABB& box)
{
    if (!data.spherical)
        return !IsBoxOutsidePlane(box, data.farPlane);
    // A centre within the inner radius is accepted without measuring the box. Otherwise the
    // nearest point decides: with shadowDistance 100, a box centred 103 away along x with extent 5
    // has a gap of 98 and passes.
    if (SqrMagnitude(box.m_Center - data.cameraPosition) < data.innerRadiusSquared)
        return true;
    return SqrDistanceToBox(data.cameraPosition, box) < data.shadowDistance * data.shadowDistance;
}
