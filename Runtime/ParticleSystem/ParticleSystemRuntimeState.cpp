/*
 * Moves a particle system's time forward by one step, wrapping it and counting loops, or holding
 * it at the end.
 */
#include "Runtime/ParticleSystem/ParticleSystemRuntimeState.h"

#include <algorithm>

#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"

void AdvanceSystemTime(ParticleSystemRuntimeState& state, const ParticleSystemReadOnlyState& settings, float dt)
{
    state.time += dt;
    if (settings.looping)
    {
        // A time equal to the duration does not wrap yet; with a length of 5, 5.2 becomes 0.2.
        if (state.time > settings.lengthInSec)
        {
            state.time -= settings.lengthInSec;
            state.loopCount += 1;
        }
    }
    else
        state.time = std::min(state.time, settings.lengthInSec);
}
