/*
 * Connects managed particle calls to the native code by pairing managed names with small functions
 * that resolve their arguments, check them and pass the work on. Calls on a particle system go
 * through System(), which turns the managed reference into the native object and completes pending
 * jobs before particle data is read or changed. Pointer and array arguments are checked for null
 * after that and before they are read. They arrive untyped and are cast to native records such as
 * ScriptParticle, so the managed and native layouts of those records must agree.
 */
#include "Runtime/ParticleSystem/ParticleSystemBindings.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/ParticleSystem/EmitParams.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ParticleSystemCulling.h"
#include "Runtime/ParticleSystem/ParticleSystemEvents.h"
#include "Runtime/ParticleSystem/ParticleSystemModuleBindings.h"
#include "Runtime/ParticleSystem/ParticleSystemExplicitEmission.h"
#include "Runtime/ParticleSystem/ParticleSystemHierarchy.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemSimulate.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"

namespace
{
// The system with its pending update completed; the calls that change particles also wait for
// all shared particle work.
ParticleSystem& System(ScriptingObjectRef self, bool waitForAll = false)
{
    // The result is dereferenced at once, so this relies on RequireEngineObject not returning
    // null.
    ParticleSystem& system = *RequireEngineObject<ParticleSystem>(self);
    // Syncing comes before the reference is handed out, because callers go straight to state and
    // particle storage that a pending update may still be using.
    SyncParticleJobs(system, waitForAll);
    return system;
}

// System() syncs the system named by self; withChildren is passed on, so reaching the children is
// up to the hierarchy function.
void ParticleSystem_Play(ScriptingObjectRef self, bool withChildren) { PlayHierarchy(System(self), withChildren); }
void ParticleSystem_Pause(ScriptingObjectRef self, bool withChildren) { PauseHierarchy(System(self), withChildren); }
void ParticleSystem_Stop(ScriptingObjectRef self, bool withChildren, int32_t behavior) { StopHierarchy(System(self), withChildren, behavior); }
void ParticleSystem_Clear(ScriptingObjectRef self, bool withChildren) { ClearHierarchy(System(self), withChildren); }
bool ParticleSystem_IsAlive(ScriptingObjectRef self, bool withChildren) { return IsAliveHierarchy(System(self), withChildren); }
bool ParticleSystem_get_isPlaying(ScriptingObjectRef self) { return System(self).IsPlaying(); }
// The managed side expects a 32-bit count, hence the narrowing from size_t.
int32_t ParticleSystem_get_particleCount(ScriptingObjectRef self) { return static_cast<int32_t>(System(self).GetParticleCount()); }
void ParticleSystem_set_time(ScriptingObjectRef self, float value) { System(self).SetTime(value); }
void ParticleSystem_Emit_Internal(ScriptingObjectRef self, int32_t count) { EmitParticlesNow(System(self), count); }

// Folds the two switches into one flag word: fixedTimeStep true with restart false gives
// kSimulateFixedStep alone. Waits for shared particle work because simulating rewrites particles.
void ParticleSystem_Simulate(ScriptingObjectRef self, float t, bool withChildren, bool restart, bool fixedTimeStep)
{
    const unsigned flags = (fixedTimeStep ? kSimulateFixedStep : 0u) | (restart ? kSimulateRestart : 0u);
    // SimulateHierarchy takes withChildren before the time, the reverse of the managed parameter
    // order.
    SimulateHierarchy(System(self, true), withChildren, t, flags);
}

// emitParams points to a struct passed by address, and EmitWithParams receives it as a reference,
// so null has to be refused here. The system is resolved first, so a bad self is reported ahead of
// a null argument.
void ParticleSystem_Emit_Injected(ScriptingObjectRef self, const void* emitParams, int32_t count)
{
    ParticleSystem& system = System(self, true);
    if (emitParams == nullptr)
        RaiseSystemException("ArgumentNullException", "emitParams");
    // Reached with a valid pointer only if RaiseSystemException does not return; the other null
    // checks here depend on that too.
    EmitWithParams(system, *static_cast<const EmitParams*>(emitParams), count);
}

// Takes a whole ScriptParticle instead of EmitParams and a count.
void ParticleSystem_Internal_EmitOld(ScriptingObjectRef self, const void* particle)
{
    ParticleSystem& system = System(self, true);
    if (particle == nullptr)
        RaiseSystemException("ArgumentNullException", "particle");
    EmitOld(system, *static_cast<const ScriptParticle*>(particle));
}

// Copies particles into a managed array and returns how many records were written.
// ScriptParticleReadCount settles the number from the live count, the array length, size and
// offset; a negative answer is raised as a bad offset.
int32_t ParticleSystem_GetParticles(ScriptingObjectRef self, ScriptingArrayPtr particles, int32_t size, int32_t offset)
{
    ParticleSystem& system = System(self);
    if (particles == nullptr)
        RaiseSystemException("ArgumentNullException", "particles");
    // Lengths are widened to 64 bits before the count is worked out, so large values are not cut
    // off on the way in.
    const int64_t n = ScriptParticleReadCount(static_cast<int64_t>(system.GetParticleCount()),
        static_cast<int64_t>(GetScriptingArrayLength(particles)), size, offset);
    if (n < 0)
        RaiseSystemException("ArgumentOutOfRangeException", "offset");
    // Leaves before asking for the address of element 0, which an empty array does not have.
    if (n == 0)
        return 0;
    auto* records = static_cast<ScriptParticle*>(ScriptingArrayElementAddress(particles, 0, sizeof(ScriptParticle)));
    // records stays at element 0 and offset travels as its own argument; adding it to the pointer
    // as well would apply it twice. The cast of offset to size_t comes after negative counts have
    // been refused.
    ReadScriptParticles(system, records, static_cast<size_t>(n), static_cast<size_t>(offset));
    return static_cast<int32_t>(n);
}

// Waits for shared particle work, since it replaces particle data. Unlike GetParticles, a count of
// 0 does not return early.
void ParticleSystem_SetParticles(ScriptingObjectRef self, ScriptingArrayPtr particles, int32_t size, int32_t offset)
{
    ParticleSystem& system = System(self, true);
    if (particles == nullptr)
        RaiseSystemException("ArgumentNullException", "particles");
    const int64_t n = ScriptParticleWriteCount(static_cast<int64_t>(system.GetParticleCount()),
        static_cast<int64_t>(GetScriptingArrayLength(particles)), size, offset);
    if (n < 0)
        RaiseSystemException("ArgumentOutOfRangeException", "offset");
    // With n at 0 the array may have no element 0, so a null pointer goes along instead;
    // SetScriptParticles must not read records in that case.
    const auto* records = n > 0 ? static_cast<const ScriptParticle*>(ScriptingArrayElementAddress(particles, 0, sizeof(ScriptParticle))) : nullptr;
    SetScriptParticles(system, records, n, offset);
}

// The start size scaled by the size modules that are on (x alone), as drawn.
float ParticleSystem_GetParticleCurrentSize(ScriptingObjectRef self, const void* particle)
{
    const ParticleSystem& system = System(self);
    if (particle == nullptr)
        RaiseSystemException("ArgumentNullException", "particle");
    const ScriptParticle& record = *static_cast<const ScriptParticle*>(particle);
    // The evaluators work on three axes in place, so all three are loaded although x alone is
    // returned.
    float size[3] = {record.size.x, record.size.y, record.size.z};
    if (system.modules->size.enabled)
        SizeModuleEvaluateParticle(system.modules->size, record, false, size);
    // Runs on the result of the size module, so the factors multiply: a start size of 2 with
    // factors 0.5 and 3 gives 3.
    if (system.modules->sizeBySpeed.enabled)
        SizeBySpeedModuleEvaluateParticle(system.modules->sizeBySpeed, record, false, size);
    return size[0];
}

// The start colour tinted by the colour and colour-by-speed modules that are on, as drawn.
void ParticleSystem_GetParticleCurrentColor_Injected(ScriptingObjectRef self, const void* particle, void* result)
{
    const ParticleSystem& system = System(self);
    if (particle == nullptr || result == nullptr)
        RaiseSystemException("ArgumentNullException", "particle");
    const ScriptParticle& record = *static_cast<const ScriptParticle*>(particle);
    ColorRGBA32 color(record.color);
    if (system.modules->color.enabled)
        ColorModuleEvaluateParticle(system.modules->color, record, color);
    // Tints the colour that the colour module has already changed, not the start colour.
    if (system.modules->colorBySpeed.enabled)
        ColorBySpeedModuleApplyToParticleColor(system.modules->colorBySpeed, record, color);
    // result is an untyped address, so the packed colour is copied as bytes; the caller must
    // provide room for sizeof(color.rgba).
    std::memcpy(result, &color.rgba, sizeof(color.rgba));
}

// Gives the size of the system's whole collision event list, not the share of one GameObject.
int32_t ParticleSystemExtensionsImpl_GetSafeCollisionEventSize(ScriptingObjectRef system)
{
    return static_cast<int32_t>(System(system).particles->collisionEvents.size());
}

// Fills the array with the events for one GameObject, matched by instance ID, and returns the
// count from GetCollisionEventsForGameObject. The array's length limits the write.
int32_t ParticleSystemExtensionsImpl_GetCollisionEventsDeprecated(ScriptingObjectRef system, ScriptingObjectRef gameObject, ScriptingArrayPtr events)
{
    ParticleSystem& native = System(system);
    auto* target = RequireEngineObjectArgument<GameObject>(gameObject, "go");
    if (events == nullptr)
        RaiseSystemException("ArgumentNullException", "collisionEvents");
    const size_t length = GetScriptingArrayLength(events);
    if (length == 0)
        return 0;
    auto* out = static_cast<ParticleCollisionEvent*>(ScriptingArrayElementAddress(events, 0, sizeof(ParticleCollisionEvent)));
    // The capacity parameter is an int, so a longer array is reported as INT32_MAX entries.
    return GetCollisionEventsForGameObject(*native.particles, target->GetInstanceID(), out, static_cast<int>(std::min<size_t>(length, INT32_MAX)));
}

// An ID of 0 means no collider and skips the lookup. An ID that no longer resolves to an object
// also gives a null reference.
ScriptingObjectRef ParticleCollisionEvent_InstanceIDToColliderComponent(int32_t instanceID)
{
    Object* collider = instanceID != 0 ? InstanceIdToObject(instanceID) : nullptr;
    return collider != nullptr ? WrapperForObject(collider) : nullptr;
}

// Works on the renderer component, so it does not go through System() and syncs no particle jobs.
int32_t ParticleSystemRenderer_Internal_GetMeshCount(ScriptingObjectRef self)
{
    auto* renderer = RequireEngineObject<ParticleSystemRenderer>(self);
    return renderer->GetMeshCount();
}
}

