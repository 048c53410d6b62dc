// Copies of script components are bound to their source's script class when they are made.
#include <gtest/gtest.h>

#include "Runtime/Cloning/CloneObject.h"
#include "Runtime/Objects/ScriptingInterface.h"
#include "Tests/Runtime/Cloning/CloneTestFixture.h"
#include "Tests/Runtime/Objects/TestScriptComponent.h"
#include "Tests/Support/Objects/FakeScriptingHost.h"

using namespace orvan::test;

namespace
{
class CloneScriptBindingTest : public CloneObjectTest
{
protected:
    void TearDown() override
    {
        TestScriptComponent::OnBind() = nullptr;
        CloneObjectTest::TearDown();
    }
    // A root with a script component of the class, bound as adding it would have.
    GameObject* ScriptedRoot(FakeScriptingHost::Class& klass)
    {
        GameObject* root = Root("Scripted");
        auto* script = CreateObject<TestScriptComponent>();
        script->scriptClass = FakeScriptingHost::Handle(klass);
        root->AppendComponent(*script);
        return root;
    }

    FakeScriptingHost host;
};
}

TEST_F(CloneScriptBindingTest, TheCopyIsBoundOnceToTheSourcesScriptClass)
{
    FakeScriptingHost::Class& player = host.AddClass("Player", "Game");
    GameObject* root = ScriptedRoot(player);

    auto* copy = Own(dynamic_object_cast<GameObject>(CloneObject(*root)));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetComponentCount(), 2);
    auto* script = dynamic_object_cast<TestScriptComponent>(&copy->GetComponentAt(1));
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->scriptClass, FakeScriptingHost::Handle(player));
    EXPECT_EQ(script->boundScript, nullptr);
    EXPECT_EQ(script->bindCount, 1);
    EXPECT_EQ(GetScriptFullClassName(GetScriptClassOfComponent(*script)), "Game.Player");
}

// Script code run by the binding may destroy the new component: the copy is made without it.
TEST_F(CloneScriptBindingTest, ACopyDestroyedWhileBindingIsLeftOut)
{
    FakeScriptingHost::Class& player = host.AddClass("Player");
    GameObject* root = ScriptedRoot(player);
    AddReferenceHolder(*root, "after", root);
    TestScriptComponent::OnBind() = [](TestScriptComponent& bound) { DestroyObjectImmediately(&bound); };
    const size_t before = GetLiveObjectCount();

    auto* copy = Own(dynamic_object_cast<GameObject>(CloneObject(*root)));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetComponentCount(), 2);
    EXPECT_NE(dynamic_object_cast<Transform>(&copy->GetComponentAt(0)), nullptr);
    auto* holder = dynamic_object_cast<ReferenceHolder>(&copy->GetComponentAt(1));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetTarget(), copy);
    EXPECT_EQ(GetLiveObjectCount(), before + 3);
}
