// Reading a serialized int array: one raw block read against reading element by element.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Serialize/CoreTypes/DynamicArrayTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Tests/Support/MemoryStreamTransfers.h"

namespace
{
// Writes an int array to memory once, then times reading it back with a single array call and with
// one call per element. Every pass creates its own cache reader and stream reader over the same
// stored bytes, so both sides bear the same setup cost. On each side Init comes before the first
// read and End after the last.
std::vector<uint8_t> StoredArray(int32_t count)
{
    orvan::test::MemoryWriteTransfer writer;
    dynamic_array<int32_t> values;
    for (int32_t i = 0; i < count; ++i)
        values.push_back(i * 3);
    TransferArrayBinaryWrite(values, writer);
    return writer.Bytes();
}

void BM_Int32ArrayReadBulk(benchmark::State& state)
{
    const std::vector<uint8_t> stored = StoredArray(static_cast<int32_t>(state.range(0)));
    // Both arrays live outside the timed bodies, so storage from one pass can be used again by the
    // next.
    dynamic_array<int32_t> bulk;
    dynamic_array<int32_t> perElement;
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            MemoryCacheReader cacher(stored.data(), stored.size());
            StreamReadTransfer reader;
            reader.GetCachedReader().Init(cacher, 0, stored.size());
            TransferInt32ArrayBinaryRead(bulk, reader);
            reader.GetCachedReader().End();
            benchmark::DoNotOptimize(bulk.data());
        },
        [&] {
            MemoryCacheReader cacher(stored.data(), stored.size());
            StreamReadTransfer reader;
            reader.GetCachedReader().Init(cacher, 0, stored.size());
            // The element count is stored ahead of the values, so 64 elements take 65 reads here.
            int32_t count = 0;
            reader.ReadInt32(count);
            // The loop assigns by index, so the array needs its full size before the first read.
            perElement.resize_initialized(static_cast<size_t>(count), true);
            for (int32_t i = 0; i < count; ++i)
                reader.ReadInt32(perElement[i]);
            reader.GetCachedReader().End();
            benchmark::DoNotOptimize(perElement.data());
        });
}
// Counts are in elements: 64 is 256 bytes of values, and 65536 is 256 KiB.
BENCHMARK(BM_Int32ArrayReadBulk)->Arg(64)->Arg(4096)->Arg(65536);
}
