/*
 * Puts the component list of a GameObject into broken states, runs CheckConsistency on it and
 * compares the log, the list that is left and the links back to the owner. The fixture holds one
 * GameObject and writes straight into its component container, past the normal way of adding. What
 * a check or a test takes out of that list no longer goes away with the GameObject, so it is put
 * into the strays for teardown to delete.
 */
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Messages = std::vector<std::string>;

class GameObjectConsistencyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGameObjectSystemStarted();
        go = MakeTestGameObject("A", nullptr, false);
    }
    void TearDown() override
    {
        DeleteTestHierarchy(go);
        for (Object* object : strays)
            DeleteObject(object);
    }
    // The entry goes into the list of the fixture's GameObject whatever owner is given; the owner
    // sets only the component's link back. Passing another GameObject or null thus makes a
    // mismatch between list and link.
    TestComponent* Loaded(GameObject* owner)
    {
        auto* component = CreateObject<TestComponent>();
        ComponentAccess::SetGameObjectInternal(*component, owner);
        go->GetComponentContainerInternal().push_back(ComponentPair::FromComponent(component));
        return component;
    }
    GameObject* go = nullptr;
    std::vector<Object*> strays;
};

TEST_F(GameObjectConsistencyTest, DuplicateUnloadableAndForeignEntriesAreRemovedAndBrokenLinksFixed)
{
    GameObject* other = MakeTestGameObject("Other", nullptr, false);
    TestComponent* kept = Loaded(go);
    go->GetComponentContainerInternal().push_back(ComponentPair::FromComponent(kept));
    go->GetComponentContainerInternal().push_back({0, nullptr});
    TestComponent* foreign = Loaded(other);
    TestComponent* orphan = Loaded(nullptr);
    orvan::test::LogCapture log;

    // The list is now transform, kept, kept, empty, foreign, orphan. The four messages follow that
    // order from the second "kept" on, and transform, kept and orphan remain: a null owner is
    // repaired, an owner that is another GameObject costs the component its entry.
    go->CheckConsistency();
    EXPECT_EQ(log.Messages(), (Messages{"Object GameObject (named 'A') has multiple entries of the same TestComponent component. Removing it!",
                                  "Component could not be loaded when loading game object. Cleaning up!",
                                  "Failed to load component (TestComponent)! Removing it!",
                                  "Component (TestComponent) has a broken GameObject reference. Fixing!"}));
    EXPECT_EQ(log.Entries()[0].instanceID, go->GetInstanceID());
    ASSERT_EQ(go->GetComponentCount(), 3);
    EXPECT_EQ(&go->GetComponentAt(1), kept);
    EXPECT_EQ(&go->GetComponentAt(2), orphan);
    EXPECT_EQ(orphan->GetGameObjectPtr(), go);
    EXPECT_EQ(foreign->GetHideFlags(), 61u);
    EXPECT_EQ(go->FindComponentIndex(foreign), -1);
    // The other GameObject never listed this component, so deleting that hierarchy would not
    // delete it.
    strays.push_back(foreign);
    DeleteTestHierarchy(other);
}

TEST_F(GameObjectConsistencyTest, MissingTransformIsReported)
{
    Orvan::Component* transform = TestTransformOf(*go);
    go->RemoveComponentAt(0);
    strays.push_back(transform);
    orvan::test::LogCapture log;
    go->CheckConsistency();
    EXPECT_EQ(log.Messages(), Messages{"Transform component could not be found on game object. Adding one!"});
}

TEST_F(GameObjectConsistencyTest, TransformIsMovedToTheFront)
{
    TestComponent* first = Loaded(go);
    // Turns transform, first into first, transform. The check restores the order without logging.
    go->MoveComponentEntry(1, 0);
    orvan::test::LogCapture log;
    go->CheckConsistency();
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(&go->GetComponentAt(0), TestTransformOf(*go));
    EXPECT_EQ(&go->GetComponentAt(1), first);
}

TEST_F(GameObjectConsistencyTest, SecondTransformIsMergedWithItsChildren)
{
    GameObject* childOfFirst = MakeTestGameObject("C1", go, false);
    auto* second = CreateObject<TestTransform>();
    ComponentAccess::SetGameObjectInternal(*second, go);
    go->GetComponentContainerInternal().push_back(ComponentPair::FromComponent(second));
    GameObject* childOfSecond = MakeTestGameObject("C2", nullptr, false);
    TestTransformOf(*childOfSecond)->SetParentForTest(second);
    orvan::test::LogCapture log;

    go->CheckConsistency();
    EXPECT_EQ(log.Messages(), Messages{"GameObject has multiple Transform components! Merged into single one."});
    ASSERT_EQ(go->GetComponentCount(), 1);
    TestTransform* keeper = TestTransformOf(*go);
    // The first transform survives and takes over the children of the second behind its own. C2
    // needs no cleanup, since it now belongs to the hierarchy that teardown deletes.
    EXPECT_EQ(keeper->children, (std::vector<TestTransform*>{TestTransformOf(*childOfFirst), TestTransformOf(*childOfSecond)}));
    EXPECT_TRUE(second->children.empty());
    strays.push_back(second);
}

TEST_F(GameObjectConsistencyTest, PersistentGameObjectKeepsItsTransforms)
{
    auto* second = CreateObject<TestTransform>();
    ComponentAccess::SetGameObjectInternal(*second, go);
    go->GetComponentContainerInternal().push_back(ComponentPair::FromComponent(second));
    SetPersistentFlag(*go, true);
    orvan::test::LogCapture log;
    go->CheckConsistency();
    SetPersistentFlag(*go, false);
    EXPECT_EQ(log.Messages(), Messages{"Prefab has multiple Transform components! Removing them automatically would not be safe."});
    // Both transforms are still listed, so the second one must not go into the strays as well.
    EXPECT_EQ(go->GetComponentCount(), 2);
}
}
