/*
 * Checks the registry of surfaces that take part in dynamic resolution scaling, and the frame
 * timing record it hands to the device when it is created. The first cases build registries of
 * their own with a recording device installed. The later ones create, clone and dispose surfaces
 * through a device and watch the global registry. That registry outlives a single test, so its
 * count is compared with the value read at the start.
 */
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
    // Runs before the fixture's own device member is destroyed, so the global pointer is cleared
    // while that device still exists.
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
    // A device is installed now, but no service supplies a vertical sync count, so the registry
    // still records nothing and its ring index stays 0.
    ScalableSurfaceRegistry noQuality;
    EXPECT_EQ(noQuality.GetRingIndex(), 0);
    EXPECT_EQ(device.CountOf("RecordFrameTimingValue"), 0u);
}

TEST_F(ScalableSurfaceRegistryTest, CreationHandsTheDeviceOneRingRecord)
{
    SetGfxDeviceInstance(&device);
    // The callback returns true to report that it filled in the count. The registry then writes
    // slot 0, passes the record to the device once and moves the ring index on to 1.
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
    // Registering the same surface twice keeps one entry, so a single Unregister is enough to
    // remove it.
    registry.Register(&a);
    EXPECT_EQ(registry.GetSurfaceCount(), 1u);
    // Unregister reports whether the surface was present; an unknown one gives false and leaves
    // the others in place.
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
    // The value passed in comes straight back, so the call can be placed in a chain that carries a
    // number through.
    EXPECT_EQ(EnsureScalableSurfaceRegistry(42), 42);
    // The mip chain is sized by the larger side: 64, 32, 16, 8, 4, 2, 1 gives 7 levels.
    RenderSurfaceBase* surface = surfaceDevice.MakeColorSurface(0, 64, 32, 1, 1, kTexDim2D, kFormatRGBA8_UNorm,
        kSurfaceCreateDynamicScale | kSurfaceCreateMipmap);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->mipCount, 7);
    EXPECT_EQ(surface->colorSurface, 1);
    EXPECT_EQ(GetScalableSurfaceRegistry().GetSurfaceCount(), before + 1);
    EXPECT_EQ(GetSurfaceWidthScale(), 1.0f);
    // Disposing takes the surface out of the registry and sets the caller's pointer to null, so
    // the registry keeps no pointer to it.
    surfaceDevice.DisposeSurface(&surface);
    EXPECT_EQ(surface, nullptr);
    EXPECT_EQ(GetScalableSurfaceRegistry().GetSurfaceCount(), before);
    // The back buffer is never disposed.
    RenderSurfaceBase* backBuffer = surfaceDevice.QueryBackBufferColor();
    surfaceDevice.DisposeSurface(&backBuffer);
    EXPECT_EQ(backBuffer, surfaceDevice.QueryBackBufferColor());
}

// Which new surfaces join the registry: only those with storage, and no depth surface excluded
// from scaling; disposing waits for the graphics jobs first.
TEST_F(ScalableSurfaceRegistryTest, OnlyScalableSurfacesWithStorageRegisterAndDisposingWaitsForJobs)
{
    // A null device whose storage creation can be made to fail and which counts the waits for job
    // fences.
    struct SurfaceDevice : NullGfxDevice
    {
        bool CreateColorSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format) override
        {
            return !failStorage && NullGfxDevice::CreateColorSurfaceStorage(surface, format);
        }
        bool CreateDepthSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format) override
        {
            return !failStorage && NullGfxDevice::CreateDepthSurfaceStorage(surface, format);
        }
        void WaitAllJobFences() override { ++waits; }
        bool failStorage = false;
        int waits = 0;
    };
    SurfaceDevice surfaceDevice;
    SetGfxDeviceInstance(&surfaceDevice);
    EnsureScalableSurfaceRegistry(0);
    const size_t before = GetScalableSurfaceRegistry().GetSurfaceCount();
    const uint32_t scale = kSurfaceCreateDynamicScale;
    // The last column is how many registry entries one surface adds. The exclusion flag holds back
    // depth surfaces but not colour ones, and without the dynamic scale flag nothing registers.
    const struct
    {
        bool color;
        bool fail;
        uint32_t flags;
        size_t registered;
    } cases[] = {
        {true, false, scale, 1},
        {true, true, scale, 0},
        {false, false, scale, 1},
        {false, true, scale, 0},
        {false, false, scale | kSurfaceCreateNoDynamicScale, 0},
        {true, false, scale | kSurfaceCreateNoDynamicScale, 1},
        {false, false, kSurfaceCreateMipmap, 0},
    };
    for (const auto& c : cases)
    {
        surfaceDevice.failStorage = c.fail;
        surfaceDevice.waits = 0;
        RenderSurfaceBase* surface = c.color
            ? surfaceDevice.MakeColorSurface(0, 256, 256, 1, 1, kTexDim2D, kFormatRGBA8_UNorm, c.flags)
            : surfaceDevice.MakeDepthSurface(0, 256, 256, 1, 1, kTexDim2D, kFormatD24_UNorm_S8_UInt, c.flags);
        // A surface is returned even when its storage fails. The failure shows in its flags, so
        // callers cannot rely on a null check alone.
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(GetScalableSurfaceRegistry().GetSurfaceCount(), before + c.registered) << c.color << c.fail << c.flags;
        EXPECT_EQ((surface->flags & kSurfaceCreateFailed) != 0, c.fail);
        if (c.flags & kSurfaceCreateMipmap)
        {
            // 256 halves eight times down to 1, which makes 9 levels.
            EXPECT_EQ(surface->mipCount, 9);
        }

        // The clone follows the same rule as its source, and storage still fails for it in the
        // failing cases. A case therefore adds either two entries or none.
        RenderSurfaceBase* clone = surfaceDevice.CloneRenderSurface(0, surface);
        EXPECT_EQ(GetScalableSurfaceRegistry().GetSurfaceCount(), before + 2 * c.registered);
        surfaceDevice.DisposeSurface(&clone);
        surfaceDevice.DisposeSurface(&surface);
        EXPECT_EQ(surface, nullptr);
        // One wait for each of the two disposals, also when the surface never got storage.
        EXPECT_EQ(surfaceDevice.waits, 2);
        EXPECT_EQ(GetScalableSurfaceRegistry().GetSurfaceCount(), before) << c.color << c.fail << c.flags;
    }
}
}
