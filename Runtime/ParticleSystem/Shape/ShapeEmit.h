#pragma once
// Shape emission: ShapeModuleEmit gives every new particle its start position and direction by
// the module's type (primitive sampling or the mesh loops), with the shape transform, the
// distribution modes of the multi-mode parameters, and the texture tint.
//
//     ShapeModuleEmit(shape, state, buffer, substep, rotation, first, true, emitted);
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Math/Vector3.h"

class ParticleBuffer;
class ShapeModule;
struct MultiModeParameter;
struct ParticleSystemState;
struct ShapePhase;

// When within the step the particles of one call were born.
struct EmissionSubstep
{
    float timePerParticle = 0.0f;
    float remainder = 0.0f;
};

// A 3 x 3 matrix by columns.
struct ShapeBasis
{
    Vector3f columns[3] = {Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)};
};

// The shape's rotation and scale (times the emitter scale) by columns, and its offset.
struct ShapeMatrix
{
    ShapeBasis basis;
    Vector3f translation = Vector3f(0.0f, 0.0f, 0.0f);
};

// The rotation of Euler angles in degrees: Z first, then X, then Y, with the polynomial sine.
Quaternionf ShapeRotationQuaternion(const Vector3f& eulerDegrees);
ShapeMatrix BuildShapeMatrix(const ShapeModule& module, const Vector3f& emitterScale);

// Particles [first, count) of the buffer get their start positions and directions; count is how
// many this call emitted. emitterRotation is the identity in local simulation space.
void ShapeModuleEmit(ShapeModule& module, const ParticleSystemState& state, ParticleBuffer& particles, const EmissionSubstep& substep,
    const ShapeBasis& emitterRotation, size_t first, bool axisFlag, size_t count);

// How one call chooses the position p along a parameter's range R for each of its particles.
struct ShapeSpread
{
    int32_t mode = 0;
    float range = 0.0f;
    float step = 0.0f;
    float phaseCurrent = 0.0f;
    float phasePrevious = 0.0f;
    float timePerParticle = 0.0f;
    float remainder = 0.0f;
    size_t first = 0;
    float burstScale = 0.0f; // R / n for BurstSpread
};

// R and the phase (in turns for arcs, times 2 pi; unscaled for the radius) as the call uses them.
ShapeSpread MakeShapeSpread(const MultiModeParameter& parameter, const ShapePhase& phase, float range, bool arc,
    const EmissionSubstep& substep, size_t first, size_t count);
// p for the block's four particles; the Random mode takes one generator step.
void ShapeSpreadPositions4(const ShapeSpread& spread, RandomGenerator4& random, size_t blockStart, float p[4]);
// One step r: step > 0 gives step x floor(ceil(range / step) x r), else range x r.
void ShapeRandomSpreadValue(RandomGenerator4& random, float range, float step, float out[4]);
// clamp(timePerParticle x (remainder + i), 0, 1) for the call's i-th particle.
float ShapeSubstepTime(float timePerParticle, float remainder, size_t i);
// step x floor(x / step) when step > 0.
float ShapeQuantise(float x, float step);
