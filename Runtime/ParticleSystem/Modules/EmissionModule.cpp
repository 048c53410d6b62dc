/*
 * Works out how many particles to emit in a step from a rate over time, a rate over distance and
 * timed bursts. Both rate functions add fractional amounts to the remainder in EmissionState and
 * take whole particles out, so fractions carry over between calls. ScanBursts finds the bursts
 * that fire and EvaluateBurstCount sizes them. Random numbers come from the generator in the
 * state, so changing the number or order of draws changes later results.
 */
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Runtime/ParticleSystem/Modules/ParticleModuleTransfer.h"

namespace
{
float NextUnitFloat(RandomGenerator& random)
{
    return random.NextFloat();
}

// A float count truncated toward zero into an int, never negative and never beyond the int range.
int TruncateCount(float value)
{
    // The negated test also turns NaN into 0.
    if (!(value > 0.0f))
        return 0;
    // 2147483520 is the largest float below 2^31, so the cast cannot overflow.
    return value >= 2147483520.0f ? 2147483520 : (int)value;
}

int SaturatedCount(int64_t count)
{
    return static_cast<int>(std::clamp<int64_t>(count, 0, INT32_MAX));
}
}

void ClampRateCurve(MinMaxCurve& curve)
{
    ClampCurveScalars(curve, 0.0f, 10000000.0f);
}

// Draws from min up to but not including max; with min above max it counts down from min instead.
// For 2 and 5 the span is 3 and the result is 2, 3 or 4. Equal bounds return early, which avoids a
// modulo by zero and uses no draw.
int32_t RandomRangeInt(RandomGenerator& generator, int64_t min, int64_t max)
{
    if (min == max)
        return static_cast<int32_t>(min);
    const uint64_t span = static_cast<uint64_t>(min < max ? max - min : min - max);
    const uint64_t offset = static_cast<uint64_t>(generator.Next()) % span;
    return static_cast<int32_t>(min < max ? min + static_cast<int64_t>(offset) : min - static_cast<int64_t>(offset));
}

int ScanBursts(EmissionState& state, const ParticleSystemEmissionData& data, bool repeats, float duration, float from, float to)
{
    const float u = to / duration;
    int64_t count = 0;
    for (int i = 0; i < std::clamp(data.burstCount, 0, (int)ParticleSystemEmissionData::kMaxNumBursts); ++i)
    {
        const ParticleSystemEmissionBurst& burst = data.bursts[i];
        // The window includes from and excludes to, so a burst on the border of two adjoining
        // windows fires in just one of them.
        bool fires = from <= burst.time && burst.time < to;
        if (!fires && repeats && burst.cycleCount != 1 && burst.time < from)
        {
            // k0 and k1 measure the window's ends in repeat intervals since the burst's time; a
            // repeat fires when a whole number is crossed. With time 0, interval 0.5 and a window
            // from 0.9 to 1.1, they are 1.8 and 2.2, so it fires. A cycle count of 0 repeats
            // without limit.
            const float k0 = (from - burst.time) / burst.repeatInterval;
            if (burst.cycleCount == 0 || k0 < (float)(burst.cycleCount - 1))
            {
                const float k1 = (to - burst.time) / burst.repeatInterval;
                fires = std::trunc(k1) > std::trunc(k0);
            }
        }
        if (fires)
            count += EvaluateBurstCount(state, burst, u);
    }
    return SaturatedCount(count);
}

ParticleSystemEmissionBurst::ParticleSystemEmissionBurst(MemLabelId label)
    : countCurve(label)
{
    Reset();
}

void ParticleSystemEmissionBurst::Reset()
{
    time = 0.0f;
    MinMaxCurveReset(countCurve, kMinMaxStateConstant, 30.0f);
    cycleCount = 1;
    repeatInterval = 0.01f;
    probability = 1.0f;
}

ParticleSystemEmissionData::ParticleSystemEmissionData(MemLabelId label)
    : rateOverTime(label)
    , rateOverDistance(label)
    , bursts{ParticleSystemEmissionBurst(label), ParticleSystemEmissionBurst(label), ParticleSystemEmissionBurst(label),
          ParticleSystemEmissionBurst(label), ParticleSystemEmissionBurst(label), ParticleSystemEmissionBurst(label),
          ParticleSystemEmissionBurst(label), ParticleSystemEmissionBurst(label)}
{
    Reset();
}

