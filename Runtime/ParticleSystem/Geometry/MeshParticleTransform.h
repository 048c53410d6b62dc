#pragma once
// Where one mesh particle's copy of its mesh goes: a placement matrix (linear part L with columns
// c0, c1, c2 and a translation t) for the mesh's positions and a rotation-only normal matrix N for
// its normals, tangents and the particle's velocity. One body per render alignment; the per-pass
// values (basis, pivot offset, flip, roll) are computed once by the caller.
//
//     MeshParticlePassValues pass = MakeMeshParticlePassValues(data, settings, modules, kAlignWorld);
//     MeshParticleMatrices m;
//     MeshParticleTransform<kMeshAlignShared>(i, pass, buffer, m);   // a vertex q lands at L·q + t
//     MeshParticleMatrixBlock blocks[4];                              // or 32 particles at once
//     MeshParticleTransformRange<kMeshAlignShared>(first, 32, pass, buffer, blocks);
#include <cmath>
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"

struct ParticleRenderData;
struct ParticleRenderSettings;
class ParticleSystemModules;

// The three transform bodies: World, Local and View share one (they differ only in the basis).
enum MeshParticleAlignmentBody : int
{
    kMeshAlignShared = 0,
    kMeshAlignFacing = 1,
    kMeshAlignVelocity = 2,
};

constexpr uint32_t kMeshParticleMirrorSeedOffset = uint32_t(-296801343);

struct MeshParticleBasis
{
    Vector3f b0{1.0f, 0.0f, 0.0f};
    Vector3f b1{0.0f, 1.0f, 0.0f};
    Vector3f b2{0.0f, 0.0f, 1.0f};
};

// Everything the transform takes that does not depend on the particle.
struct MeshParticlePassValues
{
    MeshParticleBasis basis;
    Matrix4x4f simulationToWorld;
    Vector3f emitterScale{1.0f, 1.0f, 1.0f};
    Vector3f pivotOffset{0.0f, 0.0f, 0.0f};
    Vector3f flip{0.0f, 0.0f, 0.0f};
    float roll = 0.0f;
    // The shape module is enabled with "alignToDirection" set.
    bool negateEuler = false;
    Vector3f cameraUp{0.0f, 1.0f, 0.0f};
    Vector3f cameraPosition{0.0f, 0.0f, 0.0f};

    MeshParticlePassValues() { simulationToWorld.SetIdentity(); }
};

struct MeshParticleMatrices
{
    Vector3f c0, c1, c2, t;
    Vector3f n0, n1, n2;
};

// Eight particles' matrices field by field: field[k][j] is float k of particle j's
// MeshParticleMatrices (c0, c1, c2, t, n0, n1, n2, x y z each). The batches fill each field of
// eight particles with one store; the writers read a particle's lane where it lies.
struct alignas(32) MeshParticleMatrixBlock
{
    static constexpr uint32_t kLanes = 8;
    static constexpr uint32_t kFields = 21;
    float field[kFields][kLanes];
};

// One particle's lane of a block.
struct MeshParticleMatricesAt
{
    const float* lane;
    MeshParticleMatricesAt(const MeshParticleMatrixBlock* blocks, uint32_t j)
        : lane(&blocks[j / MeshParticleMatrixBlock::kLanes].field[0][j % MeshParticleMatrixBlock::kLanes])
    {
    }
    float operator[](uint32_t k) const { return lane[k * MeshParticleMatrixBlock::kLanes]; }
    // Column c of the seven (c0, c1, c2, t, n0, n1, n2).
    Vector3f Column(uint32_t c) const { return Vector3f((*this)[3 * c], (*this)[3 * c + 1], (*this)[3 * c + 2]); }
    MeshParticleMatrices Get() const { return {Column(0), Column(1), Column(2), Column(3), Column(4), Column(5), Column(6)}; }
};

// Particle j's matrices into its lane.
void StoreMeshParticleMatrices(MeshParticleMatrixBlock* blocks, uint32_t j, const MeshParticleMatrices& m);

