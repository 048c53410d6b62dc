#pragma once
// The run-time state of a particle system under the name its modules use, and the advance of its
// time within the cycle.
#include "Runtime/ParticleSystem/ParticleSystemState.h"

class ParticleSystemReadOnlyState;

using ParticleSystemRuntimeState = ParticleSystemState;

// Looping: past the duration, the time wraps once and one more loop is counted (the caller splits
// steps longer than a cycle). Not looping: the time stops at the duration.
void AdvanceSystemTime(ParticleSystemRuntimeState& state, const ParticleSystemReadOnlyState& settings, float dt);
