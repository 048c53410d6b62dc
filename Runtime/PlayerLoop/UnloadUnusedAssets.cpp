/*
 * Runs a mark and sweep over the live objects, using an explicit stack instead of recursion.
 * UnloadUnusedAssets lists the objects, marks the first roots, maps the IDs of the unmarked rest
 * to their list positions, and then scans popped entries until the stack is empty. References
 * found by ScanEntry, by the remap transfer or by the managed walk all go through MarkInstanceID,
 * which needs that mapping. Entries are addressed by index, so the list must keep its order once
 * the mapping is built. Whatever is still unmarked at the end is deleted in one batch.
 */
#include "Runtime/PlayerLoop/UnloadUnusedAssets.h"

#include "Runtime/Core/GlobalCallbacks.h"

#include "Runtime/Core/TimeUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ManagedLivenessScan.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/BatchDeletion.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr uint32_t kDontUnloadUnusedAssetHideFlag = 32;
constexpr uint32_t kRemapOptions = 0x2002000;

double MillisecondsBetween(uint64_t start, uint64_t end)
{
    return TicksToSeconds(end - start) * 1000.0;
}

// Adapts the managed walk's plain function callback to the collector, which travels as the untyped
// second argument given to Begin.
void MarkReported(int32_t instanceID, void* collector)
{
    static_cast<GenericSlowGarbageCollector*>(collector)->MarkInstanceID(instanceID);
}
}

void GenericSlowGarbageCollector::MarkEntry(size_t index)
{
    Entry& entry = m_Entries[index];
    // The bit is set before the push, so an entry enters the stack at most once. This ends
    // reference cycles: with A and B pointing at each other, scanning B finds A marked and pushes
    // nothing.
    if ((entry.flags & kMarkedBit) != 0)
        return;
    entry.flags |= kMarkedBit;
    m_Stack.push_back(index);
}

void GenericSlowGarbageCollector::MarkInstanceID(int32_t instanceID)
{
    // Zero stands for no reference. An ID missing from the mapping is ignored too: its object was
    // marked before the mapping was built, was taken off the list, or was never on it.
    if (instanceID == 0)
        return;
    auto found = m_Mapping.find(instanceID);
    if (found != m_Mapping.end())
        MarkEntry(found->second);
}

int32_t GenericSlowGarbageCollector::GenerateInstanceID(int32_t instanceID, uint32_t)
{
    MarkInstanceID(instanceID);
    // The same ID goes back, so the remap serves only to visit references and asks for no change
    // to them.
    return instanceID;
}

// Marks what one entry refers to directly. Game objects, transforms and, with a managed scan,
// scripts have their own branches; everything else goes through the generic transfer.
void GenericSlowGarbageCollector::ScanEntry(size_t index, bool scanManaged, ReferenceRemapTransfer& transfer)
{
    Object& object = *m_Entries[index].object;
    const bool persistent = (m_Entries[index].flags & kPersistentBit) != 0;
    if (auto* gameObject = dynamic_object_cast<GameObject>(&object))
    {
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            MarkInstanceID(gameObject->GetComponentAt(i).GetInstanceID());
        return;
    }
    if (auto* transform = dynamic_object_cast<Transform>(&object))
    {
        // Children and parent are both followed, so one marked transform keeps the listed
        // transforms of its whole hierarchy, upwards as well as downwards.
        for (Transform* child : transform->GetChildren())
            MarkInstanceID(child->GetInstanceID());
        if (transform->GetParent() != nullptr)
            MarkInstanceID(transform->GetParent()->GetInstanceID());
        if (persistent && transform->GetGameObjectPtr() != nullptr)
            MarkInstanceID(transform->GetGameObjectPtr()->GetInstanceID());
        return;
    }
    IManagedLivenessScan* managedScan = GetManagedLivenessScan();
    // Without a managed scan, scripts fall through to TransferRemap below like any other object.
    if (scanManaged && managedScan != nullptr && object.IsDerivedFrom(GetClassType(kClassRow_MonoBehaviour)))
    {
        // The managed walk covers the script's fields.
        managedScan->AddObjectRoots(object);
        // Step 2 takes run-time game objects off the list, so looking one up for a run-time
        // component would mark nothing.
        if (persistent)
            if (auto* component = dynamic_object_cast<Orvan::Component>(&object); component != nullptr && component->GetGameObjectPtr() != nullptr)
                MarkInstanceID(component->GetGameObjectPtr()->GetInstanceID());
        return;
    }
    // The transfer was built with the collector as its ID functor, so the references it visits
    // arrive in GenerateInstanceID.
    object.TransferRemap(transfer);
}

