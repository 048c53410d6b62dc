/*
 * Slows particles in three ways: a limit per axis, a limit on the velocity's length, and drag.
 * Each works on the sum of a particle's own and animated velocity, then subtracts the animated
 * part before storing, so the velocity channels keep the particle's own share. Entry points pick
 * the curve kind from the curve's state and run a loop compiled for it, except that axis curves in
 * differing states are evaluated by run-time kind. Velocities are overwritten in place, so the
 * order in which kernels run affects the result.
 */
#include "Runtime/ParticleSystem/Kernels/ClampVelocityKernels.h"

#include <algorithm>

#include "Runtime/ParticleSystem/ParticleBuffer.h"

namespace clamp_kernel_detail
{
// Both limit kernels draw from this offset and the drag from its own, so a particle's random limit
// and random drag come from different draws.
constexpr uint32_t kLimitOffset = 0x13371337u;
constexpr uint32_t kDragOffset = 0xA6790296u;
// Below these a direction is not taken: 1e-30 for the limit, 1e-15 for the drag.
inline const float kMagnitudeFloor = std::bit_cast<float>(0x0DA24260u);
// Compared with the speed, whereas the limit's floor is compared with the squared speed. As 1e-15
// squared is 1e-30, both cut off at the same speed.
constexpr float kDragFloor = 1e-15f;
inline const float kPi = std::bit_cast<float>(0x40490FDBu);

struct VelocityArrays
{
    float* v[3];
    const float* animated[3];
};

VelocityArrays ArraysOfVelocity(ParticleBuffer& buffer)
{
    return {{buffer.velocity.x.data(), buffer.velocity.y.data(), buffer.velocity.z.data()},
        {buffer.moduleVelocity.x.data(), buffer.moduleVelocity.y.data(), buffer.moduleVelocity.z.data()}};
}

void LoadTotal(const VelocityArrays& a, size_t i, Lane4 total[3], Lane4 animated[3])
{
    for (int c = 0; c < 3; ++c)
    {
        animated[c] = Lane4::Load(a.animated[c] + i);
        total[c] = Lane4::Load(a.v[c] + i) + animated[c];
    }
}

void Apply(const CurveSpaceTransform& T, Lane4 v[3])
{
    // Each output row reads all three inputs, so results go to a temporary first; writing into v
    // directly would feed changed components into later rows. The matrix is indexed column first,
    // and no translation is applied, as velocities are directions.
    Lane4 out[3];
    for (int row = 0; row < 3; ++row)
        out[row] = (v[0] * Lane4::Broadcast(T.m[0][row]) + v[1] * Lane4::Broadcast(T.m[1][row])) + v[2] * Lane4::Broadcast(T.m[2][row]);
    for (int c = 0; c < 3; ++c)
        v[c] = out[c];
}

// m + k·(L − m) where m > L, else m.
Lane4 LimitExcess(const Lane4& m, const Lane4& L, const Lane4& k)
{
    // k is the share of the excess that is removed: for m = 10 and L = 4, k = 0.5 gives 7, k = 1
    // gives 4 and k = 0 leaves 10.
    return Select(m > L, m + k * (L - m), m);
}

Lane4 Sign4(const Lane4& v)
{
    const Lane4 zero = Lane4::Broadcast(0.0f);
    return Select(v > zero, Lane4::Broadcast(1.0f), Select(zero > v, Lane4::Broadcast(-1.0f), zero));
}

template<class TEvaluate>
void AxisLimitLoop(TEvaluate&& evaluate, const CurveSpaceTransform* toModule, const CurveSpaceTransform* toSimulation, ParticleBuffer& buffer,
    size_t first, size_t end, const Lane4& k)
{
    const VelocityArrays a = ArraysOfVelocity(buffer);
    ForEachParticleGroup(first, end, buffer.GetParticleCount(), [&](size_t i) {
        Lane4 v[3], animated[3];
        LoadTotal(a, i, v, animated);
        if (toModule != nullptr)
            Apply(*toModule, v);
        const Lane4 t = LoadParticleTime4(buffer.lifePercent.data(), i);
        ParticleRandom4 sequence(UInt4::Load(buffer.randomSeed.data() + i), kLimitOffset);
        Lane4 c[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            // Each axis takes the next draw, in x, y, z order, even when its curve kind ignores
            // it, so one axis's random value does not depend on the kinds of the others. The limit
            // applies to the component's size, and the sign is put back afterwards.
            const Lane4 L = evaluate(axis, t, sequence.Next());
            c[axis] = Sign4(v[axis]) * LimitExcess(Abs4(v[axis]), L, k);
        }
        // Back in the simulation space before the animated velocity (a simulation-space vector)
        // comes off, so that the total is the limited velocity.
        if (toSimulation != nullptr)
            Apply(*toSimulation, c);
        // On one axis, an own velocity of 6 plus an animated 4 is 10. A limit of 5 with k = 1
        // leaves 5, so 1 is stored, and adding the animated 4 again gives 5.
        for (int axis = 0; axis < 3; ++axis)
            (c[axis] - animated[axis]).Store(a.v[axis] + i);
    });
}

template<CurveEvalKind kKind>
void AxisLimitKindKernel(const AxisLimitCurves& curves, const CurveSpaceTransform* toModule, const CurveSpaceTransform* toSimulation,
    ParticleBuffer& buffer, size_t first, size_t end, const Lane4& k)
{
    CurveGenericCaches caches[3];
    AxisLimitLoop([&](int axis, const Lane4& t, const Lane4& r) { return EvaluateCurve4<kKind>(*curves.axis[axis], t, r, caches[axis]); },
        toModule, toSimulation, buffer, first, end, k);
}

// One group of the magnitude limit. The channels are read through local pointers and each axis is
// written out by hand: with the arrays of ArraysOfVelocity the compiler kept every lane on the
// stack and reloaded it, which cost more than the square root and division themselves.
struct MagnitudeGroupArrays
{
    float* vx;
    float* vy;
    float* vz;
    const float* ax;
    const float* ay;
    const float* az;
};

inline void MagnitudeGroup(const MagnitudeGroupArrays& a, size_t i, const Lane4& L, const Lane4& k)
{
    const Lane4 zero = Lane4::Broadcast(0.0f);
    const Lane4 ax = Lane4::Load(a.ax + i), ay = Lane4::Load(a.ay + i), az = Lane4::Load(a.az + i);
    const Lane4 x = Lane4::Load(a.vx + i) + ax, y = Lane4::Load(a.vy + i) + ay, z = Lane4::Load(a.vz + i) + az;
    const Lane4 s = (x * x + y * y) + z * z;
    // g is 1/√s and serves twice: s × g is the length, and x × g is a component of the unit
    // direction. For a total of (6, 8, 0), s = 100, g = 0.1 and the length is 10; a limit of 5
    // with k = 1 gives (3, 4, 0).
    const Lane4 g = RsqrtRefined4(s);
    const Lane4 length = Select(s > zero, s * g, zero);
    const Lane4 limited = LimitExcess(length, L, k);
    // Totals this close to zero have no usable direction. They count as 0, and the stored velocity
    // becomes the negated animated part.
    const Mask4 moving = s > Lane4::Broadcast(kMagnitudeFloor);
    (Select(moving, x * g, zero) * limited - ax).Store(a.vx + i);
    (Select(moving, y * g, zero) * limited - ay).Store(a.vy + i);
    (Select(moving, z * g, zero) * limited - az).Store(a.vz + i);
}

template<CurveEvalKind kKind>
void MagnitudeKindKernel(const MinMaxCurve& magnitude, ParticleBuffer& buffer, size_t first, size_t end, const Lane4& k)
{
    CurveGenericCaches caches;
    const MagnitudeGroupArrays a{buffer.velocity.x.data(), buffer.velocity.y.data(), buffer.velocity.z.data(), buffer.moduleVelocity.x.data(),
        buffer.moduleVelocity.y.data(), buffer.moduleVelocity.z.data()};
    // The loop stores through float pointers that might alias the object behind the reference k; a
    // local copy can stay in a register.
    const Lane4 strength = k;
    const Lane4 zero = Lane4::Broadcast(0.0f);
    if constexpr (kKind == CurveEvalKind::Constant)
    {
        // One limit for every particle, read once rather than after every store.
        const Lane4 L = EvaluateCurve4<kKind>(magnitude, zero, zero, caches);
        ForEachParticleGroup(first, end, buffer.GetParticleCount(), [&](size_t i) { MagnitudeGroup(a, i, L, strength); });
    }
    else
    {
        const float* age = buffer.lifePercent.data();
        const uint32_t* seeds = buffer.randomSeed.data();
        ForEachParticleGroup(first, end, buffer.GetParticleCount(), [&](size_t i) {
            Lane4 t = zero, r = zero;
            if constexpr (KindNeedsTime(kKind))
                t = LoadParticleTime4(age, i);
            if constexpr (KindNeedsRandom(kKind))
                r = ParticleRandomFirst4(UInt4::Load(seeds + i), kLimitOffset);
            MagnitudeGroup(a, i, EvaluateCurve4<kKind>(magnitude, t, r, caches), strength);
        });
    }
}

// The size the drag sees: current size when the buffer keeps one, else the start size; the
// largest component with 3D sizes.
Lane4 DragSize4(const ParticleBuffer& buffer, size_t i)
{
    const ParticleVectorChannel& size = buffer.usesCurrentSize ? buffer.currentSize : buffer.size;
    Lane4 s = Lane4::Load(size.x.data() + i);
    if (buffer.uses3DSize)
    {
        // A running maximum over the components: (1, 3, 2) gives 3.
        const Lane4 y = Lane4::Load(size.y.data() + i), z = Lane4::Load(size.z.data() + i);
        s = Select(y > s, y, s);
        s = Select(z > s, z, s);
    }
    return s;
}

template<CurveEvalKind kKind>
void DragKindKernel(const DragSettings& settings, ParticleBuffer& buffer, size_t first, size_t end, const Lane4& dt)
{
    CurveGenericCaches caches;
    const VelocityArrays a = ArraysOfVelocity(buffer);
    const Lane4 zero = Lane4::Broadcast(0.0f);
    ForEachParticleGroup(first, end, buffer.GetParticleCount(), [&](size_t i) {
        Lane4 v[3], animated[3];
        LoadTotal(a, i, v, animated);
        const Lane4 s = (v[0] * v[0] + v[1] * v[1]) + v[2] * v[2];
        const Lane4 speed = Select(s > zero, s * RsqrtRefined4(s), zero);
        Lane4 t = zero, r = zero;
        if constexpr (KindNeedsTime(kKind))
            t = LoadParticleTime4(buffer.lifePercent.data(), i);
        if constexpr (KindNeedsRandom(kKind))
            r = ParticleRandomFirst4(UInt4::Load(buffer.randomSeed.data() + i), kDragOffset);
        Lane4 coefficient = EvaluateCurve4<kKind>(*settings.drag, t, r, caches);
        if (settings.bySize)
        {
            // The size is taken as a diameter and the drag grows with the circle's area: a size of
            // 2 gives half = 1 and a factor of π.
            const Lane4 half = DragSize4(buffer, i) * Lane4::Broadcast(0.5f);
            coefficient = coefficient * (Lane4::Broadcast(kPi) * (half * half));
        }
        if (settings.byVelocity)
            coefficient = coefficient * s;
        // The floor of 0 lets strong drag stop a particle without reversing it: speed 4 less 0.5 ×
        // 10 would be −1 and becomes 0.
        const Lane4 slowed = ParticleMax4(speed - dt * coefficient, 0.0f);
        // The division below runs in all four lanes, so a still particle's lane may hold 0 / 0;
        // the mask swaps that for 0 before it is scaled.
        const Mask4 moving = speed > Lane4::Broadcast(kDragFloor);
        for (int c = 0; c < 3; ++c)
            (Select(moving, v[c] / speed, zero) * slowed - animated[c]).Store(a.v[c] + i);
    });
}

template<template<CurveEvalKind> class TKernel, class... TArgs>
void DispatchKind(CurveEvalKind kind, TArgs&&... args)
{
    // The kind becomes a template argument here, once per kernel call, so the choice is not
    // repeated for each group.
    switch (kind)
    {
        case CurveEvalKind::Constant: return TKernel<CurveEvalKind::Constant>::Run(args...);
        case CurveEvalKind::TwoConstants: return TKernel<CurveEvalKind::TwoConstants>::Run(args...);
        case CurveEvalKind::TwoCurvesPolynomial: return TKernel<CurveEvalKind::TwoCurvesPolynomial>::Run(args...);
        case CurveEvalKind::CurvePolynomial: return TKernel<CurveEvalKind::CurvePolynomial>::Run(args...);
        case CurveEvalKind::CurveGeneric: return TKernel<CurveEvalKind::CurveGeneric>::Run(args...);
    }
}

// A function template cannot be passed to DispatchKind as a template argument, so each kernel is
// wrapped in a struct with a static Run. Its lvalue references fit the way DispatchKind passes its
// arguments, by name and without forwarding.
template<CurveEvalKind kKind>
struct AxisLimitRunner
{
    template<class... TArgs>
    static void Run(TArgs&... args) { AxisLimitKindKernel<kKind>(args...); }
};
template<CurveEvalKind kKind>
struct MagnitudeRunner
{
    template<class... TArgs>
    static void Run(TArgs&... args) { MagnitudeKindKernel<kKind>(args...); }
};
template<CurveEvalKind kKind>
struct DragRunner
{
    template<class... TArgs>
    static void Run(TArgs&... args) { DragKindKernel<kKind>(args...); }
};
}

