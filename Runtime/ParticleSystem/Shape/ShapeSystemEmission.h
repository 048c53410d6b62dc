#pragma once
// Where the particle system's emission paths meet the shape module: the emitter rotation taken from
// the emission matrix, and the module's source held around an update.
#include <cstddef>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/ParticleSystem/Shape/ShapeEmit.h"

class ParticleSystem;
class ParticleUpdateContext;

// The rotation part of an emission matrix (the identity matrix in local simulation space).
ShapeBasis ShapeBasisFromMatrix(const Matrix4x4f& emission);
// Particles [first, buffer count) just appended, count of them emitted by this call; nothing when
// the shape module is off.
void ShapeEmitForSystem(ParticleSystem& system, const Matrix4x4f& emission, size_t first, size_t count, const EmissionSubstep& substep,
    bool axisFlag);
// Main thread, before the update: the mesh or sprite data and the texture copy the update emits from.
void ShapePrepareForUpdate(ParticleSystem& system, const ParticleUpdateContext* context);
void ShapeReleaseAfterUpdate(ParticleSystem& system);
