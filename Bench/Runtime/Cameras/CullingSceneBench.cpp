// Removing nodes at random handles of a 100,000-node culling scene (the last node moves into the
// hole in all three arrays), against swap-and-pop on std::vectors of the same records; and the
// visible-list post-processing against a serial loop.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Jobs/JobSystem.h"

namespace
{
// Holds two benchmarks that share one scene size. The first removes nodes by handle from a culling
// scene and from three parallel vectors, then refills both, so that one prepared handle list stays
// valid for every pass. The second puts every node in a visible list and collects the renderers
// that want a callback, once through jobs and once in a loop. Only the second starts the job
// system, and it shuts it down after the timing.
constexpr int kSceneSize = 100000;
constexpr int kRemovals = 1000;

void BM_RemoveRendererAgainstSwapAndPop(benchmark::State& state)
{
    CullingScene scene;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    std::vector<uint8_t> visibility;
    for (int i = 0; i < kSceneSize; ++i)
    {
        scene.AddNode(nullptr, 0);
        nodes.push_back(SceneNode());
        bounds.push_back(AABB());
        visibility.push_back(0);
    }
    // Handles valid for each removal in turn: the scene shrinks by one per removal.
    std::mt19937 random(7);
    std::vector<int32_t> handles;
    // The last removal, i = 999, finds 99,001 nodes left, so its handle is at most 99,000. A
    // handle may occur twice: the slot is still in range and by then holds another node.
    for (int i = 0; i < kRemovals; ++i)
        handles.push_back(static_cast<int32_t>(random() % static_cast<uint32_t>(kSceneSize - i)));
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            for (int32_t handle : handles)
                benchmark::DoNotOptimize(scene.RemoveRenderer(handle));
            // Brings the scene back to kSceneSize nodes. Without this the next pass would start
            // 1,000 nodes short and some handles could lie past the end. The refill is timed on
            // both sides.
            for (int i = 0; i < kRemovals; ++i)
                scene.AddNode(nullptr, 0);
        },
        [&] {
            for (int32_t handle : handles)
            {
                const size_t hole = static_cast<size_t>(handle);
                // The last entry is copied into the hole before it is popped. With five nodes,
                // removing handle 1 moves node 4 to slot 1 and leaves four. If the hole is the
                // last slot, the entry is copied onto itself and then popped. All three vectors
                // take the same step, so an index keeps naming one node in each.
                nodes[hole] = nodes.back();
                bounds[hole] = bounds.back();
                visibility[hole] = visibility.back();
                nodes.pop_back();
                bounds.pop_back();
                visibility.pop_back();
                benchmark::DoNotOptimize(nodes.data());
            }
            for (int i = 0; i < kRemovals; ++i)
            {
                nodes.push_back(SceneNode());
                bounds.push_back(AABB());
                visibility.push_back(0);
            }
        });
}
BENCHMARK(BM_RemoveRendererAgainstSwapAndPop);
}

// The visible-list post-processing in jobs (at least 500 entries each) for 100,000 visible nodes,
// one in ten wanting the will-render-object callback, against a serial loop of the same tests.
namespace
{
// Constructed as a mesh renderer, so the serial loop's type test matches every node here. If a
// callback were registered for that type, all 100,000 renderers would be listed and not just one
// in ten.
struct ListedRenderer final : BaseRenderer
{
    ListedRenderer() : BaseRenderer(kRendererMesh) {}
    uint32_t BuildRenderNode(RenderNode*, const RenderNodePrepareContext&) override { return kNoRenderNode; }
    int32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    int32_t GetMaterialID(int32_t) const override { return 0; }
};

void BM_VisibleRendererListsAgainstSerialLoop(benchmark::State& state)
{
    InitializeJobSystem();
    // The nodes keep pointers to these elements, so the vector must not be resized once the nodes
    // are filled.
    std::vector<ListedRenderer> renderers(kSceneSize);
    std::vector<SceneNode> nodes(kSceneSize);
    for (int i = 0; i < kSceneSize; ++i)
    {
        nodes[static_cast<size_t>(i)].renderer = &renderers[static_cast<size_t>(i)];
        if (i % 10 == 0)
            nodes[static_cast<size_t>(i)].flagsWord |= kNodeWantsWillRenderObject;
    }
    CullResults results;
    CreateIndexList(results.visibleNodes[1], kSceneSize);
    // Entry i names node i, so the whole scene counts as visible. The size is set by hand because
    // the entries are written directly into the index array.
    for (int i = 0; i < kSceneSize; ++i)
        results.visibleNodes[1].indices[i] = i;
    results.visibleNodes[1].size = kSceneSize;
    // The indices in visible list 1 refer to this node array, so the list and its source have to
    // use the same slot.
    results.visibleNodeSources[1] = nodes.data();
    std::vector<BaseRenderer*> serial;
    // Room for every renderer up front, so push_back never reallocates inside the timed loop.
    serial.reserve(kSceneSize);
    // Read once before timing, so the loop tests a local bool and not the callback array for each
    // node.
    const bool typeHasCallbacks = GetGlobalCallbacks().rendererTypeCallbacks[kRendererMesh].GetCount() != 0;
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            results.willRenderObject.clear();
            ScheduleVisibleRendererLists(results);
            // The list may be read only after this wait, since the jobs could still be filling it.
            SyncJobGroup(results.visibleRendererListsJob);
            benchmark::DoNotOptimize(results.willRenderObject.data());
        },
        [&] {
            serial.clear();
            const IndexList& list = results.visibleNodes[1];
            for (int32_t k = 0; k < list.size; ++k)
            {
                const SceneNode& node = nodes[static_cast<size_t>(list.indices[k])];
                if (node.IsDisabled())
                    continue;
                // With no mesh callbacks registered only the node flag decides, and nodes 0, 10,
                // 20 and so on up to 99,990 are listed: 10,000 entries in order.
                if ((node.flagsWord & kNodeWantsWillRenderObject) != 0 || (typeHasCallbacks && node.renderer->GetRendererType() == kRendererMesh))
                    serial.push_back(node.renderer);
            }
            benchmark::DoNotOptimize(serial.data());
        });
    ShutdownJobSystem();
    DestroyJobSystem();
}
BENCHMARK(BM_VisibleRendererListsAgainstSerialLoop)->UseRealTime();
}
