/*
 * Draws a camera through RenderCamera and reads one through CameraRenderLoopAdapter, checking what
 * each hands on. The fixture swaps the forward pass and the command-buffer service for recorders
 * that append lines to one shared Steps() list, while a RecordingGfxDevice keeps the device calls.
 * Tests can therefore check order as well as content, by looking at the front and back of that
 * list. Both hooks are process-wide, so SetUp installs them and TearDown undoes them.
 */
#include "Runtime/RenderPaths/CameraRenderLoopAdapter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Cameras/CameraRender.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/SceneRenderData.h"
#include "Runtime/RenderPaths/RenderPathSteps.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Support/Shaders/KestrandModuleScope.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
std::vector<std::string>& Steps()
{
    // A function-local static, because the free function and the lambda that write to it cannot
    // reach the fixture. It outlives a test, which is why SetUp clears it.
    static std::vector<std::string> steps;
    return steps;
}

// The pass context the render draws with, watched by the recording forward pass.
ShaderPassContext* gWatchedContext = nullptr;

void RecordForwardPass(RenderLoopContext& context, dynamic_array<RenderObject>&, CullResults&, ForwardPassKind kind, uint32_t)
{
    // Pushed before the rectangle line, so a watched render has its keyword state at the front of
    // the list. With no watched context the pass adds only its "forward " line.
    if (gWatchedContext != nullptr)
        Steps().push_back(gWatchedContext->keywords.IsEnabled(GetShaderKeywordIndex("BILLBOARD_FACE_CAMERA_POS")) ? "facing" : "not facing");
    const Rectf& r = context.renderRect;
    Steps().push_back("forward " + std::to_string(int(kind)) + " rect " + std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + ","
        + std::to_string(int(r.width)) + "," + std::to_string(int(r.height)) + " kind " + std::to_string(context.cameraKind));
}

class CameraRenderLoopAdapterTest : public orvan::test::CameraTest
{
protected:
    // Every render saves and puts back the billboard keyword, so the keyword registry must run
    // whatever earlier tests in the program started or stopped.
    KestrandModuleScope module;
    void SetUp() override
    {
        CameraTest::SetUp();
        Steps().clear();
        GetRenderPathSteps().forward = &RecordForwardPass;
        saved = GetCameraRenderServices();
        GetCameraRenderServices().executeCommandBuffers = [](Camera&, int event, ShaderPassContext&, RenderNodeQueue*) {
            Steps().push_back("event " + std::to_string(event));
        };
        results.sceneRenderData = CreateSceneRenderData();
        results.culled = true;
    }
    void TearDown() override
    {
        results.ReleaseSceneRenderData();
        ResetRenderPathSteps();
        GetCameraRenderServices() = saved;
        CameraTest::TearDown();
    }
    CameraRenderServices saved;
    CullResults results;
    ShaderPassContext context;
    orvan::test::RecordingGfxDevice device;
};

TEST_F(CameraRenderLoopAdapterTest, RenderCameraRunsTheForwardPathOverTheRealCamera)
{
    Camera* camera = MakeCamera("Main");
    // The expected numbers follow from a 1000 by 500 screen: x is 0.25 * 1000 = 250, y is 0.25 *
    // 500 = 125, and the size is 500 by 250.
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0.25f, 0.5f, 0.5f));
    camera->SetRenderingPath(kRenderPathForward);
    DefaultCameraRenderFunction function(context, device);
    device.ClearCalls();
    RenderCamera(*camera, results, context, kCameraRenderFromFrameLoop, function, nullptr, device);

    ASSERT_FALSE(Steps().empty());
    // A search with rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(Steps().front().rfind("forward ", 0), 0u) << Steps().front();
    EXPECT_NE(Steps().front().find("rect 250,125,500,250 kind 1"), std::string::npos) << Steps().front();
    EXPECT_EQ(Steps().back(), "event 20");
    // The entry set the camera's viewport on the device before the path ran.
    EXPECT_GE(device.CountOf("SetViewportRect(250,125,500,250)"), 1u);
    EXPECT_FALSE(camera->m_IsRendering);
}

TEST_F(CameraRenderLoopAdapterTest, TheRenderSetsTheBillboardValuesForItsCameraAndPutsBackWhatItFound)
{
    InitBuiltinParamNames();
    int32_t cameraParams = -1;
    ASSERT_TRUE(FindBuiltinVector("orvan_BillboardCameraParams", &cameraParams));
    const uint32_t keyword = GetShaderKeywordIndex("BILLBOARD_FACE_CAMERA_POS");
    // The keyword starts enabled and the vector starts at 9, so the test can tell a value the
    // render put back from one it left changed. The recorder sees the state in between.
    context.keywords.Enable(keyword);
    device.GetBuiltinParams().vectors[cameraParams] = Vector4f(9, 9, 9, 9);
    Camera* camera = MakeCamera("Main", Vector3f(1, 2, 3));
    DefaultCameraRenderFunction function(context, device);
    gWatchedContext = &context;
    RenderCamera(*camera, results, context, kCameraRenderFromFrameLoop, function, nullptr, device);
    // Cleared before the first ASSERT, which would leave the test on failure. A pointer left set
    // would outlive the fixture's context and add lines to later tests.
    gWatchedContext = nullptr;
    // No quality level asks billboards to face the camera's position while it draws.
    ASSERT_FALSE(Steps().empty());
    EXPECT_EQ(Steps().front(), "not facing");
    EXPECT_TRUE(context.keywords.IsEnabled(keyword));
    EXPECT_EQ(device.GetBuiltinParams().vectors[cameraParams].x, 9.0f);
}

TEST_F(CameraRenderLoopAdapterTest, AdapterReadsTheCameraAndFiresItsEvents)
{
    Camera* camera = MakeCamera("Main", Vector3f(1, 2, 3));
    camera->SetClearFlags(kCameraClearDepth);
    camera->SetDepthTextureMode(kDepthTextureDepth);
    CameraRenderLoopAdapter adapter(*camera, context, device);
    EXPECT_EQ(adapter.GetClearFlags(), 3u);
    EXPECT_EQ(adapter.GetDepthTextureMode(), 1u);
    EXPECT_FALSE(adapter.HasSkyboxMaterial());
    EXPECT_TRUE(adapter.UsesGraphicsSettingsTransparencySort());
    EXPECT_NEAR(adapter.GetPosition().z, 3.0f, 1e-5f);
    RenderNodeQueue* queue = results.sceneRenderData != nullptr ? &results.sceneRenderData->nodeQueue : nullptr;
    ASSERT_NE(queue, nullptr);
    adapter.InvokeCommandBuffers(10, *queue);
    EXPECT_EQ(Steps(), std::vector<std::string>{"event 10"});
}
} // namespace
