/*
 * Builds single render nodes from test renderers and checks what is copied into them, which
 * references they take and when those are dropped. Most tests set up a renderer, call Build to add
 * it to the queue and read the node that comes back; queue.Clear then has to return the counts of
 * sheets and materials to where they were. The remaining tests call the steps below that directly:
 * the threaded and main-thread material setup, the node buffer, the lighting mode, the sort view
 * and the device's batch drawing, which reads the queued nodes in place.
 */
#include "Runtime/Cameras/RenderNode.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/GfxDevice/MeshBatchDrawing.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Cameras/FakeRenderNodeMaterials.h"
#include "Tests/Support/Cameras/TestRenderer.h"
#include "Tests/Support/GfxDevice/FakeBatchMesh.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/Objects/GameObjectTestFixture.h"

namespace
{
// The caller owns the one reference a new sheet starts with and must release it. The hash is
// computed here because nodes store a word derived from it.
ShaderPropertySheet* NewSheet()
{
    ShaderPropertySheet* sheet = ORVAN_NEW(ShaderPropertySheet, kMemShader, kMemShader);
    sheet->ComputeHash();
    return sheet;
}

// Interpolation that finds tetrahedron 42 with fixed weights.
struct FoundProbes final : LightProbeContext
{
    // Records what it was called with, so a test can check the position and the start index that
    // the node build passed in. The method is const, hence the mutable fields.
    void Interpolate(const Vector3f& position, int32_t start, LightProbeSample& sample) const override
    {
        lastPosition = position;
        lastStart = start;
        sample.weights[0] = 0.25f;
        sample.tetrahedronIndex = 42;
        sample.interpolated = 1;
    }
    mutable Vector3f lastPosition;
    mutable int32_t lastStart = 0;
};

// The node draws the device's batch drawing made: which node of which array, with which pass.
struct NodeDrawCall
{
    const RenderNode* node;
    int32_t passId;
    // Compares node addresses, so a call that was given a copy of a node does not match.
    bool operator==(const NodeDrawCall&) const = default;
};
// The draw callback is a plain function without a user pointer, so its log has to be reachable
// statically. Tests clear it before each draw.
std::vector<NodeDrawCall>& NodeDrawCalls()
{
    static std::vector<NodeDrawCall> calls;
    return calls;
}
void RecordNodeDrawCall(const RenderNode* nodes, uint32_t index, int32_t passId, int32_t) { NodeDrawCalls().push_back({&nodes[index], passId}); }

// Owns the renderers through instance IDs rather than pointers, because a renderer attached to a
// game object is deleted together with it. The ID then finds nothing and TearDown skips it.
class RenderNodeTest : public GameObjectTestFixture
{
protected:
    TestRenderer& NewRenderer(int materialCount = 0)
    {
        TestRenderer* renderer = CreateObject<TestRenderer>();
        m_Renderers.push_back(renderer->GetInstanceID());
        renderer->SetMaterialCount(materialCount);
        return *renderer;
    }
    void TearDown() override
    {
        // The queue goes first, while the renderers and sheets its nodes refer to are still there.
        queue.Clear();
        // Attached renderers go with their game objects.
        GameObjectTestFixture::TearDown();
        for (int32_t id : m_Renderers)
            if (Object* object = InstanceIdToObject(id))
                DeleteObject(object);
    }
    // The reference points into the queue's array, which may move when the queue grows, so use it
    // before the next Build.
    RenderNode& Build(TestRenderer& renderer, const LightProbeContext* probes = nullptr)
    {
        EXPECT_TRUE(queue.AddRenderer(renderer, 0.5f, probes));
        return queue.GetNode(queue.GetNodeCount() - 1);
    }
    void SetLightProbeUsage(TestRenderer& r, uint32_t usage)
    {
        RendererData& data = r.GetRendererData();
        // Replaces the usage bits alone; the renderer type shares the same word and must survive.
        data.flags = (data.flags & ~kRendererLightProbeUsageMask) | (usage << kRendererLightProbeUsageShift);
    }

