/*
 * Exposes the external forces module's enabled flag and multiplier as animatable properties: the
 * table gives each name an index, and Locate turns that index into the address that the base class
 * reads or writes.
 */
#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindingClasses.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

static const ModulePropertyBindingDesc kExternalForcesPropertyRows[] = {
    {"ExternalForcesModule.enabled", ParticlePropertyType::Bool, 0},
    {"ExternalForcesModule.multiplier", ParticlePropertyType::Float, 1},
};

const ModulePropertyBindingTable ExternalForcesModulePropertyBindings::kTable = ORVAN_PARTICLE_PROPERTY_TABLE(kExternalForcesPropertyRows);

ParticlePropertyAccess ExternalForcesModulePropertyBindings::Locate(ParticleSystem& system, int32_t index)
{
    ParticleSystemModules& m = *system.modules;
    switch (index)
    {
        case 0: return FlagProperty(m.externalForces.enabled);
        // No bounds are passed, so the float is stored exactly as written, negative values
        // included.
        case 1: return FloatProperty(m.externalForces.multiplier);
        default: return {};
    }
}
