/*
 * Ties the names of the collision settings to the module fields behind them. The rows publish
 * path, type and index, and Locate resolves an index to a field of one system's collision module
 * with its limits. Nothing but the number links a row to its case, so a new setting needs both.
 */
#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindingClasses.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

static const ModulePropertyBindingDesc kCollisionPropertyRows[] = {
    {"CollisionModule.enabled", ParticlePropertyType::Bool, 0},
    {"CollisionModule.m_Dampen.scalar", ParticlePropertyType::Float, 1},
    {"CollisionModule.m_Dampen.minScalar", ParticlePropertyType::Float, 2},
    {"CollisionModule.m_Bounce.scalar", ParticlePropertyType::Float, 3},
    {"CollisionModule.m_Bounce.minScalar", ParticlePropertyType::Float, 4},
    {"CollisionModule.m_EnergyLossOnCollision.scalar", ParticlePropertyType::Float, 5},
    {"CollisionModule.m_EnergyLossOnCollision.minScalar", ParticlePropertyType::Float, 6},
    {"CollisionModule.minKillSpeed", ParticlePropertyType::Float, 7},
    {"CollisionModule.maxKillSpeed", ParticlePropertyType::Float, 8},
    {"CollisionModule.collidesWithDynamic", ParticlePropertyType::Float, 9},
    {"CollisionModule.radiusScale", ParticlePropertyType::Float, 10},
    {"CollisionModule.colliderForce", ParticlePropertyType::Float, 11},
};

const ModulePropertyBindingTable CollisionModulePropertyBindings::kTable = ORVAN_PARTICLE_PROPERTY_TABLE(kCollisionPropertyRows);

// Works whether or not the collision module is enabled, but needs system.modules to be set.
ParticlePropertyAccess CollisionModulePropertyBindings::Locate(ParticleSystem& system, int32_t index)
{
    ParticleSystemModules& m = *system.modules;
    switch (index)
    {
        case 0: return FlagProperty(m.collision.enabled);
        case 1: return ScalarProperty(m.collision.m_Dampen, 0.0f, 1.0f);
        case 2: return MinScalarProperty(m.collision.m_Dampen, 0.0f, 1.0f);
        // Bounce may go up to 2, while dampen and energy loss stop at 1.
        case 3: return ScalarProperty(m.collision.m_Bounce, 0.0f, 2.0f);
        case 4: return MinScalarProperty(m.collision.m_Bounce, 0.0f, 2.0f);
        case 5: return ScalarProperty(m.collision.m_EnergyLossOnCollision, 0.0f, 1.0f);
        case 6: return MinScalarProperty(m.collision.m_EnergyLossOnCollision, 0.0f, 1.0f);
        // Each kill speed is limited on its own; neither range looks at the other value.
        case 7: return FloatProperty(m.collision.minKillSpeed, 0.0f, kPropertyUnbounded);
        case 8: return FloatProperty(m.collision.maxKillSpeed, 0.0f, kPropertyUnbounded);
        // The row for index 9 says Float although the field is reached as a flag, so the row type
        // does not tell how the field is stored.
        case 9: return FlagProperty(m.collision.collidesWithDynamic);
        // The floor is just above zero, so a radius scale of 0 is out of range.
        case 10: return FloatProperty(m.collision.radiusScale, 0.0001f, kPropertyUnbounded);
        case 11: return FloatProperty(m.collision.colliderForce, 0.0f, kPropertyUnbounded);
        default: return {};
    }
}
