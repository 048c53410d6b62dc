/*
 * Binds the lights module's flags, ratio and two curves to animatable names. A table row's index
 * selects the case in Locate that returns the field's address and limits, and the base class does
 * the reading or writing.
 */
#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindingClasses.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

static const ModulePropertyBindingDesc kLightsPropertyRows[] = {
    {"LightsModule.enabled", ParticlePropertyType::Bool, 0},
    {"LightsModule.ratio", ParticlePropertyType::Float, 1},
    {"LightsModule.randomDistribution", ParticlePropertyType::Bool, 2},
    {"LightsModule.useParticleColor", ParticlePropertyType::Bool, 3},
    {"LightsModule.sizeAffectsRange", ParticlePropertyType::Bool, 4},
    {"LightsModule.alphaAffectsIntensity", ParticlePropertyType::Bool, 5},
    {"LightsModule.rangeCurve.scalar", ParticlePropertyType::Float, 6},
    {"LightsModule.rangeCurve.minScalar", ParticlePropertyType::Float, 7},
    {"LightsModule.intensityCurve.scalar", ParticlePropertyType::Float, 8},
    {"LightsModule.intensityCurve.minScalar", ParticlePropertyType::Float, 9},
};

const ModulePropertyBindingTable LightsModulePropertyBindings::kTable = ORVAN_PARTICLE_PROPERTY_TABLE(kLightsPropertyRows);

ParticlePropertyAccess LightsModulePropertyBindings::Locate(ParticleSystem& system, int32_t index)
{
    ParticleSystemModules& m = *system.modules;
    switch (index)
    {
        case 0: return FlagProperty(m.lights.enabled);
        // Limited to 0 through 1, so an animated 1.5 is stored as 1.
        case 1: return FloatProperty(m.lights.ratio, 0.0f, 1.0f);
        case 2: return FlagProperty(m.lights.randomDistribution);
        // From here to index 5 the row names differ from the fields: useParticleColor is stored in
        // color, sizeAffectsRange in range and alphaAffectsIntensity in intensity. The range and
        // intensity flags are separate from rangeCurve and intensityCurve below.
        case 3: return FlagProperty(m.lights.color);
        case 4: return FlagProperty(m.lights.range);
        case 5: return FlagProperty(m.lights.intensity);
        // Only the lower end matters: negative values are raised to 0, while the infinite upper
        // limit cuts nothing.
        case 6: return ScalarProperty(m.lights.rangeCurve, 0.0f, kPropertyUnbounded);
        case 7: return MinScalarProperty(m.lights.rangeCurve, 0.0f, kPropertyUnbounded);
        case 8: return ScalarProperty(m.lights.intensityCurve, 0.0f, kPropertyUnbounded);
        case 9: return MinScalarProperty(m.lights.intensityCurve, 0.0f, kPropertyUnbounded);
        default: return {};
    }
}
