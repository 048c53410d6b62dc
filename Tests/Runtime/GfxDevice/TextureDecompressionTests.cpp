#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Rgba = std::array<uint8_t, 4>;
using Block = std::vector<uint8_t>;

// Individual mode: sub-block colours (F,8,0) and (0,8,F), tables 0 and 7; texel (1,0) takes index 3.
const Block kIndividual = {0xF0, 0x88, 0x0F, 0x1C, 0x00, 0x10, 0x00, 0x10};
// Differential mode, flipped: base (16,0,31) and delta (+1,0,-1), tables 1 and 2; texel (1,0) index 1.
const Block kDifferential = {0x81, 0x00, 0xFF, 0x2B, 0x00, 0x00, 0x00, 0x10};
// The red delta overflows: T mode with colours (D,0,0) and (F,0,0), distance 16; texels (0..3,0)
// take indices 0..3.
const Block kTMode = {0xF9, 0x00, 0xF0, 0x07, 0x11, 0x00, 0x10, 0x10};
// The differential block without its opaque bit, as punch-through: texel (1,0) index 1, (2,0) index 2.
const Block kPunchthrough = {0x81, 0x00, 0xFF, 0x29, 0x01, 0x00, 0x00, 0x10};
// Value block: base 100, multiplier 2, table 0; texel (1,0) takes index 7, the rest index 0.
const Block kValues = {0x64, 0x20, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x00};
// Base 250, multiplier 15, every index 7: saturates.
const Block kSaturated = {0xFA, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

std::vector<uint8_t> Decode(TextureFormat format, const Block& data, TextureFormat layout, int texelBytes, int width = 4, int height = 4)
{
    std::vector<uint8_t> out(static_cast<size_t>(width * height * texelBytes), 0xEE);
    EXPECT_TRUE(DecompressTextureInSoftware(format, layout, width, height, data.data(), data.size(), width, height, out.data()));
    return out;
}

Rgba Texel(const std::vector<uint8_t>& rgba, int x, int y, int width = 4)
{
    const uint8_t* p = &rgba[static_cast<size_t>((y * width + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
}

Block Concat(const Block& a, const Block& b)
{
    Block out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}
}

TEST(TextureDecompression, EtcAndEacBlocksDecodeToRgba32)
{
    struct Case
    {
        const char* what;
        TextureFormat format;
        Block data;
        std::vector<std::pair<std::array<int, 2>, Rgba>> texels;
    };
    const Case cases[] = {
        {"individual", kTexFormatETC_RGB4, kIndividual, {{{0, 0}, {255, 138, 2, 255}}, {{1, 0}, {247, 128, 0, 255}}, {{3, 3}, {47, 183, 255, 255}}}},
        {"differential, flipped", kTexFormatETC2_RGB, kDifferential, {{{0, 0}, {137, 5, 255, 255}}, {{1, 0}, {149, 17, 255, 255}}, {{3, 3}, {149, 9, 255, 255}}}},
        {"T mode", kTexFormatETC2_RGB, kTMode, {{{0, 0}, {221, 0, 0, 255}}, {{1, 0}, {255, 16, 16, 255}}, {{2, 0}, {255, 0, 0, 255}}, {{3, 0}, {239, 0, 0, 255}}}},
        {"punch-through", kTexFormatETC2_RGBA1, kPunchthrough, {{{0, 0}, {132, 0, 255, 255}}, {{1, 0}, {149, 17, 255, 255}}, {{2, 0}, {0, 0, 0, 0}}}},
        {"opaque punch-through", kTexFormatETC2_RGBA1, kDifferential, {{{0, 0}, {137, 5, 255, 255}}}},
        {"RGBA8: value block is alpha", kTexFormatETC2_RGBA8, Concat(kValues, kDifferential), {{{0, 0}, {137, 5, 255, 94}}, {{1, 0}, {149, 17, 255, 128}}}},
        {"R11", kTexFormatEAC_R, kValues, {{{0, 0}, {94, 0, 0, 255}}, {{1, 0}, {128, 0, 0, 255}}}},
        {"RG11", kTexFormatEAC_RG, Concat(kValues, kSaturated), {{{0, 0}, {94, 255, 0, 255}}, {{1, 0}, {128, 255, 0, 255}}}},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> rgba = Decode(c.format, c.data, kTexFormatRGBA32, 4);
        for (const auto& [at, expected] : c.texels)
            EXPECT_EQ(Texel(rgba, at[0], at[1]), expected) << c.what << " at " << at[0] << "," << at[1];
    }
}

TEST(TextureDecompression, DestinationLayoutsFollowTheSource)
{
    // RGB565 and RGBA4444 words, one byte per R11 texel, two per RG11 texel.
    std::vector<uint8_t> out = Decode(kTexFormatETC_RGB4, kIndividual, kTexFormatRGB565, 2);
    EXPECT_EQ(out[0] | out[1] << 8, (31 << 11) | (34 << 5) | 0);
    out = Decode(kTexFormatETC2_RGBA8, Concat(kValues, kDifferential), kTexFormatRGBA4444, 2);
    EXPECT_EQ(out[0] | out[1] << 8, (8 << 12) | (0 << 8) | (15 << 4) | 5);
    out = Decode(kTexFormatEAC_R, kValues, kTexFormatR8, 1);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 2), (std::vector<uint8_t>{94, 128}));
    out = Decode(kTexFormatEAC_RG, Concat(kValues, kSaturated), kTexFormatRG16, 2);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4), (std::vector<uint8_t>{94, 255, 128, 255}));

    // A layout the decoder does not write: recognised, nothing written.
    out = Decode(kTexFormatETC2_RGB, kDifferential, kTexFormatR8, 1);
    EXPECT_EQ(out, std::vector<uint8_t>(16, 0xEE));

    // Formats without a decoder here are refused and leave the destination alone.
    const Block sixteen = Concat(kIndividual, kIndividual);
    for (TextureFormat format : {kTexFormatDXT5, kTexFormatEAC_R_SIGNED, kTexFormatEAC_RG_SIGNED, kTexFormatBC7, kTexFormatBC4, kTexFormatDXT1Crunched,
                                 kTexFormatETC2_RGBA8Crunched, kTexFormatNone, TextureFormat(60), TextureFormat(-1), TextureFormat(1000)})
    {
        std::vector<uint8_t> untouched(64, 0xEE);
        EXPECT_FALSE(DecompressTextureInSoftware(format, kTexFormatRGBA32, 4, 4, sixteen.data(), sixteen.size(), 4, 4, untouched.data())) << format;
        EXPECT_EQ(untouched, std::vector<uint8_t>(64, 0xEE));
    }
}

