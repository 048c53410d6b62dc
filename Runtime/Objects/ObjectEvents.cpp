#include "Runtime/Objects/ObjectEvents.h"

#include "Runtime/Memory/FixedBlockAllocator.h"
#include "Runtime/Objects/ObjectRegistryAccess.h"

namespace
{
static_assert(sizeof(ObjectEventNode) <= 32);

// Event nodes come from a pool, never the general heap. Created on first use, kept to process end.
FixedBlockAllocator& EventNodePool()
{
    static FixedBlockAllocator* pool = ORVAN_NEW(FixedBlockAllocator, kMemManager, kMemManager, "EventManager", 32, 4096, 16);
    return *pool;
}

void ReleaseNode(ObjectEventNode* node)
{
    if (node->referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        node->~ObjectEventNode();
        EventNodePool().Deallocate(node);
    }
}
}

void AddObjectEventCallback(Object& object, ObjectEventCallback callback, void* userData)
{
    void* memory = EventNodePool().Allocate();
    if (memory == nullptr)
        return;
    ObjectEventNode*& head = ObjectRegistryAccess::EventList(object);
    ObjectEventNode* node = new (memory) ObjectEventNode{userData, head, callback, {1}};
    head = node;
}

bool HasObjectEventCallback(const Object& object, ObjectEventCallback callback, void* userData)
{
    for (ObjectEventNode* node = ObjectRegistryAccess::EventList(object); node != nullptr; node = node->next)
        if (node->callback == callback && node->userData == userData)
            return true;
    return false;
}

void RemoveObjectEventCallback(Object& object, ObjectEventCallback callback, void* userData)
{
    for (ObjectEventNode** link = &ObjectRegistryAccess::EventList(object); *link != nullptr; link = &(*link)->next)
    {
        ObjectEventNode* node = *link;
        if (node->callback == callback && node->userData == userData)
        {
            // The node keeps its next pointer so a walk in progress can step past it.
            *link = node->next;
            ReleaseNode(node);
            return;
        }
    }
}

void InvokeObjectEvent(Object& object, int kind)
{
    ObjectEventNode* head = ObjectRegistryAccess::EventList(object);
    for (ObjectEventNode* node = head; node != nullptr; node = node->next)
        node->referenceCount.fetch_add(1, std::memory_order_relaxed);
    for (ObjectEventNode* node = head; node != nullptr;)
    {
        // A count of 1 means the node was removed during the walk: skip it.
        if (node->referenceCount.load(std::memory_order_acquire) > 1)
            node->callback(node->userData, &object, kind);
        ObjectEventNode* next = node->next;
        ReleaseNode(node);
        node = next;
    }
}

void ReleaseObjectEventList(Object& object)
{
    ObjectEventNode*& head = ObjectRegistryAccess::EventList(object);
    for (ObjectEventNode* node = head; node != nullptr;)
    {
        ObjectEventNode* next = node->next;
        ReleaseNode(node);
        node = next;
    }
    head = nullptr;
}
