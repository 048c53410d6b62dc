// The managed Screen and Cursor calls answered by the platform's screen manager, the displays' extents the
// platform answers, and the quality-level calls that reset the display.
#include <gtest/gtest.h>

#include "Platform/iOS/BridgeShellHooks.h"
#include "Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Graphics/QualityServices.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Misc/PreferenceStore.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Runtime/Mono/Bindings/ScreenBindings.h"
#include "Tests/Platform/iOS/ScriptingRuntimeOnce.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/InternalCall.h"

namespace
{
using IntGetter = int32_t();
using FloatGetter = float();
using IntSetter = void(int32_t);

// The state of the device's idle timer, written and read by the hooks the test installs.
bool gIdleTimerDisabled = false;

TEST(ScreenScriptCalls, SizeDensitySleepAndCursorLockComeFromTheScreenManager)
{
    ASSERT_TRUE(ScriptingRuntimeStarted());
    auto* width = ZORBEL_ICALL(IntGetter, "OrvanEngine.Screen::get_width()");
    auto* height = ZORBEL_ICALL(IntGetter, "OrvanEngine.Screen::get_height()");
    auto* dpi = ZORBEL_ICALL(FloatGetter, "OrvanEngine.Screen::get_dpi()");
    auto* sleepTimeout = ZORBEL_ICALL(IntSetter, "OrvanEngine.Screen::set_sleepTimeout(System.Int32)");
    auto* lockState = ZORBEL_ICALL(IntGetter, "OrvanEngine.Cursor::get_lockState()");

    // No screen yet: nothing to measure and nowhere to keep a timeout.
    SetScreenManager(nullptr);
    EXPECT_EQ(width(), 0);
    EXPECT_EQ(height(), 0);
    EXPECT_EQ(dpi(), 0.0f);
    EXPECT_EQ(lockState(), 0);
    // There is nothing to compare: the call only has to return when no screen manager is set.
    sleepTimeout(-1);

    // The screen manager reads the density and drives the idle timer through these hooks, so they
    // are installed before the calls that use them.
    BridgeShellHooks hooks;
    hooks.screenDpi = [] { return 326.0f; };
    hooks.setIdleTimerDisabled = [](bool disabled) { gIdleTimerDisabled = disabled; };
    hooks.idleTimerDisabled = [] { return gIdleTimerDisabled; };
    SetBridgeShellHooks(hooks);
    ScreenManagerIPhone screen;
    screen.SetScreenSizeAndOrientation(750, 1334, 1);
    SetScreenManager(&screen);

    EXPECT_EQ(width(), 750);
    EXPECT_EQ(height(), 1334);
    EXPECT_EQ(dpi(), 326.0f);
    // -1 leaves the idle timer running; any other value holds it off.
    sleepTimeout(-2);
    EXPECT_TRUE(gIdleTimerDisabled);
    // The value set is not what is read back: while the idle timer is held off the timeout reads
    // as 15, here after setting -2.
    EXPECT_EQ(screen.GetSleepTimeout(), 15);
    sleepTimeout(-1);
    EXPECT_FALSE(gIdleTimerDisabled);

    screen.SetCursorLock(1);
    EXPECT_EQ(lockState(), 1);
    // Drops the lock set just above, so the scripts read 0 without another SetCursorLock.
    screen.SetCursorLockSuspended(1, false);
    EXPECT_EQ(lockState(), 0);

    // The manager is a local object, so the global pointer must let go of it before the test
    // returns.
    SetScreenManager(nullptr);
    SetBridgeShellHooks({});
}

// Two displays the platform knows, by their native handles; any other handle is not a display of its.
int gKnownDisplays[2];
// Displays are told apart by address alone. For another handle nothing is written, which leaves
// the caller's values as they were.
void FakeSystemExtents(void* display, int* width, int* height)
{
    if (display == &gKnownDisplays[0])
        *width = 1125, *height = 2436;
    else if (display == &gKnownDisplays[1])
        *width = 1920, *height = 1080;
}
// Knows the first display only, and gives it a different size from the system one, so mixing up
// the two queries would show.
void FakeRenderingExtents(void* display, int* width, int* height)
{
    if (display == &gKnownDisplays[0])
        *width = 750, *height = 1624;
}

TEST(DisplayScriptCalls, ExtentsComeFromThePlatformByNativeHandleAndANullHandleLeavesThem)
{
    ASSERT_TRUE(ScriptingRuntimeStarted());
    using ExtentCall = void(intptr_t, int32_t*, int32_t*);
    // The name carries the managed signature, in which a by-reference integer is written
    // System.Int32& and arrives here as a pointer.
    auto* systemExt = ZORBEL_ICALL(ExtentCall, "OrvanEngine.Display::GetSystemExtImpl(System.IntPtr,System.Int32&,System.Int32&)");
    auto* renderingExt = ZORBEL_ICALL(ExtentCall, "OrvanEngine.Display::GetRenderingExtImpl(System.IntPtr,System.Int32&,System.Int32&)");
    const intptr_t first = reinterpret_cast<intptr_t>(&gKnownDisplays[0]);
    const intptr_t second = reinterpret_cast<intptr_t>(&gKnownDisplays[1]);

    // Without a display manager to ask, nothing is written.
    int32_t w = -1, h = -1;
    {
        orvan::test::LogCapture log;
        SetDisplayExtentQueries(nullptr, nullptr);
        systemExt(first, &w, &h);
        EXPECT_EQ(w, -1);
        EXPECT_EQ(h, -1);
    }

    SetDisplayExtentQueries(FakeSystemExtents, FakeRenderingExtents);
    // The second display has no rendering extents in the fake query, so -1 stays in both values; a
    // zero handle leaves them alone for both calls.
    const struct
    {
        ExtentCall* call;
        intptr_t display;
        int32_t width, height;
    } cases[] = {{systemExt, first, 1125, 2436}, {renderingExt, first, 750, 1624}, {systemExt, second, 1920, 1080},
        {renderingExt, second, -1, -1}, {systemExt, 0, -1, -1}, {renderingExt, 0, -1, -1}};
    for (const auto& c : cases)
    {
        // Reset on each pass; otherwise a case that writes nothing would show the sizes of the
        // case before it.
        w = -1, h = -1;
        c.call(c.display, &w, &h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
    SetDisplayExtentQueries(nullptr, nullptr);
}

int gDisplayResets = 0;
int32_t gSavedLevel = -1;

TEST(QualityScriptCalls, TheLevelAndItsVSyncCountChangeAndOnlyAChangeResetsTheDisplay)
{
    ASSERT_TRUE(ScriptingRuntimeStarted());
    EnsureObjectSystemStarted();
    auto* setVSyncCount = ZORBEL_ICALL(IntSetter, "OrvanEngine.QualitySettings::set_vSyncCount(System.Int32)");
    using SetLevel = void(int32_t, bool);
    auto* setLevel = ZORBEL_ICALL(SetLevel, "OrvanEngine.QualitySettings::SetQualityLevel(System.Int32,System.Boolean)");

    // Without quality settings there is nothing to change.
    ASSERT_EQ(GetQualitySettingsPtr(), nullptr);
    setVSyncCount(2);
    setLevel(1, true);

    orvan::test::CreatedObjects<QualitySettings> objects;
    QualitySettings* quality = objects.Create();
    quality->Reset();
    SetGlobalManager(kQualitySettingsIndex, quality);
    QualityServices services;
    services.reapplyScreenResolution = [] { ++gDisplayResets; };
    SetQualityServices(services);
    PreferenceStore store;
    // Records the level in place of a real store and reports success.
    store.setPreferenceInt = [](const core::string&, int32_t value) {
        gSavedLevel = value;
        return true;
    };
    SetPreferenceStore(store);

    gDisplayResets = 0;
    const int32_t before = quality->GetVSyncCount();
    // Setting the count it already has must not reset the display.
    setVSyncCount(before);
    EXPECT_EQ(gDisplayResets, 0);
    // Picks a value that surely differs from the current one: 2 becomes 1, and any other count
    // becomes 2.
    setVSyncCount(before == 2 ? 1 : 2);
    EXPECT_EQ(quality->GetVSyncCount(), before == 2 ? 1 : 2);
    EXPECT_EQ(gDisplayResets, 1);

    // Indices are clamped to the levels and the choice is kept as a preference.
    const int32_t last = static_cast<int32_t>(quality->GetQualitySettings().size()) - 1;
    // 99 lies past the end and becomes the last index, and -3 below becomes 0. The saved
    // preference is the clamped index, not the number the script passed.
    setLevel(99, false);
    EXPECT_EQ(quality->GetCurrentIndex(), last);
    EXPECT_EQ(gSavedLevel, last);
    setLevel(-3, false);
    EXPECT_EQ(quality->GetCurrentIndex(), 0);
    EXPECT_EQ(gSavedLevel, 0);

    SetPreferenceStore(PreferenceStore{});
    SetQualityServices(QualityServices{});
    // The settings object goes away with the test's object holder, so the global slot must not
    // keep pointing to it.
    SetGlobalManager(kQualitySettingsIndex, nullptr);
}
}
