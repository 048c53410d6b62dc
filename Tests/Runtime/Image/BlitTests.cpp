#include <gtest/gtest.h>

#include <numeric>

#include "Runtime/Image/ImageBlitter.h"
#include "Tests/Runtime/Image/ImageTestViews.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

using namespace image_test;

namespace
{
Bytes Counting(size_t size)
{
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), uint8_t(1));
    return bytes;
}
}

TEST(BlitEntryPoints, EmptyViewsTakePartInNothing)
{
    Bytes source = Counting(16), destination(16, 0);
    ImageReference empty;
    InitImageReference(empty, 0, 4, 4, kPixelR8, source.data());
    Blit(empty, ViewOf(destination, 4, 4, kPixelR8), kBlitModeBilinear);
    Blit(ViewOf(source, 4, 4, kPixelR8), empty, kBlitModeBilinear);
    BlitAt(ViewOf(source, 4, 4, kPixelR8), ImageReference{}, 0, 0);
    ClearImage(empty, ColorRGBA32(1, 2, 3, 4), 3);
    FlipImageVertically(empty);
    EXPECT_EQ(destination, Bytes(16, 0));
}

TEST(BlitEntryPoints, RouteByFormatAndSize)
{
    Bytes rgba = Counting(4 * 4 * 4);
    // Mode None between sizes copies the shared top-left region bytewise.
    Bytes small(2 * 2 * 4, 0);
    Blit(ViewOf(rgba, 4, 4, kPixelRGBA32), ViewOf(small, 2, 2, kPixelRGBA32), kBlitModeNone);
    EXPECT_EQ(small, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 17, 18, 19, 20, 21, 22, 23, 24}));
    // Equal sizes never scale, whatever the mode: a conversion.
    Bytes argb(4 * 4 * 4, 0);
    Blit(ViewOf(rgba, 4, 4, kPixelRGBA32), ViewOf(argb, 4, 4, kPixelARGB32), kBlitModeBilinear);
    EXPECT_EQ(Bytes(argb.begin(), argb.begin() + 4), (Bytes{4, 1, 2, 3}));
    // YUY2 has no conversion; the error names both formats and nothing changes.
    Bytes yuy2 = Counting(2 * 2 * 2), untouched(2 * 2 * 4, 0xEE);
    {
        orvan::test::LogCapture log;
        Blit(ViewOf(yuy2, 2, 2, kPixelYUY2), ViewOf(untouched, 2, 2, kPixelRGBA32), kBlitModeNone);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Remapping between formats 21 -> 4 is not supported"});
    }
    EXPECT_EQ(untouched, Bytes(16, 0xEE));
    // ... but copies to itself.
    Bytes copy(8, 0);
    Blit(ViewOf(yuy2, 2, 2, kPixelYUY2), ViewOf(copy, 2, 2, kPixelYUY2), kBlitModeNone);
    EXPECT_EQ(copy, yuy2);
}

TEST(BlitEntryPoints, PlacementClipsAndFlippedBlitsReadBottomUp)
{
    Bytes source = Counting(16), destination(16, 0);
    BlitAt(ViewOf(source, 4, 4, kPixelR8), ViewOf(destination, 4, 4, kPixelR8), -1, -1);
    EXPECT_EQ(destination, (Bytes{6, 7, 8, 0, 10, 11, 12, 0, 14, 15, 16, 0, 0, 0, 0, 0}));
    Bytes outside(16, 0);
    BlitAt(ViewOf(source, 4, 4, kPixelR8), ViewOf(outside, 4, 4, kPixelR8), 4, -4);
    EXPECT_EQ(outside, Bytes(16, 0));

    Bytes column = {'a', 'b', 'c'}, flipped(3, 0);
    BlitFlipped(ViewOf(column, 1, 3, kPixelR8), ViewOf(flipped, 1, 3, kPixelR8), kBlitModeNone);
    EXPECT_EQ(flipped, (Bytes{'c', 'b', 'a'}));
    Bytes placed(4, 0);
    BlitAtFlipped(ViewOf(column, 1, 3, kPixelR8), ViewOf(placed, 1, 4, kPixelR8), 0, 1);
    EXPECT_EQ(placed, (Bytes{0, 'c', 'b', 'a'}));
}

