/*
 * Collects objects into ordered buckets and awakens them bucket by bucket. Add fixes the bucket
 * and, for scripts, the execution order; AwakeAll then sorts only the script bucket. A per-thread
 * depth counter tells other code that awakening is under way.
 */
#include "Runtime/Objects/AwakeQueue.h"

#include <algorithm>

#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
ScriptExecutionOrderQuery gExecutionOrderQuery = nullptr;
// A depth rather than a flag, so a nested queue that finishes does not clear the state of the
// outer one.
thread_local int tAwakeningDepth = 0;

struct AwakeningMarker
{
    AwakeningMarker() { ++tAwakeningDepth; }
    ~AwakeningMarker() { --tAwakeningDepth; }
};
}

int AwakeQueue::GetBucket(const Object& object)
{
    if (object.IsDerivedFrom(GetClassType(kClassRow_GameObject)))
        return 0;
    if (object.IsDerivedFrom(GetClassType(kClassRow_Transform)))
        return 1;
    // Scripts and transforms must be tested before the general component test, which would
    // otherwise claim them.
    if (object.IsDerivedFrom(GetClassType(kClassRow_MonoBehaviour)))
        return kBucketCount - 1;
    if (object.IsDerivedFrom(GetClassType(kClassRow_Component)))
        return 9;
    return 2;
}

void AwakeQueue::Add(Object& object)
{
    int bucket = GetBucket(object);
    int order = bucket == kBucketCount - 1 ? GetScriptExecutionOrder(object) : 0;
    m_Buckets[bucket].push_back({object.GetInstanceID(), order, &object});
}

bool AwakeQueue::IsEmpty() const
{
    for (const dynamic_array<Item>& bucket : m_Buckets)
        if (!bucket.empty())
            return false;
    return true;
}

void AwakeQueue::AwakeAll(AwakeFromLoadMode mode)
{
    dynamic_array<Item>& scripts = m_Buckets[kBucketCount - 1];
    // Lower order first, then higher ID: (ID 5, order 0), (ID 9, order 0), (ID 7, order -1) run as
    // 7, 9, 5.
    std::stable_sort(scripts.begin(), scripts.end(), [](const Item& a, const Item& b) {
        return a.executionOrder != b.executionOrder ? a.executionOrder < b.executionOrder : a.instanceID > b.instanceID;
    });
    AwakeningMarker marker;
    for (dynamic_array<Item>& bucket : m_Buckets)
    {
        // Awakening may destroy queued objects: each one is looked up again by its ID.
        for (size_t i = 0; i < bucket.size(); ++i)
        {
            Object* object = InstanceIdToObject(bucket[i].instanceID);
            // Comparing pointers rejects both a failed lookup and an ID that now belongs to
            // another object.
            if (object == bucket[i].object)
                object->AwakeAfterLoad(mode);
        }
    }
}

void SetScriptExecutionOrderQuery(ScriptExecutionOrderQuery query)
{
    gExecutionOrderQuery = query;
}

int GetScriptExecutionOrder(const Object& scriptComponent)
{
    return gExecutionOrderQuery ? gExecutionOrderQuery(scriptComponent) : 0;
}

bool IsAwakeningQueuedObjects()
{
    return tAwakeningDepth > 0;
}
