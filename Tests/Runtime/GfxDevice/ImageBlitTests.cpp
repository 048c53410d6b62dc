/*
 * Checks blitting, clearing, flipping and owned image storage by running them on small byte arrays
 * and comparing the exact bytes that result. View wraps a vector as an image without copying it,
 * so a blit through the view writes straight into the vector that the test then inspects.
 * CountingBytes gives each texel a recognisable value, and Texel reads one back out of a tightly
 * packed result. Padding and untouched areas are filled with 0 or 0xEE so that a stray write shows
 * up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include "Runtime/GfxDevice/Image.h"
#include "Runtime/GfxDevice/ImageBlit.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

namespace image_blit_tests
{
using Bytes = std::vector<uint8_t>;

// A rowBytes of 0 means tightly packed rows, width times the format's bytes per pixel. The view
// only borrows the vector's storage, so the vector must outlive it and must not be resized
// meanwhile. Rejected sizes and formats come back with null data.
ImageReference View(Bytes& bytes, int32_t width, int32_t height, int32_t format, int32_t rowBytes = 0)
{
    ImageReference view;
    InitImageReference(view, width, height, rowBytes != 0 ? rowBytes : width * int32_t(GetTextureFormatBytesPerPixel(format)), format,
                       bytes.data());
    return view;
}

Bytes CountingBytes(size_t size)
{
    Bytes bytes(size);
    // Byte i holds i + 1, so an expected value converts directly to a source offset: 17 means
    // offset 16. Starting at 1 keeps copied bytes distinct from zero filler.
    std::iota(bytes.begin(), bytes.end(), uint8_t(1));
    return bytes;
}

Bytes Texel(const Bytes& bytes, int32_t x, int32_t y, int32_t width, int32_t texelBytes)
{
    // Assumes no row padding: with width 3 and 4-byte texels, texel (2, 2) starts at (2 * 3 + 2) *
    // 4 = 32.
    const size_t at = size_t((y * width + x) * texelBytes);
    return Bytes(bytes.begin() + ptrdiff_t(at), bytes.begin() + ptrdiff_t(at + size_t(texelBytes)));
}

TEST(ImageBlit, ViewsKeepDataOnlyForPlainFormatsAndSizes)
{
    // Large enough for the biggest plain case, 4 x 4 texels of 4 bytes.
    Bytes bytes(64);
    struct Case
    {
        int32_t width, height, format;
        bool valid;
    };
    for (const Case& c : {Case{4, 4, kTexFormatRGBA32, true}, Case{4, 4, 1000, true}, Case{4, 4, 1002, true}, Case{4, 4, 1001, false},
                          Case{4, 4, kTexFormatDXT1, false}, Case{4, 4, kTexFormatETC2_RGBA8, false}, Case{0, 4, kTexFormatRGBA32, false},
                          Case{4, -1, kTexFormatR8, false}, Case{4, 4, kTexFormatR8, true}})
        EXPECT_EQ(View(bytes, c.width, c.height, c.format).data != nullptr, c.valid) << c.format << " " << c.width << "x" << c.height;
}

TEST(ImageBlit, SameSizeCopiesRowsAndConvertsFormats)
{
    // Source rows padded to 16 bytes; only the pixels travel.
    Bytes source = CountingBytes(16 * 3);
    Bytes destination(3 * 3 * 4, 0xEE);
    BlitImage(View(destination, 3, 3, kTexFormatRGBA32), View(source, 3, 3, kTexFormatRGBA32, 16), 0);
    // Row 1 starts at source offset 16, past 12 bytes of pixels and 4 of padding, so its first
    // byte is 17. A copy that ignored the source stride would give 13 here.
    EXPECT_EQ(Texel(destination, 0, 1, 3, 4), (Bytes{17, 18, 19, 20}));
    EXPECT_EQ(Texel(destination, 2, 2, 3, 4), (Bytes{41, 42, 43, 44}));

    // RGB24 into ARGB32 and RGB565 into RGBA32 convert per texel.
    Bytes rgb = {10, 20, 30, 40, 50, 60};
    Bytes argb(8, 0);
    BlitImage(View(argb, 2, 1, kTexFormatARGB32), View(rgb, 2, 1, kTexFormatRGB24), 0);
    // RGB24 has no alpha, so the conversion supplies 255, and ARGB32 stores it ahead of the colour
    // bytes.
    EXPECT_EQ(argb, (Bytes{255, 10, 20, 30, 255, 40, 50, 60}));
    Bytes white565 = {0xFF, 0xFF};
    Bytes rgba(4, 0);
    BlitImage(View(rgba, 1, 1, kTexFormatRGBA32), View(white565, 1, 1, kTexFormatRGB565), 0);
    // Full 5-bit and 6-bit channels must widen to 255, not to 248 or 252 as a bare shift would
    // give.
    EXPECT_EQ(rgba, (Bytes{255, 255, 255, 255}));

    // A view without data takes part in nothing.
    Bytes untouched(16, 0xEE);
    BlitImage(View(untouched, 2, 2, kTexFormatRGBA32), View(source, 2, 2, kTexFormatDXT1), 0);
    EXPECT_EQ(untouched, Bytes(16, 0xEE));
}

TEST(ImageBlit, ScalingModes)
{
    // 4x2 R8 source: columns 0, 40, 80, 120 on row 0 and 200 on row 1.
    Bytes source = {0, 40, 80, 120, 200, 200, 200, 200};
    // Mode 0 does not scale: the common top-left region.
    Bytes topLeft(2, 0);
    // The destination is 2x1, so just the first two pixels of row 0 are taken.
    BlitImage(View(topLeft, 2, 1, kTexFormatR8), View(source, 4, 2, kTexFormatR8), kImageBlitNone);
    EXPECT_EQ(topLeft, (Bytes{0, 40}));
    // Point samples under each destination centre: columns 1 and 3 of row 1.
    Bytes nearest(2, 0);
    // The centre of destination pixel 0 maps to x = 0.5 * 4 / 2 = 1 and y = 0.5 * 2 / 1 = 1, which
    // is why row 1 is read and not row 0.
    BlitImage(View(nearest, 2, 1, kTexFormatR8), View(source, 4, 2, kTexFormatR8), kImageBlitPoint);
    EXPECT_EQ(nearest, (Bytes{200, 200}));
    // Bilinear reduction weights each 2x2 footprint equally.
    Bytes reduced(2, 0);
    BlitImage(View(reduced, 2, 1, kTexFormatR8), View(source, 4, 2, kTexFormatR8), kImageBlitBilinear);
    // (0 + 40 + 200 + 200) / 4 = 110 and (80 + 120 + 200 + 200) / 4 = 150.
    EXPECT_EQ(reduced, (Bytes{110, 150}));
    // Enlarging spans first to last source pixel with 8-bit weights (the last weight is 255/256).
    Bytes pair = {0, 200};
    Bytes enlarged(4, 0);
    BlitImage(View(enlarged, 4, 1, kTexFormatR8), View(pair, 2, 1, kTexFormatR8), kImageBlitBilinear);
    // Weights of 0, 85, 170 and 255 out of 256 applied to 200 give 0, 66, 132 and 199 after
    // truncation, so the last pixel falls just short of the source's 200.
    EXPECT_EQ(enlarged, (Bytes{0, 66, 132, 199}));
}

TEST(ImageBlit, HighQualityResizeWorksInItsChosenFormat)
{
    struct Case
    {
        int32_t source, destination, working;
    };
    // A 32-bit source keeps its own layout whatever the destination is, while packed 16-bit
    // formats are widened to 8-bit channels. RGB565 into BGRA32 can work directly in the
    // destination's layout. None means that the resampler can't handle the pair.
    for (const Case& c : {Case{kTexFormatRGB565, kTexFormatRGB565, kTexFormatRGB24}, Case{kTexFormatRGBA32, kTexFormatARGB32, kTexFormatRGBA32},
                          Case{kTexFormatRGB565, kTexFormatBGRA32, kTexFormatBGRA32}, Case{kTexFormatRGBA32, kTexFormatRGB24, kTexFormatRGBA32},
                          Case{kTexFormatRGBA4444, kTexFormatRGBA4444, kTexFormatRGBA32}, Case{kTexFormatARGB4444, kTexFormatR8, kTexFormatARGB32},
                          Case{kTexFormatRGBAHalf, kTexFormatRHalf, kTexFormatNone}})
        EXPECT_EQ(ChooseResampleFormat(c.source, c.destination), c.working) << c.source << " -> " << c.destination;

    // A uniform RGB565 image stays uniform through RGB24 and back.
    const uint16_t colour = (20 << 11) | (40 << 5) | 10;
    Bytes source(8 * 8 * 2);
    for (size_t i = 0; i < source.size(); i += 2)
        std::memcpy(&source[i], &colour, 2);
    Bytes destination(3 * 5 * 2, 0);
    // The ratios 8/3 and 8/5 are not whole, so filter weights vary from texel to texel. The colour
    // survives only if each set of weights sums to one and the trip between 5/6-bit and 8-bit
    // channels is exact.
    BlitImage(View(destination, 3, 5, kTexFormatRGB565), View(source, 8, 8, kTexFormatRGB565), 3);
    for (size_t i = 0; i < destination.size(); i += 2)
    {
        uint16_t value;
        std::memcpy(&value, &destination[i], 2);
        EXPECT_EQ(value, colour) << i;
    }

    // Half floats have no resampler layout and still get a filtered copy.
    Bytes halves(4 * 4 * 8);
    // 0x3C00 is 1.0 as a half float, and filling every two bytes sets all four channels.
    const uint16_t one = 0x3C00;
    for (size_t i = 0; i < halves.size(); i += 2)
        std::memcpy(&halves[i], &one, 2);
    Bytes smaller(2 * 2 * 8, 0);
    BlitImage(View(smaller, 2, 2, kTexFormatRGBAHalf), View(halves, 4, 4, kTexFormatRGBAHalf), 3);
    uint16_t first;
    std::memcpy(&first, smaller.data(), 2);
    EXPECT_EQ(first, one);
}

TEST(ImageBlit, PlacementIsClippedToTheDestination)
{
    Bytes source = CountingBytes(9);
    struct Case
    {
        int32_t x, y;
        Bytes expected;
    };
    // At (2, 3) only source pixels 1 and 2 still fit, in the bottom right corner. At (-2, -1) the
    // first two columns and first row are cut off, leaving 6 and 9 at the destination's left edge.
    // The last two cases lie wholly outside and must write nothing.
    const Case cases[] = {
        {1, 1, {0, 0, 0, 0, 0, 1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9}},
        {2, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}},
        {-2, -1, {6, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {4, 0, Bytes(16, 0)},
        {0, -3, Bytes(16, 0)},
    };
    for (const Case& c : cases)
    {
        Bytes destination(16, 0);
        BlitImageAt(View(destination, 4, 4, kTexFormatR8), c.x, c.y, View(source, 3, 3, kTexFormatR8));
        EXPECT_EQ(destination, c.expected) << c.x << "," << c.y;
    }
}

TEST(ImageBlit, PlacementInsideTheSameImage)
{
    // The top-left 3x3 of a 4x4 image moved one texel down and right, and back up again.
    Bytes image = CountingBytes(16);
    ImageReference whole = View(image, 4, 4, kTexFormatR8);
    ImageReference corner;
    InitImageReference(corner, 3, 3, 4, kTexFormatR8, image.data());
    // Source and destination overlap, so row order matters: copying the top row first would
    // overwrite 5, 6, 7 before they had been moved down.
    BlitImageAt(whole, 1, 1, corner);
    EXPECT_EQ(image, (Bytes{1, 2, 3, 4, 5, 1, 2, 3, 9, 5, 6, 7, 13, 9, 10, 11}));
    ImageReference lower;
    // Offset 5 is row 1, column 1 of the 4-byte rows. The view's last row ends exactly at byte 16,
    // the end of the buffer.
    InitImageReference(lower, 3, 3, 4, kTexFormatR8, image.data() + 5);
    // Moving up needs the opposite order, top row first. The right column and bottom row lie
    // outside the target, so they keep 3, 7 and 9, 10, 11 from the first move.
    BlitImageAt(whole, 0, 0, lower);
    EXPECT_EQ(image, (Bytes{1, 2, 3, 4, 5, 6, 7, 3, 9, 10, 11, 7, 13, 9, 10, 11}));
}

TEST(ImageBlit, ClearAndFlip)
{
    Bytes rgba = CountingBytes(2 * 2 * 4);
    // Bit 0 selects the colour channels; alpha keeps its values.
    ClearImage(View(rgba, 2, 2, kTexFormatRGBA32), ColorRGBA32(9, 8, 7, 6), 0x1);
    // Alpha sits in every fourth byte, so the four texels hold 4, 8, 12 and 16. These values
    // survive the clear and identify the rows after the flip below.
    EXPECT_EQ(Texel(rgba, 1, 1, 2, 4), (Bytes{9, 8, 7, 16}));

    FlipImageVertically(View(rgba, 2, 2, kTexFormatRGBA32));
    EXPECT_EQ(Texel(rgba, 0, 0, 2, 4), (Bytes{9, 8, 7, 12}));
    EXPECT_EQ(Texel(rgba, 0, 1, 2, 4), (Bytes{9, 8, 7, 4}));

    Bytes floats(16, 0);
    orvan::test::LogCapture log;
    // Float formats are refused with a log message even when all four mask bits are set, and the
    // pixels stay as they were.
    ClearImage(View(floats, 1, 1, kTexFormatRGBAFloat), ColorRGBA32(1, 2, 3, 4), 0xF);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Clearing float images not supported in player"});
    EXPECT_EQ(floats, Bytes(16, 0));
}

TEST(ImageBlit, OwnedImagesCarrySpareZeroedBytes)
{
    Image image(3, 2, kTexFormatRGB24);
    ASSERT_NE(image.data, nullptr);
    EXPECT_EQ(image.rowBytes, 9);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image.data) % 16, 0u);
    // The pixels take 2 * 9 = 18 bytes; the 16 bytes after them belong to the same allocation and
    // start out zeroed.
    EXPECT_EQ(Bytes(image.data + 18, image.data + 34), Bytes(16, 0));

    Image wide(kMemImage);
    wide.Create(2, 2, 32, kTexFormatR8);
    EXPECT_EQ(wide.rowBytes, 32);
    Image compressed(4, 4, kTexFormatDXT1);
    EXPECT_EQ(compressed.data, nullptr);

    // A smaller description keeps the buffer unless the size must be exact.
    uint8_t* buffer = image.data;
    // 2 rows of 6 bytes fit into the existing 18, so only the description changes.
    image.Reformat(2, 2, kTexFormatRGB24, false);
    EXPECT_EQ(image.data, buffer);
    EXPECT_EQ(image.rowBytes, 6);
    orvan::test::AllocationCounter counter;
    // The exact flag forces a new buffer although 6 bytes would fit. The counter was created after
    // the previous Reformat, so this is the first allocation it sees.
    image.Reformat(2, 1, kTexFormatRGB24, true);
    EXPECT_EQ(counter.Allocations(kMemImage), 1);
    // 8 * 8 * 4 = 256 bytes exceed the current buffer, so it must grow even without the exact
    // flag. The count is cumulative.
    image.Reformat(8, 8, kTexFormatRGBA32, false);
    EXPECT_EQ(counter.Allocations(kMemImage), 2);

    // CopyFrom takes size, format and pixels; copying from itself changes nothing.
    Bytes pixels = CountingBytes(4);
    image.CopyFrom(View(pixels, 2, 2, kTexFormatR8), false);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.format, kTexFormatR8);
    EXPECT_EQ(Bytes(image.data, image.data + 4), pixels);
    // The source is the image's own buffer, so it must not be released or cleared before the
    // pixels have been read.
    image.CopyFrom(image, false);
    EXPECT_EQ(Bytes(image.data, image.data + 4), pixels);
}
}
