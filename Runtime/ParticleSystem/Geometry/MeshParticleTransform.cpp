#include "Runtime/ParticleSystem/Geometry/MeshParticleTransform.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

#include "Runtime/Core/CpuFeatures.h"
#include "Runtime/ParticleSystem/Geometry/BillboardVertexWriters.h"
#include "Runtime/ParticleSystem/Geometry/ParticleRenderTypes.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

namespace
{
// A shape that aligns its particles to their starting direction flips the copies' Euler angles.
bool ShapeAlignsToDirection(const ParticleSystemModules* modules)
{
    return modules->shape.alignToDirection;
}
}

MeshParticleAlignmentBody MeshParticleBodyFor(int32_t alignment, uint32_t parameterWord)
{
    switch (alignment)
    {
    case kAlignVelocity: return kMeshAlignVelocity;
    case kAlignFacing: return (parameterWord & kParticleFlagShadowCaster) == 0 ? kMeshAlignFacing : kMeshAlignShared;
    default: return kMeshAlignShared;
    }
}

MeshParticlePassValues MakeMeshParticlePassValues(const ParticleRenderData& data, const ParticleRenderSettings& settings, const ParticleSystemModules* modules,
    int32_t alignment, const Vector3f& meshBoundsMin, const Vector3f& meshBoundsMax)
{
    MeshParticlePassValues pass;
    const Vector3f extent = meshBoundsMax - meshBoundsMin;
    pass.pivotOffset = Vector3f(settings.m_Pivot.x * extent.x, settings.m_Pivot.y * extent.y, -settings.m_Pivot.z * extent.z);
    pass.flip = settings.m_Flip;
    pass.simulationToWorld = data.systemMatrix;
    pass.emitterScale = data.emitterScale;
    pass.negateEuler = modules != nullptr && modules->shape.enabled && ShapeAlignsToDirection(modules);
    pass.cameraUp = data.cameraToWorld.GetAxisY();
    pass.cameraPosition = data.cameraToWorld.GetPosition();
    const MeshParticleAlignmentBody body = MeshParticleBodyFor(alignment, data.flags);
    if (alignment == kAlignWorld)
        pass.basis = MeshParticleBasis();
    else if (alignment == kAlignLocal)
    {
        if ((data.flags & kParticleFlagScaledLocal) != 0)
        {
            // Hierarchy scaling acts once, through the matrix's columns.
            pass.basis = {data.systemMatrix.GetAxisX(), data.systemMatrix.GetAxisY(), data.systemMatrix.GetAxisZ()};
            pass.emitterScale = Vector3f(1.0f, 1.0f, 1.0f);
        }
        else
            pass.basis = {RotateVectorByQuat(data.systemRotation, Vector3f(1.0f, 0.0f, 0.0f)), RotateVectorByQuat(data.systemRotation, Vector3f(0.0f, 1.0f, 0.0f)),
                RotateVectorByQuat(data.systemRotation, Vector3f(0.0f, 0.0f, 1.0f))};
    }
    else if (body == kMeshAlignShared)
    {
        // b2 is the viewing direction: the opposite of the camera's back axis.
        pass.basis = {data.cameraToWorld.GetAxisX(), data.cameraToWorld.GetAxisY(), -data.cameraToWorld.GetAxisZ()};
    }
    const bool rolls = alignment != kAlignWorld && alignment != kAlignLocal && alignment != kAlignVelocity;
    pass.roll = rolls && settings.m_AllowRoll == 0 ? ComputeCameraRoll(data.cameraRotation) : 0.0f;
    return pass;
}

void StoreMeshParticleMatrices(MeshParticleMatrixBlock* blocks, uint32_t j, const MeshParticleMatrices& m)
{
    float* lane = &blocks[j / MeshParticleMatrixBlock::kLanes].field[0][j % MeshParticleMatrixBlock::kLanes];
    const Vector3f* columns[7] = {&m.c0, &m.c1, &m.c2, &m.t, &m.n0, &m.n1, &m.n2};
    for (uint32_t c = 0; c < 7; ++c)
        for (uint32_t r = 0; r < 3; ++r)
            lane[(3 * c + r) * MeshParticleMatrixBlock::kLanes] = (*columns[c])[r];
}

void MeshParticleTransformFor(MeshParticleAlignmentBody body, uint32_t i, const MeshParticlePassValues& pass, const ParticleBuffer& buffer, MeshParticleMatrices& out)
{
    switch (body)
    {
    case kMeshAlignFacing: MeshParticleTransform<kMeshAlignFacing>(i, pass, buffer, out); break;
    case kMeshAlignVelocity: MeshParticleTransform<kMeshAlignVelocity>(i, pass, buffer, out); break;
    default: MeshParticleTransform<kMeshAlignShared>(i, pass, buffer, out); break;
    }
}

namespace
{
// Four particles side by side: one lane each. Every operation is the single form's, in its order,
// so each lane rounds exactly as the scalar code does.
struct MeshLanes3
{
    __m128 x, y, z;
};

inline __m128 MeshSplat(float v) { return _mm_set1_ps(v); }
inline MeshLanes3 MeshSplat3(const Vector3f& v) { return {_mm_set1_ps(v.x), _mm_set1_ps(v.y), _mm_set1_ps(v.z)}; }

inline MeshLanes3 MeshAdd3(const MeshLanes3& a, const MeshLanes3& b) { return {_mm_add_ps(a.x, b.x), _mm_add_ps(a.y, b.y), _mm_add_ps(a.z, b.z)}; }
inline MeshLanes3 MeshSub3(const MeshLanes3& a, const MeshLanes3& b) { return {_mm_sub_ps(a.x, b.x), _mm_sub_ps(a.y, b.y), _mm_sub_ps(a.z, b.z)}; }
inline MeshLanes3 MeshMul3(const MeshLanes3& a, __m128 s) { return {_mm_mul_ps(a.x, s), _mm_mul_ps(a.y, s), _mm_mul_ps(a.z, s)}; }

inline MeshLanes3 MeshCross3(const MeshLanes3& a, const MeshLanes3& b)
{
    return {_mm_sub_ps(_mm_mul_ps(a.y, b.z), _mm_mul_ps(a.z, b.y)), _mm_sub_ps(_mm_mul_ps(a.z, b.x), _mm_mul_ps(a.x, b.z)),
        _mm_sub_ps(_mm_mul_ps(a.x, b.y), _mm_mul_ps(a.y, b.x))};
}

// Column form of a 3 x 3 matrix: c0·v.x + c1·v.y + c2·v.z.
inline MeshLanes3 MeshApply3(const MeshLanes3 (&c)[3], const MeshLanes3& v)
{
    return MeshAdd3(MeshAdd3(MeshMul3(c[0], v.x), MeshMul3(c[1], v.y)), MeshMul3(c[2], v.z));
}

// mask ? a : b.
inline __m128 MeshSelect(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }

inline MeshLanes3 MeshNormalizedOr(const MeshLanes3& v, const Vector3f& fallback)
{
    const __m128 sq = _mm_add_ps(_mm_add_ps(_mm_mul_ps(v.x, v.x), _mm_mul_ps(v.y, v.y)), _mm_mul_ps(v.z, v.z));
    const __m128 inverse = _mm_div_ps(_mm_set1_ps(1.0f), _mm_sqrt_ps(sq));
    const __m128 use = _mm_cmpgt_ps(sq, _mm_set1_ps(mesh_particle_math::kDegenerate));
    return {MeshSelect(use, _mm_mul_ps(v.x, inverse), _mm_set1_ps(fallback.x)), MeshSelect(use, _mm_mul_ps(v.y, inverse), _mm_set1_ps(fallback.y)),
        MeshSelect(use, _mm_mul_ps(v.z, inverse), _mm_set1_ps(fallback.z))};
}

inline __m128 MeshPolynomial(__m128 t)
{
    const __m128 t2 = _mm_mul_ps(t, t);
    __m128 r = _mm_mul_ps(t2, _mm_set1_ps(39.657032f));
    r = _mm_mul_ps(t2, _mm_add_ps(_mm_set1_ps(-76.568619f), r));
    r = _mm_mul_ps(t2, _mm_add_ps(_mm_set1_ps(81.601822f), r));
    r = _mm_mul_ps(t2, _mm_add_ps(_mm_set1_ps(-41.341660f), r));
    return _mm_mul_ps(t, _mm_add_ps(_mm_set1_ps(6.2831850f), r));
}

inline __m128 MeshAbs(__m128 v) { return _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF))); }

