/*
 * Checks the managed object calls of the engine: naming, identifiers, destruction, cloning,
 * keeping objects across scenes and creating scriptable objects. The tests act through managed
 * wrappers and then look at the native object or the registry to see that the effect arrived.
 * Objects are registered with the fixture through Track as they are made, including clones. Null
 * arguments are tried as well, since some calls ignore them and others raise.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Mono/Bindings/BindingScripts.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Runtime/Mono/ScriptFixtures.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Managed::OrvanEngine::Component;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Quaternion;
using Managed::OrvanEngine::ScriptableObject;
using Managed::OrvanEngine::Transform;
using Managed::OrvanEngine::Vector3;
using Managed::System::String;
using zorbel::Ref;
using ManagedObject = Managed::OrvanEngine::Object;

// A null string becomes "<null>", so it can be told apart from an empty one in the comparisons.
std::string Text(Ref<String> s)
{
    return IsNull(s) ? std::string("<null>") : s->ToUtf8();
}

class ObjectBindingTest : public BindingTestWithScenes
{
protected:
    Ref<GameObject> Make(const char* name)
    {
        Ref<GameObject> gameObject = zorbel::New<GameObject>(String::FromUtf8(name));
        Track(gameObject);
        return gameObject;
    }
    // Clones come back as plain objects; this one is tracked first and then cast, giving null if
    // it is not a GameObject, which the callers assert against.
    Ref<GameObject> Keep(Ref<ManagedObject> clone)
    {
        Track(clone);
        return zorbel::As<GameObject>(clone);
    }
};

TEST_F(ObjectBindingTest, NamesDescriptionsAndInstanceIDs)
{
    Ref<GameObject> hero = Make("Hero");
    Ref<BindingScripts::Receiver> receiver = hero->AddComponent<BindingScripts::Receiver>();
    EXPECT_EQ(Text(hero->get_name()), "Hero");
    EXPECT_EQ(Text(hero->ToString()), "Hero (OrvanEngine.GameObject)");
    // A component has no name of its own and shows that of its GameObject. The bracket holds the
    // full type name, which for Receiver has no namespace.
    EXPECT_EQ(Text(hero->get_transform()->ToString()), "Hero (OrvanEngine.Transform)");
    EXPECT_EQ(Text(receiver->ToString()), "Hero (Receiver)");
    EXPECT_EQ(Text(ManagedObject::ToString(nullptr)), "null");
    hero->set_name(nullptr);
    // Setting a null name leaves an empty string, not null.
    EXPECT_EQ(Text(hero->get_name()), "");
    hero->set_name(String::FromUtf8("Renamed"));
    EXPECT_STREQ(GetCachedPtr(hero.Object())->GetName(), "Renamed");

    EXPECT_EQ(ManagedObject::GetOffsetOfInstanceIDInCPlusPlusObject(), 8);
    const int32_t id = GetCachedPtr(hero.Object())->GetInstanceID();
    EXPECT_EQ(hero->GetInstanceID(), id);
    EXPECT_EQ(ManagedObject::FindObjectFromInstanceID(id), hero);
    // An ID of 0 stands for no object and gives null.
    EXPECT_FALSE(ManagedObject::FindObjectFromInstanceID(0));
    // The text after the colon is empty because these exceptions carry no message.
    EXPECT_EQ(Raised([] { ManagedObject::GetName(nullptr); }), "NullReferenceException: ");
    EXPECT_EQ(Raised([] { ManagedObject::SetName(nullptr, String::FromUtf8("x")); }), "NullReferenceException: ");
}

TEST_F(ObjectBindingTest, DestroyTakesNullAndRemovesObjectsNowOrAtTheEndOfTheFrame)
{
    // Destroying null is ignored, with or without a delay.
    EXPECT_EQ(Raised([] { ManagedObject::Destroy(nullptr, 0.0f); }), "nothing");
    EXPECT_EQ(Raised([] { ManagedObject::DestroyImmediate(nullptr, false); }), "nothing");
    Ref<GameObject> now = Make("Now");
    Ref<GameObject> later = Make("Later");
    // The ID is read while the object lives, because the wrapper of a destroyed object reports 0,
    // as the check on the first object shows.
    const int32_t laterID = later->GetInstanceID();
    ManagedObject::DestroyImmediate(now);
    EXPECT_EQ(GetCachedPtr(now.Object()), nullptr);
    EXPECT_EQ(now->GetInstanceID(), 0);
    ManagedObject::Destroy(later);
    // Destroy only schedules the removal: the object is still registered here and disappears when
    // the frame ends.
    EXPECT_NE(InstanceIdToObject(laterID), nullptr);
    Frame();
    EXPECT_EQ(InstanceIdToObject(laterID), nullptr);
}

TEST_F(ObjectBindingTest, InstantiateClonesWithParentOrPoseAndRequiresBothObjects)
{
    Ref<GameObject> prefab = Make("Crate");
    prefab->get_transform()->set_position({1.0f, 2.0f, 3.0f});
    Ref<GameObject> copy = Keep(ManagedObject::Instantiate(prefab));
    ASSERT_TRUE(copy);
    EXPECT_EQ(Text(copy->get_name()), "Crate(Clone)");

    Ref<GameObject> holder = Make("Holder");
    holder->get_transform()->set_position({10.0f, 0.0f, 0.0f});
    // With false the clone keeps its local position (1, 2, 3) under the new parent, so its world x
    // is 10 + 1 = 11.
    Ref<GameObject> child = Keep(ManagedObject::Instantiate(prefab, holder->get_transform(), false));
    ASSERT_TRUE(child);
    EXPECT_EQ(child->get_transform()->get_parent(), holder->get_transform());
    EXPECT_FLOAT_EQ(child->get_transform()->get_position().x, 11.0f);

    // The pose given here replaces the prefab's own position instead of adding to it.
    Ref<GameObject> placed = Keep(ManagedObject::Instantiate(prefab, Vector3{5.0f, 6.0f, 7.0f}, Quaternion{0.0f, 0.0f, 0.0f, 1.0f}));
    ASSERT_TRUE(placed);
    EXPECT_FLOAT_EQ(placed->get_transform()->get_position().y, 6.0f);

    // Calls the internal functions directly, so the null checks seen are theirs and not those of
    // the public overloads.
    EXPECT_EQ(Raised([&] { ManagedObject::Internal_CloneSingleWithParent(prefab, Ref<Transform>(), true); }), "NullReferenceException: ");
    EXPECT_EQ(Raised([&] { ManagedObject::Internal_CloneSingleWithParent(nullptr, holder->get_transform(), true); }),
        "NullReferenceException: ");
    EXPECT_EQ(Raised([] { ManagedObject::Internal_CloneSingle(nullptr); }), "NullReferenceException: ");
}

TEST_F(ObjectBindingTest, DontDestroyOnLoadMovesRootsOnlyAndFindObjectsOfTypeSeesLiveObjects)
{
    Ref<GameObject> root = Make("Keeper");
    Ref<GameObject> child = Make("Child");
    // Once parented, the child is no longer a root, so the call below only logs a message.
    child->get_transform()->SetParent(root->get_transform(), true);
    RuntimeScene& kept = GetRuntimeSceneManager().GetDontDestroyOnLoadScene();
    {
        orvan::test::LogCapture log;
        ManagedObject::DontDestroyOnLoad(child);
        EXPECT_EQ(log.Messages(),
            std::vector<std::string>{"DontDestroyOnLoad only work for root GameObjects or components on root GameObjects."});
    }
    auto sceneOf = [](const Ref<GameObject>& g) {
        return static_cast<::Transform*>(GetCachedPtr(g->get_transform().Object()))->GetRuntimeScene();
    };
    // The root must start in another scene, or finding it in the kept one afterwards would prove
    // nothing.
    EXPECT_NE(sceneOf(root), &kept);
    // A component on a root object is accepted in place of the GameObject.
    ManagedObject::DontDestroyOnLoad(root->get_transform());
    EXPECT_EQ(sceneOf(root), &kept);
    EXPECT_EQ(Raised([] { ManagedObject::DontDestroyOnLoad(nullptr); }), "NullReferenceException: ");

    auto found = ManagedObject::FindObjectsOfType(Component::TypeOf(GameObject::StaticClass()));
    ASSERT_TRUE(found);
    std::vector<std::string> names;
    for (const Ref<ManagedObject>& object : *found)
        names.push_back(Text(object->get_name()));
    // Both objects are found although the root has moved to the kept scene, so the search is not
    // limited to one scene.
    EXPECT_EQ(names.size(), 2u);
}

TEST_F(ObjectBindingTest, ScriptableObjectsFromTypeAndFromNew)
{
    Ref<ScriptableObject> made = ScriptableObject::CreateInstance(Component::TypeOf(ScriptFixtures::Settings::StaticClass()));
    ASSERT_TRUE(made);
    EXPECT_TRUE(zorbel::Is<ScriptFixtures::Settings>(made));
    Track(made);
    // Capture starts after CreateInstance, so the single message expected below belongs to the
    // plain New.
    orvan::test::LogCapture log;
    Ref<ScriptFixtures::Settings> byNew = zorbel::New<ScriptFixtures::Settings>();
    Track(byNew);
    // Using New is reported but still gives a usable object, so it is tracked like the first one.
    EXPECT_TRUE(byNew);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{
        "Tests.Settings must be instantiated using the ScriptableObject.CreateInstance method instead of new Settings."});
}
}
