#include "Runtime/ParticleSystem/ParticleSystemHierarchy.h"

#include <algorithm>

#include "Runtime/Core/DynamicArray.h"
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
#include "Runtime/ParticleSystem/ParticleSystemTransformInterest.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/ParticleSystem/Shape/ShapeSystemEmission.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// What a walk does at each system it reaches. onSubEmitter runs on each sub-emitter of a system
// with its module on; onSystem on the system itself, told whether a system met earlier emits into
// it (visited), in which case most walks leave it to that system. Either returns false to end the
// walk.
struct WalkActions
{
    bool (*onSubEmitter)(ParticleSystem& subEmitter, void* context) = nullptr;
    bool (*onSystem)(ParticleSystem& system, bool visited, void* context) = nullptr;
    void* context = nullptr;
    // The system is tested before its sub-emitters, visited or not (the is-alive walk).
    bool systemFirst = false;
};

using VisitedList = dynamic_array<ParticleSystem*>;

bool Contains(const VisitedList& list, const ParticleSystem* system)
{
    return std::find(list.begin(), list.end(), system) != list.end();
}

bool VisitSubEmitters(ParticleSystem& system, VisitedList& visited, const WalkActions& actions)
{
    if (!system.modules->sub.enabled)
        return true;
    dynamic_array<ParticleSystem*> subEmitters(kMemTempAlloc);
    CollectSubEmitterSystems(system, subEmitters);
    for (ParticleSystem* subEmitter : subEmitters)
    {
        if (!Contains(visited, subEmitter))
            visited.push_back(subEmitter);
        if (actions.onSubEmitter == nullptr)
            continue;
        SyncParticleJobs(*subEmitter, true);
        if (!actions.onSubEmitter(*subEmitter, actions.context))
            return false;
    }
    return true;
}

bool VisitSystem(ParticleSystem& system, VisitedList& visited, const WalkActions& actions)
{
    // Every system the walk reaches has its pending update completed first.
    SyncParticleJobs(system, true);
    if (actions.systemFirst)
        return actions.onSystem(system, Contains(visited, &system), actions.context) && VisitSubEmitters(system, visited, actions);
    if (!VisitSubEmitters(system, visited, actions))
        return false;
    return actions.onSystem(system, Contains(visited, &system), actions.context);
}

bool Walk(Transform* transform, bool withChildren, VisitedList& visited, const WalkActions& actions)
{
    if (transform == nullptr)
        return true;
    GameObject* gameObject = transform->GetGameObjectPtr();
    if (gameObject != nullptr)
        if (ParticleSystem* system = gameObject->QueryComponent<ParticleSystem>())
            if (!VisitSystem(*system, visited, actions))
                return false;
    if (!withChildren)
        return true;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (!Walk(transform->GetChild(i), true, visited, actions))
            return false;
    return true;
}

// The walk from the system's Transform; the visited list carries the sub-emitters met so far, so
// a sub-emitter that also sits below its emitter is driven once, by the emitter.
void WalkFrom(ParticleSystem& system, bool withChildren, const WalkActions& actions)
{
    VisitedList visited(kMemTempAlloc);
    visited.reserve(32);
    GameObject* gameObject = system.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? dynamic_object_cast<Transform>(gameObject->GetTransformComponent()) : nullptr;
    if (transform == nullptr)
        VisitSystem(system, visited, actions);
    else
        Walk(transform, withChildren, visited, actions);
}

bool IsActive(ParticleSystem& system)
{
    const GameObject* gameObject = system.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}
}

void PlayHierarchy(ParticleSystem& system, bool withChildren)
{
    WalkActions actions;
    actions.onSystem = [](ParticleSystem& s, bool visited, void*) {
        if (!IsActive(s))
            return true;
        if (!visited)
            s.Play(true);
        else
        {
            // Its emitter plays it; it only follows its Transform from now on.
            RefreshTransformSnapshot(s);
            SetParticleTransformInterests(s, true);
        }
        return true;
    };
    WalkFrom(system, withChildren, actions);
}

void StopHierarchy(ParticleSystem& system, bool withChildren, int stopBehavior)
{
    // StopEmittingAndClear is 0, StopEmitting 1. Sub-emitters are cleared with their emitter, and
    // left alone when it keeps its particles, which still feed them.
    bool keep = stopBehavior == 1;
    WalkActions actions;
    actions.context = &keep;
    actions.onSubEmitter = [](ParticleSystem& s, void* context) {
        if (!*static_cast<bool*>(context))
            s.Stop(false);
        return true;
    };
    actions.onSystem = [](ParticleSystem& s, bool visited, void* context) {
        if (!visited)
            s.Stop(*static_cast<bool*>(context));
        return true;
    };
    WalkFrom(system, withChildren, actions);
}

namespace
{
// The same operation on the sub-emitters and on the systems the walk drives itself.
template<void (ParticleSystem::*Operation)()>
void WalkWithOneOperation(ParticleSystem& system, bool withChildren)
{
    WalkActions actions;
    actions.onSubEmitter = [](ParticleSystem& s, void*) {
        (s.*Operation)();
        return true;
    };
    actions.onSystem = [](ParticleSystem& s, bool visited, void*) {
        if (!visited)
            (s.*Operation)();
        return true;
    };
    WalkFrom(system, withChildren, actions);
}
}

void PauseHierarchy(ParticleSystem& system, bool withChildren)
{
    WalkWithOneOperation<&ParticleSystem::Pause>(system, withChildren);
}

void ClearHierarchy(ParticleSystem& system, bool withChildren)
{
    WalkWithOneOperation<&ParticleSystem::Clear>(system, withChildren);
}

void SimulateHierarchy(ParticleSystem& system, bool withChildren, float t, unsigned flags)
{
    struct Call
    {
        ParticleFrameTimes times;
        float t;
        unsigned flags;
    } call{GatherParticleFrameTimes(), t, flags};
    WalkActions actions;
    actions.context = &call;
    // A restart clears the sub-emitters and sets them at time 0; they are simulated further only
    // through what their emitter hands them.
    actions.onSubEmitter = [](ParticleSystem& s, void* context) {
        const Call& c = *static_cast<const Call*>(context);
        if ((c.flags & kSimulateRestart) != 0)
            Simulate(s, c.flags, 0.0f, c.times);
        return true;
    };
    actions.onSystem = [](ParticleSystem& s, bool visited, void* context) {
        const Call& c = *static_cast<const Call*>(context);
        if (!visited)
            Simulate(s, c.flags, c.t, c.times);
        return true;
    };
    WalkFrom(system, withChildren, actions);
}

bool IsAliveHierarchy(ParticleSystem& system, bool withChildren)
{
    bool alive = false;
    WalkActions actions;
    actions.context = &alive;
    actions.systemFirst = true;
    actions.onSubEmitter = [](ParticleSystem& s, void* context) { return !(*static_cast<bool*>(context) = s.IsAlive()); };
    actions.onSystem = [](ParticleSystem& s, bool, void* context) { return !(*static_cast<bool*>(context) = s.IsAlive()); };
    WalkFrom(system, withChildren, actions);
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