inline __m128 MeshNearest(__m128 x)
{
    const __m128 big = MeshSelect(_mm_cmpge_ps(x, _mm_setzero_ps()), _mm_set1_ps(8388608.0f), _mm_set1_ps(-8388608.0f));
    return _mm_sub_ps(_mm_add_ps(x, big), big);
}

inline void MeshSinCos(__m128 angle, __m128& outSin, __m128& outCos)
{
    const __m128 u = _mm_mul_ps(angle, _mm_set1_ps(0.15915494f));
    const __m128 u2 = _mm_sub_ps(u, _mm_set1_ps(0.25f));
    outCos = MeshPolynomial(_mm_sub_ps(_mm_set1_ps(0.25f), MeshAbs(_mm_sub_ps(u, MeshNearest(u)))));
    outSin = MeshPolynomial(_mm_sub_ps(_mm_set1_ps(0.25f), MeshAbs(_mm_sub_ps(u2, MeshNearest(u2)))));
}

struct MeshQuat4
{
    __m128 x, y, z, w;
};

inline MeshQuat4 MeshAxisQuat(const MeshLanes3& axis, __m128 angle)
{
    __m128 s, c;
    MeshSinCos(_mm_mul_ps(angle, _mm_set1_ps(0.5f)), s, c);
    return {_mm_mul_ps(axis.x, s), _mm_mul_ps(axis.y, s), _mm_mul_ps(axis.z, s), c};
}

inline MeshQuat4 MeshQuatMultiply(const MeshQuat4& a, const MeshQuat4& b)
{
    auto m = [](__m128 p, __m128 q) { return _mm_mul_ps(p, q); };
    return {_mm_sub_ps(_mm_add_ps(_mm_add_ps(m(a.w, b.x), m(a.x, b.w)), m(a.y, b.z)), m(a.z, b.y)),
        _mm_sub_ps(_mm_add_ps(_mm_add_ps(m(a.w, b.y), m(a.y, b.w)), m(a.z, b.x)), m(a.x, b.z)),
        _mm_sub_ps(_mm_add_ps(_mm_add_ps(m(a.w, b.z), m(a.z, b.w)), m(a.x, b.y)), m(a.y, b.x)),
        _mm_sub_ps(_mm_sub_ps(_mm_sub_ps(m(a.w, b.w), m(a.x, b.x)), m(a.y, b.y)), m(a.z, b.z))};
}

inline void MeshQuatToMatrix(const MeshQuat4& q, MeshLanes3 (&m)[3])
{
    const __m128 x2 = _mm_add_ps(q.x, q.x), y2 = _mm_add_ps(q.y, q.y), z2 = _mm_add_ps(q.z, q.z);
    const __m128 xx = _mm_mul_ps(q.x, x2), yy = _mm_mul_ps(q.y, y2), zz = _mm_mul_ps(q.z, z2);
    const __m128 xy = _mm_mul_ps(q.x, y2), xz = _mm_mul_ps(q.x, z2), yz = _mm_mul_ps(q.y, z2);
    const __m128 wx = _mm_mul_ps(q.w, x2), wy = _mm_mul_ps(q.w, y2), wz = _mm_mul_ps(q.w, z2);
    const __m128 one = _mm_set1_ps(1.0f);
    m[0] = {_mm_sub_ps(one, _mm_add_ps(yy, zz)), _mm_add_ps(xy, wz), _mm_sub_ps(xz, wy)};
    m[1] = {_mm_sub_ps(xy, wz), _mm_sub_ps(one, _mm_add_ps(xx, zz)), _mm_add_ps(yz, wx)};
    m[2] = {_mm_add_ps(xz, wy), _mm_sub_ps(yz, wx), _mm_sub_ps(one, _mm_add_ps(xx, yy))};
}

// Low 32 bits of each lane's product with a constant (SSE2 has no 32-bit multiply).
inline __m128i MeshMulLow(__m128i a, uint32_t b)
{
    const __m128i m = _mm_set1_epi32(int32_t(b));
    const __m128i even = _mm_mul_epu32(a, m);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), m);
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, 0x08), _mm_shuffle_epi32(odd, 0x08));
}

// One step of the generator: the new w from the word leaving (x) and the last w.
inline __m128i MeshNextWord(__m128i x, __m128i w)
{
    const __m128i t = _mm_xor_si128(x, _mm_slli_epi32(x, 11));
    return _mm_xor_si128(_mm_xor_si128(w, _mm_srli_epi32(w, 19)), _mm_xor_si128(t, _mm_srli_epi32(t, 8)));
}

// The mirror signs of four particles; only the draws up to the last axis that can flip are taken
// (a later draw does not change an earlier one).
inline void MeshMirrorSigns(__m128i seeds, const Vector3f& flip, __m128 (&sign)[3])
{
    const __m128 one = _mm_set1_ps(1.0f);
    sign[0] = sign[1] = sign[2] = one;
    const int draws = flip.z > 0.0f ? 3 : flip.y > 0.0f ? 2 : flip.x > 0.0f ? 1 : 0;
    if (draws == 0)
        return;
    // The seeding words in closed form (arithmetic mod 2^32): y = xa + 1, z = xa² + a + 1,
    // w = xa³ + a² + a + 1; y and z only when a draw reads them.
    constexpr uint32_t a = 1812433253u;
    const __m128i x = _mm_add_epi32(seeds, _mm_set1_epi32(int32_t(kMeshParticleMirrorSeedOffset)));
    __m128i w = _mm_add_epi32(MeshMulLow(x, a * a * a), _mm_set1_epi32(int32_t(a * a + a + 1u)));
    __m128i words[3] = {x, x, x};
    if (draws > 1)
        words[1] = _mm_add_epi32(MeshMulLow(x, a), _mm_set1_epi32(1));
    if (draws > 2)
        words[2] = _mm_add_epi32(MeshMulLow(x, a * a), _mm_set1_epi32(int32_t(a + 1u)));
    const __m128 signBit = _mm_set1_ps(-0.0f);
    for (int k = 0; k < draws; ++k)
    {
        w = MeshNextWord(words[k], w);
        const __m128 u = _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(w, _mm_set1_epi32(0x7FFFFF))), _mm_set1_ps(1.19209304e-7f));
        sign[k] = _mm_xor_ps(one, _mm_and_ps(_mm_cmpgt_ps(_mm_set1_ps(flip[k]), u), signBit));
    }
}

