/*
 * Pins down which pixel formats convert into each other, by which route, and to which bytes.
 * Convert obtains a converter for two format numbers, describes the pixels with a PixelSpan and
 * runs it; the rule tests compare its output with literal bytes. The table tests look at the
 * entries directly, each holding a scalar routine and sometimes a vector one for groups of pixels.
 * The span tests then check that RunSplitSpan, which shares a span between the two, gives the same
 * bytes as the scalar routine alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "Runtime/Image/PixelConversion.h"
#include "Runtime/Image/PixelFormats.h"
#include "Tests/Runtime/Image/ImageTestViews.h"

using namespace image_test;

namespace
{
// The position of a format here is its conversion index, so the order must match the table: 5
// (ARGB32) is 0 and 1002 is 5. Several tests use a table index to look up the format number in
// this list.
constexpr int32_t kConvertible[] = {5, 1001, 1, 7, 3, 1002, 2, 8, 1000, 13, 14, 4, 63, 62, 9, 18, 19, 23, 20, 6, 15, 16, 17, 22};

// Converts one pixel (or a few) through the converter the blitter would build.
Bytes Convert(int32_t from, const Bytes& pixels, int32_t to)
{
    PixelConverter converter = GetPixelConverter(from, to);
    // A fatal assertion cannot be used in a function that returns a value, so the usability test
    // is repeated before Run. An unusable converter leaves the output at 0xEE.
    EXPECT_TRUE(converter.IsUsable()) << from << " -> " << to;
    // The pixel count follows from the input size, so callers pass whole pixels: two bytes of R16
    // are one pixel.
    const size_t count = pixels.size() / GetPixelBytes(from);
    Bytes out(count * GetPixelBytes(to), 0xEE);
    PixelSpan span;
    span.src = pixels.data();
    span.dst = out.data();
    span.srcBytesPerPixel = uint8_t(GetPixelBytes(from));
    span.dstBytesPerPixel = uint8_t(GetPixelBytes(to));
    span.count = count;
    if (converter.IsUsable())
        converter.Run(span);
    return out;
}
}

TEST(PixelConversionTable, IndicesFollowTheTableOrderAndOtherFormatsHaveNone)
{
    for (int i = 0; i < int(std::size(kConvertible)); ++i)
        EXPECT_EQ(ConversionIndex(kConvertible[i]), i) << kConvertible[i];
    // Formats outside the list must give -1, including numbers that lie between or next to listed
    // ones.
    for (int32_t format : {0, 10, 21, 24, 64, 999, 1003, -1})
        EXPECT_EQ(ConversionIndex(format), -1) << format;
    // Index 24 is one past the last listed format, and looking it up must give an empty entry for
    // source and destination alike.
    EXPECT_EQ(GetConversionEntry(24, 0).scalar, nullptr);
    EXPECT_EQ(GetConversionEntry(0, 25).scalar, nullptr);
}

TEST(PixelConversionTable, HoldsExactlyTheDirectPairsAndTheirGroupRoutines)
{
    int direct = 0, vectors = 0;
    for (int s = 0; s < kConversionIndexCount; ++s)
        for (int d = 0; d < kConversionIndexCount; ++d)
        {
            const PixelConversionEntry& entry = GetConversionEntry(s, d);
            // Each comparison adds 0 or 1, so the sums count the filled slots.
            direct += entry.scalar != nullptr;
            vectors += entry.vector != nullptr;
            if (s == d)
            {
                // Converting a format to itself has no table entry.
                EXPECT_EQ(entry.scalar, nullptr) << s;
            }
        }
    // Exact totals make an added or lost routine visible, so they must be updated together with
    // the table. Of the 129 pairs, 46 are those with ARGB32 checked below, 23 in each direction.
    EXPECT_EQ(direct, 129);
    EXPECT_EQ(vectors, 27);
    // Every convertible format reaches ARGB32 and back directly.
    for (int i = 1; i < 24; ++i)
    {
        // The loop starts at 1 because index 0 is ARGB32 itself, which has no entry for its own
        // pair.
        EXPECT_NE(GetConversionEntry(i, 0).scalar, nullptr) << kConvertible[i];
        EXPECT_NE(GetConversionEntry(0, i).scalar, nullptr) << kConvertible[i];
    }
}

TEST(PixelConversionTable, PairsWithoutAnEntryChainThroughARGB32OrRGBAFloat)
{
    struct Case
    {
        int32_t from, to;
        bool twoStep, usable;
    };
    // Pairs with format 21 report two steps and are still unusable, because 21 has no conversion
    // index. Callers therefore have to ask IsUsable and cannot rely on IsTwoStep.
    for (const Case& c : {Case{1001, 1, true, true}, Case{15, 22, true, true}, Case{9, 18, true, true}, Case{5, 4, false, true},
             Case{21, 4, true, false}, Case{4, 21, true, false}})
    {
        const PixelConverter converter = GetPixelConverter(c.from, c.to);
        EXPECT_EQ(converter.IsTwoStep(), c.twoStep) << c.from << " -> " << c.to;
        EXPECT_EQ(converter.IsUsable(), c.usable) << c.from << " -> " << c.to;
    }
    // R16 to RFloat keeps only 8 bits: it runs through ARGB32.
    EXPECT_EQ(FloatAt(Convert(kPixelR16, {0xFF, 0x80}, kPixelRFloat), 0), float(0x80) * 0.0039215689f);
    // RHalf to RGB9e5 runs through RGBAFloat: 1.0 keeps its full precision.
    const Bytes packed = Convert(kPixelRHalf, HalfBytes({0x3C00}), kPixelRGB9e5Float);
    uint32_t word;
    std::memcpy(&word, packed.data(), 4);
    // The low nine bits hold the red mantissa. 1.0 is stored as 256 with exponent 16, since 256 *
    // 2^(16 - 15 - 9) = 1.
    EXPECT_EQ(word & 0x1FF, 256u);
}

TEST(PixelConversionRules, EachPairWritesTheExactBytes)
{
    // NaN has to become 0 in integer formats, while in a half it stays a NaN: 0x7F00 has all
    // exponent bits set and a mantissa other than zero.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        int32_t from;
        // Input and expected bytes are in memory order, so 16-bit words appear low byte first.
        Bytes in;
        int32_t to;
        Bytes expected;
    };
    // Packing to 565 keeps the top bits: 255, 128 and 8 become 31, 32 and 1, which is 0xFC01,
    // stored as 01 FC. Unpacking repeats the high bits below: a 5-bit 1 gives 1 << 3 | 1 >> 2 = 8
    // and a 6-bit 1 gives 4. Channels the source lacks are filled with one, except that an
    // alpha-only source gives black. 65520 lies halfway between the largest half, 65504, and the
    // next step, so it rounds to infinity, while 65519 still gives 65504.
    const Case cases[] = {
        {"white luminance is 254", 5, {255, 255, 255, 255}, 1001, {254}},
        {"grey luminance", 5, {0, 128, 128, 128}, 1001, {127}},
        {"ARGB32 alpha", 5, {9, 1, 2, 3}, 1, {9}},
        {"ARGB32 to 565 keeps top bits", 5, {0, 255, 128, 8}, 7, {0x01, 0xFC}},
        {"ARGB32 to RGB24", 5, {9, 1, 2, 3}, 3, {1, 2, 3}},
        {"alpha 127 to 1555", 5, {127, 0, 0, 0}, 1002, {0, 0}},
        {"alpha 128 to 1555", 5, {128, 0, 0, 0}, 1002, {0, 0x80}},
        {"ARGB32 to 4444", 5, {0xF0, 0xE0, 0xD0, 0xC0}, 2, {0xDC, 0xFE}},
        {"ARGB32 to BGR24", 5, {9, 1, 2, 3}, 8, {3, 2, 1}},
        {"ARGB32 to ABGR32", 5, {9, 1, 2, 3}, 1000, {9, 3, 2, 1}},
        {"ARGB32 to RGBA4444", 5, {0xF0, 0xE0, 0xD0, 0xC0}, 13, {0xCF, 0xED}},
        {"ARGB32 to BGRA32", 5, {9, 1, 2, 3}, 14, {3, 2, 1, 9}},
        {"ARGB32 to RGBA32", 5, {9, 1, 2, 3}, 4, {1, 2, 3, 9}},
        {"ARGB32 to R8", 5, {9, 1, 2, 3}, 63, {1}},
        {"ARGB32 to RG16", 5, {9, 1, 2, 3}, 62, {1, 2}},
        {"ARGB32 to R16 widens", 5, {9, 0xAB, 2, 3}, 9, {0xAB, 0xAB}},
        {"ARGB32 to RHalf", 5, {0, 255, 0, 0}, 15, {0x00, 0x3C}},
        {"luminance to ARGB32", 1001, {77}, 5, {255, 77, 77, 77}},
        {"luminance to 4444", 1001, {0xA0}, 2, {0xAA, 0xFA}},
        {"alpha to ARGB32 is black", 1, {200}, 5, {200, 0, 0, 0}},
        {"565 white", 7, {0xFF, 0xFF}, 5, {255, 255, 255, 255}},
        {"565 ones replicate", 7, {0x21, 0x08}, 5, {255, 8, 4, 8}},
        {"565 to 4444", 7, {0xFF, 0xFF}, 2, {0xFF, 0xFF}},
        {"RGB24 to 565", 3, {255, 128, 8}, 7, {0x01, 0xFC}},
        {"1555 to RGBA32", 1002, {0x1F, 0x80}, 4, {0, 0, 255, 255}},
        {"4444 to 565 widens", 2, {0x00, 0x0F}, 7, {0x00, 0xF8}},
        {"RGBA4444 to ARGB32", 13, {0x21, 0x43}, 5, {0x11, 0x44, 0x33, 0x22}},
        {"BGRA32 to RGBA32", 14, {3, 2, 1, 9}, 4, {1, 2, 3, 9}},
        {"RGBA32 to ABGR32", 4, {1, 2, 3, 9}, 1000, {9, 3, 2, 1}},
        {"R8 to ARGB32", 63, {7}, 5, {255, 7, 255, 255}},
        {"RG16 to ARGB32", 62, {7, 8}, 5, {255, 7, 8, 255}},
        {"R16 to ARGB32", 9, {0xCD, 0xAB}, 5, {255, 0xAB, 255, 255}},
        {"RFloat 0.5 to R8", 18, FloatBytes({0.5f}), 63, {128}},
        {"RFloat 1.5 to R8", 18, FloatBytes({1.5f}), 63, {255}},
        {"RFloat -0 to R8", 18, FloatBytes({-0.0f}), 63, {0}},
        {"RFloat NaN to R8", 18, FloatBytes({nan}), 63, {0}},
        {"RFloat to ARGB32 fills", 18, FloatBytes({0.5f}), 5, {255, 128, 255, 255}},
        {"RFloat 65519 to half", 18, FloatBytes({65519.0f}), 15, {0xFF, 0x7B}},
        {"RFloat 65520 to half", 18, FloatBytes({65520.0f}), 15, {0x00, 0x7C}},
        {"RFloat NaN to half", 18, FloatBytes({nan}), 15, {0x00, 0x7F}},
        {"RFloat to RGHalf", 18, FloatBytes({0.5f}), 16, {0x00, 0x38, 0x00, 0x3C}},
        {"RGFloat to ARGBFloat", 19, FloatBytes({0.25f, 0.75f}), 6, FloatBytes({1.0f, 0.25f, 0.75f, 1.0f})},
        {"RGBAFloat to ARGB32", 20, FloatBytes({1.0f, 0.0f, 2.0f, 0.5f}), 5, {128, 255, 0, 255}},
        {"RGBAFloat to 9e5", 20, FloatBytes({1.0f, 1.0f, 1.0f, 7.0f}), 22, {0x00, 0x01, 0x02, 0x84}},
        {"ARGBFloat reorders", 6, FloatBytes({0.1f, 0.2f, 0.3f, 0.4f}), 20, FloatBytes({0.2f, 0.3f, 0.4f, 0.1f})},
        {"R16 to ARGBFloat", 9, {0xFF, 0xFF}, 6, FloatBytes({1.0f, 1.0f, 1.0f, 1.0f})},
        {"ARGBFloat to R16 reads alpha", 6, FloatBytes({1.0f, 0.0f, 0.0f, 0.0f}), 9, {0xFF, 0xFF}},
        {"ARGBFloat to R16 clamps", 6, FloatBytes({2.5f, 0.0f, 0.0f, 0.0f}), 9, {0xFF, 0xFF}},
        {"ARGBFloat NaN to R16", 6, FloatBytes({nan, 1.0f, 1.0f, 1.0f}), 9, {0x00, 0x00}},
        {"RHalf to RGHalf keeps the half", 15, HalfBytes({0x3555}), 16, {0x55, 0x35, 0x00, 0x3C}},
        {"RGBAHalf to ARGB32", 17, HalfBytes({0x3C00, 0x0000, 0x3800, 0x3C00}), 5, {255, 255, 0, 128}},
        {"9e5 to ARGB32", 22, {0x00, 0x01, 0x02, 0x84}, 5, {255, 255, 255, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Convert(c.from, c.in, c.to), c.expected) << c.name;
}

TEST(PixelConversionRules, EightBitChannelsBecomeFloatsByTheReciprocalConstant)
{
    // The source is in ARGB order and the result in RGBA order, so the leading 255 turns up as the
    // last float.
    const Bytes floats = Convert(kPixelARGB32, {255, 1, 254, 128}, kPixelRGBAFloat);
    // The factor is given by its bits because the results are compared exactly, and dividing by
    // 255 can differ in the last bit. 255 * scale still rounds to exactly 1.0.
    constexpr uint32_t kBits = 0x3B808081;
    float scale;
    std::memcpy(&scale, &kBits, 4);
    EXPECT_EQ(FloatAt(floats, 0), 1.0f * scale);
    EXPECT_EQ(FloatAt(floats, 1), 254.0f * scale);
    EXPECT_EQ(FloatAt(floats, 2), 128.0f * scale);
    EXPECT_EQ(FloatAt(floats, 3), 255.0f * scale);
}

// Every group routine writes exactly the bytes of its pixel-by-pixel twin, over spans of every
// length up to a few groups, inside buffers of exactly the span's size.
TEST(PixelConversionSpans, GroupRoutinesMatchTheScalarOnesByteForByte)
{
    // The fixed seed makes every run use the same pixels, so a mismatch can be reproduced.
    std::mt19937 random(7);
    // These are values on which scalar and vector code easily disagree: negative zero, NaN,
    // numbers outside 0 to 1 and a very small one.
    const float specials[] = {0.0f, -0.0f, 1.0f, 0.5f, 1.5f, -3.0f, std::numeric_limits<float>::quiet_NaN(), 1e-9f, 0.998f};
    // The loops stop one short of kConversionIndexCount because s and d also index kConvertible.
    for (int s = 0; s < kConversionIndexCount - 1; ++s)
        for (int d = 0; d < kConversionIndexCount - 1; ++d)
        {
            const PixelConversionEntry& entry = GetConversionEntry(s, d);
            if (entry.vector == nullptr)
                continue;
            const int32_t from = kConvertible[s], to = kConvertible[d];
            const size_t inBytes = GetPixelBytes(from), outBytes = GetPixelBytes(to);
            // Starting at 0 covers the empty span, and stepping by one covers every possible
            // remainder after the last full group.
            for (size_t count = 0; count <= 40; ++count)
            {
                Bytes in(count * inBytes);
                // Random bytes would seldom form floats in the interesting range, so float formats
                // draw from the list above. The loop bound leaves a tail shorter than four bytes
                // at zero.
                if (IsFloatLikeFormat(from))
                    for (size_t i = 0; i + 4 <= in.size(); i += 4)
                    {
                        const float v = specials[random() % std::size(specials)];
                        std::memcpy(&in[i], &v, 4);
                    }
                else
                    for (uint8_t& b : in)
                        b = uint8_t(random());
                Bytes split(count * outBytes), scalar(count * outBytes);
                PixelSpan span;
                span.src = in.data();
                span.srcBytesPerPixel = uint8_t(inBytes);
                span.dstBytesPerPixel = uint8_t(outBytes);
                span.count = count;
                // The same span serves both runs with only dst exchanged, so source and count are
                // identical.
                span.dst = split.data();
                RunSplitSpan(entry, span);
                span.dst = scalar.data();
                entry.scalar(span);
                // Stops at the first mismatch, since one faulty routine would otherwise fail for
                // many lengths.
                ASSERT_EQ(split, scalar) << from << " -> " << to << " over " << count;
            }
        }
}

namespace
{
// The counting routines receive nothing but the span, so their totals have to live in globals,
// which each case resets before it runs.
size_t g_ScalarPixels = 0, g_VectorPixels = 0;
// Neither routine touches the pixels, which is why the test below can leave src and dst unset.
void CountScalar(const PixelSpan& span) { g_ScalarPixels += span.count; }
void CountVector(const PixelSpan& span) { g_VectorPixels += span.count; }
}

TEST(PixelConversionSpans, SplitSpansHoldBackPixelsForTheOverrunAndNeedTwoGroups)
{
    // RGB24 to ARGB32: groups of 4 that may touch 4 bytes past the span.
    const PixelConversionEntry entry{CountScalar, CountVector, uint16_t(4 | (4 << 8))};
    struct Case
    {
        size_t count, vector, scalar;
    };
    // Four bytes of overrun at three source bytes per pixel hold back two pixels. With 10 pixels,
    // 8 remain and fill two groups, leaving 2 for the scalar routine. With 12, 10 remain, of which
    // 8 form groups, so 4 are scalar. With 9, only 7 remain, less than two groups, and the whole
    // span goes to the scalar routine.
    for (const Case& c : {Case{0, 0, 0}, Case{7, 0, 7}, Case{9, 0, 9}, Case{10, 8, 2}, Case{12, 8, 4}, Case{14, 12, 2}})
    {
        g_ScalarPixels = g_VectorPixels = 0;
        PixelSpan span;
        span.count = c.count;
        span.srcBytesPerPixel = 3;
        span.dstBytesPerPixel = 4;
        RunSplitSpan(entry, span);
        // The two counts together must equal the span, so no pixel is skipped or converted twice.
        EXPECT_EQ(g_VectorPixels, c.vector) << c.count;
        EXPECT_EQ(g_ScalarPixels, c.scalar) << c.count;
    }
}
