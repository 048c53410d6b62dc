/*
 * Ties the names of the color module's settings to the module fields behind them. The rows list
 * the enabled flag and the four channels of the gradient's minColor and maxColor, and Locate
 * resolves a row's index to that field in one system. No other part of the gradient has a row.
 */
#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindingClasses.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

static const ModulePropertyBindingDesc kColorPropertyRows[] = {
    {"ColorModule.enabled", ParticlePropertyType::Bool, 0},
    {"ColorModule.gradient.minColor.r", ParticlePropertyType::Float, 1},
    {"ColorModule.gradient.minColor.g", ParticlePropertyType::Float, 2},
    {"ColorModule.gradient.minColor.b", ParticlePropertyType::Float, 3},
    {"ColorModule.gradient.minColor.a", ParticlePropertyType::Float, 4},
    {"ColorModule.gradient.maxColor.r", ParticlePropertyType::Float, 5},
    {"ColorModule.gradient.maxColor.g", ParticlePropertyType::Float, 6},
    {"ColorModule.gradient.maxColor.b", ParticlePropertyType::Float, 7},
    {"ColorModule.gradient.maxColor.a", ParticlePropertyType::Float, 8},
};

const ModulePropertyBindingTable ColorModulePropertyBindings::kTable = ORVAN_PARTICLE_PROPERTY_TABLE(kColorPropertyRows);

// Reads system.modules without a null check; an index outside 0 to 8 gives an empty access.
ParticlePropertyAccess ColorModulePropertyBindings::Locate(ParticleSystem& system, int32_t index)
{
    ParticleSystemModules& m = *system.modules;
    switch (index)
    {
        case 0: return FlagProperty(m.color.enabled);
        // For minColor the case number is 1 plus the channel, for maxColor 5 plus the channel.
        // Index 7 is therefore channel 2 of maxColor, which matches the row ending in maxColor.b.
        case 1: return ColorChannelProperty(m.color.gradient.minColor, 0);
        case 2: return ColorChannelProperty(m.color.gradient.minColor, 1);
        case 3: return ColorChannelProperty(m.color.gradient.minColor, 2);
        case 4: return ColorChannelProperty(m.color.gradient.minColor, 3);
        case 5: return ColorChannelProperty(m.color.gradient.maxColor, 0);
        case 6: return ColorChannelProperty(m.color.gradient.maxColor, 1);
        case 7: return ColorChannelProperty(m.color.gradient.maxColor, 2);
        case 8: return ColorChannelProperty(m.color.gradient.maxColor, 3);
        default: return {};
    }
}
