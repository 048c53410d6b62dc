/*
 * Checks the capability record from its constructor defaults through the finish step to the
 * queries that read it. Tests fill a local GraphicsCaps by hand, above all the per-format usage
 * masks, where bit n stands for usage n, and then ask the free functions about it. The finish step
 * derives the deferred flags from fields set earlier and fires a global callback, which a second
 * fixture counts. Queries differ in whether they may follow a format's fallback chain.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/ColorUtility.h"

namespace
{
// Gives each test a freshly constructed record, so a test can overwrite usage masks and limits
// without restoring them.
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
    // Listed in slot order; the loop reads one entry for each of the kDefaultFormatSlotCount
    // slots, so a new slot needs an entry here.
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
    // Only the fallback target can render now, so mode 0 must fail on R8's own empty mask and mode
    // 1 must succeed through the chain.
    caps.formatUsage[kFormatRGBA8_UNorm] = 1u << kUsageRender;
    EXPECT_FALSE(IsGraphicsFormatUsageSupported(caps, kFormatR8_UNorm, kUsageRender, 0));
    EXPECT_TRUE(IsGraphicsFormatUsageSupported(caps, kFormatR8_UNorm, kUsageRender, 1));
    EXPECT_EQ(FindSupportedFallbackFormat(caps, kFormatR8_UNorm, kUsageRender), kFormatRGBA8_UNorm);
    caps.formatUsage[kFormatRGBA8_UNorm] = 0;
    EXPECT_EQ(FindSupportedFallbackFormat(caps, kFormatR8_UNorm, kUsageRender), kFormatNone);
}

TEST_F(GraphicsCapsTest, FormatNoneHasNoFallbackEvenWhenItsEntryHasTheBit)
{
    // kFormatNone is both the end of a chain and the answer for nothing found, so the result is
    // the same whatever its mask holds.
    caps.formatUsage[kFormatNone] = 0xFFFFFFFFu;
    EXPECT_EQ(FindSupportedFallbackFormat(caps, kFormatNone, kUsageSample), kFormatNone);
}

TEST_F(GraphicsCapsTest, ChainsEndWithoutAUsageAndOutOfRangeFormatsAreRefused)
{
    // With all masks empty no search can stop early, so each one runs to the end of its chain.
    for (uint32_t& usage : caps.formatUsage)
        usage = 0;
    for (int format = 0; format < kGraphicsFormatCount; ++format)
        EXPECT_EQ(FindSupportedFallbackFormat(caps, static_cast<GraphicsFormat>(format), kUsageSample), kFormatNone);
    // kGraphicsFormatCount is one past the last format, so it has to be refused before the mask
    // array is read there.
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

namespace
{
// Counts the capability callback and prepares a record that meets the deferred conditions, so that
// a test can break one at a time.
class GraphicsCapsInitTest : public GraphicsCapsTest
{
protected:
    void SetUp() override
    {
        s_Updates = 0;
        GetGlobalCallbacks().graphicsCapabilitiesUpdated.Register(&CountUpdate);
        // Added to the constructor's 1 this gives 0x81, the mask the cases below use when the
        // shader condition holds.
        caps.shaderCaps |= 1u << 7;
        caps.formatUsage[kFormatDepthPlaceholder] = 1u << kUsageRender;
        caps.renderTargetCount = 4;
    }
    // Without this the callback would stay registered and run for later tests that finish a
    // record.
    void TearDown() override { GetGlobalCallbacks().graphicsCapabilitiesUpdated.Unregister(&CountUpdate); }
    static void CountUpdate() { ++s_Updates; }
    // Static because CountUpdate is registered as a plain function without a this pointer; SetUp
    // resets it since it outlives each test.
    static inline int s_Updates = 0;
};

TEST_F(GraphicsCapsInitTest, DeferredFlagsFollowShaderCapsDepthTargetsMemoryAndTargetCount)
{
    struct Case
    {
        const char* name;
        uint32_t shaderCaps;
        uint32_t depthUsage;
        int targets;
        // 0 means the size could not be read and passes; otherwise the limit lies between 449,
        // which fails, and 450, which passes.
        int memoryMB;
        bool legacy;
        bool deferred;
    };
    const Case cases[] = {
        {"all met", 0x81, 1u << kUsageRender, 4, 2048, true, true},
        {"unreadable memory counts as enough", 0x81, 1u << kUsageRender, 4, 0, true, true},
        {"449 MB is too little", 0x81, 1u << kUsageRender, 8, 449, false, false},
        {"450 MB is enough", 0x81, 1u << kUsageRender, 8, 450, true, true},
        {"three targets allow only the legacy path", 0x81, 1u << kUsageRender, 3, 1024, true, false},
        {"no deferred shader bit", 0x01, 1u << kUsageRender, 4, 1024, false, false},
        {"depth cannot be rendered", 0x81, 1u << kUsageSample, 4, 1024, false, false},
    };
    for (const Case& c : cases)
    {
        // The record is shared by all rows, so each row sets all three inputs; a value left from
        // the row before would decide the wrong condition.
        caps.shaderCaps = c.shaderCaps;
        caps.formatUsage[kFormatDepthPlaceholder] = c.depthUsage;
        caps.renderTargetCount = c.targets;
        FinishGraphicsCapsInit(caps, ApiKindGLES3, c.memoryMB);
        EXPECT_EQ(caps.supportsLegacyDeferred, c.legacy) << c.name;
        EXPECT_EQ(caps.supportsDeferred, c.deferred) << c.name;
    }
    EXPECT_EQ(s_Updates, static_cast<int>(std::size(cases)));
}

// What the Metal back end's capability set-up writes, for the Metal branch of the finish step.
void FillMetalCaps(GraphicsCaps& target, bool allowsDeferred)
{
    // Contains bit 7 (0x80), the bit that the deferred flags need.
    target.shaderCaps = 0x10CEEB;
    target.copyTextureSupport = 31;
    target.usesReversedZ = true;
    target.hasMirrorOnceWrap = false;
    target.renderTargetCount = 8;
    target.metal.metalAllowsDeferred = allowsDeferred;
}

TEST_F(GraphicsCapsInitTest, MetalKeepsDeferredOnlyWhenTheDeviceAllowsIt)
{
    FillMetalCaps(caps, false);
    // Depth usage comes from SetUp, and shader bits, memory and targets are all sufficient, so
    // only the Metal flag can switch supportsDeferred off; the legacy flag does not depend on it.
    FinishGraphicsCapsInit(caps, ApiKindMetal, 4096);
    EXPECT_TRUE(caps.supportsLegacyDeferred);
    EXPECT_FALSE(caps.supportsDeferred);
    FillMetalCaps(caps, true);
    FinishGraphicsCapsInit(caps, ApiKindMetal, 4096);
    EXPECT_TRUE(caps.supportsDeferred);
    // The flag belongs to Metal: other renderers ignore it.
    FillMetalCaps(caps, false);
    FinishGraphicsCapsInit(caps, ApiKindGLES3, 4096);
    EXPECT_TRUE(caps.supportsDeferred);
}

TEST_F(GraphicsCapsTest, GpuCheckReturnsTheFirstRequirementThatFails)
{
    struct Case
    {
        GraphicsApiKind renderer;
        // Selects the required version: on GLES3 level 2 asks for 3.0 and level 3 for 3.1, while
        // level 5 on desktop GL asks for 3.2.
        int level;
        // Compared before the minor number, so 1.9 is below 2.0. On GLES3 a major of 0 gets the
        // shorter message without version numbers.
        int major;
        int minor;
        bool linearRendering;
        int colorSpace;
        const char* expected;
    };
    // The first row fails both the linear check and the version check and reports the linear one,
    // which fixes their order. Without a renderer nothing is checked.
    const Case cases[] = {
        {ApiKindGLES3, 2, 2, 0, false, kLinearColorSpace, "Your GPU (llvmpipe) or driver doesn't support linear rendering"},
        {ApiKindNone, 2, 2, 0, false, kLinearColorSpace, ""},
        {ApiKindGLES3, 2, 2, 0, false, kGammaColorSpace, "OpenGL ES 3.0 is required. Your GPU (llvmpipe) or OpenGL ES drivers only supports OpenGL 2.0"},
        {ApiKindGLES3, 2, 0, 0, true, kGammaColorSpace, "Your GPU (llvmpipe) or driver doesn't support OpenGL ES 3"},
        {ApiKindGLES3, 2, 3, 0, true, kLinearColorSpace, ""},
        {ApiKindGLES3, 3, 3, 0, true, kGammaColorSpace, "OpenGL ES 3.1 is required. Your GPU (llvmpipe) or OpenGL ES drivers only supports OpenGL 3.0"},
        {ApiKindGLES3, 4, 3, 1, true, kGammaColorSpace, ""},
        {ApiKindGLES2, 1, 1, 9, true, kGammaColorSpace, "OpenGL ES 2.0 is required. Your GPU (llvmpipe) or OpenGL ES drivers only supports OpenGL 1.9"},
        {ApiKindGLES2, 1, 2, 0, true, kGammaColorSpace, ""},
        {ApiKindGLES2, 7, 0, 0, true, kGammaColorSpace, ""},
        {ApiKindDesktopGL, 5, 3, 1, true, kGammaColorSpace, "OpenGL 3.2 is required. Your GPU (llvmpipe) or OpenGL drivers only supports OpenGL 3.1"},
        {ApiKindDesktopGL, 5, 3, 2, true, kGammaColorSpace, ""},
        {ApiKindMetal, 0, 0, 0, false, kGammaColorSpace, ""},
        {ApiKindMetal, 0, 0, 0, false, kLinearColorSpace, "Your GPU (llvmpipe) or driver doesn't support linear rendering"},
    };
    caps.deviceName = "llvmpipe";
    for (const Case& c : cases)
    {
        caps.gles.level = c.level;
        caps.gles.glMajorVersion = c.major;
        caps.gles.glMinorVersion = c.minor;
        caps.supportsLinearRendering = c.linearRendering;
        EXPECT_EQ(std::string(GetGPUUnsupportedMessage(caps, c.renderer, c.colorSpace).c_str()), c.expected)
            << c.renderer << " level " << c.level << " " << c.major << "." << c.minor;
    }
}

TEST_F(GraphicsCapsTest, IsFormatSupportedCombinesOwnSampleAndRenderSupportByUsage)
{
    for (uint32_t& usage : caps.formatUsage)
        usage = 0;
    // RGBA8 UNorm has texture and render-texture twins; RGBA8 SNorm has neither.
    caps.formatUsage[kFormatRGBA8_UNorm] = 0xFFFFFFFFu;
    caps.formatUsage[kFormatRGBA8_SNorm] = 0xFFFFFFFFu;
    for (int usage = 0; usage <= 31; ++usage)
    {
        EXPECT_TRUE(IsFormatSupported(caps, kFormatRGBA8_UNorm, usage)) << usage;
        // RGBA8 SNorm has all of its own bits but no twins, so it passes only for usages that need
        // nothing else: 2, 5, 6 and those from 13 up. The others also want the sample or render
        // support of a twin format.
        const bool ownOnly = usage > 12 || usage == 2 || usage == 5 || usage == 6;
        EXPECT_EQ(IsFormatSupported(caps, kFormatRGBA8_SNorm, usage), ownOnly) << usage;
    }
    // Render usages also need the render bit; sampling usages the sample bit.
    caps.formatUsage[kFormatRGBA8_UNorm] = (1u << kUsageLinear) | (1u << kUsageMSAA4x);
    EXPECT_FALSE(IsFormatSupported(caps, kFormatRGBA8_UNorm, kUsageLinear));
    EXPECT_FALSE(IsFormatSupported(caps, kFormatRGBA8_UNorm, kUsageMSAA4x));
    caps.formatUsage[kFormatRGBA8_UNorm] |= (1u << kUsageSample) | (1u << kUsageRender);
    EXPECT_TRUE(IsFormatSupported(caps, kFormatRGBA8_UNorm, kUsageLinear));
    EXPECT_TRUE(IsFormatSupported(caps, kFormatRGBA8_UNorm, kUsageMSAA4x));
}

TEST_F(GraphicsCapsTest, ScriptFormatQueriesRefuseNumbersOutsideTheirTables)
{
    // Every mask grants everything, so a false below can only come from the number check. Format 0
    // is refused as well, although it indexes the table.
    for (uint32_t& usage : caps.formatUsage)
        usage = 0xFFFFFFFFu;
    for (int format : {-1, 0, 147, 100000})
        EXPECT_FALSE(IsFormatSupported(caps, format, kUsageSample)) << format;
    for (int usage : {-1, 32, 64})
        EXPECT_FALSE(IsFormatSupported(caps, kFormatRGBA8_UNorm, usage)) << usage;
    for (int format : {-1, 29, 1000})
        EXPECT_FALSE(HasRenderTextureNative(caps, format)) << format;
    for (int format : {-1, 66, 1000})
        EXPECT_FALSE(SupportsTextureFormatNative(caps, format)) << format;
}

TEST_F(GraphicsCapsTest, NativeFormatQueriesTestTheLinearFormatAndAllowFallbacksOnlyForPlainFormats)
{
    for (uint32_t& usage : caps.formatUsage)
        usage = 0;
    caps.formatUsage[kFormatRGBA8_UNorm] = (1u << kUsageSample) | (1u << kUsageRender);
    EXPECT_TRUE(HasRenderTextureNative(caps, kRTFormatARGB32));
    EXPECT_FALSE(HasRenderTextureNative(caps, kRTFormatARGBHalf));
    // RGB24 is RGB8 UNorm, which falls back to RGBA8 UNorm.
    EXPECT_TRUE(SupportsTextureFormatNative(caps, kTexFormatRGB24));
    // RHalf is R16 SFloat, whose chain reaches RGBA16 SFloat; a float format is not converted.
    caps.formatUsage[kFormatRGBA16_SFloat] = 1u << kUsageSample;
    // RGBA16 SFloat is supported at this point, so a query that followed the chain would say true;
    // plain formats such as RGB24 may be converted that way.
    EXPECT_FALSE(SupportsTextureFormatNative(caps, kTexFormatRHalf));
    EXPECT_TRUE(SupportsTextureFormatNative(caps, kTexFormatRGBAHalf));
}
}
