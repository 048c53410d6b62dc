#include "Runtime/ParticleSystem/ParticleCollisionPreparation.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Runtime/Dynamics/IPhysics.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Jobs/JobScheduleBatch.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Physics2D/IPhysics2D.h"
#include "Runtime/Physics2D/PhysicsParticles2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/ParticleSystem/Geometry/ParticleGeometryJobs.h"
#include "Runtime/ParticleSystem/Shape/ShapeSystemEmission.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSubEmitters.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemEvents.h"
#include "Runtime/ParticleSystem/ParticleSystemExplicitEmission.h"
#include "Runtime/ParticleSystem/ParticleSystemFastForward.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemCulling.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemPasses.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystemTransformInterest.h"
#include "Runtime/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr float kMinimumStep = 0.00001f;
constexpr float kMinimumDeltaForVelocity = 0.0001f;

// Backlogs over 10 s are eaten in steps of up to 1 s, over 5 s of up to 0.2 s, so a long pause
// costs a bounded number of steps.
float ChooseStepLength(float acc, float previous, float step, float duration)
{
    if (acc > 10.0f)
        return previous > 1.0f ? previous : std::min(duration, 1.0f);
    if (acc > 5.0f)
        return previous > 0.2f ? previous : std::min(duration, 0.2f);
    return std::min(acc, step);
}

void RunStopAction(ParticleSystem& system, const ParticleFrameTimes& times)
{
    const int32_t action = system.readOnlyState->stopAction;
    if (system.modules->lights.enabled)
        system.modules->lights.RecycleLights();
    if (action == kNoStopAction || system.state->isSubEmitterOfActive || !times.gamePlaying)
        return;
    GameObject* gameObject = system.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    switch (action)
    {
    case kDeactivateOnStop:
        gameObject->SetActive(false);
        break;
    case kDestroyOnStop:
        DestroyObjectDelayed(gameObject, -100.0f);
        break;
    case kNotifyOnStop:
    {
        // A handler may not destroy objects at once while the sweep's stopped systems still wait
        // for their own actions.
        const int previous = SetRestrictedCallbackFlags(GetRestrictedCallbackFlags() | kNoImmediateDestruction);
        MessageData data;
        SendMessageToComponents(*gameObject, kOnParticleSystemStopped, data);
        SetRestrictedCallbackFlags(previous);
        break;
    }
    default:
        ErrorString("Unexpected ParticleSystemStopAction");
        break;
    }
}
}

void RefreshTransformSnapshot(ParticleSystem& system)
{
    GameObject* gameObject = system.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? dynamic_object_cast<Transform>(gameObject->GetTransformComponent()) : nullptr;
    if (transform == nullptr)
        return;
    ParticleSystemState& state = *system.state;
    const ParticleSystemReadOnlyState& ro = *system.readOnlyState;
    const Quaternionf rotation = Normalize(transform->GetRotation());
    switch (ro.scalingMode)
    {
    case 0: // ScaleHierarchy
        state.localToWorld = transform->GetLocalToWorldMatrix();
        state.emitterScale = Vector3f(1.0f, 1.0f, 1.0f);
        state.particleScale = transform->GetLossyScale();
        break;
    case 1: // ScaleLocal: ancestors move the emitter but do not scale it
        state.localToWorld.SetTRS(transform->GetPosition(), rotation, transform->GetLocalScale());
        state.emitterScale = Vector3f(1.0f, 1.0f, 1.0f);
        state.particleScale = transform->GetLocalScale();
        break;
    default: // ScaleShapeOnly
        state.localToWorld.SetTR(transform->GetPosition(), rotation);
        state.emitterScale = transform->GetLossyScale();
        state.particleScale = Vector3f(1.0f, 1.0f, 1.0f);
        break;
    }
    state.emitterToSimulation = state.localToWorld;
    if (ro.moveWithTransform == 2)
    {
        Transform* space = dynamic_object_cast<Transform>(ResolvePPtrInstanceID(ro.moveWithCustomTransform, 0));
        if (space != nullptr)
        {
            Matrix4x4f toSpace;
            const Matrix4x4f spaceMatrix = space->GetLocalToWorldMatrix();
            if (spaceMatrix.InvertFull(toSpace))
            {
                state.emitterToSimulation = toSpace;
                state.emitterToSimulation.MultiplyInPlace(state.localToWorld);
                state.localToWorld = spaceMatrix;
            }
        }
    }
    if (!state.localToWorld.InvertFull(state.worldToLocal))
        state.worldToLocal = kParticleIdentityMatrix;
}

