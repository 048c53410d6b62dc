#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/ScalableSurfaceRegistry.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

using orvan::test::RecordingGfxDevice;

namespace
{
class ScalableSurfaceRegistryTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        GetGfxDeviceServices() = GfxDeviceServices();
        SetGfxDeviceInstance(nullptr);
    }
    RecordingGfxDevice device;
};

TEST_F(ScalableSurfaceRegistryTest, CreationWithoutDeviceOrQualitySettingsSkipsTheHandOver)
{
    ScalableSurfaceRegistry noDevice;
    EXPECT_EQ(noDevice.GetRingIndex(), 0);

    SetGfxDeviceInstance(&device);
    ScalableSurfaceRegistry noQuality;
    EXPECT_EQ(noQuality.GetRingIndex(), 0);
    EXPECT_EQ(device.CountOf("RecordFrameTimingValue"), 0u);
}

TEST_F(ScalableSurfaceRegistryTest, CreationHandsTheDeviceOneRingRecord)
{
    SetGfxDeviceInstance(&device);
    GetGfxDeviceServices().currentVSyncCount = [](int32_t* count) {
        *count = 2;
        return true;
    };
    ScalableSurfaceRegistry registry;
    EXPECT_EQ(registry.GetRingIndex(), 1);
    EXPECT_EQ(registry.GetRingRecord(0).vSyncCount, 2);
    EXPECT_EQ(registry.GetRingRecord(0).widthScale, 1.0f);
    EXPECT_EQ(device.CountOf("RecordFrameTimingValue"), 1u);
}

TEST_F(ScalableSurfaceRegistryTest, SurfacesRegisterOnceAndFactorsStayOne)
{
    SetGfxDeviceInstance(&device);
    ScalableSurfaceRegistry registry;
    RenderSurfaceBase a = {};
    RenderSurfaceBase b = {};
    registry.Register(&a);
    registry.Register(&a);
    EXPECT_EQ(registry.GetSurfaceCount(), 1u);
    EXPECT_FALSE(registry.Unregister(&b, true));
    EXPECT_TRUE(registry.Unregister(&a, true));
    EXPECT_EQ(registry.GetSurfaceCount(), 0u);
    EXPECT_EQ(registry.GetWidthScale(), 1.0f);
    EXPECT_EQ(registry.GetHeightScale(), 1.0f);
    EXPECT_EQ(device.CountOf("SetSurfaceResolutionScale"), 0u);
}

TEST_F(ScalableSurfaceRegistryTest, DynamicScaleSurfacesRegisterThroughTheDevice)
{
    NullGfxDevice surfaceDevice;
    const size_t before = GetScalableSurfaceRegistry().GetSurfaceCount();
    EXPECT_EQ(EnsureScalableSurfaceRegistry(42), 42);
    RenderSurfaceBase* surface = surfaceDevice.MakeColorSurface(0, 64, 32, 1, 1, kTexDim2D, kFormatRGBA8_UNorm,
        kSurfaceCreateDynamicScale | kSurfaceCreateMipmap);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->mipCount, 7);
    EXPECT_EQ(surface->colorSurface, 1);
    EXPECT_EQ(GetScalableSurfaceRegistry().GetSurfaceCount(), before + 1);
    EXPECT_EQ(GetSurfaceWidthScale(), 1.0f);
    surfaceDevice.DisposeSurface(&surface);
    EXPECT_EQ(surface, nullptr);
    EXPECT_EQ(GetScalableSurfaceRegistry().GetSurfaceCount(), before);
    // The back buffer is never disposed.
    RenderSurfaceBase* backBuffer = surfaceDevice.QueryBackBufferColor();
    surfaceDevice.DisposeSurface(&backBuffer);
    EXPECT_EQ(backBuffer, surfaceDevice.QueryBackBufferColor());
}
}
