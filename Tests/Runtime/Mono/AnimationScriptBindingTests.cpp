// Script fields as animation targets: enum detection when the binding is made, and resolution through the
// script class's table of animatable fields.
#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Mono/AnimationScriptBindings.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Mono/ScriptLoopFixture.h"
#include "Tests/Runtime/Mono/Serialization/SerializationFixtures.h"

namespace
{
using SerializationFixtures::Everything;

// Sets up one object with an Everything script and keeps three views of it: the native behaviour,
// the script asset's ID used to make bindings, and the managed instance whose field addresses the
// resolved bindings are compared with.
class AnimationScriptBindingTest : public ScriptLoopTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since creating objects and scripts depends on it.
        ScriptLoopTest::SetUp();
        InstallAnimationScriptBindings(registry);
        behaviour = AddScript(*MakeGameObject("A"), Everything::StaticClass());
        // The asset of the script just added is the last in the list, so this must be read before
        // another AddScript call.
        script = scripts.back()->GetInstanceID();
        instance = static_cast<Everything*>(behaviour->GetInstance());
    }
    void TearDown() override
    {
        // Undoes the set-up in reverse order: the bindings leave the registry while the scripting
        // environment still exists.
        RemoveAnimationScriptBindings(registry);
        ScriptLoopTest::TearDown();
    }
    GenericBinding Make(const char* attribute, bool pptr = false)
    {
        GenericBinding binding;
        registry.CreateGenericBinding(core::string(""), GetClassType(kClassRow_MonoBehaviour), script, core::string(attribute), pptr, binding);
        return binding;
    }

    AnimationBindingRegistry registry;
    ::MonoBehaviour* behaviour = nullptr;
    int32_t script = 0;
    Everything* instance = nullptr;
};

TEST_F(AnimationScriptBindingTest, FieldsResolveIntoTheManagedInstanceByKind)
{
    // Only an enum field marks the binding as an int curve. A plain int such as count does not,
    // and neither does an enum bound as an object reference.
    EXPECT_EQ(Make("suit").isIntCurve, 1);
    EXPECT_EQ(Make("count").isIntCurve, 0);
    EXPECT_EQ(Make("suit", true).isIntCurve, 0);

    Transform& transform = *behaviour->GetGameObject().GetTransformPtr<Transform>();
    // Struct members are reached with a dotted path, and matrix elements go by row and column, so
    // "transform.e01" is the field m01. A whole struct, a string and an unknown name stay unbound.
    const struct
    {
        const char* attribute;
        int32_t kind;
        const void* field;
    } cases[] = {{"flag", kBindBool, &instance->flag}, {"count", kBindInt, &instance->count}, {"suit", kBindEnum, &instance->suit},
        {"position.y", kBindFloat, &instance->position.y}, {"position.z", kBindFloat, &instance->position.z},
        {"transform.e01", kBindFloat, &instance->transform.m01}, {"transform.e30", kBindFloat, &instance->transform.m30},
        {"position", kUnbound, nullptr}, {"name", kUnbound, nullptr}, {"missing", kUnbound, nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        ResolvedBinding bound;
        const bool resolved = registry.ResolveFloatBinding(Make(c.attribute), transform, bound) != nullptr;
        EXPECT_EQ(resolved, c.kind != kUnbound);
        EXPECT_EQ(bound.kind, c.kind);
        // Comparing addresses proves that the binding points into the live managed object and not
        // into a copy of its fields.
        EXPECT_EQ(bound.targetPtr, c.field);
    }
    ResolvedBinding count;
    ASSERT_NE(registry.ResolveFloatBinding(Make("count"), transform, count), nullptr);
    EXPECT_EQ(count.targetObject, behaviour);
    // An int field takes the rounded curve value: 6.5 is stored as 7, where truncation would have
    // given 6.
    EXPECT_TRUE(SetBoundFloatValue(count, 6.5f));
    EXPECT_EQ(instance->count, 7);
    // A reference to the engine's base object class is not animatable.
    ResolvedBinding target;
    EXPECT_EQ(registry.ResolveObjectReferenceBinding(Make("target", true), transform, target), nullptr);
    // The tables go with the scripts and are built again on next use.
    EXPECT_EQ(registry.GetScriptTables().size(), 1u);
    registry.ClearScriptTables();
    EXPECT_EQ(registry.GetScriptTables().size(), 0u);
    // Resolving the flag field is enough to rebuild the table, which the size of 1 confirms.
    EXPECT_NE(registry.ResolveFloatBinding(Make("flag"), transform, count), nullptr);
    EXPECT_EQ(registry.GetScriptTables().size(), 1u);
}

// Clip set bindings treat two script assets of one class as one script; the scripting layer is asked.
TEST_F(AnimationScriptBindingTest, TwoLoadedScriptAssetsOfOneClassAreTheSameScriptClass)
{
    AddScript(*MakeGameObject("B"), Everything::StaticClass());
    const int32_t sameClass = scripts.back()->GetInstanceID();
    AddScript(*MakeGameObject("C"), SerializationFixtures::Filtered::StaticClass());
    const int32_t otherClass = scripts.back()->GetInstanceID();
    // Makes sure that the two assets are distinct; with equal IDs the checks below would say
    // nothing about comparing classes.
    ASSERT_NE(sameClass, script);
    const IAnimationScriptBindings* bindings = registry.GetScriptBindings();
    ASSERT_NE(bindings, nullptr);
    // Asked in both orders because the answer must not depend on which asset comes first.
    EXPECT_TRUE(bindings->IsSameScriptClass(script, sameClass));
    EXPECT_TRUE(bindings->IsSameScriptClass(sameClass, script));
    EXPECT_FALSE(bindings->IsSameScriptClass(script, otherClass));
    EXPECT_FALSE(bindings->IsSameScriptClass(script, 0));
    EXPECT_FALSE(bindings->IsSameScriptClass(0, 0)) << "no script is not a loaded script";
    EXPECT_FALSE(bindings->IsSameScriptClass(script, behaviour->GetInstanceID())) << "a behaviour is not a script asset";
}
}
