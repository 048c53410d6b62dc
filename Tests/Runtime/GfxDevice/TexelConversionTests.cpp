/*
 * Checks the packing of colours into single texels and the reading back, for both float and byte
 * colours. Small helpers pack one texel into a prefilled buffer, and tables of cases compare its
 * bytes in memory order, so multi-byte words appear low byte first. The half-float and
 * shared-exponent conversions that some formats use are also tested on their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/TexelConversion.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Bytes = std::vector<uint8_t>;

// `size` must cover the whole texel, since packing is not told the length of the buffer. A byte it
// skips stays 0xEE and shows up in the comparison.
Bytes PackFloat(const ColorRGBAf& color, int32_t format, size_t size)
{
    Bytes out(size, 0xEE);
    EXPECT_TRUE(PackColorFloat(out.data(), color, format));
    return out;
}

Bytes Pack32(const ColorRGBA32& color, int32_t format, size_t size)
{
    Bytes out(size, 0xEE);
    EXPECT_TRUE(PackColor32(out.data(), color, format));
    return out;
}

// Takes at most 4 bytes, as more would overrun the word. Fewer leave the high bytes zero on a
// little-endian machine.
uint32_t Word(const Bytes& b)
{
    uint32_t v = 0;
    std::memcpy(&v, b.data(), b.size());
    return v;
}

TEST(TexelConversion, FloatChannelsQuantizeByClampScaleAndRound)
{
    struct Case
    {
        ColorRGBAf color;
        int32_t format;
        Bytes expected;
    };
    // Integer channels are clamped to 0..1, scaled and rounded: 0.1 x 255 = 25.5 gives 26 and 0.3
    // x 255 = 76.5 gives 77. The expected bytes also show the channel order, such as 102, 26, 51,
    // 77 for alpha, red, green, blue.
    const Case cases[] = {
        {{0.5f, 1.2f, -3.0f, 0.0f}, kTexFormatRGBA32, {128, 255, 0, 0}},
        {{0.1f, 0.2f, 0.3f, 0.4f}, kTexFormatARGB32, {102, 26, 51, 77}},
        {{0.1f, 0.2f, 0.3f, 0.4f}, kTexFormatBGRA32, {77, 51, 26, 102}},
        {{0.1f, 0.2f, 0.3f, 0.4f}, 1000, {102, 77, 51, 26}},
        {{0.1f, 0.2f, 0.3f, 0.4f}, kTexFormatBGR24, {77, 51, 26}},
        {{0.1f, 0.2f, 0.3f, 0.4f}, kTexFormatAlpha8, {102}},
        {{0.1f, 0.2f, 0.3f, 0.4f}, kTexFormatRG16, {26, 51}},
        // 4-bit channels scale by 15: a 0.5 -> 8, r 1 -> 15, g 0.2 -> 3, b 0 -> 0.
        {{1.0f, 0.2f, 0.0f, 0.5f}, kTexFormatARGB4444, {0x30, 0x8F}},
        {{1.0f, 0.2f, 0.0f, 0.5f}, kTexFormatRGBA4444, {0x08, 0xF3}},
        // 565: r 31, g 0.5 x 63 + 0.5 -> 32, b 0.
        {{1.0f, 0.5f, 0.0f, 1.0f}, kTexFormatRGB565, {0x00, 0xFC}},
        {{0.5f, 0.0f, 0.0f, 0.0f}, kTexFormatR16, {0x00, 0x80}},
        // Luminance of a float colour is clamped and rounded; 1555 alpha rounds.
        {{1.0f, 1.0f, 1.0f, 1.0f}, 1001, {255}},
        {{1.0f, 0.0f, 1.0f, 0.6f}, 1002, {0x1F, 0xFC}},
        {{1.0f, 0.0f, 1.0f, 0.4f}, 1002, {0x1F, 0x7C}},
        // Halves round to nearest: 1, -2, 65504 (largest), 1e6 -> infinity.
        {{1.0f, -2.0f, 65504.0f, 1.0e6f}, kTexFormatRGBAHalf, {0x00, 0x3C, 0x00, 0xC0, 0xFF, 0x7B, 0x00, 0x7C}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackFloat(c.color, c.format, c.expected.size()), c.expected) << "format " << c.format;
}

TEST(TexelConversion, ByteColoursPackToNarrowAndWideChannels)
{
    const ColorRGBA32 color(255, 128, 0, 51);
    EXPECT_EQ(Pack32(color, kTexFormatRGB24, 3), (Bytes{255, 128, 0}));
    // Widening keeps full scale: 255 becomes 65535, not 0xFF00.
    EXPECT_EQ(Pack32(color, kTexFormatR16, 2), (Bytes{0xFF, 0xFF}));
    // Truncated luminance: 0.299 x 255 + 0.587 x 128 = 151.38.
    EXPECT_EQ(Pack32(color, 1001, 1), (Bytes{151}));
    // To floats by 0.003921569, not by dividing by 255.
    const Bytes floats = Pack32(color, kTexFormatRGBAFloat, 16);
    float v[4];
    std::memcpy(v, floats.data(), 16);
    EXPECT_EQ(v[0], 255 * 0.003921569f);
    EXPECT_EQ(v[3], 51 * 0.003921569f);
}

TEST(TexelConversion, NarrowChannelsExpandToBytes)
{
    struct Case
    {
        Bytes texel;
        int32_t format;
        ColorRGBA32 expected;
    };
    // Five- and six-bit channels repeat their top bits at the bottom, so that full scale reaches
    // 255: 16 gives 16 x 8 + 16 / 4 = 132. Four-bit channels are multiplied by 17, so 4 gives 68.
    // A 16-bit channel keeps its high byte. In the R16, RG16 and Alpha8 rows, the channels without
    // storage read as 255.
    const Case cases[] = {
        {{0xFF, 0xFF}, kTexFormatRGB565, {255, 255, 255, 255}},
        // r 0b10000 -> 132, g 0b100000 -> 130, b 0b00001 -> 8.
        {{0x01, 0x84}, kTexFormatRGB565, {132, 130, 8, 255}},
        {{0x21, 0x43}, kTexFormatARGB4444, {51, 34, 17, 68}},
        {{0x21, 0x43}, kTexFormatRGBA4444, {68, 51, 34, 17}},
        {{0x1F, 0x80}, 1002, {0, 0, 255, 255}},
        {{0x00, 0x7C}, 1002, {255, 0, 0, 0}},
        {{0x34, 0x12}, kTexFormatR16, {0x12, 255, 255, 255}},
        {{7}, kTexFormatAlpha8, {255, 255, 255, 7}},
        {{9, 8}, kTexFormatRG16, {9, 8, 255, 255}},
        {{60}, 1001, {60, 60, 60, 255}},
        {{1, 2, 3, 4}, 1000, {4, 3, 2, 1}},
        {{1, 2, 3, 4}, kTexFormatARGB32, {2, 3, 4, 1}},
        // Floats read to bytes through the float colour: clamped and rounded.
        {{0x00, 0x3C, 0x00, 0xBC, 0x00, 0x38, 0x00, 0x7C}, kTexFormatRGBAHalf, {255, 0, 128, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnpackToColor32(c.texel.data(), c.format), c.expected) << "format " << c.format;
}

TEST(TexelConversion, FloatReadsDivideByTheChannelMaximum)
{
    const Bytes r565 = {0x00, 0xF8};
    EXPECT_EQ(UnpackToColorFloat(r565.data(), kTexFormatRGB565), ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    const Bytes g565 = {0x20, 0x00};
    // The word is 0x0020, which is green 1 out of a 6-bit maximum of 63.
    EXPECT_EQ(UnpackToColorFloat(g565.data(), kTexFormatRGB565).g, 1.0f / 63.0f);
    const Bytes rgba = {51, 0, 255, 102};
    EXPECT_EQ(UnpackToColorFloat(rgba.data(), kTexFormatRGBA32), ColorRGBAf(0.2f, 0.0f, 1.0f, 0.4f));
    const Bytes r16 = {0xFF, 0xFF};
    EXPECT_EQ(UnpackToColorFloat(r16.data(), kTexFormatR16), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    const Bytes alpha = {0};
    EXPECT_EQ(UnpackToColorFloat(alpha.data(), kTexFormatAlpha8), ColorRGBAf(1.0f, 1.0f, 1.0f, 0.0f));
}

TEST(TexelConversion, FloatFormatsRoundTrip)
{
    // These values fit a half exactly, so rounding plays no part in the comparison. The negative
    // one and 3.0 also show that float formats are not clamped to 0..1.
    const ColorRGBAf color(0.25f, -1.5f, 3.0f, 0.75f);
    for (int32_t format : {kTexFormatARGBFloat, kTexFormatRGBAFloat, kTexFormatRGBAHalf})
    {
        const Bytes texel = PackFloat(color, format, 16);
        EXPECT_EQ(UnpackToColorFloat(texel.data(), format), color) << "format " << format;
    }
    const Bytes rgb = PackFloat(color, kTexFormatRGBFloat, 12);
    EXPECT_EQ(UnpackToColorFloat(rgb.data(), kTexFormatRGBFloat), ColorRGBAf(0.25f, -1.5f, 3.0f, 1.0f));
    const Bytes rg = PackFloat(color, kTexFormatRGHalf, 4);
    EXPECT_EQ(UnpackToColorFloat(rg.data(), kTexFormatRGHalf), ColorRGBAf(0.25f, -1.5f, 1.0f, 1.0f));
}

TEST(TexelConversion, HalvesKeepInfinitiesAndQuietNaN)
{
    EXPECT_EQ(HalfToFloat(0x7C00), std::numeric_limits<float>::infinity());
    EXPECT_EQ(HalfToFloat(0xFC00), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(HalfToFloat(0x7C01)));
    EXPECT_EQ(HalfToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(HalfToFloat(0x8000), -0.0f);
    // -0 compares equal to 0, so the line above cannot tell them apart; the sign bit needs its own
    // check.
    EXPECT_TRUE(std::signbit(HalfToFloat(0x8000)));
    // Exponent field 13 and fraction 341 give 2^-2 x (1 + 341/1024) = 0.333251953125.
    EXPECT_EQ(HalfToFloat(0x3555), 0.333251953125f);
}

TEST(TexelConversion, SharedExponentEncodesDecodesAndClamps)
{
    struct Case
    {
        float r, g, b;
        uint32_t packed;
    };
    // Red sits in bits 0 to 8, green from bit 9, blue from bit 18 and the exponent from bit 27.
    // The largest channel sets the exponent for all three, so 0.5 beside 1.0 is 128 units of
    // 1/256. 511.9 starts at exponent 24, where a unit is 1; it rounds to 512, which needs ten
    // bits, so exponent 25 with units of 2 stores 256.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0u},
        // 1.0: exponent 16 (2^(16-15-9) units), mantissa 256.
        {1.0f, 0.0f, 0.0f, (16u << 27) | 256u},
        {1.0f, 0.5f, 0.25f, (16u << 27) | 256u | (128u << 9) | (64u << 18)},
        // Everything above 65408 (and infinity) clamps to the largest value; negatives and NaN to 0.
        {1.0e9f, -4.0f, std::numeric_limits<float>::quiet_NaN(), (31u << 27) | 511u},
        // 511.9 rounds up to 512 mantissa units: the exponent grows by one.
        {511.9f, 0.0f, 0.0f, (25u << 27) | 256u},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(EncodeRGB9E5(c.r, c.g, c.b), c.packed) << c.r << " " << c.g << " " << c.b;
        float r, g, b;
        DecodeRGB9E5(c.packed, r, g, b);
        // Decoding gives values the format can hold exactly, so encoding them again must return
        // the same word.
        EXPECT_EQ(EncodeRGB9E5(r, g, b), c.packed);
    }
    float r, g, b;
    DecodeRGB9E5((31u << 27) | 511u, r, g, b);
    // 511 x 2^(31-15-9) = 511 x 128 = 65408.
    EXPECT_EQ(r, 65408.0f);
    const Bytes texel = PackFloat({1.0f, 0.5f, 0.25f, 0.0f}, kTexFormatRGB9e5Float, 4);
    EXPECT_EQ(Word(texel), (16u << 27) | 256u | (128u << 9) | (64u << 18));
    // The format has no room for alpha, so the 0 packed above reads back as 1.
    EXPECT_EQ(UnpackToColorFloat(texel.data(), kTexFormatRGB9e5Float), ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
}

TEST(TexelConversion, UnknownFormatsLogAndLeaveTheTexelAlone)
{
    orvan::test::LogCapture log;
    Bytes texel(16, 0xEE);
    EXPECT_FALSE(PackColorFloat(texel.data(), {1.0f, 1.0f, 1.0f, 1.0f}, kTexFormatDXT1));
    EXPECT_FALSE(PackColor32(texel.data(), ColorRGBA32(1, 2, 3, 4), kTexFormatYUY2));
    EXPECT_EQ(texel, Bytes(16, 0xEE));
    // A read has only the colour to return, so an unsupported format yields opaque white plus a
    // log message, while the writes above return false.
    EXPECT_EQ(UnpackToColor32(texel.data(), kTexFormatETC_RGB4), ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(UnpackToColorFloat(texel.data(), 35), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    const std::string write = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
    const std::string read =
        "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one of supported compressed formats.";
    EXPECT_EQ(log.FirstLines(), (std::vector<std::string>{write, write, read, read}));
}
}