    // Declared before the queue and so destroyed after it: nodes that the queue lets go can still
    // release into the fake.
    FakeRenderNodeMaterials materials;
    RenderNodeQueue queue;

private:
    std::vector<int32_t> m_Renderers;
};

TEST_F(RenderNodeTest, TheCommonPartCopiesTheRendererAndTakesItsReferences)
{
    GameObject* go = Root("Drawn");
    go->SetLayer(6);
    TestRenderer& r = NewRenderer(2);
    go->AppendComponent(r);
    materials.materials[5] = {3000, true, 0};
    r.SetMaterialID(5, 0);
    r.SetMaterialID(0, 1);
    RendererData& data = r.GetRendererData();
    data.transformInfo.worldMatrix.Get(0, 3) = 7.0f;
    data.transformInfo.worldAABB = AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1));
    data.transformInfo.transformType = 4;
    data.lightmapIndex = 2;
    data.realtimeLightmapIndex = 0xFFFE;
    data.renderingLayerMask = 0x10;
    r.SetStaticBatchInfo(1, 1);
    // The renderer holds the sheet's first reference; the node's one makes it 2 further down.
    ShaderPropertySheet* sheet = r.GetOrCreatePropertyBlock();
    ASSERT_NE(sheet, nullptr);
    sheet->ComputeHash();
    r.typeWordA = 77;

    RenderNode& node = Build(r);
    EXPECT_EQ(node.worldMatrix.Get(0, 3), 7.0f);
    EXPECT_EQ(node.worldAABB, data.transformInfo.worldAABB);
    EXPECT_EQ(node.transformType, 4u);
    EXPECT_EQ(node.sortKeys.staticBatchFirstSubMesh, 1);
    EXPECT_EQ(node.sortKeys.staticBatchSubMeshCount, 1);
    EXPECT_EQ(node.GetLightmapIndex(), 2);
    EXPECT_EQ(node.GetRealtimeLightmapIndex(), 0xFFFE);
    EXPECT_EQ(node.sortingKey, 0x80008000u);
    EXPECT_EQ(node.renderingLayerMask, 0x10u);
    EXPECT_EQ(node.kind, kRenderNodeRenderer);
    EXPECT_EQ(node.layer, 6);
    EXPECT_EQ(node.lodFade, 0.5f);
    EXPECT_EQ(node.lodMask, 0);
    EXPECT_EQ(node.instanceID, r.GetInstanceID());
    EXPECT_EQ(node.renderer, static_cast<BaseRenderer*>(&r));
    EXPECT_EQ(node.typeWordA, 77u);
    EXPECT_EQ(node.customData, nullptr);
    EXPECT_EQ(node.cleanup, nullptr);
    // The single sheet form.
    EXPECT_EQ(node.sheets.sheet, sheet);
    // Shifting the hash up by one leaves the lowest bit 0, which a single sheet's word has to
    // keep.
    EXPECT_EQ(node.sheets.word, sheet->GetHash() << 1);
    EXPECT_EQ(node.sheets.layoutHash, sheet->GetLayoutHash());
    EXPECT_EQ(sheet->GetRefCount(), 2);
    // Materials: present with its queue, and 0 drawn with the fallback.
    ASSERT_EQ(node.materialCount, 2);
    EXPECT_EQ(FakeRenderNodeMaterials::RecordOf(node.materials[0].sharedData), &materials.materials[5]);
    EXPECT_EQ(node.materials[0].customRenderQueue, 3000);
    EXPECT_EQ(FakeRenderNodeMaterials::RecordOf(node.materials[1].sharedData), &materials.fallback);
    EXPECT_EQ(node.materials[1].customRenderQueue, -1);
    EXPECT_EQ(materials.TotalReferences(), 2);

    queue.Clear();
    // The renderer's own reference remains; the queue gave back just what its node had taken.
    EXPECT_EQ(sheet->GetRefCount(), 1);
    EXPECT_EQ(materials.TotalReferences(), 0);
}

TEST_F(RenderNodeTest, ARendererWithoutMaterialsHasNoMaterialList)
{
    TestRenderer& r = NewRenderer(0);
    RenderNode& node = Build(r);
    EXPECT_EQ(node.materialCount, 0);
    // With no materials the pointer stays null instead of pointing to an empty array.
    EXPECT_EQ(node.materials, nullptr);
    EXPECT_EQ(node.sheets.sheet, nullptr);
    EXPECT_EQ(node.sheets.word, 0u);
    queue.Clear();
    EXPECT_EQ(materials.TotalReferences(), 0);
}

