/*
 * Answers questions about graphics formats from one constant table, kDescs, with a row per format
 * number. The queries fetch their row through GetGraphicsFormatDesc, which hands out the None row
 * for numbers outside the table, so a wrong number reads as an empty format. On top of the rows
 * sit byte-size calculations for rows, mip levels and volumes, names built from swizzle, bits and
 * flags, and the byte order that pixel conversion needs. A second table leads from render texture
 * formats back to graphics formats. Both tables are constant, so the functions keep no state
 * between calls.
 */
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "Runtime/Logging/ConsolePrint.h"

namespace
{
// {block size, block width, height, depth, swizzle, fallback, alpha format, texture format,
//  render texture format, colour components, alpha components, text, flags}
constexpr GraphicsFormatDesc kDescs[] = {
    {0, 0, 0, 0, {4, 4, 4, 5}, kFormatNone, kFormatNone, kTexFormatNone, kRTFormatNone, 0, 0, "None", 0}, // 0 None
    {1, 1, 1, 1, {0, 4, 4, 5}, kFormatRGBA8_SRGB, kFormatRGBA8_SRGB, kTexFormatR8, kRTFormatR8, 1, 0, "", 0x1C}, // 1 R8 sRGB
    {2, 1, 1, 1, {0, 1, 4, 5}, kFormatRGBA8_SRGB, kFormatRGBA8_SRGB, kTexFormatRG16, kRTFormatRG16, 2, 0, "", 0x1C}, // 2 RG8 sRGB
    {3, 1, 1, 1, {0, 1, 2, 5}, kFormatRGBA8_SRGB, kFormatRGBA8_SRGB, kTexFormatRGB24, kRTFormatNone, 3, 0, "", 0x1C}, // 3 RGB8 sRGB
    {4, 1, 1, 1, {0, 1, 2, 3}, kFormatNone, kFormatRGBA8_SRGB, kTexFormatRGBA32, kRTFormatARGB32, 3, 1, "", 0x101C}, // 4 RGBA8 sRGB
    {1, 1, 1, 1, {0, 4, 4, 5}, kFormatRGBA8_UNorm, kFormatRGBA8_UNorm, kTexFormatR8, kRTFormatR8, 1, 0, "", 0x18}, // 5 R8 UNorm
    {2, 1, 1, 1, {0, 1, 4, 5}, kFormatRGBA8_UNorm, kFormatRGBA8_UNorm, kTexFormatRG16, kRTFormatRG16, 2, 0, "", 0x18}, // 6 RG8 UNorm
    {3, 1, 1, 1, {0, 1, 2, 5}, kFormatRGBA8_UNorm, kFormatRGBA8_UNorm, kTexFormatRGB24, kRTFormatNone, 3, 0, "", 0x18}, // 7 RGB8 UNorm
    {4, 1, 1, 1, {0, 1, 2, 3}, kFormatNone, kFormatRGBA8_UNorm, kTexFormatRGBA32, kRTFormatARGB32, 3, 1, "", 0x1018}, // 8 RGBA8 UNorm
    {1, 1, 1, 1, {0, 4, 4, 5}, kFormatRGBA8_SNorm, kFormatRGBA8_SNorm, kTexFormatNone, kRTFormatNone, 1, 0, "", 0x28}, // 9 R8 SNorm
    {2, 1, 1, 1, {0, 1, 4, 5}, kFormatRGBA8_SNorm, kFormatRGBA8_SNorm, kTexFormatNone, kRTFormatNone, 2, 0, "", 0x28}, // 10 RG8 SNorm
    {3, 1, 1, 1, {0, 1, 2, 5}, kFormatRGBA8_SNorm, kFormatRGBA8_SNorm, kTexFormatNone, kRTFormatNone, 3, 0, "", 0x28}, // 11 RGB8 SNorm
    {4, 1, 1, 1, {0, 1, 2, 3}, kFormatNone, kFormatRGBA8_SNorm, kTexFormatNone, kRTFormatNone, 3, 1, "", 0x28}, // 12 RGBA8 SNorm
    {1, 1, 1, 1, {0, 4, 4, 5}, kFormatRGBA8_UInt, kFormatRGBA8_UInt, kTexFormatNone, kRTFormatNone, 1, 0, "", 0x50}, // 13 R8 UInt
    {2, 1, 1, 1, {0, 1, 4, 5}, kFormatRGBA8_UInt, kFormatRGBA8_UInt, kTexFormatNone, kRTFormatNone, 2, 0, "", 0x50}, // 14 RG8 UInt
    {3, 1, 1, 1, {0, 1, 2, 5}, kFormatRGBA8_UInt, kFormatRGBA8_UInt, kTexFormatNone, kRTFormatNone, 3, 0, "", 0x50}, // 15 RGB8 UInt
    {4, 1, 1, 1, {0, 1, 2, 3}, kFormatNone, kFormatRGBA8_UInt, kTexFormatNone, kRTFormatNone, 3, 1, "", 0x50}, // 16 RGBA8 UInt
    {1, 1, 1, 1, {0, 4, 4, 5}, kFormatRGBA8_SInt, kFormatRGBA8_SInt, kTexFormatNone, kRTFormatNone, 1, 0, "", 0x60}, // 17 R8 SInt
    {2, 1, 1, 1, {0, 1, 4, 5}, kFormatRGBA8_SInt, kFormatRGBA8_SInt, kTexFormatNone, kRTFormatNone, 2, 0, "", 0x60}, // 18 RG8 SInt
    {3, 1, 1, 1, {0, 1, 2, 5}, kFormatRGBA8_SInt, kFormatRGBA8_SInt, kTexFormatNone, kRTFormatNone, 3, 0, "", 0x60}, // 19 RGB8 SInt
    {4, 1, 1, 1, {0, 1, 2, 3}, kFormatNone, kFormatRGBA8_SInt, kTexFormatNone, kRTFormatNone, 3, 1, "", 0x60}, // 20 RGBA8 SInt
    {2, 1, 1, 1, {0, 4, 4, 5}, kFormatRGBA16_UNorm, kFormatRGBA16_UNorm, kTexFormatR16, kRTFormatR16, 1, 0, "", 0x18}, // 21 R16 UNorm
    {4, 1, 1, 1, {0, 1, 4, 5}, kFormatRGBA16_UNorm, kFormatRGBA16_UNorm, kTexFormatNone, kRTFormatRG32, 2, 0, "", 0x18}, // 22 RG16 UNorm
    {6, 1, 1, 1, {0, 1, 2, 5}, kFormatRGBA16_UNorm, kFormatRGBA16_UNorm, kTexFormatNone, kRTFormatNone, 3, 0, "", 0x18}, // 23 RGB16 UNorm
    {8, 1, 1, 1, {0, 1, 2, 3}, kFormatNone, kFormatRGBA16_UNorm, kTexFormatNone, kRTFormatARGB64, 3, 1, "", 0x18}, // 24 RGBA16 UNorm
    {2, 1, 1, 1, {0, 4, 4, 5}, kFormatRGBA16_SNorm, kFormatRGBA16_SNorm, kTexFormatNone, kRTFormatNone, 1, 0, "", 0x28}, // 25 R16 SNorm
    {4, 1, 1, 1, {0, 1, 4, 5}, kFormatRGBA16_SNorm, kFormatRGBA16_SNorm, kTexFormatNone, kRTFormatNone, 2, 0, "", 0x28}, // 26 RG16 SNorm
    {6, 1, 1, 1, {0, 1, 2, 5}, kFormatRGBA16_SNorm, kFormatRGBA16_SNorm, kTexFormatNone, kRTFormatNone, 3, 0, "", 0x28}, // 27 RGB16 SNorm
    {8, 1, 1, 1, {0, 1, 2, 3}, kFormatNone, kFormatRGBA16_SNorm, kTexFormatNone, kRTFormatNone, 3, 1, "", 0x28}, // 28 RGBA16 SNorm
    {2, 1, 1, 1, {0, 4, 4, 5}, kFormatRGBA16_UInt, kFormatRGBA16_UInt, kTexFormatNone, kRTFormatNone, 1, 0, "", 0x50}, // 29 R16 UInt
    {4, 1, 1, 1, {0, 1, 4, 5}, kFormatRGBA16_UInt, kFormatRGBA16_UInt, kTexFormatNone, kRTFormatNone, 2, 0, "", 0x50}, // 30 RG16 UInt
    {6, 1, 1, 1, {0, 1, 2, 5}, kFormatRGBA16_UInt, kFormatRGBA16_UInt, kTexFormatNone, kRTFormatNone, 3, 0, "", 0x50}, // 31 RGB16 UInt
    {8, 1, 1, 1, {0, 1, 2, 3}, kFormatNone, kFormatRGBA16_UInt, kTexFormatNone, kRTFormatRGBAUShort, 3, 1, "", 0x50}, // 32 RGBA16 UInt
    {2, 1, 1, 1, {0, 4, 4, 5}, kFormatRGBA16_SInt, kFormatRGBA16_SInt, kTexFormatNone, kRTFormatNone, 1, 0, "", 0x60}, // 33 R16 SInt
    {4, 1, 1, 1, {0, 1, 4, 5}, kFormatRGBA16_SInt, kFormatRGBA16_SInt, kTexFormatNone, kRTFormatNone, 2, 0, "", 0x60}, // 34 RG16 SInt
    {6, 1, 1, 1, {0, 1, 2, 5}, kFormatRGBA16_SInt, kFormatRGBA16_SInt, kTexFormatNone, kRTFormatNone, 3, 0, "", 0x60}, // 35 RGB16 SInt
    {8, 1, 1, 1, {0, 1, 2, 3}, kFormatNone, kFormatRGBA16_SInt, kTexFormatNone, kRTFormatNone, 3, 1, "", 0x60}, // 36 RGBA16 SInt
    {4, 1, 1, 1, {0, 4, 4, 5}, kFormatNone, kFormatRGBA32_UInt, kTexFormatNone, kRTFormatNone, 1, 0, "", 0x50}, // 37 R32 UInt
    {8, 1, 1, 1, {0, 1, 4, 5}, kFormatNone, kFormatRGBA32_UInt, kTexFormatNone, kRTFormatNone, 2, 0, "", 0x50}, // 38 RG32 UInt
    {12, 1, 1, 1, {0, 1, 2, 5}, kFormatNone, kFormatRGBA32_UInt, kTexFormatNone, kRTFormatNone, 3, 0, "", 0x50}, // 39 RGB32 UInt
    {16, 1, 1, 1, {0, 1, 2, 3}, kFormatNone, kFormatRGBA32_UInt, kTexFormatNone, kRTFormatNone, 3, 1, "", 0x50}, // 40 RGBA32 UInt
    {4, 1, 1, 1, {0, 4, 4, 5}, kFormatNone, kFormatRGBA32_SInt, kTexFormatNone, kRTFormatRInt, 1, 0, "", 0x60}, // 41 R32 SInt
    {8, 1, 1, 1, {0, 1, 4, 5}, kFormatNone, kFormatRGBA32_SInt, kTexFormatNone, kRTFormatRGInt, 2, 0, "", 0x60}, // 42 RG32 SInt
    {12, 1, 1, 1, {0, 1, 2, 5}, kFormatNone, kFormatRGBA32_SInt, kTexFormatNone, kRTFormatNone, 3, 0, "", 0x60}, // 43 RGB32 SInt
    {16, 1, 1, 1, {0, 1, 2, 3}, kFormatNone, kFormatRGBA32_SInt, kTexFormatNone, kRTFormatARGBInt, 3, 1, "", 0x60}, // 44 RGBA32 SInt
    {2, 1, 1, 1, {0, 4, 4, 5}, kFormatRGBA16_SFloat, kFormatRGBA16_SFloat, kTexFormatRHalf, kRTFormatRHalf, 1, 0, "", 0xA0}, // 45 R16 SFloat
    {4, 1, 1, 1, {0, 1, 4, 5}, kFormatRGBA16_SFloat, kFormatRGBA16_SFloat, kTexFormatRGHalf, kRTFormatRGHalf, 2, 0, "", 0xA0}, // 46 RG16 SFloat
    {6, 1, 1, 1, {0, 1, 2, 5}, kFormatRGBA16_SFloat, kFormatRGBA16_SFloat, kTexFormatNone, kRTFormatNone, 3, 0, "", 0xA0}, // 47 RGB16 SFloat
    {8, 1, 1, 1, {0, 1, 2, 3}, kFormatRGBA32_SFloat, kFormatRGBA16_SFloat, kTexFormatRGBAHalf, kRTFormatARGBHalf, 3, 1, "", 0x10A0}, // 48 RGBA16 SFloat
    {4, 1, 1, 1, {0, 4, 4, 5}, kFormatRGBA32_SFloat, kFormatRGBA32_SFloat, kTexFormatRFloat, kRTFormatRFloat, 1, 0, "", 0xA0}, // 49 R32 SFloat
    {8, 1, 1, 1, {0, 1, 4, 5}, kFormatRGBA32_SFloat, kFormatRGBA32_SFloat, kTexFormatRGFloat, kRTFormatRGFloat, 2, 0, "", 0xA0}, // 50 RG32 SFloat
    {12, 1, 1, 1, {0, 1, 2, 5}, kFormatRGBA32_SFloat, kFormatRGBA32_SFloat, kTexFormatRGBFloat, kRTFormatNone, 3, 0, "", 0xA0}, // 51 RGB32 SFloat
    {16, 1, 1, 1, {0, 1, 2, 3}, kFormatNone, kFormatRGBA32_SFloat, kTexFormatRGBAFloat, kRTFormatARGBFloat, 3, 1, "", 0x10A0}, // 52 RGBA32 SFloat
    {1, 1, 1, 1, {4, 4, 4, 0}, kFormatRGBA8_UNorm, kFormatRGBA8_UNorm, kTexFormatNone, kRTFormatNone, 1, 0, "", 0x18}, // 53 Luminance8 UNorm
    {1, 1, 1, 1, {4, 4, 4, 0}, kFormatRGBA8_UNorm, kFormatAlpha8_UNorm, kTexFormatAlpha8, kRTFormatNone, 0, 1, "", 0x18}, // 54 Alpha8 UNorm
    {2, 1, 1, 1, {4, 4, 4, 0}, kFormatAlpha8_UNorm, kFormatAlpha16_UNorm, kTexFormatNone, kRTFormatNone, 0, 1, "", 0x18}, // 55 Alpha16 UNorm
    {3, 1, 1, 1, {2, 1, 0, 5}, kFormatRGB8_SRGB, kFormatBGRA8_SRGB, kTexFormatBGR24, kRTFormatNone, 3, 0, "", 0x1C}, // 56 BGR8 sRGB
    {4, 1, 1, 1, {2, 1, 0, 3}, kFormatRGBA8_SRGB, kFormatBGRA8_SRGB, kTexFormatBGRA32, kRTFormatBGRA32, 3, 1, "", 0x101C}, // 57 BGRA8 sRGB
    {3, 1, 1, 1, {2, 1, 0, 5}, kFormatRGB8_UNorm, kFormatBGRA8_UNorm, kTexFormatBGR24, kRTFormatNone, 3, 0, "", 0x18}, // 58 BGR8 UNorm
    {4, 1, 1, 1, {2, 1, 0, 3}, kFormatRGBA8_UNorm, kFormatBGRA8_UNorm, kTexFormatBGRA32, kRTFormatBGRA32, 3, 1, "", 0x18}, // 59 BGRA8 UNorm
    {3, 1, 1, 1, {2, 1, 0, 5}, kFormatRGB8_SNorm, kFormatBGRA8_SNorm, kTexFormatNone, kRTFormatNone, 3, 0, "", 0x28}, // 60 BGR8 SNorm
    {4, 1, 1, 1, {2, 1, 0, 3}, kFormatRGBA8_SNorm, kFormatBGRA8_SNorm, kTexFormatNone, kRTFormatNone, 3, 1, "", 0x28}, // 61 BGRA8 SNorm
    {3, 1, 1, 1, {2, 1, 0, 5}, kFormatRGB8_UInt, kFormatBGRA8_UInt, kTexFormatNone, kRTFormatNone, 3, 0, "", 0x50}, // 62 BGR8 UInt
    {4, 1, 1, 1, {2, 1, 0, 3}, kFormatRGBA8_UInt, kFormatBGRA8_UInt, kTexFormatNone, kRTFormatNone, 3, 1, "", 0x50}, // 63 BGRA8 UInt
    {3, 1, 1, 1, {2, 1, 0, 5}, kFormatRGB8_SInt, kFormatBGRA8_SInt, kTexFormatNone, kRTFormatNone, 3, 0, "", 0x60}, // 64 BGR8 SInt
    {4, 1, 1, 1, {2, 1, 0, 3}, kFormatRGBA8_SInt, kFormatBGRA8_SInt, kTexFormatNone, kRTFormatNone, 3, 1, "", 0x60}, // 65 BGRA8 SInt
    {2, 1, 1, 1, {0, 1, 2, 3}, kFormatRGBA8_UNorm, kFormatRGBA4_UNorm, kTexFormatRGBA4444, kRTFormatNone, 3, 1, "RGBA4", 0x101A}, // 66 RGBA4 UNorm
    {2, 1, 1, 1, {2, 1, 0, 3}, kFormatRGBA4_UNorm, kFormatBGRA4_UNorm, kTexFormatARGB4444, kRTFormatARGB4444, 3, 1, "BGRA4", 0x101A}, // 67 BGRA4 UNorm
    {2, 1, 1, 1, {0, 1, 2, 5}, kFormatRGB8_UNorm, kFormatRGBA4_UNorm, kTexFormatNone, kRTFormatNone, 3, 0, "R5G6B5", 0x101A}, // 68 R5G6B5 UNorm
    {2, 1, 1, 1, {0, 1, 2, 5}, kFormatR5G6B5_UNorm, kFormatBGRA4_UNorm, kTexFormatRGB565, kRTFormatRGB565, 3, 0, "B5G6B5", 0x101A}, // 69 B5G6B5 UNorm
    {2, 1, 1, 1, {0, 1, 2, 3}, kFormatRGBA8_UNorm, kFormatRGBA4_UNorm, kTexFormatNone, kRTFormatNone, 3, 1, "RGB5A1", 0x101A}, // 70 RGB5A1 UNorm
    {2, 1, 1, 1, {2, 1, 0, 3}, kFormatRGB5A1_UNorm, kFormatBGRA4_UNorm, kTexFormatNone, kRTFormatARGB1555, 3, 1, "BGR5A1", 0x101A}, // 71 BGR5A1 UNorm
    {2, 1, 1, 1, {0, 1, 2, 3}, kFormatBGR5A1_UNorm, kFormatRGBA4_UNorm, kTexFormatNone, kRTFormatNone, 3, 1, "A1RGB5", 0x101A}, // 72 A1RGB5 UNorm
    {4, 1, 1, 1, {0, 1, 2, 5}, kFormatRGB16_SFloat, kFormatRGBA16_SFloat, kTexFormatRGB9e5Float, kRTFormatNone, 3, 0, "RGB9E5", 0x92}, // 73 RGB9E5 UFloat
    {4, 1, 1, 1, {0, 1, 2, 5}, kFormatRGB16_SFloat, kFormatRGBA16_SFloat, kTexFormatNone, kRTFormatRGB111110Float, 3, 0, "RG11B10", 0x92}, // 74 RG11B10 UFloat
    {4, 1, 1, 1, {0, 1, 2, 3}, kFormatNone, kFormatRGB10A2_UNorm, kTexFormatNone, kRTFormatA2R10G10B10, 3, 1, "RGB10A2", 0x1A}, // 75 RGB10A2 UNorm
    {4, 1, 1, 1, {0, 1, 2, 3}, kFormatNone, kFormatRGB10A2_UInt, kTexFormatNone, kRTFormatNone, 3, 1, "RGB10A2", 0x52}, // 76 RGB10A2 UInt
    {4, 1, 1, 1, {0, 1, 2, 3}, kFormatNone, kFormatRGB10A2_SInt, kTexFormatNone, kRTFormatNone, 3, 1, "RGB10A2", 0x62}, // 77 RGB10A2 SInt
    {4, 1, 1, 1, {2, 1, 0, 3}, kFormatRGB10A2_UNorm, kFormatBGR10A2_UNorm, kTexFormatNone, kRTFormatA2R10G10B10, 3, 1, "BGR10A2", 0x1A}, // 78 BGR10A2 UNorm
    {4, 1, 1, 1, {2, 1, 0, 3}, kFormatRGB10A2_UInt, kFormatBGR10A2_UInt, kTexFormatNone, kRTFormatNone, 3, 1, "BGR10A2", 0x52}, // 79 BGR10A2 UInt
    {4, 1, 1, 1, {2, 1, 0, 3}, kFormatRGB10A2_SInt, kFormatBGR10A2_SInt, kTexFormatNone, kRTFormatNone, 3, 1, "BGR10A2", 0x62}, // 80 BGR10A2 SInt
    {4, 1, 1, 1, {2, 1, 0, 3}, kFormatNone, kFormatBGR10A2XR_SRGB, kTexFormatNone, kRTFormatNone, 3, 1, "BGR10A2XR", 0x1E}, // 81 BGR10A2XR sRGB
    {4, 1, 1, 1, {2, 1, 0, 3}, kFormatNone, kFormatBGR10A2XR_UNorm, kTexFormatNone, kRTFormatNone, 3, 1, "BGR10A2XR", 0x1A}, // 82 BGR10A2XR UNorm
    {4, 1, 1, 1, {2, 1, 0, 5}, kFormatNone, kFormatBGRA10XR_SRGB, kTexFormatNone, kRTFormatNone, 3, 0, "BGR10XR", 0x1E}, // 83 BGR10XR sRGB
    {4, 1, 1, 1, {2, 1, 0, 5}, kFormatNone, kFormatBGRA10XR_UNorm, kTexFormatNone, kRTFormatBGR101010_XR, 3, 0, "BGR10XR", 0x1A}, // 84 BGR10XR UNorm
    {8, 1, 1, 1, {2, 1, 0, 3}, kFormatNone, kFormatBGRA10XR_SRGB, kTexFormatNone, kRTFormatNone, 3, 1, "BGRA10XR", 0x1E}, // 85 BGRA10XR sRGB
    {8, 1, 1, 1, {2, 1, 0, 3}, kFormatNone, kFormatBGRA10XR_UNorm, kTexFormatNone, kRTFormatBGRA10101010_XR, 3, 1, "BGRA10XR", 0x1A}, // 86 BGRA10XR UNorm
    {4, 1, 1, 1, {3, 0, 1, 2}, kFormatRGBA8_SRGB, kFormatARGB8_SRGB, kTexFormatARGB32, kRTFormatNone, 3, 1, "", 0x1C}, // 87 ARGB8 sRGB
    {4, 1, 1, 1, {3, 0, 1, 2}, kFormatRGBA8_UNorm, kFormatARGB8_UNorm, kTexFormatARGB32, kRTFormatNone, 3, 1, "", 0x18}, // 88 ARGB8 UNorm
    {16, 1, 1, 1, {3, 0, 1, 2}, kFormatRGBA32_SFloat, kFormatARGB32_SFloat, kTexFormatARGBFloat, kRTFormatNone, 3, 1, "", 0xA0}, // 89 ARGB32 SFloat
    {2, 1, 1, 1, {0, 1, 2, 3}, kFormatNone, kFormatNone, kTexFormatNone, kRTFormatNone, 1, 0, "D16 UNorm", 0x10A}, // 90 D16 UNorm
    {3, 1, 1, 1, {0, 1, 2, 3}, kFormatNone, kFormatNone, kTexFormatNone, kRTFormatNone, 1, 0, "D24 UNorm", 0x10A}, // 91 D24 UNorm
    {4, 1, 1, 1, {0, 1, 2, 3}, kFormatNone, kFormatNone, kTexFormatNone, kRTFormatNone, 2, 0, "D24 UNorm S8 UInt", 0x30A}, // 92 D24 UNorm S8 UInt
    {4, 1, 1, 1, {0, 1, 2, 3}, kFormatNone, kFormatNone, kTexFormatNone, kRTFormatNone, 1, 0, "D32 SFloat", 0x182}, // 93 D32 SFloat
    {8, 1, 1, 1, {0, 1, 2, 3}, kFormatNone, kFormatNone, kTexFormatNone, kRTFormatNone, 2, 0, "D32 SFloat S8 UInt", 0x382}, // 94 D32 SFloat S8 UInt
    {1, 1, 1, 1, {0, 1, 2, 3}, kFormatNone, kFormatNone, kTexFormatNone, kRTFormatNone, 1, 0, "S8 UInt", 0x242}, // 95 S8 UInt
    {8, 4, 4, 1, {0, 1, 2, 5}, kFormatRGBA8_SRGB, kFormatRGBA_DXT5_SRGB, kTexFormatDXT1, kRTFormatNone, 3, 0, "DXT1", 0x1D}, // 96 RGB Compressed DXT1 sRGB
    {8, 4, 4, 1, {0, 1, 2, 5}, kFormatRGBA8_UNorm, kFormatRGBA_DXT5_UNorm, kTexFormatDXT1, kRTFormatNone, 3, 0, "DXT1", 0x19}, // 97 RGB Compressed DXT1 UNorm
    {16, 4, 4, 1, {0, 1, 2, 3}, kFormatRGBA8_SRGB, kFormatRGBA_DXT3_SRGB, kTexFormatDXT3, kRTFormatNone, 3, 1, "DXT3", 0x1D}, // 98 RGBA Compressed DXT3 sRGB
    {16, 4, 4, 1, {0, 1, 2, 3}, kFormatRGBA8_UNorm, kFormatRGBA_DXT3_UNorm, kTexFormatDXT3, kRTFormatNone, 3, 1, "DXT3", 0x19}, // 99 RGBA Compressed DXT3 UNorm
    {16, 4, 4, 1, {0, 1, 2, 3}, kFormatRGBA8_SRGB, kFormatRGBA_DXT5_SRGB, kTexFormatDXT5, kRTFormatNone, 3, 1, "DXT5", 0x1D}, // 100 RGBA Compressed DXT5 sRGB
    {16, 4, 4, 1, {0, 1, 2, 3}, kFormatRGBA8_UNorm, kFormatRGBA_DXT5_UNorm, kTexFormatDXT5, kRTFormatNone, 3, 1, "DXT5", 0x19}, // 101 RGBA Compressed DXT5 UNorm
    {8, 4, 4, 1, {0, 4, 4, 5}, kFormatRGBA8_UNorm, kFormatNone, kTexFormatBC4, kRTFormatNone, 1, 0, "BC4", 0x19}, // 102 R Compressed BC4 UNorm
    {8, 4, 4, 1, {0, 4, 4, 5}, kFormatRGBA8_SNorm, kFormatNone, kTexFormatNone, kRTFormatNone, 1, 0, "BC4", 0x29}, // 103 R Compressed BC4 SNorm
    {16, 4, 4, 1, {0, 1, 4, 5}, kFormatRGBA8_UNorm, kFormatNone, kTexFormatBC5, kRTFormatNone, 2, 0, "BC5", 0x19}, // 104 RG Compressed BC5 UNorm
    {16, 4, 4, 1, {0, 1, 4, 5}, kFormatRGBA8_SNorm, kFormatNone, kTexFormatNone, kRTFormatNone, 2, 0, "BC5", 0x29}, // 105 RG Compressed BC5 SNorm
    {16, 4, 4, 1, {0, 1, 2, 5}, kFormatRGBA16_SFloat, kFormatNone, kTexFormatBC6H, kRTFormatNone, 3, 0, "BC6H", 0x91}, // 106 RGB Compressed BC6H UFloat
    {16, 4, 4, 1, {0, 1, 2, 5}, kFormatRGBA16_SFloat, kFormatNone, kTexFormatNone, kRTFormatNone, 3, 0, "BC6H", 0xA1}, // 107 RGB Compressed BC6H SFloat
    {16, 4, 4, 1, {0, 1, 2, 3}, kFormatRGBA8_SRGB, kFormatRGBA_BC7_SRGB, kTexFormatBC7, kRTFormatNone, 3, 1, "BC7", 0x1D}, // 108 RGBA Compressed BC7 sRGB
    {16, 4, 4, 1, {0, 1, 2, 3}, kFormatRGBA8_UNorm, kFormatRGBA_BC7_UNorm, kTexFormatBC7, kRTFormatNone, 3, 1, "BC7", 0x19}, // 109 RGBA Compressed BC7 UNorm
    {32, 16, 8, 1, {0, 1, 2, 5}, kFormatRGBA8_SRGB, kFormatRGBA_PVRTC_2BPP_SRGB, kTexFormatPVRTC_RGB2, kRTFormatNone, 3, 0, "PVRTC 2BPP", 0x41D}, // 110 RGB Compressed PVRTC 2BPP sRGB
    {32, 16, 8, 1, {0, 1, 2, 5}, kFormatRGBA8_UNorm, kFormatRGBA_PVRTC_2BPP_UNorm, kTexFormatPVRTC_RGB2, kRTFormatNone, 3, 0, "PVRTC 2BPP", 0x419}, // 111 RGB Compressed PVRTC 2BPP UNorm
    {32, 8, 8, 1, {0, 1, 2, 5}, kFormatRGBA8_SRGB, kFormatRGBA_PVRTC_4BPP_SRGB, kTexFormatPVRTC_RGB4, kRTFormatNone, 3, 0, "PVRTC 4BPP", 0x41D}, // 112 RGB Compressed PVRTC 4BPP sRGB
    {32, 8, 8, 1, {0, 1, 2, 5}, kFormatRGBA8_UNorm, kFormatRGBA_PVRTC_4BPP_UNorm, kTexFormatPVRTC_RGB4, kRTFormatNone, 3, 0, "PVRTC 4BPP", 0x419}, // 113 RGB Compressed PVRTC 4BPP UNorm
    {32, 16, 8, 1, {0, 1, 2, 3}, kFormatRGBA8_SRGB, kFormatRGBA_PVRTC_2BPP_SRGB, kTexFormatPVRTC_RGBA2, kRTFormatNone, 3, 1, "PVRTC 2BPP", 0x41D}, // 114 RGBA Compressed PVRTC 2BPP sRGB
    {32, 16, 8, 1, {0, 1, 2, 3}, kFormatRGBA8_UNorm, kFormatRGBA_PVRTC_2BPP_UNorm, kTexFormatPVRTC_RGBA2, kRTFormatNone, 3, 1, "PVRTC 2BPP", 0x419}, // 115 RGBA Compressed PVRTC 2BPP UNorm
    {32, 8, 8, 1, {0, 1, 2, 3}, kFormatRGBA8_SRGB, kFormatRGBA_PVRTC_4BPP_SRGB, kTexFormatPVRTC_RGBA4, kRTFormatNone, 3, 1, "PVRTC 4BPP", 0x41D}, // 116 RGBA Compressed PVRTC 4BPP sRGB
    {32, 8, 8, 1, {0, 1, 2, 3}, kFormatRGBA8_UNorm, kFormatRGBA_PVRTC_4BPP_UNorm, kTexFormatPVRTC_RGBA4, kRTFormatNone, 3, 1, "PVRTC 4BPP", 0x419}, // 117 RGBA Compressed PVRTC 4BPP UNorm
    {8, 4, 4, 1, {0, 1, 2, 5}, kFormatRGBA8_UNorm, kFormatRGBA_ETC2_UNorm, kTexFormatETC_RGB4, kRTFormatNone, 3, 0, "ETC", 0x419}, // 118 RGB Compressed ETC UNorm
    {8, 4, 4, 1, {0, 1, 2, 5}, kFormatRGBA8_SRGB, kFormatRGBA_ETC2_SRGB, kTexFormatETC2_RGB, kRTFormatNone, 3, 0, "ETC2", 0x41D}, // 119 RGB Compressed ETC2 sRGB
    {8, 4, 4, 1, {0, 1, 2, 5}, kFormatRGBA8_UNorm, kFormatRGBA_ETC2_UNorm, kTexFormatETC2_RGB, kRTFormatNone, 3, 0, "ETC2", 0x419}, // 120 RGB Compressed ETC2 UNorm
    {8, 4, 4, 1, {0, 1, 2, 3}, kFormatRGBA8_SRGB, kFormatRGBA_ETC2_SRGB, kTexFormatETC2_RGBA1, kRTFormatNone, 3, 1, "ETC2 punchthrough", 0x41D}, // 121 RGBA Compressed ETC2 punchthrough sRGB
    {8, 4, 4, 1, {0, 1, 2, 3}, kFormatRGBA8_UNorm, kFormatRGBA_ETC2_UNorm, kTexFormatETC2_RGBA1, kRTFormatNone, 3, 1, "ETC2 punchthrough", 0x419}, // 122 RGBA Compressed ETC2 punchthrough UNorm
    {16, 4, 4, 1, {0, 1, 2, 3}, kFormatRGBA8_SRGB, kFormatRGBA_ETC2_SRGB, kTexFormatETC2_RGBA8, kRTFormatNone, 3, 1, "ETC2", 0x41D}, // 123 RGBA Compressed ETC2 sRGB
    {16, 4, 4, 1, {0, 1, 2, 3}, kFormatRGBA8_UNorm, kFormatRGBA_ETC2_UNorm, kTexFormatETC2_RGBA8, kRTFormatNone, 3, 1, "ETC2", 0x419}, // 124 RGBA Compressed ETC2 UNorm
    {8, 4, 4, 1, {0, 4, 4, 5}, kFormatR8_UNorm, kFormatNone, kTexFormatEAC_R, kRTFormatNone, 1, 0, "EAC", 0x419}, // 125 R Compressed EAC UNorm
    {8, 4, 4, 1, {0, 4, 4, 5}, kFormatRG8_SNorm, kFormatNone, kTexFormatEAC_R_SIGNED, kRTFormatNone, 1, 0, "EAC", 0x429}, // 126 R Compressed EAC SNorm
    {16, 4, 4, 1, {0, 1, 4, 5}, kFormatRG8_UNorm, kFormatNone, kTexFormatEAC_RG, kRTFormatNone, 2, 0, "EAC", 0x419}, // 127 RG Compressed EAC UNorm
    {16, 4, 4, 1, {0, 1, 4, 5}, kFormatRG8_SNorm, kFormatNone, kTexFormatEAC_RG_SIGNED, kRTFormatNone, 2, 0, "EAC", 0x429}, // 128 RG Compressed EAC SNorm
    {16, 4, 4, 1, {0, 1, 2, 3}, kFormatRGBA8_SRGB, kFormatRGBA_ASTC4X4_SRGB, kTexFormatASTC_RGB_4x4, kRTFormatNone, 3, 1, "ASTC4X4", 0x1D}, // 129 RGBA Compressed ASTC4X4 sRGB
    {16, 4, 4, 1, {0, 1, 2, 3}, kFormatRGBA8_UNorm, kFormatRGBA_ASTC4X4_UNorm, kTexFormatASTC_RGB_4x4, kRTFormatNone, 3, 1, "ASTC4X4", 0x19}, // 130 RGBA Compressed ASTC4X4 UNorm
    {16, 5, 5, 1, {0, 1, 2, 3}, kFormatRGBA8_SRGB, kFormatRGBA_ASTC5X5_SRGB, kTexFormatASTC_RGB_5x5, kRTFormatNone, 3, 1, "ASTC5X5", 0x1D}, // 131 RGBA Compressed ASTC5X5 sRGB
    {16, 5, 5, 1, {0, 1, 2, 3}, kFormatRGBA8_UNorm, kFormatRGBA_ASTC5X5_UNorm, kTexFormatASTC_RGB_5x5, kRTFormatNone, 3, 1, "ASTC5X5", 0x19}, // 132 RGBA Compressed ASTC5X5 UNorm
    {16, 6, 6, 1, {0, 1, 2, 3}, kFormatRGBA8_SRGB, kFormatRGBA_ASTC6X6_SRGB, kTexFormatASTC_RGB_6x6, kRTFormatNone, 3, 1, "ASTC6X6", 0x1D}, // 133 RGBA Compressed ASTC6X6 sRGB
    {16, 6, 6, 1, {0, 1, 2, 3}, kFormatRGBA8_UNorm, kFormatRGBA_ASTC6X6_UNorm, kTexFormatASTC_RGB_6x6, kRTFormatNone, 3, 1, "ASTC6X6", 0x19}, // 134 RGBA Compressed ASTC6X6 UNorm
    {16, 8, 8, 1, {0, 1, 2, 3}, kFormatRGBA8_SRGB, kFormatRGBA_ASTC8X8_SRGB, kTexFormatASTC_RGB_8x8, kRTFormatNone, 3, 1, "ASTC8X8", 0x1D}, // 135 RGBA Compressed ASTC8X8 sRGB
    {16, 8, 8, 1, {0, 1, 2, 3}, kFormatRGBA8_UNorm, kFormatRGBA_ASTC8X8_UNorm, kTexFormatASTC_RGB_8x8, kRTFormatNone, 3, 1, "ASTC8X8", 0x19}, // 136 RGBA Compressed ASTC8X8 UNorm
    {16, 10, 10, 1, {0, 1, 2, 3}, kFormatRGBA8_SRGB, kFormatRGBA_ASTC10X10_SRGB, kTexFormatASTC_RGB_10x10, kRTFormatNone, 3, 1, "ASTC10X10", 0x1D}, // 137 RGBA Compressed ASTC10X10 sRGB
    {16, 10, 10, 1, {0, 1, 2, 3}, kFormatRGBA8_UNorm, kFormatRGBA_ASTC10X10_UNorm, kTexFormatASTC_RGB_10x10, kRTFormatNone, 3, 1, "ASTC10X10", 0x19}, // 138 RGBA Compressed ASTC10X10 UNorm
    {16, 12, 12, 1, {0, 1, 2, 3}, kFormatRGBA8_SRGB, kFormatRGBA_ASTC12X12_SRGB, kTexFormatASTC_RGB_12x12, kRTFormatNone, 3, 1, "ASTC12X12", 0x1D}, // 139 RGBA Compressed ASTC12X12 sRGB
    {16, 12, 12, 1, {0, 1, 2, 3}, kFormatRGBA8_UNorm, kFormatRGBA_ASTC12X12_UNorm, kTexFormatASTC_RGB_12x12, kRTFormatNone, 3, 1, "ASTC12X12", 0x19}, // 140 RGBA Compressed ASTC12X12 UNorm
    {2, 2, 2, 2, {4, 4, 4, 5}, kFormatNone, kFormatNone, kTexFormatYUY2, kRTFormatNone, 3, 0, "YUV", 0}, // 141 YUV
    {2, 1, 1, 1, {0, 1, 2, 3}, kFormatRGBA4_UNorm, kFormatDefaultColorPlaceholder, kTexFormatRGBA4444, kRTFormatDefault, 3, 1, "RGBA4", 0x1A}, // 142 RGBA4 UNorm
    {2, 1, 1, 1, {0, 1, 2, 3}, kFormatRGBA4_UNorm, kFormatDefaultHDRPlaceholder, kTexFormatRGBA4444, kRTFormatDefaultHDR, 3, 1, "RGBA4", 0x1A}, // 143 RGBA4 UNorm
    {2, 1, 1, 1, {0, 1, 2, 3}, kFormatRGBA4_UNorm, kFormatNone, kTexFormatRGBA4444, kRTFormatDepth, 3, 1, "RGBA4", 0x11A}, // 144 RGBA4
    {2, 1, 1, 1, {0, 1, 2, 3}, kFormatRGBA4_UNorm, kFormatNone, kTexFormatRGBA4444, kRTFormatShadowMap, 3, 1, "RGBA4", 0x11A}, // 145 RGBA4
    {2, 2, 2, 2, {4, 4, 4, 5}, kFormatNone, kFormatNone, kTexFormatNone, kRTFormatVideo, 3, 0, "Video", 0}, // 146 YUV
};
// The format number is the row index, and this compares the count alone: 147 rows for formats 0 to
// 146. A format added in the middle of the enum needs its row at the same place, or later formats
// read their neighbour's data.
static_assert(std::size(kDescs) == kGraphicsFormatCount);

struct RenderTextureFormatRow
{
    GraphicsFormat linear;
    GraphicsFormat sRGB;
};

// Indexed by RenderTextureFormat; None in the sRGB column means there is no sRGB variant.
constexpr RenderTextureFormatRow kRenderTextureFormatRows[] = {
    {kFormatRGBA8_UNorm, kFormatRGBA8_SRGB},        // 0
    {kFormatDepthPlaceholder, kFormatNone},         // 1
    {kFormatRGBA16_SFloat, kFormatNone},            // 2
    {kFormatShadowMapPlaceholder, kFormatNone},     // 3
    {kFormatB5G6B5_UNorm, kFormatNone},             // 4
    {kFormatBGRA4_UNorm, kFormatNone},              // 5
    {kFormatBGR5A1_UNorm, kFormatNone},             // 6
    {kFormatDefaultColorPlaceholder, kFormatNone},  // 7
    {kFormatRGB10A2_UNorm, kFormatNone},            // 8
    {kFormatDefaultHDRPlaceholder, kFormatNone},    // 9
    {kFormatRGBA16_UNorm, kFormatNone},             // 10
    {kFormatRGBA32_SFloat, kFormatNone},            // 11
    {kFormatRG32_SFloat, kFormatNone},              // 12
    {kFormatRG16_SFloat, kFormatNone},              // 13
    {kFormatR32_SFloat, kFormatNone},               // 14
    {kFormatR16_SFloat, kFormatNone},               // 15
    {kFormatR8_UNorm, kFormatNone},                 // 16
    {kFormatRGBA32_SInt, kFormatNone},              // 17
    {kFormatRG32_SInt, kFormatNone},                // 18
    {kFormatR32_SInt, kFormatNone},                 // 19
    {kFormatBGRA8_UNorm, kFormatBGRA8_SRGB},        // 20
    {kFormatVideo, kFormatNone},                    // 21
    {kFormatRG11B10_UFloat, kFormatNone},           // 22
    {kFormatRG16_UNorm, kFormatNone},               // 23
    {kFormatRGBA16_UInt, kFormatNone},              // 24
    {kFormatRG8_UNorm, kFormatNone},                // 25
    {kFormatBGRA10XR_UNorm, kFormatBGRA10XR_SRGB},  // 26
    {kFormatBGR10XR_UNorm, kFormatBGR10XR_SRGB},    // 27
    {kFormatR16_UNorm, kFormatNone},                // 28
};
// Checks the count of 29 rows, not their order; a row has to stay at the index equal to its
// RenderTextureFormat value.
static_assert(std::size(kRenderTextureFormatRows) == kRTFormatCount);

// An out-of-range format reads the None row, whose flags are 0, so the answer is false. If several
// bits are passed, one match is enough.
bool HasFlag(GraphicsFormat format, uint32_t flag)
{
    return (GetGraphicsFormatDesc(format).flags & flag) != 0;
}

// Depth and stencil are counted as colour components in the table: D24 UNorm S8 UInt has 2 + 0 =
// 2, RGBA8 has 3 + 1 = 4.
uint32_t ComponentCount(const GraphicsFormatDesc& desc)
{
    return static_cast<uint32_t>(desc.colorComponents) + desc.alphaComponents;
}

// Tells float widths apart by bytes per component. RGBA16 SFloat has 8 / 4 = 2 and counts as half;
// RGBA32 SFloat has 16 / 4 = 4. The division drops the remainder, so RG11B10 gives 4 / 3 = 1 and
// matches neither width. The component count is tested before the division because the None row
// has 0.
bool IsFloatOfComponentBytes(GraphicsFormat format, uint32_t bytes)
{
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(format);
    const uint32_t components = ComponentCount(desc);
    return (desc.flags & kFormatFlagFloat) != 0 && components != 0 && desc.blockSize / components == bytes;
}

// Picks the number-type ending of a format name. The tests run from special to general: depth and
// stencil, then sRGB, then float, normalized and integer. The result is a string literal, so
// nobody has to free it.
const char* SuffixOf(uint32_t flags)
{
    // Rows 90 to 95 carry their type in the text already, as in "D32 SFloat"; an ending would
    // repeat it.
    if ((flags & (kFormatFlagDepth | kFormatFlagStencil)) != 0)
        return "";
    // Comes before the loop, since an sRGB format may be flagged normalized as well and would then
    // end in " UNorm".
    if ((flags & kFormatFlagSRGB) != 0)
        return " sRGB";
    const bool isUnsigned = (flags & kFormatFlagUnsigned) != 0;
    const bool isSigned = (flags & kFormatFlagSigned) != 0;
    // kinds and names run in parallel, so a new kind needs an entry in both. In names the second
    // index is 0 for unsigned and 1 for signed.
    const uint32_t kinds[] = {kFormatFlagFloat, kFormatFlagNormalized, kFormatFlagInteger};
    const char* names[][2] = {{" UFloat", " SFloat"}, {" UNorm", " SNorm"}, {" UInt", " SInt"}};
    for (size_t i = 0; i < std::size(kinds); ++i)
    {
        if ((flags & kinds[i]) == 0)
            continue;
        if (isUnsigned)
            return names[i][0];
        if (isSigned)
            return names[i][1];
    }
    return "";
}
}