namespace
{
// The body whose motion the emitter inherits: the nearest 3D Rigidbody on the emitter's GameObject or an ancestor
// (when the 3D physics module runs), else the nearest Rigidbody2D.
struct NearestParticleBody
{
    const Orvan::Component* body3D = nullptr;
    Rigidbody2D* body2D = nullptr;
};

NearestParticleBody FindNearestBody(ParticleSystem& system, const IPhysics* physics)
{
    NearestParticleBody found;
    GameObject* gameObject = system.GetGameObjectPtr();
    Transform* start = gameObject != nullptr ? dynamic_object_cast<Transform>(gameObject->GetTransformComponent()) : nullptr;
    if (physics != nullptr)
        for (Transform* t = start; t != nullptr; t = t->GetParent())
            if (GameObject* owner = t->GetGameObjectPtr())
                if ((found.body3D = owner->QueryComponentByType(GetClassType(kClassRow_Rigidbody))) != nullptr)
                    return found;
    for (Transform* t = start; t != nullptr; t = t->GetParent())
        if (GameObject* owner = t->GetGameObjectPtr())
            if ((found.body2D = owner->QueryComponent<Rigidbody2D>()) != nullptr)
                return found;
    return found;
}
}

void PreUpdate(ParticleSystem& system, const ParticleFrameTimes& times)
{
    EnsureParticleChannels(system);
    RefreshBoundsRendererInputs(system);
    ParticleSystemState& state = *system.state;
    if (!times.gamePlaying || !system.readOnlyState->useRigidbodyForVelocity)
        return;
    const IPhysics* physics = GetPhysicsInterface();
    const NearestParticleBody nearest = FindNearestBody(system, physics);
    const Orvan::Component* body = nearest.body3D != nullptr ? nearest.body3D : static_cast<const Orvan::Component*>(nearest.body2D);
    const bool kinematic = nearest.body3D != nullptr ? physics->IsBodyKinematic(*nearest.body3D)
                                                     : nearest.body2D != nullptr && PhysicsParticles2D::IsKinematic(nearest.body2D);
    if (body == nullptr || kinematic)
    {
        state.hasRigidbody = false;
        return;
    }
    if (nearest.body3D != nullptr)
        state.rigidbodyVelocity = physics->GetBodyVelocity(*nearest.body3D);
    else
    {
        const Vector2f velocity = PhysicsParticles2D::GetBodyVelocity(nearest.body2D);
        state.rigidbodyVelocity = Vector3f(velocity.x, velocity.y, 0.0f);
    }
    Transform* bodyTransform = body->GetGameObject().GetTransformPtr<Transform>();
    const Vector3f position = bodyTransform != nullptr ? bodyTransform->GetPosition() : state.rigidbodyPosition;
    state.previousRigidbodyPosition = state.firstUpdatePending || !state.hasRigidbody ? position : state.rigidbodyPosition;
    state.rigidbodyPosition = position;
    state.hasRigidbody = true;
}

