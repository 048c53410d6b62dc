/*
 * Exercises the scene's dense node array, where a renderer's handle is the position of its node
 * and removal fills the hole with the last node. While the scene is locked, adds and removals are
 * queued, and they take effect only when ApplyPendingChanges runs after the unlock. Visibility
 * tests feed lists of node positions to NotifyBecameVisible for each camera and close the frame
 * with NotifyBecameInvisible, and the fixture records the resulting events. Several tests destroy
 * renderers from inside a callback to check that later steps skip them. The last test runs the
 * jobs that turn a visible list into renderer lists and checks that order is kept.
 */
#include "Runtime/Cameras/CullingScene.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/IntermediateRenderer.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Objects/ObjectEvents.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/Cameras/TestRenderer.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/GameObjectTestFixture.h"

namespace
{
// Became-visible (0) and became-invisible (1) events per renderer instance ID.
struct VisibilityEvents
{
    // Keyed by instance ID rather than by pointer, so the events of a destroyed renderer can still
    // be read. Looking up an ID without events gives an empty list.
    std::map<int32_t, std::vector<int>> kinds;
    static void Record(void* user, Object* object, int kind) { static_cast<VisibilityEvents*>(user)->kinds[object->GetInstanceID()].push_back(kind); }
};

class CullingSceneTest : public GameObjectTestFixture
{
protected:
    void TearDown() override
    {
        // A watched renderer may have been destroyed by the test. Its pointer then serves only as
        // a map key, and it is dereferenced only if the recorded ID still finds a live object.
        // This happens before the base class tears down, while the survivors still exist.
        for (TestRenderer* r : m_Watched)
            if (FindLiveObject(m_WatchedIDs[r]) != nullptr)
                RemoveObjectEventCallback(*r, &VisibilityEvents::Record, &events);
        GameObjectTestFixture::TearDown();
    }
    // n renderers on their own game objects, registered in order (handles 0 .. n-1).
    std::vector<TestRenderer*> Renderers(int n)
    {
        std::vector<TestRenderer*> made;
        for (int i = 0; i < n; ++i)
        {
            TestRenderer* r = CreateObject<TestRenderer>();
            Root("R")->AppendComponent(*r);
            made.push_back(r);
        }
        return made;
    }
    // The ID is stored now because it cannot be read from the renderer once that has been
    // destroyed.
    void Watch(TestRenderer& r)
    {
        AddObjectEventCallback(r, &VisibilityEvents::Record, &events);
        m_Watched.push_back(&r);
        m_WatchedIDs[&r] = r.GetInstanceID();
    }
    CullingScene& Scene() { return scope.Scene(); }

