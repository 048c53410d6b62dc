// Drawing 1,000 small meshes (24 vertices, 36 indices) of one pass: merged into world space by
// graphics jobs and drawn in a few calls, against the baseline of one draw per node. The draws
// counter is draw calls per batch.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/GfxDevice/MeshBatchDrawing.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Tests/Support/GfxDevice/FakeBatchMesh.h"

namespace
{
// Counts draws, which otherwise cost nothing; it releases every thread's geometry when it goes.
class CountingDevice : public NullGfxDevice
{
public:
    ~CountingDevice() override
    {
        CompleteAllGraphicsJobs(*this);
        ReleaseAllGeometryBuffersOf(*this);
        ReleaseSharedGeometry();
    }
    bool IsProgramStageBound(int) override { return false; }
    void DrawGeometry(GfxBuffer*, int, GfxBuffer* const*, const int*, int, const DrawRangeRecord*, int, VertexDeclaration*) override { ++draws; }
    int64_t draws = 0;
};

constexpr int kMeshes = 1000;

// The device the nodes' own draws go to.
GfxDevice* s_DrawDevice = nullptr;

void DrawOwnBuffers(const RenderNode* nodes, uint32_t index, int32_t, int32_t subMesh)
{
    const RenderNode& node = nodes[index];
    GfxDevice& device = *s_DrawDevice;
    MeshDrawBuffers buffers;
    node.mesh->PrepareMeshBuffers(orvan::test::FakeBatchMesh::kChannels, buffers);
    const BatchSubMesh& sub = node.mesh->GetSubMesh(subMesh);
    DrawRangeRecord range;
    range.indexCount = sub.indexCount;
    range.vertexCount = sub.vertexCount;
    device.DrawGeometryWithBufferStride(buffers.indexBuffer, buffers.vertexStreams, buffers.strides, buffers.streamCount, &range, 1, buffers.declaration);
}

void DrawMeshes(benchmark::State& state, bool dynamicBatching)
{
    CountingDevice device;
    orvan::test::FakeBatchMesh mesh(device, 24, {36});
    s_DrawDevice = &device;
    std::vector<RenderNode> nodes(kMeshes);
    std::vector<BatchItem> items(kMeshes);
    for (int i = 0; i < kMeshes; ++i)
    {
        nodes[size_t(i)].worldMatrix.SetIdentity();
        nodes[size_t(i)].worldMatrix.Get(0, 3) = float(i);
        nodes[size_t(i)].flags = kBatchRendererMesh;
        nodes[size_t(i)].mesh = &mesh;
        nodes[size_t(i)].prepareDraw = &DrawOwnBuffers;
        items[size_t(i)].node = uint32_t(i);
    }
    MeshBatch batch;
    batch.items = items.data();
    batch.count = kMeshes;
    batch.dynamicBatchingAllowed = dynamicBatching;
    for (auto _ : state)
    {
        BatchRenderNodeQueue queue(nodes.data());
        DrawMeshRendererBatch(device, queue, batch, orvan::test::FakeBatchMesh::kChannels);
        CompleteAllGraphicsJobs(device);
    }
    state.counters["draws"] = double(device.draws) / double(state.iterations());
}

void BM_MeshesDrawnPerNode(benchmark::State& state) { DrawMeshes(state, false); }
BENCHMARK(BM_MeshesDrawnPerNode);

void BM_MeshesDynamicallyBatched(benchmark::State& state) { DrawMeshes(state, true); }
BENCHMARK(BM_MeshesDynamicallyBatched);
}
