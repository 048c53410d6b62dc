#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindingClasses.h"

#include "Runtime/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

namespace
{
void ClampRotationBySpeedRange(ParticleSystem& system)
{
    Vector2f& range = system.modules->rotationBySpeed.range;
    range.x = ClampStoredFloat(range.x, 0.0f, kPropertyUnbounded);
    range.y = ClampStoredFloat(range.y, 0.0f, kPropertyUnbounded);
}
}

static const ModulePropertyBindingDesc kRotationBySpeedPropertyRows[] = {
    {"RotationBySpeedModule.enabled", ParticlePropertyType::Bool, 0},
    {"RotationBySpeedModule.x.scalar", ParticlePropertyType::Float, 1},
    {"RotationBySpeedModule.x.minScalar", ParticlePropertyType::Float, 2},
    {"RotationBySpeedModule.y.scalar", ParticlePropertyType::Float, 3},
    {"RotationBySpeedModule.y.minScalar", ParticlePropertyType::Float, 4},
    {"RotationBySpeedModule.curve.scalar", ParticlePropertyType::Float, 5},
    {"RotationBySpeedModule.curve.minScalar", ParticlePropertyType::Float, 6},
    {"RotationBySpeedModule.range.x", ParticlePropertyType::Float, 7},
    {"RotationBySpeedModule.range.y", ParticlePropertyType::Float, 8},
};

const ModulePropertyBindingTable RotationBySpeedModulePropertyBindings::kTable = ORVAN_PARTICLE_PROPERTY_TABLE(kRotationBySpeedPropertyRows);

ParticlePropertyAccess RotationBySpeedModulePropertyBindings::Locate(ParticleSystem& system, int32_t index)
{
    ParticleSystemModules& m = *system.modules;
    switch (index)
    {
        case 0: return FlagProperty(m.rotationBySpeed.enabled);
        case 1: return ScalarProperty(m.rotationBySpeed.x);
        case 2: return MinScalarProperty(m.rotationBySpeed.x);
        case 3: return ScalarProperty(m.rotationBySpeed.y);
        case 4: return MinScalarProperty(m.rotationBySpeed.y);
        case 5: return ScalarProperty(m.rotationBySpeed.z);
        case 6: return MinScalarProperty(m.rotationBySpeed.z);
        case 7: return FloatPropertyThen(m.rotationBySpeed.range.x, ClampRotationBySpeedRange);
        case 8: return FloatPropertyThen(m.rotationBySpeed.range.y, ClampRotationBySpeedRange);
        default: return {};
    }
}
