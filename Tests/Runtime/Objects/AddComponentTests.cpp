/*
 * Checks how a component gets onto a game object: what is added along with it, in which order, and
 * which requests are refused with which text. The generated classes are alike in C++; the
 * requirement table filled in SetUp is what makes one need another, clash with it or stay single.
 * Tests add components and then compare the component list, the error string and the shared
 * journal with exact values. Journal lines pile up across steps, so the journal is cleared before
 * a step whose lines are compared.
 */
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Objects/TableComponentRequirements.h"
#include "Tests/Support/Objects/TestObjectClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Gives each class nothing but its own type descriptor on top of TestComponent. The expansion ends
// in a semicolon, so the uses below carry none.
#define TEST_COMPONENT_CLASS(NAME)                                                \
    class NAME : public TestComponent                                            \
    {                                                                            \
        ORVAN_DECLARE_OBJECT_CLASS(NAME)                                         \
    public:                                                                      \
        NAME(MemLabelId label, ObjectCreationMode mode) : TestComponent(label, mode) {} \
    };

// In C++ all of these derive straight from TestComponent. The descriptors registered below differ:
// PartA and PartB name AbstractPart as their base, and AbstractPart alone passes true as its last
// argument. The tests' inheritance and abstractness come from those descriptors.
TEST_COMPONENT_CLASS(NeedsMiddle)
TEST_COMPONENT_CLASS(Middle)
TEST_COMPONENT_CLASS(Deepest)
TEST_COMPONENT_CLASS(AbstractPart)
TEST_COMPONENT_CLASS(PartA)
TEST_COMPONENT_CLASS(PartB)
TEST_COMPONENT_CLASS(NeedsPart)
TEST_COMPONENT_CLASS(Single)
TEST_COMPONENT_CLASS(Clashing)

