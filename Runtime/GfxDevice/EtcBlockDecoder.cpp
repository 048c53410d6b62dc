/*
 * Unpacks a 64-bit compressed block into 16 RGBA texels by cutting bit fields out of the word.
 * DecodeEtcColorBlock works out the block's mode, partly from whether a colour sum overflows, and
 * passes the word to one mode decoder, which derives its base colours and writes every texel.
 * DecodeEacValueBlock fills a single channel and leaves the others alone. Colour decoding writes
 * alpha too, so a value block meant for alpha has to be decoded after the colour block.
 */
#include "Runtime/GfxDevice/EtcBlockDecoder.h"

#include <algorithm>

namespace
{
// Rows are picked by a sub-block's 3-bit table number and columns by the raw texel index, hence
// the order small plus, large plus, small minus, large minus.
constexpr int kIntensityModifiers[8][4] = {
    {2, 8, -2, -8}, {5, 17, -5, -17}, {9, 29, -9, -29}, {13, 42, -13, -42}, {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183},
};
constexpr int kDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
constexpr int kValueModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12}, {-2, -4, -6, -13, 1, 3, 5, 12},
    {-3, -6, -8, -12, 2, 5, 7, 11}, {-3, -7, -9, -11, 2, 6, 8, 10},  {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},
    {-2, -6, -8, -10, 1, 5, 7, 9},  {-2, -5, -8, -10, 1, 4, 7, 9},   {-2, -4, -8, -10, 1, 3, 7, 9},  {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},   {-3, -5, -7, -9, 2, 4, 6, 8},
};

// Both ends are inclusive and the field is moved down to bit 0, so (39, 37) yields a value from 0
// to 7. The field must be narrower than 64 bits, or the mask shift is undefined.
uint32_t Bits(uint64_t word, int high, int low) { return static_cast<uint32_t>((word >> low) & ((uint64_t{1} << (high - low + 1)) - 1)); }
uint8_t Clamp(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }
// The Expand functions refill the low bits with the value's own high bits, so zero stays 0 and the
// largest input reaches 255: Expand5(31) is 248 | 7, and Expand5(16) is 128 | 4 = 132.
int Expand4(uint32_t v) { return static_cast<int>((v << 4) | v); }
int Expand5(uint32_t v) { return static_cast<int>((v << 3) | (v >> 2)); }
int Expand6(uint32_t v) { return static_cast<int>((v << 2) | (v >> 4)); }
int Expand7(uint32_t v) { return static_cast<int>((v << 1) | (v >> 6)); }
// Two's complement in three bits, from -4 to 3: 5 becomes -3.
int Signed3(uint32_t v) { return v >= 4 ? static_cast<int>(v) - 8 : static_cast<int>(v); }

struct Rgb
{
    int r, g, b;
};

// The 2-bit index of the texel at column x, row y: its high bit sits 16 above its low bit.
int TexelIndex(uint64_t block, int x, int y)
{
    // Texels are numbered down the columns here, while the output runs along rows: column 2, row 1
    // uses bits 25 and 9 but lands in out[6].
    const int bit = x * 4 + y;
    return static_cast<int>((Bits(block, bit + 16, bit + 16) << 1) | Bits(block, bit, bit));
}

void Store(EtcPixels& out, int x, int y, Rgb c, int alpha)
{
    uint8_t* texel = out[y * 4 + x];
    texel[0] = Clamp(c.r);
    texel[1] = Clamp(c.g);
    texel[2] = Clamp(c.b);
    texel[3] = static_cast<uint8_t>(alpha);
}

void StoreTransparent(EtcPixels& out, int x, int y)
{
    uint8_t* texel = out[y * 4 + x];
    texel[0] = texel[1] = texel[2] = texel[3] = 0;
}

