// The level stage run by the real player loop: its "MenuCanvas" follows the main camera, at the
// scale of the camera's view, also once the camera zooms in to size 8.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Mono/Bindings/MaterialBindings.h"
#include "Runtime/TextComponents/TextBindings.h"
#include "Runtime/2D/Renderer/SpriteRendererBindings.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/UIModule.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/CanvasPlayerChecks.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/SampleCanvasObjects.h"
#include "Tools/SampleData/ScriptingAssemblies.h"

namespace
{
// Time in seconds that the player loop reads. Only Frames moves it, so the length of a frame does
// not depend on how fast the test runs.
double gClock = 0.0;
double FrameClock()
{
    return gClock;
}

// Steps the clock before each loop, so every PlayerLoop sees a time 1/30 s later than the last:
// Frames(2) plays about 0.067 s.
void Frames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        gClock += 1.0 / 30.0;
        PlayerLoop();
    }
}

TEST(LevelMenuCanvasPlayer, TheMenuCanvasFollowsTheMainCameraThroughTheZoom)
{
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "level");
    ASSERT_FALSE(app.empty());

    orvan::test::LogCapture log;
    // Installed before the runtime starts, so no loop here runs on real time. The end of the test
    // takes it out again, because the pointer would otherwise outlive this test in the process.
    SetTimeManagerRawClock(&FrameClock);
    RegisterPhysics2DModule();
    UI::RegisterUIModule();
    PlayerInitializeRuntime();
    orvan::sample::RegisterBuildImages();
    orvan::test::OfferCameraCallsAndScreen();
    RegisterSpriteRendererBindings();
    // The level's HUD label is a text mesh its scripts write.
    RegisterTextComponentBindings();
    // The level's image graphics read their material's main texture.
    RegisterMaterialBindings();
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    orvan::test::PutAwayLevelFlow();
    Frames(2);

    auto* menu = orvan::test::FindLiveComponent<UI::Canvas>("MenuCanvas");
    auto* quad = orvan::test::FindLiveComponent<UI::CanvasRenderer>("MenuQuad");
    auto* camera = static_cast<Camera*>(FindMainCamera());
    ASSERT_TRUE(menu && quad && camera) << log.ConsoleText();
    EXPECT_TRUE(menu->IsRootCanvas());
    EXPECT_EQ(menu->GetWorldCamera(), camera);
    EXPECT_EQ(quad->GetAbsoluteDepth(), 0);
    orvan::test::ExpectPlacedInFrontOfCamera(*menu, *camera, orvan::sample::kMenuCanvasPlaneDistance);
    // Read before the zoom, because the check after it is a ratio to this value.
    const float before = menu->GetCanvasRectTransform()->GetLocalScale().x;

    camera->SetOrthographicSize(8.0f);
    // The new size is checked only after whole frames, so the test covers the placement as the
    // loop leaves it.
    Frames(2);
    orvan::test::ExpectPlacedInFrontOfCamera(*menu, *camera, orvan::sample::kMenuCanvasPlaneDistance);
    // Orthographic size is half the view's height. Going from 12 to 8 shrinks the view from 24
    // units to 16, so a canvas with the same pixel height needs two thirds of its scale to fill
    // it.
    EXPECT_FLOAT_EQ(menu->GetCanvasRectTransform()->GetLocalScale().x, before * 8.0f / 12.0f);

    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception) << entry.message;
    ASSERT_TRUE(PlayerCleanup(true));
    PlayerCleanupRuntime();
    SetTimeManagerRawClock(nullptr);
}
}
