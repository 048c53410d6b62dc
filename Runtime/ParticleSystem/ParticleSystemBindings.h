#pragma once
// The particle system's internal calls, in the table the managed runtime binds at its start.
void RegisterParticleSystemBindings();