TEST(TextureDecompression, BlocksCoverTheImageAndStayInsideTheDestination)
{
    // 6x5 pixels are 2x2 blocks: the right and bottom blocks write only their top-left part.
    const Block blocks = Concat(Concat(kIndividual, kDifferential), Concat(kTMode, kIndividual));
    std::vector<uint8_t> image = Decode(kTexFormatETC2_RGB, blocks, kTexFormatRGBA32, 4, 6, 5);
    EXPECT_EQ(Texel(image, 0, 0, 6), (Rgba{255, 138, 2, 255}));
    EXPECT_EQ(Texel(image, 5, 0, 6), (Rgba{149, 17, 255, 255}));  // block (1,0), texel (1,0)
    EXPECT_EQ(Texel(image, 1, 4, 6), (Rgba{255, 16, 16, 255}));   // block (0,1), texel (1,0)
    EXPECT_EQ(Texel(image, 4, 4, 6), (Rgba{255, 138, 2, 255}));   // block (1,1), texel (0,0)

    // A destination smaller than the source gets only what fits; the bytes after it are untouched.
    std::vector<uint8_t> small(4 * 3 * 4 + 8, 0xEE);
    const Block twice = Concat(blocks, blocks);
    EXPECT_TRUE(DecompressTextureInSoftware(kTexFormatETC2_RGB, kTexFormatRGBA32, 8, 8, twice.data(), twice.size(), 4, 3, small.data()));
    EXPECT_EQ(Texel(small, 1, 0), (Rgba{247, 128, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(small.end() - 8, small.end()), std::vector<uint8_t>(8, 0xEE));
}

TEST(TextureDecompression, GraphicsFormatsDecodeIntoTheirFallbacks)
{
    // Two layers of RG11 into RG8, and ETC2 sRGB into RGBA8 sRGB; a byte RGB target is converted from RGBA.
    std::vector<uint8_t> rg(2 * 16 * 2, 0xEE);
    const Block layers = Concat(Concat(kValues, kSaturated), Concat(kSaturated, kValues));
    ASSERT_TRUE(DecompressToGraphicsFormat(kFormatRG_EAC_UNorm, layers.data(), kFormatRG8_UNorm, rg.data(), 4, 4, 2));
    EXPECT_EQ(std::vector<uint8_t>(rg.begin(), rg.begin() + 2), (std::vector<uint8_t>{94, 255}));
    EXPECT_EQ(std::vector<uint8_t>(rg.begin() + 32, rg.begin() + 34), (std::vector<uint8_t>{255, 94}));

    std::vector<uint8_t> rgb(4 * 4 * 3, 0xEE);
    ASSERT_TRUE(DecompressToGraphicsFormat(kFormatRGB_ETC2_SRGB, kTMode.data(), kFormatRGB8_UNorm, rgb.data(), 4, 4, 1));
    EXPECT_EQ(std::vector<uint8_t>(rgb.begin(), rgb.begin() + 6), (std::vector<uint8_t>{221, 0, 0, 255, 16, 16}));

    EXPECT_TRUE(CanDecompressToGraphicsFormat(kFormatRGBA_ETC2_SRGB, kFormatRGBA8_SRGB));
    EXPECT_FALSE(CanDecompressToGraphicsFormat(kFormatRGBA_DXT5_UNorm, kFormatRGBA8_UNorm));
    EXPECT_FALSE(CanDecompressToGraphicsFormat(kFormatR_EAC_SNorm, kFormatR8_SNorm));
    EXPECT_FALSE(CanDecompressToGraphicsFormat(kFormatRGB_ETC2_UNorm, kFormatRGBA16_SFloat));
}

TEST(TextureDecompression, WarningsNameTheFormatFamily)
{
    const std::pair<TextureFormat, const char*> cases[] = {
        {kTexFormatDXT1, "DXT"},        {kTexFormatPVRTC_RGBA4, "PVRTC"}, {kTexFormatETC_RGB4, "ETC"},       {static_cast<TextureFormat>(64), "ETC"},
        {kTexFormatEAC_RG, "EAC"},      {kTexFormatETC2_RGBA8, "ETC2"},   {static_cast<TextureFormat>(65), "ETC2"}, {kTexFormatASTC_RGB_4x4, "ASTC"},
        {kTexFormatBC7, "BC6H/BC7"},    {kTexFormatBC4, "BC4/BC5"},       {static_cast<TextureFormat>(28), "Crunch"},
    };
    for (const auto& [format, family] : cases)
    {
        orvan::test::LogCapture log;
        WarnTextureFormatDecompressed(format);
        EXPECT_EQ(log.ConsoleText(), std::string("WARNING: ") + family + " texture format is not supported, decompressing texture\n") << format;
    }
    orvan::test::LogCapture log;
    WarnTextureFormatDecompressed(kTexFormatRGBA32);
    EXPECT_EQ(log.ConsoleText(), "WARNING: Compressed texture format (4) is not supported, decompressing texture\n");
}

namespace
{
TEST(TextureDecompression, TooFewSourceBytesAreRefused)
{
    // 8x4 ETC2 RGBA8 needs two 16-byte blocks; one and a half are refused before anything is read.
    const Block blocks = Concat(Concat(kValues, kIndividual), kValues);
    std::vector<uint8_t> out(8 * 4 * 4, 0xEE);
    orvan::test::LogCapture log;
    EXPECT_FALSE(DecompressTextureInSoftware(kTexFormatETC2_RGBA8, kTexFormatRGBA32, 8, 4, blocks.data(), blocks.size(), 8, 4, out.data()));
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{"Compressed texture data too short: 24 bytes for a 8x4 image of format 47 (32 needed)"});
    EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0xEE));
}
}
