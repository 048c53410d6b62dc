/*
 * Exercises the camera registry: which cameras it lists, the order it draws them in, and what
 * happens when they change while a loop runs. The fixture replaces the cull, render and probe
 * services with lambdas that append lines to s_Calls, so a test drives the registry through
 * RenderFrame and then compares the log. A test can also set s_ActOn and s_Action to run code in
 * the middle of a draw. These values are static and shared by the tests, so SetUp clears them
 * before each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraCullingScenes.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace camera_registry_test
{
// What the loops called, in order: "cull A", "render A", ...
std::vector<std::string> s_Calls;
// Runs inside the render step of the named camera.
std::string s_ActOn;
// Null means nothing extra happens. Being a plain function pointer, it takes only lambdas without
// captures, so actions reach their cameras through the argument, the registry or statics.
void (*s_Action)(Camera&) = nullptr;

std::string NameOf(Camera& camera)
{
    return camera.GetGameObject().GetName();
}

class CameraRegistryTest : public orvan::test::CameraTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the services are then overridden on top of it.
        CameraTest::SetUp();
        s_Calls.clear();
        s_ActOn.clear();
        s_Action = nullptr;
        CameraLoopServices& loop = GetCameraLoopServices();
        loop.cullCamera = [](Camera& camera, void*, int flags) { s_Calls.push_back("cull " + NameOf(camera) + " " + std::to_string(flags)); };
        loop.renderCamera = [](Camera& camera, void*, int flags, void (*)()) {
            // The line is logged before the action runs, so a camera that disables itself still
            // appears as drawn.
            s_Calls.push_back("render " + NameOf(camera) + " " + std::to_string(flags));
            if (s_Action != nullptr && NameOf(camera) == s_ActOn)
                s_Action(camera);
        };
        loop.tickRealtimeReflectionProbes = [] { s_Calls.push_back("probes"); };
        GetCameraServices().clearIntermediateRenderers = [](Camera& camera) { s_Calls.push_back("clear " + NameOf(camera)); };
    }
    // Turns lines such as "render First 4" into "First": 7 characters of prefix and 2 of suffix
    // go, so 14 - 9 = 5 remain. This works while the flags have a single digit.
    std::vector<std::string> Renders() const
    {
        std::vector<std::string> renders;
        for (const std::string& call : s_Calls)
            if (call.rfind("render ", 0) == 0)
                renders.push_back(call.substr(7, call.size() - 9));
        return renders;
    }
    // Off-screen cameras go before those on screen, so a texture drawn in a frame is ready for the
    // screen cameras of the same frame.
    void RenderFrame()
    {
        GetCameraRegistry().RenderOffscreenCameras();
        GetCameraRegistry().RenderOnscreenCameras(0, nullptr);
    }
};
}
using camera_registry_test::CameraRegistryTest;
using camera_registry_test::s_Calls;

TEST_F(CameraRegistryTest, CamerasDrawInDepthOrderAndEqualDepthsKeepTheirOrder)
{
    MakeCamera("First", Vector3f(0, 0, -10), 0.0f);
    MakeCamera("Second", Vector3f(0, 0, -10), 1.0f);
    MakeCamera("Third", Vector3f(0, 0, -10), 0.0f);
    RenderFrame();
    // First and Third share depth 0 and stay in the order they were made, ahead of Second at depth
    // 1.
    EXPECT_EQ(Renders(), (std::vector<std::string>{"First", "Third", "Second"}));
    EXPECT_EQ(std::vector<std::string>(s_Calls.begin(), s_Calls.begin() + 4),
        (std::vector<std::string>{"probes", "cull First 0", "render First 4", "clear First"}));
    // The last camera drawn stays current after the loop has ended.
    EXPECT_STREQ(GetCameraRegistry().GetCurrentCamera()->GetGameObject().GetName(), "Second");
}

TEST_F(CameraRegistryTest, ACameraDisablingItselfWhileDrawnLeavesAfterTheLoop)
{
    MakeCamera("First", Vector3f(0, 0, -10), 0.0f);
    Camera* second = MakeCamera("Second", Vector3f(0, 0, -10), 1.0f);
    camera_registry_test::s_ActOn = "First";
    camera_registry_test::s_Action = [](Camera&) {
        // While First is drawn it is also the current camera, so this disables the camera in the
        // middle of its own draw.
        Camera* other = GetCameraRegistry().GetCurrentCamera();
        other->SetEnabled(false);
        // Still listed and counted while the loop runs.
        EXPECT_EQ(GetCameraRegistry().GetOnscreenCameras().size(), 2u);
        EXPECT_EQ(GetCameraRegistry().GetAllCamerasCount(), 2);
    };
    RenderFrame();
    // Second is still drawn: the removal waits for the end of the loop, so the list does not shift
    // under the iteration.
    EXPECT_EQ(Renders(), (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(GetCameraRegistry().GetOnscreenCameras().size(), 1u);
    EXPECT_EQ(GetCameraRegistry().GetOnscreenCameras()[0], second->GetInstanceID());

    // Disabled and enabled again within one frame, it ends up listed once.
    camera_registry_test::s_ActOn = "Second";
    // Leaving and joining both wait for the end of the loop here, and together they must neither
    // drop the camera nor list it twice.
    camera_registry_test::s_Action = [](Camera& camera) {
        camera.SetEnabled(false);
        camera.SetEnabled(true);
    };
    RenderFrame();
    EXPECT_EQ(GetCameraRegistry().GetOnscreenCameras().size(), 1u);
}

// The lists of cameras waiting to join or leave live as long as the registry: taken after every loop, they must keep
// the registry's memory, never the frame-temporary memory the taking uses for a moment.
TEST_F(CameraRegistryTest, TheWaitingListsStayInTheRegistrysMemoryAfterEachLoopTakesThem)
{
    MakeCamera("First", Vector3f(0, 0, -10), 0.0f);
    // Static because the action below cannot capture. Both are assigned anew in each run, so no
    // pointer from an earlier run is used.
    static Camera* leaving = nullptr;
    static Camera* joining = nullptr;
    leaving = MakeCamera("Second", Vector3f(0, 0, -10), 1.0f);
    joining = MakeCamera("Third", Vector3f(0, 0, -10), 2.0f);
    // No loop is running, so Third leaves the list at once and takes no part in the first frame.
    joining->SetEnabled(false);
    // A full frame goes by first, so the waiting lists have already been taken once when the
    // action measures their allocations.
    RenderFrame();
    camera_registry_test::s_ActOn = "First";
    camera_registry_test::s_Action = [](Camera&) {
        // Counts just the two changes that follow: one camera waiting to leave and one waiting to
        // join, which together make two allocations in the registry's memory.
        orvan::test::AllocationCounter counter;
        leaving->SetEnabled(false);
        joining->SetEnabled(true);
        EXPECT_EQ(counter.Allocations(kMemTempAlloc), 0);
        EXPECT_EQ(counter.Allocations(kMemRenderer), 2);
    };
    RenderFrame();
    // The first frame draws First and Second. In the second frame Second is disabled before its
    // turn and is skipped, and Third joins too late to be drawn.
    EXPECT_EQ(Renders(), (std::vector<std::string>{"First", "Second", "First"}));
    ASSERT_EQ(GetCameraRegistry().GetOnscreenCameras().size(), 2u);
    EXPECT_EQ(GetCameraRegistry().GetOnscreenCameras()[1], joining->GetInstanceID());
}

TEST_F(CameraRegistryTest, ATargetTextureMovesTheCameraOffScreenAndItDrawsFirst)
{
    MakeCamera("Screen", Vector3f(0, 0, -10), -5.0f);
    Camera* target = MakeCamera("Target", Vector3f(0, 0, -10), 3.0f);
    targets.textures[91] = {64, 64};
    // Setting a target moves the camera from one list to the other, so both hold one camera
    // afterwards.
    target->SetTargetTextureID(91);
    EXPECT_EQ(GetCameraRegistry().GetOffscreenCameras().size(), 1u);
    EXPECT_EQ(GetCameraRegistry().GetOnscreenCameras().size(), 1u);
    RenderFrame();
    // Depth sorts within a list, not across them: Target at 3 still comes before Screen at -5.
    EXPECT_EQ(Renders(), (std::vector<std::string>{"Target", "Screen"}));
}

TEST_F(CameraRegistryTest, RemovingTheCurrentCameraMakesTheLowestOnScreenCameraCurrent)
{
    Camera* low = MakeCamera("Low", Vector3f(0, 0, -10), 0.0f);
    Camera* high = MakeCamera("High", Vector3f(0, 0, -10), 2.0f);
    RenderFrame();
    // High was drawn last and is therefore current. Disabling it hands the role to Low, and with
    // no camera left the current one is null.
    ASSERT_EQ(GetCameraRegistry().GetCurrentCamera(), high);
    high->SetEnabled(false);
    EXPECT_EQ(GetCameraRegistry().GetCurrentCamera(), low);
    low->SetEnabled(false);
    EXPECT_EQ(GetCameraRegistry().GetCurrentCamera(), nullptr);
}

TEST_F(CameraRegistryTest, GetAllCamerasChecksTheArraySize)
{
    Camera* onscreen = MakeCamera("A");
    Camera* offscreen = MakeCamera("B");
    targets.textures[5] = {8, 8};
    offscreen->SetTargetTextureID(5);
    Camera* out[2] = {nullptr, nullptr};
    // Two cameras do not fit into one slot: the call returns -1 and leaves the array untouched
    // instead of filling part of it.
    EXPECT_EQ(GetCameraRegistry().GetAllCamerasImpl(out, 1), -1);
    EXPECT_EQ(out[0], nullptr);
    EXPECT_EQ(GetCameraRegistry().GetAllCamerasImpl(nullptr, 2), -1);
    EXPECT_EQ(GetCameraRegistry().GetAllCamerasImpl(out, 2), 2);
    // On-screen cameras are written before off-screen ones.
    EXPECT_EQ(out[0], onscreen);
    EXPECT_EQ(out[1], offscreen);
}

TEST_F(CameraRegistryTest, MotionVectorsAndImplicitAspects)
{
    Camera* camera = MakeCamera("Main");
    Camera* fixed = MakeCamera("Fixed");
    fixed->SetAspect(3.0f);
    EXPECT_FALSE(GetCameraRegistry().AnyCameraWantsMotionVectors());
    camera->SetDepthTextureMode(kDepthTextureDepth | kDepthTextureMotionVectors);
    EXPECT_TRUE(GetCameraRegistry().AnyCameraWantsMotionVectors());
    Matrix4x4f last;
    last.SetScale(Vector3f(2, 2, 2));
    camera->SetLastViewProjection(last);
    static int advanced = 0;
    // The initializer of a static runs once per process, so the count is reset here for repeated
    // runs.
    advanced = 0;
    GetCameraLoopServices().advanceMotionVectorFrame = [] { ++advanced; };
    GetCameraRegistry().UpdateMotionVectors();
    EXPECT_EQ(advanced, 1);
    // The last view-projection has become the previous one: the scale of 2 set above now shows up
    // there.
    EXPECT_EQ(camera->GetPreviousViewProjection()[0], 2.0f);

    targets.screenWidth = 300;
    targets.screenHeight = 600;
    GetCameraRegistry().UpdateImplicitAspects();
    // 300 / 600 = 0.5 for the camera that follows the screen; an aspect set by SetAspect is left
    // as it is.
    EXPECT_EQ(camera->GetAspect(), 0.5f);
    EXPECT_EQ(fixed->GetAspect(), 3.0f);
}

TEST_F(CameraRegistryTest, ClearingIntermediateRenderersVisitsEveryCamera)
{
    Camera* enabled = MakeCamera("On");
    Camera* disabled = MakeCamera("Off");
    disabled->SetEnabled(false);
    // Drops what creating and disabling the cameras may have logged, so the lines below come from
    // the clearing itself.
    s_Calls.clear();
    static int synced = 0;
    synced = 0;
    GetCameraLoopServices().syncGraphicsJobs = [] { ++synced; };
    GetCameraRegistry().ClearAllIntermediateRenderers();
    EXPECT_NE(std::find(s_Calls.begin(), s_Calls.end(), "clear On"), s_Calls.end());
    // A disabled camera is in neither draw list, yet its intermediate renderers must be cleared
    // too.
    EXPECT_NE(std::find(s_Calls.begin(), s_Calls.end(), "clear Off"), s_Calls.end());
    // The graphics jobs are synced once for the whole pass, not once per camera.
    EXPECT_EQ(synced, 1);
    (void)enabled;
}

namespace camera_registry_test
{
Shader* s_FailingShader = nullptr;
std::vector<bool> s_SupportedWhenDrawn;
}

TEST_F(CameraRegistryTest, AShaderFailingInOneCameraIsRepairedBeforeTheNextDraws)
{
    using namespace camera_registry_test;
    // Declared in the test body, so it ends with the test while s_FailingShader, a static, lives
    // on.
    orvan::test::MaterialShaderScope shaders;
    s_FailingShader = shaders.Load(orvan::test::MaterialTestShaderBytes("Test/Failing", false));
    ASSERT_TRUE(s_FailingShader->IsSupported());
    s_SupportedWhenDrawn.clear();
    MakeCamera("First", Vector3f(0, 0, -10), 0.0f);
    MakeCamera("Second", Vector3f(0, 0, -10), 1.0f);
    // Every camera notes what it draws with; the first one's pass fails as a draw does.
    GetCameraLoopServices().renderCamera = [](Camera& camera, void*, int, void (*)()) {
        // Sampled before the shader is queued, so First notes the state it was drawn with, not the
        // one it causes.
        s_SupportedWhenDrawn.push_back(s_FailingShader->IsSupported());
        if (NameOf(camera) == "First")
            QueueShaderForDefaultRuntime(s_FailingShader);
    };
    RenderFrame();
    // The queue is worked off between two cameras: First saw the shader supported, and Second
    // already sees it replaced.
    EXPECT_EQ(s_SupportedWhenDrawn, (std::vector<bool>{true, false}));
    EXPECT_EQ(s_FailingShader->GetKestrandShader(), GetDefaultKestrandShader());
    EXPECT_TRUE(GetShadersToDisable().empty());
    // The static would otherwise keep pointing at a shader after the scope that loaded it has
    // ended.
    s_FailingShader = nullptr;
}

TEST_F(CameraRegistryTest, WithAScriptablePipelineTheLoopsHandTheirCamerasToIt)
{
    CameraLoopServices& loop = GetCameraLoopServices();
    // Static so that the capture-free lambda can read it and the test can switch the pipeline off
    // later.
    static bool s_Active;
    s_Active = true;
    loop.isScriptableRenderPipelineActive = [] { return s_Active; };
    loop.renderThroughPipeline = [](Camera* const* cameras, int count) {
        std::string line = "pipeline";
        for (int i = 0; i < count; ++i)
            line += " " + (cameras[i] != nullptr ? camera_registry_test::NameOf(*cameras[i]) : std::string("null"));
        s_Calls.push_back(line);
    };
    // The log shows that one culling scene, opened for the first camera of the list, wraps the
    // whole pipeline call.
    loop.beginCullingScene = [](Camera& camera) { s_Calls.push_back("scene " + camera_registry_test::NameOf(camera)); };
    loop.endCullingScene = [] { s_Calls.push_back("scene end"); };
    MakeCamera("Low", Vector3f(0, 0, -10), 0.0f);
    MakeCamera("High", Vector3f(0, 0, -10), 2.0f);
    struct Case
    {
        int display;
        std::vector<std::string> calls;
    };
    // No off-screen camera: only the probes tick. On screen the list goes even when empty (another display).
    const Case cases[] = {
        {0, {"probes", "scene Low", "pipeline Low High", "scene end"}},
        {-1, {"probes", "scene Low", "pipeline Low High", "scene end"}},
        {1, {"probes", "pipeline"}},
    };
    for (const Case& c : cases)
    {
        s_Calls.clear();
        GetCameraRegistry().RenderOffscreenCameras();
        GetCameraRegistry().RenderOnscreenCameras(c.display, nullptr);
        EXPECT_EQ(s_Calls, c.calls) << "display " << c.display;
    }

    // Off-screen cameras go as they are listed; an inactive pipeline leaves the built-in loop to draw.
    Camera* target = MakeCamera("Target", Vector3f(0, 0, -10), 3.0f);
    targets.textures[91] = {64, 64};
    target->SetTargetTextureID(91);
    s_Calls.clear();
    GetCameraRegistry().RenderOffscreenCameras();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"probes", "scene Target", "pipeline Target", "scene end"}));
    s_Active = false;
    s_Calls.clear();
    // With the pipeline off, the same cameras go through cull and render again, off-screen first
    // and then by depth.
    RenderFrame();
    EXPECT_EQ(Renders(), (std::vector<std::string>{"Target", "Low", "High"}));
}

namespace camera_registry_test
{
// Logs its own destruction, which lets a test see when a renderer is deleted.
struct NotedRenderer final : IntermediateRenderer
{
    ~NotedRenderer() override { s_Calls.push_back("renderer gone"); }
};
}

TEST_F(CameraRegistryTest, TheRenderManagersStepRendersTheCamerasInBatchModeAndEndsAPipelinesFrame)
{
    CameraLoopServices& loop = GetCameraLoopServices();
    static bool s_Pipeline;
    loop.isScriptableRenderPipelineActive = [] { return s_Pipeline; };
    loop.renderThroughPipeline = [](Camera* const*, int count) { s_Calls.push_back("pipeline " + std::to_string(count)); };
    Camera* screen = MakeCamera("Screen", Vector3f(0, 0, -10), 0.0f);
    Camera* target = MakeCamera("Target", Vector3f(0, 0, -10), 1.0f);
    targets.textures[92] = {32, 32};
    target->SetTargetTextureID(92);
    struct Case
    {
        bool batchMode;
        bool pipeline;
        std::vector<std::string> calls;
    };
    // Batch mode draws the off-screen camera first; a pipeline's frame ends with the cameras' own
    // immediate renderers deleted; a frame drawn for the screen without a pipeline leaves both alone.
    const Case cases[] = {
        {true, false, {"cull Target 0", "render Target 4", "clear Target", "cull Screen 0", "render Screen 4", "clear Screen"}},
        {true, true, {"probes", "pipeline 1", "pipeline 1", "renderer gone"}},
        {false, true, {"renderer gone"}},
        {false, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.batchMode ? "batch mode" : "a drawn frame") + (c.pipeline ? " with a pipeline" : ""));
        s_Pipeline = c.pipeline;
        // The scene takes the renderer made here, one per case. Adding it before the log is
        // cleared leaves only the step's own calls to compare.
        ASSERT_TRUE(GetCameraCullingScenes().GetOrCreate(screen->GetInstanceID())->Add(new camera_registry_test::NotedRenderer, kNoSceneHandle));
        s_Calls.clear();
        GetCameraRegistry().RunCameraStep(c.batchMode);
        // Probe ticks are left out of the cases without a pipeline, so an expected list there
        // covers just the cameras and the renderer.
        std::vector<std::string> calls;
        for (const std::string& call : s_Calls)
            if (call != "probes" || c.pipeline)
                calls.push_back(call);
        EXPECT_EQ(calls, c.calls);
        // Removed after the comparison, so that the next case starts with a fresh scene and a line
        // logged by this removal cannot count as the step's own.
        GetCameraCullingScenes().Remove(screen->GetInstanceID());
    }
}
