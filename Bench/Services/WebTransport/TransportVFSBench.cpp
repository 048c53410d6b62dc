// A 4 MB local file through the file transport (engine file system, 32 KiB pieces straight into
// the download handler) against plain read() of the whole file into one buffer. The transfer's
// allocations are counted on a warm run: they must not grow with the number of pieces.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Bench/Runtime/Core/ThreadAllocationCounter.h"
#include "Runtime/Memory/AllocationObserver.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Services/WebRequest/DownloadHandler.h"
#include "Services/WebRequest/OrvanWebRequest.h"
#include "Services/WebRequest/TransportVFS.h"

namespace
{
constexpr size_t kFileSize = 4 * 1024 * 1024;

// Takes every piece without keeping it, so only the transport's own work is measured.
class CountingDownload final : public DownloadHandler
{
public:
    // Returning the full length reports the piece as wholly consumed.
    size_t ReceiveData(const void*, size_t length) override
    {
        ++pieces;
        bytes += length;
        return length;
    }
    void ReceiveContentLength(uint64_t) override {}
    void CompleteContent() override {}
    const uint8_t* GetData() const override { return nullptr; }
    size_t GetCapacity() const override { return 0; }
    size_t GetDataLength() const override { return bytes; }
    float GetProgress() const override { return 0.0f; }
    // Counts deliveries since the last reset. The allocation check compares against it, so it must
    // describe one transfer and not a running total.
    size_t pieces = 0;
    size_t bytes = 0;
};

// Returns the path of the new file, or an empty string when it could not be created or written
// whole. The caller removes the file.
std::string WriteTestFile()
{
    // A writable array is needed, because mkstemp replaces the X characters in place with the name
    // it picked.
    char path[] = "/tmp/orvan-vfs-bench-XXXXXX";
    const int fd = mkstemp(path);
    std::vector<char> data(kFileSize);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 31);
    // The data has to go out in one write. A short write counts as a failure, since the transfer
    // below expects exactly kFileSize bytes.
    const bool written = fd >= 0 && write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
    if (fd >= 0)
        close(fd);
    return written ? std::string(path) : std::string();
}

void BM_LocalFileThroughTransportVFSAgainstRead(benchmark::State& state)
{
    const std::string path = WriteTestFile();
    if (path.empty())
    {
        state.SkipWithError("cannot write the test file");
        return;
    }
    CreateFileSystem();
    const std::string url = "file://" + path;
    // The parameters hold plain pointers to the URL text, the headers, the status and the download
    // handler. All of these must stay alive and in place until the last transfer is done.
    StatusHelper status;
    HeaderHelper headers;
    WebRequestTransportParams params;
    params.url = url.c_str();
    params.requestHeaders = &headers;
    params.status = &status;
    CountingDownload download;
    params.downloadHandler = &download;
    std::vector<char> whole(kFileSize);

    // Uses a new transport per run but the same handler, whose counters are therefore cleared
    // first. Without that, the second run would see 8 MiB and be reported as a failed delivery.
    auto transfer = [&] {
        TransportVFS transport;
        download.pieces = 0;
        download.bytes = 0;
        if (transport.Perform(params) != 0 || download.bytes != kFileSize)
            state.SkipWithError("the file transport did not deliver the file");
    };
    auto plainRead = [&] {
        const int fd = open(path.c_str(), O_RDONLY);
        size_t total = 0;
        ssize_t n;
        // Continues after short reads. Once the buffer is full the remaining size is 0, so read
        // returns 0 and the loop ends; an error returns -1 and ends it too.
        while (fd >= 0 && (n = read(fd, whole.data() + total, whole.size() - total)) > 0)
            total += static_cast<size_t>(n);
        if (fd >= 0)
            close(fd);
        benchmark::DoNotOptimize(whole.data());
    };

    // An uncounted run first, so that one-time allocations do not show up in the count taken from
    // the second run.
    transfer();
    orvan::bench::ThreadAllocationCounter counter;
    SetAllocationObserver(&counter);
    transfer();
    // The observer is a local object, so it is detached before the timed runs, which also keeps
    // counting out of the measured time.
    SetAllocationObserver(nullptr);
    const int allocations = counter.count.load();
    // At 32 KiB per piece the 4 MiB file arrives in 128 pieces, so 128 or more allocations in one
    // transfer stop the benchmark, while a small fixed number passes.
    if (static_cast<size_t>(allocations) >= download.pieces)
        state.SkipWithError("the file transport allocates per piece");

    orvan::bench::RunAgainstBaseline(state, 1, transfer, plainRead);
    // Still the count for a single transfer, however many rounds ran, because each transfer starts
    // again from zero.
    state.counters["pieces"] = static_cast<double>(download.pieces);
    state.counters["allocations_per_transfer"] = allocations;
    DestroyFileSystem();
    unlink(path.c_str());
}
BENCHMARK(BM_LocalFileThroughTransportVFSAgainstRead)->Unit(benchmark::kMillisecond);
}
