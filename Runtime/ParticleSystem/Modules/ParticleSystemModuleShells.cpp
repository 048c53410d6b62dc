#include "Runtime/ParticleSystem/Modules/ParticleSystemModuleShells.h"

namespace
{
void SeedLanes(RandomGenerator4& random)
{
    // Every lane seeded 0 (not the staggered seeds of SeedRandomGenerator4).
    RandomGenerator lane;
    lane.Seed(0);
    for (int i = 0; i < 4; ++i)
    {
        random.x[i] = lane.x;
        random.y[i] = lane.y;
        random.z[i] = lane.z;
        random.w[i] = lane.w;
    }
}
}

ShapeModule::ShapeModule(MemLabelId)
{
    Reset();
}

void ShapeModule::Reset()
{
    enabled = false;
}

SizeModule::SizeModule(MemLabelId)
{
    Reset();
}

void SizeModule::Reset()
{
    enabled = false;
}

RotationModule::RotationModule(MemLabelId)
{
    Reset();
}

void RotationModule::Reset()
{
    enabled = false;
}

ColorModule::ColorModule(MemLabelId label)
    : gradient(label)
{
    Reset();
}

void ColorModule::Reset()
{
    enabled = false;
    ResetModuleGradients({&gradient});
}

UVModule::UVModule(MemLabelId label)
    : frameOverTime(label)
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

VelocityModule::VelocityModule(MemLabelId label)
    : x(label)
    , y(label)
    , z(label)
    , orbitalX(label)
    , orbitalY(label)
    , orbitalZ(label)
    , orbitalOffsetX(label)
    , orbitalOffsetY(label)
    , orbitalOffsetZ(label)
    , radial(label)
    , speedModifier(label)
{
    Reset();
}

void VelocityModule::Reset()
{
    enabled = false;
    ResetModuleCurves({&x, &y, &z, &orbitalX, &orbitalY, &orbitalZ, &orbitalOffsetX, &orbitalOffsetY, &orbitalOffsetZ, &radial, &speedModifier});
}

InheritVelocityModule::InheritVelocityModule(MemLabelId label)
    : m_Curve(label)
{
    Reset();
}

void InheritVelocityModule::Reset()
{
    enabled = false;
    ResetModuleCurves({&m_Curve});
}

ForceModule::ForceModule(MemLabelId label)
    : x(label)
    , y(label)
    , z(label)
{
    SeedLanes(random);
    Reset();
}

void ForceModule::Reset()
{
    enabled = false;
    ResetModuleCurves({&x, &y, &z});
}

ExternalForcesModule::ExternalForcesModule(MemLabelId label)
    : influenceList(label)
{
    Reset();
}

void ExternalForcesModule::Reset()
{
    enabled = false;
}

ClampVelocityModule::ClampVelocityModule(MemLabelId label)
    : x(label)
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

NoiseModule::NoiseModule(MemLabelId)
{
    Reset();
}

void NoiseModule::Reset()
{
    enabled = false;
}

SizeBySpeedModule::SizeBySpeedModule(MemLabelId)
{
    Reset();
}

void SizeBySpeedModule::Reset()
{
    enabled = false;
}

RotationBySpeedModule::RotationBySpeedModule(MemLabelId)
{
    Reset();
}

void RotationBySpeedModule::Reset()
{
    enabled = false;
}

ColorBySpeedModule::ColorBySpeedModule(MemLabelId label)
    : gradient(label)
{
    Reset();
}

void ColorBySpeedModule::Reset()
{
    enabled = false;
    ResetModuleGradients({&gradient});
}

CollisionModule::CollisionModule(MemLabelId label)
    : m_Dampen(label)
    , m_Bounce(label)
    , m_EnergyLossOnCollision(label)
{
    SeedLanes(random);
    Reset();
}

void CollisionModule::Reset()
{
    enabled = false;
    ResetModuleCurves({&m_Dampen, &m_Bounce, &m_EnergyLossOnCollision});
}

TrailModule::TrailModule(MemLabelId label)
    : lifetime(label)
    , widthOverTrail(label)
    , colorOverLifetime(label)
    , colorOverTrail(label)
{
    Reset();
}

void TrailModule::Reset()
{
    enabled = false;
    ResetModuleCurves({&lifetime, &widthOverTrail});
    ResetModuleGradients({&colorOverLifetime, &colorOverTrail});
}

TriggerModule::TriggerModule(MemLabelId label)
    : colliders(label)
{
    Reset();
}

void TriggerModule::Reset()
{
    enabled = false;
}

SubModule::SubModule(MemLabelId label)
    : subEmitters(label)
{
    Reset();
}

void SubModule::Reset()
{
    enabled = false;
}

LightsModule::LightsModule(MemLabelId label)
    : rangeCurve(label)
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

CustomDataModule::CustomDataModule(MemLabelId)
{
    Reset();
}

void CustomDataModule::Reset()
{
    enabled = false;
}