void UnloadUnusedAssets(bool scanManaged, bool nonPersistentAreRoots)
{
    const uint64_t start = GetMonotonicTicks();
    GenericSlowGarbageCollector collector;
    auto& entries = collector.m_Entries;

    // 1. One entry per live object.
    const size_t liveAtStart = GetLiveObjectCount();
    entries.reserve(liveAtStart);
    collector.m_Stack.reserve(liveAtStart);
    // The callback is a lambda without captures, so the list and the option reach it through this
    // struct.
    struct Gather
    {
        dynamic_array<GenericSlowGarbageCollector::Entry>* entries;
        bool nonPersistentAreRoots;
    } gather{&entries, nonPersistentAreRoots};
    ForEachLiveObjectOfType(Object::GetClassTypeStatic(), [](Object* object, void* user) {
        auto& g = *static_cast<Gather*>(user);
        // The low 29 bits hold the type index and the top three the state. Type index 5 on a
        // persistent object gives 0x40000005.
        uint32_t flags = object->GetCachedTypeIndex() & GenericSlowGarbageCollector::kTypeIndexMask;
        if (object->IsPersistent())
            flags |= GenericSlowGarbageCollector::kPersistentBit;
        if ((object->GetHideFlags() & kDontUnloadUnusedAssetHideFlag) != 0 || (g.nonPersistentAreRoots && !object->IsPersistent()))
            flags |= GenericSlowGarbageCollector::kRootBit;
        g.entries->push_back({object, flags});
    }, &gather);

    // 2. Run-time game objects and transforms are never unloaded here; run-time components keep
    // what they reference.
    for (size_t i = 0; i < entries.size();)
    {
        // Removal moves the last entry into slot i and leaves i alone, so the moved entry is
        // tested next: with G removed at i = 1, [A, G, C] becomes [A, C] and C is looked at. Only
        // slots from i onwards change, so indices that MarkEntry has already pushed stay valid.
        GenericSlowGarbageCollector::Entry& entry = entries[i];
        if ((entry.flags & GenericSlowGarbageCollector::kPersistentBit) == 0)
        {
            if (entry.object->Is<GameObject>() || entry.object->Is<Transform>())
            {
                entry = entries.back();
                entries.pop_back();
                continue;
            }
            if (entry.object->Is<Orvan::Component>())
                collector.MarkEntry(i);
        }
        ++i;
    }
    // Roots are marked only after the removals. One that is already marked as a run-time component
    // is not pushed again.
    for (size_t i = 0; i < entries.size(); ++i)
        if ((entries[i].flags & GenericSlowGarbageCollector::kRootBit) != 0)
            collector.MarkEntry(i);
    const uint64_t foundLive = GetMonotonicTicks();

    // 3. The mapping of what can still be marked.
    size_t unmarked = 0;
    // Marked entries need no lookup, so only the others are counted and mapped. This has to come
    // before steps 4 to 6, whose MarkInstanceID calls would find nothing in an empty mapping.
    for (const GenericSlowGarbageCollector::Entry& entry : entries)
        unmarked += (entry.flags & GenericSlowGarbageCollector::kMarkedBit) == 0 ? 1 : 0;
    collector.m_Mapping.reserve(unmarked * 2);
    for (size_t i = 0; i < entries.size(); ++i)
        if ((entries[i].flags & GenericSlowGarbageCollector::kMarkedBit) == 0)
            collector.m_Mapping.emplace(entries[i].object->GetInstanceID(), i);
    const uint64_t mapped = GetMonotonicTicks();

    // 4-6. Roots outside the list.
    for (int index = 0; index < kFirstLevelManagerIndex; ++index)
        if (GameManager* manager = GetGlobalManager(index))
            collector.MarkInstanceID(manager->GetInstanceID());
    IManagedLivenessScan* managedScan = GetManagedLivenessScan();
    bool managed = scanManaged && managedScan != nullptr;
    if (managed)
        managedScan->Begin(&MarkReported, &collector);
    // The callbacks receive the collector itself and add roots by calling MarkInstanceID on it.
    GetGlobalCallbacks().unloadUnusedAssetsRoots.Invoke(collector);
    if (managed)
        managedScan->AddStatics();

    // 7. Mark everything reachable; the managed walk's last reports may mark more.
    const bool scanScripts = managed;
    // One transfer for the whole walk: it owns a stack that every visit would otherwise allocate.
    ReferenceRemapTransfer transfer(kRemapOptions, &collector, false);
    // The first drain is followed by one End call, whose reports can push more entries; the loop
    // then drains again. Clearing managed keeps End from running a second time.
    do
    {
        while (!collector.m_Stack.empty())
        {
            // The index is copied and popped before the scan, because ScanEntry pushes onto the
            // same stack.
            const size_t index = collector.m_Stack.back();
            collector.m_Stack.pop_back();
            collector.ScanEntry(index, scanScripts, transfer);
        }
        if (managed)
        {
            managedScan->End();
            managed = false;
        }
    } while (!collector.m_Stack.empty());
    const uint64_t marked = GetMonotonicTicks();

    // 9. Loading during the collection breaks its premise.
    if (GetLiveObjectCount() != liveAtStart)
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.");

    // 10. Sweep.
    dynamic_array<int32_t> unused(kMemTempAlloc);
    // The IDs are collected while the entries' object pointers are still valid; after the batch
    // deletion the entries must not be dereferenced.
    for (const GenericSlowGarbageCollector::Entry& entry : entries)
        if ((entry.flags & GenericSlowGarbageCollector::kMarkedBit) == 0)
            unused.push_back(entry.object->GetInstanceID());
    BatchDeleteObjects(unused.data(), unused.size());
    const uint64_t deleted = GetMonotonicTicks();

    // The printed number is the drop in the live count, not the size of the batch: 1000 objects
    // before and 940 now print 60.
    const size_t liveNow = GetLiveObjectCount();
    printf_console("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n", static_cast<int>(liveAtStart - liveNow),
        static_cast<int>(liveNow));
    // The phases share their end points and add up to the total. The first includes marking the
    // listed roots, MarkObjects includes the outside roots, and DeleteObjects includes the check
    // for loaded objects.
    printf_console("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: %f ms)\n\n",
        MillisecondsBetween(start, deleted), MillisecondsBetween(start, foundLive), MillisecondsBetween(foundLive, mapped),
        MillisecondsBetween(mapped, marked), MillisecondsBetween(marked, deleted));
}
