/*
 * Builds a small running engine around each game test and takes it apart afterwards. A global
 * environment registers the images, bindings and fakes and starts the scripting runtime once for
 * the whole program, while the fixture creates new time, delayed-call, tag and script managers for
 * each test. Frame moves a fake clock and runs the player loop, whose installed callbacks advance
 * time and run the script passes. Make records the instance ID of each object it creates, and
 * TearDown destroys those objects while the managers they depend on still exist.
 */
#include "Tests/Game/GameTestFixture.h"

#include <cstring>

#include "Modules/IMGUI/IMGUIBindings.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/HudLabels.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/EngineImages.h"
#include "Managed/UI/UiImage.h"
#include "Runtime/JSONSerialize/JsonSerializeModule.h"
#include "Services/Analytics/AnalyticsBindings.h"
#include "Runtime/JSONSerialize/JsonUtility.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Tests/Game/FlowTestScripts.h"
#include "Tests/Game/GameTestScripts.h"
#include "Runtime/2D/Renderer/SpriteRendererBindings.h"
#include "Runtime/Mono/Bindings/AnimatorBindings.h"
#include "Runtime/Mono/Bindings/CameraBindings.h"
#include "Runtime/Mono/Bindings/MaterialBindings.h"
#include "Runtime/Mono/Bindings/MathBindings.h"
#include "Runtime/Mono/Bindings/RandomBindings.h"
#include "Runtime/Mono/Bindings/RendererBindings.h"
#include "Runtime/Mono/Bindings/ScreenBindings.h"
#include "Runtime/Mono/Bindings/TransformBindings.h"
#include "Runtime/Mono/Bindings/UtilityBindings.h"
#include "Runtime/MeshRendering/MeshBindings.h"
#include "Runtime/UIBindings/UIBindings.h"
#include "Tests/Game/AnimationFakes.h"
#include "Tests/Game/Physics2DFakes.h"
#include "Tests/Game/RenderingFakes.h"
#include "Tests/Game/TextFieldFakes.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Zorbel/Api.h"

namespace GameTests {

namespace {

// Tags of the game's root, its fader holder and groups, the exempt faders and the board pieces.
constexpr const char* kGameTags[] = {"GameRoot", "FaderHolder", "FaderGroupA", "FaderGroupB", "FaderGroupC", "FaderExempt", "Piece"};

// Raw clock reading in seconds. It is a file-level variable because the clock is installed as a
// plain function pointer, which cannot carry a fixture with it.
double gRawNow = 0.0;
// The current test's time manager, owned by the fixture. The loop callbacks capture nothing and
// reach it through this pointer, so it must be set before the first frame.
TimeManager* gTime = nullptr;

double FakeRawClock()
{
    return gRawNow;
}

// Fills five entries of the callback table that SetUp has just zeroed; the other entries stay
// null. The delayed-call manager is entered at three points of a frame, each with its own mask, so
// a call runs only in the pass that matches it.
void InstallScriptSystems()
{
    PlayerLoopUpdateFunction* updates = GetPlayerLoopCallbacks().updates;
    updates[kPlayerLoop_Initialization_PlayerUpdateTime] = [] { gTime->AdvanceFrame(); };
    updates[kPlayerLoop_EarlyUpdate_ScriptRunDelayedStartupFrame] = [] { GetDelayedCallManager().Update(kRunStartupFrame); };
    updates[kPlayerLoop_Update_ScriptRunBehaviourUpdate] = [] { GetBehaviourManager().Update(); };
    updates[kPlayerLoop_Update_ScriptRunDelayedDynamicFrameRate] = [] { GetDelayedCallManager().Update(kRunDynamicFrameRate); };
    updates[kPlayerLoop_PostLateUpdate_TriggerEndOfFrameCallbacks] = [] { GetDelayedCallManager().Update(kEndOfFrame); };
}

// Runs once, before the first test. The order of registration matters: where two sets share a name
// the later one wins, so moving a line can swap a fake for the real call or the reverse. The
// runtime starts last, when everything is registered. There is no matching TearDown, so it stays
// up between tests.
class GameEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        GetTypeRegistry()->CallInitializeClassCallbacks();
        GetMessageHandlers().Build();
        Managed::OrvanEngine::RegisterManagedEngineImages();
        Managed::OrvanEngine::UI::RegisterUiImages();
        Game::RegisterGameImages();
        RegisterGameTestImage();
        RegisterJsonUtilityBindings();
        RegisterAnalyticsBindings();
        // Raycasters order their hits by their event cameras' depths; the screen size the camera calls also
        // register gives way to the screen bindings' below.
        RegisterCameraBindings();
        // The screen, cursor, display and system queries the UI's input modules and raycasters read; the fakes
        // registered after them take over the names they share.
        RegisterScreenBindings();
        RegisterUtilityBindings();
        // The JSON kinds join the transfer tables before any scripting manager loads.
        JsonSerializeModuleInitialize();
        // The sprite renderer's sprite is real (the sprite-texture effects reach through it); its colour stays
        // the fake's, registered after it.
        RegisterSpriteRendererBindings();
        RenderingFakes::Register();
        Physics2DFakes::Register();
        AnimationFakes::Register();
        // The text field's keyboard and clipboard; its key events come from the real GUI event queue.
        TextFieldFakes::Register();
        // The Animator's calls are the real ones; the legacy Animation's stay recorded.
        RegisterAnimatorBindings();
        // Effects draw on real renderers with real materials.
        RegisterRendererBindings();
        RegisterMaterialBindings();
        // Effects read positions, sample curves and draw from the shared generator.
        RegisterTransformBindings();
        RegisterMathBindings();
        RegisterRandomBindings();
        // UI graphics build real meshes for real canvas renderers.
        RegisterMeshBindings();
        RegisterUIBindings();
        RegisterFlowTestInternalCalls();
        RegisterIMGUIBindings();
        const char* argv[] = {"TestsGame"};
        // A fatal failure here makes googletest skip the tests instead of running them without a
        // scripting runtime. The count of 1 has to match the length of argv.
        ASSERT_TRUE(StartScriptingRuntime(core::string("Data/Managed"), core::string("Data/Managed"), 1, argv));
    }
};

