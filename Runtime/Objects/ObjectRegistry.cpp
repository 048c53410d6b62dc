/*
 * Tracks live objects by instance ID and by type, and carries them from creation through a type's
 * factory to unregistration and release of their memory. Registration enters an object in the ID
 * map and then in the set of its cached type index; unregistration undoes both and moves an epoch
 * that outdates remembered lookups. Lookups try the calling thread's small table, then the map
 * under its read lock, and some then turn to the persistent manager. The registry must be
 * initialized before a registration can succeed.
 */
#include "Runtime/Objects/ObjectRegistry.h"

#include <atomic>
#include <cstdio>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/DenseObjectSet.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectEvents.h"
#include "Runtime/Objects/ObjectRegistryAccess.h"
#include "Runtime/Core/OpenHashTable.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"

namespace object_registry_detail
{
// Slots start at epoch 0, which the counter never holds.
std::atomic<uint64_t> g_RecentInstanceLookupEpoch{1};
constinit thread_local RecentInstanceLookup t_RecentInstanceLookups[1u << kRecentInstanceLookupBits] = {};
}

namespace
{
struct InstanceIDHash
{
    uint32_t operator()(int32_t id) const { return JenkinsIntHash(static_cast<uint32_t>(id)); }
};
struct InstanceIDEqual
{
    bool operator()(int32_t a, int32_t b) const { return a == b; }
};

using InstanceIDMap = OpenHashTable<int32_t, Object*, InstanceIDHash, InstanceIDEqual>;
using ObjectSet = DenseObjectSet;

struct ObjectRegistryState
{
    InstanceIDMap idMap{kMemBaseObject, 65536};
    // Lookups read the map under this lock; changes (already serialised by the global mutex) take
    // it for writing, so a growing map is never probed while it is rebuilt.
    ReadWriteSpinLock idMapLock;
    // Indexed by type index; an entry stays null until the first object of exactly that type is
    // registered, so walks must test for null.
    ObjectSet* typeSets[kMaxTypeCount] = {};
};

ObjectRegistryState* gRegistry = nullptr;
std::atomic<int64_t> gRunTimeInstanceIDCounter{-10};
int gRestrictedCallbackFlags = 0;

// Every entry the threads remember goes stale.
void ForgetRecentInstanceLookups()
{
    object_registry_detail::g_RecentInstanceLookupEpoch.fetch_add(1, std::memory_order_acq_rel);
}

RuntimeInitRegistration s_ObjectRegistryInit([](void*) { ObjectRegistryInitialize(); }, [](void*) { ObjectRegistryCleanup(); },
    kRuntimeInitOrderDefault);

Mutex& GlobalObjectMutex()
{
    static Mutex mutex;
    return mutex;
}

ObjectSet* TypeSet(uint32_t typeIndex, bool create)
{
    if (gRegistry == nullptr || typeIndex >= kMaxTypeCount)
        return nullptr;
    ObjectSet*& set = gRegistry->typeSets[typeIndex];
    if (set == nullptr && create)
        set = ORVAN_NEW(ObjectSet, kMemHashMap, kMemHashMap);
    return set;
}

Object* FindInMap(int32_t instanceID)
{
    if (gRegistry == nullptr)
        return nullptr;
    using object_registry_detail::RecentInstanceLookup;
    // Read before the map: a removal that lands after this read leaves the entry made below already stale.
    const uint64_t epoch = object_registry_detail::g_RecentInstanceLookupEpoch.load(std::memory_order_acquire);
    RecentInstanceLookup& recent = object_registry_detail::RecentInstanceLookupSlot(instanceID);
    // A hit needs both the epoch and the ID to match, because different IDs can share a slot and a
    // removal outdates the whole table.
    if (recent.epoch == epoch && recent.instanceID == instanceID)
        return recent.object;
    Object* object = nullptr;
    {
        ReadWriteSpinLock::AutoReadLock lock(gRegistry->idMapLock);
        InstanceIDMap::Bucket* bucket = gRegistry->idMap.Find(instanceID);
        object = bucket ? bucket->value : nullptr;
    }
    // Absent IDs are asked again: a registration does not move the epoch.
    if (object != nullptr)
        recent = {epoch, instanceID, object};
    return object;
}
}

