#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindingClasses.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

static const ModulePropertyBindingDesc kNoisePropertyRows[] = {
    {"NoiseModule.enabled", ParticlePropertyType::Bool, 0},
    {"NoiseModule.strength.scalar", ParticlePropertyType::Float, 1},
    {"NoiseModule.strength.minScalar", ParticlePropertyType::Float, 2},
    {"NoiseModule.strengthY.scalar", ParticlePropertyType::Float, 3},
    {"NoiseModule.strengthY.minScalar", ParticlePropertyType::Float, 4},
    {"NoiseModule.strengthZ.scalar", ParticlePropertyType::Float, 5},
    {"NoiseModule.strengthZ.minScalar", ParticlePropertyType::Float, 6},
    {"NoiseModule.frequency", ParticlePropertyType::Float, 7},
    {"NoiseModule.damping", ParticlePropertyType::Bool, 8},
    {"NoiseModule.octaveMultiplier", ParticlePropertyType::Float, 9},
    {"NoiseModule.octaveScale", ParticlePropertyType::Float, 10},
    {"NoiseModule.scrollSpeed.scalar", ParticlePropertyType::Float, 11},
    {"NoiseModule.scrollSpeed.minScalar", ParticlePropertyType::Float, 12},
    {"NoiseModule.remap.scalar", ParticlePropertyType::Float, 13},
    {"NoiseModule.remap.minScalar", ParticlePropertyType::Float, 14},
    {"NoiseModule.remapY.scalar", ParticlePropertyType::Float, 15},
    {"NoiseModule.remapY.minScalar", ParticlePropertyType::Float, 16},
    {"NoiseModule.remapZ.scalar", ParticlePropertyType::Float, 17},
    {"NoiseModule.remapZ.minScalar", ParticlePropertyType::Float, 18},
    {"NoiseModule.positionAmount.scalar", ParticlePropertyType::Float, 19},
    {"NoiseModule.positionAmount.minScalar", ParticlePropertyType::Float, 20},
    {"NoiseModule.rotationAmount.scalar", ParticlePropertyType::Float, 21},
    {"NoiseModule.rotationAmount.minScalar", ParticlePropertyType::Float, 22},
    {"NoiseModule.sizeAmount.scalar", ParticlePropertyType::Float, 23},
    {"NoiseModule.sizeAmount.minScalar", ParticlePropertyType::Float, 24},
};

const ModulePropertyBindingTable NoiseModulePropertyBindings::kTable = ORVAN_PARTICLE_PROPERTY_TABLE(kNoisePropertyRows);

ParticlePropertyAccess NoiseModulePropertyBindings::Locate(ParticleSystem& system, int32_t index)
{
    ParticleSystemModules& m = *system.modules;
    switch (index)
    {
        case 0: return FlagProperty(m.noise.enabled);
        case 1: return ScalarProperty(m.noise.strength, -100000.0f, 100000.0f);
        case 2: return MinScalarProperty(m.noise.strength, -100000.0f, 100000.0f);
        case 3: return ScalarProperty(m.noise.strengthY, -100000.0f, 100000.0f);
        case 4: return MinScalarProperty(m.noise.strengthY, -100000.0f, 100000.0f);
        case 5: return ScalarProperty(m.noise.strengthZ, -100000.0f, 100000.0f);
        case 6: return MinScalarProperty(m.noise.strengthZ, -100000.0f, 100000.0f);
        case 7: return FloatProperty(m.noise.frequency, 0.0001f, 100000.0f);
        case 8: return NonZeroFlagProperty(m.noise.damping);
        case 9: return FloatProperty(m.noise.octaveMultiplier, 0.0f, 1.0f);
        case 10: return FloatProperty(m.noise.octaveScale, 1.0f, 4.0f);
        case 11: return ScalarProperty(m.noise.scrollSpeed, -100000.0f, 100000.0f);
        case 12: return MinScalarProperty(m.noise.scrollSpeed, -100000.0f, 100000.0f);
        case 13: return ScalarProperty(m.noise.remap, -100000.0f, 100000.0f);
        case 14: return MinScalarProperty(m.noise.remap, -100000.0f, 100000.0f);
        case 15: return ScalarProperty(m.noise.remapY, -100000.0f, 100000.0f);
        case 16: return MinScalarProperty(m.noise.remapY, -100000.0f, 100000.0f);
        case 17: return ScalarProperty(m.noise.remapZ, -100000.0f, 100000.0f);
        case 18: return MinScalarProperty(m.noise.remapZ, -100000.0f, 100000.0f);
        case 19: return ScalarProperty(m.noise.positionAmount);
        case 20: return MinScalarProperty(m.noise.positionAmount);
        case 21: return ScalarProperty(m.noise.rotationAmount);
        case 22: return MinScalarProperty(m.noise.rotationAmount);
        case 23: return ScalarProperty(m.noise.sizeAmount);
        case 24: return MinScalarProperty(m.noise.sizeAmount);
        default: return {};
    }
}
