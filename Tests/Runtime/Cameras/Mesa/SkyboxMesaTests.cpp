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
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"
#include "Tests/Support/Shaders/LoadShaderFromBytes.h"
#include "Tools/SampleData/CameraSpriteData.h"

namespace
{
using namespace orvan::test;

// Six passes, pass i drawing the solid colour kFaceColors[i], for the six-sided sky.
constexpr uint8_t kFaceColors[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};

std::vector<uint8_t> SixSidedSkyShaderBytes()
{
    std::vector<std::vector<uint8_t>> entries;
    for (const auto& color : kFaceColors)
    {
        const std::string text = std::string("#version 300 es\n#ifdef VERTEX\n") +
                                 "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
                                 "in highp vec4 in_POSITION0;\n"
                                 "void main(){ gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
                                 "#endif\n#ifdef FRAGMENT\nprecision mediump float; layout(location = 0) out mediump vec4 o_col;\n"
                                 "void main(){ o_col = vec4(" +
                                 std::to_string(color[0] / 255) + ".0, " + std::to_string(color[1] / 255) + ".0, " + std::to_string(color[2] / 255) +
                                 ".0, 1.0); }\n#endif\n";
        ProgramEntryDesc desc;
        desc.gpuProgramType = 4;
        desc.code = text;
        desc.sourceMap = 0x1;
        desc.channelBindings = {{0, 0}};
        desc.blocks = {ProgramEntryBlock{}};
        entries.push_back(WriteProgramDataEntry(desc));
    }
    ShaderPackedPlatforms packed = PackShaderPlatforms({{9, entries}});
    ShaderStoredForm form;
    form.parsedForm.name = "Test/SixSidedSky";
    form.parsedForm.subShaders.resize_initialized(1);
    // Sized before filling: the records move as raw bytes when the array grows.
    form.parsedForm.subShaders[0].passes.resize_initialized(6);
    for (uint32_t i = 0; i < 6; ++i)
    {
        SerializedPass& pass = form.parsedForm.subShaders[0].passes[i];
        pass.state = MakeSpriteRenderState();
        pass.programMask = 0x6;
        SerializedSubProgram variant;
        variant.blobIndex = i;
        variant.gpuProgramType = 4;
        pass.programs[1].subPrograms.push_back(variant);
        pass.programs[2].subPrograms.push_back(variant);
    }
    return WriteStoredShader("Test/SixSidedSky", form, packed);
}

}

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
        const std::array<uint8_t, 4> expected = {kFaceColors[view.face][0], kFaceColors[view.face][1], kFaceColors[view.face][2], 255};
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