TEST(ScaledBlit, PositionsAndWeightsFollowTheFixedPointSteps)
{
    // Point 4x4 to 2x2 samples columns and rows 1 and 3.
    Bytes grid = Counting(16), point(4, 0);
    Blit(ViewOf(grid, 4, 4, kPixelR8), ViewOf(point, 2, 2, kPixelR8), kBlitModePoint);
    EXPECT_EQ(point, (Bytes{6, 8, 14, 16}));
    // Point 2 to 5: step 26214 from 13107 gives columns 0, 0, 0, 1, 1.
    Bytes pair = {10, 20}, five(5, 0);
    Blit(ViewOf(pair, 2, 1, kPixelR8), ViewOf(five, 5, 1, kPixelR8), kBlitModePoint);
    EXPECT_EQ(five, (Bytes{10, 10, 10, 20, 20}));
    // Bilinear 2 to 4 of 0 and 255 ends at 254.
    Bytes ends = {0, 255}, four(4, 0);
    Blit(ViewOf(ends, 2, 1, kPixelR8), ViewOf(four, 4, 1, kPixelR8), kBlitModeBilinear);
    EXPECT_EQ(four, (Bytes{0, 84, 169, 254}));
    // RG16 interpolates each byte on its own.
    Bytes rg = {10, 200, 30, 100}, three(6, 0);
    Blit(ViewOf(rg, 2, 1, kPixelRG16), ViewOf(three, 3, 1, kPixelRG16), kBlitModeBilinear);
    EXPECT_EQ(three, (Bytes{10, 200, 20, 150, 30, 100}));
    // A one-pixel source fills the row.
    Bytes one = {77}, wide(3, 0);
    Blit(ViewOf(one, 1, 1, kPixelR8), ViewOf(wide, 3, 1, kPixelR8), kBlitModeBilinear);
    EXPECT_EQ(wide, (Bytes{77, 77, 77}));
    // Equal widths copy across without blending.
    Bytes rows = {1, 2, 3, 4}, taller(2 * 3, 0);
    Blit(ViewOf(rows, 2, 2, kPixelR8), ViewOf(taller, 2, 3, kPixelR8), kBlitModeBilinear);
    EXPECT_EQ(Bytes(taller.begin(), taller.begin() + 2), (Bytes{1, 2}));
}

TEST(ScaledBlit, WorksInTheChosenFormatAndConvertsAround)
{
    // R8 to R16: no candidate, so rows go through ARGB32 and come back as R x 257.
    Bytes r8 = {16, 16, 16, 16}, r16(2 * 2, 0);
    Blit(ViewOf(r8, 2, 2, kPixelR8), ViewOf(r16, 1, 2, kPixelR16), kBlitModeBilinear);
    EXPECT_EQ(WordAt(r16, 0), 16 * 257);
    // 565 to 565 blends on the words themselves.
    const uint16_t red = 31 << 11;
    Bytes words(4);
    std::memcpy(&words[0], &red, 2);
    Bytes half(2, 0);
    Blit(ViewOf(words, 2, 1, kPixelRGB565), ViewOf(half, 1, 1, kPixelRGB565), kBlitModeBilinear);
    EXPECT_EQ(WordAt(half, 0), 15 << 11);
    // YUY2 scaled is refused before any row is touched.
    Bytes yuy2(8, 1), untouched(4 * 4, 0xEE);
    orvan::test::LogCapture log;
    Blit(ViewOf(yuy2, 2, 2, kPixelYUY2), ViewOf(untouched, 1, 1, kPixelRGBA32), kBlitModeBilinear);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Remapping between formats 21 -> 4 is not supported"});
    EXPECT_EQ(untouched, Bytes(16, 0xEE));
}