// The one place where a format number becomes an index into kDescs. The reference points into
// constant data, so it stays valid for the whole run and callers have no null to check for.
const GraphicsFormatDesc& GetGraphicsFormatDesc(GraphicsFormat format)
{
    // Without both bounds a cast integer could read outside the table. The None row has zero
    // sizes, no flags and no fallback.
    if (format < 0 || format >= kGraphicsFormatCount)
        return kDescs[kFormatNone];
    return kDescs[format];
}

// Takes a single step; a caller follows the chain by asking again until it gets kFormatNone.
// A1RGB5 leads to BGR5A1, then RGB5A1, then RGBA8 UNorm, and there the chain ends.
GraphicsFormat GetGraphicsFormatFallback(GraphicsFormat format)
{
    return GetGraphicsFormatDesc(format).fallbackFormat;
}

// Bytes per block, which is per pixel for the 1 x 1 formats: 8 for DXT1, whose block covers 4 x 4
// pixels, and 4 for RGBA8.
uint32_t GetFormatBlockSize(GraphicsFormat format) { return GetGraphicsFormatDesc(format).blockSize; }
uint32_t GetFormatColorComponents(GraphicsFormat format) { return GetGraphicsFormatDesc(format).colorComponents; }
// Either 0 or 1 in the table, so it can be read as a has-alpha answer. The depth placeholders
// count as having one, since their rows describe RGBA4.
uint32_t GetFormatAlphaComponents(GraphicsFormat format) { return GetGraphicsFormatDesc(format).alphaComponents; }
// Loses detail: R8 sRGB and R8 UNorm both give kTexFormatR8, so a caller that needs the colour
// space must keep it apart. kTexFormatNone means that no texture format matches, and
// IsFormatSupported refuses sampling on it.
TextureFormat GetTextureFormat(GraphicsFormat format) { return GetGraphicsFormatDesc(format).textureFormat; }
// The way back can lead elsewhere: RGB10A2 and BGR10A2 UNorm both give kRTFormatA2R10G10B10, which
// has a single linear entry in kRenderTextureFormatRows.
RenderTextureFormat GraphicsFormatToRenderTextureFormat(GraphicsFormat format) { return GetGraphicsFormatDesc(format).renderTextureFormat; }

