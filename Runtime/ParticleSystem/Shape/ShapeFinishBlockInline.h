/*
 * Turns sampled points and directions in shape space into particle positions and velocities. Each
 * form cleans the directions, blends them, carries points and directions through the shape and
 * then the emitter transform, and writes the buffer last. The single-block form is the one that
 * handles the random settings; the pair and wide forms ignore them, so a caller must pick the
 * single form when either is above zero. Positions are added to what the buffer holds while
 * velocities replace it, so a block must be finished just once. The four-lane forms hand the final
 * offsets back in the block, but the wide form leaves its input unchanged.
 */
#pragma once
// The finishing step's body, shared by its out-of-line form and the block loops of the samplers.
#include <cmath>

#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Shape/ShapeEmissionMath.h"
#include "Runtime/ParticleSystem/Shape/ShapeFinishBlock.h"

namespace shape_finish
{
// Four uniformly random unit vectors from two generator steps (of the generators in memory or as
// values).
template<class TRandom>
inline void RandomUnitVectors4(TRandom& random, float x[4], float y[4], float z[4])
{
    float r1[4], r2[4], theta[4], cosines[4], sines[4];
    // The angle is drawn before the height. Swapping the two draws would change every vector a
    // given generator state produces.
    shape_math::Uniform4(random, r1);
    shape_math::Uniform4(random, r2);
    for (int j = 0; j < 4; ++j)
        theta[j] = r1[j] * shape_math::kTwoPi;
    shape_math::CosSinRadians4(theta, cosines, sines);
    for (int j = 0; j < 4; ++j)
    {
        // Equal bands of height on a unit sphere have equal area, so a uniform z with a uniform
        // angle spreads the vectors evenly. For r2 = 0.75, z is 0.5 and the circle's radius rho is
        // sqrt(0.75), about 0.866.
        z[j] = 2.0f * r2[j] - 1.0f;
        const float w = 1.0f - z[j] * z[j];
        // Rounding may leave w just below zero near the poles, and the clamp keeps the root from
        // giving NaN there.
        const float rho = std::sqrt(w > 0.0f ? w : 0.0f);
        x[j] = rho * cosines[j];
        y[j] = rho * sines[j];
    }
}

using shape_math::ShapeFloat4;

inline ShapeFloat4 Load4(const float* p)
{
    ShapeFloat4 v;
    // A byte copy places no alignment demand on p, so a block may start at any float of a channel.
    __builtin_memcpy(&v, p, 16);
    return v;
}

inline void Store4(float* p, ShapeFloat4 v)
{
    __builtin_memcpy(p, &v, 16);
}

// Four directions made unit length, or (0, 0, 1) where the squared length is not above 1e-30.
inline __attribute__((always_inline)) void NormaliseOrForward4(float* x, float* y, float* z)
{
    // The inputs are read in full before the first store, so the results can go back into the same
    // arrays. (0, 3, 4) has q = 25 and becomes (0, 0.6, 0.8).
    const ShapeFloat4 vx = Load4(x), vy = Load4(y), vz = Load4(z);
    const ShapeFloat4 q = vx * vx + vy * vy + vz * vz;
    ShapeFloat4 root;
    // Lanes that are too short take the root of 1, so the division below stays finite for them and
    // the selects then drop their result. A NaN length fails the comparison too and ends as (0, 0,
    // 1).
    for (int j = 0; j < 4; ++j)
        root[j] = std::sqrt(q[j] > 1e-30f ? q[j] : 1.0f);
    const ShapeFloat4 inverse = 1.0f / root;
    const auto usable = q > 1e-30f;
    const ShapeFloat4 zero = {0.0f, 0.0f, 0.0f, 0.0f}, one = {1.0f, 1.0f, 1.0f, 1.0f};
    Store4(x, usable ? vx * inverse : zero);
    Store4(y, usable ? vy * inverse : zero);
    Store4(z, usable ? vz * inverse : one);
}

// out = m x (x, y, z) for four vectors.
inline __attribute__((always_inline)) void Apply4(const ShapeBasis& m, const float* x, const float* y, const float* z, float* ox, float* oy,
    float* oz)
{
    // Vectors and columns are copied before anything is stored, so the outputs may be the input
    // arrays.
    const ShapeFloat4 vx = Load4(x), vy = Load4(y), vz = Load4(z);
    const Vector3f c0 = m.columns[0], c1 = m.columns[1], c2 = m.columns[2];
    Store4(ox, c0.x * vx + c1.x * vy + c2.x * vz);
    Store4(oy, c0.y * vx + c1.y * vy + c2.y * vz);
    Store4(oz, c0.z * vx + c1.z * vy + c2.z * vz);
}

// Step 7 (the rotation facing the direction) and step 8 (the rotation axis) of one particle.
[[gnu::noinline]] inline void WriteAlignmentAndAxis(ParticleBuffer& particles, size_t p, float x, float y, float z, const Vector3f& offset, bool rotations, bool axes)
{
    if (rotations)
    {
        // The squared length of the direction's part in the XZ plane. The direction comes from
        // before the shape transform and may have been shortened by blending; the two angles
        // depend only on ratios, so its length does not matter to them.
        const float h2 = x * x + z * z;
        if (h2 > 1e-30f)
        {
            // Both angles are added to the rotation already there. The turn about y is measured
            // from -z, so the direction (0, 0, -1) adds nothing, while (1, 0, 0) adds a quarter
            // turn about y.
            particles.rotation.x[p] += shape_math::FastAtan2(-y, std::sqrt(h2));
            particles.rotation.y[p] += shape_math::FastAtan2(x, -z);
        }
        else if (y != 0.0f)
        {
            // Straight up or down has no heading in the XZ plane, so a fixed quarter turn goes to
            // both angles, negative for up. A zero direction reaches neither branch and leaves the
            // rotation alone.
            const float turn = y > 0.0f ? -1.5707964f : 1.5707964f;
            particles.rotation.x[p] += turn;
            particles.rotation.y[p] += turn;
        }
    }
    if (axes)
    {
        // The axis is perpendicular to the direction and lies in the XY plane: direction (0, 1, 0)
        // gives (-1, 0, 0). If the direction is within 0.1 of the z axis, the particle's offset
        // takes its place, and if that is as close too, the axis is (0, 1, 0).
        Vector3f a(-y, x, 0.0f);
        if (a.x * a.x + a.y * a.y <= 0.01f)
            a = Vector3f(-offset.y, offset.x, 0.0f);
        // Measured again because a may now come from the offset. The limit also keeps the
        // divisions below away from zero.
        const float q = a.x * a.x + a.y * a.y;
        const Vector3f axis = q <= 0.01f ? Vector3f(0.0f, 1.0f, 0.0f) : Vector3f(a.x / std::sqrt(q), a.y / std::sqrt(q), 0.0f);
        particles.rotationAxis.x[p] = axis.x;
        particles.rotationAxis.y[p] = axis.y;
        particles.rotationAxis.z[p] = axis.z;
    }
}

}

