/*
 * Clears and flips images in place, row by row. Clearing packs the colour once into the image's
 * pixel layout, then merges that value into each pixel under a bit mask, so unselected channels
 * survive. Flipping swaps pairs of rows from the outside in, in units chosen by pixel kind and
 * size.
 */
#include <algorithm>
#include <bit>
#include <cstring>

#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/PixelFormats.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// The colour component whose top bit sits at bit `top` of the colour word, moved so that its top
// bit lands on the mask's, then cut to the mask.
uint32_t Place(uint32_t color, int top, uint32_t mask)
{
    // An empty mask has no top bit: highest would be -1, and for top 31 the shift would be the
    // full width of the word.
    if (mask == 0)
        return 0;
    // For red (top 7) and a mask of F800 the highest bit is 15, so FF moves left by 8 to FF00 and
    // the mask keeps F800.
    const int highest = 31 - std::countl_zero(mask);
    const uint32_t moved = highest > top ? color << (highest - top) : color >> (top - highest);
    return moved & mask;
}

// Copies into a zeroed word, so bytes must be at most 4; shorter pixels leave the rest zero.
uint32_t LoadPixel(const uint8_t* p, uint32_t bytes)
{
    uint32_t value = 0;
    std::memcpy(&value, p, bytes);
    return value;
}

template <typename Unit>
void SwapRows(uint8_t* upper, uint8_t* lower, size_t units)
{
    for (size_t i = 0; i < units; ++i)
    {
        Unit a, b;
        std::memcpy(&a, upper + i * sizeof(Unit), sizeof(Unit));
        std::memcpy(&b, lower + i * sizeof(Unit), sizeof(Unit));
        std::memcpy(upper + i * sizeof(Unit), &b, sizeof(Unit));
        std::memcpy(lower + i * sizeof(Unit), &a, sizeof(Unit));
    }
}

void SwapPixelRows(uint8_t* upper, uint8_t* lower, size_t width, uint32_t bytes)
{
    // Three-byte pixels move as bytes; the others in their own unit size.
    switch (bytes)
    {
    case 1: SwapRows<uint8_t>(upper, lower, width); break;
    case 2: SwapRows<uint16_t>(upper, lower, width); break;
    case 3: SwapRows<uint8_t>(upper, lower, width * 3); break;
    case 4: SwapRows<uint32_t>(upper, lower, width); break;
    default: break;
    }
}
}

void ClearImage(const ImageReference& image, const ColorRGBA32& color, uint32_t channelMask)
{
    if (!image.HasPixels())
        return;
    if (IsFloatLikeFormat(image.format))
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    const BlitFormatInfo& layout = GetBlitFormatInfo(image.format);
    const uint32_t bytes = GetPixelBytes(image.format);
    if (bytes == 0 || bytes > 4)
        return;
    // r sits in the lowest byte and a in the highest, which is why Place is called with top bits
    // 7, 15, 23 and 31.
    const uint32_t word = uint32_t(color.r()) | (uint32_t(color.g()) << 8) | (uint32_t(color.b()) << 16) | (uint32_t(color.a()) << 24);
    const uint32_t writeMask = ((channelMask & 1) ? layout.redMask | layout.greenMask | layout.blueMask : 0) | ((channelMask & 2) ? layout.alphaMask : 0);
    const uint32_t value = Place(word, 7, layout.redMask) | Place(word, 15, layout.greenMask) | Place(word, 23, layout.blueMask) |
                           Place(word, 31, layout.alphaMask);
    for (int32_t y = 0; y < image.height; ++y)
    {
        uint8_t* pixel = image.Row(y);
        for (int32_t x = 0; x < image.width; ++x, pixel += bytes)
        {
            // Bits outside writeMask, including those of no channel, are read back and kept, so a
            // channelMask of 0 leaves the pixels as they were.
            const uint32_t written = (value & writeMask) | (LoadPixel(pixel, bytes) & ~writeMask);
            std::memcpy(pixel, &written, bytes);
        }
    }
}

void FlipImageVertically(const ImageReference& image)
{
    if (image.width == 0 || image.height < 2 || image.data == nullptr)
        return;
    if (image.rowBytes <= 0)
    {
        ErrorString("FlipImageVertically needs an image whose rows run top-down (a positive row pitch).");
        return;
    }
    const BlitFormatInfo& layout = GetBlitFormatInfo(image.format);
    const uint32_t bytes = GetPixelBytes(image.format);
    // Only the pixels' own bytes are swapped; padding at the end of a row stays where it is.
    const size_t rowBytes = size_t(image.width) * bytes;
    // With five rows the pairs are 0 and 4, then 1 and 3; row 2 stays.
    for (int32_t top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom)
    {
        uint8_t* upper = image.Row(top);
        uint8_t* lower = image.Row(bottom);
        if (layout.kind == PixelKind::kHalf)
            SwapRows<uint16_t>(upper, lower, rowBytes / 2);
        else if (layout.kind == PixelKind::kFloat)
            SwapRows<uint32_t>(upper, lower, rowBytes / 4);
        else
            SwapPixelRows(upper, lower, size_t(image.width), bytes);
    }
}
