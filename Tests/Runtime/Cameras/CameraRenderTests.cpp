/*
 * Tests the order of steps in rendering one camera: script messages, the draw itself,
 * command-buffer events, the GUI layer and the release of temporaries. The fixture replaces the
 * render services and the render function with stubs that write to a shared journal, so a test
 * renders once and compares the journal with the expected sequence. Culling is not run here; the
 * fixture marks its results as culled by hand. Since the journal is global, tests clear it after
 * set-up work and between renders.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Cameras/CameraRender.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/FlareLayer.h"
#include "Runtime/Cameras/FlareManager.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/Cameras/GraphicsSettingsMaterials.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Runtime/Cameras/PassCountShader.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/TestComponents.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"

namespace
{
// Stands in for the actual drawing and records only the path number it was handed, which marks the
// point of the draw between the messages.
class JournalRenderFunction final : public CameraPerformRenderFunction
{
public:
    void Render(Camera&, int32_t path, CullResults&) override { TestJournal().push_back("path " + std::to_string(path)); }
};

class CameraRenderTest : public orvan::test::CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        TestJournal().clear();
        // Copied before the hooks are replaced. Teardown assigns the whole struct back, so a test
        // may install further hooks without undoing them itself.
        saved = GetCameraRenderServices();
        CameraRenderServices& services = GetCameraRenderServices();
        services.executeCommandBuffers = [](Camera&, int event, ShaderPassContext&, RenderNodeQueue*) {
            TestJournal().push_back("event " + std::to_string(event));
        };
        services.releaseCameraTemporaries = [](Camera&) { TestJournal().push_back("release"); };
        services.renderGUILayer = [](Camera&, ShaderPassContext&) { TestJournal().push_back("gui"); };
        // Without this RenderCamera would draw nothing and the journal would stay empty, as the
        // end of the guards test shows.
        results.culled = true;
    }
    void TearDown() override
    {
        GetCameraRenderServices() = saved;
        TestJournal().clear();
        CameraTest::TearDown();
    }
    void Render(Camera& camera, int flags)
    {
        RenderCamera(camera, results, context, flags, function, nullptr, device);
    }
    // The script component is what makes the render messages visible in the journal. Clearing
    // comes last, so nothing noted while the camera and component were being set up gets into a
    // test's expected sequence.
    Camera* MakeScriptedCamera()
    {
        Camera* camera = MakeCamera("Main");
        AddTestComponent(camera->GetGameObject(), "script");
        TestJournal().clear();
        return camera;
    }

    CameraRenderServices saved;
    CullResults results;
    ShaderPassContext context;
    orvan::test::RecordingGfxDevice device;
    JournalRenderFunction function;
};

TEST_F(CameraRenderTest, OneCameraMessagesAndEventsInOrder)
{
    Camera* camera = MakeScriptedCamera();
    Render(*camera, kCameraRenderFromFrameLoop);
    // Both messages enclose the draw, the later events and the GUI follow OnPostRender, and the
    // release comes last, after event 20 has had its chance to use the temporaries.
    const std::vector<std::string> expected = {
        "OnPreRender script", "path 1", "OnPostRender script", "event 23", "event 24", "gui", "event 20", "release",
    };
    EXPECT_EQ(TestJournal(), expected);
    EXPECT_FALSE(camera->m_IsRendering);
    // A render from the frame loop leaves the device's frame open; ending it is not this call's
    // job.
    EXPECT_TRUE(device.IsInsideFrame());
    EXPECT_EQ(camera->GetHideFlags() & 0x40u, 0u);
}

TEST_F(CameraRenderTest, NoCallbacksFlagSkipsMessagesAndDisabledCameraSkipsPostSteps)
{
    Camera* camera = MakeScriptedCamera();
    Render(*camera, kCameraRenderFromFrameLoop | kCameraRenderNoCallbacks);
    // The flag drops the GUI step along with the two script messages, while the events still run.
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"path 1", "event 23", "event 24", "event 20", "release"}));

    TestJournal().clear();
    camera->SetEnabled(false);
    Render(*camera, kCameraRenderFromFrameLoop);
    // For a disabled camera the messages and the draw remain, but events 23, 24 and 20 and the GUI
    // are skipped. The release still happens, so temporaries are not kept.
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"OnPreRender script", "path 1", "OnPostRender script", "release"}));
    TestJournal().clear();
    // This flag brings the skipped steps back for the same disabled camera.
    Render(*camera, kCameraRenderEvenIfDisabled);
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"OnPreRender script", "path 1", "OnPostRender script", "event 23", "event 24", "gui", "event 20", "release"}));
}

TEST_F(CameraRenderTest, GuardsWarnAndDrawNothing)
{
    Camera* camera = MakeScriptedCamera();
    orvan::test::LogCapture log;
    // Set by hand to imitate a render started while the camera is already drawing. The guard must
    // not touch the journal, not even to release temporaries.
    camera->m_IsRendering = true;
    Render(*camera, kCameraRenderFromFrameLoop);
    camera->m_IsRendering = false;
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0],
        "Attempting to render from camera 'Main' that is currently being used to render. Create a copy of the camera (Camera.CopyFrom) if you wish to do this.");
    EXPECT_TRUE(TestJournal().empty());

    // An "OnPreRender" that empties the viewport: one warning, nothing drawn, fine again after.
    TestComponent* script = camera->GetGameObject().QueryComponent<TestComponent>();
    ASSERT_NE(script, nullptr);
    // The handler is called for other messages too, so it compares the identifier before acting. A
    // viewport of zero width is what makes the camera unfit to render.
    script->onMessage = [camera](TestComponent&, int messageIndex) {
        if (GetMessageIdentifier(messageIndex) == &kOnPreRender)
            camera->SetNormalizedViewportRect(Rectf(0, 0, 0, 1));
    };
    Render(*camera, kCameraRenderFromFrameLoop);
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[1], "After executing OnPreRender callback, Camera 'Main' is no longer valid to use for rendering.");
    // The camera is checked again after OnPreRender. Giving up there means no draw, no
    // OnPostRender and no release, yet the rendering flag must still be lowered or later renders
    // would be refused.
    EXPECT_EQ(TestJournal(), std::vector<std::string>{"OnPreRender script"});
    EXPECT_FALSE(camera->m_IsRendering);

    // The handler has to go before the viewport is restored for good, or the next OnPreRender
    // would empty it again.
    script->onMessage = nullptr;
    camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    TestJournal().clear();
    Render(*camera, kCameraRenderFromFrameLoop);
    // Eight entries is the length of the full sequence for an enabled, scripted camera.
    EXPECT_EQ(TestJournal().size(), 8u);
    EXPECT_EQ(log.Messages().size(), 2u);

    // Results that were never culled draw nothing.
    TestJournal().clear();
    results.culled = false;
    Render(*camera, kCameraRenderFromFrameLoop);
    EXPECT_TRUE(TestJournal().empty());
}

TEST_F(CameraRenderTest, FireCameraEventRunsNativeCallbacksOfItsKindFirst)
{
    Camera* camera = MakeCamera("Main");
    // Captures nothing, so it can be stored as a native callback; its text arrives through the
    // data pointer and is only read, which is why the const_casts below do no harm.
    auto note = [](Camera&, void* data) { TestJournal().push_back(static_cast<const char*>(data)); };
    camera->m_RenderCallbacks.push_back({note, const_cast<char*>("kind0"), 0});
    camera->m_RenderCallbacks.push_back({note, const_cast<char*>("kind1"), 1});
    camera->m_RenderCallbacks.push_back({note, const_cast<char*>("kind2"), 2});
    camera->m_RenderCallbacks.push_back({note, const_cast<char*>("kind1b"), 1});
    // Event 10 runs the kind 1 callbacks in the order they were added, 16 runs kind 0 and 17 runs
    // kind 2. Event 3 matches no kind and goes straight to the command buffers.
    for (int event : {10, 16, 17, 3})
        FireCameraEvent(*camera, event, context, nullptr);
    const std::vector<std::string> expected = {
        "kind1", "kind1b", "event 10", "kind0", "event 16", "kind2", "event 17", "event 3",
    };
    EXPECT_EQ(TestJournal(), expected);
}
} // namespace

TEST_F(CameraRenderTest, TheRenderingPathIsTheOneTheCullingRecorded)
{
    Camera* camera = MakeScriptedCamera();
    // Differs from the 1 seen in the other tests, so the journal shows that the path comes from
    // the cull results.
    results.renderingPath = 3;
    Render(*camera, kCameraRenderFromFrameLoop | kCameraRenderNoCallbacks);
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"path 3", "event 23", "event 24", "event 20", "release"}));
}

TEST_F(CameraRenderTest, TheCullingSceneIsLockedWhileThePreRenderCallbacksRun)
{
    CullingSceneTestScope scene;
    GetCameraRenderServices().invokeManagedPreRender = [](Camera&) {
        TestJournal().push_back(GetCullingScene()->IsLocked() ? "managed pre-render, locked" : "managed pre-render, unlocked");
    };
    Camera* camera = MakeScriptedCamera();
    Render(*camera, kCameraRenderFromFrameLoop);
    ASSERT_GE(TestJournal().size(), 2u);
    // Entry 0 is the script's OnPreRender, so the managed hook runs second. The lock has to be
    // gone once the render returns, which the next check covers.
    EXPECT_EQ(TestJournal()[1], "managed pre-render, locked");
    EXPECT_FALSE(GetCullingScene()->IsLocked());
}

TEST_F(CameraRenderTest, AFlareLayerDrawsFlaresAfterTheImageUnlessAReplacementShaderIsSet)
{
    PropertyNameRegistryScope propertyNames;
    // Kept because installing the materials changes global services that the fixture does not
    // restore.
    const GraphicsSettingsServices savedServices = GetGraphicsSettingsServices();
    InstallGraphicsSettingsMaterials();
    Camera* camera = MakeCamera("Flared");
    ASSERT_NE(AddComponent<FlareLayer>(camera->GetGameObject()), nullptr);
    GraphicsSettings* savedSettings = GetGraphicsSettingsPtr();
    GraphicsSettings* settings = CreateObject<GraphicsSettings>();
    Shader* passless = orvan::test::LoadShaderWithPasses("Test/FlarePassless", 0);
    Shader* shader = orvan::test::LoadShaderWithPasses("Test/Flare", 1);
    settings->GetBuiltinShaderSettings(GraphicsSettings::kLensFlare).m_Shader = passless->GetInstanceID();
    SetGlobalManager(kGraphicsSettingsIndex, settings);
    const FlareOcclusionServices savedOcclusion = GetFlareOcclusionServices();
    // Emptied so that no installed occlusion hook can influence the brightness measured below.
    GetFlareOcclusionServices() = FlareOcclusionServices{};
    FlareManager& manager = GetFlareManager();
    const int32_t handle = manager.AddFlare(FlareManager::kOwnerLight);
    manager.UpdateFlare(handle, 0, nullptr, false, ColorRGBAf(1, 1, 1, 1), 1, 0, 1.0f, 3.0f);
    manager.GetEntry(handle)->position = Vector3f(0, 0, 0);
    GetCameraRegistry().SetCurrentCamera(camera);

    // A lens-flare shader without a pass makes no material, and nothing is drawn.
    {
        orvan::test::LogCapture log;
        Render(*camera, kCameraRenderFromFrameLoop);
        EXPECT_TRUE(log.HasMessage("This custom render path shader needs to have at least 1 passes.")) << log.ConsoleText();
        // Zero brightness means the flare's visibility for this camera was never updated, which
        // serves as the sign that flares were not drawn.
        EXPECT_EQ(manager.GetCameraBrightness(*camera, handle), 0.0f);
    }
    settings->GetBuiltinShaderSettings(GraphicsSettings::kLensFlare).m_Shader = shader->GetInstanceID();

    // The flares' visibility is brought up to date only when they are drawn.
    results.replacementShader = shader;
    Render(*camera, kCameraRenderFromFrameLoop);
    EXPECT_EQ(manager.GetCameraBrightness(*camera, handle), 0.0f);
    results.replacementShader = nullptr;
    Render(*camera, kCameraRenderFromFrameLoop);
    EXPECT_GT(manager.GetCameraBrightness(*camera, handle), 0.0f);

    GetCameraRegistry().SetCurrentCamera(nullptr);
    manager.ReleaseFlare(handle);
    GetFlareOcclusionServices() = savedOcclusion;
    // The earlier settings are put back as global manager before the test's own object is deleted,
    // so the manager slot never points at a deleted object.
    SetGlobalManager(kGraphicsSettingsIndex, savedSettings);
    DeleteObject(settings);
    DeleteObject(shader);
    DeleteObject(passless);
    GetGraphicsSettingsServices() = savedServices;
}
