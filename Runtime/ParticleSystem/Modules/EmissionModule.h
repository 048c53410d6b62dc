#pragma once
// The emission module counts the particles of each update step: a rate over time, a rate over
// the emitter's travelled distance, and up to eight bursts at times of the cycle that may repeat
// and fire with a probability. The particle system turns the counts into particles.
#include <cstdint>

#include "Runtime/Math/Random.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleSystemEmissionBurst : public IParticleSystemProperties
{
public:
    explicit ParticleSystemEmissionBurst(MemLabelId label);
    // time 0, count Constant 30, one cycle, interval 0.01, probability 1.
    void Reset() override;

    static const char* GetTypeString() { return "ParticleSystemEmissionBurst"; }
    // Layout 2, each field clamped after it; older data gives "minCount" / "maxCount".
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    float time = 0.0f;
    MinMaxCurve countCurve;
    int32_t cycleCount = 1;
    float repeatInterval = 0.01f;
    float probability = 1.0f;
};

class ParticleSystemEmissionData : public IParticleSystemProperties
{
public:
    enum { kMaxNumBursts = 8 };

    explicit ParticleSystemEmissionData(MemLabelId label);
    // rateOverTime Constant 10, rateOverDistance Constant 0, no bursts in use, each slot reset.
    void Reset() override;

    MinMaxCurve rateOverTime;
    MinMaxCurve rateOverDistance;
    int32_t burstCount = 0;
    ParticleSystemEmissionBurst bursts[kMaxNumBursts];
};

// Carried from step to step by the particle system: the fractional particle count, the time per
// rate particle of the last step, and the generator of the emission draws.
struct EmissionState
{
    float timePerParticle = 0.0f;
    float remainder = 0.0f;
    RandomGenerator random;

    EmissionState() { random.Seed(0); }
};

class EmissionModule : public ParticleSystemModule
{
public:
    explicit EmissionModule(MemLabelId label);
    // Enabled, then the data's defaults.
    void Reset() override;

    static const char* GetTypeString() { return "EmissionModule"; }
    // Layout 4: the two rates, the burst count and the bursts in use; older data converted.
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    ParticleSystemEmissionData emissionData;
};

// Rate scalars into [0, 10000000] (a NaN becomes 0), the polynomial form rebuilt. After every
// transfer of a rate and in the rate setters.
void ClampRateCurve(MinMaxCurve& curve);
// min < max: min + (next mod (max - min)); max < min: min - (next mod (min - max)); equal: min
// without a draw. 64-bit bounds, so a range ending one past the int range is fine.
int32_t RandomRangeInt(RandomGenerator& generator, int64_t min, int64_t max);
// The bursts in use whose time, or (with repeats) a repeat of it, lies in [from, to), each at
// most once; their counts at normalised time to / duration, summed up to the int range.
int ScanBursts(EmissionState& state, const ParticleSystemEmissionData& data, bool repeats, float duration, float from, float to);

// Particles for the step from t0 to t1 (seconds into a cycle of the given duration), rate and
// bursts together; rateCount gets the rate part alone.
int EmitRateOverTime(EmissionState& state, int& rateCount, const ParticleSystemEmissionData& data, float t0, float t1, float duration);
int EmitRateOverDistance(EmissionState& state, const ParticleSystemEmissionData& data, const Vector3f& velocity, float t, float dt, float duration);
// The count of one firing of a burst at normalised time u.
int EvaluateBurstCount(EmissionState& state, const ParticleSystemEmissionBurst& burst, float u);
// Burst times within [0, duration], repeat intervals at least 0.01.
void CheckEmissionBursts(EmissionModule& module, float duration);