// The body of ShapeFinishBlock, for the samplers' block loops to take in whole: the block then
// stays in registers and one block's arithmetic overlaps the next one's.
template<class TRandom>
inline __attribute__((always_inline)) void ShapeFinishBlockInline(const ShapeBasis& emitterRotation, const ShapeMatrix& shape, ParticleBuffer& particles,
    size_t blockStart, ShapeBlock& b, TRandom& random, const ShapeFinishSettings& settings)
{
    using namespace shape_finish;
    // Unit length first, so that the blends below weigh two vectors of equal length.
    NormaliseOrForward4(b.dx, b.dy, b.dz);
    // A setting at zero takes no generator steps, and each random setting above zero takes two.
    // Directions draw before positions, and that order fixes which numbers each one gets.
    if (settings.randomDirection > 0.0f)
    {
        float rx[4], ry[4], rz[4];
        RandomUnitVectors4(random, rx, ry, rz);
        const float a = settings.randomDirection;
        for (int j = 0; j < 4; ++j)
        {
            // A straight blend: a = 0 keeps the direction, a = 1 replaces it, and a = 0.25 moves
            // it a quarter of the way. The result is usually shorter than one and gets its length
            // back after the shape transform.
            b.dx[j] += (rx[j] - b.dx[j]) * a;
            b.dy[j] += (ry[j] - b.dy[j]) * a;
            b.dz[j] += (rz[j] - b.dz[j]) * a;
        }
    }
    if (settings.sphericalDirection > 0.0f)
    {
        const float s = settings.sphericalDirection;
        float qx[4], qy[4], qz[4];
        for (int j = 0; j < 4; ++j)
        {
            // The outward direction is worked out on a copy, because the position itself is still
            // needed below. A point at the shape's origin has no outward direction and takes (0,
            // 0, 1).
            qx[j] = b.px[j];
            qy[j] = b.py[j];
            qz[j] = b.pz[j];
        }
        NormaliseOrForward4(qx, qy, qz);
        for (int j = 0; j < 4; ++j)
        {
            // This blend follows the random one, so s = 1 overrides whatever random direction was
            // mixed in.
            b.dx[j] += (qx[j] - b.dx[j]) * s;
            b.dy[j] += (qy[j] - b.dy[j]) * s;
            b.dz[j] += (qz[j] - b.dz[j]) * s;
        }
    }
    // Moving the points after the spherical blend keeps that blend tied to the sampled point and
    // not to the scattered one.
    if (settings.randomPosition > 0.0f)
    {
        float rx[4], ry[4], rz[4];
        RandomUnitVectors4(random, rx, ry, rz);
        for (int j = 0; j < 4; ++j)
        {
            // The random vector has unit length, so each point moves by the full randomPosition
            // distance and lands on a sphere around its sample, not inside it.
            b.px[j] += rx[j] * settings.randomPosition;
            b.py[j] += ry[j] * settings.randomPosition;
            b.pz[j] += rz[j] * settings.randomPosition;
        }
    }
    // Offsets: E x (S x (P, 1)); velocities: E x normalise(S3 x D).
    float lx[4], ly[4], lz[4], ox[4], oy[4], oz[4];
    Apply4(shape.basis, b.px, b.py, b.pz, lx, ly, lz);
    for (int j = 0; j < 4; ++j)
    {
        // The translation applies to points only; the directions below go through the basis alone.
        lx[j] += shape.translation.x;
        ly[j] += shape.translation.y;
        lz[j] += shape.translation.z;
    }
    Apply4(emitterRotation, lx, ly, lz, ox, oy, oz);
    float sx[4], sy[4], sz[4], vx[4], vy[4], vz[4];
    Apply4(shape.basis, b.dx, b.dy, b.dz, sx, sy, sz);
    // The shape's scale stretches directions as well, so they are made unit length again before
    // the emitter rotation: under a scale of (2, 1, 1), (0.6, 0.8, 0) becomes (1.2, 0.8, 0) and
    // then about (0.83, 0.55, 0). A direction flattened to nothing by a zero scale becomes (0, 0,
    // 1).
    NormaliseOrForward4(sx, sy, sz);
    Apply4(emitterRotation, sx, sy, sz, vx, vy, vz);
    // A block always writes all four lanes (the channels hold the count rounded up to four).
    float* positionX = particles.position.x.data() + blockStart;
    float* positionY = particles.position.y.data() + blockStart;
    float* positionZ = particles.position.z.data() + blockStart;
    // The offset is added to the position already in the channel, so that value must be set before
    // the block is finished. Velocity is overwritten.
    Store4(positionX, Load4(positionX) + Load4(ox));
    Store4(positionY, Load4(positionY) + Load4(oy));
    Store4(positionZ, Load4(positionZ) + Load4(oz));
    Store4(particles.velocity.x.data() + blockStart, Load4(vx));
    Store4(particles.velocity.y.data() + blockStart, Load4(vy));
    Store4(particles.velocity.z.data() + blockStart, Load4(vz));
    // Each extra needs both the buffer to carry the channel and the shape to ask for it.
    const bool rotations = particles.uses3DRotation && settings.alignToDirection;
    const bool axes = particles.usesRotationAxis && settings.axisFlag;
    if (rotations || axes)
        for (int j = 0; j < 4; ++j)
            WriteAlignmentAndAxis(particles, blockStart + static_cast<size_t>(j), b.dx[j], b.dy[j], b.dz[j], Vector3f(ox[j], oy[j], oz[j]),
                rotations, axes);
    // The block's points become the final offsets for the caller, whereas its directions stay as
    // they were before the shape transform.
    __builtin_memcpy(b.px, ox, sizeof(ox));
    __builtin_memcpy(b.py, oy, sizeof(oy));
    __builtin_memcpy(b.pz, oz, sizeof(oz));
}

