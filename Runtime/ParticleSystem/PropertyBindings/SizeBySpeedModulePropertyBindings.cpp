#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindingClasses.h"

#include "Runtime/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

namespace
{
void ClampSizeBySpeedRange(ParticleSystem& system)
{
    Vector2f& range = system.modules->sizeBySpeed.range;
    range.x = ClampStoredFloat(range.x, 0.0f, kPropertyUnbounded);
    range.y = ClampStoredFloat(range.y, 0.0f, kPropertyUnbounded);
}
}

static const ModulePropertyBindingDesc kSizeBySpeedPropertyRows[] = {
    {"SizeBySpeedModule.enabled", ParticlePropertyType::Bool, 0},
    {"SizeBySpeedModule.curve.scalar", ParticlePropertyType::Float, 1},
    {"SizeBySpeedModule.curve.minScalar", ParticlePropertyType::Float, 2},
    {"SizeBySpeedModule.y.scalar", ParticlePropertyType::Float, 3},
    {"SizeBySpeedModule.y.minScalar", ParticlePropertyType::Float, 4},
    {"SizeBySpeedModule.z.scalar", ParticlePropertyType::Float, 5},
    {"SizeBySpeedModule.z.minScalar", ParticlePropertyType::Float, 6},
    {"SizeBySpeedModule.range.x", ParticlePropertyType::Float, 7},
    {"SizeBySpeedModule.range.y", ParticlePropertyType::Float, 8},
};

const ModulePropertyBindingTable SizeBySpeedModulePropertyBindings::kTable = ORVAN_PARTICLE_PROPERTY_TABLE(kSizeBySpeedPropertyRows);

ParticlePropertyAccess SizeBySpeedModulePropertyBindings::Locate(ParticleSystem& system, int32_t index)
{
    ParticleSystemModules& m = *system.modules;
    switch (index)
    {
        case 0: return FlagProperty(m.sizeBySpeed.enabled);
        case 1: return ScalarProperty(m.sizeBySpeed.x);
        case 2: return MinScalarProperty(m.sizeBySpeed.x);
        case 3: return ScalarProperty(m.sizeBySpeed.y);
        case 4: return MinScalarProperty(m.sizeBySpeed.y);
        case 5: return ScalarProperty(m.sizeBySpeed.z);
        case 6: return MinScalarProperty(m.sizeBySpeed.z);
        case 7: return FloatPropertyThen(m.sizeBySpeed.range.x, ClampSizeBySpeedRange);
        case 8: return FloatPropertyThen(m.sizeBySpeed.range.y, ClampSizeBySpeedRange);
        default: return {};
    }
}
