// Compressed textures decoded on the CPU look the same as Mesa's own sampling of the blocks. A
// process of its own, as every device test here: one Mesa context per process.
#include <cstdint>
#include <random>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"

namespace
{
using Pixels = std::vector<std::array<uint8_t, 4>>;

void SetBits(uint64_t& word, int high, int low, uint64_t value)
{
    const uint64_t mask = ((uint64_t{1} << (high - low + 1)) - 1) << low;
    word = (word & ~mask) | ((value << low) & mask);
}

// A random colour block forced into one of the five modes (0 individual, 1 differential, 2 T, 3 H,
// 4 planar) by the base colours and deltas that select it.
uint64_t ColorBlock(std::mt19937_64& random, int mode)
{
    uint64_t word = random();
    SetBits(word, 33, 33, mode == 0 ? 0 : 1);
    if (mode == 0)
        return word;
    const int overflowing = mode - 2; // 0 red, 1 green, 2 blue; below 0 none
    const int channelHigh[3] = {63, 55, 47};
    for (int c = 0; c < 3; ++c)
    {
        if (c < overflowing || overflowing < 0)
            SetBits(word, channelHigh[c], channelHigh[c] - 4, 16); // any delta stays in range
        else if (c == overflowing)
        {
            SetBits(word, channelHigh[c], channelHigh[c] - 4, 31);
            SetBits(word, channelHigh[c] - 5, channelHigh[c] - 7, 1 + random() % 3); // 32 to 34
        }
    }
    return word;
}

void AppendBigEndian(std::vector<uint8_t>& out, uint64_t word)
{
    for (int shift = 56; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(word >> shift));
}

// 4x2 blocks for a 16x8 texture: every colour mode, most of them twice.
std::vector<uint8_t> Blocks(GraphicsFormat format, uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::vector<uint8_t> data;
    const int modes[8] = {0, 1, 2, 3, 4, 2, 3, 4};
    for (int mode : modes)
    {
        if (format == kFormatRGBA_ETC2_UNorm)
            AppendBigEndian(data, random()); // the alpha values
        AppendBigEndian(data, ColorBlock(random, mode));
    }
    return data;
}

class DecodedOnMesa : public GlesDeviceOnMesa
{
protected:
    Pixels DrawTexture(TextureID texture, GraphicsFormat format, const std::vector<uint8_t>& data)
    {
        LoadPointSampledTexture(texture, format, 16, 8, data);

        m_Device->StartFrame();
        m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), 1.0f, 0);
        m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
        m_Device->PrepareDraw();
        m_Blit.Draw(*m_Device, texture);
        m_Device->FinishFrame();
        m_Device->PresentBackBuffer();
        m_Device->ReleaseTexture(texture);

        Pixels pixels;
        const auto frames = m_Observer->Frames();
        if (frames.empty())
            return pixels;
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 16; ++x)
                pixels.push_back(frames.back().PixelAt(x, y));
        return pixels;
    }

    GlesBlitProgram m_Blit;
};
}

TEST_F(DecodedOnMesa, CpuDecodedBlocksMatchTheGpusOwnSampling)
{
    ASSERT_TRUE(m_Blit.Create(*m_Device, true, false));
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsFormat formats[] = {kFormatRGB_ETC2_UNorm, kFormatRGBA_ETC2_Punchthrough_UNorm, kFormatRGBA_ETC2_UNorm};
    uint64_t seed = 41;
    for (GraphicsFormat format : formats)
    {
        for (int round = 0; round < 3; ++round, ++seed)
        {
            const std::vector<uint8_t> data = Blocks(format, seed);
            ASSERT_EQ(FindSupportedFallbackFormat(caps, format, kUsageSample), format) << "Mesa samples the format itself";
            const Pixels gpu = DrawTexture(11, format, data);

            const uint32_t saved = caps.formatUsage[format];
            caps.formatUsage[format] = 0;
            orvan::test::LogCapture log;
            const Pixels cpu = DrawTexture(12, format, data);
            caps.formatUsage[format] = saved;
            EXPECT_EQ(log.Count(), 0u);
            EXPECT_NE(log.ConsoleText().find("decompressing texture"), std::string::npos);

            ASSERT_EQ(gpu.size(), 128u);
            ASSERT_EQ(cpu.size(), 128u);
            for (size_t i = 0; i < gpu.size(); ++i)
                EXPECT_EQ(cpu[i], gpu[i]) << "format " << format << " seed " << seed << " pixel " << i % 16 << ", " << i / 16;
        }
    }
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    m_Blit.Destroy(*m_Device);
}

TEST_F(DecodedOnMesa, PvrtcDecodedOnTheCpuUploadsAsRgba32ByteForByte)
{
    // 16x8 at 4 bits per pixel: 4 x 2 blocks, each with its own opaque colours and modulation.
    std::vector<uint8_t> blocks;
    for (uint32_t address = 0; address < 8; ++address)
    {
        const uint32_t modulation = 0x1B1B1B1Bu * (address + 1);
        const uint32_t colorA = 0x8000u | ((3 * address + 1) << 10) | ((31 - 2 * address) << 5) | (address << 1);
        const uint32_t colorB = 0x8000u | ((20 + address) << 10) | ((address * 4) << 5) | (31 - address);
        for (uint32_t word : {modulation, colorA | (colorB << 16)})
            for (int shift = 0; shift < 32; shift += 8)
                blocks.push_back(static_cast<uint8_t>(word >> shift));
    }
    std::vector<uint8_t> decoded(16 * 8 * 4, 0);
    ASSERT_TRUE(DecompressTextureInSoftware(kTexFormatPVRTC_RGB4, kTexFormatRGBA32, 16, 8, blocks.data(), blocks.size(), 16, 8, decoded.data()));
    // Texel (2, 2) is block (0, 0)'s centre with index 1 (weight 3): colour A (8, 255, 0) three
    // eighths of the way to colour B (165, 0, 255).
    EXPECT_EQ(std::vector<uint8_t>(decoded.begin() + 136, decoded.begin() + 140), (std::vector<uint8_t>{66, 159, 95, 255}));

    ASSERT_TRUE(m_Blit.Create(*m_Device, true, false));
    const Pixels shown = DrawTexture(13, kFormatRGBA8_UNorm, decoded);
    ASSERT_EQ(shown.size(), 128u);
    // The frame's rows run bottom-up: texture row 0 is the display's last row.
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 16; ++x)
        {
            const uint8_t* texel = &decoded[static_cast<size_t>(((7 - y) * 16 + x) * 4)];
            EXPECT_EQ(shown[static_cast<size_t>(y * 16 + x)], (std::array<uint8_t, 4>{texel[0], texel[1], texel[2], texel[3]})) << x << ", " << y;
        }
    m_Blit.Destroy(*m_Device);
}
