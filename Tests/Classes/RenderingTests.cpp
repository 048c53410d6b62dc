// The controller's frame work: choosing the rendering API at launch, the frame-rate rule, and
// the display-link tick on the host's frame pump.
#include "Classes/DeviceSettings.h"
#include "Classes/ShellRendering.h"
#include "Host/Darwin/Frameworks.h"
#include "Host/Foundation/Assertions.h"
#include "Host/Metal/Device.h"
#include "Host/OpenGLES/Context.h"
#include "Platform/iOS/BridgeQueries.h"
#include "Tests/Classes/FixedDeviceFacts.h"
#include "Tests/Classes/ShellTestFixture.h"

namespace orvan::test
{
namespace
{
using namespace host::uikit;
using Calls = std::vector<std::string>;

constexpr const char* kMetalPath = "/System/Library/Frameworks/Metal.framework";

// The static pointer owns the device for the rest of the process, so the raw address handed out
// stays valid after a row's controller is gone. Repeated calls give the same device.
void* MakeMetalDevice()
{
    static const std::shared_ptr<host::metal::Device> device = host::metal::Device::Create();
    return device.get();
}
// Models a framework that is present but finds no device, which differs from having no framework.
void* MakeNoMetalDevice() { return nullptr; }

// The framework table, the rendering selection, the device facts and the error list outlive a
// test, so the destructor puts them back. The selection is also reset on entry, in case something
// that ran earlier left one.
class RenderingTest : public ShellTest
{
protected:
    RenderingTest() { ShellResetRenderingSelection(); }
    ~RenderingTest() override
    {
        host::darwin::HostFrameworks().Disable(kMetalPath);
        ShellResetRenderingSelection();
        SetDeviceFactsSource(nullptr);
        host::foundation::ClearRecordedProgrammingErrors();
    }

    // A Metal framework whose device factory gives `factory`'s answer.
    static void EnableMetal(void* (*factory)())
    {
        host::darwin::FrameworkTable table;
        // Symbols are stored as untyped addresses, so the factory must keep the signature its
        // caller will cast back to: no arguments, returning a pointer.
        table.symbols["MTLCreateSystemDefaultDevice"] = reinterpret_cast<void*>(factory);
        host::darwin::HostFrameworks().Enable(kMetalPath, std::move(table));
    }

