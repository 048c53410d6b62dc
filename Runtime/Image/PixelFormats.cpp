/*
 * A constant table gives the kind, byte size and channel masks of the pixel formats, and two
 * lookups scan it from the top for a matching number. The lookups differ in what they do when no
 * row matches: the layout lookup falls back to the first row, the size lookup answers 0. The float
 * test doesn't use the table and works on the format numbers themselves.
 */
#include "Runtime/Image/PixelFormats.h"

namespace
{
// The masks follow memory order through the little-endian reading: ARGB32 has alpha 0xFF, which is
// byte 0 of the pixel, and blue 0xFF000000, which is byte 3.
struct LayoutRow
{
    int32_t format;
    BlitFormatInfo layout;
};

constexpr PixelKind kInt = PixelKind::kInteger;
constexpr PixelKind kFlt = PixelKind::kFloat;
constexpr PixelKind kHlf = PixelKind::kHalf;

// Masks: alpha, red, green, blue.
constexpr LayoutRow kLayouts[] = {
    {kPixelAlpha8, {kInt, 1, 0xFF, 0, 0, 0}},
    {kPixelARGB4444, {kInt, 2, 0xF000, 0x0F00, 0x00F0, 0x000F}},
    {kPixelRGB24, {kInt, 3, 0, 0xFF, 0xFF00, 0xFF0000}},
    {kPixelRGBA32, {kInt, 4, 0xFF000000, 0xFF, 0xFF00, 0xFF0000}},
    {kPixelARGB32, {kInt, 4, 0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
    {kPixelARGBFloat, {kFlt, 16, 0, 0, 0, 0}},
    {kPixelRGB565, {kInt, 2, 0, 0xF800, 0x07E0, 0x001F}},
    {kPixelBGR24, {kInt, 3, 0, 0xFF0000, 0xFF00, 0xFF}},
    {kPixelR16, {kInt, 2, 0, 0xFFFF, 0, 0}},
    {kPixelRGBA4444, {kInt, 2, 0x000F, 0xF000, 0x0F00, 0x00F0}},
    {kPixelBGRA32, {kInt, 4, 0xFF000000, 0xFF0000, 0xFF00, 0xFF}},
    {kPixelRHalf, {kHlf, 2, 0, 0, 0, 0}},
    {kPixelRGHalf, {kHlf, 4, 0, 0, 0, 0}},
    {kPixelRGBAHalf, {kHlf, 8, 0, 0, 0, 0}},
    {kPixelRFloat, {kFlt, 4, 0, 0, 0, 0}},
    {kPixelRGFloat, {kFlt, 8, 0, 0, 0, 0}},
    {kPixelRGBAFloat, {kFlt, 16, 0, 0, 0, 0}},
    {kPixelYUY2, {PixelKind::kOther, 2, 0, 0, 0, 0}},
    {kPixelRGB9e5Float, {PixelKind::kOther, 4, 0, 0, 0, 0}},
    {kPixelRGBFloat, {kFlt, 12, 0, 0, 0, 0}},
    {kPixelRG16, {kInt, 2, 0, 0xFF, 0xFF00, 0}},
    {kPixelR8, {kInt, 1, 0, 0xFF, 0, 0}},
    {kPixelABGR32, {kInt, 4, 0xFF, 0xFF000000, 0xFF0000, 0xFF00}},
    {kPixelARGB1555, {kInt, 2, 0x8000, 0x7C00, 0x03E0, 0x001F}},
};
}

// The fallback is row 0, so Alpha8 must stay first in the table. The reference points into static
// data and stays valid.
const BlitFormatInfo& GetBlitFormatInfo(int32_t format)
{
    for (const LayoutRow& row : kLayouts)
        if (row.format == format)
            return row.layout;
    return kLayouts[0].layout;
}

// This repeats the scan because GetBlitFormatInfo would report 1 byte for an unknown number.
// Luminance8 has no row, hence the separate test.
uint32_t GetPixelBytes(int32_t format)
{
    if (format == kPixelLuminance8)
        return 1;
    for (const LayoutRow& row : kLayouts)
        if (row.format == format)
            return row.layout.bytesPerPixel;
    return 0;
}

// The range test relies on numbers 15 to 20 being consecutive float and half formats. YUY2 is 21,
// so 22 and 23 have to be named one by one.
bool IsFloatLikeFormat(int32_t format)
{
    return (format >= kPixelRHalf && format <= kPixelRGBAFloat) || format == kPixelARGBFloat || format == kPixelRGB9e5Float || format == kPixelRGBFloat;
}
