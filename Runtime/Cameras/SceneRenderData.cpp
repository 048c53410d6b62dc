/*
 * Creates, shares and destroys the reference-counted culling data used by render jobs.
 */
#include "Runtime/Cameras/SceneRenderData.h"

#include "Runtime/Memory/MemoryManager.h"

SceneRenderData::~SceneRenderData()
{
    ReleaseActiveLights(activeLights);
}

SceneRenderData* CreateSceneRenderData()
{
    return ORVAN_NEW(SceneRenderData, kMemTempJobAlloc);
}

void RetainSceneRenderData(SceneRenderData* data)
{
    if (data != nullptr)
        data->refCount.fetch_add(1, std::memory_order_relaxed);
}

// fetch_sub returns the old count, so 1 means the last reference; acquire-release ordering makes
// other owners' earlier writes visible before deletion.
void ReleaseSceneRenderData(SceneRenderData* data)
{
    if (data != nullptr && data->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ORVAN_DELETE(data, kMemTempJobAlloc);
}
