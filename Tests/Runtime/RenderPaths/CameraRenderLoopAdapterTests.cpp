#include "Runtime/RenderPaths/CameraRenderLoopAdapter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Cameras/CameraRender.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/SceneRenderData.h"
#include "Runtime/RenderPaths/RenderPathSteps.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
std::vector<std::string>& Steps()
{
    static std::vector<std::string> steps;
    return steps;
}

void RecordForwardPass(RenderLoopContext& context, dynamic_array<RenderObject>&, CullResults&, ForwardPassKind kind, uint32_t)
{
    const Rectf& r = context.renderRect;
    Steps().push_back("forward " + std::to_string(int(kind)) + " rect " + std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + ","
        + std::to_string(int(r.width)) + "," + std::to_string(int(r.height)) + " kind " + std::to_string(context.cameraKind));
}

class CameraRenderLoopAdapterTest : public orvan::test::CameraTest
{
protected:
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
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0.25f, 0.5f, 0.5f));
    camera->SetRenderingPath(kRenderPathForward);
    DefaultCameraRenderFunction function(context, device);
    device.ClearCalls();
    RenderCamera(*camera, results, context, kCameraRenderFromFrameLoop, function, nullptr, device);

    ASSERT_FALSE(Steps().empty());
    EXPECT_EQ(Steps().front().rfind("forward ", 0), 0u) << Steps().front();
    EXPECT_NE(Steps().front().find("rect 250,125,500,250 kind 1"), std::string::npos) << Steps().front();
    EXPECT_EQ(Steps().back(), "event 20");
    // The entry set the camera's viewport on the device before the path ran.
    EXPECT_GE(device.CountOf("SetViewportRect(250,125,500,250)"), 1u);
    EXPECT_FALSE(camera->m_IsRendering);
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
