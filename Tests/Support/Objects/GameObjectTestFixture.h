#pragma once
// A GoogleTest fixture for GameObject tests: starts the object system, clears the journal, and
// deletes every root made through Root() that still exists when the test ends.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

class GameObjectTestFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGameObjectSystemStarted();
        // Tests of real transforms in the same program install the real walk; these objects
        // carry stand-in transforms.
        InstallTestHierarchyWalk();
        TestJournal().clear();
    }
    void TearDown() override
    {
        for (int32_t id : m_Roots)
            if (auto* root = dynamic_object_cast<GameObject>(InstanceIdToObject(id)))
                DeleteTestHierarchy(root);
        TestJournal().clear();
    }
    GameObject* Root(const char* name, bool activate = true)
    {
        GameObject* root = MakeTestGameObject(name, nullptr, activate);
        m_Roots.push_back(root->GetInstanceID());
        return root;
    }

private:
    std::vector<int32_t> m_Roots;
};
