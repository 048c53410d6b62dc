/*
 * Binds the start values of particles, together with a few system-wide settings, to animatable
 * names. The table supplies names, types and indices for registration; Locate maps an index to a
 * field and attaches the limits that a later write must respect. The fields live in two blocks of
 * the particle system, the modules and the read-only state, and Locate picks the block by index.
 */
#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindingClasses.h"

#include <bit>

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"

namespace
{
// 100000 degrees in radians.
const float kStartRotationLimit = std::bit_cast<float>(0x44DA2A89u);
}

// Names are hashed whole at registration, so changing a character changes the hash a property is
// found by. The first three rows carry no module prefix, and they are also the ones stored outside
// the modules block. Each index must match the case in Locate that handles the same property; a
// swapped pair would still compile and would drive the wrong field.
static const ModulePropertyBindingDesc kInitialPropertyRows[] = {
    {"looping", ParticlePropertyType::Bool, 0},
    {"simulationSpeed", ParticlePropertyType::Float, 1},
    {"startDelay", ParticlePropertyType::Float, 2},
    {"InitialModule.startLifetime.scalar", ParticlePropertyType::Float, 3},
    {"InitialModule.startLifetime.minScalar", ParticlePropertyType::Float, 4},
    {"InitialModule.startSpeed.scalar", ParticlePropertyType::Float, 5},
    {"InitialModule.startSpeed.minScalar", ParticlePropertyType::Float, 6},
    {"InitialModule.startSize.scalar", ParticlePropertyType::Float, 7},
    {"InitialModule.startSize.minScalar", ParticlePropertyType::Float, 8},
    {"InitialModule.startSizeY.scalar", ParticlePropertyType::Float, 9},
    {"InitialModule.startSizeY.minScalar", ParticlePropertyType::Float, 10},
    {"InitialModule.startSizeZ.scalar", ParticlePropertyType::Float, 11},
    {"InitialModule.startSizeZ.minScalar", ParticlePropertyType::Float, 12},
    {"InitialModule.startRotationX.scalar", ParticlePropertyType::Float, 13},
    {"InitialModule.startRotationX.minScalar", ParticlePropertyType::Float, 14},
    {"InitialModule.startRotationY.scalar", ParticlePropertyType::Float, 15},
    {"InitialModule.startRotationY.minScalar", ParticlePropertyType::Float, 16},
    {"InitialModule.startRotation.scalar", ParticlePropertyType::Float, 17},
    {"InitialModule.startRotation.minScalar", ParticlePropertyType::Float, 18},
    {"InitialModule.startColor.minColor.r", ParticlePropertyType::Float, 19},
    {"InitialModule.startColor.minColor.g", ParticlePropertyType::Float, 20},
    {"InitialModule.startColor.minColor.b", ParticlePropertyType::Float, 21},
    {"InitialModule.startColor.minColor.a", ParticlePropertyType::Float, 22},
    {"InitialModule.startColor.maxColor.r", ParticlePropertyType::Float, 23},
    {"InitialModule.startColor.maxColor.g", ParticlePropertyType::Float, 24},
    {"InitialModule.startColor.maxColor.b", ParticlePropertyType::Float, 25},
    {"InitialModule.startColor.maxColor.a", ParticlePropertyType::Float, 26},
    {"InitialModule.randomizeRotationDirection", ParticlePropertyType::Float, 27},
    {"InitialModule.gravityModifier.scalar", ParticlePropertyType::Float, 28},
    {"InitialModule.gravityModifier.minScalar", ParticlePropertyType::Float, 29},
};

const ModulePropertyBindingTable InitialModulePropertyBindings::kTable = ORVAN_PARTICLE_PROPERTY_TABLE(kInitialPropertyRows);

