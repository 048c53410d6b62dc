#include "Runtime/GfxDevice/PvrtcDecoder.h"

#include <algorithm>
#include <cstring>

namespace
{
// Colour channels on 5 bits, alpha on 4.
struct Color5554
{
    int32_t r, g, b, a;
};

struct BlockWords
{
    uint32_t modulation;
    uint32_t color;
};

struct Grid
{
    const uint8_t* blocks;
    uint32_t wide, high;
    uint32_t blockWidth; // 8 or 4 pixels
    bool twoBits;
};

BlockWords ReadBlock(const Grid& grid, int32_t column, int32_t row)
{
    // Neighbours wrap around the texture edges.
    const uint32_t c = uint32_t((column % int32_t(grid.wide) + int32_t(grid.wide)) % int32_t(grid.wide));
    const uint32_t r = uint32_t((row % int32_t(grid.high) + int32_t(grid.high)) % int32_t(grid.high));
    const uint8_t* bytes = grid.blocks + size_t(PVRTCTwiddle(c, r, grid.wide, grid.high)) * 8;
    BlockWords words;
    words.modulation = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    words.color = uint32_t(bytes[4]) | uint32_t(bytes[5]) << 8 | uint32_t(bytes[6]) << 16 | uint32_t(bytes[7]) << 24;
    return words;
}

// Colour A in the low half (opaque RGB 5-5-4, else ARGB 3-4-4-3), colour B in the high half
// (opaque RGB 5-5-5, else ARGB 3-4-4-4); channels widened to 5 bits, 3-bit alpha doubled.
void PVRTCUnpackColors(uint32_t color, Color5554& a, Color5554& b)
{
    const uint32_t low = color & 0xFFFF;
    if (low & 0x8000)
    {
        const int32_t blue = int32_t((low >> 1) & 0xF);
        a = {int32_t((low >> 10) & 0x1F), int32_t((low >> 5) & 0x1F), (blue << 1) | (blue >> 3), 15};
    }
    else
    {
        const int32_t red = int32_t((low >> 8) & 0xF), green = int32_t((low >> 4) & 0xF), blue = int32_t((low >> 1) & 0x7);
        a = {(red << 1) | (red >> 3), (green << 1) | (green >> 3), (blue << 2) | (blue >> 1), int32_t((low >> 12) & 0x7) << 1};
    }
    const uint32_t high = color >> 16;
    if (high & 0x8000)
        b = {int32_t((high >> 10) & 0x1F), int32_t((high >> 5) & 0x1F), int32_t(high & 0x1F), 15};
    else
    {
        const int32_t red = int32_t((high >> 8) & 0xF), green = int32_t((high >> 4) & 0xF), blue = int32_t(high & 0xF);
        b = {(red << 1) | (red >> 3), (green << 1) | (green >> 3), (blue << 1) | (blue >> 3), int32_t((high >> 12) & 0x7) << 1};
    }
}

// Bilinear blend of four block colours at (x, y) of a block-sized cell whose corners are the
// four block centres, scaled by 4 x block width x 4, then widened to 8 bits.
uint8_t Blend(int32_t p, int32_t q, int32_t r, int32_t s, int32_t x, int32_t y, const Grid& grid, bool alpha)
{
    const int32_t w = int32_t(grid.blockWidth);
    const int32_t top = p * w + (q - p) * x;
    const int32_t bottom = r * w + (s - r) * x;
    const int32_t sum = top * (4 - y) + bottom * y; // value x 4w x 4 ... scaled by 16 (4 bits) or 32 (2 bits)
    if (grid.twoBits)
        return uint8_t(alpha ? (sum >> 1) + (sum >> 5) : (sum >> 2) + (sum >> 7));
    return uint8_t(alpha ? sum + (sum >> 4) : (sum >> 1) + (sum >> 6));
}

// Colours A and B of the four blocks around a cell (P, Q, R, S: up-left, up-right, down-left,
// down-right of the pixel).
struct CellColors
{
    Color5554 a[4];
    Color5554 b[4];
};

void LoadCell(const Grid& grid, int32_t column, int32_t row, CellColors& cell)
{
    const BlockWords words[4] = {ReadBlock(grid, column, row), ReadBlock(grid, column + 1, row), ReadBlock(grid, column, row + 1),
                                 ReadBlock(grid, column + 1, row + 1)};
    for (int i = 0; i < 4; ++i)
        PVRTCUnpackColors(words[i].color, cell.a[i], cell.b[i]);
}

void PVRTCInterpolate(const Grid& grid, const CellColors& cell, int32_t x, int32_t y, uint8_t (&a)[4], uint8_t (&b)[4])
{
    const auto channel = [&](const Color5554 (&c)[4], int32_t Color5554::*member, bool alpha) {
        return Blend(c[0].*member, c[1].*member, c[2].*member, c[3].*member, x, y, grid, alpha);
    };
    a[0] = channel(cell.a, &Color5554::r, false), a[1] = channel(cell.a, &Color5554::g, false);
    a[2] = channel(cell.a, &Color5554::b, false), a[3] = channel(cell.a, &Color5554::a, true);
    b[0] = channel(cell.b, &Color5554::r, false), b[1] = channel(cell.b, &Color5554::g, false);
    b[2] = channel(cell.b, &Color5554::b, false), b[3] = channel(cell.b, &Color5554::a, true);
}

constexpr int32_t kWeights[4] = {0, 3, 5, 8};

// 2 bits per pixel, mode bit set: how the unstored pixels of the block are filled.
enum class FillMode
{
    Both,
    Horizontal,
    Vertical,
};

// The block's modulation word with the flag bits made into ordinary index bits, and its fill mode.
uint32_t PrepareTwoBitModulation(uint32_t bits, FillMode& mode)
{
    mode = FillMode::Both;
    if (bits & 0x1)
    {
        // The centre stored pixel (4, 2) has its low bit at 20: it tells horizontal from vertical,
        // and the pixel keeps only its high bit.
        mode = bits & (1u << 20) ? FillMode::Vertical : FillMode::Horizontal;
        bits = bits & (1u << 21) ? bits | (1u << 20) : bits & ~(1u << 20);
    }
    return bits & 0x2 ? bits | 0x1 : bits & ~0x1u;
}

// Weight of a stored pixel (or of any pixel of a block without the mode bit) at pixel (px, py).
int32_t StoredTwoBitWeight(const Grid& grid, int32_t px, int32_t py)
{
    const int32_t column = px >= 0 ? px / 8 : -((7 - px) / 8);
    const int32_t row = py >= 0 ? py / 4 : -((3 - py) / 4);
    const BlockWords words = ReadBlock(grid, column, row);
    const int32_t x = px - column * 8, y = py - row * 4;
    if (!(words.color & 1))
        return (words.modulation >> (y * 8 + x)) & 1 ? 8 : 0;
    FillMode mode;
    const uint32_t bits = PrepareTwoBitModulation(words.modulation, mode);
    const int32_t stored = (y * 8 + x) / 2; // stored pixels in raster order
    return kWeights[(bits >> (stored * 2)) & 3];
}

// The modulation weight of pixel (px, py); -1 asks for punch-through (weight 4, alpha 0).
int32_t ModulationWeight(const Grid& grid, int32_t px, int32_t py)
{
    const int32_t w = int32_t(grid.blockWidth);
    const BlockWords words = ReadBlock(grid, px / w, py / 4);
    const int32_t x = px % w, y = py % 4;
    const bool modeBit = words.color & 1;
    if (!grid.twoBits)
    {
        const uint32_t index = (words.modulation >> ((y * 4 + x) * 2)) & 3;
        if (!modeBit)
            return kWeights[index];
        static constexpr int32_t kPunchthroughWeights[4] = {0, 4, -1, 8};
        return kPunchthroughWeights[index];
    }
    if (!modeBit || ((x ^ y) & 1) == 0)
        return StoredTwoBitWeight(grid, px, py);
    FillMode mode;
    PrepareTwoBitModulation(words.modulation, mode);
    const int32_t left = StoredTwoBitWeight(grid, px - 1, py), right = StoredTwoBitWeight(grid, px + 1, py);
    const int32_t up = StoredTwoBitWeight(grid, px, py - 1), down = StoredTwoBitWeight(grid, px, py + 1);
    switch (mode)
    {
    case FillMode::Horizontal:
        return (left + right + 1) / 2;
    case FillMode::Vertical:
        return (up + down + 1) / 2;
    default:
        return (left + right + up + down + 2) / 4;
    }
}
}

