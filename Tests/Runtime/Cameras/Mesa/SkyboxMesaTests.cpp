// The sample camera with a centred half viewport drawing a skybox material on the real GLES
// device: the sphere, centred on the camera with its far plane at infinity, covers exactly the
// camera's rounded pixel rect with the sky shader's colour (the sample error shader's magenta)
// and leaves the earlier contents outside it. A process of its own, like the other Mesa tests.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraClear.h"
#include "Runtime/Cameras/CameraRenderSetup.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/SkyboxGeometry.h"
#include "Runtime/Cameras/SkyboxRender.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Cameras/CameraRenderTestScope.h"
#include "Tests/Support/Cameras/SixSidedSkyShader.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"
#include "Tests/Support/Shaders/LoadShaderFromBytes.h"
#include "Tools/SampleData/CameraSpriteData.h"

using namespace orvan::test;

TEST_F(GlesDeviceOnMesa, ASkyboxMaterialFillsExactlyTheCamerasRoundedPixelRect)
{
    CameraRenderTestScope scope(*m_Device);
    Material* material = CreateObject<Material>();
    material->SetShader(scope.ErrorShader());

    Transform* transform = orvan::test::MakeTransformObject("Main Camera");
    Camera* camera = AddComponent<Camera>(transform->GetGameObject());
    ASSERT_NE(camera, nullptr);
    orvan::sample::FillMainCamera(*camera);
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0.25f, 0.5f, 0.5f));

    // The sample's orthographic camera, then the same camera in perspective: both draw the sky
    // far beyond their far plane (10 x far) without clipping it.
    for (bool orthographic : {true, false})
    {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        camera->SetOrthographic(orthographic);
        {
            LogCapture log;
            ShaderPassContext context;
            m_Device->StartFrame();
            m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
            m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
            SetupCameraRender(*camera, context, kCameraRenderSetViewport, *m_Device);
            ClearCamera(*camera, false, *m_Device);
            const Matrix4x4f projectionBefore = m_Device->QueryProjectionMatrix();
            RenderSkybox(material, *camera, context, *m_Device);
            // The sky's matrices are its own: the camera's come back.
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(m_Device->QueryProjectionMatrix().GetPtr()[i], projectionBefore.GetPtr()[i]) << i;
            m_Device->FinishFrame();
            m_Device->PresentBackBuffer();
            EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();
        }
        EXPECT_EQ(GetSkyboxSphereVertexCount(), int32_t(BuildSkyboxSphere().size()));
    
        const RectInt pixels = RoundRectToPixels(camera->GetPixelRect());
        ASSERT_EQ(pixels, (RectInt{4, 2, 8, 4}));
        ExpectLastFrameSplitByRect(pixels, {255, 0, 255, 255}, {255, 0, 0, 255});
        EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    }

    ReleaseSkyboxBuffers();
    EXPECT_EQ(GetSkyboxSphereVertexCount(), 0);
    orvan::test::DestroyTransformTree(transform);
    DeleteObject(material);
}

TEST_F(GlesDeviceOnMesa, ASixPassSkyDrawsCubeFaceIWithPassI)
{
    CameraRenderTestScope scope(*m_Device);
    Shader* sixSided = orvan::test::LoadShaderFromBytes(SixSidedSkyShaderBytes());
    ASSERT_TRUE(sixSided->IsSupported());
    Material* material = CreateObject<Material>();
    material->SetShader(sixSided);
    ASSERT_EQ(material->GetPassCount(), 6);

    Transform* transform = orvan::test::MakeTransformObject("Sky Camera");
    Camera* camera = AddComponent<Camera>(transform->GetGameObject());
    ASSERT_NE(camera, nullptr);
    orvan::sample::FillMainCamera(*camera);
    camera->SetOrthographic(false);
    const float s = std::sqrt(0.5f);
    struct View
    {
        Quaternionf rotation;
        int face;
    };
    // Looking along +z, -z, +x, -x, +y and -y.
    const View views[] = {
        {Quaternionf(0, 0, 0, 1), 0}, {Quaternionf(0, 1, 0, 0), 1}, {Quaternionf(0, s, 0, s), 2},
        {Quaternionf(0, -s, 0, s), 3}, {Quaternionf(-s, 0, 0, s), 4}, {Quaternionf(s, 0, 0, s), 5},
    };
    for (const View& view : views)
    {
        SCOPED_TRACE(view.face);
        transform->SetRotation(view.rotation);
        LogCapture log;
        ShaderPassContext context;
        m_Device->StartFrame();
        SetupCameraRender(*camera, context, kCameraRenderSetViewport, *m_Device);
        ClearCamera(*camera, false, *m_Device);
        RenderSkybox(material, *camera, context, *m_Device);
        m_Device->FinishFrame();
        m_Device->PresentBackBuffer();
        EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();
        const auto frames = m_Observer->Frames();
        ASSERT_FALSE(frames.empty());
        const auto& frame = frames.back();
        const std::array<uint8_t, 4> expected = {kSixSidedSkyColors[view.face][0], kSixSidedSkyColors[view.face][1], kSixSidedSkyColors[view.face][2], 255};
        // The middle of the view looks at the middle of the face.
        for (int32_t x = 6; x < 10; ++x)
            for (int32_t y = 3; y < 5; ++y)
                EXPECT_EQ(frame.PixelAt(x, y), expected) << x << ", " << y;
    }
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));

    ReleaseSkyboxBuffers();
    orvan::test::DestroyTransformTree(transform);
    DeleteObject(material);
    DeleteObject(sixSided);
}
