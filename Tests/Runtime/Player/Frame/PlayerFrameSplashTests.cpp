// The process's splash as the frame renderer and the start-up ask it: off, it is done before it starts and the
// frame hook draws nothing; on, but without the built-in engine logo to draw, it ends at its first frame, passing
// through every state, and draws nothing either. One process-wide splash: one test walks it through.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Player/Frame/PlayerFrameServices.h"
#include "Runtime/Player/Frame/PlayerFrameSplash.h"
#include "Runtime/PlayerLoop/PlayerSettings.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace player_frame_splash_tests
{
class ImmediateCountingDevice final : public orvan::test::RecordingGfxDevice
{
public:
    void ImmBegin(GfxPrimitiveType, uint32_t) override { ++begins; }
    void ClearTargets(uint32_t, const ColorRGBAf&, float, uint32_t) override { ++clears; }
    bool IsDeviceUsable() override { return usable; }
    bool RecoverDevice() override
    {
        ++recoveries;
        return false;
    }
    int begins = 0;
    int clears = 0;
    int recoveries = 0;
    bool usable = true;
};

void RecordState(const void* states, int state) { static_cast<std::vector<int>*>(const_cast<void*>(states))->push_back(state); }

TEST(PlayerFrameSplash, OffItIsDoneAtOnceAndWithoutItsLogoItEndsAtItsFirstFrameDrawingNothing)
{
    EnsureObjectSystemStarted();
    ImmediateCountingDevice device;
    GfxDevice* previousDevice = GetGfxDeviceInstancePointer();
    SetGfxDeviceInstance(&device);
    GameManager* previousSettings = GetGlobalManager(kPlayerSettingsIndex);
    PlayerSettings* settings = CreateObject<PlayerSettings>();
    SetGlobalManager(kPlayerSettingsIndex, settings);
    std::vector<int> states;
    GetGlobalCallbacks().splashScreenStateChanged.Register(nullptr, &RecordState, &states);
    InstallSplashScreenFrameServices();
    const PlayerFrameServices& services = GetPlayerFrameServices();
    ASSERT_EQ(services.drawSplashScreenOverlay, &RenderSplashScreen);

    settings->SetShowSplashScreen(false);
    EXPECT_FALSE(services.isSplashScreenShowing());
    EXPECT_TRUE(IsSplashDone());
    EXPECT_FALSE(IsSplashFadingOrDone());
    RenderSplashScreen();
    EXPECT_EQ(device.begins + device.clears + device.recoveries, 0);
    EXPECT_TRUE(states.empty());

    // No built-in resources here: no logo and no material, so nothing can be drawn. The device cannot draw
    // either: it is asked to recover, and the splash's clock runs on.
    device.usable = false;
    settings->SetShowSplashScreen(true);
    EXPECT_TRUE(services.isSplashScreenShowing());
    EXPECT_FALSE(IsSplashDone());
    RenderSplashScreen();
    EXPECT_TRUE(IsSplashDone());
    EXPECT_TRUE(IsSplashFadingOrDone());
    EXPECT_EQ(states, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(device.recoveries, 1);
    RenderSplashScreen();
    EXPECT_EQ(device.begins, 0);

    GetGlobalCallbacks().splashScreenStateChanged.Unregister(&RecordState, &states);
    SetGlobalManager(kPlayerSettingsIndex, previousSettings);
    DeleteObject(settings);
    SetGfxDeviceInstance(previousDevice);
}
}
