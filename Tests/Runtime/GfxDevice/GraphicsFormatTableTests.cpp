/*
 * Checks the format descriptor table and the lookups built on it: names, fallback chains, byte
 * sizes, predicates and conversion between graphics, texture and render-texture format numbers.
 * Expected values are spelled out in tables, or as sets gathered over a range of numbers, so that
 * a failure points at the format concerned. Numbers outside the tables are tried as well and must
 * give a neutral answer, such as None, 0 or the number unchanged. The last test runs real pixels
 * through ConvertPixels to tie the swizzle to bytes.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsFormatConversion.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// What the display-name rules must give, row by row.
const char* const kDisplayNames[kGraphicsFormatCount] = {
    "None", "R8 sRGB", "RG8 sRGB", "RGB8 sRGB", "RGBA8 sRGB", "R8 UNorm", "RG8 UNorm", "RGB8 UNorm", "RGBA8 UNorm", "R8 SNorm",
    "RG8 SNorm", "RGB8 SNorm", "RGBA8 SNorm", "R8 UInt", "RG8 UInt", "RGB8 UInt", "RGBA8 UInt", "R8 SInt", "RG8 SInt", "RGB8 SInt",
    "RGBA8 SInt", "R16 UNorm", "RG16 UNorm", "RGB16 UNorm", "RGBA16 UNorm", "R16 SNorm", "RG16 SNorm", "RGB16 SNorm", "RGBA16 SNorm",
    "R16 UInt", "RG16 UInt", "RGB16 UInt", "RGBA16 UInt", "R16 SInt", "RG16 SInt", "RGB16 SInt", "RGBA16 SInt", "R32 UInt", "RG32 UInt",
    "RGB32 UInt", "RGBA32 UInt", "R32 SInt", "RG32 SInt", "RGB32 SInt", "RGBA32 SInt", "R16 SFloat", "RG16 SFloat", "RGB16 SFloat",
    "RGBA16 SFloat", "R32 SFloat", "RG32 SFloat", "RGB32 SFloat", "RGBA32 SFloat", "Luminance8 UNorm", "Alpha8 UNorm", "Alpha16 UNorm",
    "BGR8 sRGB", "BGRA8 sRGB", "BGR8 UNorm", "BGRA8 UNorm", "BGR8 SNorm", "BGRA8 SNorm", "BGR8 UInt", "BGRA8 UInt", "BGR8 SInt",
    "BGRA8 SInt", "RGBA4 UNorm", "BGRA4 UNorm", "R5G6B5 UNorm", "B5G6B5 UNorm", "RGB5A1 UNorm", "BGR5A1 UNorm", "A1RGB5 UNorm",
    "RGB9E5 UFloat", "RG11B10 UFloat", "RGB10A2 UNorm", "RGB10A2 UInt", "RGB10A2 SInt", "BGR10A2 UNorm", "BGR10A2 UInt", "BGR10A2 SInt",
    "BGR10A2XR sRGB", "BGR10A2XR UNorm", "BGR10XR sRGB", "BGR10XR UNorm", "BGRA10XR sRGB", "BGRA10XR UNorm", "ARGB8 sRGB", "ARGB8 UNorm",
    "ARGB32 SFloat", "D16 UNorm", "D24 UNorm", "D24 UNorm S8 UInt", "D32 SFloat", "D32 SFloat S8 UInt", "S8 UInt",
    "RGB Compressed DXT1 sRGB", "RGB Compressed DXT1 UNorm", "RGBA Compressed DXT3 sRGB", "RGBA Compressed DXT3 UNorm",
    "RGBA Compressed DXT5 sRGB", "RGBA Compressed DXT5 UNorm", "R Compressed BC4 UNorm", "R Compressed BC4 SNorm",
    "RG Compressed BC5 UNorm", "RG Compressed BC5 SNorm", "RGB Compressed BC6H UFloat", "RGB Compressed BC6H SFloat",
    "RGBA Compressed BC7 sRGB", "RGBA Compressed BC7 UNorm", "RGB Compressed PVRTC 2BPP sRGB", "RGB Compressed PVRTC 2BPP UNorm",
    "RGB Compressed PVRTC 4BPP sRGB", "RGB Compressed PVRTC 4BPP UNorm", "RGBA Compressed PVRTC 2BPP sRGB",
    "RGBA Compressed PVRTC 2BPP UNorm", "RGBA Compressed PVRTC 4BPP sRGB", "RGBA Compressed PVRTC 4BPP UNorm", "RGB Compressed ETC UNorm",
    "RGB Compressed ETC2 sRGB", "RGB Compressed ETC2 UNorm", "RGBA Compressed ETC2 punchthrough sRGB",
    "RGBA Compressed ETC2 punchthrough UNorm", "RGBA Compressed ETC2 sRGB", "RGBA Compressed ETC2 UNorm", "R Compressed EAC UNorm",
    "R Compressed EAC SNorm", "RG Compressed EAC UNorm", "RG Compressed EAC SNorm", "RGBA Compressed ASTC4X4 sRGB",
    "RGBA Compressed ASTC4X4 UNorm", "RGBA Compressed ASTC5X5 sRGB", "RGBA Compressed ASTC5X5 UNorm", "RGBA Compressed ASTC6X6 sRGB",
    "RGBA Compressed ASTC6X6 UNorm", "RGBA Compressed ASTC8X8 sRGB", "RGBA Compressed ASTC8X8 UNorm", "RGBA Compressed ASTC10X10 sRGB",
    "RGBA Compressed ASTC10X10 UNorm", "RGBA Compressed ASTC12X12 sRGB", "RGBA Compressed ASTC12X12 UNorm", "YUV", "RGBA4 UNorm",
    "RGBA4 UNorm", "RGBA4", "RGBA4", "YUV",
};

// Rows are indexed by format number. The array is sized by kGraphicsFormatCount, so a format added
// without a row leaves a null name at the end, and one inserted in the middle shifts the rest.
TEST(GraphicsFormatTable, DisplayNamesFollowFromTheDescriptorFields)
{
    for (int f = 0; f < kGraphicsFormatCount; ++f)
        EXPECT_EQ(std::string(GetFormatName(static_cast<GraphicsFormat>(f)).c_str()), kDisplayNames[f]) << "format " << f;
    // A number past the table and a negative one both take the name of None instead of indexing
    // outside it.
    EXPECT_EQ(std::string(GetFormatName(static_cast<GraphicsFormat>(147)).c_str()), "None");
    EXPECT_EQ(std::string(GetFormatName(static_cast<GraphicsFormat>(-2)).c_str()), "None");
}

TEST(GraphicsFormatTable, WarningNamesTheDecodedFormat)
{
    orvan::test::LogCapture log;
    WarnFormatDecompressed(kFormatRGBA_ASTC4X4_UNorm);
    EXPECT_EQ(log.ConsoleText(), "WARNING: RGBA Compressed ASTC4X4 UNorm format is not supported, decompressing texture\n");
}

// Follows the fallback links from start and returns the last format before kFormatNone, or start
// itself when it has no fallback. ended goes false when a format turns up twice, because a
// circular chain would otherwise keep the loop running forever.
GraphicsFormat LastRealFormat(GraphicsFormat start, bool& ended)
{
    GraphicsFormat last = start;
    std::set<int> seen;
    for (GraphicsFormat f = GetGraphicsFormatFallback(start); f != kFormatNone; f = GetGraphicsFormatFallback(f))
    {
        if (!seen.insert(f).second)
        {
            ended = false;
            return last;
        }
        last = f;
    }
    ended = true;
    return last;
}

TEST(GraphicsFormatTable, EveryFallbackChainEndsInItsFamilysWidestFormat)
{
    // All formats are walked first, including those that the table below leaves out; that is why
    // the second loop does not look at ended.
    for (int f = 0; f < kGraphicsFormatCount; ++f)
    {
        bool ended = false;
        LastRealFormat(static_cast<GraphicsFormat>(f), ended);
        EXPECT_TRUE(ended) << "format " << f << " falls back in a circle";
    }
    // Pairs of a start and its expected last format. A chain keeps its number type: sRGB ends in
    // RGBA8 sRGB, and integers stay integers. R16 SFloat goes on past RGBA16 to RGBA32 SFloat.
    const std::pair<GraphicsFormat, GraphicsFormat> cases[] = {
        {kFormatR8_SRGB, kFormatRGBA8_SRGB}, {kFormatBGR8_SRGB, kFormatRGBA8_SRGB}, {kFormatRGB_DXT1_SRGB, kFormatRGBA8_SRGB},
        {kFormatRGBA_ASTC12X12_SRGB, kFormatRGBA8_SRGB}, {kFormatR8_UNorm, kFormatRGBA8_UNorm}, {kFormatLuminance8_UNorm, kFormatRGBA8_UNorm},
        {kFormatAlpha16_UNorm, kFormatRGBA8_UNorm}, {kFormatA1RGB5_UNorm, kFormatRGBA8_UNorm}, {kFormatB5G6B5_UNorm, kFormatRGBA8_UNorm},
        {kFormatShadowMapPlaceholder, kFormatRGBA8_UNorm}, {kFormatR_EAC_UNorm, kFormatRGBA8_UNorm}, {kFormatRGB_PVRTC_2BPP_UNorm, kFormatRGBA8_UNorm},
        {kFormatR8_SNorm, kFormatRGBA8_SNorm}, {kFormatRG_EAC_SNorm, kFormatRGBA8_SNorm}, {kFormatR_BC4_SNorm, kFormatRGBA8_SNorm},
        {kFormatBGR8_UInt, kFormatRGBA8_UInt}, {kFormatBGRA8_SInt, kFormatRGBA8_SInt}, {kFormatR16_UNorm, kFormatRGBA16_UNorm},
        {kFormatRG16_SNorm, kFormatRGBA16_SNorm}, {kFormatRGB16_UInt, kFormatRGBA16_UInt}, {kFormatR16_SInt, kFormatRGBA16_SInt},
        {kFormatR16_SFloat, kFormatRGBA32_SFloat}, {kFormatRGB9E5_UFloat, kFormatRGBA32_SFloat}, {kFormatRG11B10_UFloat, kFormatRGBA32_SFloat},
        {kFormatARGB32_SFloat, kFormatRGBA32_SFloat}, {kFormatRGB_BC6H_UFloat, kFormatRGBA32_SFloat}, {kFormatBGR10A2_UNorm, kFormatRGB10A2_UNorm},
        {kFormatBGR10A2_UInt, kFormatRGB10A2_UInt}, {kFormatBGR10A2_SInt, kFormatRGB10A2_SInt},
    };
    for (const auto& [start, last] : cases)
    {
        bool ended = false;
        EXPECT_EQ(LastRealFormat(start, ended), last) << "format " << start;
    }
    for (GraphicsFormat none : {kFormatR32_UInt, kFormatRGBA32_SInt, kFormatBGR10XR_SRGB, kFormatD24_UNorm_S8_UInt, kFormatS8_UInt, kFormatYUV2, kFormatVideo})
        EXPECT_EQ(GetGraphicsFormatFallback(none), kFormatNone) << "format " << none;
}

TEST(GraphicsFormatTable, ImageByteSizesByTextureFormat)
{
    struct Case
    {
        int32_t width, height, format;
        // 64 bits wide: 65536 * 65536 * 16 = 68719476736, which 32-bit arithmetic would wrap to 0.
        uint64_t bytes;
    };
    // Block formats round both sides up to whole blocks: 17x9 in 5x5 blocks is 4 by 2 blocks of 16
    // bytes, 128 in all. Crunched formats give 0, since their size cannot be worked out from the
    // dimensions. Zero or negative sides and unknown numbers give 0 too.
    const Case cases[] = {
        {1, 1, kTexFormatPVRTC_RGB2, 32},      // at least 16 x 8 pixels
        {17, 9, kTexFormatPVRTC_RGBA2, 24 * 3}, // rows of 8 pixels: 24 wide, 3 rows of 4
        {1, 1, kTexFormatPVRTC_RGB4, 32},      // at least 8 x 8
        {17, 9, kTexFormatASTC_RGB_5x5, 128},
        {13, 13, kTexFormatASTC_RGBA_12x12, 64},
        {5, 5, kTexFormatDXT1, 32},
        {5, 5, kTexFormatBC7, 64},
        {5, 4, kTexFormatETC2_RGBA1, 16},
        {5, 4, kTexFormatEAC_RG, 32},
        {64, 64, kTexFormatDXT1Crunched, 0},
        {64, 64, kTexFormatETC2_RGBA8Crunched, 0},
        {3, 2, kTexFormatRGBA32, 24},
        {3, 2, kTexFormatRGBFloat, 72},
        {2, 2, kTexFormatYUY2, 8},
        {4, 4, 1000, 64},
        {4, 4, 1001, 16},
        {4, 4, 1002, 32},
        {8, 8, kTexFormatETC_RGB4_3DS, 0},
        {0, 4, kTexFormatRGBA32, 0},
        {4, -1, kTexFormatDXT5, 0},
        {4, 4, 500, 0},
        {65536, 65536, kTexFormatRGBAFloat, 68719476736ull}, // past 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeImageByteSize(c.width, c.height, c.format), c.bytes) << c.width << "x" << c.height << " format " << c.format;
}

TEST(GraphicsFormatTable, ImageByteSizesByGraphicsFormat)
{
    struct Case
    {
        int32_t width, height;
        GraphicsFormat format;
        uint64_t bytes;
    };
    // PVRTC 2BPP differs from the function above: 16x16 pixels at 2 bits make 64 bytes, against 32
    // for its 16x8 minimum. ASTC 5x5 for 13x13 takes 3 by 3 blocks, 9 * 16 = 144.
    const Case cases[] = {
        {1, 1, kFormatRGB_PVRTC_2BPP_UNorm, 64}, // at least 16 x 16 pixels here
        {1, 1, kFormatRGBA_PVRTC_4BPP_SRGB, 32},
        {1, 1, kFormatRGB_ETC_UNorm, 8},
        {1, 1, kFormatRG_EAC_SNorm, 16},
        {5, 5, kFormatRGB_DXT1_UNorm, 32},
        {13, 13, kFormatRGBA_ASTC5X5_SRGB, 144},
        {3, 2, kFormatRGBA8_UNorm, 24},
        {3, 2, kFormatRGB16_SFloat, 36},
        {0, 2, kFormatRGBA8_UNorm, 0},
        {2, 2, static_cast<GraphicsFormat>(400), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeFormatMipByteSize(c.width, c.height, c.format), c.bytes) << c.width << "x" << c.height << " format " << c.format;
    // One slice is 2 * 2 * 4 = 16 bytes, and three make 48; a depth of 0 gives nothing.
    EXPECT_EQ(ComputeFormatVolumeByteSize(2, 2, 3, kFormatRGBA8_UNorm), 48u);
    EXPECT_EQ(ComputeFormatVolumeByteSize(2, 2, 0, kFormatRGBA8_UNorm), 0u);
    // A compressed row is the block size spread over its width, 10 * 8 / 4 = 20, and is not
    // rounded up to three whole blocks, which would be 24.
    EXPECT_EQ(ComputeFormatRowBytes(10, kFormatRGB_DXT1_UNorm), 20u);
    EXPECT_EQ(ComputeFormatRowBytes(10, kFormatRGB8_UNorm), 30u);
    EXPECT_EQ(ComputeFormatRowBytes(10, kFormatNone), 0u);
}

TEST(GraphicsFormatTable, GraphicsFormatPredicates)
{
    EXPECT_TRUE(IsFloat32Format(kFormatRGBA32_SFloat));
    EXPECT_TRUE(IsFloat32Format(kFormatD32_SFloat));
    EXPECT_FALSE(IsFloat32Format(kFormatRGBA16_SFloat));
    EXPECT_TRUE(IsHalfFormat(kFormatRG16_SFloat));
    // Half means 16-bit float channels, so shared-exponent and compressed float formats are left
    // out although they are floating point.
    EXPECT_FALSE(IsHalfFormat(kFormatRGB9E5_UFloat));
    EXPECT_FALSE(IsHalfFormat(kFormatRGB_BC6H_UFloat));
    // Relies on the packed 16-bit formats being numbered without a gap; a new one has to go inside
    // this range.
    for (int f = 0; f < kGraphicsFormatCount; ++f)
        EXPECT_EQ(IsPacked16BitColorFormat(static_cast<GraphicsFormat>(f)), f >= kFormatRGBA4_UNorm && f <= kFormatA1RGB5_UNorm) << "format " << f;
    EXPECT_EQ(GetFormatMinimumExtent(kFormatRGB_PVRTC_2BPP_SRGB), 16u);
    EXPECT_EQ(GetFormatMinimumExtent(kFormatRGBA_PVRTC_4BPP_UNorm), 8u);
    EXPECT_EQ(GetFormatMinimumExtent(kFormatR_EAC_UNorm), 4u);
    // Block size and minimum extent are separate: DXT1 has 4x4 blocks but no larger minimum,
    // whereas PVRTC needs 16 or 8 pixels.
    EXPECT_EQ(GetFormatMinimumExtent(kFormatRGB_DXT1_UNorm), 1u);
    EXPECT_EQ(GetFormatMinimumExtent(kFormatRGBA_ASTC8X8_UNorm), 1u);
    EXPECT_TRUE(IsDepthFormat(kFormatD32_SFloat_S8_UInt));
    EXPECT_TRUE(IsStencilFormat(kFormatD32_SFloat_S8_UInt));
    EXPECT_TRUE(IsDepthFormat(kFormatDepthPlaceholder));
    EXPECT_FALSE(IsStencilFormat(kFormatD24_UNorm));
    EXPECT_TRUE(IsSRGBFormat(kFormatBGR10A2XR_SRGB));
    EXPECT_TRUE(IsIntegerFormat(kFormatRGB10A2_SInt));
    EXPECT_TRUE(IsIEEE754Format(kFormatRG11B10_UFloat));
    EXPECT_TRUE(IsCompressedFormat(kFormatRGBA_ASTC12X12_SRGB));
    EXPECT_FALSE(IsCompressedFormat(kFormatYUV2));
    EXPECT_EQ(GetFormatBlockSize(kFormatRGBA_PVRTC_2BPP_UNorm), 32u);
    // Depth and stencil are counted as colour components here, so D24 S8 gives 2.
    EXPECT_EQ(GetFormatColorComponents(kFormatD24_UNorm_S8_UInt), 2u);
    EXPECT_EQ(GetFormatAlphaComponents(kFormatAlpha8_UNorm), 1u);
    // alphaFormat leads from a format without alpha to one with it: R8 sRGB to RGBA8 sRGB, DXT1 to
    // DXT5.
    EXPECT_EQ(GetGraphicsFormatDesc(kFormatR8_SRGB).alphaFormat, kFormatRGBA8_SRGB);
    EXPECT_EQ(GetGraphicsFormatDesc(kFormatRGB_DXT1_UNorm).alphaFormat, kFormatRGBA_DXT5_UNorm);
}

TEST(GraphicsFormatTable, LookupsBetweenNumberSpaces)
{
    // The sRGB flag has no effect where no sRGB form exists: Alpha8 gives UNorm for both values.
    EXPECT_EQ(GetGraphicsFormatForTextureFormat(kTexFormatAlpha8, true), kFormatAlpha8_UNorm);
    EXPECT_EQ(GetGraphicsFormatForTextureFormat(kTexFormatAlpha8, false), kFormatAlpha8_UNorm);
    // ETC has a UNorm entry only, so asking for sRGB moves to ETC2 RGB, whose decoders also read
    // ETC data.
    EXPECT_EQ(GetGraphicsFormatForTextureFormat(kTexFormatETC_RGB4, true), kFormatRGB_ETC2_SRGB);
    EXPECT_EQ(GetGraphicsFormatForTextureFormat(kTexFormatETC_RGB4, false), kFormatRGB_ETC_UNorm);
    EXPECT_EQ(GetGraphicsFormatForRenderTextureFormat(kRTFormatBGRA32, true), kFormatBGRA8_SRGB);
    EXPECT_EQ(GetGraphicsFormatForRenderTextureFormat(kRTFormatBGRA32, false), kFormatBGRA8_UNorm);
    EXPECT_EQ(GetGraphicsFormatForRenderTextureFormat(kRTFormatDepth, true), kFormatDepthPlaceholder);
    EXPECT_EQ(GetTextureFormat(kFormatRGBA_ETC2_UNorm), kTexFormatETC2_RGBA8);
    // kFormatVideo has a render-texture number but no texture one, so the two reverse lookups
    // answer differently.
    EXPECT_EQ(GetTextureFormat(kFormatVideo), kTexFormatNone);
    EXPECT_EQ(GraphicsFormatToRenderTextureFormat(kFormatVideo), kRTFormatVideo);
    EXPECT_EQ(GraphicsFormatToRenderTextureFormat(kFormatRGBA8_SNorm), kRTFormatNone);
    // Script numbers out of range answer None, 0 or 29.
    EXPECT_EQ(GetGraphicsFormatForTextureFormat(-1, false), kFormatNone);
    EXPECT_EQ(GetGraphicsFormatForTextureFormat(66, true), kFormatNone);
    EXPECT_EQ(GetGraphicsFormatForRenderTextureFormat(29, false), kFormatNone);
    EXPECT_EQ(GetGraphicsFormatForRenderTextureFormat(-3, true), kFormatNone);
    EXPECT_EQ(GetTextureFormat(static_cast<GraphicsFormat>(147)), kTexFormatNone);
    EXPECT_EQ(GraphicsFormatToRenderTextureFormat(static_cast<GraphicsFormat>(-5)), kRTFormatNone);
    EXPECT_EQ(GetGraphicsFormatFallback(static_cast<GraphicsFormat>(1000)), kFormatNone);
    // Counts other than 1, 2, 4 and 8 fall back to index 0, so 3 and 16 samples are treated like
    // 1.
    const int samples[] = {1, 2, 3, 4, 8, 16, 0, -4};
    const int indices[] = {0, 1, 0, 2, 3, 0, 0, 0};
    for (size_t i = 0; i < std::size(samples); ++i)
        EXPECT_EQ(GetSampleCountIndex(samples[i]), indices[i]) << samples[i] << " samples";
    const FormatUsage usages[] = {kUsageRender, kUsageMSAA2x, kUsageMSAA4x, kUsageMSAA8x};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(GetSampleCountUsage(i), usages[i]);
    EXPECT_TRUE(IsDepthRenderTextureFormat(kRTFormatShadowMap));
    EXPECT_FALSE(IsDepthRenderTextureFormat(kRTFormatARGB32));
    EXPECT_TRUE(IsHDRRenderTextureFormat(kRTFormatRGB111110Float));
    EXPECT_FALSE(IsHDRRenderTextureFormat(kRTFormatARGB64));
}

TEST(GraphicsFormatTable, TextureFormatPredicates)
{
    std::set<int> valid, alpha, compressed, hdr, half, floats;
    // The scan runs past 1002 because 1000 to 1002 have byte sizes in the image-size test, yet
    // must not count as valid texture formats.
    for (int f = -1; f <= 1003; ++f)
    {
        if (IsValidTextureFormat(f)) valid.insert(f);
        if (HasAlphaTextureFormat(f)) alpha.insert(f);
        if (IsCompressedTextureFormat(f)) compressed.insert(f);
        if (IsHDRTextureFormat(f)) hdr.insert(f);
        if (IsHalfTextureFormat(f)) half.insert(f);
        if (IsFloatTextureFormat(f)) floats.insert(f);
    }
    std::set<int> expectedValid, expectedCompressed;
    for (int f = 1; f <= 65; ++f)
    {
        if (f <= 34 || (f >= 41 && f <= 59) || f >= 62)
            expectedValid.insert(f);
        if ((f >= 10 && f <= 12) || (f >= 24 && f <= 34) || (f >= 41 && f <= 59) || f >= 64)
            expectedCompressed.insert(f);
    }
    EXPECT_EQ(valid, expectedValid);
    EXPECT_EQ(compressed, expectedCompressed);
    EXPECT_EQ(alpha, (std::set<int>{1, 2, 4, 5, 6, 11, 12, 13, 14, 17, 20, 25, 29, 31, 33, 46, 47, 54, 55, 56, 57, 58, 59, 65}));
    // HDR is the union of the half and float sets below plus 22 and 24, which belong to neither.
    EXPECT_EQ(hdr, (std::set<int>{6, 15, 16, 17, 18, 19, 20, 22, 23, 24}));
    EXPECT_EQ(half, (std::set<int>{15, 16, 17}));
    EXPECT_EQ(floats, (std::set<int>{6, 18, 19, 20, 23}));

    // Pairs of a format and its smallest side in pixels; 1 means no minimum, also for numbers
    // outside the table such as -7.
    const std::pair<int, uint32_t> minimumSizes[] = {{30, 16}, {31, 16}, {32, 8}, {33, 8}, {10, 4}, {47, 4}, {28, 4}, {64, 4}, {48, 1}, {4, 1}, {1001, 1}, {-7, 1}};
    for (const auto& [format, size] : minimumSizes)
        EXPECT_EQ(GetTextureFormatMinimumSize(format), size) << "format " << format;
    EXPECT_EQ(GetTextureFormatBlockSize(65), 4u);
    // 30 gives 1 here although its minimum size above is 16; the two must not be used for each
    // other.
    EXPECT_EQ(GetTextureFormatBlockSize(30), 1u);
    // The four crunched numbers map to the format they unpack to; the others come back unchanged,
    // even 999, which is no format.
    const std::pair<int, int> uncrunched[] = {{28, 10}, {29, 12}, {64, 34}, {65, 47}, {4, 4}, {36, 36}, {999, 999}};
    for (const auto& [format, base] : uncrunched)
        EXPECT_EQ(GetUncrunchedTextureFormat(format), base) << "format " << format;
    EXPECT_EQ(GetTextureFormatBytesPerPixel(kTexFormatRGB9e5Float), 4u);
    EXPECT_EQ(GetTextureFormatBytesPerPixel(kTexFormatASTC_RGB_4x4), 0u);
    EXPECT_EQ(GetMaxTextureFormatBytesPerPixel(), 16u);
    EXPECT_EQ(ComputeTextureRowSize(5, kTexFormatRGB24), 15u);
    // The second argument changes the answer: RGB565 is refused with 4 and accepted with 16.
    EXPECT_FALSE(IsReadPixelsFormatSupported(kTexFormatRGB565, 4));
    EXPECT_TRUE(IsReadPixelsFormatSupported(kTexFormatRGB565, 16));
    EXPECT_TRUE(IsReadPixelsFormatSupported(kTexFormatRG16, 4));
    EXPECT_FALSE(IsReadPixelsFormatSupported(kTexFormatBGRA32, 16));
}
}

// The ARGB layouts list their swizzle in letter order; as sources (what a GL swizzle and the CPU
// conversion need) it is the inverse. Read as sources directly, an ARGB32 texture showed blue as red.
TEST(GraphicsFormatTable, SwizzleSourcesOfTheARGBLayoutsReadTheirChannels)
{
    // Entry i names the stored channel that feeds output channel i, in RGBA order: for ARGB bytes
    // red comes from 1 and alpha from 0. Copying the letter order instead would give 3, 0, 1, 2.
    EXPECT_EQ(GetSwizzleSources(GetGraphicsFormatDesc(kFormatARGB8_UNorm)), (std::array<int32_t, 4>{1, 2, 3, 0}));
    // Swapping red and blue is its own inverse, so this layout reads the same either way and
    // cannot reveal a mix-up.
    EXPECT_EQ(GetSwizzleSources(GetGraphicsFormatDesc(kFormatBGRA8_UNorm)), (std::array<int32_t, 4>{2, 1, 0, 3}));
    // Values above 3 name no stored channel: R8 stores only red, so green and blue give 4 and
    // alpha gives 5.
    EXPECT_EQ(GetSwizzleSources(GetGraphicsFormatDesc(kFormatR8_UNorm)), (std::array<int32_t, 4>{0, 4, 4, 5}));
    const uint8_t argb[4] = {9, 1, 2, 3};
    uint8_t rgba[4] = {};
    // Red is read from byte 1 and alpha from byte 0, so 9, 1, 2, 3 becomes 1, 2, 3, 9.
    ASSERT_TRUE(ConvertPixels(kFormatARGB8_UNorm, argb, kFormatRGBA8_UNorm, rgba, 1, 1, 1));
    EXPECT_EQ(std::vector<uint8_t>(rgba, rgba + 4), (std::vector<uint8_t>{1, 2, 3, 9}));
    uint8_t back[4] = {};
    ASSERT_TRUE(ConvertPixels(kFormatRGBA8_UNorm, rgba, kFormatARGB8_UNorm, back, 1, 1, 1));
    EXPECT_EQ(std::vector<uint8_t>(back, back + 4), (std::vector<uint8_t>{9, 1, 2, 3}));
}