bool IsCompressedFormat(GraphicsFormat format) { return HasFlag(format, kFormatFlagCompressed); }
bool IsSRGBFormat(GraphicsFormat format) { return HasFlag(format, kFormatFlagSRGB); }
bool IsDepthFormat(GraphicsFormat format) { return HasFlag(format, kFormatFlagDepth); }
// Independent of IsDepthFormat: a format that holds depth and stencil together can answer true to
// both.
bool IsStencilFormat(GraphicsFormat format) { return HasFlag(format, kFormatFlagStencil); }
bool IsIntegerFormat(GraphicsFormat format) { return HasFlag(format, kFormatFlagInteger); }
// Tests the flag alone, whatever the width. IsFloat32Format and IsHalfFormat add the width, so a
// float format may answer true here and false to both.
bool IsIEEE754Format(GraphicsFormat format) { return HasFlag(format, kFormatFlagFloat); }
bool IsFloat32Format(GraphicsFormat format) { return IsFloatOfComponentBytes(format, 4); }
bool IsHalfFormat(GraphicsFormat format) { return IsFloatOfComponentBytes(format, 2); }

// Finds formats that squeeze three or more colour components into two bytes, such as R5G6B5 and
// RGBA4. RG8 also takes two bytes but has 2 colour components and is left out.
bool IsPacked16BitColorFormat(GraphicsFormat format)
{
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(format);
    // The upper bound relies on the order of the enum: the YUV row and the placeholder rows after
    // it also have 3 colour components in 2 bytes and would pass otherwise.
    return format >= 0 && format < kFormatYUV2 && desc.colorComponents >= 3 && desc.blockSize == 2;
}

