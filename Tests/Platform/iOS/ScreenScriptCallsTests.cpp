// The managed Screen and Cursor calls answered by the platform's screen manager.
#include <gtest/gtest.h>

#include "Platform/iOS/BridgeShellHooks.h"
#include "Platform/iOS/ScreenManagerIPhone.h"
#include "Tests/Platform/iOS/ScriptingRuntimeOnce.h"
#include "Zorbel/InternalCall.h"

namespace
{
using IntGetter = int32_t();
using FloatGetter = float();
using IntSetter = void(int32_t);

// Both idle-timer hooks below share this flag, so a value written by the setter hook is what the
// getter hook reports.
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
    // This passes if the call simply returns, since without a manager there is no value to read
    // back.
    sleepTimeout(-1);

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
    // The stored timeout does not echo the argument: after -2 is passed in, the manager reports
    // 15.
    EXPECT_EQ(screen.GetSleepTimeout(), 15);
    sleepTimeout(-1);
    EXPECT_FALSE(gIdleTimerDisabled);

    screen.SetCursorLock(1);
    EXPECT_EQ(lockState(), 1);
    // The lock set above has not been undone with SetCursorLock, yet the script now sees 0, so the
    // getter reports the effective state and not the last request.
    screen.SetCursorLockSuspended(1, false);
    EXPECT_EQ(lockState(), 0);

    // The manager is a local of this test, so the global pointer has to be cleared before it goes
    // out of scope.
    SetScreenManager(nullptr);
    SetBridgeShellHooks({});
}
}
