#pragma once
// The started 2D physics module with real GameObjects and transforms: objects made here are
// destroyed when the test ends, and Step runs the default scene's world directly.
#include <vector>

#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Physics2D/Physics2DModuleFixture.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

class Physics2DComponentFixture : public Physics2DModuleFixture
{
protected:
    void SetUp() override
    {
        // Class initialisation, so the components' message handlers are in the built table.
        EnsureGameObjectSystemStarted();
        Physics2DModuleFixture::SetUp();
        InstallSettings();
        InstallTransformHierarchyWalk();
        // What loading the settings would push.
        World().SetGravity(b2Vec2(0.0f, -9.81f));
    }

    void TearDown() override
    {
        for (auto it = m_Roots.rbegin(); it != m_Roots.rend(); ++it)
            if (auto* root = dynamic_object_cast<GameObject>(InstanceIdToObject(*it)))
                DestroyObjectImmediately(root);
        m_Roots.clear();
        Physics2DModuleFixture::TearDown();
    }

    GameObject& Make(const char* name, const Vector3f& position = Vector3f(0, 0, 0), GameObject* parent = nullptr)
    {
        GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
        if (parent != nullptr)
            go->GetTransformPtr<Transform>()->SetParent(parent->GetTransformPtr<Transform>(), false);
        else
            m_Roots.push_back(go->GetInstanceID());
        go->GetTransformPtr<Transform>()->SetPosition(position);
        return *go;
    }

    template<class T>
    T& Add(GameObject& go)
    {
        T* component = AddComponent<T>(go);
        EXPECT_NE(component, nullptr);
        return *component;
    }

    orvan::physics2d::World& World() { return *DefaultScene().world; }
    orvan::physics2d::Body& Ground() { return *DefaultScene().groundBody; }

    void Step(int steps, float dt = 0.02f)
    {
        for (int i = 0; i < steps; ++i)
            World().Step(dt, 8, 3);
    }

private:
    std::vector<int32_t> m_Roots;
};
