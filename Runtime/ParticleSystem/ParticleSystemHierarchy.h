#pragma once
// Playback operations over a system's Transform hierarchy: the system at the Transform, then,
// with the children flag, every particle system below it in child order.
class ParticleSystem;

void PlayHierarchy(ParticleSystem& system, bool withChildren);
void StopHierarchy(ParticleSystem& system, bool withChildren, int stopBehavior);
void PauseHierarchy(ParticleSystem& system, bool withChildren);
void ClearHierarchy(ParticleSystem& system, bool withChildren);
bool IsAliveHierarchy(ParticleSystem& system, bool withChildren);
// Emits count particles now; a stopped or paused system then plays with emission stopped.
void EmitParticlesNow(ParticleSystem& system, int count);