// The per-pass values for an alignment value as the job sees it (kAlignView for unknown values;
// kAlignFacing in a shadow-map view is drawn as View).
MeshParticlePassValues MakeMeshParticlePassValues(const ParticleRenderData& data, const ParticleRenderSettings& settings, const ParticleSystemModules* modules,
    int32_t alignment, const Vector3f& meshBoundsMin, const Vector3f& meshBoundsMax);
// The body an alignment value is drawn with.
MeshParticleAlignmentBody MeshParticleBodyFor(int32_t alignment, uint32_t parameterWord);

namespace mesh_particle_math
{
constexpr float kDegenerate = 1e-30f;

inline float Polynomial(float t)
{
    const float t2 = t * t;
    return t * (6.2831850f + t2 * (-41.341660f + t2 * (81.601822f + t2 * (-76.568619f + t2 * 39.657032f))));
}

// The nearest integer by adding and subtracting 2^23 with the sign of x.
inline float Nearest(float x)
{
    const float big = x >= 0.0f ? 8388608.0f : -8388608.0f;
    return (x + big) - big;
}

inline void SinCos(float angle, float& outSin, float& outCos)
{
    const float u = angle * 0.15915494f;
    const float u2 = u - 0.25f;
    outCos = Polynomial(0.25f - std::fabs(u - Nearest(u)));
    outSin = Polynomial(0.25f - std::fabs(u2 - Nearest(u2)));
}

inline Vector3f NormalizedOr(const Vector3f& v, const Vector3f& fallback)
{
    const float sq = SqrMagnitude(v);
    return sq > kDegenerate ? v * (1.0f / std::sqrt(sq)) : fallback;
}

struct Mat3
{
    Vector3f c[3];
    Vector3f Apply(const Vector3f& v) const { return c[0] * v.x + c[1] * v.y + c[2] * v.z; }
};

inline Quaternionf AxisQuat(const Vector3f& axis, float angle)
{
    float s, c;
    SinCos(angle * 0.5f, s, c);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, c);
}

inline Quaternionf Multiply(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
        a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

inline Mat3 ToMatrix(const Quaternionf& q)
{
    const float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Mat3 m;
    m.c[0] = Vector3f(1.0f - (yy + zz), xy + wz, xz - wy);
    m.c[1] = Vector3f(xy - wz, 1.0f - (xx + zz), yz + wx);
    m.c[2] = Vector3f(xz + wy, yz - wx, 1.0f - (xx + yy));
    return m;
}

// A random value of the generator seeded with s: 0 ≤ u ≤ 1, all ones giving exactly 1.
inline void MirrorSigns(uint32_t seed, const Vector3f& flip, float out[3])
{
    // No flip can beat a draw (every draw is at least 0): the draws are left out.
    if (!(flip.x > 0.0f) && !(flip.y > 0.0f) && !(flip.z > 0.0f))
    {
        out[0] = out[1] = out[2] = 1.0f;
        return;
    }
    RandomGenerator generator;
    generator.Seed(seed + kMeshParticleMirrorSeedOffset);
    for (int k = 0; k < 3; ++k)
        out[k] = flip[k] > generator.NextFloat() ? -1.0f : 1.0f;
}
}

