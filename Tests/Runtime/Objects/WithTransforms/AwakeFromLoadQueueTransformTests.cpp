// The awake queue gives loaded transforms, linked but without hierarchy storage, the storage of
// their whole tree before anything wakes.
#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
TEST(AwakeFromLoadQueueTransforms, QueuedChildGetsTheHierarchyOfItsRoot)
{
    EnsureGameObjectSystemStarted();
    InstallTransformHierarchyWalk();
    Transform* root = CreateObject<Transform>();
    Transform* child = CreateObject<Transform>();
    // Linked as a loader links them: fields only, no storage.
    TransformInternal::Children(*root).push_back(child);
    TransformInternal::SetFather(*child, root);
    ASSERT_EQ(root->GetHierarchyUnsynced(), nullptr);
    ASSERT_EQ(child->GetHierarchyUnsynced(), nullptr);

    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*child);
    queue.EnsureTransformHierarchies();
    ASSERT_NE(child->GetHierarchyUnsynced(), nullptr);
    EXPECT_EQ(child->GetHierarchyUnsynced(), root->GetHierarchyUnsynced());
    TransformHierarchy* built = root->GetHierarchyUnsynced();

    // A second pass keeps what is there.
    queue.EnsureTransformHierarchies();
    EXPECT_EQ(child->GetHierarchyUnsynced(), built);

    DeleteObject(child);
    DeleteObject(root);
}
}