void ObjectRegistryInitialize()
{
    if (gRegistry != nullptr)
        return;
    ForgetRecentInstanceLookups();
    CreateGlobalTypeRegistry();
    gRegistry = ORVAN_NEW(ObjectRegistryState, kMemBaseObject);
    // The root of every class tree exists before any other registration.
    TypeRegistrationRecord root;
    root.descriptor.className = "Object";
    root.descriptor.classNamespace = "";
    root.descriptor.module = "Core";
    root.descriptor.persistentTypeID = 0;
    root.descriptor.isAbstract = true;
    root.storage = &GetClassTypeStorage(kClassRow_Object);
    RegisterTypeInGlobalRegistry(root);
}

void ObjectRegistryCleanup()
{
    if (gRegistry == nullptr)
        return;
    for (ObjectSet*& set : gRegistry->typeSets)
    {
        ORVAN_DELETE(set, kMemHashMap);
        set = nullptr;
    }
    ORVAN_DELETE(gRegistry, kMemBaseObject);
    gRegistry = nullptr;
    // The threads' tables outlive the registry, and the inline lookup in the header consults them
    // without testing gRegistry, so their entries must go stale here.
    ForgetRecentInstanceLookups();
    DestroyGlobalTypeRegistry();
}

bool IsObjectRegistryInitialized()
{
    return gRegistry != nullptr;
}

int64_t NewRunTimeInstanceID()
{
    // fetch_add returns the value before the step, so 2 is taken off again: the counter goes from
    // -10 to -12 and the first caller gets -12.
    return gRunTimeInstanceIDCounter.fetch_add(-2, std::memory_order_seq_cst) - 2;
}

void AssignNewInstanceID(Object& object)
{
    // RegisterInstanceID reads both the ID and the cached type index, so the two are set before it
    // runs.
    ObjectRegistryAccess::InstanceID(object) = static_cast<int32_t>(NewRunTimeInstanceID());
    ObjectRegistryAccess::CacheTypeIndex(object);
    RegisterInstanceID(object);
}

void AssignNewInstanceIDLocked(Object& object)
{
    Mutex::AutoLock lock(GlobalObjectMutex());
    AssignNewInstanceID(object);
}

bool RegisterInstanceID(Object& object)
{
    if (gRegistry == nullptr)
        return false;
    int32_t instanceID = object.GetInstanceID();
    bool inserted = false;
    {
        ReadWriteSpinLock::AutoWriteLock lock(gRegistry->idMapLock);
        InstanceIDMap::Bucket* bucket = gRegistry->idMap.Insert(instanceID, &object, &inserted);
        if (bucket == nullptr)
            return false;
        if (!inserted && bucket->value == &object)
            return true;
    }
    if (!inserted)
    {
        // Reported after the write lock is released, so a lookup made while logging cannot wait on
        // a lock its own thread holds.
        char message[160];
        std::snprintf(message, sizeof(message),
            "Instance ID %d is already registered to another object; the second registration is refused.", instanceID);
        ErrorStringObject(message, instanceID);
        return false;
    }
    if (ObjectSet* set = TypeSet(object.GetCachedTypeIndex(), true))
        set->Insert(&object);
    return true;
}

bool RegisterInstanceIDLocked(Object& object)
{
    Mutex::AutoLock lock(GlobalObjectMutex());
    return RegisterInstanceID(object);
}

bool RegisterObjectWithTypeIndex(Object& object)
{
    ObjectRegistryAccess::CacheTypeIndex(object);
    return RegisterInstanceID(object);
}

void UnregisterObject(Object& object)
{
    if (ObjectRegistryAccess::EventList(object) != nullptr)
    {
        // Listeners run while the object still has its ID and its map entry, so they can still
        // look it up; the list is released only afterwards.
        InvokeObjectEvent(object, kObjectEventDestroyed);
        ReleaseObjectEventList(object);
    }

    int32_t instanceID = object.GetInstanceID();
    if (gRegistry != nullptr && instanceID != 0)
    {
        bool mine = false;
        {
            ReadWriteSpinLock::AutoWriteLock lock(gRegistry->idMapLock);
            InstanceIDMap::Bucket* bucket = gRegistry->idMap.Find(instanceID);
            // An object whose registration was refused must not take the other one's entry away.
            mine = bucket != nullptr && bucket->value == &object;
            if (mine)
            {
                gRegistry->idMap.EraseBucket(bucket);
                // The epoch moves while the write lock is held. A thread that reads the new epoch
                // cannot enter the map until the erase is done, and one that read the old epoch
                // stores an entry that no longer matches.
                ForgetRecentInstanceLookups();
            }
        }
        if (mine)
        {
            if (ObjectSet* set = TypeSet(object.GetCachedTypeIndex(), false))
                set->Erase(&object);
        }
    }

    // Runs before the ID is cleared, so cleanup code can still read it, although the map no longer
    // leads to this object.
    object.CleanupBeforeDestroy();
    ObjectRegistryAccess::InstanceID(object) = 0;

    if (GetGlobalManagerPtr(kMonoManagerIndex) != nullptr && object.GetScriptingHandle().handle != -1)
        object.SetCachedScriptingObject(nullptr);
}