// The pass values spread over the lanes once per batch.
struct MeshLanePass
{
    explicit MeshLanePass(const MeshParticlePassValues& pass)
    {
        const float* m = pass.simulationToWorld.m_Data;
        for (int k = 0; k < 12; ++k)
            M[k] = _mm_set1_ps(m[k + k / 3]);
        basis[0] = MeshSplat3(pass.basis.b0);
        basis[1] = MeshSplat3(pass.basis.b1);
        basis[2] = MeshSplat3(pass.basis.b2);
        scale = MeshSplat3(pass.emitterScale);
        const Vector3f& K = pass.emitterScale;
        unitScale = K.x == 1.0f && K.y == 1.0f && K.z == 1.0f;
        pivot = MeshSplat3(pass.pivotOffset);
        roll = _mm_set1_ps(pass.roll);
        cameraPosition = MeshSplat3(pass.cameraPosition);
        cameraUp = MeshSplat3(pass.cameraUp);
    }
    // The top three rows of columns 0-3: M[3c + r] is row r of column c.
    __m128 M[12];
    MeshLanes3 basis[3], scale, pivot, cameraPosition, cameraUp;
    __m128 roll;
    // A unit scale multiplies by exactly 1: L is then N times the size.
    bool unitScale;
};

struct MeshRangeLoader
{
    uint32_t first;
    __m128 operator()(const ParticleFloatChannel& c) const { return _mm_loadu_ps(c.data() + first); }
    __m128i Seeds(const ParticleBuffer& b) const { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.randomSeed.data() + first)); }
};

struct MeshSlotLoader
{
    const uint32_t* slots;
    __m128 operator()(const ParticleFloatChannel& c) const
    {
        const float* d = c.data();
        return _mm_setr_ps(d[slots[0]], d[slots[1]], d[slots[2]], d[slots[3]]);
    }
    __m128i Seeds(const ParticleBuffer& b) const
    {
        const uint32_t* d = b.randomSeed.data();
        return _mm_setr_epi32(int32_t(d[slots[0]]), int32_t(d[slots[1]]), int32_t(d[slots[2]]), int32_t(d[slots[3]]));
    }
};

template<MeshParticleAlignmentBody Body, class Load>
void MeshTransform4(const Load& load, const MeshParticlePassValues& pass, const MeshLanePass& lanes, const ParticleBuffer& buffer, float* out)
{
    const __m128* M = lanes.M;
    const MeshLanes3 p{load(buffer.position.x), load(buffer.position.y), load(buffer.position.z)};
    auto point = [&](int row) {
        return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(M[row], p.x), _mm_mul_ps(M[3 + row], p.y)), _mm_mul_ps(M[6 + row], p.z)), M[9 + row]);
    };
    const MeshLanes3 worldPosition{point(0), point(1), point(2)};

    __m128 sign[3];
    MeshMirrorSigns(load.Seeds(buffer), pass.flip, sign);
    const ParticleVectorChannel& sizes = buffer.usesCurrentSize ? buffer.currentSize : buffer.size;
    const __m128 sx = load(sizes.x);
    const __m128 sy = buffer.uses3DSize ? load(sizes.y) : sx;
    const __m128 sz = buffer.uses3DSize ? load(sizes.z) : sx;
    const __m128 dead = _mm_cmpge_ps(load(buffer.lifePercent), _mm_set1_ps(100.0f));
    const __m128 s[3] = {_mm_andnot_ps(dead, _mm_mul_ps(sign[0], sx)), _mm_andnot_ps(dead, _mm_mul_ps(sign[1], sy)), _mm_andnot_ps(dead, _mm_mul_ps(sign[2], sz))};

    MeshQuat4 q;
    const MeshLanes3 axisX{MeshSplat(1.0f), MeshSplat(0.0f), MeshSplat(0.0f)};
    const MeshLanes3 axisY{MeshSplat(0.0f), MeshSplat(1.0f), MeshSplat(0.0f)};
    const MeshLanes3 axisZ{MeshSplat(0.0f), MeshSplat(0.0f), MeshSplat(1.0f)};
    if (buffer.uses3DRotation)
    {
        __m128 ax = load(buffer.rotation.x), ay = load(buffer.rotation.y), az = _mm_sub_ps(load(buffer.rotation.z), lanes.roll);
        if (pass.negateEuler)
        {
            const __m128 signBit = _mm_set1_ps(-0.0f);
            ax = _mm_xor_ps(ax, signBit);
            ay = _mm_xor_ps(ay, signBit);
            az = _mm_xor_ps(az, signBit);
        }
        q = MeshQuatMultiply(MeshQuatMultiply(MeshAxisQuat(axisY, ay), MeshAxisQuat(axisX, ax)), MeshAxisQuat(axisZ, az));
    }
    else
    {
        const MeshLanes3 axisIn = buffer.usesRotationAxis ? MeshLanes3{load(buffer.rotationAxis.x), load(buffer.rotationAxis.y), load(buffer.rotationAxis.z)} : axisZ;
        q = MeshAxisQuat(MeshNormalizedOr(axisIn, Vector3f(0.0f, 1.0f, 0.0f)), load(buffer.rotation.z));
        if (pass.roll != 0.0f)
            q = MeshQuatMultiply(q, MeshAxisQuat(axisZ, MeshSplat(-pass.roll)));
    }
    MeshLanes3 R[3];
    MeshQuatToMatrix(q, R);

    MeshLanes3 B[3] = {lanes.basis[0], lanes.basis[1], lanes.basis[2]};
    if constexpr (Body != kMeshAlignShared)
    {
        MeshLanes3 forward, up;
        if constexpr (Body == kMeshAlignFacing)
        {
            forward = MeshSub3(worldPosition, lanes.cameraPosition);
            up = lanes.cameraUp;
        }
        else
        {
            const MeshLanes3 v{_mm_add_ps(load(buffer.velocity.x), load(buffer.moduleVelocity.x)), _mm_add_ps(load(buffer.velocity.y), load(buffer.moduleVelocity.y)),
                _mm_add_ps(load(buffer.velocity.z), load(buffer.moduleVelocity.z))};
            auto vector = [&](int row) {
                return _mm_add_ps(_mm_add_ps(_mm_mul_ps(M[row], v.x), _mm_mul_ps(M[3 + row], v.y)), _mm_mul_ps(M[6 + row], v.z));
            };
            forward = {vector(0), vector(1), vector(2)};
            up = axisY;
        }
        const MeshLanes3 f = MeshNormalizedOr(forward, Vector3f(0.0f, 0.0f, 1.0f));
        const MeshLanes3 r = MeshNormalizedOr(MeshCross3(up, f), Vector3f(1.0f, 0.0f, 0.0f));
        B[0] = r;
        B[1] = MeshCross3(f, r);
        B[2] = f;
    }

    MeshLanes3 N[3], L[3];
    const MeshLanes3& KL = lanes.scale;
    for (int k = 0; k < 3; ++k)
    {
        N[k] = MeshApply3(B, R[k]);
        const MeshLanes3 scaled = lanes.unitScale ? N[k] : MeshApply3(B, MeshLanes3{_mm_mul_ps(KL.x, R[k].x), _mm_mul_ps(KL.y, R[k].y), _mm_mul_ps(KL.z, R[k].z)});
        L[k] = MeshMul3(scaled, s[k]);
    }
    const MeshLanes3 t = MeshAdd3(MeshAdd3(MeshAdd3(worldPosition, MeshMul3(L[0], lanes.pivot.x)), MeshMul3(L[1], lanes.pivot.y)), MeshMul3(L[2], lanes.pivot.z));

    // The 21 fields of the four lanes, each with one store.
    const __m128 fields[MeshParticleMatrixBlock::kFields] = {L[0].x, L[0].y, L[0].z, L[1].x, L[1].y, L[1].z, L[2].x, L[2].y, L[2].z, t.x, t.y, t.z, N[0].x, N[0].y,
        N[0].z, N[1].x, N[1].y, N[1].z, N[2].x, N[2].y, N[2].z};
    for (uint32_t k = 0; k < MeshParticleMatrixBlock::kFields; ++k)
        _mm_store_ps(out + k * MeshParticleMatrixBlock::kLanes, fields[k]);
}
}

