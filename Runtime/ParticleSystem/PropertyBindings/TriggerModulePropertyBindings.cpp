#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindingClasses.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

static const ModulePropertyBindingDesc kTriggerPropertyRows[] = {
    {"TriggerModule.enabled", ParticlePropertyType::Bool, 0},
    {"TriggerModule.radiusScale", ParticlePropertyType::Float, 1},
};

const ModulePropertyBindingTable TriggerModulePropertyBindings::kTable = ORVAN_PARTICLE_PROPERTY_TABLE(kTriggerPropertyRows);

ParticlePropertyAccess TriggerModulePropertyBindings::Locate(ParticleSystem& system, int32_t index)
{
    ParticleSystemModules& m = *system.modules;
    switch (index)
    {
        case 0: return FlagProperty(m.trigger.enabled);
        case 1: return FloatProperty(m.trigger.radiusScale, 0.0001f, kPropertyUnbounded);
        default: return {};
    }
}
