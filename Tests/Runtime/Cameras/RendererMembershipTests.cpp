#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Cameras/ReflectionProbeAnchorManager.h"
#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectEvents.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/Cameras/TestRenderer.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/FakeRenderer.h"
#include "Tests/Support/Objects/GameObjectTestFixture.h"

namespace
{
class RendererMembershipTest : public GameObjectTestFixture
{
protected:
    // A renderer on an active game object (appending it activates it).
    TestRenderer& AttachedRenderer(GameObject& gameObject)
    {
        TestRenderer* renderer = CreateObject<TestRenderer>();
        gameObject.AppendComponent(*renderer);
        return *renderer;
    }
    size_t Count(const std::string& entry) const
    {
        return static_cast<size_t>(std::count(scene.journal.begin(), scene.journal.end(), entry));
    }

    CullingSceneTestScope scene;
};

TEST_F(RendererMembershipTest, RegisteredExactlyWhileEnabledVisibleAttachedAndActive)
{
    GameObject* go = Root("Renderer");
    TestRenderer& r = AttachedRenderer(*go);
    ASSERT_TRUE(r.IsRegistered());
    ASSERT_EQ(scene.NodeCount(), 1u);

    struct Step
    {
        const char* what;
        void (*apply)(TestRenderer&, GameObject&);
        bool registered;
    };
    const Step steps[] = {
        {"disable", [](TestRenderer& x, GameObject&) { x.SetEnabled(false); }, false},
        {"enable", [](TestRenderer& x, GameObject&) { x.SetEnabled(true); }, true},
        {"lose content", [](TestRenderer& x, GameObject&) { x.SetHasContent(false); }, false},
        {"activate again without content", [](TestRenderer&, GameObject& g) { g.SetActive(false); g.SetActive(true); }, false},
        {"have content", [](TestRenderer& x, GameObject&) { x.SetHasContent(true); }, true},
        {"hide in scene", [](TestRenderer& x, GameObject&) { x.SetVisibleInScene(0); }, false},
        {"deactivate the game object while hidden", [](TestRenderer&, GameObject& g) { g.SetActive(false); }, false},
        {"show in scene while inactive", [](TestRenderer& x, GameObject&) { x.SetVisibleInScene(1); }, false},
        {"activate", [](TestRenderer&, GameObject& g) { g.SetActive(true); }, true},
        {"deactivate", [](TestRenderer&, GameObject& g) { g.SetActive(false); }, false},
        {"activate again", [](TestRenderer&, GameObject& g) { g.SetActive(true); }, true},
    };
    for (const Step& step : steps)
    {
        step.apply(r, *go);
        EXPECT_EQ(r.IsRegistered(), step.registered) << step.what;
        EXPECT_EQ(scene.NodeCount(), step.registered ? 1u : 0u) << step.what;
    }
}

TEST_F(RendererMembershipTest, RegistrationFillsTheNodeAndTellsTheServices)
{
    GameObject* go = Root("Renderer");
    go->SetLayer(5);
    TestRenderer* r = CreateObject<TestRenderer>();
    r->SetShadowCastingMode(2);
    scene.journal.clear();
    go->AppendComponent(*r);
    const SceneNode* node = scene.NodeOf(*r);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->renderer, static_cast<BaseRenderer*>(r));
    EXPECT_EQ(node->layer, 5u);
    EXPECT_EQ(node->GetShadowCastingMode(), 2u);
    EXPECT_EQ(node->GetLODGroup(), 0u);
    EXPECT_EQ(node->GetLODMask(), 0);
    EXPECT_TRUE(node->AllowsOcclusion());
    EXPECT_EQ(node->flagsWord & kNodeWantsWillRenderObject, 0u);
    const std::string id = std::to_string(r->GetInstanceID());
    EXPECT_EQ(scene.journal, (std::vector<std::string>{"add streaming " + id, "add transform " + id, "transform changed " + id}));
    EXPECT_EQ(Renderer::GetRegisteredRendererCount(go->GetInstanceID()), 1);

