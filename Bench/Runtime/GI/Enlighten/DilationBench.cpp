// Preparing a rendered GI image for the kit: one dilation pass and one halving of a 512 x 512
// 8-bit image to 256 x 256, against copying the image once.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/GI/Enlighten/GIDilation.h"

namespace
{
void BM_DilateAndDownsampleRGBA8(benchmark::State& state)
{
    constexpr int32_t kSize = 512;
    std::vector<uint8_t> image(size_t(kSize) * kSize * 4, 0);
    // Covered stripes with empty gaps, as charts leave them.
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
            if ((x / 8 + y / 8) % 3 != 0)
            {
                uint8_t* texel = &image[(size_t(y) * kSize + x) * 4];
                texel[0] = uint8_t(x);
                texel[1] = uint8_t(y);
                texel[2] = 128;
                texel[3] = 255;
            }
    std::vector<uint8_t> output(size_t(kSize / 2) * (kSize / 2) * 4);
    std::vector<uint8_t> copy(image.size());
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            DilateAndDownsampleRGBA8(image.data(), kSize, kSize, 1, 1, output.data(), nullptr);
            benchmark::DoNotOptimize(output.data());
        },
        [&] {
            std::memcpy(copy.data(), image.data(), image.size());
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_DilateAndDownsampleRGBA8);
}
