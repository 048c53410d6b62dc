/*
 * Checks the life of objects in the registry: drawing an instance ID, creation by type, lookup,
 * loading on demand, events and deletion. Creation puts an object into the ID map and into the set
 * of its type; lookups use the map, and the collecting functions walk the sets of a type and its
 * derived classes. Run-time IDs are negative and found only in the map, while an unknown positive
 * ID is passed to the persistent manager to load. The last tests do this from two threads at once.
 * The registry is shared by the process, so tests delete what they create.
 */
#include "Runtime/Core/CommonStrings.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectEvents.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/FakePersistentManager.h"
#include "Tests/Support/Objects/FakeScriptingHandles.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/TestObjectClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace
{
class ObjectRegistryTest : public testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }

    // The ID 0 asks for a fresh run-time ID, and the null base means that no base class is
    // required. The caller has to delete the object, or later tests that count or collect objects
    // will see it.
    template<typename T>
    T* Make(MemLabelId label = kMemBaseObject)
    {
        return static_cast<T*>(CreateObjectOfType(nullptr, T::GetClassTypeStatic(), 0, label, kCreateObjectDefault));
    }
};

TEST_F(ObjectRegistryTest, RunTimeIDsAreNegativeEvenAndStepByTwo)
{
    int64_t first = NewRunTimeInstanceID();
    int64_t second = NewRunTimeInstanceID();
    // The counter starts at -10, so the first ID a process draws is -12.
    EXPECT_LE(first, -12);
    // Holds for whatever earlier tests have drawn, as the counter only moves in steps of two.
    EXPECT_EQ(first % 2, 0);
    EXPECT_EQ(second, first - 2);
    TestPlainObject* object = Make<TestPlainObject>();
    // Creating an object draws exactly one ID from the same counter: after -12 and -14 the object
    // gets -16.
    EXPECT_EQ(object->GetInstanceID(), second - 2);
    DeleteObject(object);
}

TEST_F(ObjectRegistryTest, NewObjectFlagsWordHoldsLabelAndUnassignedTypeIndex)
{
    // Produces the object without registering it, so its ID is still 0 and its type index is
    // unassigned.
    Object* object = ProduceObject<TestPlainObject>(kMemBaseObject, kCreateObjectDefault);
    // The label's number 52 sits in the low bits, and the type index fills the top 11 bits (21 to
    // 31), all ones while unassigned.
    EXPECT_EQ(object->GetFlagsWord(), 52u | 0xFFE00000u);
    EXPECT_EQ(object->GetInstanceID(), 0);
    EXPECT_EQ(object->GetScriptingHandle().handle, -1);
    object->SetHideFlags(0xFF);
    // Only seven bits are kept, so 0xFF becomes 0x7F. They start at bit 13 and end at bit 19; the
    // eighth bit would otherwise spill into the bit above them.
    EXPECT_EQ(object->GetHideFlags(), 0x7Fu);
    EXPECT_EQ(object->GetFlagsWord(), 52u | 0xFFE00000u | (0x7Fu << 13));
    // 0x3B has the bits 1, 2, 8, 16 and 32 set but not 4, so the check must test that bit alone
    // and not for a value other than zero.
    object->SetHideFlags(0x3B);
    EXPECT_FALSE(HasHideFlagValue4(*object));
    object->SetHideFlags(4);
    EXPECT_TRUE(HasHideFlagValue4(*object));
    // The object was never registered, so its memory is released directly instead of through
    // DeleteObject.
    DestroyObjectMemory(object);
}

TEST_F(ObjectRegistryTest, InstanceIDSitsRightAfterTheVirtualTable)
{
    TestPlainObject* object = Make<TestPlainObject>();
    // Reads the ID through the raw offset, as code that knows only the address of an object would.
    // A change in the layout of Object that moves the field without the offset fails here.
    int32_t id = *reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(object) + GetInstanceIDOffset());
    EXPECT_EQ(id, object->GetInstanceID());
    DeleteObject(object);
}

