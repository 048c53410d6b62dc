#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/AnimationInterface.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Animation/RectTransformAnimationBinding.h"
#include "Tests/Runtime/Transform/RectTransformTestObjects.h"
#include "Tests/Support/Objects/TestObjectClasses.h"

using namespace orvan::test;
using UI::RectTransform;

namespace
{
// The binding and the interfaces are global, so each test replaces them in SetUp and puts them
// back in TearDown. Otherwise a later test would use pointers into a destroyed fixture.
class RectTransformAnimationTest : public RectTransformTest
{
protected:
    void SetUp() override
    {
        RectTransformTest::SetUp();
        // The previous interface is kept for TearDown. The recorder must be installed before the
        // binding is created, since creation registers the binding with the interface current at
        // that moment.
        previousAnimation = SetAnimationInterface(&animation);
        UI::CreateRectTransformAnimationBinding();
        binding = UI::GetRectTransformAnimationBinding();
        previousMono = GetGlobalManager(kMonoManagerIndex);
        mono = CreateObject<FakeMonoManager>();
        SetGlobalManager(kMonoManagerIndex, mono);
        UI::SetRectTransformManagedCalls(&managed);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse. The binding goes while the recording interface is still
        // installed, and the fake manager is deleted only after the global slot points elsewhere.
        UI::SetRectTransformManagedCalls(nullptr);
        SetGlobalManager(kMonoManagerIndex, previousMono);
        DeleteObject(mono);
        UI::DestroyRectTransformAnimationBinding();
        SetAnimationInterface(previousAnimation);
        RectTransformTest::TearDown();
    }

    // Goes through both steps, path to generic binding and generic binding to resolved binding. A
    // failure in either names the path, but the helper still returns whatever bound holds.
    ResolvedBinding Bind(RectTransform& rt, const char* path)
    {
        GenericBinding generic;
        ResolvedBinding bound;
        EXPECT_TRUE(binding->GenerateBinding(core::string(path), false, generic)) << path;
        EXPECT_EQ(binding->BindValue(rt, generic, bound), GetMessageParameterType(kParameterType_float)) << path;
        return bound;
    }

    RecordingAnimation animation;
    IAnimation* previousAnimation = nullptr;
    UI::RectTransformPropertyBinding* binding = nullptr;
    GameManager* previousMono = nullptr;
    FakeMonoManager* mono = nullptr;
    RecordingManagedCalls managed;
};
}

TEST_F(RectTransformAnimationTest, TheBindingIsRegisteredForRectTransformUnderNumber28)
{
    ASSERT_NE(binding, nullptr);
    ASSERT_EQ(animation.registrations.size(), 1u);
    EXPECT_EQ(animation.registrations[0].type, RectTransform::GetClassTypeStatic());
    EXPECT_EQ(animation.registrations[0].bindingType, 28);
    EXPECT_EQ(animation.registrations[0].binding, binding);
    // Eleven properties: the x and y of the five vectors in the table of the next test, and the
    // local z.
    EXPECT_EQ(binding->GetProperties().GetPropertyCount(), 11u);

    GenericBinding generic;
    // The pivot has two components, so a path to a third must be refused.
    EXPECT_FALSE(binding->GenerateBinding(core::string("m_Pivot.z"), false, generic));
    EXPECT_FALSE(binding->GenerateBinding(core::string("m_Pivot.x"), true, generic)) << "object-reference curves bind nothing";
    RectTransform* rt = Rect("rt");
    ResolvedBinding bound = Bind(*rt, "m_SizeDelta.x");
    EXPECT_EQ(binding->GetPPtrValue(bound), 0);
    EXPECT_TRUE(binding->BindingToString(*rt, generic).empty());
    EXPECT_TRUE(binding->BindingToPathString(*rt, generic).empty());
}

