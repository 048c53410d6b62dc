/*
 * Answers questions about serialized texture formats from one constant table indexed by format
 * number. RowOf is the bounds-checked way into it, and the graphics-format lookup and the simple
 * predicates only read fields of the row it returns. Image sizes take two paths: block formats are
 * worked out from their block counts, the rest from the row's bytes per pixel. No state changes
 * here, so no call depends on an earlier one.
 */
#include "Runtime/GfxDevice/TextureFormatInfo.h"

#include <algorithm>
#include <iterator>

namespace
{
// Bits combined in a row's flags. Rows 60 and 61 name a graphics format yet lack kValid, so having
// a linear format does not by itself make a number valid.
enum TextureFormatFlags : uint8_t
{
    kValid = 0x1,
    // The RGB and RGBA ASTC rows share their graphics formats; this bit is all that tells them
    // apart in the table.
    kAlpha = 0x2,
};

// Each row has exactly one class, so IsHDRTextureFormat accepts anything but kHDRNone while the
// half and float predicates each match a single value. RGB9E5 and BC6H are therefore HDR but
// neither half nor float.
enum HDRClass : uint8_t
{
    kHDRNone,
    kHDRHalf,
    kHDRFloat,
    kHDROther, // shared exponent and BC6H
};

struct TextureFormatRow
{
    GraphicsFormat linear;
    GraphicsFormat sRGB; // None when the format has no sRGB variant
    // 0 for block, Crunch and invalid rows. ComputeImageByteSize relies on that zero to report no
    // size for Crunch formats.
    uint8_t bytesPerPixel;
    uint8_t flags;
    // ASTC and PVRTC rows hold 1 although they are block-compressed, so a block's footprint cannot
    // be taken from this field for them.
    uint8_t blockSize;
    uint8_t minimumSize;
    HDRClass hdr;
    TextureFormat crunchedBase; // what a Crunch format decodes to; None for the others
};

// Indexed by TextureFormat: {linear, sRGB, bytes per pixel, flags, block size, minimum size, HDR
// class, crunched base}.
constexpr TextureFormatRow kTextureFormatRows[] = {
    {kFormatNone, kFormatNone, 0, 0, 1, 1, kHDRNone, kTexFormatNone}, // 0
    {kFormatAlpha8_UNorm, kFormatNone, 1, kValid | kAlpha, 1, 1, kHDRNone, kTexFormatNone}, // 1
    {kFormatBGRA4_UNorm, kFormatNone, 2, kValid | kAlpha, 1, 1, kHDRNone, kTexFormatNone}, // 2
    {kFormatRGB8_UNorm, kFormatRGB8_SRGB, 3, kValid, 1, 1, kHDRNone, kTexFormatNone}, // 3
    {kFormatRGBA8_UNorm, kFormatRGBA8_SRGB, 4, kValid | kAlpha, 1, 1, kHDRNone, kTexFormatNone}, // 4
    {kFormatARGB8_UNorm, kFormatARGB8_SRGB, 4, kValid | kAlpha, 1, 1, kHDRNone, kTexFormatNone}, // 5
    {kFormatARGB32_SFloat, kFormatNone, 16, kValid | kAlpha, 1, 1, kHDRFloat, kTexFormatNone}, // 6
    {kFormatB5G6B5_UNorm, kFormatNone, 2, kValid, 1, 1, kHDRNone, kTexFormatNone}, // 7
    {kFormatBGR8_UNorm, kFormatBGR8_SRGB, 3, kValid, 1, 1, kHDRNone, kTexFormatNone}, // 8
    {kFormatR16_UNorm, kFormatNone, 2, kValid, 1, 1, kHDRNone, kTexFormatNone}, // 9
    {kFormatRGB_DXT1_UNorm, kFormatRGB_DXT1_SRGB, 0, kValid, 4, 4, kHDRNone, kTexFormatNone}, // 10
    {kFormatRGBA_DXT3_UNorm, kFormatRGBA_DXT3_SRGB, 0, kValid | kAlpha, 4, 4, kHDRNone, kTexFormatNone}, // 11
    {kFormatRGBA_DXT5_UNorm, kFormatRGBA_DXT5_SRGB, 0, kValid | kAlpha, 4, 4, kHDRNone, kTexFormatNone}, // 12
    {kFormatRGBA4_UNorm, kFormatNone, 2, kValid | kAlpha, 1, 1, kHDRNone, kTexFormatNone}, // 13
    {kFormatBGRA8_UNorm, kFormatBGRA8_SRGB, 4, kValid | kAlpha, 1, 1, kHDRNone, kTexFormatNone}, // 14
    {kFormatR16_SFloat, kFormatNone, 2, kValid, 1, 1, kHDRHalf, kTexFormatNone}, // 15
    {kFormatRG16_SFloat, kFormatNone, 4, kValid, 1, 1, kHDRHalf, kTexFormatNone}, // 16
    {kFormatRGBA16_SFloat, kFormatNone, 8, kValid | kAlpha, 1, 1, kHDRHalf, kTexFormatNone}, // 17
    {kFormatR32_SFloat, kFormatNone, 4, kValid, 1, 1, kHDRFloat, kTexFormatNone}, // 18
    {kFormatRG32_SFloat, kFormatNone, 8, kValid, 1, 1, kHDRFloat, kTexFormatNone}, // 19
    {kFormatRGBA32_SFloat, kFormatNone, 16, kValid | kAlpha, 1, 1, kHDRFloat, kTexFormatNone}, // 20
    {kFormatYUV2, kFormatNone, 2, kValid, 1, 1, kHDRNone, kTexFormatNone}, // 21
    {kFormatRGB9E5_UFloat, kFormatNone, 4, kValid, 1, 1, kHDROther, kTexFormatNone}, // 22
    {kFormatRGB32_SFloat, kFormatNone, 12, kValid, 1, 1, kHDRFloat, kTexFormatNone}, // 23
    {kFormatRGB_BC6H_UFloat, kFormatNone, 0, kValid, 4, 4, kHDROther, kTexFormatNone}, // 24
    {kFormatRGBA_BC7_UNorm, kFormatRGBA_BC7_SRGB, 0, kValid | kAlpha, 4, 4, kHDRNone, kTexFormatNone}, // 25
    {kFormatR_BC4_UNorm, kFormatNone, 0, kValid, 4, 4, kHDRNone, kTexFormatNone}, // 26
    {kFormatRG_BC5_UNorm, kFormatNone, 0, kValid, 4, 4, kHDRNone, kTexFormatNone}, // 27
    {kFormatRGB_DXT1_UNorm, kFormatRGB_DXT1_SRGB, 0, kValid, 4, 4, kHDRNone, kTexFormatDXT1}, // 28
    {kFormatRGBA_DXT5_UNorm, kFormatRGBA_DXT5_SRGB, 0, kValid | kAlpha, 4, 4, kHDRNone, kTexFormatDXT5}, // 29
    {kFormatRGB_PVRTC_2BPP_UNorm, kFormatRGB_PVRTC_2BPP_SRGB, 0, kValid, 1, 16, kHDRNone, kTexFormatNone}, // 30
    {kFormatRGBA_PVRTC_2BPP_UNorm, kFormatRGBA_PVRTC_2BPP_SRGB, 0, kValid | kAlpha, 1, 16, kHDRNone, kTexFormatNone}, // 31
    {kFormatRGB_PVRTC_4BPP_UNorm, kFormatRGB_PVRTC_4BPP_SRGB, 0, kValid, 1, 8, kHDRNone, kTexFormatNone}, // 32
    {kFormatRGBA_PVRTC_4BPP_UNorm, kFormatRGBA_PVRTC_4BPP_SRGB, 0, kValid | kAlpha, 1, 8, kHDRNone, kTexFormatNone}, // 33
    {kFormatRGB_ETC_UNorm, kFormatRGB_ETC2_SRGB, 0, kValid, 4, 4, kHDRNone, kTexFormatNone}, // 34
    {kFormatNone, kFormatNone, 0, 0, 1, 1, kHDRNone, kTexFormatNone}, // 35
    {kFormatNone, kFormatNone, 0, 0, 1, 1, kHDRNone, kTexFormatNone}, // 36
    {kFormatNone, kFormatNone, 0, 0, 1, 1, kHDRNone, kTexFormatNone}, // 37
    {kFormatNone, kFormatNone, 0, 0, 1, 1, kHDRNone, kTexFormatNone}, // 38
    {kFormatNone, kFormatNone, 0, 0, 1, 1, kHDRNone, kTexFormatNone}, // 39
    {kFormatNone, kFormatNone, 0, 0, 1, 1, kHDRNone, kTexFormatNone}, // 40
    {kFormatR_EAC_UNorm, kFormatNone, 0, kValid, 4, 4, kHDRNone, kTexFormatNone}, // 41
    {kFormatR_EAC_SNorm, kFormatNone, 0, kValid, 4, 4, kHDRNone, kTexFormatNone}, // 42
    {kFormatRG_EAC_UNorm, kFormatNone, 0, kValid, 4, 4, kHDRNone, kTexFormatNone}, // 43
    {kFormatRG_EAC_SNorm, kFormatNone, 0, kValid, 4, 4, kHDRNone, kTexFormatNone}, // 44
    {kFormatRGB_ETC2_UNorm, kFormatRGB_ETC2_SRGB, 0, kValid, 4, 4, kHDRNone, kTexFormatNone}, // 45
    {kFormatRGBA_ETC2_Punchthrough_UNorm, kFormatRGBA_ETC2_Punchthrough_SRGB, 0, kValid | kAlpha, 4, 4, kHDRNone, kTexFormatNone}, // 46
    {kFormatRGBA_ETC2_UNorm, kFormatRGBA_ETC2_SRGB, 0, kValid | kAlpha, 4, 4, kHDRNone, kTexFormatNone}, // 47
    {kFormatRGBA_ASTC4X4_UNorm, kFormatRGBA_ASTC4X4_SRGB, 0, kValid, 1, 1, kHDRNone, kTexFormatNone}, // 48
    {kFormatRGBA_ASTC5X5_UNorm, kFormatRGBA_ASTC5X5_SRGB, 0, kValid, 1, 1, kHDRNone, kTexFormatNone}, // 49
    {kFormatRGBA_ASTC6X6_UNorm, kFormatRGBA_ASTC6X6_SRGB, 0, kValid, 1, 1, kHDRNone, kTexFormatNone}, // 50
    {kFormatRGBA_ASTC8X8_UNorm, kFormatRGBA_ASTC8X8_SRGB, 0, kValid, 1, 1, kHDRNone, kTexFormatNone}, // 51
    {kFormatRGBA_ASTC10X10_UNorm, kFormatRGBA_ASTC10X10_SRGB, 0, kValid, 1, 1, kHDRNone, kTexFormatNone}, // 52
    {kFormatRGBA_ASTC12X12_UNorm, kFormatRGBA_ASTC12X12_SRGB, 0, kValid, 1, 1, kHDRNone, kTexFormatNone}, // 53
    {kFormatRGBA_ASTC4X4_UNorm, kFormatRGBA_ASTC4X4_SRGB, 0, kValid | kAlpha, 1, 1, kHDRNone, kTexFormatNone}, // 54
    {kFormatRGBA_ASTC5X5_UNorm, kFormatRGBA_ASTC5X5_SRGB, 0, kValid | kAlpha, 1, 1, kHDRNone, kTexFormatNone}, // 55
    {kFormatRGBA_ASTC6X6_UNorm, kFormatRGBA_ASTC6X6_SRGB, 0, kValid | kAlpha, 1, 1, kHDRNone, kTexFormatNone}, // 56
    {kFormatRGBA_ASTC8X8_UNorm, kFormatRGBA_ASTC8X8_SRGB, 0, kValid | kAlpha, 1, 1, kHDRNone, kTexFormatNone}, // 57
    {kFormatRGBA_ASTC10X10_UNorm, kFormatRGBA_ASTC10X10_SRGB, 0, kValid | kAlpha, 1, 1, kHDRNone, kTexFormatNone}, // 58
    {kFormatRGBA_ASTC12X12_UNorm, kFormatRGBA_ASTC12X12_SRGB, 0, kValid | kAlpha, 1, 1, kHDRNone, kTexFormatNone}, // 59
    {kFormatRGB_ETC_UNorm, kFormatNone, 0, 0, 1, 1, kHDRNone, kTexFormatNone}, // 60
    {kFormatRGBA_ETC2_UNorm, kFormatNone, 0, 0, 1, 1, kHDRNone, kTexFormatNone}, // 61
    {kFormatRG8_UNorm, kFormatNone, 2, kValid, 1, 1, kHDRNone, kTexFormatNone}, // 62
    {kFormatR8_UNorm, kFormatNone, 1, kValid, 1, 1, kHDRNone, kTexFormatNone}, // 63
    {kFormatRGB_ETC_UNorm, kFormatRGB_ETC2_SRGB, 0, kValid, 4, 4, kHDRNone, kTexFormatETC_RGB4}, // 64
    {kFormatRGBA_ETC2_UNorm, kFormatRGBA_ETC2_SRGB, 0, kValid | kAlpha, 4, 4, kHDRNone, kTexFormatETC2_RGBA8}, // 65
};
// RowOf checks its argument against kTexFormatTableCount, so the table must have exactly that many
// rows. This catches a missing or extra row but not two rows in the wrong order.
static_assert(std::size(kTextureFormatRows) == kTexFormatTableCount);

// Carries the same values as the gaps in the table, so an out-of-range number and an unused one
// get identical answers.
constexpr TextureFormatRow kNotATextureFormat = {kFormatNone, kFormatNone, 0, 0, 1, 1, kHDRNone, kTexFormatNone};

// Never fails: callers can read any field of the result without checking the number first. The
// parameter is signed, hence the separate test for negative values.
const TextureFormatRow& RowOf(int32_t format)
{
    if (format < 0 || format >= kTexFormatTableCount)
        return kNotATextureFormat;
    return kTextureFormatRows[format];
}

// Division rounding up, for counting partly filled blocks: 5 pixels in blocks of 4 give (5 + 3) /
// 4 = 2. The divisor must not be 0.
uint64_t CeilDiv(uint64_t value, uint64_t divisor)
{
    return (value + divisor - 1) / divisor;
}
}

