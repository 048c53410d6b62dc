#pragma once
// The box around a particle system's particles in its simulation space, the value range of a
// curve parameter, and the estimate of how many particles a system holds at once.
#include <cstddef>

#include "Runtime/Math/AABB.h"
#include "Runtime/ParticleSystem/ParticleCurvePolynomials.h"

class ParticleSystem;

// Every value the curve can take; a constant's range includes 0.
FloatRange MinMaxCurveRange(const MinMaxCurve& curve);
// ceil(longest lifetime x highest rates) plus the largest burst total within one lifetime.
size_t EstimateMaxParticles(const ParticleSystem& system);
// Capacity for Play: the estimate up to 50000 (and the budget without a ring buffer), in 32s.
void ReserveExpectedParticles(ParticleSystem& system);
// The bounds in world space: as kept for world-space particles, else carried by the emitter's
// matrix as an axis-aligned box.
AABB GetWorldBounds(const ParticleSystem& system);
// Whether every enabled module can be integrated in closed form, so the bounds (and a fast-forward)
// follow from the settings alone.
bool IsProcedural(const ParticleSystem& system);
// Main thread: copies what the bounds read from the system's renderer (render mode, stretch,
// pivot, mesh reach) into its state, for the updates that follow.
void RefreshBoundsRendererInputs(ParticleSystem& system);
// The particle box (or, for a procedural system, the box its settings allow) grown by the size
// margin; a tiny box at the emitter for a system without particles.
void UpdateBounds(ParticleSystem& system);