// The smallest width and height that ComputeFormatMipByteSize reckons with. Formats without the
// flag, the None row included, have 1.
uint32_t GetFormatMinimumExtent(GraphicsFormat format)
{
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(format);
    if ((desc.flags & kFormatFlagMinimumExtent) == 0)
        return 1;
    // One number serves both directions, so the longest side counts: blocks of 16 x 8 give 16, and
    // a level is then sized as at least 16 x 16.
    return std::max({desc.blockWidth, desc.blockHeight, desc.blockDepth});
}

// Bytes in a row that is one block high: DXT1 at width 8 takes 8 * 8 / 4 = 16 bytes, two blocks.
// The result is exact for widths that are a multiple of the block width.
uint32_t ComputeFormatRowBytes(uint32_t width, GraphicsFormat format)
{
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(format);
    // The None row, also used for numbers outside the table, has a block width of 0 and would
    // divide by zero below.
    if (desc.blockWidth == 0)
        return 0;
    // The product can pass 32 bits even where the quotient fits, so it is formed in 64.
    return static_cast<uint32_t>(static_cast<uint64_t>(width) * desc.blockSize / desc.blockWidth);
}

// Sizes a single 2D level in one of three ways: by bits per pixel for PVRTC, ETC and EAC, by whole
// blocks for the other compressed formats, and by pixels for the rest. Both sides are first raised
// to the format's minimum extent, so the small levels at the end of a mip chain are not counted
// too low.
uint64_t ComputeFormatMipByteSize(int32_t width, int32_t height, GraphicsFormat format)
{
    // Also keeps negative sizes from turning into huge values in the unsigned casts below.
    if (width < 1 || height < 1)
        return 0;
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(format);
    const uint64_t minimum = GetFormatMinimumExtent(format);
    const uint64_t w = std::max<uint64_t>(static_cast<uint64_t>(width), minimum);
    const uint64_t h = std::max<uint64_t>(static_cast<uint64_t>(height), minimum);
    // The None row has block sides of 0. With 1 in their place nothing divides by zero, and its
    // block size of 0 still makes the result 0.
    const uint64_t blockWidth = std::max<uint64_t>(desc.blockWidth, 1);
    const uint64_t blockHeight = std::max<uint64_t>(desc.blockHeight, 1);
    // Relies on the enum order: the range runs from the first PVRTC format through ETC and ETC2 to
    // the last EAC format, 110 to 128 in the table. A format added inside it gets the
    // bits-per-pixel rule.
    if (format >= kFormatRGB_PVRTC_2BPP_SRGB && format <= kFormatRG_EAC_SNorm)
    {
        // Bits per pixel, without remainder for the formats in this range: PVRTC 2BPP has 32 * 8 /
        // 16 / 8 = 2, ETC2 RGBA has 16 * 8 / 4 / 4 = 8. A layout with a fractional rate would be
        // rounded down.
        const uint64_t bits = desc.blockSize * 8u / blockWidth / blockHeight;
        // At least one block is counted in each direction, and adding 7 rounds up to whole bytes.
        // An ETC level of 8 x 8 gives (4 * 8 * 8 + 7) / 8 = 32 bytes, four blocks of 8.
        return (bits * std::max(w, blockWidth) * std::max(h, blockHeight) + 7) / 8;
    }
    // Partly filled blocks count in full: 6 x 6 pixels of DXT1 need 2 x 2 blocks of 8 bytes, so 32
    // bytes.
    if ((desc.flags & kFormatFlagCompressed) != 0)
        return ((w + blockWidth - 1) / blockWidth) * ((h + blockHeight - 1) / blockHeight) * desc.blockSize;
    return w * h * desc.blockSize;
}

