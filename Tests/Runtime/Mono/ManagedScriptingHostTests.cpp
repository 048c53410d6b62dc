// The scripting manager's host of the object model: installed with the manager (unless another host is), it finds
// script classes by name, and adding script components follows their classes' rules through it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/ScriptingInterface.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptAttributeCaches.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptFixtures.h"
#include "Tests/Support/Objects/FakeScriptingHost.h"

namespace
{
// Qualified: a using-directive would reach the files batched after this one.
namespace fixtures = ScriptFixtures;

// Reinterprets the address without any lookup, so comparing two results compares the class
// pointers themselves. The const is cast away just to fit the host interface's parameter type.
ScriptingClass* Opaque(const zorbel::Class& klass)
{
    return reinterpret_cast<ScriptingClass*>(const_cast<zorbel::Class*>(&klass));
}

// Each test gets a fresh manager, one MonoScript for each of three script classes and a game
// object that starts with just a Transform.
class ManagedScriptingHostTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The attribute caches are cleared before the scripts are made and again after they are
        // deleted, so that entries from one test do not reach the next.
        ClearAttributeCaches();
        // The order matters: Mover is second, and a test below reads it as m_Scripts[1].
        for (const zorbel::Class* klass : {&fixtures::Attributed::StaticClass(), &fixtures::Mover::StaticClass(), &fixtures::Spawner::StaticClass()})
            m_Scripts.push_back(CreateMonoScriptForClass(klass));
        m_Holder = CreateGameObjectWithComponents("Holder", "Transform", nullptr);
    }
    void TearDown() override
    {
        // The game object goes first, so its script components are destroyed while their
        // MonoScript objects still exist.
        DestroyObjectImmediately(m_Holder);
        for (MonoScript* script : m_Scripts)
            DeleteObject(script);
        ClearAttributeCaches();
    }
    // Lists the script classes in component order. A component without a script class is skipped,
    // which is why the Transform does not show up in the expected lists.
    std::vector<std::string> ScriptNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < m_Holder->GetComponentCount(); ++i)
            if (ScriptingClass* klass = GetScriptClassOfComponent(m_Holder->GetComponentAt(i)))
                names.push_back(GetScriptingHost()->GetClassName(klass));
        return names;
    }

    ScopedMonoManager m_Manager;
    std::vector<MonoScript*> m_Scripts;
    GameObject* m_Holder = nullptr;
};

TEST_F(ManagedScriptingHostTest, IsInstalledWithTheManagerAndFindsScriptClassesByName)
{
    IScriptingHost* host = GetScriptingHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->FindScriptClassByName("Mover"), Opaque(fixtures::Mover::StaticClass()));
    EXPECT_EQ(host->FindScriptClassByName("NoSuchScript"), nullptr);
    EXPECT_EQ(host->GetScriptClass(*m_Scripts[1]), Opaque(fixtures::Mover::StaticClass()));
    EXPECT_EQ(host->GetScriptValidity(*m_Scripts[1]), kScriptValid);
    EXPECT_TRUE(host->IsSubclassOf(Opaque(fixtures::AttributedChild::StaticClass()), Opaque(fixtures::Attributed::StaticClass())));
    // The test is strict: a class does not count as a subclass of itself.
    EXPECT_FALSE(host->IsSubclassOf(Opaque(fixtures::Attributed::StaticClass()), Opaque(fixtures::Attributed::StaticClass())));
}

TEST_F(ManagedScriptingHostTest, AddingAScriptAddsWhatItRequiresFirstAndRefusesASecondOfAClassAllowedOnce)
{
    core::string error;
    ASSERT_NE(AddComponent(*m_Holder, ::MonoBehaviour::GetClassTypeStatic(), Opaque(fixtures::Attributed::StaticClass()), &error), nullptr) << error.c_str();
    // One call adds three components. Mover and Spawner, which Attributed requires, come before it
    // in the component order.
    EXPECT_EQ(ScriptNames(), (std::vector<std::string>{"Mover", "Spawner", "Attributed"}));
    EXPECT_EQ(AddComponent(*m_Holder, ::MonoBehaviour::GetClassTypeStatic(), Opaque(fixtures::Attributed::StaticClass()), &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add 'Attributed' to Holder because a 'Attributed' is already added to the game object!");
    // The refused call changes nothing: the count stays at 3, so the required components were not
    // added a second time either.
    EXPECT_EQ(ScriptNames().size(), 3u);
}

TEST(ManagedScriptingHostInstall, AHostInstalledBeforeTheManagerStaysAndTheManagerLeavesNoHostBehind)
{
    {
        // Declaration order is the point here: the fake is installed before the manager is built
        // and destroyed after it is gone. The manager therefore has to cope with a foreign host at
        // both ends of its life.
        FakeScriptingHost fake;
        ScopedMonoManager manager;
        EXPECT_EQ(GetScriptingHost(), &fake);
    }
    EXPECT_EQ(GetScriptingHost(), nullptr);
    {
        ScopedMonoManager manager;
        EXPECT_NE(GetScriptingHost(), nullptr);
    }
    EXPECT_EQ(GetScriptingHost(), nullptr);
}
}
