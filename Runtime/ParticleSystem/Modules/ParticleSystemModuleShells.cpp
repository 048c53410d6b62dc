/*
 * Builds the colour-by-speed, trail and lights modules with the given memory label, then calls
 * Reset so that construction and a later reset share one set of defaults.
 */
#include "Runtime/ParticleSystem/Modules/ParticleSystemModuleShells.h"

ColorBySpeedModule::ColorBySpeedModule(MemLabelId label)
    : ParticleSystemModuleShell(label)
    , gradient(label)
{
    // Inside a constructor the virtual call resolves to this class's own Reset.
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

LightsModule::LightsModule(MemLabelId label)
    : ParticleSystemModuleShell(label)
    , rangeCurve(label)
    , intensityCurve(label)
    , lightsInUse(label)
    , freeLights(label)
{
    // The generator is seeded here and not in Reset, so a reset leaves its state where it was.
    random.Seed(0);
    Reset();
}

void LightsModule::Reset()
{
    enabled = false;
    ResetModuleCurves({&rangeCurve, &intensityCurve});
}