// Slices are sized as separate 2D levels and multiplied; depth is not rounded up to the format's
// block depth.
uint64_t ComputeFormatVolumeByteSize(int32_t width, int32_t height, int32_t depth, GraphicsFormat format)
{
    // A negative depth would become a huge factor in the cast below.
    if (depth < 1)
        return 0;
    return ComputeFormatMipByteSize(width, height, format) * static_cast<uint64_t>(depth);
}

// Builds the name from the parts of the row: component letters or the packed text, then the scheme
// for compressed formats or the bits per component for plain ones, and last the number type.
// Format 4 comes out as "RGBA8 sRGB" and format 96 as "RGB Compressed DXT1 sRGB".
core::string GetFormatName(GraphicsFormat format)
{
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(format);
    if (format <= kFormatNone || format >= kGraphicsFormatCount)
        return "None";
    // The general path would read this row's swizzle {4, 4, 4, 0} as the letter R and return "R8
    // UNorm", the name of a different format.
    if (format == kFormatLuminance8_UNorm)
        return "Luminance8 UNorm";
    // Neither row has a letter in its swizzle or a flag set, so the general path would leave just
    // a number, 2 * 8 / 3 = 5.
    if (format == kFormatYUV2 || format == kFormatVideo)
        return "YUV";
    core::string name;
    const bool packed = (desc.flags & kFormatFlagPacked) != 0;
    // Packed components may differ in width, so no single bit count fits; the row's text holds the
    // layout with its widths, as in "RGB10A2".
    if (packed)
        name = desc.text;
    else if (desc.colorComponents == 0 && desc.alphaComponents == 1)
        name = "Alpha";
    else
    {
        // The entries are visited in stored order, so the letters show the byte order: {2, 1, 0,
        // 3} spells "BGRA" and {3, 0, 1, 2} spells "ARGB".
        for (int32_t source : desc.swizzle)
        {
            // Entries 4 and 5 are constants and have no letter: {0, 1, 4, 5} gives "RG".
            if (source >= kFormatSwizzleR && source <= kFormatSwizzleA)
                name += "RGBA"[source];
        }
    }
    if ((desc.flags & kFormatFlagCompressed) != 0)
    {
        name += " Compressed ";
        name += desc.text;
    }
    else if (!packed)
    {
        // RGBA16 has 8 * 8 / 4 = 16 bits. Packed names skip this step because their text has the
        // widths already.
        const uint32_t components = ComponentCount(desc);
        if (components != 0)
            name += std::to_string(desc.blockSize * 8u / components).c_str();
    }
    name += SuffixOf(desc.flags);
    return name;
}

