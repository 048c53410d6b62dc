/*
 * Checks the less-than functions that order render items, and the jobs that sort with them. The
 * opaque and transparent orders run from tables: each case starts from a fresh pair of items that
 * differ in index alone, its setup changes a few keys, and the function is asked in both
 * directions. An untouched pair answers a first, so a result of -1 has to come from the keys a
 * case set. The motion vector, depth and replacement orders are checked by changing one pair step
 * by step, so those checks build on the lines before them. The last test sorts random items on the
 * job system and checks the outcome with the same functions.
 */
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/RenderItemOrders.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/TestObjectClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace
{
// Two items a and b over their render objects and nodes; each case states one difference and
// which of the two goes first.
struct OrderFixture
{
    // The context points into these arrays, so a copied fixture would still read the original's
    // objects and nodes. Use it in place and hand it on by reference.
    RenderObject objects[2];
    RenderNodeSortKeys nodes[2];
    // The middle value is the index of the render object, the last one the pass flags.
    ForwardPassEntry entries[2] = {{nullptr, 0, 0}, {nullptr, 1, 0}};
    RenderItemSortContext context;

    OrderFixture()
    {
        // Each object gets a node of its own so that the per-node keys can differ; the one-node
        // case below points both at node 0.
        objects[0].nodeIndex = 0;
        objects[1].nodeIndex = 1;
        context.objects = objects;
        context.nodes = RenderNodeSortView(nodes);
    }
    // +1: a first, -1: b first, 0: neither.
    int Order(bool (*less)(const RenderItemSortContext&, const ForwardPassEntry&, const ForwardPassEntry&)) const
    {
        // Asking both ways tells "b first" from "equivalent". Both answers being true would break
        // the strict weak ordering that sorting needs, so that fails at once, whatever the case
        // expects.
        const bool ab = less(context, entries[0], entries[1]), ba = less(context, entries[1], entries[0]);
        EXPECT_FALSE(ab && ba);
        return ab ? 1 : ba ? -1 : 0;
    }
};

using Setup = std::function<void(OrderFixture&)>;
// One row of an order table. The setup is a std::function and not a plain function pointer because
// the shader rows capture the two shader objects.
struct OrderCase
{
    const char* what;
    Setup setup;
    int expected;
};

void RunCases(const std::vector<OrderCase>& cases, bool (*less)(const RenderItemSortContext&, const ForwardPassEntry&, const ForwardPassEntry&))
{
    for (const OrderCase& c : cases)
    {
        // A new fixture for each case keeps one row's keys from leaking into the next.
        OrderFixture f;
        c.setup(f);
        EXPECT_EQ(f.Order(less), c.expected) << c.what;
    }
}

// Supplies two live objects as shaders, since the shader step compares instance IDs.
class RenderItemOrderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        shaderLow = CreateObject<TestPlainObject>();
        shaderHigh = CreateObject<TestPlainObject>();
        // Nothing is assumed about the IDs that creation hands out; the swap makes the names low
        // and high true either way.
        if (shaderLow->GetInstanceID() > shaderHigh->GetInstanceID())
            std::swap(shaderLow, shaderHigh);
    }
    void TearDown() override
    {
        DeleteObject(shaderLow);
        DeleteObject(shaderHigh);
    }
    Object* shaderLow = nullptr;
    Object* shaderHigh = nullptr;
};

