/*
 * Looks up how a pixel format is packed in a table built at compile time. The returned reference
 * points to constant static data, so it stays valid and nobody frees it.
 */
#include "Runtime/Graphics/PixelFormatLayout.h"

namespace
{
// The code takes the low three bits and the size the five above: 4 bytes with the half code give
// (4 << 3) | 1 = 33. A size above 31 would be cut off when read back.
constexpr uint32_t Word(uint32_t bytesPerPixel, PixelLayoutCode code)
{
    return (bytesPerPixel << 3) | code;
}

// Up to four channel letters packed in storage order.
constexpr uint32_t Order(const char (&channels)[5])
{
    // The first letter goes into the lowest byte, so on a little-endian machine the word reads as
    // text in storage order: "rgb" gives 0x00626772.
    return uint32_t(uint8_t(channels[0])) | (uint32_t(uint8_t(channels[1])) << 8) | (uint32_t(uint8_t(channels[2])) << 16)
           | (uint32_t(uint8_t(channels[3])) << 24);
}

struct Entry
{
    int32_t format;
    PixelFormatLayout record;
};

constexpr PixelFormatLayout Layout(uint32_t bytes, PixelLayoutCode code, const char (&order)[5], uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    // The reserved word must stay 0: it follows the letters and ends the text for four-letter
    // orders such as "bgra".
    return PixelFormatLayout{{Word(bytes, code), Order(order)}, 0, a, r, g, b};
}

constexpr PixelLayoutCode kUNorm = kPixelLayoutUnsignedNormalized;
constexpr PixelLayoutCode kHalf = kPixelLayoutHalf;
constexpr PixelLayoutCode kFloat = kPixelLayoutFloat;

constexpr PixelFormatLayout kShared = Layout(1, kUNorm, "a\0\0\0", 0xFF, 0, 0, 0);

// Letters run from the lowest bits upward. Row 7 gives blue 5 bits, green 6 and red 5, which
// together fill its 2 bytes.
constexpr Entry kEntries[] = {
    {2, Layout(2, kUNorm, "bgra", 0xF000, 0x0F00, 0x00F0, 0x000F)},
    {3, Layout(3, kUNorm, "rgb\0", 0, 0xFF, 0xFF00, 0xFF0000)},
    {4, Layout(4, kUNorm, "rgba", 0xFF000000, 0xFF, 0xFF00, 0xFF0000)},
    {5, Layout(4, kUNorm, "argb", 0xFF, 0xFF00, 0xFF0000, 0xFF000000)},
    {6, Layout(16, kFloat, "argb", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF)},
    {7, Layout(2, kUNorm, "bgr\0", 0, 0xF800, 0x7E0, 0x1F)},
    {8, Layout(3, kUNorm, "bgr\0", 0, 0xFF0000, 0xFF00, 0xFF)},
    {9, Layout(2, kUNorm, "r\0\0\0", 0, 0xFFFF, 0, 0)},
    {13, Layout(2, kUNorm, "abgr", 0x000F, 0xF000, 0x0F00, 0x00F0)},
    {14, Layout(4, kUNorm, "bgra", 0xFF000000, 0xFF0000, 0xFF00, 0xFF)},
    {15, Layout(2, kHalf, "r\0\0\0", 0, 0xFFFF, 0, 0)},
    {16, Layout(4, kHalf, "rg\0\0", 0, 0xFFFF, 0xFFFF0000, 0)},
    {17, Layout(8, kHalf, "rgba", 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF)},
    {18, Layout(4, kFloat, "r\0\0\0", 0, 0xFFFFFFFF, 0, 0)},
    {19, Layout(8, kFloat, "rg\0\0", 0, 0xFFFFFFFF, 0xFFFFFFFF, 0)},
    {20, Layout(16, kFloat, "rgba", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF)},
    {21, Layout(2, kPixelLayoutYUV, "rg\0\0", 0, 0xFF, 0xFF00, 0)},
    {22, Layout(4, kPixelLayoutSharedExponent, "rgb\0", 0, 0x1FF, 0x3FE00, 0x7FC0000)},
    {23, Layout(12, kFloat, "rgb\0", 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF)},
    {62, Layout(2, kUNorm, "rg\0\0", 0, 0xFF, 0xFF00, 0)},
    {63, Layout(1, kUNorm, "r\0\0\0", 0, 0xFF, 0, 0)},
    {1000, Layout(4, kUNorm, "abgr", 0xFF, 0xFF000000, 0xFF0000, 0xFF00)},
    {1002, Layout(2, kUNorm, "bgra", 0x8000, 0x7C00, 0x3E0, 0x1F)},
};
}

const PixelFormatLayout& GetPixelFormatLayout(int32_t textureFormat)
{
    for (const Entry& entry : kEntries)
    {
        if (entry.format == textureFormat)
            return entry.record;
    }
    // Callers get a usable record for every number, but cannot tell an unknown format from 1-byte
    // alpha.
    return kShared;
}