    CullingSceneTestScope scope;
    VisibilityEvents events;

private:
    std::vector<TestRenderer*> m_Watched;
    std::map<TestRenderer*, int32_t> m_WatchedIDs;
};

// Positions listed in a list; the storage stays with the caller.
struct ListStorage
{
    std::vector<int32_t> positions;
    // The list points straight into positions, so changing that vector can leave an earlier list
    // dangling.
    IndexList List() { return IndexList(positions.data(), static_cast<int32_t>(positions.size()), static_cast<int32_t>(positions.size())); }
};

TEST_F(CullingSceneTest, RemovalMovesTheLastNodeIntoTheHoleAndRewritesItsHandle)
{
    struct Case
    {
        int32_t removed;
        // What ends up at the removed position: the renderer that was last, or nothing.
        bool lastMoves;
    };
    // Removing node 5 of 6 takes the last one, so nothing moves. Removing node 2 brings node 5
    // down into its place.
    for (const Case c : {Case{5, false}, Case{2, true}})
    {
        std::vector<TestRenderer*> r = Renderers(6);
        // Bounds that can be told apart show that they travel together with the node.
        Scene().GetNodeBounds(5) = AABB(Vector3f(5, 0, 0), Vector3f(1, 1, 1));
        EXPECT_EQ(Scene().RemoveRenderer(c.removed), r[static_cast<size_t>(c.removed)]);
        // The scene is called directly here, so the test itself marks the renderer as having no
        // node. Its old handle 2 would now name the slot that renderer 5 has moved into.
        r[static_cast<size_t>(c.removed)]->SetCullingSceneHandle(-1);
        ASSERT_EQ(Scene().GetNodeCount(), 5);
        if (c.lastMoves)
        {
            EXPECT_EQ(Scene().GetNodes()[2].renderer, static_cast<BaseRenderer*>(r[5]));
            EXPECT_EQ(r[5]->GetCullingSceneHandle(), 2);
            EXPECT_EQ(Scene().GetBounds()[2], AABB(Vector3f(5, 0, 0), Vector3f(1, 1, 1)));
        }
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(static_cast<Renderer*>(Scene().GetNodes()[i].renderer)->GetCullingSceneHandle(), i);
        // Disabling the remaining five empties the scene, so the next case starts again with
        // handles 0 to 5.
        for (TestRenderer* x : r)
            x->SetEnabled(false);
        EXPECT_EQ(Scene().GetNodeCount(), 0);
    }
}

TEST_F(CullingSceneTest, AHandleOutOfRangeIsRefused)
{
    Renderers(2);
    // Valid handles are 0 and 1, so these are the values just outside on either side. Each must
    // log once, return null and leave the nodes as they are.
    for (int32_t handle : {-1, 2})
    {
        orvan::test::LogCapture log;
        EXPECT_EQ(Scene().RemoveRenderer(handle), nullptr);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Invalid SceneHandle"});
        EXPECT_EQ(Scene().GetNodeCount(), 2);
    }
}

// Pending removals are stored by position, so the order in which they are applied matters. If 3
// went before 7, node 7 would move into slot 3 and the pending 7 would no longer name a node.
TEST_F(CullingSceneTest, LockedRemovalsDisableAtOnceAndApplyFromTheHighestHandle)
{
    std::vector<TestRenderer*> r = Renderers(8);
    SetCullingSceneLocked(true);
    r[3]->SetEnabled(false);
    r[7]->SetEnabled(false);
    // Removed at once for culling, still in place until the scene is unlocked.
    EXPECT_EQ(Scene().GetNodeCount(), 8);
    EXPECT_TRUE(Scene().GetNode(3).IsDisabled());
    EXPECT_TRUE(Scene().GetNode(7).IsDisabled());
    EXPECT_EQ(Scene().GetPendingRemovals().size(), 2u);
    Scene().ApplyPendingChanges();
    EXPECT_EQ(Scene().GetNodeCount(), 8) << "nothing is applied while locked";
    SetCullingSceneLocked(false);
    Scene().ApplyPendingChanges();
    ASSERT_EQ(Scene().GetNodeCount(), 6);
    // 7 went first without a move, then node 6 moved into 3.
    EXPECT_EQ(Scene().GetNodes()[3].renderer, static_cast<BaseRenderer*>(r[6]));
    EXPECT_EQ(r[6]->GetCullingSceneHandle(), 3);
    EXPECT_TRUE(Scene().GetPendingRemovals().empty());
}

// The old node stays in place while its removal waits, so the new one can only be queued. With
// addBeforeRemovals false the removal is applied first, and the renderer never ends up with two
// nodes.
TEST_F(CullingSceneTest, ARendererRemovedAndReAddedWhileLockedEndsWithOneNode)
{
    std::vector<TestRenderer*> r = Renderers(3);
    SetCullingSceneLocked(true);
    r[1]->SetEnabled(false);
    r[1]->SetEnabled(true);
    EXPECT_FALSE(r[1]->IsRegistered());
    ASSERT_EQ(Scene().GetPendingAdds().size(), 1u);
    EXPECT_FALSE(Scene().GetPendingAdds()[0].addBeforeRemovals);
    SetCullingSceneLocked(false);
    Scene().ApplyPendingChanges();
    EXPECT_EQ(Scene().GetNodeCount(), 3);
    EXPECT_TRUE(r[1]->IsRegistered());
    int nodesOfR1 = 0;
    for (int32_t i = 0; i < Scene().GetNodeCount(); ++i)
    {
        // Counts the nodes that name this renderer. The total of 3 alone would not reveal a
        // duplicate that had replaced another renderer.
        nodesOfR1 += Scene().GetNodes()[i].renderer == static_cast<BaseRenderer*>(r[1]) ? 1 : 0;
        EXPECT_EQ(static_cast<Renderer*>(Scene().GetNodes()[i].renderer)->GetCullingSceneHandle(), i);
    }
    EXPECT_EQ(nodesOfR1, 1);
    EXPECT_TRUE(Scene().GetPendingAdds().empty());
}

TEST_F(CullingSceneTest, OneBecameVisiblePerFrameHoweverManyCamerasAndBecameInvisibleAtFrameEnd)
{
    std::vector<TestRenderer*> r = Renderers(3);
    for (TestRenderer* x : r)
        Watch(*x);
    // The numbers are node positions, which here match the order of the renderers because nothing
    // has been removed.
    ListStorage none, seen{{0, 2}}, again{{2}};
    // Frame 1: two cameras see 0 and 2, the second also sees 2.
    Scene().NotifyBecameVisible(none.List(), seen.List());
    Scene().NotifyBecameVisible(none.List(), again.List());
    Scene().NotifyBecameInvisible();
    // Frame 2: only 2 is seen; 0 leaves at the end of the frame.
    Scene().NotifyBecameVisible(none.List(), again.List());
    // No became-invisible yet: another camera could still see renderer 0 in this frame, so that is
    // decided only when the frame is closed.
    EXPECT_EQ(events.kinds[r[0]->GetInstanceID()], (std::vector<int>{0}));
    Scene().NotifyBecameInvisible();
    EXPECT_EQ(events.kinds[r[0]->GetInstanceID()], (std::vector<int>{0, 1}));
    EXPECT_EQ(events.kinds[r[2]->GetInstanceID()], (std::vector<int>{0}));
    EXPECT_TRUE(events.kinds[r[1]->GetInstanceID()].empty());
    // Closing the frame clears what has left and keeps the last-frame mark on what was seen.
    // Renderer 2 was seen by both cameras and again in frame 2, yet it got a single
    // became-visible.
    EXPECT_EQ(Scene().GetVisibility(0), 0);
    EXPECT_EQ(Scene().GetVisibility(2), kNodeVisibleLastFrame);
}

TEST_F(CullingSceneTest, TheCullingCallbackListReachesTheSceneWithTheFirstTwoLists)
{
    std::vector<TestRenderer*> r = Renderers(2);
    Watch(*r[1]);
    ListStorage lists[2] = {{}, {{1}}};
    IndexList visible[2] = {lists[0].List(), lists[1].List()};
    SceneCullingResults results;
    CullingOutput output{visible, 2};
    // The scene is not called directly. The event arrives only if the scene listens to this global
    // callback and passes on both lists, since renderer 1 is in the second.
    GetGlobalCallbacks().cullingFinished.Invoke(results, output);
    EXPECT_EQ(events.kinds[r[1]->GetInstanceID()], (std::vector<int>{0}));
}

// A became-invisible handler that destroys another renderer whose node is also leaving.
struct Destroyer
{
    // The victim is held by ID, with 0 meaning that none is left, so the handler can check that it
    // is still alive. onKind picks the event that triggers it: 1 for became invisible, 0 for
    // became visible.
    int32_t victim = 0;
    int onKind = 1;
    static void OnEvent(void* user, Object*, int kind)
    {
        auto* self = static_cast<Destroyer*>(user);
        if (kind == self->onKind && self->victim != 0)
        {
            // Deletes the whole game object, so the renderer goes away in the middle of the
            // notification loop that is calling this handler.
            if (Object* object = FindLiveObject(self->victim))
                DeleteTestHierarchy(&static_cast<Renderer*>(object)->GetGameObject());
            self->victim = 0;
        }
    }
};

TEST_F(CullingSceneTest, ARendererDestroyedByANotificationIsNeverCalledAgain)
{
    std::vector<TestRenderer*> r = Renderers(3);
    Watch(*r[0]);
    Watch(*r[2]);
    Destroyer destroyer{r[2]->GetInstanceID()};
    AddObjectEventCallback(*r[0], &Destroyer::OnEvent, &destroyer);
    ListStorage none, all{{0, 1, 2}};
    Scene().NotifyBecameVisible(none.List(), all.List());
    Scene().NotifyBecameInvisible();
    // Frame 2 sees nothing: 0's handler destroys 2 before 2's own turn comes.
    const int32_t victimID = r[2]->GetInstanceID();
    Scene().NotifyBecameVisible(none.List(), none.List());
    Scene().NotifyBecameInvisible();
    // Became visible, then destroyed: no became-invisible reaches it.
    EXPECT_EQ(events.kinds[victimID], (std::vector<int>{0, kObjectEventDestroyed}));
    EXPECT_EQ(Scene().GetNodeCount(), 2);
    // The destroyer lives on this function's stack, so the callback has to go before it does.
    RemoveObjectEventCallback(*r[0], &Destroyer::OnEvent, &destroyer);
}

TEST_F(CullingSceneTest, ARendererDestroyedByABecameVisibleCallbackIsNotCalled)
{
    std::vector<TestRenderer*> r = Renderers(3);
    Watch(*r[2]);
    // Kind 0 makes renderer 0 destroy renderer 2 while the became-visible events are still being
    // sent. Renderer 2 comes later in the list, so its destruction is the only event it records.
    Destroyer destroyer{r[2]->GetInstanceID(), 0};
    AddObjectEventCallback(*r[0], &Destroyer::OnEvent, &destroyer);
    const int32_t victimID = r[2]->GetInstanceID();
    ListStorage none, all{{0, 1, 2}};
    Scene().NotifyBecameVisible(none.List(), all.List());
    EXPECT_EQ(events.kinds[victimID], (std::vector<int>{kObjectEventDestroyed}));
    Scene().NotifyBecameInvisible();
    EXPECT_EQ(Scene().GetNodeCount(), 2);
    RemoveObjectEventCallback(*r[0], &Destroyer::OnEvent, &destroyer);
}

TEST_F(CullingSceneTest, WillRenderObjectSkipsARendererDestroyedByAnEarlierCallback)
{
    GameObject* first = Root("First");
    GameObject* second = Root("Second");
    TestComponent* listener = AddTestComponent(*first, "A");
    AddTestComponent(*second, "B");
    TestRenderer* a = CreateObject<TestRenderer>();
    TestRenderer* b = CreateObject<TestRenderer>();
    first->AppendComponent(*a);
    second->AppendComponent(*b);
    // A's message deletes the second game object while the list being walked still holds a pointer
    // to b. B must therefore never write to the journal.
    listener->onMessage = [second](TestComponent&, int) {
        if (FindLiveObject(second->GetInstanceID()) != nullptr)
            DeleteTestHierarchy(second);
    };
    TestJournal().clear();
    BaseRenderer* list[] = {a, b};
    SendWillRenderObject(list, 2);
    EXPECT_EQ(TestJournal(), std::vector<std::string>{"OnWillRenderObject A"});
    // The scene was locked meanwhile: the destroyed renderer's removal waited for the unlock.
    EXPECT_FALSE(Scene().IsLocked());
    Scene().ApplyPendingChanges();
    EXPECT_EQ(Scene().GetNodeCount(), 1);
}

// Ownership depends on the result: after a refusal the caller still has to delete the renderer,
// while an accepted one belongs to the scene, which deletes it on clear.
TEST_F(CullingSceneTest, IntermediateRenderersAreRefusedWhileLockedAndDeletedOnClear)
{
    SetCullingSceneLocked(true);
    IntermediateRenderer* refused = new IntermediateRenderer();
    EXPECT_FALSE(Scene().AddIntermediateRenderer(refused, AABB(), 0));
    delete refused;
    SetCullingSceneLocked(false);
    EXPECT_TRUE(Scene().AddIntermediateRenderer(new IntermediateRenderer(), AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)), 4));
    ASSERT_EQ(Scene().GetIntermediateCount(), 1);
    EXPECT_EQ(Scene().GetIntermediateNodes()[0].layer, 4u);
    Scene().ClearIntermediateRenderers();
    EXPECT_EQ(Scene().GetIntermediateCount(), 0);
}

