#pragma once
// A started module with real transforms for collider tests: objects made inactive (children active
// at once, so they wake with their root), components appended, and at the end every component's
// kit objects given back the way a destroy would, children first.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Dynamics/PhysicsModuleFixture.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

// Makes the settings' matrix say the two layers ignore each other: the stored form written, both
// rows patched, read back.
inline void IgnoreLayers(PhysicsManager& settings, int a, int b)
{
    std::vector<uint8_t> bytes = orvan::test::WrittenBytes(settings);
    const uint32_t all = 0xFFFFFFFFu;
    for (size_t at = 0; at + 4 + 32 * 4 <= bytes.size(); ++at)
    {
        int32_t count = 0;
        std::memcpy(&count, bytes.data() + at, 4);
        if (count != PhysicsManager::kLayerCount || std::memcmp(bytes.data() + at + 4, &all, 4) != 0)
            continue;
        for (auto [row, bit] : {std::pair{a, b}, std::pair{b, a}})
        {
            uint32_t value = 0;
            std::memcpy(&value, bytes.data() + at + 4 + 4 * row, 4);
            value &= ~(1u << bit);
            std::memcpy(bytes.data() + at + 4 + 4 * row, &value, 4);
        }
        break;
    }
    orvan::test::MemoryReadTransfer reader(bytes);
    settings.TransferRead(reader);
}

class ColliderTest : public PhysicsModuleFixture
{
protected:
    void SetUp() override
    {
        PhysicsModuleFixture::SetUp();
        orvan::test::EnsureTransformSystemStarted();
        InstallSettings();
    }
    void TearDown() override
    {
        for (Transform* root : roots)
        {
            std::vector<Transform*> all{root};
            for (size_t i = 0; i < all.size(); ++i)
                for (Transform* child : all[i]->GetChildren())
                    all.push_back(child);
            for (size_t k = all.size(); k-- > 0;)
                for (int c = all[k]->GetGameObject().GetComponentCount(); c-- > 1;)
                    all[k]->GetGameObject().GetComponentAt(c).CleanupBeforeDestroy();
            orvan::test::DestroyTransformTree(root);
        }
        PhysicsModuleFixture::TearDown();
    }

    Transform& MakeObject(const char* name, Transform* parent = nullptr, Vector3f position = Vector3f(0.0f, 0.0f, 0.0f),
        Vector3f scale = Vector3f(1.0f, 1.0f, 1.0f))
    {
        // Children are active at once (awake with their root); roots wait for the test.
        Transform* transform = orvan::test::MakeTransformObject(name, parent, parent != nullptr);
        transform->SetLocalPosition(position);
        transform->SetLocalScale(scale);
        if (parent == nullptr)
            roots.push_back(transform);
        return *transform;
    }
    template<class T>
    static T& Add(Transform& transform)
    {
        T* component = CreateObject<T>();
        component->Reset();
        transform.GetGameObject().AppendComponent(*component);
        return *component;
    }
    static SphereCollider& AddSphere(Transform& transform, float radius = 0.5f, Vector3f center = Vector3f(0.0f, 0.0f, 0.0f))
    {
        SphereCollider& sphere = Add<SphereCollider>(transform);
        sphere.SetRadius(radius);
        sphere.SetCenter(center);
        return sphere;
    }
    static float KitRadius(const Collider& collider)
    {
        physkit::SphereGeometry sphere;
        EXPECT_TRUE(collider.GetShape()->getSphereGeometry(sphere));
        return sphere.radius;
    }
    static uint64_t Identity(const Collider& collider) { return reinterpret_cast<uintptr_t>(&collider); }

    std::vector<Transform*> roots;
};

