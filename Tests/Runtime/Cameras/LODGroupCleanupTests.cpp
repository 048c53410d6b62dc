// What renderers and cameras keep of LOD groups, and how they let go of it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Cameras/CullingTypes.h"
#include "Runtime/Cameras/LODGroup.h"
#include "Runtime/Cameras/LODGroupManager.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/Cameras/FakeRenderNodeMaterials.h"
#include "Tests/Support/Cameras/TestRenderer.h"
#include "Tests/Support/Objects/GameObjectTestFixture.h"

namespace
{
class RendererLODGroupTest : public GameObjectTestFixture
{
protected:
    void TearDown() override
    {
        queue.Clear();
        groups.clear();
        GameObjectTestFixture::TearDown();
    }
    TestRenderer& AttachedRenderer(const char* name)
    {
        TestRenderer* renderer = CreateObject<TestRenderer>();
        Root(name)->AppendComponent(*renderer);
        return *renderer;
    }
    // A group of `levels` levels; each renderer is listed in the levels of its mask.
    LODGroup& Group(int levels, std::vector<std::pair<Renderer*, uint8_t>> members)
    {
        groups.push_back(std::make_unique<LODGroup>(nullptr, 1));
        LODGroup& group = *groups.back();
        for (int i = 0; i < levels; ++i)
        {
            LODLevel level;
            level.screenRelativeHeight = 0.5f / float(i + 1);
            for (auto& [renderer, mask] : members)
                if ((mask >> i) & 1)
                    level.renderers.push_back(renderer->GetInstanceID());
            group.GetLevels().push_back(level);
        }
        manager.AddGroup(group);
        for (auto& member : members)
            group.AddRenderer(*member.first);
        return group;
    }
    const SceneNode& Node(const Renderer& renderer)
    {
        const SceneNode* node = scene.NodeOf(renderer);
        EXPECT_NE(node, nullptr);
        static SceneNode none;
        return node != nullptr ? *node : none;
    }

    CullingSceneTestScope scene;
    FakeRenderNodeMaterials materials;
    RenderNodeQueue queue;
    LODGroupManager manager;
    std::vector<std::unique_ptr<LODGroup>> groups;
};

TEST_F(RendererLODGroupTest, NodesCarryTheGroupsIndexDataSetAndTheRenderersLevels)
{
    TestRenderer& loose = AttachedRenderer("Loose");
    TestRenderer& near = AttachedRenderer("Near");
    TestRenderer& both = AttachedRenderer("Both");
    LODGroup& first = Group(2, {});
    LODGroup& second = Group(3, {{&near, 0b001}, {&both, 0b101}});
    ASSERT_EQ(second.GetRecordIndex(), 2u);

    struct Expectation
    {
        TestRenderer* renderer;
        uint32_t group;
        uint8_t mask;
    };
    auto check = [&](std::initializer_list<Expectation> expected) {
        for (const Expectation& e : expected)
        {
            const SceneNode& node = Node(*e.renderer);
            EXPECT_EQ(node.GetLODGroup(), e.group);
            EXPECT_EQ(node.GetLODMask(), e.mask);
            EXPECT_EQ(node.GetLODDataIndex(), e.group != 0 ? uint32_t(manager.GetPoolIndex()) : 0u);
            // Other node bits are left alone.
            EXPECT_TRUE(node.AllowsOcclusion());
        }
    };
    check({{&loose, 0, 0}, {&near, 2, 0b001}, {&both, 2, 0b101}});

    // Registration from scratch writes the same bits.
    both.SetEnabled(false);
    both.SetEnabled(true);
    check({{&both, 2, 0b101}});

    // The node built for drawing carries the level mask.
    EXPECT_TRUE(queue.AddRenderer(both, 0.0f, nullptr));
    EXPECT_EQ(queue.GetNode(queue.GetNodeCount() - 1).lodMask, 0b101);
    EXPECT_TRUE(queue.AddRenderer(loose, 0.0f, nullptr));
    EXPECT_EQ(queue.GetNode(queue.GetNodeCount() - 1).lodMask, 0);

    // Levels edited: the refresh reaches the nodes.
    second.GetLevels()[1].renderers.push_back(near.GetInstanceID());
    manager.RefreshGroup(second);
    check({{&near, 2, 0b011}});

    // The first group leaves: the second takes its record, and its renderers' nodes follow.
    manager.RemoveGroup(first);
    EXPECT_EQ(second.GetRecordIndex(), 1u);
    check({{&near, 1, 0b011}, {&both, 1, 0b101}});
}

TEST_F(RendererLODGroupTest, RenderersAndGroupsLetGoOfEachOther)
{
    TestRenderer& kept = AttachedRenderer("Kept");
    // Loose: destroying a component of a test game object would message its test transform.
    TestRenderer& destroyed = *CreateObject<TestRenderer>();
    TestRenderer& moved = AttachedRenderer("Moved");
    LODGroup& group = Group(1, {{&kept, 1}, {&destroyed, 1}, {&moved, 1}});
    ASSERT_EQ(group.GetRenderers().size(), 3u);

    // A destroyed renderer leaves its group.
    DestroyObjectImmediately(&destroyed);
    ASSERT_EQ(group.GetRenderers().size(), 2u);

    // Joining another group leaves the first.
    LODGroup& other = Group(1, {{&moved, 1}});
    EXPECT_EQ(moved.GetLODGroup(), &other);
    ASSERT_EQ(group.GetRenderers().size(), 1u);
    EXPECT_EQ(group.GetRenderers()[0], &kept);

    // Removing an unknown renderer changes nothing.
    RemoveRenderer(group, moved);
    EXPECT_EQ(group.GetRenderers().size(), 1u);
    EXPECT_EQ(moved.GetLODGroup(), &other);

    // A destroyed group clears its renderers' links and their nodes' LOD bits.
    groups.front().reset();
    EXPECT_EQ(kept.GetLODGroup(), nullptr);
    EXPECT_EQ(Node(kept).GetLODGroup(), 0u);
    EXPECT_EQ(Node(kept).GetLODMask(), 0);
    EXPECT_EQ(manager.GetRecordCount(), 2u);
    EXPECT_EQ(other.GetRecordIndex(), 1u);
    EXPECT_EQ(Node(moved).GetLODGroup(), 1u);
}

using CameraLODStateTest = orvan::test::CameraTest;

TEST_F(CameraLODStateTest, ADestroyedCameraLeavesTheCrossFadeStates)
{
    const bool made = GetLODGroupManager() == nullptr;
    if (made)
        CreateLODGroupManager();
    LODGroupManager& manager = *GetLODGroupManager();
    Camera* leaving = MakeCamera("Leaving");
    Camera* staying = MakeCamera("Staying");
    const int32_t leavingID = leaving->GetInstanceID();
    manager.EvaluateCamera(leavingID, LODCameraParameters{}, 0.0f, 1.0);
    manager.EvaluateCamera(staying->GetInstanceID(), LODCameraParameters{}, 0.0f, 1.0);
    DestroyCamera(leaving);
    EXPECT_EQ(manager.FindCameraState(leavingID), nullptr);
    EXPECT_NE(manager.FindCameraState(staying->GetInstanceID()), nullptr);
    manager.RemoveCameraState(staying->GetInstanceID());
    if (made)
        DestroyLODGroupManager();
}
}
