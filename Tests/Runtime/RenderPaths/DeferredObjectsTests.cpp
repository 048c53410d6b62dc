/*
 * Checks the rules that order, split and draw deferred objects, on hand-built nodes and render
 * objects without a graphics device. The order tests run both comparators over pairs and then the
 * sort job over a random list. The split tests pass objects through SplitDeferredObjects and read
 * the forward list, its marks, the layer stencil bits and the receiver bounds, and the rule tests
 * compare single functions with worked values. An object refers to its node by nodeIndex, so the
 * fixtures keep both arrays in step and hand over the node pointer before the call.
 */
#include "Runtime/GfxDevice/RenderNodeRecord.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/RenderPaths/DeferredObjects.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/JobSystemScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Two objects a and b over their nodes; each case states one difference and which goes first.
struct PairFixture
{
    RenderObject objects[2];
    RenderNode nodes[2];
    DeferredSortContext context;
    // context.nodes holds the address of this fixture's own array, so a copied PairFixture would
    // still compare by the nodes of the one it came from.
    PairFixture()
    {
        objects[1].nodeIndex = 1;
        context.nodes = nodes;
    }
    // Gives 1 when object 0 goes first, -1 when object 1 does and 0 when neither is less. Both
    // directions are asked, so a comparator that calls each object less than the other, which no
    // sort can work with, fails here even if the sign matches.
    int Order(bool (*less)(const DeferredSortContext&, const RenderObject&, const RenderObject&)) const
    {
        const bool ab = less(context, objects[0], objects[1]), ba = less(context, objects[1], objects[0]);
        EXPECT_FALSE(ab && ba);
        return ab ? 1 : ba ? -1 : 0;
    }
};

// setup changes a fresh fixture, so what it leaves alone is equal on both sides. The two numbers
// are the results of Order for the deferred and the legacy comparator.
struct PairCase
{
    const char* what;
    std::function<void(PairFixture&)> setup;
    int deferred;
    int legacy;
};

TEST(DeferredObjectOrder, EachStepDecidesInItsTurn)
{
    // The cases run from the strongest key to the weakest, and several set a weaker key the other
    // way to show that it is not reached. Sorting key 2 against 1 puts object 1 first even with
    // object 0's queue lowered to -5. Queue and mesh compare signed, but lightmap indices
    // unsigned, so 0xFFFF0001 goes after 2.
    const std::vector<PairCase> cases = {
        {"sorting key", [](PairFixture& f) { f.objects[0].sortingKey = 2; f.objects[1].sortingKey = 1; f.objects[0].queue = -5; }, -1, -1},
        {"queue signed", [](PairFixture& f) { f.objects[0].queue = -1; f.objects[1].queue = 1; }, 1, 1},
        {"distance bucket before material", [](PairFixture& f) {
             // A larger sort distance is nearer: -1 falls in an earlier bucket than -1000, so
             // object 0 goes first in spite of its material key of 9. The next case leaves
             // distanceSort off, and the same keys give the opposite order.
             f.context.distanceSort = true;
             f.objects[0].sortDistance = -1.0f; f.objects[1].sortDistance = -1000.0f;
             f.objects[0].materialSortKey = 9; }, 1, 1},
        {"distance ignored without distance sorting", [](PairFixture& f) {
             f.objects[0].sortDistance = -1.0f; f.objects[1].sortDistance = -1000.0f;
             f.objects[0].materialSortKey = 9; }, -1, -1},
        {"both batched: material", [](PairFixture& f) {
             f.nodes[0].sortKeys.staticBatchSubMeshCount = f.nodes[1].sortKeys.staticBatchSubMeshCount = 1;
             f.objects[0].materialSortKey = 1; f.objects[1].materialSortKey = 2; f.nodes[0].sortKeys.meshID = 9; }, 1, 1},
        {"both batched: mesh signed", [](PairFixture& f) {
             f.nodes[0].sortKeys.staticBatchSubMeshCount = f.nodes[1].sortKeys.staticBatchSubMeshCount = 1;
             f.nodes[0].sortKeys.meshID = -3; f.nodes[1].sortKeys.meshID = 2; }, 1, 1},
        {"both batched: first sub-mesh, then equal", [](PairFixture& f) {
             f.nodes[0].sortKeys.staticBatchSubMeshCount = f.nodes[1].sortKeys.staticBatchSubMeshCount = 1;
             f.nodes[0].sortKeys.staticBatchFirstSubMesh = 4; f.objects[0].sortDistance = 5; }, -1, -1},
        {"both batched and equal", [](PairFixture& f) {
             f.nodes[0].sortKeys.staticBatchSubMeshCount = f.nodes[1].sortKeys.staticBatchSubMeshCount = 1;
             // Distance does not break a tie between two batched nodes: with material, mesh and
             // first sub-mesh equal, the pair stays unordered.
             f.objects[0].sortDistance = 5; }, 0, 0},
        {"one batched first", [](PairFixture& f) { f.nodes[1].sortKeys.staticBatchSubMeshCount = 2; f.objects[0].materialSortKey = 0; f.objects[1].materialSortKey = 7; }, -1, -1},
        {"lightmaps unsigned", [](PairFixture& f) { f.nodes[0].sortKeys.lightmapIndices = 0xFFFF0001u; f.nodes[1].sortKeys.lightmapIndices = 2; }, -1, -1},
        {"material", [](PairFixture& f) { f.objects[0].materialSortKey = 3; f.objects[1].materialSortKey = 4; }, 1, 1},
        {"instancing key larger first", [](PairFixture& f) { f.objects[0].instancingKey = 3; f.objects[1].instancingKey = 4; }, -1, -1},
        {"nearer first", [](PairFixture& f) { f.objects[0].sortDistance = -2; f.objects[1].sortDistance = -1; }, -1, -1},
        {"legacy probe value", [](PairFixture& f) { f.nodes[0].anchorProbeIndex = 3; f.nodes[1].anchorProbeIndex = -1; }, 0, -1},
    };
    for (const PairCase& c : cases)
    {
        PairFixture f;
        c.setup(f);
        EXPECT_EQ(f.Order(&CompareDeferredObjects), c.deferred) << c.what;
        EXPECT_EQ(f.Order(&CompareLegacyDeferredObjects), c.legacy) << c.what;
    }
}

