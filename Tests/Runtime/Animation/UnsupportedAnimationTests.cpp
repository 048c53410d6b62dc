// What the animation components cannot do in this build is said once per component, and only when it matters: an
// Animator given a controller (which would need a playable graph).
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Objects/AddComponent.h"
#include "Tests/Support/Animation/TestAnimatorController.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
// Real game objects with real transforms, destroyed when the test ends.
class UnsupportedAnimationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGameObjectSystemStarted();
        InstallTransformHierarchyWalk();
    }
    void TearDown() override
    {
        for (int32_t id : roots)
            if (auto* root = dynamic_object_cast<GameObject>(InstanceIdToObject(id)))
                DestroyObjectImmediately(root);
    }
    GameObject* Root(const char* name)
    {
        GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
        roots.push_back(go->GetInstanceID());
        return go;
    }

    // Disables and enables the component, so it leaves and enters its update lists again.
    static void Reenable(Behaviour& behaviour)
    {
        behaviour.SetEnabled(false);
        behaviour.SetEnabled(true);
    }

    std::vector<int32_t> roots;
};

TEST_F(UnsupportedAnimationTest, AnAnimatorSaysOnceThatItsControllerIsNotPlayed)
{
    GameObject* go = Root("Rig");
    orvan::test::CreatedObjects<TestAnimatorController> controllers;
    orvan::test::CreatedObjects<AnimationClip> clips;
    orvan::test::LogCapture log;
    Animator* animator = AddComponent<Animator>(*go);
    ASSERT_NE(animator, nullptr);
    // Nothing to say without a controller, or with a reference to something that is not one.
    animator->SetController(clips.Create()->GetInstanceID());
    Reenable(*animator);
    EXPECT_EQ(log.Count(), 0u);

    animator->SetController(controllers.Create()->GetInstanceID());
    Reenable(*animator);
    Reenable(*animator);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Animator controllers are not supported: the Animator stays at rest");
    EXPECT_EQ(log.Entries()[0].instanceID, animator->GetInstanceID());
}

}