TEST(FloatBlit, AlwaysBilinearInTheFloatFormat)
{
    // Point is not honoured: each destination pixel is the mean of a 2x2 block.
    Bytes floats(4 * 4 * 16);
    for (int i = 0; i < 4 * 4 * 4; ++i)
    {
        const float v = float(i / 4);
        std::memcpy(&floats[size_t(i) * 4], &v, 4);
    }
    Bytes means(2 * 2 * 16, 0);
    Blit(ViewOf(floats, 4, 4, kPixelRGBAFloat), ViewOf(means, 2, 2, kPixelRGBAFloat), kBlitModePoint);
    EXPECT_EQ(FloatAt(means, 0), (0 + 1 + 4 + 5) / 4.0f);
    EXPECT_EQ(FloatAt(means, 4 * 3), (10 + 11 + 14 + 15) / 4.0f);
    // RHalf 2x2 to 3x3 keeps the corners.
    Bytes halves = HalfBytes({0x3C00, 0x4000, 0x4200, 0x4400}), nine(9 * 2, 0);
    Blit(ViewOf(halves, 2, 2, kPixelRHalf), ViewOf(nine, 3, 3, kPixelRHalf), kBlitModeBilinear);
    EXPECT_EQ(WordAt(nine, 0), 0x3C00);
    EXPECT_EQ(WordAt(nine, 2), 0x4000);
    EXPECT_EQ(WordAt(nine, 8), 0x4400);
    // Different float formats at different sizes are refused.
    Bytes other(4 * 8, 0xEE);
    {
        orvan::test::LogCapture log;
        Blit(ViewOf(floats, 4, 4, kPixelRGBAFloat), ViewOf(other, 2, 2, kPixelRGBAHalf), kBlitModeBilinear);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Bilinear floating-point blitter is not supported for different pixel formats"});
    }
    EXPECT_EQ(other, Bytes(32, 0xEE));
    // RFloat scaled into ARGB32 through a temporary: alpha, green and blue 255.
    Bytes r = FloatBytes({0.5f, 0.5f, 0.5f, 0.5f}), argb(4, 0);
    Blit(ViewOf(r, 2, 2, kPixelRFloat), ViewOf(argb, 1, 1, kPixelARGB32), kBlitModeBilinear);
    EXPECT_EQ(argb, (Bytes{255, 128, 255, 255}));
}

TEST(ImageClear, PlacesTheColourByTheChannelMasks)
{
    struct Case
    {
        const char* name;
        int32_t format;
        Bytes before;
        ColorRGBA32 color;
        uint32_t mask;
        Bytes after;
    };
    const Case cases[] = {
        {"565 colour", kPixelRGB565, {0, 0}, ColorRGBA32(255, 128, 0, 0), 1, {0x00, 0xFC}},
        {"4444 alpha only", kPixelARGB4444, {0x34, 0x12}, ColorRGBA32(0, 0, 0, 0xAB), 2, {0x34, 0xA2}},
        {"16-bit channel", kPixelR16, {0, 0}, ColorRGBA32(0xFF, 0, 0, 0), 1, {0x00, 0xFF}},
        {"RGBA32 all", kPixelRGBA32, {9, 9, 9, 9}, ColorRGBA32(1, 2, 3, 4), 3, {1, 2, 3, 4}},
        {"RGBA32 colour", kPixelRGBA32, {9, 9, 9, 9}, ColorRGBA32(1, 2, 3, 4), 1, {1, 2, 3, 9}},
        {"Alpha8 colour", kPixelAlpha8, {9}, ColorRGBA32(1, 2, 3, 4), 1, {9}},
        {"Alpha8 alpha", kPixelAlpha8, {9}, ColorRGBA32(1, 2, 3, 4), 2, {4}},
        {"YUY2 stays", kPixelYUY2, {5, 6}, ColorRGBA32(1, 2, 3, 4), 3, {5, 6}},
    };
    for (const Case& c : cases)
    {
        Bytes pixels = c.before;
        ClearImage(ViewOf(pixels, 1, 1, c.format), c.color, c.mask);
        EXPECT_EQ(pixels, c.after) << c.name;
    }
    for (int32_t format : {kPixelRGBAHalf, kPixelRGB9e5Float, kPixelRFloat})
    {
        Bytes pixels(8, 0x11);
        orvan::test::LogCapture log;
        ClearImage(ViewOf(pixels, 1, 1, format), ColorRGBA32(1, 2, 3, 4), 3);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Clearing float images not supported in player"}) << format;
        EXPECT_EQ(pixels, Bytes(8, 0x11));
    }
}

