// GameObjects over real transforms: creation, activation, destruction, repair and paths walk the
// transform hierarchy itself.
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Journal = std::vector<std::string>;

class GameObjectTransformTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGameObjectSystemStarted();
        InstallTransformHierarchyWalk();
        TestJournal().clear();
    }
    void TearDown() override
    {
        for (int32_t id : roots)
            if (auto* root = dynamic_object_cast<GameObject>(InstanceIdToObject(id)))
                DestroyObjectImmediately(root);
        TestJournal().clear();
    }
    GameObject* Make(const char* name, GameObject* parent = nullptr, const char* label = nullptr)
    {
        GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
        if (parent != nullptr)
            go->GetTransformPtr()->SetParent(parent->GetTransformPtr(), false);
        else
            roots.push_back(go->GetInstanceID());
        if (label != nullptr)
            AddTestComponent(*go, label);
        return go;
    }
    std::vector<int32_t> roots;
};

TEST_F(GameObjectTransformTest, CreatedGameObjectsHoldARealTransformFirst)
{
    GameObject* go = Make("A");
    ASSERT_EQ(go->GetComponentCount(), 1);
    EXPECT_EQ(go->GetComponentAt(0).GetTypeDescriptor(), Transform::GetClassTypeStatic());
    core::string error(kMemTempAlloc);
    EXPECT_EQ(AddComponentByClassName(*go, "OrvanEngine.Transform", &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add a Transform component because one is already added.");
}

// Adding a RectTransform replaces the Transform in place and keeps the object where it was: the
// anchored position takes the old local x and y, so rect updates do not move it.
TEST_F(GameObjectTransformTest, RectTransformReplacingATransformKeepsThePosition)
{
    GameObject* parent = Make("P");
    GameObject* go = Make("G", parent);
    GameObject* child = Make("C", go);
    parent->GetTransformPtr()->SetLocalPosition(Vector3f(100, 0, 0));
    go->GetTransformPtr()->SetLocalPosition(Vector3f(3, -4, 5));
    core::string error(kMemTempAlloc);
    auto* rect = dynamic_object_cast<UI::RectTransform>(AddComponentByClassName(*go, "RectTransform", &error));
    ASSERT_NE(rect, nullptr) << error.c_str();
    EXPECT_EQ(go->GetTransformPtr(), rect);
    EXPECT_EQ(rect->GetParent(), parent->GetTransformPtr());
    EXPECT_EQ(child->GetTransformPtr()->GetParent(), rect);
    EXPECT_EQ(rect->GetLocalPosition(), Vector3f(3, -4, 5));
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(3, -4));
    rect->SetSizeDelta(Vector2f(20, 30));
    EXPECT_EQ(rect->GetLocalPosition(), Vector3f(3, -4, 5));
    EXPECT_EQ(rect->GetPosition(), Vector3f(103, -4, 5));
}

TEST_F(GameObjectTransformTest, ActivationAndPathsFollowTheTransformHierarchy)
{
    GameObject* a = Make("A", nullptr, "a");
    GameObject* b = Make("B", a, "b");
    GameObject* c = Make("C", b, "c");
    EXPECT_EQ(std::string(GetHierarchyPath(c).c_str()), "A/B/C");
    TestJournal().clear();
    a->SetActive(false);
    EXPECT_EQ(TestJournal(), (Journal{"Deactivate 0 c", "Deactivate 0 b", "Deactivate 0 a"}));
    EXPECT_FALSE(c->IsActiveInHierarchy());
    TestJournal().clear();
    a->SetActive(true);
    EXPECT_EQ(TestJournal(), (Journal{"Awake 8 c", "Awake 8 b", "Awake 8 a"}));
}

TEST_F(GameObjectTransformTest, DestroyingASubtreeDeletesItAndDetachesItsRoot)
{
    GameObject* root = Make("R");
    GameObject* middle = Make("M", root, "m");
    GameObject* leaf = Make("L", middle, "l");
    const int32_t middleID = middle->GetInstanceID(), leafID = leaf->GetInstanceID();
    EXPECT_TRUE(DestroyObjectChecked(middle, false));
    EXPECT_EQ(InstanceIdToObject(middleID), nullptr);
    EXPECT_EQ(InstanceIdToObject(leafID), nullptr);
    EXPECT_EQ(root->GetTransformPtr()->GetChildrenCount(), 0);
}

TEST_F(GameObjectTransformTest, DescendantMidPassKeepsItsWholeAncestryAlive)
{
    GameObject* grandParent = Make("G");
    GameObject* parent = Make("P", grandParent);
    GameObject* descendant = Make("D", parent, "d");
    auto* trigger = static_cast<TestComponent*>(descendant->QueryComponentByType(TestComponent::GetClassTypeStatic()));
    trigger->onDeactivate = [&](TestComponent&) { DestroyObjectChecked(grandParent, false); };
    orvan::test::LogCapture log;
    descendant->SetActive(false);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Cannot destroy GameObject while it is being activated or deactivated."});
    EXPECT_EQ(descendant->GetTransformPtr()->GetParent(), parent->GetTransformPtr());
    EXPECT_EQ(parent->GetTransformPtr()->GetParent(), grandParent->GetTransformPtr());
}

TEST_F(GameObjectTransformTest, RepairAddsAMissingTransformFirst)
{
    GameObject* go = Make("A", nullptr, "a");
    Orvan::Component* transform = go->GetTransformComponent();
    go->RemoveComponentAt(0);
    DeleteObject(transform);
    orvan::test::LogCapture log;
    go->CheckConsistency();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Transform component could not be found on game object. Adding one!"});
    ASSERT_EQ(go->GetComponentCount(), 2);
    EXPECT_EQ(go->GetComponentAt(0).GetTypeDescriptor(), Transform::GetClassTypeStatic());
}

// A loaded GameObject listing a Transform, a RectTransform and another Transform ends with the
// RectTransform alone at index 0, holding the children of all three. The pose comes from the
// first fold whose types differ (the first Transform), never from a later one, and the anchored
// position takes its x and y, so waking the RectTransform keeps that position.
TEST_F(GameObjectTransformTest, RepairMergesTransformsIntoOneRectTransform)
{
    GameObject* go = Make("G");
    Transform* first = go->GetTransformPtr();
    GameObject* childOfFirst = Make("C1", go);
    first->SetLocalPosition(Vector3f(1, 2, 3));
    first->SetLocalRotation(Quaternionf(0, 0, 0.6f, 0.8f));
    first->SetLocalScale(Vector3f(2, 2, 2));
    const Vector3f position = first->GetLocalPosition();
    const Quaternionf rotation = first->GetLocalRotation();
    const Vector3f scale = first->GetLocalScale();

    auto* rect = CreateObject<UI::RectTransform>();
    rect->Reset();
    auto* last = CreateObject<Transform>();
    last->Reset();
    last->SetSerializedLocalValues(Vector3f(7, 8, 9), Quaternionf(0, 0, 0, 1), Vector3f(5, 5, 5));
    for (Transform* extra : {static_cast<Transform*>(rect), last})
    {
        ComponentAccess::SetGameObjectInternal(*extra, go);
        go->GetComponentContainerInternal().push_back(ComponentPair::FromComponent(extra));
    }
    GameObject* childOfRect = Make("C2");
    GameObject* childOfLast = Make("C3");
    childOfRect->GetTransformPtr()->SetParent(rect, false);
    childOfLast->GetTransformPtr()->SetParent(last, false);
    orvan::test::LogCapture log;

    go->CheckConsistency();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"GameObject has multiple Transform components! Merged into single one."});
    ASSERT_EQ(go->GetComponentCount(), 1);
    EXPECT_EQ(&go->GetComponentAt(0), rect);
    EXPECT_THAT(std::vector<Transform*>(rect->GetChildren().begin(), rect->GetChildren().end()),
        testing::UnorderedElementsAre(childOfFirst->GetTransformPtr(), childOfRect->GetTransformPtr(), childOfLast->GetTransformPtr()));
    for (GameObject* child : {childOfFirst, childOfRect, childOfLast})
        EXPECT_EQ(child->GetTransformPtr()->GetParent(), rect) << child->GetName();
    EXPECT_EQ(first->GetChildrenCount(), 0);
    EXPECT_EQ(last->GetChildrenCount(), 0);
    EXPECT_EQ(rect->GetSerializedLocalPosition(), position);
    EXPECT_EQ(rect->GetSerializedLocalRotation(), rotation);
    EXPECT_EQ(rect->GetSerializedLocalScale(), scale);

    rect->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(1, 2));
    EXPECT_EQ(rect->GetLocalPosition(), position);
    DeleteObject(first);
    DeleteObject(last);
}
// The Transform itself never goes on its own: the removal check names it in its own words, the
// destroy rule (when the removal check is skipped) by the type's name; a RectTransform is named
// by its type either way.
TEST_F(GameObjectTransformTest, TransformsAreNeverDestroyedAlone)
{
    struct Case
    {
        const char* className;
        bool skipRemovalCheck;
        const char* text;
    };
    const Case cases[] = {
        {"Transform", false,
            "Can't destroy Transform component of 'A'. If you want to destroy the game object, please call 'Destroy' on the game object instead. "
            "Destroying the transform component is not allowed."},
        {"Transform", true,
            "Can't destroy Transform component of 'A'. If you want to destroy the game object, please call 'Destroy' on the game object instead. "
            "Destroying the Transform component is not allowed."},
        {"RectTransform", false,
            "Can't destroy RectTransform component of 'A'. If you want to destroy the game object, please call 'Destroy' on the game object instead. "
            "Destroying the RectTransform component is not allowed."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + (c.skipRemovalCheck ? " skipping the removal check" : ""));
        GameObject* go = CreateGameObjectWithComponents("A", c.className, nullptr);
        roots.push_back(go->GetInstanceID());
        Orvan::Component* transform = go->GetTransformComponent();
        ASSERT_NE(transform, nullptr);
        ASSERT_STREQ(transform->GetTypeDescriptor()->className, c.className);
        orvan::test::LogCapture log;
        EXPECT_FALSE(DestroyObjectChecked(transform, c.skipRemovalCheck));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.text});
        EXPECT_EQ(log.Entries()[0].instanceID, transform->GetInstanceID());
        EXPECT_EQ(go->GetTransformComponent(), transform);
    }
}
}