TEST_F(RenderNodeTest, PerMaterialSheetsFormAnArrayWithTheSharedSheetInTheGaps)
{
    for (bool withShared : {true, false})
    {
        TestRenderer& r = NewRenderer(2);
        ShaderPropertySheet* own = NewSheet();
        r.SetMaterialPropertySheet(0, own);
        // The renderer has taken its own reference, so the count is back to 1 and the node's
        // reference later makes it 2.
        own->Release();
        // Without a shared sheet the gap in slot 1 must hold null, which the second round checks.
        ShaderPropertySheet* shared = withShared ? r.GetOrCreatePropertyBlock() : nullptr;
        RenderNode& node = Build(r);
        ASSERT_TRUE(node.sheets.IsArray()) << withShared;
        EXPECT_EQ(node.sheets.layoutHash, 0u);
        // In the array form the same pointer field holds the address of the entries, one per
        // material, so it may be cast like this only after IsArray.
        const auto* entries = static_cast<const RenderNodeSheetRef*>(node.sheets.sheet);
        EXPECT_EQ(entries[0].sheet, own);
        EXPECT_EQ(entries[0].word & 1u, 0u);
        EXPECT_EQ(entries[1].sheet, shared);
        EXPECT_EQ(own->GetRefCount(), 2);
        if (shared != nullptr)
        {
            EXPECT_EQ(shared->GetRefCount(), 2);
        }
        queue.Clear();
        EXPECT_EQ(own->GetRefCount(), 1);
        if (shared != nullptr)
        {
            EXPECT_EQ(shared->GetRefCount(), 1);
        }
    }
}

TEST_F(RenderNodeTest, ShrinkingTheMaterialListDropsTheSheetsPastIt)
{
    TestRenderer& r = NewRenderer(3);
    ShaderPropertySheet* last = NewSheet();
    r.SetMaterialPropertySheet(2, last);
    // One reference from the test and one from the renderer. Shrinking to two materials drops slot
    // 2 and with it the renderer's reference.
    EXPECT_EQ(last->GetRefCount(), 2);
    r.SetMaterialCount(2);
    EXPECT_EQ(last->GetRefCount(), 1);
    last->Release();
}

TEST_F(RenderNodeTest, PropertyBlockIsCopiedWhileQueuedNodesShareIt)
{
    TestRenderer& r = NewRenderer(1);
    ShaderPropertySheet* first = r.GetOrCreatePropertyBlock();
    // As long as no node shares the sheet, asking again returns the same one.
    EXPECT_EQ(r.GetOrCreatePropertyBlock(), first);
    Build(r);
    // The queued node makes the count 2, so the renderer gets a new sheet to write to and lets go
    // of the first. The node keeps the old values.
    ShaderPropertySheet* second = r.GetOrCreatePropertyBlock();
    EXPECT_NE(second, first);
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(queue.GetNode(0).sheets.sheet, first);
    // Frees the first sheet, whose last reference was the node's; the pointer must not be used
    // after this.
    queue.Clear();
    EXPECT_EQ(second->GetRefCount(), 1);
    r.ClearCustomProperties();
    EXPECT_EQ(r.GetCustomProperties(), nullptr);
}