GraphicsFormat GetGraphicsFormatForTextureFormat(int32_t textureFormat, bool sRGB)
{
    const TextureFormatRow& row = RowOf(textureFormat);
    // A request for sRGB quietly falls back to the linear format when the row has no variant, as
    // for R16.
    return sRGB && row.sRGB != kFormatNone ? row.sRGB : row.linear;
}

uint32_t GetTextureFormatBytesPerPixel(int32_t format)
{
    // These three numbers lie outside the table, where RowOf would answer 0 bytes, so they are
    // handled before the lookup.
    switch (format)
    {
    case 1000: return 4;
    case 1001: return 1;
    case 1002: return 2;
    default: return RowOf(format).bytesPerPixel;
    }
}

uint32_t GetMaxTextureFormatBytesPerPixel()
{
    // Equals the largest bytesPerPixel in the table, held by the four-channel 32-bit float rows.
    // It is not computed, so a wider format needs this constant raised too.
    return 16;
}

uint64_t ComputeTextureRowSize(int32_t width, int32_t format)
{
    // The width is widened before multiplying so that a large row cannot wrap in 32 bits. Block
    // formats give 0, since their rows have no bytes per pixel.
    return width > 0 ? static_cast<uint64_t>(width) * GetTextureFormatBytesPerPixel(format) : 0;
}

