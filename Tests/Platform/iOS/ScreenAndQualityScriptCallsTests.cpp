// The managed Screen and Cursor calls answered by the platform's screen manager, and the quality-level calls
// that reset the display.
#include <gtest/gtest.h>

#include "Platform/iOS/BridgeShellHooks.h"
#include "Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Graphics/QualityServices.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Misc/PreferenceStore.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Platform/iOS/ScriptingRuntimeOnce.h"
#include "Zorbel/InternalCall.h"

namespace
{
using IntGetter = int32_t();
using FloatGetter = float();
using IntSetter = void(int32_t);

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
    EXPECT_EQ(screen.GetSleepTimeout(), 15);
    sleepTimeout(-1);
    EXPECT_FALSE(gIdleTimerDisabled);

    screen.SetCursorLock(1);
    EXPECT_EQ(lockState(), 1);
    screen.SetCursorLockSuspended(1, false);
    EXPECT_EQ(lockState(), 0);

    SetScreenManager(nullptr);
    SetBridgeShellHooks({});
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
    store.setPreferenceInt = [](const core::string&, int32_t value) {
        gSavedLevel = value;
        return true;
    };
    SetPreferenceStore(store);

    gDisplayResets = 0;
    const int32_t before = quality->GetVSyncCount();
    setVSyncCount(before);
    EXPECT_EQ(gDisplayResets, 0);
    setVSyncCount(before == 2 ? 1 : 2);
    EXPECT_EQ(quality->GetVSyncCount(), before == 2 ? 1 : 2);
    EXPECT_EQ(gDisplayResets, 1);

    // Indices are clamped to the levels and the choice is kept as a preference.
    const int32_t last = static_cast<int32_t>(quality->GetQualitySettings().size()) - 1;
    setLevel(99, false);
    EXPECT_EQ(quality->GetCurrentIndex(), last);
    EXPECT_EQ(gSavedLevel, last);
    setLevel(-3, false);
    EXPECT_EQ(quality->GetCurrentIndex(), 0);
    EXPECT_EQ(gSavedLevel, 0);

    SetPreferenceStore(PreferenceStore{});
    SetQualityServices(QualityServices{});
    SetGlobalManager(kQualitySettingsIndex, nullptr);
}
}