TEST_F(RenderNodeTest, LightProbeUsagesGiveTheirSamples)
{
    FoundProbes probes;
    struct Case
    {
        uint32_t usage;
        bool withProbes;
        uint32_t nodeUsage;
        int32_t tetrahedron;
        uint8_t interpolated;
        int32_t cacheAfter;
    };
    // The renderer's cache starts at 9 in every case.
    const Case cases[] = {
        {0, true, 0, -1, 0, 9},   // off: no sample
        {1, false, 1, -1, 0, -1}, // no probes loaded: -1, stored back
        {1, true, 1, 42, 1, 42},
        {2, true, 1, 42, 1, 42},  // no proxy volume: used as 1 in the node only
        {3, true, 3, 9, 0, 9},    // the cached probe, unchanged
        {4, true, 4, 42, 1, 42},
        {5, true, 5, -1, 0, 9},   // out of range: no sample
    };
    for (const Case& c : cases)
    {
        TestRenderer& r = NewRenderer(1);
        SetLightProbeUsage(r, c.usage);
        r.GetRendererData().transformInfo.worldAABB = AABB(Vector3f(4, 5, 6), Vector3f(1, 1, 1));
        // Prime the cache through one interpolation at 9.
        struct Nine final : LightProbeContext
        {
            // Sets just the index, which the build stores back into the renderer's cache.
            void Interpolate(const Vector3f&, int32_t, LightProbeSample& sample) const override { sample.tetrahedronIndex = 9; }
        } nine;
        // Usage 1 is set for the priming build because it interpolates and writes the cache, which
        // usage 0, 3 or 5 would not. The flags of the case are restored before the build under
        // test.
        const uint32_t saved = r.GetRendererData().flags;
        SetLightProbeUsage(r, 1);
        Build(r, &nine);
        r.GetRendererData().flags = saved;
        ASSERT_EQ(r.GetCachedTetrahedronIndex(), 9);

        RenderNode& node = Build(r, c.withProbes ? &probes : nullptr);
        EXPECT_EQ(node.GetLightProbeUsage(), c.nodeUsage) << c.usage;
        // The renderer keeps its usage even where the node's differs: with 2 the node says 1 and
        // the renderer still says 2.
        EXPECT_EQ(r.GetLightProbeUsage(), c.usage) << c.usage;
        EXPECT_EQ(node.lightProbeSample.tetrahedronIndex, c.tetrahedron) << c.usage;
        EXPECT_EQ(node.lightProbeSample.interpolated, c.interpolated) << c.usage;
        EXPECT_EQ(r.GetCachedTetrahedronIndex(), c.cacheAfter) << c.usage;
        EXPECT_EQ(node.probeSelectionBounds, r.GetRendererData().transformInfo.worldAABB);
        EXPECT_EQ(node.anchorProbeIndex, -1);
        // 42 can come from FoundProbes alone, so here the interpolation ran. It has to start at
        // the cached 9 and use the centre of the bounds.
        if (c.tetrahedron == 42)
        {
            EXPECT_EQ(probes.lastPosition, Vector3f(4, 5, 6));
            EXPECT_EQ(probes.lastStart, 9);
        }
        queue.Clear();
    }
}

TEST_F(RenderNodeTest, ClearingProbesTurnsBothUsagesOff)
{
    TestRenderer& r = NewRenderer(1);
    RenderNode& node = Build(r);
    // Gives the clear something to undo; 0xFFFF afterwards means no volume.
    node.lightProbeProxyVolumeIndex = 3;
    ClearRenderNodeProbes(node);
    EXPECT_EQ(node.flags & (kRendererReflectionProbeUsageMask | kRendererLightProbeUsageMask), 0u);
    EXPECT_EQ(node.lightProbeProxyVolumeIndex, 0xFFFF);
    EXPECT_EQ(node.anchorProbeIndex, -1);
    // Usage and type share the flags word, so the type must come through unchanged.
    EXPECT_EQ(node.flags & kRendererTypeMask, kRendererMesh);
}

TEST_F(RenderNodeTest, ThreadedMaterialsNeverRebuild)
{
    TestRenderer& r = NewRenderer(3);
    materials.materials[5] = {2000, true, 0};
    // The false marks a material whose data must be rebuilt before use.
    materials.materials[6] = {2500, false, 0};
    r.SetMaterialID(5, 0);
    r.SetMaterialID(6, 1);
    r.SetMaterialID(8, 2); // missing
    EXPECT_FALSE(AreRenderNodeMaterialsReady(r));
    // This node stands outside the queue, so Clear does not reach it and its references are
    // released by hand. Its arrays still come from the queue's buffer.
    RenderNode node;
    InitRenderNodeFromRenderer(r, node, 1.0f);
    SetRenderNodeMaterialsThreaded(r, queue.GetBuffer(), node);
    ASSERT_EQ(node.materialCount, 3);
    EXPECT_EQ(node.materials[0].customRenderQueue, 2000);
    // The threaded form leaves the stale slot null instead of rebuilding it. A missing material is
    // a different case and gets the fallback.
    EXPECT_EQ(node.materials[1].sharedData, nullptr);
    EXPECT_EQ(FakeRenderNodeMaterials::RecordOf(node.materials[2].sharedData), &materials.fallback);
    EXPECT_EQ(node.materials[2].customRenderQueue, -1);
    EXPECT_EQ(materials.rebuilds, 0);
    ReleaseRenderNodeReferences(node);
    EXPECT_EQ(materials.TotalReferences(), 0);

    // The main-thread form rebuilds the stale one and takes it.
    InitRenderNodeFromRenderer(r, node, 1.0f);
    SetRenderNodeMaterials(r, queue.GetBuffer(), node);
    EXPECT_EQ(materials.rebuilds, 1);
    EXPECT_EQ(node.materials[1].customRenderQueue, 2500);
    ReleaseRenderNodeReferences(node);
    // Material 6 has been rebuilt by now, and a slot with ID 0 does not count as unready.
    r.SetMaterialID(0, 2);
    EXPECT_TRUE(AreRenderNodeMaterialsReady(r));
}

