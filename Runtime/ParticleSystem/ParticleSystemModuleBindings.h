#pragma once
// The internal calls of the module views scripts get from a particle system (main, emission and
// external forces): setters raise for a view without a live system, getters then read 0.
void RegisterParticleSystemModuleBindings();
