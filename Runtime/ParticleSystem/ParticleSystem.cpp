/*
 * Keeps one particle system component through its life: it allocates and frees its four parts,
 * seeds its modules, and runs the play, stop, pause and clear transitions that its queries read.
 * Play either restarts the run, when restartOnPlay is set, or resumes it; Stop and Deactivate set
 * that flag and Pause clears it. The simulation seed lives in readOnlyState and is handed to the
 * modules, so whatever replaces the seed has to come before the modules are seeded. Membership of
 * the manager's active list follows these transitions, except that a culled system goes back to
 * culling instead.
 */
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include <algorithm>

#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Objects/GameClock.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/ParticleSystem/Geometry/ParticleGeometryJobs.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemCulling.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemSimulate.h"
#include "Runtime/ParticleSystem/ParticleSystemTransformInterest.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"

namespace
{
// Meshes tell their users when they change or go away; a system uses meshes through its shape.
void HandleMeshModified(Object* receiver, int, MessageData&)
{
    static_cast<ParticleSystem*>(receiver)->modules->shape.OnMeshModified();
}

void HandleMeshDeleted(Object* receiver, int, MessageData&)
{
    static_cast<ParticleSystem*>(receiver)->modules->shape.OnMeshDeleted();
}

void InitializeParticleSystemClass()
{
    const TypeDescriptor* type = ParticleSystem::GetClassTypeStatic();
    MessageHandlers& handlers = GetMessageHandlers();
    handlers.RegisterMessageHandler(type, kOnDidModifyMeshDelete, &HandleMeshDeleted, nullptr);
    handlers.RegisterMessageHandler(type, kOnDidModifyMesh, &HandleMeshModified, nullptr);
}
}

ORVAN_IMPLEMENT_CLASS(ParticleSystem, &InitializeParticleSystemClass, nullptr, nullptr)

double ParticleSystemNow()
{
    // Without a clock every time stamp is 0, so differences between two stamps are 0 as well.
    const GameClock* clock = GetGameClock();
    return clock != nullptr ? clock->GetCurrentTime() : 0.0;
}

namespace
{
void AddToActive(ParticleSystem& system)
{
    if (ParticleSystemManager* manager = GetParticleSystemManagerPtr())
        manager->AddToActiveList(system);
}

void RemoveFromActive(ParticleSystem& system)
{
    // A system that already left the list touches nothing shared: the destructor runs on the deletion thread, which
    // may still be freeing a batch while engine clean-up destroys the manager.
    if (system.activeIndex < 0)
        return;
    if (ParticleSystemManager* manager = GetParticleSystemManagerPtr())
        manager->RemoveFromActiveList(system);
}
}

ParticleSystem::ParticleSystem(MemLabelId label, ObjectCreationMode mode)
    : Orvan::Component(label, mode)
{
    // Each part is allocated only if the one before it succeeded, so a non-null particles pointer
    // means that all four exist. On failure FreeParts releases whatever was made and leaves every
    // pointer null, which is why the destructor tests modules before using it.
    state = ORVAN_NEW(ParticleSystemState, label);
    readOnlyState = state != nullptr ? ORVAN_NEW(ParticleSystemReadOnlyState, label, label) : nullptr;
    modules = readOnlyState != nullptr ? ORVAN_NEW(ParticleSystemModules, label, label) : nullptr;
    particles = modules != nullptr ? ORVAN_NEW(ParticleBuffer, label, label) : nullptr;
    if (particles == nullptr)
        FreeParts();
}

ParticleSystem::~ParticleSystem()
{
    // Only the job is completed: its main-thread end of update would look at a GameObject that
    // may be going too.
    if (hasPendingJob)
    {
        // Waiting for the job comes first, because everything after this point takes apart data
        // that belongs to the system.
        hasPendingJob = false;
        SyncJobGroup(updateFence);
    }
    RemoveFromActive(*this);
    if (modules != nullptr)
        modules->lights.ReleaseAll();
    if (modules != nullptr)
        ShapeModuleDetachSource(modules->shape);
    FreeParts();
}

// Runs on the main thread before the memory goes to the deletion thread: the shape's mesh keeps a list of its
// users, and a mesh deleted later on the main thread unlinks them, so the node must leave that list here.
void ParticleSystem::CleanupBeforeDestroy()
{
    if (modules != nullptr)
        ShapeModuleDetachSource(modules->shape);
    Orvan::Component::CleanupBeforeDestroy();
}