TEST_F(RenderNodeTest, ARendererThatAddsNothingKeepsNoReferences)
{
    TestRenderer& r = NewRenderer(1);
    ShaderPropertySheet* sheet = r.GetOrCreatePropertyBlock();
    // The renderer declines after the build has started, so the queue must undo the node and the
    // references taken for it.
    r.addsNothing = true;
    EXPECT_FALSE(queue.AddRenderer(r, 1.0f));
    EXPECT_EQ(queue.GetNodeCount(), 0u);
    EXPECT_EQ(sheet->GetRefCount(), 1);
    EXPECT_EQ(materials.TotalReferences(), 0);
}

TEST(RenderNodeBuffer, ArraysComeFromPagesOfAtLeast32768Bytes)
{
    PageAllocator pages;
    pages.Initialize("test", kMemTempAlloc);
    PagedLinearBuffer buffer;
    buffer.Reset();
    buffer.Initialize(pages);
    EXPECT_EQ(buffer.capacity, 32768);
    void* a = AllocateFromNodeBuffer(buffer, 24);
    void* b = AllocateFromNodeBuffer(buffer, 16);
    // The first block asked for 24 bytes but takes 32, so the second starts 32 bytes on.
    EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 32);
    EXPECT_EQ(pages.GetPageCount(), 1);
    // Larger than a page: a page of its own size.
    ASSERT_NE(AllocateFromNodeBuffer(buffer, 48000), nullptr);
    // capacity describes the current page, not the sum of the pages.
    EXPECT_EQ(buffer.capacity, 48000);
    EXPECT_EQ(pages.GetPageCount(), 2);
    // The rest of that page is used up: the next block starts a standard page.
    ASSERT_NE(AllocateFromNodeBuffer(buffer, 16), nullptr);
    EXPECT_EQ(buffer.capacity, 32768);
    pages.ReleaseAll();
}

TEST_F(RenderNodeTest, NodesAllocateNothingOnceAPageExists)
{
    TestRenderer& r = NewRenderer(2);
    materials.materials[5] = {2000, true, 0};
    r.SetMaterialID(5, 0);
    ShaderPropertySheet* own = NewSheet();
    r.SetMaterialPropertySheet(1, own);
    own->Release();
    // Room for the 1 + 50 nodes built below, so the node array itself does not grow while
    // allocations are counted.
    ASSERT_TRUE(queue.Reserve(64));
    // Opens the first page before the counter starts; the later nodes take their material and
    // sheet arrays from it.
    Build(r);
    orvan::test::AllocationCounter counter;
    for (int i = 0; i < 50; ++i)
        Build(r);
    EXPECT_EQ(counter.Allocations(), 0);
}

TEST(RenderNodeLighting, ModesFollowLightmapsUsageAndProbes)
{
    struct Case
    {
        uint16_t lightmap, realtime;
        uint32_t usage;
        uint32_t contextBits;
        bool allow;
        uint8_t lodMask;
        int mode;
    };
    // Rows that differ in one input show the rules. Lightmap 2 with LOD mask 2 gives 3 when the
    // LOD rule is allowed and 0 when it is not. Context bits of 1 give mode 4 for usage 3 but mode
    // 1 for usage 1.
    const Case cases[] = {
        {0xFFFF, 3, 1, 2, true, 2, 0},       // realtime lightmap first
        {0xFFFF, 0xFFFF, 4, 0, false, 0, 5}, // usage 4
        {2, 0xFFFF, 1, 2, true, 2, 3},       // probes with LOD, lightmapped
        {0xFFFF, 0xFFFF, 2, 2, true, 3, 4},  // probes with LOD
        {2, 0xFFFF, 1, 2, false, 2, 0},      // lightmapped without the LOD rule
        {0xFFFF, 0xFFFF, 1, 2, false, 0, 4}, // interpolated probes
        {0xFFFF, 0xFFFF, 1, 1, false, 0, 1}, // usage 1 reads bit 1 only
        {0xFFFF, 0xFFFF, 3, 1, false, 0, 4}, // usage 3 reads bit 0
        {0xFFFE, 0xFFFF, 0, 3, true, 3, 1},  // 0xFFFE counts as no lightmap
    };
    for (const Case& c : cases)
    {
        RenderNode node;
        // Lightmap index in the low 16 bits, realtime index in the high 16: 0xFFFF and 3 pack to
        // 0x0003FFFF.
        node.sortKeys.lightmapIndices = c.lightmap | static_cast<uint32_t>(c.realtime) << 16;
        node.flags = c.usage << kRendererLightProbeUsageShift;
        node.lodMask = c.lodMask;
        // The pointer difference prints the row number of a failing case.
        EXPECT_EQ(GetRenderNodeLightingMode(c.contextBits, node, c.allow), c.mode) << &c - cases;
    }
}

