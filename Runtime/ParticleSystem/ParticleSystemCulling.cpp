/*
 * Takes a system out of the frame update while its renderer is unseen and settles how it returns.
 * Culling only sets a flag, notes the time and leaves the manager's active list; the real work
 * waits for the uncull, which compares the noted times with the current one. Catching up goes
 * through UpdateSystemNow, a complete update on the calling thread that first waits for the
 * system's jobs.
 */
#include "Runtime/ParticleSystem/ParticleSystemCulling.h"

#include <cmath>

#include "Runtime/ParticleSystem/ParticleCollisionPreparation.h"
#include "Runtime/ParticleSystem/ParticleSubEmitters.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/ParticleSystem/Shape/ShapeSystemEmission.h"

namespace
{
// For a looping system only the remainder within one loop is simulated: 12.5 seconds with a length
// of 5 gives 2.5. Without looping the full time stays.
double WithinLoop(const ParticleSystem& system, double seconds)
{
    const ParticleSystemReadOnlyState& ro = *system.readOnlyState;
    return ro.looping ? std::fmod(seconds, static_cast<double>(ro.lengthInSec)) : seconds;
}
}

void UpdateSystemNow(ParticleSystem& system, unsigned flags, float t, const ParticleFrameTimes& times)
{
    SyncParticleJobs(system, true);
    // A system that is not playing still goes through the passes, but with a step of 0.
    const float dt = system.state->playState == kParticleSystemPlaying ? t : 0.0f;
    RefreshTransformSnapshot(system);
    PreUpdate(system, times);
    {
        // An immediate update gathers what its passes read here, as the job's preparation does.
        ParticleUpdateContext context(&system, system.readOnlyState, system.state, dt);
        if (system.modules->sub.enabled)
            CompleteSubEmitterUpdates(system);
        PrepareParticleUpdateContext(context, system);
        {
            // The scope closes before the shape's source is released, so the context is active
            // only for the passes themselves.
            ActiveUpdateContextScope scope(system, context);
            UpdateSystem(system, dt, flags, times);
        }
        ShapeReleaseAfterUpdate(system);
    }
    // Stored last, so the next update measures the emitter's movement from where this one ended.
    system.state->previousPosition = system.state->localToWorld.GetPosition();
}

void MaybeCullParticleSystem(ParticleSystem& system, bool rendererInCullingScene, const ParticleFrameTimes& times)
{
    if (!rendererInCullingScene || system.state->isCulled)
        return;
    switch (system.readOnlyState->cullingMode)
    {
    case kNeverCull:
        return;
    case kCullLoopingOnly:
        if (!system.readOnlyState->looping)
            return;
        break;
    default:
        break;
    }
    CullParticleSystem(system, times);
}

void CullParticleSystem(ParticleSystem& system, const ParticleFrameTimes& times)
{
    if (!times.gamePlaying)
        return;
    system.state->isCulled = true;
    system.state->cullStartTime = times.now;
    if (ParticleSystemManager* manager = GetParticleSystemManagerPtr())
        manager->RemoveFromActiveList(system);
}

void UncullParticleSystem(ParticleSystem& system, const ParticleFrameTimes& times)
{
    ParticleSystemState& s = *system.state;
    if (!s.isCulled)
        return;
    // Asked while isCulled and cullStartTime still describe the culled period; the flag is cleared
    // right after.
    const bool dead = system.IsCulledAndDead(times.now);
    s.isCulled = false;
    if (s.playState != kParticleSystemPlaying)
        return;
    if (dead)
    {
        s.restartOnPlay = true;
        s.emissionStopped = true;
        s.emissionStopTime = times.now;
        system.Clear();
        return;
    }
    // Kept from before the catch-up, which switches emissionStopped itself; both values are put
    // back after Play.
    const bool emissionStopped = s.emissionStopped;
    const double emissionStopTime = s.emissionStopTime;
    if (system.readOnlyState->cullingMode == kCullAndCatchUp)
    {
        const double elapsed = times.now - s.cullStartTime;
        if (s.emissionStopTime > s.cullStartTime)
        {
            // Emission stopped while culled: emit up to the stop, then only age the rest.
            s.emissionStopped = false;
            // Culled at 10, stopped at 12 and seen at 15, a non-looping system emits for 2 seconds
            // and then ages for 3.
            const double first = WithinLoop(system, s.emissionStopTime - s.cullStartTime);
            UpdateSystemNow(system, kParticleUpdateFixedStep, static_cast<float>(first), times);
            s.emissionStopped = true;
            UpdateSystemNow(system, kParticleUpdateFixedStep, static_cast<float>(WithinLoop(system, elapsed - first)), times);
        }
        else if (elapsed > 0.0)
            UpdateSystemNow(system, kParticleUpdateFixedStep, static_cast<float>(WithinLoop(system, elapsed)), times);
    }
    // Cleared around Play so that the system resumes with its particles instead of restarting; the
    // setting then returns for later calls.
    const bool restart = s.restartOnPlay;
    s.restartOnPlay = false;
    system.Play(true);
    s.restartOnPlay = restart;
    s.emissionStopped = emissionStopped;
    s.emissionStopTime = emissionStopTime;
}