namespace shape_finish
{
// What one block's finishing step keeps between its steps.
struct ShapeFinishLanes
{
    // l holds points after the shape transform and o the same points after the emitter rotation; s
    // holds directions after the shape basis and v the velocities.
    float lx[4], ly[4], lz[4], ox[4], oy[4], oz[4], sx[4], sy[4], sz[4], vx[4], vy[4], vz[4];
};
}

// ShapeFinishBlockInline on two blocks at once, step by step (block a, then block b, at each step):
// the two blocks' chains of roots and divisions overlap. Only for settings that draw no random
// numbers (no random direction or position), so there is no draw order to keep between them.
inline __attribute__((always_inline)) void ShapeFinishBlockPairInline(const ShapeBasis& emitterRotation, const ShapeMatrix& shape, ParticleBuffer& particles,
    size_t startA, ShapeBlock& a, size_t startB, ShapeBlock& b, const ShapeFinishSettings& settings)
{
    using namespace shape_finish;
    // Each block has its own lanes, so no step of one can read the other's results.
    ShapeFinishLanes la, lb;
    auto both = [&](auto&& step) __attribute__((always_inline)) {
        // Both blocks pass through one step before the next step starts, and startA and startB
        // need not be neighbours.
        step(startA, a, la);
        step(startB, b, lb);
    };
    both([&](size_t, ShapeBlock& x, ShapeFinishLanes&) __attribute__((always_inline)) { NormaliseOrForward4(x.dx, x.dy, x.dz); });
    if (settings.sphericalDirection > 0.0f)
    {
        const float s = settings.sphericalDirection;
        // The same blend towards the outward direction as in the single form, with the positions
        // copied so that they survive it.
        both([&](size_t, ShapeBlock& x, ShapeFinishLanes&) __attribute__((always_inline)) {
            float qx[4], qy[4], qz[4];
            for (int j = 0; j < 4; ++j)
            {
                qx[j] = x.px[j];
                qy[j] = x.py[j];
                qz[j] = x.pz[j];
            }
            NormaliseOrForward4(qx, qy, qz);
            for (int j = 0; j < 4; ++j)
            {
                x.dx[j] += (qx[j] - x.dx[j]) * s;
                x.dy[j] += (qy[j] - x.dy[j]) * s;
                x.dz[j] += (qz[j] - x.dz[j]) * s;
            }
        });
    }
    // From here to the writes each step reads only what an earlier one left in the lanes, so the
    // steps cannot be reordered freely: points need l before o, and directions need s made unit
    // length before v.
    both([&](size_t, ShapeBlock& x, ShapeFinishLanes& l) __attribute__((always_inline)) {
        Apply4(shape.basis, x.px, x.py, x.pz, l.lx, l.ly, l.lz);
        for (int j = 0; j < 4; ++j)
        {
            l.lx[j] += shape.translation.x;
            l.ly[j] += shape.translation.y;
            l.lz[j] += shape.translation.z;
        }
    });
    both([&](size_t, ShapeBlock&, ShapeFinishLanes& l) __attribute__((always_inline)) { Apply4(emitterRotation, l.lx, l.ly, l.lz, l.ox, l.oy, l.oz); });
    both([&](size_t, ShapeBlock& x, ShapeFinishLanes& l) __attribute__((always_inline)) { Apply4(shape.basis, x.dx, x.dy, x.dz, l.sx, l.sy, l.sz); });
    both([&](size_t, ShapeBlock&, ShapeFinishLanes& l) __attribute__((always_inline)) { NormaliseOrForward4(l.sx, l.sy, l.sz); });
    both([&](size_t, ShapeBlock&, ShapeFinishLanes& l) __attribute__((always_inline)) { Apply4(emitterRotation, l.sx, l.sy, l.sz, l.vx, l.vy, l.vz); });
    const bool rotations = particles.uses3DRotation && settings.alignToDirection;
    const bool axes = particles.usesRotationAxis && settings.axisFlag;
    // All buffer writes sit in this last step, block a's before block b's. Positions accumulate
    // and velocities are replaced, as in the single form.
    both([&](size_t start, ShapeBlock& x, ShapeFinishLanes& l) __attribute__((always_inline)) {
        float* positionX = particles.position.x.data() + start;
        float* positionY = particles.position.y.data() + start;
        float* positionZ = particles.position.z.data() + start;
        Store4(positionX, Load4(positionX) + Load4(l.ox));
        Store4(positionY, Load4(positionY) + Load4(l.oy));
        Store4(positionZ, Load4(positionZ) + Load4(l.oz));
        Store4(particles.velocity.x.data() + start, Load4(l.vx));
        Store4(particles.velocity.y.data() + start, Load4(l.vy));
        Store4(particles.velocity.z.data() + start, Load4(l.vz));
        if (rotations || axes)
            for (int j = 0; j < 4; ++j)
                WriteAlignmentAndAxis(particles, start + static_cast<size_t>(j), x.dx[j], x.dy[j], x.dz[j], Vector3f(l.ox[j], l.oy[j], l.oz[j]), rotations,
                    axes);
        // Leaves the final offsets in the block, so a caller can treat both forms alike.
        __builtin_memcpy(x.px, l.ox, sizeof(l.ox));
        __builtin_memcpy(x.py, l.oy, sizeof(l.oy));
        __builtin_memcpy(x.pz, l.oz, sizeof(l.oz));
    });
}

