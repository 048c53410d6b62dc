// Format queries sit on every upload and render-texture creation, so they should cost about a
// plain table read. Each benchmark walks the same 66 texture formats; compare the queries to the
// raw array read.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "Runtime/GfxDevice/TextureFormatInfo.h"

namespace
{
constexpr int kFormats = kTexFormatTableCount;

std::array<uint64_t, kFormats> MakeBytesPerPixel()
{
    std::array<uint64_t, kFormats> table{};
    for (int f = 0; f < kFormats; ++f)
        table[f] = GetTextureFormatBytesPerPixel(f);
    return table;
}

void BM_RawArrayImageSize(benchmark::State& state)
{
    const std::array<uint64_t, kFormats> table = MakeBytesPerPixel();
    int32_t side = 64;
    benchmark::DoNotOptimize(side);
    for (auto _ : state)
    {
        for (int f = 0; f < kFormats; ++f)
            benchmark::DoNotOptimize(table[f] * static_cast<uint64_t>(side) * static_cast<uint64_t>(side));
    }
    state.SetItemsProcessed(state.iterations() * kFormats);
}
BENCHMARK(BM_RawArrayImageSize);

void BM_ComputeImageByteSize(benchmark::State& state)
{
    int32_t side = 64;
    benchmark::DoNotOptimize(side);
    for (auto _ : state)
    {
        for (int f = 0; f < kFormats; ++f)
            benchmark::DoNotOptimize(ComputeImageByteSize(side, side, f));
    }
    state.SetItemsProcessed(state.iterations() * kFormats);
}
BENCHMARK(BM_ComputeImageByteSize);

void BM_GetGraphicsFormatForTextureFormat(benchmark::State& state)
{
    bool sRGB = true;
    benchmark::DoNotOptimize(sRGB);
    for (auto _ : state)
    {
        for (int f = 0; f < kFormats; ++f)
            benchmark::DoNotOptimize(GetGraphicsFormatForTextureFormat(f, sRGB));
    }
    state.SetItemsProcessed(state.iterations() * kFormats);
}
BENCHMARK(BM_GetGraphicsFormatForTextureFormat);
}
