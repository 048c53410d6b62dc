/*
 * Drives GameObject, Transform, Component and MonoBehaviour through their managed methods and
 * checks the results against the native objects behind them. Each test creates its objects through
 * the fixture, which registers them for cleanup, and looks at the native side through the
 * wrapper's cached pointer. The tests cover creation, adding components, calls on destroyed
 * objects, tags, layers and activity, and finally messages, timed invocations and coroutines,
 * which need simulated frames to advance.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Tests/Runtime/Mono/Bindings/BindingScripts.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Managed::OrvanEngine::Component;
using Managed::OrvanEngine::Coroutine;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::MonoBehaviour;
using Managed::OrvanEngine::SendMessageOptions;
using Managed::OrvanEngine::Transform;
using BindingScripts::Receiver;
using Managed::System::String;
using zorbel::Ref;

Ref<String> S(const char* text)
{
    return String::FromUtf8(text);
}

class GameObjectBindingTest : public BindingTest
{
protected:
    // A null name becomes a null managed string, which is how the default name is requested.
    Ref<GameObject> Make(const char* name)
    {
        Ref<GameObject> gameObject = zorbel::New<GameObject>(name ? S(name) : Ref<String>());
        Track(gameObject);
        return gameObject;
    }
    ::GameObject& Native(const Ref<GameObject>& gameObject)
    {
        // The cast is unchecked and the pointer is dereferenced at once, so this may be used only
        // while the native object is alive.
        return *static_cast<::GameObject*>(GetCachedPtr(gameObject.Object()));
    }
};

TEST_F(GameObjectBindingTest, ANewGameObjectHasOnlyItsTransformAndTheDefaultNameWithoutOne)
{
    Ref<GameObject> unnamed = Make(nullptr);
    Ref<GameObject> named = Make("Hero");
    EXPECT_STREQ(Native(unnamed).GetName(), "New Game Object");
    EXPECT_STREQ(Native(named).GetName(), "Hero");
    ASSERT_EQ(Native(unnamed).GetComponentCount(), 1);
    Ref<Transform> transform = unnamed->get_transform();
    ASSERT_TRUE(transform);
    // Compares native addresses: the managed transform must be backed by the object's single
    // native component, not by a separate one.
    EXPECT_EQ(GetCachedPtr(transform.Object()), &Native(unnamed).GetComponentAt(0));
    // These comparisons hold only if repeated lookups lead back to the same managed object instead
    // of wrapping the native one again.
    EXPECT_EQ(transform->get_gameObject(), unnamed);
    EXPECT_EQ(transform->get_transform(), transform);
    EXPECT_EQ(unnamed->GetComponent<Transform>(), transform);
}

TEST_F(GameObjectBindingTest, AddComponentLogsItsRefusalsAndMakesAScriptAssetWhenTheClassHasNone)
{
    Ref<GameObject> gameObject = Make("Holder");
    const int32_t id = Native(gameObject).GetInstanceID();
    // The three ways a class can be unsuitable: none at all, MonoBehaviour itself, and a class
    // that is no component. Each has its own message and mode, and is reported against the object
    // that was asked.
    const struct
    {
        const zorbel::Class* klass;
        const char* message;
        int32_t mode;
    } refusals[] = {
        {nullptr, "AddComponent asking for invalid type", 0x200},
        {&MonoBehaviour::StaticClass(),
            "AddComponent with MonoBehaviour is not allowed. Create a class that derives from MonoBehaviour and add it instead.", 1},
        {&String::StaticClass(), "AddComponent asking for \"String\" which is not a Orvan engine type.", 0x200},
    };
    for (const auto& c : refusals)
    {
        SCOPED_TRACE(c.message);
        orvan::test::LogCapture log;
        // A null class has no Type to look up, so a null Type reference is passed in its place.
        EXPECT_FALSE(gameObject->AddComponent(c.klass ? Component::TypeOf(*c.klass) : Ref<Managed::System::Type>()));
        ASSERT_EQ(log.Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(log.Entries()[0].instanceID, id);
        EXPECT_EQ(log.Entries()[0].mode, c.mode);
    }
    // Still just the Transform, so no refusal left a half-added component behind.
    EXPECT_EQ(Native(gameObject).GetComponentCount(), 1);

    Ref<Receiver> receiver = gameObject->AddComponent<Receiver>();
    ASSERT_TRUE(receiver);
    // The Transform and the new script make two.
    EXPECT_EQ(Native(gameObject).GetComponentCount(), 2);
    EXPECT_EQ(gameObject->GetComponent<Receiver>(), receiver);
    EXPECT_EQ(gameObject->GetComponent(Component::TypeOf(Receiver::StaticClass())), receiver);
    EXPECT_TRUE(MonoBehaviour::IsObjectMonoBehaviour(receiver));
    EXPECT_FALSE(MonoBehaviour::IsObjectMonoBehaviour(gameObject));
    // A second script of the class reuses the asset made for the first.
    EXPECT_TRUE(Make("Other")->AddComponent<Receiver>());
    // Two objects now carry a Receiver, but the manager holds one script asset.
    EXPECT_EQ(manager.Get().GetScripts().size(), 1u);
}

TEST_F(GameObjectBindingTest, ADestroyedOrNullSelfRaisesTheEmptyNullReferenceException)
{
    Ref<GameObject> gameObject = Make("Doomed");
    Ref<Receiver> receiver = gameObject->AddComponent<Receiver>();
    Ref<Transform> transform = gameObject->get_transform();
    // Only the native side goes away. The three managed references stay valid as objects, and the
    // script and transform lose their native parts along with the game object, so calls on them
    // must raise too.
    DestroyObjectImmediately(&Native(gameObject));
    // The calls are stored as functions so that one loop can run them, each expecting the same
    // exception with an empty message.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"get_layer", [&] { gameObject->get_layer(); }},
        {"SetActive", [&] { gameObject->SetActive(false); }},
        {"get_transform", [&] { gameObject->get_transform(); }},
        {"CompareTag", [&] { gameObject->CompareTag(S("Player")); }},
        {"AddComponent", [&] { gameObject->AddComponent<Receiver>(); }},
        {"SendMessage", [&] { gameObject->SendMessage(S("Ping")); }},
        {"get_enabled", [&] { receiver->get_enabled(); }},
        {"Invoke", [&] { receiver->Invoke(S("Ping"), 1.0f); }},
        {"StartCoroutine", [&] { receiver->StartCoroutine(S("Tick")); }},
        {"IsObjectMonoBehaviour", [&] { MonoBehaviour::IsObjectMonoBehaviour(receiver); }},
        {"Component.get_gameObject", [&] { transform->get_gameObject(); }},
        {"Transform.get_position", [&] { transform->get_position(); }},
        {"Transform.GetChild", [&] { transform->GetChild(0); }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_EQ(Raised(call), "NullReferenceException: ") << name;
    // Creating the native object needs a managed one to attach it to, so a null self raises even
    // though the name is valid.
    EXPECT_EQ(Raised([] { GameObject::Internal_CreateGameObject(nullptr, S("x")); }), "NullReferenceException: ");
}

TEST_F(GameObjectBindingTest, TagsCompareFindAndReportUndefinedNames)
{
    Ref<GameObject> player = Make("Player one");
    Native(player).SetTag(kPlayerTag);
    // The tag was changed on the native object, so its place in the active lists is updated before
    // the lookup by tag below.
    Native(player).UpdateActiveListNode();
    EXPECT_EQ(player->get_tag()->ToUtf8(), "Player");
    EXPECT_TRUE(player->CompareTag(S("Player")));
    EXPECT_FALSE(player->CompareTag(S("Respawn")));
    EXPECT_EQ(GameObject::FindGameObjectWithTag(S("Player")), player);
    // "Finish" is a defined tag that no object carries, so the result is null without an
    // exception. An undefined tag raises instead, as shown below.
    EXPECT_FALSE(GameObject::FindGameObjectWithTag(S("Finish")));
    {
        orvan::test::LogCapture log;
        // CompareTag answers false and logs the problem, whereas FindGameObjectWithTag raises for
        // the same names: OrvanException for an undefined tag, ArgumentException for an empty or
        // null one.
        EXPECT_FALSE(player->CompareTag(S("Ghost")));
        EXPECT_FALSE(player->CompareTag(nullptr));
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Tag: Ghost is not defined.", "Tag: tag name is null or empty."}));
        EXPECT_EQ(log.Entries()[0].instanceID, Native(player).GetInstanceID());
    }
    EXPECT_EQ(Raised([] { GameObject::FindGameObjectWithTag(S("Ghost")); }), "OrvanException: Tag: Ghost is not defined.");
    EXPECT_EQ(Raised([] { GameObject::FindGameObjectWithTag(S("")); }), "ArgumentException: Tag: tag name is null or empty.");
    EXPECT_EQ(Raised([] { GameObject::FindGameObjectWithTag(nullptr); }), "ArgumentException: Tag: tag name is null or empty.");
    // SetTag takes the number without complaint, so the missing name is noticed only when the tag
    // is read.
    Native(player).SetTag(4);   // a number the tag manager has no name for
    EXPECT_EQ(Raised([&] { player->get_tag(); }), "OrvanException: GameObject has undefined tag!");
}

TEST_F(GameObjectBindingTest, LayersActivityAndFindByPath)
{
    Ref<GameObject> root = Make("Root");
    Ref<GameObject> child = Make("Child");
    child->get_transform()->SetParent(root->get_transform(), true);
    root->set_layer(9);
    EXPECT_EQ(root->get_layer(), 9);
    {
        orvan::test::LogCapture log;
        // Layer 32 is refused with a single log entry, and the earlier value 9 stays.
        root->set_layer(32);
        EXPECT_EQ(log.Count(), 1u);
    }
    EXPECT_EQ(root->get_layer(), 9);
    EXPECT_EQ(GameObject::Find(S("Root/Child")), child);
    // A leading slash ties the path to the top level, where "Child" is not found because it has a
    // parent.
    EXPECT_EQ(GameObject::Find(S("/Child")), Ref<GameObject>());
    EXPECT_FALSE(GameObject::Find(S("")));
    EXPECT_FALSE(GameObject::Find(nullptr));
    root->SetActive(false);
    EXPECT_FALSE(root->get_activeSelf());
    // Switching the parent off leaves the child's own flag alone. Only its state in the hierarchy
    // changes, and that is enough for Find to skip it.
    EXPECT_TRUE(child->get_activeSelf());
    EXPECT_FALSE(child->get_activeInHierarchy());
    EXPECT_FALSE(GameObject::Find(S("Root/Child")));
    root->SetActive(true);
    EXPECT_TRUE(child->get_activeInHierarchy());
}

TEST_F(GameObjectBindingTest, MessagesInvocationsAndCoroutinesReachTheScript)
{
    Ref<GameObject> root = Make("Root");
    Ref<GameObject> child = Make("Child");
    child->get_transform()->SetParent(root->get_transform(), true);
    Ref<Receiver> top = root->AddComponent<Receiver>();
    Ref<Receiver> below = child->AddComponent<Receiver>();

    // SendMessage stays on its own object, while BroadcastMessage below also reaches the child.
    root->SendMessage(S("Ping"));
    EXPECT_EQ(top->pings, 1);
    EXPECT_EQ(below->pings, 0);
    top->BroadcastMessage(S("Add"), Ref<Managed::System::Object>(zorbel::Box(int32_t{5})), SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(top->total, 5);
    EXPECT_EQ(below->total, 5);
    // Sent to the child only, so its total goes from 5 to 7.
    below->SendMessage(S("Add"), Ref<Managed::System::Object>(zorbel::Box(int32_t{2})), SendMessageOptions::RequireReceiver);
    EXPECT_EQ(below->total, 7);

    EXPECT_TRUE(top->get_enabled());
    top->set_enabled(false);
    EXPECT_FALSE(top->get_enabled());
    EXPECT_FALSE(top->get_isActiveAndEnabled());
    top->set_enabled(true);
    EXPECT_TRUE(top->get_isActiveAndEnabled());

    top->InvokeRepeating(S("Ping"), 0.0f, 0.01f);
    EXPECT_TRUE(top->IsInvoking(S("Ping")));
    EXPECT_TRUE(top->IsInvoking());
    EXPECT_FALSE(top->IsInvoking(S("Add")));
    Frames(3);
    // One ping came from the message above, so at least two more must have come from the timer.
    // Only a lower bound is checked, because how often a 0.01 second interval fires depends on the
    // length of a frame.
    EXPECT_GE(top->pings, 3);
    top->CancelInvoke(S("Ping"));
    // "Ping" was the only pending invocation, so cancelling it by name leaves none of any kind.
    EXPECT_FALSE(top->IsInvoking());
    // The exact count is not known in advance, so it is noted here and must not move in later
    // frames.
    const int32_t pings = top->pings;
    Frames(2);
    EXPECT_EQ(top->pings, pings);

    Ref<Coroutine> byName = below->StartCoroutine(S("Tick"));
    ASSERT_TRUE(byName);
    // The first step runs inside StartCoroutine, before any frame. Two frames then add one step
    // each, which makes 3, and stopping the routine freezes the count there.
    EXPECT_EQ(below->ticks, 1);
    Frames(2);
    EXPECT_EQ(below->ticks, 3);
    below->StopCoroutine(byName);
    Frames(2);
    EXPECT_EQ(below->ticks, 3);
    EXPECT_EQ(Raised([&] { below->StopCoroutine(Ref<Coroutine>()); }), "NullReferenceException: routine is null");
    // Calling Tick directly only creates the enumerator, and the cast selects the StartCoroutine
    // overload that takes one.
    Ref<Coroutine> fromEnumerator = top->StartCoroutine(static_cast<Ref<Managed::System::Collections::IEnumerator>>(top->Tick()));
    ASSERT_TRUE(fromEnumerator);
    Frames(1);
    // One step at the start and one in the single frame make 2. This routine has not been stopped,
    // unlike the first, so the finalisers below meet one of each kind.
    EXPECT_EQ(top->ticks, 2);
    // What the managed objects' finalisers do once collected: the records are let go.
    byName->Finalize();
    fromEnumerator->Finalize();
}
}
