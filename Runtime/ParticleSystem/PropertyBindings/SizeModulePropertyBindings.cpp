#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindingClasses.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

static const ModulePropertyBindingDesc kSizePropertyRows[] = {
    {"SizeModule.enabled", ParticlePropertyType::Bool, 0},
    {"SizeModule.curve.scalar", ParticlePropertyType::Float, 1},
    {"SizeModule.curve.minScalar", ParticlePropertyType::Float, 2},
    {"SizeModule.y.scalar", ParticlePropertyType::Float, 3},
    {"SizeModule.y.minScalar", ParticlePropertyType::Float, 4},
    {"SizeModule.z.scalar", ParticlePropertyType::Float, 5},
    {"SizeModule.z.minScalar", ParticlePropertyType::Float, 6},
};

const ModulePropertyBindingTable SizeModulePropertyBindings::kTable = ORVAN_PARTICLE_PROPERTY_TABLE(kSizePropertyRows);

ParticlePropertyAccess SizeModulePropertyBindings::Locate(ParticleSystem& system, int32_t index)
{
    ParticleSystemModules& m = *system.modules;
    switch (index)
    {
        case 0: return FlagProperty(m.size.enabled);
        case 1: return ScalarProperty(m.size.x);
        case 2: return MinScalarProperty(m.size.x);
        case 3: return ScalarProperty(m.size.y);
        case 4: return MinScalarProperty(m.size.y);
        case 5: return ScalarProperty(m.size.z);
        case 6: return MinScalarProperty(m.size.z);
        default: return {};
    }
}