// Individual and differential modes: two sub-blocks, each a base colour moved by a modifier table.
void DecodeSubBlocks(uint64_t block, Rgb first, Rgb second, bool punchthrough, EtcPixels& out)
{
    const bool flip = Bits(block, 32, 32) != 0;
    const int tables[2] = {static_cast<int>(Bits(block, 39, 37)), static_cast<int>(Bits(block, 36, 34))};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // The flip bit splits the block into top and bottom halves; without it the halves are
            // left and right.
            const int sub = flip ? (y >= 2) : (x >= 2);
            const int index = TexelIndex(block, x, y);
            if (punchthrough && index == 2)
            {
                StoreTransparent(out, x, y);
                continue;
            }
            // With transparency on, index 0 keeps the bare base colour and index 2 is gone,
            // leaving only the large steps: table 2 offers 0, +29 and -29.
            const int modifier = punchthrough && index == 0 ? 0 : kIntensityModifiers[tables[sub]][index];
            const Rgb base = sub == 0 ? first : second;
            Store(out, x, y, {base.r + modifier, base.g + modifier, base.b + modifier}, 255);
        }
}

// T and H modes: four paint colours picked by the texel index; index 2 is transparent in a
// punch-through block without its opaque bit.
void DecodePaintColors(uint64_t block, const Rgb (&paint)[4], bool punchthrough, EtcPixels& out)
{
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int index = TexelIndex(block, x, y);
            if (punchthrough && index == 2)
                StoreTransparent(out, x, y);
            else
                Store(out, x, y, paint[index], 255);
        }
}

Rgb Offset(Rgb c, int d) { return {c.r + d, c.g + d, c.b + d}; }

void DecodeTMode(uint64_t block, bool punchthrough, EtcPixels& out)
{
    // Bits 63 to 61 and 58 are skipped: they hold no colour, because red's overflow is what
    // selected this mode.
    const Rgb first = {Expand4((Bits(block, 60, 59) << 2) | Bits(block, 57, 56)), Expand4(Bits(block, 55, 52)), Expand4(Bits(block, 51, 48))};
    const Rgb second = {Expand4(Bits(block, 47, 44)), Expand4(Bits(block, 43, 40)), Expand4(Bits(block, 39, 36))};
    // Bit 33 is left out of the distance since it is the differential or opaque flag.
    const int d = kDistances[(Bits(block, 35, 34) << 1) | Bits(block, 32, 32)];
    const Rgb paint[4] = {first, Offset(second, d), second, Offset(second, -d)};
    DecodePaintColors(block, paint, punchthrough, out);
}

void DecodeHMode(uint64_t block, bool punchthrough, EtcPixels& out)
{
    const uint32_t r1 = Bits(block, 62, 59);
    const uint32_t g1 = (Bits(block, 58, 56) << 1) | Bits(block, 52, 52);
    const uint32_t b1 = (Bits(block, 51, 51) << 3) | Bits(block, 49, 47);
    const uint32_t r2 = Bits(block, 46, 43);
    const uint32_t g2 = Bits(block, 42, 39);
    const uint32_t b2 = Bits(block, 38, 35);
    // The order of the two packed 12-bit colours supplies the lowest distance bit. With bits 34
    // and 32 set, a first colour not below the second gives entry 7, distance 64; otherwise entry
    // 6, distance 41.
    const uint32_t order = ((r1 << 8) | (g1 << 4) | b1) >= ((r2 << 8) | (g2 << 4) | b2) ? 1u : 0u;
    const int d = kDistances[(Bits(block, 34, 34) << 2) | (Bits(block, 32, 32) << 1) | order];
    const Rgb first = {Expand4(r1), Expand4(g1), Expand4(b1)};
    const Rgb second = {Expand4(r2), Expand4(g2), Expand4(b2)};
    const Rgb paint[4] = {Offset(first, d), Offset(first, -d), Offset(second, d), Offset(second, -d)};
    DecodePaintColors(block, paint, punchthrough, out);
}