TEST(DeferredObjectOrder, TheSortJobOrdersItsRangeAndFreesItsBlock)
{
    orvan::test::JobSystemScope jobs;
    // The fixed seed gives the same objects on each run, so a failure can be repeated.
    std::mt19937 random(11);
    std::vector<RenderNode> nodes(600);
    std::vector<RenderObject> objects(600);
    for (int i = 0; i < 600; ++i)
    {
        RenderObject& o = objects[size_t(i)];
        o.nodeIndex = i;
        // Three queues, nine material keys and forty distances over 600 objects give many ties, so
        // the later steps of the comparison get to decide too.
        o.queue = int16_t(2000 + random() % 3);
        o.materialSortKey = uint32_t(random() % 9);
        o.sortDistance = -float(random() % 40);
        nodes[size_t(i)].sortKeys.staticBatchSubMeshCount = uint16_t(random() % 6 == 0);
        nodes[size_t(i)].sortKeys.lightmapIndices = random() % 4 == 0 ? 0xFFFF0000u : 0xFFFFFFFFu;
    }
    const DeferredSortContext context{true, nodes.data()};
    // Counting starts before the job is scheduled and covers all threads, as the block may be
    // freed on a worker and not on the thread that took it.
    orvan::test::AllocationCounter counter(orvan::test::CountedThreads::AllThreads);
    JobGroupHandle job = ScheduleSortDeferredObjects(objects.data(), objects.size(), context);
    SyncJobGroup(job);
    EXPECT_EQ(counter.LiveBlocks(kMemTempJobAlloc), 0);
    // Neighbours are compared backwards: no object may be less than the one before it. Ties pass,
    // since their order is not fixed.
    for (size_t i = 1; i < objects.size(); ++i)
        ASSERT_FALSE(CompareDeferredObjects(context, objects[i], objects[i - 1])) << "at " << i;
}

// A fixture of nodes in layers; each object's node has its index.
struct SplitFixture
{
    std::vector<RenderNode> nodes;
    dynamic_array<RenderObject> objects{kMemTempJobAlloc};
    dynamic_array<int32_t> order{kMemTempJobAlloc};
    DeferredSplitParams params;