ParticleFrameTimes GatherParticleFrameTimes()
{
    ParticleFrameTimes times;
    times.gamePlaying = IsGamePlaying();
    // The clock Stop and the culled-lifetime test read too.
    times.now = ParticleSystemNow();
    if (const TimeManager* time = GetTimeManagerPtr())
    {
        times.deltaTime = time->GetDeltaTime();
        times.unscaledDeltaTime = time->GetUnscaledDeltaTime();
        times.fixedDeltaTime = time->GetFixedDeltaTime();
        times.unscaledFixedDeltaTime = time->GetFixedDeltaTime();
        times.maximumParticleTimestep = time->GetMaximumParticleTimestep();
    }
    if (QualitySettings* quality = GetQualitySettingsPtr())
        if (const QualitySetting* level = quality->GetCurrentSetting())
            times.particleRaycastBudget = level->particleRaycastBudget;
    return times;
}

float GetStepDeltaTime(bool useFixedStep, bool unscaled, float dt, const ParticleFrameTimes& times)
{
    if (useFixedStep)
        return times.gamePlaying ? (unscaled ? times.unscaledFixedDeltaTime : times.fixedDeltaTime) : 0.02f;
    const float maxStep = times.maximumParticleTimestep;
    if (maxStep > 0.0f && dt > maxStep)
        return dt / std::ceil(dt / maxStep);
    return dt;
}

int UpdateSystem(ParticleSystem& system, float dt, uint32_t flags, const ParticleFrameTimes& times)
{
    ParticleSystemReadOnlyState& ro = *system.readOnlyState;
    ParticleSystemState& s = *system.state;
    ParticleSystemModules& modules = *system.modules;
    ClearCollisionEvents(*system.particles);
    // Once a speed factor is in use its channel stays, filled with 1 for the particles alive now.
    if (modules.velocity.enabled && modules.velocity.NeedsSpeedModifierChannel() && !system.particles->usesSpeedModifier)
        system.particles->EnableSpeedModifier();
    const Vector3f position = s.localToWorld.GetPosition();
    if (s.firstUpdatePending)
    {
        s.previousPosition = position;
        if (s.time == 0.0f && s.cullStartTime == 0.0)
            system.EvaluateStartDelay();
        s.firstUpdatePending = false;
    }
    if (dt > kMinimumDeltaForVelocity)
    {
        // Riding a body: its velocity, corrected by how the emitter's offset from it changed.
        const Vector3f moved = s.hasRigidbody
            ? (s.previousRigidbodyPosition - s.previousPosition) - (s.rigidbodyPosition - position)
            : position - s.previousPosition;
        const Vector3f base = s.hasRigidbody ? s.rigidbodyVelocity : Vector3f(0.0f, 0.0f, 0.0f);
        s.emitterVelocity = Vector3f(base.x + moved.x / dt, base.y + moved.y / dt, base.z + moved.z / dt);
    }
    const float scaledDt = dt * std::max(ro.simulationSpeed, 0.0f);
    const float step = GetStepDeltaTime((flags & kParticleUpdateFixedStep) != 0, ro.useUnscaledTime, scaledDt, times);
    if (step < kMinimumStep)
        return 0;
    s.accumulatedTime += scaledDt;
    const float duration = ro.lengthInSec;
    // A system emitted into by another system's particles does not emit over its own travel.
    if (!s.emissionStopped && !s.isSubEmitterOfActive && modules.emission.enabled && modules.emission.emissionData.rateOverDistance.scalar > 0.0f)
    {
        const float sum = s.accumulatedTime + s.time;
        const float end = ro.looping ? std::fmod(sum, duration) : std::min(duration, sum);
        const int n = EmitRateOverDistance(s.emissionState, modules.emission.emissionData, s.emitterVelocity, end, scaledDt, duration);
        if (n > 0)
            EmitParticles(system, static_cast<size_t>(n), static_cast<size_t>(n), end, scaledDt, 0.0f);
    }

    // Ring buffers replace particles as they go, which the closed form does not; they step.
    const bool procedural = (flags & kParticleUpdateProcedural) != 0 && ro.ringBufferMode == kRingBufferOff;
    const float threshold = (flags & kParticleUpdateFixedStep) != 0 ? step : 0.000001f;
    const float initialTime = s.time;
    float stepLen = step;
    int steps = 0;
    while (s.accumulatedTime >= threshold)
    {
        stepLen = ChooseStepLength(s.accumulatedTime, stepLen, step, duration);
        const float fromTime = stepLen >= duration ? s.time + 0.000001f : s.time;
        if (s.startDelayRemaining < stepLen)
        {
            AdvanceSystemTime(s, ro, stepLen - s.startDelayRemaining);
        }
        if (!ro.looping && s.time >= duration && !s.emissionStopped)
            system.Stop(true);
        if (procedural)
            AgePendingEmissions(system, stepLen);
        else
            SimulateRange(system, 0, system.GetParticleCount(), stepLen);
        if (!s.emissionStopped)
        {
            float emitStep = stepLen;
            if (initialTime == 0.0f)
            {
                const float consumed = std::min(s.startDelayRemaining, emitStep);
                s.startDelayRemaining -= consumed;
                emitStep -= consumed;
            }
            if (emitStep > 0.0f && modules.emission.enabled)
            {
                int rateCount = 0;
                const int n = EmitRateOverTime(s.emissionState, rateCount, modules.emission.emissionData, fromTime, s.time, duration);
                if (n > 0 && procedural)
                    RecordPendingEmission(system, static_cast<uint64_t>(rateCount), n, s.time, emitStep);
                else if (n > 0)
                    EmitParticles(system, static_cast<size_t>(rateCount), static_cast<size_t>(n), s.time, emitStep,
                        std::max(s.accumulatedTime / stepLen - 1.0f, 0.0f));
            }
        }
        s.accumulatedTime -= stepLen;
        ++steps;
        // Force fields are chosen by the bounds, so the next sub-step sees where the particles went.
        if (!procedural && s.accumulatedTime >= stepLen && modules.externalForces.enabled)
            UpdateBounds(system);
    }
    // Sized once after the steps, so the particles born in the last one are drawn at their size too;
    // the fast-forward sizes what it places.
    if (!procedural && steps > 0 && !SizeNeededDuringSimulation(system))
        ParticleSystemSizePass(system, 0, system.GetParticleCount());
    if (procedural)
        FastForwardPendingEmissions(system);
    UpdateBounds(system);
    return steps;
}

