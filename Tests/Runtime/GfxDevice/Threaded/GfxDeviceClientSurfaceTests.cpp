// Render surfaces through the client: the engine holds the client's records, the real device only
// ever sees surfaces it made itself, each made from the record's description; a failed storage
// marks both; the records' sizes and flags answer at once on the client.
#include <string>
#include <vector>

#include "Runtime/GfxDevice/Threaded/ClientRenderSurface.h"
#include "Tests/Runtime/GfxDevice/Threaded/ThreadedDeviceFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Runs surface calls through the client and checks both sides: the record that the caller holds,
// which must answer at once, and the real surface behind it, which can be relied on only after
// Finish. The main test replays one scenario directly and through the client and compares the two
// logs. The others cover null and pending targets, back buffer changes, record and proxy lifetime,
// usage marks during frame timing, and the size warning. Many end by checking that the real device
// was never handed a surface it did not make.
class ClientSurfaces : public ThreadedDeviceFixture, public testing::WithParamInterface<DeviceRoute>
{
protected:
    // Plays one fixed scenario and returns the real device's log, so two routes can be compared as
    // plain lists of strings.
    std::vector<std::string> Run(DeviceRoute route, bool failStorage, uint32_t* outFlags)
    {
        GfxDevice& device = Make(route);
        // Set before the surfaces are requested, so that both creations meet the failure.
        real->FailSurfaceStorage(failStorage);
        RenderSurfaceBase* color = device.MakeColorSurface(0, 64, 32, 1, 1, kTexDim2D, static_cast<GraphicsFormat>(4), 0);
        RenderSurfaceBase* depth = device.MakeDepthSurface(0, 64, 32, 1, 1, kTexDim2D, static_cast<GraphicsFormat>(5), 0);
        EXPECT_EQ(color->width, 64);
        RenderTargetSetup setup;
        setup.color[0] = color;
        setup.colorCount = 1;
        setup.depth = depth;
        device.SetRenderTargets(setup);
        if (route != DeviceRoute::Direct)
        {
            // The client must answer with the very record the caller passed in, not with the real
            // surface behind it.
            EXPECT_EQ(device.QueryActiveColorSurface(0), color);
        }
        device.ClearTargets(1, ColorRGBAf(0, 0, 0, 1), 1, 0);
        device.SetColorSurfacePoolState(color, 1);
        device.DiscardSurfaceContents(&color);
        // With a worker the storage may be made only now, so the failure flag is read after this
        // wait.
        Finish();
        *outFlags = color->flags;
        device.DisposeSurface(&color);
        device.DisposeSurface(&depth);
        EXPECT_EQ(color, nullptr);
        // A second wait, so that the two disposals are in the log before it is copied.
        Finish();
        EXPECT_EQ(real->ForeignSurfaceCalls(), 0);
        std::vector<std::string> calls = real->Calls();
        Destroy();
        return calls;
    }
};

TEST_P(ClientSurfaces, RealDeviceSeesOnlyItsOwnSurfacesMadeFromTheDescription)
{
    for (const bool fail : {false, true})
    {
        uint32_t directFlags = 0;
        const std::vector<std::string> direct = Run(DeviceRoute::Direct, fail, &directFlags);
        uint32_t routedFlags = 0;
        EXPECT_EQ(Run(GetParam(), fail, &routedFlags), direct) << fail;
        // Only the failure bit is compared; the test says nothing about the other flags.
        EXPECT_EQ(routedFlags & kSurfaceCreateFailed, directFlags & kSurfaceCreateFailed) << fail;
        // Guards against both routes agreeing on a wrong answer.
        EXPECT_EQ((routedFlags & kSurfaceCreateFailed) != 0, fail);
    }
}

TEST_P(ClientSurfaces, NullTargetsStandForTheBackBuffer)
{
    GfxDevice& device = Make(GetParam());
    ASSERT_NE(real->QueryBackBufferDepth(), nullptr);
    RenderTargetSetup setup;
    setup.colorCount = 1;
    // One colour target is announced, but its pointer and the depth pointer are both left null.
    device.SetRenderTargets(setup);
    // A record whose real surface is not made yet counts as no surface.
    RenderSurfaceBase* pending = static_cast<GfxDeviceClient&>(device).AllocRenderSurfaceProxy();
    setup.color[0] = pending;
    device.SetRenderTargets(setup);
    Finish();
    // One setup with null targets and one with the pending record, both counted as the back
    // buffer.
    EXPECT_EQ(real->BackBufferTargetSetups(), 2);
    // Freed after Finish, when no queued setup names the proxy any more.
    static_cast<GfxDeviceClient&>(device).FreeRenderSurfaceProxy(&pending);
}

