// The sample stage's camera with a centred half viewport, put on the real GLES device and cleared:
// the frame holds its background colour exactly inside the rounded pixel rectangle and what was
// drawn before everywhere else.
#include <array>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraClear.h"
#include "Runtime/Cameras/CameraRenderSetup.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Cameras/CameraRenderTestScope.h"
#include "Tools/SampleData/CameraSpriteData.h"

TEST_F(GlesDeviceOnMesa, TheSampleCameraClearsExactlyItsRoundedPixelRect)
{
    orvan::test::CameraRenderTestScope scope(*m_Device);
    orvan::test::EnsureTransformSystemStarted();
    Transform* transform = orvan::test::MakeTransformObject("Main Camera");
    Camera* camera = AddComponent<Camera>(transform->GetGameObject());
    ASSERT_NE(camera, nullptr);
    orvan::sample::FillMainCamera(*camera);
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0.25f, 0.5f, 0.5f));

    ShaderPassContext context;
    m_Device->StartFrame();
    // The earlier contents: the whole frame in one colour.
    m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
    m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    SetupCameraRender(*camera, context, kCameraRenderSetViewport, *m_Device);
    ClearCamera(*camera, false, *m_Device);
    m_Device->FinishFrame();
    m_Device->PresentBackBuffer();

    const RectInt pixels = RoundRectToPixels(camera->GetPixelRect());
    ASSERT_EQ(pixels, (RectInt{4, 2, 8, 4}));
    ExpectLastFrameSplitByRect(pixels, orvan::test::SampleCameraBackgroundBytes(), {255, 0, 0, 255});
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));

    orvan::test::DestroyTransformTree(transform);
}
