/*
 * Checks the map from a render surface to the render texture that owns it, both as a standalone
 * object and as the global one tied to the graphics device. Standalone maps are probed for null
 * and repeated keys, for growth at exact entry counts, and for how erased entries use up room. The
 * last case swaps and destroys devices to pin down when the global map appears, persists and goes
 * away.
 */
#include "Runtime/GfxDevice/RenderSurfaceOwners.h"

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/RenderSurfaceBase.h"

namespace
{
// Owners are only compared by address here.
RenderTexture* TextureAt(uintptr_t address) { return reinterpret_cast<RenderTexture*>(address); }

TEST(RenderSurfaceOwners, SetReplacesRemoveForgetsFindGivesTheOwner)
{
    RenderSurfaceOwners owners(kMemRenderer);
    RenderSurfaceBase color;
    RenderSurfaceBase depth;
    // A null surface is no key: Set ignores it, so the count stays 0.
    owners.Set(nullptr, TextureAt(0x10));
    EXPECT_EQ(owners.GetCount(), 0u);
    EXPECT_EQ(owners.Find(nullptr), nullptr);

    owners.Set(&color, TextureAt(0x10));
    owners.Set(&depth, TextureAt(0x10));
    // Setting a known surface again replaces its owner in place, which is why the count below is 2
    // and not 3.
    owners.Set(&color, TextureAt(0x20));
    EXPECT_EQ(owners.GetCount(), 2u);
    EXPECT_EQ(owners.Find(&color), TextureAt(0x20));
    EXPECT_EQ(owners.Find(&depth), TextureAt(0x10));

    EXPECT_TRUE(owners.Remove(&color));
    EXPECT_FALSE(owners.Remove(&color));
    EXPECT_FALSE(owners.Remove(nullptr));
    EXPECT_EQ(owners.Find(&color), nullptr);
    EXPECT_EQ(owners.Find(&depth), TextureAt(0x10));
}

TEST(RenderSurfaceOwners, FreshMapTakes42SurfacesThe43rdDoublesItAnd128BucketsTake85)
{
    RenderSurfaceOwners owners(kMemRenderer);
    RenderSurfaceBase surfaces[86];
    struct Step
    {
        int surfaceCount;
        uint32_t buckets;
    };
    int added = 0;
    // Growth starts when entries pass two thirds of the buckets: 42 * 3 = 126 fits in 2 * 64 = 128
    // but 43 * 3 = 129 does not, and 85 * 3 = 255 fits in 256 but 86 * 3 = 258 does not.
    for (const Step& step : {Step{42, 64}, Step{43, 128}, Step{85, 128}, Step{86, 256}})
    {
        for (; added < step.surfaceCount; ++added)
            owners.Set(&surfaces[added], TextureAt(0x100 + uintptr_t(added)));
        EXPECT_EQ(owners.GetBucketCount(), step.buckets) << step.surfaceCount;
    }
    for (int i = 0; i < 86; ++i)
        EXPECT_EQ(owners.Find(&surfaces[i]), TextureAt(0x100 + uintptr_t(i))) << i;
}

TEST(RenderSurfaceOwners, ErasedEntriesCountUntilARebuildAtTheSameSize)
{
    RenderSurfaceOwners owners(kMemRenderer);
    RenderSurfaceBase surfaces[43];
    // 42 inserted, 30 erased: 12 live, under a third of 64, so the rebuild keeps 64 buckets.
    for (int i = 0; i < 42; ++i)
        owners.Set(&surfaces[i], TextureAt(0x100));
    for (int i = 0; i < 30; ++i)
        EXPECT_TRUE(owners.Remove(&surfaces[i]));
    // Erased entries still fill their buckets, so this 43rd insertion passes the limit of 42
    // although few are live. The rebuild drops the erased ones and leaves 12 + 1 = 13.
    owners.Set(&surfaces[42], TextureAt(0x200));
    EXPECT_EQ(owners.GetBucketCount(), 64u);
    EXPECT_EQ(owners.GetCount(), 13u);
    EXPECT_EQ(owners.Find(&surfaces[41]), TextureAt(0x100));
    EXPECT_EQ(owners.Find(&surfaces[0]), nullptr);
}

TEST(RenderSurfaceOwners, MapLivesAsLongAsTheDevice)
{
    ASSERT_FALSE(IsGfxDeviceCreated());
    DestroyRenderSurfaceOwners();
    EXPECT_EQ(GetRenderSurfaceOwners(), nullptr);
    SetGfxDeviceInstance(CreateNullGfxDevice());
    RenderSurfaceOwners* owners = GetRenderSurfaceOwners();
    ASSERT_NE(owners, nullptr);
    RenderSurfaceBase surface;
    owners->Set(&surface, TextureAt(0x10));
    // A replaced device keeps the map and what it knows.
    GfxDevice* first = GetGfxDeviceInstancePointer();
    SetGfxDeviceInstance(CreateNullGfxDevice());
    EXPECT_EQ(GetRenderSurfaceOwners(), owners);
    EXPECT_EQ(owners->Find(&surface), TextureAt(0x10));
    DestroyGfxDeviceInstance();
    EXPECT_EQ(GetRenderSurfaceOwners(), nullptr);
    // Installing the second device only displaced the first, so the first goes back in to be
    // destroyed as well.
    SetGfxDeviceInstance(first);
    DestroyGfxDeviceInstance();
}
}
