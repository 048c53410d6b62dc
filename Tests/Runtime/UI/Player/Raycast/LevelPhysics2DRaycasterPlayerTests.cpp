// The level stage run by the real player loop: the UI's 2D physics raycaster finds the level's box through the
// main camera, and with a hit limit it keeps one buffer from cast to cast.
#include <gtest/gtest.h>

#include <string>

#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/UI/UiRaycasters.h"
#include "Runtime/Mono/Bindings/MaterialBindings.h"
#include "Runtime/2D/Renderer/SpriteRendererBindings.h"
#include "Runtime/Mono/Bindings/RendererBindings.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/TextComponents/TextBindings.h"
#include "Runtime/UI/UIModule.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/CanvasPlayerChecks.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/ScriptingAssemblies.h"

namespace
{
namespace Ui = Managed::OrvanEngine::UI;
using zorbel::Ref;

double gRaycastClock = 0.0;
double RaycastFrameClock()
{
    return gRaycastClock;
}

void RaycastFrames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        gRaycastClock += 1.0 / 30.0;
        PlayerLoop();
    }
}

TEST(LevelPhysics2DRaycasterPlayer, TheBoxIsHitThroughTheMainCameraAndALimitedBufferIsKept)
{
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "level");
    ASSERT_FALSE(app.empty());

    orvan::test::LogCapture log;
    SetTimeManagerRawClock(&RaycastFrameClock);
    RegisterPhysics2DModule();
    UI::RegisterUIModule();
    PlayerInitializeRuntime();
    orvan::sample::RegisterBuildImages();
    orvan::test::OfferCameraCallsAndScreen();
    RegisterSpriteRendererBindings();
    RegisterTextComponentBindings();
    // The hits carry their sprite renderers' sorting layer and order.
    RegisterRendererBindings();
    // The level's image graphics read their material's main texture.
    RegisterMaterialBindings();
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    orvan::test::PutAwayLevelFlow();
    RaycastFrames(2);

    Ref<Managed::OrvanEngine::Camera> camera = Managed::OrvanEngine::Camera::get_main();
    auto* box = orvan::test::FindLiveComponent<Transform>("Box");
    ASSERT_TRUE(camera && box != nullptr) << log.ConsoleText();
    auto boxWrapper = zorbel::As<Managed::OrvanEngine::Transform>(
        Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(box))));
    const Managed::OrvanEngine::Vector3 at = camera->WorldToScreenPoint(boxWrapper->get_position());

    // Not a component of the scene: its camera is given, as a camera on its own object would be found.
    Ref<Ui::Physics2DSceneRaycaster> raycaster = zorbel::New<Ui::Physics2DSceneRaycaster>();
    raycaster->cachedCamera = camera;
    Ref<Ui::PointerEventInfo> pointer = zorbel::New<Ui::PointerEventInfo>(Ref<Ui::UiBehaviourBase>());
    pointer->position = Managed::OrvanEngine::Vector2{at.x, at.y};
    Ref<Ui::RaycastResultList> results = zorbel::New<Ui::RaycastResultList>();

    raycaster->Raycast(pointer, results);
    ASSERT_GE(results->get_Count(), 1) << log.ConsoleText();
    EXPECT_EQ(results->get_Item(0).m_GameObject->get_name()->ToUtf8(), "Box");
    EXPECT_GT(results->get_Item(0).distance, 0.0f);

    raycaster->maxHits = 2;
    results->Clear();
    raycaster->Raycast(pointer, results);
    Ref<Ui::Hit2DArray> buffer = raycaster->hitBuffer2D;
    ASSERT_EQ(buffer->Length(), 2);
    ASSERT_GE(results->get_Count(), 1);
    EXPECT_EQ(results->get_Item(0).m_GameObject->get_name()->ToUtf8(), "Box");
    results->Clear();
    raycaster->Raycast(pointer, results);
    EXPECT_EQ(raycaster->hitBuffer2D.Object(), buffer.Object());
    // A pointer over nothing finds nothing.
    pointer->position = Managed::OrvanEngine::Vector2{-500.0f, -500.0f};
    results->Clear();
    raycaster->Raycast(pointer, results);
    EXPECT_EQ(results->get_Count(), 0);

    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception) << entry.message;
    ASSERT_TRUE(PlayerCleanup(true));
    PlayerCleanupRuntime();
    SetTimeManagerRawClock(nullptr);
}
}
