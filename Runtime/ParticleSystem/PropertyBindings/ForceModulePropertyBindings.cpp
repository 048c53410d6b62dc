/*
 * Binds the force module's two flags and the two scalars of its x, y and z curves to animatable
 * names. The base class registers the table, then passes a row's index back to Locate for each
 * read or write, so the indices in the table and the switch must agree.
 */
#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindingClasses.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

static const ModulePropertyBindingDesc kForcePropertyRows[] = {
    {"ForceModule.enabled", ParticlePropertyType::Bool, 0},
    {"ForceModule.x.scalar", ParticlePropertyType::Float, 1},
    {"ForceModule.x.minScalar", ParticlePropertyType::Float, 2},
    {"ForceModule.y.scalar", ParticlePropertyType::Float, 3},
    {"ForceModule.y.minScalar", ParticlePropertyType::Float, 4},
    {"ForceModule.z.scalar", ParticlePropertyType::Float, 5},
    {"ForceModule.z.minScalar", ParticlePropertyType::Float, 6},
    {"ForceModule.randomizePerFrame", ParticlePropertyType::Bool, 7},
};

const ModulePropertyBindingTable ForceModulePropertyBindings::kTable = ORVAN_PARTICLE_PROPERTY_TABLE(kForcePropertyRows);

ParticlePropertyAccess ForceModulePropertyBindings::Locate(ParticleSystem& system, int32_t index)
{
    ParticleSystemModules& m = *system.modules;
    switch (index)
    {
        case 0: return FlagProperty(m.force.enabled);
        case 1: return ScalarProperty(m.force.x);
        // Shares the curve with the case above: index 1 addresses scalar and index 2 minScalar of
        // the same x.
        case 2: return MinScalarProperty(m.force.x);
        case 3: return ScalarProperty(m.force.y);
        case 4: return MinScalarProperty(m.force.y);
        case 5: return ScalarProperty(m.force.z);
        case 6: return MinScalarProperty(m.force.z);
        case 7: return FlagProperty(m.force.randomizePerFrame);
        // An index outside 0 to 7 gives Kind::None, which reads as 0 and ignores writes.
        default: return {};
    }
}
