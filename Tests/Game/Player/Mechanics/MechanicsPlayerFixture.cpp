/*
 * Runs one headless player for the whole test program and lets each test drive it by hand. Boot
 * registers modules, images and bindings, starts a sample app, switches off the level's own
 * objects and puts file-level variables in place of the clock, screen and touch input. Frame then
 * moves that clock and runs one turn of the player loop, so game time passes only when a test asks
 * for it. Since the engine is shared, SetUp and TearDown reset the input, screen, camera and flags
 * and destroy what the test made.
 */
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"

#include <cstdlib>
#include <memory>

#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/TagRegistry.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/LevelEventLogger.h"
#include "Game/Mechanics/PinchZoomCamera.h"
#include "Zorbel/Corlib/Exceptions.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/EngineImages.h"
#include "Managed/UI/UiImage.h"
#include "Runtime/TextComponents/TextBindings.h"
#include "Runtime/2D/Renderer/SpriteRendererBindings.h"
#include "Runtime/LineRendering/LineRendererBindings.h"
#include "Runtime/MeshRendering/MeshBindings.h"
#include "Runtime/MeshRendering/MeshFilterBindings.h"
#include "Runtime/Mono/Bindings/GraphicsBindings.h"
#include "Runtime/Mono/Bindings/MaterialBindings.h"
#include "Runtime/Mono/Bindings/RendererBindings.h"
#include "Runtime/Mono/Bindings/AnimationModule.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Mono/Bindings/CameraBindings.h"
#include "Runtime/Mono/Bindings/HandheldBindings.h"
#include "Runtime/Mono/Bindings/ScriptPlatformHooks.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Modules/Audio/Public/AudioModule.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Services/Analytics/AnalyticsBindings.h"
#include "Tests/Game/Player/Mechanics/BlitRecorder.h"
#include "Tests/Game/Player/Mechanics/MechanicsTestScripts.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"

