/*
 * Checks two device helpers: cloning a render surface and choosing a depth format. For the clone,
 * a recording device notes the surface and texture id it is asked to alias, and the test compares
 * them with the new record. For the depth format, the test edits the shared table of format usage
 * bits and compares the choice for each row of cases.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
class AliasRecordingDevice : public orvan::test::RecordingGfxDevice
{
public:
    void AliasSurfaceStorage(RenderSurfaceBase* surface, TextureID source) override
    {
        aliasedSurface = surface;
        aliasedSource = source;
    }
    RenderSurfaceBase* aliasedSurface = nullptr;
    TextureID aliasedSource = 0;
};

TEST(GfxDeviceSurfaceHelperTest, CloneCopiesTheRecordUnderANewIdAndAliasesTheSourceStorage)
{
    AliasRecordingDevice device;
    RenderSurfaceBase* source = device.MakeColorSurface(21, 64, 32, 4, 1, kTexDim2D, static_cast<GraphicsFormat>(8), kSurfaceCreateMipmap);
    ASSERT_NE(source, nullptr);
    RenderSurfaceBase before;
    // A byte copy taken beforehand lets the test show that cloning leaves the source record as it
    // was.
    std::memcpy(static_cast<void*>(&before), source, sizeof(before));

    RenderSurfaceBase* clone = device.CloneRenderSurface(22, source);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(std::memcmp(&before, source, sizeof(before)), 0);
    EXPECT_EQ(clone->textureID, 22u);
    EXPECT_EQ(clone->width, 64);
    EXPECT_EQ(clone->samples, 4);
    EXPECT_EQ(clone->mipCount, source->mipCount);
    EXPECT_EQ(clone->colorSurface, 1);
    EXPECT_EQ(device.aliasedSurface, clone);
    EXPECT_EQ(device.aliasedSource, 21u);
    EXPECT_EQ(device.CloneRenderSurface(23, nullptr), nullptr);
    device.DisposeSurface(&clone);
    device.DisposeSurface(&source);
}

TEST(GfxDeviceSurfaceHelperTest, ChooseDepthFormatTakesTheFirstRenderableCandidateElseTheThird)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    uint32_t saved[kGraphicsFormatCount];
    // The capabilities are global, so later tests would see these edits; the table is saved here
    // and copied back at the end.
    std::memcpy(saved, caps.formatUsage, sizeof(saved));
    std::memset(caps.formatUsage, 0, sizeof(caps.formatUsage));
    const uint32_t renderBit = 1u << kUsageRender;

    struct Case
    {
        int depthClass;
        int supported; // -1: none of the candidates
        int expected;
    };
    // For class 1, support for 90 alone gives 90, while no support at all gives the fallback 94.
    // Classes 0, 5 and -1 give 0.
    const Case cases[] = {
        {0, -1, 0}, {1, -1, 94}, {1, 92, 92}, {1, 90, 90}, {2, -1, 94}, {2, 94, 94},
        {3, -1, 30}, {3, 25, 25}, {4, -1, 45}, {4, 35, 35}, {5, -1, 0}, {-1, -1, 0},
    };
    for (const Case& c : cases)
    {
        std::memset(caps.formatUsage, 0, sizeof(caps.formatUsage));
        if (c.supported >= 0)
            caps.formatUsage[c.supported] = renderBit;
        EXPECT_EQ(static_cast<int>(GfxDevice::ChooseDepthFormat(c.depthClass)), c.expected) << c.depthClass << " " << c.supported;
    }
    // Another usage bit does not count.
    std::memset(caps.formatUsage, 0, sizeof(caps.formatUsage));
    caps.formatUsage[90] = 1u << kUsageSample;
    EXPECT_EQ(static_cast<int>(GfxDevice::ChooseDepthFormat(1)), 94);
    std::memcpy(caps.formatUsage, saved, sizeof(saved));
}
}