namespace
{
// Built for 256-bit lanes; called only when the processor reports them.
#define MESH_WIDE __attribute__((target("avx2")))
#define MESH_WIDE_INLINE [[gnu::always_inline]] inline __attribute__((target("avx2")))

MESH_WIDE_INLINE __m256 MeshWideGreater(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
MESH_WIDE_INLINE __m256 MeshWideGreaterEqual(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }

// Eight particles side by side where the processor has 256-bit lanes: the four-lane code above,
// operation for operation.
struct MeshWideLanes3
{
    __m256 x, y, z;
};

MESH_WIDE_INLINE __m256 MeshWideSplat(float v) { return _mm256_set1_ps(v); }
MESH_WIDE_INLINE MeshWideLanes3 MeshWideSplat3(const Vector3f& v) { return {_mm256_set1_ps(v.x), _mm256_set1_ps(v.y), _mm256_set1_ps(v.z)}; }

MESH_WIDE_INLINE MeshWideLanes3 MeshWideAdd3(const MeshWideLanes3& a, const MeshWideLanes3& b) { return {_mm256_add_ps(a.x, b.x), _mm256_add_ps(a.y, b.y), _mm256_add_ps(a.z, b.z)}; }
MESH_WIDE_INLINE MeshWideLanes3 MeshWideSub3(const MeshWideLanes3& a, const MeshWideLanes3& b) { return {_mm256_sub_ps(a.x, b.x), _mm256_sub_ps(a.y, b.y), _mm256_sub_ps(a.z, b.z)}; }
MESH_WIDE_INLINE MeshWideLanes3 MeshWideMul3(const MeshWideLanes3& a, __m256 s) { return {_mm256_mul_ps(a.x, s), _mm256_mul_ps(a.y, s), _mm256_mul_ps(a.z, s)}; }

MESH_WIDE_INLINE MeshWideLanes3 MeshWideCross3(const MeshWideLanes3& a, const MeshWideLanes3& b)
{
    return {_mm256_sub_ps(_mm256_mul_ps(a.y, b.z), _mm256_mul_ps(a.z, b.y)), _mm256_sub_ps(_mm256_mul_ps(a.z, b.x), _mm256_mul_ps(a.x, b.z)),
        _mm256_sub_ps(_mm256_mul_ps(a.x, b.y), _mm256_mul_ps(a.y, b.x))};
}

// Column form of a 3 x 3 matrix: c0·v.x + c1·v.y + c2·v.z.
MESH_WIDE_INLINE MeshWideLanes3 MeshWideApply3(const MeshWideLanes3 (&c)[3], const MeshWideLanes3& v)
{
    return MeshWideAdd3(MeshWideAdd3(MeshWideMul3(c[0], v.x), MeshWideMul3(c[1], v.y)), MeshWideMul3(c[2], v.z));
}

// mask ? a : b (every mask lane all ones or all zeros).
MESH_WIDE_INLINE __m256 MeshWideSelect(__m256 mask, __m256 a, __m256 b) { return _mm256_blendv_ps(b, a, mask); }

MESH_WIDE_INLINE MeshWideLanes3 MeshWideNormalizedOr(const MeshWideLanes3& v, const Vector3f& fallback)
{
    const __m256 sq = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(v.x, v.x), _mm256_mul_ps(v.y, v.y)), _mm256_mul_ps(v.z, v.z));
    const __m256 inverse = _mm256_div_ps(_mm256_set1_ps(1.0f), _mm256_sqrt_ps(sq));
    const __m256 use = MeshWideGreater(sq, _mm256_set1_ps(mesh_particle_math::kDegenerate));
    // A +0 fallback is a mask: a blend would first have to turn the compare into a sign mask.
    auto pick = [&](__m256 unit, float f) MESH_WIDE {
        return f == 0.0f && !std::signbit(f) ? _mm256_and_ps(use, unit) : MeshWideSelect(use, unit, _mm256_set1_ps(f));
    };
    return {pick(_mm256_mul_ps(v.x, inverse), fallback.x), pick(_mm256_mul_ps(v.y, inverse), fallback.y), pick(_mm256_mul_ps(v.z, inverse), fallback.z)};
}

MESH_WIDE_INLINE __m256 MeshWidePolynomial(__m256 t)
{
    const __m256 t2 = _mm256_mul_ps(t, t);
    __m256 r = _mm256_mul_ps(t2, _mm256_set1_ps(39.657032f));
    r = _mm256_mul_ps(t2, _mm256_add_ps(_mm256_set1_ps(-76.568619f), r));
    r = _mm256_mul_ps(t2, _mm256_add_ps(_mm256_set1_ps(81.601822f), r));
    r = _mm256_mul_ps(t2, _mm256_add_ps(_mm256_set1_ps(-41.341660f), r));
    return _mm256_mul_ps(t, _mm256_add_ps(_mm256_set1_ps(6.2831850f), r));
}

MESH_WIDE_INLINE __m256 MeshWideAbs(__m256 v) { return _mm256_and_ps(v, _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF))); }

// 2^23 takes x's sign: for -0 the single form's +2^23 gives +0 as well, and a NaN passes through
// either way.
MESH_WIDE_INLINE __m256 MeshWideNearest(__m256 x)
{
    const __m256 big = _mm256_or_ps(_mm256_and_ps(x, _mm256_set1_ps(-0.0f)), _mm256_set1_ps(8388608.0f));
    return _mm256_sub_ps(_mm256_add_ps(x, big), big);
}

MESH_WIDE_INLINE void MeshWideSinCos(__m256 angle, __m256& outSin, __m256& outCos)
{
    const __m256 u = _mm256_mul_ps(angle, _mm256_set1_ps(0.15915494f));
    const __m256 u2 = _mm256_sub_ps(u, _mm256_set1_ps(0.25f));
    outCos = MeshWidePolynomial(_mm256_sub_ps(_mm256_set1_ps(0.25f), MeshWideAbs(_mm256_sub_ps(u, MeshWideNearest(u)))));
    outSin = MeshWidePolynomial(_mm256_sub_ps(_mm256_set1_ps(0.25f), MeshWideAbs(_mm256_sub_ps(u2, MeshWideNearest(u2)))));
}

