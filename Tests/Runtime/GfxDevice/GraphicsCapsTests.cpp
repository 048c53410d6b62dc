#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
class GraphicsCapsTest : public ::testing::Test
{
protected:
    GraphicsCaps caps;
};

TEST_F(GraphicsCapsTest, ConstructorSetsTheConservativeDefaults)
{
    EXPECT_TRUE(caps.deviceName.empty());
    EXPECT_EQ(caps.shaderCaps, 1u);
    EXPECT_EQ(caps.activeTier, 2);
    EXPECT_EQ(caps.videoMemoryMB, 16.0f);
    EXPECT_EQ(caps.maxTextureUnits, 8);
    EXPECT_EQ(caps.maxTextureSize, 256);
    EXPECT_EQ(caps.maxCubemapSize, 64);
    EXPECT_EQ(caps.maxRenderTextureSize, 128);
    EXPECT_EQ(caps.renderTargetCount, 1);
    EXPECT_EQ(caps.maxConstantBufferSize, 0);
    EXPECT_TRUE(caps.hasMipLevelBias);
    EXPECT_TRUE(caps.hasBlendMinMax);
    EXPECT_TRUE(caps.has32BitIndexBuffer);
    EXPECT_TRUE(caps.hasMirrorOnceWrap);
    EXPECT_TRUE(caps.hasPartialNativeClear);
    EXPECT_TRUE(caps.alwaysUseDeviceClear);
    EXPECT_FALSE(caps.glConventions);
    EXPECT_FALSE(caps.hasMultisample);
    EXPECT_EQ(caps.formatUsage[kFormatRGBA8_UNorm], 0x112u);
    EXPECT_EQ(caps.formatUsage[kFormatDefaultColorPlaceholder], 0xFFFFFFFFu);
    EXPECT_EQ(caps.formatUsage[kFormatDefaultHDRPlaceholder], 0xFFFFFFFFu);
    const GraphicsFormat expectedDefaults[] = {kFormatRGBA8_SRGB, kFormatRGBA8_UNorm, kFormatRGBA16_SFloat,
        kFormatD24_UNorm_S8_UInt, kFormatD16_UNorm, kFormatYUV2};
    for (int i = 0; i < kDefaultFormatSlotCount; ++i)
        EXPECT_EQ(caps.defaultFormats[i], expectedDefaults[i]) << i;
    // The back-end blocks start zeroed: several readers test their flags.
    EXPECT_EQ(caps.gles.level, 0);
    EXPECT_FALSE(caps.gles.hasUniformBuffer);
    EXPECT_FALSE(caps.metal.metalAllowsDeferred);
}

TEST_F(GraphicsCapsTest, UsageTestFollowsTheFallbackChainOnlyInModeOne)
{
    // R8 UNorm falls back to RGBA8 UNorm.
    caps.formatUsage[kFormatR8_UNorm] = 0;
    caps.formatUsage[kFormatRGBA8_UNorm] = 1u << kUsageRender;
    EXPECT_FALSE(IsGraphicsFormatUsageSupported(caps, kFormatR8_UNorm, kUsageRender, 0));
    EXPECT_TRUE(IsGraphicsFormatUsageSupported(caps, kFormatR8_UNorm, kUsageRender, 1));
    EXPECT_EQ(FindSupportedFallbackFormat(caps, kFormatR8_UNorm, kUsageRender), kFormatRGBA8_UNorm);
    caps.formatUsage[kFormatRGBA8_UNorm] = 0;
    EXPECT_EQ(FindSupportedFallbackFormat(caps, kFormatR8_UNorm, kUsageRender), kFormatNone);
}

TEST_F(GraphicsCapsTest, FormatNoneHasNoFallbackEvenWhenItsEntryHasTheBit)
{
    caps.formatUsage[kFormatNone] = 0xFFFFFFFFu;
    EXPECT_EQ(FindSupportedFallbackFormat(caps, kFormatNone, kUsageSample), kFormatNone);
}

TEST_F(GraphicsCapsTest, ChainsEndWithoutAUsageAndOutOfRangeFormatsAreRefused)
{
    for (uint32_t& usage : caps.formatUsage)
        usage = 0;
    for (int format = 0; format < kGraphicsFormatCount; ++format)
        EXPECT_EQ(FindSupportedFallbackFormat(caps, static_cast<GraphicsFormat>(format), kUsageSample), kFormatNone);
    EXPECT_FALSE(IsGraphicsFormatUsageSupported(caps, static_cast<GraphicsFormat>(kGraphicsFormatCount), kUsageSample, 1));
    EXPECT_EQ(GetGraphicsFormatFallback(static_cast<GraphicsFormat>(-1)), kFormatNone);
}

TEST_F(GraphicsCapsTest, ClearingStringsEmptiesTheIdentityOnly)
{
    caps.deviceName = "llvmpipe";
    caps.deviceVendor = "Mesa";
    caps.maxTextureSize = 4096;
    ClearGraphicsCapsStrings(caps);
    EXPECT_TRUE(caps.deviceName.empty());
    EXPECT_TRUE(caps.deviceVendor.empty());
    EXPECT_EQ(caps.maxTextureSize, 4096);
}

TEST(GfxDeviceTypesTest, StateDescriptionsDefaultToTheDeviceDefaults)
{
    const GfxBlendState blend;
    for (const GfxRenderTargetBlend& target : blend.renderTarget)
    {
        EXPECT_EQ(target.writeMask, kColorWriteAll);
        EXPECT_EQ(target.srcBlend, kBlendOne);
        EXPECT_EQ(target.dstBlend, kBlendZero);
        EXPECT_EQ(target.blendOp, kBlendOpAdd);
    }
    const GfxStencilState stencil;
    EXPECT_EQ(stencil.readMask, 0xFF);
    EXPECT_EQ(stencil.stencilFuncFront, kFuncAlways);
    EXPECT_EQ(stencil.stencilFuncBack, kFuncAlways);
    const GfxRasterState raster;
    EXPECT_EQ(raster.cullMode, kCullBack);
    EXPECT_EQ(raster.depthClip, 1);
    GfxRasterState other;
    EXPECT_TRUE(GfxStateEqual(raster, other));
    other.slopeScaledDepthBias = 1.0f;
    EXPECT_FALSE(GfxStateEqual(raster, other));
}
}