uint64_t ComputeImageByteSize(int32_t width, int32_t height, int32_t format)
{
    // Must come before the casts below, which would turn a negative extent into a huge unsigned
    // one.
    if (width < 1 || height < 1)
        return 0;
    const uint64_t w = static_cast<uint64_t>(width);
    const uint64_t h = static_cast<uint64_t>(height);
    // Number of 4x4 blocks, with partial ones at the right and bottom edges counted whole. A 5x5
    // image has 2 * 2 = 4 blocks: 32 bytes in an 8-byte format, 64 in a 16-byte one. Computed for
    // every format but used only by the two groups of cases that follow.
    const uint64_t blocks = CeilDiv(w, 4) * CeilDiv(h, 4);
    switch (format)
    {
    case kTexFormatDXT1: case kTexFormatBC4:
    case kTexFormatETC_RGB4: case kTexFormatEAC_R: case kTexFormatEAC_R_SIGNED: case kTexFormatETC2_RGB: case kTexFormatETC2_RGBA1:
        return blocks * 8;
    case kTexFormatDXT3: case kTexFormatDXT5: case kTexFormatBC6H: case kTexFormatBC7: case kTexFormatBC5:
    case kTexFormatEAC_RG: case kTexFormatEAC_RG_SIGNED: case kTexFormatETC2_RGBA8:
        return blocks * 16;
    // A block covers 8x4 pixels in 8 bytes, so the width rounded up to a multiple of 8 is also the
    // byte count of one row of blocks. For 20x8 that is 24 * 2 = 48 bytes.
    case kTexFormatPVRTC_RGB2: case kTexFormatPVRTC_RGBA2:
        // At least 16 x 8 pixels, whole rows of 8.
        return ((std::max<uint64_t>(w, 16) + 7) & ~uint64_t(7)) * CeilDiv(std::max<uint64_t>(h, 8), 4);
    case kTexFormatPVRTC_RGB4: case kTexFormatPVRTC_RGBA4:
        // Blocks are 4x4 pixels of 8 bytes, and both sides are raised to 8 first. A 4x4 mip
        // therefore still takes 2 * 2 * 8 = 32 bytes.
        return CeilDiv(std::max<uint64_t>(w, 8), 4) * CeilDiv(std::max<uint64_t>(h, 8), 4) * 8;
    case kTexFormatYUY2:
        return w * h * 2;
    default:
        break;
    }
    if (format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGBA_12x12)
    {
        // Block sides in the order of the format numbers. The RGB and RGBA runs hold six formats
        // each, back to back, so the remainder by 6 maps both onto the same entry. RGBA 8x8 is
        // number 57: (57 - 48) % 6 = 3 selects 8, and a 100x50 image takes 13 * 7 * 16 = 1456
        // bytes.
        constexpr uint64_t kBlockEdges[] = {4, 5, 6, 8, 10, 12};
        const uint64_t n = kBlockEdges[(format - kTexFormatASTC_RGB_4x4) % 6];
        return CeilDiv(w, n) * CeilDiv(h, n) * 16;
    }
    // Plain formats, tightly packed with no row padding. Crunch and invalid numbers also arrive
    // here and yield 0 through their zero bytes per pixel.
    return h * ComputeTextureRowSize(width, format);
}