void LockGlobalObjectMutex()
{
    GlobalObjectMutex().Lock();
}

void UnlockGlobalObjectMutex()
{
    GlobalObjectMutex().Unlock();
}

Object* CreateObjectOfType(const TypeDescriptor* requiredBase, const TypeDescriptor* type, int32_t instanceID,
    MemLabelId label, ObjectCreationMode mode)
{
    if (type == nullptr || type->factory == nullptr)
        return nullptr;
    Object* object = type->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    // With an ID given, only the two default modes register the object; another mode returns it
    // with its ID and type index set but absent from the registry. Without an ID a new one is
    // assigned whatever the mode.
    bool registered = true;
    if (instanceID != 0)
    {
        ObjectRegistryAccess::InstanceID(*object) = instanceID;
        ObjectRegistryAccess::CacheTypeIndex(*object);
        if (mode == kCreateObjectDefaultNoLock)
            registered = RegisterInstanceID(*object);
        else if (mode == kCreateObjectDefault)
            registered = RegisterInstanceIDLocked(*object);
    }
    else if (mode == kCreateObjectDefaultNoLock)
        AssignNewInstanceID(*object);
    else
        AssignNewInstanceIDLocked(*object);

    if (!registered)
    {
        // Another object owns the ID: this one never entered the registry.
        ObjectRegistryAccess::InstanceID(*object) = 0;
        DestroyObjectMemory(object);
        return nullptr;
    }

    if (requiredBase != nullptr && !object->IsDerivedFrom(requiredBase))
    {
        object->Reset();
        // In the default modes the object is already registered by now, so it goes through full
        // deletion, which takes its map and type set entries back out.
        DeleteObject(object);
        return nullptr;
    }
    return object;
}

void DeleteObject(Object* object)
{
    if (object == nullptr)
        return;
    // The manager is told first because it identifies the object by its instance ID, which
    // unregistration sets to 0. This also keeps the call ahead of the global mutex, which the
    // manager takes inside its own locks.
    if (object->IsPersistent())
    {
        if (IPersistentManager* manager = GetPersistentManagerInterface())
            manager->MakeObjectUnpersistent(object->GetInstanceID(), kDestroyFromFile);
    }
    ReleaseObject(object);
}

void ReleaseObject(Object* object)
{
    if (object == nullptr)
        return;
    // Held until the memory is freed, so a type walk on another thread, which takes the same
    // mutex, cannot meet a half-destroyed object.
    Mutex::AutoLock lock(GlobalObjectMutex());
    ReleaseObjectUnlocked(object);
}

void ReleaseObjectUnlocked(Object* object)
{
    if (object == nullptr)
        return;
    UnregisterObject(*object);
    DestroyObjectMemory(object);
}

void DestroyObjectMemory(Object* object)
{
    if (object == nullptr)
        return;
    // Read before the destructor runs, since the label is asked of the object itself.
    MemLabelId label = object->GetMemoryLabel();
    object->~Object();
    FreeWithLabel(object, label);
}

Object* object_registry_detail::InstanceIdToObjectAfterRecent(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* object = FindInMap(instanceID))
        return object;
    return LoadObjectByInstanceID(instanceID);
}

Object* LoadObjectByInstanceID(int32_t instanceID)
{
    // Negative IDs belong to run-time objects, which no file can supply: -12 gives null here once
    // its object is gone.
    if (instanceID <= 0)
        return nullptr;
    IPersistentManager* manager = GetPersistentManagerInterface();
    return manager ? manager->LoadObject(instanceID) : nullptr;
}

Object* InstanceIdToObjectThreadSafe(int32_t instanceID, int flags)
{
    if ((flags & kThreadSafeLookupFromLoadingThread) == 0)
        return InstanceIdToObject(instanceID);
    if (instanceID == 0)
        return nullptr;
    if (Object* object = FindInMap(instanceID))
        return object;
    // The manager's queue is asked without the global object mutex: the manager takes that mutex
    // inside its own locks, so holding it here could deadlock against an integrating thread. An
    // object integrated between the two lookups is registered before it leaves the queue, so the
    // second map lookup finds it.
    IPersistentManager* manager = GetPersistentManagerInterface();
    if (manager != nullptr)
    {
        if (Object* object = manager->GetObjectIfReadComplete(instanceID))
            return object;
    }
    return FindInMap(instanceID);
}

