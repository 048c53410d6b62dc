/*
 * Adds curve-driven forces to particle velocities, four particles at a time. ForceKernel is the
 * entry point. It turns the runtime choice from ChooseForceKernel and the presence of a generator
 * into template arguments, and ForceLoop then does the work for either family. In each group the
 * blends are drawn first, the three axis curves are evaluated at the particles' age, and the
 * result goes through the matrix and is scaled by the time step. The choice must come from the
 * same curves that are passed to the kernel. A passed generator is shared state that moves on with
 * each group, so group order affects the results.
 */
#include "Runtime/ParticleSystem/Kernels/ForceKernels.h"

#include "Runtime/ParticleSystem/ParticleBuffer.h"

namespace force_kernel_detail
{
constexpr uint32_t kBlendMantissaMask = 0x7FFFFFu;
// One float step above 2^-23, so the largest masked value, 0x7FFFFF, multiplies and rounds to
// exactly 1. With 2^-23 itself the blend would stop just short of 1.
inline const float kBlendMantissaToUnit = std::bit_cast<float>(0x34000001u);

struct ForceBlends
{
    Lane4 r[3];
};

// The blends of the group at i, drawn whether or not the kind reads them.
template<bool kPerStep, bool kDraws>
ForceBlends DrawBlends(const ParticleBuffer& buffer, size_t i, RandomGenerator4* generator)
{
    ForceBlends b{};
    // The generator advances here even for kinds that ignore the blends, so its state after a step
    // does not depend on the curve kind.
    if constexpr (kPerStep)
    {
        for (Lane4& r : b.r)
            r = NextGeneratorBlend4(*generator);
    }
    else if constexpr (kDraws)
    {
        // The sequence restarts from the particle's own seed on every call, so a particle keeps
        // the same three blends from step to step.
        ParticleRandom4 sequence(UInt4::Load(buffer.randomSeed.data() + i), kForceRandomOffset);
        for (Lane4& r : b.r)
            r = sequence.Next();
    }
    return b;
}

template<bool kPerStep, bool kDraws, class TEvaluate>
void ForceLoop(TEvaluate&& evaluate, const CurveSpaceTransform& M, ParticleBuffer& buffer, size_t first, size_t end,
    const float dt[4], RandomGenerator4* generator)
{
    const Lane4 step = Lane4::Load(dt);
    float* v[3] = {buffer.velocity.x.data(), buffer.velocity.y.data(), buffer.velocity.z.data()};
    const float* age = buffer.lifePercent.data();
    ForEachParticleGroup(first, end, buffer.GetParticleCount(), [&](size_t i) {
        const Lane4 t = LoadParticleTime4(age, i);
        const ForceBlends b = DrawBlends<kPerStep, kDraws>(buffer, i, generator);
        // All three axes are evaluated before any velocity is written, because each output row
        // mixes all of them.
        Lane4 f[3];
        for (int a = 0; a < 3; ++a)
            f[a] = evaluate(a, t, b.r[a]);
        for (int row = 0; row < 3; ++row)
        {
            // M.m is indexed column first. With an identity matrix, a force of -10 on y and a step
            // of 0.02, y velocity changes by -0.2 and the others stay.
            const Lane4 pushed = (f[0] * Lane4::Broadcast(M.m[0][row]) + f[1] * Lane4::Broadcast(M.m[1][row])) + f[2] * Lane4::Broadcast(M.m[2][row]);
            (Lane4::Load(v[row] + i) + pushed * step).Store(v[row] + i);
        }
    });
}

template<CurveEvalKind kKind, bool kPerStep>
void ForceKindKernel(const ForceCurves& curves, const CurveSpaceTransform& M, ParticleBuffer& buffer, size_t first, size_t end, const float dt[4],
    RandomGenerator4* generator)
{
    // One cache per axis, since each axis reads a different curve. They live outside the loop and
    // are reused from group to group.
    CurveGenericCaches caches[3];
    auto evaluate = [&](int a, const Lane4& t, const Lane4& r) { return EvaluateCurve4<kKind>(*curves.axis[a], t, r, caches[a]); };
    ForceLoop<kPerStep, KindNeedsRandom(kKind)>(evaluate, M, buffer, first, end, dt, generator);
}

template<bool kPerStep>
void ForceFamily(CurveEvalKind kind, const ForceCurves& curves, const CurveSpaceTransform& M, ParticleBuffer& buffer, size_t first, size_t end,
    const float dt[4], RandomGenerator4* generator)
{
    // The kind is resolved once per call, so the particle loop holds no branch on it.
    switch (kind)
    {
        case CurveEvalKind::Constant: return ForceKindKernel<CurveEvalKind::Constant, kPerStep>(curves, M, buffer, first, end, dt, generator);
        case CurveEvalKind::TwoConstants:
            return ForceKindKernel<CurveEvalKind::TwoConstants, kPerStep>(curves, M, buffer, first, end, dt, generator);
        case CurveEvalKind::TwoCurvesPolynomial:
            return ForceKindKernel<CurveEvalKind::TwoCurvesPolynomial, kPerStep>(curves, M, buffer, first, end, dt, generator);
        case CurveEvalKind::CurvePolynomial:
            return ForceKindKernel<CurveEvalKind::CurvePolynomial, kPerStep>(curves, M, buffer, first, end, dt, generator);
        case CurveEvalKind::CurveGeneric:
            return ForceKindKernel<CurveEvalKind::CurveGeneric, kPerStep>(curves, M, buffer, first, end, dt, generator);
    }
}

// Curves in different states: each axis by its own kind, so no curve is read as a state it is not in.
template<bool kPerStep>
void ForceMixedKernel(const ForceCurves& curves, const CurveSpaceTransform& M, ParticleBuffer& buffer, size_t first, size_t end, const float dt[4],
    RandomGenerator4* generator)
{
    CurveGenericCaches caches[3];
    CurveEvalKind kinds[3];
    // The kinds are found once before the loop, and each axis then dispatches on its own.
    for (int a = 0; a < 3; ++a)
        kinds[a] = SelectCurveKind(CurveStateWord(*curves.axis[a]));
    auto evaluate = [&](int a, const Lane4& t, const Lane4& r) { return EvaluateCurveKind4(kinds[a], *curves.axis[a], t, r, caches[a]); };
    // Blends are requested unconditionally because one axis may need them while another does not.
    ForceLoop<kPerStep, true>(evaluate, M, buffer, first, end, dt, generator);
}
}

