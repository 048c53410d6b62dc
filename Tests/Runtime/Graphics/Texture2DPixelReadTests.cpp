// Whole mips read back as 8-bit colours: straight from uncompressed pixels, decoded from
// compressed ones, and the refusals with their texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/GfxDevice/MipChainLayout.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace orvan::test
{
inline namespace texture2d_pixel_read_tests
{
// Each test gets a fresh texture, made once the object system is running and deleted afterwards.
class Texture2DPixelReads : public testing::Test
{
protected:
    Texture2DPixelReads()
    {
        EnsureObjectSystemStarted();
        m_Texture = CreateObject<Texture2D>();
    }
    ~Texture2DPixelReads() override { DeleteObject(m_Texture); }

    // Bytes of mip `mip` of image 0.
    uint8_t* MipBytes(int32_t mip)
    {
        TexturePixelStore* data = m_Texture->GetTexData();
        // The offset depends on the current size and format, so the pointer holds only until the
        // pixels are released or made anew. For 4 x 2 RGB24, mip 1 starts after 8 * 3 = 24 bytes.
        return data->pixels.data() + ComputeMipChainOffset(data->width, data->height, data->format, mip);
    }

    Texture2D* m_Texture = nullptr;
};

bool SameColour(const ColorRGBA32& c, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return c.r() == r && c.g() == g && c.b() == b && c.a() == a;
}

TEST_F(Texture2DPixelReads, UncompressedMipsComeBackAsRgbaWithAlphaLast)
{
    ASSERT_TRUE(m_Texture->InitTexture(4, 2, kTexFormatRGB24, Texture2D::kMipChain));
    for (int i = 0; i < 8; ++i)
    {
        MipBytes(0)[i * 3] = uint8_t(i);
        MipBytes(0)[i * 3 + 1] = uint8_t(10 + i);
        MipBytes(0)[i * 3 + 2] = uint8_t(20 + i);
    }
    // Mip 1 is 2 x 1. Its second texel is left unset, so the check further down reads the first
    // alone.
    MipBytes(1)[0] = 7;
    MipBytes(1)[1] = 8;
    MipBytes(1)[2] = 9;
    std::vector<ColorRGBA32> colours(8);
    ASSERT_TRUE(m_Texture->GetPixels32(0, colours.data(), 8));
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(SameColour(colours[i], uint8_t(i), uint8_t(10 + i), uint8_t(20 + i), 255)) << i;
    // Two colours are exactly enough for 2 x 1; the larger buffer is simply reused.
    ASSERT_TRUE(m_Texture->GetPixels32(1, colours.data(), 2));
    EXPECT_TRUE(SameColour(colours[0], 7, 8, 9, 255));
}

TEST_F(Texture2DPixelReads, ACompressedMipIsDecodedAtTheFormatsMinimumSize)
{
    // 8 x 8 ETC with mips 8, 4, 2, 1; every block the same reddish colour.
    ASSERT_TRUE(m_Texture->InitTexture(8, 8, kTexFormatETC_RGB4, Texture2D::kMipChain));
    TexturePixelStore* data = m_Texture->GetTexData();
    const uint8_t block[8] = {0xF8, 0x00, 0x00, 0x02, 0, 0, 0, 0};
    // The chain is 4 blocks for 8 x 8 and one block for each smaller mip, 7 * 8 = 56 bytes.
    // Filling it whole means that whichever mip is read decodes to the same texels.
    for (size_t i = 0; i + 8 <= size_t(data->imageSize); i += 8)
        std::memcpy(data->pixels.data() + i, block, 8);
    std::vector<ColorRGBA32> expected(16);
    // The expected texels come from the decoder itself, so this compares the mip read with a
    // direct decode. The check on red rules out both being black.
    ASSERT_TRUE(DecompressTextureInSoftware(kTexFormatETC_RGB4, kTexFormatRGBA32, 4, 4, block, 8, 4, 4, expected.data()));
    ASSERT_EQ(expected[0].r(), 255);
    std::vector<ColorRGBA32> colours(16);
    {
        // The 2 x 2 mip is read as a whole 4 x 4 block.
        LogCapture log;
        // Four colours would hold the mip's own 2 x 2 texels, but the decoder writes 16, so the
        // count is refused before anything is decoded into the buffer.
        EXPECT_FALSE(m_Texture->GetPixels32(2, colours.data(), 4));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"GetPixels32 failed: insufficent pixel buffer size (4), must be at least 4 x 4"});
    }
    ASSERT_TRUE(m_Texture->GetPixels32(2, colours.data(), 16));
    for (size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(colours[i].rgba, expected[i].rgba) << i;
}

TEST_F(Texture2DPixelReads, RefusalsSayWhyAndWriteNothing)
{
    ASSERT_TRUE(m_Texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
    // A recognisable colour in the buffer shows later whether a refused read wrote to it.
    std::vector<ColorRGBA32> colours(16, ColorRGBA32(1, 2, 3, 4));
    struct Case
    {
        int32_t mip;
        int32_t count;
        const char* message;
    };
    // The counts sit at the limits: 15 is one short of 4 * 4, and mip 1 is the first past a
    // single-level chain.
    const Case cases[] = {
        {0, 15, "GetPixels32 failed: insufficent pixel buffer size (15), must be at least 4 x 4"},
        {1, 16, "Invalid mip level"},
        {-1, 16, "Invalid mip level"},
    };
    for (const Case& c : cases)
    {
        // A capture per case keeps one refusal's message out of the next comparison.
        LogCapture log;
        EXPECT_FALSE(m_Texture->GetPixels32(c.mip, colours.data(), c.count));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
    }
    EXPECT_TRUE(SameColour(colours[0], 1, 2, 3, 4));
    // Without CPU pixels there is nothing to read, and nothing to say.
    m_Texture->ReleaseTexData();
    LogCapture quiet;
    EXPECT_FALSE(m_Texture->GetPixels32(0, colours.data(), 16));
    EXPECT_EQ(quiet.Count(), 0u);
}
}
}