TEST(ImageFlip, SwapsRowsInTheFormatsUnits)
{
    Bytes rgb = Counting(3 * 2 * 3);
    FlipImageVertically(ViewOf(rgb, 2, 3, kPixelRGB24));
    EXPECT_EQ(rgb, (Bytes{13, 14, 15, 16, 17, 18, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));
    Bytes halves = Counting(2 * 8);
    FlipImageVertically(ViewOf(halves, 1, 2, kPixelRGBAHalf));
    EXPECT_EQ(halves, (Bytes{9, 10, 11, 12, 13, 14, 15, 16, 1, 2, 3, 4, 5, 6, 7, 8}));
    Bytes single = Counting(4);
    FlipImageVertically(ViewOf(single, 4, 1, kPixelR8));
    EXPECT_EQ(single, Counting(4));
    // Padding beyond the pixels of a row stays where it is.
    Bytes padded = {1, 2, 0xAA, 3, 4, 0xBB};
    ImageReference view;
    InitImageReference(view, 2, 2, 3, kPixelR8, padded.data());
    FlipImageVertically(view);
    EXPECT_EQ(padded, (Bytes{3, 4, 0xAA, 1, 2, 0xBB}));
    // A bottom-up view is refused.
    ImageReference upsideDown;
    InitImageReference(upsideDown, 2, 2, -3, kPixelR8, padded.data() + 3);
    orvan::test::LogCapture log;
    FlipImageVertically(upsideDown);
    EXPECT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(padded, (Bytes{3, 4, 0xAA, 1, 2, 0xBB}));
}

// Conversions choose their converter once per blit: a two-step conversion allocates its scratch
// row once for all 1024 rows, and a scaling blit its work rows once.
TEST(BlitAllocations, ScratchAndWorkRowsAreAllocatedOncePerBlit)
{
    // RGB565 to RGBA32 runs in two steps through ARGB32.
    Bytes words(1024 * 64 * 2), rgba(1024 * 64 * 4);
    {
        orvan::test::AllocationCounter counter;
        Blit(ViewOf(words, 64, 1024, kPixelRGB565), ViewOf(rgba, 64, 1024, kPixelRGBA32), kBlitModeNone);
        EXPECT_EQ(counter.Allocations(), 1);
        EXPECT_EQ(counter.LiveBlocks(kMemTempAlloc), 0);
    }
    Bytes argb(64 * 64 * 4), smallArgb(32 * 32 * 4), rgb(64 * 64 * 3), smallRgba(32 * 32 * 4);
    {
        orvan::test::AllocationCounter counter;
        Blit(ViewOf(argb, 64, 64, kPixelARGB32), ViewOf(smallArgb, 32, 32, kPixelARGB32), kBlitModeBilinear);
        EXPECT_EQ(counter.Allocations(), 0);
    }
    {
        // Work rows, plus the scratch of RGB24 -> RGBA32 (two steps through ARGB32).
        orvan::test::AllocationCounter counter;
        Blit(ViewOf(rgb, 64, 64, kPixelRGB24), ViewOf(smallRgba, 32, 32, kPixelRGBA32), kBlitModeBilinear);
        EXPECT_EQ(counter.Allocations(), 2);
        EXPECT_EQ(counter.LiveBlocks(kMemTempAlloc), 0);
    }
}

// 16.16 positions hold source sizes below 32768: a wider source is refused, not sampled wrongly.
TEST(ScaledBlit, SourcesOf32768PixelsOrMoreAreRefused)
{
    Bytes wide(32768, 9), small(2, 0);
    orvan::test::LogCapture log;
    Blit(ViewOf(wide, 32768, 1, kPixelR8), ViewOf(small, 2, 1, kPixelR8), kBlitModeBilinear);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_NE(log.Messages()[0].find("32768x1"), std::string::npos) << log.Messages()[0];
    EXPECT_EQ(small, Bytes(2, 0));
    Bytes fits(32767, 9);
    Blit(ViewOf(fits, 32767, 1, kPixelR8), ViewOf(small, 2, 1, kPixelR8), kBlitModeBilinear);
    EXPECT_EQ(small, Bytes(2, 9));
}
