/*
 * Checks two ways of filling out an image that is smaller than its storage: copying
 * block-compressed data into a larger block grid, and repeating the last real column and row of an
 * uncompressed image. Sources hold counting bytes, and destinations start as 0xEE where cleared,
 * copied and untouched bytes must be told apart. Expected buffers are built by hand from block
 * sizes and row strides, then compared whole in most cases.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "Runtime/GfxDevice/ImagePadding.h"

namespace
{
using Bytes = std::vector<uint8_t>;

Bytes Counting(size_t size)
{
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), uint8_t(1));
    return bytes;
}

TEST(ImagePadding, BlockImageCopiesRowByRowAndClearsTheRest)
{
    // DXT1 6x5 (2 x 2 blocks of 8 bytes) into 12x9 (3 x 3 blocks).
    const Bytes source = Counting(32);
    Bytes destination(72, 0xEE);
    // Sizes round up to whole blocks, so 6x5 becomes 2x2 and 12x9 becomes 3x3. Source rows are
    // therefore 16 bytes long and destination rows 24.
    ASSERT_TRUE(CopyBlockImagePadded(kTexFormatDXT1, source.data(), 6, 5, destination.data(), 12, 9, true));
    Bytes expected(72, 0);
    std::copy(source.begin(), source.begin() + 16, expected.begin());
    // The second block row lands at 24, the destination's stride, leaving bytes 16 to 23 and the
    // whole third row as padding.
    std::copy(source.begin() + 16, source.end(), expected.begin() + 24);
    EXPECT_EQ(destination, expected);

    // Without clear the padding keeps what was there.
    Bytes kept(72, 0xEE);
    ASSERT_TRUE(CopyBlockImagePadded(kTexFormatDXT1, source.data(), 6, 5, kept.data(), 12, 9, false));
    // Byte 16 is the first padding byte after the top block row and 71 the last byte of the unused
    // bottom row. Byte 24 then proves that the copy itself took place.
    EXPECT_EQ(kept[16], 0xEE);
    EXPECT_EQ(kept[71], 0xEE);
    EXPECT_EQ(kept[24], source[16]);
}

TEST(ImagePadding, BlockEdgeAndBytesFollowTheFormat)
{
    struct Case
    {
        int32_t format;
        int32_t sourceSide, destinationSide;
        size_t sourceBytes, destinationBytes;
    };
    // Each source is exactly one block and each destination 2 x 2 blocks, so a wrong block edge
    // changes the layout. Treating 5x5 blocks as 4x4, for instance, would round side 5 up to 2
    // blocks and side 10 up to 3.
    const Case cases[] = {
        {kTexFormatASTC_RGBA_4x4, 4, 8, 16, 64},     // 54: 4x4 blocks
        {kTexFormatASTC_RGB_5x5, 5, 10, 16, 64},     // 49: 5x5
        {kTexFormatASTC_RGBA_12x12, 12, 24, 16, 64}, // 59: 12x12
        {kTexFormatETC2_RGBA8, 4, 8, 16, 64},
        {kTexFormatEAC_R, 4, 8, 8, 32},
        {kTexFormatPVRTC_RGB4, 4, 8, 16, 64},        // PVRTC counts as 16-byte 4x4 blocks here
    };
    for (const Case& c : cases)
    {
        const Bytes source = Counting(c.sourceBytes);
        Bytes destination(c.destinationBytes, 0xEE);
        ASSERT_TRUE(CopyBlockImagePadded(c.format, source.data(), c.sourceSide, c.sourceSide, destination.data(), c.destinationSide,
                                         c.destinationSide, true)) << "format " << c.format;
        // The single source block goes to the start of the destination, and the other three blocks
        // are cleared.
        Bytes expected(c.destinationBytes, 0);
        std::copy(source.begin(), source.end(), expected.begin());
        EXPECT_EQ(destination, expected) << "format " << c.format;
    }
}

TEST(ImagePadding, SourceLargerThanDestinationIsRefused)
{
    const Bytes source = Counting(64);
    Bytes destination(32, 0xEE);
    // Four source blocks hold 32 bytes, as many as the whole destination, so the limit has to be
    // checked per axis and not by total size. One call breaks the width, the other the height.
    EXPECT_FALSE(CopyBlockImagePadded(kTexFormatDXT1, source.data(), 16, 4, destination.data(), 8, 8, true));
    EXPECT_FALSE(CopyBlockImagePadded(kTexFormatDXT1, source.data(), 4, 16, destination.data(), 8, 8, true));
    // Clearing was requested, yet the 0xEE bytes remain: the size check has to come before any
    // write.
    EXPECT_EQ(destination, Bytes(32, 0xEE));
}

TEST(ImagePadding, EdgesRepeatTheLastRealColumnAndRow)
{
    // 4x3 RGB24 view with a 2x2 real part; rows padded to 14 bytes.
    Bytes pixels(14 * 3, 0);
    // Each channel adds its index to the base value, so pixel 10 is stored as 10, 11, 12 and
    // swapped channels would be noticed.
    const uint8_t real[2][2] = {{10, 20}, {30, 40}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 3; ++c)
                pixels[y * 14 + x * 3 + c] = static_cast<uint8_t>(real[y][x] + c);
    ImageReference image;
    InitImageReference(image, 4, 3, 14, kTexFormatRGB24, pixels.data());
    ExtendImageEdges(image, 2, 2);
    // The corner beyond both edges takes 40, the last pixel that is real in both directions.
    const uint8_t expected[3][4] = {{10, 20, 20, 20}, {30, 40, 40, 40}, {30, 40, 40, 40}};
    for (int y = 0; y < 3; ++y)
    {
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(pixels[y * 14 + x * 3 + c], expected[y][x] + c) << x << "," << y;
        // Four RGB24 texels end at byte 12 of the 14-byte row, so this is the first byte that
        // isn't a pixel.
        EXPECT_EQ(pixels[y * 14 + 12], 0) << "row padding is left alone";
    }
}

TEST(ImagePadding, EdgesOfAWrongRealSizeAreLeftAlone)
{
    Bytes pixels = Counting(16);
    ImageReference image;
    InitImageReference(image, 2, 2, 8, kTexFormatRGBA32, pixels.data());
    // The real part must be at least 1 and at most the image size on both axes; each pair breaks
    // one of these limits. The buffer is shared by all rounds, so a write in any of them would
    // show.
    for (const auto& [w, h] : {std::pair{3, 1}, std::pair{1, 3}, std::pair{0, 1}, std::pair{1, -1}})
    {
        ExtendImageEdges(image, w, h);
        EXPECT_EQ(pixels, Counting(16)) << w << "x" << h;
    }
    ExtendImageEdges(image, 2, 1); // columns already full: only the rows extend
    // Row 1 becomes a copy of the 8 bytes of row 0.
    EXPECT_EQ(Bytes(pixels.begin() + 8, pixels.end()), Bytes(pixels.begin(), pixels.begin() + 8));
}
}