// Reports and does nothing else; the decompression is up to the caller. The temporary name lives
// until the end of the statement, so the pointer from c_str holds for the whole call.
void WarnFormatDecompressed(GraphicsFormat format)
{
    printf_console("WARNING: %s format is not supported, decompressing texture\n", GetFormatName(format).c_str());
}

// The reverse of GraphicsFormatToRenderTextureFormat, with the colour space as an extra input. It
// checks the plain integer itself, so a number outside the table gives kFormatNone.
GraphicsFormat GetGraphicsFormatForRenderTextureFormat(int32_t renderTextureFormat, bool sRGB)
{
    if (renderTextureFormat < 0 || renderTextureFormat >= kRTFormatCount)
        return kFormatNone;
    const RenderTextureFormatRow& row = kRenderTextureFormatRows[renderTextureFormat];
    // Asking for sRGB is no error where no such variant exists: row 0 switches from RGBA8 UNorm to
    // RGBA8 sRGB, row 2 gives RGBA16 SFloat either way.
    return sRGB && row.sRGB != kFormatNone ? row.sRGB : row.linear;
}

// Compares values without touching a table, so integers outside the enum may be passed and answer
// false.
bool IsDepthRenderTextureFormat(int32_t renderTextureFormat)
{
    return renderTextureFormat == kRTFormatDepth || renderTextureFormat == kRTFormatShadowMap;
}

