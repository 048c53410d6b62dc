/*
 * Fills in image views and translates texture format numbers into graphics formats. A view is
 * usable only when its data pointer is non-null: initialisation records whatever size and format
 * it is given but drops the pointer if they fail validation. Code that builds a view can therefore
 * test that one field instead of repeating the checks. The format translation is a separate,
 * stateless table lookup.
 */
#include "Runtime/GfxDevice/ImageReference.h"

#include <iterator>

namespace
{
// One texture format's graphics formats. Numbers with no counterpart, 0 and 35 to 40, hold
// kFormatNone in both columns. Different rows may name the same graphics format, as 10 and 28 do,
// so the table alone cannot be read backwards.
struct TextureFormatRow
{
    GraphicsFormat linear;
    // Need not be the same codec as the linear column: row 34 pairs ETC with ETC2 sRGB, which
    // works because ETC2 decoders also read ETC data.
    GraphicsFormat sRGB;
};

// Indexed by TextureFormat; kFormatNone in the sRGB column means the format has no sRGB variant.
constexpr TextureFormatRow kTextureFormatRows[] = {
    {kFormatNone, kFormatNone},                                               // 0
    {kFormatAlpha8_UNorm, kFormatNone},                                       // 1 Alpha8
    {kFormatBGRA4_UNorm, kFormatNone},                                        // 2 ARGB4444
    {kFormatRGB8_UNorm, kFormatRGB8_SRGB},                                    // 3 RGB24
    {kFormatRGBA8_UNorm, kFormatRGBA8_SRGB},                                  // 4 RGBA32
    {kFormatARGB8_UNorm, kFormatARGB8_SRGB},                                  // 5 ARGB32
    {kFormatARGB32_SFloat, kFormatNone},                                      // 6 ARGBFloat
    {kFormatB5G6B5_UNorm, kFormatNone},                                       // 7 RGB565
    {kFormatBGR8_UNorm, kFormatBGR8_SRGB},                                    // 8 BGR24
    {kFormatR16_UNorm, kFormatNone},                                          // 9 R16
    {kFormatRGB_DXT1_UNorm, kFormatRGB_DXT1_SRGB},                            // 10
    {kFormatRGBA_DXT3_UNorm, kFormatRGBA_DXT3_SRGB},                          // 11
    {kFormatRGBA_DXT5_UNorm, kFormatRGBA_DXT5_SRGB},                          // 12
    {kFormatRGBA4_UNorm, kFormatNone},                                        // 13 RGBA4444
    {kFormatBGRA8_UNorm, kFormatBGRA8_SRGB},                                  // 14 BGRA32
    {kFormatR16_SFloat, kFormatNone},                                         // 15
    {kFormatRG16_SFloat, kFormatNone},                                        // 16
    {kFormatRGBA16_SFloat, kFormatNone},                                      // 17
    {kFormatR32_SFloat, kFormatNone},                                         // 18
    {kFormatRG32_SFloat, kFormatNone},                                        // 19
    {kFormatRGBA32_SFloat, kFormatNone},                                      // 20
    {kFormatYUV2, kFormatNone},                                               // 21
    {kFormatRGB9E5_UFloat, kFormatNone},                                      // 22
    {kFormatRGB32_SFloat, kFormatNone},                                       // 23
    {kFormatRGB_BC6H_UFloat, kFormatNone},                                    // 24
    {kFormatRGBA_BC7_UNorm, kFormatRGBA_BC7_SRGB},                            // 25
    {kFormatR_BC4_UNorm, kFormatNone},                                        // 26
    {kFormatRG_BC5_UNorm, kFormatNone},                                       // 27
    {kFormatRGB_DXT1_UNorm, kFormatRGB_DXT1_SRGB},                            // 28
    {kFormatRGBA_DXT5_UNorm, kFormatRGBA_DXT5_SRGB},                          // 29
    {kFormatRGB_PVRTC_2BPP_UNorm, kFormatRGB_PVRTC_2BPP_SRGB},                // 30
    {kFormatRGBA_PVRTC_2BPP_UNorm, kFormatRGBA_PVRTC_2BPP_SRGB},              // 31
    {kFormatRGB_PVRTC_4BPP_UNorm, kFormatRGB_PVRTC_4BPP_SRGB},                // 32
    {kFormatRGBA_PVRTC_4BPP_UNorm, kFormatRGBA_PVRTC_4BPP_SRGB},              // 33
    {kFormatRGB_ETC_UNorm, kFormatRGB_ETC2_SRGB},                             // 34
    {kFormatNone, kFormatNone},                                               // 35
    {kFormatNone, kFormatNone},                                               // 36
    {kFormatNone, kFormatNone},                                               // 37
    {kFormatNone, kFormatNone},                                               // 38
    {kFormatNone, kFormatNone},                                               // 39
    {kFormatNone, kFormatNone},                                               // 40
    {kFormatR_EAC_UNorm, kFormatNone},                                        // 41
    {kFormatR_EAC_SNorm, kFormatNone},                                        // 42
    {kFormatRG_EAC_UNorm, kFormatNone},                                       // 43
    {kFormatRG_EAC_SNorm, kFormatNone},                                       // 44
    {kFormatRGB_ETC2_UNorm, kFormatRGB_ETC2_SRGB},                            // 45
    {kFormatRGBA_ETC2_Punchthrough_UNorm, kFormatRGBA_ETC2_Punchthrough_SRGB},// 46
    {kFormatRGBA_ETC2_UNorm, kFormatRGBA_ETC2_SRGB},                          // 47
    {kFormatRGBA_ASTC4X4_UNorm, kFormatRGBA_ASTC4X4_SRGB},                    // 48
    {kFormatRGBA_ASTC5X5_UNorm, kFormatRGBA_ASTC5X5_SRGB},                    // 49
    {kFormatRGBA_ASTC6X6_UNorm, kFormatRGBA_ASTC6X6_SRGB},                    // 50
    {kFormatRGBA_ASTC8X8_UNorm, kFormatRGBA_ASTC8X8_SRGB},                    // 51
    {kFormatRGBA_ASTC10X10_UNorm, kFormatRGBA_ASTC10X10_SRGB},                // 52
    {kFormatRGBA_ASTC12X12_UNorm, kFormatRGBA_ASTC12X12_SRGB},                // 53
    {kFormatRGBA_ASTC4X4_UNorm, kFormatRGBA_ASTC4X4_SRGB},                    // 54
    {kFormatRGBA_ASTC5X5_UNorm, kFormatRGBA_ASTC5X5_SRGB},                    // 55
    {kFormatRGBA_ASTC6X6_UNorm, kFormatRGBA_ASTC6X6_SRGB},                    // 56
    {kFormatRGBA_ASTC8X8_UNorm, kFormatRGBA_ASTC8X8_SRGB},                    // 57
    {kFormatRGBA_ASTC10X10_UNorm, kFormatRGBA_ASTC10X10_SRGB},                // 58
    {kFormatRGBA_ASTC12X12_UNorm, kFormatRGBA_ASTC12X12_SRGB},                // 59
    {kFormatRGB_ETC_UNorm, kFormatNone},                                      // 60
    {kFormatRGBA_ETC2_UNorm, kFormatNone},                                    // 61
    {kFormatRG8_UNorm, kFormatNone},                                          // 62 RG16
    {kFormatR8_UNorm, kFormatNone},                                           // 63 R8
    {kFormatRGB_ETC_UNorm, kFormatRGB_ETC2_SRGB},                             // 64
    {kFormatRGBA_ETC2_UNorm, kFormatRGBA_ETC2_SRGB},                          // 65
};
// Ties the array's length to the limit GetGraphicsFormatForTextureFormat checks against, so an
// accepted index cannot run past the end. It checks the count but not the order: two swapped rows
// would still compile and give wrong formats.
static_assert(std::size(kTextureFormatRows) == kTexFormatTableCount);

// Accepts formats whose texels can be addressed one by one. The gap from 10 to 12 and most numbers
// from 24 up are block-compressed or unassigned, and there x times bytes per pixel would not
// locate a texel.
bool IsImageFormat(int32_t format)
{
    // 1000 and 1002 lie outside the format table, so a view can carry them although
    // GetGraphicsFormatForTextureFormat returns kFormatNone for them.
    return (format >= 1 && format <= 9) || (format >= 13 && format <= 23) || format == kTexFormatRG16 || format == kTexFormatR8 || format == 1000
        || format == 1002;
}
}