CurveSpaceTransform ModuleToSimulationMatrix(bool simulationIsWorld, bool moduleIsWorld, const Matrix4x4f& localToWorld,
    const Matrix4x4f& worldToLocal, const Vector3f& scale)
{
    const float s[3] = {scale.x, scale.y, scale.z};
    if (simulationIsWorld && !moduleIsWorld)
        return CurveSpaceFromMatrix(localToWorld);
    CurveSpaceTransform T = CurveSpaceIdentity();
    if (!simulationIsWorld && moduleIsWorld)
    {
        T = CurveSpaceFromMatrix(worldToLocal);
        // Scaling column c multiplies the input's component c, so the scale acts on the world
        // vector before world-to-local turns it.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                T.m[c][r] *= s[c];
    }
    else if (simulationIsWorld)
        for (int c = 0; c < 3; ++c)
            T.m[c][c] = s[c];
    return T;
}

Lane4 NextGeneratorBlend4(RandomGenerator4& random)
{
    Lane4 out;
    for (int i = 0; i < 4; ++i)
    {
        // An xorshift step per lane, each with its own state. This must read x before the shift
        // below overwrites it.
        const uint32_t s = random.x[i] ^ (random.x[i] << 11);
        random.x[i] = random.y[i];
        random.y[i] = random.z[i];
        random.z[i] = random.w[i];
        random.w[i] = random.w[i] ^ (random.w[i] >> 19) ^ s ^ (s >> 8);
        out[i] = static_cast<float>(random.w[i] & force_kernel_detail::kBlendMantissaMask) * force_kernel_detail::kBlendMantissaToUnit;
    }
    return out;
}

ForceKernelChoice ChooseForceKernel(const ForceCurves& curves)
{
    const MinMaxCurve& x = *curves.axis[0];
    // Comparing y and z with x is enough to show that all three states are equal.
    const bool mixed = x.minMaxState != curves.axis[1]->minMaxState || x.minMaxState != curves.axis[2]->minMaxState;
    return {SelectGroupKind({curves.axis[0], curves.axis[1], curves.axis[2]}), mixed};
}

void ForceKernel(const ForceKernelChoice& choice, const ForceCurves& curves, const CurveSpaceTransform& M, ParticleBuffer& buffer,
    size_t first, size_t end, const float dt[4], RandomGenerator4* perStep)
{
    using namespace force_kernel_detail;
    // An empty range returns before any draw, leaving the generator as it was.
    if (first >= end)
        return;
    // The shared kind is ignored here, as it would misread the axes whose state differs from x.
    if (choice.mixed)
    {
        if (perStep != nullptr)
            ForceMixedKernel<true>(curves, M, buffer, first, end, dt, perStep);
        else
            ForceMixedKernel<false>(curves, M, buffer, first, end, dt, nullptr);
        return;
    }
    if (perStep != nullptr)
        ForceFamily<true>(choice.kind, curves, M, buffer, first, end, dt, perStep);
    else
        ForceFamily<false>(choice.kind, curves, M, buffer, first, end, dt, nullptr);
}
