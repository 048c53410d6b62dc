#pragma once
// What one update, emission call or scripted emission of a particle system hands its module
// passes: the system, its settings and run-time state, the step, and the per-update lists (the
// sub-emitters by event group, the force fields, the collision planes). A context lives on its
// caller's stack, or in the record of the job that runs the update, for that one call; its
// destructor frees every job-temporary block the call took, on every path.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/ParticleSystem/GatheredForce.h"
#include "Runtime/ParticleSystem/ParticleSystemRuntimeState.h"
#include "Runtime/ParticleSystem/SubEmitterData.h"

class Collider2D;
class ParticleSystem;
class ParticleSystemReadOnlyState;
namespace Orvan
{
class Component;
}

class ParticleUpdateContext;

// One sub-emitter of the update: which parent values it inherits, how likely a parent particle
// fires it, the system it emits into, and that system's own update of this frame's chain (null
// outside one), through whose context the new particles are stepped.
struct SubEmitterEntry
{
    int32_t properties = 0;
    float emitProbability = 1.0f;
    ParticleSystem* system = nullptr;
    ParticleUpdateContext* context = nullptr;
};

class ParticleUpdateContext
{
public:
    ParticleUpdateContext(ParticleSystem* system, const ParticleSystemReadOnlyState* readOnlyState, ParticleSystemRuntimeState* runtimeState,
        float deltaTime);
    ~ParticleUpdateContext();
    ParticleUpdateContext(const ParticleUpdateContext&) = delete;
    ParticleUpdateContext& operator=(const ParticleUpdateContext&) = delete;

    ParticleSystem* system;
    const ParticleSystemReadOnlyState* readOnlyState;
    ParticleSystemRuntimeState* runtimeState;
    // The step of this call; 0 when the system is not playing (the caller decides).
    float deltaTime;

    // Job-temporary, 16-byte aligned; groups in event order (birth, collision, death, trigger,
    // manual) with their starts inside it.
    SubEmitterEntry* subEmitters = nullptr;
    uint64_t subEmitterCount = 0;
    SubEmitterEntry* groupStarts[kSubEmitterTypeCount] = {};
    uint64_t groupCounts[kSubEmitterTypeCount] = {};

    // The wind zones and force fields of the external forces module (force fields hold one
    // reference each), and the time they were gathered at (seconds since the scene loaded).
    dynamic_array<GatheredForce> gatheredForces;
    float gatheringTime = 0.0f;

    int32_t collisionPlaneCount = 0;
    void* collisionPlanes = nullptr; // job-temporary CollisionPlane entries
    size_t collisionPlaneBytes = 0;

    // Gathered on the main thread before the update job: the physics scenes of the system's scene
    // (-1 without one) and the trigger module's colliders, so the job resolves no objects.
    int32_t physicsScene2D = -1;
    int32_t physicsScene3D = -1;
    Collider2D* triggerColliders2D[6] = {};
    int32_t triggerCollider2DCount = 0;
    Orvan::Component* triggerColliders3D[6] = {};
    int32_t triggerCollider3DCount = 0;
};

// The usable sub-emitters of the system's sub-emitter module (live systems on active game objects,
// the system itself left out), grouped by event. Each sub-emitter system is brought in line for
// being emitted into (its channels; its sub-emitter flag, its emission stopped and its procedural
// path closed; its shape data held); a parent with birth sub-emitters keeps an emission carry
// channel for each of the first two. Main thread only, with the sub-emitter systems' updates
// complete: it changes those systems.
void GatherSubEmitters(ParticleUpdateContext& context, ParticleSystem& system);

// The wind zones and force fields acting on the system this update (gathered by its enabled
// external forces module), force fields each holding a reference; and their release (each
// reference dropped, the array freed).
void PrepareExternalForces(ParticleUpdateContext& context, const ParticleSystem& system);
void ReleaseExternalForces(ParticleUpdateContext& context);
