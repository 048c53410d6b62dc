#pragma once
// The per-frame update of particle systems: time stepping with sub-steps and backlog steps,
// emission, the particle passes and the end-of-frame stop sweep.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

class ParticleSystem;
class ParticleSystemManager;
class ParticleUpdateContext;

// The clocks one frame's update reads, gathered once on the main thread.
struct ParticleFrameTimes
{
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float unscaledFixedDeltaTime = 0.02f;
    float maximumParticleTimestep = 0.03f;
    double now = 0.0;
    // World-collision queries the current quality level allows per frame, shared by the systems.
    int32_t particleRaycastBudget = 4;
    bool gamePlaying = true;
};

enum ParticleUpdateFlags : uint32_t
{
    kParticleUpdateFixedStep = 1u << 0,
    kParticleUpdateProcedural = 1u << 1,
};

// The times of the loaded time manager (the defaults without one).
ParticleFrameTimes GatherParticleFrameTimes();

// Fixed step: the fixed time step while playing, else 0.02. Otherwise dt split into equal
// sub-steps no longer than the maximum particle time step.
float GetStepDeltaTime(bool useFixedStep, bool unscaled, float dt, const ParticleFrameTimes& times);
// Advances one system by dt (already 0 when it is not playing); returns the number of steps run.
int UpdateSystem(ParticleSystem& system, float dt, uint32_t flags, const ParticleFrameTimes& times);
// The emitter's transform and its inverse, from the system's Transform.
void RefreshTransformSnapshot(ParticleSystem& system);
// The main-thread gathering before an update: the velocity of the rigid body the emitter rides
// (while the game plays and the system asks for it).
void PreUpdate(ParticleSystem& system, const ParticleFrameTimes& times);
// Main thread, before an update: the sub-emitters (their updates complete), external forces, the
// lights' template, the collision planes and trigger shapes, and the shape's emission data, which
// the caller releases after the update (ShapeReleaseAfterUpdate).
void PrepareParticleUpdateContext(ParticleUpdateContext& context, ParticleSystem& system);
// Every listed system's update, one job each; systems that query the world are completed before
// this returns, and their collider forces handed to physics.
void ParticleSystemUpdateAll(ParticleSystemManager& manager, const ParticleFrameTimes& times);
// Completes the system's pending update job and runs its main-thread end of update. The wait for
// all shared particle work has nothing more to wait for while no render job reads particles.
void SyncParticleJobs(ParticleSystem& system, bool waitForAll);
// Completes every listed system's pending job; systems culled on the way leave the list.
void SyncListedParticleJobs(ParticleSystemManager& manager);
// The distinct usable systems the system's sub-emitter module emits into (live, on active game
// objects), itself left out; empty while the module is off.
void CollectSubEmitterSystems(const ParticleSystem& system, dynamic_array<ParticleSystem*>& out);
// Every frame before the update: the sub-emitter flag is cleared on every listed system, then set
// on each system a listed system emits into (and, for unlisted ones, on what they emit into),
// which also stops its own emission and leaves its settings box to its particles.
void MarkSubEmitters(ParticleSystemManager& manager);
// The world-collision query budget of every listed system for the coming update.
void UpdateCollisionRaycastBudgets(ParticleSystemManager& manager, int32_t totalBudget);
// Hands each listed system's collider forces to 2D physics (or drops the 3D ones, once said) and
// empties the lists.
void FlushParticlePhysicsQueries(ParticleSystemManager& manager);
// Stops the systems whose last particle died after emission stopped and runs their stop actions.
void ParticleSystemStopSweep(ParticleSystemManager& manager, const ParticleFrameTimes& times);

// The player-loop entries (PreLateUpdate and PostLateUpdate).
void ParticleSystemBeginUpdateAll();
void ParticleSystemEndUpdateAll();
