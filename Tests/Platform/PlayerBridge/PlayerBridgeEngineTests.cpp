// What the player engine promises the shell: the JSON module joins before the scripting runtime
// starts, the device's graphics-jobs wait lives exactly as long as the device, the geometry buffers
// go before the device does, build settings too old to run stop the launch with status 1, the
// display's targets are bound before every frame, the screen, key, focus and pause calls of the
// bridge reach the engine, and the shader-compiler plug-in hook reserves keywords in the engine's own
// keyword registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "Host/Foundation/Sandbox.h"
#include "Kits/AudioKit/AudioKit.h"
#include "Host/UIKit/StandardUserDefaults.h"
#include "Platform/iOS/BridgeInput.h"
#include "Platform/iOS/BridgeQueries.h"
#include "Platform/iOS/BridgeShellHooks.h"
#include "Platform/iOS/DeferredRequests.h"
#include "Platform/iOS/DisplayTable.h"
#include "Platform/iOS/LifecycleBridge.h"
#include "Platform/iOS/PlayerBridgeEngine.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Core/BootConfig.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/RenderSurfaceBase.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/TextureGlobalSettings.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/GraphicsJobsWait.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Player/Frame/PlatformFrameEvents.h"
#include "Runtime/Player/Frame/PlayerFrameServices.h"
#include "Runtime/PlayerLoop/PlayerFrameState.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Tests/Support/SampleStageCache.h"
#include "Runtime/Playables/DirectorManager.h"
#include "Managed/Engine/CoreModule/Playables.h"
#include "Runtime/Profiler/RenderingPluginHooks.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Services/WebTransport/WebConnection.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/TempFolder.h"

namespace
{
// Log shared by the teardown device, the stubbed callbacks and the tests, in the order things
// happen. A test clears it just before the phase it checks. A death test's child fills its own
// copy, which the parent cannot see, so those cases print what they find on the error stream.
std::vector<std::string> gEvents;
// Kept outside the device because it is read after the device has been destroyed.
size_t gBuffersReleasedBeforeDestruction = 0;
// Compared as an address only and never dereferenced, so it may outlive the surface it points to.
const RenderSurfaceBase* gLastColorTarget = nullptr;

// Counts, at the moment it is destroyed, the buffers already given back; the base class then
// releases whatever is left, so a missing release shows as a smaller count here.
class TeardownDevice final : public orvan::test::GeometryTestDevice
{
public:
    ~TeardownDevice() override
    {
        gBuffersReleasedBeforeDestruction = CountOf("ReleaseGpuBuffer");
        gEvents.push_back("device destroyed");
    }
    // Records the call without forwarding it to the base class, so an entry in the log means that
    // a wait reached this device.
    void WaitAllJobFences() override { gEvents.push_back("wait on graphics jobs"); }
    void DrainGpuWork() override
    {
        // Logged before the base class does the work, so the log shows the order in which calls
        // were entered.
        gEvents.push_back("drain gpu work");
        GeometryTestDevice::DrainGpuWork();
    }
    void SetRenderTargets(const RenderTargetSetup& setup) override
    {
        gLastColorTarget = setup.color[0];
        GeometryTestDevice::SetRenderTargets(setup);
    }
    void StartFrame() override
    {
        gEvents.push_back("device frame");
        GeometryTestDevice::StartFrame();
    }
};

// Ignores the requested API and returns the same kind of device for each. The object is built by
// placement new in memory from the engine's allocator, so a plain delete must not be used on it.
GfxDevice* MakeTeardownDevice(GraphicsApiKind)
{
    void* memory = ORVAN_MALLOC_ALIGNED(kMemGfxDevice, sizeof(TeardownDevice), alignof(TeardownDevice));
    return new (memory) TeardownDevice();
}

// Sets the display-target call alone; the other members keep their defaults. The lambda captures
// nothing and reports through the global log.
PlayerBridgeBackEndCalls RecordingBackEnd()
{
    PlayerBridgeBackEndCalls calls;
    calls.bindMainDisplayTargets = [] { gEvents.push_back("bind display targets"); };
    return calls;
}

// The engine member is built before SetUp runs, but it has no device until a test calls
// CreateGfxDevice. By then the hooks below are in place, so the device created is a TeardownDevice
// whose calls show in the log.
class PlayerBridgeEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BootConfigInitFromText(nullptr, 0, "");
        SetBatchMode(false);
        gEvents.clear();
        gBuffersReleasedBeforeDestruction = 0;
        GfxDeviceCreationHooks& hooks = GetGfxDeviceCreationHooks();
        // The hooks are process-wide and edited through the reference. Resetting them first keeps
        // a hook left by another test from mixing with the ones set here.
        hooks = GfxDeviceCreationHooks();
        hooks.selectedRenderingAPI = [] { return 3; };
        // A fixed count keeps the machine that runs the tests from influencing how the device is
        // set up.
        hooks.processorCount = [] { return int32_t(1); };
        hooks.createGfxDeviceGLES = &MakeTeardownDevice;
        SetGfxThreadingMode(ThreadingDirect);
    }

    void TearDown() override
    {
        // Runs even when a failed ASSERT has left the test early, so no device is carried into the
        // next test. The first test has already destroyed its device by now, so this call must
        // also work when there is none.
        m_Engine.DestroyGfxDevice();
        GetGfxDeviceCreationHooks() = GfxDeviceCreationHooks();
        SetGfxThreadingMode(ThreadingDirect);
        // The display-target test switches this process-wide flag off and on; it is put back here
        // for whatever runs next.
        SetRenderThisFrame(true);
    }

    PlayerBridgeEngine m_Engine{RecordingBackEnd()};
};