struct MeshWideQuat4
{
    __m256 x, y, z, w;
};

MESH_WIDE_INLINE MeshWideQuat4 MeshWideAxisQuat(const MeshWideLanes3& axis, __m256 angle)
{
    __m256 s, c;
    MeshWideSinCos(_mm256_mul_ps(angle, _mm256_set1_ps(0.5f)), s, c);
    return {_mm256_mul_ps(axis.x, s), _mm256_mul_ps(axis.y, s), _mm256_mul_ps(axis.z, s), c};
}

MESH_WIDE_INLINE MeshWideQuat4 MeshWideQuatMultiply(const MeshWideQuat4& a, const MeshWideQuat4& b)
{
    return {_mm256_sub_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(a.w, b.x), _mm256_mul_ps(a.x, b.w)), _mm256_mul_ps(a.y, b.z)), _mm256_mul_ps(a.z, b.y)),
        _mm256_sub_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(a.w, b.y), _mm256_mul_ps(a.y, b.w)), _mm256_mul_ps(a.z, b.x)), _mm256_mul_ps(a.x, b.z)),
        _mm256_sub_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(a.w, b.z), _mm256_mul_ps(a.z, b.w)), _mm256_mul_ps(a.x, b.y)), _mm256_mul_ps(a.y, b.x)),
        _mm256_sub_ps(_mm256_sub_ps(_mm256_sub_ps(_mm256_mul_ps(a.w, b.w), _mm256_mul_ps(a.x, b.x)), _mm256_mul_ps(a.y, b.y)), _mm256_mul_ps(a.z, b.z))};
}

MESH_WIDE_INLINE void MeshWideQuatToMatrix(const MeshWideQuat4& q, MeshWideLanes3 (&m)[3])
{
    const __m256 x2 = _mm256_add_ps(q.x, q.x), y2 = _mm256_add_ps(q.y, q.y), z2 = _mm256_add_ps(q.z, q.z);
    const __m256 xx = _mm256_mul_ps(q.x, x2), yy = _mm256_mul_ps(q.y, y2), zz = _mm256_mul_ps(q.z, z2);
    const __m256 xy = _mm256_mul_ps(q.x, y2), xz = _mm256_mul_ps(q.x, z2), yz = _mm256_mul_ps(q.y, z2);
    const __m256 wx = _mm256_mul_ps(q.w, x2), wy = _mm256_mul_ps(q.w, y2), wz = _mm256_mul_ps(q.w, z2);
    const __m256 one = _mm256_set1_ps(1.0f);
    m[0] = {_mm256_sub_ps(one, _mm256_add_ps(yy, zz)), _mm256_add_ps(xy, wz), _mm256_sub_ps(xz, wy)};
    m[1] = {_mm256_sub_ps(xy, wz), _mm256_sub_ps(one, _mm256_add_ps(xx, zz)), _mm256_add_ps(yz, wx)};
    m[2] = {_mm256_add_ps(xz, wy), _mm256_sub_ps(yz, wx), _mm256_sub_ps(one, _mm256_add_ps(xx, yy))};
}

// One step of the generator: the new w from the word leaving (x) and the last w.
MESH_WIDE_INLINE __m256i MeshWideNextWord(__m256i x, __m256i w)
{
    const __m256i t = _mm256_xor_si256(x, _mm256_slli_epi32(x, 11));
    return _mm256_xor_si256(_mm256_xor_si256(w, _mm256_srli_epi32(w, 19)), _mm256_xor_si256(t, _mm256_srli_epi32(t, 8)));
}

// The mirror signs of four particles; only the draws up to the last axis that can flip are taken
// (a later draw does not change an earlier one).
// The seeding constants of the mirror draws (arithmetic mod 2^32): from x = seed + offset the words
// are y = xa + 1, z = xa² + a + 1, w = xa³ + a² + a + 1.
struct MeshWideMirror
{
    static constexpr uint32_t a = 1812433253u;
    // Draws up to the last axis that can flip (a later draw does not change an earlier one).
    int draws;
    __m256i offset, a1, a2, a3, a2Sum, a3Sum;
    __m256 flip[3];
    MESH_WIDE explicit MeshWideMirror(const Vector3f& f)
        : draws(f.z > 0.0f ? 3 : f.y > 0.0f ? 2 : f.x > 0.0f ? 1 : 0)
        , offset(_mm256_set1_epi32(int32_t(kMeshParticleMirrorSeedOffset)))
        , a1(_mm256_set1_epi32(int32_t(a)))
        , a2(_mm256_set1_epi32(int32_t(a * a)))
        , a3(_mm256_set1_epi32(int32_t(a * a * a)))
        , a2Sum(_mm256_set1_epi32(int32_t(a + 1u)))
        , a3Sum(_mm256_set1_epi32(int32_t(a * a + a + 1u)))
        , flip{_mm256_set1_ps(f.x), _mm256_set1_ps(f.y), _mm256_set1_ps(f.z)}
    {
    }
};

// The mirror signs of eight particles; y and z only when a draw reads them.
MESH_WIDE_INLINE void MeshWideMirrorSigns(__m256i seeds, const MeshWideMirror& mirror, __m256 (&sign)[3])
{
    const __m256 one = _mm256_set1_ps(1.0f);
    sign[0] = sign[1] = sign[2] = one;
    const int draws = mirror.draws;
    if (draws == 0)
        return;
    const __m256i x = _mm256_add_epi32(seeds, mirror.offset);
    __m256i w = _mm256_add_epi32(_mm256_mullo_epi32(x, mirror.a3), mirror.a3Sum);
    __m256i words[3] = {x, x, x};
    if (draws > 1)
        words[1] = _mm256_add_epi32(_mm256_mullo_epi32(x, mirror.a1), _mm256_set1_epi32(1));
    if (draws > 2)
        words[2] = _mm256_add_epi32(_mm256_mullo_epi32(x, mirror.a2), mirror.a2Sum);
    const __m256 signBit = _mm256_set1_ps(-0.0f);
#pragma GCC unroll 3
    for (int k = 0; k < draws; ++k)
    {
        w = MeshWideNextWord(words[k], w);
        const __m256 u = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(w, _mm256_set1_epi32(0x7FFFFF))), _mm256_set1_ps(1.19209304e-7f));
        sign[k] = _mm256_xor_ps(one, _mm256_and_ps(MeshWideGreater(mirror.flip[k], u), signBit));
    }
}

