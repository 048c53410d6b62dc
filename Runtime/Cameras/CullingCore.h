#pragma once
// Per-node visibility tests and the list filters every visibility pass is built from. Filters
// work in place on an IndexList and keep the survivors' order; nothing here allocates or keeps
// state, so they run on job workers as well as on the main thread.
#include "Runtime/Cameras/CullingTypes.h"
#include "Runtime/Geometry/MinMaxBox.h"

// The scene culling parameters begin with the camera's base record and carry its LOD data.
struct SceneCullingParameters
{
    CullingParameters cullingParameters;
    LODDataArray lodData;
};

bool IsSceneNodeVisible(const SceneNode& node, const CullingParameters& parameters, const LODDataArray& lodData);
bool IsBeyondSphericalLayerDistance(uint32_t layer, const Vector3f& center, const CullingParameters& parameters);
bool IsInLayerCullDistance(const SceneNode& node, const AABB& bounds, const CullingParameters& parameters);
bool IsSceneNodeVisibleAtDistance(const SceneNode& node, const AABB& bounds, const CullingParameters& parameters,
                                  const LODDataArray& lodData);

// Positions of [begin, end) that pass IsSceneNodeVisible and do not cast shadows only, ascending.
void CollectNodeRange(const SceneCullingParameters& parameters, const SceneNode* nodes, int begin, int end, IndexList& out);
void FrustumCullIndexList(const CullingParameters& parameters, const AABB* bounds, IndexList& list);
void LayerDistanceCullIndexList(const CullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, IndexList& list);
void RefilterVisibleIndexList(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, IndexList& list);
void RefilterIndexList(const CullingParameters& parameters, const LODDataArray& lodData, const SceneNode* nodes, const AABB* bounds,
                       IndexList& list);
// Keeps in list the nodes that allow occlusion and appends the others to others, both in order.
void SplitOcclusionCandidates(const SceneNode* nodes, IndexList& list, IndexList& others);

// Visible, within the layer distance and inside every culling plane. A plane count below 1 or a
// layerCull outside 0-2 leaves out exactly as the caller initialised it.
void CullNodeRangeWithPlanes(IndexList& out, const CullingParameters& parameters, const LODDataArray& lodData, const SceneNode* nodes,
                             const AABB* bounds, int begin, int end);

bool IsSceneNodeInLightCulling(const LightCullingInfo& info, const SceneNode& node, const AABB& bounds);
void CullIndexListForLight(IndexList& list, const SceneNode* nodes, const AABB* bounds, const LightCullingInfo& info);
void CullIndexListForLightSphere(IndexList& list, const SceneNode* nodes, const AABB* bounds, const LightCullingInfo& info);
void CullIndexListForLightFrustum(IndexList& list, const SceneNode* nodes, const AABB* bounds, const LightCullingInfo& info);

// The min and max corners enclosing the listed bounds; an empty list gives min +inf, max -inf.
MinMaxBox CalculateIndexListBounds(const AABB* bounds, const IndexList& list);
bool IsWithinShadowDistance(const ShadowDistanceCheck& data, const AABB& box);
