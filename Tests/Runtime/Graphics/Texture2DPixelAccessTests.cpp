// The texture's per-texel API on CPU pixels: texel and rectangle writes and reads with their
// wrapping and texts, bilinear sampling without a half-texel offset, block-compressed reads by
// region, and whole-mip 8-bit writes.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Kits/Crunch/CrunchContainer.h"
#include "Runtime/GfxDevice/MipChainLayout.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/AstcTestEncoder.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace orvan::test
{
inline namespace texture2d_pixel_access_tests
{
// Gives each test one texture that has no pixels until the test calls InitTexture or MakeRgba.
// Other textures made inside a test are deleted by that test.
class Texture2DPixelAccess : public testing::Test
{
protected:
    Texture2DPixelAccess()
    {
        EnsureObjectSystemStarted();
        // Some messages are logged once and then remembered in a global record; entries from an
        // earlier test could suppress a message expected here.
        ClearLogMessageOnceRecord();
        m_Texture = CreateObject<Texture2D>();
    }
    ~Texture2DPixelAccess() override { DeleteObject(m_Texture); }

    // A single-mip RGBA32 texture whose texel i holds bytes (i, 2i, 3i, 255) unless filled otherwise.
    void MakeRgba(int32_t width, int32_t height)
    {
        // A failed assertion returns from this helper, not from the test that called it.
        ASSERT_TRUE(m_Texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1));
        uint8_t* pixels = m_Texture->GetTexData()->pixels.data();
        for (int32_t i = 0; i < width * height; ++i)
        {
            pixels[i * 4] = uint8_t(i);
            pixels[i * 4 + 1] = uint8_t(2 * i);
            pixels[i * 4 + 2] = uint8_t(3 * i);
            pixels[i * 4 + 3] = 255;
        }
    }
    // The index is not checked. Tests pass Texel(n + 1) as the end of a range, so Texel(3) to
    // Texel(4) covers the four bytes of texel 3.
    const uint8_t* Texel(int32_t index) const { return m_Texture->GetTexData()->pixels.data() + index * 4; }
    // Returns a copy, so a snapshot taken before some calls can be compared with the pixels after
    // them. The length comes from imageSize, not from the size of the pixel container.
    std::vector<uint8_t> Bytes() const
    {
        const TexturePixelStore* data = m_Texture->GetTexData();
        return std::vector<uint8_t>(data->pixels.begin(), data->pixels.begin() + ptrdiff_t(data->imageSize));
    }

    Texture2D* m_Texture = nullptr;
};

TEST_F(Texture2DPixelAccess, BilinearSamplesHaveNoHalfTexelOffsetAndWrapPerAxis)
{
    // A row of four texels with red 0, 0.2, 0.4, 0.6 (as bytes 0, 51, 102, 153).
    MakeRgba(4, 1);
    uint8_t* pixels = m_Texture->GetTexData()->pixels.data();
    for (int i = 0; i < 4; ++i)
        pixels[i * 4] = uint8_t(51 * i);
    struct Case
    {
        int32_t wrap;
        float u;
        float red;
    };
    // The sample position is u times the width, and wrap mode 0 repeats while 1 clamps. For u =
    // 0.875, x = 3.5, so the result is half of texel 3 (0.6) and half of the wrapped texel 0, or
    // 0.3. The 0.125 case shows the missing half-texel offset: x = 0.5 gives 0.1, whereas
    // subtracting half a texel would land on texel 0 and give 0.
    const Case cases[] = {
        {0, 1.0f, 0.0f},           // x = 4 wraps to texel 0 with weight 1
        {1, 1.0f, 0.6f},           // clamped, both taps are texel 3
        {0, 0.0f, 0.0f},           // texel 0 exactly
        {1, 0.125f, 0.1f},         // halfway between texels 0 and 1
        {0, 0.875f, 0.3f},         // halfway between texel 3 and the wrapped texel 0
        {1, -1.0f, 0.0f},          // far left, clamped
    };
    for (const Case& c : cases)
    {
        m_Texture->SetWrapMode(c.wrap);
        const ColorRGBAf colour = m_Texture->GetPixelBilinear(0, c.u, 0.0f);
        EXPECT_NEAR(colour.r, c.red, 1e-6f) << "wrap " << c.wrap << " u " << c.u;
        // All texels have alpha 255, so an exact 1 also shows that the tap weights add up to one.
        EXPECT_EQ(colour.a, 1.0f);
    }
}

TEST_F(Texture2DPixelAccess, SetPixelWrapsOrClampsAndConvertsChannels)
{
    MakeRgba(4, 2);
    m_Texture->SetWrapMode(0);
    const int32_t before = m_Texture->GetUpdateCount();
    // With repeat, x = -1 becomes column 3 of row 0, which is texel 3. Channels are clamped to
    // 0..1 and rounded: 0.5 * 255 = 127.5 is stored as 128, 1.2 as 255 and -3 as 0.
    m_Texture->SetPixel(0, -1, 0, ColorRGBAf(0.5f, 1.2f, -3.0f, 1.0f));
    EXPECT_EQ(std::vector<uint8_t>(Texel(3), Texel(4)), (std::vector<uint8_t>{128, 255, 0, 255}));
    // The write must raise the update count, which is how a change to the pixels can be noticed.
    EXPECT_GT(m_Texture->GetUpdateCount(), before);
    m_Texture->SetWrapMode(1);
    // Both coordinates are outside the 4 x 2 texture; clamping gives column 0 of row 1, so index 1
    // * 4 + 0 = 4.
    m_Texture->SetPixel(0, -1, 5, ColorRGBAf(1.0f, 1.0f, 1.0f, 0.0f));
    // Clamped to (0, 1).
    EXPECT_EQ(std::vector<uint8_t>(Texel(4), Texel(5)), (std::vector<uint8_t>{255, 255, 255, 0}));
}

TEST_F(Texture2DPixelAccess, SetPixelsWritesRowsUpwardsAndRefusesWithoutWriting)
{
    MakeRgba(4, 4);
    const std::vector<ColorRGBAf> colours = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1), ColorRGBAf(1, 1, 1, 1)};
    {
        LogCapture log;
        // The rectangle starts at (2, 1) and is 2 x 2, so it covers texels 1 * 4 + 2 = 6 and 7,
        // then 10 and 11.
        ASSERT_TRUE(m_Texture->SetPixels(2, 1, 2, 2, 4, colours.data(), 0, 0));
        EXPECT_EQ(log.Count(), 0u);
    }
    // Row 1 holds the first two colours, row 2 the next two.
    EXPECT_EQ(std::vector<uint8_t>(Texel(6), Texel(8)), (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(Texel(10), Texel(12)), (std::vector<uint8_t>{0, 0, 255, 255, 255, 255, 255, 255}));

    // Taken after the valid write, so the comparison at the end shows that none of the refused or
    // empty calls changed a byte.
    const std::vector<uint8_t> written = Bytes();
    struct Case
    {
        int32_t x, y, w, h;
        int64_t count;
        int32_t mip, image;
        const char* message;
    };
    // Each row breaks one rule. The third bounds case puts x at the largest 32-bit integer, where
    // x + w would overflow, so the check must not be fooled by a sum that wraps to a negative
    // number.
    const Case cases[] = {
        {0, 0, 2, 2, 3, 0, 0, "Array size must be at least width*height"},
        {3, 0, 2, 1, 4, 0, 0, "Texture rectangle is out of bounds"},
        {0, -1, 1, 1, 4, 0, 0, "Texture rectangle is out of bounds"},
        {2147483647, 0, 1, 1, 4, 0, 0, "Texture rectangle is out of bounds"},
        {0, 0, -1, 1, 4, 0, 0, "Width and height must be positive"},
        {0, 0, 1, 1, 4, 1, 0, "Invalid mip level"},
        {0, 0, 1, 1, 4, 0, 1, "SetPixels called on an undefined image (valid values are 0 - 0"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(m_Texture->SetPixels(c.x, c.y, c.w, c.h, c.count, colours.data(), c.mip, c.image));
        // Comparing the whole list demands exactly one message per refused call, not merely that
        // the expected one is among them.
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
    }
    LogCapture quiet;
    // An empty rectangle succeeds before anything else is looked at: the null colours, mip 7 and
    // image 9 would otherwise be errors.
    EXPECT_TRUE(m_Texture->SetPixels(0, 0, 0, 5, 0, nullptr, 7, 9));
    EXPECT_EQ(quiet.Count(), 0u);
    EXPECT_EQ(Bytes(), written);
}

TEST_F(Texture2DPixelAccess, ReadsComeOutRowByRowAndTheLastFailingBoundWins)
{
    MakeRgba(4, 4);
    // Prefilled with a colour that no texel of this texture has, so an entry the read left
    // untouched fails the comparison.
    std::vector<ColorRGBA32> colours(4, ColorRGBA32(9, 9, 9, 9));
    ASSERT_TRUE(m_Texture->GetPixels32Rect(1, 2, 2, 2, 0, colours.data(), 0));
    for (int i = 0; i < 4; ++i)
    {
        // Maps the output index back to the texel: the output is row by row, starting at column 1
        // of row 2. For i = 0 to 3 this gives texels 9, 10, 13 and 14.
        const int texel = (2 + i / 2) * 4 + 1 + i % 2;
        EXPECT_EQ(colours[size_t(i)], ColorRGBA32(uint8_t(texel), uint8_t(2 * texel), uint8_t(3 * texel), 255)) << i;
    }
    std::vector<ColorRGBAf> floats(1);
    ASSERT_TRUE(m_Texture->GetPixels(3, 3, 1, 1, 0, floats.data(), 0));
    EXPECT_EQ(floats[0], ColorRGBAf(15 / 255.0f, 30 / 255.0f, 45 / 255.0f, 1.0f));

    struct Case
    {
        int32_t x, y, w, h, mip, image;
        const char* message;
    };
    // Where two bounds fail, the later check supplies the text. In the first case x = -1 is below
    // 0, but the right edge, -1 + 6 = 5 > 4, is reported. In the fourth, the negative x gives way
    // to the top edge, 3 + 2 = 5 > 4.
    const Case cases[] = {
        {-1, 0, 6, 1, 0, 0, "Texture rectangle is out of bounds (-1 + 6 > 4)"},
        {-1, 0, 1, 1, 0, 0, "Texture rectangle is out of bounds (-1 < 0)"},
        {0, -2, 1, 1, 0, 0, "Texture rectangle is out of bounds (-2 < 0)"},
        {-1, 3, 1, 2, 0, 0, "Texture rectangle is out of bounds (3 + 2 > 4)"},
        {0, 0, 1, -1, 0, 0, "Width and height must be positive"},
        {0, 0, 1, 1, -1, 0, "Invalid mip level"},
        {0, 0, 1, 1, 0, 6, "GetPixels called on an undefined image (valid values are 0 - 0"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(m_Texture->GetPixels32Rect(c.x, c.y, c.w, c.h, c.mip, colours.data(), c.image));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
    }
    LogCapture quiet;
    EXPECT_TRUE(m_Texture->GetPixels(0, 0, 0, 1, 0, floats.data(), 0));
    EXPECT_EQ(quiet.Count(), 0u);
}

TEST_F(Texture2DPixelAccess, BlockCompressedRegionsMatchTheWholeDecodedMip)
{
    // 8 x 8 ETC2 RGBA8 (16-byte blocks) of random bytes: every block decodes differently.
    ASSERT_TRUE(m_Texture->InitTexture(8, 8, kTexFormatETC2_RGBA8, 0, 1));
    TexturePixelStore* data = m_Texture->GetTexData();
    // The fixed seed gives the same blocks on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (size_t i = 0; i < size_t(data->imageSize); ++i)
        data->pixels[i] = uint8_t(random());
    // The reference comes from decoding the whole mip directly, without the texture's own region
    // reader.
    std::vector<ColorRGBA32> whole(64);
    ASSERT_TRUE(DecompressTextureInSoftware(kTexFormatETC2_RGBA8, kTexFormatRGBA32, 8, 8, data->pixels.data(), size_t(data->imageSize), 8, 8,
        whole.data()));
    // A rectangle across four blocks, away from the block edges.
    std::vector<ColorRGBA32> part(3 * 5);
    // Columns 3 to 5 and rows 2 to 6 cross the 4-texel block edges in both directions.
    ASSERT_TRUE(m_Texture->GetPixels32Rect(3, 2, 3, 5, 0, part.data(), 0));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(part[size_t(y * 3 + x)], whole[size_t((2 + y) * 8 + 3 + x)]) << x << ", " << y;
    // The sampler decodes the blocks of its four taps.
    const ColorRGBAf sampled = m_Texture->GetPixelBilinear(0, 5.0f / 8.0f, 6.0f / 8.0f);
    EXPECT_NEAR(sampled.g, whole[6 * 8 + 5].g() / 255.0f, 1e-6f);
}

TEST_F(Texture2DPixelAccess, AstcRegionsAreReadByWholeBlocksOfTheFormatsOwnSize)
{
    // 12 x 12 in 6 x 6 blocks, a gradient so that every texel differs.
    std::vector<uint8_t> rgba(12 * 12 * 4);
    for (size_t i = 0; i < 144; ++i)
    {
        // Red grows by 20 per column and green by 20 per row, so the largest value, 20 * 11 = 220,
        // still fits in a byte.
        rgba[i * 4] = uint8_t(20 * (i % 12));
        rgba[i * 4 + 1] = uint8_t(20 * (i / 12));
        rgba[i * 4 + 2] = 128;
        rgba[i * 4 + 3] = 255;
    }
    const std::vector<uint8_t> blocks = CompressAstc(rgba, 12, 12, 6);
    // 12 / 6 = 2 blocks along each side gives four blocks, and an ASTC block takes 16 bytes
    // whatever its footprint.
    ASSERT_EQ(blocks.size(), 4u * 16u);
    ASSERT_TRUE(m_Texture->InitTexture(12, 12, kTexFormatASTC_RGBA_6x6, 0, 1));
    TexturePixelStore* data = m_Texture->GetTexData();
    std::memcpy(data->pixels.data(), blocks.data(), blocks.size());
    std::vector<ColorRGBA32> whole(144);
    ASSERT_TRUE(m_Texture->GetPixels32Rect(0, 0, 12, 12, 0, whole.data(), 0));
    // Rows 4-8 and columns 5-8 cross both block edges.
    std::vector<ColorRGBA32> part(4 * 5);
    // With 6 x 6 blocks the edge lies between texels 5 and 6, so a reader that assumed 4 x 4
    // blocks would pick the wrong data here.
    ASSERT_TRUE(m_Texture->GetPixels32Rect(5, 4, 4, 5, 0, part.data(), 0));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(part[size_t(y * 4 + x)], whole[size_t((4 + y) * 12 + 5 + x)]) << x << ", " << y;
    // The comparisons above set the reader against itself; this one ties it to the source image.
    // The last row has green 220, and the tolerance of 12 allows for lossy compression.
    EXPECT_NEAR(whole[12 * 11 + 11].g(), 220, 12);
}

TEST_F(Texture2DPixelAccess, CrunchedEtcIsUnpackedBeforeItsBlocksAreRead)
{
    const std::vector<uint8_t> block = {0x12, 0x34, 0x56, 0x02, 0xF0, 0x0F, 0xA5, 0x5A};
    std::vector<ColorRGBA32> reference(16);
    // The same block is decoded as plain ETC to obtain the texels expected from the packed
    // texture.
    ASSERT_TRUE(DecompressTextureInSoftware(kTexFormatETC_RGB4, kTexFormatRGBA32, 4, 4, block.data(), block.size(), 4, 4, reference.data()));
    crunch::TextureInfo info;
    info.width = info.height = 4;
    info.levels = info.faces = 1;
    info.format = crunch::kFormatETC1;
    info.userData[0] = 1;
    const std::vector<uint8_t> crunched = crunch::WriteContainer(info, {{block}});
    ASSERT_TRUE(m_Texture->InitTexture(4, 4, kTexFormatETC_RGB4Crunched, 0, 1));
    TexturePixelStore* data = m_Texture->GetTexData();
    // The packed container replaces the storage that InitTexture set up. Its length differs from a
    // fixed block size, so imageSize has to be updated along with the pixels.
    data->pixels.assign(crunched.data(), crunched.data() + crunched.size());
    data->imageSize = crunched.size();

    std::vector<ColorRGBA32> part(4);
    LogCapture log;
    ASSERT_TRUE(m_Texture->GetPixels32Rect(1, 2, 2, 2, 0, part.data(), 0));
    // The 2 x 2 rectangle at (1, 2) in a row width of 4 starts at 2 * 4 + 1 = 9 and continues one
    // row up at 13.
    EXPECT_EQ(part, (std::vector<ColorRGBA32>{reference[9], reference[10], reference[13], reference[14]}));
    EXPECT_NEAR(m_Texture->GetPixelBilinear(0, 0.0f, 0.0f).r, reference[0].r() / 255.0f, 1e-6f);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(Texture2DPixelAccess, FormatsTheReadersCannotDecodeSaySo)
{
    struct Case
    {
        int32_t format;
        int32_t x, w;
        const char* rectMessage;
        // Null means that the sampler is not tried for that format.
        const char* sampleMessage;
    };
    const char* crunchLike = "Cannot access pixel data of compressed texture formats which cannot be partially decompressed (such as Crunch).";
    const char* unsupported =
        "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one of supported compressed formats.";
    // The rectangle read is a 4 x 4 area at the origin, aligned to whole DXT1 blocks, so the
    // refusal is about the format and not about the alignment. The two readers word their refusals
    // differently for the compressed formats.
    const Case cases[] = {
        {kTexFormatDXT1, 0, 4, crunchLike, unsupported},
        // PVRTC only as a whole mip.
        {kTexFormatPVRTC_RGBA4, 0, 4, crunchLike, unsupported},
        {kTexFormatBGR24, 0, 4, unsupported, nullptr},
    };
    for (const Case& c : cases)
    {
        Texture2D* texture = CreateObject<Texture2D>();
        ASSERT_TRUE(texture->InitTexture(16, 16, c.format, 0, 1));
        std::vector<ColorRGBA32> colours(64);
        {
            LogCapture log;
            EXPECT_FALSE(texture->GetPixels32Rect(c.x, 0, c.w, 4, 0, colours.data(), 0));
            EXPECT_EQ(log.Messages(), std::vector<std::string>{c.rectMessage}) << c.format;
        }
        if (c.sampleMessage != nullptr)
        {
            LogCapture log;
            // A sample that can't be taken returns opaque white in addition to logging.
            EXPECT_EQ(texture->GetPixelBilinear(0, 0.5f, 0.5f), ColorRGBAf(1, 1, 1, 1));
            EXPECT_EQ(log.Messages(), std::vector<std::string>{c.sampleMessage}) << c.format;
        }
        DeleteObject(texture);
    }
    // A whole PVRTC mip is decoded.
    Texture2D* pvrtc = CreateObject<Texture2D>();
    ASSERT_TRUE(pvrtc->InitTexture(16, 16, kTexFormatPVRTC_RGBA4, 0, 1));
    std::vector<ColorRGBA32> all(256);
    LogCapture quiet;
    // The same format and size were refused above for a 4 x 4 part. The pixel values are not
    // compared, just that the read succeeds without a message.
    EXPECT_TRUE(pvrtc->GetPixels32Rect(0, 0, 16, 16, 0, all.data(), 0));
    EXPECT_EQ(quiet.Count(), 0u);
    DeleteObject(pvrtc);
}

TEST_F(Texture2DPixelAccess, WholeMipEightBitWritesTakeOnlyTheirFormatsAndExactCounts)
{
    MakeRgba(2, 2);
    const std::vector<ColorRGBA32> colours = {ColorRGBA32(1, 2, 3, 4), ColorRGBA32(5, 6, 7, 8), ColorRGBA32(9, 10, 11, 12), ColorRGBA32(13, 14, 15, 16)};
    {
        LogCapture log;
        // A 2 x 2 mip needs four colours, so three are refused; the count has to match the mip
        // exactly.
        m_Texture->SetPixels32(0, colours.data(), 3);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"SetPixels32 called with invalid number of pixels in the array"});
    }
    m_Texture->SetPixels32(0, colours.data(), 4);
    EXPECT_EQ(Bytes(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));

    // RGB565 separates the two directions: the 8-bit write refuses it, while the rectangle read
    // below accepts it.
    Texture2D* rgb565 = CreateObject<Texture2D>();
    ASSERT_TRUE(rgb565->InitTexture(2, 2, kTexFormatRGB565, 0, 1));
    {
        LogCapture log;
        rgb565->SetPixels32(0, colours.data(), 4);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{
            "SetPixels32 can only be called on a RGBA32, BGRA32, ARGB32, RGB24, BGR24 or Alpha8 texture but is being called on TextureFormat(7)"});
    }
    // 0xFFFF reads as white.
    std::memset(rgb565->GetTexData()->pixels.data(), 0xFF, 8);
    // The 8 bytes just set cover all four texels at two bytes each. Full 5-bit and 6-bit channels
    // must expand to 255, and alpha, which the format lacks, reads as 255.
    std::vector<ColorRGBA32> read(4);
    ASSERT_TRUE(rgb565->GetPixels32Rect(0, 0, 2, 2, 0, read.data(), 0));
    EXPECT_EQ(read[3], ColorRGBA32(255, 255, 255, 255));
    DeleteObject(rgb565);
}

