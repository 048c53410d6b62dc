/*
 * Builds render nodes from small scenes of test renderers and checks how many come out, in which
 * order and what they still hold. PrepareRenderNodes reserves the slots and returns a record;
 * IntegrateRenderNodes takes that record, closes gaps between the jobs' output, runs the builds
 * left to the main thread and then the providers. The callbacks that the tests register mark the
 * nodes through typeWordA, mostly with the entry's list index, so comparing it with the slot
 * number shows where a node came from. Registrations and the counters beginning with s_ are shared
 * between tests, so a test sets or restores what it relies on.
 */
#include "Runtime/Cameras/RenderNodeQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Runtime/Cameras/RenderNodePreparation.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Cameras/FakeRenderNodeMaterials.h"
#include "Tests/Support/Cameras/TestRenderer.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/Objects/GameObjectTestFixture.h"

namespace
{
// Types of the tests' own: one that builds one node per entry in jobs, one that writes two nodes
// per entry on the main thread only.
constexpr int32_t kOneNodeType = 14;
constexpr int32_t kTwoNodeType = 15;

void WriteOne(RenderNodeBuildContext& context, const SceneNode& sceneNode)
{
    // Acquiring does not move writeCursor; the increment at the end does. A null result therefore
    // leaves the cursor where it was.
    RenderNode* node = AcquireRenderNodes(context, 1);
    if (node == nullptr)
        return;
    node->renderer = sceneNode.renderer;
    // The entry's list index, not its slot: after a gap or a merge the two differ, and the tests
    // read that difference.
    node->typeWordA = static_cast<uint32_t>(context.indices[context.position]);
    ++context.writeCursor;
}

// When set, entry 7 writes nothing in jobs: a gap the merge must close.
bool s_SkipSevenInJobs = false;

// Handles one run of entries of equal renderer type. At the first entry of another type it returns
// with position still on that entry, so the run can go on under that type's own function.
void OneNodeBuild(RenderNodeBuildContext& context)
{
    const BaseRenderer* first = context.CurrentNode().renderer;
    for (; context.position < context.end; ++context.position)
    {
        const SceneNode& sceneNode = context.CurrentNode();
        if ((sceneNode.renderer->GetRendererData().flags & kRendererTypeMask) != (first->GetRendererData().flags & kRendererTypeMask))
            return;
        // Compares the index stored in the list, not the position within the job. The continue
        // still advances position, while writeCursor stays, so the job ends one node short.
        if (s_SkipSevenInJobs && context.indices[context.position] == 7 && !context.mainThread)
            continue;
        WriteOne(context, sceneNode);
    }
}

// Job half of the two-node type: it writes nothing and passes the entry to the main thread. It has
// to step position itself, or the same entry would come up again.
void DeferAll(RenderNodeBuildContext& context)
{
    DeferRenderNode(context);
    ++context.position;
}

// The sprite-mask case: two nodes for one entry, beyond the room the queue reserved.
void TwoNodesMainThread(RenderNodeBuildContext& context)
{
    // Both nodes are asked for in one call, so they are adjacent and any growth happens before the
    // pointer is used.
    RenderNode* nodes = AcquireRenderNodes(context, 2);
    ASSERT_NE(nodes, nullptr);
    nodes[0].typeWordA = 1;
    nodes[1].typeWordA = 2;
    context.writeCursor += 2;
    ++context.position;
}

// Keeps the scene as parallel vectors in which index i of renderers, nodes and bounds means the
// same renderer. Input hands out raw pointers into them, so the vectors must not change between
// Input and the end of the integration.
class RenderNodeQueueTest : public GameObjectTestFixture
{
protected:
    void SetUp() override
    {
        GameObjectTestFixture::SetUp();
        // The main-thread function comes first and the job function second. The one-node type uses
        // the same function for both; the two-node type defers in jobs.
        RegisterRenderNodeTypeCallbacks(kOneNodeType, &OneNodeBuild, &OneNodeBuild);
        RegisterRenderNodeTypeCallbacks(kTwoNodeType, &TwoNodesMainThread, &DeferAll);
    }
    void TearDown() override
    {
        // The registry outlives the fixture, so both types are emptied again before another test
        // runs.
        RegisterRenderNodeTypeCallbacks(kOneNodeType, nullptr, nullptr);
        RegisterRenderNodeTypeCallbacks(kTwoNodeType, nullptr, nullptr);
        // Nodes point at their renderers, so the queue is emptied while those still exist.
        queue.Clear();
        for (TestRenderer* r : renderers)
            DeleteObject(r);
        GameObjectTestFixture::TearDown();
    }
    // n renderers of the type, listed in order as visible list 1.
    void MakeScene(int n, int32_t type)
    {
        for (int i = 0; i < n; ++i)
        {
            TestRenderer* r = CreateObject<TestRenderer>();
            r->SetMaterialCount(0);
            // A negative type leaves the renderer's own type bits alone; otherwise just the type
            // bits are replaced and the other flags stay.
            if (type >= 0)
                r->GetRendererData().flags = (r->GetRendererData().flags & ~kRendererTypeMask) | static_cast<uint32_t>(type);
            renderers.push_back(r);
            SceneNode node;
            node.renderer = r;
            nodes.push_back(node);
            bounds.push_back(AABB());
            // i restarts at 0 on every call, so a test that calls this twice without clearing has
            // to renumber positions and rebuild the list.
            positions.push_back(i);
        }
        // Taken after the loop, because push_back may move the storage that the list points to.
        list = IndexList(positions.data(), n, n);
    }
    RenderNodeBuildInput Input(int32_t workers = 1)
    {
        RenderNodeBuildInput input;
        input.lists[1].list = &list;
        input.lists[1].nodes = nodes.data();
        input.lists[1].bounds = bounds.data();
        // A fixed worker count makes the split into jobs the same on every machine; the expected
        // slot numbers depend on it.
        input.workerCountOverride = workers;
        return input;
    }