ParticlePropertyAccess InitialModulePropertyBindings::Locate(ParticleSystem& system, int32_t index)
{
    ParticleSystemModules& m = *system.modules;
    // Both blocks are dereferenced before the switch, so both pointers must be set whichever index
    // is asked for. Despite its name, this block is written through the accesses returned below.
    ParticleSystemReadOnlyState& ro = *system.readOnlyState;
    switch (index)
    {
        case 0: return FlagProperty(ro.looping);
        // Bounded to 0 through 100, so an animated -1 is stored as 0 and 250 as 100.
        case 1: return FloatProperty(ro.simulationSpeed, 0.0f, 100.0f);
        // Only this curve's scalar has a row, and it has no limits; the other curves here expose
        // minScalar as well.
        case 2: return ScalarProperty(ro.startDelay);
        // The lower limit is a small positive number, so an animated 0 becomes 0.0001 and the
        // lifetime never reaches zero through this path. The upper end is infinity, which leaves
        // long lifetimes alone.
        case 3: return ScalarProperty(m.initial.startLifetime, 0.0001f, kPropertyUnbounded);
        case 4: return MinScalarProperty(m.initial.startLifetime, 0.0001f, kPropertyUnbounded);
        case 5: return ScalarProperty(m.initial.startSpeed, -100000.0f, 100000.0f);
        case 6: return MinScalarProperty(m.initial.startSpeed, -100000.0f, 100000.0f);
        case 7: return ScalarProperty(m.initial.startSize, 0.0f, 100000.0f);
        case 8: return MinScalarProperty(m.initial.startSize, 0.0f, 100000.0f);
        case 9: return ScalarProperty(m.initial.startSizeY, 0.0f, 100000.0f);
        case 10: return MinScalarProperty(m.initial.startSizeY, 0.0f, 100000.0f);
        case 11: return ScalarProperty(m.initial.startSizeZ, 0.0f, 100000.0f);
        case 12: return MinScalarProperty(m.initial.startSizeZ, 0.0f, 100000.0f);
        // The limit is in radians, about 1745.33 either way, so values animated through the
        // rotation rows are radians too, not degrees.
        case 13: return ScalarProperty(m.initial.startRotationX, -kStartRotationLimit, kStartRotationLimit);
        case 14: return MinScalarProperty(m.initial.startRotationX, -kStartRotationLimit, kStartRotationLimit);
        case 15: return ScalarProperty(m.initial.startRotationY, -kStartRotationLimit, kStartRotationLimit);
        case 16: return MinScalarProperty(m.initial.startRotationY, -kStartRotationLimit, kStartRotationLimit);
        case 17: return ScalarProperty(m.initial.startRotation, -kStartRotationLimit, kStartRotationLimit);
        case 18: return MinScalarProperty(m.initial.startRotation, -kStartRotationLimit, kStartRotationLimit);
        // The last argument picks the channel in r, g, b, a order, so index 19 + n is channel n of
        // minColor and 23 + n is channel n of maxColor. No limits are set, so values above 1 are
        // kept.
        case 19: return ColorChannelProperty(m.initial.startColor.minColor, 0);
        case 20: return ColorChannelProperty(m.initial.startColor.minColor, 1);
        case 21: return ColorChannelProperty(m.initial.startColor.minColor, 2);
        case 22: return ColorChannelProperty(m.initial.startColor.minColor, 3);
        case 23: return ColorChannelProperty(m.initial.startColor.maxColor, 0);
        case 24: return ColorChannelProperty(m.initial.startColor.maxColor, 1);
        case 25: return ColorChannelProperty(m.initial.startColor.maxColor, 2);
        case 26: return ColorChannelProperty(m.initial.startColor.maxColor, 3);
        // A float between 0 and 1 rather than a flag, so 0.25 is kept as it is.
        case 27: return FloatProperty(m.initial.randomizeRotationDirection, 0.0f, 1.0f);
        case 28: return ScalarProperty(m.initial.gravityModifier, -100000.0f, 100000.0f);
        case 29: return MinScalarProperty(m.initial.gravityModifier, -100000.0f, 100000.0f);
        default: return {};
    }
}