TEST_F(ObjectRegistryTest, CreatedObjectsAreRegisteredWithTheirTypeIndex)
{
    TestNamedAsset* object = Make<TestNamedAsset>(kMemResource);
    ASSERT_NE(object, nullptr);
    // Creation replaces the all-ones value of a merely produced object with the real index.
    EXPECT_EQ(object->GetCachedTypeIndex(), TestNamedAsset::GetClassTypeStatic()->typeIndex);
    EXPECT_EQ(object->GetMemoryLabel(), kMemResource);
    EXPECT_TRUE(object->Is<NamedObject>());
    EXPECT_FALSE(object->Is<GameManager>());
    EXPECT_EQ(InstanceIdToObject(object->GetInstanceID()), object);
    EXPECT_TRUE(IsObjectAvailable(object->GetInstanceID()));
    DeleteObject(object);
}

TEST_F(ObjectRegistryTest, LookupOfZeroAndUnknownRunTimeIDsNeverAsksThePersistentManager)
{
    FakePersistentManager persistent;
    // Zero stands for no object, and a negative ID was never stored in a file, so neither can be
    // loaded.
    EXPECT_EQ(InstanceIdToObject(0), nullptr);
    EXPECT_EQ(InstanceIdToObject(-123456), nullptr);
    EXPECT_FALSE(IsObjectAvailable(-123456));
    EXPECT_EQ(persistent.loadCalls, 0);
    EXPECT_EQ(InstanceIdToObject(777), nullptr);
    // A positive ID that nobody knows is asked for once and still gives null.
    EXPECT_EQ(persistent.loadCalls, 1);
}

TEST_F(ObjectRegistryTest, PositiveIDsAreLoadedThroughThePersistentManager)
{
    FakePersistentManager persistent;
    int32_t id = persistent.AddStoredObject("level0", 5, TestNamedAsset::GetClassTypeStatic());
    EXPECT_GT(id, 0);
    // Available already means stored, not loaded: nothing has been loaded at this point.
    EXPECT_TRUE(IsObjectAvailable(id));
    Object* loaded = InstanceIdToObject(id);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsPersistent());
    EXPECT_EQ(loaded->GetInstanceID(), id);
    // Once loaded it is found in the map.
    EXPECT_EQ(InstanceIdToObject(id), loaded);
    // The second lookup did not load again.
    EXPECT_EQ(persistent.loadCalls, 1);

    int32_t ids[] = {id, -99, id + 1000};
    ClearLoadedInstanceIDs(ids, 3);
    // The entry of a live object is set to 0 in place, while an ID without an object keeps its
    // value.
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], -99);

    // A persistent object is forgotten by the persistent manager before it is destroyed.
    DeleteObject(loaded);
    // If the persistent manager kept the entry, it would still count the ID as loaded after the
    // object is gone.
    EXPECT_EQ(persistent.forgotten, std::vector<int32_t>{id});
}

TEST_F(ObjectRegistryTest, LoadingThreadLookupsNeverStartALoad)
{
    FakePersistentManager persistent;
    int32_t stored = persistent.AddStoredObject("level1", 3, TestNamedAsset::GetClassTypeStatic());
    // The object is stored and could be loaded, but this lookup only searches the map and answers
    // null.
    EXPECT_EQ(InstanceIdToObjectThreadSafe(stored, kThreadSafeLookupFromLoadingThread), nullptr);
    EXPECT_EQ(persistent.loadCalls, 0);
    // References resolved while the persistent manager loads go through its thread-safe load.
    Object* resolved = ResolvePPtrInstanceID(stored, kThreadSafeLookupFromLoadingThread);
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(persistent.loadCalls, 1);
    EXPECT_EQ(InstanceIdToObjectThreadSafe(stored, kThreadSafeLookupFromLoadingThread), resolved);
    EXPECT_EQ(InstanceIdToObjectThreadSafe(stored, 0), resolved);
    EXPECT_EQ(ResolvePPtrInstanceID(0, kThreadSafeLookupFromLoadingThread), nullptr);
}