namespace MechanicsTests {

using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;
using zorbel::Ref;

namespace {

// Time in seconds as the engine sees it. Only Boot and Frame move it, so the speed of the machine
// has no effect on what a test sees.
double gClock = 0.0;
double FrameClock() { return gClock; }

// Input that the platform hooks hand to the engine. Replacing the whole struct at the start and
// end of a test drops touches, tilt and pressure support in one go.
struct Feed
{
    std::vector<TouchPublicRecord> touches;
    float ax = 0.0f, ay = 0.0f, az = 0.0f;
    bool pressure = false;
};
// This count is not part of Feed and is never set back, so a test has to compare it with a reading
// taken earlier.
int gVibrations = 0;
void FeedVibrate() { ++gVibrations; }
Feed gFeed;
int gScreenWidth = kScreenWidth;
int gScreenHeight = kScreenHeight;

int32_t FeedTouchCount() { return static_cast<int32_t>(gFeed.touches.size()); }
bool FeedCopyTouch(int32_t index, TouchPublicRecord& out)
{
    // With two touches set, the indices -1 and 2 are refused and out is left as it was.
    if (index < 0 || index >= FeedTouchCount()) return false;
    out = gFeed.touches[size_t(index)];
    return true;
}
bool FeedPressure() { return gFeed.pressure; }
void FeedAcceleration(float& x, float& y, float& z)
{
    x = gFeed.ax;
    y = gFeed.ay;
    z = gFeed.az;
}

std::unique_ptr<orvan::test::LogCapture> gLog;
std::unique_ptr<orvan::test::TempFolder> gFolder;
// Set only once the engine has started and the first scene is loaded. While it is false, SetUp
// fails each test, the environment skips the cleanup, and the next suite tries to boot again.
bool gBooted = false;

// Keeps the engine up for the whole program and takes it down once at the end.
class Environment final : public testing::Environment
{
public:
    void TearDown() override
    {
        if (!gBooted) return;
        PlayerCleanup(true);
        PlayerCleanupRuntime();
        // The clock is detached last, so the cleanup above still runs on the test clock.
        SetTimeManagerRawClock(nullptr);
    }
};
// Registered during static initialisation because GoogleTest has to know its environments before
// it runs the tests; it also takes ownership of the object.
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new Environment);

// A failed ASSERT only returns from this function, so callers have to look at gBooted to learn how
// it went. The order matters: modules come before the runtime is initialised, images and bindings
// after it, and all of them before the engine starts.
void Boot()
{
    gFolder = std::make_unique<orvan::test::TempFolder>();
    const std::string app = orvan::test::WriteSampleApp(*gFolder, "level");
    ASSERT_FALSE(app.empty());
    gLog = std::make_unique<orvan::test::LogCapture>();
    // Installed before the runtime comes up, so that the engine counts its time on the test clock
    // from the beginning.
    SetTimeManagerRawClock(&FrameClock);
    RegisterPhysics2DModule();
    // The debug torque script turns a 3D body.
    RegisterPhysicsModule();
    // The game's sounds play through audio sources, as in the player.
    RegisterAudioModule();
    PlayerInitializeRuntime();
    Managed::OrvanEngine::RegisterManagedEngineImages();
    Managed::OrvanEngine::UI::RegisterUiImages();
    Game::RegisterGameImages();
    RegisterMechanicsTestImage();
    RegisterCameraBindings();
    RegisterHandheldBindings();
    RegisterSpriteRendererBindings();
    // The map's links and the editor's circles are line renderers.
    RegisterLineRendererBindings();
    // Renderers' materials and their textures, and the meshes hits dent, as in the player.
    RegisterRendererBindings();
    RegisterMaterialBindings();
    RegisterGraphicsBindings();
    RegisterBlitRecorder();
    RegisterMeshFilterBindings();
    RegisterMeshBindings();
    // The level's HUD label is a text mesh its scripts write.
    RegisterTextComponentBindings();
    // The game's listeners and cells reach analytics and animators, as in the player.
    RegisterAnalyticsBindings();
    RegisterAnimationModule();
    // A landscape screen of 1136 by 640 pixels.
    GetCameraServices().getScreenSize = [](int& width, int& height) {
        // The size is read from the variables on every call, so SetScreen can change it after the
        // boot.
        width = gScreenWidth;
        height = gScreenHeight;
        return true;
    };
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, *gLog));
    ASSERT_EQ(PlayerLoadFirstScene(false), nullptr);
    gBooted = true;
    // Only the game root (with its singletons and the camera) stays: the level's own objects would meet the tests'.
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectLiveObjectsOfType(GameObject::GetClassTypeStatic(), objects, false);
    for (Object* object : objects)
    {
        auto* go = static_cast<GameObject*>(object);
        // Only root objects are checked, as switching off a root takes its children out of play
        // too. They are not destroyed, so the pointers in the list still hold for the second walk.
        if (go->GetTransformPtr<Transform>()->GetParent() == nullptr && go->GetName() != std::string("GameRoot"))
            go->SetActive(false);
    }
    // The level's own mechanics under the root: the camera's pinch zoom and logger, the tap target, the board and
    // the skin manager (the tests make their own);
    // and the level's flow, which opens the intro and starts and plays a level.
    for (Object* object : objects)
    {
        auto* go = static_cast<GameObject*>(object);
        if (go->GetName() == std::string("PulseTarget") || go->GetName() == std::string("Board") ||
            go->GetName() == std::string("Skins"))
            go->SetActive(false);
    }
    orvan::test::PutAwayLevelFlow();
    Ref<Managed::OrvanEngine::Camera> camera = Managed::OrvanEngine::Camera::get_main();
    ASSERT_TRUE(camera);
    // Just the script is disabled, not its object, because the tests still need the camera.
    camera->GetComponent<Game::PinchZoomCamera>()->set_enabled(false);
    camera->GetComponent<Game::LevelEventLogger>()->set_enabled(false);
    // The current hooks are copied first and five are replaced, so the others keep working as the
    // platform set them.
    ScriptPlatformHooks hooks = GetScriptPlatformHooks();
    hooks.touchCount = &FeedTouchCount;
    hooks.copyTouch = &FeedCopyTouch;
    hooks.touchPressureSupported = &FeedPressure;
    hooks.lastAcceleration = &FeedAcceleration;
    hooks.vibrate = &FeedVibrate;
    SetScriptPlatformHooks(hooks);
    // The first frames of a start run on the clock's first-frame step; the tests begin at the steady 60 a second.
    for (int i = 0; i < 3; ++i)
    {
        gClock += 1.0 / 60.0;
        PlayerLoop();
        orvan::test::SeeEveryRegisteredRenderer();
    }
}

}  // namespace

