#pragma once
// The particle module: its start creates the manager and installs the frame-update entries.
void RegisterParticleSystemModule();
void ParticleSystemModuleInitialize();
void ParticleSystemModuleCleanup();