// Two consecutive blocks as one of eight lanes.
struct ShapeWideBlock
{
    // Lane j belongs to particle start + j: lanes 0 to 3 are the first block and 4 to 7 the
    // second.
    float px[8], py[8], pz[8];
    float dx[8], dy[8], dz[8];
};

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
// Eight-lane vectors cross these always-inline boundaries only inside the 256-bit loops.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
namespace shape_finish
{
using shape_math::ShapeFloat8;

[[gnu::always_inline]] inline ShapeFloat8 Load8(const float* p)
{
    ShapeFloat8 v;
    __builtin_memcpy(&v, p, 32);
    return v;
}

[[gnu::always_inline]] inline void Store8(float* p, const ShapeFloat8& v)
{
    __builtin_memcpy(p, &v, 32);
}

[[gnu::always_inline]] inline void NormaliseOrForward8(ShapeFloat8& x, ShapeFloat8& y, ShapeFloat8& z)
{
    // Works in place on its three arguments, and q is taken before any of them changes.
    const ShapeFloat8 q = x * x + y * y + z * z;
    const auto usable = q > 1e-30f;
    const ShapeFloat8 zero = {}, one = zero + 1.0f;
    // Short or NaN lanes take the root of 1 and are replaced by (0, 0, 1) at the end.
    const ShapeFloat8 checked = usable ? q : one;
    ShapeFloat8 root;
    for (int j = 0; j < 8; ++j)
        root[j] = std::sqrt(checked[j]);
    const ShapeFloat8 inverse = 1.0f / root;
    x = usable ? x * inverse : zero;
    y = usable ? y * inverse : zero;
    z = usable ? z * inverse : one;
}

[[gnu::always_inline]] inline void Apply8(const ShapeBasis& m, const ShapeFloat8& x, const ShapeFloat8& y, const ShapeFloat8& z, ShapeFloat8& ox,
    ShapeFloat8& oy, ShapeFloat8& oz)
{
    // Unlike Apply4, this writes ox while x is still to be read for oy and oz, so the outputs must
    // be different variables from the inputs.
    const Vector3f c0 = m.columns[0], c1 = m.columns[1], c2 = m.columns[2];
    ox = c0.x * x + c1.x * y + c2.x * z;
    oy = c0.y * x + c1.y * y + c2.y * z;
    oz = c0.z * x + c1.z * y + c2.z * z;
}
}

