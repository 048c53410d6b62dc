/*
 * Covers the choice of a threading mode, its limits per renderer, the creation of the device and
 * the records of the current instance, the real device and its owner thread. Start-up reads
 * options and hooks, picks a mode, lowers it for the renderer, calls a factory and then, in client
 * modes, wraps the real device in a client. The fixture replaces the hooks with stubs that append
 * to an event list, so tests can check the order of the steps. Since hooks, mode, boot options and
 * device records are global, each test has to leave them as it found them.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/BootConfig.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"

using orvan::test::LogCapture;

namespace
{
// The hook stubs capture nothing and read these globals when called, so a test can change them
// after SetUp and before it starts the device.
int g_Api = 3;
int32_t g_Processors = 4;
bool g_FactoryFails = false;
std::vector<std::string> g_Events;

GfxDevice* MakeTestDevice(GraphicsApiKind renderer)
{
    // The event is logged before the failure check, so a failed creation still shows which factory
    // ran.
    g_Events.push_back("factory " + std::to_string(renderer));
    return g_FactoryFails ? nullptr : CreateNullGfxDevice();
}

GfxDevice* MakeTestMetalDevice()
{
    g_Events.push_back("metal factory");
    return g_FactoryFails ? nullptr : CreateNullGfxDevice();
}

// Gives every test default options, GLES3, four processors and working factories. No client hook
// is installed, so client modes fail unless a test adds one.
class GfxDeviceCreationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BootConfigInitFromText(nullptr, 0, "");
        SetBatchMode(false);
        g_Api = 3;
        g_Processors = 4;
        g_FactoryFails = false;
        g_Events.clear();
        GfxDeviceCreationHooks& hooks = GetGfxDeviceCreationHooks();
        // Assigning a fresh struct also drops hooks that an earlier test added, such as the device
        // client or the release queue.
        hooks = GfxDeviceCreationHooks();
        hooks.selectedRenderingAPI = [] { return g_Api; };
        hooks.processorCount = [] { return g_Processors; };
        hooks.createGfxDeviceGLES = &MakeTestDevice;
        hooks.createGfxDeviceMetal = &MakeTestMetalDevice;
        hooks.installSyncPointHook = [](int point) { g_Events.push_back("sync hook " + std::to_string(point)); };
        hooks.shellGfxDeviceReady = [] { g_Events.push_back("shell ready"); };
        hooks.createRenderObjectMap = [] { g_Events.push_back("render object map"); };
        hooks.setNoActiveRenderTexture = [] { g_Events.push_back("no active render texture"); };
        SetGfxThreadingMode(ThreadingDirect);
    }

    void TearDown() override
    {
        // The instance is destroyed first. The next call only clears the pointer to the real
        // device and does not destroy it, so a test that wraps a real device must destroy that one
        // itself.
        DestroyGfxDeviceInstance();
        SetBackendDevice(nullptr);
        // Tests run on this thread, so ownership goes back to it for the next one.
        SetBackendDeviceOwnerThread(GetCurrentThreadID());
        GetGfxDeviceCreationHooks() = GfxDeviceCreationHooks();
        SetGfxThreadingMode(ThreadingDirect);
        BootConfigInitFromText(nullptr, 0, "");
        SetBatchMode(false);
    }
};

TEST_F(GfxDeviceCreationTest, ThreadingModeFollowsOptionsSessionAndProcessors)
{
    // The rows show the precedence. Forced direct beats forced single-threaded, which beats forced
    // multi-threaded. Without a forced mode, batch mode gives the inline client, even when
    // multi-threaded rendering is disabled; that option or fewer than two processors gives direct;
    // the rest get the worker. An option set to 0 counts as absent, and the job options alone do
    // not lift a single processor out of direct mode.
    const struct
    {
        const char* bootConfig;
        bool batch;
        int32_t processors;
        DeviceThreadingMode expected;
    } cases[] = {
        {"", false, 4, ThreadingClientWorker},
        {"", false, 1, ThreadingDirect},
        {"", false, 0, ThreadingDirect},
        {"gfx-disable-mt-rendering=1", false, 4, ThreadingDirect},
        {"gfx-disable-mt-rendering=1", true, 4, ThreadingClientInline},
        {"", true, 4, ThreadingClientInline},
        {"force-gfx-st=1", false, 4, ThreadingClientInline},
        {"force-gfx-mt=1", false, 1, ThreadingClientWorker},
        {"force-gfx-st=1\nforce-gfx-mt=1", false, 4, ThreadingClientInline},
        {"force-gfx-st=1\nforce-gfx-mt=1\nforce-gfx-direct=1", true, 4, ThreadingDirect},
        {"force-gfx-mt=0", false, 4, ThreadingClientWorker},
        {"gfx-enable-gfx-jobs=1\nforce-gfx-jobs=3\ngfx-jobs-sync=2", false, 1, ThreadingDirect},
    };
    for (const auto& c : cases)
    {
        BootConfigInitFromText(nullptr, 0, c.bootConfig);
        SetBatchMode(c.batch);
        g_Processors = c.processors;
        EXPECT_EQ(PickThreadingModeFromOptions(), c.expected) << c.bootConfig << " batch " << c.batch << " cpus " << c.processors;
    }
}

TEST_F(GfxDeviceCreationTest, ModeIsLimitedPerRenderer)
{
    // The OpenGL rows all end in direct mode. Metal keeps the mode it is given, except that
    // ThreadingClientWorkerDeviceJobs drops to ThreadingClientWorkerJobs.
    const struct
    {
        DeviceThreadingMode mode;
        GraphicsApiKind renderer;
        DeviceThreadingMode expected;
    } cases[] = {
        {ThreadingClientWorker, ApiKindGLES3, ThreadingDirect},
        {ThreadingClientInline, ApiKindGLES2, ThreadingDirect},
        {ThreadingDirectJobs, ApiKindGLES3, ThreadingDirect},
        {ThreadingClientWorker, ApiKindDesktopGL, ThreadingDirect},
        {ThreadingClientWorker, ApiKindMetal, ThreadingClientWorker},
        {ThreadingClientWorkerDeviceJobs, ApiKindMetal, ThreadingClientWorkerJobs},
        {ThreadingClientWorkerJobs, ApiKindMetal, ThreadingClientWorkerJobs},
        {ThreadingDirectJobs, ApiKindMetal, ThreadingDirectJobs},
        {ThreadingClientInline, ApiKindNone, ThreadingClientInline},
        {ThreadingDirect, ApiKindMetal, ThreadingDirect},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LimitThreadingModeForApi(c.mode, c.renderer), c.expected) << c.mode << " on " << c.renderer;
}

TEST_F(GfxDeviceCreationTest, SelectedApiMapsToRenderer)
{
    EXPECT_EQ(RendererFromSelectedApi(2), ApiKindGLES2);
    EXPECT_EQ(RendererFromSelectedApi(3), ApiKindGLES3);
    EXPECT_EQ(RendererFromSelectedApi(4), ApiKindMetal);
    // Values on both sides of the range 2 to 4 fall back to ApiKindNone and are not clamped to the
    // nearest renderer.
    for (int other : {-1, 0, 1, 5, 16})
        EXPECT_EQ(RendererFromSelectedApi(other), ApiKindNone);
}

TEST_F(GfxDeviceCreationTest, OpenGLESStartsADirectDeviceWhateverTheOptions)
{
    // The option asks for a worker, but g_Api is 3, and the limit for GLES3 brings the mode down
    // to direct.
    BootConfigInitFromText(nullptr, 0, "force-gfx-mt=1");
    GfxDevice* device = StartGraphicsDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(GetGfxThreadingMode(), ThreadingDirect);
    EXPECT_TRUE(IsGfxDeviceCreated());
    // In direct mode one object serves as both the instance and the real device, so all of these
    // accessors must agree.
    EXPECT_EQ(&GetGfxDeviceInstance(), device);
    EXPECT_EQ(&GetBackendDevice(), device);
    EXPECT_EQ(&GetGfxDeviceInstanceTwin(), &GetBackendDeviceTwin());
    EXPECT_TRUE(IsBackendDeviceOwnerThread());
    // 11 is the numeric value of ApiKindGLES3. The render object map comes right after the
    // factory, and the shell is told last, when the device is complete.
    EXPECT_EQ(g_Events, (std::vector<std::string>{"factory 11", "render object map", "no active render texture", "sync hook 1",
        "sync hook 2", "shell ready"}));
}

TEST_F(GfxDeviceCreationTest, StartFinishesCapsAndMakesTheReleaseQueueOnlyWhenEnabled)
{
    // Static, because the callback captures nothing and can only reach a variable that is not a
    // local; the reset below keeps repeated runs correct.
    static int s_CapsReady = 0;
    s_CapsReady = 0;
    auto capsReady = [] { ++s_CapsReady; };
    GetGlobalCallbacks().graphicsCapabilitiesUpdated.Register(capsReady);
    GetGfxDeviceCreationHooks().createDeferredGpuReleaseQueue = [] { g_Events.push_back("release queue"); };
    // The flag has to be set before the start, which reads it to decide on the queue. It is
    // cleared afterwards because the caps are shared by all tests.
    GetGraphicsCaps().hasDeferredGpuRelease = true;
    ASSERT_NE(StartGraphicsDevice(), nullptr);
    GetGraphicsCaps().hasDeferredGpuRelease = false;
    GetGlobalCallbacks().graphicsCapabilitiesUpdated.Unregister(capsReady);
    EXPECT_EQ(s_CapsReady, 1);
    // The queue is made between the render object map and the reset of the active render texture.
    EXPECT_EQ(g_Events, (std::vector<std::string>{"factory 11", "render object map", "release queue", "no active render texture",
        "sync hook 1", "sync hook 2", "shell ready"}));
}

TEST_F(GfxDeviceCreationTest, DirectJobsModeIsDirectOnThreadableRenderers)
{
    // MakeDeviceForApi works from the mode set here and not from the boot options.
    SetGfxThreadingMode(ThreadingDirectJobs);
    GfxDevice* device = MakeDeviceForApi(ApiKindMetal, false);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(GetGfxThreadingMode(), ThreadingDirectJobs);
    EXPECT_EQ(GetBackendDevicePointer(), device);
    // Only the real device has been recorded so far; making it the instance too lets TearDown
    // destroy it.
    SetGfxDeviceInstance(device);
}

TEST_F(GfxDeviceCreationTest, FailedFactoryReturnsNullAndRestoresTheMode)
{
    g_FactoryFails = true;
    BootConfigInitFromText(nullptr, 0, "force-gfx-st=1");
    EXPECT_EQ(StartGraphicsDevice(), nullptr);
    // The option picks the inline client, GLES3 lowers that to direct for the attempt, and the
    // failure puts the picked mode back.
    EXPECT_EQ(GetGfxThreadingMode(), ThreadingClientInline);
    EXPECT_FALSE(IsGfxDeviceCreated());
    EXPECT_EQ(GetBackendDevicePointer(), nullptr);
    // Nothing after the factory may run, since the later steps need a device.
    EXPECT_EQ(g_Events, std::vector<std::string>{"factory 11"});
}

TEST_F(GfxDeviceCreationTest, UnknownApiMakesNoDevice)
{
    // 7 maps to ApiKindNone, which keeps the worker mode picked for four processors. That mode
    // needs a client, so creation stops before any factory is called.
    g_Api = 7;
    LogCapture log;
    EXPECT_EQ(StartGraphicsDevice(), nullptr);
    EXPECT_TRUE(log.HasMessage("GfxDevice: no device client is available for this threading mode"));
    EXPECT_FALSE(IsGfxDeviceCreated());
    EXPECT_EQ(GetGfxThreadingMode(), ThreadingClientWorker);
    EXPECT_TRUE(g_Events.empty());
}

TEST_F(GfxDeviceCreationTest, ClientModesWithoutAClientFailCleanly)
{
    g_Api = 4;
    // Two processors are enough for the worker mode, and Metal allows it, hence threaded=1 in the
    // log.
    g_Processors = 2;
    LogCapture log;
    EXPECT_EQ(StartGraphicsDevice(), nullptr);
    EXPECT_EQ(log.ConsoleText().find("GfxDevice: creating device client; threaded=1\n") != std::string::npos, true);
    EXPECT_TRUE(log.HasMessage("GfxDevice: no device client is available for this threading mode"));
    EXPECT_EQ(GetGfxThreadingMode(), ThreadingClientWorker);
    EXPECT_FALSE(IsGfxDeviceCreated());
}

TEST_F(GfxDeviceCreationTest, ClientModeWrapsTheRealDevice)
{
    static GfxDevice* s_Real = nullptr;
    GetGfxDeviceCreationHooks().createDeviceClient = [](GfxDevice* real, bool, DeviceThreadingMode mode) -> GfxDevice* {
        s_Real = real;
        g_Events.push_back("client mode " + std::to_string(mode));
        return CreateNullGfxDevice();
    };
    g_Api = 4;
    // Selects the inline client, which shows up below as threaded=0 and as client mode 1.
    BootConfigInitFromText(nullptr, 0, "force-gfx-st=1");
    LogCapture log;
    GfxDevice* client = StartGraphicsDevice();
    ASSERT_NE(client, nullptr);
    EXPECT_NE(client, s_Real);
    // Callers get the client, while the backend record keeps pointing to the device the Metal
    // factory made.
    EXPECT_EQ(GetBackendDevicePointer(), s_Real);
    EXPECT_EQ(log.ConsoleText(), "GfxDevice: creating device client; threaded=0\n");
    EXPECT_EQ(g_Events[0], "metal factory");
    EXPECT_EQ(g_Events[1], "client mode 1");
    // Destroying the instance takes only the client here, as the two records differ. The real
    // device goes second, before TearDown clears the pointer to it.
    DestroyGfxDeviceInstance();
    DestroyBackendDevice();
}

TEST(GfxDeviceGlobalsTest, NoDeviceBeforeCreation)
{
    EXPECT_FALSE(IsGfxDeviceCreated());
    // With no instance recorded this must do nothing.
    DestroyGfxDeviceInstance();
    EXPECT_TRUE(IsBackendDeviceOwnerThread());
}

TEST(GfxDeviceGlobalsTest, OwnerThreadIsRecordedAndTheRealDeviceTold)
{
    bool ownerOnOtherThread = true;
    std::thread other([&] { ownerOnOtherThread = IsBackendDeviceOwnerThread(); });
    other.join();
    EXPECT_FALSE(ownerOnOtherThread);

    // Without a real device only the thread is recorded.
    std::thread recorder([] { SetBackendDeviceOwnerThread(GetCurrentThreadID()); });
    // The recorder thread named itself the owner, so after the join the main thread no longer
    // counts as one.
    recorder.join();
    EXPECT_FALSE(IsBackendDeviceOwnerThread());
    SetBackendDeviceOwnerThread(GetCurrentThreadID());

    orvan::test::RecordingGfxDevice device;
    SetBackendDevice(&device);
    SetBackendDeviceOwnerThread(GetCurrentThreadID());
    // The device is told even though the same thread was already the owner. Recording the device
    // itself logs no call.
    EXPECT_EQ(device.Calls(), std::vector<std::string>{"OnOwnerThreadChanged()"});
    EXPECT_TRUE(HasGpuFencePassedOnBackend(3));
    EXPECT_EQ(OnWorkerDeviceAttached(&device), &device);
    // The device lives on the stack, so the record must be cleared before the test returns.
    SetBackendDevice(nullptr);
}

TEST(GfxDeviceGlobalsTest, DestroyingTheInstanceClearsBothRecordsOfADirectDevice)
{
    GfxDevice* device = CreateNullGfxDevice();
    SetGfxDeviceInstance(device);
    // Both records hold the same pointer, as in direct mode. Destroying the instance has to clear
    // the two together, or the second destroy below would free the device again.
    SetBackendDevice(device);
    static int s_Released = 0;
    GfxDeviceTeardownHooks hooks;
    hooks.releaseAllGeometryBuffers = [] { ++s_Released; };
    SetGfxDeviceTeardownHooks(hooks);
    DestroyGfxDeviceInstance();
    // The hooks are global, so defaults go back in before the next test destroys a device.
    SetGfxDeviceTeardownHooks(GfxDeviceTeardownHooks());
    EXPECT_EQ(s_Released, 1);
    EXPECT_FALSE(IsGfxDeviceCreated());
    EXPECT_EQ(GetBackendDevicePointer(), nullptr);
    DestroyBackendDevice(); // null: nothing
}
}