ORVAN_IMPLEMENT_EXTRA_CLASS(NeedsMiddle, "NeedsMiddle", 901001, TestComponent::GetClassTypeStatic(), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(Middle, "Middle", 901002, TestComponent::GetClassTypeStatic(), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(Deepest, "Deepest", 901003, TestComponent::GetClassTypeStatic(), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(AbstractPart, "AbstractPart", 901004, TestComponent::GetClassTypeStatic(), true)
ORVAN_IMPLEMENT_EXTRA_CLASS(PartA, "PartA", 901005, AbstractPart::GetClassTypeStatic(), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(PartB, "PartB", 901006, AbstractPart::GetClassTypeStatic(), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(NeedsPart, "NeedsPart", 901007, TestComponent::GetClassTypeStatic(), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(Single, "Single", 901008, TestComponent::GetClassTypeStatic(), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(Clashing, "Clashing", 901009, TestComponent::GetClassTypeStatic(), false)

namespace
{
using Journal = std::vector<std::string>;

class AddComponentTest : public testing::Test
{
protected:
    // Builds a chain, NeedsMiddle to Middle to Deepest, plus one requirement on an abstract type
    // and one conflict. The journal is cleared last, so nothing written while the game object is
    // made reaches a test.
    void SetUp() override
    {
        EnsureGameObjectSystemStarted();
        table.required[NeedsMiddle::GetClassTypeStatic()] = {Middle::GetClassTypeStatic()};
        table.required[Middle::GetClassTypeStatic()] = {Deepest::GetClassTypeStatic()};
        table.required[NeedsPart::GetClassTypeStatic()] = {AbstractPart::GetClassTypeStatic()};
        table.singleInstance.insert(Single::GetClassTypeStatic());
        table.conflicting[Clashing::GetClassTypeStatic()] = {Single::GetClassTypeStatic()};
        go = MakeTestGameObject("A");
        TestJournal().clear();
    }
    void TearDown() override
    {
        DeleteTestHierarchy(go);
        TestJournal().clear();
    }
    // Lists registered class names in component order, so a comparison checks both the set and the
    // positions.
    std::vector<std::string> ComponentClasses() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < go->GetComponentCount(); ++i)
            names.push_back(go->GetComponentAt(i).GetTypeDescriptor()->className);
        return names;
    }

    TableComponentRequirements table;
    GameObject* go = nullptr;
    // Kept across calls within a test, so a test that compares several refusals resets it before
    // each one.
    core::string error{kMemTempAlloc};
};

// Requirements are followed down to the end before anything is attached: NeedsMiddle needs Middle,
// which needs Deepest, so Deepest lands right after the transform and the requested type comes
// last. The returned component is the requested one, not a requirement.
TEST_F(AddComponentTest, RequiredComponentsAreAddedDeepestFirst)
{
    Orvan::Component* added = AddComponent(*go, NeedsMiddle::GetClassTypeStatic(), nullptr, &error);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetTypeDescriptor(), NeedsMiddle::GetClassTypeStatic());
    EXPECT_EQ(ComponentClasses(), (std::vector<std::string>{"TestTransform", "Deepest", "Middle", "NeedsMiddle"}));
    EXPECT_TRUE(error.empty());

    // Present requirements are not added again.
    TestJournal().clear();
    // Four components are present and only the second Middle is new, which gives 5; another
    // Deepest would make it 6.
    AddComponent(*go, Middle::GetClassTypeStatic(), nullptr, &error);
    EXPECT_EQ(go->GetComponentCount(), 5);
}

// The label ends each journal line and is empty for the new component, hence the trailing spaces.
// The attach wakes it with mode 8, then the notification reaches the listener and the new
// component itself, and the wake with mode 4 comes last.
TEST_F(AddComponentTest, AddedComponentIsAwakenedByTheAttachAndAgainAsCreated)
{
    AddTestComponent(*go, "listener");
    TestJournal().clear();
    auto* added = static_cast<TestComponent*>(AddComponent(*go, TestComponent::GetClassTypeStatic(), nullptr, &error));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(TestJournal(), (Journal{"Awake 8 ", "OnDidAddComponent listener", "OnDidAddComponent ", "Awake 4 "}));
}

const TypeDescriptor* TestPlainObjectType()
{
    return TestPlainObject::GetClassTypeStatic();
}

// The type is held as a function and called inside the loop, once per case.
struct RefusalCase
{
    const char* name;
    const TypeDescriptor* (*type)();
    const char* present; // class added first, or null
    const char* text;
};

// AbstractPart has two concrete descendants, so the text for the missing requirement offers both
// PartA and PartB.
TEST_F(AddComponentTest, RefusalsLeaveTheGameObjectUnchanged)
{
    const RefusalCase cases[] = {
        {"abstract requirement", &NeedsPart::GetClassTypeStatic, nullptr,
            "Adding component failed. Add required component of type 'PartA' or 'PartB' to the game object 'A' first."},
        {"abstract type", &AbstractPart::GetClassTypeStatic, nullptr,
            "Cannot add component of type 'AbstractPart' because it is abstract. Add component of type that is derived from 'AbstractPart' instead."},
        {"single instance", &Single::GetClassTypeStatic, "Single",
            "Can't add component 'Single' to A because such a component is already added to the game object!"},
        {"conflict", &Clashing::GetClassTypeStatic, "Single",
            "Can't add component 'Clashing' to A because it conflicts with the existing 'Single' derived component!"},
        {"not a component", &TestPlainObjectType, nullptr, "Can't add component because 'TestPlainObject' is not derived from Component."},
    };
    for (const RefusalCase& refusal : cases)
    {
        SCOPED_TRACE(refusal.name);
        if (refusal.present)
        {
            ASSERT_NE(AddComponentByClassName(*go, refusal.present, &error), nullptr);
        }
        // Counted after the optional first component is in place, so only the refused call can
        // change it.
        const int before = go->GetComponentCount();
        error = "";
        EXPECT_EQ(AddComponent(*go, refusal.type(), nullptr, &error), nullptr);
        EXPECT_EQ(std::string(error.c_str()), refusal.text);
        EXPECT_EQ(go->GetComponentCount(), before);
        // Strips the object back to its transform. Without this the Single left by the "single
        // instance" case would make the "conflict" case fail while adding its own Single.
        while (go->GetComponentCount() > 1)
        {
            // The reference is taken before the removal, because afterwards that index no longer
            // leads to the component, which still has to be deleted.
            Orvan::Component& last = go->GetComponentAt(go->GetComponentCount() - 1);
            go->RemoveComponentAt(go->GetComponentCount() - 1);
            DeleteObject(&last);
        }
    }
}

// The null ends the variable argument list. An unknown name is logged against the game object and
// skipped, and the names after it are still handled. Middle finds its required Deepest already
// present, so the list holds just one.
TEST_F(AddComponentTest, ClassNamesMayCarryTheEnginePrefixAndUnknownNamesAreLogged)
{
    orvan::test::LogCapture log;
    AddComponentsByClassNames(*go, "OrvanEngine.Deepest", "NoSuchClass", "Middle", nullptr);
    EXPECT_EQ(ComponentClasses(), (std::vector<std::string>{"TestTransform", "Deepest", "Middle"}));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Can't add component because class 'NoSuchClass' doesn't exist!"});
    EXPECT_EQ(log.Entries()[0].instanceID, go->GetInstanceID());
}

TEST_F(AddComponentTest, GameObjectBeingDestroyedTakesNoComponents)
{
    go->MarkDestroying();
    EXPECT_EQ(AddComponent(*go, TestComponent::GetClassTypeStatic(), nullptr, &error), nullptr);
    EXPECT_EQ(std::string(error.c_str()), "Can't add component to object that is being destroyed.");
}

// The replacement takes index 0 and the count stays 1. Links are carried over both ways: the new
// transform keeps the old parent, and the grandchild's transform points to the new one.
TEST_F(AddComponentTest, NewTransformReplacesTheOldOneInItsPlace)
{
    GameObject* child = MakeTestGameObject("C", go);
    GameObject* grandChild = MakeTestGameObject("G", child);
    Orvan::Component* replacement = AddComponent(*child, TestTransform::GetClassTypeStatic(), nullptr, &error);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(&child->GetComponentAt(0), replacement);
    EXPECT_EQ(child->GetComponentCount(), 1);
    EXPECT_EQ(TestTransformOf(*child)->parent, TestTransformOf(*go));
    EXPECT_EQ(TestTransformOf(*grandChild)->parent, TestTransformOf(*child));
}

// The wake with mode 8 comes from attaching to an object that is already active, the same sequence
// as for a component added later. The transform writes no line.
TEST_F(AddComponentTest, CreatedGameObjectIsActiveBeforeItsComponentsArrive)
{
    GameObject* created = CreateGameObjectWithComponents("Made", "TestTransform", "TestComponent", nullptr);
    ASSERT_NE(created, nullptr);
    EXPECT_STREQ(created->GetName(), "Made");
    EXPECT_TRUE(created->IsActiveInHierarchy());
    ASSERT_EQ(created->GetComponentCount(), 2);
    EXPECT_EQ(TestJournal(), (Journal{"Awake 8 ", "OnDidAddComponent ", "Awake 4 "}));

    GameObject* hidden = CreateGameObjectWithHideFlags("Hidden", false, 1, "TestTransform", nullptr);
    EXPECT_FALSE(hidden->IsActive());
    EXPECT_EQ(hidden->GetComponentAt(0).GetHideFlags(), 1u);
    // Neither object hangs below the fixture's game object, so TearDown would not reach them.
    DeleteTestHierarchy(created);
    DeleteTestHierarchy(hidden);
}
// A requirement planned after a type it conflicts with is refused by the pending check, before
// anything is created.
TEST_F(AddComponentTest, RequirementConflictingWithAPlannedTypeIsRefused)
{
    // Replaces the entry made in SetUp. Single is only planned when Clashing is checked, so the
    // text lacks the word "existing" that the refusal for an attached Single has. Single is not
    // created either, as the component list shows.
    table.required[NeedsMiddle::GetClassTypeStatic()] = {Single::GetClassTypeStatic(), Clashing::GetClassTypeStatic()};
    EXPECT_EQ(AddComponent(*go, NeedsMiddle::GetClassTypeStatic(), nullptr, &error), nullptr);
    EXPECT_EQ(std::string(error.c_str()), "Can't add component 'Clashing' to A because it conflicts with the 'Single' derived component!");
    EXPECT_EQ(ComponentClasses(), std::vector<std::string>{"TestTransform"});
}

// AddComponentInternal is called directly, and the same two types that AddComponent refuses with
// an explanation fail here with a plain creation error. The number is the class id in hexadecimal:
// 0x000DBF8C is 901004, the id AbstractPart is registered with.
TEST_F(AddComponentTest, TypesThatCannotBeMadeAsComponentsFailWithTheirIds)
{
    struct Case
    {
        const TypeDescriptor* (*type)();
        const char* text;
    };
    const Case cases[] = {
        {&TestPlainObjectType, "Failure to create component of type 'TestPlainObject' (0x000DBBA1)"},
        {&AbstractPart::GetClassTypeStatic, "Failure to create component of type 'AbstractPart' (0x000DBF8C)"},
    };
    for (const Case& c : cases)
    {
        error = "";
        EXPECT_EQ(AddComponentInternal(*go, c.type(), nullptr, &error), nullptr);
        EXPECT_EQ(std::string(error.c_str()), c.text);
        EXPECT_EQ(go->GetComponentCount(), 1);
    }
    // No component got as far as being woken.
    EXPECT_TRUE(TestJournal().empty());
}
}
