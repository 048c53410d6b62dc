// The threaded device's costs, each against its baseline in the same run:
// - client writes with a worker draining them onto a null device, against the same calls made
//   directly on the null device (bytes/s of command stream);
// - the worker interpreting recorded commands, against a loop of the same virtual calls;
// - a 6 MiB texture upload streamed through the 8 MiB ring, against memcpy of 6 MiB.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandPayloads.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr int kBurst = 1000;
// One SetViewportRect command: id and 16-byte rectangle.
constexpr int kViewportCommandBytes = 20;

void IssueBurst(GfxDevice& device)
{
    for (int i = 0; i < kBurst; ++i)
        device.SetViewportRect(RectInt{i, 0, 64, 64});
    device.ClearTargets(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
}

void BM_DirectCalls(benchmark::State& state)
{
    NullGfxDevice device;
    for (auto _ : state)
        IssueBurst(device);
    state.SetBytesProcessed(state.iterations() * int64_t(kBurst * kViewportCommandBytes + 32));
}
BENCHMARK(BM_DirectCalls);

void BM_ClientWritesWithDrainingWorker(benchmark::State& state)
{
    NullGfxDevice device;
    SetBackendDeviceOwnerThread(GetCurrentThreadID());
    GfxDeviceClient client(kMemGfxDevice, true, false, GfxDeviceClient::kDefaultCommandStreamSize);
    client.AdoptRealDevice(&device);
    client.GetWorker()->LaunchWorkerThread();
    for (auto _ : state)
        IssueBurst(client);
    client.DrainGpuWork();
    state.SetBytesProcessed(state.iterations() * int64_t(kBurst * kViewportCommandBytes + 32));
}
BENCHMARK(BM_ClientWritesWithDrainingWorker)->UseRealTime();

void BM_DirectVirtualCallLoop(benchmark::State& state)
{
    NullGfxDevice device;
    GfxDevice& virtualDevice = device;
    for (auto _ : state)
    {
        for (int i = 0; i < kBurst; ++i)
            virtualDevice.SetViewportRect(RectInt{i, 0, 64, 64});
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_DirectVirtualCallLoop);

void BM_WorkerInterpretsCommands(benchmark::State& state)
{
    NullGfxDevice device;
    ThreadedStreamBuffer recording(kMemGfxThread);
    for (int i = 0; i < kBurst; ++i)
    {
        gfxstream::WriteId(recording, kGfxCmd_SetViewportRect);
        gfxstream::Write(recording, gfxpayload::Rect{i, 0, 64, 64});
    }
    gfxstream::WriteId(recording, kGfxCmd_EndOfNestedStream);
    gfxstream::Publish(recording);
    // A zero-byte read at offset 0 gives the start of the recorded bytes.
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(recording.GetReadDataPointer(0, 1)),
        static_cast<const uint8_t*>(recording.GetReadDataPointer(0, 1)) + kBurst * kViewportCommandBytes + 4);
    GfxDeviceWorker worker(nullptr);
    worker.SetRealDevice(&device);
    for (auto _ : state)
    {
        ThreadedStreamBuffer list(bytes.data(), static_cast<int32_t>(bytes.size()));
        while (worker.ExecuteStreamCommand(list) == 0)
        {
        }
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_WorkerInterpretsCommands);

constexpr size_t kUploadBytes = 6u << 20;

void BM_Memcpy6MiB(benchmark::State& state)
{
    std::vector<uint8_t> source(kUploadBytes, 7);
    std::vector<uint8_t> destination(kUploadBytes);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), kUploadBytes);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kUploadBytes));
}
BENCHMARK(BM_Memcpy6MiB);

void BM_StreamedUpload6MiB(benchmark::State& state)
{
    NullGfxDevice device;
    SetBackendDeviceOwnerThread(GetCurrentThreadID());
    GfxDeviceClient client(kMemGfxDevice, true, false, GfxDeviceClient::kDefaultCommandStreamSize);
    client.AdoptRealDevice(&device);
    client.GetWorker()->LaunchWorkerThread();
    std::vector<uint8_t> pixels(kUploadBytes, 7);
    TextureUploadDesc desc;
    desc.data = pixels.data();
    desc.dataSize = desc.sliceSize = kUploadBytes;
    desc.width = 1024;
    desc.height = 1536;
    desc.format = static_cast<GraphicsFormat>(4);
    for (auto _ : state)
    {
        client.LoadTexture2D(1, desc);
        // The upload is done when the worker has read it all.
        client.DrainGpuWork();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kUploadBytes));
}
BENCHMARK(BM_StreamedUpload6MiB)->UseRealTime();
}
