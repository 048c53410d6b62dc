#pragma once
// The object registry: instance IDs, the instance-ID map, the per-type object sets, the global
// object mutex, creation through a type's factory, unregistration, destruction and lookup.
//
// Run-time objects get negative even IDs (-12, -14, ...); objects of serialized files get positive
// IDs from the persistent manager. Every change of the map and the sets happens under the global
// object mutex (recursive); lookups take only the map's read lock, so a loading thread that
// registers objects (and may grow the map) never races a main-thread lookup.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/IPersistentManager.h"

// Created before any object exists and destroyed after the last one.
void ObjectRegistryInitialize();
void ObjectRegistryCleanup();
bool IsObjectRegistryInitialized();

int64_t NewRunTimeInstanceID();
void AssignNewInstanceID(Object& object);       // caller holds the mutex
void AssignNewInstanceIDLocked(Object& object);
// Inserts the object into the map and its type's set. A second object under an ID already in use
// is refused with an error (false); the first stays mapped.
bool RegisterInstanceID(Object& object);
bool RegisterInstanceIDLocked(Object& object);
bool RegisterObjectWithTypeIndex(Object& object);
// Caller holds the mutex.
void UnregisterObject(Object& object);
void LockGlobalObjectMutex();
void UnlockGlobalObjectMutex();

struct GlobalObjectMutexLock
{
    GlobalObjectMutexLock() { LockGlobalObjectMutex(); }
    ~GlobalObjectMutexLock() { UnlockGlobalObjectMutex(); }
    GlobalObjectMutexLock(const GlobalObjectMutexLock&) = delete;
    GlobalObjectMutexLock& operator=(const GlobalObjectMutexLock&) = delete;
};

// Null for a null type, a type without factory, a factory that yields null, an ID already in use,
// or an object outside the required base (which is reset and destroyed).
Object* CreateObjectOfType(const TypeDescriptor* requiredBase, const TypeDescriptor* type, int32_t instanceID,
    MemLabelId label, ObjectCreationMode mode);
template<typename T>
T* CreateObject(MemLabelId label = kMemBaseObject)
{
    return static_cast<T*>(CreateObjectOfType(T::GetClassTypeStatic(), T::GetClassTypeStatic(), 0, label, kCreateObjectDefault));
}

void DeleteObject(Object* object);
void ReleaseObject(Object* object);
void ReleaseObjectUnlocked(Object* object);
void DestroyObjectMemory(Object* object);

namespace object_registry_detail
{
// Each thread remembers the objects its recent lookups found, so the same object asked for again (a script
// writing one material several times a frame) is found without the map and its lock. An entry holds only while
// no object has left the map since it was made: every removal, and every start or end of the registry, moves
// the epoch on.
struct RecentInstanceLookup
{
    uint64_t epoch;
    int32_t instanceID;
    Object* object;
};
inline constexpr uint32_t kRecentInstanceLookupBits = 6;
extern std::atomic<uint64_t> g_RecentInstanceLookupEpoch;
extern constinit thread_local RecentInstanceLookup t_RecentInstanceLookups[1u << kRecentInstanceLookupBits];

inline RecentInstanceLookup& RecentInstanceLookupSlot(int32_t instanceID)
{
    // IDs step by two: a multiplicative hash spreads neighbours over the slots.
    const uint32_t hash = static_cast<uint32_t>(instanceID) * 0x9E3779B1u;
    return t_RecentInstanceLookups[hash >> (32 - kRecentInstanceLookupBits)];
}

// The object a recent lookup of this thread found, while it is still registered; else null.
inline Object* FindRecentInstanceLookup(int32_t instanceID)
{
    const RecentInstanceLookup& recent = RecentInstanceLookupSlot(instanceID);
    const uint64_t epoch = g_RecentInstanceLookupEpoch.load(std::memory_order_acquire);
    return recent.epoch == epoch && recent.instanceID == instanceID ? recent.object : nullptr;
}

Object* InstanceIdToObjectAfterRecent(int32_t instanceID);
}

