// Per-object light and reflection-probe lists: the weights and their order, the off-screen bit,
// which nodes get lights under the forward and deferred paths, and the probe anchor.
#include "Runtime/RenderPaths/PerObjectLightLists.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Cameras/BaseRenderer.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Tests/Support/Cameras/FakeRenderNodeMaterials.h"

namespace
{
// Holds the input and output of the list jobs. A test fills the queue and the lights, schedules a
// job, and must call Sync on the lists before it reads them.
class ObjectListsTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // Waits for scheduled work first, so that no job can still be reading the lights when they
        // are released.
        lists.Sync();
        ReleaseActiveLights(lights);
    }
    // Appends a cube of side 1 around center and returns it for further setup. The tests finish
    // with each returned reference before they add the next node, so they do not depend on whether
    // growing the queue moves its storage.
    RenderNode& AddNode(const Vector3f& center)
    {
        const size_t index = queue.GetNodeCount();
        queue.EnsureNodeCount(index + 1);
        queue.preparedNodeCount = int32_t(index + 1);
        RenderNode& node = queue.GetNode(index);
        node.worldMatrix.SetIdentity();
        node.worldMatrix.SetTranslate(center);
        // The second argument is the half size, so a node at x = 5.5 spans 5 to 6.
        node.worldAABB = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        node.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        node.probeSelectionBounds = node.worldAABB;
        node.sortKeys.lightmapIndices = 0xFFFFFFFFu;
        return node;
    }
    // A light of a type at a position; the list's group counts are the caller's.
    CulledLight& AddLight(int32_t type, const Vector3f& position, float luminance, int32_t renderMode, bool shadows = false)
    {
        LightSharedSettings* settings = CreateLightSharedSettings(kMemTempAlloc);
        settings->type = type;
        settings->shadows.type = shadows ? 1 : 0;
        settings->range = 10.0f;
        CulledLight light;
        light.light = settings;
        light.lightType = type;
        light.position = position;
        light.range = 10.0f;
        light.sphere = Vector4f(position.x, position.y, position.z, 10.0f);
        light.luminance = luminance;
        light.renderMode = renderMode;
        // The copy in the array shares the settings pointer. Lights are told apart by group counts
        // over this array, so they have to be added in group order, directional lights before
        // point lights in the test that mixes them.
        lights.lights.push_back(light);
        // Refers to the element inside the array, so use it before the next AddLight, which may
        // move the storage.
        return lights.lights.back();
    }
    // Reads the entries of a node between its own offset and the next one. Both offsets are masked
    // because the off-screen bit shares the word with the offset, and the following node may carry
    // the bit too.
    std::vector<ForwardLightListEntry> NodeLights(int node) const
    {
        const uint32_t begin = lists.lightOffsets[size_t(node)] & ~kObjectLightsOffscreenBit;
        const uint32_t end = lists.lightOffsets[size_t(node) + 1] & ~kObjectLightsOffscreenBit;
        return std::vector<ForwardLightListEntry>(lists.lightEntries.begin() + begin, lists.lightEntries.begin() + end);
    }

    RenderNodeQueue queue;
    ActiveLights lights;
    PerObjectLightingLists lists;
};

TEST_F(ObjectListsTest, LightsSortByWeightWithRenderModeBiasAndShadowedDirectionalsWeighSixteenTimes)
{
    // The node reaches x = 0.5, so the point light at 9.4 is 8.9 away from it and still within its
    // range of 10.
    AddNode(Vector3f(0, 0, 0));
    AddLight(kLightDirectional, Vector3f(0, 0, 0), 1.0f, kLightRenderModeAuto, true);
    AddLight(kLightDirectional, Vector3f(0, 0, 0), 2.0f, kLightRenderModeAuto, false);
    lights.directionalCount = 2;
    // A point light at the edge of its range that is important, and a bright auto one nearby.
    AddLight(kLightPoint, Vector3f(9.4f, 0, 0), 1.0f, kLightRenderModeImportant);
    AddLight(kLightPoint, Vector3f(1, 0, 0), 50.0f, kLightRenderModeAuto);
    lights.visiblePointCount = 2;
    ScheduleObjectLightLists(1, queue, lights, lists);
    lists.Sync();
    ASSERT_EQ(lists.lightOffsets.size(), 2u);
    const std::vector<ForwardLightListEntry> entries = NodeLights(0);
    ASSERT_EQ(entries.size(), 4u);
    // Indices are positions in the light array, so 2 is the first point light, after the two
    // directional ones.
    EXPECT_EQ(entries[0].culledLightIndex, 2u);
    // With luminance 1 near the edge of its range, this light can only get such a score from the
    // bias of its render mode.
    EXPECT_GT(entries[0].score, 1000.0f);
    EXPECT_EQ(entries[1].culledLightIndex, 3u);
    EXPECT_EQ(entries[2].culledLightIndex, 0u);
    // Luminance 1 times 16 for the shadows gives 16, which puts this light ahead of the brighter
    // one without shadows, whose score stays 2.
    EXPECT_FLOAT_EQ(entries[2].score, 16.0f);
    EXPECT_EQ(entries[3].culledLightIndex, 1u);
    EXPECT_FLOAT_EQ(entries[3].score, 2.0f);
    EXPECT_EQ(lists.lightOffsets[0] & kObjectLightsOffscreenBit, 0u);
    // The offset after the last node closes its range, so it equals the total number of entries.
    EXPECT_EQ(lists.lightOffsets[1], 4u);
}

