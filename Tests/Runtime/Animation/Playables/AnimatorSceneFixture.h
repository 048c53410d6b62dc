#pragma once
// Animator tests over real game objects: the game-object system, the real transform walk and the Animator's evaluation
// are installed for each test and the previous walk put back after, with the plain objects the tests build on.
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Animation/Playables/AnimationGraphFixture.h"
#include "Tests/Support/AnimationPlayables/HighlightControllerConstant.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

namespace animgraph_test
{
// A named game object with its transform, woken as made from code, under parent when one is given.
inline GameObject* MakeSceneObject(const char* name, Transform* parent = nullptr)
{
    GameObject* go = CreateObject<GameObject>();
    go->Reset();
    go->SetName(name);
    Transform* transform = CreateObject<Transform>();
    transform->Reset();
    go->InsertTransformFirst(*transform);
    go->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    transform->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    if (parent != nullptr)
        transform->SetParent(parent, false);
    return go;
}

class AnimatorSceneTest : public AnimationGraphTest
{
protected:
    // The cells' highlight controller, as loaded (its clip set built); destroyed with the test's other objects.
    AnimatorController* HighlightController()
    {
        auto* controller = CreateObject<AnimatorController>(kMemAnimation);
        controller->SetName("CellHighlight");
        others.push_back(controller);
        stridel::ControllerConstant* constant = orvan::test::BuildHighlightControllerConstant(controller->GetAllocator(), {});
        controller->SetControllerConstant(constant, static_cast<uint32_t>(stridel::MeasureControllerConstant(*constant)));
        controller->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return controller;
    }

    void SetUp() override
    {
        AnimationGraphTest::SetUp();
        EnsureGameObjectSystemStarted();
        m_PreviousWalk = GetTransformHierarchyWalk();
        InstallTransformHierarchyWalk();
        RegisterAnimatorEvaluation();
    }
    // Runs after the test's own objects are destroyed.
    void TearDown() override
    {
        UnregisterAnimatorEvaluation();
        SetTransformHierarchyWalk(m_PreviousWalk);
        AnimationGraphTest::TearDown();
    }

private:
    const TransformHierarchyWalk* m_PreviousWalk = nullptr;
};
}
