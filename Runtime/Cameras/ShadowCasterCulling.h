#pragma once
// Per shadowed light, the jobs that find its shadow casters: each culling-scene source is cut into
// ranges culled against the light's caster planes and its own volume, then compacted into the
// light's visible-caster list with the casters' bounds.
#include <cstdint>

#include "Runtime/Cameras/CullResults.h"

class LightSharedSettings;

struct ShadowCasterSource
{
    const SceneNode* nodes = nullptr;
    const AABB* bounds = nullptr;
    int32_t count = 0;
};

// Nodes per range job at least; at most kMaxBatchJobCount ranges per source.
constexpr int32_t kShadowCasterNodesPerJob = 4096;

// Schedules the light's jobs into out.cullingJob, writing out.visibleCasters (made here with room
// for each source) and out.casterBounds. workerCount sizes the ranges. Returns the number of
// range jobs scheduled.
int32_t ScheduleLightShadowCasterCulling(const ShadowCullData& camera, const SceneCullingParameters& scene, const LightSharedSettings& light,
    bool excludeLightmappedDefault, const ShadowCasterSource (&sources)[kRenderNodeSourceCount], int32_t workerCount, ShadowedLight& out);

// The light-culling hook: caster culling for the shadowed lights [first, last) of the results over
// the culling scene's static, dynamic and intermediate nodes.
void ScheduleShadowCasterCulling(CullResults& results, int32_t first, int32_t last);
