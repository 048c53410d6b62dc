/*
 * Makes the inherit velocity module's enabled flag and the two scalars of its curve animatable, by
 * pairing each table row with a case in Locate.
 */
#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindingClasses.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

static const ModulePropertyBindingDesc kInheritVelocityPropertyRows[] = {
    {"InheritVelocityModule.enabled", ParticlePropertyType::Bool, 0},
    {"InheritVelocityModule.m_Curve.scalar", ParticlePropertyType::Float, 1},
    {"InheritVelocityModule.m_Curve.minScalar", ParticlePropertyType::Float, 2},
};

const ModulePropertyBindingTable InheritVelocityModulePropertyBindings::kTable = ORVAN_PARTICLE_PROPERTY_TABLE(kInheritVelocityPropertyRows);

ParticlePropertyAccess InheritVelocityModulePropertyBindings::Locate(ParticleSystem& system, int32_t index)
{
    ParticleSystemModules& m = *system.modules;
    switch (index)
    {
        case 0: return FlagProperty(m.inheritVelocity.enabled);
        // The range is applied to the curve after the write, so 250000 ends up as 100000. Both
        // curve cases pass the same limits because the clamp works on the whole curve.
        case 1: return ScalarProperty(m.inheritVelocity.m_Curve, -100000.0f, 100000.0f);
        case 2: return MinScalarProperty(m.inheritVelocity.m_Curve, -100000.0f, 100000.0f);
        default: return {};
    }
}