// The strings are the lookup keys of the managed declarations: renaming a managed method or
// changing its parameters needs the matching change here. Names ending in _Injected take structs,
// and return them, through pointers.
void RegisterParticleSystemBindings()
{
    RegisterInternalCall("OrvanEngine.ParticleSystem::Play", &ParticleSystem_Play);
    RegisterInternalCall("OrvanEngine.ParticleSystem::Pause", &ParticleSystem_Pause);
    RegisterInternalCall("OrvanEngine.ParticleSystem::Stop", &ParticleSystem_Stop);
    RegisterInternalCall("OrvanEngine.ParticleSystem::Clear", &ParticleSystem_Clear);
    RegisterInternalCall("OrvanEngine.ParticleSystem::IsAlive", &ParticleSystem_IsAlive);
    RegisterInternalCall("OrvanEngine.ParticleSystem::Simulate", &ParticleSystem_Simulate);
    RegisterInternalCall("OrvanEngine.ParticleSystem::get_isPlaying", &ParticleSystem_get_isPlaying);
    RegisterInternalCall("OrvanEngine.ParticleSystem::get_particleCount", &ParticleSystem_get_particleCount);
    RegisterInternalCall("OrvanEngine.ParticleSystem::set_time", &ParticleSystem_set_time);
    RegisterInternalCall("OrvanEngine.ParticleSystem::Emit_Internal", &ParticleSystem_Emit_Internal);
    RegisterInternalCall("OrvanEngine.ParticleSystem::Emit_Injected", &ParticleSystem_Emit_Injected);
    RegisterInternalCall("OrvanEngine.ParticleSystem::Internal_EmitOld", &ParticleSystem_Internal_EmitOld);
    RegisterInternalCall("OrvanEngine.ParticleSystem::GetParticles", &ParticleSystem_GetParticles);
    RegisterInternalCall("OrvanEngine.ParticleSystem::SetParticles", &ParticleSystem_SetParticles);
    RegisterInternalCall("OrvanEngine.ParticleSystem::GetParticleCurrentSize", &ParticleSystem_GetParticleCurrentSize);
    RegisterInternalCall("OrvanEngine.ParticleSystem::GetParticleCurrentColor_Injected", &ParticleSystem_GetParticleCurrentColor_Injected);
    RegisterInternalCall("OrvanEngine.ParticleSystemExtensionsImpl::GetSafeCollisionEventSize", &ParticleSystemExtensionsImpl_GetSafeCollisionEventSize);
    RegisterInternalCall("OrvanEngine.ParticleSystemExtensionsImpl::GetCollisionEventsDeprecated", &ParticleSystemExtensionsImpl_GetCollisionEventsDeprecated);
    RegisterInternalCall("OrvanEngine.ParticleCollisionEvent::InstanceIDToColliderComponent", &ParticleCollisionEvent_InstanceIDToColliderComponent);
    RegisterInternalCall("OrvanEngine.ParticleSystemRenderer::Internal_GetMeshCount", &ParticleSystemRenderer_Internal_GetMeshCount);
    // The module bindings are added in the same pass, so callers need just this one function.
    RegisterParticleSystemModuleBindings();
}
