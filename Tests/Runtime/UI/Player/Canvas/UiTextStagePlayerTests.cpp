// The ui-text stage run by the real player loop: the overlay canvas covers the screen, the camera
// canvas sits in front of the main camera, renderers get their depths in hierarchy order, the
// nested canvas with its own sorting draws after its root, and the canvas group fades its subtree.
#include <gtest/gtest.h>

#include <string>

#include "Managed/Engine/EngineImages.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/UIModule.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/CanvasPlayerChecks.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/SampleCanvasObjects.h"
#include "Tools/SampleData/UiTextData.h"

namespace
{
using orvan::test::FindLiveComponent;

TEST(UiTextStagePlayer, CanvasesArePlacedCollectedAndSorted)
{
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "ui-text");
    ASSERT_FALSE(app.empty());

    orvan::test::LogCapture log;
    UI::RegisterUIModule();
    PlayerInitializeRuntime();
    Managed::OrvanEngine::RegisterManagedEngineImages();
    orvan::test::OfferCameraCallsAndScreen();
    // A device without a GPU takes the stage's texture uploads.
    SetGfxDeviceInstance(CreateNullGfxDevice());
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    for (int frame = 0; frame < 3; ++frame)
        PlayerLoop();

    auto* hud = FindLiveComponent<UI::Canvas>("HudCanvas");
    auto* badge = FindLiveComponent<UI::Canvas>("Badge");
    auto* menu = FindLiveComponent<UI::Canvas>("MenuCanvas");
    auto* mask = FindLiveComponent<UI::CanvasRenderer>("PanelMask");
    auto* panel = FindLiveComponent<UI::CanvasRenderer>("Panel");
    auto* frame = FindLiveComponent<UI::CanvasRenderer>("Frame");
    auto* icon = FindLiveComponent<UI::CanvasRenderer>("BadgeIcon");
    auto* camera = static_cast<Camera*>(FindMainCamera());
    ASSERT_TRUE(hud && badge && menu && mask && panel && frame && icon && camera) << log.ConsoleText();

    // The overlay canvas covers the 750 by 1334 screen, centred on it.
    UI::RectTransform& hudRect = *hud->GetCanvasRectTransform();
    EXPECT_EQ(hudRect.GetSizeDelta(), Vector2f(750, 1334));
    EXPECT_EQ(hudRect.GetPosition(), Vector3f(375, 667, 0));
    EXPECT_EQ(hud->GetEffectiveRenderMode(), UI::kCanvasScreenSpaceOverlay);

    EXPECT_EQ(menu->GetEffectiveRenderMode(), UI::kCanvasScreenSpaceCamera);
    orvan::test::ExpectPlacedInFrontOfCamera(*menu, *camera, orvan::sample::kMenuCanvasPlaneDistance);

    // The root's renderers in hierarchy order (the mask, the panel inside it, the frame); the nested canvas numbers
    // its own from 0.
    EXPECT_EQ(mask->GetAbsoluteDepth(), 0);
    EXPECT_EQ(panel->GetAbsoluteDepth(), 1);
    EXPECT_EQ(frame->GetAbsoluteDepth(), 2);
    EXPECT_EQ(icon->GetAbsoluteDepth(), 0);
    EXPECT_EQ(icon->GetCanvas(), badge);
    EXPECT_EQ(badge->GetParentCanvas(), hud);
    EXPECT_EQ(badge->GetSortingOrder(), orvan::sample::kHudBadgeSortingOrder);
    UI::CanvasManager& manager = *UI::GetCanvasManagerPtr();
    EXPECT_LT(manager.IndexOfCanvas(hud), manager.IndexOfCanvas(badge));
    EXPECT_LT(manager.IndexOfCanvas(badge), manager.GetCanvases().size());

    const UI::CanvasElementHandle& handle = panel->GetMainHandle();
    ASSERT_EQ(handle.owner, &hud->GetElementStore());
    EXPECT_EQ(handle.owner->elements[handle.elementIndex].inheritedAlpha, orvan::sample::kHudPanelAlpha);
    const UI::CanvasElementHandle& frameHandle = frame->GetMainHandle();
    EXPECT_EQ(frameHandle.owner->elements[frameHandle.elementIndex].inheritedAlpha, 1.0f);

    // Loading and the frames logged no error.
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception) << entry.message;
    ASSERT_TRUE(PlayerCleanup(true));
    PlayerCleanupRuntime();
    DestroyGfxDeviceInstance();
}
}
