/*
 * Loads, activates, merges and unloads scenes through the scene manager and checks who owns the
 * root objects at each step. The environment supplies a one-scene build whose level file holds two
 * RenderSettings objects, so a load goes through the preload manager and real file data. Listeners
 * record the moves and unloads that the manager reports. Roots are tracked by raw pointer for
 * clean-up, so a test in which a scene takes its roots with it must drop those entries before
 * TearDown reads them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/PlayerLoop/LoadSceneOperation.h"
#include "Runtime/PlayerLoop/PreloadManager.h"
#include "Runtime/PlayerLoop/RuntimeSceneManager.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Runtime/PlayerLoop/SceneLoadingEnvironment.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
using orvan::test::LogCapture;

// Written into the level file as the class of its objects, so it must agree with the ID that
// RenderSettings is registered under.
constexpr int32_t kRenderSettingsClassID = 104;

// A level file holding the given number of RenderSettings objects.
std::vector<uint8_t> RenderSettingsLevel(int count)
{
    // Serves only to produce the bytes that are repeated for each object in the file. It is
    // deleted before any load, so it is not counted among the live RenderSettings.
    RenderSettings* source = CreateObject<RenderSettings>();
    const std::vector<uint8_t> bytes = orvan::test::WrittenBytes(*source);
    DeleteObject(source);
    return orvan::test::UniformObjectsFile(kRenderSettingsClassID, bytes, count);
}

// Counts the scene listeners' calls.
struct SceneEvents
{
    // Holds the handle of the scene each object is leaving, in the order of the calls.
    std::vector<int> moving;
    int moved = 0;
    std::vector<int> unloading;

    SceneEvents()
    {
        GlobalCallbacks& callbacks = GetGlobalCallbacks();
        // The listeners are registered with this object's address, so it must stay where it is
        // until the destructor unregisters the same pairs of function and address.
        callbacks.gameObjectMovingToScene.Register(nullptr, &Moving, this);
        callbacks.gameObjectMovedToScene.Register(nullptr, &Moved, this);
        callbacks.sceneUnloading.Register(nullptr, &Unloading, this);
    }
    ~SceneEvents()
    {
        GlobalCallbacks& callbacks = GetGlobalCallbacks();
        callbacks.gameObjectMovingToScene.Unregister(&Moving, this);
        callbacks.gameObjectMovedToScene.Unregister(&Moved, this);
        callbacks.sceneUnloading.Unregister(&Unloading, this);
    }
    // The callbacks pass their user pointer as const; casting that away is valid because the
    // registered object itself is not const.
    static void Moving(const void* self, GameObject&, int oldScene)
    {
        static_cast<SceneEvents*>(const_cast<void*>(self))->moving.push_back(oldScene);
    }
    static void Moved(const void* self, GameObject&) { ++static_cast<SceneEvents*>(const_cast<void*>(self))->moved; }
    static void Unloading(const void* self, int handle) { static_cast<SceneEvents*>(const_cast<void*>(self))->unloading.push_back(handle); }
};

class RuntimeSceneManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        orvan::test::EnsureTransformSystemStarted();
        m_Environment = std::make_unique<orvan::test::SceneLoadingEnvironment>(std::vector<std::string>{"Assets/Scenes/Boot.scene"});
        m_Environment->WriteDataFile("level0", RenderSettingsLevel(2));
        m_BuildSettings = &m_Environment->GetBuildSettings();
    }

    void TearDown() override
    {
        // The order counts: the preload manager goes first, because its operations refer to scenes
        // that the scene manager is about to destroy.
        DeletePreloadManager();
        // IDs are gathered while the roots are still alive. Destroying the scene manager may take
        // some of them along, after which the pointers could no longer be read but an ID can still
        // be looked up.
        std::vector<int32_t> roots;
        for (Transform* root : m_Roots)
            roots.push_back(root->GetGameObject().GetInstanceID());
        DestroyRuntimeSceneManager();
        for (int32_t id : roots)
            if (auto* gameObject = dynamic_object_cast<GameObject>(FindLiveObject(id)))
                orvan::test::DestroyTransformTree(gameObject->QueryComponent<Transform>());
        // Loads create level managers that no fixture member tracks, so they are found by type.
        // Any left over would be counted by a later test that lists the live RenderSettings. They
        // are collected first, so that nothing is deleted during the search.
        dynamic_array<Object*> managers(kMemTempAlloc);
        CollectLiveObjectsOfType(LevelGameManager::GetClassTypeStatic(), managers, false);
        for (Object* manager : managers)
            DeleteObject(manager);
        // Goes last because it was set up before the scenes and holds the build settings they were
        // loaded with.
        m_Environment.reset();
    }

    // Remembers the object for TearDown. Children are not recorded, since destroying the root's
    // tree removes them as well.
    Transform* Root(const char* name)
    {
        Transform* root = orvan::test::MakeTransformObject(name);
        m_Roots.push_back(root);
        return root;
    }
    static RuntimeSceneManager& Scenes() { return GetRuntimeSceneManager(); }
    static std::vector<Transform*> RootsOf(RuntimeScene& scene)
    {
        std::vector<Transform*> roots;
        List<Transform>& list = scene.GetRoots();
        // Stops at a null node as well as at the end node, so a list without roots gives an empty
        // vector.
        for (ListNode<Transform>* node = list.first(); node != nullptr && node != list.end(); node = node->GetNext())
            roots.push_back(node->GetData());
        return roots;
    }

    std::unique_ptr<orvan::test::SceneLoadingEnvironment> m_Environment;
    BuildSettings* m_BuildSettings = nullptr;
    // TearDown reads through these pointers, so an entry must be removed once its object has been
    // destroyed.
    std::vector<Transform*> m_Roots;
};

TEST_F(RuntimeSceneManagerTest, LevelManagersMissingFromTheFileAreCreatedAndADuplicateIsAnError)
{
    SceneLoadRequest request;
    request.loadingMode = kLoadSceneFirstScene;
    LogCapture log;
    RuntimeScene* scene = Scenes().LoadScene("Assets/Scenes/Boot.scene", "level0", "", 0, request);
    // The level file holds two RenderSettings for a single slot, so the second is reported.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Multiple managers are loaded of type: RenderSettings"});

    auto* renderSettings = dynamic_object_cast<RenderSettings>(Scenes().GetSceneLevelManager(*scene, 1));
    auto* lightmapSettings = dynamic_object_cast<LightmapSettings>(Scenes().GetSceneLevelManager(*scene, 2));
    ASSERT_NE(renderSettings, nullptr);
    ASSERT_NE(lightmapSettings, nullptr);
    // The first stored one is kept; the lightmap settings were made at run time.
    dynamic_array<Object*> stored(kMemTempAlloc);
    CollectLiveObjectsOfType(RenderSettings::GetClassTypeStatic(), stored, true);
    ASSERT_EQ(stored.size(), 2u);
    // The lower instance ID belongs to the object stored first, and that is the one the scene
    // keeps.
    EXPECT_EQ(renderSettings, stored[0]->GetInstanceID() < stored[1]->GetInstanceID() ? stored[0] : stored[1]);
    // Objects made at run time have negative IDs, which tells this one apart from an object read
    // from the file.
    EXPECT_LT(lightmapSettings->GetInstanceID(), 0);
    EXPECT_TRUE(lightmapSettings->m_UseShadowmask);
    // Classes this build lacks leave their slots empty.
    EXPECT_EQ(scene->GetLevelManager(0), 0);
    EXPECT_EQ(scene->GetLevelManager(3), 0);
    // The active scene's managers are the global ones.
    EXPECT_EQ(GetGlobalManager(kRenderSettingsIndex), renderSettings);
    EXPECT_EQ(GetGlobalManager(kLightmapSettingsIndex), lightmapSettings);
}

TEST_F(RuntimeSceneManagerTest, OnlyRootsMoveToTheDontDestroyOnLoadScene)
{
    // There must be an active scene before the roots are made, since new roots join the active
    // one.
    RuntimeScene* scene = Scenes().CreateAndActivateEmptyScene();
    Transform* root = Root("root");
    Transform* child = orvan::test::MakeTransformObject("child", root);
    // The child is reached through its parent and does not appear in the scene's own list.
    EXPECT_EQ(RootsOf(*scene), std::vector<Transform*>{root});

    SceneEvents events;
    {
        LogCapture log;
        EXPECT_FALSE(Scenes().DontDestroyOnLoad(&child->GetGameObject()));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"DontDestroyOnLoad only work for root GameObjects or components on root GameObjects."});
    }
    // Build settings are neither a GameObject nor a component, so there is nothing to move.
    EXPECT_FALSE(Scenes().DontDestroyOnLoad(m_BuildSettings));
    // A component stands for its GameObject.
    EXPECT_TRUE(Scenes().DontDestroyOnLoad(root));
    RuntimeScene& kept = Scenes().GetDontDestroyOnLoadScene();
    EXPECT_EQ(RootsOf(kept), std::vector<Transform*>{root});
    EXPECT_TRUE(RootsOf(*scene).empty());
    EXPECT_EQ(root->GetRuntimeScene(), &kept);
    // The listener is told the scene being left, not the one being entered.
    EXPECT_EQ(events.moving, std::vector<int>{scene->GetHandle()});
    // Both scenes have the default culling mask.
    EXPECT_EQ(events.moved, 0);
    // Already there: true without telling anyone.
    EXPECT_TRUE(Scenes().DontDestroyOnLoad(&root->GetGameObject()));
    // Still 1 after the second request, which found the object already in place.
    EXPECT_EQ(events.moving.size(), 1u);
    EXPECT_EQ(std::string(kept.GetName().c_str()), "DontDestroyOnLoad");
    // Can be found by its handle, although GetSceneCount does not include it, as the merging test
    // shows.
    EXPECT_EQ(Scenes().FindSceneByHandle(kept.GetHandle()), &kept);
}

TEST_F(RuntimeSceneManagerTest, ASingleLoadDestroysTheOldWorldButKeepsTheDontDestroyOnLoadRoots)
{
    RuntimeScene* old = Scenes().CreateAndActivateEmptyScene();
    // Noted now because the load lets go of the old scene, and its pointer must not be used
    // afterwards.
    const int32_t oldHandle = old->GetHandle();
    Transform* doomed = Root("doomed");
    const int32_t doomedID = doomed->GetGameObject().GetInstanceID();
    Transform* survivor = Root("survivor");
    ASSERT_TRUE(Scenes().DontDestroyOnLoad(survivor));
    const uint32_t hideFlags = survivor->GetGameObject().GetHideFlags();

    SceneEvents events;
    LogCapture log;
    // "Boot" is enough to find Assets/Scenes/Boot.scene, and the index of -1 leaves the choice to
    // the name.
    LoadSceneOperation* operation = Scenes().LoadSceneByNameOrIndex("Boot", -1, 0, 0, false);
    ASSERT_NE(operation, nullptr);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(FindLiveObject(doomedID), nullptr);
    // "doomed" was the first root recorded and is now destroyed; TearDown would otherwise read
    // through its dangling pointer.
    m_Roots.erase(m_Roots.begin());
    EXPECT_NE(FindLiveObject(survivor->GetGameObject().GetInstanceID()), nullptr);
    // Surviving the load must leave no trace on the object, so its flags are compared with those
    // read beforehand.
    EXPECT_EQ(survivor->GetGameObject().GetHideFlags(), hideFlags);
    EXPECT_EQ(RootsOf(Scenes().GetDontDestroyOnLoadScene()), std::vector<Transform*>{survivor});
    // The old scene was let go; the new one is the only one and active.
    EXPECT_EQ(events.unloading, std::vector<int>{oldHandle});
    ASSERT_EQ(Scenes().GetSceneCount(), 1u);
    EXPECT_EQ(Scenes().GetActiveScene(), &operation->GetScene());
    EXPECT_NE(log.ConsoleText().find("UnloadTime: "), std::string::npos);
    // Released only after the last use of GetScene, which goes through the operation.
    operation->Release();
    log.Messages();
}

TEST_F(RuntimeSceneManagerTest, UnloadingASceneDestroysItsRootsAndActivatesAnother)
{
    RuntimeScene* first = Scenes().CreateAndActivateEmptyScene();
    Transform* root = Root("root");
    const int32_t rootID = root->GetGameObject().GetInstanceID();
    RuntimeScene* second = Scenes().CreateAndActivateEmptyScene();
    EXPECT_EQ(Scenes().GetActiveScene(), second);
    EXPECT_TRUE(Scenes().SetActiveScene(first));
    // The second call changes nothing, because the scene is already active, and reports that with
    // false.
    EXPECT_FALSE(Scenes().SetActiveScene(first));
    // Unloading takes the scene out of the manager's list; this extra reference keeps it valid for
    // the checks on its state and handle.
    first->Retain();

    SceneEvents events;
    EXPECT_TRUE(Scenes().UnloadScene(*first));
    // The only recorded root went with its scene, so TearDown must not look at it.
    m_Roots.clear();
    EXPECT_EQ(FindLiveObject(rootID), nullptr);
    // The unloaded scene was the active one, so the remaining loaded scene has to take its place.
    EXPECT_EQ(Scenes().GetActiveScene(), second);
    EXPECT_EQ(first->GetLoadState(), kSceneNotLoaded);
    EXPECT_EQ(events.unloading, std::vector<int>{first->GetHandle()});
    EXPECT_EQ(Scenes().GetSceneCount(), 1u);
    // A scene outside the list cannot be unloaded.
    EXPECT_FALSE(Scenes().CanUnloadScene(*first));
    first->Release();
}

TEST_F(RuntimeSceneManagerTest, MergingTheOnlyLoadedSceneMovesItsRootsButKeepsItLoaded)
{
    RuntimeScene* scene = Scenes().CreateAndActivateEmptyScene();
    Transform* a = Root("a");
    Transform* b = Root("b");
    RuntimeScene& kept = Scenes().GetDontDestroyOnLoadScene();
    LogCapture log;
    // With no other scene in the list, the source cannot be unloaded after its roots have moved.
    // One message is logged, and the scene stays loaded and counted.
    Scenes().MergeScenes(*scene, kept);
    EXPECT_EQ(log.Messages().size(), 1u);
    // The roots arrive in the order they had in the source scene.
    EXPECT_EQ(RootsOf(kept), (std::vector<Transform*>{a, b}));
    EXPECT_EQ(b->GetRuntimeScene(), &kept);
    EXPECT_TRUE(scene->IsLoaded());
    EXPECT_EQ(Scenes().GetSceneCount(), 1u);
}

TEST_F(RuntimeSceneManagerTest, ASceneIsActivatedOneFrameAfterItsObjectsAreIntegrated)
{
    LogCapture log;
    PreloadManager& preload = GetPreloadManager();
    // A first load leaves the loading thread running, so the measured load needs no main-thread
    // step to start it, and no step can integrate the scene while the test waits for the thread.
    LoadSceneOperation* first = Scenes().LoadSceneByNameOrIndex("", 0, 1, 0, false);
    ASSERT_NE(first, nullptr);
    preload.WaitForAllAsyncOperationsToComplete();
    first->Release();
    LoadSceneOperation* operation = Scenes().LoadSceneByNameOrIndex("", 0, 1, 0, false);
    ASSERT_NE(operation, nullptr);
    // Only watches the status and runs no frame step, so the load is performed on the thread but
    // nothing of it is integrated when the loop ends.
    while (operation->GetStatus() != AsyncOperation::kPerformed)
        Thread::Sleep(0.001);
    // The first frame integrates the objects but leaves the scene in its loading state.
    preload.UpdatePreloading();
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(operation->GetScene().GetLoadState(), kSceneLoading);
    // The second frame finds the objects already integrated and activates the scene, which
    // completes the operation.
    preload.UpdatePreloading();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->GetScene().GetLoadState(), kSceneLoaded);
    operation->Release();
    log.Messages();
}
}