// Valid only after a boot has created the log.
orvan::test::LogCapture& SuiteLog() { return *gLog; }

// Movement is taken as given and not worked out from earlier touches, so a drag needs a position
// and a delta that agree. Tap count and pressure limit are the same for each touch.
TouchPublicRecord MakeTouch(int32_t finger, Phase phase, float x, float y, float dx, float dy, float pressure)
{
    TouchPublicRecord t{};
    t.slot = finger;
    t.position[0] = x;
    t.position[1] = y;
    t.movement[0] = dx;
    t.movement[1] = dy;
    t.tapCount = 1;
    t.phase = phase;
    t.pressure = pressure;
    t.pressureLimit = 6.6666f;
    return t;
}

// GoogleTest calls this once for each suite built on the fixture; the flag makes the later suites
// reuse the running engine.
void MechanicsPlayerTest::SetUpTestSuite()
{
    if (!gBooted) Boot();
}

void MechanicsPlayerTest::SetUp()
{
    ASSERT_TRUE(gBooted);
    gFeed = Feed{};
    // The log keeps growing over the whole program, so Failures starts reading from this mark and
    // leaves out the entries of earlier tests.
    logStart = gLog->Count();
    try
    {
        SetFlagA(false);
        SetGateOpen(true);
        MainCamera();
    }
    catch (const zorbel::ManagedException& e)
    {
        // A managed exception is turned into a test failure here, with its class, its message and
        // the console text.
        FAIL() << Describe(e) << "\n" << gLog->ConsoleText();
    }
}

// An exception without a message gives just the class name and an empty text, as in
// "NullReferenceException: ".
std::string Describe(const zorbel::ManagedException& e)
{
    auto* exception = static_cast<Managed::System::Exception*>(e.Get());
    std::string message = exception->_message.Object() != nullptr ? exception->_message->ToUtf8() : std::string();
    return std::string(zorbel::ClassName(zorbel::ObjectClass(exception))) + ": " + message;
}

void MechanicsPlayerTest::SetScreen(int width, int height)
{
    gScreenWidth = width;
    gScreenHeight = height;
    // The camera has to work out its aspect again, or it would go on projecting with the shape of
    // the old screen.
    NativeMainCamera().ResetAspect();
}

void MechanicsPlayerTest::TearDown()
{
    gFeed = Feed{};
    SetScreen(kScreenWidth, kScreenHeight);
    // IDs are kept instead of references because a test may already have destroyed an object, or
    // it may have gone with its parent. Such an ID finds nothing and is skipped.
    for (int32_t id : objectIDs)
        if (Object* object = InstanceIdToObject(id))
            DestroyObjectChecked(object, false);
    objectIDs.clear();
    // One last frame lets the loop deal with the destroyed objects before the next test begins.
    Frame();
}

void MechanicsPlayerTest::SetTouches(std::vector<TouchPublicRecord> touches) { gFeed.touches = std::move(touches); }
void MechanicsPlayerTest::SetAcceleration(float x, float y, float z) { gFeed.ax = x, gFeed.ay = y, gFeed.az = z; }
void MechanicsPlayerTest::SetPressureSupported(bool on) { gFeed.pressure = on; }
int MechanicsPlayerTest::Vibrations() { return gVibrations; }

void MechanicsPlayerTest::Frame(double seconds)
{
    // The clock moves before the loop runs, so the frame sees exactly these seconds as its time
    // step.
    gClock += seconds;
    PlayerLoop();
    orvan::test::SeeEveryRegisteredRenderer();
}

