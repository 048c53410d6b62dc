/*
 * Covers how the graphics layer hands out resource ids and looks them up, and how plugin events,
 * resource restoring and runtime start and stop reach their callbacks. Texture ids come back only
 * after a long queue of released ids has built up, while compute buffer ids just count up. Several
 * cases work on process-wide state, namely the texture id map, the device services, the installed
 * device and the renderer pools, so they put that state back before the next test runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GfxPluginEvents.h"
#include "Runtime/GfxDevice/IntermediateRendererPools.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/TextureIDPool.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Memory/FixedBlockAllocator.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"

using orvan::test::LogCapture;
using orvan::test::RecordingGfxDevice;

namespace
{
TEST(TextureIDPoolTest, IdsStartAtElevenAndReturnOnlyPastTheReuseDelay)
{
    TextureIDPool pool;
    EXPECT_EQ(pool.Allocate(), 11u);
    EXPECT_EQ(pool.Allocate(), 12u);
    for (int i = 0; i < 3; ++i)
        pool.Allocate();
    // Ids 11 to 15 are out and one now waits. That is not more than the 1024 the pool holds back,
    // so the next take is the new id 16.
    pool.Release(15);
    EXPECT_EQ(pool.Allocate(), 16u);

    // Release 1024 more: 1025 are waiting, so the next take is the first id released.
    std::vector<TextureID> ids;
    // With only id 15 waiting these are new ids, 17 to 1040, which makes 1041 the next unused one.
    for (int i = 0; i < 1024; ++i)
        ids.push_back(pool.Allocate());
    for (TextureID id : ids)
        pool.Release(id);
    EXPECT_EQ(pool.WaitingCount(), 1025u);
    EXPECT_EQ(pool.Allocate(), 15u);
    EXPECT_EQ(pool.WaitingCount(), 1024u);
    // Exactly 1024 waiting: a new id again.
    EXPECT_EQ(pool.Allocate(), 11u + 6u + 1024u);

    // Reset forgets the waiting ids and also rewinds the counter, so ids handed out earlier will
    // be handed out again.
    pool.Reset();
    EXPECT_EQ(pool.WaitingCount(), 0u);
    EXPECT_EQ(pool.Allocate(), 11u);
}

TEST(TextureIDPoolTest, ZeroIsIgnoredAndBadOrRepeatedReleasesAreRefused)
{
    TextureIDPool pool;
    const TextureID a = pool.Allocate();
    LogCapture log;
    // Zero passes silently, 5 lies below the first id 11 and is logged, and the second release of
    // the same id is logged without queuing it twice. One id is left waiting.
    pool.Release(0);
    pool.Release(5);
    pool.Release(a);
    pool.Release(a);
    EXPECT_EQ(pool.WaitingCount(), 1u);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"ReleaseTextureID: 5 is not a texture id",
        "ReleaseTextureID: texture id 11 was already released"}));
    // Once handed out again, an id may be released again: the loop reuses 11 and gives it back.
    log.Clear();
    bool reusedFirst = false;
    // One id already waits and each early pass adds another, so after 1024 passes 1025 wait and
    // the next take returns 11. The 1100 passes go just beyond that point.
    for (int i = 0; i < 1100; ++i)
    {
        const TextureID id = pool.Allocate();
        reusedFirst = reusedFirst || id == a;
        pool.Release(id);
    }
    EXPECT_TRUE(reusedFirst);
    EXPECT_EQ(log.Count(), 0u);
}

TEST(TextureIDPoolTest, LongRunsKeepFirstInFirstOutOrder)
{
    // The bare allocator counts from 0, whereas the texture pool starts at 11. The argument is the
    // number of released ids that must stay waiting.
    DelayedReuseIdAllocator allocator(1024);
    for (uint32_t i = 0; i < 12000; ++i)
        EXPECT_EQ(allocator.Allocate(), i);
    for (uint32_t i = 0; i < 12000; ++i)
        allocator.Release(i);
    // 12000 waiting: the oldest come back in release order until only 1024 wait.
    for (uint32_t i = 0; i < 12000 - 1024; ++i)
        ASSERT_EQ(allocator.Allocate(), i);
    EXPECT_EQ(allocator.WaitingCount(), 1024u);
    // With exactly 1024 waiting nothing may be reused, so the counter goes on after 11999.
    EXPECT_EQ(allocator.Allocate(), 12000u);
}

TEST(ComputeBufferIDTest, IdsCountUpAndAreNeverReused)
{
    NullGfxDevice device;
    const ComputeBufferID first = device.AllocateComputeBufferID();
    EXPECT_GE(first, 1u);
    EXPECT_EQ(device.AllocateComputeBufferID(), first + 1);
    // Releasing does not make the id available again: the next one is still first + 2.
    device.ReleaseComputeBufferID(first);
    EXPECT_EQ(device.AllocateComputeBufferID(), first + 2);
}

TEST(TextureIdMapTest, RecordsByIdAndRefusesIdsPastTheMap)
{
    int native = 0;
    NullGfxDevice device;
    // Attaching through a device writes to the static map, so the entry can be read without going
    // through the device.
    device.AttachNativeTexture(2000, &native, 0);
    EXPECT_EQ(TextureIdMap::Get(2000), &native);
    EXPECT_EQ(TextureIdMap::Get(2001), nullptr);
    EXPECT_EQ(TextureIdMap::Get(5u * 1024u * 1024u / 8u), nullptr); // page never made
    device.DetachNativeTexture(2000);
    EXPECT_EQ(TextureIdMap::Get(2000), nullptr);

    LogCapture log;
    // 0x100000 is 1048576, one past the last valid id. The attach logs the first message and the
    // lookup after it logs the second.
    device.AttachNativeTexture(0x100000, &native, 0);
    EXPECT_EQ(TextureIdMap::Get(0x100000), nullptr);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Resource ID out of range in UpdateResource: 1048576 (max is 1048575)",
        "Resource ID out of range in GetResource: 1048576 (max is 1048575)"}));
    TextureIdMap::Set(1048575, &native);
    EXPECT_EQ(TextureIdMap::Get(1048575), &native);
    // Dropping the pages also drops the entries in them, so nothing set here stays behind in the
    // static map.
    TextureIdMap::ReleasePages();
    EXPECT_EQ(TextureIdMap::Get(1048575), nullptr);
}

// The plugin entries are plain functions that receive just an event id, so they report through
// these globals.
std::vector<std::string> g_Events;
size_t g_PluginCount = 0;
void PluginA(int eventID)
{
    g_Events.push_back("A " + std::to_string(eventID));
    g_PluginCount = 1; // unloads B from inside its entry
}
void PluginB(int eventID) { g_Events.push_back("B " + std::to_string(eventID)); }

class PluginEventTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Events.clear();
        g_PluginCount = 2;
        GfxDeviceServices& services = GetGfxDeviceServices();
        services.pluginCount = [] { return g_PluginCount; };
        services.pluginRenderEventEntry = [](size_t index) -> PluginRenderEventFunc { return index == 0 ? &PluginA : &PluginB; };
    }
    void TearDown() override
    {
        // Devices made in a test body are already destroyed when this runs, so the global pointers
        // to them must be cleared before another test uses them.
        GetGfxDeviceServices() = GfxDeviceServices();
        SetGfxDeviceInstance(nullptr);
        SetBackendDevice(nullptr);
    }
};

TEST_F(PluginEventTest, NoDeviceCallsNoPlugin)
{
    NullGfxDevice device;
    // The sending device is not installed as the global one, and without an installed device the
    // event reaches no plugin.
    device.SendPluginEvent(3);
    EXPECT_TRUE(g_Events.empty());
}

TEST_F(PluginEventTest, EventsReachPluginsOnTheRealDeviceAndReReadTheList)
{
    RecordingGfxDevice device;
    SetGfxDeviceInstance(&device);
    SetBackendDevice(&device);
    // Plugin A lowers the count to 1 during its call. The count is read again before each plugin,
    // so B is not called, and the prepare and recover steps still run once around the dispatch.
    device.SendPluginEvent(3);
    EXPECT_EQ(g_Events, std::vector<std::string>{"A 3"});
    EXPECT_EQ(device.CountOf("PrepareForNativePlugin"), 1u);
    EXPECT_EQ(device.CountOf("RecoverFromNativePlugin"), 1u);
    g_PluginCount = 2;
    g_Events.clear();
    // A null entry is skipped and the loop goes on to the next plugin. The count was put back to 2
    // above because A had lowered it.
    GetGfxDeviceServices().pluginRenderEventEntry = [](size_t index) -> PluginRenderEventFunc { return index == 0 ? nullptr : &PluginB; };
    DispatchPluginRenderEvent(4);
    EXPECT_EQ(g_Events, std::vector<std::string>{"B 4"});
}

TEST_F(PluginEventTest, RestoreResourcesRunsTexturesThenShaderMessageThenRenderTextures)
{
    GfxDeviceServices& services = GetGfxDeviceServices();
    services.reloadAllTextures = [] { g_Events.push_back("reload textures"); };
    services.releaseAllRenderTextures = [] { g_Events.push_back("release render textures"); };
    LogCapture log;
    RestoreDeviceResources(7);
    EXPECT_EQ(g_Events, (std::vector<std::string>{"reload textures", "release render textures"}));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Cannot reload shaders on this platform"});
    g_Events.clear();
    // The argument selects the steps: 1 releases the render textures alone, while 7 also reloads
    // textures and logs the shader message.
    RestoreDeviceResources(1);
    EXPECT_EQ(g_Events, std::vector<std::string>{"release render textures"});
}

TEST(RuntimeLifetimeTest, PoolsExistBetweenInitAndCleanupAndTextureIdsStartOver)
{
    EXPECT_EQ(GetInstancedMeshIntermediateRendererPool(), nullptr);
    RunRuntimeInitCallbacks();
    FixedBlockAllocator* instanced = GetInstancedMeshIntermediateRendererPool();
    ASSERT_NE(instanced, nullptr);
    ASSERT_NE(GetIndirectMeshIntermediateRendererPool(), nullptr);
    FixedBlockAllocator* mesh = GetMeshIntermediateRendererPool();
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->GetName(), "MeshIntermediateRenderer");
    EXPECT_EQ(mesh->GetBlockSize(), 320);
    EXPECT_EQ(instanced->GetBlockSize(), 328);
    void* block = instanced->Allocate();
    EXPECT_NE(block, nullptr);
    instanced->Deallocate(block);
    // Moves the shared id counter on, so the 11 expected after cleanup proves that cleanup reset
    // it.
    GetTextureIDPool().Allocate();
    RunRuntimeCleanupCallbacks();
    EXPECT_EQ(GetInstancedMeshIntermediateRendererPool(), nullptr);
    EXPECT_EQ(GetIndirectMeshIntermediateRendererPool(), nullptr);
    EXPECT_EQ(GetMeshIntermediateRendererPool(), nullptr);
    EXPECT_EQ(GetTextureIDPool().Allocate(), 11u);
    GetTextureIDPool().Reset();
}
}
