/*
 * Ties the names of the emission settings to the module fields behind them: the enabled flag, the
 * two emission rates, the settings of bursts 0 to 7 and the burst count. Each row pairs a property
 * path with an index, and Locate turns that index into access to the field in one system, with the
 * limits that belong to it. Because every burst element has rows of its own, one burst's settings
 * are spread over several index blocks. The path, the row's index and the case must agree, as
 * nothing in this code checks them against each other.
 */
#include "Runtime/ParticleSystem/PropertyBindings/ModulePropertyBindingClasses.h"

#include <limits>

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

// Bursts are grouped by setting, not by element. For burst b the count scalar is 5 + 2b and its
// minScalar 6 + 2b, the time is 21 + b, the cycle count 29 + b, the repeat interval 37 + b and the
// probability 45 + b. Burst 3 thus has 11, 12, 24, 32, 40 and 48. A ninth burst placed inside
// these blocks would shift every index behind it, in the rows and in the switch alike.
static const ModulePropertyBindingDesc kEmissionPropertyRows[] = {
    {"EmissionModule.enabled", ParticlePropertyType::Bool, 0},
    {"EmissionModule.rateOverTime.scalar", ParticlePropertyType::Float, 1},
    {"EmissionModule.rateOverTime.minScalar", ParticlePropertyType::Float, 2},
    {"EmissionModule.rateOverDistance.scalar", ParticlePropertyType::Float, 3},
    {"EmissionModule.rateOverDistance.minScalar", ParticlePropertyType::Float, 4},
    {"EmissionModule.m_Bursts.Array.data[0].countCurve.scalar", ParticlePropertyType::Float, 5},
    {"EmissionModule.m_Bursts.Array.data[0].countCurve.minScalar", ParticlePropertyType::Float, 6},
    {"EmissionModule.m_Bursts.Array.data[1].countCurve.scalar", ParticlePropertyType::Float, 7},
    {"EmissionModule.m_Bursts.Array.data[1].countCurve.minScalar", ParticlePropertyType::Float, 8},
    {"EmissionModule.m_Bursts.Array.data[2].countCurve.scalar", ParticlePropertyType::Float, 9},
    {"EmissionModule.m_Bursts.Array.data[2].countCurve.minScalar", ParticlePropertyType::Float, 10},
    {"EmissionModule.m_Bursts.Array.data[3].countCurve.scalar", ParticlePropertyType::Float, 11},
    {"EmissionModule.m_Bursts.Array.data[3].countCurve.minScalar", ParticlePropertyType::Float, 12},
    {"EmissionModule.m_Bursts.Array.data[4].countCurve.scalar", ParticlePropertyType::Float, 13},
    {"EmissionModule.m_Bursts.Array.data[4].countCurve.minScalar", ParticlePropertyType::Float, 14},
    {"EmissionModule.m_Bursts.Array.data[5].countCurve.scalar", ParticlePropertyType::Float, 15},
    {"EmissionModule.m_Bursts.Array.data[5].countCurve.minScalar", ParticlePropertyType::Float, 16},
    {"EmissionModule.m_Bursts.Array.data[6].countCurve.scalar", ParticlePropertyType::Float, 17},
    {"EmissionModule.m_Bursts.Array.data[6].countCurve.minScalar", ParticlePropertyType::Float, 18},
    {"EmissionModule.m_Bursts.Array.data[7].countCurve.scalar", ParticlePropertyType::Float, 19},
    {"EmissionModule.m_Bursts.Array.data[7].countCurve.minScalar", ParticlePropertyType::Float, 20},
    {"EmissionModule.m_Bursts.Array.data[0].time", ParticlePropertyType::Float, 21},
    {"EmissionModule.m_Bursts.Array.data[1].time", ParticlePropertyType::Float, 22},
    {"EmissionModule.m_Bursts.Array.data[2].time", ParticlePropertyType::Float, 23},
    {"EmissionModule.m_Bursts.Array.data[3].time", ParticlePropertyType::Float, 24},
    {"EmissionModule.m_Bursts.Array.data[4].time", ParticlePropertyType::Float, 25},
    {"EmissionModule.m_Bursts.Array.data[5].time", ParticlePropertyType::Float, 26},
    {"EmissionModule.m_Bursts.Array.data[6].time", ParticlePropertyType::Float, 27},
    {"EmissionModule.m_Bursts.Array.data[7].time", ParticlePropertyType::Float, 28},
    {"EmissionModule.m_Bursts.Array.data[0].cycleCount", ParticlePropertyType::Float, 29},
    {"EmissionModule.m_Bursts.Array.data[1].cycleCount", ParticlePropertyType::Float, 30},
    {"EmissionModule.m_Bursts.Array.data[2].cycleCount", ParticlePropertyType::Float, 31},
    {"EmissionModule.m_Bursts.Array.data[3].cycleCount", ParticlePropertyType::Float, 32},
    {"EmissionModule.m_Bursts.Array.data[4].cycleCount", ParticlePropertyType::Float, 33},
    {"EmissionModule.m_Bursts.Array.data[5].cycleCount", ParticlePropertyType::Float, 34},
    {"EmissionModule.m_Bursts.Array.data[6].cycleCount", ParticlePropertyType::Float, 35},
    {"EmissionModule.m_Bursts.Array.data[7].cycleCount", ParticlePropertyType::Float, 36},
    {"EmissionModule.m_Bursts.Array.data[0].repeatInterval", ParticlePropertyType::Float, 37},
    {"EmissionModule.m_Bursts.Array.data[1].repeatInterval", ParticlePropertyType::Float, 38},
    {"EmissionModule.m_Bursts.Array.data[2].repeatInterval", ParticlePropertyType::Float, 39},
    {"EmissionModule.m_Bursts.Array.data[3].repeatInterval", ParticlePropertyType::Float, 40},
    {"EmissionModule.m_Bursts.Array.data[4].repeatInterval", ParticlePropertyType::Float, 41},
    {"EmissionModule.m_Bursts.Array.data[5].repeatInterval", ParticlePropertyType::Float, 42},
    {"EmissionModule.m_Bursts.Array.data[6].repeatInterval", ParticlePropertyType::Float, 43},
    {"EmissionModule.m_Bursts.Array.data[7].repeatInterval", ParticlePropertyType::Float, 44},
    {"EmissionModule.m_Bursts.Array.data[0].probability", ParticlePropertyType::Float, 45},
    {"EmissionModule.m_Bursts.Array.data[1].probability", ParticlePropertyType::Float, 46},
    {"EmissionModule.m_Bursts.Array.data[2].probability", ParticlePropertyType::Float, 47},
    {"EmissionModule.m_Bursts.Array.data[3].probability", ParticlePropertyType::Float, 48},
    {"EmissionModule.m_Bursts.Array.data[4].probability", ParticlePropertyType::Float, 49},
    {"EmissionModule.m_Bursts.Array.data[5].probability", ParticlePropertyType::Float, 50},
    {"EmissionModule.m_Bursts.Array.data[6].probability", ParticlePropertyType::Float, 51},
    {"EmissionModule.m_Bursts.Array.data[7].probability", ParticlePropertyType::Float, 52},
    {"EmissionModule.m_BurstCount", ParticlePropertyType::Float, 53},
};

