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

CollisionModule::CollisionModule(MemLabelId label)
    : ParticleSystemModuleShell(label)
    , m_Dampen(label)
    , m_Bounce(label)
    , m_EnergyLossOnCollision(label)
{
    SeedModuleLanesWithZero(random);
    Reset();
}

void CollisionModule::Reset()
{
    enabled = false;
    ResetModuleCurves({&m_Dampen, &m_Bounce, &m_EnergyLossOnCollision});
    type = 0;
    collisionMode = 0;
    quality = 0;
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

TriggerModule::TriggerModule(MemLabelId label)
    : ParticleSystemModuleShell(label)
    , colliders(label)
{
    Reset();
}

void TriggerModule::Reset()
{
    enabled = false;
}

SubModule::SubModule(MemLabelId label)
    : ParticleSystemModuleShell(label)
    , subEmitters(label)
    , emitterLists{dynamic_array<SubEmitterData>(label), dynamic_array<SubEmitterData>(label), dynamic_array<SubEmitterData>(label),
          dynamic_array<SubEmitterData>(label), dynamic_array<SubEmitterData>(label)}
{
    Reset();
}

void SubModule::Reset()
{
    enabled = false;
    for (dynamic_array<SubEmitterData>& list : emitterLists)
        list.clear();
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