// The pass values spread over the lanes once per batch.
struct MeshWideLanePass
{
    MESH_WIDE explicit MeshWideLanePass(const MeshParticlePassValues& pass)
        : mirror(pass.flip)
    {
        const float* m = pass.simulationToWorld.m_Data;
        for (int k = 0; k < 12; ++k)
            M[k] = _mm256_set1_ps(m[k + k / 3]);
        basis[0] = MeshWideSplat3(pass.basis.b0);
        basis[1] = MeshWideSplat3(pass.basis.b1);
        basis[2] = MeshWideSplat3(pass.basis.b2);
        scale = MeshWideSplat3(pass.emitterScale);
        pivot = MeshWideSplat3(pass.pivotOffset);
        roll = _mm256_set1_ps(pass.roll);
        cameraPosition = MeshWideSplat3(pass.cameraPosition);
        cameraUp = MeshWideSplat3(pass.cameraUp);
        // The roll's turn is the same for every particle: made once, in every lane (when there is one).
        const MeshWideLanes3 axisZ{MeshWideSplat(0.0f), MeshWideSplat(0.0f), MeshWideSplat(1.0f)};
        rollTurn = {MeshWideSplat(0.0f), MeshWideSplat(0.0f), MeshWideSplat(0.0f), MeshWideSplat(1.0f)};
        if (pass.roll != 0.0f)
            rollTurn = MeshWideAxisQuat(axisZ, MeshWideSplat(-pass.roll));
    }
    // The top three rows of columns 0-3: M[3c + r] is row r of column c.
    __m256 M[12];
    MeshWideLanes3 basis[3], scale, pivot, cameraPosition, cameraUp;
    __m256 roll;
    MeshWideQuat4 rollTurn;
    MeshWideMirror mirror;
};

// The channels and switches the steps read, copied once per call into a local the record stores
// cannot alias, so that they need no reloading batch after batch.
struct MeshWideChannels3
{
    const float *x, *y, *z;
};

struct MeshWideSource
{
    MESH_WIDE MeshWideSource(const MeshParticlePassValues& pass, const ParticleBuffer& buffer)
    {
        auto channels = [](const ParticleVectorChannel& c) { return MeshWideChannels3{c.x.data(), c.y.data(), c.z.data()}; };
        position = channels(buffer.position);
        velocity = channels(buffer.velocity);
        moduleVelocity = channels(buffer.moduleVelocity);
        rotation = channels(buffer.rotation);
        rotationAxis = channels(buffer.rotationAxis);
        sizes = channels(buffer.usesCurrentSize ? buffer.currentSize : buffer.size);
        lifePercent = buffer.lifePercent.data();
        randomSeed = buffer.randomSeed.data();
        uses3DRotation = buffer.uses3DRotation;
        usesRotationAxis = buffer.usesRotationAxis;
        uses3DSize = buffer.uses3DSize;
        negateEuler = pass.negateEuler;
        rolls = pass.roll != 0.0f;
    }
    MeshWideChannels3 position, velocity, moduleVelocity, rotation, rotationAxis, sizes;
    const float* lifePercent;
    const uint32_t* randomSeed;
    bool uses3DRotation, usesRotationAxis, uses3DSize, negateEuler;
    // Whether the axis form turns by the roll as well.
    bool rolls;
};

struct MeshWideRangeLoader
{
    uint32_t first;
    MESH_WIDE_INLINE MeshWideRangeLoader Advanced(uint32_t k) const { return {first + k}; }
    MESH_WIDE_INLINE __m256 operator()(const float* d) const { return _mm256_loadu_ps(d + first); }
    MESH_WIDE_INLINE __m256i Seeds(const MeshWideSource& b) const { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.randomSeed + first)); }
};

struct MeshWideSlotLoader
{
    const uint32_t* slots;
    MESH_WIDE_INLINE MeshWideSlotLoader Advanced(uint32_t k) const { return {slots + k}; }
    MESH_WIDE_INLINE __m256 operator()(const float* d) const
    {
        return _mm256_setr_ps(d[slots[0]], d[slots[1]], d[slots[2]], d[slots[3]], d[slots[4]], d[slots[5]], d[slots[6]], d[slots[7]]);
    }
    MESH_WIDE_INLINE __m256i Seeds(const MeshWideSource& b) const
    {
        const uint32_t* d = b.randomSeed;
        return _mm256_setr_epi32(int32_t(d[slots[0]]), int32_t(d[slots[1]]), int32_t(d[slots[2]]), int32_t(d[slots[3]]), int32_t(d[slots[4]]), int32_t(d[slots[5]]),
            int32_t(d[slots[6]]), int32_t(d[slots[7]]));
    }
};
// What a batch of eight carries from one step to the next. The steps run batch after batch, several
// batches per step, so that each batch's long chains through roots and divisions overlap the next
// batch's.
// Plain lanes, each stored on its own (copies of the small lane structs go through general
// registers).
struct MeshWideStage
{
    // Facing only.
    __m256 worldPosition[3];
    // The rotation x, y, z, w (Euler form) or its unit axis (axis form).
    __m256 q[4];
    // Axis form, first step: the sine and cosine of half the angle.
    __m256 halfTurn[2];
    // Facing and Velocity, after the second step: the mirrored sizes.
    __m256 sizes[3];
    // Per particle for Facing and Velocity only, column after column; after the first step
    // B[6..8] is the unit forward.
    __m256 B[9];
};

// Hides where p points from the optimiser, so that reads through it are made where they are
// written (as memory operands) instead of being merged with earlier reads and held in registers.
MESH_WIDE_INLINE void MeshWideOpaque(const __m256*& p) { asm("" : "+r"(p)); }

MESH_WIDE_INLINE void MeshWideKeep(const MeshWideLanes3& v, __m256* to)
{
    to[0] = v.x;
    to[1] = v.y;
    to[2] = v.z;
}

MESH_WIDE_INLINE MeshWideLanes3 MeshWideTake(const __m256* from) { return {from[0], from[1], from[2]}; }

template<class Load>
MESH_WIDE_INLINE MeshWideLanes3 MeshWideWorldPosition(const Load& load, const MeshWideLanePass& lanes, const MeshWideSource& in)
{
    const __m256* M = lanes.M;
    const MeshWideLanes3 p{load(in.position.x), load(in.position.y), load(in.position.z)};
    auto point = [&](int row) MESH_WIDE {
        return _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(M[row], p.x), _mm256_mul_ps(M[3 + row], p.y)), _mm256_mul_ps(M[6 + row], p.z)), M[9 + row]);
    };
    return {point(0), point(1), point(2)};
}