TEST(RenderNodeLayout, SortOrdersReadTheNodesInPlace)
{
    RenderNode nodes[2];
    nodes[1].sortKeys.staticBatchSubMeshCount = 3;
    const RenderNodeSortView view = MakeRenderNodeSortView(nodes);
    EXPECT_EQ(view[1].staticBatchSubMeshCount, 3);
    // Equal addresses show that the view steps over the nodes themselves and copies no keys, so a
    // later change to a node is visible through it.
    EXPECT_EQ(&view[1], &nodes[1].sortKeys);
}
}

TEST_F(RenderNodeTest, TheDevicesBatchDrawingReadsTheQueuedNodesThemselves)
{
    orvan::test::GeometryTestDevice device;
    orvan::test::FakeBatchMesh mesh(device, 24, {36});
    for (const char* name : {"First", "Second"})
    {
        TestRenderer& r = NewRenderer(1);
        Root(name)->AppendComponent(r);
        // Both renderers get the same static batch values and the same typeWordA, so their draw
        // keys are equal and they can share a draw.
        r.SetStaticBatchInfo(0, 1);
        r.typeWordA = 7;
        RenderNode& node = Build(r);
        // A mesh renderer's own step: the renderer kind comes from the renderer's flags.
        node.mesh = &mesh;
        node.prepareDraw = &RecordNodeDrawCall;
    }
    // The first number of each item is the node's index in the queue.
    const BatchItem items[2] = {{0, 0, {}}, {1, 0, {}}};
    MeshBatch batch;
    batch.items = items;
    batch.count = 2;
    batch.passId = 5;
    // Empties both logs, so each check sees one draw alone, and wraps the queue's array anew each
    // time. The graphics jobs are completed before the logs are read.
    auto draw = [&] {
        device.draws.clear();
        NodeDrawCalls().clear();
        BatchRenderNodeQueue batchQueue(queue.GetNodes());
        DrawMeshRendererBatch(device, batchQueue, batch, orvan::test::FakeBatchMesh::kChannels);
        CompleteAllGraphicsJobs(device);
    };
    draw();
    EXPECT_EQ(device.draws.size(), 1u) << "one static batch of equal draw keys";
    EXPECT_TRUE(NodeDrawCalls().empty());

    // Changes to the queued nodes are what the next draw sees.
    queue.GetNode(1).typeWordA = 8;
    draw();
    EXPECT_EQ(device.draws.size(), 2u) << "another draw key ends the static batch";

    for (uint32_t i = 0; i < 2; ++i)
    {
        // Takes the nodes out of static batching. Together with the mirrored transform this leaves
        // them to the prepareDraw callback.
        queue.GetNode(i).sortKeys.staticBatchSubMeshCount = 0;
        queue.GetNode(i).transformType = kTransformOddNegativeScale;
    }
    draw();
    EXPECT_TRUE(device.draws.empty());
    EXPECT_EQ(NodeDrawCalls(), (std::vector<NodeDrawCall>{{&queue.GetNode(0), 5}, {&queue.GetNode(1), 5}}))
        << "mirrored nodes draw alone, through their own callback with the batch's pass";

    // A renderer kind without a mesh is passed over.
    queue.GetNode(1).flags = (queue.GetNode(1).flags & ~kRendererTypeMask) | kRendererSprite;
    draw();
    EXPECT_EQ(NodeDrawCalls(), (std::vector<NodeDrawCall>{{&queue.GetNode(0), 5}}));
}