// The live object, else the persistent manager's load of it; null for 0 and for IDs nothing can give.
inline Object* InstanceIdToObject(int32_t instanceID)
{
    // ID 0 is never remembered (nothing is registered under it), so it always takes the full path.
    if (Object* recent = object_registry_detail::FindRecentInstanceLookup(instanceID))
        return recent;
    return object_registry_detail::InstanceIdToObjectAfterRecent(instanceID);
}
Object* LoadObjectByInstanceID(int32_t instanceID);
enum : int
{
    kThreadSafeLookupFromLoadingThread = 1,
};
// With kThreadSafeLookupFromLoadingThread: the live object, else an object read on a loading thread
// and waiting for integration; never loads.
Object* InstanceIdToObjectThreadSafe(int32_t instanceID, int flags);
// The live object registered under the ID, else null; never asks the persistent manager.
Object* FindLiveObject(int32_t instanceID);
Object* ResolvePPtrInstanceID(int32_t instanceID, int flags);
bool IsObjectAvailable(int32_t instanceID);
void ClearLoadedInstanceIDs(int32_t* instanceIDs, size_t count);

// Walks only the sets of the type and its descendants, in type-index order, under the global object
// mutex. Within a set the order is no promise (removals move members). The visits must not create
// or destroy objects.
void ForEachLiveObjectOfType(const TypeDescriptor* type, void (*visit)(Object*, void*), void* userData);
// The same walk under one hold of the mutex: `prepare` (when given) first learns how many objects
// the walk will hand over, then `visit` gets each non-empty set's objects as one contiguous run.
void ForEachLiveObjectBatchOfType(const TypeDescriptor* type, void (*prepare)(size_t total, void*),
    void (*visit)(Object* const* objects, size_t count, void*), void* userData);
size_t GetLiveObjectCount();

namespace object_registry_detail
{
// Room for `more` further elements, growing at least geometrically so repeated collections into
// the same output stay linear.
template<typename Output>
void ReserveMore(Output& output, size_t more)
{
    size_t needed = output.size() + more;
    if (needed > output.capacity())
        output.reserve(std::max(needed, output.capacity() * 2));
}

template<typename Output>
void Append(Output& output, Object* const* objects, size_t count)
{
    if constexpr (requires { output.resize_uninitialized(count); })
    {
        // Nothing is stored when the output cannot grow, as with push_back.
        size_t at = output.size();
        if (output.resize_uninitialized(at + count))
            std::copy(objects, objects + count, output.begin() + at);
    }
    else if constexpr (requires { output.insert(output.end(), objects, objects + count); })
        output.insert(output.end(), objects, objects + count);
    else
        for (size_t i = 0; i < count; ++i)
            output.push_back(objects[i]);
}
}

template<typename Output>
void CollectLiveObjectsOfType(const TypeDescriptor* type, Output& output, bool sort)
{
    size_t first = output.size();
    ForEachLiveObjectBatchOfType(
        type,
        [](size_t total, void* out) { object_registry_detail::ReserveMore(*static_cast<Output*>(out), total); },
        [](Object* const* objects, size_t count, void* out) {
            object_registry_detail::Append(*static_cast<Output*>(out), objects, count);
        },
        &output);
    if (sort)
        std::sort(output.begin() + first, output.end(), [](Object* a, Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

template<typename Output>
void CollectLiveInstanceIDsOfType(const TypeDescriptor* type, Output& output, bool sort)
{
    size_t first = output.size();
    ForEachLiveObjectBatchOfType(
        type,
        [](size_t total, void* out) { object_registry_detail::ReserveMore(*static_cast<Output*>(out), total); },
        [](Object* const* objects, size_t count, void* out) {
            Output& into = *static_cast<Output*>(out);
            for (size_t i = 0; i < count; ++i)
                into.push_back(objects[i]->GetInstanceID());
        },
        &output);
    if (sort)
        std::sort(output.begin() + first, output.end());
}

// Restricted-callback flags: 1 = no immediate destruction, 4 = no SendMessage.
enum RestrictedCallbackFlags : int
{
    kNoImmediateDestruction = 1,
    kNoSendMessage = 4,
};
int GetRestrictedCallbackFlags();
int SetRestrictedCallbackFlags(int flags); // returns the previous value
