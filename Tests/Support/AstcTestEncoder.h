/*
 * Wraps the astcenc library in two independent functions: one packs tight RGBA8 rows into 16-byte
 * blocks, the other unpacks such blocks with the library's own decoder. Each call builds its own
 * config and context and frees the context before returning, so calls share no state. The blocks
 * come without a header, so the caller must pass the same width, height and block size to both.
 */
#pragma once
// Compresses RGBA8 pixels into LDR ASTC blocks with the codec library, for decoder tests and
// benchmarks. Users link astcenc::astcenc.
#include <astcenc.h>

#include <cstdint>
#include <vector>

namespace orvan::test
{
// Empty on any codec failure.
inline std::vector<uint8_t> CompressAstc(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height, uint32_t blockSize)
{
    astcenc_config config;
    if (astcenc_config_init(ASTCENC_PRF_LDR, blockSize, blockSize, 1, ASTCENC_PRE_MEDIUM, 0, &config) != ASTCENC_SUCCESS)
        return {};
    astcenc_context* context = nullptr;
    if (astcenc_context_alloc(&config, 1, &context) != ASTCENC_SUCCESS)
        return {};
    // The image's slice pointers are not const, so the const input is copied first. It must hold
    // width * height * 4 bytes; nothing here checks that.
    std::vector<uint8_t> pixels = rgba;
    void* slices[] = {pixels.data()};
    astcenc_image image{width, height, 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle identity = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    // Partly covered edge blocks count as whole ones: a 10 x 10 image with block size 4 gives 3 x
    // 3 = 9 blocks, so 144 bytes.
    const size_t blocks = size_t((width + blockSize - 1) / blockSize) * ((height + blockSize - 1) / blockSize);
    std::vector<uint8_t> out(blocks * 16);
    const astcenc_error status = astcenc_compress_image(context, &image, &identity, out.data(), out.size(), 0);
    astcenc_context_free(context);
    return status == ASTCENC_SUCCESS ? out : std::vector<uint8_t>{};
}

// What the codec itself decodes from the blocks, as tight RGBA8 rows.
inline std::vector<uint8_t> DecompressAstcDirectly(const std::vector<uint8_t>& blocks, uint32_t width, uint32_t height, uint32_t blockSize)
{
    astcenc_config config;
    astcenc_context* context = nullptr;
    // The order matters: allocation needs the filled config, and the short circuit skips it when
    // the config fails.
    if (astcenc_config_init(ASTCENC_PRF_LDR, blockSize, blockSize, 1, ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY, &config) != ASTCENC_SUCCESS
        || astcenc_context_alloc(&config, 1, &context) != ASTCENC_SUCCESS)
        return {};
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    void* slices[] = {pixels.data()};
    astcenc_image image{width, height, 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle identity = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    const astcenc_error status = astcenc_decompress_image(context, blocks.data(), blocks.size(), &image, &identity, 0);
    astcenc_context_free(context);
    return status == ASTCENC_SUCCESS ? pixels : std::vector<uint8_t>{};
}
}
