// The direct conversions, pair by pair. Each pixel rule writes the destination's channels in its
// own memory order; a span routine runs one rule over `count` pixels.
#include <iterator>

#include "Runtime/Image/PixelConversion.h"
#include "Runtime/Image/PixelConverterSpans.h"
#include "Runtime/Image/PixelFormats.h"
#include "Runtime/Image/PixelRules.h"
#include "Runtime/Image/RGB9e5.h"

namespace pixel_rules
{
namespace
{
// Same sum as Luminance, without its InitBlitterTables call for every pixel. The tables must
// therefore be filled before a span runs, which holds for entries fetched through
// GetConversionEntry. White gives 76 + 149 + 29 = 254, so the sum never wraps.
uint8_t Lum(uint8_t r, uint8_t g, uint8_t b)
{
    const uint8_t (&w)[256][3] = LuminanceWeights();
    return static_cast<uint8_t>(w[r][0] + w[g][1] + w[b][2]);
}

// Takes its channels by value, so a rule that calls it has read its source bytes before the first
// byte is written.
void PutARGB32(uint8_t* o, uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    o[0] = a;
    o[1] = r;
    o[2] = g;
    o[3] = b;
}
// The parameters keep the a, r, g, b order of PutARGB32 and only the stored order differs, so
// callers pass colours by meaning and not by position.
void PutABGR32(uint8_t* o, uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    o[0] = a;
    o[1] = b;
    o[2] = g;
    o[3] = r;
}
// The fields are combined without masks, so each must already fit its width: r5 and b5 at most 31,
// g6 at most 63. A larger green would spill into red. Red 31 with green and blue 0 gives 0xF800.
void PutRGB565(uint8_t* o, uint32_t r5, uint32_t g6, uint32_t b5) { Store16(o, static_cast<uint16_t>((r5 << 11) | (g6 << 5) | b5)); }
// Packs four 4-bit fields with the first argument in the top nibble: 15, 8, 4, 0 gives 0xF840.
// Values above 15 would spill into the next field.
void PutARGB4444(uint8_t* o, uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    Store16(o, static_cast<uint16_t>((a << 12) | (r << 8) | (g << 4) | b));
}
// Alpha is a single bit here, so a must be 0 or 1; opaque red (1, 31, 0, 0) gives 0xFC00.
void PutARGB1555(uint8_t* o, uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    Store16(o, static_cast<uint16_t>((a << 15) | (r << 10) | (g << 5) | b));
}
void PutFloats(uint8_t* o, float a, float b) { StoreF(o, 0, a), StoreF(o, 1, b); }
void PutFloats(uint8_t* o, float a, float b, float c) { StoreF(o, 0, a), StoreF(o, 1, b), StoreF(o, 2, c); }
void PutFloats(uint8_t* o, float a, float b, float c, float d) { StoreF(o, 0, a), StoreF(o, 1, b), StoreF(o, 2, c), StoreF(o, 3, d); }
// Takes halves that are already encoded; callers holding floats convert them through ToHalf first.
void PutHalves(uint8_t* o, uint16_t a, uint16_t b) { StoreH(o, 0, a), StoreH(o, 1, b); }
void PutHalves(uint8_t* o, uint16_t a, uint16_t b, uint16_t c, uint16_t d) { StoreH(o, 0, a), StoreH(o, 1, b), StoreH(o, 2, c), StoreH(o, 3, d); }

// Writers of every float-like destination from one colour given as floats (r, g, b, a); the
// destinations that lack a channel drop it.
void PutRFloat(uint8_t* o, float r, float, float, float) { StoreF(o, 0, r); }
void PutRGFloat(uint8_t* o, float r, float g, float, float) { PutFloats(o, r, g); }
void PutRGBFloat(uint8_t* o, float r, float g, float b, float) { PutFloats(o, r, g, b); }
void PutRGBAFloat(uint8_t* o, float r, float g, float b, float a) { PutFloats(o, r, g, b, a); }
// Alpha moves to the front in memory, the mirror of ReadARGBFloat, although the parameters keep
// the shared r, g, b, a order.
void PutARGBFloat(uint8_t* o, float r, float g, float b, float a) { PutFloats(o, a, r, g, b); }
void PutRHalf(uint8_t* o, float r, float, float, float) { StoreH(o, 0, ToHalf(r)); }
void PutRGHalf(uint8_t* o, float r, float g, float, float) { PutHalves(o, ToHalf(r), ToHalf(g)); }
void PutRGBAHalf(uint8_t* o, float r, float g, float b, float a) { PutHalves(o, ToHalf(r), ToHalf(g), ToHalf(b), ToHalf(a)); }
void PutARGB32F(uint8_t* o, float r, float g, float b, float a) { PutARGB32(o, FloatToU8(a), FloatToU8(r), FloatToU8(g), FloatToU8(b)); }

using FloatPut = void (*)(uint8_t*, float, float, float, float);

// ---- ARGB32 (A, R, G, B) ----
void ARGB32ToLuminance8(const uint8_t* i, uint8_t* o) { o[0] = Lum(i[1], i[2], i[3]); }
// Colour is lost here: going back through Alpha8ToARGB32 gives black with the same alpha.
void ARGB32ToAlpha8(const uint8_t* i, uint8_t* o) { o[0] = i[0]; }
// Keeps the top 5, 6 and 5 bits by truncation, without rounding: 200, 100, 50 becomes 25, 25, 6,
// packed as 0xCB26.
void ARGB32ToRGB565(const uint8_t* i, uint8_t* o) { PutRGB565(o, i[1] >> 3, i[2] >> 2, i[3] >> 3); }
void ARGB32ToRGB24(const uint8_t* i, uint8_t* o) { o[0] = i[1], o[1] = i[2], o[2] = i[3]; }
// The top bit of alpha decides the single stored bit, so 128 and above is opaque and 127 is
// transparent.
void ARGB32ToARGB1555(const uint8_t* i, uint8_t* o) { PutARGB1555(o, i[0] >> 7, i[1] >> 3, i[2] >> 3, i[3] >> 3); }
void ARGB32ToARGB4444(const uint8_t* i, uint8_t* o) { PutARGB4444(o, i[0] >> 4, i[1] >> 4, i[2] >> 4, i[3] >> 4); }
void ARGB32ToBGR24(const uint8_t* i, uint8_t* o) { o[0] = i[3], o[1] = i[2], o[2] = i[1]; }
void ARGB32ToABGR32(const uint8_t* i, uint8_t* o) { PutABGR32(o, i[0], i[1], i[2], i[3]); }
// Calls the ARGB4444 packer with red in the alpha position and alpha last, which puts red in the
// top nibble and alpha in the lowest.
void ARGB32ToRGBA4444(const uint8_t* i, uint8_t* o) { PutARGB4444(o, i[1] >> 4, i[2] >> 4, i[3] >> 4, i[0] >> 4); }
void ARGB32ToBGRA32(const uint8_t* i, uint8_t* o) { o[0] = i[3], o[1] = i[2], o[2] = i[1], o[3] = i[0]; }
// Byte 0 of the source is read last, after o[0] has been written, so source and destination must
// not be the same pixel. The same holds for ARGB32ToBGRA32.
void ARGB32ToRGBA32(const uint8_t* i, uint8_t* o) { o[0] = i[1], o[1] = i[2], o[2] = i[3], o[3] = i[0]; }
void ARGB32ToR8(const uint8_t* i, uint8_t* o) { o[0] = i[1]; }
void ARGB32ToRG16(const uint8_t* i, uint8_t* o) { o[0] = i[1], o[1] = i[2]; }
// Multiplying by 257 repeats the byte in both halves, so 0 stays 0, 128 becomes 0x8080 and 255
// reaches 65535 exactly.
void ARGB32ToR16(const uint8_t* i, uint8_t* o) { Store16(o, static_cast<uint16_t>(i[1] * 257)); }
// Feeds Put as r, g, b, a, moving alpha from the front of the source to the last argument, so one
// template serves every float and half destination.
template <FloatPut Put>
void ARGB32ToFloats(const uint8_t* i, uint8_t* o)
{
    Put(o, U8ToFloat(i[1]), U8ToFloat(i[2]), U8ToFloat(i[3]), U8ToFloat(i[0]));
}
// Alpha is not stored. Each byte is scaled to 0..1 before packing, so 255 goes in as 1.0 and 51 as
// 0.2.
void ARGB32ToRGB9e5(const uint8_t* i, uint8_t* o)
{
    Store32(o, PackRGB9e5(static_cast<float>(i[1]) / 255.0f, static_cast<float>(i[2]) / 255.0f, static_cast<float>(i[3]) / 255.0f));
}

// ---- Luminance8, Alpha8 ----
void Luminance8ToARGB32(const uint8_t* i, uint8_t* o) { PutARGB32(o, 255, i[0], i[0], i[0]); }
// The one grey value is cut to 5, 6 and 5 bits: 255 gives 31, 63, 31 and so 0xFFFF, and 100 gives
// 12, 25, 12.
void Luminance8ToRGB565(const uint8_t* i, uint8_t* o) { PutRGB565(o, i[0] >> 3, i[0] >> 2, i[0] >> 3); }
void Luminance8ToRGB24(const uint8_t* i, uint8_t* o) { o[0] = o[1] = o[2] = i[0]; }
void Luminance8ToARGB4444(const uint8_t* i, uint8_t* o) { PutARGB4444(o, 15, i[0] >> 4, i[0] >> 4, i[0] >> 4); }
// No colour is available, so it is set to zero, unlike R8ToARGB32, which fills its missing
// channels with 255.
void Alpha8ToARGB32(const uint8_t* i, uint8_t* o) { PutARGB32(o, i[0], 0, 0, 0); }

// ---- RGB565 ----
void Unpack565(const uint8_t* i, uint32_t& r5, uint32_t& g6, uint32_t& b5)
{
    // v holds 16 bits, so red needs no mask after the shift, while green and blue must shed the
    // fields above them: 0xCB26 unpacks to 25, 25, 6.
    const uint32_t v = Load16(i);
    r5 = v >> 11, g6 = (v >> 5) & 63, b5 = v & 31;
}
void RGB565ToARGB32(const uint8_t* i, uint8_t* o)
{
    uint32_t r, g, b;
    Unpack565(i, r, g, b);
    PutARGB32(o, 255, Widen5(r), Widen6(g), Widen5(b));
}
void RGB565ToLuminance8(const uint8_t* i, uint8_t* o)
{
    uint32_t r, g, b;
    Unpack565(i, r, g, b);
    // Luminance is taken from the widened channels because the weights are indexed by values of
    // 0..255; raw 5-bit fields would come out far too dark.
    o[0] = Lum(Widen5(r), Widen6(g), Widen5(b));
}
void RGB565ToRGB24(const uint8_t* i, uint8_t* o)
{
    uint32_t r, g, b;
    Unpack565(i, r, g, b);
    o[0] = Widen5(r), o[1] = Widen6(g), o[2] = Widen5(b);
}
void RGB565ToARGB4444(const uint8_t* i, uint8_t* o)
{
    uint32_t r, g, b;
    Unpack565(i, r, g, b);
    // Goes straight from 5, 6 and 5 bits to 4 by shifting, without a detour through 8 bits: 25,
    // 25, 6 becomes 12, 6, 3 and the word 0xFC63.
    PutARGB4444(o, 15, r >> 1, g >> 2, b >> 1);
}
void RGB565ToBGR24(const uint8_t* i, uint8_t* o)
{
    uint32_t r, g, b;
    Unpack565(i, r, g, b);
    o[0] = Widen5(b), o[1] = Widen6(g), o[2] = Widen5(r);
}

// ---- RGB24, BGR24 ----
void RGB24ToARGB32(const uint8_t* i, uint8_t* o) { PutARGB32(o, 255, i[0], i[1], i[2]); }
void RGB24ToLuminance8(const uint8_t* i, uint8_t* o) { o[0] = Lum(i[0], i[1], i[2]); }
void RGB24ToRGB565(const uint8_t* i, uint8_t* o) { PutRGB565(o, i[0] >> 3, i[1] >> 2, i[2] >> 3); }
void RGB24ToARGB4444(const uint8_t* i, uint8_t* o) { PutARGB4444(o, 15, i[0] >> 4, i[1] >> 4, i[2] >> 4); }
// Source bytes run b, g, r, hence the reversed indices that fetch red from i[2].
void BGR24ToARGB32(const uint8_t* i, uint8_t* o) { PutARGB32(o, 255, i[2], i[1], i[0]); }

// ---- ARGB1555, ARGB4444, RGBA4444 ----
void ARGB1555ToARGB32(const uint8_t* i, uint8_t* o)
{
    const uint32_t v = Load16(i);
    // The single alpha bit becomes 255 or 0, with nothing between. Each colour field is masked to
    // 5 bits because the higher fields still sit above it after the shift.
    PutARGB32(o, (v & 0x8000) ? 255 : 0, Widen5((v >> 10) & 31), Widen5((v >> 5) & 31), Widen5(v & 31));
}
void ARGB1555ToRGBA32(const uint8_t* i, uint8_t* o)
{
    const uint32_t v = Load16(i);
    o[0] = Widen5((v >> 10) & 31), o[1] = Widen5((v >> 5) & 31), o[2] = Widen5(v & 31), o[3] = (v & 0x8000) ? 255 : 0;
}
// The outputs are named by position and not by channel, since ARGB4444 and RGBA4444 share this
// routine and the caller chooses which channel receives hi. The top nibble is not masked, so v
// must fit in 16 bits.
void Unpack4444(uint32_t v, uint32_t& hi, uint32_t& b2, uint32_t& b1, uint32_t& lo) { hi = v >> 12, b2 = (v >> 8) & 15, b1 = (v >> 4) & 15, lo = v & 15; }
void ARGB4444ToARGB32(const uint8_t* i, uint8_t* o)
{
    uint32_t a, r, g, b;
    Unpack4444(Load16(i), a, r, g, b);
    PutARGB32(o, Widen4(a), Widen4(r), Widen4(g), Widen4(b));
}
void ARGB4444ToLuminance8(const uint8_t* i, uint8_t* o)
{
    uint32_t a, r, g, b;
    Unpack4444(Load16(i), a, r, g, b);
    o[0] = Lum(Widen4(r), Widen4(g), Widen4(b));
}
void ARGB4444ToRGB565(const uint8_t* i, uint8_t* o)
{
    uint32_t a, r, g, b;
    Unpack4444(Load16(i), a, r, g, b);
    // Spreads 4 bits to 5 or 6 by repeating the top bits at the bottom, so full scale is kept: 15
    // becomes 31 and 63, 8 becomes 17 and 34. A plain shift would stop at 30 and 60.
    PutRGB565(o, (r << 1) | (r >> 3), (g << 2) | (g >> 2), (b << 1) | (b >> 3));
}
void ARGB4444ToRGB24(const uint8_t* i, uint8_t* o)
{
    uint32_t a, r, g, b;
    Unpack4444(Load16(i), a, r, g, b);
    o[0] = Widen4(r), o[1] = Widen4(g), o[2] = Widen4(b);
}
void ARGB4444ToABGR32(const uint8_t* i, uint8_t* o)
{
    uint32_t a, r, g, b;
    Unpack4444(Load16(i), a, r, g, b);
    PutABGR32(o, Widen4(a), Widen4(r), Widen4(g), Widen4(b));
}
void RGBA4444ToARGB32(const uint8_t* i, uint8_t* o)
{
    uint32_t r, g, b, a;
    // Red sits in the top nibble here, so it is received first and alpha last; unpacking in the
    // ARGB4444 order would rotate all four channels.
    Unpack4444(Load16(i), r, g, b, a);
    PutARGB32(o, Widen4(a), Widen4(r), Widen4(g), Widen4(b));
}
void RGBA4444ToABGR32(const uint8_t* i, uint8_t* o)
{
    uint32_t r, g, b, a;
    Unpack4444(Load16(i), r, g, b, a);
    PutABGR32(o, Widen4(a), Widen4(r), Widen4(g), Widen4(b));
}

// ---- ABGR32, BGRA32, RGBA32 ----
void ABGR32ToARGB32(const uint8_t* i, uint8_t* o) { PutARGB32(o, i[0], i[3], i[2], i[1]); }
// Reverses all four bytes, the same mapping as ARGB32ToBGRA32, since a reversal undoes itself;
// both rows can therefore use ByteSwap32Vector.
void BGRA32ToARGB32(const uint8_t* i, uint8_t* o) { PutARGB32(o, i[3], i[2], i[1], i[0]); }
// The result is source bytes 3, 0, 1, 2, because PutABGR32 stores blue second; that is the order
// RotateLeft8Vector produces.
void BGRA32ToABGR32(const uint8_t* i, uint8_t* o) { PutABGR32(o, i[3], i[2], i[1], i[0]); }
void BGRA32ToRGBA32(const uint8_t* i, uint8_t* o) { o[0] = i[2], o[1] = i[1], o[2] = i[0], o[3] = i[3]; }
void RGBA32ToARGB32(const uint8_t* i, uint8_t* o) { PutARGB32(o, i[3], i[0], i[1], i[2]); }
void RGBA32ToARGB1555(const uint8_t* i, uint8_t* o) { PutARGB1555(o, i[3] >> 7, i[0] >> 3, i[1] >> 3, i[2] >> 3); }
void RGBA32ToABGR32(const uint8_t* i, uint8_t* o) { PutABGR32(o, i[3], i[0], i[1], i[2]); }

// ---- R8, RG16, R16 ----
void R8ToARGB32(const uint8_t* i, uint8_t* o) { PutARGB32(o, 255, i[0], 255, 255); }
void R8ToRFloat(const uint8_t* i, uint8_t* o) { StoreF(o, 0, U8ToFloat(i[0])); }
// Missing blue becomes 255, as do green and blue for R8 and R16, in line with the 1.0 that the
// float readers fill in.
void RG16ToARGB32(const uint8_t* i, uint8_t* o) { PutARGB32(o, 255, i[0], i[1], 255); }
void RG16ToRGFloat(const uint8_t* i, uint8_t* o) { PutFloats(o, U8ToFloat(i[0]), U8ToFloat(i[1])); }
// Keeping the high byte undoes the multiplication by 257 in ARGB32ToR16 exactly: 0x8080 gives
// 0x80.
void R16ToARGB32(const uint8_t* i, uint8_t* o) { PutARGB32(o, 255, static_cast<uint8_t>(Load16(i) >> 8), 255, 255); }
void R16ToARGBFloat(const uint8_t* i, uint8_t* o)
{
    // Dividing by 65535 maps the full range onto 0..1. The value is repeated in all four floats,
    // alpha included, so ARGBFloatToR16 finds it in the first one.
    const float v = static_cast<float>(Load16(i)) / 65535.0f;
    PutFloats(o, v, v, v, v);
}

// ---- float-like sources: each is read as (r, g, b, a) with missing channels 1.0, then written
// through the destination's writer ----
void ReadRFloat(const uint8_t* i, float* c) { c[0] = LoadF(i), c[1] = c[2] = c[3] = 1.0f; }
// Channels land in c as r, g, b, a whatever the source layout, which is what allows a reader to be
// joined to any FloatPut.
void ReadRGFloat(const uint8_t* i, float* c) { c[0] = LoadF(i, 0), c[1] = LoadF(i, 1), c[2] = c[3] = 1.0f; }
void ReadRGBFloat(const uint8_t* i, float* c) { c[0] = LoadF(i, 0), c[1] = LoadF(i, 1), c[2] = LoadF(i, 2), c[3] = 1.0f; }
void ReadRGBAFloat(const uint8_t* i, float* c) { c[0] = LoadF(i, 0), c[1] = LoadF(i, 1), c[2] = LoadF(i, 2), c[3] = LoadF(i, 3); }
// Memory holds alpha first, so the first float goes to c[3] and the colours move down by one.
void ReadARGBFloat(const uint8_t* i, float* c) { c[3] = LoadF(i, 0), c[0] = LoadF(i, 1), c[1] = LoadF(i, 2), c[2] = LoadF(i, 3); }
void ReadRHalf(const uint8_t* i, float* c) { c[0] = FromHalf(LoadH(i, 0)), c[1] = c[2] = c[3] = 1.0f; }
void ReadRGHalf(const uint8_t* i, float* c) { c[0] = FromHalf(LoadH(i, 0)), c[1] = FromHalf(LoadH(i, 1)), c[2] = c[3] = 1.0f; }
void ReadRGBAHalf(const uint8_t* i, float* c)
{
    c[0] = FromHalf(LoadH(i, 0)), c[1] = FromHalf(LoadH(i, 1)), c[2] = FromHalf(LoadH(i, 2)), c[3] = FromHalf(LoadH(i, 3));
}
void ReadRGB9e5(const uint8_t* i, float* c)
{
    // The format carries no alpha, so c[3] has to be set separately, or FloatToFloat would pass on
    // an uninitialised value.
    UnpackRGB9e5(Load32(i), c[0], c[1], c[2]);
    c[3] = 1.0f;
}

using FloatRead = void (*)(const uint8_t*, float*);
// Joins one reader and one writer at compile time, so each pair in the table becomes its own plain
// function with the signature the span templates expect. ReadRGFloat with PutARGBFloat turns
// (0.25, 0.5) into 1.0, 0.25, 0.5, 1.0 in memory.
template <FloatRead Read, FloatPut Put>
void FloatToFloat(const uint8_t* i, uint8_t* o)
{
    float c[4];
    Read(i, c);
    Put(o, c[0], c[1], c[2], c[3]);
}

// Half to half copies keep the stored halves (no round trip through float); missing channels 1.0.
void RHalfToRGHalf(const uint8_t* i, uint8_t* o) { PutHalves(o, LoadH(i, 0), kHalfOne); }
void RHalfToRGBAHalf(const uint8_t* i, uint8_t* o) { PutHalves(o, LoadH(i, 0), kHalfOne, kHalfOne, kHalfOne); }
void RGHalfToRHalf(const uint8_t* i, uint8_t* o) { StoreH(o, 0, LoadH(i, 0)); }
void RGHalfToRGBAHalf(const uint8_t* i, uint8_t* o) { PutHalves(o, LoadH(i, 0), LoadH(i, 1), kHalfOne, kHalfOne); }
void RGBAHalfToRHalf(const uint8_t* i, uint8_t* o) { StoreH(o, 0, LoadH(i, 0)); }
void RGBAHalfToRGHalf(const uint8_t* i, uint8_t* o) { PutHalves(o, LoadH(i, 0), LoadH(i, 1)); }

void RFloatToR8(const uint8_t* i, uint8_t* o) { o[0] = FloatToU8(LoadF(i)); }
void RGBAFloatToRGB9e5(const uint8_t* i, uint8_t* o) { Store32(o, PackRGB9e5(LoadF(i, 0), LoadF(i, 1), LoadF(i, 2))); }
// R16 keeps the first float, alpha; clamped to [0, 1] so values outside it never wrap.
void ARGBFloatToR16(const uint8_t* i, uint8_t* o)
{
    const float v = LoadF(i, 0);
    // The first test is written as a negation so that NaN, which fails every ordered comparison,
    // also ends up at 0.
    const float clamped = !(v > 0.0f) ? 0.0f : (v < 1.0f ? v : 1.0f);
    // Truncates after scaling: 0.5 gives 32767 and 1.0 gives 65535, the largest value 16 bits can
    // hold.
    Store16(o, static_cast<uint16_t>(static_cast<uint32_t>(clamped * 65535.0f)));
}

// The null vector pointer and zero flags make RunSplitSpan use the scalar span for every count.
template <void (*Pixel)(const uint8_t*, uint8_t*)>
constexpr PixelConversionEntry Scalar()
{
    return {&pixel_spans::Span<Pixel>, nullptr, 0};
}

// Packs the group into the low byte and the overrun into the high byte, so both must stay below
// 256: (4, 8) becomes 0x0804. Pixel and Vector must apply the same mapping, since RunSplitSpan may
// finish with the scalar span what the vector routine began, and a mismatch would show in the last
// pixels.
template <void (*Pixel)(const uint8_t*, uint8_t*), PixelSpanFunction Vector>
constexpr PixelConversionEntry WithVector(uint16_t group, uint16_t overrun)
{
    return {&pixel_spans::Span<Pixel>, Vector, static_cast<uint16_t>(group | (overrun << 8))};
}

// The overrun is zero, so RunSplitSpan holds nothing back: with Group 16 and 40 pixels, 32 go to
// GroupSpan and 8 to the scalar span.
template <void (*Pixel)(const uint8_t*, uint8_t*), int Group>
constexpr PixelConversionEntry Grouped()
{
    return {&pixel_spans::Span<Pixel>, &pixel_spans::GroupSpan<Pixel, Group>, static_cast<uint16_t>(Group)};
}

// Rows may stand in any order, as FillTables files them by index pair; for a repeated pair the
// later row would win. Every other convertible format has one row to ARGB32 and one from it, which
// is what the two-step fallback rests on. A new format needs both, or GetPixelConverter returns an
// unusable converter for some pairs that have no direct row. Float-like formats need the same two
// rows with RGBAFloat.
const DirectPixelConversion kDirect[] = {
    {kPixelARGB32, kPixelLuminance8, Scalar<&ARGB32ToLuminance8>()},
    {kPixelARGB32, kPixelAlpha8, Grouped<&ARGB32ToAlpha8, 4>()},
    {kPixelARGB32, kPixelRGB565, Scalar<&ARGB32ToRGB565>()},
    {kPixelARGB32, kPixelRGB24, WithVector<&ARGB32ToRGB24, &pixel_spans::GroupSpan<&ARGB32ToRGB24, 4>>(4, 4)},
    {kPixelARGB32, kPixelARGB1555, Scalar<&ARGB32ToARGB1555>()},
    {kPixelARGB32, kPixelARGB4444, Scalar<&ARGB32ToARGB4444>()},
    {kPixelARGB32, kPixelBGR24, WithVector<&ARGB32ToBGR24, &pixel_spans::GroupSpan<&ARGB32ToBGR24, 4>>(4, 4)},
    {kPixelARGB32, kPixelABGR32, WithVector<&ARGB32ToABGR32, &pixel_spans::SwapBytes1And3Vector>(4, 0)},
    {kPixelARGB32, kPixelRGBA4444, Scalar<&ARGB32ToRGBA4444>()},
    {kPixelARGB32, kPixelBGRA32, WithVector<&ARGB32ToBGRA32, &pixel_spans::ByteSwap32Vector>(4, 0)},
    {kPixelARGB32, kPixelRGBA32, WithVector<&ARGB32ToRGBA32, &pixel_spans::RotateRight8Vector>(4, 0)},
    {kPixelARGB32, kPixelR8, Grouped<&ARGB32ToR8, 4>()},
    {kPixelARGB32, kPixelRG16, Scalar<&ARGB32ToRG16>()},
    {kPixelARGB32, kPixelR16, Scalar<&ARGB32ToR16>()},
    {kPixelARGB32, kPixelRFloat, Scalar<&ARGB32ToFloats<PutRFloat>>()},
    {kPixelARGB32, kPixelRGFloat, Scalar<&ARGB32ToFloats<PutRGFloat>>()},
    {kPixelARGB32, kPixelRGBFloat, Scalar<&ARGB32ToFloats<PutRGBFloat>>()},
    {kPixelARGB32, kPixelRGBAFloat, Grouped<&ARGB32ToFloats<PutRGBAFloat>, 4>()},
    {kPixelARGB32, kPixelARGBFloat, Grouped<&ARGB32ToFloats<PutARGBFloat>, 4>()},
    {kPixelARGB32, kPixelRHalf, Scalar<&ARGB32ToFloats<PutRHalf>>()},
    {kPixelARGB32, kPixelRGHalf, Scalar<&ARGB32ToFloats<PutRGHalf>>()},
    {kPixelARGB32, kPixelRGBAHalf, Scalar<&ARGB32ToFloats<PutRGBAHalf>>()},
    {kPixelARGB32, kPixelRGB9e5Float, Scalar<&ARGB32ToRGB9e5>()},

    {kPixelLuminance8, kPixelARGB32, Grouped<&Luminance8ToARGB32, 4>()},
    {kPixelLuminance8, kPixelRGB565, Scalar<&Luminance8ToRGB565>()},
    {kPixelLuminance8, kPixelRGB24, WithVector<&Luminance8ToRGB24, &pixel_spans::GroupSpan<&Luminance8ToRGB24, 4>>(4, 4)},
    {kPixelLuminance8, kPixelARGB4444, Scalar<&Luminance8ToARGB4444>()},
    {kPixelAlpha8, kPixelARGB32, Scalar<&Alpha8ToARGB32>()},

    {kPixelRGB565, kPixelARGB32, Scalar<&RGB565ToARGB32>()},
    {kPixelRGB565, kPixelLuminance8, Scalar<&RGB565ToLuminance8>()},
    {kPixelRGB565, kPixelRGB24, Scalar<&RGB565ToRGB24>()},
    {kPixelRGB565, kPixelARGB4444, Scalar<&RGB565ToARGB4444>()},
    {kPixelRGB565, kPixelBGR24, Scalar<&RGB565ToBGR24>()},

    {kPixelRGB24, kPixelARGB32, WithVector<&RGB24ToARGB32, &pixel_spans::GroupSpan<&RGB24ToARGB32, 4>>(4, 4)},
    {kPixelRGB24, kPixelLuminance8, Scalar<&RGB24ToLuminance8>()},
    {kPixelRGB24, kPixelRGB565, Scalar<&RGB24ToRGB565>()},
    {kPixelRGB24, kPixelARGB4444, Scalar<&RGB24ToARGB4444>()},

    {kPixelARGB1555, kPixelARGB32, Scalar<&ARGB1555ToARGB32>()},
    {kPixelARGB1555, kPixelRGBA32, Scalar<&ARGB1555ToRGBA32>()},

    {kPixelARGB4444, kPixelARGB32, Scalar<&ARGB4444ToARGB32>()},
    {kPixelARGB4444, kPixelLuminance8, Scalar<&ARGB4444ToLuminance8>()},
    {kPixelARGB4444, kPixelRGB565, Scalar<&ARGB4444ToRGB565>()},
    {kPixelARGB4444, kPixelRGB24, Scalar<&ARGB4444ToRGB24>()},
    {kPixelARGB4444, kPixelABGR32, Scalar<&ARGB4444ToABGR32>()},

    {kPixelBGR24, kPixelARGB32, WithVector<&BGR24ToARGB32, &pixel_spans::GroupSpan<&BGR24ToARGB32, 4>>(4, 4)},
    {kPixelABGR32, kPixelARGB32, WithVector<&ABGR32ToARGB32, &pixel_spans::SwapBytes1And3Vector>(4, 0)},
    {kPixelRGBA4444, kPixelARGB32, Scalar<&RGBA4444ToARGB32>()},
    {kPixelRGBA4444, kPixelABGR32, Scalar<&RGBA4444ToABGR32>()},

    {kPixelBGRA32, kPixelARGB32, WithVector<&BGRA32ToARGB32, &pixel_spans::ByteSwap32Vector>(4, 0)},
    {kPixelBGRA32, kPixelABGR32, WithVector<&BGRA32ToABGR32, &pixel_spans::RotateLeft8Vector>(4, 0)},
    {kPixelBGRA32, kPixelRGBA32, WithVector<&BGRA32ToRGBA32, &pixel_spans::SwapBytes0And2Vector>(4, 0)},
    {kPixelRGBA32, kPixelARGB32, WithVector<&RGBA32ToARGB32, &pixel_spans::RotateLeft8Vector>(4, 0)},
    {kPixelRGBA32, kPixelARGB1555, Scalar<&RGBA32ToARGB1555>()},
    {kPixelRGBA32, kPixelABGR32, WithVector<&RGBA32ToABGR32, &pixel_spans::ByteSwap32Vector>(4, 0)},

    {kPixelR8, kPixelARGB32, Grouped<&R8ToARGB32, 4>()},
    {kPixelR8, kPixelRFloat, Grouped<&R8ToRFloat, 16>()},
    {kPixelRG16, kPixelARGB32, Scalar<&RG16ToARGB32>()},
    {kPixelRG16, kPixelRGFloat, Grouped<&RG16ToRGFloat, 8>()},
    {kPixelR16, kPixelARGB32, Scalar<&R16ToARGB32>()},
    {kPixelR16, kPixelARGBFloat, Scalar<&R16ToARGBFloat>()},

    {kPixelRFloat, kPixelARGB32, Grouped<&FloatToFloat<ReadRFloat, PutARGB32F>, 4>()},
    {kPixelRFloat, kPixelR8, Grouped<&RFloatToR8, 16>()},
    {kPixelRFloat, kPixelRGFloat, Scalar<&FloatToFloat<ReadRFloat, PutRGFloat>>()},
    {kPixelRFloat, kPixelRGBFloat, Scalar<&FloatToFloat<ReadRFloat, PutRGBFloat>>()},
    {kPixelRFloat, kPixelRGBAFloat, Scalar<&FloatToFloat<ReadRFloat, PutRGBAFloat>>()},
    {kPixelRFloat, kPixelARGBFloat, Scalar<&FloatToFloat<ReadRFloat, PutARGBFloat>>()},
    {kPixelRFloat, kPixelRHalf, Scalar<&FloatToFloat<ReadRFloat, PutRHalf>>()},
    {kPixelRFloat, kPixelRGHalf, Scalar<&FloatToFloat<ReadRFloat, PutRGHalf>>()},
    {kPixelRFloat, kPixelRGBAHalf, Scalar<&FloatToFloat<ReadRFloat, PutRGBAHalf>>()},

    {kPixelRGFloat, kPixelARGB32, WithVector<&FloatToFloat<ReadRGFloat, PutARGB32F>, &pixel_spans::GroupSpan<&FloatToFloat<ReadRGFloat, PutARGB32F>, 4>>(4, 8)},
    {kPixelRGFloat, kPixelRFloat, Scalar<&FloatToFloat<ReadRGFloat, PutRFloat>>()},
    {kPixelRGFloat, kPixelRGBFloat, Scalar<&FloatToFloat<ReadRGFloat, PutRGBFloat>>()},
    {kPixelRGFloat, kPixelRGBAFloat, Scalar<&FloatToFloat<ReadRGFloat, PutRGBAFloat>>()},
    {kPixelRGFloat, kPixelARGBFloat, Scalar<&FloatToFloat<ReadRGFloat, PutARGBFloat>>()},
    {kPixelRGFloat, kPixelRHalf, Scalar<&FloatToFloat<ReadRGFloat, PutRHalf>>()},
    {kPixelRGFloat, kPixelRGHalf, Scalar<&FloatToFloat<ReadRGFloat, PutRGHalf>>()},
    {kPixelRGFloat, kPixelRGBAHalf, Scalar<&FloatToFloat<ReadRGFloat, PutRGBAHalf>>()},

    {kPixelRGBFloat, kPixelARGB32, WithVector<&FloatToFloat<ReadRGBFloat, PutARGB32F>, &pixel_spans::GroupSpan<&FloatToFloat<ReadRGBFloat, PutARGB32F>, 4>>(4, 4)},
    {kPixelRGBFloat, kPixelRFloat, Scalar<&FloatToFloat<ReadRGBFloat, PutRFloat>>()},
    {kPixelRGBFloat, kPixelRGFloat, Scalar<&FloatToFloat<ReadRGBFloat, PutRGFloat>>()},
    {kPixelRGBFloat, kPixelRGBAFloat, Scalar<&FloatToFloat<ReadRGBFloat, PutRGBAFloat>>()},
    {kPixelRGBFloat, kPixelARGBFloat, Scalar<&FloatToFloat<ReadRGBFloat, PutARGBFloat>>()},
    {kPixelRGBFloat, kPixelRHalf, Scalar<&FloatToFloat<ReadRGBFloat, PutRHalf>>()},
    {kPixelRGBFloat, kPixelRGHalf, Scalar<&FloatToFloat<ReadRGBFloat, PutRGHalf>>()},
    {kPixelRGBFloat, kPixelRGBAHalf, Scalar<&FloatToFloat<ReadRGBFloat, PutRGBAHalf>>()},

    {kPixelRGBAFloat, kPixelARGB32, Grouped<&FloatToFloat<ReadRGBAFloat, PutARGB32F>, 4>()},
    {kPixelRGBAFloat, kPixelRFloat, Scalar<&FloatToFloat<ReadRGBAFloat, PutRFloat>>()},
    {kPixelRGBAFloat, kPixelRGFloat, Scalar<&FloatToFloat<ReadRGBAFloat, PutRGFloat>>()},
    {kPixelRGBAFloat, kPixelRGBFloat, Scalar<&FloatToFloat<ReadRGBAFloat, PutRGBFloat>>()},
    {kPixelRGBAFloat, kPixelARGBFloat, Scalar<&FloatToFloat<ReadRGBAFloat, PutARGBFloat>>()},
    {kPixelRGBAFloat, kPixelRHalf, Scalar<&FloatToFloat<ReadRGBAFloat, PutRHalf>>()},
    {kPixelRGBAFloat, kPixelRGHalf, Scalar<&FloatToFloat<ReadRGBAFloat, PutRGHalf>>()},
    {kPixelRGBAFloat, kPixelRGBAHalf, Scalar<&FloatToFloat<ReadRGBAFloat, PutRGBAHalf>>()},
    {kPixelRGBAFloat, kPixelRGB9e5Float, Scalar<&RGBAFloatToRGB9e5>()},

    {kPixelARGBFloat, kPixelARGB32, Scalar<&FloatToFloat<ReadARGBFloat, PutARGB32F>>()},
    {kPixelARGBFloat, kPixelR16, Scalar<&ARGBFloatToR16>()},
    {kPixelARGBFloat, kPixelRFloat, Scalar<&FloatToFloat<ReadARGBFloat, PutRFloat>>()},
    {kPixelARGBFloat, kPixelRGFloat, Scalar<&FloatToFloat<ReadARGBFloat, PutRGFloat>>()},
    {kPixelARGBFloat, kPixelRGBFloat, Scalar<&FloatToFloat<ReadARGBFloat, PutRGBFloat>>()},
    {kPixelARGBFloat, kPixelRGBAFloat, Scalar<&FloatToFloat<ReadARGBFloat, PutRGBAFloat>>()},
    {kPixelARGBFloat, kPixelRHalf, Scalar<&FloatToFloat<ReadARGBFloat, PutRHalf>>()},
    {kPixelARGBFloat, kPixelRGHalf, Scalar<&FloatToFloat<ReadARGBFloat, PutRGHalf>>()},
    {kPixelARGBFloat, kPixelRGBAHalf, Scalar<&FloatToFloat<ReadARGBFloat, PutRGBAHalf>>()},

    {kPixelRHalf, kPixelARGB32, Scalar<&FloatToFloat<ReadRHalf, PutARGB32F>>()},
    {kPixelRHalf, kPixelRFloat, Scalar<&FloatToFloat<ReadRHalf, PutRFloat>>()},
    {kPixelRHalf, kPixelRGFloat, Scalar<&FloatToFloat<ReadRHalf, PutRGFloat>>()},
    {kPixelRHalf, kPixelRGBFloat, Scalar<&FloatToFloat<ReadRHalf, PutRGBFloat>>()},
    {kPixelRHalf, kPixelRGBAFloat, Scalar<&FloatToFloat<ReadRHalf, PutRGBAFloat>>()},
    {kPixelRHalf, kPixelARGBFloat, Scalar<&FloatToFloat<ReadRHalf, PutARGBFloat>>()},
    {kPixelRHalf, kPixelRGHalf, Scalar<&RHalfToRGHalf>()},
    {kPixelRHalf, kPixelRGBAHalf, Scalar<&RHalfToRGBAHalf>()},

    {kPixelRGHalf, kPixelARGB32, Scalar<&FloatToFloat<ReadRGHalf, PutARGB32F>>()},
    {kPixelRGHalf, kPixelRFloat, Scalar<&FloatToFloat<ReadRGHalf, PutRFloat>>()},
    {kPixelRGHalf, kPixelRGFloat, Scalar<&FloatToFloat<ReadRGHalf, PutRGFloat>>()},
    {kPixelRGHalf, kPixelRGBFloat, Scalar<&FloatToFloat<ReadRGHalf, PutRGBFloat>>()},
    {kPixelRGHalf, kPixelRGBAFloat, Scalar<&FloatToFloat<ReadRGHalf, PutRGBAFloat>>()},
    {kPixelRGHalf, kPixelARGBFloat, Scalar<&FloatToFloat<ReadRGHalf, PutARGBFloat>>()},
    {kPixelRGHalf, kPixelRHalf, Scalar<&RGHalfToRHalf>()},
    {kPixelRGHalf, kPixelRGBAHalf, Scalar<&RGHalfToRGBAHalf>()},

    {kPixelRGBAHalf, kPixelARGB32, Scalar<&FloatToFloat<ReadRGBAHalf, PutARGB32F>>()},
    {kPixelRGBAHalf, kPixelRFloat, Scalar<&FloatToFloat<ReadRGBAHalf, PutRFloat>>()},
    {kPixelRGBAHalf, kPixelRGFloat, Scalar<&FloatToFloat<ReadRGBAHalf, PutRGFloat>>()},
    {kPixelRGBAHalf, kPixelRGBFloat, Scalar<&FloatToFloat<ReadRGBAHalf, PutRGBFloat>>()},
    {kPixelRGBAHalf, kPixelRGBAFloat, Scalar<&FloatToFloat<ReadRGBAHalf, PutRGBAFloat>>()},
    {kPixelRGBAHalf, kPixelARGBFloat, Scalar<&FloatToFloat<ReadRGBAHalf, PutARGBFloat>>()},
    {kPixelRGBAHalf, kPixelRHalf, Scalar<&RGBAHalfToRHalf>()},
    {kPixelRGBAHalf, kPixelRGHalf, Scalar<&RGBAHalfToRGHalf>()},

    {kPixelRGB9e5Float, kPixelARGB32, Scalar<&FloatToFloat<ReadRGB9e5, PutARGB32F>>()},
    {kPixelRGB9e5Float, kPixelRGBAFloat, Scalar<&FloatToFloat<ReadRGB9e5, PutRGBAFloat>>()},
};
}
}

DirectPixelConversionList GetDirectPixelConversions()
{
    // Hands out a view of the static table; the rows are not copied and stay valid for the life of
    // the program.
    return {pixel_rules::kDirect, std::size(pixel_rules::kDirect)};
}