namespace
{
// What one system's update job needs, gathered on the main thread; the job frees it, and with it
// the context's job-temporary lists and the shape data its preparation held.
struct ParticleUpdateJobRecord
{
    ParticleUpdateJobRecord(ParticleSystem& system, float deltaTime, uint32_t flags_, const ParticleFrameTimes& times_)
        : context(&system, system.readOnlyState, system.state, deltaTime)
        , flags(flags_)
        , times(times_)
    {
        PrepareParticleUpdateContext(context, system);
    }
    ~ParticleUpdateJobRecord() { ShapeReleaseAfterUpdate(*context.system); }
    ParticleUpdateJobRecord(const ParticleUpdateJobRecord&) = delete;
    ParticleUpdateJobRecord& operator=(const ParticleUpdateJobRecord&) = delete;

    ParticleUpdateContext context;
    uint32_t flags;
    ParticleFrameTimes times;
};

void UpdateJob(void* userData)
{
    auto* record = static_cast<ParticleUpdateJobRecord*>(userData);
    {
        ActiveUpdateContextScope scope(*record->context.system, record->context);
        UpdateSystem(*record->context.system, record->context.deltaTime, record->flags, record->times);
    }
    ORVAN_DELETE(record, kMemTempJobAlloc);
}

// Systems whose update asks the world or reports triggers are completed within the frame's
// update step, so their callbacks and forces are handed over on the main thread.
bool CompletesWithinUpdateStep(const ParticleSystem& system)
{
    const ParticleSystemModules& modules = *system.modules;
    return modules.trigger.enabled || (modules.collision.enabled && modules.collision.type == 1);
}

void PostUpdate(ParticleSystem& system)
{
    GameObject* gameObject = system.GetGameObjectPtr();
    const uint32_t deactivating = GameObject::kDeactivatingChildren | GameObject::kDeactivatingComponents;
    if (gameObject != nullptr && (gameObject->GetActivationState() & deactivating) == 0)
        SendParticleEventMessages(system);
    ParticleSystemState& state = *system.state;
    const ParticleFrameTimes times = GatherParticleFrameTimes();
    if (ParticleSystemRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystemRenderer>() : nullptr)
    {
        // A system whose renderer nobody saw leaves the update until it is seen.
        if (!state.isCulled && !renderer->IsVisible())
            MaybeCullParticleSystem(system, renderer->IsRegistered(), times);
        renderer->SetHasContent(true);
    }
    if (system.modules->lights.enabled)
        RegisterParticleLightsCullingHook();
    if (state.playState == kParticleSystemStopped || (state.isCulled && system.IsCulledAndDead(times.now)))
        SetParticleTransformInterests(system, false);
    state.previousPosition = state.localToWorld.GetPosition();
}
}

