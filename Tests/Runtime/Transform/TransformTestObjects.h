#pragma once
// GameObjects with real Transforms for the transform component's tests: made, woken (each with
// its own block) and then parented through Transform::SetParent.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

namespace orvan::test
{
inline void EnsureTransformSystemStarted()
{
    EnsureGameObjectSystemStarted();
    // The shared start-up installs the stand-in walk; these tests walk real transforms.
    InstallTransformHierarchyWalk();
}

inline Transform* MakeTransformObject(const char* name, Transform* parent = nullptr, bool activate = true)
{
    GameObject* gameObject = CreateObject<GameObject>();
    gameObject->Reset();
    gameObject->SetName(name);
    Transform* transform = CreateObject<Transform>();
    transform->Reset();
    gameObject->InsertTransformFirst(*transform);
    gameObject->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    transform->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    if (parent != nullptr)
        transform->SetParent(parent, false);
    if (activate)
        gameObject->Activate();
    return transform;
}

// Frees the tree of t without the destroy rules: detached from its parent first.
inline void DestroyTransformTree(Transform* t)
{
    if (t == nullptr)
        return;
    t->RemoveFromParentForDestroy();
    std::vector<Transform*> all{t};
    for (size_t i = 0; i < all.size(); ++i)
        for (Transform* child : all[i]->GetChildren())
            all.push_back(child);
    for (size_t k = all.size(); k-- > 0;)
    {
        GameObject* gameObject = all[k]->GetGameObjectPtr();
        while (gameObject->GetComponentCount() > 0)
        {
            Orvan::Component& component = gameObject->GetComponentAt(gameObject->GetComponentCount() - 1);
            gameObject->GetComponentContainerInternal().pop_back();
            ComponentAccess::SetGameObjectInternal(component, nullptr);
            DeleteObject(&component);
        }
        DeleteObject(gameObject);
    }
}

inline std::vector<Transform*> SlotOwnersInOrder(const TransformHierarchy& h)
{
    std::vector<Transform*> owners;
    for (int32_t i = 0; i != -1; i = h.nextIndices[i])
        owners.push_back(h.transforms[i]);
    return owners;
}

// Tests over real transforms: the roots they make are freed, with their trees, afterwards.
class TransformObjectTest : public testing::Test
{
protected:
    void SetUp() override { EnsureTransformSystemStarted(); }
    void TearDown() override
    {
        for (Transform* root : roots)
            DestroyTransformTree(root);
        roots.clear();
    }
    Transform* Root(const char* name)
    {
        Transform* t = MakeTransformObject(name);
        roots.push_back(t);
        return t;
    }
    std::vector<Transform*> roots;
};
}