bool IsValidTextureFormat(int32_t format) { return (RowOf(format).flags & kValid) != 0; }
bool HasAlphaTextureFormat(int32_t format) { return (RowOf(format).flags & kAlpha) != 0; }
uint32_t GetTextureFormatBlockSize(int32_t format) { return RowOf(format).blockSize; }
uint32_t GetTextureFormatMinimumSize(int32_t format) { return RowOf(format).minimumSize; }
bool IsHDRTextureFormat(int32_t format) { return RowOf(format).hdr != kHDRNone; }
bool IsHalfTextureFormat(int32_t format) { return RowOf(format).hdr == kHDRHalf; }
bool IsFloatTextureFormat(int32_t format) { return RowOf(format).hdr == kHDRFloat; }

// Tests number ranges instead of the table, so it depends on the enum's order. The second range,
// 24 to 34, takes in BC6H, BC7, BC4, BC5, the two DXT Crunch formats, PVRTC and ETC; the third, 41
// to 59, takes in EAC, ETC2 and ASTC. The ETC Crunch formats lie beyond both and are named one by
// one. A new format placed inside a range counts as compressed.
bool IsCompressedTextureFormat(int32_t format)
{
    return (format >= kTexFormatDXT1 && format <= kTexFormatDXT5) || (format >= kTexFormatBC6H && format <= kTexFormatETC_RGB4)
        || (format >= kTexFormatEAC_R && format <= kTexFormatASTC_RGBA_12x12) || format == kTexFormatETC_RGB4Crunched
        || format == kTexFormatETC2_RGBA8Crunched;
}

int32_t GetUncrunchedTextureFormat(int32_t format)
{
    // Out-of-range numbers reach the fallback row, whose base is None, and so come back unchanged
    // too.
    const TextureFormat base = RowOf(format).crunchedBase;
    return base != kTexFormatNone ? base : format;
}

// The device type matters only for RGB565; the other accepted formats are supported whatever its
// value.
bool IsReadPixelsFormatSupported(int32_t format, int32_t deviceType)
{
    switch (format)
    {
    case kTexFormatRGB24: case kTexFormatRGBA32: case kTexFormatARGB32: case kTexFormatARGBFloat: case kTexFormatR16:
    case kTexFormatRGBAHalf: case kTexFormatRGBAFloat: case kTexFormatRG16:
        return true;
    case kTexFormatRGB565:
        // The OpenGL ES 2, OpenGL ES 3 and Metal devices read back into 565.
        return deviceType == 8 || deviceType == 11 || deviceType == 16;
    default:
        return false;
    }
}
