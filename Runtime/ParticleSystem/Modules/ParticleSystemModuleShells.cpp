#include "Runtime/ParticleSystem/Modules/ParticleSystemModuleShells.h"

ExternalForcesModule::ExternalForcesModule(MemLabelId label)
    : ParticleSystemModuleShell(label)
    , influenceList(label)
{
    Reset();
}

void ExternalForcesModule::Reset()
{
    enabled = false;
    multiplier = 1.0f;
}