    r->SetShadowCastingMode(3);
    EXPECT_EQ(scene.NodeOf(*r)->GetShadowCastingMode(), 3u);
    go->SetLayer(9);
    EXPECT_EQ(scene.NodeOf(*r)->layer, 9u);

    scene.journal.clear();
    r->SetEnabled(false);
    EXPECT_EQ(scene.journal, (std::vector<std::string>{"remove streaming 40", "remove transform " + id}));
    EXPECT_EQ(scene.NodeCount(), 0u);
    EXPECT_EQ(Renderer::GetRegisteredRendererCount(go->GetInstanceID()), 0);
}

TEST_F(RendererMembershipTest, TwoRenderersOfOneGameObjectAreCountedUntilBothLeave)
{
    GameObject* go = Root("Two");
    TestRenderer& a = AttachedRenderer(*go);
    TestRenderer& b = AttachedRenderer(*go);
    EXPECT_EQ(Renderer::GetRegisteredRendererCount(go->GetInstanceID()), 2);
    a.SetEnabled(false);
    EXPECT_EQ(Renderer::GetRegisteredRendererCount(go->GetInstanceID()), 1);
    // The packed scene moved b's node: b still finds its own.
    b.SetShadowCastingMode(0);
    EXPECT_EQ(scene.NodeOf(b)->GetShadowCastingMode(), 0u);
    b.SetEnabled(false);
    EXPECT_EQ(Renderer::GetRegisteredRendererCount(go->GetInstanceID()), 0);
}

TEST_F(RendererMembershipTest, ARegistrationDeferredWhileCullingCompletesAfterwards)
{
    GameObject* go = Root("Deferred");
    SetCullingSceneLocked(true);
    TestRenderer& r = AttachedRenderer(*go);
    EXPECT_FALSE(r.IsRegistered());
    EXPECT_EQ(scene.Scene().GetPendingAdds().size(), 1u);
    r.SetSortingOrder(3);
    SetCullingSceneLocked(false);
    scene.Scene().ApplyPendingChanges();
    EXPECT_TRUE(r.IsRegistered());
    EXPECT_EQ(scene.NodeCount(), 1u);
    EXPECT_EQ(r.GetRendererData().sortingKey, ComputeSortingKey(0, 3));
}

TEST_F(RendererMembershipTest, DeactivationWithdrawsAPendingRegistration)
{
    GameObject* go = Root("Withdrawn");
    SetCullingSceneLocked(true);
    AttachedRenderer(*go);
    go->SetActive(false);
    // Cancelled by nulling the entry, never by shrinking the list.
    ASSERT_EQ(scene.Scene().GetPendingAdds().size(), 1u);
    EXPECT_EQ(scene.Scene().GetPendingAdds()[0].renderer, nullptr);
    SetCullingSceneLocked(false);
    scene.Scene().ApplyPendingChanges();
    EXPECT_EQ(scene.NodeCount(), 0u);
}

// The renderer's own stored form read back with another anchor and enable flag, as a load does.
void ReadStoredAnchor(Renderer& r, int32_t anchor, bool enabled)
{
    orvan::test::MemoryWriteTransfer writer(kCopyThroughMemory);
    r.TransferWrite(writer);
    std::vector<uint8_t> bytes = writer.Bytes();
    // Enable flag first; the anchor after the counts, materials, batch words and batch root.
    bytes[0] = enabled ? 1 : 0;
    const size_t anchorOffset = 72 + 12 * static_cast<size_t>(r.GetMaterialCount());
    std::memcpy(&bytes[anchorOffset], &anchor, 4);
    orvan::test::MemoryReadTransfer reader(bytes, kCopyThroughMemory);
    r.TransferRead(reader);
    ASSERT_FALSE(reader.HadError());
}

