/*
 * Keeps one unowned pointer to the registration services, null until installed, which the getter
 * hands back unchanged.
 */
#include "Runtime/Cameras/RendererRegistrationServices.h"

namespace
{
RendererRegistrationServices* s_RendererRegistrationServices = nullptr;
}

RendererRegistrationServices* GetRendererRegistrationServices()
{
    return s_RendererRegistrationServices;
}

void SetRendererRegistrationServices(RendererRegistrationServices* services)
{
    s_RendererRegistrationServices = services;
}
