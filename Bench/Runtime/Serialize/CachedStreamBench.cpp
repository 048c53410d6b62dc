// The cursors' fast paths (a bounds comparison and a copy per value) against a raw copy per value,
// and a large block read against one memcpy.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Serialize/Transfer/CachedStreamReader.h"
#include "Runtime/Serialize/Transfer/CachedStreamWriter.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"

namespace
{
constexpr size_t kValueCount = 1000000;

std::vector<float> Values()
{
    std::vector<float> values(kValueCount);
    for (size_t i = 0; i < kValueCount; ++i)
        values[i] = static_cast<float>(i) * 0.5f;
    return values;
}

// Reads every value into its own field, as an object's fields are read, against a raw copy each.
void RunValueReads(benchmark::State& state, CacheReaderBase& cacher, const std::vector<float>& values)
{
    std::vector<float> fields(kValueCount);
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            CachedStreamReader reader;
            reader.Init(cacher, 0, cacher.GetFileLength());
            for (size_t i = 0; i < kValueCount; ++i)
                reader.Read(fields[i]);
            reader.End();
            benchmark::DoNotOptimize(fields.data());
        },
        [&] {
            const uint8_t* position = reinterpret_cast<const uint8_t*>(values.data());
            for (size_t i = 0; i < kValueCount; ++i)
            {
                std::memcpy(&fields[i], position, sizeof(float));
                position += sizeof(float);
            }
            benchmark::DoNotOptimize(fields.data());
        });
}

// Through 256-byte memory blocks, as objects copied through memory are read.
void BM_FastPathValueReads(benchmark::State& state)
{
    const std::vector<float> values = Values();
    MemoryCacheReader cacher(reinterpret_cast<const uint8_t*>(values.data()), values.size() * sizeof(float));
    RunValueReads(state, cacher, values);
}
BENCHMARK(BM_FastPathValueReads);

// One block holding everything: the fast path alone, without block changes.
void BM_FastPathValueReadsOneBlock(benchmark::State& state)
{
    std::vector<float> values = Values();
    uint8_t* blocks[] = {reinterpret_cast<uint8_t*>(values.data())};
    MemoryCacherReadBlocks cacher(blocks, values.size() * sizeof(float), values.size() * sizeof(float));
    RunValueReads(state, cacher, values);
}
BENCHMARK(BM_FastPathValueReadsOneBlock);

void BM_FastPathValueWrites(benchmark::State& state)
{
    const std::vector<float> values = Values();
    // Reserved once, so the rounds measure the cursor and not the array's growth.
    dynamic_array<uint8_t> written(kMemTempAlloc);
    written.reserve(values.size() * sizeof(float) + 256);
    std::vector<uint8_t> raw(values.size() * sizeof(float));
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            written.clear();
            MemoryCacheWriter cacher(written);
            CachedStreamWriter writer;
            writer.Init(cacher);
            for (float value : values)
                writer.Write(value);
            benchmark::DoNotOptimize(written.data());
        },
        [&] {
            uint8_t* position = raw.data();
            for (float value : values)
            {
                std::memcpy(position, &value, sizeof(value));
                position += sizeof(value);
            }
            benchmark::DoNotOptimize(raw.data());
        });
}
BENCHMARK(BM_FastPathValueWrites);

void BM_ReadBlockOfFloats(benchmark::State& state)
{
    const std::vector<float> values = Values();
    MemoryCacheReader cacher(reinterpret_cast<const uint8_t*>(values.data()), values.size() * sizeof(float));
    std::vector<float> out(values.size());
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            CachedStreamReader reader;
            reader.Init(cacher, 0, cacher.GetFileLength());
            // Start off a block boundary, as an array after its count does.
            reader.Skip(4);
            reader.ReadBlock(out.data(), (values.size() - 1) * sizeof(float));
            reader.End();
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            std::memcpy(out.data(), reinterpret_cast<const uint8_t*>(values.data()) + 4, (values.size() - 1) * sizeof(float));
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_ReadBlockOfFloats);
}