// A fixed list and not a flag test: kRTFormatDefaultHDR, the 16-bit UNorm formats and the XR
// formats are not in it and answer false. A caller holding kRTFormatDefaultHDR has to resolve it
// first to learn about the real format.
bool IsHDRRenderTextureFormat(int32_t renderTextureFormat)
{
    switch (renderTextureFormat)
    {
    case kRTFormatARGBHalf: case kRTFormatARGBFloat: case kRTFormatRGFloat: case kRTFormatRGHalf: case kRTFormatRFloat:
    case kRTFormatRHalf: case kRTFormatRGB111110Float:
        return true;
    default:
        return false;
    }
}

// The base-2 logarithm for 2, 4 and 8. Other counts, among them 0, 1, 3 and 16, are treated as
// single-sampled and give 0.
int GetSampleCountIndex(int samples)
{
    switch (samples)
    {
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    default: return 0;
    }
}

// Takes the index from GetSampleCountIndex: 4 samples give index 2 and so kUsageMSAA4x. The result
// suits IsGraphicsFormatUsageSupported, to learn whether a format can be rendered with that many
// samples.
FormatUsage GetSampleCountUsage(int index)
{
    constexpr FormatUsage kUsages[] = {kUsageRender, kUsageMSAA2x, kUsageMSAA4x, kUsageMSAA8x};
    // The bound 4 is the length of kUsages and has to change with it. A bad index is treated as
    // single-sampled.
    return index >= 0 && index < 4 ? kUsages[index] : kUsageRender;
}

