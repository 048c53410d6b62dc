#pragma once
// The pixel formats the blitter understands: their sizes, kinds and, for integer formats, one bit
// mask per channel inside the pixel read as a little-endian integer of its size.
#include <cstdint>

enum PixelFormatNumber : int32_t
{
    kPixelAlpha8 = 1,
    kPixelARGB4444 = 2,
    kPixelRGB24 = 3,
    kPixelRGBA32 = 4,
    kPixelARGB32 = 5,
    kPixelARGBFloat = 6,
    kPixelRGB565 = 7,
    kPixelBGR24 = 8,
    kPixelR16 = 9,
    kPixelRGBA4444 = 13,
    kPixelBGRA32 = 14,
    kPixelRHalf = 15,
    kPixelRGHalf = 16,
    kPixelRGBAHalf = 17,
    kPixelRFloat = 18,
    kPixelRGFloat = 19,
    kPixelRGBAFloat = 20,
    kPixelYUY2 = 21,
    kPixelRGB9e5Float = 22,
    kPixelRGBFloat = 23,
    kPixelRG16 = 62,
    kPixelR8 = 63,
    kPixelABGR32 = 1000,
    kPixelLuminance8 = 1001,
    kPixelARGB1555 = 1002,
};

enum class PixelKind : uint8_t
{
    kOther = 0,
    kInteger = 1,
    kFloat = 2,
    kHalf = 4,
};

struct BlitFormatInfo
{
    PixelKind kind = PixelKind::kOther;
    uint8_t bytesPerPixel = 0;
    uint32_t alphaMask = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
};

// Formats without a layout of their own (1001, compressed and unknown numbers) read as Alpha8's,
// as the device's descriptor table has them.
const BlitFormatInfo& GetBlitFormatInfo(int32_t format);
// Bytes per pixel: 0 for compressed and unknown formats.
uint32_t GetPixelBytes(int32_t format);
// The half and float formats and RGB9e5Float: every blitter test for a float image uses this set.
bool IsFloatLikeFormat(int32_t format);
