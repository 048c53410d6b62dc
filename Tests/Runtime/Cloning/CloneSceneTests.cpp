// Copies enter a scene: an unparented copy the scene of its source's root, a parented copy its
// parent's; either way announced before anything of the copy wakes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Cloning/CloneObject.h"
#include "Tests/Runtime/Cloning/CloneTestFixture.h"
#include "Tests/Support/Objects/FakeRuntimeSceneManager.h"

using namespace orvan::test;

namespace
{
using Roots = std::vector<Transform*>;
using Changes = std::vector<FakeRuntimeSceneManager::SceneChange>;

class CloneSceneTest : public CloneObjectTest
{
protected:
    void SetUp() override
    {
        CloneObjectTest::SetUp();
        scenes.SetActiveScene(&a);
    }
    // What the woken copy of the probe saw: its scene and how many scene changes the manager had
    // heard of by then.
    struct Seen
    {
        int sceneHandle = 0;
        size_t changes = 0;
    };
    void ProbeWhenCopiesWake(const ReferenceHolder& probe, Seen& seen)
    {
        ReferenceHolder::AwakeAction() = [this, &probe, &seen](ReferenceHolder& holder) {
            if (&holder == &probe)
                return;
            seen.sceneHandle = holder.GetGameObject().GetSceneHandle();
            seen.changes = scenes.sceneChanges.size();
        };
    }

    FakeRuntimeSceneManager scenes;
    RuntimeScene& a = scenes.CreateScene();
    RuntimeScene& b = scenes.CreateScene();
};
}

TEST_F(CloneSceneTest, AnUnparentedCopyJoinsTheSceneOfItsSourceRootNotTheActiveOne)
{
    GameObject* root = Root("Root");
    GameObject* child = MakeCloneSource("Child", root);
    ReferenceHolder* probe = AddReferenceHolder(*child, "probe", nullptr);
    scenes.SetActiveScene(&b);

    // Copying the root, then the child (whose own transform is the copied subtree's root).
    for (GameObject* source : {root, child})
    {
        scenes.sceneChanges.clear();
        Seen seen;
        ProbeWhenCopiesWake(*probe, seen);
        auto* copy = Own(dynamic_object_cast<GameObject>(CloneObject(*source)));
        ASSERT_NE(copy, nullptr);
        Transform* copyRoot = copy->GetTransformPtr();
        EXPECT_EQ(scenes.GetRoots(a).back(), copyRoot) << source->GetName();
        EXPECT_EQ(copyRoot->GetRuntimeScene(), &a);
        EXPECT_TRUE(scenes.GetRoots(b).empty());
        EXPECT_EQ(scenes.sceneChanges, (Changes{{copy->GetInstanceID(), 1, -1}})) << source->GetName();
        EXPECT_EQ(seen.sceneHandle, 1);
        EXPECT_EQ(seen.changes, 1u);
    }
    EXPECT_EQ(scenes.GetRoots(a).size(), 3u);
}

TEST_F(CloneSceneTest, AParentedCopyTakesTheParentsSceneAndStaysOffTheRootList)
{
    GameObject* source = Root("Source");
    ReferenceHolder* probe = AddReferenceHolder(*source, "probe", nullptr);
    scenes.SetActiveScene(&b);
    GameObject* parent = Root("Parent");
    ASSERT_EQ(scenes.GetRoots(b), (Roots{parent->GetTransformPtr()}));
    scenes.SetActiveScene(nullptr);
    scenes.sceneChanges.clear();
    Seen seen;
    ProbeWhenCopiesWake(*probe, seen);

    auto* copy = dynamic_object_cast<GameObject>(InstantiateWithParent(*source, *parent->GetTransformPtr(), false));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTransformPtr()->GetRuntimeScene(), &b);
    EXPECT_FALSE(copy->GetTransformPtr()->IsSceneRoot());
    EXPECT_EQ(scenes.GetRoots(a), (Roots{source->GetTransformPtr()}));
    EXPECT_EQ(scenes.GetRoots(b), (Roots{parent->GetTransformPtr()}));
    EXPECT_EQ(scenes.sceneChanges, (Changes{{copy->GetInstanceID(), 2, -1}}));
    EXPECT_EQ(seen.sceneHandle, 2);
    EXPECT_EQ(seen.changes, 1u);
}

// A source outside every scene (made before there was one) leaves the copy to the scene that
// takes new roots when it wakes.
TEST_F(CloneSceneTest, ASourceInNoSceneLeavesTheCopyToTheSceneForNewRoots)
{
    scenes.SetActiveScene(nullptr);
    GameObject* source = Root("Source");
    ASSERT_EQ(source->GetTransformPtr()->GetRuntimeScene(), nullptr);
    scenes.SetActiveScene(&b);
    scenes.sceneChanges.clear();

    auto* copy = Own(dynamic_object_cast<GameObject>(CloneObject(*source)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(scenes.GetRoots(b), (Roots{copy->GetTransformPtr()}));
    EXPECT_EQ(scenes.sceneChanges, (Changes{{copy->GetInstanceID(), 2, -1}}));
}
