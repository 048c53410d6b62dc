/*
 * Runs the managed scene and resource calls against live native managers and checks both their
 * results and the exact text of what they raise or log. The fixture creates tracked game objects
 * and, when a test first stores a path, a resource manager that maps the path to an object's
 * instance ID. Tests then go through the managed classes and compare the answers with those
 * objects or with the native scene manager. One test destroys the scene manager partway, so its
 * order of steps matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Scenes.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Runtime/Mono/Bindings/SceneBindings.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/ResourceManager.h"
#include "Runtime/PlayerLoop/RuntimeSceneManager.h"
#include "Tests/Runtime/Mono/Bindings/BindingScripts.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Managed::OrvanEngine::Component;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Resources;
using Managed::OrvanEngine::Transform;
using Managed::OrvanEngine::SceneManagement::LoadSceneMode;
using Managed::OrvanEngine::SceneManagement::Scene;
using Managed::OrvanEngine::SceneManagement::SceneManager;
using Managed::System::String;
using zorbel::Ref;
using ManagedObject = Managed::OrvanEngine::Object;
using GameObjectList = Managed::System::Collections::Generic::List<Ref<GameObject>>;

Ref<String> S(const char* text)
{
    return String::FromUtf8(text);
}

class SceneBindingTest : public BindingTestWithScenes
{
protected:
    // The base teardown runs while the resource manager is still installed. The global slot is
    // then cleared before the manager is deleted, so the slot never points at a deleted object.
    // Tests that never call Store leave the pointer null and skip the delete.
    void TearDown() override
    {
        BindingTestWithScenes::TearDown();
        SetGlobalManager(kResourceManagerIndex, nullptr);
        if (resources != nullptr)
            DeleteObject(resources);
    }
    // Hands the new object to the base fixture through Track, so a test needs no cleanup of its
    // own for it.
    Ref<GameObject> Make(const char* name)
    {
        Ref<GameObject> gameObject = zorbel::New<GameObject>(S(name));
        Track(gameObject);
        return gameObject;
    }
    // Creates and installs the manager on the first call only; later calls in the same test add to
    // it. Paths are passed on exactly as written, so tests store them already in lower case with
    // forward slashes.
    void Store(const char* path, const Ref<GameObject>& gameObject)
    {
        if (resources == nullptr)
        {
            resources = CreateObject<ResourceManager>();
            SetGlobalManager(kResourceManagerIndex, resources);
        }
        resources->AddResource(core::string(path), gameObject->GetInstanceID());
    }
    ResourceManager* resources = nullptr;
};

TEST_F(SceneBindingTest, ScenesByIndexAndHandleAnswerTheirNoneValues)
{
    Ref<GameObject> a = Make("A");
    Ref<GameObject> b = Make("B");
    Ref<GameObject> child = Make("Child");
    // Parenting takes Child out of the roots, which is why three objects give a root count of 2
    // below.
    child->get_transform()->SetParent(a->get_transform(), true);

    ASSERT_EQ(SceneManager::get_sceneCount(), 1);
    Scene active = SceneManager::GetActiveScene();
    EXPECT_NE(active.get_handle(), 0);
    EXPECT_EQ(SceneManager::GetSceneAt(0).get_handle(), active.get_handle());
    EXPECT_TRUE(active.IsValid());
    EXPECT_EQ(active.get_rootCount(), 2);
    EXPECT_EQ(active.get_buildIndex(), GetRuntimeSceneManager().GetActiveScene()->GetBuildIndex());
    EXPECT_EQ(active.get_isLoaded(), GetRuntimeSceneManager().GetActiveScene()->GetLoadState() == kSceneLoaded);

    // With one scene the only valid index is 0, so -1 and 1 are the nearest misses on either side.
    for (int32_t index : {-1, 1})
        EXPECT_EQ(Raised([index] { SceneManager::GetSceneAt(index); }),
            "IndexOutOfRangeException: Scene index \"" + std::to_string(index) + "\" is out of range.");

    // Handle 0 stands for no scene: each getter answers with a fixed value instead of raising, and
    // the build index is -1 because 0 would be a real index.
    Scene none{0};
    EXPECT_FALSE(none.IsValid());
    EXPECT_TRUE(IsNull(none.get_name()));
    EXPECT_FALSE(none.get_isLoaded());
    EXPECT_EQ(none.get_buildIndex(), -1);
    EXPECT_EQ(none.get_rootCount(), 0);

    // An empty list: its item array is replaced by one that holds every root, and the version moves once.
    Ref<GameObjectList> roots = zorbel::New<GameObjectList>();
    const int32_t version = roots->_version;
    Scene::GetRootGameObjectsInternal(active.get_handle(), roots);
    ASSERT_EQ(roots->get_Count(), 2);
    // Filling two roots must count as a single change to the list, not one change per item.
    EXPECT_EQ(roots->_version, version + 1);
    EXPECT_EQ(roots->get_Item(0), a);
    EXPECT_EQ(roots->get_Item(1), b);
    // The list still holds two roots here; the next check shows that it comes back empty even
    // though the call raised.
    EXPECT_EQ(Raised([&] { none.GetRootGameObjects(roots); }), "ArgumentException: The scene is invalid.");
    EXPECT_EQ(roots->get_Count(), 0);
    // Both arguments are bad here, and the null list is the one reported.
    EXPECT_EQ(Raised([] { Scene::GetRootGameObjectsInternal(0, nullptr); }),
        "ArgumentNullException: Value cannot be null.(rootGameObjects)");
}

TEST_F(SceneBindingTest, WithoutAManagerThereIsNoActiveSceneAndUnknownScenesLoadNothing)
{
    {
        // The capture lives only in this block, so it holds just the message from the failed load
        // by name.
        orvan::test::LogCapture log;
        EXPECT_FALSE(SceneManager::LoadSceneAsync(S("Nowhere"), LoadSceneMode::Additive));
        EXPECT_EQ(log.FirstLines(), std::vector<std::string>{
            "Scene 'Nowhere' couldn't be loaded because it has not been added to the build settings or the AssetBundle has not been loaded."});
    }
    // From here on the calls must cope with having no manager at all: handle 0, a count of 0 and a
    // null load operation rather than a crash.
    DestroyRuntimeSceneManager();
    EXPECT_EQ(SceneManager::GetActiveScene().get_handle(), 0);
    EXPECT_EQ(SceneManager::get_sceneCount(), 0);
    EXPECT_FALSE(SceneManager::LoadSceneAsync(3, LoadSceneMode::Single));
}

TEST_F(SceneBindingTest, ResourcesLoadByNormalizedPathAndFolder)
{
    // Backslashes become slashes and letters become lower case, while the space and the extension
    // are kept.
    EXPECT_EQ(NormalizeResourcePath("Prefabs\\Big Crate.PREFAB"), "prefabs/big crate.prefab");
    Ref<GameObject> crate = Make("Crate");
    Ref<GameObject> barrel = Make("Barrel");
    Ref<GameObject> other = Make("Other");
    Ref<BindingScripts::Receiver> receiver = barrel->AddComponent<BindingScripts::Receiver>();
    Store("prefabs/crate", crate);
    Store("prefabs/barrel", barrel);
    // This path begins with the same letters as the folder "prefabs" but lies outside it, so a
    // plain prefix match would wrongly include it in the folder loads below.
    Store("prefabsextra/other", other);

    const auto gameObjectType = Component::TypeOf(GameObject::StaticClass());
    EXPECT_EQ(Resources::Load(S("Prefabs\\CRATE"), gameObjectType), crate);
    EXPECT_EQ(Resources::Load(S("prefabs/crate")), crate);
    // The stored object is a GameObject, yet asking for a component type gives the matching
    // component on it.
    EXPECT_EQ(Resources::Load(S("prefabs/crate"), Component::TypeOf(Transform::StaticClass())), crate->get_transform());
    EXPECT_EQ(Resources::Load(S("prefabs/barrel"), Component::TypeOf(BindingScripts::Receiver::StaticClass())), receiver);
    // Crate exists at this path but has no Receiver, so the answer is null, just as for a missing
    // path.
    EXPECT_FALSE(Resources::Load(S("prefabs/crate"), Component::TypeOf(BindingScripts::Receiver::StaticClass())));
    EXPECT_FALSE(Resources::Load(S("prefabs/missing"), gameObjectType));

    auto names = [](Ref<Managed::System::Array<Ref<ManagedObject>>> found) {
        std::vector<std::string> out;
        for (const Ref<ManagedObject>& object : *found)
            out.push_back(object->get_name()->ToUtf8());
        return out;
    };
    // Crate was stored first but Barrel comes first, so results follow the order of the paths, not
    // of storing. A trailing slash, as in the next check, changes nothing.
    EXPECT_EQ(names(Resources::LoadAll(S("Prefabs"), gameObjectType)), (std::vector<std::string>{"Barrel", "Crate"}));
    EXPECT_EQ(names(Resources::LoadAll(S("prefabs/"), gameObjectType)), (std::vector<std::string>{"Barrel", "Crate"}));
    EXPECT_EQ(names(Resources::LoadAll(S(""), gameObjectType)), (std::vector<std::string>{"Barrel", "Crate", "Other"}));
    // Only Barrel carries a Receiver; objects without the component are left out rather than
    // returned as null entries.
    EXPECT_EQ(names(Resources::LoadAll(S(""), Component::TypeOf(BindingScripts::Receiver::StaticClass()))),
        std::vector<std::string>{"Barrel"});

    EXPECT_EQ(Raised([] { Resources::Load(S("x"), nullptr); }), "ArgumentNullException: Value cannot be null.(systemTypeInstance)");
    EXPECT_EQ(Raised([&] { Resources::LoadAll(nullptr, gameObjectType); }), "ArgumentNullException: Value cannot be null.(path)");
    EXPECT_EQ(Raised([] { Resources::LoadAll(S(""), nullptr); }), "ArgumentNullException: Value cannot be null.(systemTypeInstance)");
    EXPECT_EQ(Raised([] { Resources::GetBuiltinResource(Component::TypeOf(GameObject::StaticClass()), S("")); }),
        "ArgumentException: Invalid path");
    EXPECT_EQ(Raised([] { Resources::GetBuiltinResource(nullptr, S("Cube.fbx")); }), "ArgumentNullException: Value cannot be null.(type)");
}
}
