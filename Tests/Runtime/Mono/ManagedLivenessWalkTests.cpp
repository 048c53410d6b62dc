/*
 * Walks from engine objects as roots and checks that the callback receives instance IDs just for
 * those with a managed wrapper, then that the scan hook can be installed and removed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Scripting/ManagedLivenessWalk.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Support/Objects/TestComponents.h"

namespace
{
// The second argument is the untyped pointer given to Begin, so it has to be a vector of int32_t
// that outlives the walk.
void Collect(int32_t instanceID, void* ids)
{
    static_cast<std::vector<int32_t>*>(ids)->push_back(instanceID);
}

TEST(ManagedLivenessWalkTest, ReportsTheEngineObjectsOfReachableWrappersOnly)
{
    ScopedMonoManager manager;
    TestComponent* reached = CreateObject<TestComponent>();
    TestComponent* unreached = CreateObject<TestComponent>();
    TestComponent* unwrapped = CreateObject<TestComponent>();
    ASSERT_NE(WrapperForObject(reached), nullptr);
    ASSERT_NE(WrapperForObject(unreached), nullptr);

    ManagedLivenessWalk walk;
    std::vector<int32_t> ids;
    walk.Begin(&Collect, &ids);
    walk.AddObjectRoots(*reached);
    walk.AddObjectRoots(*unwrapped);   // no managed side: nothing to follow
    walk.End();
    // Three objects give one ID: unreached has a wrapper but was not added as a root, and
    // unwrapped was added but has no wrapper.
    EXPECT_EQ(ids, std::vector<int32_t>{reached->GetInstanceID()});

    // Without a walk in progress the calls do nothing.
    walk.AddObjectRoots(*unreached);
    walk.AddStatics();
    walk.End();
    // The count is still the 1 from the finished walk, so neither the late roots nor the second
    // End reported anything.
    EXPECT_EQ(ids.size(), 1u);

    InstallManagedLivenessWalk();
    EXPECT_NE(GetManagedLivenessScan(), nullptr);
    RemoveManagedLivenessWalk();
    EXPECT_EQ(GetManagedLivenessScan(), nullptr);
    for (Object* object : std::vector<Object*>{reached, unreached, unwrapped})
        DeleteObject(object);
}
}
