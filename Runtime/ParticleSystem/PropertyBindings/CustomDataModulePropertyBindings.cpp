/*
 * Ties the names of the custom data settings to the module fields behind them. The module has two
 * data sets, each with four vector components and a color pair, and the rows flatten them into one
 * run of indices. Locate turns an index back into the set, component or channel it stands for. The
 * numbering is written out by hand on both sides, so a row that moves to another index must have
 * its case moved too.
 */
#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindingClasses.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

// With set s and component c, vector scalars have index 1 + 8s + 2c and their minScalars the next
// one up. Color channels follow: 17 + 8s + channel for minColor, and 4 more for maxColor. So
// vector1_2.scalar is 1 + 8 + 4 = 13, and color1.maxColor.g is 17 + 8 + 4 + 1 = 30.
static const ModulePropertyBindingDesc kCustomDataPropertyRows[] = {
    {"CustomDataModule.enabled", ParticlePropertyType::Bool, 0},
    {"CustomDataModule.vector0_0.scalar", ParticlePropertyType::Float, 1},
    {"CustomDataModule.vector0_0.minScalar", ParticlePropertyType::Float, 2},
    {"CustomDataModule.vector0_1.scalar", ParticlePropertyType::Float, 3},
    {"CustomDataModule.vector0_1.minScalar", ParticlePropertyType::Float, 4},
    {"CustomDataModule.vector0_2.scalar", ParticlePropertyType::Float, 5},
    {"CustomDataModule.vector0_2.minScalar", ParticlePropertyType::Float, 6},
    {"CustomDataModule.vector0_3.scalar", ParticlePropertyType::Float, 7},
    {"CustomDataModule.vector0_3.minScalar", ParticlePropertyType::Float, 8},
    {"CustomDataModule.vector1_0.scalar", ParticlePropertyType::Float, 9},
    {"CustomDataModule.vector1_0.minScalar", ParticlePropertyType::Float, 10},
    {"CustomDataModule.vector1_1.scalar", ParticlePropertyType::Float, 11},
    {"CustomDataModule.vector1_1.minScalar", ParticlePropertyType::Float, 12},
    {"CustomDataModule.vector1_2.scalar", ParticlePropertyType::Float, 13},
    {"CustomDataModule.vector1_2.minScalar", ParticlePropertyType::Float, 14},
    {"CustomDataModule.vector1_3.scalar", ParticlePropertyType::Float, 15},
    {"CustomDataModule.vector1_3.minScalar", ParticlePropertyType::Float, 16},
    {"CustomDataModule.color0.minColor.r", ParticlePropertyType::Float, 17},
    {"CustomDataModule.color0.minColor.g", ParticlePropertyType::Float, 18},
    {"CustomDataModule.color0.minColor.b", ParticlePropertyType::Float, 19},
    {"CustomDataModule.color0.minColor.a", ParticlePropertyType::Float, 20},
    {"CustomDataModule.color0.maxColor.r", ParticlePropertyType::Float, 21},
    {"CustomDataModule.color0.maxColor.g", ParticlePropertyType::Float, 22},
    {"CustomDataModule.color0.maxColor.b", ParticlePropertyType::Float, 23},
    {"CustomDataModule.color0.maxColor.a", ParticlePropertyType::Float, 24},
    {"CustomDataModule.color1.minColor.r", ParticlePropertyType::Float, 25},
    {"CustomDataModule.color1.minColor.g", ParticlePropertyType::Float, 26},
    {"CustomDataModule.color1.minColor.b", ParticlePropertyType::Float, 27},
    {"CustomDataModule.color1.minColor.a", ParticlePropertyType::Float, 28},
    {"CustomDataModule.color1.maxColor.r", ParticlePropertyType::Float, 29},
    {"CustomDataModule.color1.maxColor.g", ParticlePropertyType::Float, 30},
    {"CustomDataModule.color1.maxColor.b", ParticlePropertyType::Float, 31},
    {"CustomDataModule.color1.maxColor.a", ParticlePropertyType::Float, 32},
};

// The rows have static storage, so the table may refer to them for the whole run of the program.
const ModulePropertyBindingTable CustomDataModulePropertyBindings::kTable = ORVAN_PARTICLE_PROPERTY_TABLE(kCustomDataPropertyRows);

// Does not ask which kind of data a set is currently using: the vector and the color fields of
// both sets can be located at any time. The system must have its modules, as the pointer is
// followed unchecked.
ParticlePropertyAccess CustomDataModulePropertyBindings::Locate(ParticleSystem& system, int32_t index)
{
    ParticleSystemModules& m = *system.modules;
    switch (index)
    {
        case 0: return FlagProperty(m.customData.enabled);
        // The vector values are passed without limits, unlike most scalars of the other modules.
        // In the row names the first digit is the set and the second the component, so vector0_0
        // is vector[0][0].
        case 1: return ScalarProperty(m.customData.vector[0][0]);
        case 2: return MinScalarProperty(m.customData.vector[0][0]);
        case 3: return ScalarProperty(m.customData.vector[0][1]);
        case 4: return MinScalarProperty(m.customData.vector[0][1]);
        case 5: return ScalarProperty(m.customData.vector[0][2]);
        case 6: return MinScalarProperty(m.customData.vector[0][2]);
        case 7: return ScalarProperty(m.customData.vector[0][3]);
        case 8: return MinScalarProperty(m.customData.vector[0][3]);
        // The second set starts here, 8 indices after the same component of the first.
        case 9: return ScalarProperty(m.customData.vector[1][0]);
        case 10: return MinScalarProperty(m.customData.vector[1][0]);
        case 11: return ScalarProperty(m.customData.vector[1][1]);
        case 12: return MinScalarProperty(m.customData.vector[1][1]);
        case 13: return ScalarProperty(m.customData.vector[1][2]);
        case 14: return MinScalarProperty(m.customData.vector[1][2]);
        case 15: return ScalarProperty(m.customData.vector[1][3]);
        case 16: return MinScalarProperty(m.customData.vector[1][3]);
        // The colors start after the 16 vector rows. Each color takes four cases, one per channel
        // in r, g, b, a order, with minColor before maxColor.
        case 17: return ColorChannelProperty(m.customData.color[0].minColor, 0);
        case 18: return ColorChannelProperty(m.customData.color[0].minColor, 1);
        case 19: return ColorChannelProperty(m.customData.color[0].minColor, 2);
        case 20: return ColorChannelProperty(m.customData.color[0].minColor, 3);
        case 21: return ColorChannelProperty(m.customData.color[0].maxColor, 0);
        case 22: return ColorChannelProperty(m.customData.color[0].maxColor, 1);
        case 23: return ColorChannelProperty(m.customData.color[0].maxColor, 2);
        case 24: return ColorChannelProperty(m.customData.color[0].maxColor, 3);
        // The second set's colors repeat the pattern of cases 17 to 24, again 8 higher.
        case 25: return ColorChannelProperty(m.customData.color[1].minColor, 0);
        case 26: return ColorChannelProperty(m.customData.color[1].minColor, 1);
        case 27: return ColorChannelProperty(m.customData.color[1].minColor, 2);
        case 28: return ColorChannelProperty(m.customData.color[1].minColor, 3);
        case 29: return ColorChannelProperty(m.customData.color[1].maxColor, 0);
        case 30: return ColorChannelProperty(m.customData.color[1].maxColor, 1);
        case 31: return ColorChannelProperty(m.customData.color[1].maxColor, 2);
        case 32: return ColorChannelProperty(m.customData.color[1].maxColor, 3);
        // An index below 0 or above 32 gives an empty access.
        default: return {};
    }
}
