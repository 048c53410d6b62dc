// Unpacking 100,000 packed floats (16 bits) and ints (17 bits) against a plain copy of the unpacked
// output: the copy is the baseline the unpackers are compared with in the same run.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/Math/PackedBitVector.h"

namespace
{
// Times the unpacking of two bit-packed vectors and, as a yardstick, a plain memcpy of an output
// of the same size. The packed inputs are built once, on first use, and shared by later runs. The
// three benchmarks are separate and process the same number of items per iteration, so they are
// compared by their items per second.
constexpr uint32_t kItems = 100000;

const PackedBitVector& PackedFloats()
{
    static const PackedBitVector vector = [] {
        std::vector<float> values(kItems);
        for (uint32_t i = 0; i < kItems; ++i)
            values[i] = float((i * 7919) % 1000) * 0.01f;
        PackedBitVector packed;
        packed.PackFloats(values.data(), 1, 4, kItems, 16, false);
        return packed;
    }();
    return vector;
}

const PackedBitVector& PackedInts()
{
    static const PackedBitVector vector = [] {
        std::vector<uint32_t> values(kItems);
        // 7919 shares no factor with 100,000, so each value from 0 to 99,999 appears once. The
        // largest lies between 2^16 and 2^17, which is why 17 bits are needed. The product stays
        // below 2^32.
        for (uint32_t i = 0; i < kItems; ++i)
            values[i] = (i * 7919) % 100000;
        PackedBitVector packed;
        packed.PackInts(values.data(), kItems);
        return packed;
    }();
    return vector;
}

void CopyUnpackedOutput(benchmark::State& state)
{
    // Floats stand in for both outputs, since a uint32_t is also four bytes: 400,000 bytes are
    // copied per iteration.
    std::vector<float> source(kItems, 1.0f), destination(kItems);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), kItems * sizeof(float));
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kItems);
}

void UnpackFloats(benchmark::State& state)
{
    // Fetched before the loop so that packing on the first call is not timed.
    const PackedBitVector& packed = PackedFloats();
    std::vector<float> destination(kItems);
    for (auto _ : state)
    {
        packed.UnpackFloats(destination.data(), 1, 4, 0, -1);
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kItems);
}

void UnpackInts(benchmark::State& state)
{
    const PackedBitVector& packed = PackedInts();
    std::vector<uint32_t> destination(kItems);
    for (auto _ : state)
    {
        packed.UnpackInts(destination.data());
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kItems);
}
}

BENCHMARK(CopyUnpackedOutput);
BENCHMARK(UnpackFloats);
BENCHMARK(UnpackInts);
