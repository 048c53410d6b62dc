#include "Runtime/ParticleSystem/Shape/ShapePrimitives.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Shape/ShapeEmissionMath.h"
#include "Runtime/ParticleSystem/Shape/ShapeFinishBlockInline.h"

namespace
{
struct ShapeTexCoords
{
    float u[4], v[4];
};

// The spread's positions, the common case (random over the range, no step) in line: the same
// draw and product as the out-of-line form.
[[gnu::always_inline]] inline void SpreadPositionsInline(const ShapeSpread& spread, RandomGenerator4& random, size_t block, float p[4])
{
    if (spread.mode == kMultiModeRandom && !(spread.step > 0.0f))
    {
        float r[4];
        shape_math::Uniform4(random, r);
        for (int j = 0; j < 4; ++j)
            p[j] = spread.range * r[j];
        return;
    }
    ShapeSpreadPositions4(spread, random, block, p);
}

// The block loop every routine shares: the spread's positions (when the shape follows one), the
// routine's own samples, the finishing step, then the texture tint.
template<bool kPairBlocks = false, class TSample>
void EmitShapeBlocks(ShapeEmitCall& call, const ShapeSpread* spread, TSample&& sample)
{
    ParticleBuffer& particles = *call.particles;
    const size_t count = particles.GetParticleCount();
    RandomGenerator4& random = call.module->random;
    // Local copies: the particle stores cannot reach them, so their lanes are set up once.
    const ShapeBasis emitterRotation = call.emitterRotation;
    const ShapeMatrix shape = call.shape;
    const ShapeFinishSettings finishSettings = call.finish;
    auto finish = [&](size_t block, ShapeBlock& b, ShapeTexCoords& t) __attribute__((always_inline)) {
        ShapeFinishBlockInline(emitterRotation, shape, particles, block, b, random, finishSettings);
        if (!call.texture.IsEmpty())
            ShapeTextureApply4(call.texture, particles, block, t.u, t.v);
    };
    size_t block = call.first;
    // When the finishing step draws nothing, two blocks can be sampled before either is finished:
    // the draws keep their order and the two blocks' long arithmetic chains overlap. It pays for
    // the samplers with a long chain of their own (sphere, cone, donut); the others run slower so.
    if (kPairBlocks && !(call.finish.randomDirection > 0.0f) && !(call.finish.randomPosition > 0.0f))
    {
        for (; block + 4 < count; block += 8)
        {
            float p0[4] = {0.0f, 0.0f, 0.0f, 0.0f}, p1[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            ShapeBlock b0, b1;
            ShapeTexCoords t0, t1;
            if (spread != nullptr)
                SpreadPositionsInline(*spread, random, block, p0);
            sample(random, p0, b0, t0);
            if (spread != nullptr)
                SpreadPositionsInline(*spread, random, block + 4, p1);
            sample(random, p1, b1, t1);
            ShapeFinishBlockPairInline(emitterRotation, shape, particles, block, b0, block + 4, b1, finishSettings);
            if (!call.texture.IsEmpty())
            {
                ShapeTextureApply4(call.texture, particles, block, t0.u, t0.v);
                ShapeTextureApply4(call.texture, particles, block + 4, t1.u, t1.v);
            }
        }
    }
    for (; block < count; block += 4)
    {
        float p[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (spread != nullptr)
            SpreadPositionsInline(*spread, random, block, p);
        ShapeBlock b;
        ShapeTexCoords t;
        sample(random, p, b, t);
        finish(block, b, t);
    }
}

ShapeSpread ArcSpread(const ShapeEmitCall& call, float range)
{
    const ShapeModule& m = *call.module;
    return MakeShapeSpread(m.arc, m.arcPhase, range, true, call.substep, call.first, call.count);
}

float SphereArc(const ShapeModule& m)
{
    return (m.arc.value / 360.0f) * 2.0f * 3.1415927f;
}

float DegreeArc(const ShapeModule& m)
{
    return m.arc.value * shape_math::kDegreesToRadians;
}

void CosSin(float angle, float& c, float& s)
{
    const float turns = angle * shape_math::kRadiansToTurns;
    c = shape_math::FastCosTurns(turns);
    s = shape_math::FastSinTurns(turns);
}

using shape_math::ShapeFloat4;

[[gnu::always_inline]] inline ShapeFloat4 LoadLanes(const float* p)
{
    ShapeFloat4 v;
    __builtin_memcpy(&v, p, 16);
    return v;
}

[[gnu::always_inline]] inline void StoreLanes(float* p, ShapeFloat4 v)
{
    __builtin_memcpy(p, &v, 16);
}

// Exact square roots of four lanes (one vector instruction).
[[gnu::always_inline]] inline ShapeFloat4 SqrtLanes(ShapeFloat4 v)
{
    ShapeFloat4 r;
    for (int j = 0; j < 4; ++j)
        r[j] = std::sqrt(v[j]);
    return r;
}

void EmitSphereFamily(ShapeEmitCall& call, bool hemisphere)
{
    const ShapeModule& m = *call.module;
    const float R = m.radius.value;
    const float inner = exp2f(log2f(1.0f - m.radiusThickness) * 3.0f);
    const ShapeSpread spread = ArcSpread(call, SphereArc(m));
    EmitShapeBlocks<true>(call, &spread, [&](RandomGenerator4& random, const float p[4], ShapeBlock& b, ShapeTexCoords& t) __attribute__((always_inline)) {
        float u1[4], u2[4], cosines[4], sines[4], volume[4], roots[4];
        shape_math::Uniform4(random, u1);
        shape_math::Uniform4(random, u2);
        shape_math::CosSinRadians4(p, cosines, sines);
        for (int j = 0; j < 4; ++j)
            volume[j] = inner * u2[j] + (1.0f - u2[j]);
        shape_math::FastCbrt4(volume, roots);
        // Whole-lane stores: the finishing step reads the block as vectors.
        const ShapeFloat4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
        const ShapeFloat4 h = hemisphere ? LoadLanes(u1) * 0.5f + 0.5f : LoadLanes(u1);
        const ShapeFloat4 z = 2.0f * h - 1.0f;
        const ShapeFloat4 w = 1.0f - z * z;
        const ShapeFloat4 rho = SqrtLanes(w > 0.0f ? w : zero);
        const ShapeFloat4 dx = LoadLanes(cosines) * rho, dy = LoadLanes(sines) * rho;
        const ShapeFloat4 f = LoadLanes(roots);
        StoreLanes(b.dx, dx);
        StoreLanes(b.dy, dy);
        StoreLanes(b.dz, z);
        StoreLanes(b.px, dx * R * f);
        StoreLanes(b.py, dy * R * f);
        StoreLanes(b.pz, z * R * f);
        StoreLanes(t.u, LoadLanes(p) * shape_math::kRadiansToTurns);
        StoreLanes(t.v, h);
    });
}

float ConeInner(const ShapeModule& m)
{
    return std::max(1.0f - m.radiusThickness, 0.001f);
}

// (x, y, z, u, v) of a box corner point, per component moved inward by the thickness.
void ThickenBox(const ShapeModule& m, RandomGenerator4& random, float c[3][4])
{
    float u[3][4];
    for (auto& axis : u)
        shape_math::Uniform4(random, axis);
    const float inner[3] = {1.0f - m.boxThickness.x, 1.0f - m.boxThickness.y, 1.0f - m.boxThickness.z};
    for (int axis = 0; axis < 3; ++axis)
        for (int j = 0; j < 4; ++j)
            c[axis][j] *= inner[axis] * u[axis][j] + (1.0f - u[axis][j]);
}

void EmitBoxFaces(ShapeEmitCall& call, bool edges)
{
    const ShapeModule& m = *call.module;
    EmitShapeBlocks(call, nullptr, [&](RandomGenerator4& random, const float*, ShapeBlock& b, ShapeTexCoords& t) __attribute__((always_inline)) {
        float c[3][4];
        for (auto& axis : c)
            shape_math::Uniform4(random, axis);
        uint32_t raw[4];
        shape_math::Step4(random, raw);
        for (int j = 0; j < 4; ++j)
        {
            const uint32_t k = raw[j] % 3u;
            for (uint32_t axis = 0; axis < 3; ++axis)
                if ((axis == k) != edges)
                    c[axis][j] = c[axis][j] >= 0.5f ? 1.0f : 0.0f;
        }
        ThickenBox(m, random, c);
        for (int j = 0; j < 4; ++j)
        {
            b.px[j] = c[0][j] - 0.5f;
            b.py[j] = c[1][j] - 0.5f;
            b.pz[j] = c[2][j] - 0.5f;
            b.dx[j] = b.dy[j] = 0.0f;
            b.dz[j] = 1.0f;
            t.u[j] = c[0][j];
            t.v[j] = c[1][j];
        }
    });
}
}

void ShapeEmitSphere(ShapeEmitCall& call)
{
    EmitSphereFamily(call, false);
}

void ShapeEmitHemisphere(ShapeEmitCall& call)
{
    EmitSphereFamily(call, true);
}

void ShapeEmitCone(ShapeEmitCall& call)
{
    const ShapeModule& m = *call.module;
    const float R = m.radius.value, I = ConeInner(m);
    float cosA, sinA;
    CosSin(m.angle * shape_math::kDegreesToRadians, cosA, sinA);
    const float rd = m.randomDirectionAmount;
    const ShapeSpread spread = ArcSpread(call, DegreeArc(m));
    // The cone blends its base directions itself; the finishing step must not do it again.
    call.finish.randomDirection = 0.0f;
    EmitShapeBlocks<true>(call, &spread, [&](RandomGenerator4& random, const float p[4], ShapeBlock& b, ShapeTexCoords& t) __attribute__((always_inline)) {
        float u1[4], cosines[4], sines[4];
        shape_math::Uniform4(random, u1);
        // The random direction's draws, as lanes; only read when there is a random direction.
        ShapeFloat4 v3 = {}, spreadCos = {}, spreadSin = {};
        if (rd > 0.0f)
        {
            float u2[4], u3[4], pc[4], ps[4], phi[4];
            shape_math::Uniform4(random, u2);
            shape_math::Uniform4(random, u3);
            for (int j = 0; j < 4; ++j)
                phi[j] = u2[j] * shape_math::kTwoPi;
            shape_math::CosSinRadians4(phi, pc, ps);
            v3 = LoadLanes(u3);
            spreadCos = LoadLanes(pc);
            spreadSin = LoadLanes(ps);
        }
        shape_math::CosSinRadians4(p, cosines, sines);
        // Whole-lane stores: the finishing step reads the block as vectors.
        const ShapeFloat4 c = LoadLanes(cosines), s = LoadLanes(sines), v1 = LoadLanes(u1);
        const ShapeFloat4 k = I * v1 + (1.0f - v1);
        const ShapeFloat4 r = SqrtLanes(k);
        const ShapeFloat4 x = c * r, y = s * r;
        ShapeFloat4 dx = x, dy = y;
        if (rd > 0.0f)
        {
            const ShapeFloat4 spreadRadius = SqrtLanes(0.001f * v3 + (1.0f - v3));
            dx = x + rd * (spreadRadius * spreadCos - x);
            dy = y + rd * (spreadRadius * spreadSin - y);
        }
        const ShapeFloat4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
        StoreLanes(b.px, R * x);
        StoreLanes(b.py, R * y);
        StoreLanes(b.pz, zero);
        StoreLanes(b.dx, sinA * dx);
        StoreLanes(b.dy, sinA * dy);
        const ShapeFloat4 axial = {cosA, cosA, cosA, cosA};
        StoreLanes(b.dz, axial);
        StoreLanes(t.u, 0.5f + 0.5f * k * c);
        StoreLanes(t.v, 0.5f + 0.5f * k * s);
    });
}

void ShapeEmitConeVolume(ShapeEmitCall& call)
{
    const ShapeModule& m = *call.module;
    const float R = m.radius.value, I = ConeInner(m), L = m.length;
    float cosA, sinA;
    CosSin(m.angle * shape_math::kDegreesToRadians, cosA, sinA);
    const ShapeSpread spread = ArcSpread(call, DegreeArc(m));
    EmitShapeBlocks(call, &spread, [&](RandomGenerator4& random, const float p[4], ShapeBlock& b, ShapeTexCoords& t) __attribute__((always_inline)) {
        float u1[4], u2[4], cosines[4], sines[4];
        shape_math::Uniform4(random, u1);
        shape_math::Uniform4(random, u2);
        shape_math::CosSinRadians4(p, cosines, sines);
        for (int j = 0; j < 4; ++j)
        {
            const float c = cosines[j], s = sines[j];
            const float k = I * u1[j] + (1.0f - u1[j]);
            const float r = std::sqrt(k);
            const float dx = sinA * c * r, dy = sinA * s * r, dz = cosA;
            const float q = dx * dx + dy * dy + dz * dz;
            const float along = q > 1e-30f ? L * u2[j] / std::sqrt(q) : 0.0f;
            b.px[j] = R * r * c + dx * along;
            b.py[j] = R * r * s + dy * along;
            b.pz[j] = dz * along;
            b.dx[j] = dx;
            b.dy[j] = dy;
            b.dz[j] = dz;
            t.u[j] = 0.5f + 0.5f * k * c;
            t.v[j] = 0.5f + 0.5f * k * s;
        }
    });
}

void ShapeEmitCircle(ShapeEmitCall& call)
{
    const ShapeModule& m = *call.module;
    const float R = m.radius.value;
    const float I2 = (1.0f - m.radiusThickness) * (1.0f - m.radiusThickness);
    const ShapeSpread spread = ArcSpread(call, DegreeArc(m));
    EmitShapeBlocks(call, &spread, [&](RandomGenerator4& random, const float p[4], ShapeBlock& b, ShapeTexCoords& t) __attribute__((always_inline)) {
        float u1[4], cosines[4], sines[4];
        shape_math::Uniform4(random, u1);
        shape_math::CosSinRadians4(p, cosines, sines);
        for (int j = 0; j < 4; ++j)
        {
            const float c = cosines[j], s = sines[j];
            const float r = std::sqrt(I2 + (1.0f - I2) * u1[j]);
            b.px[j] = R * r * c;
            b.py[j] = R * r * s;
            b.pz[j] = 0.0f;
            b.dx[j] = c;
            b.dy[j] = s;
            b.dz[j] = 0.0f;
            t.u[j] = 0.5f + 0.5f * r * c;
            t.v[j] = 0.5f + 0.5f * r * s;
        }
    });
}

void ShapeEmitSingleSidedEdge(ShapeEmitCall& call)
{
    const ShapeModule& m = *call.module;
    const float R = m.radius.value;
    const float inverse = 1.0f / R;
    const ShapeSpread spread = MakeShapeSpread(m.radius, m.radiusPhase, R, false, call.substep, call.first, call.count);
    EmitShapeBlocks(call, &spread, [&](RandomGenerator4&, const float p[4], ShapeBlock& b, ShapeTexCoords& t) __attribute__((always_inline)) {
        for (int j = 0; j < 4; ++j)
        {
            b.px[j] = 2.0f * p[j] - R;
            b.py[j] = b.pz[j] = 0.0f;
            b.dx[j] = b.dz[j] = 0.0f;
            b.dy[j] = 1.0f;
            t.u[j] = p[j] * inverse;
            t.v[j] = 0.0f;
        }
    });
}

void ShapeEmitDonut(ShapeEmitCall& call)
{
    const ShapeModule& m = *call.module;
    const float R = m.radius.value, D = m.donutRadius, I = ConeInner(m);
    const ShapeSpread spread = ArcSpread(call, DegreeArc(m));
    EmitShapeBlocks<true>(call, &spread, [&](RandomGenerator4& random, const float p[4], ShapeBlock& b, ShapeTexCoords& t) __attribute__((always_inline)) {
        float u1[4], u2[4], cosines[4], sines[4], phi[4], tubeCos[4], tubeSin[4];
        shape_math::Uniform4(random, u1);
        shape_math::Uniform4(random, u2);
        shape_math::CosSinRadians4(p, cosines, sines);
        for (int j = 0; j < 4; ++j)
            phi[j] = u1[j] * shape_math::kTwoPi;
        shape_math::CosSinRadians4(phi, tubeCos, tubeSin);
        // Whole-lane stores: the finishing step reads the block as vectors.
        const ShapeFloat4 c = LoadLanes(cosines), s = LoadLanes(sines), cp = LoadLanes(tubeCos), sp = LoadLanes(tubeSin);
        const ShapeFloat4 f = I + (1.0f - I) * LoadLanes(u2);
        const ShapeFloat4 g = D * f;
        StoreLanes(b.dx, c * cp);
        StoreLanes(b.dy, s * cp);
        StoreLanes(b.dz, sp);
        StoreLanes(b.px, c * (R + g * cp));
        StoreLanes(b.py, s * (R + g * cp));
        StoreLanes(b.pz, g * sp);
        StoreLanes(t.u, 0.5f + 0.5f * f * cp);
        StoreLanes(t.v, 0.5f + 0.5f * f * sp);
    });
}

void ShapeEmitBox(ShapeEmitCall& call)
{
    EmitShapeBlocks(call, nullptr, [&](RandomGenerator4& random, const float*, ShapeBlock& b, ShapeTexCoords& t) __attribute__((always_inline)) {
        float x[4], y[4], z[4];
        shape_math::Uniform4(random, x);
        shape_math::Uniform4(random, y);
        shape_math::Uniform4(random, z);
        for (int j = 0; j < 4; ++j)
        {
            b.px[j] = x[j] - 0.5f;
            b.py[j] = y[j] - 0.5f;
            b.pz[j] = z[j] - 0.5f;
            b.dx[j] = b.dy[j] = 0.0f;
            b.dz[j] = 1.0f;
            t.u[j] = x[j];
            t.v[j] = y[j];
        }
    });
}

void ShapeEmitBoxShell(ShapeEmitCall& call)
{
    EmitBoxFaces(call, false);
}

void ShapeEmitBoxEdge(ShapeEmitCall& call)
{
    EmitBoxFaces(call, true);
}

void ShapeEmitRectangle(ShapeEmitCall& call)
{
    call.finish.axisFlag = false;
    EmitShapeBlocks(call, nullptr, [&](RandomGenerator4& random, const float*, ShapeBlock& b, ShapeTexCoords& t) __attribute__((always_inline)) {
        float x[4], y[4];
        shape_math::Uniform4(random, x);
        shape_math::Uniform4(random, y);
        for (int j = 0; j < 4; ++j)
        {
            b.px[j] = x[j] - 0.5f;
            b.py[j] = y[j] - 0.5f;
            b.pz[j] = 0.0f;
            b.dx[j] = b.dy[j] = 0.0f;
            b.dz[j] = 1.0f;
            t.u[j] = x[j];
            t.v[j] = y[j];
        }
    });
}
