#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindingClasses.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

static const ModulePropertyBindingDesc kRotationPropertyRows[] = {
    {"RotationModule.enabled", ParticlePropertyType::Bool, 0},
    {"RotationModule.x.scalar", ParticlePropertyType::Float, 1},
    {"RotationModule.x.minScalar", ParticlePropertyType::Float, 2},
    {"RotationModule.y.scalar", ParticlePropertyType::Float, 3},
    {"RotationModule.y.minScalar", ParticlePropertyType::Float, 4},
    {"RotationModule.curve.scalar", ParticlePropertyType::Float, 5},
    {"RotationModule.curve.minScalar", ParticlePropertyType::Float, 6},
};

const ModulePropertyBindingTable RotationModulePropertyBindings::kTable = ORVAN_PARTICLE_PROPERTY_TABLE(kRotationPropertyRows);

ParticlePropertyAccess RotationModulePropertyBindings::Locate(ParticleSystem& system, int32_t index)
{
    ParticleSystemModules& m = *system.modules;
    switch (index)
    {
        case 0: return FlagProperty(m.rotation.enabled);
        case 1: return ScalarProperty(m.rotation.x);
        case 2: return MinScalarProperty(m.rotation.x);
        case 3: return ScalarProperty(m.rotation.y);
        case 4: return MinScalarProperty(m.rotation.y);
        case 5: return ScalarProperty(m.rotation.z);
        case 6: return MinScalarProperty(m.rotation.z);
        default: return {};
    }
}