// Rows follow the precedence of the keys. Several also set a later key that pulls the other way:
// in "static batch before none" b's material key 9 favours a, yet b goes first because it is
// batched.
TEST_F(RenderItemOrderTest, ForwardOpaqueOrderStepByStep)
{
    // Local copies let the [=] lambdas capture the pointers themselves and not the fixture through
    // this.
    const Object* low = shaderLow;
    const Object* high = shaderHigh;
    RunCases(
        {
            {"sorting key ascending", [](OrderFixture& f) { f.objects[0].sortingKey = 2, f.objects[1].sortingKey = 1; }, -1},
            {"queue ascending, signed", [](OrderFixture& f) { f.objects[0].queue = -5, f.objects[1].queue = 3; }, 1},
            {"first pass before the others", [](OrderFixture& f) { f.entries[1].passFlags = kPassFirstOfObject; }, -1},
            {"first pass before the static batch",
             [](OrderFixture& f) { f.entries[0].passFlags = kPassFirstOfObject, f.nodes[1].staticBatchSubMeshCount = 2; }, 1},
            {"distance bucket only with distance sorting",
             [](OrderFixture& f) {
                 f.context.distanceSort = true;
                 // The floats 1000 and 1 have the top bytes 0x44 and 0x3F, and the lower bucket
                 // goes first, which is b.
                 f.objects[0].sortDistance = 1000.0f, f.objects[1].sortDistance = 1.0f;
                 // By material key alone a (0) would go before b (1), so b's win shows that the
                 // distance bucket is looked at earlier.
                 f.objects[1].materialSortKey = 1;
             },
             -1},
            {"no distance sorting: material key decides",
             [](OrderFixture& f) { f.objects[0].sortDistance = 1000.0f, f.objects[1].sortDistance = 1.0f, f.objects[1].materialSortKey = 1; }, 1},
            {"static batch before none",
             [](OrderFixture& f) { f.nodes[1].staticBatchSubMeshCount = 1, f.objects[1].materialSortKey = 9; }, -1},
            {"both batched: material key",
             [](OrderFixture& f) {
                 f.nodes[0].staticBatchSubMeshCount = f.nodes[1].staticBatchSubMeshCount = 1;
                 f.objects[0].materialSortKey = 5, f.objects[1].materialSortKey = 4;
             },
             -1},
            {"both batched: mesh, signed",
             [](OrderFixture& f) {
                 f.nodes[0].staticBatchSubMeshCount = f.nodes[1].staticBatchSubMeshCount = 1;
                 // Compared as unsigned numbers, -3 would be huge and b would go first.
                 f.nodes[0].meshID = -3, f.nodes[1].meshID = 2;
             },
             1},
            {"both batched: first sub-mesh, then nothing else",
             [](OrderFixture& f) {
                 f.nodes[0].staticBatchSubMeshCount = f.nodes[1].staticBatchSubMeshCount = 1;
                 f.nodes[0].staticBatchFirstSubMesh = 4, f.nodes[1].staticBatchFirstSubMesh = 2;
                 // Higher instancing keys go first elsewhere in this order, so 100 favours a; the
                 // smaller first sub-mesh of b, 2 against 4, still wins.
                 f.objects[0].instancingKey = 100;
             },
             -1},
            // Equal batch keys fall to the render-object index, past the other keys.
            {"both batched and equal",
             [](OrderFixture& f) {
                 f.nodes[0].staticBatchSubMeshCount = f.nodes[1].staticBatchSubMeshCount = 1;
                 // Smaller lightmap indices go first for unbatched objects, which would put b
                 // ahead. The expected +1 shows that a batched pair skips this key.
                 f.nodes[0].lightmapIndices = 9;
             },
             1},
            {"lightmap indices before the shader",
             [=](OrderFixture& f) { f.nodes[0].lightmapIndices = 7, f.nodes[1].lightmapIndices = 3, f.objects[1].shader = high; }, -1},
            {"shader instance ID",
             [=](OrderFixture& f) { f.objects[0].shader = high, f.objects[1].shader = low, f.objects[1].materialSortKey = 1; }, -1},
            {"pass index", [](OrderFixture& f) { f.entries[0].passFlags = 2, f.entries[1].passFlags = 1; }, -1},
            // Without distance sorting, equal material keys order by instancing key, then nearer first.
            {"instancing key descending",
             [](OrderFixture& f) { f.objects[0].instancingKey = 1, f.objects[1].instancingKey = 2, f.objects[0].sortDistance = 5; }, -1},
            {"nearer first", [](OrderFixture& f) { f.objects[0].sortDistance = -10, f.objects[1].sortDistance = -1; }, -1},
            {"batch order descending", [](OrderFixture& f) { f.nodes[0].batchOrder = 1, f.nodes[1].batchOrder = 2; }, -1},
            {"render-object index last", [](OrderFixture&) {}, 1},
        },
        &ForwardOpaqueItemLess);
}

