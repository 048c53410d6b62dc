#include "Runtime/ParticleSystem/Shape/ShapePrimitives.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>

#include "Runtime/Core/CpuFeatures.h"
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

struct ShapeWideTexCoords
{
    float u[8], v[8];
};

// The spread's positions: random ones drawn in line from the loop's generators (the same draw and
// arithmetic as the out-of-line form); the other modes draw nothing, so the module's generators
// (not yet given back) are only passed along.
[[gnu::always_inline]] inline void SpreadPositionsInline(const ShapeSpread& spread, shape_math::ShapeLaneRandom& random, RandomGenerator4& stateless,
    size_t block, float p[4])
{
    if (spread.mode == kMultiModeRandom)
    {
        float r[4];
        shape_math::Uniform4(random, r);
        shape_math::SpreadFromUniform4(spread.range, spread.step, r, p);
        return;
    }
    ShapeSpreadPositions4(spread, stateless, block, p);
}

bool ShapeWideLanesSupported()
{
    return CpuHasAvx2();
}

// Pairs of blocks from `block` on as eight lanes, for the processors with 256-bit registers:
// each block's draws in their order (spread, then the routine's), then one pass of arithmetic
// over both; G pairs at a time, finished together. Returns the first block left for the
// smaller groups.
template<int G, class TSampleWide>
[[gnu::target("avx2")]] size_t EmitShapeBlockPairsWide(ShapeEmitCall& call, const ShapeSpread* spread, size_t block, shape_math::ShapeLaneRandom& generators,
    TSampleWide& sample)
{
    ParticleBuffer& particles = *call.particles;
    const size_t count = particles.GetParticleCount();
    // Local copies of everything the loop reads (the sampler holds its settings by value): the
    // particle stores cannot reach them, so they stay in registers.
    shape_math::ShapeLaneRandom random = generators;
    TSampleWide sampler = sample;
    const bool spreads = spread != nullptr;
    const ShapeSpread spreadSettings = spreads ? *spread : ShapeSpread{};
    const ShapeBasis emitterRotation = call.emitterRotation;
    const ShapeMatrix shape = call.shape;
    const ShapeFinishSettings finishSettings = call.finish;
    const bool tinted = !call.texture.IsEmpty();
    const bool rotations = particles.uses3DRotation && finishSettings.alignToDirection;
    const bool axes = particles.usesRotationAxis && finishSettings.axisFlag;
    for (; block + 8 * G - 4 < count; block += 8 * G)
    {
        // The spread's positions of the block at block + 4 * k, as a value (no trip through memory
        // on the common path, where it would be stored in halves and reloaded whole).
        auto drawSpread = [&](size_t k) __attribute__((always_inline)) {
            shape_math::ShapeFloat4 p = {0.0f, 0.0f, 0.0f, 0.0f};
            if (!spreads)
                return p;
            if (spreadSettings.mode == kMultiModeRandom && !(spreadSettings.step > 0.0f))
                return spreadSettings.range * shape_math::UniformLanes(random);
            float lanes[4];
            SpreadPositionsInline(spreadSettings, random, call.module->random, block + 4 * k, lanes);
            __builtin_memcpy(&p, lanes, 16);
            return p;
        };
        ShapeWideBlock b[G];
        ShapeWideTexCoords t[G];
        for (int g = 0; g < G; ++g)
        {
            const size_t pair = 2 * static_cast<size_t>(g);
            auto drawPairSpread = [&](size_t half) __attribute__((always_inline)) { return drawSpread(pair + half); };
            sampler(random, drawPairSpread, b[g], t[g]);
        }
        ShapeFinishWideInline<G>(emitterRotation, shape, particles, block, b, finishSettings, rotations, axes);
        if (tinted)
            for (int g = 0; g < G; ++g)
            {
                ShapeTextureApply4(call.texture, particles, block + 8 * static_cast<size_t>(g), t[g].u, t[g].v);
                ShapeTextureApply4(call.texture, particles, block + 8 * static_cast<size_t>(g) + 4, t[g].u + 4, t[g].v + 4);
            }
    }
    generators = random;
    return block;
}