void AxisLimitKernel(const AxisLimitCurves& curves, const CurveSpaceTransform* toModule, const CurveSpaceTransform* toSimulation,
    ParticleBuffer& buffer, size_t first, size_t end, const Lane4& k)
{
    using namespace clamp_kernel_detail;
    if (first >= end)
        return;
    const MinMaxCurve& x = *curves.axis[0];
    if (x.minMaxState != curves.axis[1]->minMaxState || x.minMaxState != curves.axis[2]->minMaxState)
    {
        // Each axis by its own kind, so no curve is read as a state it is not in.
        CurveGenericCaches caches[3];
        CurveEvalKind kinds[3];
        for (int a = 0; a < 3; ++a)
            kinds[a] = SelectCurveKind(CurveStateWord(*curves.axis[a]));
        AxisLimitLoop([&](int a, const Lane4& t, const Lane4& r) { return EvaluateCurveKind4(kinds[a], *curves.axis[a], t, r, caches[a]); },
            toModule, toSimulation, buffer, first, end, k);
        return;
    }
    // The three states are equal here, so one kind can serve all three curves and the loop can be
    // the one compiled for it.
    DispatchKind<AxisLimitRunner>(SelectGroupKind({curves.axis[0], curves.axis[1], curves.axis[2]}), curves, toModule, toSimulation, buffer,
        first, end, k);
}

void MagnitudeLimitKernel(const MinMaxCurve& magnitude, ParticleBuffer& buffer, size_t first, size_t end, const Lane4& k)
{
    if (first >= end)
        return;
    clamp_kernel_detail::DispatchKind<clamp_kernel_detail::MagnitudeRunner>(SelectCurveKind(CurveStateWord(magnitude)), magnitude, buffer, first,
        end, k);
}

void DragKernel(const DragSettings& settings, ParticleBuffer& buffer, size_t first, size_t end, const Lane4& dt)
{
    if (first >= end)
        return;
    clamp_kernel_detail::DispatchKind<clamp_kernel_detail::DragRunner>(SelectCurveKind(CurveStateWord(*settings.drag)), settings, buffer, first,
        end, dt);
}
