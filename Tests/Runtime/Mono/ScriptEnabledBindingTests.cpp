/*
 * Tests the binding that lets animation curves drive a script's enabled flag. A recording
 * animation module replaces the global one, the binding is installed against it, and the recorded
 * registration is checked. The same binding then resolves a property name, binds to a real script
 * and writes float values that are read back as 1 or 0.
 */
#include <gtest/gtest.h>

#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Tests/Runtime/Mono/ScriptLoopFixture.h"
#include "Tests/Support/Objects/RectTransformServiceDoubles.h"

namespace
{
class ScriptEnabledBindingTest : public ScriptLoopTest
{
protected:
    void TearDown() override
    {
        RemoveScriptEnabledBinding();
        // The recording module is a member of the fixture, so the global pointer must stop
        // referring to it before the fixture is destroyed.
        SetAnimationInterface(previous);
        ScriptLoopTest::TearDown();
    }
    RecordingAnimation animation;
    IAnimation* previous = nullptr;
};

TEST_F(ScriptEnabledBindingTest, IsRegisteredOnlyWithAnAnimationModuleAndDrivesTheEnabledFlagPastTheThreshold)
{
    // Any binding installed earlier is dropped first, so that the null result below comes from the
    // install without a module.
    RemoveScriptEnabledBinding();
    previous = SetAnimationInterface(nullptr);
    InstallScriptEnabledBinding();
    EXPECT_EQ(GetScriptEnabledBinding(), nullptr);
    SetAnimationInterface(&animation);
    InstallScriptEnabledBinding();
    const MonoBehaviourPropertyBinding* binding = GetScriptEnabledBinding();
    ASSERT_NE(binding, nullptr);
    ASSERT_EQ(animation.registrations.size(), 1u);
    EXPECT_EQ(animation.registrations[0].type, GetClassType(kClassRow_MonoBehaviour));
    EXPECT_EQ(animation.registrations[0].bindingType, 24);

    GenericBinding generic;
    // The name must match exactly, including case, and the flag in the second argument must be
    // false.
    EXPECT_TRUE(binding->GenerateBinding(core::string("m_Enabled"), false, generic));
    EXPECT_FALSE(binding->GenerateBinding(core::string("m_Enabled"), true, generic));
    EXPECT_FALSE(binding->GenerateBinding(core::string("m_enabled"), false, generic));
    EXPECT_FALSE(binding->GenerateBinding(core::string("speed"), false, generic));

    ::MonoBehaviour* behaviour = AddScript(*MakeGameObject("A"), LifeCycleScripts::UpdateOnly::StaticClass());
    ResolvedBinding bound;
    EXPECT_EQ(binding->BindValue(*behaviour, generic, bound), GetMessageParameterType(kParameterType_bool));
    // The test fills in the target itself before using the setter and getter.
    bound.targetObject = behaviour;
    const struct
    {
        float value;
        bool enabled;
    } cases[] = {{0.0005f, false}, {1.0f, true}, {-0.0005f, false}, {-1.0f, true}, {0.001f, false}, {0.0011f, true}};
    // The magnitude decides, and it must exceed 0.001: 0.001 itself gives false, 0.0011 gives
    // true, and -1 gives true as well. Expected values alternate, so a setter that did nothing
    // would fail.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        binding->SetFloatValue(bound, c.value);
        EXPECT_EQ(behaviour->GetEnabled(), c.enabled);
        EXPECT_EQ(binding->GetFloatValue(bound), c.enabled ? 1.0f : 0.0f);
    }
}
}