TEST_F(RendererMembershipTest, TransformQueriesBringTheInfoUpToDateFirst)
{
    GameObject* go = Root("Queried");
    TestRenderer& r = AttachedRenderer(*go);
    r.GetRendererData().transformInfo.worldAABB = AABB(Vector3f(1, 0, 0), Vector3f(2, 2, 2));
    scene.journal.clear();
    EXPECT_EQ(r.GetWorldAABB(), AABB(Vector3f(1, 0, 0), Vector3f(2, 2, 2)));
    r.GetLocalAABB();
    r.GetUpdatedTransformInfo();
    const std::string update = "update transform " + std::to_string(r.GetInstanceID());
    EXPECT_EQ(scene.journal, (std::vector<std::string>{update, update, update}));
    // Registered: clearing the static batch and resizing the material list mark the transform.
    scene.journal.clear();
    r.ClearStaticBatchInfo();
    r.SetMaterialCount(2);
    const std::string changed = "transform changed " + std::to_string(r.GetInstanceID());
    EXPECT_EQ(scene.journal, (std::vector<std::string>{changed, changed}));
}

TEST_F(RendererMembershipTest, LayerChangesReachOnlyRealRenderers)
{
    GameObject* go = Root("Mixed");
    auto* standIn = static_cast<FakeRenderer*>(
        CreateObjectOfType(FakeRenderer::GetClassTypeStatic(), FakeRenderer::GetClassTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    go->AppendComponent(*standIn);
    TestRenderer& r = AttachedRenderer(*go);
    go->SetLayer(3);
    EXPECT_EQ(scene.NodeOf(r)->layer, 3u);
    EXPECT_EQ(scene.NodeCount(), 1u);
}

struct EventLog
{
    std::vector<int> kinds;
    static void Record(void* user, Object*, int kind) { static_cast<EventLog*>(user)->kinds.push_back(kind); }
};

TEST_F(RendererMembershipTest, LeavingWhileVisibleBecomesInvisibleOnce)
{
    GameObject* go = Root("Seen");
    AddTestComponent(*go, "Listener");
    TestRenderer& r = AttachedRenderer(*go);
    TestJournal().clear();
    EventLog events;
    AddObjectEventCallback(r, &EventLog::Record, &events);
    r.BecameVisible();
    EXPECT_TRUE(r.IsVisible());
    r.SetEnabled(false);
    EXPECT_FALSE(r.IsVisible());
    EXPECT_EQ(r.GetRendererData().flags & kRendererVisibleBit, 0u);
    r.SetVisibleInScene(0);
    EXPECT_EQ(events.kinds, (std::vector<int>{0, 1}));
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"OnBecameVisible Listener", "OnBecameInvisible Listener"}));
    RemoveObjectEventCallback(r, &EventLog::Record, &events);
}

TEST_F(RendererMembershipTest, AnchorReferencesStayBalancedAcrossLoadsAndRegistration)
{
    ReflectionProbeAnchorManager& anchors = GetReflectionProbeAnchorManager();
    GameObject* go = Root("Anchored");
    TestRenderer& r = AttachedRenderer(*go);
    EXPECT_EQ(anchors.GetAnchorCount(0), 0);
    // A read that brings an anchor, then the awake after it: one reference while registered.
    ReadStoredAnchor(r, 300, true);
    r.AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(anchors.GetAnchorCount(300), 1);
    ReadStoredAnchor(r, 301, true);
    r.AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(anchors.GetAnchorCount(300), 0);
    EXPECT_EQ(anchors.GetAnchorCount(301), 1);
    r.SetEnabled(false);
    EXPECT_EQ(anchors.GetAnchorCount(301), 0);
    // A first registration in the awake after a read counts the anchor once.
    ReadStoredAnchor(r, 302, true);
    EXPECT_FALSE(r.IsRegistered());
    r.AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_TRUE(r.IsRegistered());
    EXPECT_EQ(anchors.GetAnchorCount(302), 1);
    anchors.RemoveAnchor(999);
    EXPECT_EQ(anchors.GetAnchorCount(999), 0);
    r.SetEnabled(false);
    EXPECT_EQ(anchors.GetTrackedAnchorCount(), 0u);
}
}
