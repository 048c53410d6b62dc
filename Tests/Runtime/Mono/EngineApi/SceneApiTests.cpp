// Scripts' scene management over the runtime scene manager: the scene a refused load answers, root listing that
// clears its list before the checks, scene equality, and the scene events' handlers combined as delegates and
// swapped in safely from several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Managed/Engine/CoreModule/Scenes.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::SceneManagement::LoadSceneMode;
using Managed::OrvanEngine::SceneManagement::LoadSceneParameters;
using Managed::OrvanEngine::SceneManagement::LocalPhysicsMode;
using Managed::OrvanEngine::SceneManagement::Scene;
using Managed::OrvanEngine::SceneManagement::SceneManager;
using Managed::System::String;
using zorbel::Ref;
using SceneRoots = Managed::System::Collections::Generic::List<Ref<GameObject>>;

// The event delegates are static members of SceneManager and outlive the test object. Without the
// reset, a handler from one test would still run when a later test raises the same event.
class SceneApiTest : public BindingTestWithScenes
{
protected:
    void TearDown() override
    {
        SceneManager::sceneLoaded = nullptr;
        SceneManager::sceneUnloaded = nullptr;
        SceneManager::activeSceneChanged = nullptr;
        BindingTestWithScenes::TearDown();
    }
};

TEST_F(SceneApiTest, ARefusedLoadAnswersTheDefaultSceneAndLogsWhy)
{
    // The count is taken first so the test can show that neither refused load leaves a scene
    // behind.
    const int32_t before = SceneManager::get_sceneCount();
    orvan::test::LogCapture log;
    Scene refused = SceneManager::LoadScene(1);
    EXPECT_EQ(refused.get_handle(), 0);
    EXPECT_EQ(SceneManager::LoadScene(-1, LoadSceneMode::Additive).get_handle(), 0);
    // The whole list is compared, so each refused load must log exactly one message, in call
    // order.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
        "Scene with build index: 1 couldn't be loaded because it has not been added to the build settings.\n"
        "To add a scene to the build settings use the menu File->Build Settings...",
        "Cannot load scene: Invalid scene name (empty string) and invalid build index -1"}));
    EXPECT_EQ(SceneManager::get_sceneCount(), before);

    LoadSceneParameters parameters{};
    // The constructor with only a load mode leaves the physics mode at None.
    parameters.ctor(LoadSceneMode::Additive);
    EXPECT_EQ(parameters.get_loadSceneMode(), LoadSceneMode::Additive);
    EXPECT_EQ(parameters.get_localPhysicsMode(), LocalPhysicsMode::None);
}

TEST_F(SceneApiTest, RootListingGrowsAndClearsTheListBeforeItsChecks)
{
    Ref<GameObject> first = zorbel::New<GameObject>(String::FromUtf8("First"));
    Ref<GameObject> second = zorbel::New<GameObject>(String::FromUtf8("Second"));
    Track(first);
    Track(second);
    Scene active = SceneManager::GetActiveScene();

    // Starting at capacity 0 forces the listing to grow the list itself before it can store two
    // roots.
    Ref<SceneRoots> roots = zorbel::New<SceneRoots>(0);
    // This entry is stale on purpose. If the listing appended without clearing, the count would be
    // 3 and the first item would be the second object.
    roots->Add(second);
    active.GetRootGameObjects(roots);
    ASSERT_EQ(roots->get_Count(), 2);
    EXPECT_EQ(roots->get_Item(0), first);
    EXPECT_GE(roots->get_Capacity(), 2);
    Ref<Managed::System::Array<Ref<GameObject>>> asArray = Scene(active).GetRootGameObjects();
    EXPECT_EQ(asArray->get_Length(), 2);

    // The list still holds two roots from the call above. Finding it empty after the exception
    // proves that it is cleared before the scene's validity is checked.
    EXPECT_EQ(Raised([&] { Scene{0}.GetRootGameObjects(roots); }), "ArgumentException: The scene is invalid.");
    EXPECT_EQ(roots->get_Count(), 0);
    // With both arguments bad, the null list is what gets reported, because clearing it comes
    // before the check of the scene.
    EXPECT_EQ(Raised([&] { Scene{0}.GetRootGameObjects(nullptr); }),
        "NullReferenceException: Object reference not set to an instance of an object.");
}

