#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindingClasses.h"

#include "Runtime/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

namespace
{
void ClampUVSpeedRange(ParticleSystem& system)
{
    Vector2f& range = system.modules->uv.speedRange;
    range.x = ClampStoredFloat(range.x, 0.0f, kPropertyUnbounded);
    range.y = ClampStoredFloat(range.y, 0.0f, kPropertyUnbounded);
}
}

static const ModulePropertyBindingDesc kUVPropertyRows[] = {
    {"UVModule.enabled", ParticlePropertyType::Bool, 0},
    {"UVModule.frameOverTime.scalar", ParticlePropertyType::Float, 1},
    {"UVModule.frameOverTime.minScalar", ParticlePropertyType::Float, 2},
    {"UVModule.startFrame.scalar", ParticlePropertyType::Float, 3},
    {"UVModule.startFrame.minScalar", ParticlePropertyType::Float, 4},
    {"UVModule.fps", ParticlePropertyType::Float, 5},
    {"UVModule.speedRange.x", ParticlePropertyType::Float, 6},
    {"UVModule.speedRange.y", ParticlePropertyType::Float, 7},
};

const ModulePropertyBindingTable UVModulePropertyBindings::kTable = ORVAN_PARTICLE_PROPERTY_TABLE(kUVPropertyRows);

ParticlePropertyAccess UVModulePropertyBindings::Locate(ParticleSystem& system, int32_t index)
{
    ParticleSystemModules& m = *system.modules;
    switch (index)
    {
        case 0: return FlagProperty(m.uv.enabled);
        case 1: return ScalarProperty(m.uv.frameOverTime, 0.0f, 0.9999f);
        case 2: return MinScalarProperty(m.uv.frameOverTime, 0.0f, 0.9999f);
        case 3: return ScalarProperty(m.uv.startFrame, 0.0f, 0.9999f);
        case 4: return MinScalarProperty(m.uv.startFrame, 0.0f, 0.9999f);
        case 5: return FloatProperty(m.uv.fps, 0.0001f, 100000.0f);
        case 6: return FloatPropertyThen(m.uv.speedRange.x, ClampUVSpeedRange);
        case 7: return FloatPropertyThen(m.uv.speedRange.y, ClampUVSpeedRange);
        default: return {};
    }
}
