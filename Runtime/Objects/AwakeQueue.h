#pragma once
// Objects waiting to be awakened together (after an activation pass, a clone or a load), kept
// in 19 buckets by object category so that GameObjects wake before transforms, transforms before
// other components, and script components last in script execution order. Objects destroyed
// between queuing and awakening are skipped.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/Object.h"

class AwakeQueue
{
public:
    static constexpr int kBucketCount = 19;

    AwakeQueue() = default;
    AwakeQueue(const AwakeQueue&) = delete;
    AwakeQueue& operator=(const AwakeQueue&) = delete;

    void Add(Object& object);
    // Calls AwakeAfterLoad (mode) on every queued object that still exists.
    void AwakeAll(AwakeFromLoadMode mode);
    bool IsEmpty() const;

    // The bucket of an object: 0 GameObjects, 1 transforms, 2 other objects, 9 components,
    // 18 script components.
    static int GetBucket(const Object& object);

private:
    struct Item
    {
        int32_t instanceID;
        int executionOrder; // taken when queued
        Object* object;
    };
    dynamic_array<Item> m_Buckets[kBucketCount];
};

// The execution order of a script component, for the last bucket; the scripting host installs
// its query, without one every script has order 0.
using ScriptExecutionOrderQuery = int (*)(const Object& scriptComponent);
void SetScriptExecutionOrderQuery(ScriptExecutionOrderQuery query);
int GetScriptExecutionOrder(const Object& scriptComponent);

// Set while an awake queue is awakening objects on this thread.
bool IsAwakeningQueuedObjects();
