/*
 * Turns three force curves into particle motion, either one step at a time through a kernel chosen
 * for the curves or in one go from integrals over each particle's age. Both ways take their matrix
 * from ForceSpace, which keeps them in the same simulation space. The stepwise way may advance the
 * module's generator, while the integrated way draws from the particles' own seeds and takes a
 * const module. The bounds come from the curve ranges alone and read no particle.
 */
#include "Runtime/ParticleSystem/Modules/ForceModule.h"

#include <algorithm>

#include "Runtime/Geometry/BoxUtility.h"
#include "Runtime/ParticleSystem/Kernels/ForceKernels.h"
#include "Runtime/ParticleSystem/Kernels/ParticleCurveIntegrals.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

namespace force_module_detail
{
CurveSpaceTransform ForceSpace(const ForceModule& module, const ParticleSystemReadOnlyState& ro, const ParticleSystemState& state)
{
    // A moveWithTransform of exactly 1 sets the first flag; other values are treated alike.
    return ModuleToSimulationMatrix(ro.moveWithTransform == 1, module.inWorldSpace, state.localToWorld, state.worldToLocal, state.emitterScale);
}
}

ForceModule::ForceModule(MemLabelId label) : x(label), y(label), z(label)
{
    ResetModuleCurves({&x, &y, &z});
    // Reset leaves the generator alone, so its lanes get their first state here.
    SeedModuleLanesWithZero(random);
    Reset();
}

void ForceModule::Reset()
{
    enabled = false;
    inWorldSpace = false;
    randomizePerFrame = false;
    ResetModuleCurves({&x, &y, &z}, 0.0f);
}

void ForceModuleResetSeed(ForceModule& module, uint32_t randomSeed)
{
    SeedRandomGenerator4(module.random, randomSeed);
}

void ForceModuleUpdate(ForceModule& module, const ParticleSystemReadOnlyState& ro, const ParticleSystemState& state, ParticleBuffer& buffer,
    size_t first, size_t end, const float dt[4])
{
    if (first >= end)
        return;
    const ForceCurves curves = {{&module.x, &module.y, &module.z}};
    const CurveSpaceTransform M = force_module_detail::ForceSpace(module, ro, state);
    // The generator is handed over only for blends drawn anew each step; null stands for blends
    // fixed per particle.
    ForceKernel(ChooseForceKernel(curves), curves, M, buffer, first, end, dt, module.randomizePerFrame ? &module.random : nullptr);
}

void ForceModuleApplyIntegrated(const ForceModule& module, const ParticleSystemReadOnlyState& ro, const ParticleSystemState& state,
    ParticleBuffer& buffer)
{
    const size_t count = buffer.GetParticleCount();
    if (count == 0)
        return;
    const CurveSpaceTransform M = force_module_detail::ForceSpace(module, ro, state);
    // Each axis by its own state (see CurveAgeIntegral): a y or z in another state than x is never
    // read as x's.
    const CurveAgeIntegral integrals[3] = {CurveAgeIntegral(module.x), CurveAgeIntegral(module.y), CurveAgeIntegral(module.z)};
    float* v[3] = {buffer.velocity.x.data(), buffer.velocity.y.data(), buffer.velocity.z.data()};
    float* p[3] = {buffer.position.x.data(), buffer.position.y.data(), buffer.position.z.data()};
    // Groups of four are loaded and stored whole: with 6 particles the second group covers lanes 4
    // to 7, so the channels need storage up to the next multiple of four.
    for (size_t i = 0; i < count; i += 4)
    {
        const Lane4 u = LoadParticleTime4(buffer.lifePercent.data(), i);
        // The curves run over normalised age, so one integration over time brings a factor L and
        // two bring L². For a constant force of 2, a lifetime of 5 and u = 0.5, the integrals 1
        // and 0.25 become 5 and 6.25, as 2 × 2.5 and ½ × 2 × 2.5² do.
        const Lane4 L = RcpRefined4(Lane4::Load(buffer.startLifetimeReciprocal.data() + i));
        ParticleRandom4 sequence(UInt4::Load(buffer.randomSeed.data() + i), kForceRandomOffset);
        Lane4 once[3], twice[3];
        for (int a = 0; a < 3; ++a)
        {
            // Every axis takes its draw even if its curve ignores it, so y and z keep their random
            // values when x changes state.
            const Lane4 r = sequence.Next();
            once[a] = integrals[a].Once(u, r) * L;
            twice[a] = integrals[a].Twice(u, r) * (L * L);
        }
        for (int row = 0; row < 3; ++row)
        {
            // The first index of M.m is the column, so c0, c1 and c2 weigh the x, y and z forces
            // for this output row. No translation is added.
            const Lane4 c0 = Lane4::Broadcast(M.m[0][row]), c1 = Lane4::Broadcast(M.m[1][row]), c2 = Lane4::Broadcast(M.m[2][row]);
            (Lane4::Load(v[row] + i) + ((once[0] * c0 + once[1] * c1) + once[2] * c2)).Store(v[row] + i);
            (Lane4::Load(p[row] + i) + ((twice[0] * c0 + twice[1] * c1) + twice[2] * c2)).Store(p[row] + i);
        }
    }
}

void ForceModuleGetDisplacementBounds(const ForceModule& module, MinMaxBox& box, const Matrix4x4f& worldToLocal, float T)
{
    const float T2 = T * T;
    // Every range reaches 0: a particle's displacement starts there, so a one-signed force must
    // not move the box off the emission point.
    FloatRange ranges[3] = {MinMaxCurveRange(module.x), MinMaxCurveRange(module.y), MinMaxCurveRange(module.z)};
    // A force range of 2 to 5 becomes 0 to 5, which at T = 2 gives a box from 0 to 20.
    for (FloatRange& range : ranges)
    {
        range.min = std::min(range.min, 0.0f);
        range.max = std::max(range.max, 0.0f);
    }
    const MinMaxBox scaled(Vector3f(ranges[0].min * T2, ranges[1].min * T2, ranges[2].min * T2),
        Vector3f(ranges[0].max * T2, ranges[1].max * T2, ranges[2].max * T2));
    // A local force already lies in the axes of the box, so worldToLocal plays no part.
    if (!module.inWorldSpace)
    {
        box = scaled;
        return;
    }
    // A displacement is a direction and a length: the emitter's place must not move it.
    Matrix4x4f turn = worldToLocal;
    turn.Get(0, 3) = turn.Get(1, 3) = turn.Get(2, 3) = 0.0f;
    TransformAABBCorners(scaled, turn, box);
}
