// A recorded list of 1,000 draws played through the client, against the same 1,000 draws issued
// again through the client, both with a worker performing them on a null device (draws/s).
#include <benchmark/benchmark.h>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"

namespace
{
constexpr int kDraws = 1000;

// One item is a viewport change plus a draw. The width cycles through 64 to 71 (i = 9 gives 65),
// so no two neighbouring calls within a pass set the same rectangle.
void IssueDraws(GfxDevice& device)
{
    for (int i = 0; i < kDraws; ++i)
    {
        device.SetViewportRect(RectInt{0, 0, 64 + (i & 7), 64});
        device.DrawWithoutVertices(kPrimitiveTriangles, 3, 1);
    }
}

// Member order matters: the device is declared first, so it is destroyed after the client that was
// given its address.
struct ThreadedClient
{
    ThreadedClient()
        : client(kMemGfxDevice, true, false, GfxDeviceClient::kDefaultCommandStreamSize)
    {
        // The owner thread is set and the device adopted before the worker starts.
        SetBackendDeviceOwnerThread(GetCurrentThreadID());
        client.AdoptRealDevice(&device);
        client.GetWorker()->LaunchWorkerThread();
    }
    NullGfxDevice device;
    GfxDeviceClient client;
};

void BM_IssueDrawsAgainThroughClient(benchmark::State& state)
{
    ThreadedClient threaded;
    for (auto _ : state)
        IssueDraws(threaded.client);
    threaded.client.DrainGpuWork();
    state.SetItemsProcessed(state.iterations() * kDraws);
}
// Wall time is used because the worker performs the commands on another thread, whose work this
// thread's CPU time would leave out.
BENCHMARK(BM_IssueDrawsAgainThroughClient)->UseRealTime();

void BM_ReplayRecordedDraws(benchmark::State& state)
{
    ThreadedClient threaded;
    GfxDisplayList* list = nullptr;
    threaded.client.StartDisplayListRecording();
    IssueDraws(threaded.client);
    if (!threaded.client.FinishDisplayListRecording(list, nullptr))
    {
        state.SkipWithError("the recording was not kept");
        return;
    }
    // An unchecked downcast: it relies on the threaded client's recording being a
    // ThreadedDisplayList.
    ThreadedDisplayList& threadedList = static_cast<ThreadedDisplayList&>(*list);
    for (auto _ : state)
        threadedList.Play(threaded.client, nullptr);
    // Draining before the release lets the worker finish the queued plays while this function
    // still holds its reference to the list.
    threaded.client.DrainGpuWork();
    list->Release();
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_ReplayRecordedDraws)->UseRealTime();
}