// Unlike the opaque order, this one draws farther objects first, takes batch order ascending and
// ignores the instancing key.
TEST_F(RenderItemOrderTest, ForwardTransparentOrderStepByStep)
{
    const Object* low = shaderLow;
    const Object* high = shaderHigh;
    RunCases(
        {
            {"sorting key ascending", [](OrderFixture& f) { f.objects[0].sortingKey = 2, f.objects[1].sortingKey = 1; }, -1},
            {"queue ascending", [](OrderFixture& f) { f.objects[0].queue = 3001, f.objects[1].queue = 3000; }, -1},
            {"farther first", [](OrderFixture& f) { f.objects[0].sortDistance = -1, f.objects[1].sortDistance = -20; }, -1},
            // Objects of one sorting group sort by distance before the group key is looked at.
            {"distance before the group key",
             [](OrderFixture& f) {
                 // The bits from 12 up name the sorting group, 5 for both objects, and the low
                 // twelve bits hold the key within it, 1 and 2. The value 0xFFFFF in the upper
                 // bits, used further down, means no group.
                 f.objects[0].sortingGroupWord = 0x00005001, f.objects[1].sortingGroupWord = 0x00005002;
                 f.objects[0].sortDistance = -30, f.objects[1].sortDistance = -2;
             },
             1},
            {"group key at equal distance",
             [](OrderFixture& f) { f.objects[0].sortingGroupWord = 0x00005002, f.objects[1].sortingGroupWord = 0x00005001; }, -1},
            {"a grouped object against one in no group",
             [](OrderFixture& f) { f.objects[0].sortingGroupWord = 0xFFFFF000, f.objects[1].sortingGroupWord = 0x00001000; }, -1},
            {"both in no group: the group word does not count",
             [](OrderFixture& f) { f.objects[0].sortingGroupWord = 0xFFFFF003, f.objects[1].sortingGroupWord = 0xFFFFF001; }, 1},
            {"batch order ascending", [](OrderFixture& f) { f.nodes[0].batchOrder = 2, f.nodes[1].batchOrder = 1; }, -1},
            // Two materials of one node draw in material-index order, whatever the material keys.
            {"one node: material index",
             [](OrderFixture& f) {
                 f.objects[1].nodeIndex = 0;
                 // The material index sits above a flag in the lowest bit: a has index 2, b index
                 // 1 with the flag set.
                 f.objects[0].materialIndexAndFlag = 2 << 1, f.objects[1].materialIndexAndFlag = (1 << 1) | 1;
                 // These keys would put a first; b still wins, as the index is compared before
                 // them for objects of one node.
                 f.objects[0].materialSortKey = 1, f.objects[1].materialSortKey = 2;
             },
             -1},
            {"first pass", [](OrderFixture& f) { f.entries[1].passFlags = kPassFirstOfObject; }, -1},
            {"static batch first", [](OrderFixture& f) { f.nodes[1].staticBatchSubMeshCount = 1; }, -1},
            {"lightmap indices", [](OrderFixture& f) { f.nodes[0].lightmapIndices = 1, f.nodes[1].lightmapIndices = 0; }, -1},
            {"shader instance ID", [=](OrderFixture& f) { f.objects[0].shader = high, f.objects[1].shader = low; }, -1},
            {"material key", [](OrderFixture& f) { f.objects[0].materialSortKey = 3; }, -1},
            {"pass index", [](OrderFixture& f) { f.entries[0].passFlags = 1; }, -1},
            {"instancing key does not count", [](OrderFixture& f) { f.objects[1].instancingKey = 7; }, 1},
        },
        &ForwardTransparentItemLess);
}

TEST_F(RenderItemOrderTest, MotionVectorDepthAndReplacementOrders)
{
    RenderObject objects[2];
    RenderNodeSortKeys nodes[2];
    objects[1].nodeIndex = 1;
    // Distance sorting is off here, as the last value says.
    const RenderItemSortContext context{objects, RenderNodeSortView(nodes), false};
    MotionVectorItem a, b;
    a.materialPass.objectIndex = 0;
    b.materialPass.objectIndex = 1;
    // Captures by reference, so each call sees the keys as changed so far; results read as in
    // OrderFixture::Order.
    auto order = [&] { return MotionVectorItemLess(context, a, b) ? 1 : MotionVectorItemLess(context, b, a) ? -1 : 0; };
    EXPECT_EQ(order(), 1);
    objects[0].sortDistance = -1.0f;  // nearer, but in a bucket of its own
    objects[1].sortDistance = 4.0f;
    // -1.0f has the bits 0xBF800000, and the bucket matches their top byte. By the same reading
    // 4.0f falls in 0x40, and so do 2.0f and 3.0f, which leaves the last two to be ordered by
    // exact distance.
    EXPECT_EQ(SortDistanceBucket(-1.0f), 0xBFu);
    EXPECT_EQ(order(), -1);
    objects[1].sortDistance = 2.0f;
    objects[0].sortDistance = 3.0f;  // one bucket: nearer (larger) first
    EXPECT_EQ(order(), 1);
    // a is still the nearer one at 3 against 2, so the instancing key must come before the exact
    // distance.
    objects[1].instancingKey = 1;
    EXPECT_EQ(order(), -1);
    // The queue outranks both: b keeps its larger instancing key but moves behind a.
    objects[1].queue = 1;
    EXPECT_EQ(order(), 1);

    // Depth items: key, then material index, and nothing else.
    DepthPassItem d1{10, 0, 0, nullptr, 2}, d2{10, 5, 1, nullptr, 1}, d3{9, 0, 0, nullptr, 9};
    // Key 9 goes before 10 although d3 has the larger material index.
    EXPECT_TRUE(DepthPassItemLess(d3, d1));
    EXPECT_TRUE(DepthPassItemLess(d2, d1));
    // With key and material index equal, the fields that still differ must not decide, so neither
    // item is less.
    d2.materialIndex = 2;
    EXPECT_FALSE(DepthPassItemLess(d1, d2) || DepthPassItemLess(d2, d1));

    // Replacement items: sorting key, sort key, then batch order descending.
    ReplacementPassItem r1, r2;
    // r1 has the larger sort key but the smaller sorting key, and the sorting key is compared
    // first.
    r1.sortingKey = 1, r2.sortingKey = 2, r1.sortKey = 9;
    EXPECT_TRUE(ReplacementPassItemLess(r1, r2));
    r2.sortingKey = 1, r2.sortKey = 8;
    EXPECT_TRUE(ReplacementPassItemLess(r2, r1));
    r2.sortKey = 9, r2.batchOrder = 3;
    EXPECT_TRUE(ReplacementPassItemLess(r2, r1));
}

