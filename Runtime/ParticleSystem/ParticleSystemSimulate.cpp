/*
 * Advances a particle system by a given time in one call, either onward from its present state or
 * from a restart. On a restart Simulate clears and replays the system, spends the start delay, and
 * lets ComputeSimulationWindow set the playback time and emission remainder before UpdateSystemNow
 * steps the window. That order matters, because the update continues from both values in the
 * shared ParticleSystemState.
 */
#include "Runtime/ParticleSystem/ParticleSystemSimulate.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemCulling.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSubEmitters.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"

namespace
{
// The run found nothing that could still be alive: the system ends empty and no longer emits.
void ClearAsFinished(ParticleSystem& system)
{
    ParticleSystemState& s = *system.state;
    s.restartOnPlay = true;
    s.emissionStopped = true;
    s.emissionStopTime = ParticleSystemNow();
    system.Clear();
}

// Takes the start delay out of t while the playback has not begun.
float ConsumeStartDelay(ParticleSystemState& s, float t)
{
    // A playback time other than 0 means the delay is already behind, so t passes unchanged. With
    // a delay of 2, t = 3 leaves no delay and returns 1, while t = 1 leaves a delay of 1 and
    // returns 0.
    if (s.time != 0.0f)
        return t;
    const float delay = std::max(s.startDelayRemaining, 0.0f);
    s.startDelayRemaining = std::max(delay - t, 0.0f);
    return std::max(t - delay, 0.0f);
}
}

namespace
{
// Walks the sub-emitters depth first, adding each child's longest start lifetime to base: base 3,
// a child of 2 and a grandchild of 1 give 5, then 6. The path holds only the ancestors of the
// current call, so a child shared by two parents counts under both. Without children the result is
// 0, not base, so the caller still has to compare it with its own lifetime.
float ChainLifetimeFrom(const ParticleSystem& system, float base, dynamic_array<const ParticleSystem*>& path)
{
    dynamic_array<ParticleSystem*> children(kMemTempAlloc);
    CollectSubEmitterSystems(system, children);
    float longest = 0.0f;
    path.push_back(&system);
    for (const ParticleSystem* child : children)
    {
        // A system that feeds itself through others adds its lifetime once.
        if (std::find(path.begin(), path.end(), child) != path.end())
            continue;
        const float h = base + MinMaxCurveRange(child->modules->initial.startLifetime).max;
        longest = std::max(longest, std::max(h, ChainLifetimeFrom(*child, h, path)));
    }
    path.pop_back();
    return longest;
}
}

float SubEmitterChainLifetime(const ParticleSystem& system, float base)
{
    dynamic_array<const ParticleSystem*> path(kMemTempAlloc);
    return ChainLifetimeFrom(system, base, path);
}