void MechanicsPlayerTest::Frames(int count)
{
    for (int i = 0; i < count; ++i) Frame();
}

Ref<Managed::OrvanEngine::GameObject> MechanicsPlayerTest::Make(const char* name, float x, float y)
{
    Ref<Managed::OrvanEngine::GameObject> go = zorbel::New<Managed::OrvanEngine::GameObject>(Managed::System::String::FromUtf8(name));
    // The position is set before the caller can add a component, so scripts that remember their
    // starting pose see the right one.
    go->get_transform()->set_position(Vector3{x, y, 0.0f});
    objectIDs.push_back(go->GetInstanceID());
    return go;
}

::Camera& MechanicsPlayerTest::NativeMainCamera()
{
    // Needs a main camera, since the result is dereferenced at once.
    Ref<Managed::OrvanEngine::Camera> camera = Managed::OrvanEngine::Camera::get_main();
    return *static_cast<::Camera*>(GetCachedPtr(camera.Object()));
}

// Without a main camera this returns the empty reference. At z = -10 the camera stands back from
// the z = 0 plane where Make puts its objects. SetUp calls it to undo what an earlier test did to
// the view.
Ref<Managed::OrvanEngine::Camera> MechanicsPlayerTest::MainCamera(float size, float x, float y)
{
    Ref<Managed::OrvanEngine::Camera> camera = Managed::OrvanEngine::Camera::get_main();
    if (!camera) return camera;
    camera->set_orthographicSize(size);
    camera->get_transform()->set_position(Vector3{x, y, -10.0f});
    return camera;
}

void MechanicsPlayerTest::SetFlagA(bool on)
{
    Ref<Game::GameSettings> settings = Game::GameSettings::get_Instance();
    // Both other variants are cleared either way, so switching A off leaves no variant on.
    settings->variantA = on;
    settings->variantB = false;
    settings->variantC = false;
}

void MechanicsPlayerTest::SetGateOpen(bool open) { Game::TagRegistry::get_Instance()->allowAll = open; }

Vector2 MechanicsPlayerTest::ScreenOf(float x, float y)
{
    // The point is taken on the z = 0 plane and the depth is dropped. On the 1136 by 640 screen
    // with the camera at the origin and size 5, a unit is 64 pixels, so (1, 0) becomes (632, 320).
    const Vector3 s = Managed::OrvanEngine::Camera::get_main()->WorldToScreenPoint(Vector3{x, y, 0.0f});
    return {s.x, s.y};
}

void MechanicsPlayerTest::SetTag(Ref<Managed::OrvanEngine::GameObject> object, const char* tag)
{
    const int32_t id = GetTagManager()->TagFromName(tag);
    // A name the tag manager doesn't know fails the test, but the ASSERT leaves only this helper,
    // so the caller carries on with an untagged object.
    ASSERT_GE(id, 0) << "no tag " << tag;
    auto* native = static_cast<GameObject*>(GetCachedPtr(object.Object()));
    native->SetTag(static_cast<uint16_t>(id));
    native->UpdateActiveListNode();
}

std::vector<std::string> MechanicsPlayerTest::Failures() const
{
    std::vector<std::string> failures;
    const std::vector<orvan::test::CapturedLogEntry> entries = gLog->Entries();
    // Warnings are left out, so a test may provoke one and still expect an empty list.
    for (size_t i = logStart; i < entries.size(); ++i)
        if (entries[i].type == LogType_Error || entries[i].type == LogType_Assert || entries[i].type == LogType_Exception)
            failures.push_back(entries[i].message);
    return failures;
}

zorbel::Ref<MessageCounter> MechanicsPlayerTest::RootCounter()
{
    zorbel::Ref<Managed::OrvanEngine::GameObject> holder = Make("Counter");
    // The game root outlives the test, but the counter was made by Make, so TearDown removes it by
    // its ID all the same.
    holder->get_transform()->SetParent(Game::GameRoot::Find()->get_transform(), false);
    return holder->AddComponent<MessageCounter>();
}

}  // namespace MechanicsTests