    // The returned reference points into objects, so a later Add may leave it dangling when the
    // array grows. Node i is centred at x = i with extent 0.5, which lets a test work out the
    // receiver bounds from the indices.
    RenderObject& Add(int32_t layer, uint16_t lightmap, bool receives, int16_t subShader = 0)
    {
        RenderNode node;
        node.layer = layer;
        // The given index fills the low 16 bits under a high half of 0xFFFF: 3 gives 0xFFFF0003,
        // and 0xFFFF gives 0xFFFFFFFF, no lightmap.
        node.sortKeys.lightmapIndices = 0xFFFF0000u | lightmap;
        node.flags = receives ? kRendererReceiveShadowsBit : 0u;
        const float x = float(nodes.size());
        node.worldAABB = AABB(Vector3f(x, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        nodes.push_back(node);
        RenderObject object;
        object.nodeIndex = int32_t(nodes.size() - 1);
        object.subShaderIndex = subShader;
        object.viewDepth = 1.0f;
        order.push_back(int32_t(objects.size()));
        objects.push_back(object);
        return objects.back();
    }
    // The node pointer is taken here, after the last Add, because a growing vector moves its
    // nodes. The view matrix and shadow distance are overwritten, so setting them in params
    // beforehand has no effect.
    DeferredSplitResult Split(dynamic_array<RenderObject>& forward)
    {
        params.nodes = nodes.data();
        params.worldToCamera.SetIdentity();
        params.shadowDistance = 50.0f;
        DeferredSplitResult result;
        EXPECT_TRUE(SplitDeferredObjects(objects, order, params, forward, result));
        return result;
    }
};

// Answers that there is no deferred sub-shader. In the next test the objects with sub-shader index
// 0 stay deferred in spite of it, and the one added with -1 goes forward.
int32_t NoDeferredSubShader(const Object*) { return -1; }

TEST(DeferredSplit, ObjectsWithoutDeferredPassesGoForwardUnmarkedAndTakeNoLayer)
{
    SplitFixture f;
    f.Add(1, 0xFFFF, true);
    f.Add(2, 0xFFFF, true, -1);
    f.Add(3, 0xFFFF, false);
    f.params.deferredSubShader = &NoDeferredSubShader;
    // With every layer excluded by some light, each layer of a deferred object needs a stencil
    // bit. Layers 1 and 3 get one, while layer 2 holds just the forward object and stays at -1.
    f.params.layersExcludedByLights = ~0u;
    dynamic_array<RenderObject> forward(kMemTempJobAlloc);
    orvan::test::AllocationCounter counter;
    const DeferredSplitResult r = f.Split(forward);
    // Everything the split allocates is job-temporary.
    EXPECT_GT(counter.Allocations(kMemTempJobAlloc), 0);
    EXPECT_EQ(counter.Allocations(), counter.Allocations(kMemTempJobAlloc));
    ASSERT_EQ(forward.size(), 1u);
    EXPECT_EQ(forward[0].nodeIndex, 1);
    // The mark is looked up by the object's index, 1, although the object stands first in the
    // forward list.
    EXPECT_EQ(r.forwardMarks[1], 0);
    EXPECT_TRUE(r.forwardReceivers);
    EXPECT_EQ(r.layerStencilBits.mask, (1u << 1) | (1u << 3));
    EXPECT_EQ(r.layerStencilBits.bitPerLayer[1], 3);
    EXPECT_EQ(r.layerStencilBits.bitPerLayer[2], -1);
    // Receivers 0 and 1: x from -0.5 to 1.5.
    EXPECT_FLOAT_EQ(r.receiverBounds.m_Min.x, -0.5f);
    EXPECT_FLOAT_EQ(r.receiverBounds.m_Max.x, 1.5f);
}

TEST(DeferredSplit, LightmappedObjectsGoForwardUnderSubtractiveLightOrUnwritableShadowMask)
{
    // An index other than 0xFFFF sends the object forward under a subtractive main light or shadow
    // mask mode 2. Mode 1 keeps even index 3 deferred.
    const struct
    {
        const char* what;
        uint16_t lightmap;
        bool subtractive;
        int32_t shadowMaskMode;
        bool forward;
    } cases[] = {
        {"static lightmap, subtractive", 3, true, 0, true},
        {"no lightmap, subtractive, mode 1", 0xFFFF, true, 0, false},
        {"realtime-only index 0xFFFE, shadow mask 2", 0xFFFE, false, 2, true},
        {"no lightmap, shadow mask 2", 0xFFFF, false, 2, false},
        {"static lightmap, shadow mask 1", 3, false, 1, false},
    };
    for (const auto& c : cases)
    {
        SplitFixture f;
        f.Add(0, c.lightmap, true);
            f.params.subtractiveMainLight = c.subtractive;
        f.params.shadowMaskMode = c.shadowMaskMode;
        dynamic_array<RenderObject> forward(kMemTempJobAlloc);
        const DeferredSplitResult r = f.Split(forward);
        EXPECT_EQ(forward.size(), c.forward ? 1u : 0u) << c.what;
        // These objects carry a mark, unlike one without a deferred pass, which goes forward with
        // mark 0.
        EXPECT_EQ(r.forwardMarks[0], c.forward ? kDeferredForwardMark : 0) << c.what;
        EXPECT_EQ(r.forwardReceivers, c.forward) << c.what;
    }
}

TEST(DeferredSplit, ReceiversEndAtTheShadowDistanceByTheirProjectedExtents)
{
    RenderNode node;
    node.worldAABB = AABB(Vector3f(0, 0, 0), Vector3f(1, 2, 3));
    Matrix4x4f view;
    view.SetIdentity();
    // Row 2 gives the view depth, so the absolute values of its entries weigh the box extents 1, 2
    // and 3. With its sign kept, the -1 would shrink the box.
    view.Get(2, 0) = 0.5f;
    view.Get(2, 2) = -1.0f;
    // Projected extents 0.5 + 0 + 3 = 3.5.
    EXPECT_FALSE(IsBeyondShadowDistance(node, 10.0f, view, 10.0f));
    // 13.5 - 3.5 is exactly the distance of 10 and still counts as inside; 13.6 - 3.5 = 10.1 is
    // beyond.
    EXPECT_FALSE(IsBeyondShadowDistance(node, 13.5f, view, 10.0f));
    EXPECT_TRUE(IsBeyondShadowDistance(node, 13.6f, view, 10.0f));
}

TEST(DeferredGBufferRules, StencilReferencesAndBreakReasons)
{
    LayerStencilBits layers;
    BuildLayerStencilBits(layers, (1u << 4) | (1u << 9));
    RenderNode node;
    node.layer = 9;
    node.sortKeys.lightmapIndices = 0xFFFFFFFFu;
    // 128 is in each reference here. 64 is added when the low lightmap half is 0xFFFF or 0xFFFE,
    // unless the second argument is 2. Layer 9, the second excluded layer, adds stencil bit 2,
    // worth 4.
    EXPECT_EQ(DeferredStencilReference(node, 1, layers), 128u + 64u + 4u);
    EXPECT_EQ(DeferredStencilReference(node, 2, layers), 128u + 4u);
    node.layer = 3;
    node.sortKeys.lightmapIndices = 0xFFFF0002u;
    EXPECT_EQ(DeferredStencilReference(node, 0, layers), 128u);
    node.sortKeys.lightmapIndices = 0xFFFFFFFEu;
    EXPECT_EQ(DeferredStencilReference(node, 0, layers), 128u + 64u);

    int a = 0, b = 0;
    // Only the addresses of a and b matter: they stand for two different shaders, materials or
    // passes.
    const DeferredDrawKey base{&a, &a, &a, 3, 7, 128};
    // Cases that change several fields show which reason is reported first: material before pass
    // and stencil, pass before lightmaps, lightmaps before stencil. Another shader alone breaks
    // nothing. A stencil change gives 8 when layer bits differ and 1 when just the 64 does.
    const struct
    {
        const char* what;
        std::function<void(DeferredDrawKey&)> change;
        int reason;
    } cases[] = {
        {"same", [](DeferredDrawKey&) {}, 0},
        {"shader only", [&](DeferredDrawKey& k) { k.shader = &b; }, 0},
        {"material before all", [&](DeferredDrawKey& k) { k.material = &b; k.pass = &b; k.stencilReference = 1; }, 3},
        {"pass", [&](DeferredDrawKey& k) { k.pass = &b; k.lightmapIndices = 0; }, 4},
        {"mirrored", [](DeferredDrawKey& k) { k.packedWord |= kDeferredKeyMirrored | 1; }, 5},
        {"lod fade", [](DeferredDrawKey& k) { k.packedWord |= kDeferredKeyLODFade; }, 1},
        {"lightmaps", [](DeferredDrawKey& k) { k.lightmapIndices = 8; k.stencilReference = 129; }, 14},
        {"layer stencil bits", [](DeferredDrawKey& k) { k.stencilReference = 128 + 64 + 2; }, 8},
        {"other stencil bits", [](DeferredDrawKey& k) { k.stencilReference = 128 + 64; }, 1},
    };
    for (const auto& c : cases)
    {
        DeferredDrawKey next = base;
        c.change(next);
        EXPECT_EQ(DeferredDrawKeyBreakReason(base, next), c.reason) << c.what;
    }
}

TEST(DeferredGBufferRules, StatesPlansModesAndFade)
{
    const GfxStencilState g = MakeGBufferStencilState();
    // Comparing raw bytes also fixes the order and size of the fields. 0xCF is every bit but 16
    // and 32.
    const uint8_t expected[11] = {1, 0xFF, 0xCF, 8, 2, 0, 0, 8, 2, 0, 0};
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&g);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(bytes[i], expected[i]) << "field " << i;
    const GfxStencilState none = MakeNoStencilState();
    const uint8_t noneExpected[11] = {0, 0xFF, 0xFF, 8, 0, 0, 0, 8, 0, 0, 0};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(&none)[i], noneExpected[i]) << "field " << i;