// Zero and negative sizes are refused along with formats a view cannot hold. The stride is not
// part of the check.
bool IsValidImageSize(int32_t width, int32_t height, int32_t format)
{
    return width > 0 && height > 0 && IsImageFormat(format);
}

// Overwrites all the fields set here, so a view can be initialised again. It neither copies nor
// takes ownership of the pixels, and the caller must keep them alive while the view is in use. The
// stride is stored as given, and a negative one describes rows that run bottom-up in memory, with
// `data` at the topmost row of the picture.
void InitImageReference(ImageReference& image, int32_t width, int32_t height, int32_t rowBytes, int32_t format, void* data)
{
    image.format = format;
    image.width = width;
    image.height = height;
    image.rowBytes = rowBytes;
    // Size, stride and format stay readable on a rejected view; only the pointer tells that it
    // failed. A null `data` with a valid size gives the same result, so the two cases cannot be
    // told apart here.
    image.data = IsValidImageSize(width, height, format) ? static_cast<uint8_t*>(data) : nullptr;
}

// Asking for sRGB is a preference, not a demand. RGBA32 (4) gives kFormatRGBA8_SRGB, while R16 (9)
// has no such variant and gives kFormatR16_UNorm, the same as without the flag. A caller that must
// have sRGB has to check the result.
GraphicsFormat GetGraphicsFormatForTextureFormat(int32_t textureFormat, bool sRGB)
{
    // Negative numbers and those past the table are answered with kFormatNone, the same value the
    // unassigned rows give, so callers have a single failure value to test.
    if (textureFormat < 0 || textureFormat >= kTexFormatTableCount)
        return kFormatNone;
    const TextureFormatRow& row = kTextureFormatRows[textureFormat];
    return sRGB && row.sRGB != kFormatNone ? row.sRGB : row.linear;
}