// Initialising this variable registers the environment before main runs. Googletest takes
// ownership and deletes the object, so nothing here may free it.
[[maybe_unused]] testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new GameEnvironment);

}  // namespace

// Built on first use and kept for the whole program. SetUp empties it, so a reference taken from
// it stays valid but its entries do not outlast the next test's start.
std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

void GameTest::SetUp()
{
    // Starts from an empty table, so the only callbacks a frame can run are those installed below.
    std::memset(&GetPlayerLoopCallbacks(), 0, sizeof(PlayerLoopCallbacks));
    // The fake clock has to be in place before the time manager is reset and its clocks restarted,
    // or they could start from a reading unrelated to gRawNow.
    SetTimeManagerRawClock(&FakeRawClock);
    gRawNow = 1.0;
    time = CreateObject<TimeManager>(kMemResource);
    time->Reset();
    time->AwakeAfterLoad(kDefaultAwakeFromLoad);
    SetGlobalManager(kTimeManagerIndex, time);
    time->RestartClocks(true);
    gTime = time;
    delayedCalls = CreateObject<DelayedCallManager>();
    SetGlobalManager(kDelayedCallManagerIndex, delayedCalls);
    InstallScriptSystems();

    tags = CreateObject<TagManager>();
    // Tags are numbered consecutively in table order: GameRoot gets kFirstUserTag and Piece, the
    // seventh, gets kFirstUserTag + 6. Make finds them by name, so a new tag only has to be added
    // to the table.
    int32_t number = kFirstUserTag;
    for (const char* tag : kGameTags)
        tags->RegisterTag(number++, tag);
    SetGlobalManager(kTagManagerIndex, tags);

    manager = CreateObject<MonoManager>(kMemScriptManager);
    ScriptingAssemblyNames names{stl_allocator<core::string>(kMemScriptManager)};
    dynamic_array<int32_t> types(kMemScriptManager);
    // Each pair feeds two parallel lists, so a name and its type must stay at the same index.
    // Game.dll, for example, is entry 7 in both, with type 0.
    const std::pair<const char*, int32_t> assemblies[] = {{"OrvanEngine.dll", 0}, {"OrvanEngine.CoreModule.dll", 2},
        {"OrvanEngine.TextRenderingModule.dll", 2}, {"OrvanEngine.Physics2DModule.dll", 2},
        {"OrvanEngine.AnimationModule.dll", 2}, {"OrvanEngine.UIModule.dll", 2}, {"OrvanEngine.UI.dll", 0}, {"Game.dll", 0}, {"GameTests.dll", 0}};
    for (const auto& [name, type] : assemblies)
    {
        names.emplace_back(name, kMemScriptManager);
        types.push_back(type);
    }
    // Both lists are moved into the manager and must not be read after this call.
    manager->SetStoredContent(dynamic_array<int32_t>(kMemScriptManager), std::move(names), std::move(types));
    {
        // Lives only for this block, so it captures what is logged while the manager awakens and
        // leaves the logging of the test itself alone.
        orvan::test::LogCapture quiet;
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }

    Journal().clear();
    RenderingFakes::Reset();
    Physics2DFakes::Reset();
    AnimationFakes::Reset();
    // These statics belong to the game and outlive a test. Left alone, they would still refer to
    // objects the previous TearDown destroyed.
    Game::GameRoot::root = nullptr;
    Game::EventBroadcaster::instance = nullptr;
    Game::EventBroadcaster::sendOptions = 0;
    Game::TimedMessageLabel::current = nullptr;
}

