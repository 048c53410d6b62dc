/*
 * Ties the names of the clamp velocity settings to the module fields behind them. A row gives a
 * property path, a type and an index; Locate takes that index for a given system and returns
 * access to the field, along with the range that applies to it. The rows and the switch must
 * change together.
 */
#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindingClasses.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

// The third column is the number Locate switches on: drag.minScalar carries 11, and case 11
// reaches the minScalar of drag.
static const ModulePropertyBindingDesc kClampVelocityPropertyRows[] = {
    {"ClampVelocityModule.enabled", ParticlePropertyType::Bool, 0},
    {"ClampVelocityModule.x.scalar", ParticlePropertyType::Float, 1},
    {"ClampVelocityModule.x.minScalar", ParticlePropertyType::Float, 2},
    {"ClampVelocityModule.y.scalar", ParticlePropertyType::Float, 3},
    {"ClampVelocityModule.y.minScalar", ParticlePropertyType::Float, 4},
    {"ClampVelocityModule.z.scalar", ParticlePropertyType::Float, 5},
    {"ClampVelocityModule.z.minScalar", ParticlePropertyType::Float, 6},
    {"ClampVelocityModule.magnitude.scalar", ParticlePropertyType::Float, 7},
    {"ClampVelocityModule.magnitude.minScalar", ParticlePropertyType::Float, 8},
    {"ClampVelocityModule.dampen", ParticlePropertyType::Float, 9},
    {"ClampVelocityModule.drag.scalar", ParticlePropertyType::Float, 10},
    {"ClampVelocityModule.drag.minScalar", ParticlePropertyType::Float, 11},
};

const ModulePropertyBindingTable ClampVelocityModulePropertyBindings::kTable = ORVAN_PARTICLE_PROPERTY_TABLE(kClampVelocityPropertyRows);

ParticlePropertyAccess ClampVelocityModulePropertyBindings::Locate(ParticleSystem& system, int32_t index)
{
    // Dereferenced unchecked, so the system must already have its modules.
    ParticleSystemModules& m = *system.modules;
    switch (index)
    {
        case 0: return FlagProperty(m.clampVelocity.enabled);
        // The axis and magnitude limits share a floor of 0 and have no fixed ceiling.
        case 1: return ScalarProperty(m.clampVelocity.x, 0.0f, kPropertyUnbounded);
        case 2: return MinScalarProperty(m.clampVelocity.x, 0.0f, kPropertyUnbounded);
        case 3: return ScalarProperty(m.clampVelocity.y, 0.0f, kPropertyUnbounded);
        case 4: return MinScalarProperty(m.clampVelocity.y, 0.0f, kPropertyUnbounded);
        case 5: return ScalarProperty(m.clampVelocity.z, 0.0f, kPropertyUnbounded);
        case 6: return MinScalarProperty(m.clampVelocity.z, 0.0f, kPropertyUnbounded);
        case 7: return ScalarProperty(m.clampVelocity.magnitude, 0.0f, kPropertyUnbounded);
        case 8: return MinScalarProperty(m.clampVelocity.magnitude, 0.0f, kPropertyUnbounded);
        // Dampen is a plain float, so it has one row instead of a scalar and minScalar pair.
        case 9: return FloatProperty(m.clampVelocity.dampen, 0.0f, 1.0f);
        case 10: return ScalarProperty(m.clampVelocity.drag, 0.0f, 100000.0f);
        case 11: return MinScalarProperty(m.clampVelocity.drag, 0.0f, 100000.0f);
        // An index outside 0 to 11 gives an empty access.
        default: return {};
    }
}
