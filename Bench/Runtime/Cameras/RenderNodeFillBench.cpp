// The common render-node fill (transform and settings, the shared sheet, one material entry
// from the paged buffer) for 10,000 renderers, against a memcpy of the same node bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Cameras/RenderNode.h"

namespace
{
// Times how long renderers take to fill their render nodes, with a plain copy of the finished node
// array as the baseline. Each renderer writes the node that context.nodeIndex selects and takes
// extra storage from a paged buffer shared by all of them. Every fill pass first hands the pages
// back and initializes the buffer again, so storage doesn't pile up from pass to pass.
struct FillRenderer final : BaseRenderer
{
    FillRenderer() : BaseRenderer(kRendererMesh) {}
    uint32_t BuildRenderNode(RenderNode* nodes, const RenderNodePrepareContext& context) override
    {
        RenderNode& node = nodes[context.nodeIndex];
        InitRenderNodeFromRenderer(*this, node, context.lodFade);
        // One sheet entry that is null: the call is made with a count of 1, but there is no sheet
        // to attach.
        ShaderPropertySheet* none = nullptr;
        SetRenderNodePropertySheets(&none, 1, *context.buffer, node);
        SetRenderNodeMaterials(*this, *context.buffer, node);
        return context.nodeIndex;
    }
    int32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 1; }
    int32_t GetMaterialID(int32_t) const override { return 0; }
};

void BM_RenderNodeFillAgainstMemcpy(benchmark::State& state)
{
    constexpr int kCount = 10000;
    std::vector<FillRenderer> renderers(kCount);
    std::vector<RenderNode> nodes(kCount), copies(kCount);
    PageAllocator pages;
    pages.Initialize("RenderNodeFillBench", kMemTempAlloc);
    PagedLinearBuffer buffer;
    buffer.Reset();
    buffer.Initialize(pages);
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            // The pages go back first, then the buffer is set up on the allocator again; otherwise
            // it could go on writing into pages already released.
            pages.ReleaseAll();
            buffer.Initialize(pages);
            RenderNodePrepareContext context;
            context.buffer = &buffer;
            for (int i = 0; i < kCount; ++i)
            {
                // Without a new index for each renderer they would all overwrite the same node.
                context.nodeIndex = static_cast<uint32_t>(i);
                renderers[static_cast<size_t>(i)].BuildRenderNode(nodes.data(), context);
            }
            benchmark::DoNotOptimize(nodes.data());
        },
        [&] {
            // Copies raw bytes, so pointers inside the copies refer to the same data as the
            // originals. The cast to void* marks the overwrite of class objects as intended.
            std::memcpy(static_cast<void*>(copies.data()), nodes.data(), sizeof(RenderNode) * kCount);
            benchmark::DoNotOptimize(copies.data());
        });
    pages.ReleaseAll();
}
BENCHMARK(BM_RenderNodeFillAgainstMemcpy);
}
