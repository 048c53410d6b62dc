// The blitter against a plain memcpy of the same rows: a same-format copy should cost about the
// copy; conversions run once per row with group routines (measured with them on and off); a
// half-size bilinear step directly in ARGB32 and converted around RGB24 -> RGBA32.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/PixelConversion.h"
#include "Runtime/Image/PixelFormats.h"

namespace blitter_bench
{
constexpr int32_t kSide = 1024;

struct Pixels
{
    Pixels(int32_t side, int32_t format) : bytes(size_t(side) * size_t(side) * GetPixelBytes(format), 7)
    {
        InitImageReference(view, side, side, side * int32_t(GetPixelBytes(format)), format, bytes.data());
    }
    std::vector<uint8_t> bytes;
    ImageReference view;
};

void BM_MemcpyRows(benchmark::State& state)
{
    const size_t rowBytes = size_t(kSide) * size_t(state.range(0));
    std::vector<uint8_t> source(rowBytes * kSide, 1), destination(rowBytes * kSide);
    for (auto _ : state)
    {
        for (int32_t y = 0; y < kSide; ++y)
            std::memcpy(destination.data() + size_t(y) * rowBytes, source.data() + size_t(y) * rowBytes, rowBytes);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(rowBytes) * kSide);
}
BENCHMARK(BM_MemcpyRows)->Arg(3)->Arg(4);

void BM_BlitSameFormat(benchmark::State& state)
{
    Pixels from(kSide, kPixelRGBA32), to(kSide, kPixelRGBA32);
    for (auto _ : state)
    {
        Blit(from.view, to.view, kBlitModeNone);
        benchmark::DoNotOptimize(to.bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kSide) * kSide * 4);
}
BENCHMARK(BM_BlitSameFormat);

// Arguments: source format, destination format, whether group routines run.
void BM_RemapImage(benchmark::State& state)
{
    Pixels from(kSide, int32_t(state.range(0))), to(kSide, int32_t(state.range(1)));
    SetPixelVectorConvertersEnabled(state.range(2) != 0);
    for (auto _ : state)
    {
        RemapImage(from.view, to.view);
        benchmark::DoNotOptimize(to.bytes.data());
        benchmark::ClobberMemory();
    }
    SetPixelVectorConvertersEnabled(true);
    state.SetBytesProcessed(state.iterations() * int64_t(kSide) * kSide * int64_t(GetPixelBytes(int32_t(state.range(0)))));
}
BENCHMARK(BM_RemapImage)
    ->Args({kPixelRGB24, kPixelARGB32, 1})
    ->Args({kPixelRGB24, kPixelARGB32, 0})
    ->Args({kPixelRGBA32, kPixelARGB32, 1})
    ->Args({kPixelRGBA32, kPixelARGB32, 0});

// Half-size bilinear: arguments source and destination format.
void BM_BilinearHalf(benchmark::State& state)
{
    Pixels from(kSide, int32_t(state.range(0))), to(kSide / 2, int32_t(state.range(1)));
    for (auto _ : state)
    {
        Blit(from.view, to.view, kBlitModeBilinear);
        benchmark::DoNotOptimize(to.bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide / 2) * (kSide / 2));
}
BENCHMARK(BM_BilinearHalf)->Args({kPixelARGB32, kPixelARGB32})->Args({kPixelRGB24, kPixelRGBA32});
}
