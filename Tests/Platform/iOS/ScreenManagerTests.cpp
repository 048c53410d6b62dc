/*
 * Checks the iOS screen manager, the requests that are raised now and served later, and the
 * platform's time and system information. The screen manager is tried on its own, over shell hooks
 * that record their calls, and through the base pointer the engine uses. Hooks, the screen manager
 * pointer and the pending requests are shared by the process, so tests set them before the calls
 * that read them and put them back afterwards. Tests of time and device facts build a host
 * application on a virtual clock, which makes the answers independent of the machine.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Classes/ShellBridgeHooks.h"
#include "Host/Darwin/Clock.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/UIKit/Application.h"
#include "Platform/iOS/BridgeShellHooks.h"
#include "Platform/iOS/DeferredRequests.h"
#include "Platform/iOS/PlatformTime.h"
#include "Platform/iOS/ScreenManagerIPhone.h"
#include "Platform/iOS/SystemInformation.h"
#include "Runtime/Player/Frame/PlayerFrameServices.h"
#include "Tests/Classes/FixedDeviceFacts.h"
#include "Tests/Platform/iOS/BridgeTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

namespace orvan::test
{
namespace
{
// The shape of the size wins over the orientation given with it. Orientations 1 and 2 are upright,
// 3 and 4 are landscape.
TEST(ScreenManagerIPhone, ASizeThatContradictsTheOrientationTurnsIt)
{
    struct Row
    {
        int width, height, orientation, expected;
    };
    // The turn is not its own inverse: a wide size turns 1 into 3, but a tall size turns 3 into 2.
    // The second row of cases needs no turn: shape and orientation agree, the screen is square, or
    // the orientation is 0.
    const Row rows[] = {
        {1334, 750, 1, 3}, {1334, 750, 2, 4}, {750, 1334, 3, 2}, {750, 1334, 4, 1},
        {750, 1334, 1, 1}, {1334, 750, 3, 3}, {750, 750, 2, 2},  {1334, 750, 0, 0},
    };
    for (const Row& row : rows)
    {
        // A new manager for each row keeps the orientation of the row before from playing a part.
        ScreenManagerIPhone screen;
        EXPECT_EQ(screen.SetScreenSizeAndOrientation(row.width, row.height, row.orientation), row.expected)
            << row.width << "x" << row.height << " in " << row.orientation;
        EXPECT_EQ(screen.GetCurrentOrientation(), row.expected);
    }
}

TEST(ScreenManagerIPhone, TheRequestedResolutionFollowsTheOrientationsShapeAndSetsTheEffectiveSize)
{
    ScreenManagerIPhone screen;
    screen.SetScreenSizeAndOrientation(750, 1334, 1);
    EXPECT_EQ(screen.GetWidth(), 750);
    EXPECT_EQ(screen.GetHeight(), 1334);

    // Asked for in landscape order while the screen is upright, so it is kept as 720 by 1280.
    screen.SetResolution(1280, 720);
    int width = 0, height = 0, refresh = 0;
    screen.GetRequestedResolution(width, height);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(720, 1280));
    // The same screen size is reported again before the effective size is read, now with a request
    // in place.
    screen.SetScreenSizeAndOrientation(750, 1334, 1);
    screen.GetCurrentResolution(width, height, refresh);
    EXPECT_EQ(std::make_tuple(width, height, refresh), std::make_tuple(720, 1280, 60));

    // Turned to landscape, the request turns with it.
    screen.SetScreenSizeAndOrientation(1334, 750, 3);
    EXPECT_EQ(std::make_pair(screen.GetWidth(), screen.GetHeight()), std::make_pair(1280, 720));
    int nativeWidth = 0, nativeHeight = 0;
    // The native size stays that of the screen, 1334 by 750, while the effective size is the
    // requested one.
    screen.GetNativeScreenSize(nativeWidth, nativeHeight);
    EXPECT_EQ(std::make_pair(nativeWidth, nativeHeight), std::make_pair(1334, 750));
}

// Adds device facts and recording hooks to those BridgeTest has installed. The facts are static
// because the hooks capture nothing; the hooks that only notify leave a note that TakeCalls
// returns in order.
class ScreenManagerOnShell : public BridgeTest
{
protected:
    ScreenManagerOnShell()
    {
        // Starts from the hooks already installed, so the ones not replaced here keep working.
        BridgeShellHooks hooks = GetBridgeShellHooks();
        hooks.deviceOrientationMask = [] { return s_DeviceMask; };
        hooks.idleTimerDisabled = [] { return s_IdleTimerDisabled; };
        hooks.setIdleTimerDisabled = [](bool disabled) { s_IdleTimerDisabled = disabled; };
        hooks.screenDpi = [] { return 326.0f; };
        hooks.keyboardShow = [] { s_Engine->Note("hook.keyboardShow"); };
        hooks.homeIndicatorHidingChanged = [] { s_Engine->Note("hook.notifyHideHomeButtonChange"); };
        hooks.systemGestureDeferralChanged = [] { s_Engine->Note("hook.notifyDeferSystemGesturesChange"); };
        SetBridgeShellHooks(hooks);
        // Pending requests outlive a test, so they are dropped here and again in the destructor.
        ResetDeferredRequests();
    }
    ~ScreenManagerOnShell() override { ResetDeferredRequests(); }

    // Orientation n has the bit 1 << n, so 30 = 2 + 4 + 8 + 16 allows all four. A test that
    // changes the mask must set it back, since the value is shared by the fixture's tests.
    static inline int s_DeviceMask = 30;
    static inline bool s_IdleTimerDisabled = false;
};

TEST_F(ScreenManagerOnShell, SleepTimeoutDpiAndTheForbiddenOrientationSetter)
{
    ScreenManagerIPhone screen;
    EXPECT_EQ(screen.GetSleepTimeout(), -1);
    screen.SetSleepTimeout(30);
    EXPECT_TRUE(s_IdleTimerDisabled);
    // While the idle timer is held off the timeout reads as 15, although 30 was set.
    EXPECT_EQ(screen.GetSleepTimeout(), 15);
    screen.SetSleepTimeout(-1);
    EXPECT_FALSE(s_IdleTimerDisabled);
    EXPECT_FLOAT_EQ(screen.GetDPI(), 326.0f);

    LogCapture log;
    // This setter only writes the message; the orientation stays at 0, as in a manager that has
    // had no size yet.
    screen.SetScreenOrientation(2);
    EXPECT_EQ(log.ConsoleText(), "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
    EXPECT_EQ(screen.GetCurrentOrientation(), 0);
}

TEST_F(ScreenManagerOnShell, OrientationRequestsTheDeviceCannotShowAreRefused)
{
    s_DeviceMask = 2 | 8 | 16;    // no upside down
    ScreenManagerIPhone screen;
    screen.SetScreenSizeAndOrientation(750, 1334, 1);
    screen.SetResolution(720, 1280);

    // Orientation 2 needs the bit 4, which is missing from 2 + 8 + 16 = 26, so no request is
    // recorded and the screen stays at 1.
    screen.RequestOrientation(2);
    EXPECT_FALSE(screen.IsOrientationRequested());
    EXPECT_EQ(screen.EffectiveOrientation(), 1);

    // Orientation 3 has the bit 8, which the mask holds. The request counts as the effective
    // orientation at once, and the 720 by 1280 asked for earlier is turned to match it although
    // the screen is still reported upright.
    screen.RequestOrientation(3);
    EXPECT_TRUE(screen.IsOrientationRequested());
    EXPECT_FALSE(screen.IsAutorotationRequested());
    EXPECT_EQ(screen.EffectiveOrientation(), 3);
    int width = 0, height = 0;
    screen.GetRequestedResolution(width, height);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(1280, 720));

    // 5 asks for autorotation rather than for one fixed orientation.
    screen.RequestOrientation(5);
    EXPECT_TRUE(screen.IsAutorotationRequested());
    // The four flags stand for orientations 1 to 4 in order, so the first and third give 2 + 8.
    screen.SetAllowedOrientations(true, false, true, false);
    EXPECT_TRUE(screen.HaveAllowedOrientationsChanged());
    EXPECT_EQ(screen.GetAllowedOrientationMask(), 2u | 8u);
    screen.ClearOrientationRequest();
    EXPECT_FALSE(screen.IsOrientationRequested());
    EXPECT_FALSE(screen.HaveAllowedOrientationsChanged());
    s_DeviceMask = 30;
}

TEST_F(ScreenManagerOnShell, TheEngineReachesItThroughTheScreenManagerBase)
{
    CreateScreenManager();
    ASSERT_EQ(GetScreenManagerPointer(), &GetScreenManagerIPhone());
    // The frame's resolution step applies a pending request once, and the shell's requested size stays.
    const PlayerFrameServices& services = GetPlayerFrameServices();
    ASSERT_NE(services.updateResolution, nullptr);
    ASSERT_NE(services.updateCursorInWindow, nullptr);
    GetScreenManagerIPhone().SetScreenSizeAndOrientation(750, 1334, 1);
    GetScreenManagerPointer()->RequestResolution(640, 960, 1, 60);
    services.updateResolution();
    // False because the frame's step has already used up the pending request.
    EXPECT_FALSE(GetScreenManagerPointer()->ApplyPendingResolution());
    int requestedWidth = 0, requestedHeight = 0;
    GetScreenManagerIPhone().GetRequestedResolution(requestedWidth, requestedHeight);
    EXPECT_EQ(std::make_pair(requestedWidth, requestedHeight), std::make_pair(640, 960));
    GetScreenManagerIPhone().SetResolution(0, 0);
    DestroyScreenManager();
    EXPECT_EQ(GetScreenManagerPointer(), nullptr);
    EXPECT_EQ(services.updateResolution, nullptr);
    EXPECT_EQ(services.updateCursorInWindow, nullptr);

    // A separate manager that is not installed anywhere; the calls below go through its base class
    // to reach it.
    ScreenManagerIPhone screen;
    screen.SetScreenSizeAndOrientation(750, 1334, 1);
    ScreenManager& base = screen;
    EXPECT_EQ(base.GetWidth(), 750);
    EXPECT_EQ(base.GetCurrentResolutionWithRefresh().refreshRate, 60);
    EXPECT_EQ(base.GetScreenOrientation(), 1);

    // A landscape request in portrait reaches the shell's requested size turned.
    base.RequestResolution(1280, 720, -1, -1);
    int width = 0, height = 0;
    screen.GetRequestedResolution(width, height);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(720, 1280));
    // True this time: nothing has applied the request yet.
    EXPECT_TRUE(base.ApplyPendingResolution());

    // Settings have their own numbering: 0 and 1 map to orientations 1 and 2, but 2 maps to 4 and
    // 3 maps to 3. The device mask of 30 lets all four through.
    const int expected[4] = {1, 2, 4, 3};
    for (int setting = 0; setting < 4; ++setting)
    {
        base.RequestOrientationFromSetting(setting);
        EXPECT_TRUE(screen.IsOrientationRequested());
        EXPECT_EQ(screen.GetRequestedOrientation(), expected[setting]) << setting;
    }
    screen.ClearOrientationRequest();
    // Takes away the single bit 8 from 30, which leaves 2 + 4 + 16.
    base.SetAllowedOrientation(kOrientationMaskLandscapeLeft, false);
    EXPECT_TRUE(screen.HaveAllowedOrientationsChanged());
    EXPECT_EQ(screen.GetAllowedOrientationMask(), 2u | 4u | 16u);

    LogCapture log;
    base.SetScreenOrientation(2);
    EXPECT_EQ(log.ConsoleText(), "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
    EXPECT_EQ(base.GetScreenOrientation(), 1);
}

TEST_F(ScreenManagerOnShell, DeferredRequestsAreServedOnceEach)
{
    BridgeUpdateDisplayList(nullptr, 0);
    // Empties the record, so what is compared later comes from the requests raised below.
    TakeCalls();
    RaiseDisplayListChanged();
    RaiseFocusLost();
    RaiseFocusGained();
    EXPECT_TRUE(IsFocusLostPending());
    EXPECT_TRUE(IsFocusGainedPending());
    RaiseKeyboardShow();
    RaiseHomeButtonVisibilityChanged();
    RaiseSystemGestureDeferralChanged();

    ProcessDeferredAppEvents();
    // The second pass must add nothing: a request is dropped once served. Loss of focus is served
    // before its return, so the player is paused with 1 and then resumed with 0.
    ProcessDeferredAppEvents();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"RecreateDisplayList(0)", "FireDisplaysUpdated",
                                                     "SendApplicationPauseMessage(1)", "SendApplicationPauseMessage(0)"}));
    EXPECT_FALSE(IsFocusLostPending());

    // Interface requests wait for this separate step; though raised earlier, they are not in the
    // list checked above.
    ProcessDeferredUIRequests();
    ProcessDeferredUIRequests();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"hook.keyboardShow", "hook.notifyHideHomeButtonChange",
                                                     "hook.notifyDeferSystemGesturesChange"}));
}

TEST(PlatformTime, TimeSinceStartupStartsAtZeroAndFollowsTheRunLoopsClock)
{
    // The clock, loop and notification center are declared before the application that refers to
    // them, so they are destroyed after it. The time calls take no argument and find the clock
    // through the running application.
    host::darwin::Clock clock{host::darwin::ClockMode::Virtual};
    host::foundation::RunLoop loop{clock};
    host::foundation::NotificationCenter notifications;
    host::uikit::Application app(std::make_shared<host::uikit::ApplicationDelegate>(), loop, notifications,
                                 *host::uikit::FindDeviceProfile(host::uikit::kDefaultDeviceProfile));
    ios::ResetTimeSinceStartup();
    EXPECT_EQ(ios::CurrentTimeSinceBoot(), host::darwin::Clock::kVirtualStartUptime);
    // The first reading after a reset marks the start and gives 0; half a second later on the
    // clock the next one gives 0.5.
    EXPECT_EQ(ios::GetTimeSinceStartup(), 0.0);
    clock.AdvanceTo(host::darwin::Clock::kVirtualStartUptime + 0.5);
    EXPECT_EQ(ios::GetTimeSinceStartup(), 0.5);
    // Forgets the start taken from this test's virtual clock, so a later test does not count from
    // it.
    ios::ResetTimeSinceStartup();
}

TEST(SystemInformation, VersionNumbersModelAndProcessor)
{
    // Major, minor and patch make major * 10000 + minor * 100 + patch: 12.1.3 gives 120000 + 100 +
    // 3 = 120103. Parts left out count as zero, so 9 gives 90000.
    const std::pair<const char*, int> versions[] = {{"11.4", 110400}, {"12.1.3", 120103}, {"9", 90000}, {"", 0}};
    for (const auto& [text, number] : versions)
        EXPECT_EQ(OSVersionNumberFromText(text), number) << text;

    host::darwin::Clock clock{host::darwin::ClockMode::Virtual};
    host::foundation::RunLoop loop{clock};
    host::foundation::NotificationCenter notifications;
    // A copy, so the changes below do not reach the profile other tests look up.
    host::uikit::DeviceProfile profile = *host::uikit::FindDeviceProfile(host::uikit::kDefaultDeviceProfile);
    profile.systemVersion = "11.4";
    profile.architecture = "";
    host::uikit::Application app(std::make_shared<host::uikit::ApplicationDelegate>(), loop, notifications, profile);
    EXPECT_EQ(DeviceModelAndVersion(), profile.model + " 11.4");
    EXPECT_EQ(ProcessorType(), "UNKNOWN");
}

TEST(SystemInformation, AnARFrameworkCountsOnlyWhileItIsLoaded)
{
    EXPECT_FALSE(IsARSupported());
    // Any library will do, as long as its path names the framework.
    TempFolder folder;
    std::filesystem::create_directories(folder / "ARKit.framework");
    const std::filesystem::path library = folder / "ARKit.framework" / "ARKit";
    // The test needs this library at this path on the host; the copy throws if it is absent.
    std::filesystem::copy_file("/lib/x86_64-linux-gnu/libz.so.1", library);
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    EXPECT_TRUE(IsARSupported());
    dlclose(handle);
    // The answer follows what is loaded at the moment of the call and is not remembered from the
    // time the library was there.
    EXPECT_FALSE(IsARSupported());
}

TEST(SystemInformation, AdvertisingInfoAlwaysAnswersWithAnEmptyIdentifierWhenThereIsNone)
{
    const BridgeShellHooks saved = GetBridgeShellHooks();
    // Starts with old contents, so the call has to overwrite both fields even when there are no
    // hooks to ask.
    AdvertisingInfo info{"stale", true};
    SetBridgeShellHooks(BridgeShellHooks{});
    EXPECT_TRUE(GetAdvertisingInfo(info));
    EXPECT_EQ(info.identifier, "");
    EXPECT_FALSE(info.trackingEnabled);

    BridgeShellHooks hooks;
    hooks.advertisingIdentifier = [](std::string& identifier) {
        identifier = "6D92078A-8246-4BA4-AE5B-76104861E7DC";
        return true;
    };
    hooks.advertisingTrackingEnabled = [] { return true; };
    SetBridgeShellHooks(hooks);
    EXPECT_TRUE(GetAdvertisingInfo(info));
    EXPECT_EQ(info.identifier, "6D92078A-8246-4BA4-AE5B-76104861E7DC");
    EXPECT_TRUE(info.trackingEnabled);

    // This hook writes text but reports failure, so neither that text nor the identifier from the
    // call before may reach the caller.
    hooks.advertisingIdentifier = [](std::string& identifier) {
        identifier = "partial";
        return false;
    };
    SetBridgeShellHooks(hooks);
    EXPECT_TRUE(GetAdvertisingInfo(info));
    EXPECT_EQ(info.identifier, "");
    SetBridgeShellHooks(saved);
}

// The device's advertising facts as the shell's device settings give them.
class AdvertisingFacts final : public FixedDeviceFacts
{
public:
    explicit AdvertisingFacts(std::optional<std::string> identifier) : FixedDeviceFacts(2, std::nullopt), m_Identifier(identifier) {}
    std::optional<std::string> AdvertisingIdentifier() override { return m_Identifier; }
    // One optional decides both answers: tracking is on exactly when there is an identifier.
    bool AdvertisingTrackingEnabled() override { return m_Identifier.has_value(); }

private:
    std::optional<std::string> m_Identifier;
};

TEST(SystemInformation, TheShellHandsOverTheDevicesAdvertisingFacts)
{
    const BridgeShellHooks saved = GetBridgeShellHooks();
    for (const std::optional<std::string>& identifier : {std::optional<std::string>("AD-1"), std::optional<std::string>()})
    {
        SetDeviceFactsSource(std::make_shared<AdvertisingFacts>(identifier));
        // Hooks are emptied first, so the answers can only come from those the shell installs
        // next.
        SetBridgeShellHooks(BridgeShellHooks{});
        InstallShellBridgeHooks();
        AdvertisingInfo info;
        EXPECT_TRUE(GetAdvertisingInfo(info));
        EXPECT_EQ(info.identifier, identifier.value_or(""));
        EXPECT_EQ(info.trackingEnabled, identifier.has_value());
    }
    // The source made in the loop is dropped before the saved hooks return, so later tests do not
    // read these facts.
    SetDeviceFactsSource(nullptr);
    SetBridgeShellHooks(saved);
}
}
}