TEST_F(Texture2DPixelAccess, TexturesWithoutReadablePixelsSayWhyOncePerTexture)
{
    m_Texture->SetName("Sky");
    struct Case
    {
        bool readable;
        const char* message;
    };
    // The texture has not been given pixels yet in either case; the stored readable flag decides
    // which reason is reported.
    const Case cases[] = {
        {true, "Texture 'Sky' has no data"},
        {false, "Texture 'Sky' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable in the Texture Import Settings."},
    };
    for (const Case& c : cases)
    {
        // Clearing the record for each case keeps its result independent of what was logged
        // before.
        ClearLogMessageOnceRecord();
        m_Texture->SetStoredReadable(c.readable);
        LogCapture log;
        EXPECT_EQ(m_Texture->GetPixelBilinear(0, 0.0f, 0.0f), ColorRGBAf(1, 1, 1, 1));
        // This call fails for the same reason as the sample above, yet the list holds one message:
        // the read and the write share the once-per-texture record.
        m_Texture->SetPixel(0, 0, 0, ColorRGBAf(0, 0, 0, 0));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
    }
    // A bad image index is an error of its own, with the message's missing parenthesis.
    MakeRgba(2, 2);
    LogCapture log;
    // The texture now has pixels, so the calls get as far as the image index. Both an index that
    // is too high and a negative one are refused, and each call logs under its own name.
    EXPECT_EQ(m_Texture->GetPixelBilinear(3, 0.0f, 0.0f), ColorRGBAf(1, 1, 1, 1));
    m_Texture->SetPixel(-1, 0, 0, ColorRGBAf(0, 0, 0, 0));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"GetPixelBilinear called on an undefined image (valid values are 0 - 0",
                                  "SetPixel called on an undefined image (valid values are 0 - 0"}));
}
}
}