    // Declared before the queue, so it is destroyed after it.
    orvan::test::JobSystemScope jobs;
    std::vector<TestRenderer*> renderers;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    std::vector<int32_t> positions;
    IndexList list;
    RenderNodeQueue queue{kMemTempJobAlloc};
};

TEST(RenderNodeMerge, GapsTakeTheTailOfTheLastLaterJobInReverse)
{
    std::vector<RenderNode> nodes(256);
    for (uint32_t i = 0; i < 256; ++i)
        nodes[i].typeWordA = i;
    // Pairs of first slot and nodes written. The first job filled 100 of its 128 slots and the
    // second all 128, so slots 100 to 127 are the gap.
    IndexRange ranges[2] = {{0, 100}, {128, 128}};
    const int64_t sizes[2] = {128, 128};
    // 100 + 128 = 228 nodes remain. The 28 gap slots take nodes 255 down to 228: slot 100 gets 255
    // and slot 127 gets 228.
    EXPECT_EQ(MergeRenderNodeRanges(nodes.data(), ranges, sizes, 2), 228);
    for (uint32_t slot = 100; slot < 128; ++slot)
        EXPECT_EQ(nodes[slot].typeWordA, 255 - (slot - 100)) << slot;
    EXPECT_EQ(nodes[99].typeWordA, 99u);
    EXPECT_EQ(nodes[128].typeWordA, 128u);

    // A job that wrote nothing takes everything from the later ones; none left: prepared 0.
    IndexRange empty[3] = {{0, 0}, {10, 0}, {20, 0}};
    const int64_t tens[3] = {10, 10, 10};
    EXPECT_EQ(MergeRenderNodeRanges(nodes.data(), empty, tens, 3), 0);
}

TEST_F(RenderNodeQueueTest, OneNodePerEntryInThreeJobsKeepsTheListOrder)
{
    MakeScene(300, kOneNodeType);
    // Three jobs with one worker (2 x 1 + 2 = 4 allowed, 300 / 128 rounded up = 3).
    BlockRange ranges[kMaxBatchJobCount];
    // Guards the premise of the test: with a single job the order would hold without any merge.
    ASSERT_EQ(SplitIntoBlockRanges(ranges, 300, kMinRenderNodesPerJob, 1), 3);
    s_SkipSevenInJobs = false;
    RenderNodeBuildRecord* build = PrepareRenderNodes(queue, Input());
    ASSERT_NE(build, nullptr);
    // Before the integration this is the reserved count, one slot per entry, and says nothing yet
    // about nodes written.
    EXPECT_EQ(queue.GetNodeCount(), 300u);
    EXPECT_FALSE(IntegrateRenderNodes(build));
    ASSERT_EQ(queue.GetNodeCount(), 300u);
    for (uint32_t i = 0; i < 300; ++i)
        ASSERT_EQ(queue.GetNode(i).typeWordA, i);
}

TEST_F(RenderNodeQueueTest, AGapIsClosedFromTheTailOfTheLastJob)
{
    MakeScene(300, kOneNodeType);
    // Set before the jobs are scheduled and reset once the integration is done, since the jobs
    // read it in between.
    s_SkipSevenInJobs = true;
    // Jobs of 100: the first writes 99 and the gap at its end takes the last job's last node.
    EXPECT_TRUE(IntegrateRenderNodes(PrepareRenderNodes(queue, Input())));
    s_SkipSevenInJobs = false;
    ASSERT_EQ(queue.GetNodeCount(), 299u);
    EXPECT_EQ(queue.preparedNodeCount, 299);
    EXPECT_EQ(queue.GetNode(6).typeWordA, 6u);
    // Inside a job the nodes stay packed: entry 8 moves down to slot 7 and entry 99 to slot 98.
    // That leaves slot 99 free for node 299, the tail of the last job.
    EXPECT_EQ(queue.GetNode(7).typeWordA, 8u);
    EXPECT_EQ(queue.GetNode(98).typeWordA, 99u);
    EXPECT_EQ(queue.GetNode(99).typeWordA, 299u);
    EXPECT_EQ(queue.GetNode(100).typeWordA, 100u);
    EXPECT_EQ(queue.GetNode(298).typeWordA, 298u);
}

TEST_F(RenderNodeQueueTest, RenderersWithoutAJobFunctionAreBuiltOnTheMainThreadAndDisabledOnesNotAtAll)
{
    // The test renderer's own type registers nothing: every entry is deferred.
    MakeScene(5, -1);
    nodes[2].flagsWord |= kNodeDisabled;
    FakeRenderNodeMaterials materials;
    // True here: five slots were reserved and four nodes came out.
    EXPECT_TRUE(IntegrateRenderNodes(PrepareRenderNodes(queue, Input())));
    ASSERT_EQ(queue.GetNodeCount(), 4u);
    // Entry 2 is the disabled one; the deferred entries keep their list order.
    const size_t expected[] = {0, 1, 3, 4};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(queue.GetNode(i).renderer, static_cast<BaseRenderer*>(renderers[expected[i]])) << i;
        EXPECT_EQ(queue.GetNode(i).instanceID, renderers[expected[i]]->GetInstanceID()) << i;
    }
}

