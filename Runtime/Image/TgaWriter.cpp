/*
 * Writes an uncompressed TGA to a sink: the 18-byte header first, then the pixel rows one at a
 * time through a temporary row buffer.
 */
#include <cstring>
#include <utility>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Image/ImageWriters.h"

bool WriteTGA(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, int32_t channels, void* output, ImageByteSink sink)
{
    if (channels != 3 && channels != 4)
        return false;
    uint8_t header[18] = {};
    header[2] = 2; // uncompressed true colour
    // Sizes are stored low byte first: a width of 1000 becomes 0xE8, 0x03.
    header[12] = static_cast<uint8_t>(width & 0xFF);
    header[13] = static_cast<uint8_t>((width >> 8) & 0xFF);
    header[14] = static_cast<uint8_t>(height & 0xFF);
    header[15] = static_cast<uint8_t>((height >> 8) & 0xFF);
    header[16] = static_cast<uint8_t>(channels * 8);
    header[17] = 0; // bottom-left origin; no alpha bits are declared, even for 32-bit pixels
    sink(output, header, sizeof(header));
    // An empty image still counts as written, with the header as its entire output.
    if (width <= 0 || height <= 0)
        return true;
    dynamic_array<uint8_t> row(static_cast<size_t>(width) * channels, kMemTempAlloc);
    // A size mismatch means the row buffer was not allocated. The header has already gone to the
    // sink by then.
    if (row.size() != static_cast<size_t>(width) * channels)
        return false;
    // The header declares a bottom-left origin, so bottom-up rows go out in their stored order.
    // Padding beyond width * channels is dropped.
    for (int32_t y = 0; y < height; ++y)
    {
        const uint8_t* source = pixels + static_cast<intptr_t>(y) * rowBytes;
        std::memcpy(row.data(), source, row.size());
        // TGA wants blue first, so bytes 0 and 2 of each pixel trade places. Green and alpha stay
        // put, and the copy keeps the caller's pixels unchanged.
        for (size_t i = 0; i < row.size(); i += channels)
            std::swap(row[i], row[i + 2]);
        sink(output, row.data(), row.size());
    }
    return true;
}
