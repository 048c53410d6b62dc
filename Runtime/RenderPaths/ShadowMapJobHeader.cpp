/*
 * Gives a shadow map's record neutral starting values and manages its lifetime: creation yields
 * one reference and a hold on the light's settings, and the last release gives up both.
 */
#include "Runtime/RenderPaths/ShadowMapJobHeader.h"

#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Memory/MemoryManager.h"

ShadowMapJobHeader::ShadowMapJobHeader()
{
    cameraProjection.SetIdentity();
    cameraToWorld.SetIdentity();
    for (Matrix4x4f& m : worldToShadow)
        m.SetZero();
    for (Vector4f& sphere : splitSpheres)
        sphere = Vector4f(0, 0, 0, 0);
    for (int i = 0; i < 6; ++i)
    {
        faceViews[i].SetZero();
        faceProjections[i].SetZero();
        faceDirections[i] = Vector3f(0, 0, 0);
    }
    spotView.SetZero();
    spotProjection.SetZero();
}

ShadowMapJobHeader::~ShadowMapJobHeader()
{
    if (settings != nullptr)
        ReleaseLightSharedSettings(settings);
    RenderNodeQueueCleanup(nodeQueue);
}

ShadowMapJobHeader* CreateShadowMapJobHeader(LightSharedSettings& light)
{
    ShadowMapJobHeader* header = ORVAN_NEW(ShadowMapJobHeader, kMemTempJobAlloc);
    if (header == nullptr)
        return nullptr;
    // The failed allocation has already returned, so this retain is paired with the destructor's
    // release through the settings pointer set next.
    RetainLightSharedSettings(light);
    header->settings = &light;
    return header;
}

void RetainShadowMapJobHeader(ShadowMapJobHeader& header) { header.refCount.fetch_add(1, std::memory_order_relaxed); }

void ReleaseShadowMapJobHeader(ShadowMapJobHeader* header)
{
    // fetch_sub returns the count before the decrement, so 1 marks the last holder.
    if (header != nullptr && header->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ORVAN_DELETE(header, kMemTempJobAlloc);
}
