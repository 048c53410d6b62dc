/*
 * Checks how anchor transforms are counted, cached and followed by instance ID. An anchor added by
 * ID is counted per user; its position is read from a cache that UpdateCachedAnchors refreshes,
 * and IDs whose transform is not resolved wait in a pending set. The fixture works on the engine's
 * shared manager, so each test must remove the anchors it adds. The last test covers which bounds
 * a renderer samples probes with, depending on its anchor.
 */
#include <gtest/gtest.h>

#include "Runtime/Cameras/ReflectionProbeAnchorManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"

namespace
{
class AnchorManagerTest : public orvan::test::TransformObjectTest
{
protected:
    void SetUp() override
    {
        TransformObjectTest::SetUp();
        anchors.Create();
    }
    void TearDown() override
    {
        // The lookup is global state on the shared manager. It is reset here so that the cube
        // probe answer set by one test does not reach the next.
        anchors.SetProbeLookup(nullptr);
        anchors.Destroy();
        TransformObjectTest::TearDown();
    }
    // The engine's manager: the hierarchy callback reaches it.
    ReflectionProbeAnchorManager& anchors = GetReflectionProbeAnchorManager();
};

TEST_F(AnchorManagerTest, TwoRenderersShareAnAnchorThatKeepsFollowingItsTransform)
{
    Transform* anchor = Root("Anchor");
    anchor->SetPosition(Vector3f(1, 2, 3));
    const int32_t id = anchor->GetInstanceID();
    anchors.AddAnchor(id);
    anchors.AddAnchor(id);
    // One entry with a count of 2, not two entries: the first RemoveAnchor below must leave it
    // tracked for the other user.
    EXPECT_EQ(anchors.GetAnchorCount(id), 2);
    EXPECT_EQ(anchors.GetAnchorPosition(id), Vector3f(1, 2, 3));
    anchors.RemoveAnchor(id);
    anchor->SetPosition(Vector3f(4, 5, 6));
    // Moving the transform does not by itself promise a new cached position; it is read after this
    // update.
    anchors.UpdateCachedAnchors();
    EXPECT_EQ(anchors.GetAnchorCount(id), 1);
    EXPECT_EQ(anchors.GetAnchorPosition(id), Vector3f(4, 5, 6));
    anchors.RemoveAnchor(id);
    EXPECT_FALSE(anchors.HasAnchor(id));
}

TEST_F(AnchorManagerTest, NoAnchorAndUntrackedIDsChangeNothing)
{
    // ID 0 stands for no anchor and is ignored by both calls. Removing an ID that was never added
    // must not create an entry or a negative count.
    anchors.AddAnchor(0);
    anchors.RemoveAnchor(0);
    anchors.RemoveAnchor(12345);
    EXPECT_EQ(anchors.GetTrackedAnchorCount(), 0u);
    EXPECT_EQ(anchors.GetPendingAnchorCount(), 0u);
}

TEST_F(AnchorManagerTest, AnAnchorNotLoadedYetStaysAtTheOriginUntilItResolves)
{
    // An ID no loaded object has: pending, position (0, 0, 0), and dropped when released.
    anchors.AddAnchor(987654);
    EXPECT_EQ(anchors.GetPendingAnchorCount(), 1u);
    EXPECT_EQ(anchors.GetAnchorPosition(987654), Vector3f(0, 0, 0));
    anchors.UpdateCachedAnchors();
    // An update that still finds no object keeps the ID pending, so it is tried again later.
    EXPECT_EQ(anchors.GetPendingAnchorCount(), 1u);
    anchors.RemoveAnchor(987654);
    EXPECT_EQ(anchors.GetPendingAnchorCount(), 0u);
}

TEST_F(AnchorManagerTest, AReparentedAnchorIsRefreshedAtTheNextUpdate)
{
    Transform* anchor = Root("Anchor");
    Transform* parent = Root("Parent");
    parent->SetPosition(Vector3f(10, 0, 0));
    const int32_t id = anchor->GetInstanceID();
    anchors.AddAnchor(id);
    // With false the local position (0, 0, 0) is kept, so the anchor moves to its parent's (10, 0,
    // 0). The change of hierarchy puts it back among the pending ones until the next update.
    anchor->SetParent(parent, false);
    EXPECT_EQ(anchors.GetPendingAnchorCount(), 1u);
    anchors.UpdateCachedAnchors();
    EXPECT_EQ(anchors.GetPendingAnchorCount(), 0u);
    EXPECT_EQ(anchors.GetAnchorPosition(id), Vector3f(10, 0, 0));
    parent->SetPosition(Vector3f(20, 0, 0));
    anchors.UpdateCachedAnchors();
    EXPECT_EQ(anchors.GetAnchorPosition(id), Vector3f(20, 0, 0));
    anchors.RemoveAnchor(id);
}

// Reports a cube probe on whatever transform it is asked about.
bool CubeProbeOnAnchor(const Transform&, AnchorProbeInfo& out)
{
    out.type = 0;
    out.importance = 3;
    // Wider than 16 bits on purpose of the check below: the low 16 bits of 0x10005 are 5, the
    // index the caller gets.
    out.probeIndex = 0x10005;
    return true;
}

TEST_F(AnchorManagerTest, SampleBoundsFollowTheAnchorUnlessItIsACubeProbe)
{
    Transform* anchor = Root("Anchor");
    anchor->SetPosition(Vector3f(7, 0, 0));
    anchors.AddAnchor(anchor->GetInstanceID());
    const AABB renderer(Vector3f(0, 1, 0), Vector3f(2, 2, 2));
    AABB bounds;
    int16_t probe = 0, importance = 0;
    anchors.GetProbeSampleBounds(nullptr, renderer, bounds, probe, importance);
    EXPECT_EQ(bounds.m_Center, renderer.m_Center);
    // -1 means that no probe is forced and the bounds decide.
    EXPECT_EQ(probe, -1);
    anchors.GetProbeSampleBounds(anchor, renderer, bounds, probe, importance);
    // The centre moves to the anchor while the extents remain the renderer's.
    EXPECT_EQ(bounds.m_Center, Vector3f(7, 0, 0));
    EXPECT_EQ(bounds.m_Extent, renderer.m_Extent);
    EXPECT_EQ(probe, -1);
    anchors.SetProbeLookup(&CubeProbeOnAnchor);
    anchors.GetProbeSampleBounds(anchor, renderer, bounds, probe, importance);
    // With a cube probe on the anchor, the probe is named directly by index and importance, and
    // the bounds go back to the renderer's own.
    EXPECT_EQ(bounds.m_Center, renderer.m_Center);
    EXPECT_EQ(probe, 5);
    EXPECT_EQ(importance, 3);
    anchors.RemoveAnchor(anchor->GetInstanceID());
}
}
