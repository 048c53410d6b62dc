#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindingClasses.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

static const ModulePropertyBindingDesc kTrailPropertyRows[] = {
    {"TrailModule.enabled", ParticlePropertyType::Bool, 0},
    {"TrailModule.ratio", ParticlePropertyType::Float, 1},
    {"TrailModule.lifetime.scalar", ParticlePropertyType::Float, 2},
    {"TrailModule.lifetime.minScalar", ParticlePropertyType::Float, 3},
    {"TrailModule.minVertexDistance", ParticlePropertyType::Float, 4},
    {"TrailModule.dieWithParticles", ParticlePropertyType::Bool, 5},
    {"TrailModule.sizeAffectsWidth", ParticlePropertyType::Bool, 6},
    {"TrailModule.sizeAffectsLifetime", ParticlePropertyType::Bool, 7},
    {"TrailModule.inheritParticleColor", ParticlePropertyType::Bool, 8},
    {"TrailModule.colorOverLifetime.minColor.r", ParticlePropertyType::Float, 9},
    {"TrailModule.colorOverLifetime.minColor.g", ParticlePropertyType::Float, 10},
    {"TrailModule.colorOverLifetime.minColor.b", ParticlePropertyType::Float, 11},
    {"TrailModule.colorOverLifetime.minColor.a", ParticlePropertyType::Float, 12},
    {"TrailModule.colorOverLifetime.maxColor.r", ParticlePropertyType::Float, 13},
    {"TrailModule.colorOverLifetime.maxColor.g", ParticlePropertyType::Float, 14},
    {"TrailModule.colorOverLifetime.maxColor.b", ParticlePropertyType::Float, 15},
    {"TrailModule.colorOverLifetime.maxColor.a", ParticlePropertyType::Float, 16},
    {"TrailModule.widthOverTrail.scalar", ParticlePropertyType::Float, 17},
    {"TrailModule.widthOverTrail.minScalar", ParticlePropertyType::Float, 18},
    {"TrailModule.colorOverTrail.minColor.r", ParticlePropertyType::Float, 19},
    {"TrailModule.colorOverTrail.minColor.g", ParticlePropertyType::Float, 20},
    {"TrailModule.colorOverTrail.minColor.b", ParticlePropertyType::Float, 21},
    {"TrailModule.colorOverTrail.minColor.a", ParticlePropertyType::Float, 22},
    {"TrailModule.colorOverTrail.maxColor.r", ParticlePropertyType::Float, 23},
    {"TrailModule.colorOverTrail.maxColor.g", ParticlePropertyType::Float, 24},
    {"TrailModule.colorOverTrail.maxColor.b", ParticlePropertyType::Float, 25},
    {"TrailModule.colorOverTrail.maxColor.a", ParticlePropertyType::Float, 26},
    {"TrailModule.shadowBias", ParticlePropertyType::Float, 27},
};

const ModulePropertyBindingTable TrailModulePropertyBindings::kTable = ORVAN_PARTICLE_PROPERTY_TABLE(kTrailPropertyRows);

ParticlePropertyAccess TrailModulePropertyBindings::Locate(ParticleSystem& system, int32_t index)
{
    ParticleSystemModules& m = *system.modules;
    switch (index)
    {
        case 0: return FlagProperty(m.trail.enabled);
        case 1: return FloatProperty(m.trail.ratio, 0.0f, 1.0f);
        case 2: return ScalarProperty(m.trail.lifetime, 0.0f, 1.0f);
        case 3: return MinScalarProperty(m.trail.lifetime, 0.0f, 1.0f);
        case 4: return FloatProperty(m.trail.minVertexDistance, 0.0f, kPropertyUnbounded);
        case 5: return FlagProperty(m.trail.dieWithParticles);
        case 6: return FlagProperty(m.trail.sizeAffectsWidth);
        case 7: return FlagProperty(m.trail.sizeAffectsLifetime);
        case 8: return FlagProperty(m.trail.inheritParticleColor);
        case 9: return ColorChannelProperty(m.trail.colorOverLifetime.minColor, 0);
        case 10: return ColorChannelProperty(m.trail.colorOverLifetime.minColor, 1);
        case 11: return ColorChannelProperty(m.trail.colorOverLifetime.minColor, 2);
        case 12: return ColorChannelProperty(m.trail.colorOverLifetime.minColor, 3);
        case 13: return ColorChannelProperty(m.trail.colorOverLifetime.maxColor, 0);
        case 14: return ColorChannelProperty(m.trail.colorOverLifetime.maxColor, 1);
        case 15: return ColorChannelProperty(m.trail.colorOverLifetime.maxColor, 2);
        case 16: return ColorChannelProperty(m.trail.colorOverLifetime.maxColor, 3);
        case 17: return ScalarProperty(m.trail.widthOverTrail, 0.0f, kPropertyUnbounded);
        case 18: return MinScalarProperty(m.trail.widthOverTrail, 0.0f, kPropertyUnbounded);
        case 19: return ColorChannelProperty(m.trail.colorOverTrail.minColor, 0);
        case 20: return ColorChannelProperty(m.trail.colorOverTrail.minColor, 1);
        case 21: return ColorChannelProperty(m.trail.colorOverTrail.minColor, 2);
        case 22: return ColorChannelProperty(m.trail.colorOverTrail.minColor, 3);
        case 23: return ColorChannelProperty(m.trail.colorOverTrail.maxColor, 0);
        case 24: return ColorChannelProperty(m.trail.colorOverTrail.maxColor, 1);
        case 25: return ColorChannelProperty(m.trail.colorOverTrail.maxColor, 2);
        case 26: return ColorChannelProperty(m.trail.colorOverTrail.maxColor, 3);
        case 27: return FloatProperty(m.trail.shadowBias, 0.0f, kPropertyUnbounded);
        default: return {};
    }
}
