/*
 * Runs the noise module's per-step work outside the noise kernels. An update first advances the
 * scroll offset, then picks a job launcher from the noise dimensions, the octave count and the
 * axis mode. The range helpers cut a particle range into job records that share the module, the
 * buffer and the system's random values. The size step is separate and reads the impulse channel,
 * so it has to follow the noise jobs that fill that channel.
 */
#include "Runtime/ParticleSystem/Modules/NoiseModule.h"

#include <algorithm>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ParticleSystem/Kernels/NoiseJobs.h"
#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"

namespace noise_module_detail
{
// A straight line from −1 at time 0 to 1 at time 1: the remap that changes nothing.
void ResetRemapCurve(MinMaxCurve& curve)
{
    // Both keys get slope 2, the rise from −1 to 1 over a time of 1, so the cubic between them is
    // exactly straight: time 0.25 gives −0.5.
    MinMaxCurveReset(curve, kMinMaxStateCurve, 1.0f);
    Keyframe start(0.0f, -1.0f), end(1.0f, 1.0f);
    start.inSlope = start.outSlope = 2.0f;
    end.inSlope = end.outSlope = 2.0f;
    AnimationCurve& keys = MinMaxCurveGetOrCreateCurve(curve)->curve;
    const Keyframe both[2] = {start, end};
    keys.Assign(both, 2);
    // The keys were assigned directly, so the polynomial bit must be brought up to date with them.
    MinMaxCurveRefreshPolynomialBit(curve);
}

void PostDimensionsError()
{
    LogEntry entry;
    entry.message = kNoiseDimensionsMessage;
    entry.mode = kError;
    PostLogEntry(&entry);
}

// The curve kind is a template argument, so the loop has no branch on it and loads time and random
// values only for the kinds that use them. Particles are handled four at a time.
template<CurveEvalKind kKind>
void NoiseSizeKernel(const MinMaxCurve& amount, ParticleBuffer& buffer, bool fromCurrent, size_t first, size_t end)
{
    CurveGenericCaches caches;
    // Without 3D size only x is read and written; y and z stay as they are.
    const int axes = buffer.uses3DSize ? 3 : 1;
    const ParticleVectorChannel& base = fromCurrent ? buffer.currentSize : buffer.size;
    const float* from[3] = {base.x.data(), base.y.data(), base.z.data()};
    float* to[3] = {buffer.currentSize.x.data(), buffer.currentSize.y.data(), buffer.currentSize.z.data()};
    const float* impulse[3] = {buffer.noiseCurrent.x.data(), buffer.noiseCurrent.y.data(), buffer.noiseCurrent.z.data()};
    ForEachParticleGroup(first, end, buffer.GetParticleCount(), [&](size_t i) {
        Lane4 t = Lane4::Broadcast(0.0f), r = Lane4::Broadcast(0.0f);
        if constexpr (KindNeedsTime(kKind))
            t = LoadParticleTime4(buffer.lifePercent.data(), i);
        // The draw depends only on the particle's seed and a fixed offset, so with an unchanged
        // seed a particle keeps its place between the two curves from step to step.
        if constexpr (KindNeedsRandom(kKind))
            r = ParticleRandomFirst4(UInt4::Load(buffer.randomSeed.data() + i), kNoiseSizeRandomOffset);
        const Lane4 half = Lane4::Broadcast(0.5f) * EvaluateCurve4<kKind>(amount, t, r, caches);
        for (int a = 0; a < axes; ++a)
        {
            // With an amount of 1, an impulse of 0.6 gives a factor of 1.3. An impulse of −3 would
            // give −0.5 and is raised to 0, so the factor cannot flip a size's sign.
            const Lane4 factor = ParticleMax4(Lane4::Broadcast(1.0f) + half * Lane4::Load(impulse[a] + i), 0.0f);
            (Lane4::Load(from[a] + i) * factor).Store(to[a] + i);
        }
    });
}
}

NoiseModule::NoiseModule(MemLabelId label)
    : strength(label)
    , strengthY(label)
    , strengthZ(label)
    , scrollSpeed(label)
    , remap(label)
    , remapY(label)
    , remapZ(label)
    , positionAmount(label)
    , rotationAmount(label)
    , sizeAmount(label)
{
    ResetModuleCurves({&strength, &strengthY, &strengthZ, &scrollSpeed, &remap, &remapY, &remapZ, &positionAmount, &rotationAmount, &sizeAmount});
    // A virtual call in a constructor resolves to this class's own version, so a derived class
    // would have to apply its own defaults.
    Reset();
}

void NoiseModule::Reset()
{
    enabled = false;
    ResetModuleCurves({&strength, &strengthY, &strengthZ, &positionAmount});
    // These three start at 0, so a freshly reset module does not scroll its field, and the size
    // step returns early on the zero scalar.
    ResetModuleCurves({&scrollSpeed, &rotationAmount, &sizeAmount}, 0.0f);
    frequency = 0.5f;
    separateAxes = false;
    damping = true;
    octaves = 1;
    octaveMultiplier = 0.5f;
    octaveScale = 2.0f;
    quality = 2;
    for (MinMaxCurve* curve : {&remap, &remapY, &remapZ})
        noise_module_detail::ResetRemapCurve(*curve);
    remapEnabled = false;
    scrollOffset = 0.0f;
}