// Accepts a partly built system, since the constructor calls it when an allocation fails. Module
// ownership depends on the buffer: with a buffer, the modules go along with it to the shared
// release; without one, they are deleted here directly.
void ParticleSystem::FreeParts()
{
    const MemLabelId label = GetMemoryLabel();
    ORVAN_DELETE(state, label);
    state = nullptr;
    ORVAN_DELETE(readOnlyState, label);
    readOnlyState = nullptr;
    // The buffer may still be read by a geometry job; whoever drops its last reference frees it
    // together with the module block.
    if (particles != nullptr)
        ReleaseSharedParticleBuffer(particles, modules, label);
    else
        ORVAN_DELETE(modules, label);
    // Both pointers are dropped even if a geometry job still holds the buffer; from here on the
    // memory no longer belongs to this object.
    particles = nullptr;
    modules = nullptr;
}

void ParticleSystem::Reset()
{
    Orvan::Component::Reset();
    // The state is reset before the seed is read, so the force and shape modules start from the
    // seed the reset leaves behind.
    readOnlyState->Reset();
    modules->Reset();
    ForceModuleResetSeed(modules->force, static_cast<uint32_t>(readOnlyState->randomSeed));
    ShapeModuleResetSeed(modules->shape, static_cast<uint32_t>(readOnlyState->randomSeed));
}

void EnsureParticleSystemRenderer(ParticleSystem& system)
{
    GameObject* gameObject = system.GetGameObjectPtr();
    const TypeDescriptor* renderer = FindTypeByName("ParticleSystemRenderer");
    // An unregistered renderer type does not end the function here: the add is still tried, and
    // its error text, if there is one, is logged.
    if (gameObject == nullptr || (renderer != nullptr && gameObject->QueryComponentByType(renderer) != nullptr))
        return;
    core::string error;
    if (AddComponentByClassName(*gameObject, "ParticleSystemRenderer", &error) == nullptr && !error.empty())
        LogString(error.c_str());
}

void ParticleSystem::ResetWithContext()
{
    readOnlyState->Reset();
    // Unlike Reset, this draws a fresh seed from the manager. It has to sit between the two resets
    // and the seeding below: earlier, the state reset could replace it; later, the modules would
    // hold a different seed from the state.
    if (ParticleSystemManager* manager = GetParticleSystemManagerPtr())
        readOnlyState->randomSeed = static_cast<int32_t>(manager->NextAutoSeed());
    modules->Reset();
    ForceModuleResetSeed(modules->force, static_cast<uint32_t>(readOnlyState->randomSeed));
    ShapeModuleResetSeed(modules->shape, static_cast<uint32_t>(readOnlyState->randomSeed));
    EnsureParticleSystemRenderer(*this);
}

void ParticleSystem::CheckConsistency()
{
    Orvan::Component::CheckConsistency();
    // The read-only state is checked first because the burst check that follows takes its
    // lengthInSec from it.
    ReadOnlyStateCheckConsistency(*readOnlyState);
    CheckEmissionBursts(modules->emission, readOnlyState->lengthInSec);
    UVModuleCheckConsistency(modules->uv);
    ShapeModuleClampMaterialIndex(modules->shape);
}

void ParticleSystem::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Orvan::Component::AwakeAfterLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    // Past this point the object is active in the hierarchy and the load mode is neither the
    // default one nor 16; otherwise no module is seeded and nothing starts playing.
    if (static_cast<int>(mode) == 16 || gameObject == nullptr || mode == kDefaultAwakeFromLoad || !gameObject->IsActiveInHierarchy())
        return;
    InitialSeedRandom(modules->initial, static_cast<uint32_t>(readOnlyState->randomSeed));
    ForceModuleResetSeed(modules->force, static_cast<uint32_t>(readOnlyState->randomSeed));
    ShapeModuleAwake(modules->shape, *this, static_cast<uint32_t>(readOnlyState->randomSeed));
    NoiseModuleResetScroll(modules->noise);
    modules->lights.SeedRandom(*readOnlyState);
    state->maxExplicitParticleSize = 0.0f;
    state->proceduralInvalid = false;
    state->forced3DRotation = false;
    state->forced3DSize = false;
    if (IsGamePlaying() && readOnlyState->playOnAwake)
        Play(true);
    // Also covers a system that did not start through playOnAwake but already holds particles or
    // is in the playing state.
    if (GetParticleCount() != 0 || IsPlaying())
        AddToActive(*this);
}

