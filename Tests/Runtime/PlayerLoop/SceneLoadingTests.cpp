/*
 * Drives scene loads, unused-asset sweeps and batched deletion through the real managers and
 * checks the results by object lookups, scene state and captured log text. The scene tests write
 * small data files to a temporary folder, queue loads by name or build index, and step or drain
 * the preload manager before they look at the scenes. The sweep tests create loose objects and
 * hold them in different ways: by a flag, by a reference, by the reference storage or by a fake
 * managed world. These tests share process-wide state such as the object registry, the physics
 * hooks and the liveness scan, so a test that installs a hook or scan takes it out again before it
 * ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ManagedLivenessScan.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/AssetReferenceStorage.h"
#include "Runtime/PlayerLoop/BatchDeletion.h"
#include "Runtime/PlayerLoop/LoadSceneOperation.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Runtime/PlayerLoop/PreloadManager.h"
#include "Runtime/PlayerLoop/RuntimeSceneManager.h"
#include "Runtime/PlayerLoop/UnloadUnusedAssets.h"
#include "Tests/Runtime/PlayerLoop/SceneLoadingEnvironment.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/TestObjectClasses.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Tests/Support/Physics/TestRigidbody.h"
#include "Tests/Support/SerializedFileWriter.h"

namespace
{
using orvan::test::LogCapture;
using orvan::test::SerializedByteWriter;

// The class ID goes into the type entry of the written file and decides which class the loader
// creates. The tests look the loaded objects up as PreloadData, so the two have to agree.
constexpr int32_t kPreloadDataClassID = 150;

// PreloadData objects listing no assets.
std::vector<uint8_t> PreloadDataFile(int count)
{
    // The write order is the stored layout. The file is written without type trees, so a reader
    // has no field names to match and a changed order or width would shift the fields after it.
    SerializedByteWriter data;
    data.WriteLengthString("");
    data.WriteInt32(0);   // m_Assets
    data.WriteInt32(0);   // m_Dependencies
    data.WriteUInt8(0);   // m_ExplicitDataLayout
    return orvan::test::UniformObjectsFile(kPreloadDataClassID, data.Bytes(), count);
}

// Gives each test two scenes, Boot at build index 0 and Level at 1, with their data files already
// named to the persistent manager. Nothing is loaded until the test asks for it.
class SceneLoadingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The object system has to run first, because the environment's constructor already
        // creates the BuildSettings object.
        EnsureObjectSystemStarted();
        m_Environment = std::make_unique<orvan::test::SceneLoadingEnvironment>(
            std::vector<std::string>{"Assets/Scenes/Boot.scene", "Assets/Scenes/Level.scene"});
        // The loop count matches the two scene paths above: index 0 writes level0 and
        // sharedassets0.assets, index 1 the pair for Level. The three objects in a level file are
        // the three that the synchronous load test counts.
        for (int index = 0; index < 2; ++index)
        {
            m_Environment->WriteDataFile("level" + std::to_string(index), PreloadDataFile(3));
            m_Environment->WriteDataFile("sharedassets" + std::to_string(index) + ".assets", PreloadDataFile(1));
        }
        // Borrowed from the environment, which deletes the object in its destructor, so the
        // pointer must not be used after the reset in TearDown.
        m_BuildSettings = &m_Environment->GetBuildSettings();
    }

    void TearDown() override
    {
        // Loading stops before the objects are collected, so no load can add objects behind the
        // sweep. The environment's destructor calls StopLoading again, and the cleared ownership
        // flag keeps that second call from destroying a persistent manager twice.
        m_Environment->StopLoading();
        // What the scenes loaded goes with the test.
        dynamic_array<Object*> loaded(kMemTempAlloc);
        CollectLiveObjectsOfType(PreloadData::GetClassTypeStatic(), loaded, false);
        // Level managers come from the loaded scenes as well, so they are gathered along with the
        // PreloadData objects. Anything left alive would be seen by the later tests in this
        // process that count live objects.
        CollectLiveObjectsOfType(LevelGameManager::GetClassTypeStatic(), loaded, false);
        for (Object* object : loaded)
            DestroyObjectChecked(object, false);
        // Comes last because the destructor deletes the build settings and shuts the file system
        // down.
        m_Environment.reset();
    }

    static RuntimeSceneManager& Scenes() { return GetRuntimeSceneManager(); }

    std::unique_ptr<orvan::test::SceneLoadingEnvironment> m_Environment;
    BuildSettings* m_BuildSettings = nullptr;
};

TEST_F(SceneLoadingTest, SynchronousLoadMakesTheSceneLoadedAndActive)
{
    SceneLoadRequest request;
    request.loadingMode = kLoadSceneFirstScene;
    LogCapture log;
    // This call goes straight to the scene manager with explicit file names, skipping the lookup
    // in the build settings. It returns the finished scene, so the checks below need no waiting.
    RuntimeScene* scene = Scenes().LoadScene("Assets/Scenes/Boot.scene", "level0", "sharedassets0.assets", 0, request);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetLoadState(), kSceneLoaded);
    EXPECT_EQ(Scenes().GetActiveScene(), scene);
    EXPECT_EQ(std::string(scene->GetName().c_str()), "Boot");
    EXPECT_EQ(scene->GetBuildIndex(), 0);
    EXPECT_EQ(Scenes().GetLoadingSceneCount(), 0u);
    EXPECT_FALSE(GetPreloadManager().HasPendingOperations());
    // Handles are negative even numbers and never 0.
    EXPECT_LT(scene->GetHandle(), 0);
    EXPECT_EQ(scene->GetHandle() % 2, 0);
    // The loaded scene objects are alive, woken and not persistent.
    dynamic_array<Object*> preloads(kMemTempAlloc);
    CollectLiveObjectsOfType(PreloadData::GetClassTypeStatic(), preloads, true);
    size_t runTime = 0;
    // Counts the objects that are not persistent instead of the whole array, so a PreloadData
    // object that stays tied to a file does not disturb the expected 3.
    for (Object* object : preloads)
        runTime += object->IsPersistent() ? 0 : 1;
    EXPECT_EQ(runTime, 3u);
    EXPECT_EQ(log.CountOfType(LogType_Error), 0u);
}

TEST_F(SceneLoadingTest, LoadFailuresNameTheSceneOrTheIndex)
{
    struct Case
    {
        const char* name;
        int32_t buildIndex;
        std::string message;
    };
    // The valid indices are 0 and 1, so 2 is the first one past the end. Index -1 with a name
    // searches by name, and an empty name with -2 leaves nothing to search by, which has a message
    // of its own.
    const Case cases[] = {
        {"", 2, "Scene with build index: 2 couldn't be loaded because it has not been added to the build settings.\n"
                "To add a scene to the build settings use the menu File->Build Settings..."},
        {"Missing", -1, "Scene 'Missing' couldn't be loaded because it has not been added to the build settings or the AssetBundle has not "
                        "been loaded.\nTo add a scene to the build settings use the menu File->Build Settings..."},
        {"", -2, "Cannot load scene: Invalid scene name (empty string) and invalid build index -2"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps the earlier messages out. Comparing the whole list
        // also proves that a failure logs one message and not several.
        LogCapture log;
        EXPECT_EQ(Scenes().LoadSceneByNameOrIndex(c.name, c.buildIndex, 0, 0, false), nullptr) << c.message;
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
    }
    // An empty scene list has no scene 0.
    m_BuildSettings->SetScenes(SceneList(kMemDynamicArray));
    // The settings are woken again after the list changes, in the same order as the environment
    // does it, so that what waking derives from the list matches the empty one.
    m_BuildSettings->AwakeAfterLoad(kDefaultAwakeFromLoad);
    LogCapture log;
    EXPECT_EQ(Scenes().LoadSceneByNameOrIndex("", 0, 0, 0, false), nullptr);
    EXPECT_EQ(log.Messages().size(), 1u);
    // The failed requests must not leave half-made scenes in the manager.
    EXPECT_EQ(Scenes().GetSceneCount(), 0u);
}

TEST_F(SceneLoadingTest, SingleQueuesTheLoadAndAnUnloadAdditiveOnlyTheLoad)
{
    LogCapture log;
    // The preload thread is not started before the first main-thread step, so the queue is intact.
    LoadSceneOperation* single = Scenes().LoadSceneByNameOrIndex("Boot", -1, 0, 0, false);
    ASSERT_NE(single, nullptr);
    // Mode 0 puts two operations in the queue, the unload and the load. The additive request
    // below, with mode 1, raises the count by just one, to 3.
    EXPECT_EQ(GetPreloadManager().GetQueuedCount(), 2u);
    // A scene can be named by its short name, as above, or by its full path, as here.
    LoadSceneOperation* additive = Scenes().LoadSceneByNameOrIndex("Assets/Scenes/Level.scene", -1, 1, 0, false);
    ASSERT_NE(additive, nullptr);
    EXPECT_EQ(GetPreloadManager().GetQueuedCount(), 3u);
    EXPECT_EQ(single->GetScene().GetLoadState(), kSceneLoading);
    EXPECT_NE(single->GetScene().GetHandle(), additive->GetScene().GetHandle());

    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(single->IsDone());
    EXPECT_TRUE(additive->IsDone());
    EXPECT_EQ(single->GetProgress(), 1.0f);
    EXPECT_TRUE(single->GetScene().IsLoaded());
    EXPECT_TRUE(additive->GetScene().IsLoaded());
    // The first scene to finish became active; the additive one did not take over.
    EXPECT_EQ(Scenes().GetActiveScene(), &single->GetScene());
    // The test holds a reference to each operation and gives it up last, since the scene checks
    // above go through GetScene().
    single->Release();
    additive->Release();
    log.Messages();
}

TEST_F(SceneLoadingTest, WithoutSceneActivationTheLoadHoldsAtNineTenthsUntilForced)
{
    LogCapture log;
    // With an empty name the build index picks the scene, here Level.
    LoadSceneOperation* operation = Scenes().LoadSceneByNameOrIndex("", 1, 1, 0, false);
    ASSERT_NE(operation, nullptr);
    operation->SetAllowSceneActivation(false);
    PreloadManager& preload = GetPreloadManager();
    // The loop is bounded, so a load that never reaches kPerformed fails the check below instead
    // of hanging the run. It allows 200 steps with a sleep of 2 ms between them, which gives the
    // preload thread time to work.
    for (int frame = 0; frame < 200 && operation->GetStatus() != AsyncOperation::kPerformed; ++frame)
    {
        preload.UpdatePreloading();
        Thread::Sleep(0.002);
    }
    // Five more steps show that the operation stays held and does not slip through on a later
    // update.
    for (int frame = 0; frame < 5; ++frame)
        preload.UpdatePreloading();
    EXPECT_EQ(operation->GetStatus(), AsyncOperation::kPerformed);
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
    EXPECT_EQ(operation->GetScene().GetLoadState(), kSceneLoading);
    EXPECT_EQ(Scenes().GetActiveScene(), nullptr);

    // Waiting for everything overrides the held activation. If it did not, this call could not
    // return while the operation was waiting for permission.
    preload.WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->GetScene().GetLoadState(), kSceneLoaded);
    EXPECT_EQ(Scenes().GetActiveScene(), &operation->GetScene());
    operation->Release();
    log.Messages();
}

TEST_F(SceneLoadingTest, EachCompletedSceneLoadLetsAOnceLineShowAgain)
{
    const core::string line("Shown once per scene");
    LogCapture log;
    LogMessageOnce(line, kLog, 0);
    LogMessageOnce(line, kLog, 0);
    ASSERT_EQ(log.Messages().size(), 1u);

    for (const char* scene : {"Boot", "Level"})
    {
        LoadSceneOperation* operation = Scenes().LoadSceneByNameOrIndex(scene, -1, 0, 0, false);
        ASSERT_NE(operation, nullptr) << scene;
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        ASSERT_TRUE(operation->IsDone()) << scene;
        operation->Release();
        // Taken after the load has finished, so messages logged by the load itself do not count.
        // Of the two calls that follow, just the first may add a line.
        const auto before = log.Messages().size();
        LogMessageOnce(line, kLog, 0);
        LogMessageOnce(line, kLog, 0);
        EXPECT_EQ(log.Messages().size(), before + 1) << "after loading " << scene;
    }
    const std::vector<std::string> messages = log.Messages();
    // Three in total: one before any load and one after each of the two loads.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), std::string(line.c_str())), 3);
}

// Records what scenes with local 2D physics ask of the 2D physics module.
std::vector<int32_t> gPhysicsScenesCreated;
std::vector<int32_t> gPhysicsScenesDestroyed;
// Starts above 0 because 0 is what a scene without its own 2D physics scene reports.
int32_t gNextPhysicsScene = 7;
// Holds instance IDs and not pointers, so the destroy hook can ask whether the objects still exist
// without touching freed memory.
std::vector<int32_t> gLevelManagersOfLocalScene;
// Filled in by the destroy hook at the moment the physics scene is released. A value above 0 would
// mean that level managers outlived the physics scene they belong to.
size_t gLiveLevelObjectsAtRelease = 0;

TEST_F(SceneLoadingTest, ASceneWithLocal2DPhysicsHasItsOwnPhysicsSceneUntilItsObjectsAreGone)
{
    gPhysicsScenesCreated.clear();
    gPhysicsScenesDestroyed.clear();
    // The hooks have to be in place before the loads are queued, since a scene gets its physics
    // scene through them. The lambdas capture nothing and report through the globals above.
    SetLocalPhysics2DSceneHooks(LocalPhysics2DSceneHooks{
        [] {
            gPhysicsScenesCreated.push_back(gNextPhysicsScene);
            return gNextPhysicsScene++;
        },
        [](int32_t handle) {
            gPhysicsScenesDestroyed.push_back(handle);
            gLiveLevelObjectsAtRelease = 0;
            for (int32_t id : gLevelManagersOfLocalScene)
                gLiveLevelObjectsAtRelease += FindLiveObject(id) != nullptr ? 1 : 0;
        }});
    LogCapture log;
    LoadSceneOperation* shared = Scenes().LoadSceneByNameOrIndex("Boot", -1, 1, 0, false);
    // The fourth argument asks for local physics. The value 1 gives this scene a 2D physics scene
    // of its own, while the 0 passed for Boot leaves that one on the shared scene.
    LoadSceneOperation* local = Scenes().LoadSceneByNameOrIndex("Level", -1, 1, 1, false);
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(local, nullptr);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    RuntimeScene& localScene = local->GetScene();
    EXPECT_EQ(shared->GetScene().GetPhysics2DSceneHandle(), 0);
    // Compared with the recorded handle and not with 7, because the counter is not set back and a
    // repeated run starts from a higher number.
    EXPECT_EQ(localScene.GetPhysics2DSceneHandle(), gPhysicsScenesCreated.at(0));
    EXPECT_EQ(gPhysicsScenesCreated.size(), 1u);

    gLevelManagersOfLocalScene.clear();
    // Slots that hold 0 have no manager. The IDs must be gathered between load and unload: earlier
    // they do not exist, and later the hook has already run.
    for (int slot = 0; slot < kLevelManagerCount; ++slot)
        if (localScene.GetLevelManager(slot) != 0)
            gLevelManagersOfLocalScene.push_back(localScene.GetLevelManager(slot));
    ASSERT_FALSE(gLevelManagersOfLocalScene.empty());
    // The extra reference keeps the RuntimeScene object alive through the unload, so its handle
    // can still be read afterwards.
    localScene.Retain();
    EXPECT_TRUE(Scenes().UnloadScene(localScene));
    // Equal lists mean that the one created physics scene was destroyed exactly once and that the
    // shared one was left alone.
    EXPECT_EQ(gPhysicsScenesDestroyed, gPhysicsScenesCreated);
    EXPECT_EQ(gLiveLevelObjectsAtRelease, 0u);
    EXPECT_EQ(localScene.GetPhysics2DSceneHandle(), 0);
    localScene.Release();
    SetLocalPhysics2DSceneHooks(LocalPhysics2DSceneHooks{});
    shared->Release();
    local->Release();
    log.Messages();
}

TEST_F(SceneLoadingTest, ASceneWithLocal3DPhysicsGetsASceneOfItsOwnFromThePhysicsModule)
{
    // The scenes that the hooks create and release through GetPhysicsInterface() show up in this
    // object's createdScenes and releasedScenes lists.
    orvan::test::FakePhysics physics;
    // What the 3D physics module installs while it runs, over the fake.
    SetLocalPhysicsSceneHooks(LocalPhysicsSceneHooks{[] { return GetPhysicsInterface()->CreatePhysicsScene(); },
        [](int32_t handle) {
            // Scenes without local physics carry the default handle, so releasing without this
            // test could take away the physics scene that the others share.
            if (handle != GetPhysicsInterface()->GetDefaultPhysicsScene())
                GetPhysicsInterface()->ReleasePhysicsScene(handle);
        }});
    LogCapture log;
    LoadSceneOperation* shared = Scenes().LoadSceneByNameOrIndex("Boot", -1, 1, 0, false);
    // Here the value 2 asks for a local 3D physics scene, where the 2D test passes 1.
    LoadSceneOperation* local = Scenes().LoadSceneByNameOrIndex("Level", -1, 1, 2, false);
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(local, nullptr);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    RuntimeScene& localScene = local->GetScene();
    ASSERT_EQ(physics.createdScenes.size(), 1u);
    EXPECT_EQ(localScene.GetPhysicsSceneHandle(), physics.createdScenes[0]);
    EXPECT_EQ(shared->GetScene().GetPhysicsSceneHandle(), physics.GetDefaultPhysicsScene());
    localScene.Retain();
    EXPECT_TRUE(Scenes().UnloadScene(localScene));
    EXPECT_EQ(physics.releasedScenes, physics.createdScenes);
    // After the unload the 3D handle reads -1, while the 2D handle falls back to 0.
    EXPECT_EQ(localScene.GetPhysicsSceneHandle(), -1);
    localScene.Release();
    shared->Release();
    local->Release();
    // Taken out while the fake still exists, because the hooks reach it through
    // GetPhysicsInterface().
    SetLocalPhysicsSceneHooks(LocalPhysicsSceneHooks{});
    log.Messages();
}

TEST_F(SceneLoadingTest, UnloadingTheLastLoadedSceneIsRefused)
{
    // An empty scene made at run time counts as loaded and has build index -1, which is the index
    // in the expected message.
    RuntimeScene* scene = Scenes().CreateAndActivateEmptyScene();
    LogCapture log;
    EXPECT_FALSE(Scenes().UnloadScene(*scene));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unloading the last loaded scene (build index: -1), is not supported. Please use "
                                                       "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene."});
    EXPECT_TRUE(scene->IsLoaded());
    EXPECT_EQ(Scenes().GetActiveScene(), scene);
}

TEST(PreloadBudgetTest, BudgetFollowsTheLoadingThreadPriority)
{
    // Priorities 0, 1, 2 and 4 have budgets of 2, 4, 10 and 50. The values 3, 5 and -1 check that
    // a number outside that set gets 4, the same as priority 1.
    const int expected[][2] = {{0, 2}, {1, 4}, {2, 10}, {3, 4}, {4, 50}, {5, 4}, {-1, 4}};
    for (const auto& row : expected)
        EXPECT_EQ(PreloadManager::GetBudgetForPriority(row[0]), row[1]) << row[0];
}

TEST(BatchDeletionTest, StreamSizeFollowsPhysicalMemory)
{
    // The two inputs sit on either side of the threshold: 2047 still gives 262144 bytes, and 2048
    // is the first value to give 1048576.
    EXPECT_EQ(GetBatchDeleteStreamSize(2047), 256 * 1024);
    EXPECT_EQ(GetBatchDeleteStreamSize(2048), 1024 * 1024);
}

// Works on loose PreloadData objects without any scene or file. They are tracked by instance ID,
// since a sweep may free them and a stored pointer would then dangle.
class UnloadUnusedAssetsTest : public testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }

    static std::vector<int32_t> MakeAssets(int count)
    {
        std::vector<int32_t> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(CreateObject<PreloadData>()->GetInstanceID());
        return ids;
    }
    static size_t CountLive(const std::vector<int32_t>& ids)
    {
        size_t live = 0;
        for (int32_t id : ids)
            live += FindLiveObject(id) != nullptr ? 1 : 0;
        return live;
    }
    // Skips IDs whose object is already gone, so a test can pass its full list whatever the sweep
    // removed.
    static void DestroyAll(const std::vector<int32_t>& ids)
    {
        for (int32_t id : ids)
            if (Object* object = FindLiveObject(id))
                DestroyObjectChecked(object, false);
    }
};

TEST_F(UnloadUnusedAssetsTest, UnreferencedAssetsGoAndRootsStay)
{
    const std::vector<int32_t> ids = MakeAssets(3);
    auto* root = static_cast<PreloadData*>(FindLiveObject(ids[0]));
    // This flag value is what makes the object a root: nothing else refers to ids[0], yet it
    // survives the second sweep. ids[2], which has neither flag nor reference, does not.
    root->SetHideFlags(32);
    root->GetAssets().push_back(ids[1]);   // kept through the root's reference

    // Run-time objects count as roots when asked.
    LogCapture log;
    // With the second argument true, all three objects count as roots, so even the unreferenced
    // ids[2] stays.
    UnloadUnusedAssets(false, true);
    EXPECT_EQ(CountLive(ids), 3u);

    StartBatchDeletion();
    UnloadUnusedAssets(false, false);
    // Unregistered at once, freed on the deletion thread.
    EXPECT_EQ(FindLiveObject(ids[2]), nullptr);
    // Stopping waits for the queued deletions, so the deletion thread is finished before the
    // objects are counted.
    StopBatchDeletion();
    EXPECT_EQ(CountLive(ids), 2u);
    EXPECT_TRUE(log.ConsoleText().find("Unloading 1 unused Assets to reduce memory usage.") != std::string::npos);
    DestroyAll(ids);
}

TEST_F(UnloadUnusedAssetsTest, AssetsHeldByTheAssetReferenceStorageStay)
{
    const std::vector<int32_t> ids = MakeAssets(2);
    GetAssetReferenceStorage().AddReference(ids[0]);

    LogCapture log;
    // No deletion thread runs here, and the unreferenced object is already unregistered when the
    // call returns.
    UnloadUnusedAssets(false, false);
    EXPECT_NE(FindLiveObject(ids[0]), nullptr);
    EXPECT_EQ(FindLiveObject(ids[1]), nullptr);

    // Giving up the reference does not remove the asset by itself. The next sweep finds it without
    // a holder and takes it.
    ReleaseAssetReference(ids[0]);
    UnloadUnusedAssets(false, false);
    EXPECT_EQ(FindLiveObject(ids[0]), nullptr);
    EXPECT_FALSE(log.ConsoleText().empty());
    DestroyAll(ids);
}

// A managed world whose static fields reach the listed engine objects.
class FakeManagedWorld : public IManagedLivenessScan
{
public:
    // Opens a walk by keeping the callback and its user pointer, which AddStatics then uses until
    // End clears the callback. Counting here tells a test how many sweeps consulted managed code.
    void Begin(Report report, void* user) override
    {
        m_Report = report;
        m_User = user;
        ++walks;
    }
    // Engine objects have no managed side in this fake, so the statics are the sole source of
    // reports.
    void AddObjectRoots(Object&) override {}
    void AddStatics() override
    {
        for (int32_t id : heldByStatics)
            m_Report(id, m_User);
    }
    void End() override { m_Report = nullptr; }

    std::vector<int32_t> heldByStatics;
    int walks = 0;

private:
    Report m_Report = nullptr;
    void* m_User = nullptr;
};

TEST_F(UnloadUnusedAssetsTest, AssetsHeldOnlyByManagedCodeStayWhileManagedReferencesAreFollowed)
{
    const std::vector<int32_t> ids = MakeAssets(1);
    FakeManagedWorld world;
    world.heldByStatics = ids;
    // The scan is registered as a plain pointer to a local object, so it has to be cleared before
    // the test returns.
    SetManagedLivenessScan(&world);
    LogCapture log;
    UnloadUnusedAssets(true, false);
    EXPECT_EQ(CountLive(ids), 1u);
    EXPECT_EQ(world.walks, 1);
    // Not following managed references, nothing keeps it.
    UnloadUnusedAssets(false, false);
    EXPECT_EQ(CountLive(ids), 0u);
    // Still 1 after the second sweep, which shows that managed references were not scanned at all
    // rather than scanned and ignored.
    EXPECT_EQ(world.walks, 1);
    SetManagedLivenessScan(nullptr);
    log.Messages();
}

TEST_F(UnloadUnusedAssetsTest, ManyObjectsAreDeletedInBatchesOnTheDeletionThread)
{
    // 600 objects go in batches of 256, 256 and 88: a batch is handed over once all its objects are
    // unregistered, so no destructor runs before the last clean-up of its batch, and the first clean-up
    // of the next batch finds the previous batch handed over (it waits for its destructors).
    static std::unordered_map<const TestRecordingObject*, int> order;
    // These are static because the callbacks capture nothing. Static state outlives the test,
    // which is why it is all set again below before use.
    static std::vector<int> cleanupsSeenAtDestroy;
    static std::vector<std::thread::id> destroyers;
    static std::atomic<int> cleanups;
    static std::atomic<int> destroyed;
    static std::atomic<bool> handedOver;
    static std::mutex mutex;
    static std::condition_variable progress;
    order.clear();
    // The value -1 marks an object whose destructor has not recorded anything, and it fails the
    // lower bound checked at the end.
    cleanupsSeenAtDestroy.assign(600, -1);
    destroyers.clear();
    cleanups = 0;
    destroyed = 0;
    handedOver = true;
    std::vector<int32_t> ids;
    for (int i = 0; i < 600; ++i)
    {
        auto* object = CreateObject<TestRecordingObject>();
        // The map is filled before deletion starts and then just read through at(), so the two
        // threads can look objects up without a lock.
        order[object] = i;
        object->onCleanup = [](TestRecordingObject& self) {
            const int index = order.at(&self);
            if (index == 256 || index == 512)
            {
                std::unique_lock<std::mutex> lock(mutex);
                // Object 256 waits until 256 destructors have run, and object 512 until 512 have.
                // Waiting releases the mutex, which the destructors need to record their progress.
                // After 20 seconds it gives up and clears handedOver, so a batch that never
                // arrives fails the test and does not hang it.
                if (!progress.wait_for(lock, std::chrono::seconds(20), [index] { return destroyed.load() >= index; }))
                    handedOver = false;
            }
            // Counted after the wait, so while the first batch is being destroyed the counter
            // stands at 256 and cannot run ahead into the next batch.
            cleanups.fetch_add(1);
        };
        object->onDestroy = [](TestRecordingObject& self) {
            // The lock guards the two vectors and also makes the counter change under the mutex
            // that the waiting clean-up uses, so its wake-up cannot be missed.
            std::lock_guard<std::mutex> lock(mutex);
            cleanupsSeenAtDestroy[static_cast<size_t>(order.at(&self))] = cleanups.load();
            destroyers.push_back(std::this_thread::get_id());
            destroyed.fetch_add(1);
            progress.notify_all();
        };
        ids.push_back(object->GetInstanceID());
    }

    StartBatchDeletion();
    ASSERT_TRUE(IsBatchDeletionRunning());
    BatchDeleteObjects(ids.data(), ids.size());
    // Queued batches are finished before the thread ends.
    StopBatchDeletion();
    EXPECT_EQ(CountLive(ids), 0u);
    EXPECT_FALSE(IsBatchDeletionRunning());

    EXPECT_TRUE(handedOver.load());
    EXPECT_EQ(cleanups.load(), 600);
    // Objects 0 to 255 must have seen at least 256 clean-ups and objects 256 to 511 at least 512.
    // For the last 88 the formula gives 768, which is capped at the 600 that exist.
    for (int i = 0; i < 600; ++i)
        ASSERT_GE(cleanupsSeenAtDestroy[static_cast<size_t>(i)], std::min(600, (i / 256 + 1) * 256)) << i;
    ASSERT_EQ(destroyers.size(), 600u);
    // None of the destructors ran on the calling thread, and the next check shows that they all
    // shared one other thread.
    EXPECT_EQ(std::count(destroyers.begin(), destroyers.end(), std::this_thread::get_id()), 0);
    EXPECT_EQ(std::count(destroyers.begin(), destroyers.end(), destroyers[0]), 600);
}
}