void GameTest::TearDown()
{
    // Goes by ID rather than by pointer because a test may already have destroyed some of its
    // objects; the lookup then gives null and the entry is skipped.
    for (int32_t id : objectIDs)
    {
        if (Object* object = InstanceIdToObject(id))
            DestroyObjectImmediately(object);
    }
    // The list of scripts comes from the manager, so this loop has to run before the manager is
    // deleted.
    for (int32_t id : manager->GetScripts())
    {
        if (Object* script = InstanceIdToObject(id))
            DeleteObject(script);
    }
    DeleteObject(manager);
    SetGlobalManager(kTagManagerIndex, nullptr);
    DeleteObject(tags);
    DeleteObject(delayedCalls);
    SetGlobalManager(kDelayedCallManagerIndex, nullptr);
    CleanupPlayerLoop();
    // The time callback goes through gTime, so the table is cleared before the time manager is
    // deleted.
    std::memset(&GetPlayerLoopCallbacks(), 0, sizeof(PlayerLoopCallbacks));
    DeleteObject(time);
    SetGlobalManager(kTimeManagerIndex, nullptr);
    SetTimeManagerRawClock(nullptr);
    gTime = nullptr;
    // Coroutine records a script's discarded coroutine handle still names go with that handle's finaliser.
    zorbel::Collect();
    zorbel::RunPendingFinalizers();
}

// The clock moves before the loop runs, so the time manager sees the new reading within the same
// frame. After SetUp's 1.0, one default frame runs at 1.02.
void GameTest::Frame(double frameDelta)
{
    gRawNow += frameDelta;
    PlayerLoop();
}

// Each step is a complete frame, so three default frames take the raw clock from 1.0 to about
// 1.06. A count of zero or less runs none.
void GameTest::Frames(int count, double frameDelta)
{
    for (int i = 0; i < count; ++i)
        Frame(frameDelta);
}

// The managed constructor also creates the native object, which is reached through the cached
// pointer. A null tag leaves the object's tag alone and a null parent leaves it unparented.
zorbel::Ref<Managed::OrvanEngine::GameObject> GameTest::Make(const char* name, const char* tag,
    zorbel::Ref<Managed::OrvanEngine::GameObject> parent)
{
    auto gameObject = zorbel::New<Managed::OrvanEngine::GameObject>(Managed::System::String::FromUtf8(name));
    auto* native = static_cast<GameObject*>(GetCachedPtr(gameObject.Object()));
    // Recorded straight away, so TearDown can still find the object if a later step here throws.
    objectIDs.push_back(native->GetInstanceID());
    if (tag != nullptr)
    {
        native->SetTag(static_cast<uint16_t>(tags->TagFromName(tag)));
        // The tag was set directly on the native object, so its place in the active lists is
        // refreshed once the new tag is known.
        native->UpdateActiveListNode();
    }
    if (parent)
        gameObject->get_transform()->SetParent(parent->get_transform());
    return gameObject;
}

// The class name is read from the object itself, so a derived exception reports its own class and
// not Exception. A null message counts as empty, which leaves the class name followed by a colon
// and a space.
std::string GameTest::Describe(const zorbel::ManagedException& e)
{
    auto* exception = static_cast<Managed::System::Exception*>(e.Get());
    std::string message = exception->_message.Object() != nullptr ? exception->_message->ToUtf8() : std::string();
    return std::string(zorbel::ClassName(zorbel::ObjectClass(exception))) + ": " + message;
}

}  // namespace GameTests
