/*
 * Exercises script-backed components on a game object: adding them by class or by name, refusing
 * them, adding their required classes first, then destroying, describing, finding and cloning
 * them. A fake scripting host supplies the script classes, and a test edits a class's properties
 * before asking for a component of it. Outcomes are read back from the returned pointer, from the
 * ordered list of class names on the object, and from one error string that successive calls
 * share. The last test instead counts the memory scopes opened by the manager update passes.
 */
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/ScriptingInterface.h"
#include "Tests/Runtime/Objects/TestScriptComponent.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/FakeScriptingHost.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Objects/MiniPlayer.h"
#include "Tests/Support/Objects/TableComponentRequirements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Names = std::vector<std::string>;
using Class = FakeScriptingHost::Class;

// The host and the requirement table are members, so they exist before SetUp and outlive TearDown.
// The script classes are therefore still there while the game object and its components are
// deleted.
class ScriptComponentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGameObjectSystemStarted();
        go = MakeTestGameObject("Hero");
        // This pointer is kept while tests register more classes, so it relies on the references
        // returned by AddClass staying valid as the host grows.
        mover = &host.AddClass("Mover", "Game");
        // The bind callback is static and not part of the fixture, so a value left by another test
        // would otherwise run on the first component added here.
        TestScriptComponent::OnBind() = nullptr;
    }
    void TearDown() override
    {
        TestScriptComponent::OnBind() = nullptr;
        DeleteTestHierarchy(go);
    }
    TestScriptComponent* AddScript(Class& klass)
    {
        // The cast is unchecked: it relies on the MonoBehaviour row creating TestScriptComponent
        // objects in this test setup. A refused add stays null through the cast, with the reason
        // left in error.
        return static_cast<TestScriptComponent*>(AddComponent(*go, MonoBehaviourType(), FakeScriptingHost::Handle(klass), &error));
    }
    static const TypeDescriptor* MonoBehaviourType() { return GetClassType(kClassRow_MonoBehaviour); }
    // Component classes, script components by their script class.
    Names Components() const
    {
        Names names;
        for (int i = 0; i < go->GetComponentCount(); ++i)
        {
            Orvan::Component& component = go->GetComponentAt(i);
            ScriptingClass* klass = GetScriptClassOfComponent(component);
            // A script component is listed under its script class, because its type descriptor
            // would give the same name for every script. Engine components have no script class
            // and fall back to the descriptor.
            names.push_back(klass ? FakeScriptingHost::Of(klass).name : component.GetTypeDescriptor()->className);
        }
        return names;
    }

    FakeScriptingHost host;
    TableComponentRequirements table;
    GameObject* go = nullptr;
    Class* mover = nullptr;
    core::string error{kMemTempAlloc};
};
}

TEST_F(ScriptComponentTest, MonoBehaviourCarriesTheScriptingInterface)
{
    EXPECT_TRUE(IsScriptCarryingType(MonoBehaviourType()));
    // Behaviour is a broader type that also matches script components in lookups, yet it doesn't
    // count as script-carrying itself.
    EXPECT_FALSE(IsScriptCarryingType(GetClassType(kClassRow_Behaviour)));
    EXPECT_FALSE(IsScriptCarryingType(TestComponent::GetClassTypeStatic()));
}

