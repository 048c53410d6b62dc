#include "Runtime/ParticleSystem/ParticleSystemBounds.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"

namespace
{
constexpr size_t kMaxReservedParticles = 50000;
constexpr float kEmptyBoundsHalfSize = 0.00001f;

// Min and max of one channel; a plain loop the compiler vectorises.
void ChannelRange(const float* values, size_t count, float& low, float& high)
{
    float lo = low, hi = high;
    for (size_t i = 0; i < count; ++i)
    {
        lo = std::min(lo, values[i]);
        hi = std::max(hi, values[i]);
    }
    low = lo;
    high = hi;
}
}

FloatRange MinMaxCurveRange(const MinMaxCurve& curve)
{
    switch (curve.minMaxState)
    {
    case kMinMaxStateConstant:
        return FloatRange{std::min(0.0f, curve.scalar), std::max(0.0f, curve.scalar)};
    case kMinMaxStateTwoConstants:
        return FloatRange{std::min(curve.minScalar, curve.scalar), std::max(curve.minScalar, curve.scalar)};
    default:
        break;
    }
    FloatRange range{INFINITY, -INFINITY};
    if (curve.maxCurve != nullptr)
        AnimationCurveValueRange(curve.maxCurve->curve, range);
    if (curve.minMaxState == kMinMaxStateTwoCurves && curve.minCurve != nullptr)
        AnimationCurveValueRange(curve.minCurve->curve, range);
    const float a = range.min * curve.scalar, b = range.max * curve.scalar;
    return FloatRange{std::min(a, b), std::max(a, b)};
}

size_t EstimateMaxParticles(const ParticleSystem& system)
{
    const ParticleSystemModules& modules = *system.modules;
    const ParticleSystemEmissionData& emission = modules.emission.emissionData;
    const float life = MinMaxCurveRange(modules.initial.startLifetime).max;
    const float rate = MinMaxCurveRange(emission.rateOverTime).max + MinMaxCurveRange(emission.rateOverDistance).max;
    const double continuous = std::ceil(static_cast<double>(life) * static_cast<double>(rate));
    size_t total = continuous > 0.0 ? static_cast<size_t>(std::min(continuous, 1e9)) : 0;

    const int burstCount = std::clamp<int>(emission.burstCount, 0, ParticleSystemEmissionData::kMaxNumBursts);
    int64_t bursts = 0;
    if (burstCount > 0)
    {
        const float end = emission.bursts[0].time + life;
        for (int i = 0; i < burstCount && emission.bursts[i].time <= end; ++i)
        {
            const float count = emission.bursts[i].countCurve.scalar;
            if (count > 0.0f)
                bursts += static_cast<int64_t>(std::min(count, 1e9f));
        }
    }
    return total + static_cast<size_t>(bursts);
}

void ReserveExpectedParticles(ParticleSystem& system)
{
    size_t n = std::min(EstimateMaxParticles(system), kMaxReservedParticles);
    if (system.readOnlyState->ringBufferMode == kRingBufferOff)
        n = std::min(n, static_cast<size_t>(std::max(system.modules->initial.maxNumParticles, 0)));
    const size_t rounded = (n + 31) / 32 * 32;
    if (rounded > system.particles->GetCapacity())
        system.particles->Reserve(rounded);
}

void UpdateBounds(ParticleSystem& system)
{
    ParticleSystemState& state = *system.state;
    const ParticleBuffer& buffer = *system.particles;
    const size_t count = buffer.GetParticleCount();
    const bool worldSpace = system.readOnlyState->moveWithTransform == 1;
    if (count == 0)
    {
        const Vector3f center = worldSpace ? state.localToWorld.GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
        const Vector3f half(kEmptyBoundsHalfSize, kEmptyBoundsHalfSize, kEmptyBoundsHalfSize);
        state.boundsMin = center - half;
        state.boundsMax = center + half;
        return;
    }
    Vector3f low(INFINITY, INFINITY, INFINITY), high(-INFINITY, -INFINITY, -INFINITY);
    ChannelRange(buffer.position.x.data(), count, low.x, high.x);
    ChannelRange(buffer.position.y.data(), count, low.y, high.y);
    ChannelRange(buffer.position.z.data(), count, low.z, high.z);

    // Size margin: the largest start size (or explicitly supplied size), as a half diagonal.
    const InitialModule& initial = system.modules->initial;
    float margin = MinMaxCurveRange(initial.startSize).max;
    if (initial.size3D)
        margin = std::max({margin, MinMaxCurveRange(initial.startSizeY).max, MinMaxCurveRange(initial.startSizeZ).max});
    margin = std::max(margin, state.maxExplicitParticleSize) * 0.71f;
    if (worldSpace)
        margin *= std::max({state.particleScale.x, state.particleScale.y, state.particleScale.z});
    const Vector3f grow(margin, margin, margin);
    state.boundsMin = low - grow;
    state.boundsMax = high + grow;
}