TEST_F(PlayerBridgeEngineTest, TheGraphicsJobsWaitAndTheGeometryBuffersLiveExactlyAsLongAsTheDevice)
{
    ASSERT_TRUE(m_Engine.CreateGfxDevice());
    ASSERT_TRUE(m_Engine.HasGfxDevice());
    // With a device present the wait has to arrive at WaitAllJobFences, the one place that logs
    // this text.
    WaitOnAllGraphicsJobs();
    EXPECT_EQ(gEvents, std::vector<std::string>{"wait on graphics jobs"});

    GfxDevice& device = GetGfxDeviceInstance();
    ReserveThreadGeometryBuffer(device, kGeometryTargetVertex, 16, 32);
    ReserveThreadGeometryBuffer(device, kGeometryTargetIndex, 16, 2);
    AllocateFrameGeometryBuffer(device, kGeometryTargetVertex, 4096);
    // The cast holds because the hook set in SetUp created this device. The count has to be taken
    // now, since the reference dangles once DestroyGfxDevice has run.
    const size_t made = static_cast<orvan::test::GeometryTestDevice&>(device).CountOf("AllocateGpuBuffer");
    ASSERT_GT(made, 0u);

    gEvents.clear();
    m_Engine.DestroyGfxDevice();
    EXPECT_FALSE(m_Engine.HasGfxDevice());
    // Equality means that each buffer allocated above was given back before the device's
    // destructor began. If one were left for the base class to release, the count would be made -
    // 1.
    EXPECT_EQ(gBuffersReleasedBeforeDestruction, made);
    // Scene unloads after the device is gone must not wait on it.
    WaitOnAllGraphicsJobs();
    // The whole log is compared, so this also shows that destroying the device logged neither a
    // wait nor a GPU drain of its own.
    EXPECT_EQ(gEvents, std::vector<std::string>{"device destroyed"});
}