void ParticleSystemEmissionData::Reset()
{
    MinMaxCurveReset(rateOverTime, kMinMaxStateConstant, 10.0f);
    MinMaxCurveReset(rateOverDistance, kMinMaxStateConstant, 0.0f);
    burstCount = 0;
    for (ParticleSystemEmissionBurst& burst : bursts)
        burst.Reset();
}

EmissionModule::EmissionModule(MemLabelId label)
    : emissionData(label)
{
    Reset();
}

void EmissionModule::Reset()
{
    enabled = true;
    emissionData.Reset();
}

int EmitRateOverTime(EmissionState& state, int& rateCount, const ParticleSystemEmissionData& data, float t0, float t1, float duration)
{
    const float r = NextUnitFloat(state.random);
    const float a = std::max(t0, 0.0f);
    const float b = std::max(t1, 0.0f);
    float amount = 0.0f;
    if (data.rateOverTime.scalar > 0.0f)
    {
        auto rate = [&](float u) { return std::max(MinMaxCurveEvaluate(data.rateOverTime, u, r), 0.0f); };
        // The rate is taken at the end of each interval, not integrated over it.
        if (b < a)
            amount = b * rate(b / duration) + (duration - a) * rate(1.0f);
        else
            amount = (b - a) * rate(b / duration);
    }
    int64_t bursts;
    // The tail window reaches slightly past the duration because its upper end is exclusive, and a
    // burst may sit exactly at the duration.
    if (b < a)
        bursts = int64_t{ScanBursts(state, data, true, duration, 0.0f, b)} + ScanBursts(state, data, false, duration, a, duration + 0.0001f);
    else
        bursts = ScanBursts(state, data, true, duration, a, b);
    // A remainder of 0.4 plus an amount of 1.3 emits one particle and keeps 0.7.
    state.remainder += amount;
    rateCount = TruncateCount(state.remainder);
    state.remainder -= (float)rateCount;
    // This is the share of the step between two particles; tiny amounts use 1 so that the division
    // cannot blow up.
    state.timePerParticle = amount >= 0.0001f ? 1.0f / amount : 1.0f;
    return SaturatedCount(rateCount + bursts);
}

int EmitRateOverDistance(EmissionState& state, const ParticleSystemEmissionData& data, const Vector3f& velocity, float t, float dt, float duration)
{
    // A zero rate returns before the draw, leaving the generator, remainder and spacing untouched.
    if (data.rateOverDistance.scalar == 0.0f)
        return 0;
    const float r = NextUnitFloat(state.random);
    const float rate = MinMaxCurveEvaluate(data.rateOverDistance, t / duration, r);
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
    const float amount = std::max(rate, 0.0f) * dt * speed;
    state.remainder += amount;
    const int count = TruncateCount(state.remainder);
    state.remainder -= (float)count;
    state.timePerParticle = amount >= 0.0001f ? 1.0f / amount : 1.0f;
    return count;
}

int EvaluateBurstCount(EmissionState& state, const ParticleSystemEmissionBurst& burst, float u)
{
    if (burst.probability == 0.0f)
        return 0;
    // Probability 0.25 passes for draws below 0.25; a probability of 1 passes without using a
    // draw.
    if (burst.probability < 1.0f && burst.probability <= NextUnitFloat(state.random))
        return 0;
    const MinMaxCurve& curve = burst.countCurve;
    if (curve.minMaxState == kMinMaxStateTwoConstants)
    {
        const int lo = TruncateCount(std::min(curve.minScalar, curve.scalar));
        const int hi = TruncateCount(std::max(curve.minScalar, curve.scalar));
        // The upper bound is exclusive, hence the + 1, done in 64 bits so that it cannot overflow.
        // Constants 3 and 5 give 3, 4 or 5.
        return RandomRangeInt(state.random, lo, int64_t{hi} + 1);
    }
    if (curve.minMaxState == kMinMaxStateConstant)
        return TruncateCount(curve.scalar);
    const float r = NextUnitFloat(state.random);
    return TruncateCount(MinMaxCurveEvaluate(curve, u, r));
}

// Keeps every burst slot, including those beyond burstCount, within the duration and its interval
// at 0.01 or more, since ScanBursts divides by that interval. The duration must not be negative,
// as the clamp needs ordered bounds.
void CheckEmissionBursts(EmissionModule& module, float duration)
{
    for (ParticleSystemEmissionBurst& burst : module.emissionData.bursts)
    {
        burst.time = std::clamp(burst.time, 0.0f, duration);
        burst.repeatInterval = std::max(burst.repeatInterval, 0.01f);
    }
}
