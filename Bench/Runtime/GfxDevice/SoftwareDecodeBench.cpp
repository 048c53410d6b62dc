// Software decoding speed in pixels per second, and the engine's ASTC path against the codec's
// own decompression call on the same image with a ready context (the ratio is the glue's cost).
#include <benchmark/benchmark.h>

#include <astcenc.h>

#include <cstdint>
#include <random>
#include <vector>

#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Tests/Support/AstcTestEncoder.h"

namespace software_decode_bench
{
// Divides evenly by the 4- and 8-texel block widths passed to Decode, so those images hold whole
// blocks only. It does not divide by 6: a 6x6 ASTC image takes 43 blocks per row, the last of them
// partly outside the picture.
constexpr int32_t kSide = 256;

// The fixed seed gives the same bytes on every run, so timings of one format can be compared
// between runs.
std::vector<uint8_t> RandomBytes(size_t size)
{
    std::mt19937 random(7);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes)
        byte = uint8_t(random());
    return bytes;
}

// Times one format on random block data. Both buffers are made before the loop, so the loop holds
// only the decode. blockWidth is in texels; the block height is taken as 4, so a format with
// another height cannot be passed here.
void Decode(benchmark::State& state, TextureFormat format, size_t blockBytes, int32_t blockWidth)
{
    // Blocks across times blocks down times bytes per block. ETC2 RGBA8 gives 64 * 64 * 16 = 65536
    // bytes; two-bit PVRTC, with blocks 8 texels wide, gives 32 * 64 * 8 = 16384.
    const std::vector<uint8_t> blocks = RandomBytes(size_t(kSide / blockWidth) * (kSide / 4) * blockBytes);
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(
            DecompressTextureInSoftware(format, kTexFormatRGBA32, kSide, kSide, blocks.data(), blocks.size(), kSide, kSide, pixels.data()));
        // Makes the compiler treat the pixel writes as observed; keeping only the return value
        // alive would not do that.
        benchmark::ClobberMemory();
    }
    // Counts output pixels rather than input bytes, so formats with different block sizes can be
    // compared directly.
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}

void BM_DecodeEtc2Rgba8(benchmark::State& state) { Decode(state, kTexFormatETC2_RGBA8, 16, 4); }
BENCHMARK(BM_DecodeEtc2Rgba8);
void BM_DecodeEacR11(benchmark::State& state) { Decode(state, kTexFormatEAC_R, 8, 4); }
BENCHMARK(BM_DecodeEacR11);
void BM_DecodePvrtc4(benchmark::State& state) { Decode(state, kTexFormatPVRTC_RGBA4, 8, 4); }
BENCHMARK(BM_DecodePvrtc4);
void BM_DecodePvrtc2(benchmark::State& state) { Decode(state, kTexFormatPVRTC_RGBA2, 8, 8); }
BENCHMARK(BM_DecodePvrtc2);

// Encodes a repeatable pattern, so both ASTC benchmarks decode identical blocks. The 6 has to
// agree with the 6x6 block size that both of them decode with.
std::vector<uint8_t> AstcBlocks()
{
    std::vector<uint8_t> rgba(size_t(kSide) * kSide * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = uint8_t((i * 7) ^ (i >> 9));
    return orvan::test::CompressAstc(rgba, kSide, kSide, 6);
}

void BM_AstcCodecDirect(benchmark::State& state)
{
    const std::vector<uint8_t> blocks = AstcBlocks();
    astcenc_config config;
    astcenc_context* context = nullptr;
    // The block size is 6x6x1, and the context is allocated below for one thread, which is why the
    // decompression call passes thread index 0.
    astcenc_config_init(ASTCENC_PRF_LDR, 6, 6, 1, ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY, &config);
    astcenc_context_alloc(&config, 1, &context);
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    // The codec takes one pointer per depth slice. The image is one slice deep, so a single
    // pointer to tightly packed RGBA bytes is enough.
    void* slices[] = {pixels.data()};
    astcenc_image image{kSide, kSide, 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle identity = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(astcenc_decompress_image(context, blocks.data(), blocks.size(), &image, &identity, 0));
        // Readies the context for another image. It runs inside the timed loop, so its small cost
        // counts towards the codec's figure.
        astcenc_decompress_reset(context);
        benchmark::ClobberMemory();
    }
    astcenc_context_free(context);
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_AstcCodecDirect);

// Uses the same blocks, image size and pixel count as the direct codec run, so dividing the two
// rates gives the overhead.
void BM_AstcThroughEngine(benchmark::State& state)
{
    const std::vector<uint8_t> blocks = AstcBlocks();
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    // The first call makes the block size's context; the codec run above has one ready too.
    DecompressTextureInSoftware(kTexFormatASTC_RGBA_6x6, kTexFormatRGBA32, kSide, kSide, blocks.data(), blocks.size(), kSide, kSide, pixels.data());
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(DecompressTextureInSoftware(kTexFormatASTC_RGBA_6x6, kTexFormatRGBA32, kSide, kSide, blocks.data(), blocks.size(),
                                                             kSide, kSide, pixels.data()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_AstcThroughEngine);
}
