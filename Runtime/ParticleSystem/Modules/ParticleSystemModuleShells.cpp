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
    ResetModuleGradients({&gradient});
}

TrailModule::TrailModule(MemLabelId label)
    : ParticleSystemModuleShell(label)
    , lifetime(label)
    , widthOverTrail(label)
    , colorOverLifetime(label)
    , colorOverTrail(label)
{
    Reset();
}

void TrailModule::Reset()
{
    enabled = false;
    mode = 0;
    textureMode = 0;
    ribbonCount = 1;
    shadowBias = 0.5f;
    worldSpace = false;
    sizeAffectsWidth = true;
    inheritParticleColor = true;
    generateLightingData = false;
    splitSubEmitterRibbons = false;
    attachRibbonsToTransform = false;
    ResetModuleCurves({&lifetime, &widthOverTrail});
    ResetModuleGradients({&colorOverLifetime, &colorOverTrail});
}
