/*
 * Sets groups of module curves and gradients to their defaults and gives a four-lane generator its
 * starting state.
 */
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

void ResetModuleCurves(std::initializer_list<MinMaxCurve*> curves, float value)
{
    for (MinMaxCurve* curve : curves)
        MinMaxCurveReset(*curve, kMinMaxStateConstant, value);
}

void ResetModuleGradients(std::initializer_list<MinMaxGradient*> gradients)
{
    for (MinMaxGradient* gradient : gradients)
        MinMaxGradientReset(*gradient, kMinMaxGradientColor);
}

void SeedModuleLanesWithZero(RandomGenerator4& random)
{
    RandomGenerator lane;
    // One scalar generator supplies the state of all four lanes, so they start out identical.
    lane.Seed(0);
    for (int i = 0; i < 4; ++i)
    {
        random.x[i] = lane.x;
        random.y[i] = lane.y;
        random.z[i] = lane.z;
        random.w[i] = lane.w;
    }
}
