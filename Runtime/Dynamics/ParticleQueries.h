#pragma once
// Particles against the 3D world: one broad box query gathers the candidate shapes of a call, then each
// particle's step is a swept sphere against that list only. The collision and trigger modules reach these
// through the raycast interface.
#include <cstddef>
#include <cstdint>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Dynamics/ParticleCollisionRecords.h"
#include "Runtime/Math/Vector3.h"

namespace Orvan
{
class Component;
}

// A candidate shape of one call.
struct GatheredShape
{
    physkit::RigidActor* actor;
    physkit::Shape* shape;
    int32_t unused;
};
static_assert(sizeof(GatheredShape) == 24);

struct GatheredBounds
{
    Vector3f centre;
    Vector3f halfExtents;
};

// The shape's world box (actor pose times local pose, no inflation), each half extent widened by 1e-5.
GatheredBounds BoundsOfGathered(const GatheredShape& entry);

// Where the gather puts what it found: the others first in delivery order, then the height fields from slot
// n - 1 downwards, n = min(others + height fields, capacity), so that height fields win over the last others.
// entries holds the others on entry (at most capacity); the count n is returned.
size_t PlaceGatheredHeightFields(GatheredShape* entries, size_t otherCount, const GatheredShape* heightFields, size_t heightFieldCount,
    size_t capacity);

void CollideParticles(int32_t sceneHandle, float deltaTime, const ParticleRayBlock* blocks, size_t blockCount, uint32_t end,
    const ParticlePhysicsBlock& settings, dynamic_array<ParticleCollisionHit>& hits, dynamic_array<ParticleForce3D>& forces);
// Non-finite pushes and records without a body are skipped.
void ApplyParticleForces(const dynamic_array<ParticleForce3D>& forces);
// Sets each column's bit 0 (1 inside, 0 outside) in the groups whose boxes meet one of the colliders; other
// groups keep their results.
void TestParticleTriggers(TriggerOverlapBlock* blocks, size_t blockCount, Orvan::Component* const* colliders, int32_t count);