// ShapeFinishBlockPairInline with each pair of blocks as eight lanes: every lane takes the
// operations it takes there, so the same bits. G groups of two blocks, from blockStart on, are
// finished step by step together, so their chains of roots and divisions overlap. Only for
// settings that draw no random numbers. rotations and axes: whether the particles take the
// alignment and the rotation axis (read once by the caller).
template<int G>
inline __attribute__((always_inline)) void ShapeFinishWideInline(const ShapeBasis& emitterRotation, const ShapeMatrix& shape, ParticleBuffer& particles,
    size_t blockStart, const ShapeWideBlock (&b)[G], const ShapeFinishSettings& settings, bool rotations, bool axes)
{
    using namespace shape_finish;
    // The work runs on copies, which is why the caller's blocks can be const and do not receive
    // the offsets.
    ShapeFloat8 dx[G], dy[G], dz[G], px[G], py[G], pz[G];
#pragma GCC unroll 2
    for (int g = 0; g < G; ++g)
    {
        dx[g] = Load8(b[g].dx), dy[g] = Load8(b[g].dy), dz[g] = Load8(b[g].dz);
        px[g] = Load8(b[g].px), py[g] = Load8(b[g].py), pz[g] = Load8(b[g].pz);
    }
#pragma GCC unroll 2
    for (int g = 0; g < G; ++g)
        NormaliseOrForward8(dx[g], dy[g], dz[g]);
    if (settings.sphericalDirection > 0.0f)
    {
        const float s = settings.sphericalDirection;
#pragma GCC unroll 2
        for (int g = 0; g < G; ++g)
        {
            // Copies again, since the points are still to be transformed after being made unit
            // length here.
            ShapeFloat8 qx = px[g], qy = py[g], qz = pz[g];
            NormaliseOrForward8(qx, qy, qz);
            dx[g] += (qx - dx[g]) * s;
            dy[g] += (qy - dy[g]) * s;
            dz[g] += (qz - dz[g]) * s;
        }
    }
    // Offsets and directions are kept for all groups, because the writing loop and the alignment
    // pass read them after the loops that fill them.
    ShapeFloat8 ox[G], oy[G], oz[G], sx[G], sy[G], sz[G];
#pragma GCC unroll 2
    for (int g = 0; g < G; ++g)
    {
        ShapeFloat8 lx, ly, lz;
        Apply8(shape.basis, px[g], py[g], pz[g], lx, ly, lz);
        lx += shape.translation.x;
        ly += shape.translation.y;
        lz += shape.translation.z;
        Apply8(emitterRotation, lx, ly, lz, ox[g], oy[g], oz[g]);
    }
#pragma GCC unroll 2
    for (int g = 0; g < G; ++g)
        Apply8(shape.basis, dx[g], dy[g], dz[g], sx[g], sy[g], sz[g]);
#pragma GCC unroll 2
    for (int g = 0; g < G; ++g)
        NormaliseOrForward8(sx[g], sy[g], sz[g]);
#pragma GCC unroll 2
    for (int g = 0; g < G; ++g)
    {
        ShapeFloat8 vx, vy, vz;
        Apply8(emitterRotation, sx[g], sy[g], sz[g], vx, vy, vz);
        // Group g covers eight particles: with blockStart = 16 and G = 2 the groups start at 16
        // and 24. The channels must therefore reach blockStart + 8G floats.
        const size_t start = blockStart + 8 * static_cast<size_t>(g);
        float* positionX = particles.position.x.data() + start;
        float* positionY = particles.position.y.data() + start;
        float* positionZ = particles.position.z.data() + start;
        Store8(positionX, Load8(positionX) + ox[g]);
        Store8(positionY, Load8(positionY) + oy[g]);
        Store8(positionZ, Load8(positionZ) + oz[g]);
        Store8(particles.velocity.x.data() + start, vx);
        Store8(particles.velocity.y.data() + start, vy);
        Store8(particles.velocity.z.data() + start, vz);
    }
    // Alignment goes one particle at a time after the vector writes. It takes the blended
    // directions in d, not the transformed ones in s, to match the narrower forms.
    if (rotations || axes)
        for (int g = 0; g < G; ++g)
            for (int j = 0; j < 8; ++j)
                WriteAlignmentAndAxis(particles, blockStart + 8 * static_cast<size_t>(g) + static_cast<size_t>(j), dx[g][j], dy[g][j], dz[g][j],
                    Vector3f(ox[g][j], oy[g][j], oz[g][j]), rotations, axes);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
