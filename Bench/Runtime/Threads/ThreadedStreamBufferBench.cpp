// Throughput of a threaded stream between two threads, against a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Threads/CpuYield.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

namespace
{
constexpr int32_t kStreamSize = 64 * 1024;
constexpr int32_t kTransferBytes = 1024 * 1024;

// The reader counts into a line of its own: next to the writer's locals it would stall the
// writer on every record and measure the harness instead of the stream.
struct alignas(64) ReadCounter
{
    std::atomic<int64_t> bytes{0};
};

// Each record is a 32-bit payload size (0 ends the reader) and the payload.
void ReadUntilEnd(ThreadedStreamBuffer& stream, ReadCounter& bytesRead)
{
    std::vector<uint8_t> sink(ThreadedStreamBuffer::kDefaultStreamingChunk);
    for (;;)
    {
        uint32_t size = 0;
        stream.ReadValueType(size);
        if (size == 0)
            break;
        const void* payload = stream.GetReadDataPointer(static_cast<int32_t>(size), 16);
        std::memcpy(sink.data(), payload, size);
        stream.ReadReleaseData();
        bytesRead.bytes.fetch_add(size, std::memory_order_release);
    }
    stream.ReadReleaseData();
}

void BM_ThreadedStreamBufferTransfer(benchmark::State& state)
{
    const int32_t recordSize = static_cast<int32_t>(state.range(0));
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, kStreamSize, kMemThread);
    ReadCounter bytesRead;
    std::thread reader([&] { ReadUntilEnd(stream, bytesRead); });

    std::vector<uint8_t> source(kTransferBytes, 0x5A);
    std::vector<uint8_t> destination(kTransferBytes);
    int64_t bytesWritten = 0;
    auto transfer = [&] {
        for (int32_t offset = 0; offset < kTransferBytes; offset += recordSize)
        {
            stream.WriteValueType<uint32_t>(static_cast<uint32_t>(recordSize));
            void* target = stream.GetWriteDataPointer(recordSize, 16);
            std::memcpy(target, source.data() + offset, recordSize);
            stream.WriteSubmitData();
        }
        bytesWritten += kTransferBytes;
        while (bytesRead.bytes.load(std::memory_order_acquire) < bytesWritten)
            CpuYieldInline();
    };
    auto copy = [&] {
        std::memcpy(destination.data(), source.data(), kTransferBytes);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    };
    orvan::bench::RunAgainstBaseline(state, 1, transfer, copy);

    stream.WriteValueType<uint32_t>(0);
    stream.WriteSubmitData();
    reader.join();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kTransferBytes));
}
}

BENCHMARK(BM_ThreadedStreamBufferTransfer)->Arg(64)->Arg(256)->Arg(4096)->UseRealTime();
