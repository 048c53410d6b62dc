#pragma once
// How the pixels of each uncompressed format lie in memory, for the image blitter: the bytes per
// pixel (bits 3-7 of the first layout word), a channel-layout code, and the bit masks of alpha,
// red, green and blue within one pixel read as a little-endian number. Channels wider than 32
// bits (half and float formats of 8 bytes and more) have the mask of their own 16 or 32 bits.
#include <cstdint>

enum PixelLayoutCode : uint32_t
{
    kPixelLayoutUnsignedNormalized = 0,
    kPixelLayoutHalf = 1,
    kPixelLayoutFloat = 2,
    kPixelLayoutSharedExponent = 3,
    kPixelLayoutYUV = 4,
};

struct PixelFormatLayout
{
    uint32_t layout[2];
    uint32_t reserved;
    uint32_t alphaMask;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;

    uint32_t BytesPerPixel() const { return (layout[0] >> 3) & 0x1F; }
    PixelLayoutCode Code() const { return static_cast<PixelLayoutCode>(layout[0] & 0x7); }
    // Channels present, in the order the pixel stores them (a, r, g, b as 'a', 'r', 'g', 'b').
    const char* ChannelOrder() const { return reinterpret_cast<const char*>(&layout[1]); }
};

// Every format without a record of its own (1-byte alpha, the compressed formats and unknown
// numbers) shares the first record.
const PixelFormatLayout& GetPixelFormatLayout(int32_t textureFormat);
