// The sample camera with a centred half viewport drawing a skybox material on the real GLES
// device: the sphere, centred on the camera with its far plane at infinity, covers exactly the
// camera's rounded pixel rect with the sky shader's colour (the sample error shader's magenta)
// and leaves the earlier contents outside it. A process of its own, like the other Mesa tests.
#include <array>
#include <string>
#include <vector>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraClear.h"
#include "Runtime/Cameras/CameraRenderSetup.h"
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/SkyboxGeometry.h"
#include "Runtime/Cameras/SkyboxRender.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Shaders/KestrandModuleScope.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/ScopedPropertySheetDeviceServices.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleShaders.h"

namespace
{
using namespace orvan::test;

Shader* s_SkyErrorShader = nullptr;
Shader* LoadSkyBuiltin(const char* name)
{
    return std::string(name) == kErrorShaderResourceName ? s_SkyErrorShader : nullptr;
}

Shader* LoadSkyShader(const std::vector<uint8_t>& bytes)
{
    Shader* shader = CreateObject<Shader>(kMemResource);
    MemoryReadTransfer reader(bytes);
    shader->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    shader->PrepareLoadedAsset();
    shader->AwakeAfterLoad(kDidLoadFromDisk);
    return shader;
}
}

TEST_F(GlesDeviceOnMesa, ASkyboxMaterialFillsExactlyTheCamerasRoundedPixelRect)
{
    orvan::sample::EnsureSampleDataEngineStarted();
    PropertyNameRegistryScope propertyNames;
    InitBuiltinParamNames();
    KestrandModuleScope module;
    ScopedPropertySheetDeviceServices sheetServices;
    SetGfxDeviceInstance(m_Device);
    SetBackendDevice(m_Device);
    const CameraServices savedServices = GetCameraServices();
    GetCameraServices().getScreenSize = [](int& width, int& height) {
        width = 16;
        height = 8;
        return true;
    };
    s_SkyErrorShader = LoadSkyShader(orvan::sample::ErrorShaderBytes());
    SetBuiltinShaderLoader(&LoadSkyBuiltin);
    Material* material = CreateObject<Material>();
    material->SetShader(s_SkyErrorShader);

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
        ExpectLastFrame([&](int32_t x, int32_t rowFromTop) {
            const int32_t y = 7 - rowFromTop;
            const bool inside = x >= pixels.x && x < pixels.x + pixels.width && y >= pixels.y && y < pixels.y + pixels.height;
            return inside ? std::array<uint8_t, 4>{255, 0, 255, 255} : std::array<uint8_t, 4>{255, 0, 0, 255};
        });
        EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    }

    ReleaseSkyboxBuffers();
    EXPECT_EQ(GetSkyboxSphereVertexCount(), 0);
    orvan::test::DestroyTransformTree(transform);
    DeleteObject(material);
    DeleteObject(s_SkyErrorShader);
    CleanupBuiltinShaders();
    SetBuiltinShaderLoader(nullptr);
    DestroyDeferredShaderVariants();
    GetCameraServices() = savedServices;
    SetBackendDevice(nullptr);
    SetGfxDeviceInstance(nullptr);
}
