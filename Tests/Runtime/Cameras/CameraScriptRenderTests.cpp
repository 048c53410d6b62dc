/*
 * Tests renders requested from script, outside the normal camera loop, along with camera velocity
 * and the hand-over to a render pipeline. A script render culls, sends messages and draws through
 * the supplied render function, then puts back the device state and the global depth textures it
 * found. Most tests journal these steps through stub functions and hooks and compare the order.
 * Device, pass context and culling scene belong to the fixture, so state set before a render can
 * be compared with what is left after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/CameraRender.h"
#include "Runtime/Cameras/CameraScriptRender.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Objects/TestComponents.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"

namespace
{
// Records one entry per draw and, when told to, asks for another script render of the same camera
// from inside the draw, passing itself along. Were that inner request not dropped, the calls would
// recurse without end.
class NestingRenderFunction final : public CameraPerformRenderFunction
{
public:
    void Render(Camera& camera, int32_t, CullResults&) override
    {
        TestJournal().push_back("render");
        if (nest != nullptr)
            CameraScriptRender(camera, 0, nullptr, nullptr, *this, *nest, *device);
    }
    // Null means no nesting. When it is set, the device pointer below must be set too, because the
    // nested call dereferences both.
    ShaderPassContext* nest = nullptr;
    GfxDevice* device = nullptr;
};

class CameraScriptRenderTest : public orvan::test::CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        TestJournal().clear();
    }
    void TearDown() override
    {
        TestJournal().clear();
        CameraTest::TearDown();
    }
    orvan::test::JobSystemScope jobs;
    CullingSceneTestScope scene;
    ShaderPassContext context;
    orvan::test::RecordingGfxDevice device;
    NestingRenderFunction function;
};

TEST_F(CameraScriptRenderTest, RendersOnceRestoresTheDeviceStateAndDropsNestedRenders)
{
    Camera* camera = MakeCamera("Probe");
    AddTestComponent(camera->GetGameObject(), "script");
    TestJournal().clear();
    // Covers only part of the target, and the device rectangles below are arbitrary, so leftover
    // camera state would not match them by chance.
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0.25f, 0.5f, 0.5f));
    device.SetViewportRect(RectInt{1, 2, 30, 40});
    device.EnableScissorRect(RectInt{3, 4, 5, 6});
    function.nest = &context;
    function.device = &device;

    CameraScriptRender(*camera, kCameraRenderFromFrameLoop, nullptr, nullptr, function, context, device);
    // A single "render" entry shows that the nested request was dropped, and it left no second set
    // of messages either.
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"OnPreCull script", "OnPreRender script", "render", "OnPostRender script"}));
    EXPECT_FALSE(camera->m_IsInScriptRender);
    EXPECT_FALSE(camera->m_IsRendering);
    EXPECT_EQ(device.QueryViewportRect(), (RectInt{1, 2, 30, 40}));
    EXPECT_TRUE(device.IsScissorTestOn());
    EXPECT_EQ(device.QueryScissorRect(), (RectInt{3, 4, 5, 6}));
    // Unlike a plain frame-loop render, a script render closes the frame it opened, and no camera
    // stack stays current.
    EXPECT_FALSE(device.IsInsideFrame());
    EXPECT_EQ(GetCameraRegistry().GetCurrentStack(), nullptr);
}

TEST_F(CameraScriptRenderTest, ReplacementShaderRendersWithoutMessagesEvenWhenDisabled)
{
    Camera* camera = MakeCamera("Probe");
    AddTestComponent(camera->GetGameObject(), "script");
    // Disabled on purpose, and the flags passed below are 0, so the presence of a replacement
    // shader alone has to let the draw through.
    camera->SetEnabled(false);
    TestJournal().clear();
    // Any object stands in for the replacement shader: only its presence changes the flags.
    CameraScriptRender(*camera, 0, camera, nullptr, function, context, device);
    // OnPreCull is still sent; only the two messages around the draw are held back.
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"OnPreCull script", "render"}));
    EXPECT_FALSE(camera->m_IsInScriptRender);
}
} // namespace

namespace
{
// Draws by publishing depth textures of its own, as a camera with depth textures does.
class PublishingRenderFunction final : public CameraPerformRenderFunction
{
public:
    // Overwrites both global depth textures with ID 99, so any value other than 99 after the
    // render must have been put there by the restore. The context pointer must be set before use.
    void Render(Camera&, int32_t, CullResults&) override
    {
        TestJournal().push_back("publish");
        for (const char* name : {"_CameraDepthTexture", "_CameraDepthNormalsTexture"})
        {
            FastPropertyName property;
            InitFastPropertyName(property, name);
            context->properties.SetTextureId(property, 99, 2, 0);
        }
    }
    ShaderPassContext* context = nullptr;
};

// Returns -1 for a property missing from the sheet, so an entry that is present but holds ID 0 can
// be told apart from one never set.
TextureID GlobalTextureOf(const ShaderPassContext& context, const char* name)
{
    FastPropertyName property;
    InitFastPropertyName(property, name);
    const int position = context.properties.FindProperty(property, kShaderPropTexture);
    return position < 0 ? TextureID(-1) : context.properties.GetTextureValue(position).textureID;
}
}

TEST_F(CameraScriptRenderTest, TheTwoGlobalDepthTexturesComeBackAfterAScriptRender)
{
    PropertyNameRegistryScope propertyNames;
    Camera* camera = MakeCamera("Probe");
    FastPropertyName depth;
    InitFastPropertyName(depth, "_CameraDepthTexture");
    // Only the depth texture gets a value beforehand; the depth-normals texture is left out to
    // cover restoring something that was not there.
    context.properties.SetTextureId(depth, 7, 2, 0);
    PublishingRenderFunction publishing;
    publishing.context = &context;
    CameraScriptRender(*camera, 0, nullptr, nullptr, publishing, context, device);
    // The draw wrote 99 to both names. The depth texture is back at its earlier 7, while the other
    // name reads 0, not -1: the property stays in the sheet without a texture.
    EXPECT_EQ(GlobalTextureOf(context, "_CameraDepthTexture"), 7);
    // The sheet had no depth-normals texture: it comes back empty.
    EXPECT_EQ(GlobalTextureOf(context, "_CameraDepthNormalsTexture"), 0);

    // Flag 0x10 keeps what the render left.
    CameraScriptRender(*camera, kCameraRenderKeepRenderState, nullptr, nullptr, publishing, context, device);
    // With the flag the restore is skipped, so the 99 written by the draw is still there.
    EXPECT_EQ(GlobalTextureOf(context, "_CameraDepthTexture"), 99);
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"publish", "publish"}));
}

TEST_F(CameraScriptRenderTest, VelocityIsTheMoveTimesTheInverseFrameTime)
{
    struct Case
    {
        Vector3f from;
        Vector3f to;
        float inverseFrameTime;
        Vector3f velocity;
    };
    // The first case moves by (1, 2, 3) at 30 frames a second and gives (30, 60, 90). The second
    // does not move, and the third moves by -2 but has an inverse frame time of 0, so both give
    // zero.
    const Case cases[] = {
        {Vector3f(0, 0, 0), Vector3f(1, 2, 3), 30.0f, Vector3f(30, 60, 90)},
        {Vector3f(1, 1, 1), Vector3f(1, 1, 1), 60.0f, Vector3f(0, 0, 0)},
        {Vector3f(2, 0, 0), Vector3f(0, 0, 0), 0.0f, Vector3f(0, 0, 0)},
    };
    Camera* camera = MakeCamera("Mover");
    for (const Case& c : cases)
    {
        camera->GetGameObject().QueryComponent<Transform>()->SetPosition(c.from);
        // Makes the starting point the last known position. Without it the move would be measured
        // from where the previous case ended, because one camera serves all the cases.
        UpdateCameraVelocity(*camera, 1.0f);
        camera->GetGameObject().QueryComponent<Transform>()->SetPosition(c.to);
        UpdateCameraVelocity(*camera, c.inverseFrameTime);
        EXPECT_EQ(camera->GetVelocity(), c.velocity);
        // The last position advances even when the velocity is zero; otherwise the next update
        // would count the same move again.
        EXPECT_EQ(camera->GetLastPosition(), c.to);
    }
}

TEST_F(CameraScriptRenderTest, AScriptableRenderPipelineRenderSaysOnceThatItIsUnsupported)
{
    Camera* camera = MakeCamera("Pipeline");
    orvan::test::LogCapture log;
    RenderCameraScriptable(*camera, context, 0, nullptr, nullptr);
    // The repeated call is the point: the message below must appear once, not twice.
    RenderCameraScriptable(*camera, context, 0, nullptr, nullptr);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Scriptable render pipelines are not supported: camera 'Pipeline' is not rendered."});
    EXPECT_FALSE(camera->m_IsRendering);
}

TEST_F(CameraScriptRenderTest, WithAPipelineHandOverTheCameraAloneGoesToItThenItsGUIAndLastEvent)
{
    Camera* camera = MakeCamera("Pipeline");
    // This test replaces render hooks as well as a loop hook, so it keeps a copy of the render
    // services and puts them back at the end.
    const CameraRenderServices savedRender = GetCameraRenderServices();
    GetCameraLoopServices().renderThroughPipeline = [](Camera* const* cameras, int count) {
        // Notes the state during the hand-over: exactly one camera arrives, and it is already
        // marked as rendering, so a render of it requested from within the pipeline would be
        // refused.
        TestJournal().push_back("pipeline " + std::to_string(count) + " " + cameras[0]->GetGameObject().GetName() +
            (cameras[0]->m_IsRendering ? " rendering" : ""));
    };
    GetCameraRenderServices().renderGUILayer = [](Camera&, ShaderPassContext&) { TestJournal().push_back("gui"); };
    GetCameraRenderServices().executeCommandBuffers = [](Camera&, int event, ShaderPassContext&, RenderNodeQueue*) {
        TestJournal().push_back("event " + std::to_string(event));
    };
    orvan::test::LogCapture log;
    RenderCameraScriptable(*camera, context, 0, nullptr, nullptr);
    // Of the camera's events only 20 follows the GUI; the pipeline takes the place of the draw and
    // the steps around it.
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"pipeline 1 Pipeline rendering", "gui", "event 20"}));
    EXPECT_FALSE(camera->m_IsRendering);

    // A camera already drawing is refused with the warning.
    TestJournal().clear();
    // Raised by hand to imitate a render in progress, and lowered again afterwards because the
    // refused call does not own it.
    camera->m_IsRendering = true;
    RenderCameraScriptable(*camera, context, 0, nullptr, nullptr);
    camera->m_IsRendering = false;
    EXPECT_TRUE(TestJournal().empty());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Attempting to render from camera 'Pipeline' that is current being used for rendering. "
                                                       "Create a copy of the camera (Camera.CopyFrom) if you wish to do this."});
    GetCameraRenderServices() = savedRender;
}

namespace
{
// A plain function, so the same address can be given to both Register and Unregister.
void NoteBeforeScriptRender(Camera& camera)
{
    TestJournal().push_back("before script render " + std::string(camera.GetGameObject().GetName()));
}
}

TEST_F(CameraScriptRenderTest, TheBeforeScriptRenderListRunsFirstExceptForCameraKind4)
{
    Camera* camera = MakeCamera("Probe");
    AddTestComponent(camera->GetGameObject(), "script");
    GetGlobalCallbacks().cameraDidRender.Register(&NoteBeforeScriptRender);
    TestJournal().clear();
    CameraScriptRender(*camera, 0, nullptr, nullptr, function, context, device);
    ASSERT_FALSE(TestJournal().empty());
    EXPECT_EQ(TestJournal()[0], "before script render Probe");
    // The callback is still registered at this point, so its absence from the first entry is due
    // to the camera kind alone.
    camera->SetCameraType(4);
    TestJournal().clear();
    CameraScriptRender(*camera, 0, nullptr, nullptr, function, context, device);
    GetGlobalCallbacks().cameraDidRender.Unregister(&NoteBeforeScriptRender);
    ASSERT_FALSE(TestJournal().empty());
    EXPECT_NE(TestJournal()[0], "before script render Probe");
}

TEST_F(CameraScriptRenderTest, AScriptRenderIsAOneCameraStackFromBeforeCullingToAfterTheRender)
{
    Camera* camera = MakeCamera("Probe");
    AddTestComponent(camera->GetGameObject(), "script");
    TestJournal().clear();
    // Only its address matters, as a token to recognise. It is static so that the hooks, which
    // capture nothing, can refer to it.
    static int s_Scope = 0;
    CameraLoopServices& loop = GetCameraLoopServices();
    loop.beginSingleCameraStack = [](Camera& c) -> void* {
        TestJournal().push_back(std::string("stack of ") + c.GetGameObject().GetName());
        return &s_Scope;
    };
    // Receives whatever the begin hook returned; comparing it with the token proves that the scope
    // is passed through unchanged.
    loop.endSingleCameraStack = [](void* scope) { TestJournal().push_back(scope == &s_Scope ? "stack ended" : "another stack ended"); };
    // Where the camera draws comes from its stack.
    loop.stackRenderTarget = [](Camera&) -> RenderTexture* {
        TestJournal().push_back("stack target");
        // Null is a valid answer here: the draw still takes place.
        return nullptr;
    };
    CameraScriptRender(*camera, kCameraRenderFromFrameLoop, nullptr, nullptr, function, context, device);
    // The stack is opened before culling and closed after OnPostRender. Its target is asked for
    // once, after OnPreRender and just before the draw.
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"stack of Probe", "OnPreCull script", "OnPreRender script", "stack target", "render",
                                 "OnPostRender script", "stack ended"}));
}