void ParticleSystem::Deactivate(DeactivateReason)
{
    // Jobs are synced before Clear resizes the particle buffer. emissionStopped must also be set
    // before Clear, as Clear moves the play state to stopped only when it sees that flag.
    SyncParticleJobs(*this, true);
    state->restartOnPlay = true;
    state->emissionStopped = true;
    state->emissionStopTime = ParticleSystemNow();
    Clear();
    RemoveFromActive(*this);
    SetParticleTransformInterests(*this, false);
}

void ParticleSystem::Reseed()
{
    ParticleSystemReadOnlyState& ro = *readOnlyState;
    // With autoRandomSeed off the seed stays as it is, so each restart gives the modules the same
    // random sequences. With it on, the new seed is stored first and then shared by all the
    // modules below.
    if (ro.autoRandomSeed)
        if (ParticleSystemManager* manager = GetParticleSystemManagerPtr())
            ro.randomSeed = static_cast<int32_t>(manager->NextAutoSeed());
    InitialSeedRandom(modules->initial, static_cast<uint32_t>(ro.randomSeed));
    ForceModuleResetSeed(modules->force, static_cast<uint32_t>(ro.randomSeed));
    ShapeModuleResetSeed(modules->shape, static_cast<uint32_t>(ro.randomSeed));
    NoiseModuleResetScroll(modules->noise);
    CollisionModuleResetRandom(modules->collision, static_cast<uint32_t>(ro.randomSeed));
    modules->lights.SeedRandom(ro);
    // Cached surfaces of the previous run say nothing about this one.
    CollisionModuleClearCache(modules->collision);
}

void ParticleSystem::EvaluateStartDelay()
{
    // A local generator is used, so the delay depends only on the seed and the curve, and no other
    // random sequence advances. The curve is evaluated at time 0 with the generator's first draw.
    RandomGenerator random;
    random.Seed(static_cast<uint32_t>(readOnlyState->randomSeed));
    state->startDelayRemaining = MinMaxCurveEvaluate(readOnlyState->startDelay, 0.0f, random.NextFloat());
}

// On an object that is missing or inactive in the hierarchy this changes nothing. Otherwise there
// are three paths: a sub-emitter is only marked as playing, a system with restartOnPlay set starts
// from time 0, and a paused one continues with its time, seed and particles.
void ParticleSystem::Play(bool prewarmAllowed)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    ReserveExpectedParticles(*this);
    ParticleSystemState& s = *state;
    // A sub-emitter takes none of the restart steps below: no reseeding, prewarm or start delay.
    // If it is already playing, the call has no effect.
    if (s.isSubEmitterOfActive)
    {
        if (s.playState == kParticleSystemPlaying)
            return;
        s.playState = kParticleSystemPlaying;
        s.restartOnPlay = true;
        s.needsRendererRefresh = true;
        AddToActive(*this);
        return;
    }
    if (s.restartOnPlay)
    {
        s.playState = kParticleSystemPlaying;
        s.time = 0.0f;
        s.loopCount = 0;
        s.proceduralInvalid = false;
        s.forced3DRotation = false;
        s.forced3DSize = false;
        s.isProcedural = IsProcedural(*this);
        s.accumulatedTime = 0.0f;
        s.emissionState.timePerParticle = 0.0f;
        s.emissionState.remainder = 0.0f;
        s.emissionState.random.Seed(static_cast<uint32_t>(readOnlyState->randomSeed));
        // Must come before EvaluateStartDelay, which draws from the seed that Reseed may just have
        // replaced.
        Reseed();
        if (readOnlyState->prewarm)
        {
            // The prewarm run calls Play again, then, with prewarm not allowed.
            if (prewarmAllowed)
                Prewarm(*this);
        }
        else
            EvaluateStartDelay();
    }
    const bool restarted = s.restartOnPlay;
    s.playState = kParticleSystemPlaying;
    s.emissionStopped = false;
    s.firstUpdatePending = true;
    // The transform snapshot and the renderer inputs are refreshed before the bounds are updated
    // below.
    RefreshTransformSnapshot(*this);
    SetParticleTransformInterests(*this, true);
    RefreshBoundsRendererInputs(*this);
    if (restarted && s.isProcedural && !s.proceduralInvalid)
        UpdateBounds(*this);
    if (s.isCulled)
    {
        // Still unseen: it keeps its place in the culling scene and waits there for its renderer.
        if (ParticleSystemRenderer* renderer = gameObject->QueryComponent<ParticleSystemRenderer>())
            renderer->SetHasContent(true);
        CullParticleSystem(*this, GatherParticleFrameTimes());
        return;
    }
    AddToActive(*this);
}