void NoiseModuleResetScroll(NoiseModule& module)
{
    module.scrollOffset = 0.0f;
}

// These are the same three draws NoiseJobForRange stores unscaled in its record, so a change to
// the seed or the draw order must be made in both.
void NoiseSampleOffsets(uint32_t randomSeed, float offsets[3])
{
    for (int i = 0; i < 3; ++i)
        offsets[i] = ParticleRandomReference(randomSeed, 0u, i) * 100.0f;
}

NoiseJobSplit SplitNoiseRange(size_t first, size_t end)
{
    // An empty range would make count 0 and the slice division below a division by zero.
    if (end <= first)
        return {0, 0};
    const size_t n = end - first;
    const size_t count = (n + kNoiseJobParticles - 1) / kNoiseJobParticles;
    // The even share is rounded up to a multiple of 4. For 1100 particles count is 3, the share
    // 367 and the slice 368, giving jobs of 368, 368 and 364. Since 500 is itself a multiple of 4,
    // rounding cannot push a slice past the limit.
    const size_t slice = (((n + count - 1) / count) + 3) & ~size_t(3);
    return {count, slice};
}

// The record keeps the addresses of the module and the buffer, so both must outlive every job made
// from it; the step values are passed by value.
NoiseJob NoiseJobForRange(const NoiseModule& module, const ParticleSystemReadOnlyState& ro, ParticleBuffer& buffer, size_t first, size_t end,
    const float dt[4])
{
    // The first three values of the seed's own sequence, drawn once for every job of the block.
    const uint32_t seed = static_cast<uint32_t>(ro.randomSeed);
    return NoiseJob{&module, &buffer, first, end,
        {ParticleRandomReference(seed, 0u, 0), ParticleRandomReference(seed, 0u, 1), ParticleRandomReference(seed, 0u, 2), 0.0f},
        {dt[0], dt[1], dt[2], dt[3]}};
}

NoiseJob NoiseJobSlice(const NoiseJob& whole, const NoiseJobSplit& split, size_t j)
{
    NoiseJob job = whole;
    // Both ends are clipped to the whole range. With slices of 368 over [0, 1100), job 2 starts at
    // 736 and ends at 1100 instead of 1104; an index past the last job gives an empty range.
    job.first = std::min<uint64_t>(whole.first + j * split.slice, whole.end);
    job.end = std::min<uint64_t>(job.first + split.slice, whole.end);
    return job;
}

void NoiseModuleUpdate(NoiseModule& module, const ParticleSystemReadOnlyState& ro, ParticleBuffer& buffer, size_t first, size_t end,
    const float dt[4], bool regularStep, float loopTime)
{
    using namespace noise_module_detail;
    // Other steps still run the noise, but with the scroll offset where it was.
    if (regularStep)
    {
        // Scroll speed over the system's normalised time; the random states read their max (r = 1).
        const float tn = loopTime / ro.lengthInSec;
        // The offset accumulates speed times step: a constant speed of 2 with a step of 0.02 adds
        // 0.04.
        module.scrollOffset += dt[0] * EvaluateCurveReference(SelectCurveKind(CurveStateWord(module.scrollSpeed)), module.scrollSpeed, tn, 1.0f);
    }
    // Transfer clamps quality, but the field is public and can be set directly; a value outside 0
    // to 2 must not reach the launcher choice. The scroll has already advanced by then.
    if (module.quality < 0 || module.quality > 2)
    {
        PostDimensionsError();
        return;
    }
    GetNoiseJobLauncher(NoiseJobKind(module.quality, module.octaves >= 2, module.separateAxes))(module, buffer, ro, first, end, dt);
}

void NoiseModuleUpdateSize(const NoiseModule& module, ParticleBuffer& buffer, bool sizeAlreadyWritten, size_t first, size_t end)
{
    using namespace noise_module_detail;
    // An early return leaves the current size channel as it was; the base size is not copied into
    // it.
    if (first >= end || module.sizeAmount.scalar == 0.0f || !buffer.usesNoiseCurrent || !buffer.usesCurrentSize)
        return;
    const MinMaxCurve& amount = module.sizeAmount;
    // The kind is resolved once per range, not once per particle.
    switch (SelectCurveKind(CurveStateWord(amount)))
    {
        case CurveEvalKind::Constant: return NoiseSizeKernel<CurveEvalKind::Constant>(amount, buffer, sizeAlreadyWritten, first, end);
        case CurveEvalKind::TwoConstants: return NoiseSizeKernel<CurveEvalKind::TwoConstants>(amount, buffer, sizeAlreadyWritten, first, end);
        case CurveEvalKind::TwoCurvesPolynomial:
            return NoiseSizeKernel<CurveEvalKind::TwoCurvesPolynomial>(amount, buffer, sizeAlreadyWritten, first, end);
        case CurveEvalKind::CurvePolynomial: return NoiseSizeKernel<CurveEvalKind::CurvePolynomial>(amount, buffer, sizeAlreadyWritten, first, end);
        case CurveEvalKind::CurveGeneric: return NoiseSizeKernel<CurveEvalKind::CurveGeneric>(amount, buffer, sizeAlreadyWritten, first, end);
    }
}