// First step: the unit axis (or the whole Euler rotation) and the unit forward.
template<MeshParticleAlignmentBody Body, class Load>
MESH_WIDE_INLINE void MeshWidePrepare8(const Load& load, const MeshWideLanePass& lanes, const MeshWideSource& in, MeshWideStage& stage)
{
    const __m256* M = lanes.M;

    if (in.uses3DRotation)
    {
        const MeshWideLanes3 axisX{MeshWideSplat(1.0f), MeshWideSplat(0.0f), MeshWideSplat(0.0f)};
        const MeshWideLanes3 axisY{MeshWideSplat(0.0f), MeshWideSplat(1.0f), MeshWideSplat(0.0f)};
        const MeshWideLanes3 axisZ{MeshWideSplat(0.0f), MeshWideSplat(0.0f), MeshWideSplat(1.0f)};
        __m256 ax = load(in.rotation.x), ay = load(in.rotation.y), az = _mm256_sub_ps(load(in.rotation.z), lanes.roll);
        if (in.negateEuler)
        {
            const __m256 signBit = _mm256_set1_ps(-0.0f);
            ax = _mm256_xor_ps(ax, signBit);
            ay = _mm256_xor_ps(ay, signBit);
            az = _mm256_xor_ps(az, signBit);
        }
        const MeshWideQuat4 q = MeshWideQuatMultiply(MeshWideQuatMultiply(MeshWideAxisQuat(axisY, ay), MeshWideAxisQuat(axisX, ax)), MeshWideAxisQuat(axisZ, az));
        stage.q[0] = q.x;
        stage.q[1] = q.y;
        stage.q[2] = q.z;
        stage.q[3] = q.w;
    }
    else
    {
        // The half angle's sine and cosine do not wait for the axis.
        MeshWideSinCos(_mm256_mul_ps(load(in.rotation.z), _mm256_set1_ps(0.5f)), stage.halfTurn[0], stage.halfTurn[1]);
        if (in.usesRotationAxis)
        {
            const MeshWideLanes3 axis = MeshWideNormalizedOr(MeshWideLanes3{load(in.rotationAxis.x), load(in.rotationAxis.y), load(in.rotationAxis.z)}, Vector3f(0.0f, 1.0f, 0.0f));
            MeshWideKeep(axis, stage.q);
        }
    }

    if constexpr (Body != kMeshAlignShared)
    {
        MeshWideLanes3 forward;
        if constexpr (Body == kMeshAlignFacing)
        {
            const MeshWideLanes3 worldPosition = MeshWideWorldPosition(load, lanes, in);
            MeshWideKeep(worldPosition, stage.worldPosition);
            forward = MeshWideSub3(worldPosition, lanes.cameraPosition);
        }
        else
        {
            const MeshWideLanes3 v{_mm256_add_ps(load(in.velocity.x), load(in.moduleVelocity.x)), _mm256_add_ps(load(in.velocity.y), load(in.moduleVelocity.y)),
                _mm256_add_ps(load(in.velocity.z), load(in.moduleVelocity.z))};
            auto vector = [&](int row) MESH_WIDE {
                return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(M[row], v.x), _mm256_mul_ps(M[3 + row], v.y)), _mm256_mul_ps(M[6 + row], v.z));
            };
            forward = {vector(0), vector(1), vector(2)};
        }
        MeshWideKeep(MeshWideNormalizedOr(forward, Vector3f(0.0f, 0.0f, 1.0f)), stage.B + 6);
    }

}

// The particle's rotation from the first step's values.
MESH_WIDE_INLINE MeshWideQuat4 MeshWideTurn(const MeshWideLanePass& lanes, const MeshWideSource& in, const MeshWideStage& stage)
{
    if (in.uses3DRotation)
        return {stage.q[0], stage.q[1], stage.q[2], stage.q[3]};
    const MeshWideLanes3 axisZ{MeshWideSplat(0.0f), MeshWideSplat(0.0f), MeshWideSplat(1.0f)};
    // Without an axis channel the axis is z, whose length is exactly 1.
    const MeshWideLanes3 axis = in.usesRotationAxis ? MeshWideTake(stage.q) : axisZ;
    const __m256 sine = stage.halfTurn[0];
    MeshWideQuat4 q{_mm256_mul_ps(axis.x, sine), _mm256_mul_ps(axis.y, sine), _mm256_mul_ps(axis.z, sine), stage.halfTurn[1]};
    if (in.rolls)
        q = MeshWideQuatMultiply(q, lanes.rollTurn);
    return q;
}

// The mirrored sizes, collapsed for dead particles.
template<class Load>
MESH_WIDE_INLINE void MeshWideSizes(const Load& load, const MeshWideLanePass& lanes, const MeshWideSource& in, __m256 (&s)[3])
{
    __m256 sign[3];
    MeshWideMirrorSigns(load.Seeds(in), lanes.mirror, sign);
    const MeshWideChannels3& sizes = in.sizes;
    const __m256 sx = load(sizes.x);
    const __m256 sy = in.uses3DSize ? load(sizes.y) : sx;
    const __m256 sz = in.uses3DSize ? load(sizes.z) : sx;
    const __m256 dead = MeshWideGreaterEqual(load(in.lifePercent), _mm256_set1_ps(100.0f));
    s[0] = _mm256_andnot_ps(dead, _mm256_mul_ps(sign[0], sx));
    s[1] = _mm256_andnot_ps(dead, _mm256_mul_ps(sign[1], sy));
    s[2] = _mm256_andnot_ps(dead, _mm256_mul_ps(sign[2], sz));
}

// Second step, for Facing and Velocity: the rest of the basis, and the sizes beside the right
// axis's normalisation.
template<MeshParticleAlignmentBody Body, class Load>
MESH_WIDE_INLINE void MeshWideRotate8(const Load& load, const MeshWideLanePass& lanes, const MeshWideSource& in, MeshWideStage& stage)
{
    MeshWideSizes(load, lanes, in, stage.sizes);
    const MeshWideLanes3 up = Body == kMeshAlignFacing ? lanes.cameraUp : MeshWideLanes3{MeshWideSplat(0.0f), MeshWideSplat(1.0f), MeshWideSplat(0.0f)};
    const MeshWideLanes3 f = MeshWideTake(stage.B + 6);
    const MeshWideLanes3 r = MeshWideNormalizedOr(MeshWideCross3(up, f), Vector3f(1.0f, 0.0f, 0.0f));
    MeshWideKeep(r, stage.B);
    MeshWideKeep(MeshWideCross3(f, r), stage.B + 3);
}

// Last step: positions, sizes, the matrices and the records. A unit scale multiplies by exactly 1:
// L is then N times the size.
template<MeshParticleAlignmentBody Body, bool UnitScale, class Load>
MESH_WIDE_INLINE void MeshWideFinish8(
    const Load& load, const MeshWideLanePass& lanes, const MeshWideSource& in, const MeshWideStage& stage, MeshParticleMatrixBlock& out)
{
    __m256 shared[3];
    if constexpr (Body == kMeshAlignShared)
        MeshWideSizes(load, lanes, in, shared);

    MeshWideLanes3 R[3];
    MeshWideQuatToMatrix(MeshWideTurn(lanes, in, stage), R);

    // Each field of the eight lanes goes out with one store as soon as it is known.
    const MeshWideLanes3& KL = lanes.scale;
    auto store = [&](uint32_t field, const MeshWideLanes3& v) MESH_WIDE {
        _mm256_store_ps(out.field[field], v.x);
        _mm256_store_ps(out.field[field + 1], v.y);
        _mm256_store_ps(out.field[field + 2], v.z);
    };
    // A per-particle basis and the sizes are read from the stage at each use, as memory operands:
    // kept in registers beside R they would only be spilled to other stack slots.
    auto basis = [&](MeshWideLanes3 (&B)[3]) MESH_WIDE {
        if constexpr (Body != kMeshAlignShared)
        {
            const __m256* b = stage.B;
            MeshWideOpaque(b);
            B[0] = MeshWideTake(b);
            B[1] = MeshWideTake(b + 3);
            B[2] = MeshWideTake(b + 6);
        }
        else
        {
            B[0] = lanes.basis[0];
            B[1] = lanes.basis[1];
            B[2] = lanes.basis[2];
        }
    };
#pragma GCC unroll 3
    for (uint32_t k = 0; k < 3; ++k)
    {
        MeshWideLanes3 B[3], again[3];
        basis(B);
        const MeshWideLanes3 N = MeshWideApply3(B, R[k]);
        store(12 + 3 * k, N);
        if constexpr (!UnitScale)
            basis(again);
        const MeshWideLanes3 scaled = UnitScale ? N : MeshWideApply3(again, MeshWideLanes3{_mm256_mul_ps(KL.x, R[k].x), _mm256_mul_ps(KL.y, R[k].y), _mm256_mul_ps(KL.z, R[k].z)});
        const __m256* sizes = Body == kMeshAlignShared ? shared : stage.sizes;
        if constexpr (Body != kMeshAlignShared)
            MeshWideOpaque(sizes);
        const MeshWideLanes3 L = MeshWideMul3(scaled, sizes[k]);
        store(3 * k, L);
    }
    // t = M·(p, 1) + L·pivot in the single form's order, with L read back from the block: its
    // columns and the position need not stay in registers through the columns' work.
    MeshWideLanes3 t = Body == kMeshAlignFacing ? MeshWideTake(stage.worldPosition) : MeshWideWorldPosition(load, lanes, in);
#pragma GCC unroll 3
    for (uint32_t k = 0; k < 3; ++k)
    {
        const __m256 pivot = k == 0 ? lanes.pivot.x : k == 1 ? lanes.pivot.y : lanes.pivot.z;
        t = MeshWideAdd3(t, MeshWideMul3(MeshWideLanes3{_mm256_load_ps(out.field[3 * k]), _mm256_load_ps(out.field[3 * k + 1]), _mm256_load_ps(out.field[3 * k + 2])}, pivot));
    }
    store(9, t);
}