    // A job takes the quotient plus one, but at least the minimum: 1000 / 4 + 1 = 251, which makes
    // 4 jobs, and 100 items rise to 128 in a single job. No items still give one job, and 0 jobs
    // with minimum 0 give one item each.
    const struct
    {
        uint32_t items;
        int32_t jobs, minimum;
        uint32_t perJob, count;
    } plans[] = {{1000, 3, 128, 334, 3}, {100, 3, 128, 128, 1}, {0, 3, 128, 128, 1}, {10, 0, 0, 1, 10}, {1000, 4, 1, 251, 4}};
    for (const auto& p : plans)
    {
        const DeferredJobPlan plan = PlanGBufferJobs(p.items, p.jobs, p.minimum);
        EXPECT_EQ(plan.itemsPerJob, p.perJob) << p.items << " items";
        EXPECT_EQ(plan.jobCount, p.count) << p.items << " items";
    }

    EXPECT_EQ(ChooseShadowMaskMode(false, 8), 0);
    EXPECT_EQ(ChooseShadowMaskMode(true, 5), 1);
    EXPECT_EQ(ChooseShadowMaskMode(true, 4), 2);
    // A first argument of 1 turns distance sorting on and 2 turns it off; 0 leaves it to the
    // second argument, inverted.
    EXPECT_TRUE(UsesDeferredDistanceSorting(1, true));
    EXPECT_TRUE(UsesDeferredDistanceSorting(0, false));
    EXPECT_FALSE(UsesDeferredDistanceSorting(0, true));
    EXPECT_FALSE(UsesDeferredDistanceSorting(2, false));

