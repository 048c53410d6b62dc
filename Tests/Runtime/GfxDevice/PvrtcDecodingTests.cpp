#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/PvrtcDecoder.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

namespace pvrtc_decoding_tests
{
using Bytes = std::vector<uint8_t>;
using Rgba = std::array<uint8_t, 4>;

// Opaque colour A red 31 (5-5-4) and opaque colour B blue 31 (5-5-5).
constexpr uint32_t kRedBlue = (0x801Fu << 16) | 0xFC00u;

void PutBlock(Bytes& blocks, uint32_t address, uint32_t modulation, uint32_t color)
{
    for (int i = 0; i < 4; ++i)
    {
        blocks[address * 8 + i] = uint8_t(modulation >> (8 * i));
        blocks[address * 8 + 4 + i] = uint8_t(color >> (8 * i));
    }
}

Bytes SameBlocks(size_t count, uint32_t modulation, uint32_t color)
{
    Bytes blocks(count * 8);
    for (uint32_t i = 0; i < count; ++i)
        PutBlock(blocks, i, modulation, color);
    return blocks;
}

Bytes Decode(TextureFormat format, const Bytes& blocks, int width, int height)
{
    Bytes out(size_t(width * height * 4), 0xEE);
    EXPECT_TRUE(DecompressTextureInSoftware(format, kTexFormatRGBA32, width, height, blocks.data(), blocks.size(), width, height, out.data()));
    return out;
}

Rgba At(const Bytes& rgba, int x, int y, int width)
{
    const uint8_t* p = &rgba[size_t((y * width + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
}

// Red A and blue B mixed by a weight in eighths.
Rgba RedToBlue(int weight) { return {uint8_t((255 * 8 - 255 * weight) / 8), 0, uint8_t(255 * weight / 8), 255}; }

TEST(PvrtcDecoding, TwiddledAddressesInterleaveRowAndColumn)
{
    struct Case
    {
        uint32_t column, row, wide, high, address;
    };
    for (const Case& c : {Case{0, 1, 2, 2, 1}, Case{1, 0, 2, 2, 2}, Case{1, 1, 2, 2, 3}, Case{3, 2, 4, 4, 14}, Case{3, 1, 4, 2, 7},
                          Case{2, 0, 4, 2, 4}, Case{1, 3, 2, 4, 7}, Case{0, 2, 2, 4, 4}})
        EXPECT_EQ(PVRTCTwiddle(c.column, c.row, c.wide, c.high), c.address) << c.column << "," << c.row << " of " << c.wide << "x" << c.high;
}

TEST(PvrtcDecoding, FourBitModulationWeighsColourB)
{
    // Every block the same; texel (x, y) of a block takes index (x + y) % 4: weights 0, 3, 5, 8.
    uint32_t modulation = 0;
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            modulation |= ((x + y) % 4) << ((y * 4 + x) * 2);
    const Bytes image = Decode(kTexFormatPVRTC_RGB4, SameBlocks(4, modulation, kRedBlue), 8, 8);
    const int weights[4] = {0, 3, 5, 8};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(At(image, x, y, 8), RedToBlue(weights[(x + y) % 4])) << x << "," << y;
    EXPECT_EQ(RedToBlue(3), (Rgba{159, 0, 95, 255}));

    // With the mode bit the weights are 0, 4, 4, 8 and index 2 makes the texel transparent.
    const Bytes punch = Decode(kTexFormatPVRTC_RGBA4, SameBlocks(4, modulation, kRedBlue | 1), 8, 8);
    EXPECT_EQ(At(punch, 0, 0, 8), RedToBlue(0));
    EXPECT_EQ(At(punch, 1, 0, 8), (Rgba{127, 0, 127, 255}));
    EXPECT_EQ(At(punch, 2, 0, 8), (Rgba{127, 0, 127, 0}));
    EXPECT_EQ(At(punch, 3, 0, 8), RedToBlue(8));
}

TEST(PvrtcDecoding, ColoursBlendBetweenBlockCentresAndWrap)
{
    // 8x8 at 4 bits: 2 x 2 blocks; only block (0, 0) has red in colour A, all modulation 0.
    Bytes blocks = SameBlocks(4, 0, 0x80008000u);
    PutBlock(blocks, 0, 0, 0x8000FC00u);
    const Bytes image = Decode(kTexFormatPVRTC_RGB4, blocks, 8, 8);
    EXPECT_EQ(At(image, 2, 2, 8), (Rgba{255, 0, 0, 255})); // the block's centre
    EXPECT_EQ(At(image, 4, 2, 8), (Rgba{127, 0, 0, 255})); // halfway to block (1, 0)
    EXPECT_EQ(At(image, 0, 0, 8), (Rgba{63, 0, 0, 255}));  // a quarter, blending across the edges
    EXPECT_EQ(At(image, 6, 6, 8), (Rgba{0, 0, 0, 255}));   // the opposite centre

    // Translucent colours: A is ARGB 3-4-4-3, B ARGB 3-4-4-4.
    const Bytes translucent = Decode(kTexFormatPVRTC_RGBA4, SameBlocks(4, 0xFFFF0000u, 0x000F7F00u), 8, 8);
    EXPECT_EQ(At(translucent, 0, 0, 8), (Rgba{255, 0, 0, 238}));
    EXPECT_EQ(At(translucent, 0, 2, 8), (Rgba{0, 0, 255, 0}));
}

TEST(PvrtcDecoding, BlocksOfANonSquareGridAreFoundByTheirAddress)
{
    // 16x8 at 4 bits: 4 x 2 blocks; block at address k has red 3k + 1 in colour A.
    Bytes blocks(8 * 8);
    for (uint32_t address = 0; address < 8; ++address)
        PutBlock(blocks, address, 0, 0x80008000u | ((3 * address + 1) << 10));
    const Bytes image = Decode(kTexFormatPVRTC_RGB4, blocks, 16, 8);
    for (uint32_t row = 0; row < 2; ++row)
        for (uint32_t column = 0; column < 4; ++column)
        {
            const uint32_t red = 3 * PVRTCTwiddle(column, row, 4, 2) + 1;
            EXPECT_EQ(At(image, int(column * 4 + 2), int(row * 4 + 2), 16)[0], uint8_t((red << 3) | (red >> 2))) << column << "," << row;
        }
}

TEST(PvrtcDecoding, TwoBitModulation)
{
    // Without the mode bit each texel has one bit: texel (x, y) at bit 8y + x.
    const Bytes direct = Decode(kTexFormatPVRTC_RGB2, SameBlocks(4, 0x00000102u, kRedBlue), 16, 8);
    EXPECT_EQ(At(direct, 1, 0, 16), RedToBlue(8));
    EXPECT_EQ(At(direct, 0, 1, 16), RedToBlue(8));
    EXPECT_EQ(At(direct, 0, 0, 16), RedToBlue(0));

    // Mode bit, horizontal fill: texel (0, 0) stores 3 (weight 8), every other stored texel 0;
    // unstored texels average their left and right neighbours, across blocks too.
    const Bytes horizontal = Decode(kTexFormatPVRTC_RGBA2, SameBlocks(4, 0x3u, kRedBlue | 1), 16, 8);
    EXPECT_EQ(At(horizontal, 0, 0, 16), RedToBlue(8));
    EXPECT_EQ(At(horizontal, 1, 0, 16), (Rgba{127, 0, 127, 255}));
    EXPECT_EQ(At(horizontal, 3, 0, 16), RedToBlue(0));
    EXPECT_EQ(At(horizontal, 7, 0, 16), (Rgba{127, 0, 127, 255}));
    EXPECT_EQ(At(horizontal, 0, 1, 16), RedToBlue(0));

    // Bit 20 chooses vertical fill.
    const Bytes vertical = Decode(kTexFormatPVRTC_RGBA2, SameBlocks(4, 0x3u | (1u << 20), kRedBlue | 1), 16, 8);
    EXPECT_EQ(At(vertical, 1, 0, 16), RedToBlue(0));
    EXPECT_EQ(At(vertical, 0, 1, 16), (Rgba{127, 0, 127, 255}));
    EXPECT_EQ(At(vertical, 0, 3, 16), (Rgba{127, 0, 127, 255}));

    // Neither flag: the four neighbours, rounded.
    const Bytes both = Decode(kTexFormatPVRTC_RGBA2, SameBlocks(4, 0x2u, kRedBlue | 1), 16, 8);
    EXPECT_EQ(At(both, 1, 0, 16), RedToBlue(2));
}

TEST(PvrtcDecoding, BlockDecodersAllocateNothing)
{
    const Bytes pvrtc = SameBlocks(64, 0x1B1B1B1Bu, kRedBlue);
    const Bytes etc(16 * 16, 0x5A);
    Bytes out(32 * 32 * 4);
    orvan::test::AllocationCounter counter;
    EXPECT_TRUE(DecompressTextureInSoftware(kTexFormatPVRTC_RGBA4, kTexFormatRGBA32, 32, 32, pvrtc.data(), pvrtc.size(), 32, 32, out.data()));
    EXPECT_TRUE(DecompressTextureInSoftware(kTexFormatETC2_RGBA8, kTexFormatRGBA4444, 16, 16, etc.data(), etc.size(), 16, 16, out.data()));
    EXPECT_TRUE(DecompressTextureInSoftware(kTexFormatEAC_R, kTexFormatR8, 16, 16, etc.data(), etc.size(), 16, 16, out.data()));
    EXPECT_EQ(counter.Allocations(), 0);
}

TEST(PvrtcDecoding, SmallDestinationsAndBadInput)
{
    // A 4x4 destination of the 16x8 minimum image: only its rows, 16 bytes apart.
    const Bytes blocks = SameBlocks(4, 0x00000102u, kRedBlue);
    Bytes small(4 * 4 * 4 + 8, 0xEE);
    EXPECT_TRUE(DecompressTextureInSoftware(kTexFormatPVRTC_RGB2, kTexFormatRGBA32, 16, 8, blocks.data(), blocks.size(), 4, 4, small.data()));
    EXPECT_EQ(At(small, 1, 0, 4), RedToBlue(8));
    EXPECT_EQ(At(small, 0, 1, 4), RedToBlue(8));
    EXPECT_EQ(Bytes(small.end() - 8, small.end()), Bytes(8, 0xEE));

    orvan::test::LogCapture log;
    Bytes out(12 * 8 * 4, 0xEE);
    EXPECT_FALSE(DecompressTextureInSoftware(kTexFormatPVRTC_RGB4, kTexFormatRGBA32, 12, 8, blocks.data(), 48, 12, 8, out.data()));
    EXPECT_FALSE(DecompressTextureInSoftware(kTexFormatPVRTC_RGB2, kTexFormatRGBA32, 16, 8, blocks.data(), 31, 16, 8, out.data()));
    EXPECT_EQ(out, Bytes(out.size(), 0xEE));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"PVRTC texture size must be a power of two (12x8)",
                                                        "Compressed texture data too short: 31 bytes for a 16x8 image of format 30 (32 needed)"}));
}
}