TEST_F(ScriptComponentTest, ClassNamesFallBackToScriptClassesAndBindTheComponent)
{
    // The bare name is enough to find the class, although it was registered with the namespace
    // "Game".
    Orvan::Component* added = AddComponentByClassName(*go, "Mover", &error);
    ASSERT_NE(added, nullptr) << error.c_str();
    auto* script = static_cast<TestScriptComponent*>(added);
    EXPECT_EQ(script->scriptClass, FakeScriptingHost::Handle(*mover));
    EXPECT_EQ(script->bindCount, 1);
    EXPECT_EQ(Components(), (Names{"TestTransform", "Mover"}));
    EXPECT_EQ(AddComponentByClassName(*go, "Nobody", &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add component because class 'Nobody' doesn't exist!");
}

TEST_F(ScriptComponentTest, InvalidScriptsAreRefusedWithTheirStateText)
{
    struct Case
    {
        // Copied into the class's validity before each attempt; text is the complete message
        // expected for that value.
        int validity;
        const char* text;
    };
    const Case cases[] = {
        {kScriptFileNameMismatch, "Can't add script behaviour Mover. The scripts file name does not match the name of the class defined in the script!"},
        {kScriptInterface, "Can't add script behaviour Mover. The script can't be an interface!"},
        {kScriptAbstract, "Can't add script behaviour Mover. The script class can't be abstract!"},
        {kScriptNotCompiled, "Script Mover has not finished compilation yet. Please wait until compilation of the script has finished and try again."},
        {kScriptGeneric, "Can't add script behaviour Mover. Generic MonoBehaviours are not supported!"},
        {-2, "Can't add script behaviour Mover. The script needs to derive from MonoBehaviour!"},
    };
    // The same class is reused for each row. The message is compared as a whole, so every refusal
    // has to replace the previous text and not append to it.
    for (const Case& c : cases)
    {
        mover->validity = c.validity;
        EXPECT_EQ(AddScript(*mover), nullptr);
        EXPECT_STREQ(error.c_str(), c.text);
    }
    // Six refusals must leave no half-added component behind: the transform is still the only one.
    EXPECT_EQ(go->GetComponentCount(), 1);
    // A class without a script asset is not validated.
    mover->hasScript = false;
    // The validity is still -2 from the last row, so this add succeeds only because the missing
    // script asset bypasses the check.
    EXPECT_NE(AddScript(*mover), nullptr);
}

TEST_F(ScriptComponentTest, SingleInstanceMarkRefusesASecondComponentOfTheMarkedClass)
{
    Class& controller = host.AddClass("Controller", "Game");
    controller.singleInstance = true;
    // The mark is set on the base class alone. PlayerController is limited through inheritance,
    // and the message then names the Controller that is in the way.
    Class& player = host.AddClass("PlayerController", "Game", &controller);
    TestScriptComponent* first = AddScript(controller);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AddScript(controller), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add 'Controller' to Hero because a 'Controller' is already added to the game object!");
    EXPECT_EQ(AddScript(player), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add 'PlayerController' to Hero because a 'Controller' is already added to the game object!");
    // An existing subclass of the marked class names the marked class as well.
    ASSERT_TRUE(DestroyObjectChecked(first, false));
    // With the first Controller gone, nothing of the marked family is left, so the subclass can be
    // added. The pointer first must not be used from here on.
    ASSERT_NE(AddScript(player), nullptr);
    // This is the reverse order: the component in the way is a subclass, so the message gains a
    // second line naming the marked class that sets the limit.
    EXPECT_EQ(AddScript(controller), nullptr);
    EXPECT_STREQ(error.c_str(),
        "Can't add 'Controller' to Hero because a 'PlayerController' is already added to the game object!\nA GameObject can only contain one 'Controller' component.");
    // Unmarked classes are unaffected.
    EXPECT_NE(AddScript(*mover), nullptr);
    EXPECT_NE(AddScript(*mover), nullptr);
}

TEST_F(ScriptComponentTest, RequiredClassesArePlannedBeforeTheScript)
{
    Class& engine = host.AddNativeClass(TestComponent::GetClassTypeStatic());
    Class& helper = host.AddClass("Helper", "Game");
    Class& ghost = host.AddClass("Ghost", "Game");
    ghost.hasScript = false;
    // The order matters for the expected list: requirements are added in this order and all of
    // them come before Mover.
    mover->requiredClasses = {&engine, &helper, &ghost};
    ASSERT_NE(AddScript(*mover), nullptr) << error.c_str();
    // An engine class plans its registered type, a script class a script component; a script class
    // without a script is skipped.
    EXPECT_EQ(Components(), (Names{"TestTransform", "TestComponent", "Helper", "Mover"}));

    // Requirements already present, also through a derived class, add only the script.
    Class& runner = host.AddClass("Runner", "Game", &helper);
    Class& dasher = host.AddClass("Dasher", "Game");
    // Runner is added on its own first, so both requirements are met when Dasher arrives and the
    // list grows by Dasher alone.
    dasher.requiredClasses = {&engine, &runner};
    ASSERT_NE(AddScript(runner), nullptr);
    ASSERT_NE(AddScript(dasher), nullptr);
    EXPECT_EQ(Components(), (Names{"TestTransform", "TestComponent", "Helper", "Mover", "Runner", "Dasher"}));
}

TEST_F(ScriptComponentTest, ClassesOutsideTheEngineNamespaceAreScriptsEvenWithAnEngineName)
{
    Class& lookalike = host.AddClass("TestComponent", "OrvanEngineExtras");
    mover->requiredClasses = {&lookalike};
    ASSERT_NE(AddScript(*mover), nullptr);
    EXPECT_EQ(Components(), (Names{"TestTransform", "TestComponent", "Mover"}));
    // The name list shows "TestComponent" for the engine class and for this lookalike alike. Only
    // the presence of a script class proves that a script component was added.
    EXPECT_NE(GetScriptClassOfComponent(go->GetComponentAt(1)), nullptr);
}

TEST_F(ScriptComponentTest, AComponentDestroyedByItsScriptGivesNull)
{
    // The callback destroys the component while the add is still in progress. The add has to
    // notice this and return null, since the caller would otherwise receive a pointer to a deleted
    // object.
    TestScriptComponent::OnBind() = [](TestScriptComponent& self) { DestroyObjectImmediately(&self); };
    EXPECT_EQ(AddScript(*mover), nullptr);
    EXPECT_EQ(go->GetComponentCount(), 1);
}

TEST_F(ScriptComponentTest, DestroyRulesKnowScriptComponents)
{
    TestScriptComponent* first = AddScript(*mover);
    ASSERT_NE(first, nullptr);
    // Set by hand to imitate a destruction already under way. The refusal is reported through the
    // log, not through the error string, and the component survives for the steps below.
    first->beingDestroyed = true;
    orvan::test::LogCapture log;
    EXPECT_FALSE(DestroyObjectChecked(first, false));
    EXPECT_EQ(log.Messages(), Names{"Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy."});
    first->beingDestroyed = false;

    // A component that requires MonoBehaviour depends on the only script of its class.
    table.required[TestComponent::GetClassTypeStatic()] = {MonoBehaviourType()};
    AddTestComponent(*go, "needs a script");
    Class& other = host.AddClass("Other", "Game");
    // Other is a MonoBehaviour too, but it doesn't satisfy the dependency in Mover's place.
    // Removal is allowed only once a second Mover exists, so what counts is the script class and
    // not just the engine type.
    ASSERT_NE(AddScript(other), nullptr);
    EXPECT_FALSE(CanRemoveComponent(*first, &error));
    EXPECT_STREQ(error.c_str(), "Can't remove Mover (Script) because TestComponent depends on it");
    TestScriptComponent* second = AddScript(*mover);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(CanRemoveComponent(*first, &error));
    // A successful check also clears the text left by the refusal above.
    EXPECT_TRUE(error.empty());
}

TEST_F(ScriptComponentTest, DescriptionsAndLookupsUseTheScriptClass)
{
    Class& runner = host.AddClass("Runner", "", mover);
    TestScriptComponent* script = AddScript(runner);
    ASSERT_NE(script, nullptr);
    EXPECT_STREQ(DescribeObject(script).c_str(), "Hero (Runner)");
    // Only the class handle is swapped, on the same component, which shows that the description is
    // built from the current script class at each call. It is put back afterwards because the
    // lookups below need the derived class.
    script->scriptClass = FakeScriptingHost::Handle(*mover);
    EXPECT_STREQ(DescribeObject(script).c_str(), "Hero (Game.Mover)");
    script->scriptClass = FakeScriptingHost::Handle(runner);

    // The component is a Runner and is found through its base class Mover.
    EXPECT_EQ(GetComponentOfTypeOrScript(*go, MonoBehaviourType(), FakeScriptingHost::ScriptOf(*mover)), script);
    EXPECT_EQ(GetComponentOfTypeOrScript(*go, MonoBehaviourType(), FakeScriptingHost::ScriptOf(host.AddClass("Else"))), nullptr);
    // For MonoBehaviour a null script matches nothing, even though a script component is present.
    // For Behaviour no script is needed and the engine type alone decides.
    EXPECT_EQ(GetComponentOfTypeOrScript(*go, MonoBehaviourType(), nullptr), nullptr);
    EXPECT_EQ(GetComponentOfTypeOrScript(*go, GetClassType(kClassRow_Behaviour), nullptr), script);
}

TEST_F(ScriptComponentTest, ClonesOfAScriptComponentTakeItsScriptClass)
{
    TestScriptComponent* source = AddScript(*mover);
    ASSERT_NE(source, nullptr);
    // The copy is created on its own and never attached to the game object, so TearDown won't
    // reach it and the test deletes it itself.
    auto* copy = static_cast<TestScriptComponent*>(CreateObjectOfType(MonoBehaviourType(), MonoBehaviourType(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(copy, nullptr);
    BindToSameScriptClass(*copy, *source);
    EXPECT_EQ(copy->scriptClass, FakeScriptingHost::Handle(*mover));
    // Only the script class is taken over; the copy has no bound script afterwards.
    EXPECT_EQ(copy->boundScript, nullptr);
    DeleteObject(copy);
}

TEST_F(ScriptComponentTest, UpdatePassesRunInsideAManagedTemporaryMemoryScope)
{
    GetBehaviourManager().Update();
    GetFixedBehaviourManager().Update();
    GetLateBehaviourManager().Update();
    // This counts scopes opened so far, not scopes currently open: one for each of the three
    // passes.
    EXPECT_EQ(host.openScopes, 3);
    // The delayed call manager may be absent, so the fourth scope is expected only if there is
    // one. The final comparison of closed with opened scopes holds in both cases.
    if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
    {
        delayed->Update(2);
        EXPECT_EQ(host.openScopes, 4);
    }
    EXPECT_EQ(host.closedScopes, host.openScopes);
}
