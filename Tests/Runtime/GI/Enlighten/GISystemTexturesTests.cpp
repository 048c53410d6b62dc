/*
 * Checks BuildSystemTexture by building a texture of each kind and reading its properties back. A
 * recording device stands in as the graphics device, so uploads need no real one. A table covers
 * the known kinds, and separate tests cover the irradiance fallback, an unknown kind, the initial
 * pixels and the size limit. The tests delete the textures they receive.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GI/Enlighten/GISystemTextures.h"
#include "Runtime/GI/Enlighten/RealtimeGIModule.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/GI/Enlighten/GIFormatScope.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
class GISystemTexturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
    }
    void TearDown() override { SetGfxDeviceInstance(previous); }

    orvan::test::GIFormatScope formats;
    orvan::test::RecordingGfxDevice device;
    GfxDevice* previous = nullptr;
};

TEST_F(GISystemTexturesTest, EveryKindHasItsNameFormatLightmapFormatColourFlagAndFilter)
{
    struct Case
    {
        int32_t type;
        const char* suffix;
        int32_t format;
        int32_t lightmapFormat;
        int32_t colourSpace;
        int32_t filter;
        int32_t options;
    };
    // Type 8 is left out because it is the unknown kind tested further down. Kinds 3 to 6 expect
    // filter mode 1 and the rest 0, and the two kinds with creation flags are 5 and 6.
    const Case cases[] = {
        {0, " Charting", 4, 0, 1, 0, 0},
        {1, " Albedo", 4, 0, 1, 0, 0},
        {2, " Emissive fp16", 17, 0, 0, 0, 0},
        {3, " Irradiance RGB9e5", 22, 0, 0, 1, 0},
        {4, " Realtime Directionality", 4, 0, 0, 1, 0},
        {5, " Baked", 4, 2, 1, 1, 32},
        {6, " Baked Dir", 4, 0, 1, 1, 32},
        {7, " Input Workspace", 4, 0, 1, 0, 0},
        {9, " Baked Albedo", 5, 0, 1, 0, 0},
        {10, " Baked Emissive fp16", 17, 0, 0, 0, 0},
        {11, " Baked Charting", 4, 0, 1, 0, 0},
        {12, " Baked Texel Validity", 4, 0, 1, 0, 0},
        {13, " Baked UV Overlap", 4, 0, 1, 0, 0},
        {14, " Baked Lightmap Culling", 4, 0, 1, 0, 0},
    };
    orvan::test::LogCapture log;
    for (const Case& c : cases)
    {
        // Adds the type number to a failure message, since the checks below are shared by all the
        // rows.
        SCOPED_TRACE(c.type);
        Texture2D* texture = BuildSystemTexture(16, 8, c.type);
        ASSERT_NE(texture, nullptr);
        // The name joins the size and the kind's suffix, so type 1 gives "Orvan GI (16x8) Albedo".
        // Unequal sides would expose swapped width and height.
        EXPECT_EQ(std::string(texture->GetName()), std::string("Orvan GI (16x8)") + c.suffix);
        EXPECT_EQ(texture->GetTextureFormat(), c.format);
        EXPECT_EQ(texture->GetUsageMode(), c.lightmapFormat);
        EXPECT_EQ(texture->GetStoredColorSpace(), c.colourSpace);
        EXPECT_EQ(texture->GetSettings().m_FilterMode, c.filter);
        EXPECT_EQ(texture->GetSettings().m_WrapU, 1);
        EXPECT_EQ(texture->GetSettings().m_WrapV, 1);
        EXPECT_EQ(texture->GetCreationFlags(), c.options);
        EXPECT_EQ(texture->GetDataWidth(), 16);
        EXPECT_EQ(texture->GetDataHeight(), 8);
        EXPECT_TRUE(texture->IsUploaded());
        DeleteObject(texture);
    }
    // Captured across the whole loop: a known kind must not set off the message for an unhandled
    // one.
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
}

TEST_F(GISystemTexturesTest, IrradianceFallsBackToRGBMWithoutRGB9e5Sampling)
{
    // Sampling is switched off before the build, since the choice of format is made there.
    // Compared with the table's row for irradiance, the suffix changes, the format goes from 22 to
    // 4 and the usage mode from 0 to 9.
    orvan::test::GIFormatScope::SetRGB9e5Sampling(false);
    Texture2D* texture = BuildSystemTexture(64, 64, kGITextureIrradiance);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(std::string(texture->GetName()), "Orvan GI (64x64) Irradiance RGBM");
    EXPECT_EQ(texture->GetTextureFormat(), 4);
    EXPECT_EQ(texture->GetUsageMode(), 9);
    DeleteObject(texture);
}

TEST_F(GISystemTexturesTest, AnUnknownKindIsReportedAndMadeLikeChartingWithoutASuffix)
{
    orvan::test::LogCapture log;
    // An unhandled number is not fatal: one message is logged and a usable texture still comes
    // back, with format 4 and filter mode 0 as in the charting row.
    Texture2D* texture = BuildSystemTexture(8, 8, 8);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Explicitly handle all the GI texture types in BuildSystemTexture."});
    EXPECT_EQ(std::string(texture->GetName()), "Orvan GI (8x8)");
    EXPECT_EQ(texture->GetTextureFormat(), 4);
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 0);
    DeleteObject(texture);
}

TEST_F(GISystemTexturesTest, NewTexturesAreZeroAndATooLargeOneIsNotMade)
{
    // The pixels under the given label are the texture's own and start all zero.
    const MemLabelId label = kMemGI;
    Texture2D* texture = BuildSystemTexture(4, 2, kGITextureDirectionality, &label);
    ASSERT_NE(texture, nullptr);
    TexturePixelStore* pixels = texture->GetTexData();
    ASSERT_NE(pixels, nullptr);
    // A count of one means no one else shares the store, so writing to these pixels affects this
    // texture alone.
    EXPECT_EQ(pixels->GetReferenceCount(), 1);
    EXPECT_EQ(pixels->label.identifier, kMemGI.identifier);
    // The store may be larger than the image, so only a lower bound is required: 4 x 2 texels of 4
    // bytes make 32. It is an ASSERT because the loop below reads that many bytes.
    ASSERT_GE(pixels->pixels.size(), 4u * 2u * 4u);
    for (size_t i = 0; i < 4 * 2 * 4; ++i)
        EXPECT_EQ(pixels->pixels[i], 0u) << i;
    DeleteObject(texture);

    // The same holds without a label and for odd sides: 3 x 3 texels of 4 bytes, 36 zero bytes.
    Texture2D* plain = BuildSystemTexture(3, 3, kGITextureAlbedo);
    ASSERT_NE(plain, nullptr);
    for (size_t i = 0; i < 3 * 3 * 4; ++i)
        EXPECT_EQ(plain->GetTexData()->pixels[i], 0u) << i;
    DeleteObject(plain);

    orvan::test::LogCapture log;
    // Width alone is one past the limit while the height is fine, which is enough for a null
    // result and a single message.
    EXPECT_EQ(BuildSystemTexture(Texture2D::kMaxSize + 1, 4, kGITextureIrradiance), nullptr);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Texture has out of range width / height"});
}
}