TEST_P(ClientSurfaces, AdoptedBackBuffersAreWhatTheClientsBackBufferRecordsStandFor)
{
    GfxDevice& device = Make(GetParam());
    // These are the real device's own surfaces, kept so that they can be adopted again before the
    // test disposes of its own.
    RenderSurfaceBase* const originalColor = real->QueryBackBufferColor();
    RenderSurfaceBase* const originalDepth = real->QueryBackBufferDepth();
    RenderSurfaceBase* color = device.MakeColorSurface(0, 40, 30, 1, 1, kTexDim2D, static_cast<GraphicsFormat>(4), 0);
    RenderSurfaceBase* depth = device.MakeDepthSurface(0, 40, 30, 1, 1, kTexDim2D, static_cast<GraphicsFormat>(5), 0);
    RenderSurfaceBase* realColor = nullptr;
    Finish();
    // The record gets its real surface when the creation is carried out, so it is read after
    // Finish.
    realColor = RealSurfaceOf(color);
    device.AdoptBackBufferSurfaces(color, depth);
    // The records answer with the adopted description at once.
    EXPECT_EQ(device.QueryBackBufferColor()->width, 40);
    EXPECT_EQ(device.QueryBackBufferColor()->backBuffer, 1);
    Finish();
    EXPECT_EQ(real->QueryBackBufferColor(), realColor);
    EXPECT_EQ(RealSurfaceOf(device.QueryBackBufferColor()), realColor);
    device.SwitchApiContext(reinterpret_cast<void*>(uintptr_t(1)));
    // There is no Finish after the switch, so the record must already match the device when
    // SwitchApiContext returns.
    EXPECT_EQ(RealSurfaceOf(device.QueryBackBufferColor()), real->QueryBackBufferColor());
    // The device's own back buffers again, so the adopted surfaces can go.
    device.AdoptBackBufferSurfaces(originalColor, originalDepth);
    device.DisposeSurface(&color);
    device.DisposeSurface(&depth);
    Finish();
    EXPECT_EQ(RealSurfaceOf(device.QueryBackBufferColor()), originalColor);
    EXPECT_EQ(real->ForeignSurfaceCalls(), 0);
}

TEST_P(ClientSurfaces, DiscardingNoSurfaceDoesNothing)
{
    GfxDevice& device = Make(GetParam());
    RenderSurfaceBase* none = nullptr;
    device.DiscardSurfaceContents(nullptr);
    device.DiscardSurfaceContents(&none);
    RenderSurfaceBase* back = device.QueryBackBufferColor();
    device.DiscardSurfaceContents(&back);
    Finish();
    int discards = 0;
    for (const std::string& call : real->Calls())
        discards += call.rfind("DiscardSurfaceContents", 0) == 0 ? 1 : 0;
    // The null pointer and the pointer to null are dropped; only the back buffer's discard
    // arrives.
    EXPECT_EQ(discards, 1);
}

TEST_P(ClientSurfaces, ActiveDisplayPointsTheBackBufferRecordsAtItsSurfaces)
{
    GfxDevice& device = Make(GetParam());
    RenderSurfaceBase* const first = real->QueryBackBufferColor();
    // The caller never waits for the switch.
    EXPECT_TRUE(device.SetActiveDisplay(1));
    Finish();
    // Without a different back buffer on display 1, the comparisons below would hold even if
    // nothing had switched.
    ASSERT_NE(real->QueryBackBufferColor(), first);
    EXPECT_EQ(RealSurfaceOf(device.QueryBackBufferColor()), real->QueryBackBufferColor());
    EXPECT_EQ(RealSurfaceOf(device.QueryBackBufferDepth()), real->QueryBackBufferDepth());
    EXPECT_TRUE(device.SetActiveDisplay(0));
    Finish();
    EXPECT_EQ(RealSurfaceOf(device.QueryBackBufferColor()), first);
}

INSTANTIATE_TEST_SUITE_P(Routes, ClientSurfaces, testing::Values(DeviceRoute::ClientInline, DeviceRoute::ClientWorker));

TEST_F(ThreadedDeviceFixture, ClientSurfaceRecordsAndProxiesStandForRealSurfaces)
{
    GfxDeviceClient& client = static_cast<GfxDeviceClient&>(Make(DeviceRoute::ClientWorker));
    RenderSurfaceBase* record = client.AllocateSurfaceRecord(true);
    EXPECT_EQ(record->clientRecord, 1);
    EXPECT_EQ(record->samples, 1);
    EXPECT_EQ(record->mipCount, 1);
    EXPECT_EQ(record->dim, kTexDim2D);
    Finish();
    // The record answered its defaults before this; the real surface is there once the queue has
    // drained.
    EXPECT_NE(RealSurfaceOf(record), nullptr);
    EXPECT_EQ(RealSurfaceOf(record)->clientRecord, 0);

    RenderSurfaceBase* proxy = client.AllocRenderSurfaceProxy();
    // The proxy shares the record's real surface and does not get one of its own.
    client.InitRenderSurfaceProxy(&proxy, RealSurfaceOf(record), 7);
    EXPECT_EQ(RealSurfaceOf(proxy), RealSurfaceOf(record));
    EXPECT_EQ(static_cast<ClientRenderSurface*>(proxy)->value, 7u);
    client.FreeRenderSurfaceProxy(&proxy);
    EXPECT_EQ(proxy, nullptr);
    // The record goes after the proxy, which pointed at the same real surface.
    client.FreeSurfaceRecord(record);
    Finish();
    EXPECT_EQ(real->ForeignSurfaceCalls(), 0);
}