TEST_F(RectTransformAnimationTest, EachPropertySetsOneComponentAndKeepsTheOther)
{
    struct Case
    {
        const char* path;
        Vector2f (*read)(RectTransform&);
        Vector2f expected;
    };
    // Each expected value is the start value set in the loop with one component replaced by 0.25.
    // For example, the anchored position (1, 2) becomes (0.25, 2) through x and (1, 0.25) through
    // y.
    const Case cases[] = {
        {"m_AnchoredPosition.x", [](RectTransform& rt) { return rt.GetAnchoredPosition(); }, {0.25f, 2}},
        {"m_AnchoredPosition.y", [](RectTransform& rt) { return rt.GetAnchoredPosition(); }, {1, 0.25f}},
        {"m_AnchorMin.x", [](RectTransform& rt) { return rt.GetAnchorMin(); }, {0.25f, 0.2f}},
        {"m_AnchorMin.y", [](RectTransform& rt) { return rt.GetAnchorMin(); }, {0.1f, 0.25f}},
        {"m_AnchorMax.x", [](RectTransform& rt) { return rt.GetAnchorMax(); }, {0.25f, 0.9f}},
        {"m_AnchorMax.y", [](RectTransform& rt) { return rt.GetAnchorMax(); }, {0.8f, 0.25f}},
        {"m_SizeDelta.x", [](RectTransform& rt) { return rt.GetSizeDelta(); }, {0.25f, 40}},
        {"m_SizeDelta.y", [](RectTransform& rt) { return rt.GetSizeDelta(); }, {30, 0.25f}},
        {"m_Pivot.x", [](RectTransform& rt) { return rt.GetPivot(); }, {0.25f, 0.6f}},
        {"m_Pivot.y", [](RectTransform& rt) { return rt.GetPivot(); }, {0.4f, 0.25f}},
    };
    for (const Case& c : cases)
    {
        RectTransform* rt = Rect(c.path);
        rt->SetAnchoredPosition(Vector2f(1, 2));
        rt->SetAnchorMin(Vector2f(0.1f, 0.2f));
        rt->SetAnchorMax(Vector2f(0.8f, 0.9f));
        rt->SetSizeDelta(Vector2f(30, 40));
        rt->SetPivot(Vector2f(0.4f, 0.6f));
        const ResolvedBinding bound = Bind(*rt, c.path);
        // The setters above may have told the managed side too. Clearing here leaves just the call
        // that SetFloatValue causes, and exactly one is expected.
        managed.calls.clear();

        binding->SetFloatValue(bound, 0.25f);
        EXPECT_EQ(c.read(*rt), c.expected) << c.path;
        EXPECT_EQ(binding->GetFloatValue(bound), 0.25f) << c.path;
        EXPECT_EQ(managed.calls, (std::vector<int32_t>{rt->GetInstanceID()})) << c.path;
    }
}

TEST_F(RectTransformAnimationTest, AnimatedDepthMovesOnlyTheLocalZ)
{
    RectTransform* rt = Rect("rt");
    rt->SetAnchoredPosition(Vector2f(6, 7));
    const ResolvedBinding bound = Bind(*rt, "m_LocalPosition.z");
    binding->SetFloatValue(bound, 3.0f);
    EXPECT_EQ(rt->GetLocalPosition(), Vector3f(6, 7, 3));
    EXPECT_EQ(binding->GetFloatValue(bound), 3.0f);
    // The anchored position has no z, so an animated depth must leave it as it was.
    EXPECT_EQ(rt->GetAnchoredPosition(), Vector2f(6, 7));
}

TEST_F(RectTransformAnimationTest, WithoutTheAnimationModuleNoBindingIsMade)
{
    // The fixture has already made a binding, which has to go before creation without an interface
    // can be tried. TearDown then destroys once more with no binding present, so destroying must
    // accept that.
    UI::DestroyRectTransformAnimationBinding();
    SetAnimationInterface(nullptr);
    UI::CreateRectTransformAnimationBinding();
    EXPECT_EQ(UI::GetRectTransformAnimationBinding(), nullptr);
}
