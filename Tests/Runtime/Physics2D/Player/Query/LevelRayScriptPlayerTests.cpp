// Stage "level" in a whole player run: a script of the test's own image, on an object of the
// scene, casts a 2D ray and a camera ray through the level's colliders in its update, reads the
// hit collider's body, pushes it and reads its velocity back, and reads the spring's connected
// body, all over the managed runtime's internal calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Runtime/TextComponents/TextBindings.h"
#include "Runtime/2D/Renderer/SpriteRendererBindings.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/EngineImages.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"
#include "Managed/UI/UiImage.h"
#include "Runtime/Mono/Bindings/CameraBindings.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/Bindings/AnimationModule.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"

namespace QueryPlayerScripts {

using namespace Managed::OrvanEngine;
using zorbel::Ref;

ZORBEL_IMAGE(QueryPlayerImage, "QueryPlayerTests.dll", "QueryPlayerTests")

std::vector<std::string> gJournal;

std::string NameOf(Ref<Component> component)
{
    return component ? component->get_gameObject()->get_name()->ToUtf8() : std::string("none");
}

// In its first update: what a grab needs of 2D physics, line by line into the journal.
class RayProbe final : public MonoBehaviour {
    ZORBEL_CLASS(RayProbe, MonoBehaviour)
    int32_t frame;
    void Update()
    {
        if (++frame != 1)
            return;
        const RaycastHit2D hit = Physics2D::Raycast(Vector2{-12.0f, 2.0f}, Vector2{1.0f, 0.0f});
        Ref<Rigidbody2D> body = hit.get_rigidbody();
        gJournal.push_back("ray " + NameOf(hit.get_collider()) + " body " + NameOf(body) + " at " +
            std::to_string(static_cast<int>(hit.get_point().x * 10.0f)));
        if (body)
        {
            const float before = body->get_velocity().y;
            body->AddForce(Vector2{0.0f, 40.0f}, ForceMode2D::Impulse);
            gJournal.push_back("pushed " + std::to_string(static_cast<int>(body->get_velocity().y - before)));
        }

        Ray down{};
        down.m_Origin = Vector3{0.0f, 3.0f, -10.0f};
        down.m_Direction = Vector3{0.0f, 0.0f, 1.0f};
        const RaycastHit2D camera = Physics2D::GetRayIntersection(down, std::numeric_limits<float>::infinity(),
            Physics2D::DefaultRaycastLayers);
        gJournal.push_back("camera " + NameOf(camera.get_collider()) + " body " + NameOf(camera.get_rigidbody()) +
            " distance " + std::to_string(static_cast<int>(camera.get_distance())));

        Ref<SpringJoint2D> spring = GameObject::Find(Managed::System::String::FromUtf8("SpringWeight"))->GetComponent<SpringJoint2D>();
        gJournal.push_back("spring to " + (spring ? NameOf(spring->get_connectedBody()) : std::string("gone")));
    }
};

ZORBEL_CLASS_BEGIN(RayProbe, "QueryPlayerTests", "RayProbe", QueryPlayerImage)
    ZORBEL_FIELD(frame, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void FillQueryPlayerImage(zorbel::ImageBuilder& b) { b.Add<RayProbe>(); }

}  // namespace QueryPlayerScripts

// After the script's namespace, whose managed names it opens: the engine's camera types share them.
#include "Runtime/Cameras/CameraServices.h"

namespace
{
double gClock = 0.0;
double FrameClock()
{
    return gClock;
}

TEST(Physics2DQueryPlayer, AScriptCastsRaysThroughTheLevelAndReadsBodiesAndJoints)
{
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "level");
    ASSERT_FALSE(app.empty());

    orvan::test::LogCapture log;
    SetTimeManagerRawClock(&FrameClock);
    RegisterPhysics2DModule();
    RegisterAnimationModule();
    PlayerInitializeRuntime();
    Managed::OrvanEngine::RegisterManagedEngineImages();
    Managed::OrvanEngine::UI::RegisterUiImages();
    Game::RegisterGameImages();
    zorbel::RegisterImage(&QueryPlayerScripts::QueryPlayerImage, &QueryPlayerScripts::FillQueryPlayerImage);
    orvan::test::OfferCameraCallsAndScreen();
    // The board's cell effects fade through their sprite renderers' colours, as in the player.
    RegisterSpriteRendererBindings();
    // The level's HUD label is a text mesh its scripts write.
    RegisterTextComponentBindings();
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    // The level flow has its own player tests.
    orvan::test::PutAwayLevelFlow();

    auto ground = Managed::OrvanEngine::GameObject::Find(Managed::System::String::FromUtf8("Ground"));
    ASSERT_TRUE(ground);
    ASSERT_TRUE(ground->AddComponent<QueryPlayerScripts::RayProbe>());
    for (int frame = 0; frame < 3; ++frame)
    {
        gClock += 1.0 / 60.0;
        PlayerLoop();
    }
    // The ray from the left along y = 2 meets the box's left face first; the camera ray straight
    // into the scene at (0, 3) meets the circle standing there, ten units away.
    EXPECT_EQ(QueryPlayerScripts::gJournal,
        (std::vector<std::string>{"ray Box body Box at -35", "pushed 40", "camera Circle body Circle distance 10",
            "spring to SpringHolder"}))
        << log.ConsoleText();

    ASSERT_TRUE(PlayerCleanup(true));
    PlayerCleanupRuntime();
    SetTimeManagerRawClock(nullptr);
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception)
            << entry.message;
}
}  // namespace
