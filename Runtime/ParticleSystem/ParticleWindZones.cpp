/*
 * Keeps one global pointer; a later set replaces it, freeing nothing.
 */
#include "Runtime/ParticleSystem/ParticleWindZones.h"

namespace
{
WindManager* s_WindManager = nullptr;
}

WindManager* GetWindManagerPtr()
{
    return s_WindManager;
}

void SetWindManager(WindManager* manager)
{
    s_WindManager = manager;
}
