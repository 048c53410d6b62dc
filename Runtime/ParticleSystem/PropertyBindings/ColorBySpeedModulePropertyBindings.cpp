/*
 * Ties the names of the color by speed settings to the module fields behind them. Locate maps a
 * row's index to the enabled flag, to one channel of the two gradient colors, or to one end of the
 * speed range. The range ends differ from the rest: they carry a follow-up function that limits
 * the stored values, in place of limits given with the access.
 */
#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindingClasses.h"

#include "Runtime/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

namespace
{
// Takes the system and not a field, so one function can serve both range rows; whichever end it is
// used for, both are limited. Each end is handled alone: x = -2 and y = 5 become 0 and 5, while x
// = 5 and y = 2 stay as they are, since nothing here puts them in order.
void ClampColorBySpeedRange(ParticleSystem& system)
{
    Vector2f& range = system.modules->colorBySpeed.range;
    range.x = ClampStoredFloat(range.x, 0.0f, kPropertyUnbounded);
    range.y = ClampStoredFloat(range.y, 0.0f, kPropertyUnbounded);
}
}

static const ModulePropertyBindingDesc kColorBySpeedPropertyRows[] = {
    {"ColorBySpeedModule.enabled", ParticlePropertyType::Bool, 0},
    {"ColorBySpeedModule.gradient.minColor.r", ParticlePropertyType::Float, 1},
    {"ColorBySpeedModule.gradient.minColor.g", ParticlePropertyType::Float, 2},
    {"ColorBySpeedModule.gradient.minColor.b", ParticlePropertyType::Float, 3},
    {"ColorBySpeedModule.gradient.minColor.a", ParticlePropertyType::Float, 4},
    {"ColorBySpeedModule.gradient.maxColor.r", ParticlePropertyType::Float, 5},
    {"ColorBySpeedModule.gradient.maxColor.g", ParticlePropertyType::Float, 6},
    {"ColorBySpeedModule.gradient.maxColor.b", ParticlePropertyType::Float, 7},
    {"ColorBySpeedModule.gradient.maxColor.a", ParticlePropertyType::Float, 8},
    {"ColorBySpeedModule.range.x", ParticlePropertyType::Float, 9},
    {"ColorBySpeedModule.range.y", ParticlePropertyType::Float, 10},
};

const ModulePropertyBindingTable ColorBySpeedModulePropertyBindings::kTable = ORVAN_PARTICLE_PROPERTY_TABLE(kColorBySpeedPropertyRows);

ParticlePropertyAccess ColorBySpeedModulePropertyBindings::Locate(ParticleSystem& system, int32_t index)
{
    ParticleSystemModules& m = *system.modules;
    switch (index)
    {
        case 0: return FlagProperty(m.colorBySpeed.enabled);
        // The second argument is the channel, 0 to 3 in the r, g, b, a order of the rows.
        case 1: return ColorChannelProperty(m.colorBySpeed.gradient.minColor, 0);
        case 2: return ColorChannelProperty(m.colorBySpeed.gradient.minColor, 1);
        case 3: return ColorChannelProperty(m.colorBySpeed.gradient.minColor, 2);
        case 4: return ColorChannelProperty(m.colorBySpeed.gradient.minColor, 3);
        case 5: return ColorChannelProperty(m.colorBySpeed.gradient.maxColor, 0);
        case 6: return ColorChannelProperty(m.colorBySpeed.gradient.maxColor, 1);
        case 7: return ColorChannelProperty(m.colorBySpeed.gradient.maxColor, 2);
        case 8: return ColorChannelProperty(m.colorBySpeed.gradient.maxColor, 3);
        // No limits are passed here, because ClampColorBySpeedRange holds them.
        case 9: return FloatPropertyThen(m.colorBySpeed.range.x, ClampColorBySpeedRange);
        case 10: return FloatPropertyThen(m.colorBySpeed.range.y, ClampColorBySpeedRange);
        default: return {};
    }
}
