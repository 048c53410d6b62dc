/*
 * Compares the software ASTC decoder with a direct run of the codec on images the tests compress
 * themselves. Tiles paints flat blocks, CompressAstc turns them into block data, and that data
 * goes both through DecompressTextureInSoftware and through DecompressAstcDirectly, whose output
 * is the expected picture. Buffers are prefilled with 0xEE, so a byte the decoder should have left
 * alone shows up when it changes. The remaining tests cover clipped destinations, refused input
 * and the text of the codec's error report.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/AstcDecoder.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/AstcTestEncoder.h"
#include "Tests/Support/LogCapture.h"

namespace astc_decoding_tests
{
using Bytes = std::vector<uint8_t>;

// Flat tiles of different colours, one per block: the codec keeps flat blocks within one step.
Bytes Tiles(uint32_t width, uint32_t height, uint32_t tileSize)
{
    Bytes rgba(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
            // The casts to uint8_t wrap, so large tile numbers still give valid bytes. With
            // tileSize 4, the texel at x = 5, y = 0 lies in tile 7 and gets 131, 165, 203, 248.
            const uint32_t tile = (x / tileSize) * 7 + (y / tileSize) * 3;
            p[0] = uint8_t(40 + tile * 13), p[1] = uint8_t(200 - tile * 5), p[2] = uint8_t(tile * 29), p[3] = uint8_t(255 - tile);
        }
    return rgba;
}

TEST(AstcDecoding, EveryBlockSizeDecodesAsTheCodecDoes)
{
    const uint32_t width = 30, height = 26; // not a multiple of any block size but 5 and 6 partly
    const uint32_t sizes[] = {4, 5, 6, 8, 10, 12};
    for (int i = 0; i < 6; ++i)
    {
        const Bytes source = Tiles(width, height, sizes[i]);
        const Bytes blocks = orvan::test::CompressAstc(source, width, height, sizes[i]);
        ASSERT_FALSE(blocks.empty()) << sizes[i];
        const Bytes expected = orvan::test::DecompressAstcDirectly(blocks, width, height, sizes[i]);
        // Relies on both format families listing their block sizes in the same order as sizes,
        // without gaps: i = 3 must be the 8x8 format in each. RGB and RGBA formats are held to the
        // same expected bytes, alpha included.
        for (TextureFormat format : {TextureFormat(kTexFormatASTC_RGB_4x4 + i), TextureFormat(kTexFormatASTC_RGBA_4x4 + i)})
        {
            Bytes out(source.size(), 0xEE);
            orvan::test::AllocationCounter counter;
            ASSERT_TRUE(DecompressTextureInSoftware(format, kTexFormatRGBA32, int(width), int(height), blocks.data(), blocks.size(), int(width),
                                                    int(height), out.data()));
            // The decoder may take at most one temporary block per image, so an allocation for
            // each ASTC block would fail here.
            EXPECT_LE(counter.Allocations(kMemTempAlloc), 1) << format;
            EXPECT_EQ(out, expected) << format;
        }
        int worst = 0;
        // Measures the codec's own output against the source. As out equals expected above, the
        // limit of one step per channel holds for the decoder too.
        for (size_t b = 0; b < source.size(); ++b)
            worst = std::max(worst, std::abs(int(expected[b]) - int(source[b])));
        EXPECT_LE(worst, 1) << sizes[i];
    }
}

TEST(AstcDecoding, DestinationsAreClippedAndShortDataRefused)
{
    const Bytes source = Tiles(8, 8, 4);
    const Bytes blocks = orvan::test::CompressAstc(source, 8, 8, 4);
    const Bytes full = orvan::test::DecompressAstcDirectly(blocks, 8, 8, 4);

    // A 1x1 texture decodes one block and copies one texel.
    Bytes one(4 + 4, 0xEE);
    // Passes exactly one 16-byte block. The four bytes behind the texel must keep their 0xEE.
    ASSERT_TRUE(DecompressTextureInSoftware(kTexFormatASTC_RGB_4x4, kTexFormatRGBA32, 1, 1, blocks.data(), 16, 1, 1, one.data()));
    EXPECT_EQ(Bytes(one.begin(), one.begin() + 4), Bytes(full.begin(), full.begin() + 4));
    EXPECT_EQ(Bytes(one.begin() + 4, one.end()), Bytes(4, 0xEE));

    // A destination narrower than the image gets the left part of each row, rows 3 texels apart.
    Bytes narrow(3 * 2 * 4 + 4, 0xEE);
    ASSERT_TRUE(DecompressTextureInSoftware(kTexFormatASTC_RGBA_4x4, kTexFormatRGBA32, 8, 8, blocks.data(), blocks.size(), 3, 2, narrow.data()));
    // Row 1 starts at byte 12 in the narrow image (3 texels of 4 bytes) and at byte 32 in the full
    // one (8 texels), and both ranges cover 12 bytes.
    EXPECT_EQ(Bytes(narrow.begin() + 12, narrow.begin() + 24), Bytes(full.begin() + 32, full.begin() + 44));
    EXPECT_EQ(Bytes(narrow.end() - 4, narrow.end()), Bytes(4, 0xEE));

    orvan::test::LogCapture log;
    Bytes untouched(8 * 8 * 4, 0xEE);
    // An 8x8 image in 4x4 blocks needs 4 blocks of 16 bytes, so 63 is one byte short. The call
    // must fail before it writes a single texel.
    EXPECT_FALSE(DecompressTextureInSoftware(kTexFormatASTC_RGB_4x4, kTexFormatRGBA32, 8, 8, blocks.data(), 63, 8, 8, untouched.data()));
    EXPECT_EQ(untouched, Bytes(untouched.size(), 0xEE));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Compressed texture data too short: 63 bytes for a 8x8 image of format 48 (64 needed)"});
    // The data is long enough here; it is the block size of 7 that has to be refused.
    EXPECT_FALSE(DecodeASTCImage(blocks.data(), blocks.size(), 8, 8, 7, untouched.data(), 8, 8));
}

TEST(AstcDecoding, InternalErrorsPrintTheirLine)
{
    orvan::test::LogCapture log;
    ReportASTCInternalError("codec.cpp", 42);
    EXPECT_EQ(log.ConsoleText(), "ASTCenc: Internal error: File=codec.cpp Line=42\n");
}
}
