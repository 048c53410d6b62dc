#pragma once
// Playback operations over a system's Transform hierarchy: the system at the Transform, then,
// with the children flag, every particle system below it in child order; at each, the systems its
// sub-emitter module emits into get the operation's sub-emitter form and are then not driven
// again where the walk meets them. Also the explicit emission and particle access of scripts.
#include <cstdint>

class ParticleSystem;
struct ScriptParticle;

void PlayHierarchy(ParticleSystem& system, bool withChildren);
void StopHierarchy(ParticleSystem& system, bool withChildren, int stopBehavior);
void PauseHierarchy(ParticleSystem& system, bool withChildren);
void ClearHierarchy(ParticleSystem& system, bool withChildren);
bool IsAliveHierarchy(ParticleSystem& system, bool withChildren);
// Simulate (with its flags) on the system and, with the children flag, those below it.
void SimulateHierarchy(ParticleSystem& system, bool withChildren, float t, unsigned flags);
// Emits count particles now; a stopped or paused system then plays with emission stopped.
void EmitParticlesNow(ParticleSystem& system, int count);
// How many particles a script's read copies: -1 for an offset below 0 (an argument error), 0 from
// an offset at or past the end, else size (the array's length when negative) within the particles
// left and the array.
int64_t ScriptParticleReadCount(int64_t count, int64_t arrayLength, int64_t size, int64_t offset);
// How many records a script's write takes from offset on: -1 for an offset outside [0, count] (an
// argument error), else size (the array's length when negative) within the array.
int64_t ScriptParticleWriteCount(int64_t count, int64_t arrayLength, int64_t size, int64_t offset);
// The system's particles become those before offset and the n given records.
void SetScriptParticles(ParticleSystem& system, const ScriptParticle* records, int64_t n, int64_t offset);