SimulationWindow ComputeSimulationWindow(ParticleSystem& system, float x, float fixedStep)
{
    const ParticleSystemReadOnlyState& ro = *system.readOnlyState;
    ParticleSystemState& s = *system.state;
    const ParticleSystemModules& m = *system.modules;
    // Without a fixed step the bookkeeping below could never advance.
    if (!(fixedStep > 0.0f))
        fixedStep = 0.02f;
    const float life = MinMaxCurveRange(m.initial.startLifetime).max;
    const float d = ro.lengthInSec;
    if (!ro.looping && life + d < x)
        return {};
    const float subLife = m.sub.enabled ? SubEmitterChainLifetime(system, life) : 0.0f;
    const float longest = std::max(life, subLife);
    const float rem = std::fmod(x, fixedStep);
    // The part of x that fills no whole step goes to the window. With x = 10.05, a step of 0.1 and
    // longest = 3, rem is about 0.05, skip 7 and window 3.05.
    float skip = x - longest - rem;
    float window = rem + longest;
    if (!ro.prewarm)
    {
        // Without prewarm nothing exists before time 0: x = 1 with longest = 3 gives skip 0 and
        // window 1.
        skip = std::max(skip, 0.0f);
        window = std::min(window, x);
    }
    SimulationWindow result;
    // UpdateSystem multiplies by simulationSpeed, so at speed 2 a window of 3 becomes 1.5 here.
    // The floor keeps a speed of 0 from dividing by zero.
    result.length = window / std::max(ro.simulationSpeed, 0.001f);
    const float sign = skip < 0.0f ? -1.0f : 1.0f;
    const float span = std::fabs(skip);
    // A start before time 0 moves forward by whole loops. With d = 5, a skip of -3 becomes 2, so
    // the 3 s window ends on the loop boundary at 5.
    if (skip < 0.0f)
        skip += d * std::ceil(-skip / d);
    const float end = span + skip;
    s.time = std::fmod(skip, d);
    // The loop below ends only while adding a step still changes the float; at a million seconds a
    // step of 0.02 is lost in rounding. The negated comparisons also catch NaN.
    if (!(fixedStep + end > end) || !(fixedStep + skip > skip))
    {
        ErrorStringObject("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value.",
            system.GetInstanceID());
        return {};
    }
    // The skipped span creates nothing; it only carries the fraction of a particle on.
    EmissionState bookkeeping;
    bookkeeping.random.Seed(static_cast<uint32_t>(ro.randomSeed));
    const ParticleSystemEmissionData& data = m.emission.emissionData;
    while (skip + 0.0001f < end)
    {
        const float previous = skip;
        skip += fixedStep;
        if (!m.emission.enabled)
            continue;
        EmitRateOverDistance(bookkeeping, data, Vector3f(0.0f, 0.0f, 0.0f), std::fmod(previous, d), fixedStep, d);
        int rateCount = 0;
        EmitRateOverTime(bookkeeping, rateCount, data, std::fmod(previous, d), std::fmod(skip, d), d);
    }
    const float u = bookkeeping.remainder;
    // A start before time 0 takes the complement: u = 0.3 becomes 0.7001, against 0.3001 for a
    // forward skip.
    s.emissionState.remainder = (sign > 0.0f ? u : 1.0f - u) + 0.0001f;
    result.ok = true;
    return result;
}

void Simulate(ParticleSystem& system, unsigned flags, float t, const ParticleFrameTimes& times)
{
    ParticleSystemState& s = *system.state;
    const ParticleSystemReadOnlyState& ro = *system.readOnlyState;
    const unsigned stepFlags = (flags & kSimulateFixedStep) != 0 ? kParticleUpdateFixedStep : 0u;
    if ((flags & kSimulateRestart) == 0)
    {
        s.playState = kParticleSystemPlaying;
        UpdateSystemNow(system, stepFlags, t, times);
    }
    else
    {
        system.Reseed();
        ClearAsFinished(system);
        system.Play(false);
        // A looping system given a time first gets the window for time 0, which has a length only
        // with prewarm, and then steps all of t on top.
        const bool fillOnly = t != 0.0f && ro.looping;
        float startT = 0.0f;
        if (!fillOnly)
        {
            const bool delayed = s.time == 0.0f;
            startT = ConsumeStartDelay(s, t);
            if (delayed)
            {
                // The delay is spent here; the first step must not draw it again.
                s.firstUpdatePending = false;
                // The first-update branch of UpdateSystem, now skipped, would have set this; a
                // stale position would show up as emitter velocity.
                s.previousPosition = s.localToWorld.GetPosition();
            }
        }
        const SimulationWindow window = ComputeSimulationWindow(system, startT, times.fixedDeltaTime);
        // Both a run past the last death and one too long for float steps end here, before the
        // Pause below.
        if (!window.ok)
        {
            ClearAsFinished(system);
            RefreshSubEmitterBounds(system);
            return;
        }
        // The procedural path ages recorded emissions instead of stepping particles; invalidated
        // data, as after a load, falls back to stepping.
        const unsigned procedural = s.isProcedural && !s.proceduralInvalid ? kParticleUpdateProcedural : 0u;
        UpdateSystemNow(system, stepFlags | procedural, window.length, times);
        if (fillOnly)
            UpdateSystemNow(system, stepFlags, t, times);
    }
    system.Pause();
    RefreshSubEmitterBounds(system);
}

void Prewarm(ParticleSystem& system)
{
    const ParticleSystemReadOnlyState& ro = *system.readOnlyState;
    if (ro.prewarm && ro.looping)
        Simulate(system, kSimulateFixedStep | kSimulateRestart, 0.0f, GatherParticleFrameTimes());
}
