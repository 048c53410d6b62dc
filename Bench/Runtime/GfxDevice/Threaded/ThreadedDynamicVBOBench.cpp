// Dynamic geometry through the client: a chunk acquired, written, submitted and drawn with a
// worker rebuilding it on a null device, against the same chunk on the null device's own
// DynamicVBO (bytes/s of vertex and index data).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr uint32_t kStride = 24;

void RoundTripChunk(GfxDevice& device, uint32_t vertices, const std::vector<uint8_t>& vertexBytes, const std::vector<uint8_t>& indexBytes)
{
    DynamicVBO& vbo = device.EnsureDynamicVBO();
    ChunkPointers chunk;
    const uint32_t indices = vertices / 2 * 3;
    if (!vbo.AcquireChunk(kStride, vertices, 2, indices, PrimTriangleList, chunk))
        return;
    std::memcpy(chunk.vertices, vertexBytes.data(), vertexBytes.size());
    std::memcpy(chunk.indices, indexBytes.data(), indexBytes.size());
    vbo.SubmitChunk(vertices, indices);
    vbo.DrawSubmittedChunk(nullptr);
}

void Run(benchmark::State& state, GfxDevice& device, GfxDevice& drainer)
{
    const uint32_t vertices = static_cast<uint32_t>(state.range(0));
    const std::vector<uint8_t> vertexBytes(size_t(vertices) * kStride, 7);
    const std::vector<uint8_t> indexBytes(size_t(vertices / 2 * 3) * 2, 1);
    for (auto _ : state)
    {
        RoundTripChunk(device, vertices, vertexBytes, indexBytes);
        // Geometry buffers are recycled per frame; one chunk stands for one frame here.
        device.EnsureDynamicVBO().ResetThreadBuffers();
    }
    drainer.DrainGpuWork();
    state.SetBytesProcessed(state.iterations() * int64_t(vertexBytes.size() + indexBytes.size()));
}

void BM_DirectDynamicVBOChunk(benchmark::State& state)
{
    NullGfxDevice device;
    Run(state, device, device);
}
BENCHMARK(BM_DirectDynamicVBOChunk)->Arg(256)->Arg(16384)->UseRealTime();

void BM_ClientDynamicVBOChunkRoundTrip(benchmark::State& state)
{
    NullGfxDevice device;
    SetBackendDeviceOwnerThread(GetCurrentThreadID());
    GfxDeviceClient client(kMemGfxDevice, true, false, GfxDeviceClient::kDefaultCommandStreamSize);
    client.AdoptRealDevice(&device);
    client.GetWorker()->LaunchWorkerThread();
    Run(state, client, client);
}
BENCHMARK(BM_ClientDynamicVBOChunkRoundTrip)->Arg(256)->Arg(16384)->UseRealTime();
}