// Batches of eight whose first halves run together.
constexpr uint32_t kMeshWideStaged = 4;

// The whole groups of eight from the loader's first particle on; returns how many particles they covered.
template<MeshParticleAlignmentBody Body, bool UnitScale, class Loader>
MESH_WIDE uint32_t MeshWideGroupsScaled(Loader start, uint32_t count, const MeshParticlePassValues& pass, const ParticleBuffer& buffer, MeshParticleMatrixBlock* out)
{
    const MeshWideLanePass lanes(pass);
    MeshWideSource source(pass, buffer);
    // The shared body keeps the roll's switch as a byte the optimiser cannot trace back to the float
    // (it would compare the float again in every batch); the other bodies need that register more.
    if constexpr (Body == kMeshAlignShared)
        asm("" : "+r"(source.rolls));
    uint32_t j = 0;
    while (j + 8 <= count)
    {
        const uint32_t batches = std::min(kMeshWideStaged, (count - j) / 8);
        MeshWideStage stages[kMeshWideStaged];
        for (uint32_t b = 0; b < batches; ++b)
            MeshWidePrepare8<Body>(start.Advanced(j + 8 * b), lanes, source, stages[b]);
        if constexpr (Body != kMeshAlignShared)
            for (uint32_t b = 0; b < batches; ++b)
                MeshWideRotate8<Body>(start.Advanced(j + 8 * b), lanes, source, stages[b]);
        for (uint32_t b = 0; b < batches; ++b)
            MeshWideFinish8<Body, UnitScale>(start.Advanced(j + 8 * b), lanes, source, stages[b], out[j / 8 + b]);
        j += 8 * batches;
    }
    return j;
}

// The emitter's scale is picked once per call: most systems have none, and their batches then skip
// the scaled columns' work and its tests.
template<MeshParticleAlignmentBody Body, class Loader>
uint32_t MeshWideGroups(Loader start, uint32_t count, const MeshParticlePassValues& pass, const ParticleBuffer& buffer, MeshParticleMatrixBlock* out)
{
    const Vector3f& K = pass.emitterScale;
    if (K.x == 1.0f && K.y == 1.0f && K.z == 1.0f)
        return MeshWideGroupsScaled<Body, true>(start, count, pass, buffer, out);
    return MeshWideGroupsScaled<Body, false>(start, count, pass, buffer, out);
}

#undef MESH_WIDE_INLINE
#undef MESH_WIDE

// Whether the processor has the 256-bit lanes the wide batch needs.
bool MeshWideLanesAvailable()
{
    return CpuHasAvx2();
}
}

template<MeshParticleAlignmentBody Body>
void MeshParticleTransformRange(uint32_t first, uint32_t count, const MeshParticlePassValues& pass, const ParticleBuffer& buffer, MeshParticleMatrixBlock* out)
{
    uint32_t j = 0;
    if (MeshWideLanesAvailable() && count >= 8)
        j = MeshWideGroups<Body>(MeshWideRangeLoader{first}, count, pass, buffer, out);
    // The four-lane values are spread only when there is a group of four left.
    if (j + 4 <= count)
    {
        const MeshLanePass lanes(pass);
        for (; j + 4 <= count; j += 4)
            MeshTransform4<Body>(MeshRangeLoader{first + j}, pass, lanes, buffer, &out[j / 8].field[0][j % 8]);
    }
    for (; j < count; ++j)
    {
        MeshParticleMatrices m;
        MeshParticleTransform<Body>(first + j, pass, buffer, m);
        StoreMeshParticleMatrices(out, j, m);
    }
}

template<MeshParticleAlignmentBody Body>
void MeshParticleTransformSlots(const uint32_t* slots, uint32_t count, const MeshParticlePassValues& pass, const ParticleBuffer& buffer, MeshParticleMatrixBlock* out)
{
    uint32_t j = 0;
    if (MeshWideLanesAvailable() && count >= 8)
        j = MeshWideGroups<Body>(MeshWideSlotLoader{slots}, count, pass, buffer, out);
    // The four-lane values are spread only when there is a group of four left.
    if (j + 4 <= count)
    {
        const MeshLanePass lanes(pass);
        for (; j + 4 <= count; j += 4)
            MeshTransform4<Body>(MeshSlotLoader{slots + j}, pass, lanes, buffer, &out[j / 8].field[0][j % 8]);
    }
    for (; j < count; ++j)
    {
        MeshParticleMatrices m;
        MeshParticleTransform<Body>(slots[j], pass, buffer, m);
        StoreMeshParticleMatrices(out, j, m);
    }
}

template void MeshParticleTransformRange<kMeshAlignShared>(uint32_t, uint32_t, const MeshParticlePassValues&, const ParticleBuffer&, MeshParticleMatrixBlock*);
template void MeshParticleTransformRange<kMeshAlignFacing>(uint32_t, uint32_t, const MeshParticlePassValues&, const ParticleBuffer&, MeshParticleMatrixBlock*);
template void MeshParticleTransformRange<kMeshAlignVelocity>(uint32_t, uint32_t, const MeshParticlePassValues&, const ParticleBuffer&, MeshParticleMatrixBlock*);
template void MeshParticleTransformSlots<kMeshAlignShared>(const uint32_t*, uint32_t, const MeshParticlePassValues&, const ParticleBuffer&, MeshParticleMatrixBlock*);
template void MeshParticleTransformSlots<kMeshAlignFacing>(const uint32_t*, uint32_t, const MeshParticlePassValues&, const ParticleBuffer&, MeshParticleMatrixBlock*);
template void MeshParticleTransformSlots<kMeshAlignVelocity>(const uint32_t*, uint32_t, const MeshParticlePassValues&, const ParticleBuffer&, MeshParticleMatrixBlock*);
