// A same-size, same-format blit is a row copy; compare it with memcpy of the same rows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/ImageBlit.h"

namespace image_blit_bench
{
// Copies a 512 x 512 image of 4-byte pixels between two padded buffers, by a memcpy per row and by
// BlitImage. Both use the same sizes and report the same byte count, so their throughput can be
// compared directly.
constexpr int32_t kSide = 512;
constexpr int32_t kRowBytes = kSide * 4 + 64; // padded rows, as texture mips often have

void BM_MemcpyRows(benchmark::State& state)
{
    std::vector<uint8_t> source(size_t(kRowBytes) * kSide, 1), destination(size_t(kRowBytes) * kSide);
    for (auto _ : state)
    {
        // Rows start 2,112 bytes apart but only the first 2,048 bytes of each are copied; the
        // padding is left alone.
        for (int32_t y = 0; y < kSide; ++y)
            std::memcpy(destination.data() + size_t(y) * kRowBytes, source.data() + size_t(y) * kRowBytes, size_t(kSide) * 4);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    // Counts pixel bytes without the padding, 1,048,576 per iteration.
    state.SetBytesProcessed(state.iterations() * int64_t(kSide) * kSide * 4);
}
BENCHMARK(BM_MemcpyRows);

void BM_BlitImageSameFormat(benchmark::State& state)
{
    std::vector<uint8_t> source(size_t(kRowBytes) * kSide, 1), destination(size_t(kRowBytes) * kSide);
    // Both references point into the vectors' memory, which must therefore not be resized while
    // they are in use.
    ImageReference from, to;
    InitImageReference(from, kSide, kSide, kRowBytes, kTexFormatRGBA32, source.data());
    InitImageReference(to, kSide, kSide, kRowBytes, kTexFormatRGBA32, destination.data());
    for (auto _ : state)
    {
        BlitImage(to, from, kImageBlitNone);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kSide) * kSide * 4);
}
BENCHMARK(BM_BlitImageSameFormat);
}