Object* FindLiveObject(int32_t instanceID)
{
    return instanceID != 0 ? FindInMap(instanceID) : nullptr;
}

Object* ResolvePPtrInstanceID(int32_t instanceID, int flags)
{
    if ((flags & kThreadSafeLookupFromLoadingThread) != 0)
    {
        IPersistentManager* manager = GetPersistentManagerInterface();
        // The map is not consulted on this path: without a manager even a live object resolves to
        // null.
        return manager && instanceID != 0 ? manager->InstanceIDToObjectThreadSafe(instanceID, kLockFlagNone) : nullptr;
    }
    return InstanceIdToObject(instanceID);
}

bool IsObjectAvailable(int32_t instanceID)
{
    if (instanceID == 0)
        return false;
    if (FindInMap(instanceID) != nullptr)
        return true;
    IPersistentManager* manager = GetPersistentManagerInterface();
    return manager != nullptr && manager->IsInstanceIDLoadable(instanceID);
}

// The IDs left nonzero are those without a live object. Entries keep their positions: with only 5
// live, {5, 0, 7} becomes {0, 0, 7}.
void ClearLoadedInstanceIDs(int32_t* instanceIDs, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (instanceIDs[i] != 0 && FindInMap(instanceIDs[i]) != nullptr)
            instanceIDs[i] = 0;
}

void ForEachLiveObjectOfType(const TypeDescriptor* type, void (*visit)(Object*, void*), void* userData)
{
    if (gRegistry == nullptr || type == nullptr || type->typeIndex >= kMaxTypeCount)
        return;
    Mutex::AutoLock lock(GlobalObjectMutex());
    // A type and its descendants occupy consecutive indices, and descendantCount includes the type
    // itself: index 10 with a count of 3 walks 10, 11 and 12. The clamp keeps the walk inside
    // typeSets.
    uint32_t end = std::min<uint32_t>(type->typeIndex + type->descendantCount, kMaxTypeCount);
    for (uint32_t index = type->typeIndex; index < end; ++index)
    {
        if (const ObjectSet* set = gRegistry->typeSets[index])
        {
            // Pointer and size are read once per set. The mutex is recursive, so it would not stop
            // a visit from changing the set on this thread and leaving both outdated.
            Object* const* members = set->data();
            for (size_t i = 0, count = set->size(); i < count; ++i)
                visit(members[i], userData);
        }
    }
}

void ForEachLiveObjectBatchOfType(const TypeDescriptor* type, void (*prepare)(size_t total, void*),
    void (*visit)(Object* const* objects, size_t count, void*), void* userData)
{
    if (gRegistry == nullptr || type == nullptr || type->typeIndex >= kMaxTypeCount)
        return;
    Mutex::AutoLock lock(GlobalObjectMutex());
    uint32_t end = std::min<uint32_t>(type->typeIndex + type->descendantCount, kMaxTypeCount);
    ObjectSet* const* sets = gRegistry->typeSets;
    if (prepare != nullptr)
    {
        // Counting and visiting share one hold of the mutex, so the total matches what follows:
        // sets of 4, 0 and 3 objects give 7 and two visits. A total of 0 is still passed to
        // prepare.
        size_t total = 0;
        for (uint32_t index = type->typeIndex; index < end; ++index)
            if (sets[index] != nullptr)
                total += sets[index]->size();
        prepare(total, userData);
    }
    for (uint32_t index = type->typeIndex; index < end; ++index)
    {
        if (sets[index] != nullptr && sets[index]->size() != 0)
            visit(sets[index]->data(), sets[index]->size(), userData);
    }
}

size_t GetLiveObjectCount()
{
    if (gRegistry == nullptr)
        return 0;
    ReadWriteSpinLock::AutoReadLock lock(gRegistry->idMapLock);
    return gRegistry->idMap.size();
}

int GetRestrictedCallbackFlags()
{
    return gRestrictedCallbackFlags;
}

int SetRestrictedCallbackFlags(int flags)
{
    // Handing back the old value lets a caller restore it afterwards, so nested restrictions can
    // be undone in order.
    int previous = gRestrictedCallbackFlags;
    gRestrictedCallbackFlags = flags;
    return previous;
}
