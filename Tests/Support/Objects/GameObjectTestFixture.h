#pragma once
// A GoogleTest fixture for GameObject tests: starts the object system, clears the journal, and
// deletes every root made through Root() that still exists when the test ends.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Objects/TestTransform.h"

class GameObjectTestFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGameObjectSystemStarted();
        // Roots here carry test transforms; a program that also links the real Transform may have
        // installed its walk since, and walking test transforms through it reads garbage.
        m_PreviousWalk = GetTransformHierarchyWalk();
        InstallTestHierarchyWalk();
        TestJournal().clear();
    }
    void TearDown() override
    {
        for (int32_t id : m_Roots)
            if (auto* root = dynamic_object_cast<GameObject>(InstanceIdToObject(id)))
                DeleteTestHierarchy(root);
        TestJournal().clear();
        SetTransformHierarchyWalk(m_PreviousWalk);
    }
    GameObject* Root(const char* name, bool activate = true)
    {
        GameObject* root = MakeTestGameObject(name, nullptr, activate);
        m_Roots.push_back(root->GetInstanceID());
        return root;
    }

private:
    std::vector<int32_t> m_Roots;
    const TransformHierarchyWalk* m_PreviousWalk = nullptr;
};