void PrepareParticleUpdateContext(ParticleUpdateContext& context, ParticleSystem& system)
{
    if (system.modules->sub.enabled)
        GatherSubEmitters(context, system);
    PrepareExternalForces(context, system);
    if (system.modules->lights.enabled)
        system.modules->lights.RefreshTemplate();
    PrepareCollisionAndTriggers(context, system);
    ShapePrepareForUpdate(system, &context);
}

void SyncParticleJobs(ParticleSystem& system, bool waitForAll)
{
    if (waitForAll)
        CompleteParticleGeometryJobs();
    if (!system.hasPendingJob)
        return;
    system.hasPendingJob = false;
    SyncJobGroup(system.updateFence);
    PostUpdate(system);
}

void SyncListedParticleJobs(ParticleSystemManager& manager)
{
    // A system culled by its end of update leaves the list, and the last one takes its place.
    for (size_t i = 0; i < manager.activeSystems.size();)
    {
        ParticleSystem* system = manager.activeSystems[i];
        SyncParticleJobs(*system, false);
        if (i < manager.activeSystems.size() && manager.activeSystems[i] == system)
            ++i;
    }
}

namespace
{
// One system of the frame's schedule: the system whose list reached it (none for a root), its
// depth below its root (0 for roots), the chain group it runs in, and the update prepared for it.
struct ScheduledSystem
{
    ParticleSystem* system = nullptr;
    ParticleSystem* feeder = nullptr;
    int depth = 0;
    int group = 0;
    ParticleUpdateJobRecord* record = nullptr;
};

const char* const kSubEmitterNotChildError = "Sub-emitters must be children of the system that spawns them";

bool ChainListHolds(const dynamic_array<ParticleSystem*>& list, const ParticleSystem* system)
{
    return std::find(list.begin(), list.end(), system) != list.end();
}

ScheduledSystem* FindScheduled(dynamic_array<ScheduledSystem>& entries, const ParticleSystem* system)
{
    for (ScheduledSystem& entry : entries)
        if (entry.system == system)
            return &entry;
    return nullptr;
}

// The sub-emitters of feeder, appended below it; one met again deeper moves down to the deeper
// place. The feeders on the way here are not entered again, so a cycle ends where it closes.
void ScheduleSubEmitterChain(ParticleSystem& feeder, int depth, dynamic_array<ScheduledSystem>& chain, dynamic_array<ParticleSystem*>& path)
{
    dynamic_array<ParticleSystem*> children(kMemTempAlloc);
    CollectSubEmitterSystems(feeder, children);
    path.push_back(&feeder);
    for (ParticleSystem* child : children)
    {
        if (ChainListHolds(path, child))
            continue;
        if (ScheduledSystem* listed = FindScheduled(chain, child))
        {
            if (listed->depth >= depth)
                continue;
            std::move(listed + 1, chain.end(), listed);
            chain.pop_back();
        }
        chain.push_back(ScheduledSystem{child, &feeder, depth, 0, nullptr});
        ScheduleSubEmitterChain(*child, depth + 1, chain, path);
    }
    path.pop_back();
}

float FrameDeltaOf(const ParticleSystem& system, const ParticleFrameTimes& times)
{
    if (system.state->playState != kParticleSystemPlaying)
        return 0.0f;
    return system.readOnlyState->useUnscaledTime ? times.unscaledDeltaTime : times.deltaTime;
}

void SyncPhysicsTransformsForParticles()
{
    if (IPhysics2D* physics = GetPhysics2DInterface())
        physics->AutoSyncTransforms();
    if (IPhysics* physics = GetPhysicsInterface())
        physics->SyncTransformsIfAuto();
}

// Every root's chain, merged with the chains it shares a system with: each system once, at the
// deepest place any chain gives it.
void ScheduleAllChains(const dynamic_array<ParticleSystem*>& roots, dynamic_array<ScheduledSystem>& entries)
{
    dynamic_array<ScheduledSystem> chain(kMemTempAlloc);
    dynamic_array<ParticleSystem*> path(kMemTempAlloc);
    for (size_t r = 0; r < roots.size(); ++r)
    {
        const int group = static_cast<int>(r);
        chain.clear();
        chain.push_back(ScheduledSystem{roots[r], nullptr, 0, group, nullptr});
        ScheduleSubEmitterChain(*roots[r], 1, chain, path);
        for (const ScheduledSystem& entry : chain)
        {
            ScheduledSystem* listed = FindScheduled(entries, entry.system);
            if (listed == nullptr)
            {
                entries.push_back(entry);
                entries.back().group = group;
                continue;
            }
            // Fed from two roots: the two chains run as one, this sub-emitter after both feeders.
            if (entry.feeder != nullptr)
                ErrorStringObject(kSubEmitterNotChildError, entry.feeder->GetInstanceID());
            const int joined = listed->group;
            for (ScheduledSystem& other : entries)
                if (other.group == joined)
                    other.group = group;
            listed->depth = std::max(listed->depth, entry.depth);
        }
    }
}

// One chain group, every system in it one update job. A sub-emitter runs after every system that
// emits into it: the jobs of a group run one after another in depth order, so no two of them
// write into one buffer at once, and a sub-emitter's fence covers all its feeders' writes. Each
// system has one context, which its feeders' records point to and its own job frees.
void ScheduleParticleChain(dynamic_array<ScheduledSystem>& chain, const ParticleFrameTimes& times, JobScheduleBatch& batch,
    dynamic_array<JobGroupHandle*>& waited)
{
    std::stable_sort(chain.begin(), chain.end(), [](const ScheduledSystem& a, const ScheduledSystem& b) { return a.depth < b.depth; });
    for (ScheduledSystem& entry : chain)
    {
        ParticleSystem& system = *entry.system;
        const float dt = FrameDeltaOf(system, times);
        RefreshTransformSnapshot(system);
        PreUpdate(system, times);
        entry.record = ORVAN_NEW(ParticleUpdateJobRecord, kMemTempJobAlloc, system, dt, times.gamePlaying ? 0u : kParticleUpdateFixedStep, times);
    }

    // Each feeder steps what it emits through the update of that system below it. One listed
    // above it (a cycle closing) has run by then: it gets nothing from this feeder this frame.
    for (size_t i = 0; i < chain.size(); ++i)
    {
        if (chain[i].record == nullptr)
            continue;
        ParticleUpdateContext& context = chain[i].record->context;
        for (uint64_t j = 0; j < context.subEmitterCount; ++j)
        {
            SubEmitterEntry& record = context.subEmitters[j];
            if (record.system == nullptr)
                continue;
            size_t k = i + 1;
            while (k < chain.size() && chain[k].system != record.system)
                ++k;
            if (k < chain.size() && chain[k].record != nullptr)
            {
                record.context = &chain[k].record->context;
                continue;
            }
            ErrorStringObject(kSubEmitterNotChildError, chain[i].system->GetInstanceID());
            ShapeReleaseAfterUpdate(*record.system);
            record.system = nullptr;
        }
    }

    JobGroupHandle previous;
    for (ScheduledSystem& entry : chain)
    {
        ParticleSystem& system = *entry.system;
        if (entry.record == nullptr)
            continue;
        if (entry.feeder != nullptr)
        {
            EnsurePlayingForEmit(system);
            system.state->emissionStopped = true;
            system.state->emissionStopTime = times.now;
        }
        if (CompletesWithinUpdateStep(system))
        {
            if (waited.empty())
                SyncPhysicsTransformsForParticles();
            waited.push_back(&system.updateFence);
        }
        system.hasPendingJob = true;
        batch.ScheduleJobDepends(system.updateFence, &UpdateJob, entry.record, previous);
        previous = system.updateFence;
    }
}
}