// The block loop every routine shares: the spread's positions (when the shape follows one), the
// routine's own samples, the finishing step, then the texture tint.
template<bool kPairBlocks = false, class TSample, class TSampleWide = std::nullptr_t>
void EmitShapeBlocks(ShapeEmitCall& call, const ShapeSpread* spread, TSample&& sample, TSampleWide&& sampleWide = nullptr)
{
    ParticleBuffer& particles = *call.particles;
    const size_t count = particles.GetParticleCount();
    shape_math::ShapeLaneRandom random = shape_math::LoadLaneRandom(call.module->random);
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
        if constexpr (!std::is_same_v<std::decay_t<TSampleWide>, std::nullptr_t>)
            if (ShapeWideLanesSupported())
            {
                block = EmitShapeBlockPairsWide<2>(call, spread, block, random, sampleWide);
                block = EmitShapeBlockPairsWide<1>(call, spread, block, random, sampleWide);
            }
        for (; block + 4 < count; block += 8)
        {
            float p0[4] = {0.0f, 0.0f, 0.0f, 0.0f}, p1[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            ShapeBlock b0, b1;
            ShapeTexCoords t0, t1;
            if (spread != nullptr)
                SpreadPositionsInline(*spread, random, call.module->random, block, p0);
            sample(random, p0, b0, t0);
            if (spread != nullptr)
                SpreadPositionsInline(*spread, random, call.module->random, block + 4, p1);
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
            SpreadPositionsInline(*spread, random, call.module->random, block, p);
        ShapeBlock b;
        ShapeTexCoords t;
        sample(random, p, b, t);
        finish(block, b, t);
    }
    shape_math::StoreLaneRandom(random, call.module->random);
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

using shape_math::ShapeFloat8;

// Lane helpers for vectors of four or eight (the eight-lane forms only run inside the 256-bit
// loop, where they are taken in whole).
template<class F>
[[gnu::always_inline]] inline F LoadLanes(const float* p)
{
    F v;
    __builtin_memcpy(&v, p, sizeof(F));
    return v;
}

template<class F>
[[gnu::always_inline]] inline void StoreLanes(float* p, const F& v)
{
    __builtin_memcpy(p, &v, sizeof(F));
}

// Exact square roots of every lane (one vector instruction).
template<class F>
[[gnu::always_inline]] inline F SqrtLanes(const F& v)
{
    F r;
    for (int j = 0; j < static_cast<int>(sizeof(F) / sizeof(float)); ++j)
        r[j] = std::sqrt(v[j]);
    return r;
}

template<class F>
[[gnu::always_inline]] inline F SplatLanes(float value)
{
    F v;
    for (int j = 0; j < static_cast<int>(sizeof(F) / sizeof(float)); ++j)
        v[j] = value;
    return v;
}

template<class F>
[[gnu::always_inline]] inline void CosSinLanes(const F& angles, F& cosines, F& sines)
{
    const F turns = angles * shape_math::kRadiansToTurns;
    cosines = shape_math::FastCosTurnsLanes(turns);
    sines = shape_math::FastCosTurnsLanes(turns - 0.25f);
}

// Two blocks' lanes side by side.
[[gnu::always_inline]] inline ShapeFloat8 JoinLanes(ShapeFloat4 low, ShapeFloat4 high)
{
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
}

// The blocks of a shape whose lanes take the spread's positions and two uniforms, drawn in that order per block.
template<class TLanes>
[[gnu::always_inline]] inline void EmitTwoUniformBlocks(ShapeEmitCall& call, const ShapeSpread& spread, const TLanes& lanes)
{
    auto sample = [lanes](auto& random, const float p[4], ShapeBlock& b, ShapeTexCoords& t) __attribute__((always_inline)) {
        const ShapeFloat4 u1 = shape_math::UniformLanes(random);
        const ShapeFloat4 u2 = shape_math::UniformLanes(random);
        lanes(LoadLanes<ShapeFloat4>(p), u1, u2, b, t);
    };
    auto sampleWide = [lanes](auto& random, auto& drawSpread, ShapeWideBlock& b, ShapeWideTexCoords& t) __attribute__((always_inline)) {
        const ShapeFloat4 p0 = drawSpread(0), u1a = shape_math::UniformLanes(random), u2a = shape_math::UniformLanes(random);
        const ShapeFloat4 p1 = drawSpread(1), u1b = shape_math::UniformLanes(random), u2b = shape_math::UniformLanes(random);
        lanes(JoinLanes(p0, p1), JoinLanes(u1a, u1b), JoinLanes(u2a, u2b), b, t);
    };
    EmitShapeBlocks<true>(call, &spread, sample, sampleWide);
}

void EmitSphereFamily(ShapeEmitCall& call, bool hemisphere)
{
    const ShapeModule& m = *call.module;
    const float R = m.radius.value;
    const float inner = exp2f(log2f(1.0f - m.radiusThickness) * 3.0f);
    const ShapeSpread spread = ArcSpread(call, SphereArc(m));
    const bool tinted = !call.texture.IsEmpty();
    // The arithmetic from the draws (angle p, height u1, volume u2), on four or eight lanes.
    auto lanes = [=](auto p, auto u1, auto u2, auto& b, auto& t) __attribute__((always_inline)) {
        using F = decltype(p);
        F cosines, sines;
        CosSinLanes(p, cosines, sines);
        const F f = shape_math::FastCbrtLanes(inner * u2 + (1.0f - u2));
        // Whole-lane stores: the finishing step reads the block as vectors.
        const F zero = {};
        const F h = hemisphere ? u1 * 0.5f + 0.5f : u1;
        const F z = 2.0f * h - 1.0f;
        const F w = 1.0f - z * z;
        const F rho = SqrtLanes(F(w > 0.0f ? w : zero));
        const F dx = cosines * rho, dy = sines * rho;
        StoreLanes(b.dx, dx);
        StoreLanes(b.dy, dy);
        StoreLanes(b.dz, z);
        StoreLanes(b.px, F(dx * R * f));
        StoreLanes(b.py, F(dy * R * f));
        StoreLanes(b.pz, F(z * R * f));
        // The texture coordinates only where a texture reads them.
        if (tinted)
        {
            StoreLanes(t.u, F(p * shape_math::kRadiansToTurns));
            StoreLanes(t.v, h);
        }
    };
    EmitTwoUniformBlocks(call, spread, lanes);
}

float ConeInner(const ShapeModule& m)
{
    return std::max(1.0f - m.radiusThickness, 0.001f);
}

// (x, y, z, u, v) of a box corner point, per component moved inward by the thickness.
template<class TRandom>
void ThickenBox(const ShapeModule& m, TRandom& random, float c[3][4])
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
    EmitShapeBlocks(call, nullptr, [&](auto& random, const float*, ShapeBlock& b, ShapeTexCoords& t) __attribute__((always_inline)) {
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

namespace
{
// The cone with or without its random direction: the choice made once per call, not per block.
template<bool kRandomDirection>
void EmitConeBlocks(ShapeEmitCall& call)
{
    const ShapeModule& m = *call.module;
    const float R = m.radius.value, I = ConeInner(m);
    float cosA, sinA;
    CosSin(m.angle * shape_math::kDegreesToRadians, cosA, sinA);
    const float rd = m.randomDirectionAmount;
    const ShapeSpread spread = ArcSpread(call, DegreeArc(m));
    // The cone blends its base directions itself; the finishing step must not do it again.
    call.finish.randomDirection = 0.0f;
    const bool tinted = !call.texture.IsEmpty();
    // The arithmetic from the draws (angle p, radius u1; with a random direction its angle u2 and
    // radius u3), on four or eight lanes.
    auto lanes = [=](auto p, auto u1, auto u2, auto u3, auto& b, auto& t) __attribute__((always_inline)) {
        using F = decltype(p);
        F spreadCos = {}, spreadSin = {};
        if constexpr (kRandomDirection)
            CosSinLanes(F(u2 * shape_math::kTwoPi), spreadCos, spreadSin);
        F c, s;
        CosSinLanes(p, c, s);
        // Whole-lane stores: the finishing step reads the block as vectors.
        const F k = I * u1 + (1.0f - u1);
        const F r = SqrtLanes(k);
        const F x = c * r, y = s * r;
        F dx = x, dy = y;
        if constexpr (kRandomDirection)
        {
            const F spreadRadius = SqrtLanes(F(0.001f * u3 + (1.0f - u3)));
            dx = x + rd * (spreadRadius * spreadCos - x);
            dy = y + rd * (spreadRadius * spreadSin - y);
        }
        const F zero = {};
        StoreLanes(b.px, F(R * x));
        StoreLanes(b.py, F(R * y));
        StoreLanes(b.pz, zero);
        StoreLanes(b.dx, F(sinA * dx));
        StoreLanes(b.dy, F(sinA * dy));
        StoreLanes(b.dz, SplatLanes<F>(cosA));
        // The texture coordinates only where a texture reads them.
        if (tinted)
        {
            StoreLanes(t.u, F(0.5f + 0.5f * k * c));
            StoreLanes(t.v, F(0.5f + 0.5f * k * s));
        }
    };
    // Draws of one block: u1, then with a random direction u2 and u3.
    auto draw = [=](auto& random, ShapeFloat4& u1, ShapeFloat4& u2, ShapeFloat4& u3) __attribute__((always_inline)) {
        u1 = shape_math::UniformLanes(random);
        u2 = u3 = ShapeFloat4{0.0f, 0.0f, 0.0f, 0.0f};
        if constexpr (kRandomDirection)
        {
            u2 = shape_math::UniformLanes(random);
            u3 = shape_math::UniformLanes(random);
        }
    };
    auto sample = [=](auto& random, const float p[4], ShapeBlock& b, ShapeTexCoords& t) __attribute__((always_inline)) {
        ShapeFloat4 u1, u2, u3;
        draw(random, u1, u2, u3);
        lanes(LoadLanes<ShapeFloat4>(p), u1, u2, u3, b, t);
    };
    auto sampleWide = [=](auto& random, auto& drawSpread, ShapeWideBlock& b, ShapeWideTexCoords& t) __attribute__((always_inline)) {
        ShapeFloat4 u1a, u2a, u3a, u1b, u2b, u3b;
        const ShapeFloat4 p0 = drawSpread(0);
        draw(random, u1a, u2a, u3a);
        const ShapeFloat4 p1 = drawSpread(1);
        draw(random, u1b, u2b, u3b);
        lanes(JoinLanes(p0, p1), JoinLanes(u1a, u1b), JoinLanes(u2a, u2b), JoinLanes(u3a, u3b), b, t);
    };
    EmitShapeBlocks<true>(call, &spread, sample, sampleWide);
}
}

void ShapeEmitCone(ShapeEmitCall& call)
{
    if (call.module->randomDirectionAmount > 0.0f)
        EmitConeBlocks<true>(call);
    else
        EmitConeBlocks<false>(call);
}

void ShapeEmitConeVolume(ShapeEmitCall& call)
{
    const ShapeModule& m = *call.module;
    const float R = m.radius.value, I = ConeInner(m), L = m.length;
    float cosA, sinA;
    CosSin(m.angle * shape_math::kDegreesToRadians, cosA, sinA);
    const ShapeSpread spread = ArcSpread(call, DegreeArc(m));
    EmitShapeBlocks(call, &spread, [&](auto& random, const float p[4], ShapeBlock& b, ShapeTexCoords& t) __attribute__((always_inline)) {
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
    EmitShapeBlocks(call, &spread, [&](auto& random, const float p[4], ShapeBlock& b, ShapeTexCoords& t) __attribute__((always_inline)) {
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
    EmitShapeBlocks(call, &spread, [&](auto&, const float p[4], ShapeBlock& b, ShapeTexCoords& t) __attribute__((always_inline)) {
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
    const bool tinted = !call.texture.IsEmpty();
    // The arithmetic from the draws (angle p, tube angle u1, tube radius u2), on four or eight lanes.
    auto lanes = [=](auto p, auto u1, auto u2, auto& b, auto& t) __attribute__((always_inline)) {
        using F = decltype(p);
        F c, s, cp, sp;
        CosSinLanes(p, c, s);
        CosSinLanes(F(u1 * shape_math::kTwoPi), cp, sp);
        // Whole-lane stores: the finishing step reads the block as vectors.
        const F f = I + (1.0f - I) * u2;
        const F g = D * f;
        StoreLanes(b.dx, F(c * cp));
        StoreLanes(b.dy, F(s * cp));
        StoreLanes(b.dz, sp);
        StoreLanes(b.px, F(c * (R + g * cp)));
        StoreLanes(b.py, F(s * (R + g * cp)));
        StoreLanes(b.pz, F(g * sp));
        // The texture coordinates only where a texture reads them.
        if (tinted)
        {
            StoreLanes(t.u, F(0.5f + 0.5f * f * cp));
            StoreLanes(t.v, F(0.5f + 0.5f * f * sp));
        }
    };
    EmitTwoUniformBlocks(call, spread, lanes);
}

void ShapeEmitBox(ShapeEmitCall& call)
{
    EmitShapeBlocks(call, nullptr, [&](auto& random, const float*, ShapeBlock& b, ShapeTexCoords& t) __attribute__((always_inline)) {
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
    EmitShapeBlocks(call, nullptr, [&](auto& random, const float*, ShapeBlock& b, ShapeTexCoords& t) __attribute__((always_inline)) {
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
