#pragma once
// The particle systems' transform interests: one change-dispatch system that tells the renderer
// which emitters moved, and one hierarchy system whose handler passes a system's playOnAwake
// down to the particle systems below it when its place in the hierarchy changes.
#include <cstdint>

class ParticleSystem;
class Transform;

// At module start and clean-up.
void RegisterParticleTransformInterests();
void UnregisterParticleTransformInterests();
// Both interests of the system's Transform, changed only when the hierarchy interest differs.
void SetParticleTransformInterests(ParticleSystem& system, bool on);
// 1 shifted by the TRS system's index (modulo 64); 0 before the module registered it.
uint64_t GetTRSInterestMask();
// Sets playOnAwake on the systems below the transform, depth first, stopping each branch at a
// child without a particle system.
void PassPlayOnAwakeDown(Transform& transform, bool playOnAwake);