    // As a line over distance d, z * d + w is 0 at d = 22 and reaches 1 at d = 30, the third
    // argument: 0.125 * 30 - 2.75 = 1. A third argument of 0 gives a constant 1.
    const Vector4f f = ComputeDeferredFadeVector(100.0f, 40.0f, 30.0f);
    EXPECT_FLOAT_EQ(f.x, 0.0f);
    EXPECT_FLOAT_EQ(f.y, 2.5f);
    EXPECT_FLOAT_EQ(f.z, 0.125f);
    EXPECT_FLOAT_EQ(f.w, 1.0f - 150.0f / 40.0f);
    const Vector4f off = ComputeDeferredFadeVector(100.0f, 40.0f, 0.0f);
    EXPECT_EQ(off.y, std::numeric_limits<float>::infinity());
    EXPECT_EQ(off.z, 0.0f);
    EXPECT_EQ(off.w, 1.0f);

    // The channels take different branches: 0.5 the power curve, 0.02 the linear part near black,
    // and alpha passes through. A value above 1 uses a plain power of 2.2.
    const ColorRGBAf sky(0.5f, 0.02f, 1.0f, 0.25f);
    const ColorRGBAf linear = DeferredAmbientColor(sky, true);
    EXPECT_NEAR(linear.r, std::pow((0.5f + 0.055f) / 1.055f, 2.4f), 1e-6f);
    EXPECT_FLOAT_EQ(linear.g, 0.02f / 12.92f);
    EXPECT_FLOAT_EQ(linear.b, 1.0f);
    EXPECT_FLOAT_EQ(linear.a, 0.25f);
    EXPECT_FLOAT_EQ(DeferredAmbientColor(ColorRGBAf(2, 0, 0, 1), true).r, std::pow(2.0f, 2.2f));
    EXPECT_FLOAT_EQ(DeferredAmbientColor(sky, false).r, 0.5f);

    // An empty box comes back unchanged, so that having no receivers stays recognisable after
    // growing.
    const MinMaxBox empty = MinMaxBox::Empty();
    const MinMaxBox kept = GrowReceiverBounds(empty, 0.01f);
    EXPECT_EQ(kept.m_Min.x, empty.m_Min.x);
    EXPECT_EQ(kept.m_Max.x, empty.m_Max.x);
    const MinMaxBox grown = GrowReceiverBounds(MinMaxBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 0.01f);
    EXPECT_FLOAT_EQ(grown.m_Min.y, -0.01f);
    EXPECT_FLOAT_EQ(grown.m_Max.z, 1.01f);
}
}
