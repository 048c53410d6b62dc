// A chunked upload of 1 MiB through the live URL connection to a loopback server, against the same
// body sent whole. The chunked body streams from the upload handler's own storage, so the bytes
// allocated (on every thread) by the transfer must not grow with the body: the benchmark measures
// the allocations of a 64 KiB and a 1 MiB chunked upload and stops with an error when the larger
// one allocates a body's worth more.
#include <benchmark/benchmark.h>

#include <atomic>
#include <pthread.h>
#include <sched.h>
#include <string>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Host/Network/UrlConnection.h"
#include "Platform/iOS/WebConnectionInstall.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Memory/AllocationObserver.h"
#include "Services/WebRequest/DownloadHandler.h"
#include "Services/WebRequest/OrvanWebRequest.h"
#include "Services/WebRequest/OrvanWebRequestManager.h"
#include "Services/WebRequest/OrvanWebRequestTransport.h"
#include "Services/WebRequest/UploadHandler.h"
#include "Services/WebTransport/WebTransports.h"
#include "Tests/Support/WebRequest/LoopbackHttpServer.h"

namespace
{
// The loopback server's thread, which keeps what it receives; its allocations are not the transfer's.
std::atomic<pthread_t> gServerThread{};

// Bytes of new blocks, on every thread but the server's.
class AllocatedBytes final : public AllocationObserver
{
public:
    void OnAllocate(MemLabelId, const void*, size_t size) override { Count(size); }
    void OnReallocate(MemLabelId, const void*, const void*, size_t size) override { Count(size); }
    void OnFree(MemLabelId, const void*) override {}
    std::atomic<size_t> bytes{0};

private:
    void Count(size_t size)
    {
        if (!pthread_equal(pthread_self(), gServerThread.load(std::memory_order_relaxed)))
            bytes.fetch_add(size, std::memory_order_relaxed);
    }
};

// One PUT of the handler's body, waited for on this thread as the player's main thread would.
bool Upload(const std::string& url, UploadHandlerRaw* upload, bool chunked)
{
    OrvanWebRequest* request = OrvanWebRequest::Create();
    request->SetUrl(url.c_str());
    request->SetMethod(kWebRequestMethodPut);
    request->SetChunked(chunked);
    DownloadHandlerBuffer* download = CreateDownloadHandlerBuffer();
    request->SetDownloadHandler(download);
    download->Release();
    request->SetUploadHandler(upload);
    bool ok = request->Begin() == 0;
    while (ok && !request->IsDone())
    {
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
        sched_yield();
    }
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    ok = ok && request->GetError() == 0;
    request->Release();
    return ok;
}

size_t BytesAllocatedBy(const std::string& url, UploadHandlerRaw* upload)
{
    AllocatedBytes counter;
    SetAllocationObserver(&counter);
    const bool ok = Upload(url, upload, true);
    SetAllocationObserver(nullptr);
    return ok ? counter.bytes.load() : ~size_t{0};
}

void BM_ChunkedUploadAgainstWholeBody(benchmark::State& state)
{
    InitializeJobSystem();
    host::network::SetNetworkMode(host::network::NetworkMode::Live);
    InstallPlatformWebConnection();
    InstallWebTransports();
    GetWebRequestManager().Initialize();
    {
        orvan::test::LoopbackHttpServer server(
            [](const orvan::test::LoopbackHttpRequest&) {
                gServerThread.store(pthread_self(), std::memory_order_relaxed);
                return std::string("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
            });
        const std::string url = server.Url("/up");
        // The handlers hold their own copies of the bodies, made before anything is counted.
        const std::string smallBody(64 * 1024, 's');
        const std::string largeBody(1024 * 1024, 'l');
        UploadHandlerRaw* small = CreateUploadHandlerRaw(smallBody.data(), smallBody.size());
        UploadHandlerRaw* large = CreateUploadHandlerRaw(largeBody.data(), largeBody.size());

        Upload(url, small, true);
        const size_t smallBytes = BytesAllocatedBy(url, small);
        const size_t largeBytes = BytesAllocatedBy(url, large);
        if (smallBytes == ~size_t{0} || largeBytes == ~size_t{0})
            state.SkipWithError("an upload failed");
        else if (largeBytes >= smallBytes + (largeBody.size() - smallBody.size()))
            state.SkipWithError("the chunked upload copies the body");

        orvan::bench::RunAgainstBaseline(
            state, 1, [&] { benchmark::DoNotOptimize(Upload(url, large, true)); },
            [&] { benchmark::DoNotOptimize(Upload(url, large, false)); });
        state.counters["bytes_allocated_64KiB"] = static_cast<double>(smallBytes);
        state.counters["bytes_allocated_1MiB"] = static_cast<double>(largeBytes);
        small->Release();
        large->Release();
    }
    GetWebRequestManager().Shutdown();
    SetWebRequestTransportFactory(nullptr);
    ShutdownJobSystem();
    DestroyJobSystem();
}
BENCHMARK(BM_ChunkedUploadAgainstWholeBody)->Unit(benchmark::kMillisecond)->Iterations(5);
}
