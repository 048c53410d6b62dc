/*
 * Turns an RGBA image into 16-byte blocks, each built on its own from a 4x4 copy of its texels.
 * The size function tells the caller how large the output buffer must be, as the compressor checks
 * no capacity. Within a block, bytes 0 to 7 carry alpha and 8 to 15 colour, each as two endpoints
 * followed by one palette index per texel, little-endian.
 */
#include "Runtime/Image/DXT5Compressor.h"

#include <algorithm>

namespace
{
uint16_t To565(int r, int g, int b) { return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

void From565(uint16_t c, int out[3])
{
    const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    // Copying the top bits into the empty low ones stretches the range to the full 0 to 255: 31
    // becomes 248 | 7 = 255, and 0 stays 0.
    out[0] = (r << 3) | (r >> 2);
    out[1] = (g << 2) | (g >> 4);
    out[2] = (b << 3) | (b >> 2);
}

void CompressBlock(const uint8_t texels[16][4], uint8_t* out)
{
    // Alpha: the eight-value ramp between the extremes (alpha0 > alpha1).
    int lowA = 255, highA = 0;
    for (int i = 0; i < 16; ++i)
    {
        lowA = std::min<int>(lowA, texels[i][3]);
        highA = std::max<int>(highA, texels[i][3]);
    }
    out[0] = static_cast<uint8_t>(highA);
    out[1] = static_cast<uint8_t>(lowA);
    int alphas[8] = {highA, lowA};
    // Index 0 is the high end, 1 the low end, and 2 to 7 step down between them: for 255 and 0,
    // entry 2 is 6 * 255 / 7 = 218 and entry 7 is 36.
    for (int k = 1; k < 7; ++k)
        alphas[k + 1] = ((7 - k) * highA + k * lowA) / 7;
    uint64_t alphaBits = 0;
    for (int i = 0; i < 16; ++i)
    {
        int best = 0, bestError = 1 << 30;
        // A flat block skips the search, so its indices stay 0. With equal endpoints the format no
        // longer reads 6 and 7 as ramp steps, but 0 still means alpha0.
        for (int k = 0; k < 8 && highA != lowA; ++k)
        {
            const int error = std::abs(alphas[k] - texels[i][3]);
            if (error < bestError)
            {
                bestError = error;
                best = k;
            }
        }
        alphaBits |= uint64_t(best) << (3 * i);
    }
    for (int b = 0; b < 6; ++b)
        out[2 + b] = static_cast<uint8_t>(alphaBits >> (8 * b));

    // Colour: the corners of the block's colour box, always in four-colour order.
    int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c)
        {
            low[c] = std::min<int>(low[c], texels[i][c]);
            high[c] = std::max<int>(high[c], texels[i][c]);
        }
    uint16_t c0 = To565(high[0], high[1], high[2]);
    uint16_t c1 = To565(low[0], low[1], low[2]);
    if (c0 < c1)
        std::swap(c0, c1);
    int palette[4][3];
    From565(c0, palette[0]);
    From565(c1, palette[1]);
    for (int c = 0; c < 3; ++c)
    {
        palette[2][c] = (2 * palette[0][c] + palette[1][c]) / 3;
        palette[3][c] = (palette[0][c] + 2 * palette[1][c]) / 3;
    }
    uint32_t colorBits = 0;
    for (int i = 0; i < 16; ++i)
    {
        int best = 0, bestError = 1 << 30;
        for (int k = 0; k < 4; ++k)
        {
            int error = 0;
            for (int c = 0; c < 3; ++c)
                error += (palette[k][c] - texels[i][c]) * (palette[k][c] - texels[i][c]);
            // Strictly less keeps the lowest index on a tie, so a block with c0 equal to c1 gets
            // index 0 throughout.
            if (error < bestError)
            {
                bestError = error;
                best = k;
            }
        }
        colorBits |= uint32_t(best) << (2 * i);
    }
    out[8] = static_cast<uint8_t>(c0);
    out[9] = static_cast<uint8_t>(c0 >> 8);
    out[10] = static_cast<uint8_t>(c1);
    out[11] = static_cast<uint8_t>(c1 >> 8);
    for (int b = 0; b < 4; ++b)
        out[12 + b] = static_cast<uint8_t>(colorBits >> (8 * b));
}
}

size_t DXT5CompressedSize(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return 0;
    return size_t((width + 3) / 4) * size_t((height + 3) / 4) * 16;
}

void CompressRGBA32ToDXT5(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, uint8_t* blocks)
{
    uint8_t texels[16][4];
    for (int32_t by = 0; by < height; by += 4)
        for (int32_t bx = 0; bx < width; bx += 4)
        {
            for (int i = 0; i < 16; ++i)
            {
                // In an image 5 pixels wide, the block at bx 4 reads column 4 four times.
                const int32_t x = std::min(bx + i % 4, width - 1);
                const int32_t y = std::min(by + i / 4, height - 1);
                const uint8_t* texel = pixels + static_cast<intptr_t>(y) * rowBytes + x * 4;
                std::copy(texel, texel + 4, texels[i]);
            }
            CompressBlock(texels, blocks);
            blocks += 16;
        }
}
