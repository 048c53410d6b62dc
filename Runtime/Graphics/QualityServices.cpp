/*
 * Holds the one shared hook table; each install replaces every hook.
 */
#include "Runtime/Graphics/QualityServices.h"

namespace
{
QualityServices gServices;
}

const QualityServices& GetQualityServices()
{
    return gServices;
}

void SetQualityServices(const QualityServices& services)
{
    gServices = services;
}
