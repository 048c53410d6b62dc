// A camera's depth texture and a replacement-shader render drawn by the render paths' passes on
// the real GLES device over Mesa. An orthographic camera looks at one quad halfway between its
// near and far planes: its depth texture holds depth 0.5 where the quad is and the clear value 1
// elsewhere, read back by sampling the texture onto the display; the same quad drawn with a
// replacement shader shows the replacement's colour, not its material's. A process of its own
// (one Mesa context per process).
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraClear.h"
#include "Runtime/Cameras/CameraDepthTextureDecision.h"
#include "Runtime/Cameras/CameraDepthTextures.h"
#include "Runtime/Cameras/CameraRenderSetup.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/MaterialRenderNodeSource.h"
#include "Runtime/Cameras/SceneRenderData.h"
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/DepthAndReplacementPasses.h"
#include "Runtime/RenderPaths/RenderPathSteps.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Cameras/CameraRenderTestScope.h"
#include "Tests/Support/GLES/GlslTestSources.h"
#include "Tests/Support/GfxDevice/QuadTestBuffers.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Shaders/LoadShaderFromBytes.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"
#include "Tools/SampleData/CameraSpriteData.h"

namespace
{
using namespace orvan::test;

// One sub-shader tagged "RenderType" "Opaque" with one opaque pass that writes depth, of the
// given light mode (null: none), drawing "_Color" (default as given) or a constant colour.
std::vector<uint8_t> FlatShaderBytes(const char* name, const char* lightMode, const std::array<float, 4>& colour, const char* constant)
{
    const std::string text = FlatColourGlsl(constant != nullptr ? constant : "_Color");
    ProgramEntryDesc desc;
    desc.gpuProgramType = 4;
    desc.code = text;
    desc.sourceMap = 0x1;
    desc.channelBindings = {{0, 0}};
    desc.blocks = {ProgramEntryBlock{}};
    const std::vector<uint8_t> none;
    ShaderPackedPlatforms packed = PackShaderPlatforms({{9, {WriteProgramDataEntry(desc)}}, {5, {none}}, {14, {none}}});
    ShaderStoredForm form;
    form.parsedForm.name = name;
    form.parsedForm.propInfo.props.resize_initialized(1);
    form.parsedForm.propInfo.props[0].name = "_Color";
    for (int i = 0; i < 4; ++i)
        form.parsedForm.propInfo.props[0].defValue[i] = colour[size_t(i)];
    form.parsedForm.subShaders.resize_initialized(1);
    SerializedSubShader& subShader = form.parsedForm.subShaders[0];
    subShader.tags.tags[GetShaderTagID("RenderType")] = GetShaderTagID("Opaque");
    subShader.passes.resize_initialized(1);
    SerializedPass& pass = subShader.passes[0];
    pass.state = MakeSpriteRenderState();
    pass.state.rtBlend[0].destBlend.val = 0.0f;
    pass.state.rtBlend[0].destBlendAlpha.val = 0.0f;
    pass.state.zWrite.val = 1.0f;
    if (lightMode != nullptr)
        pass.state.tags.tags[gShaderTags.lightMode] = GetShaderTagID(lightMode);
    pass.programMask = 0x6;
    SerializedSubProgram variant;
    variant.blobIndex = 0;
    variant.gpuProgramType = 4;
    pass.programs[1].subPrograms.push_back(variant);
    pass.programs[2].subPrograms.push_back(variant);
    return WriteStoredShader(name, form, packed);
}

// The quad the node draws: x in [-1, 1], y in [-0.5, 0.5] at world depth kQuadDepth, in front of
// a camera at the origin whose near and far planes put it at depth 0.5.
constexpr float kNear = 0.3f;
constexpr float kFar = 10.3f;
constexpr float kQuadDepth = 5.3f;

struct QuadGeometry
{
    QuadTestBuffers buffers;
    int draws = 0;
};
QuadGeometry gQuad;

void DrawQuad(const RenderNode*, uint32_t, int32_t, int32_t)
{
    ++gQuad.draws;
    gQuad.buffers.Draw();
}
}

class DepthPassOnMesa : public GlesDeviceOnMesa
{
protected:
    void SetUp() override
    {
        GlesDeviceOnMesa::SetUp();
        m_Scope.emplace(*m_Device);
        CreateRenderBufferManager();
        CreateSharedPassContext();
        InstallMaterialRenderNodeSource();
        InstallDepthAndReplacementPasses();

        const float vertices[4][3] = {{-1, -0.5f, kQuadDepth}, {1, -0.5f, kQuadDepth}, {1, 0.5f, kQuadDepth}, {-1, 0.5f, kQuadDepth}};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        gQuad.buffers.Create(*m_Device, vertices, indices);

        orvan::test::EnsureTransformSystemStarted();
        m_Transform = orvan::test::MakeTransformObject("Main Camera");
        m_Camera = AddComponent<Camera>(m_Transform->GetGameObject());
        orvan::sample::FillMainCamera(*m_Camera);
        m_Camera->SetNear(kNear);
        m_Camera->SetFar(kFar);
        m_Scene = CreateSceneRenderData();
    }
    void TearDown() override
    {
        // The node's material is the test's reference, not the node's own.
        RemoveMaterialRenderNodeSource();
        ReleaseSceneRenderData(m_Scene);
        if (m_Shared != nullptr)
            m_Shared->Release();
        if (m_Material != nullptr)
            DeleteObject(m_Material);
        for (Shader* shader : m_Shaders)
            DeleteObject(shader);
        orvan::test::DestroyTransformTree(m_Transform);
        gQuad.buffers.Release();
        gQuad = QuadGeometry();
        ResetRenderPathSteps();
        GetCameraDepthPassServices() = CameraDepthPassServices();
        DestroySharedPassContext();
        DestroyRenderBufferManager();
        m_Scope.reset();
        GlesDeviceOnMesa::TearDown();
    }