TEST_F(SceneApiTest, AnEmptySceneListsNoRoots)
{
    Scene active = SceneManager::GetActiveScene();
    // The count of 2 in the root listing test depends on this: the active scene starts without any
    // roots of its own.
    ASSERT_EQ(active.get_rootCount(), 0);
    EXPECT_EQ(Scene(active).GetRootGameObjects()->get_Length(), 0);
}

TEST_F(SceneApiTest, OnlyABoxedSceneWithTheSameHandleIsEqual)
{
    const Scene scene{42};
    EXPECT_TRUE(scene.Equals(Ref<Managed::System::Object>(zorbel::Box(Scene{42}))));
    EXPECT_FALSE(scene.Equals(Ref<Managed::System::Object>(zorbel::Box(Scene{43}))));
    // The boxed integer holds the same number as the scene's handle, so only a check of the boxed
    // type can tell them apart.
    EXPECT_FALSE(scene.Equals(Ref<Managed::System::Object>(zorbel::Box(int32_t{42}))));
    EXPECT_FALSE(scene.Equals(nullptr));
    EXPECT_EQ(scene.GetHashCode(), 42);
}

TEST_F(SceneApiTest, AHandlerAddedTwiceRunsTwiceAndEachEventPassesItsArguments)
{
    // Static storage lets the handlers reach the list without capturing anything. It also survives
    // the test, so it has to be cleared before use.
    static std::vector<std::string> calls;
    calls.clear();
    auto loaded = SceneManager::SceneLoadedHandler::FromLambda([](Scene scene, LoadSceneMode mode) {
        calls.push_back("loaded " + std::to_string(scene.get_handle()) + " " + std::to_string(static_cast<int>(mode)));
    });
    // Raising an event that has no handlers must do nothing, so this call leaves no entry in the
    // expected list.
    SceneManager::Internal_SceneLoaded(Scene{5}, LoadSceneMode::Single);   // nobody listens yet
    SceneManager::add_sceneLoaded(loaded);
    SceneManager::add_sceneLoaded(loaded);
    SceneManager::Internal_SceneLoaded(Scene{5}, LoadSceneMode::Additive);
    // Removal takes away one of the two registrations, so the next event is recorded once, as
    // "loaded 6 0".
    SceneManager::remove_sceneLoaded(loaded);
    SceneManager::Internal_SceneLoaded(Scene{6}, LoadSceneMode::Single);

    SceneManager::add_activeSceneChanged(SceneManager::ActiveSceneChangedHandler::FromLambda([](Scene previous, Scene now) {
        calls.push_back("active " + std::to_string(previous.get_handle()) + " " + std::to_string(now.get_handle()));
    }));
    SceneManager::Internal_ActiveSceneChanged(Scene{0}, Scene{6});
    // This handler is assigned straight to the static field, which replaces whatever was there
    // instead of combining with it.
    SceneManager::sceneUnloaded = SceneManager::SceneUnloadedHandler::FromLambda([](Scene scene) {
        calls.push_back("unloaded " + std::to_string(scene.get_handle()));
    });
    SceneManager::Internal_SceneUnloaded(Scene{5});
    // The trailing number of a loaded entry is the mode, 1 for Additive and 0 for Single. The
    // order of the entries also shows that handlers run during the raising call.
    EXPECT_EQ(calls, (std::vector<std::string>{"loaded 5 1", "loaded 5 1", "loaded 6 0", "active 0 6", "unloaded 5"}));
}

// Adding a handler reads the current delegate, combines it and stores the result. If two threads
// did this from the same starting value with a plain store, one handler would be lost, so the swap
// must retry when the field has changed in between.
TEST_F(SceneApiTest, HandlersAddedFromSeveralThreadsAtOnceAreAllKept)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    static std::atomic<int> calls{0};
    calls = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([] {
            // Each new thread has to be attached to the managed domain before it creates delegates
            // or touches other managed objects.
            zorbel::AttachThread(zorbel::CurrentDomain());
            for (int i = 0; i < kPerThread; ++i)
                SceneManager::add_sceneLoaded(SceneManager::SceneLoadedHandler::FromLambda([](Scene, LoadSceneMode) { ++calls; }));
        });
    }
    // Joining first guarantees that every add has finished before the event is raised.
    for (std::thread& thread : threads)
        thread.join();
    SceneManager::Internal_SceneLoaded(Scene{1}, LoadSceneMode::Single);
    // One event must reach all 4 * 200 = 800 handlers; a single lost update makes the total
    // smaller.
    EXPECT_EQ(calls.load(), kThreads * kPerThread);
}
}  // namespace
