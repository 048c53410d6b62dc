#pragma once
// What the collision and trigger modules leave in a system's particles after an update, turned
// into messages on the main thread, and the registry of force-field components the external
// forces module reads.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/ParticleSystem/CollisionEventEntry.h"

class ParticleBuffer;
class ParticleSystem;
class ParticleSystemForceField;

// The record scripts receive: the event without its receiver.
struct ParticleCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int32_t colliderInstanceID;
};
static_assert(sizeof(ParticleCollisionEvent) == 40);

void ClearCollisionEvents(ParticleBuffer& buffer);
// Ascending by receiver, so each receiver's events are adjacent.
void SortCollisionEvents(ParticleBuffer& buffer);
// "OnParticleCollision" once per receiver and update, both ways: to the system's GameObject with
// the receiver's, then to the receiver's with the system's. Receivers no longer alive are skipped.
void SendCollisionMessages(ParticleSystem& system);
// The first run of events whose receiver sits on the GameObject, at most maxCount; the count.
int GetCollisionEventsForGameObject(const ParticleBuffer& buffer, int32_t gameObjectInstanceID, ParticleCollisionEvent* out, int maxCount);
void ClearTriggerLists(ParticleBuffer& buffer);
// "OnParticleTrigger" to the system's GameObject; particles a handler aged past their lifetime
// are held just above 100 percent.
void SendTriggerMessage(ParticleSystem& system);
// The messages of one finished update, with immediate destruction forbidden, then the trigger
// lists emptied.
void SendParticleEventMessages(ParticleSystem& system);

void CreateForceFieldRegistry();
// Null before creation and after destruction.
dynamic_array<ParticleSystemForceField*>* GetForceFieldRegistry();
void DestroyForceFieldRegistry();
