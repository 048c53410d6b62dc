/*
 * Places an image in a larger one, either copying compressed blocks between tightly packed buffers
 * or repeating the edge pixels of a plain image in place. The compressed path works in whole
 * blocks and never looks inside them, so its sizes are first turned into block counts.
 */
#include "Runtime/GfxDevice/ImagePadding.h"

#include <cstddef>
#include <cstring>

#include "Runtime/GfxDevice/TextureFormatInfo.h"

namespace
{
int32_t BlockEdge(int32_t format)
{
    constexpr int32_t kAstcEdges[] = {5, 6, 8, 10, 12};
    // The lookup relies on the enum values being consecutive in the table's order: 8x8 lies two
    // after 5x5 and gives 8. The 4x4 formats fall through to the final return.
    if (format >= kTexFormatASTC_RGB_5x5 && format <= kTexFormatASTC_RGB_12x12)
        return kAstcEdges[format - kTexFormatASTC_RGB_5x5];
    if (format >= kTexFormatASTC_RGBA_5x5 && format <= kTexFormatASTC_RGBA_12x12)
        return kAstcEdges[format - kTexFormatASTC_RGBA_5x5];
    return 4;
}

size_t BlockBytes(int32_t format)
{
    switch (format)
    {
    case kTexFormatDXT1: case kTexFormatBC4: case kTexFormatETC_RGB4: case kTexFormatEAC_R: case kTexFormatEAC_R_SIGNED:
    case kTexFormatETC2_RGB: case kTexFormatETC2_RGBA1:
        return 8;
    default:
        return 16;
    }
}

size_t CeilDiv(int32_t value, int32_t divisor)
{
    // A partial block counts as a whole one: 10 pixels with an edge of 4 give 3 blocks. Zero and
    // negative sizes give 0.
    return value > 0 ? static_cast<size_t>((value + divisor - 1) / divisor) : 0;
}
}

bool CopyBlockImagePadded(int32_t textureFormat, const void* source, int32_t sourceWidth, int32_t sourceHeight, void* destination,
                          int32_t destinationWidth, int32_t destinationHeight, bool clear)
{
    const int32_t edge = BlockEdge(textureFormat);
    const size_t blockBytes = BlockBytes(textureFormat);
    const size_t sourceRowBytes = CeilDiv(sourceWidth, edge) * blockBytes;
    const size_t destinationRowBytes = CeilDiv(destinationWidth, edge) * blockBytes;
    const size_t sourceRows = CeilDiv(sourceHeight, edge);
    const size_t destinationRows = CeilDiv(destinationHeight, edge);
    // Sizes are compared in blocks, so with an edge of 4 a source 7 wide fits a destination 5
    // wide; both take 2 blocks.
    if (sourceRowBytes > destinationRowBytes || sourceRows > destinationRows || source == nullptr || destination == nullptr)
        return false;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (size_t row = 0; row < sourceRows; ++row, in += sourceRowBytes, out += destinationRowBytes)
    {
        std::memcpy(out, in, sourceRowBytes);
        if (clear)
            std::memset(out + sourceRowBytes, 0, destinationRowBytes - sourceRowBytes);
    }
    // The loop has left `out` at the first row below the copied ones. For DXT1, 8x8 into 16x16
    // copies 2 rows of 16 bytes, zeroes 16 bytes after each, and here clears the other 2 rows of
    // 32.
    if (clear)
        std::memset(out, 0, (destinationRows - sourceRows) * destinationRowBytes);
    return true;
}

void ExtendImageEdges(const ImageReference& image, int32_t realWidth, int32_t realHeight)
{
    const size_t pixel = GetTextureFormatBytesPerPixel(image.format);
    if (image.data == nullptr || pixel == 0 || realWidth < 1 || realHeight < 1 || realWidth > image.width || realHeight > image.height)
        return;
    const auto row = [&image](int32_t y) { return image.data + static_cast<std::ptrdiff_t>(y) * image.rowBytes; };
    const auto fillFrom = [pixel](uint8_t* line, int32_t from, int32_t to) {
        const uint8_t* last = line + static_cast<size_t>(from - 1) * pixel;
        for (int32_t x = from; x < to; ++x)
            std::memcpy(line + static_cast<size_t>(x) * pixel, last, pixel);
    };
    // Columns come first: the rows below are copied from the last real row at full width, so it
    // must already be extended for the corner to be filled.
    for (int32_t y = 0; y < realHeight; ++y)
        fillFrom(row(y), realWidth, image.width);
    const uint8_t* lastRow = row(realHeight - 1);
    for (int32_t y = realHeight; y < image.height; ++y)
        std::memcpy(row(y), lastRow, static_cast<size_t>(image.width) * pixel);
}