void ParticleSystemUpdateAll(ParticleSystemManager& manager, const ParticleFrameTimes& times)
{
    // The update writes the buffers last frame's geometry jobs read.
    CompleteParticleGeometryJobs();
    SyncListedParticleJobs(manager);
    MarkSubEmitters(manager);
    UpdateCollisionRaycastBudgets(manager, times.particleRaycastBudget);
    // Sub-emitters of playing systems are updated in their feeders' chains, not as roots.
    dynamic_array<ParticleSystem*> roots(kMemTempAlloc);
    for (ParticleSystem* system : manager.activeSystems)
        if (!system->state->isSubEmitterOfActive)
            roots.push_back(system);
    dynamic_array<ScheduledSystem> entries(kMemTempAlloc);
    ScheduleAllChains(roots, entries);
    dynamic_array<JobGroupHandle*> waited(kMemTempAlloc);
    {
        JobScheduleBatch batch(0, 100);
        dynamic_array<ScheduledSystem> chain(kMemTempAlloc);
        for (size_t r = 0; r < roots.size(); ++r)
        {
            chain.clear();
            for (const ScheduledSystem& entry : entries)
                if (entry.group == static_cast<int>(r))
                    chain.push_back(entry);
            if (!chain.empty())
                ScheduleParticleChain(chain, times, batch, waited);
        }
        batch.KickJobs();
    }
    for (size_t i = waited.size(); i-- > 0;)
        SyncJobGroup(*waited[i]);
    FlushParticlePhysicsQueries(manager);
}