TEST_F(RenderNodeQueueTest, MainThreadBuildsThatWriteMoreThanTheirRoomGrowTheQueueFirst)
{
    // Three entries reserve three slots, but the main-thread function writes six nodes, so the
    // queue has to grow during the integration.
    MakeScene(3, kTwoNodeType);
    EXPECT_TRUE(IntegrateRenderNodes(PrepareRenderNodes(queue, Input())));
    ASSERT_EQ(queue.GetNodeCount(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(queue.GetNode(i).typeWordA, 1u + i % 2) << i;
}

TEST_F(RenderNodeQueueTest, NothingToBuildGivesNoRecordAndIntegrateLeavesTheQueue)
{
    // No scene was made, so the list is empty and there is no record. Integrating null has to be
    // harmless, because callers pass the result straight on.
    EXPECT_EQ(PrepareRenderNodes(queue, Input()), nullptr);
    EXPECT_FALSE(IntegrateRenderNodes(nullptr));
    EXPECT_EQ(queue.GetNodeCount(), 0u);
}

struct CountingProvider
{
    int appended = 0;
    static int32_t Count(void*) { return 2; }
    // count is the number of nodes already in the queue and thus the first free slot. The return
    // value is the new total.
    static int32_t Append(RenderNodeQueue& queue, int32_t count, const void*, const LightProbeContext*, PagedLinearBuffer&, void* user)
    {
        // Grow first: the references taken below must point into the final storage.
        queue.EnsureNodeCount(static_cast<size_t>(count + 2));
        queue.GetNode(static_cast<size_t>(count)).typeWordA = 1000;
        queue.GetNode(static_cast<size_t>(count + 1)).typeWordA = 1001;
        static_cast<CountingProvider*>(user)->appended += 2;
        return count + 2;
    }
};

TEST_F(RenderNodeQueueTest, ProvidersAppendAfterTheVisibleRenderers)
{
    MakeScene(4, kOneNodeType);
    CountingProvider counting;
    RenderNodeProvider provider{&CountingProvider::Count, &CountingProvider::Append, &counting};
    RenderNodeBuildInput input = Input();
    // Announcing the two nodes up front makes the reserved count 4 + 2 = 6, so Append finds its
    // room ready.
    input.extraNodeCount = CountingProvider::Count(nullptr);
    // Every entry and both extra nodes written: the count equals the capacity prepared.
    EXPECT_FALSE(IntegrateRenderNodes(PrepareRenderNodes(queue, input), &provider, 1));
    ASSERT_EQ(queue.GetNodeCount(), 6u);
    EXPECT_EQ(queue.GetNode(4).typeWordA, 1000u);
    EXPECT_EQ(queue.GetNode(5).typeWordA, 1001u);
    EXPECT_EQ(queue.preparedNodeCount, 6);
}

int s_CleanupCalls = 0;
void CountCleanup(RenderNodeQueue&, uint32_t)
{
    ++s_CleanupCalls;
}

TEST_F(RenderNodeQueueTest, DestroyingCallsEachCleanupOnceAndDropsEveryReference)
{
    FakeRenderNodeMaterials materials;
    materials.materials[5] = {2000, true, 0};
    MakeScene(200, -1);
    for (TestRenderer* r : renderers)
    {
        r->SetMaterialCount(2);
        r->SetMaterialID(5, 0);
        r->SetMaterialID(5, 1);
    }
    s_CleanupCalls = 0;
    {
        // The inner scope ends the queue's life before the counters are checked; its destructor is
        // what is being tested.
        RenderNodeQueue local(kMemTempJobAlloc);
        IntegrateRenderNodes(PrepareRenderNodes(local, Input()));
        ASSERT_EQ(local.GetNodeCount(), 200u);
        // 200 renderers with two slots each, all using material 5, give 400 references.
        EXPECT_EQ(materials.materials[5].references, 400);
        for (size_t i = 0; i < local.GetNodeCount(); ++i)
            local.GetNode(i).cleanup = &CountCleanup;
    }
    EXPECT_EQ(s_CleanupCalls, 200);
    EXPECT_EQ(materials.TotalReferences(), 0);
}

TEST_F(RenderNodeQueueTest, CleanupWaitsForTheJobsThatStillReadTheNodes)
{
    std::atomic<bool> done{false};
    JobGroupHandle reader = ScheduleJob(
        [](void* user) {
            // The delay makes a cleanup that does not wait return while done is still false.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            static_cast<std::atomic<bool>*>(user)->store(true);
        },
        &done);
    AddRenderNodeQueueFence(queue, reader);
    RenderNodeQueueCleanup(queue);
    EXPECT_TRUE(done.load());
}

TEST_F(RenderNodeQueueTest, OnlyThePreSizeAndTheBlockAllocatorAllocate)
{
    // Under the queue's label one block, the pre-sized node array, whatever the node count; the
    // build record is one block more, under the job-temporary label.
    struct Counts
    {
        int queue, record;
    };
    auto allocationsFor = [this](int n) {
        // renderers is not cleared with the others: TearDown still has to delete the objects of
        // earlier rounds.
        nodes.clear();
        bounds.clear();
        positions.clear();
        MakeScene(n, kOneNodeType);
        RenderNodeQueue local(kMemRenderer);
        // Starts after the scene and the queue exist, so their own allocations are not counted.
        orvan::test::AllocationCounter counter;
        IntegrateRenderNodes(PrepareRenderNodes(local, Input(1)));
        return Counts{counter.Allocations(kMemRenderer), counter.Allocations(kMemTempJobAlloc)};
    };
    for (int n : {200, 2000})
    {
        const Counts counts = allocationsFor(n);
        EXPECT_EQ(counts.queue, 1) << n;
        EXPECT_EQ(counts.record, 1) << n;
    }
}

int s_ContextsMade = 0;
int s_ContextsDestroyed = 0;
void* s_SeenContext = nullptr;
// Its address serves as the context; nothing reads the value.
int s_ContextToken = 0;
void* MakeContext()
{
    ++s_ContextsMade;
    return &s_ContextToken;
}
void DestroyContext(void* context)
{
    EXPECT_EQ(context, &s_ContextToken);
    ++s_ContextsDestroyed;
}
void BuildSeeingContext(RenderNodeBuildContext& context)
{
    s_SeenContext = context.typeContext;
    OneNodeBuild(context);
}

TEST_F(RenderNodeQueueTest, ATypesJobContextLivesForOneBuildAndReachesItsFunctions)
{
    // Replaces the registration from SetUp for this test.
    RegisterRenderNodeTypeCallbacks(kOneNodeType, &BuildSeeingContext, &BuildSeeingContext, &MakeContext, &DestroyContext);
    s_ContextsMade = s_ContextsDestroyed = 0;
    s_SeenContext = nullptr;
    MakeScene(300, kOneNodeType);
    IntegrateRenderNodes(PrepareRenderNodes(queue, Input()));
    // One context for the whole build, although 300 entries run as three jobs.
    EXPECT_EQ(s_ContextsMade, 1);
    EXPECT_EQ(s_ContextsDestroyed, 1);
    EXPECT_EQ(s_SeenContext, &s_ContextToken);
    EXPECT_EQ(queue.GetNodeCount(), 300u);
}

TEST(RenderNodeLODFade, FadesComeFromTheGroupsSetAndStaleIndicesReadNothing)
{
    // Indexed by LOD group: the active level's bit and its fade. Group 2 has mask 0x2, so a node
    // with mask 0x1 shares no bit with it and gets 0, while mask 0x2 gets 0.75.
    const uint8_t masks[3] = {0, 0x1, 0x2};
    const float fades[3] = {0.0f, 0.25f, 0.75f};
    const LODDataSet set{masks, fades, 3};
    const LODDataArray data{&set, 1};
    struct Case
    {
        uint32_t group, set;
        uint8_t mask;
        float fade;
    };
    const Case cases[] = {
        {0, 0, 0x1, 0.0f},   // no LOD group
        {1, 0, 0x0, 0.0f},   // empty LOD mask
        {1, 0, 0x1, 0.25f},  // the group's active level
        {2, 0, 0x1, 0.0f},   // another level than the active one
        {2, 0, 0x2, 0.75f},
        {7, 0, 0x1, 0.0f},   // a group past the set
        {1, 4, 0x1, 0.0f},   // a set past the array
    };
    for (const Case& c : cases)
    {
        SceneNode node;
        node.flagsWord = c.group;
        // The set index sits in the low bits below the mask. The occlusion bit is set in every
        // case to show that it disturbs neither.
        node.lodWord = (uint32_t(1) << kAllowOcclusionShift) | (uint32_t(c.mask) << kLODMaskShift) | c.set;
        EXPECT_EQ(ComputeRenderNodeLODFade(node, &data), c.fade) << c.group << " " << c.set;
    }
}
}

namespace two_node_preparation_tests
{
// A preparation type that makes two nodes per item, as sprite masks do.
constexpr uint32_t kPreparedPairType = 11;
const RenderNode* s_StorageAtBuild = nullptr;
bool s_StorageMoved = false;

void PreparePairsMainThread(RenderNodePreparationContext& context)
{
    for (; context.position < context.itemCount; ++context.position)
    {
        // Stops before writing half a pair and leaves position on the item that did not fit.
        if (context.nodeIndex + 2 > context.nodeCapacity)
            return;
        // Accumulates, so one move during any item stays visible to the test.
        s_StorageMoved |= context.nodes != s_StorageAtBuild;
        context.nodes[context.nodeIndex++].typeWordA = 1;
        context.nodes[context.nodeIndex++].typeWordA = 2;
    }
}

// Job half: it builds nothing and returns every item for the main thread.
void HandBackPairs(RenderNodePreparationContext& context)
{
    for (; context.position < context.itemCount; ++context.position)
        context.handedBack->push_back(context.position);
}
}

TEST_F(RenderNodeQueueTest, TwoNodeTypesGetBothSlotsReservedSoTheBuildNeverMovesTheNodes)
{
    using namespace two_node_preparation_tests;
    ASSERT_TRUE(RegisterRenderNodePreparation(kPreparedPairType, &PreparePairsMainThread, &HandBackPairs, nullptr,
        kRenderNodePreparationTwoNodesPerItem));
    MakeScene(2, kOneNodeType);
    MakeScene(3, int32_t(kPreparedPairType));
    // MakeScene lists only its last call's renderers: list all five.
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] = int32_t(i);
    list = IndexList(positions.data(), int32_t(positions.size()), int32_t(positions.size()));
    RenderNodeBuildRecord* build = PrepareRenderNodes(queue, Input(2));
    EXPECT_EQ(queue.GetNodeCount(), 2u + 3u * 2u) << "one slot per entry and a second one per pair item";
    // Read between the two steps: the preparation has sized the array, and the integration is
    // where the pairs get written.
    s_StorageAtBuild = queue.GetNodes();
    s_StorageMoved = false;
    EXPECT_FALSE(IntegrateRenderNodes(build)) << "the build filled exactly what was reserved";
    EXPECT_FALSE(s_StorageMoved);
    ASSERT_EQ(queue.GetNodeCount(), 8u);
    for (size_t i = 2; i < 8; ++i)
        EXPECT_EQ(queue.GetNode(i).typeWordA, 1u + (i % 2)) << i;
    // TearDown clears just the fixture's two types, so this one is removed here.
    UnregisterRenderNodePreparation(kPreparedPairType);
}
