/*
 * Turns the collision and trigger results in a particle buffer into script messages and answers
 * queries for the stored events. Sorting must come before sending and querying, since both treat
 * neighbouring entries with the same receiver as one run. Handlers are free to destroy objects, so
 * receivers are held as IDs and looked up again around each message. The force-field registry is a
 * separate, lazily created list with its own create and destroy calls.
 */
#include "Runtime/ParticleSystem/ParticleSystemEvents.h"

#include <algorithm>
#include <bit>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

namespace
{
// Just above 100: alive for one more test, dead at the next ageing.
const float kTriggerLifeCap = std::bit_cast<float>(0x42C80001u);

dynamic_array<ParticleSystemForceField*>* s_ForceFields = nullptr;

// Null when the ID no longer names a live object, or names one that is not a component.
GameObject* ReceiverGameObject(int32_t receiverId)
{
    Object* object = FindLiveObject(receiverId);
    auto* component = object != nullptr ? dynamic_object_cast<Orvan::Component>(object) : nullptr;
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}

// The message carries the GameObject as a plain pointer, so the argument has to stay alive until
// the handlers have returned.
void SendWithGameObject(GameObject& to, GameObject& argument)
{
    MessageData data;
    data.type = GameObject::GetClassTypeStatic();
    data.data = reinterpret_cast<intptr_t>(&argument);
    SendMessageToComponents(to, kOnParticleCollision, data);
}
}

void ClearCollisionEvents(ParticleBuffer& buffer)
{
    buffer.collisionEvents.resize_uninitialized(0);
}

void SortCollisionEvents(ParticleBuffer& buffer)
{
    // std::sort is not stable: events of one receiver end up adjacent, but not necessarily in the
    // order they were recorded.
    std::sort(buffer.collisionEvents.begin(), buffer.collisionEvents.end(),
        [](const CollisionEventEntry& a, const CollisionEventEntry& b) { return a.receiverId < b.receiverId; });
}

void SendCollisionMessages(ParticleSystem& system)
{
    GameObject* own = system.GetGameObjectPtr();
    if (own == nullptr)
        return;
    // A handler may add events to no list here, but it may destroy objects: walk a copy of the IDs.
    dynamic_array<int32_t> receivers(kMemTempAlloc);
    // Only a change of ID adds an entry, so receivers 5, 5, 9 give 5, 9. Unsorted events such as
    // 5, 9, 5 would message receiver 5 twice.
    int32_t last = 0;
    for (const CollisionEventEntry& e : system.particles->collisionEvents)
        if (e.receiverId != last)
            receivers.push_back(last = e.receiverId);
    for (int32_t id : receivers)
    {
        GameObject* receiver = ReceiverGameObject(id);
        if (receiver == nullptr)
            continue;
        SendWithGameObject(*own, *receiver);
        // The first handlers may have destroyed either side.
        if (FindLiveObject(id) == nullptr || system.GetGameObjectPtr() == nullptr)
            continue;
        SendWithGameObject(*receiver, *own);
    }
}

int GetCollisionEventsForGameObject(const ParticleBuffer& buffer, int32_t gameObjectInstanceID, ParticleCollisionEvent* out, int maxCount)
{
    const dynamic_array<CollisionEventEntry>& events = buffer.collisionEvents;
    for (size_t i = 0; i < events.size(); ++i)
    {
        // Matching goes by the receiver's GameObject, while the copy below follows the receiver ID
        // of the first match.
        const GameObject* receiver = ReceiverGameObject(events[i].receiverId);
        if (receiver == nullptr || receiver->GetInstanceID() != gameObjectInstanceID)
            continue;
        if (maxCount < 1)
            return 0;
        int written = 0;
        // Ends at the next receiver or at maxCount: with receivers 5, 5, 5, 9 and a maxCount of 2,
        // two records are written. The out array needs room for maxCount records.
        for (size_t j = i; j < events.size() && written < maxCount && events[j].receiverId == events[i].receiverId; ++j, ++written)
            out[written] = {events[j].intersection, events[j].normal, events[j].velocity, events[j].hitColliderId};
        return written;
    }
    return 0;
}

void ClearTriggerLists(ParticleBuffer& buffer)
{
    buffer.triggerInsideList.resize_uninitialized(0);
    buffer.triggerOutsideList.resize_uninitialized(0);
    buffer.triggerEnterList.resize_uninitialized(0);
    buffer.triggerExitList.resize_uninitialized(0);
}

void SendTriggerMessage(ParticleSystem& system)
{
    GameObject* gameObject = system.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    MessageData data;
    SendMessageToComponents(*gameObject, kOnParticleTrigger, data);
    // The handler may have destroyed the system along with its particles.
    if (system.particles == nullptr)
        return;
    ParticleBuffer& buffer = *system.particles;
    // A particle at 130 percent drops to just above 100, while one at 40 keeps its value.
    for (size_t p = 0; p < buffer.GetParticleCount(); ++p)
        buffer.lifePercent[p] = std::min(buffer.lifePercent[p], kTriggerLifeCap);
}

void SendParticleEventMessages(ParticleSystem& system)
{
    const ParticleSystemModules& m = *system.modules;
    if (m.collision.enabled || m.trigger.enabled)
    {
        // The flag is added to those already set and the old set is restored afterwards, so a
        // restriction from an outer caller survives.
        const int previous = SetRestrictedCallbackFlags(GetRestrictedCallbackFlags() | kNoImmediateDestruction);
        if (m.collision.enabled)
            SendCollisionMessages(system);
        if (m.trigger.enabled)
            SendTriggerMessage(system);
        SetRestrictedCallbackFlags(previous);
    }
    ClearTriggerLists(*system.particles);
}

void CreateForceFieldRegistry()
{
    // A second call keeps the existing list and the fields registered in it.
    if (s_ForceFields == nullptr)
        s_ForceFields = ORVAN_NEW(dynamic_array<ParticleSystemForceField*>, kMemParticles, kMemParticles);
}

dynamic_array<ParticleSystemForceField*>* GetForceFieldRegistry()
{
    return s_ForceFields;
}

void DestroyForceFieldRegistry()
{
    ORVAN_DELETE(s_ForceFields, kMemParticles);
    // Reset so that GetForceFieldRegistry reports null and a later create builds a new list.
    s_ForceFields = nullptr;
}
