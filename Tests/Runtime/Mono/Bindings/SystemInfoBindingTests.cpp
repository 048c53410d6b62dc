// The SystemInfo capability queries answer from the graphics capabilities.
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Zorbel/InternalCall.h"

namespace
{
using DeviceType = int32_t();
using Flag = bool();
using Count = int32_t();
using FormatQuery = bool(int32_t);
using FormatUsageQuery = bool(int32_t, int32_t);

// The capabilities come back by reference from a global accessor, so whatever a test writes there
// would outlast it. This fixture copies the three values the test overwrites and puts them back
// afterwards.
class SystemInfoBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        savedShaderCaps = caps.shaderCaps;
        savedTargets = caps.renderTargetCount;
        // Only this one entry of the usage table is saved, so a test that edits another format's
        // entry has to save and restore that entry as well.
        savedUsage = caps.formatUsage[kFormatRGBA8_UNorm];
    }
    void TearDown() override
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.shaderCaps = savedShaderCaps;
        caps.renderTargetCount = savedTargets;
        caps.formatUsage[kFormatRGBA8_UNorm] = savedUsage;
        BindingTest::TearDown();
    }

    uint32_t savedShaderCaps = 0;
    int32_t savedTargets = 0;
    uint32_t savedUsage = 0;
};

TEST_F(SystemInfoBindingTest, QueriesAnswerFromTheCapabilitiesAndRefuseBadNumbers)
{
    auto* deviceType = ZORBEL_ICALL(DeviceType, "OrvanEngine.SystemInfo::GetGraphicsDeviceType()");
    auto* compute = ZORBEL_ICALL(Flag, "OrvanEngine.SystemInfo::SupportsComputeShaders()");
    auto* targets = ZORBEL_ICALL(Count, "OrvanEngine.SystemInfo::SupportedRenderTargetCount()");
    auto* renderTexture = ZORBEL_ICALL(FormatQuery, "OrvanEngine.SystemInfo::HasRenderTextureNative(OrvanEngine.RenderTextureFormat)");
    auto* texture = ZORBEL_ICALL(FormatQuery, "OrvanEngine.SystemInfo::SupportsTextureFormatNative(OrvanEngine.TextureFormat)");
    auto* format = ZORBEL_ICALL(FormatUsageQuery, "OrvanEngine.SystemInfo::IsFormatSupported(OrvanEngine.Experimental.Rendering.GraphicsFormat,OrvanEngine.Experimental.Rendering.FormatUsage)");

    GraphicsCaps& caps = GetGraphicsCaps();
    // The compute query depends on bit 14 of the shader mask. Setting that bit alone gives true,
    // and the later value 1 leaves it clear and gives false.
    caps.shaderCaps = 1u << 14;
    caps.renderTargetCount = 6;
    // A usage entry holds one bit per usage number, so this format can be sampled and rendered to.
    caps.formatUsage[kFormatRGBA8_UNorm] = (1u << kUsageSample) | (1u << kUsageRender);
    EXPECT_EQ(deviceType(), ApiKindNone);
    EXPECT_TRUE(compute());
    EXPECT_EQ(targets(), 6);
    EXPECT_TRUE(renderTexture(kRTFormatARGB32));
    EXPECT_TRUE(texture(kTexFormatRGBA32));
    EXPECT_TRUE(format(kFormatRGBA8_UNorm, kUsageRender));
    caps.shaderCaps = 1;
    EXPECT_FALSE(compute());
    // Numbers outside the tables must be answered with false rather than used as an index. Usage
    // 40 also exceeds the 32 bits of a usage mask, so it cannot be tested by a plain shift.
    EXPECT_FALSE(renderTexture(-5));
    EXPECT_FALSE(texture(5000));
    EXPECT_FALSE(format(147, kUsageSample));
    EXPECT_FALSE(format(kFormatRGBA8_UNorm, 40));
}
}
