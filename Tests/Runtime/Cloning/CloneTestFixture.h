#pragma once
// The fixture of the cloning tests: the object system with real transforms, a cleared journal, and
// the objects a test owns destroyed when it ends.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Cloning/CloneTestObjects.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

namespace orvan::test
{
class CloneObjectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGameObjectSystemStarted();
        InstallTransformHierarchyWalk();
        TestJournal().clear();
        ReferenceHolder::AwakeAction() = nullptr;
    }
    void TearDown() override
    {
        ReferenceHolder::AwakeAction() = nullptr;
        for (int32_t id : m_Owned)
            if (Object* object = InstanceIdToObject(id))
                DestroyObjectImmediately(object);
        TestJournal().clear();
    }
    // Destroyed when the test ends, with its subtree for a GameObject (own only roots and assets).
    template<class T>
    T* Own(T* object)
    {
        if (object != nullptr)
            m_Owned.push_back(object->GetInstanceID());
        return object;
    }
    GameObject* Root(const char* name) { return Own(MakeCloneSource(name)); }

private:
    std::vector<int32_t> m_Owned;
};
}