TEST_F(ObjectListsTest, OffscreenLightsMarkTheNodeAndOutOfRangeOrMaskedLightsAreLeftOut)
{
    AddNode(Vector3f(0, 0, 0));
    RenderNode& far = AddNode(Vector3f(100, 0, 0));
    (void)far;
    // Well within reach of the light, so only the layer mask can keep this node's list empty. The
    // node at x = 100 is left out by distance, as the light reaches no further than x = 12.
    RenderNode& masked = AddNode(Vector3f(0.5f, 0, 0));
    masked.layer = 3;
    AddLight(kLightPoint, Vector3f(2, 0, 0), 1.0f, kLightRenderModeAuto).cullingMask = ~(1u << 3);
    // Counts the light as off screen rather than visible. It is still listed for the node it
    // reaches, and the node's offset gets the bit.
    lights.offscreenPointCount = 1;
    ScheduleObjectLightLists(1, queue, lights, lists);
    lists.Sync();
    ASSERT_EQ(lists.lightOffsets.size(), 4u);
    EXPECT_EQ(NodeLights(0).size(), 1u);
    EXPECT_NE(lists.lightOffsets[0] & kObjectLightsOffscreenBit, 0u);
    EXPECT_TRUE(NodeLights(1).empty());
    EXPECT_EQ(lists.lightOffsets[1] & kObjectLightsOffscreenBit, 0u);
    EXPECT_TRUE(NodeLights(2).empty());
}

TEST_F(ObjectListsTest, DeferredShadingListsLightsOnlyForNodesDrawnInForward)
{
    FakeRenderNodeMaterials materials;
    materials.materials[1].shaderRenderQueue = 3000;
    RenderNode& transparent = AddNode(Vector3f(0, 0, 0));
    // The node keeps only a pointer to this entry, so the entry and the fake materials must stay
    // alive until the lists are synced.
    RenderNodeMaterial entry{reinterpret_cast<SharedMaterialData*>(&materials.materials[1]), -1};
    transparent.materials = &entry;
    transparent.materialCount = 1;
    // No materials at all: nothing needs forward.
    AddNode(Vector3f(0, 0, 0));
    RenderNode& probed = AddNode(Vector3f(0, 0, 0));
    // This node has no materials either. Its light probe usage alone makes it get lights, unlike
    // the plain node before it.
    probed.flags |= 1u << kRendererLightProbeUsageShift;
    AddLight(kLightDirectional, Vector3f(0, 0, 0), 1.0f, kLightRenderModeAuto);
    lights.directionalCount = 1;
    // The first argument selects the path: 3 is deferred shading here, and 1 further down is
    // forward.
    ScheduleObjectLightLists(3, queue, lights, lists);
    lists.Sync();
    EXPECT_EQ(NodeLights(0).size(), 1u);
    EXPECT_TRUE(NodeLights(1).empty());
    EXPECT_EQ(NodeLights(2).size(), 1u);
    // The forward path lists every node.
    ScheduleObjectLightLists(1, queue, lights, lists);
    lists.Sync();
    // This is the node that was empty under deferred shading, so the second run has refilled the
    // same lists.
    EXPECT_EQ(NodeLights(1).size(), 1u);
}

