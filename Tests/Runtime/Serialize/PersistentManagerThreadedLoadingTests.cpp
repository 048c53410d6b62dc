/*
 * Checks loading in two phases: objects are first read into an activation queue, possibly on a
 * loading thread, and later integrated, which makes them findable by instance ID and wakes them. A
 * reference to an object that is not read yet yields a placeholder, which the load fills before it
 * ends. The test objects append "read" and "awake" entries with their value to a shared event
 * list, and most expectations compare that list. The load functions that return a bool return true
 * when the load failed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ILoadOperation.h"
#include "Tests/Runtime/Serialize/PersistentManagerFixture.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
namespace
{
class PersistentManagerThreadedLoadingTest : public PersistentManagerFixture
{
};

// Appends each reported object to the vector behind userData, which must therefore be a
// std::vector<Object*>; the cast cannot check it.
void CollectLoaded(Object* object, void* userData)
{
    static_cast<std::vector<Object*>*>(userData)->push_back(object);
}

// True when another thread can take the activation-queue mutex right now.
bool QueueIsFreeForOtherThreads(PersistentManager& manager)
{
    // The attempt has to come from a second thread, because one made by a thread that already
    // holds the mutex would say nothing about the others. The join orders the write to `taken`
    // before the return reads it.
    bool taken = false;
    std::thread other([&] {
        taken = manager.TryLockActivationQueue();
        if (taken)
            manager.IntegrateOneObject(0);   // releases it again
    });
    other.join();
    return taken;
}

TEST_F(PersistentManagerThreadedLoadingTest, AReferencedObjectIsReadOnceAndBothWakeAfterBothAreRead)
{
    // Objects 1 and 3 both refer to object 2 of the same file: file ID 0, local ID 2.
    const std::string path = WriteFile("a.assets", StoredObjectFile({{1, 11, 0, 2}, {2, 12}, {3, 13, 0, 2}}));
    StoredTestObject::s_ReferenceMode = StoredTestObject::kResolveThreadSafe;
    // Object 2 is asked for first, so it gets the lower instance ID. That makes ID order the
    // reverse of file order, and the reads and the wakes below can be told apart by their order.
    const int32_t ids[] = {InstanceIDOf(path, 2), InstanceIDOf(path, 1)};
    std::vector<Object*> loaded;
    // The progress keeps plain pointers to this callback and, through it, to the vector, so both
    // must outlive each load that uses it.
    const LoadedObjectCallback callback{&CollectLoaded, &loaded};
    LoadProgress progress;
    progress.callbacks = &callback;
    progress.callbackCount = 1;
    // Sorted into file order: the first object's reference makes the second a placeholder, which
    // its own turn then reads.
    manager->LoadObjectsThreaded(ids, 2, progress, true, kLockFlagNone);
    EXPECT_EQ(StoredTestObject::s_Events, (std::vector<std::string>{"read 11", "read 12"}));
    ASSERT_EQ(loaded.size(), 2u);
    auto* first = static_cast<StoredTestObject*>(loaded[0]);
    auto* second = static_cast<StoredTestObject*>(loaded[1]);
    EXPECT_EQ(first->value, 11);
    EXPECT_EQ(first->resolved, second);
    // Object 2 was met twice, as a reference and as a list entry, yet it was prepared once.
    EXPECT_EQ(second->prepareCount, 1);
    // Read objects stay in the queue and cannot be found by ID until they are integrated.
    EXPECT_EQ(FindLiveObject(ids[0]), nullptr);

    manager->IntegrateAllThreadedObjects(kLockFlagNone);
    // Woken in instance-ID order, both only after both were read.
    EXPECT_EQ(StoredTestObject::s_Events, (std::vector<std::string>{"read 11", "read 12", "awake 12", "awake 11"}));
    EXPECT_EQ(FindLiveObject(ids[0]), second);
    EXPECT_EQ(FindLiveObject(ids[1]), first);
    EXPECT_EQ(manager->GetActivationQueueCount(), 0u);

    // A reference met during a read whose object is not in the list is read before anything wakes.
    StoredTestObject::s_Events.clear();
    DeleteObject(second);
    const int32_t third = InstanceIDOf(path, 3);
    const int32_t secondAgain = InstanceIDOf(path, 2);
    // The second was destroyed: its file's copy is not produced again, so the reference stays unresolved.
    manager->LoadObjectsThreaded(&third, 1, progress, true, kLockFlagNone);
    // The third object is read normally; its dangling reference neither fails the load nor leaves
    // a placeholder in the queue.
    EXPECT_EQ(static_cast<StoredTestObject*>(manager->GetObjectIfReadComplete(third))->resolved, nullptr);
    EXPECT_EQ(manager->GetObjectIfReadComplete(secondAgain), nullptr);
    manager->IntegrateAllThreadedObjects(kLockFlagNone);
    EXPECT_EQ(StoredTestObject::s_Events, (std::vector<std::string>{"read 13", "awake 13"}));
}

TEST_F(PersistentManagerThreadedLoadingTest, PlaceholdersAreReadBeforeAnythingWakes)
{
    const std::string other = WriteFile("other.assets", StoredObjectFile({{4, 40}}));
    const std::string path = WriteFile("a.assets", StoredObjectFile({{1, 11, 1, 4}}, {other}));
    StoredTestObject::s_ReferenceMode = StoredTestObject::kResolveThreadSafe;
    const int32_t id = InstanceIDOf(path, 1);
    LoadProgress progress;
    // Only object 1 is requested. Its reference to file ID 1, local ID 4 puts a placeholder from
    // the other file in the queue, and the same call reads it, so two objects are queued at the
    // end.
    manager->LoadObjectsThreaded(&id, 1, progress, false, kLockFlagNone);
    EXPECT_EQ(StoredTestObject::s_Events, (std::vector<std::string>{"read 11", "read 40"}));
    auto* object = static_cast<StoredTestObject*>(manager->GetObjectIfReadComplete(id));
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->resolved, nullptr);
    EXPECT_EQ(object->resolved, manager->GetObjectIfReadComplete(InstanceIDOf(other, 4)));
    EXPECT_EQ(manager->GetActivationQueueCount(), 2u);
}

// A script's object field read by a load resolves a later object of the same file, or one of another file, to a
// placeholder the load reads in turn, never to a nested load (which is refused while a file is read).
TEST_F(PersistentManagerThreadedLoadingTest, ScriptFieldReferencesToObjectsNotReadYetBecomePlaceholders)
{
    const std::string other = WriteFile("other.assets", StoredObjectFile({{4, 40}}));
    const std::string path = WriteFile("a.assets", StoredObjectFile({{1, 11, 0, 2}, {2, 12}, {3, 13, 1, 4}}, {other}));
    StoredTestObject::s_ReferenceMode = StoredTestObject::kResolveScriptField;
    LogCapture log;
    LoadProgress progress;
    // Null arrays with a count of -1 ask for every loadable object of the file.
    EXPECT_FALSE(manager->LoadFileObjects(path.c_str(), nullptr, nullptr, -1, 0, progress, kLockFlagNone));
    manager->IntegrateAllThreadedObjects(kLockFlagNone);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{});
    // Each object read once, the other file's before anything wakes.
    std::vector<std::string> reads;
    // The wakes are filtered out because this test fixes the order of the reads alone; each
    // object's awakeCount is checked further down.
    for (const std::string& event : StoredTestObject::s_Events)
        if (event.rfind("read ", 0) == 0)
            reads.push_back(event);
    // Object 2 is already a placeholder when its turn comes and is still read in file order, while
    // object 4 of the other file follows after the whole list.
    EXPECT_EQ(reads, (std::vector<std::string>{"read 11", "read 12", "read 13", "read 40"}));
    for (const int32_t id : {InstanceIDOf(path, 1), InstanceIDOf(path, 2), InstanceIDOf(path, 3), InstanceIDOf(other, 4)})
    {
        auto* object = static_cast<StoredTestObject*>(FindLiveObject(id));
        ASSERT_NE(object, nullptr) << id;
        EXPECT_EQ(object->awakeCount, 1) << id;
    }
    EXPECT_EQ(manager->GetActivationQueueCount(), 0u);
}

TEST_F(PersistentManagerThreadedLoadingTest, ProgressCountsEveryObjectAndCallsBackForEachRead)
{
    const std::string path = WriteFile("a.assets", StoredObjectFile({{1, 11}, {2, 12, 0, 0, 999999}, {3, 13}}));
    float reported = -1.0f;
    std::vector<Object*> loaded;
    const LoadedObjectCallback callback{&CollectLoaded, &loaded};
    LoadProgress progress;
    progress.progress = &reported;
    progress.weight = 0.9f;
    // The load adds its own two objects to this 1, giving 3, so progress can run on across several
    // loads.
    progress.totalItems = 1.0f;  // something else counted earlier
    progress.callbacks = &callback;
    progress.callbackCount = 1;
    LogCapture log;
    EXPECT_FALSE(manager->LoadFileObjects(path.c_str(), nullptr, nullptr, -1, 0, progress, kLockFlagNone));
    // The class the build lacks is not among the loadable objects.
    EXPECT_EQ(progress.totalItems, 3.0f);
    EXPECT_EQ(progress.processedItems, 2.0f);
    // Two of three items at weight 0.9 give 2 x 0.9 / 3 = 0.6.
    EXPECT_FLOAT_EQ(reported, 2.0f * 0.9f / 3.0f);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(log.Count(), 0u);

    // The count stops at the total, and a total of 0 reads as done.
    progress.Step();
    progress.Step();
    EXPECT_EQ(progress.processedItems, 3.0f);
    LoadProgress empty;
    empty.progress = &reported;
    // With no items there is nothing to divide by, so the step reports 1.0 and leaves the count at
    // 0.
    empty.Step();
    EXPECT_EQ(reported, 1.0f);
    EXPECT_EQ(empty.processedItems, 0.0f);

    // An unknown path ends the load at once and counts nothing.
    LoadProgress unknown;
    unknown.totalItems = 5.0f;
    EXPECT_TRUE(manager->LoadFileObjects((path + ".missing").c_str(), nullptr, nullptr, -1, 0, unknown, kLockFlagNone));
    EXPECT_EQ(unknown.totalItems, 5.0f);
    EXPECT_EQ(unknown.processedItems, 0.0f);
    // The two objects read at the start were never integrated, so they are still queued and are
    // woken here before the test ends.
    manager->AwakeAllQueuedObjects();
}

TEST_F(PersistentManagerThreadedLoadingTest, ObjectsAlreadyLiveOrQueuedAreNotReadAgain)
{
    const std::string path = WriteFile("a.assets", StoredObjectFile({{1, 11}, {2, 12}}));
    const int32_t live = InstanceIDOf(path, 1);
    ASSERT_NE(manager->LoadObject(live), nullptr);
    const int32_t queued = InstanceIDOf(path, 2);
    LoadProgress progress;
    manager->LoadObjectsThreaded(&queued, 1, progress, true, kLockFlagNone);
    // Dropping the events so far means that a read recorded from here on would be a repeated one.
    StoredTestObject::s_Events.clear();

    // Besides the live and the queued object the list holds a duplicate, the null ID and an ID
    // that was never handed out. All of them are passed over without a read.
    const int32_t ids[] = {live, queued, queued, 0, 4321};
    manager->LoadObjectsThreaded(ids, 5, progress, true, kLockFlagNone);
    const int64_t localIDs[] = {1, 2};
    int32_t fileIDs[2] = {};
    EXPECT_FALSE(manager->LoadFileObjects(path.c_str(), localIDs, fileIDs, 2, 0, progress, kLockFlagNone));
    EXPECT_TRUE(StoredTestObject::s_Events.empty());
    // The caller still learns every object's ID.
    EXPECT_EQ(fileIDs[0], live);
    EXPECT_EQ(fileIDs[1], queued);
    manager->IntegrateAllThreadedObjects(kLockFlagNone);
    // Object 1 was live before the integration and is not woken again.
    EXPECT_EQ(StoredTestObject::s_Events, (std::vector<std::string>{"awake 12"}));
}

TEST_F(PersistentManagerThreadedLoadingTest, APreallocatedRangeNumbersAWholeFileAsNonPersistentObjects)
{
    const std::string path = WriteFile("level0", StoredObjectFile({{1, 11, 0, 3}, {3, 13}, {9, 19}}));
    // This mapping takes ID 2, so the range must start at 4. Asking for the ID of an object in
    // level0 before the load would add another mapping and shift the numbers below.
    manager->SerializedObjectIdentifierToInstanceID({FileIndex("elsewhere"), 1});
    const int64_t localIDs[] = {1, 3, 9};
    int32_t ids[3] = {};
    LoadProgress progress;
    EXPECT_FALSE(manager->LoadFileObjects(path.c_str(), localIDs, ids, 3, PersistentManager::kLoadFileObjectsPreallocateRange, progress,
        kLockFlagNone));
    const int32_t first = 4;
    // IDs follow first + 2 x local ID, so local IDs 1, 3 and 9 become 6, 10 and 22. The gaps
    // between local IDs stay as unused instance IDs.
    EXPECT_EQ(ids[0], first + 2);
    EXPECT_EQ(ids[1], first + 6);
    EXPECT_EQ(ids[2], first + 18);
    EXPECT_EQ(manager->GetRemapper().GetHighestInstanceID(), first + 18);
    // The range lasts for the load only. The one map entry left is the one for the other path, so
    // these objects keep IDs that no longer lead back to a file.
    EXPECT_FALSE(manager->GetRemapper().HasPreallocatedRange());
    EXPECT_EQ(manager->GetRemapper().GetMappedCount(), 1u);
    auto* object = static_cast<StoredTestObject*>(manager->GetObjectIfReadComplete(ids[0]));
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(object->IsPersistent());
    // The stored reference to local ID 3 was translated through the range too, and so matches the
    // ID reported for that object.
    EXPECT_EQ(object->reference, ids[1]);

    // A scene load takes the objects into its own queue, registers and wakes them.
    std::vector<Object*> objects;
    // The pointers are collected first because the extraction below empties the manager's queue.
    for (int32_t id : ids)
        objects.push_back(manager->GetObjectIfReadComplete(id));
    for (Object* queued : objects)
        ASSERT_NE(queued, nullptr);
    AwakeFromLoadQueue extracted(kMemTempAlloc);
    manager->ExtractQueuedObjects(ids, 3, extracted, kLockFlagNone);
    EXPECT_EQ(manager->GetActivationQueueCount(), 0u);
    EXPECT_EQ(extracted.GetItemCount(), 3u);
    // Registering all objects before the first one wakes lets an object find the others by ID
    // while it wakes.
    extracted.RegisterAll();
    extracted.AwakeAllSorted(kDidLoadFromDisk);
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(FindLiveObject(ids[i]), objects[i]);
    EXPECT_EQ(StoredTestObject::s_Events, (std::vector<std::string>{"read 11", "read 13", "read 19", "awake 11", "awake 13", "awake 19"}));
}

TEST_F(PersistentManagerThreadedLoadingTest, FilesWhoseLocalIDsDoNotFitAreRefusedWithoutEndingTheProcess)
{
    struct Case
    {
        const char* name;
        int64_t localID;
    };
    // The smallest of these would need an ID of at least 2 x 2^31 = 2^32, far above the 32-bit
    // maximum. The low 32 bits of 1 << 40 are all zero, so a check made after narrowing would let
    // it pass as 0. The int64_t casts keep the shifts themselves in range.
    const Case cases[] = {{"huge.assets", int64_t(1) << 31}, {"beyond.assets", int64_t(1) << 40}, {"negative.assets", -5}};
    for (const Case& c : cases)
    {
        const std::string path = WriteFile(c.name, StoredObjectFile({{c.localID, 1}}));
        const int32_t highest = manager->GetRemapper().GetHighestInstanceID();
        LoadProgress progress;
        // Declared inside the loop, so each capture holds the message of its own file and no
        // other.
        LogCapture log;
        EXPECT_TRUE(manager->LoadFileObjects(path.c_str(), nullptr, nullptr, -1, PersistentManager::kLoadFileObjectsPreallocateRange, progress,
            kLockFlagNone))
            << c.name;
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"The local IDs of the serialized file '" + path +
                                                          "' do not fit in the instance-ID range; its objects are not loaded."});
        EXPECT_TRUE(StoredTestObject::s_Events.empty());
        EXPECT_EQ(manager->GetActivationQueueCount(), 0u);
        // A refused load leaves the highest ID as it was, so a failure costs no instance IDs.
        EXPECT_EQ(manager->GetRemapper().GetHighestInstanceID(), highest);
        EXPECT_FALSE(manager->GetRemapper().HasPreallocatedRange());
    }
    // The same objects loaded one by one get mapped IDs as usual.
    const std::string path = WriteFile("huge.assets", StoredObjectFile({{int64_t(1) << 31, 1}}));
    // A mapped ID counts up from the highest one and does not depend on the size of the local ID,
    // so 2^31 is no obstacle here.
    EXPECT_NE(manager->LoadObject(InstanceIDOf(path, int64_t(1) << 31)), nullptr);
}

TEST_F(PersistentManagerThreadedLoadingTest, LoadFileCompletelyReadsAndWakesEverything)
{
    const std::string path = WriteFile("globalgamemanagers.assets", StoredObjectFile({{1, 11}, {2, 12}}));
    EXPECT_FALSE(manager->LoadFileCompletely(path.c_str()));
    // Unlike the threaded loads, this call also integrates: the objects are awake when it returns.
    EXPECT_EQ(StoredTestObject::s_Events, (std::vector<std::string>{"read 11", "read 12", "awake 11", "awake 12"}));
    EXPECT_NE(FindLiveObject(InstanceIDOf(path, 2)), nullptr);
    EXPECT_TRUE(manager->LoadFileCompletely("missing.assets"));
}

// Notes the IDs it is given, in order, and takes no objects, so a test can integrate them itself
// afterwards.
class RecordingLoadOperation : public ILoadOperation
{
public:
    void AddLoadedObject(int32_t instanceID) override { ids.push_back(instanceID); }
    std::vector<int32_t> ids;
};

TEST_F(PersistentManagerThreadedLoadingTest, IntegratingOneObjectAtATime)
{
    const std::string path = WriteFile("a.assets", StoredObjectFile({{1, 11}, {2, 12}}));
    const int32_t placeholder = InstanceIDOf(path, 2);
    Object* produced = manager->InstanceIDToObjectThreadSafe(placeholder, kLockFlagNone);
    ASSERT_NE(produced, nullptr);
    // The object exists but holds no data yet, so it does not count as read. Asking again must
    // return the same pointer, since the first caller may have stored it.
    EXPECT_EQ(manager->GetObjectIfReadComplete(placeholder), nullptr);
    EXPECT_EQ(manager->InstanceIDToObjectThreadSafe(placeholder, kLockFlagNone), produced);

    // Not read yet: integrating it only releases the queue.
    ASSERT_TRUE(manager->TryLockActivationQueue());
    // The call releases the mutex even when it integrates nothing, so a successful
    // TryLockActivationQueue must be followed by exactly one IntegrateOneObject.
    manager->IntegrateOneObject(placeholder);
    EXPECT_TRUE(QueueIsFreeForOtherThreads(*manager));
    EXPECT_EQ(FindLiveObject(placeholder), nullptr);
    EXPECT_EQ(manager->GetActivationQueueCount(), 1u);

    const int32_t first = InstanceIDOf(path, 1);
    LoadProgress progress;
    manager->LoadObjectsThreaded(&first, 1, progress, true, kLockFlagNone);
    // The list names object 1 alone. The load also reads the placeholder left in the queue by the
    // earlier request, after its own list.
    EXPECT_EQ(StoredTestObject::s_Events, (std::vector<std::string>{"read 11", "read 12"}));

    RecordingLoadOperation operation;
    manager->ExtractAllQueuedObjects(operation, kLockFlagNone);
    EXPECT_EQ(operation.ids, (std::vector<int32_t>{placeholder, first}));
    // The operation received IDs only; both objects remain in the manager's queue until they are
    // integrated one by one.
    EXPECT_EQ(manager->GetActivationQueueCount(), 2u);

    for (int32_t id : operation.ids)
    {
        ASSERT_TRUE(manager->TryLockActivationQueue());
        manager->IntegrateOneObject(id);
        EXPECT_TRUE(QueueIsFreeForOtherThreads(*manager));
        EXPECT_NE(FindLiveObject(id), nullptr);
    }
    EXPECT_EQ(StoredTestObject::s_Events, (std::vector<std::string>{"read 11", "read 12", "awake 12", "awake 11"}));
    EXPECT_EQ(manager->GetActivationQueueCount(), 0u);
}

TEST_F(PersistentManagerThreadedLoadingTest, ALoadingThreadReadsWhileTheMainThreadLoadsAndIntegrates)
{
    std::vector<StoredObjectSpec> many;
    // Every seventh object refers back to local ID i / 2 + 1, for example 7 to 4 and 196 to 99.
    // The target always precedes it in the file, so it has been read by then and may even be live
    // already.
    for (int i = 1; i <= 200; ++i)
        many.push_back({i, i, 0, i % 7 == 0 ? int64_t(i / 2 + 1) : 0});
    const std::string background = WriteFile("background.assets", StoredObjectFile(many));
    const std::string foreground = WriteFile("foreground.assets", StoredObjectFile({{1, 1001}, {2, 1002}, {3, 1003}}));
    StoredTestObject::s_ReferenceMode = StoredTestObject::kResolveThreadSafe;

    const int32_t firstBackground = InstanceIDOf(background, 1);
    std::atomic<bool> done{false};
    bool failed = true;
    // `failed` needs no atomic because it is read after the join. The checks before the join use
    // EXPECT, since an ASSERT would leave the test and destroy a joinable thread, which terminates
    // the process.
    std::thread loader([&] {
        LoadProgress progress;
        failed = manager->LoadFileObjects(background.c_str(), nullptr, nullptr, -1, 0, progress, kLockFlagNone);
        done = true;
    });
    // Meanwhile the main thread loads its own objects and integrates whatever is ready.
    for (int64_t localID : {1, 2, 3})
        EXPECT_NE(manager->LoadObject(InstanceIDOf(foreground, localID)), nullptr);
    // The loop keeps offering the same first object. It can be woken once; the other rounds just
    // take and release the queue, which puts the loader under contention.
    while (!done)
    {
        // Holding the queue, nothing may take the manager mutex: the ID is computed beforehand.
        if (manager->TryLockActivationQueue())
            manager->IntegrateOneObject(firstBackground);
        std::this_thread::yield();
    }
    loader.join();
    EXPECT_FALSE(failed);
    // Wakes whatever the loop left in the queue. This comes after the join, so the loader can add
    // nothing more.
    manager->IntegrateAllThreadedObjects(kLockFlagNone);
    EXPECT_EQ(manager->GetActivationQueueCount(), 0u);
    for (int64_t localID = 1; localID <= 200; ++localID)
    {
        auto* object = static_cast<StoredTestObject*>(FindLiveObject(InstanceIDOf(background, localID)));
        ASSERT_NE(object, nullptr) << localID;
        EXPECT_EQ(object->value, localID);
        EXPECT_EQ(object->awakeCount, 1);
        // One prepare and one wake for each object, although two threads worked on the queue at
        // the same time.
        EXPECT_EQ(object->prepareCount, 1);
        if (object->reference != 0)
        {
            EXPECT_EQ(object->resolved, FindLiveObject(object->reference));
        }
    }
}
}
}