// With keepParticles and live particles left, only emission stops: playState is untouched and the
// system stays listed, so IsPlaying can remain true while they live out. Otherwise Clear runs and,
// as emissionStopped is already set, the state becomes stopped.
void ParticleSystem::Stop(bool keepParticles)
{
    ParticleSystemState& s = *state;
    s.restartOnPlay = true;
    s.emissionStopped = true;
    s.emissionStopTime = ParticleSystemNow();
    modules->lights.RecycleLights();
    if (!keepParticles || GetParticleCount() == 0)
        Clear();
}

void ParticleSystem::Pause()
{
    state->playState = kParticleSystemPaused;
    // Clearing the flag makes the next Play resume instead of restarting; the particles are left
    // alone.
    state->restartOnPlay = false;
    RemoveFromActive(*this);
}

void ParticleSystem::Clear()
{
    ParticleBuffer& buffer = *particles;
    buffer.Resize(0);
    buffer.triggerInsideList.clear_dealloc();
    buffer.triggerOutsideList.clear_dealloc();
    buffer.triggerEnterList.clear_dealloc();
    buffer.triggerExitList.clear_dealloc();
    buffer.triggerInside.ClearAll();
    ParticleSystemState& s = *state;
    s.cullStartTime = 0.0;
    s.emissionStopTime = 0.0;
    s.ringBufferIndex = 0;
    // Clearing a system that is still emitting empties it but leaves it playing; only one whose
    // emission was stopped changes to stopped.
    if (s.emissionStopped)
        s.playState = kParticleSystemStopped;
    s.isProcedural = IsProcedural(*this);
    // Runs last, so the bounds are computed from the emptied buffer and the fresh isProcedural
    // value.
    UpdateBounds(*this);
}

// Works out from the clock whether an unsimulated system would have finished. With length 5,
// lifetime 2 and time 3, a non-looping system culled at 10 has a limit of 7: at 14 the sum is 4 +
// 3 = 7, not yet over, and just after 14 it is dead. A looping system ends only through the second
// test, once more than a lifetime has passed since emission stopped.
bool ParticleSystem::IsCulledAndDead(double now) const
{
    const ParticleSystemReadOnlyState& ro = *readOnlyState;
    const ParticleSystemState& s = *state;
    const float lifetime = modules->initial.startLifetime.scalar;
    const double limit = static_cast<double>(ro.lengthInSec + lifetime);
    return (!ro.looping && (now - s.cullStartTime) + s.time > limit) || (s.emissionStopped && now - s.emissionStopTime > lifetime);
}

bool ParticleSystem::IsPlaying() const
{
    // The stored playState of a culled system may be out of date, so the clock decides first; the
    // state itself is not changed.
    if (state->isCulled && IsCulledAndDead(ParticleSystemNow()))
        return false;
    return state->playState == kParticleSystemPlaying;
}

bool ParticleSystem::IsAlive() const
{
    if (state->isCulled && IsCulledAndDead(ParticleSystemNow()))
        return false;
    // Broader than IsPlaying: a paused system counts as alive, and so does a stopped one that
    // still has particles.
    return state->playState != kParticleSystemStopped || GetParticleCount() != 0;
}

size_t ParticleSystem::GetParticleCount() const
{
    return particles->GetParticleCount();
}

float ParticleSystem::GetSimulationSpeed() const { return readOnlyState->simulationSpeed; }
void ParticleSystem::SetSimulationSpeed(float value) { readOnlyState->simulationSpeed = std::clamp(value, 0.0f, 100.0f); }
bool ParticleSystem::GetLooping() const { return readOnlyState->looping; }
void ParticleSystem::SetLooping(bool value) { readOnlyState->looping = value; }
float ParticleSystem::GetDuration() const { return readOnlyState->lengthInSec; }
int32_t ParticleSystem::GetMaxNumParticles() const { return modules->initial.maxNumParticles; }
// Negative limits become 0, so -5 is stored as 0. Only the limit changes here; existing particles
// are not removed.
void ParticleSystem::SetMaxNumParticles(int32_t value) { modules->initial.maxNumParticles = std::max(value, 0); }