template<MeshParticleAlignmentBody Body>
inline void MeshParticleTransform(uint32_t i, const MeshParticlePassValues& pass, const ParticleBuffer& buffer, MeshParticleMatrices& out)
{
    using namespace mesh_particle_math;
    const Matrix4x4f& M = pass.simulationToWorld;
    const Vector3f p(buffer.position.x[i], buffer.position.y[i], buffer.position.z[i]);
    const Vector3f worldPosition = M.MultiplyPoint3(p);

    // Steps 1 and 2: mirrored, sized, collapsed when dead.
    float sign[3];
    MirrorSigns(buffer.randomSeed[i], pass.flip, sign);
    const ParticleVectorChannel& sizes = buffer.usesCurrentSize ? buffer.currentSize : buffer.size;
    const float sx = sizes.x[i];
    Vector3f s(sign[0] * sx, sign[1] * (buffer.uses3DSize ? sizes.y[i] : sx), sign[2] * (buffer.uses3DSize ? sizes.z[i] : sx));
    if (buffer.lifePercent[i] >= 100.0f)
        s = Vector3f(0.0f, 0.0f, 0.0f);

    // Step 3: the particle's rotation.
    Quaternionf q;
    if (buffer.uses3DRotation)
    {
        float ax = buffer.rotation.x[i], ay = buffer.rotation.y[i], az = buffer.rotation.z[i] - pass.roll;
        if (pass.negateEuler)
        {
            ax = -ax;
            ay = -ay;
            az = -az;
        }
        q = Multiply(Multiply(AxisQuat(Vector3f(0.0f, 1.0f, 0.0f), ay), AxisQuat(Vector3f(1.0f, 0.0f, 0.0f), ax)), AxisQuat(Vector3f(0.0f, 0.0f, 1.0f), az));
    }
    else
    {
        // Without an axis channel particles turn about z, the start value the initial module gives.
        const Vector3f axisIn = buffer.usesRotationAxis ? Vector3f(buffer.rotationAxis.x[i], buffer.rotationAxis.y[i], buffer.rotationAxis.z[i])
                                                        : Vector3f(0.0f, 0.0f, 1.0f);
        const Vector3f axis = NormalizedOr(axisIn, Vector3f(0.0f, 1.0f, 0.0f));
        q = AxisQuat(axis, buffer.rotation.z[i]);
        if (pass.roll != 0.0f)
            q = Multiply(q, AxisQuat(Vector3f(0.0f, 0.0f, 1.0f), -pass.roll));
    }
    const Mat3 R = ToMatrix(q);

    // Step 4: the basis, per particle for Facing and Velocity.
    Mat3 B{{pass.basis.b0, pass.basis.b1, pass.basis.b2}};
    if constexpr (Body != kMeshAlignShared)
    {
        Vector3f forward, up;
        if constexpr (Body == kMeshAlignFacing)
        {
            forward = worldPosition - pass.cameraPosition;
            up = pass.cameraUp;
        }
        else
        {
            const Vector3f v(buffer.velocity.x[i] + buffer.moduleVelocity.x[i], buffer.velocity.y[i] + buffer.moduleVelocity.y[i],
                buffer.velocity.z[i] + buffer.moduleVelocity.z[i]);
            forward = M.MultiplyVector3(v);
            up = Vector3f(0.0f, 1.0f, 0.0f);
        }
        const Vector3f f = NormalizedOr(forward, Vector3f(0.0f, 0.0f, 1.0f));
        const Vector3f r = NormalizedOr(Cross(up, f), Vector3f(1.0f, 0.0f, 0.0f));
        B = Mat3{{r, Cross(f, r), f}};
    }

    // Step 6: L = B·K·R·S, N = B·R, t = M·(p, 1) + L·pivot.
    Mat3 N;
    for (int k = 0; k < 3; ++k)
        N.c[k] = B.Apply(R.c[k]);
    const Vector3f& K = pass.emitterScale;
    Vector3f L[3];
    for (int k = 0; k < 3; ++k)
        L[k] = B.Apply(Scale(K, R.c[k])) * s[k];
    out.c0 = L[0];
    out.c1 = L[1];
    out.c2 = L[2];
    out.n0 = N.c[0];
    out.n1 = N.c[1];
    out.n2 = N.c[2];
    out.t = worldPosition + L[0] * pass.pivotOffset.x + L[1] * pass.pivotOffset.y + L[2] * pass.pivotOffset.z;
}

// What every alignment body computes for particle i (the body chosen at run time: for tests).
void MeshParticleTransformFor(MeshParticleAlignmentBody body, uint32_t i, const MeshParticlePassValues& pass, const ParticleBuffer& buffer, MeshParticleMatrices& out);

// The same for many particles at once, eight or four at a time (results bit for bit those of the
// single form): particles first .. first + count - 1, or the listed slots (each below the particle
// count), into lanes 0 .. count - 1 of out (lanes past count are left as they are).
template<MeshParticleAlignmentBody Body>
void MeshParticleTransformRange(uint32_t first, uint32_t count, const MeshParticlePassValues& pass, const ParticleBuffer& buffer, MeshParticleMatrixBlock* out);
template<MeshParticleAlignmentBody Body>
void MeshParticleTransformSlots(const uint32_t* slots, uint32_t count, const MeshParticlePassValues& pass, const ParticleBuffer& buffer, MeshParticleMatrixBlock* out);
