// A script on an object of the boot scene, run by the real player loop at 30 virtual frames a second: its
// coroutine's half-second wait, its repeated call's schedule, and its relative moves and turns as the native
// transform keeps them; and the managed display list the player rebuilds by name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Coroutines.h"
#include "Managed/Engine/CoreModule/Displays.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/EngineImages.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Player/Frame/PlayerFrameScripting.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"

namespace ScriptPlayerScripts {

using namespace Managed::OrvanEngine;
using zorbel::Ref;

ZORBEL_IMAGE(ScriptPlayerImage, "ScriptPlayerTests.dll", "ScriptPlayerTests")

std::vector<float> gTickTimes;

// Starts a repeated call in Awake; Start waits half a second; every Update moves and turns the object.
class Driver final : public MonoBehaviour {
    ZORBEL_CLASS(Driver, MonoBehaviour)
    void Awake() { InvokeRepeating(Managed::System::String::FromUtf8("Tick"), 0.2f, 0.2f); }
    zorbel::Enumerator Start()
    {
        startFrame = Time::get_frameCount();
        co_yield Ref<Managed::System::Object>(zorbel::New<WaitForSeconds>(0.5f));
        resumeFrame = Time::get_frameCount();
    }
    void Update()
    {
        ++updates;
        Ref<Managed::OrvanEngine::Transform> transform = get_transform();
        transform->Translate({1.0f, 0.0f, 0.0f}, Space::World);
        transform->Rotate({0.0f, 0.0f, 3.0f}, Space::Self);
    }
    void Tick() { gTickTimes.push_back(Time::get_time()); }

    int32_t startFrame;
    int32_t resumeFrame;
    int32_t updates;
};

ZORBEL_CLASS_BEGIN(Driver, "ScriptPlayerTests", "Driver", ScriptPlayerImage)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(Tick, zorbel::kPrivate)
    ZORBEL_FIELD(startFrame, zorbel::kPublic)
    ZORBEL_FIELD(resumeFrame, zorbel::kPublic)
    ZORBEL_FIELD(updates, zorbel::kPublic)
ZORBEL_CLASS_END()

void FillScriptPlayerImage(zorbel::ImageBuilder& b) { b.Add<Driver>(); }

}  // namespace ScriptPlayerScripts

namespace
{
using ScriptPlayerScripts::Driver;
using zorbel::Ref;

constexpr double kFrameTime = 1.0 / 30.0;
double gClock = 0.0;
double FrameClock()
{
    return gClock;
}

void Frame()
{
    gClock += kFrameTime;
    PlayerLoop();
}

TEST(ScriptPlayer, CoroutinesRepeatedCallsAndTransformMovesFollowTheVirtualClock)
{
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "boot");
    ASSERT_FALSE(app.empty());

    orvan::test::LogCapture log;
    SetTimeManagerRawClock(&FrameClock);
    RegisterPhysics2DModule();
    PlayerInitializeRuntime();
    Managed::OrvanEngine::RegisterManagedEngineImages();
    zorbel::RegisterImage(&ScriptPlayerScripts::ScriptPlayerImage, &ScriptPlayerScripts::FillScriptPlayerImage);
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    Frame();

    // The boot scene's one object is stored inactive; the script goes on a new object of the loaded scene.
    {
        dynamic_array<Object*> gameObjects(kMemTempAlloc);
        CollectLiveObjectsOfType(GameObject::GetClassTypeStatic(), gameObjects, false);
        ASSERT_EQ(gameObjects.size(), 1u);
        EXPECT_STREQ(static_cast<GameObject*>(gameObjects[0])->GetName(), "Root");
    }
    Ref<Managed::OrvanEngine::GameObject> root =
        zorbel::New<Managed::OrvanEngine::GameObject>(Managed::System::String::FromUtf8("Driven"));
    ASSERT_TRUE(root);
    Ref<Driver> driver = root->AddComponent<Driver>();
    ASSERT_TRUE(driver);
    auto* nativeTransform = static_cast<::Transform*>(GetCachedPtr(root->get_transform().Object()));
    ASSERT_NE(nativeTransform, nullptr);
    const Vector3f startPosition = nativeTransform->GetPosition();
    const float addedAt = Managed::OrvanEngine::Time::get_time();

    for (int frame = 0; frame < 60; ++frame)
        Frame();

    // Half a second at 30 frames a second.
    EXPECT_GT(driver->startFrame, 0);
    EXPECT_EQ(driver->resumeFrame - driver->startFrame, 15);

    // Due every 0.2 s from 0.2 s after the call was set up, each run in the first frame at or after its time.
    ASSERT_GE(ScriptPlayerScripts::gTickTimes.size(), 9u);
    for (size_t k = 0; k < ScriptPlayerScripts::gTickTimes.size(); ++k)
    {
        const float due = addedAt + 0.2f * static_cast<float>(k + 1);
        EXPECT_GE(ScriptPlayerScripts::gTickTimes[k], due - 1e-4f) << k;
        EXPECT_LT(ScriptPlayerScripts::gTickTimes[k], due + static_cast<float>(kFrameTime)) << k;
    }

    // Every Update moved the object one unit along world x and turned it 3 degrees about its own z.
    ASSERT_GT(driver->updates, 0);
    const Vector3f position = nativeTransform->GetPosition();
    EXPECT_NEAR(position.x - startPosition.x, static_cast<float>(driver->updates), 1e-3f);
    EXPECT_NEAR(position.y, startPosition.y, 1e-3f);
    const Quaternionf rotation = nativeTransform->GetRotation();
    const float halfAngle = 0.5f * 3.0f * static_cast<float>(driver->updates) * 0.017453292f;
    EXPECT_NEAR(std::fabs(rotation.z), std::fabs(std::sin(halfAngle)), 1e-4f);
    EXPECT_NEAR(std::fabs(rotation.w), std::fabs(std::cos(halfAngle)), 1e-4f);

    // The platform reports its screens: the managed display list is rebuilt by name; an empty report keeps it.
    int screenA = 0;
    int screenB = 0;
    const void* screens[] = {&screenA, &screenB};
    InvokeRecreateDisplayList(screens, 2);
    InvokeRecreateDisplayList(nullptr, 0);
    auto displays = Managed::OrvanEngine::Display::get_displays();
    ASSERT_EQ(displays->Length(), 2);
    EXPECT_EQ((*displays)[0]->nativeDisplay.value, reinterpret_cast<intptr_t>(&screenA));
    EXPECT_EQ((*displays)[1]->nativeDisplay.value, reinterpret_cast<intptr_t>(&screenB));
    EXPECT_EQ(Managed::OrvanEngine::Display::get_main().Object(), (*displays)[0].Object());

    ASSERT_TRUE(PlayerCleanup(true));
    PlayerCleanupRuntime();
    SetTimeManagerRawClock(nullptr);
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception)
            << entry.message;
}
}  // namespace
