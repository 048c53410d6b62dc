// Device creation in the client threading modes: the client in front of the real device, its
// worker running in the threaded modes, and teardown that stops the worker and frees the device.
#include <gtest/gtest.h>

#include "Runtime/Core/BootConfig.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/GfxDevice/ThreadedRecordingDevice.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Starts graphics through the normal creation path with a recording device behind the hooks, then
// checks what the boot setting built. SetUp installs the hooks and the client factory, each test
// picks its mode by boot config before StartGraphicsDevice, and TearDown puts the globals back.
// The pointer here is filled in by the creation hook and owns nothing: it is valid until
// DestroyGfxDeviceInstance.
orvan::test::ThreadedRecordingDevice* g_Real = nullptr;

class GfxDeviceClientCreationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetBatchMode(true);
        GfxDeviceCreationHooks& hooks = GetGfxDeviceCreationHooks();
        // Starts from empty hooks, so nothing set by an earlier test takes part in the creation.
        hooks = GfxDeviceCreationHooks();
        hooks.selectedRenderingAPI = [] { return 4; };
        hooks.createGfxDeviceMetal = []() -> GfxDevice* {
            g_Real = ORVAN_NEW(orvan::test::ThreadedRecordingDevice, kMemGfxDevice);
            return g_Real;
        };
        InstallGfxDeviceClientFactory();
    }

    void TearDown() override
    {
        // The device goes first, while the globals it was created under are still in place. The
        // threaded test has already destroyed its device, so this call must also cope with none
        // being left.
        DestroyGfxDeviceInstance();
        SetBackendDevice(nullptr);
        // Makes the test thread the owner again, since a worker's thread id means nothing once
        // that thread has ended.
        SetBackendDeviceOwnerThread(GetCurrentThreadID());
        GetGfxDeviceCreationHooks() = GfxDeviceCreationHooks();
        SetGfxThreadingMode(ThreadingDirect);
        BootConfigInitFromText(nullptr, 0, "");
        SetBatchMode(false);
        g_Real = nullptr;
    }
};

TEST_F(GfxDeviceClientCreationTest, ThreadedModeBuildsTheClientAndStartsItsWorker)
{
    BootConfigInitFromText(nullptr, 0, "force-gfx-mt=1");
    // Must exist before StartGraphicsDevice, which writes the line checked at the end.
    orvan::test::LogCapture log;
    GfxDevice* device = StartGraphicsDevice();
    ASSERT_NE(device, nullptr);
    GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(device);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(GetGfxThreadingMode(), ThreadingClientWorker);
    EXPECT_EQ(&GetBackendDevice(), static_cast<GfxDevice*>(g_Real));
    ASSERT_NE(client->GetWorker()->GetThread(), nullptr);
    EXPECT_TRUE(client->IsThreaded());

    client->StartFrame();
    client->ClearTargets(1, ColorRGBAf(0, 0, 0, 1), 1, 0);
    client->FinishFrame();
    client->PresentBackBuffer();
    // Waits for the worker, so that the count and the thread check below see the finished frame.
    client->DrainGpuWork();
    EXPECT_EQ(g_Real->CountOf("ClearTargets"), 1u);
    EXPECT_EQ(g_Real->OffOwnerThreadCalls(), 0);
    // While the worker runs, the real device belongs to its thread; after the teardown below,
    // ownership is back with the test thread.
    EXPECT_TRUE(pthread_equal(GetBackendDeviceOwnerThread(), client->GetWorker()->GetThread()->GetThreadID()));

    // Teardown stops the worker and frees the real device with the client.
    DestroyGfxDeviceInstance();
    EXPECT_EQ(GetBackendDevicePointer(), nullptr);
    EXPECT_TRUE(pthread_equal(GetBackendDeviceOwnerThread(), pthread_self()));
    EXPECT_TRUE(log.ConsoleText().find("GfxDevice: creating device client; threaded=1\n") != std::string::npos);
}

TEST_F(GfxDeviceClientCreationTest, InlineModeBuildsTheClientWithoutAThread)
{
    BootConfigInitFromText(nullptr, 0, "force-gfx-st=1");
    orvan::test::LogCapture log;
    GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(StartGraphicsDevice());
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(GetGfxThreadingMode(), ThreadingClientInline);
    EXPECT_FALSE(client->IsThreaded());
    EXPECT_EQ(client->GetWorker()->GetThread(), nullptr);
    client->ClearTargets(1, ColorRGBAf(0, 0, 0, 1), 1, 0);
    // Read without a drain: in inline mode the command has reached the real device when
    // ClearTargets returns.
    EXPECT_EQ(g_Real->CountOf("ClearTargets"), 1u);
    EXPECT_TRUE(log.ConsoleText().find("threaded=0") != std::string::npos);
}
}
