#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Cameras/CameraRender.h"
#include "Runtime/Cameras/CameraScriptRender.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Objects/TestComponents.h"

namespace
{
class NestingRenderFunction final : public CameraPerformRenderFunction
{
public:
    void Render(Camera& camera, int32_t, CullResults&) override
    {
        TestJournal().push_back("render");
        if (nest != nullptr)
            CameraScriptRender(camera, 0, nullptr, nullptr, *this, *nest, *device);
    }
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
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0.25f, 0.5f, 0.5f));
    device.SetViewportRect(RectInt{1, 2, 30, 40});
    device.EnableScissorRect(RectInt{3, 4, 5, 6});
    function.nest = &context;
    function.device = &device;

    CameraScriptRender(*camera, kCameraRenderFromFrameLoop, nullptr, nullptr, function, context, device);
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"OnPreCull script", "OnPreRender script", "render", "OnPostRender script"}));
    EXPECT_FALSE(camera->m_IsInScriptRender);
    EXPECT_FALSE(camera->m_IsRendering);
    EXPECT_EQ(device.QueryViewportRect(), (RectInt{1, 2, 30, 40}));
    EXPECT_TRUE(device.IsScissorTestOn());
    EXPECT_EQ(device.QueryScissorRect(), (RectInt{3, 4, 5, 6}));
    EXPECT_FALSE(device.IsInsideFrame());
    EXPECT_EQ(GetCameraRegistry().GetCurrentStack(), nullptr);
}

TEST_F(CameraScriptRenderTest, ReplacementShaderRendersWithoutMessagesEvenWhenDisabled)
{
    Camera* camera = MakeCamera("Probe");
    AddTestComponent(camera->GetGameObject(), "script");
    camera->SetEnabled(false);
    TestJournal().clear();
    // Any object stands in for the replacement shader: only its presence changes the flags.
    CameraScriptRender(*camera, 0, camera, nullptr, function, context, device);
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"OnPreCull script", "render"}));
    EXPECT_FALSE(camera->m_IsInScriptRender);
}
} // namespace
