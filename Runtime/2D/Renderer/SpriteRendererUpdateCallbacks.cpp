#include "Runtime/2D/Renderer/SpriteRendererTransformJob.h"
#include "Runtime/Cameras/RendererType.h"
#include "Runtime/Graphics/RendererUpdateManager.h"

namespace
{
RendererUpdateRecord* CreateSpriteJobData(void* argument, bool)
{
    return CreateRendererUpdateRecord(argument, kMemRenderer);
}

RendererUpdateRecord* CreateSpriteJobDataForOne(void* argument, RendererUpdateTarget&, bool)
{
    return CreateRendererUpdateRecord(argument, kMemRenderer);
}

void FinishSpriteJob(RendererUpdateRecord* data, bool)
{
    FreeRendererUpdateRecord(data, kMemRenderer);
}

void RunSpriteTransformJob(RendererUpdateRecord* data, uint32_t, const TransformAccess* transforms, const uint64_t*, uint32_t count)
{
    UpdateSpriteRendererTransforms(transforms, count, data != nullptr ? data->frame : 0);
}
}

const RendererUpdateCallbacks& GetSpriteRendererUpdateCallbacks()
{
    static const RendererUpdateCallbacks callbacks{&CreateSpriteJobData, &CreateSpriteJobDataForOne, &FinishSpriteJob, &RunSpriteTransformJob};
    return callbacks;
}
