// The sample camera asking for a depth texture on the real GLES device: the pool makes a depth
// render texture of the camera's pixel size, it is cleared and published, the camera's own target
// is bound again afterwards, and the camera then clears its rect on the screen as before.
#include <array>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraClear.h"
#include "Runtime/Cameras/CameraDepthTextures.h"
#include "Runtime/Cameras/CameraRenderSetup.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/SceneRenderData.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Cameras/CameraRenderTestScope.h"
#include "Tools/SampleData/CameraSpriteData.h"

TEST_F(GlesDeviceOnMesa, ADepthTextureCameraRendersItsDepthTextureThenClearsItsRectOnTheScreen)
{
    orvan::test::CameraRenderTestScope scope(*m_Device);
    CreateRenderBufferManager();
    orvan::test::EnsureTransformSystemStarted();
    Transform* transform = orvan::test::MakeTransformObject("Main Camera");
    Camera* camera = AddComponent<Camera>(transform->GetGameObject());
    ASSERT_NE(camera, nullptr);
    orvan::sample::FillMainCamera(*camera);
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0.25f, 0.5f, 0.5f));
    camera->SetDepthTextureMode(kDepthTextureDepth);

    {
        orvan::test::LogCapture log;
        ShaderPassContext context;
        CullResults results;
        SceneRenderData scene;
        m_Device->StartFrame();
        m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
        m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        UpdateDepthTextures(*camera, results, scene, context, 0, *m_Device);
        RenderTexture* depth = camera->m_DepthTexture;
        ASSERT_NE(depth, nullptr);
        EXPECT_TRUE(depth->IsCreated());
        EXPECT_EQ(depth->GetDesc().width, 8);
        EXPECT_EQ(depth->GetDesc().height, 4);
        // The camera's own target, the screen, is bound again.
        EXPECT_EQ(GetActiveRenderTexture(0), nullptr);
        SetupCameraRender(*camera, context, kCameraRenderSetViewport, *m_Device);
        ClearCamera(*camera, false, *m_Device);
        m_Device->FinishFrame();
        m_Device->PresentBackBuffer();
        ReleaseCameraRenderTextures(*camera);
        EXPECT_EQ(camera->m_DepthTexture, nullptr);
        EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();
    }

    const RectInt pixels = RoundRectToPixels(camera->GetPixelRect());
    ExpectLastFrameSplitByRect(pixels, orvan::test::SampleCameraBackgroundBytes(), {255, 0, 0, 255});
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));

    orvan::test::DestroyTransformTree(transform);
    DestroyRenderBufferManager();
}
