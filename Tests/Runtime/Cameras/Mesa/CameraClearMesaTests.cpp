// The sample stage's camera with a centred half viewport, put on the real GLES device and cleared:
// the frame holds its background colour exactly inside the rounded pixel rectangle and what was
// drawn before everywhere else.
#include <array>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraClear.h"
#include "Runtime/Cameras/CameraRenderSetup.h"
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tools/SampleData/CameraSpriteData.h"

namespace
{
uint8_t ToByte(float value)
{
    return uint8_t(value * 255.0f + 0.5f);
}
}

TEST_F(GlesDeviceOnMesa, TheSampleCameraClearsExactlyItsRoundedPixelRect)
{
    InitBuiltinParamNames();
    SetGfxDeviceInstance(m_Device);
    const CameraServices savedServices = GetCameraServices();
    GetCameraServices().getScreenSize = [](int& width, int& height) {
        width = 16;
        height = 8;
        return true;
    };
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
    const std::array<uint8_t, 4> background = {ToByte(orvan::sample::kMainCameraBackground[0]), ToByte(orvan::sample::kMainCameraBackground[1]),
        ToByte(orvan::sample::kMainCameraBackground[2]), ToByte(orvan::sample::kMainCameraBackground[3])};
    ExpectLastFrame([&](int32_t x, int32_t rowFromTop) {
        const int32_t y = 7 - rowFromTop;
        const bool inside = x >= pixels.x && x < pixels.x + pixels.width && y >= pixels.y && y < pixels.y + pixels.height;
        return inside ? background : std::array<uint8_t, 4>{255, 0, 0, 255};
    });
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));

    orvan::test::DestroyTransformTree(transform);
    GetCameraServices() = savedServices;
    SetGfxDeviceInstance(nullptr);
}