// Forwards to IsCompressedFormat, so both names keep the same answer.
bool IsCompressedGraphicsFormat(GraphicsFormat format)
{
    return IsCompressedFormat(format);
}

// Differs from GetFormatMinimumExtent in the flag it tests: this one asks for compression.
// ASTC12X12 gives 12 and PVRTC 2BPP 16, the longer side of 16 x 8. YUV has 2 x 2 x 2 blocks but no
// flags, so it gives 1.
uint32_t GetLargestBlockDimension(GraphicsFormat format)
{
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(format);
    if ((desc.flags & kFormatFlagCompressed) == 0)
        return 1;
    return std::max({desc.blockWidth, desc.blockHeight, desc.blockDepth});
}

// Counts whole blocks, without the minimum extent and the bits-per-pixel rule of
// ComputeFormatMipByteSize. The two can differ for the same level, so one buffer should be sized
// and walked with the same function.
size_t GraphicsFormatImageSize(uint32_t width, uint32_t height, GraphicsFormat format)
{
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(format);
    const uint32_t blockWidth = std::max<uint32_t>(desc.blockWidth, 1);
    const uint32_t blockHeight = std::max<uint32_t>(desc.blockHeight, 1);
    // Rounds up and keeps at least one block: width 5 with 4-pixel blocks gives 2, and width 0
    // still gives 1. Widening first keeps the sum from wrapping where size_t has 64 bits.
    const size_t blocksX = std::max<size_t>((static_cast<size_t>(width) + blockWidth - 1) / blockWidth, 1);
    const size_t blocksY = std::max<size_t>((static_cast<size_t>(height) + blockHeight - 1) / blockHeight, 1);
    return blocksX * blocksY * desc.blockSize;
}

// Depth is a plain factor here: depth 0 gives 0, while a zero width or height counts as one block.
size_t GraphicsFormatVolumeSize(uint32_t width, uint32_t height, uint32_t depth, GraphicsFormat format)
{
    return GraphicsFormatImageSize(width, height, format) * depth;
}

// Turns a row's swizzle, which names the component held by each byte, into the opposite: for R, G,
// B and A in turn, the byte that holds it. ARGB8 has {3, 0, 1, 2} and gives {1, 2, 3, 0}: red in
// byte 1, alpha in byte 0. ConvertPixels uses this to find the bytes of both its formats.
std::array<int32_t, 4> GetSwizzleSources(const GraphicsFormatDesc& desc)
{
    // For rows with constants the stored swizzle is the answer: BGR8's {2, 1, 0, 5} swaps two
    // bytes and reads the same in both directions, and the 5 stays a constant.
    std::array<int32_t, 4> sources = {desc.swizzle[0], desc.swizzle[1], desc.swizzle[2], desc.swizzle[3]};
    bool seen[4] = {};
    for (int32_t entry : desc.swizzle)
    {
        // The range is tested before seen is indexed, so an entry of 4 or 5 can't read past the
        // array. A constant or a repeated entry means that there is no full permutation to invert.
        if (entry < 0 || entry > 3 || seen[entry])
            return sources;
        seen[entry] = true;
    }
    // Reached when 0 to 3 occur once each, so the loop overwrites all four places and no stored
    // value remains.
    for (int32_t c = 0; c < 4; ++c)
        sources[size_t(desc.swizzle[c])] = c;
    return sources;
}
