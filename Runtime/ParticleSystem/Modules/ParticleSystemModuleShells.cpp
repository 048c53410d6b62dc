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

ColorBySpeedModule::ColorBySpeedModule(MemLabelId label)
    : ParticleSystemModuleShell(label)
    , gradient(label)
{
    Reset();
}

void ColorBySpeedModule::Reset()
{
    enabled = false;
    range = Vector2f(0.0f, 1.0f);
    ResetModuleGradients({&gradient});
}
