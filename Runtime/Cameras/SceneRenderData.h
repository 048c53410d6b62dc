#pragma once
// The part of a camera's culling results that outlives the culling call and is shared with the
// render jobs: its render-node queue, the queue handed to command buffers, and the sorting-group
// table. Reference counted with atomic counts; the last release destroys it.
#include <atomic>
#include <cstdint>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Cameras/SceneLightProbes.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/AABB.h"

struct SortingGroupEntry
{
    AABB bounds;
    uint32_t sortingKey = 0;
};

struct SceneRenderData
{
    SceneRenderData() = default;
    // Drops the references of the light copies.
    ~SceneRenderData();
    SceneRenderData(const SceneRenderData&) = delete;
    SceneRenderData& operator=(const SceneRenderData&) = delete;

    // 1 at creation.
    std::atomic<int32_t> refCount{1};
    RenderNodeQueue nodeQueue{kMemTempJobAlloc};
    RenderNodeQueue commandBufferQueue{kMemTempJobAlloc};
    dynamic_array<SortingGroupEntry> sortingGroups{kMemTempJobAlloc};
    // The culling results' lights, each holding its own reference.
    ActiveLights activeLights;
    dynamic_array<VisibleReflectionProbe> reflectionProbes{kMemTempJobAlloc};
    // The active light probes when the nodes were built.
    SceneLightProbes lightProbes;
    // This player has no realtime global illumination.
    bool realtimeGIActive = false;
};

// Made under the job-temporary label with one reference.
SceneRenderData* CreateSceneRenderData();
void RetainSceneRenderData(SceneRenderData* data);
// The thread that drops the last reference destroys and frees it.
void ReleaseSceneRenderData(SceneRenderData* data);