// Has to follow the rows, since it is built from the array by name. The array itself is local to
// this source file.
const ModulePropertyBindingTable EmissionModulePropertyBindings::kTable = ORVAN_PARTICLE_PROPERTY_TABLE(kEmissionPropertyRows);

// Resolves the index for the system passed in, so the same index reaches a different field
// instance in each system. It changes no setting itself; it only picks the field and the limits.
// The burst cases name fixed elements and do not look at the current burst count, so a burst
// beyond that count can be located as well.
ParticlePropertyAccess EmissionModulePropertyBindings::Locate(ParticleSystem& system, int32_t index)
{
    // Followed without a null check, so the system must have its modules before any index is
    // resolved, even one that ends in the default case.
    ParticleSystemModules& m = *system.modules;
    switch (index)
    {
        case 0: return FlagProperty(m.emission.enabled);
        // Both rates, over time and over distance, share the range 0 to 10000000, and the scalar
        // and the minScalar of a rate get the same limits. A limit changed for one of the pair has
        // to be changed for the other, or the two ends of the rate would follow different rules.
        case 1: return ScalarProperty(m.emission.emissionData.rateOverTime, 0.0f, 10000000.0f);
        case 2: return MinScalarProperty(m.emission.emissionData.rateOverTime, 0.0f, 10000000.0f);
        case 3: return ScalarProperty(m.emission.emissionData.rateOverDistance, 0.0f, 10000000.0f);
        case 4: return MinScalarProperty(m.emission.emissionData.rateOverDistance, 0.0f, 10000000.0f);
        // From here to case 20 the scalar and minScalar alternate, so odd cases are scalars and
        // even ones minScalars. Case 15 is the scalar of burst (15 - 5) / 2 = 5, and case 16 the
        // minScalar of the same burst. Counts cannot go below 0 and have no fixed ceiling.
        case 5: return ScalarProperty(m.emission.emissionData.bursts[0].countCurve, 0.0f, kPropertyUnbounded);
        case 6: return MinScalarProperty(m.emission.emissionData.bursts[0].countCurve, 0.0f, kPropertyUnbounded);
        case 7: return ScalarProperty(m.emission.emissionData.bursts[1].countCurve, 0.0f, kPropertyUnbounded);
        case 8: return MinScalarProperty(m.emission.emissionData.bursts[1].countCurve, 0.0f, kPropertyUnbounded);
        case 9: return ScalarProperty(m.emission.emissionData.bursts[2].countCurve, 0.0f, kPropertyUnbounded);
        case 10: return MinScalarProperty(m.emission.emissionData.bursts[2].countCurve, 0.0f, kPropertyUnbounded);
        case 11: return ScalarProperty(m.emission.emissionData.bursts[3].countCurve, 0.0f, kPropertyUnbounded);
        case 12: return MinScalarProperty(m.emission.emissionData.bursts[3].countCurve, 0.0f, kPropertyUnbounded);
        case 13: return ScalarProperty(m.emission.emissionData.bursts[4].countCurve, 0.0f, kPropertyUnbounded);
        case 14: return MinScalarProperty(m.emission.emissionData.bursts[4].countCurve, 0.0f, kPropertyUnbounded);
        case 15: return ScalarProperty(m.emission.emissionData.bursts[5].countCurve, 0.0f, kPropertyUnbounded);
        case 16: return MinScalarProperty(m.emission.emissionData.bursts[5].countCurve, 0.0f, kPropertyUnbounded);
        case 17: return ScalarProperty(m.emission.emissionData.bursts[6].countCurve, 0.0f, kPropertyUnbounded);
        case 18: return MinScalarProperty(m.emission.emissionData.bursts[6].countCurve, 0.0f, kPropertyUnbounded);
        case 19: return ScalarProperty(m.emission.emissionData.bursts[7].countCurve, 0.0f, kPropertyUnbounded);
        case 20: return MinScalarProperty(m.emission.emissionData.bursts[7].countCurve, 0.0f, kPropertyUnbounded);
        // From here on a burst setting takes one case per burst, so the element is the index minus
        // the first index of the block: case 26 is burst 26 - 21 = 5. A burst time has a floor of
        // 0; it is not compared with the system's duration here.
        case 21: return FloatProperty(m.emission.emissionData.bursts[0].time, 0.0f, kPropertyUnbounded);
        case 22: return FloatProperty(m.emission.emissionData.bursts[1].time, 0.0f, kPropertyUnbounded);
        case 23: return FloatProperty(m.emission.emissionData.bursts[2].time, 0.0f, kPropertyUnbounded);
        case 24: return FloatProperty(m.emission.emissionData.bursts[3].time, 0.0f, kPropertyUnbounded);
        case 25: return FloatProperty(m.emission.emissionData.bursts[4].time, 0.0f, kPropertyUnbounded);
        case 26: return FloatProperty(m.emission.emissionData.bursts[5].time, 0.0f, kPropertyUnbounded);
        case 27: return FloatProperty(m.emission.emissionData.bursts[6].time, 0.0f, kPropertyUnbounded);
        case 28: return FloatProperty(m.emission.emissionData.bursts[7].time, 0.0f, kPropertyUnbounded);
        // The cycle count is stored as an integer, while its rows say Float like those of the
        // other burst settings. That is why it goes through IntegerProperty, with whole-number
        // limits from 0 up to the largest int32_t. Zero is within the range, so code that reads
        // the count has to cope with it.
        case 29: return IntegerProperty(m.emission.emissionData.bursts[0].cycleCount, 0, std::numeric_limits<int32_t>::max());
        case 30: return IntegerProperty(m.emission.emissionData.bursts[1].cycleCount, 0, std::numeric_limits<int32_t>::max());
        case 31: return IntegerProperty(m.emission.emissionData.bursts[2].cycleCount, 0, std::numeric_limits<int32_t>::max());
        case 32: return IntegerProperty(m.emission.emissionData.bursts[3].cycleCount, 0, std::numeric_limits<int32_t>::max());
        case 33: return IntegerProperty(m.emission.emissionData.bursts[4].cycleCount, 0, std::numeric_limits<int32_t>::max());
        case 34: return IntegerProperty(m.emission.emissionData.bursts[5].cycleCount, 0, std::numeric_limits<int32_t>::max());
        case 35: return IntegerProperty(m.emission.emissionData.bursts[6].cycleCount, 0, std::numeric_limits<int32_t>::max());
        case 36: return IntegerProperty(m.emission.emissionData.bursts[7].cycleCount, 0, std::numeric_limits<int32_t>::max());
        // Unlike the burst time, the interval has a floor above zero: 0.0001 is the smallest value
        // in range, and 0 is not. Code that lowers this floor to 0 would admit bursts whose
        // repeats have no time between them.
        case 37: return FloatProperty(m.emission.emissionData.bursts[0].repeatInterval, 0.0001f, kPropertyUnbounded);
        case 38: return FloatProperty(m.emission.emissionData.bursts[1].repeatInterval, 0.0001f, kPropertyUnbounded);
        case 39: return FloatProperty(m.emission.emissionData.bursts[2].repeatInterval, 0.0001f, kPropertyUnbounded);
        case 40: return FloatProperty(m.emission.emissionData.bursts[3].repeatInterval, 0.0001f, kPropertyUnbounded);
        case 41: return FloatProperty(m.emission.emissionData.bursts[4].repeatInterval, 0.0001f, kPropertyUnbounded);
        case 42: return FloatProperty(m.emission.emissionData.bursts[5].repeatInterval, 0.0001f, kPropertyUnbounded);
        case 43: return FloatProperty(m.emission.emissionData.bursts[6].repeatInterval, 0.0001f, kPropertyUnbounded);
        case 44: return FloatProperty(m.emission.emissionData.bursts[7].repeatInterval, 0.0001f, kPropertyUnbounded);
        // A probability runs from 0 to 1, both ends included in the limits, and is a single float
        // with no minScalar partner.
        case 45: return FloatProperty(m.emission.emissionData.bursts[0].probability, 0.0f, 1.0f);
        case 46: return FloatProperty(m.emission.emissionData.bursts[1].probability, 0.0f, 1.0f);
        case 47: return FloatProperty(m.emission.emissionData.bursts[2].probability, 0.0f, 1.0f);
        case 48: return FloatProperty(m.emission.emissionData.bursts[3].probability, 0.0f, 1.0f);
        case 49: return FloatProperty(m.emission.emissionData.bursts[4].probability, 0.0f, 1.0f);
        case 50: return FloatProperty(m.emission.emissionData.bursts[5].probability, 0.0f, 1.0f);
        case 51: return FloatProperty(m.emission.emissionData.bursts[6].probability, 0.0f, 1.0f);
        case 52: return FloatProperty(m.emission.emissionData.bursts[7].probability, 0.0f, 1.0f);
        // Also an integer behind a Float row. The ceiling is the emission data's own burst limit,
        // so the count is kept in step with that constant. The rows above are not: they name
        // elements 0 to 7 literally, so a change of kMaxNumBursts means going over the burst rows
        // and cases by hand.
        case 53: return IntegerProperty(m.emission.emissionData.burstCount, 0, ParticleSystemEmissionData::kMaxNumBursts);
        // Any index outside 0 to 53 ends here and gives an empty access, so a row added without
        // its case resolves to no field instead of a wrong one.
        default: return {};
    }
}
