#pragma once
// The force-field kernels: one per shape (sphere, hemisphere, cylinder, box) over one shared body
// that moves each particle into the field's frame (with an optional random turn per particle),
// finds how far along the field's range it lies, and changes its velocity by direction, gravity,
// rotation, vector field and drag, in that order. Each shape has a one-particle reference that the
// four-lane kernel equals bit for bit.
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"

class ParticleBuffer;
struct ForceFieldParams;

// Random stage offsets of the kernels' per-particle values.
enum : uint32_t
{
    kForceFieldRotationXRandomOffset = 0xEEF627ABu,
    kForceFieldRotationZRandomOffset = 0x89375938u,
    kForceFieldDirectionRandomOffset = 0x49CA3FC1u,
    kForceFieldGravityRandomOffset = 0xF04DBBABu,
    kForceFieldRotationSpeedRandomOffset = 0xBFB09356u,
    kForceFieldRotationAttractionRandomOffset = 0xA12A3ABAu,
    kForceFieldVectorSpeedRandomOffset = 0x06539BFFu,
    kForceFieldVectorAttractionRandomOffset = 0x011BBAF4u,
    kForceFieldDragRandomOffset = 0x653AECF2u,
};

// [first, end) with first a multiple of four, in whole groups. simulationToField and
// fieldToSimulation are affine (column-major); dt and multiplier hold one value per lane.
void ApplyForceFieldSphere(ParticleBuffer& buffer, size_t first, size_t end, const Matrix4x4f& simulationToField,
    const Matrix4x4f& fieldToSimulation, const ForceFieldParams& params, const float dt[4], const float multiplier[4]);
void ApplyForceFieldHemisphere(ParticleBuffer& buffer, size_t first, size_t end, const Matrix4x4f& simulationToField,
    const Matrix4x4f& fieldToSimulation, const ForceFieldParams& params, const float dt[4], const float multiplier[4]);
void ApplyForceFieldCylinder(ParticleBuffer& buffer, size_t first, size_t end, const Matrix4x4f& simulationToField,
    const Matrix4x4f& fieldToSimulation, const ForceFieldParams& params, const float dt[4], const float multiplier[4]);
void ApplyForceFieldBox(ParticleBuffer& buffer, size_t first, size_t end, const Matrix4x4f& simulationToField,
    const Matrix4x4f& fieldToSimulation, const ForceFieldParams& params, const float dt[4], const float multiplier[4]);
// The kernel of a shape 0 to 3; other shapes do nothing.
void ApplyForceFieldShape(int32_t shape, ParticleBuffer& buffer, size_t first, size_t end, const Matrix4x4f& simulationToField,
    const Matrix4x4f& fieldToSimulation, const ForceFieldParams& params, const float dt[4], const float multiplier[4]);

// One particle for the reference; size is the size drag reads (current or start size, the largest
// axis with 3D size).
struct ForceFieldParticle
{
    float position[3];
    float velocity[3];
    float animatedVelocity[3];
    float size;
    uint32_t randomSeed;
};
// The particle's velocity after the field of the given shape acted on it.
void ForceFieldReference(int32_t shape, ForceFieldParticle& particle, const Matrix4x4f& simulationToField, const Matrix4x4f& fieldToSimulation,
    const ForceFieldParams& params, float dt, float multiplier);

// Cosine and sine of an angle in radians by the kernels' four-lane polynomial.
void ForceFieldCosSin4(const float angles[4], float cosines[4], float sines[4]);