TEST_F(PlayerBridgeEngineTest, TheDisplayTargetsAreBoundBeforeEveryFrameAndEveryLoneRender)
{
    ASSERT_TRUE(m_Engine.CreateGfxDevice());
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    // The time-update slot of the global callback table is borrowed to mark the point where a
    // frame begins. It is restored before the first check, so the ASSERT further down cannot
    // return with the stub still installed.
    const PlayerLoopUpdateFunction saved = callbacks.updates[kPlayerLoop_Initialization_PlayerUpdateTime];
    callbacks.updates[kPlayerLoop_Initialization_PlayerUpdateTime] = [] { gEvents.push_back("frame"); };
    gEvents.clear();
    m_Engine.PlayerLoop();
    m_Engine.PlayerLoop();
    callbacks.updates[kPlayerLoop_Initialization_PlayerUpdateTime] = saved;
    // An exact match: each loop binds the targets once, before its first update, and binding them
    // a single time for both loops would fail. It also means that these loops started no device
    // frame.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"bind display targets", "frame", "bind display targets", "frame"}));

    gEvents.clear();
    m_Engine.RenderFrameWithoutPlayerLoop(false);
    ASSERT_FALSE(gEvents.empty());
    // A lone render may log other events as well, so only the first entry and the number of device
    // frames are checked here.
    EXPECT_EQ(gEvents.front(), "bind display targets");
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "device frame"), 1);

    // The shell's frame tick decides whether the frame draws.
    m_Engine.SetFrameRenderEnabled(false);
    EXPECT_FALSE(GetRenderThisFrame());
    m_Engine.SetFrameRenderEnabled(true);
    EXPECT_TRUE(GetRenderThisFrame());
}

// Holds the names in order of registration, as copies, so the caller's strings need not stay
// alive.
std::vector<std::string> gRegistrations;

// In a child process: the scripting runtime started on the player engine, with every internal
// call registered on the way recorded in gRegistrations.
bool StartRuntimeRecordingCalls()
{
    // The hook goes in before the engine is touched, so registrations made while the statics are
    // set up are caught too. The engine is static so that it still exists when the caller examines
    // the result after this function returns.
    AddInternalCallHook([](const char* name, const void*) { gRegistrations.push_back(name); });
    static PlayerBridgeEngine engine{PlayerBridgeBackEndCalls{}};
    engine.InitRuntimeStatics();
    return engine.StartScriptingRuntime("", "");
}

// The runtime is started once per process, so each start-up case runs in a child of its own.