uint32_t PVRTCBlocksWide(uint32_t width, bool twoBitsPerPixel) { return std::max<uint32_t>(width / (twoBitsPerPixel ? 8 : 4), 2); }

uint32_t PVRTCBlocksHigh(uint32_t height) { return std::max<uint32_t>(height / 4, 2); }

uint32_t PVRTCTwiddle(uint32_t column, uint32_t row, uint32_t blocksWide, uint32_t blocksHigh)
{
    const uint32_t smaller = std::min(blocksWide, blocksHigh);
    uint32_t address = 0;
    uint32_t shift = 0;
    for (uint32_t bit = 1; bit < smaller; bit <<= 1, ++shift)
    {
        if (row & bit)
            address |= 1u << (2 * shift);
        if (column & bit)
            address |= 1u << (2 * shift + 1);
    }
    const uint32_t rest = (blocksWide > blocksHigh ? column : row) >> shift;
    return address | (rest << (2 * shift));
}

void DecodePVRTCImage(const uint8_t* source, uint32_t width, uint32_t height, bool twoBitsPerPixel, uint8_t* destination, uint32_t dstWidth,
                      uint32_t dstHeight)
{
    Grid grid;
    grid.blocks = source;
    grid.twoBits = twoBitsPerPixel;
    grid.blockWidth = twoBitsPerPixel ? 8 : 4;
    grid.wide = PVRTCBlocksWide(width, twoBitsPerPixel);
    grid.high = PVRTCBlocksHigh(height);
    const int32_t blockWidth = int32_t(grid.blockWidth);
    const uint32_t columns = std::min(dstWidth, grid.wide * grid.blockWidth);
    const uint32_t rows = std::min(dstHeight, grid.high * 4);
    for (uint32_t py = 0; py < rows; ++py)
    {
        uint8_t* out = destination + size_t(py) * dstWidth * 4;
        // The cell between block centres: P is the block whose centre is up and left of the pixel.
        const int32_t cy = int32_t(py) - 2;
        const int32_t row = cy >= 0 ? cy / 4 : -1;
        const int32_t y = cy - row * 4;
        CellColors cell;
        int32_t loadedColumn = INT32_MIN;
        for (uint32_t px = 0; px < columns; ++px, out += 4)
        {
            const int32_t cx = int32_t(px) - blockWidth / 2;
            const int32_t column = cx >= 0 ? cx / blockWidth : -1;
            const int32_t x = cx - column * blockWidth;
            // Pixels of one cell share its four blocks' colours.
            if (column != loadedColumn)
            {
                LoadCell(grid, column, row, cell);
                loadedColumn = column;
            }
            uint8_t a[4], b[4];
            PVRTCInterpolate(grid, cell, x, y, a, b);
            int32_t weight = ModulationWeight(grid, int32_t(px), int32_t(py));
            const bool punchthrough = weight < 0;
            if (punchthrough)
                weight = 4;
            for (int i = 0; i < 4; ++i)
                out[i] = uint8_t((a[i] * 8 + (b[i] - a[i]) * weight) / 8);
            if (punchthrough)
                out[3] = 0;
        }
    }
}
