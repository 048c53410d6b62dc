// Frame geometry costs against their plain baselines, in the same run:
// - a per-thread geometry-buffer reservation plus BeginBufferWrite against a bump pointer in one
//   preallocated block (the cost of the bookkeeping, no lock, no allocation in steady state);
// - one frame of reservations and frame allocations, recycled at the sync point, which must
//   allocate nothing once the buffers exist;
// - dynamic batching of 1,000 small sprites (one quad each, transformed into one chunk and drawn)
//   against a memcpy of the same vertices into one buffer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Memory/AllocationObserver.h"
#include "Bench/Runtime/Core/ThreadAllocationCounter.h"

namespace
{
// A device whose draws cost nothing; it releases every thread's geometry when it goes.
class BenchDevice : public NullGfxDevice
{
public:
    ~BenchDevice() override
    {
        ReleaseAllGeometryBuffersOf(*this);
        ReleaseSharedGeometry();
    }
    bool IsProgramStageBound(int) override { return true; }
};

constexpr int kSprites = 1000;
constexpr int kSpriteVertexStride = 24; // position and a three-component texture coordinate
constexpr int kReservationBytes = 24 * 64;

void BM_BumpPointerReservation(benchmark::State& state)
{
    static std::vector<uint8_t> block(1 << 20);
    size_t offset = 0;
    for (auto _ : state)
    {
        if (offset + kReservationBytes > block.size())
            offset = 0;
        uint8_t* pointer = block.data() + offset;
        offset += kReservationBytes;
        benchmark::DoNotOptimize(pointer);
    }
}
BENCHMARK(BM_BumpPointerReservation)->Threads(1)->Threads(2)->Threads(4);

void BM_GeometryBufferReservation(benchmark::State& state)
{
    static BenchDevice* device = nullptr;
    if (state.thread_index() == 0)
        device = new BenchDevice();
    for (auto _ : state)
    {
        const GeometryBufferRef ref = ReserveThreadGeometryBuffer(*device, kGeometryTargetVertex, 64, 24);
        void* pointer = device->BeginBufferWrite(ref.buffer, GetGeometryBufferOffset(ref), kReservationBytes);
        benchmark::DoNotOptimize(pointer);
        device->FinishBufferWrite(ref.buffer, kReservationBytes);
    }
    if (state.thread_index() == 0)
    {
        delete device;
        device = nullptr;
    }
}
BENCHMARK(BM_GeometryBufferReservation)->Threads(1)->Threads(2)->Threads(4);

void BM_GeometryBufferFrame(benchmark::State& state)
{
    BenchDevice device;
    auto frame = [&] {
        for (int i = 0; i < 64; ++i)
        {
            const GeometryBufferRef ref = ReserveThreadGeometryBuffer(device, kGeometryTargetVertex, 64, 24);
            void* pointer = device.BeginBufferWrite(ref.buffer, GetGeometryBufferOffset(ref), kReservationBytes);
            benchmark::DoNotOptimize(pointer);
            device.FinishBufferWrite(ref.buffer, kReservationBytes);
        }
        const GeometryBufferRef frameBuffer = AllocateFrameGeometryBuffer(device, kGeometryTargetIndex, 4096);
        benchmark::DoNotOptimize(frameBuffer.buffer);
        // The sync point: frame allocations go back to their pool. Thread buffers keep appending
        // and rewind when full.
        RecycleFrameGeometryBuffers(device);
    };
    frame();
    frame();
    orvan::bench::ThreadAllocationCounter counter;
    SetAllocationObserver(&counter);
    for (int i = 0; i < 16; ++i)
        frame();
    SetAllocationObserver(nullptr);
    for (auto _ : state)
        frame();
    state.counters["allocations"] = counter.count.load();
    if (counter.count.load() != 0)
        state.SkipWithError("a frame after the first ones allocated");
}
BENCHMARK(BM_GeometryBufferFrame);

struct SpriteSource
{
    std::vector<float> vertices = std::vector<float>(size_t(kSprites) * 4 * 6, 1.0f);
    const uint16_t quad[4] = {0, 1, 2, 3};
};

void BM_SpriteVerticesMemcpy(benchmark::State& state)
{
    SpriteSource source;
    std::vector<uint8_t> destination(source.vertices.size() * sizeof(float));
    for (auto _ : state)
    {
        for (int s = 0; s < kSprites; ++s)
            std::memcpy(destination.data() + size_t(s) * 4 * kSpriteVertexStride, source.vertices.data() + size_t(s) * 4 * 6, 4 * kSpriteVertexStride);
        benchmark::DoNotOptimize(destination.data());
    }
}
BENCHMARK(BM_SpriteVerticesMemcpy);

void BM_SpriteDynamicBatch(benchmark::State& state)
{
    SpriteSource source;
    BenchDevice device;
    DynamicBatchMesh mesh;
    mesh.transform.SetIdentity();
    mesh.sourceStride = kSpriteVertexStride;
    mesh.sourceLayout.channels[0] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
    mesh.sourceLayout.channels[4] = ChannelInfo{0, 12, kVertexFormatFloat, 3};
    mesh.batchLayout = mesh.sourceLayout;
    mesh.channelMask = 1 | (1 << 4);
    mesh.vertexCount = 4;
    mesh.indices = source.quad;
    mesh.indexCount = 4;
    for (auto _ : state)
    {
        device.OpenDynamicBatch(0, 0, kSpriteVertexStride, nullptr, kSprites * 4, kSprites * 4, PrimQuadList);
        for (int s = 0; s < kSprites; ++s)
        {
            mesh.vertices = reinterpret_cast<const uint8_t*>(source.vertices.data() + size_t(s) * 4 * 6);
            device.AppendBatchMesh(mesh);
        }
        device.CloseDynamicBatch(0);
    }
    state.counters["meshes"] = double(device.GetFrameStats().dynamicBatchedDrawCalls) / double(state.iterations());
}
BENCHMARK(BM_SpriteDynamicBatch);
}
