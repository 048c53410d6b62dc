#pragma once
// The velocity module's kernels: the speed factor, the linear velocity (one kernel per curve
// kind) and the orbit (one kernel per combination of the orbital, offset and radial kinds, all
// over OrbitalVelocityIntegrate4). Each has a one-particle reference for the tests.
#include <cstddef>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"

class ParticleBuffer;

// Random stage offsets of the module's curve groups.
enum : uint32_t
{
    kSpeedModifierRandomOffset = 0xBA821F34u,
    kLinearVelocityRandomOffset = 0xE0FBD834u,
    kOrbitalRandomOffset = 0xD1293BACu,
    kOrbitalOffsetRandomOffset = 0x348BBBC3u,
    kRadialRandomOffset = 0xCAB3921Du,
};

// A 3×3 linear map; column c, row r at m[c][r].
struct CurveSpaceTransform
{
    float m[3][3];
};
// An affine map as four columns (three linear, then the translation) of four floats.
struct OrbitalSpaceTransform
{
    float m[4][4];
};

CurveSpaceTransform CurveSpaceFromMatrix(const Matrix4x4f& matrix);
CurveSpaceTransform CurveSpaceIdentity();
OrbitalSpaceTransform OrbitalSpaceFromMatrix(const Matrix4x4f& matrix);

// Linear velocity curves of one block (x, y, z in one state), added through T.
struct LinearVelocityCurves
{
    const MinMaxCurve* axis[3];
};
// The orbit's seven curves: orbital x, y, z, offset x, y, z, radial.
struct OrbitalVelocityCurves
{
    const MinMaxCurve* orbital[3];
    const MinMaxCurve* offset[3];
    const MinMaxCurve* radial;
};

// Overwrites the speed modifier channel of [first, end) with the curve's value per particle.
void SpeedModifierKernel(CurveEvalKind kind, const MinMaxCurve& curve, ParticleBuffer& buffer, size_t first, size_t end);
// Adds T·(vx, vy, vz) to the animated velocity of [first, end); kind is the group's kind.
void LinearVelocityKernel(CurveEvalKind kind, const LinearVelocityCurves& curves, const CurveSpaceTransform& T, ParticleBuffer& buffer,
    size_t first, size_t end);
// Chooses the kernel of the three groups' kinds and runs it over [first, end).
void OrbitalVelocityDispatch(const OrbitalVelocityCurves& curves, ParticleBuffer& buffer, size_t first, size_t end,
    const OrbitalSpaceTransform& L, const OrbitalSpaceTransform& W, const float dt[4]);
void OrbitalVelocityKernel(CurveEvalKind orbitalKind, CurveEvalKind offsetKind, CurveEvalKind radialKind, const OrbitalVelocityCurves& curves,
    ParticleBuffer& buffer, size_t first, size_t end, const OrbitalSpaceTransform& L, const OrbitalSpaceTransform& W, const float dt[4]);

// Turns the group at i about offset by orbital·h, pushes it from the centre by radial·h and adds
// the displacement, as a velocity, to its animated velocity.
void OrbitalVelocityIntegrate4(ParticleBuffer& buffer, size_t i, const OrbitalSpaceTransform& L, const OrbitalSpaceTransform& W,
    const Lane4& dt, const Lane4& invDt, const Lane4 orbital[3], const Lane4 offset[3], const Lane4& radial);

// One-particle references.
struct OrbitalParticleInput
{
    float position[3];
    float speedModifier; // 1 without the channel
    bool hasSpeedModifier;
    float dt;
    float orbital[3];
    float offset[3];
    float radial;
};
// The animated velocity the integrator adds for one particle.
void OrbitalVelocityReference(const OrbitalParticleInput& in, const OrbitalSpaceTransform& L, const OrbitalSpaceTransform& W, float added[3]);
float OrbitalInverseDtReference(float dt);
// vx·T[0] + vy·T[1] + vz·T[2] for row r.
inline float ApplyCurveSpaceRow(const CurveSpaceTransform& T, int r, float vx, float vy, float vz)
{
    return (vx * T.m[0][r] + vy * T.m[1][r]) + vz * T.m[2][r];
}