// Does nothing when called. The test registers it for the mesh type and then reads the list built
// for that type.
void NoteTypeVisible(const VisibleRendererItem*, int, const CameraRenderInfo&) {}

TEST_F(CullingSceneTest, VisibleRendererListsKeepTheVisibleListOrder)
{
    orvan::test::JobSystemScope jobs;
    // 1200 renderers in one list (three range jobs); every third wants the will-render callback.
    std::vector<TestRenderer*> r = Renderers(1200);
    for (int32_t i = 0; i < 1200; i += 3)
        Scene().GetNode(i).flagsWord |= kNodeWantsWillRenderObject;
    // One disabled node: its removal waits, its renderer must not be handed on.
    Scene().GetNode(300).flagsWord |= kNodeDisabled;
    // Node 300 is a multiple of 3, so without the disabled flag it would appear in both lists.
    const int meshType = static_cast<int>(kRendererMesh);
    GetGlobalCallbacks().rendererTypeCallbacks[meshType].Register(&NoteTypeVisible);
    CullResults results;
    ASSERT_TRUE(CreateIndexList(results.visibleNodes[1], 1200));
    // Visited backwards, so list order and node order differ.
    for (int32_t i = 0; i < 1200; ++i)
        results.visibleNodes[1].indices[i] = 1199 - i;
    // The indices were written directly, so the size has to be set by hand to match.
    results.visibleNodes[1].size = 1200;
    results.visibleNodeSources[1] = Scene().GetNodes();
    ScheduleVisibleRendererLists(results);
    // The lists are filled by jobs, so they may be read only after this wait. The callback also
    // stays registered until then.
    SyncJobGroup(results.visibleRendererListsJob);
    GetGlobalCallbacks().rendererTypeCallbacks[meshType].Unregister(&NoteTypeVisible);

    // The same backwards walk done in sequence gives the expected order, with 1199 first for the
    // type and 1197 first for will-render. Comparing whole vectors also catches ranges that were
    // joined in the wrong order.
    std::vector<BaseRenderer*> expectedWill, expectedType;
    for (int32_t i = 0; i < 1200; ++i)
    {
        const int32_t node = 1199 - i;
        if (node == 300)
            continue;
        expectedType.push_back(r[static_cast<size_t>(node)]);
        if (node % 3 == 0)
            expectedWill.push_back(r[static_cast<size_t>(node)]);
    }
    std::vector<BaseRenderer*> will, type;
    for (const VisibleRendererItem& item : results.willRenderObject)
        will.push_back(item.renderer);
    for (const VisibleRendererItem& item : results.perTypeVisible[meshType])
        type.push_back(item.renderer);
    EXPECT_EQ(will, expectedWill);
    EXPECT_EQ(type, expectedType);
    for (int t = 0; t < kRendererTypeCount; ++t)
    {
        if (t != meshType)
        {
            EXPECT_TRUE(results.perTypeVisible[t].empty());
        }
    }
}
}
