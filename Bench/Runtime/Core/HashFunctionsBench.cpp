// Throughput of ComputeHash64 (CityHash64) and ComputeHash128 (SpookyHash V2) against Debian's
// xxHash (XXH64 and XXH3's 128-bit hash) over the same bytes, from short keys to long blocks.
#include <benchmark/benchmark.h>

#include <xxhash.h>

#include <cstdint>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Core/HashFunctions.h"

namespace
{
// Hashes prefixes of one shared buffer, built on first use and only read afterwards, so both
// hashes of a pair see identical bytes. Each benchmark takes its length from the argument, which
// must not exceed the buffer's 65536 bytes, and gives the same call count to the timing helper and
// to the byte total.
const std::vector<uint8_t>& Bytes()
{
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> data(1 << 16);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i * 131 + 17);
        return data;
    }();
    return bytes;
}

int CallsFor(size_t length)
{
    // Short inputs are repeated more so that the clock reads around each batch weigh little: 1024
    // bytes gives 200 calls, 65536 gives 4.
    return length >= 4096 ? 4 : 200;
}

void BM_ComputeHash64VsXXH64(benchmark::State& state)
{
    const size_t length = static_cast<size_t>(state.range(0));
    const uint8_t* data = Bytes().data();
    orvan::bench::RunAgainstBaseline(
        state, CallsFor(length), [&] { benchmark::DoNotOptimize(ComputeHash64(data, length)); },
        [&] { benchmark::DoNotOptimize(XXH64(data, length, 0)); });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * CallsFor(length) * static_cast<int64_t>(length));
}
BENCHMARK(BM_ComputeHash64VsXXH64)->Arg(12)->Arg(64)->Arg(1024)->Arg(65536);

void BM_ComputeHash128VsXXH3_128(benchmark::State& state)
{
    const size_t length = static_cast<size_t>(state.range(0));
    const uint8_t* data = Bytes().data();
    orvan::bench::RunAgainstBaseline(
        state, CallsFor(length),
        [&] {
            uint64_t h1 = 0;
            uint64_t h2 = 0;
            ComputeHash128(data, length, &h1, &h2);
            // Both halves are kept observable, or the compiler could drop work behind an unused
            // one.
            benchmark::DoNotOptimize(h1);
            benchmark::DoNotOptimize(h2);
        },
        [&] { benchmark::DoNotOptimize(XXH3_128bits(data, length)); });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * CallsFor(length) * static_cast<int64_t>(length));
}
// 191 and 192 straddle the length at which SpookyHash leaves its short-message path.
BENCHMARK(BM_ComputeHash128VsXXH3_128)->Arg(48)->Arg(191)->Arg(192)->Arg(1024)->Arg(65536);
}
