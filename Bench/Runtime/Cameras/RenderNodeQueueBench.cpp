// Building a queue of 10,000 one-node renderers through the build jobs and the merge
// (PrepareRenderNodes + IntegrateRenderNodes), against a serial loop calling the same per-type
// build function over all entries.
#include <benchmark/benchmark.h>

#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Jobs/JobSystem.h"

namespace
{
// Times the job path that builds a render-node queue against one direct call of the same build
// function. The renderer type is registered with a callback that makes one node per entry; the job
// path gets an index list and a node array, while the baseline fills in a build context by hand.
// Each pass, on either side, constructs and destroys its own queue, so that cost is in both times.
// The callbacks are registered before the timing and cleared after it.
constexpr int kCount = 10000;
// Used for the renderers' type as well as for registering the callbacks. The two must agree for
// these renderers to be built by BuildOneNodeEach.
constexpr int32_t kBenchType = 14;

struct OneNodeRenderer final : BaseRenderer
{
    OneNodeRenderer() : BaseRenderer(static_cast<RendererType>(kBenchType)) {}
    uint32_t BuildRenderNode(RenderNode* nodes, const RenderNodePrepareContext& context) override
    {
        InitRenderNodeFromRenderer(*this, nodes[context.nodeIndex], context.lodFade);
        return context.nodeIndex;
    }
    int32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    int32_t GetMaterialID(int32_t) const override { return 0; }
};

// The per-type build: the common fill, one node per entry.
void BuildOneNodeEach(RenderNodeBuildContext& context)
{
    for (; context.position < context.end; ++context.position)
    {
        RenderNode* node = AcquireRenderNodes(context, 1);
        // No node was available, so the function stops with position still on this entry and
        // writeCursor unchanged; neither counts an entry that wasn't built.
        if (node == nullptr)
            return;
        InitRenderNodeFromRenderer(*context.CurrentNode().renderer, *node, 0.0f);
        // Advances by one for the one node acquired, and only after that node has been filled.
        ++context.writeCursor;
    }
}

void BM_PrepareAndIntegrateAgainstSerialBuild(benchmark::State& state)
{
    InitializeJobSystem();
    RegisterRenderNodeTypeCallbacks(kBenchType, &BuildOneNodeEach, &BuildOneNodeEach);
    std::vector<OneNodeRenderer> renderers(kCount);
    std::vector<SceneNode> nodes(kCount);
    std::vector<int32_t> positions(kCount);
    for (int i = 0; i < kCount; ++i)
    {
        nodes[static_cast<size_t>(i)].renderer = &renderers[static_cast<size_t>(i)];
        positions[static_cast<size_t>(i)] = i;
    }
    // The list starts full, with size and capacity both kCount, and its entries name nodes 0 to
    // 9,999 in order.
    IndexList list(positions.data(), kCount, kCount);
    RenderNodeBuildInput input;
    input.lists[1].list = &list;
    input.lists[1].nodes = nodes.data();
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            RenderNodeQueue queue(kMemTempJobAlloc);
            // IntegrateRenderNodes takes the result of PrepareRenderNodes, so the merge can't be
            // called before the build was started. The nodes are read only after it returns.
            IntegrateRenderNodes(PrepareRenderNodes(queue, input));
            benchmark::DoNotOptimize(queue.GetNodes());
        },
        [&] {
            RenderNodeQueue queue(kMemTempJobAlloc);
            // One node per entry means exactly kCount nodes. The count set here, the end of the
            // range and the write limit must agree, or the build would stop early or run past the
            // room made for it.
            queue.SetNodeCount(kCount);
            RenderNodeBuildContext context;
            context.queue = &queue;
            context.indices = positions.data();
            context.nodes = nodes.data();
            context.end = kCount;
            context.writeLimit = kCount;
            BuildOneNodeEach(context);
            benchmark::DoNotOptimize(queue.GetNodes());
        });
    // Clears the entry so that this type no longer refers to the build function once the benchmark
    // is over.
    RegisterRenderNodeTypeCallbacks(kBenchType, nullptr, nullptr);
    ShutdownJobSystem();
    DestroyJobSystem();
}
BENCHMARK(BM_PrepareAndIntegrateAgainstSerialBuild)->UseRealTime();
}