void ParticleSystemStopSweep(ParticleSystemManager& manager, const ParticleFrameTimes& times)
{
    // Collect first, then act: a stop action may destroy or deactivate systems of the list.
    dynamic_array<ParticleSystem*> stopped(kMemTempAlloc);
    for (size_t i = 0; i < manager.activeSystems.size();)
    {
        ParticleSystem* system = manager.activeSystems[i];
        SyncParticleJobs(*system, false);
        if (system->GetParticleCount() == 0 && system->state->emissionStopped)
        {
            system->state->playState = kParticleSystemStopped;
            manager.RemoveFromActiveList(*system);
            if (GameObject* gameObject = system->GetGameObjectPtr())
                if (ParticleSystemRenderer* renderer = gameObject->QueryComponent<ParticleSystemRenderer>())
                    renderer->SetHasContent(false);
            stopped.push_back(system);
        }
        // Its end of update may have culled it; the next one then stands at i.
        if (i < manager.activeSystems.size() && manager.activeSystems[i] == system)
            ++i;
    }
    for (ParticleSystem* system : stopped)
        RunStopAction(*system, times);
}

void ParticleSystemBeginUpdateAll()
{
    if (ParticleSystemManager* manager = GetParticleSystemManagerPtr())
        ParticleSystemUpdateAll(*manager, GatherParticleFrameTimes());
}

void ParticleSystemEndUpdateAll()
{
    if (ParticleSystemManager* manager = GetParticleSystemManagerPtr())
        ParticleSystemStopSweep(*manager, GatherParticleFrameTimes());
    RefreshParticleRendererBounds();
}
