#include "Runtime/ParticleSystem/ParticleSystemHierarchy.h"

#include <algorithm>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSubEmitters.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemExplicitEmission.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemPasses.h"
#include "Runtime/ParticleSystem/ParticleSystemSimulate.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/ParticleSystem/Shape/ShapeSystemEmission.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// f(system) for the system at each visited Transform; f returns false to end the walk.
template<class F>
bool Walk(Transform* transform, bool withChildren, F& f)
{
    if (transform == nullptr)
        return true;
    GameObject* gameObject = transform->GetGameObjectPtr();
    if (gameObject != nullptr)
        if (ParticleSystem* system = gameObject->QueryComponent<ParticleSystem>())
            if (!f(*system))
                return false;
    if (!withChildren)
        return true;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (!Walk(transform->GetChild(i), true, f))
            return false;
    return true;
}

// Every system the walk reaches has its pending update completed first.
template<class F>
bool WalkFrom(ParticleSystem& system, bool withChildren, F operation)
{
    auto f = [&operation](ParticleSystem& s) {
        SyncParticleJobs(s, true);
        return operation(s);
    };
    GameObject* gameObject = system.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? dynamic_object_cast<Transform>(gameObject->GetTransformComponent()) : nullptr;
    if (transform == nullptr)
        return f(system);
    return Walk(transform, withChildren, f);
}
}

void PlayHierarchy(ParticleSystem& system, bool withChildren)
{
    WalkFrom(system, withChildren, [](ParticleSystem& s) { s.Play(true); return true; });
}

void StopHierarchy(ParticleSystem& system, bool withChildren, int stopBehavior)
{
    // StopEmittingAndClear is 0, StopEmitting 1.
    const bool keep = stopBehavior == 1;
    WalkFrom(system, withChildren, [keep](ParticleSystem& s) { s.Stop(keep); return true; });
}

void PauseHierarchy(ParticleSystem& system, bool withChildren)
{
    WalkFrom(system, withChildren, [](ParticleSystem& s) { s.Pause(); return true; });
}

void ClearHierarchy(ParticleSystem& system, bool withChildren)
{
    WalkFrom(system, withChildren, [](ParticleSystem& s) { s.Clear(); return true; });
}

void SimulateHierarchy(ParticleSystem& system, bool withChildren, float t, unsigned flags)
{
    const ParticleFrameTimes times = GatherParticleFrameTimes();
    WalkFrom(system, withChildren, [&](ParticleSystem& s) { Simulate(s, flags, t, times); return true; });
}

bool IsAliveHierarchy(ParticleSystem& system, bool withChildren)
{
    bool alive = false;
    WalkFrom(system, withChildren, [&alive](ParticleSystem& s) { alive = s.IsAlive(); return !alive; });
    return alive;
}

void EmitParticlesNow(ParticleSystem& system, int count)
{
    SyncParticleJobs(system, true);
    if (count <= 0)
        return;
    ParticleSystemState& state = *system.state;
    EnsurePlayingForEmit(system);
    EnsureParticleChannels(system);
    // A scripted emission is a call of its own: its sub-emitters are gathered for it, on this (the
    // main) thread, and released when it returns.
    ScriptedCallContext call(system);
    state.proceduralInvalid = true;
    // The particles start where the emitter is now; the next update still sees the transform of
    // the previous frame.
    const Matrix4x4f localToWorld = state.localToWorld;
    const Matrix4x4f worldToLocal = state.worldToLocal;
    const Matrix4x4f emitterToSimulation = state.emitterToSimulation;
    const Vector3f emitterScale = state.emitterScale;
    const Vector3f particleScale = state.particleScale;
    RefreshTransformSnapshot(system);
    // A mesh, skinned-mesh or sprite shape emits from data taken for this call only.
    ShapePrepareForUpdate(system, &call.Get());
    const size_t before = system.GetParticleCount();
    EmitParticles(system, 0, static_cast<size_t>(count), state.time, 0.0f, 0.0f);
    // A step sizes its particles after its passes; these have had none, so they are sized here,
    // from the group the first of them joined.
    if (!SizeNeededDuringSimulation(system))
        ParticleSystemSizePass(system, before & ~size_t(3), system.GetParticleCount());
    state.localToWorld = localToWorld;
    state.worldToLocal = worldToLocal;
    state.emitterToSimulation = emitterToSimulation;
    state.emitterScale = emitterScale;
    state.particleScale = particleScale;
    ShapeReleaseAfterUpdate(system);
    UpdateBounds(system);
}

int64_t ScriptParticleReadCount(int64_t count, int64_t arrayLength, int64_t size, int64_t offset)
{
    // A negative offset would read before the particles.
    if (offset < 0)
        return -1;
    if (offset >= count)
        return 0;
    int64_t n = size < 0 ? arrayLength : size;
    if (count < offset + n)
        n = count - offset;
    return std::max<int64_t>(std::min(n, arrayLength), 0);
}

int64_t ScriptParticleWriteCount(int64_t count, int64_t arrayLength, int64_t size, int64_t offset)
{
    // An offset past the live particles would turn the gap into particles nobody wrote.
    if (offset < 0 || offset > count)
        return -1;
    return std::max<int64_t>(size < 0 ? arrayLength : std::min(size, arrayLength), 0);
}

void SetScriptParticles(ParticleSystem& system, const ScriptParticle* records, int64_t n, int64_t offset)
{
    WriteScriptParticles(system, records, static_cast<size_t>(std::max<int64_t>(n, 0)), static_cast<size_t>(std::max<int64_t>(offset, 0)));
}
