#include "Runtime/ParticleSystem/Modules/ParticleSystemModuleShells.h"

UVModule::UVModule(MemLabelId label)
    : ParticleSystemModuleShell(label)
    , frameOverTime(label)
    , startFrame(label)
    , sprites(label)
    , unstoredSprites(label)
{
    Reset();
}

void UVModule::Reset()
{
    enabled = false;
    ResetModuleCurves({&frameOverTime, &startFrame});
}

InheritVelocityModule::InheritVelocityModule(MemLabelId label)
    : ParticleSystemModuleShell(label)
    , m_Curve(label)
{
    Reset();
}

void InheritVelocityModule::Reset()
{
    enabled = false;
    ResetModuleCurves({&m_Curve});
}

ForceModule::ForceModule(MemLabelId label)
    : ParticleSystemModuleShell(label)
    , x(label)
    , y(label)
    , z(label)
{
    SeedModuleLanesWithZero(random);
    Reset();
}

void ForceModule::Reset()
{
    enabled = false;
    ResetModuleCurves({&x, &y, &z});
}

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

ClampVelocityModule::ClampVelocityModule(MemLabelId label)
    : ParticleSystemModuleShell(label)
    , x(label)
    , y(label)
    , z(label)
    , magnitude(label)
    , drag(label)
{
    Reset();
}

void ClampVelocityModule::Reset()
{
    enabled = false;
    ResetModuleCurves({&x, &y, &z, &magnitude, &drag});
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

LightsModule::LightsModule(MemLabelId label)
    : ParticleSystemModuleShell(label)
    , rangeCurve(label)
    , intensityCurve(label)
    , lightsInUse(label)
    , freeLights(label)
{
    random.Seed(0);
    Reset();
}

void LightsModule::Reset()
{
    enabled = false;
    ResetModuleCurves({&rangeCurve, &intensityCurve});
}