TEST_F(RenderItemOrderTest, NodeSortKeysAreReadThroughTheNodeRecordsStride)
{
    // The fields around the keys make a node larger than its keys, so stepping by the size of the
    // keys alone would miss the next node's.
    struct Node
    {
        float before[5];
        RenderNodeSortKeys keys;
        int after;
    } nodes[3] = {};
    nodes[2].keys.batchOrder = 9;
    const RenderNodeSortView view(&nodes[0].keys, sizeof(Node));
    // Comparing addresses shows that the view refers to the node's own keys and holds no copy.
    EXPECT_EQ(&view[2], &nodes[2].keys);
    EXPECT_EQ(view[2].batchOrder, 9);
}

TEST_F(RenderItemOrderTest, SortJobsOrderTheirRangeAndFreeTheirRecord)
{
    orvan::test::JobSystemScope jobs;
    // A fixed seed makes a failing run repeatable.
    std::mt19937 random(5);
    std::vector<RenderObject> objects(500);
    std::vector<RenderNodeSortKeys> nodes(500);
    std::vector<ForwardPassEntry> entries(500);
    for (int i = 0; i < 500; ++i)
    {
        objects[static_cast<size_t>(i)].nodeIndex = i;
        // Small value ranges for 500 objects force many ties, so the comparison often has to go on
        // to its later keys.
        objects[static_cast<size_t>(i)].queue = static_cast<int16_t>(2000 + random() % 3);
        objects[static_cast<size_t>(i)].materialSortKey = static_cast<uint32_t>(random() % 7);
        objects[static_cast<size_t>(i)].sortDistance = -static_cast<float>(random() % 50);
        nodes[static_cast<size_t>(i)].staticBatchSubMeshCount = static_cast<uint16_t>(random() % 5 == 0);
        entries[static_cast<size_t>(i)] = {nullptr, i, static_cast<uint32_t>(random() % 2) * kPassFirstOfObject};
    }
    // Without the shuffle the entries would start in index order, which is already the order of
    // the final tie-break.
    std::shuffle(entries.begin(), entries.end(), random);
    // The context only points at the vectors, so they must stay unchanged and alive until both
    // jobs are synced.
    const RenderItemSortContext context{objects.data(), RenderNodeSortView(nodes.data()), true};
    std::vector<DepthPassItem> depth(300);
    for (DepthPassItem& item : depth)
        item = {random() % 20, 0, 0, nullptr, static_cast<int32_t>(random() % 4)};

    // Counts on all threads, because a sort record allocated here may be freed on a worker.
    orvan::test::AllocationCounter counter(orvan::test::CountedThreads::AllThreads);
    JobGroupHandle forward = ScheduleForwardOpaqueSort(entries.data(), entries.size(), context);
    // Handing over the first group's handle chains the depth sort to it.
    JobGroupHandle depthJob = ScheduleDepthPassSort(depth.data(), depth.size(), forward);
    SyncJobGroup(depthJob);
    SyncJobGroup(forward);
    // Meaningful only after both syncs; before them a record could still be in use.
    EXPECT_EQ(counter.LiveBlocks(kMemTempJobAlloc), 0);

    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                               [&](const ForwardPassEntry& a, const ForwardPassEntry& b) { return ForwardOpaqueItemLess(context, a, b); }));
    // 300 items share at most 20 * 4 = 80 combinations of key and material index, so equal
    // neighbours are certain and no strict check is possible here.
    EXPECT_TRUE(std::is_sorted(depth.begin(), depth.end(), &DepthPassItemLess));
    // The opaque order ends in the render-object index, so no two entries are equivalent.
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_TRUE(ForwardOpaqueItemLess(context, entries[i - 1], entries[i]));
}
}