TEST_F(ObjectListsTest, AProbeAnchorNamingAVisibleProbeListsThatProbeOnly)
{
    dynamic_array<VisibleReflectionProbe> probes(kMemTempAlloc);
    for (int64_t id : {7, 8, 9})
    {
        VisibleReflectionProbe probe;
        probe.index = id;
        probe.worldBox = AABB(Vector3f(0, 0, 0), Vector3f(5, 5, 5));
        probes.push_back(probe);
    }
    // This probe spans x from 49 to 51, so no node in the test touches it and it can be listed
    // only through an anchor.
    probes[2].worldBox = AABB(Vector3f(50, 0, 0), Vector3f(1, 1, 1));
    RenderNode& anchored = AddNode(Vector3f(0, 0, 0));
    anchored.flags |= 1u << kRendererReflectionProbeUsageShift;
    // Anchors name a probe by its index value and not by its place in the array. The value 9
    // belongs to the third probe, so the expected entry is 2.
    anchored.anchorProbeIndex = 9;
    RenderNode& unknownAnchor = AddNode(Vector3f(0, 0, 0));
    unknownAnchor.flags |= 1u << kRendererReflectionProbeUsageShift;
    // No probe carries index 3, so the node falls back to the probes whose boxes it touches, the
    // first two.
    unknownAnchor.anchorProbeIndex = 3;
    AddNode(Vector3f(0, 0, 0));    // probes off
    // Touching the first two boxes counts.
    RenderNode& touching = AddNode(Vector3f(5.5f, 0, 0));
    touching.flags |= 1u << kRendererReflectionProbeUsageShift;
    touching.anchorProbeIndex = -1;
    ScheduleObjectReflectionProbeLists(queue, probes, lists);
    lists.Sync();
    ASSERT_EQ(lists.probeOffsets.size(), 5u);
    // Probe offsets carry no flag bit, so they are used without the mask that NodeLights needs.
    auto probesOf = [&](int node) {
        return std::vector<int32_t>(lists.probeEntries.begin() + lists.probeOffsets[size_t(node)],
            lists.probeEntries.begin() + lists.probeOffsets[size_t(node) + 1]);
    };
    EXPECT_EQ(probesOf(0), (std::vector<int32_t>{2}));
    EXPECT_EQ(probesOf(1), (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(probesOf(2).empty());
    EXPECT_EQ(probesOf(3), (std::vector<int32_t>{0, 1}));
}
}

namespace
{
TEST(ObjectSpotLights, ASpotLightLightsWhatIsInsideItsConeAndCullsWhatIsBehindOrMasked)
{
    LightSharedSettings* settings = CreateLightSharedSettings(kMemTempAlloc);
    settings->type = kLightSpot;
    settings->range = 10.0f;
    settings->spotCotangent = 1.0f;    // a 90-degree cone along +z from the origin
    // With an identity matrix, world positions are also positions in the space of the light.
    settings->worldToLight.SetIdentity();
    CulledLight light;
    light.light = settings;
    light.bounds = AABB(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    auto node = [](const Vector3f& center) {
        RenderNode n;
        n.worldMatrix.SetTranslate(center);
        n.worldAABB = AABB(center, Vector3f(0.25f, 0.25f, 0.25f));
        n.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.25f, 0.25f, 0.25f));
        return n;
    };
    // At z = 5 the cone is 5 wide to each side, so a small box on the axis is lit.
    EXPECT_FALSE(IsSpotLightCullingObject(light, node(Vector3f(0, 0, 5)), false, 1));
    EXPECT_TRUE(IsSpotLightCullingObject(light, node(Vector3f(0, 0, -5)), false, 1));
    // Inside the light's bounds, but at z = 2 the cone reaches only about 2 to the side while the
    // box starts at x = 7.75. The cone test has to reject it.
    EXPECT_TRUE(IsSpotLightCullingObject(light, node(Vector3f(8, 0, 2)), false, 1));
    // Same node as in the first check; only the last argument differs, and a mask of 0 culls it.
    EXPECT_TRUE(IsSpotLightCullingObject(light, node(Vector3f(0, 0, 5)), false, 0));
    // Outside the light's bounds on one axis.
    EXPECT_TRUE(IsSpotLightCullingObject(light, node(Vector3f(0, 0, 10.5f)), false, 1));
    // There is no fixture here to release the settings, so the test does it itself.
    ReleaseLightSharedSettings(settings);
}
}