TEST(PlayerBridgeEngineStartup, TheJsonCallsAreRegisteredBeforeTheRuntimeStarts)
{
    // More than two registrations are required, so at least one other call must follow the JSON
    // pair. With the pair alone the child would print the first name instead of "json first", and
    // the match would fail. A runtime that does not start exits with 2, which fails the status
    // check.
    EXPECT_EXIT(
        {
            if (!StartRuntimeRecordingCalls())
                std::_Exit(2);
            // The runtime's start registers the engine's own calls; the JSON ones must precede them.
            const bool jsonFirst = gRegistrations.size() > 2 &&
                gRegistrations[0] == std::string("OrvanEngine.JsonUtility::ToJsonInternal") &&
                gRegistrations[1] == std::string("OrvanEngine.JsonUtility::FromJsonInternal");
            std::fprintf(stderr, "%s\n", jsonFirst ? "json first" : gRegistrations.empty() ? "none" : gRegistrations[0].c_str());
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "json first");
}

TEST(PlayerBridgeEngineStartup, TheParticleSystemCallsAreRegistered)
{
    // The anchor ties the match to the very start of the child's error stream. Without it a line
    // such as "10 missing" would match too, because it contains "0 missing". The names printed
    // before the total tell which calls were not registered.
    EXPECT_EXIT(
        {
            if (!StartRuntimeRecordingCalls())
                std::_Exit(2);
            int missing = 0;
            for (const char* call : {"Play", "Pause", "Stop", "Clear", "IsAlive", "Simulate", "get_isPlaying", "get_particleCount",
                     "set_time", "Emit_Internal", "Emit_Injected", "Internal_EmitOld", "GetParticles", "SetParticles"})
                if (std::find(gRegistrations.begin(), gRegistrations.end(), std::string("OrvanEngine.ParticleSystem::") + call) == gRegistrations.end())
                {
                    // Each absent name is printed before the total, so any gap also moves the
                    // total away from the start of the stream.
                    std::fprintf(stderr, "missing %s\n", call);
                    ++missing;
                }
            std::fprintf(stderr, "%d missing\n", missing);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "^0 missing");
}

TEST(PlayerBridgeEngineStartup, TheParticleRendererMeshCountIsRegistered)
{
    // Anchored like the case above: the answer must be the first thing the child writes to its
    // error stream.
    EXPECT_EXIT(
        {
            if (!StartRuntimeRecordingCalls())
                std::_Exit(2);
            const std::string call = "OrvanEngine.ParticleSystemRenderer::Internal_GetMeshCount";
            std::fprintf(stderr, "%s\n", std::find(gRegistrations.begin(), gRegistrations.end(), call) != gRegistrations.end() ? "registered" : "missing");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "^registered");
}

TEST(PlayerBridgeEngineStartup, RequestsCanLeaveTheProcessOnceTheRuntimeStarted)
{
    // The engine is a local here, but std::_Exit ends the child without running destructors, so
    // its teardown plays no part in the result.
    EXPECT_EXIT(
        {
            PlayerBridgeEngine engine{PlayerBridgeBackEndCalls{}};
            engine.InitRuntimeStatics();
            if (!engine.StartScriptingRuntime("", ""))
                std::_Exit(2);
            std::fprintf(stderr, "%s\n", GetWebConnectionAvailability() == WebConnectionAvailability::Installed ? "connection installed" : "no connection");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "connection installed");
}

TEST(PlayerBridgeEngineStartup, ThePlayableHandleCallsAnswerFromTheDirectorsGraphs)
{
    // The managed handle is filled by hand with the native node's address and version and is not
    // touched again. The same two values must give true before the playable is destroyed and false
    // after, so the answer has to come from the native side. The graph commands are processed
    // before the second question so that the destruction has taken effect.
    EXPECT_EXIT(
        {
            PlayerBridgeEngine engine{PlayerBridgeBackEndCalls{}};
            engine.InitRuntimeStatics();
            if (!engine.StartScriptingRuntime("", ""))
                std::_Exit(2);
            PlayableGraph* graph = CreateGraph("bridge");
            const PlayableHandle handle = GetPlayableHandle(CreatePlayable(*graph, 0));
            Managed::OrvanEngine::Playables::PlayableHandle managed{};
            managed.m_Handle.value = reinterpret_cast<intptr_t>(handle.node);
            managed.m_Version = static_cast<uint32_t>(handle.version);
            const bool validBefore = managed.IsValid();
            DestroyPlayable(*graph, handle);
            ProcessGraphCommands();
            const bool validAfter = managed.IsValid();
            std::fprintf(stderr, "%s\n", validBefore && !validAfter ? "handles answer" : "handles wrong");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "handles answer");
}

// Returns the stage's folder, or an empty string when the tool fails, which callers must check
// before launching. The data lies inside the temporary folder, so that object has to outlive the
// launch.
std::string WriteSampleData(const orvan::test::TempFolder& folder, const char* stage)
{
    const std::string out = (folder / stage).string();
    return orvan::test::WriteSampleDataStage(ORVAN_SAMPLE_DATA_TOOL, stage, out) ? out : std::string();
}

void LaunchOnThePlayerEngine(const std::string& app)
{
    // The launch reports on the console; the death test reads the child's error stream.
    std::fflush(stdout);
    // The flush has to come before this: text still buffered for the console would otherwise come
    // out on the error stream and become part of what the test matches.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    // The order matters: GetBridgeEngine hands out the engine installed here, and its statics are
    // set up before the launch uses them. The line "launched" and status 0 are reached only if the
    // launch returns.
    InstallPlayerBridgeEngine(PlayerBridgeBackEndCalls{}, nullptr);
    GetBridgeEngine().InitRuntimeStatics();
    BridgeLaunchEngine(app.c_str());
    std::fprintf(stderr, "launched\n");
    std::_Exit(0);
}

// In a child process: the engine launched on the app over the teardown device, the console on the
// error stream the death test reads, and the audio kit on its silent output as in the player.
void LaunchOnTheTeardownDevice(const std::string& app)
{
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    // The hooks must be set before the launch and are not restored, since the child process ends
    // with the test. Unlike LaunchOnThePlayerEngine this function returns, so the caller can go on
    // to start graphics and must end the child itself.
    GfxDeviceCreationHooks& hooks = GetGfxDeviceCreationHooks();
    hooks.selectedRenderingAPI = [] { return 3; };
    hooks.processorCount = [] { return int32_t(1); };
    hooks.createGfxDeviceGLES = &MakeTeardownDevice;
    audiokit::SetAutoDetectOutput(audiokit::OUTPUTTYPE_NOSOUND, nullptr);
    InstallPlayerBridgeEngine(PlayerBridgeBackEndCalls{}, nullptr);
    GetBridgeEngine().InitRuntimeStatics();
    BridgeLaunchEngine(app.c_str());
}

TEST(PlayerBridgeEngineStartup, BuildSettingsTooOldToRunStopTheLaunchWithStatusOne)
{
    orvan::test::TempFolder folder;
    const std::string boot = WriteSampleData(folder, "boot");
    const std::string negative = WriteSampleData(folder, "boot-negative");
    ASSERT_FALSE(boot.empty());
    ASSERT_FALSE(negative.empty());
    // The same launch on data it can run goes on, so the status below is the settings' doing.
    EXPECT_EXIT(LaunchOnThePlayerEngine(boot), ::testing::ExitedWithCode(0), "launched");
    // The pattern allows any lines between the two messages but fixes their order. The status is 1
    // only if the launch itself ends the process; if it returned, the helper would exit with 0.
    EXPECT_EXIT(LaunchOnThePlayerEngine(negative + "/build-settings-version-4.6.9f1"), ::testing::ExitedWithCode(1),
        "Incompatible build settings\\.(.|\n)*engine intialization failed");
}
}

namespace
{
// After a launch on the boot data: the bridge's screen, orientation, key, focus and deferred-event
// calls, each answered by the real engine side; one line per answer.
void ReportBridgeAnswers(const std::string& app)
{
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    // A device that shows every orientation, as the shell reports it.
    BridgeShellHooks hooks = GetBridgeShellHooks();
    // The mask is 2 + 4 + 8 + 16, one bit for each of the four orientations. The hooks are copied,
    // changed in this one member and written back, so the others stay as they were.
    hooks.deviceOrientationMask = [] { return 30; };
    SetBridgeShellHooks(hooks);
    InstallPlayerBridgeEngine(PlayerBridgeBackEndCalls{}, nullptr);
    GetBridgeEngine().InitRuntimeStatics();
    BridgeLaunchEngine(app.c_str());

    // The data asks for portrait: the request is pending until the shell applies it.
    std::fprintf(stderr, "requested %d pending %d autorotation %d\n", BridgeRequestedOrientation(),
                 BridgeOrientationRequestPending(), BridgeAutorotationRequested());
    // Reading the request above did not consume it. This call is what takes pending from 1 to 0.
    BridgeClearOrientationRequest();
    std::fprintf(stderr, "after clear pending %d\n", BridgeOrientationRequestPending());
    // A landscape-shaped view with a portrait orientation turns the screen.
    std::fprintf(stderr, "updated orientation %d\n", BridgeUpdateScreenSize(1334, 750, 1));
    // The view went in as 1334 by 750 with orientation 1 and came back as orientation 3. The
    // resolution must still read 1334x750: the orientation changes, while width and height are not
    // swapped.
    int width = 0, height = 0;
    BridgeRenderingResolution(&width, &height);
    std::fprintf(stderr, "resolution %dx%d\n", width, height);

    InputManager* input = GetInputManagerPtr();
    BridgeSetFocus(true);
    SetKeyFromPlatform('a', true);
    std::fprintf(stderr, "key a %d typed '%s'\n", input->GetKey('a'), input->GetInputString().c_str());
    // The key is still held when focus goes. Losing focus has to release it, so it reads as no
    // longer down and as having just gone up, although no key-up was ever sent.
    BridgeSetFocus(false);
    std::fprintf(stderr, "after focus loss key a %d up %d\n", input->GetKey('a'), input->GetKeyUp('a'));

    // Preparing for the pause only queues the focus loss. It stays pending until the frame events
    // are delivered, so the flag is read once on each side of that call.
    BridgePrepareForPause();
    std::fprintf(stderr, "pause queued %d\n", GetBridgeEngine().IsFocusLostPending());
    DeliverPlatformFrameEvents();
    std::fprintf(stderr, "pause delivered %d\n", !GetBridgeEngine().IsFocusLostPending());
    std::_Exit(0);
}
}

TEST(PlayerBridgeEngineStartup, ScreenOrientationKeysFocusAndDeferredEventsReachTheEngine)
{
    orvan::test::TempFolder folder;
    const std::string boot = WriteSampleData(folder, "boot");
    ASSERT_FALSE(boot.empty());
    // The literals join into one pattern with nothing allowed between the lines, so a changed
    // answer, a different order or an extra line printed among them fails the test.
    EXPECT_EXIT(ReportBridgeAnswers(boot), ::testing::ExitedWithCode(0),
        "requested 1 pending 1 autorotation 0\n"
        "after clear pending 0\n"
        "updated orientation 3\n"
        "resolution 1334x750\n"
        "key a 1 typed 'a'\n"
        "after focus loss key a 0 up 1\n"
        "pause queued 1\n"
        "pause delivered 1\n");
}

TEST(PlayerBridgeEngineStartup, ThePluginHookReservesKeywordsOfTheEnginesRegistry)
{
    orvan::test::TempFolder folder;
    const std::string boot = WriteSampleData(folder, "boot");
    ASSERT_FALSE(boot.empty());
    // The set is printed as four words in hexadecimal. Keyword index 6 is bit 6 of word 0, and 1
    // << 6 is 0x40, hence "40 0 0 0". The index comes from the engine's registry and the bit from
    // the plug-in hook, so agreement shows that both use the same numbering.
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            InstallPlayerBridgeEngine(PlayerBridgeBackEndCalls{}, nullptr);
            GetBridgeEngine().InitRuntimeStatics();
            BridgeLaunchEngine(boot.c_str());
            GetShaderCompilerExtPluginConfigure().ReserveKeyword("SHADOWS_SCREEN");
            const ShaderKeywordSet& reserved = GetShaderCompilerExtPluginConfigure().GetReservedKeywords();
            ShaderKeywordSet shadows;
            ShaderKeywordSetFromString("SHADOWS_SCREEN", shadows);
            std::fprintf(stderr, "reserved %llx %llx %llx %llx, index %u, used %d\n", (unsigned long long)reserved.words[0],
                (unsigned long long)reserved.words[1], (unsigned long long)reserved.words[2], (unsigned long long)reserved.words[3],
                GetShaderKeywordIndex("SHADOWS_SCREEN"), int(KeywordSetUsesReservedKeywords(shadows)));
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "reserved 40 0 0 0, index 6, used 1");
}

TEST(PlayerBridgeEngineStartup, GraphicsStartUpWritesTheTimeVectorsShadersRead)
{
    orvan::test::TempFolder folder;
    const std::string boot = WriteSampleData(folder, "boot");
    ASSERT_FALSE(boot.empty());
    // The second component must be the reciprocal of the first: a delta of 0.02 goes with 50, and
    // their product is 1 within a thousandth. If the name is not found, index 0 merely keeps the
    // array access in range, and both results print as 0.
    EXPECT_EXIT(
        {
            LaunchOnTheTeardownDevice(boot);
            BridgeInitGraphics();
            int32_t index = -1;
            const bool found = FindBuiltinVector("orvan_DeltaTime", &index);
            const Vector4f delta = GetGfxDeviceInstance().GetBuiltinParams().vectors[found ? index : 0];
            // The delta times are clamped to 0.005...0.2, so a written vector is never zero; an unwritten one is.
            std::fprintf(stderr, "delta written %d, reciprocal %d\n", int(found && delta.x >= 0.005f && delta.x <= 0.2f),
                int(found && delta.x * delta.y > 0.999f && delta.x * delta.y < 1.001f));
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "delta written 1, reciprocal 1");
}

// A global because the service hook is a lambda without captures. It is counted up in the child
// and printed there.
int gImmediateRendererClears = 0;

TEST(PlayerBridgeEngineStartup, GraphicsStartUpClearsSingleFrameRenderersAtPlayModesEndAndWarmsUpBeforeTheFirstScene)
{
    orvan::test::TempFolder folder;
    const std::string boot = WriteSampleData(folder, "boot");
    ASSERT_FALSE(boot.empty());
    // Play mode's end is raised twice. Before graphics start-up nothing may clear the renderers,
    // so the count stays 0; afterwards it is 1, which shows that start-up connects the two. The
    // preloaded list is then given the settings object's own instance ID, an object known to
    // exist, and its name must appear in the report.
    EXPECT_EXIT(
        {
            LaunchOnTheTeardownDevice(boot);
            GetPlayerFrameServices().clearImmediateRenderers = [] { ++gImmediateRendererClears; };
            GetGlobalCallbacks().exitPlayMode.Invoke();
            const int beforeGraphics = gImmediateRendererClears;
            BridgeInitGraphics();
            GetGlobalCallbacks().exitPlayMode.Invoke();
            std::fprintf(stderr, "clears before graphics %d, after %d\n", beforeGraphics, gImmediateRendererClears);
            // The first scene's load warms up the preloaded collections: one that resolves is reported.
            GraphicsSettings* graphics = GetGraphicsSettingsPtr();
            graphics->GetPreloadedShaders().push_back({graphics->GetInstanceID()});
            GetGlobalCallbacks().firstSceneLoading.Invoke();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "clears before graphics 0, after 1\n(.|\n)*Preloaded shader variant collection "
                                      "'GraphicsSettings' is not warmed up");
}

TEST(PlayerBridgeEngineStartup, TheFrameReturnsToTheBackBufferAfterTextureCameras)
{
    orvan::test::TempFolder folder;
    const std::string boot = WriteSampleData(folder, "boot");
    ASSERT_FALSE(boot.empty());
    // If activating the back buffer did nothing, the last target would still be the local surface
    // and the second number would be 0. The first number rules out a false match in which the back
    // buffer and the recorded target are both null.
    EXPECT_EXIT(
        {
            LaunchOnTheTeardownDevice(boot);
            BridgeInitGraphics();
            GfxDevice& device = GetGfxDeviceInstance();
            // Another target stands active, as after a camera that drew into a texture.
            RenderSurfaceBase elsewhere{};
            RenderTargetSetup setup;
            setup.color[0] = &elsewhere;
            setup.colorCount = 1;
            device.SetRenderTargets(setup);
            GetPlayerFrameServices().activateBackBuffer();
            std::fprintf(stderr, "back buffer %d, target is the back buffer %d\n", int(device.QueryBackBufferColor() != nullptr),
                int(gLastColorTarget == device.QueryBackBufferColor()));
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "back buffer 1, target is the back buffer 1\n");
}

TEST(PlayerBridgeEngineStartup, ShutdownLetsTheGpuFinishBeforeTheObjectsAndTheDeviceGo)
{
    orvan::test::TempFolder folder;
    const std::string boot = WriteSampleData(folder, "boot");
    ASSERT_FALSE(boot.empty());
    // The log is cleared after graphics start-up, so only the shutdown is judged, and unrelated
    // events are filtered out. The optional group lets some of the three events repeat before the
    // last one: a second drain after the objects go still passes, while a device destroyed before
    // them does not.
    EXPECT_EXIT(
        {
            LaunchOnTheTeardownDevice(boot);
            BridgeInitGraphics();
            GetGlobalCallbacks().engineCleanupBegin.Register([] { gEvents.push_back("objects go"); });
            gEvents.clear();
            BridgeCleanup();
            std::string order;
            for (const std::string& event : gEvents)
                if (event == "drain gpu work" || event == "objects go" || event == "device destroyed")
                    order += (order.empty() ? "" : ", ") + event;
            std::fprintf(stderr, "%s\n", order.c_str());
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "drain gpu work, objects go, (.*, )?device destroyed\n");
}

namespace
{
// The boot data with the quality preference in the app's user defaults: the level in force after
// the launch and after graphics start-up, one line.
void ReportQualityLevel(const std::string& app, const std::filesystem::path& home, int preference)
{
    // The home folder is set first, then the preference, and both before the launch, which is
    // where the level is chosen. Setting them later would leave the launch to start without them.
    host::foundation::SetHomeFolder(home);
    host::uikit::StandardUserDefaults()->SetInteger("OrvanGraphicsQuality", preference);
    LaunchOnTheTeardownDevice(app);
    // Missing settings are printed as 0 levels at index -1, so the test fails on a readable line
    // rather than on a null pointer.
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int launched = quality != nullptr ? quality->GetCurrentIndex() : -1;
    BridgeInitGraphics();
    std::fprintf(stderr, "levels %d, launched at %d, after graphics %d, anisotropy mode %d\n",
        quality != nullptr ? int(quality->GetQualitySettings().size()) : 0, launched,
        quality != nullptr ? quality->GetCurrentIndex() : -1, GetAnisoFilteringMode());
    std::_Exit(0);
}
}

TEST(PlayerBridgeEngineStartup, TheQualityPreferenceChoosesTheLevelTheBootDataStartsAt)
{
    orvan::test::TempFolder folder;
    const std::string boot = WriteSampleData(folder, "boot");
    ASSERT_FALSE(boot.empty());
    // Each child gets its own home folder, so a preference stored by one run cannot be found by
    // the other.
    EXPECT_EXIT(ReportQualityLevel(boot, folder / "home-2", 2), ::testing::ExitedWithCode(0),
        "levels 6, launched at 2, after graphics 2, anisotropy mode 1\n");
    // Six levels have the indices 0 to 5, so a preference of 99 ends at 5, the last one. The
    // anisotropy mode differs between the two runs, which shows that the level's settings are
    // applied and not just its index.
    EXPECT_EXIT(ReportQualityLevel(boot, folder / "home-99", 99), ::testing::ExitedWithCode(0),
        "levels 6, launched at 5, after graphics 5, anisotropy mode 2\n");
}

namespace
{
TEST(PlayerBridgeEngineWiring, TheFrameDrawsEveryDisplayTheShellReported)
{
    // This case runs in the test process itself, not in a child, so the engine, the display table
    // and the deferred requests it touches must all be reset at the end.
    InstallPlayerBridgeEngine(PlayerBridgeBackEndCalls{}, nullptr);
    ResetDisplayTable();
    const auto displayCount = GetPlayerFrameServices().displayCount;
    ASSERT_NE(displayCount, nullptr);
    EXPECT_EQ(displayCount(), 0);
    // The addresses of these two integers stand for the screens: the count is all that is checked,
    // so nothing needs to lie behind them.
    int mainScreen = 0;
    int externalScreen = 0;
    void* const screens[] = {&mainScreen, &externalScreen};
    BridgeUpdateDisplayList(screens, 2);
    EXPECT_EQ(displayCount(), 2);
    // The change it raised is not served here: no managed display list exists in this process.
    ResetDeferredRequests();
    ResetDisplayTable();
    // Takes the installed engine out again, so later tests in this process do not find it.
    SetBridgeEngine(nullptr);
}
}