TEST_F(ThreadedDeviceFixture, TargetUsageIsTrackedWhileFramesAreTimed)
{
    GfxDevice& device = Make(DeviceRoute::ClientWorker);
    RenderSurfaceBase* a = device.MakeColorSurface(0, 16, 16, 1, 1, kTexDim2D, static_cast<GraphicsFormat>(4), 0);
    RenderSurfaceBase* b = device.MakeColorSurface(0, 16, 16, 1, 1, kTexDim2D, static_cast<GraphicsFormat>(4), 0);
    RenderSurfaceBase* depth = device.MakeDepthSurface(0, 16, 16, 1, 1, kTexDim2D, static_cast<GraphicsFormat>(5), 0);
    // The cast holds because the surfaces passed in are the client's own records.
    auto usage = [](const RenderSurfaceBase* s) { return static_cast<const ClientRenderSurface*>(s)->usage; };
    RenderTargetSetup setup;
    setup.color[0] = a;
    setup.colorCount = 1;
    setup.depth = depth;
    device.SetRenderTargets(setup);
    // Outside frame timing nothing is tracked.
    device.ClearTargets(7, ColorRGBAf(0, 0, 0, 1), 1, 0);
    EXPECT_EQ(usage(a), 0u);

    device.StartFrameTiming();
    // This clear names colour only, so a goes to 1 and depth stays at 0.
    device.ClearTargets(1, ColorRGBAf(0, 0, 0, 1), 1, 0);
    EXPECT_EQ(usage(a), 1u);
    EXPECT_EQ(usage(depth), 0u);
    // A draw marks every bound target: a rises from 1 to 2 and depth from 0 to 2.
    device.PrepareDraw();
    EXPECT_EQ(usage(a), 2u);
    EXPECT_EQ(usage(depth), 2u);
    setup.color[0] = b;
    // Unbinding a moves it from 2 to 3. Depth is still bound and keeps 2, and b has been neither
    // cleared nor drawn to.
    device.SetRenderTargets(setup);
    EXPECT_EQ(usage(a), 3u);
    EXPECT_EQ(usage(depth), 2u);
    EXPECT_EQ(usage(b), 0u);
    Finish();
    // Taken after Finish, so earlier hand-overs do not count.
    const int handOvers = real->HandBackCount();
    device.ClearPendingResolve(depth);
    device.ClearPendingResolveOnActiveTargets();
    EXPECT_EQ(usage(depth), 0u);
    // Only the active targets are cleared, and a is no longer one of them.
    EXPECT_EQ(usage(a), 3u);
    // The marks are the client's own: the worker never hands the device over for them.
    Finish();
    EXPECT_EQ(real->HandBackCount(), handOvers);
    // The back buffer starts every present untouched.
    setup.color[0] = device.QueryBackBufferColor();
    device.SetRenderTargets(setup);
    device.PrepareDraw();
    EXPECT_EQ(usage(device.QueryBackBufferColor()), 2u);
    device.PresentBackBuffer();
    EXPECT_EQ(usage(device.QueryBackBufferColor()), 0u);
    device.StopFrameTiming();
    // The loop variable is a copy, so a, b and depth themselves are not nulled; they are not used
    // again.
    for (RenderSurfaceBase* s : {a, b, depth})
        device.DisposeSurface(&s);
    Finish();
}

TEST_F(ThreadedDeviceFixture, MismatchedTargetSizesAreReportedOnce)
{
    GfxDevice& device = Make(DeviceRoute::ClientWorker);
    RenderSurfaceBase* color = device.MakeColorSurface(0, 64, 32, 1, 1, kTexDim2D, static_cast<GraphicsFormat>(4), 0);
    RenderSurfaceBase* depth = device.MakeDepthSurface(0, 32, 32, 1, 1, kTexDim2D, static_cast<GraphicsFormat>(5), 0);
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.depth = depth;
    // Installed after the surfaces are made, so only messages from the target setups are caught.
    orvan::test::LogCapture log;
    device.SetRenderTargets(setup);
    device.SetRenderTargets(setup);
    // The widths are 64 and 32, and two setups give one message. It is read without Finish, so the
    // client must report it during the call.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Dimensions of color surface does not match dimensions of depth surface"});
    device.DisposeSurface(&color);
    device.DisposeSurface(&depth);
    Finish();
}
}