    // Reduces the reports to their descriptions, in the order recorded, so tests can compare one
    // plain list.
    static std::vector<std::string> Reports()
    {
        std::vector<std::string> reports;
        for (const auto& report : host::foundation::RecordedProgrammingErrors())
            reports.push_back(report.description);
        return reports;
    }
};

TEST_F(RenderingTest, SelectionTakesTheFirstListedAPITheDeviceCanMake)
{
    // Absent means no framework at the path, NoDevice a framework whose factory returns null, and
    // Device a working one.
    enum class Metal
    {
        Absent,
        NoDevice,
        Device,
    };
    struct Row
    {
        const char* name;
        std::vector<int> listed;
        Metal metal;
        int selected;
        bool metalLoadedAfter;
    };
    // Unknown values still use up a place: in {7, 0, apiOpenGLES3} the usable API is third and is
    // chosen, but in {7, 7, 7, apiOpenGLES3} it is fourth and never asked, leaving apiNone. The
    // "es 2 only" row has a working Metal framework that must stay unloaded, because Metal is not
    // listed.
    const Row rows[] = {
        {"metal first on a device without metal", {apiMetal, apiOpenGLES3, apiOpenGLES2}, Metal::Absent, apiOpenGLES3, false},
        {"metal framework without a device is unloaded", {apiMetal, apiOpenGLES3}, Metal::NoDevice, apiOpenGLES3, false},
        {"metal with a device", {apiMetal, apiOpenGLES3}, Metal::Device, apiMetal, true},
        {"es 2 only", {apiOpenGLES2}, Metal::Device, apiOpenGLES2, false},
        {"unknown values are skipped", {7, 0, apiOpenGLES3}, Metal::Absent, apiOpenGLES3, false},
        {"only the first three are asked", {7, 7, 7, apiOpenGLES3}, Metal::Absent, apiNone, false},
        {"nothing listed", {}, Metal::Absent, apiNone, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The selection lives outside the controller, so a new controller per row does not clear
        // it. The framework is disabled as well, or an Absent row would still find the one enabled
        // for an earlier row.
        ShellResetRenderingSelection();
        host::darwin::HostFrameworks().Disable(kMetalPath);
        if (row.metal != Metal::Absent)
            EnableMetal(row.metal == Metal::Device ? MakeMetalDevice : MakeNoMetalDevice);
        FakeBridge().renderingAPIs = row.listed;
        OrvanAppController controller;
        controller.selectRenderingAPI();
        EXPECT_EQ(ShellSelectedRenderingAPI(), row.selected);
        const bool gles = row.selected == apiOpenGLES2 || row.selected == apiOpenGLES3;
        // Stops the test on a mismatch, because the next check dereferences the context.
        ASSERT_EQ(ShellEAGLContext() != nullptr, gles);
        if (gles)
        {
            EXPECT_EQ(ShellEAGLContext()->Api(), row.selected);
        }
        EXPECT_EQ(ShellMetalDevice() != nullptr, row.selected == apiMetal);
        // The lookup may give nothing when the framework is absent; the && then counts it as not
        // loaded instead of dereferencing it.
        auto bundle = host::darwin::HostFrameworks().BundleAtPath(kMetalPath);
        EXPECT_EQ(bundle && bundle->IsLoaded(), row.metalLoadedAfter);
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(RenderingTest, AskingBeforeSelectingOrSelectingTwiceIsReported)
{
    host::foundation::ClearRecordedProgrammingErrors();
    host::foundation::LogCaptureScope log;
    OrvanAppController controller;
    // Asking too early still gives an answer, apiNone, besides the report.
    EXPECT_EQ(controller.renderingAPI(), apiNone);
    FakeBridge().renderingAPIs = {apiOpenGLES3};
    controller.selectRenderingAPI();
    // The second call adds a report, and the API chosen by the first remains in force.
    controller.selectRenderingAPI();
    EXPECT_EQ(controller.renderingAPI(), apiOpenGLES3);
    EXPECT_EQ(Reports(),
              (std::vector<std::string>{
                  "[OrvanAppController renderingAPI] called before [OrvanAppController selectRenderingApi]",
                  "[OrvanAppController selectRenderingApi] called twice"}));
}

TEST_F(RenderingTest, FrameRateIsTheTargetWithinTheScreenMaximumAndPumpsTouchesAtFullRateOnSeveralCores)
{
    struct Row
    {
        const char* name;
        int requested;    // what the player loop reports (-1: use the engine's target)
        int engineTarget;
        int screenMaximum;
        int processors;
        int preferred;
        bool pumpTouches;
    };
    // A request of -1 or 0 falls back to the engine's target, and the screen maximum caps the
    // result: target 120 on a 60 screen gives 60. Touches are pumped only when that result reaches
    // the maximum and there is more than one processor, so 60 of 60 on six cores pumps, 60 of 60
    // on one core does not, and neither does 90 of 120 on two.
    const Row rows[] = {
        {"engine target 30", -1, 30, 60, 6, 30, false},
        {"target above the maximum is clamped", -1, 120, 60, 6, 60, true},
        {"full rate on one core", -1, 60, 60, 1, 60, false},
        {"a zero request uses the engine's target", 0, 45, 60, 2, 45, false},
        {"an explicit request wins over the target", 90, 30, 120, 2, 90, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        SetDeviceFactsSource(std::make_shared<FixedDeviceFacts>(row.processors, std::nullopt));
        // A copy, so that a row's screen maximum does not change the fixture's profile for the
        // next row.
        DeviceProfile rowProfile = profile;
        rowProfile.maximumFramesPerSecond = row.screenMaximum;
        FakeBridge().targetFrameRate = row.engineTarget;
        auto controller = std::make_shared<OrvanAppController>();
        // Not used by name again, but this is where the row's screen maximum enters, so it must
        // exist before the link is created and the rate is set.
        Application app(controller, loop, notifications, rowProfile);
        controller->createDisplayLink();
        controller->callbackFramerateChange(row.requested);
        ASSERT_TRUE(controller->displayLink());
        EXPECT_EQ(controller->displayLink()->FramesPerSecond(), row.preferred);
        EXPECT_EQ(ShellPumpTouchEvents(), row.pumpTouches);
        controller->destroyDisplayLink();
        EXPECT_FALSE(controller->displayLink());
    }
}

TEST_F(RenderingTest, EachTickRunsOneFrameWithTheLinkPausedAndNoneWhileInactive)
{
    auto controller = std::make_shared<OrvanAppController>();
    Application app(controller, loop, notifications, profile);
    FakeBridge().targetFrameRate = 30;
    std::vector<double> frameTimes;
    // The pause can be seen only from inside the BridgeFrame call, as the link is running again
    // once the tick is over. Calls are also passed to Note, or the ordered record would miss them.
    FakeBridge().record = [&](const std::string& call) {
        if (call == "BridgeFrame")
        {
            EXPECT_TRUE(controller->displayLink()->IsPaused());
            frameTimes.push_back(clock.Uptime());
        }
        Note(call);
    };
    GetShellSeams().checkOrientationRequest = [this] { Note("seam.checkOrientationRequest"); };
    controller->createDisplayLink();
    const double start = clock.Uptime();

    // Started after the link was created, so the list holds the calls of one tick and none from
    // the setup.
    record = std::make_unique<OrderedShellRecord>();
    loop.RunOnce(host::foundation::kDefaultRunLoopMode);
    EXPECT_EQ(record->Finish(), (Calls{"seam.checkOrientationRequest", "BridgeApplyDeferredUIRequests",
                                       "BridgePumpInput", "BridgeFrame"}));
    EXPECT_FALSE(controller->displayLink()->IsPaused());

    // Under the virtual clock, N ticks are N frames one interval apart.
    record.reset();
    for (int tick = 0; tick < 3; ++tick)
        loop.RunOnce(host::foundation::kDefaultRunLoopMode);
    // One frame from the recorded tick plus three from the loop.
    ASSERT_EQ(frameTimes.size(), 4u);
    // The first frame comes one interval after the start, not at it: at 30 frames per second the
    // four fall at 1/30, 2/30, 3/30 and 4/30 of a second.
    for (size_t i = 0; i < frameTimes.size(); ++i)
        EXPECT_NEAR(frameTimes[i] - start, static_cast<double>(i + 1) / 30.0, 1e-9);

    // Inactive: the link keeps firing but no frame runs; a paused engine skips only the engine frame.
    gDidResignActive = true;
    record = std::make_unique<OrderedShellRecord>();
    loop.RunOnce(host::foundation::kDefaultRunLoopMode);
    EXPECT_EQ(record->Finish(), Calls{});
    gDidResignActive = false;
    // With the engine paused, the orientation check and the deferred requests still run, while
    // BridgePumpInput and BridgeFrame both drop out.
    FakeBridge().paused = true;
    record = std::make_unique<OrderedShellRecord>();
    loop.RunOnce(host::foundation::kDefaultRunLoopMode);
    EXPECT_EQ(record->Finish(), (Calls{"seam.checkOrientationRequest", "BridgeApplyDeferredUIRequests"}));
    record.reset();
    // 1 + 3 + 1 + 1 ticks: the inactive tick and the paused one count although neither ran an
    // engine frame, so the link itself never stopped firing.
    EXPECT_EQ(controller->displayLink()->TickCount(), 6u);
    controller->destroyDisplayLink();
}
}
}