    Shader* Load(const char* name, const char* lightMode, const std::array<float, 4>& colour, const char* constant = nullptr)
    {
        Shader* shader = orvan::test::LoadShaderFromBytes(FlatShaderBytes(name, lightMode, colour, constant));
        m_Shaders.push_back(shader);
        EXPECT_NE(shader->GetKestrandShader(), nullptr);
        return shader;
    }
    // The quad's node, drawing with a material of the shader.
    void AddQuadNode(Shader* shader)
    {
        m_Material = CreateMaterialForShader(shader, 0);
        m_Shared = m_Material->AcquireSharedMaterialData();
        m_Entry = RenderNodeMaterial{m_Shared, -1};
        RenderNodeQueue& queue = m_Scene->nodeQueue;
        queue.EnsureNodeCount(1);
        queue.preparedNodeCount = 1;
        RenderNode& node = queue.GetNode(0);
        node.worldMatrix.SetIdentity();
        node.transformType = kNoScaleTransform;
        node.worldAABB.m_Center = Vector3f(0, 0, kQuadDepth);
        node.prepareDraw = &DrawQuad;
        node.materials = &m_Entry;
        node.materialCount = 1;
    }
    // Samples the texture over the whole display and presents the frame.
    void ShowOnDisplay(TextureID texture)
    {
        GlesBlitProgram blit;
        ASSERT_TRUE(blit.Create(*m_Device, true, false));
        RenderTexture::SetActive(nullptr);
        m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
        m_Device->PrepareDraw();
        blit.Draw(*m_Device, texture);
        m_Device->FinishFrame();
        m_Device->PresentBackBuffer();
        blit.Destroy(*m_Device);
    }
    // The quad covers pixels 4..11 across and rows 2..5 of the 16 x 8 display.
    static bool InQuad(int32_t x, int32_t y) { return x >= 4 && x <= 11 && y >= 2 && y <= 5; }

    std::optional<CameraRenderTestScope> m_Scope;
    Transform* m_Transform = nullptr;
    Camera* m_Camera = nullptr;
    SceneRenderData* m_Scene = nullptr;
    std::vector<Shader*> m_Shaders;
    Material* m_Material = nullptr;
    SharedMaterialData* m_Shared = nullptr;
    RenderNodeMaterial m_Entry{};
};

TEST_F(DepthPassOnMesa, TheCamerasDepthTextureHoldsTheQuadsDepthAndTheClearValueAroundIt)
{
    AddQuadNode(Load("Test/Caster", "SHADOWCASTER", {1, 1, 1, 1}));
    m_Camera->SetDepthTextureMode(kDepthTextureDepth);
    CullResults results;
    {
        LogCapture log;
        m_Device->StartFrame();
        UpdateDepthTextures(*m_Camera, results, *m_Scene, *GetSharedPassContext(), 0, *m_Device);
        EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();
        EXPECT_EQ(log.CountOfType(LogType_Warning), 0u) << log.ConsoleText();
    }
    EXPECT_EQ(gQuad.draws, 1);
    RenderTexture* depth = m_Camera->m_DepthTexture;
    ASSERT_NE(depth, nullptr);
    ASSERT_NE(depth->GetDepthSurface(), nullptr);
    ShowOnDisplay(depth->GetDepthSurface()->textureID);
    ReleaseCameraRenderTextures(*m_Camera);

    // Depth 0.5 reads back as 127 or 128 in the red channel; the clear depth 1 as 255.
    const auto frames = m_Observer->Frames();
    ASSERT_FALSE(frames.empty());
    const host::framesink::StoredFrame& frame = frames.back();
    for (int32_t y = 0; y < 8; ++y)
    {
        for (int32_t x = 0; x < 16; ++x)
        {
            const int red = frame.PixelAt(x, y)[0];
            if (InQuad(x, y))
                EXPECT_LE(std::abs(red - 128), 1) << "at " << x << ", " << y;
            else
                EXPECT_EQ(red, 255) << "at " << x << ", " << y;
        }
    }
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(DepthPassOnMesa, AReplacementRenderDrawsTheQuadWithTheReplacementsColour)
{
    AddQuadNode(Load("Test/Red", nullptr, {1, 0, 0, 1}));
    // The replacement draws with the quad's material, whose "_Color" is red: its own output is green.
    Shader* replacement = Load("Test/Green", nullptr, {0, 1, 0, 1}, "vec4(0.0, 1.0, 0.0, 1.0)");
    {
        LogCapture log;
        m_Device->StartFrame();
        m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
        SetupCameraRender(*m_Camera, *GetSharedPassContext(), kCameraRenderSetViewport, *m_Device);
        ClearCamera(*m_Camera, false, *m_Device);
        RenderReplacementPassForNodes(*m_Scene, replacement, "RenderType", m_Camera->GetWorldToCameraMatrix(), *GetSharedPassContext());
        m_Device->FinishFrame();
        m_Device->PresentBackBuffer();
        EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();
    }
    EXPECT_EQ(gQuad.draws, 1);
    const std::array<uint8_t, 4> background = SampleCameraBackgroundBytes();
    ExpectLastFrame([&](int32_t x, int32_t y) { return InQuad(x, y) ? std::array<uint8_t, 4>{0, 255, 0, 255} : background; });
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
}