TEST_F(ObjectRegistryTest, ClassesWithoutFactoryCannotBeCreated)
{
    // Each refusal below must leave the number of live objects as it was, so nothing half created
    // stays behind.
    size_t before = GetLiveObjectCount();
    EXPECT_EQ(CreateObjectOfType(nullptr, nullptr, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    EXPECT_EQ(CreateObjectOfType(nullptr, GetClassType(kClassRow_Texture2D), 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    EXPECT_EQ(CreateObjectOfType(nullptr, NamedObject::GetClassTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    EXPECT_EQ(CreateObjectOfType(nullptr, GetTypeRegistry()->GetPlaceholderTypeForPersistentID(31337), 0, kMemBaseObject,
                  kCreateObjectDefault),
        nullptr);
    EXPECT_EQ(GetLiveObjectCount(), before);
}

TEST_F(ObjectRegistryTest, ObjectOutsideTheRequiredBaseIsResetDestroyedAndForgotten)
{
    size_t before = GetLiveObjectCount();
    // Draws an ID to predict the next one: if this draw gives -20, the object created below gets
    // -22.
    int64_t nextID = NewRunTimeInstanceID() - 2;
    // TestRecordingObject does not derive from NamedObject, the required base, so the creation has
    // to be undone.
    Object* object = CreateObjectOfType(NamedObject::GetClassTypeStatic(), TestRecordingObject::GetClassTypeStatic(), 0,
        kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(GetLiveObjectCount(), before);
    // The predicted ID is negative, so the lookup cannot load anything; null means that the map
    // has let go of it.
    EXPECT_EQ(InstanceIdToObject(static_cast<int32_t>(nextID)), nullptr);
}

TEST_F(ObjectRegistryTest, SecondObjectUnderAUsedIDIsRefused)
{
    // An explicit positive ID, which cannot meet the negative ones drawn at run time.
    Object* first = CreateObjectOfType(nullptr, TestPlainObject::GetClassTypeStatic(), 4000001, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(first, nullptr);
    orvan::test::LogCapture log;
    Object* second = CreateObjectOfType(nullptr, TestPlainObject::GetClassTypeStatic(), 4000001, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(log.Messages(),
        std::vector<std::string>{"Instance ID 4000001 is already registered to another object; the second registration is refused."});
    // The refused second object must neither replace the first one nor remove its entry while it
    // is destroyed.
    EXPECT_EQ(InstanceIdToObject(4000001), first);
    DeleteObject(first);
    EXPECT_EQ(InstanceIdToObject(4000001), nullptr);
}

TEST_F(ObjectRegistryTest, DeletingRunsCleanupWhileRegisteredThenDestroys)
{
    int cleanups = 0, destructions = 0;
    TestRecordingObject* object = Make<TestRecordingObject>();
    // The object counts through pointers to these locals, so the numbers can still be read after
    // it is gone.
    object->cleanupCounter = &cleanups;
    object->destructorCounter = &destructions;
    // Taken before the deletion, as the object cannot be asked afterwards.
    int32_t id = object->GetInstanceID();
    DeleteObject(object);
    EXPECT_EQ(cleanups, 1);
    EXPECT_EQ(destructions, 1);
    EXPECT_EQ(InstanceIdToObject(id), nullptr);
    // Deleting null is allowed and does nothing.
    DeleteObject(nullptr);
}

struct EventLog
{
    std::vector<std::pair<int, int>> calls; // (listener, kind)
    Object* toRemoveFrom = nullptr;
};
// The log the listeners write to. It must be set before an event can fire, including the one sent
// by DeleteObject.
EventLog* gEvents = nullptr;

// The user data is a small number used as the listener's identity, not an address.
void ListenerA(void* userData, Object*, int kind)
{
    gEvents->calls.push_back({static_cast<int>(reinterpret_cast<intptr_t>(userData)), kind});
}

// Removes another listener from within its own call. Function and user data must both match the
// pair that was added, here ListenerA with 2.
void ListenerRemovingB(void* userData, Object* object, int kind)
{
    gEvents->calls.push_back({static_cast<int>(reinterpret_cast<intptr_t>(userData)), kind});
    RemoveObjectEventCallback(*object, &ListenerA, reinterpret_cast<void*>(2));
}

TEST_F(ObjectRegistryTest, DestroyedEventReachesEachListenerOnce)
{
    EventLog events;
    gEvents = &events;
    TestPlainObject* object = Make<TestPlainObject>();
    // The same function with other user data is a separate listener, so both are called and each
    // can be looked up alone.
    AddObjectEventCallback(*object, &ListenerA, reinterpret_cast<void*>(1));
    AddObjectEventCallback(*object, &ListenerA, reinterpret_cast<void*>(3));
    EXPECT_TRUE(HasObjectEventCallback(*object, &ListenerA, reinterpret_cast<void*>(3)));
    EXPECT_FALSE(HasObjectEventCallback(*object, &ListenerA, reinterpret_cast<void*>(4)));
    DeleteObject(object);
    gEvents = nullptr;
    // Listeners are called from the head: the last added first.
    EXPECT_EQ(events.calls, (std::vector<std::pair<int, int>>{{3, 2}, {1, 2}}));
}

TEST_F(ObjectRegistryTest, ListenerRemovedDuringTheWalkIsNotCalled)
{
    EventLog events;
    gEvents = &events;
    TestPlainObject* object = Make<TestPlainObject>();
    // Added first and so called last, which gives the other listener time to remove it before its
    // turn.
    AddObjectEventCallback(*object, &ListenerA, reinterpret_cast<void*>(2));
    AddObjectEventCallback(*object, &ListenerRemovingB, reinterpret_cast<void*>(9));
    InvokeObjectEvent(*object, 0);
    // Only 9 was called; the walk must notice the change instead of going on with a list it read
    // at the start.
    EXPECT_EQ(events.calls, (std::vector<std::pair<int, int>>{{9, 0}}));
    EXPECT_FALSE(HasObjectEventCallback(*object, &ListenerA, reinterpret_cast<void*>(2)));
    // Also keeps the deletion below from calling the listener again.
    RemoveObjectEventCallback(*object, &ListenerRemovingB, reinterpret_cast<void*>(9));
    EXPECT_FALSE(object->HasEventCallbacks());
    DeleteObject(object);
    gEvents = nullptr;
}

TEST_F(ObjectRegistryTest, DeletingClearsTheWrappersCachedPointerWhenTheScriptingManagerExists)
{
    FakeScriptingHandles handles;
    FakeMonoManager* monoManager = Make<FakeMonoManager>();
    // DeleteObject touches a wrapper only while this slot is filled; the next test shows the other
    // case.
    SetGlobalManager(kMonoManagerIndex, monoManager);

    FakeWrapper wrapper;
    TestPlainObject* object = Make<TestPlainObject>();
    wrapper.m_CachedPtr = object;
    object->SetCachedScriptingObject(&wrapper);
    // The object holds its wrapper by a strong handle, which has to be released on deletion or the
    // wrapper would be kept for good.
    EXPECT_EQ(object->GetScriptingHandle().mode, kGCHandleStrong);
    EXPECT_EQ(handles.LiveHandleCount(), 1);
    DeleteObject(object);
    // Script code that still holds the wrapper now sees null instead of the address of a destroyed
    // object.
    EXPECT_EQ(wrapper.m_CachedPtr, nullptr);
    EXPECT_EQ(handles.LiveHandleCount(), 0);

    // Destroying the manager empties its slot.
    DeleteObject(monoManager);
    EXPECT_EQ(GetGlobalManager(kMonoManagerIndex), nullptr);
}

TEST_F(ObjectRegistryTest, WithoutTheScriptingManagerTheWrapperIsLeftAlone)
{
    FakeScriptingHandles handles;
    // The test means something only while the slot is empty, so a manager left behind by another
    // test stops it here.
    ASSERT_EQ(GetGlobalManager(kMonoManagerIndex), nullptr);
    FakeWrapper wrapper;
    TestPlainObject* object = Make<TestPlainObject>();
    wrapper.m_CachedPtr = object;
    object->SetCachedScriptingObject(&wrapper);
    DeleteObject(object);
    EXPECT_NE(wrapper.m_CachedPtr, nullptr);
    // Neither the pointer nor the handle is touched, so the handle is still counted after the
    // object is gone.
    EXPECT_EQ(handles.LiveHandleCount(), 1);
}

TEST_F(ObjectRegistryTest, CollectLiveObjectsWalksOnlyTheFamily)
{
    std::vector<Object*> made;
    made.push_back(Make<TestNamedAsset>());
    made.push_back(Make<TestPlainObject>());
    made.push_back(Make<TestNamedAsset>());
    made.push_back(Make<TestRecordingObject>());

    std::vector<Object*> named;
    CollectLiveObjectsOfType(NamedObject::GetClassTypeStatic(), named, true);
    // With IDs such as -12, -14, -16 and -18 the assets are -12 and -16, and ascending order puts
    // -16, the newer one, first. The plain and the recording object are not named objects.
    EXPECT_EQ(named, (std::vector<Object*>{made[2], made[0]})); // ascending IDs: newer run-time IDs are smaller

    std::vector<int32_t> ids;
    CollectLiveInstanceIDsOfType(EditorExtension::GetClassTypeStatic(), ids, true);
    // All four classes derive from EditorExtension, so the wider family finds each of them.
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));

    for (Object* object : made)
        DeleteObject(object);
    named.clear();
    CollectLiveObjectsOfType(Object::GetClassTypeStatic(), named, false);
    // Object is the root of all classes, so this also fails when an earlier test has left an
    // object alive.
    EXPECT_TRUE(named.empty());
}

// A type's set grows from a few buckets as its objects arrive and keeps every one through each growth;
// the objects deleted between the growths are gone from the walk, the others are there once each.
TEST_F(ObjectRegistryTest, CollectLiveObjectsFindsEachObjectOnceAcrossTheSetsGrowth)
{
    std::vector<Object*> kept;
    for (int i = 0; i < 300; ++i)
    {
        Object* object = Make<TestNamedAsset>();
        // Deletes every third object at once: 100 of the 300 go and 200 stay.
        if (i % 3 == 0)
            DeleteObject(object);
        else
            kept.push_back(object);
    }
    std::vector<Object*> found;
    CollectLiveObjectsOfType(NamedObject::GetClassTypeStatic(), found, false);
    // An unsorted collection promises no order, so both lists are sorted by address before they
    // are compared. A missing object and a repeated one both show up as a difference.
    std::sort(found.begin(), found.end());
    std::vector<Object*> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    for (Object* object : kept)
        DeleteObject(object);
    found.clear();
    CollectLiveObjectsOfType(NamedObject::GetClassTypeStatic(), found, false);
    EXPECT_TRUE(found.empty());
}

// Objects destroyed from the middle of their sets (long after they joined) leave the walk, the
// others stay once each, and every way of walking agrees; a collection appends after what the
// output already holds, into either kind of output.
TEST_F(ObjectRegistryTest, EveryWalkAgreesAfterRemovalsFromTheMiddleOfTheSets)
{
    std::vector<Object*> all;
    // The two classes alternate, so the removals below open gaps in two sets and not in one.
    for (int i = 0; i < 90; ++i)
        all.push_back(i % 2 ? static_cast<Object*>(Make<TestNamedAsset>()) : static_cast<Object*>(Make<TestRecordingObject>()));
    std::vector<Object*> kept;
    for (size_t i = 0; i < all.size(); ++i)
    {
        // Removes 30 objects by the remainder and 12 more from the block 31 to 49. That leaves 48,
        // and with the 12 new assets 60 are expected.
        if (i % 3 == 1 || (i > 30 && i < 50))
            DeleteObject(all[i]);
        else
            kept.push_back(all[i]);
    }
    for (int i = 0; i < 12; ++i)
        kept.push_back(Make<TestNamedAsset>());
    std::vector<Object*> expected;
    for (Object* object : kept)
        if (object->Is<TestNamedAsset>() || object->Is<TestRecordingObject>())
            expected.push_back(object);
    std::sort(expected.begin(), expected.end());

    // The marker is a live object itself, so a walk must list it once more after the copy placed
    // in front.
    Object* const marker = kept.front();
    // Takes the list by value, because it removes the marker and sorts. A failed ASSERT leaves
    // only this function, so the other walks are still checked.
    auto check = [&](std::vector<Object*> found, const char* walk) {
        SCOPED_TRACE(walk);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found.front(), marker); // what the output held before stays first
        found.erase(found.begin());
        std::vector<Object*> family;
        for (Object* object : found)
            if (object->Is<TestNamedAsset>() || object->Is<TestRecordingObject>())
                family.push_back(object);
        std::sort(family.begin(), family.end());
        EXPECT_EQ(family, expected);
        // Equal neighbours in a sorted list would mean that an object was visited twice.
        EXPECT_EQ(std::adjacent_find(family.begin(), family.end()), family.end());
    };
    std::vector<Object*> intoVector{marker};
    CollectLiveObjectsOfType(Object::GetClassTypeStatic(), intoVector, false);
    check(intoVector, "collected into a vector");
    dynamic_array<Object*> intoArray(kMemTempAlloc);
    intoArray.push_back(marker);
    CollectLiveObjectsOfType(Object::GetClassTypeStatic(), intoArray, true);
    // The marker in front is not part of the sorted range, as only the appended part is sorted.
    EXPECT_TRUE(std::is_sorted(intoArray.begin() + 1, intoArray.end(),
        [](Object* a, Object* b) { return a->GetInstanceID() < b->GetInstanceID(); }));
    check(std::vector<Object*>(intoArray.begin(), intoArray.end()), "collected sorted into a dynamic array");
    std::vector<Object*> visited{marker};
    // The callback is a plain function pointer, so the lambda captures nothing and gets its output
    // through the user data.
    ForEachLiveObjectOfType(Object::GetClassTypeStatic(), [](Object* object, void* out) { static_cast<std::vector<Object*>*>(out)->push_back(object); }, &visited);
    check(visited, "visited one by one");
    dynamic_array<int32_t> ids(kMemTempAlloc);
    ids.push_back(marker->GetInstanceID());
    CollectLiveInstanceIDsOfType(Object::GetClassTypeStatic(), ids, false);
    std::vector<Object*> byID;
    // The IDs are turned back into objects, so this walk is compared by the same check.
    for (int32_t id : ids)
        byID.push_back(InstanceIdToObject(id));
    check(byID, "collected as instance IDs");

    for (Object* object : kept)
        DeleteObject(object);
}

// A loading thread creates and destroys objects of the family while the main thread collects it:
// each collection holds the main thread's objects and never any object twice.
TEST_F(ObjectRegistryTest, CollectionsStayWholeWhileAnotherThreadChangesTheSets)
{
    // These objects live through the whole test, so every collection has to contain them, whatever
    // the other thread does.
    std::vector<Object*> stable;
    for (int i = 0; i < 40; ++i)
        stable.push_back(Make<TestNamedAsset>());
    std::vector<Object*> sortedStable = stable;
    std::sort(sortedStable.begin(), sortedStable.end());
    std::atomic<bool> done{false};
    std::thread loader([&] {
        std::vector<Object*> batch;
        for (int round = 0; round < 300; ++round)
        {
            // 300 rounds of 50 objects each make and destroy 15,000 objects beside the stable
            // ones.
            for (int i = 0; i < 50; ++i)
                batch.push_back(CreateObjectOfType(nullptr, TestNamedAsset::GetClassTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            // Destroy from the middle first, so members move while the sets also grow and shrink.
            for (size_t i = 0; i < batch.size(); i += 2)
                DeleteObject(batch[i]);
            // The odd half follows, so the batch is empty again before the next round.
            for (size_t i = 1; i < batch.size(); i += 2)
                DeleteObject(batch[i]);
            batch.clear();
        }
        done.store(true);
    });
    size_t collections = 0, broken = 0;
    std::vector<Object*> found;
    // The second condition guarantees at least one collection, even if the loader finishes first.
    while (!done.load() || collections == 0)
    {
        found.clear();
        CollectLiveObjectsOfType(TestNamedAsset::GetClassTypeStatic(), found, false);
        // The pointers are only compared, never followed: the loader may already have destroyed
        // some of these objects.
        std::sort(found.begin(), found.end());
        bool twice = std::adjacent_find(found.begin(), found.end()) != found.end();
        // Needs both lists in the same sorted order. Objects of the loader may be present or not;
        // only the stable ones must be there.
        bool whole = std::includes(found.begin(), found.end(), sortedStable.begin(), sortedStable.end());
        broken += twice || !whole;
        ++collections;
    }
    // The thread uses locals of this test by reference, so it must end before they go out of
    // scope.
    loader.join();
    EXPECT_EQ(broken, 0u) << "of " << collections << " collections";
    for (Object* object : stable)
        DeleteObject(object);
}

TEST_F(ObjectRegistryTest, RestrictedCallbackFlagsReturnThePreviousValue)
{
    int saved = SetRestrictedCallbackFlags(GetRestrictedCallbackFlags() | kNoSendMessage);
    EXPECT_EQ(GetRestrictedCallbackFlags() & kNoSendMessage, kNoSendMessage);
    // The setter answers the value it replaces, so a caller can put the old flags back without
    // knowing who else has set some.
    EXPECT_EQ(SetRestrictedCallbackFlags(saved), saved | kNoSendMessage);
    EXPECT_EQ(GetRestrictedCallbackFlags(), saved);
}

TEST_F(ObjectRegistryTest, NamedObjectKeepsItsNameUnderItsLabel)
{
    TestNamedAsset* asset = Make<TestNamedAsset>(kMemResource);
    // A new object has an empty name, not a null one.
    EXPECT_STREQ(asset->GetName(), "");
    asset->SetName("Hero Sprite");
    const char* storage = asset->GetNameStorage();
    EXPECT_STREQ(asset->GetName(), "Hero Sprite");
    // The heap text records the label it was allocated with, just before its characters.
    EXPECT_EQ(reinterpret_cast<const int32_t*>(storage)[-1], kMemResource.identifier);
    // The same text at another address: the name is compared by content, and the storage is kept
    // instead of being allocated again.
    asset->SetName(std::string("Hero Sprite").c_str());
    EXPECT_EQ(asset->GetNameStorage(), storage);
    asset->SetName("m_Name");
    // This text is in the table of common strings, so the name points there and needs no storage
    // on the heap.
    EXPECT_TRUE(IsCommonString(asset->GetNameStorage()));
    DeleteObject(asset);
}

// Lookups are remembered per thread; a remembered object must never be handed out once it has left the map.
TEST_F(ObjectRegistryTest, ARememberedLookupEndsWithTheObject)
{
    TestPlainObject* object = Make<TestPlainObject>();
    const int32_t id = object->GetInstanceID();
    // The first lookup makes this thread remember the object, so the checks after the deletion
    // meet a remembered entry and not an empty one.
    ASSERT_EQ(InstanceIdToObject(id), object);
    ASSERT_EQ(FindLiveObject(id), object);
    DeleteObject(object);
    EXPECT_EQ(InstanceIdToObject(id), nullptr);
    EXPECT_EQ(FindLiveObject(id), nullptr);
    // The availability check must not answer from the remembered entry either.
    EXPECT_FALSE(IsObjectAvailable(id));
}

TEST_F(ObjectRegistryTest, AnotherThreadsRememberedLookupEndsWithTheObject)
{
    TestPlainObject* object = Make<TestPlainObject>();
    const int32_t id = object->GetInstanceID();
    // 1 means that the reader has looked the object up, 2 that the main thread has deleted it. The
    // two wait for each other, so the order is the same in every run.
    std::atomic<int> step{0};
    Object* before = nullptr;
    // Starts as the object, so null at the end can only come from the second lookup.
    Object* after = object;
    std::thread reader([&] {
        before = InstanceIdToObject(id);
        step.store(1);
        while (step.load() != 2)
            std::this_thread::yield();
        // The deletion ran on another thread, so this thread's memory of the lookup has to be
        // found out of date without having been cleared here.
        after = InstanceIdToObject(id);
    });
    while (step.load() != 1)
        std::this_thread::yield();
    DeleteObject(object);
    step.store(2);
    reader.join();
    // Both results are plain variables, which may be read here because the thread has been joined.
    EXPECT_EQ(before, object);
    EXPECT_EQ(after, nullptr);
}

// An unloaded persistent object comes back under the same ID: the lookup loads it again rather than handing out
// the one it remembered.
TEST_F(ObjectRegistryTest, APersistentObjectLoadedAgainIsNotTheRememberedOne)
{
    FakePersistentManager persistent;
    const int32_t id = persistent.AddStoredObject("level2", 7, TestNamedAsset::GetClassTypeStatic());
    Object* first = InstanceIdToObject(id);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(InstanceIdToObject(id), first);
    DeleteObject(first);
    Object* second = InstanceIdToObject(id);
    ASSERT_NE(second, nullptr);
    // Two loads prove that the second object is new. The addresses are not compared, as the
    // allocator may hand out the same memory again.
    EXPECT_EQ(persistent.loadCalls, 2);
    EXPECT_EQ(second->GetInstanceID(), id);
    EXPECT_EQ(InstanceIdToObject(id), second);
    DeleteObject(second);
}

// Loading threads register objects (and grow the map) while the main thread looks objects up.
TEST_F(ObjectRegistryTest, LookupsStaySafeWhileAnotherThreadGrowsTheMap)
{
    // The one object that is looked up again and again while the map is rebuilt around it.
    TestPlainObject* watched = Make<TestPlainObject>();
    int32_t watchedID = watched->GetInstanceID();
    std::atomic<bool> done{false};
    // Filled by the loader alone and read by the main thread only after the join, so it needs no
    // lock.
    std::vector<Object*> loaded;
    std::thread loader([&] {
        // Enough registrations to rebuild the 65,536-bucket map more than once.
        for (int i = 0; i < 120000; ++i)
            loaded.push_back(CreateObjectOfType(nullptr, TestPlainObject::GetClassTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        done.store(true);
    });
    // Counts the failures instead of expecting on every turn, which keeps the loop tight and gives
    // one message at the end.
    size_t wrong = 0;
    while (!done.load())
        wrong += InstanceIdToObject(watchedID) != watched;
    loader.join();
    EXPECT_EQ(wrong, 0u);
    // Every object must have survived the rebuilding of the map under its own ID.
    for (Object* object : loaded)
        EXPECT_EQ(InstanceIdToObject(object->GetInstanceID()), object);
    for (Object* object : loaded)
        DeleteObject(object);
    DeleteObject(watched);
}
}
