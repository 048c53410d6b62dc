/*
 * Holds two process-wide pointers, the culling scene and the registration services, behind plain
 * getters and setters. Both start null and are stored unowned and without locking, so callers must
 * expect null.
 */
#include "Runtime/Cameras/RendererCullingScene.h"

namespace
{
RendererCullingScene* s_RendererCullingScene = nullptr;
RendererRegistrationServices* s_RendererRegistrationServices = nullptr;
}

RendererCullingScene* GetRendererCullingScene()
{
    return s_RendererCullingScene;
}

void SetRendererCullingScene(RendererCullingScene* scene)
{
    s_RendererCullingScene = scene;
}

RendererRegistrationServices* GetRendererRegistrationServices()
{
    return s_RendererRegistrationServices;
}

void SetRendererRegistrationServices(RendererRegistrationServices* services)
{
    s_RendererRegistrationServices = services;
}
