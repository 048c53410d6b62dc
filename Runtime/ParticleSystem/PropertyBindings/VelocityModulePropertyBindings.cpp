#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindingClasses.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

static const ModulePropertyBindingDesc kVelocityPropertyRows[] = {
    {"VelocityModule.enabled", ParticlePropertyType::Bool, 0},
    {"VelocityModule.x.scalar", ParticlePropertyType::Float, 1},
    {"VelocityModule.x.minScalar", ParticlePropertyType::Float, 2},
    {"VelocityModule.y.scalar", ParticlePropertyType::Float, 3},
    {"VelocityModule.y.minScalar", ParticlePropertyType::Float, 4},
    {"VelocityModule.z.scalar", ParticlePropertyType::Float, 5},
    {"VelocityModule.z.minScalar", ParticlePropertyType::Float, 6},
    {"VelocityModule.orbitalX.scalar", ParticlePropertyType::Float, 7},
    {"VelocityModule.orbitalX.minScalar", ParticlePropertyType::Float, 8},
    {"VelocityModule.orbitalY.scalar", ParticlePropertyType::Float, 9},
    {"VelocityModule.orbitalY.minScalar", ParticlePropertyType::Float, 10},
    {"VelocityModule.orbitalZ.scalar", ParticlePropertyType::Float, 11},
    {"VelocityModule.orbitalZ.minScalar", ParticlePropertyType::Float, 12},
    {"VelocityModule.orbitalOffsetX.scalar", ParticlePropertyType::Float, 13},
    {"VelocityModule.orbitalOffsetX.minScalar", ParticlePropertyType::Float, 14},
    {"VelocityModule.orbitalOffsetY.scalar", ParticlePropertyType::Float, 15},
    {"VelocityModule.orbitalOffsetY.minScalar", ParticlePropertyType::Float, 16},
    {"VelocityModule.orbitalOffsetZ.scalar", ParticlePropertyType::Float, 17},
    {"VelocityModule.orbitalOffsetZ.minScalar", ParticlePropertyType::Float, 18},
    {"VelocityModule.radial.scalar", ParticlePropertyType::Float, 19},
    {"VelocityModule.radial.minScalar", ParticlePropertyType::Float, 20},
    {"VelocityModule.speedModifier.scalar", ParticlePropertyType::Float, 21},
    {"VelocityModule.speedModifier.minScalar", ParticlePropertyType::Float, 22},
};

const ModulePropertyBindingTable VelocityModulePropertyBindings::kTable = ORVAN_PARTICLE_PROPERTY_TABLE(kVelocityPropertyRows);

ParticlePropertyAccess VelocityModulePropertyBindings::Locate(ParticleSystem& system, int32_t index)
{
    ParticleSystemModules& m = *system.modules;
    switch (index)
    {
        case 0: return FlagProperty(m.velocity.enabled);
        case 1: return ScalarProperty(m.velocity.x);
        case 2: return MinScalarProperty(m.velocity.x);
        case 3: return ScalarProperty(m.velocity.y);
        case 4: return MinScalarProperty(m.velocity.y);
        case 5: return ScalarProperty(m.velocity.z);
        case 6: return MinScalarProperty(m.velocity.z);
        case 7: return ScalarProperty(m.velocity.orbitalX);
        case 8: return MinScalarProperty(m.velocity.orbitalX);
        case 9: return ScalarProperty(m.velocity.orbitalY);
        case 10: return MinScalarProperty(m.velocity.orbitalY);
        case 11: return ScalarProperty(m.velocity.orbitalZ);
        case 12: return MinScalarProperty(m.velocity.orbitalZ);
        case 13: return ScalarProperty(m.velocity.orbitalOffsetX);
        case 14: return MinScalarProperty(m.velocity.orbitalOffsetX);
        case 15: return ScalarProperty(m.velocity.orbitalOffsetY);
        case 16: return MinScalarProperty(m.velocity.orbitalOffsetY);
        case 17: return ScalarProperty(m.velocity.orbitalOffsetZ);
        case 18: return MinScalarProperty(m.velocity.orbitalOffsetZ);
        case 19: return ScalarProperty(m.velocity.radial);
        case 20: return MinScalarProperty(m.velocity.radial);
        case 21: return ScalarProperty(m.velocity.speedModifier);
        case 22: return MinScalarProperty(m.velocity.speedModifier);
        default: return {};
    }
}