void DecodePlanarMode(uint64_t block, EtcPixels& out)
{
    // The three colours use the low 32 bits as well, so there are no texel indices and no
    // transparent texels in this mode.
    const Rgb o = {Expand6(Bits(block, 62, 57)), Expand7((Bits(block, 56, 56) << 6) | Bits(block, 54, 49)),
                   Expand6((Bits(block, 48, 48) << 5) | (Bits(block, 44, 43) << 3) | Bits(block, 41, 39))};
    const Rgb h = {Expand6((Bits(block, 38, 34) << 1) | Bits(block, 32, 32)), Expand7(Bits(block, 31, 25)), Expand6(Bits(block, 24, 19))};
    const Rgb v = {Expand6(Bits(block, 18, 13)), Expand7(Bits(block, 12, 6)), Expand6(Bits(block, 5, 0))};
    // Interpolates from the origin towards colours that would sit at x = 4 and y = 4, rounding by
    // the added 2. With origin 100, horizontal 140 and vertical 100, column 1 gives (40 + 400 + 2)
    // / 4 = 110. Results may leave 0 to 255, and Store clamps them.
    auto channel = [](int x, int y, int origin, int horizontal, int vertical) { return (x * (horizontal - origin) + y * (vertical - origin) + 4 * origin + 2) / 4; };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            Store(out, x, y, {channel(x, y, o.r, h.r, v.r), channel(x, y, o.g, h.g, v.g), channel(x, y, o.b, h.b, v.b)}, 255);
}
}

// The first byte ends up in bits 63 to 56 whatever the host's byte order; eight bytes must be
// readable.
uint64_t ReadBigEndianBlock(const uint8_t* bytes)
{
    uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
        word = (word << 8) | bytes[i];
    return word;
}

void DecodeEtcColorBlock(uint64_t block, EtcAlphaMode mode, EtcPixels& out)
{
    // In a punch-through block the differential bit is the opaque bit, and the mode is always differential.
    const bool differential = mode == EtcAlphaMode::Punchthrough || Bits(block, 33, 33) != 0;
    const bool punchthrough = mode == EtcAlphaMode::Punchthrough && Bits(block, 33, 33) == 0;
    if (!differential)
    {
        const Rgb first = {Expand4(Bits(block, 63, 60)), Expand4(Bits(block, 55, 52)), Expand4(Bits(block, 47, 44))};
        const Rgb second = {Expand4(Bits(block, 59, 56)), Expand4(Bits(block, 51, 48)), Expand4(Bits(block, 43, 40))};
        DecodeSubBlocks(block, first, second, false, out);
        return;
    }
    const int r = static_cast<int>(Bits(block, 63, 59));
    const int g = static_cast<int>(Bits(block, 55, 51));
    const int b = static_cast<int>(Bits(block, 47, 43));
    // The sums are tested unclamped, red first, then green, then blue, and the first overflow
    // decides the mode. Red 30 with offset 3 gives 33 and selects T mode, whatever green and blue
    // hold, since their bits then mean something else.
    const int r2 = r + Signed3(Bits(block, 58, 56));
    const int g2 = g + Signed3(Bits(block, 50, 48));
    const int b2 = b + Signed3(Bits(block, 42, 40));
    // A second colour out of range selects one of the extra modes.
    if (r2 < 0 || r2 > 31)
        DecodeTMode(block, punchthrough, out);
    else if (g2 < 0 || g2 > 31)
        DecodeHMode(block, punchthrough, out);
    else if (b2 < 0 || b2 > 31)
        DecodePlanarMode(block, out);
    else
        DecodeSubBlocks(block, {Expand5(static_cast<uint32_t>(r)), Expand5(static_cast<uint32_t>(g)), Expand5(static_cast<uint32_t>(b))},
                        {Expand5(static_cast<uint32_t>(r2)), Expand5(static_cast<uint32_t>(g2)), Expand5(static_cast<uint32_t>(b2))}, punchthrough, out);
}

void DecodeEacValueBlock(uint64_t block, int channel, EtcPixels& out)
{
    const int base = static_cast<int>(Bits(block, 63, 56));
    const int multiplier = static_cast<int>(Bits(block, 55, 52));
    const int* modifiers = kValueModifiers[Bits(block, 51, 48)];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Selectors run down the columns from the top: texel (0,0) uses bits 47 to 45 and
            // texel (3,3) bits 2 to 0. Base 128, multiplier 3, table 0 and selector 7 give 128 +
            // 14 * 3 = 170.
            const int bit = 45 - 3 * (4 * x + y);
            out[y * 4 + x][channel] = Clamp(base + modifiers[Bits(block, bit + 2, bit)] * multiplier);
        }
}
