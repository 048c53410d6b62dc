// A projector's cookie on the real GLES device: an orthographic projector over a quad that fills
// the view draws the quad again with its material, which looks the cookie up through
// "orvan_Projector"; the cookie's left texels land on the left half of the image, its right ones
// on the right half. A receiver whose material's shader ignores projectors keeps its own colour.
#include <array>
#include <cstring>
#include <vector>

#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/Projector.h"
#include "Runtime/Cameras/ProjectorRenderNodes.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Cameras/CameraRenderTestScope.h"
#include "Tests/Support/GfxDevice/QuadTestBuffers.h"
#include "Tests/Support/Shaders/LoadShaderFromBytes.h"
#include "Tests/Support/Shaders/PropertySheetTesting.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"

namespace
{
using namespace orvan::test;

// The cookie at the position the projector matrix gives, replacing what is there.
std::vector<uint8_t> CookieShaderBytes()
{
    const char* text =
        "#version 300 es\n#ifdef VERTEX\n"
        "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP; uniform highp mat4 orvan_Projector;\n"
        "in highp vec4 in_POSITION0; out highp vec4 v_uv;\n"
        "void main(){ v_uv = orvan_Projector * vec4(in_POSITION0.xyz, 1.0);\n"
        "  gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
        "#endif\n#ifdef FRAGMENT\nprecision mediump float; uniform lowp sampler2D _ShadowTex;\n"
        "in highp vec4 v_uv; layout(location = 0) out mediump vec4 o_col;\n"
        "void main(){ o_col = texture(_ShadowTex, v_uv.xy / v_uv.w); }\n#endif\n";
    ProgramEntryDesc desc;
    desc.gpuProgramType = 4;
    desc.code = text;
    desc.sourceMap = 1u << 0;
    desc.channelBindings = {{0, 0}};
    desc.blocks = {ProgramEntryBlock{}};
    ShaderPackedPlatforms packed = PackShaderPlatforms({{9, {WriteProgramDataEntry(desc)}}});
    ShaderStoredForm form;
    form.parsedForm.name = "Test/Cookie";
    form.parsedForm.propInfo.props.resize(1);
    SerializedProperty& texture = form.parsedForm.propInfo.props[0];
    texture.name = "_ShadowTex";
    texture.type = 4;
    texture.defTexture.defaultName = "black";
    texture.defTexture.texDim = 2;
    form.parsedForm.subShaders.resize_initialized(1);
    form.parsedForm.subShaders[0].passes.resize_initialized(1);
    SerializedPass& pass = form.parsedForm.subShaders[0].passes[0];
    pass.state = MakeSpriteRenderState();
    pass.state.zTest.val = 8.0f;
    pass.state.rtBlend[0].srcBlend.val = 1.0f;
    pass.state.rtBlend[0].destBlend.val = 0.0f;
    pass.state.rtBlend[0].srcBlendAlpha.val = 1.0f;
    pass.state.rtBlend[0].destBlendAlpha.val = 0.0f;
    pass.programMask = 0x6;
    SerializedSubProgram variant;
    variant.blobIndex = 0;
    variant.gpuProgramType = 4;
    pass.programs[1].subPrograms.push_back(variant);
    pass.programs[2].subPrograms.push_back(variant);
    return WriteStoredShader("Test/Cookie", form, packed);
}

// Two texels across: red on the left, green on the right, drawn nearest.
Texture2D* MakeCookie()
{
    Texture2D* texture = CreateObject<Texture2D>();
    EXPECT_TRUE(texture->InitTexture(2, 1, kTexFormatRGBA32, 0, 1));
    ImageReference image;
    EXPECT_TRUE(texture->GetWritableImage(image, 0, 0));
    const uint8_t texels[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    std::memcpy(image.data, texels, sizeof(texels));
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    texture->Apply(false, false);
    return texture;
}

QuadTestBuffers gCookieQuad;

void DrawReceiverQuad(const RenderNode*, uint32_t, int32_t, int32_t)
{
    gCookieQuad.Draw();
}
}

TEST_F(GlesDeviceOnMesa, AnOrthographicProjectorsCookieLandsOnTheReceiverItCoversAndSkipsOneThatIgnoresProjectors)
{
    CameraRenderTestScope scope(*m_Device);
    Shader* cookieShader = LoadShaderFromBytes(CookieShaderBytes());
    ASSERT_TRUE(cookieShader->IsSupported());
    Texture2D* cookie = MakeCookie();
    Material* material = CreateMaterialForShader(cookieShader, 0);
    material->SetTexture(MakePropertyName("_ShadowTex"), cookie);
    // The receiver's own material: any shader; flagged or not as ignoring projectors.
    Material* own = CreateMaterialForShader(cookieShader, 0);
    SharedMaterialData* ownData = own->AcquireSharedMaterialData();

    // Two units across at 1 unit of half-size: x -1..1 of the quad maps onto the cookie's width.
    Transform* transform = MakeTransformObject("Projector");
    transform->SetPosition(Vector3f(0, 0, -5));
    Projector* projector = AddComponent<Projector>(transform->GetGameObject());
    ASSERT_NE(projector, nullptr);
    projector->m_Orthographic = 1;
    projector->m_OrthographicSize = 1.0f;
    projector->m_NearClipPlane = 0.1f;
    projector->m_FarClipPlane = 10.0f;
    projector->SetMaterial(material);

    // A quad over the whole clip space at z 0; view and projection are the identity.
    const float vertices[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
    gCookieQuad.Create(*m_Device, vertices, indices);
    ASSERT_NE(gCookieQuad.declaration, nullptr);

    const std::array<uint8_t, 4> background = {0, 0, 255, 255};
    const std::array<uint8_t, 4> red = {255, 0, 0, 255}, green = {0, 255, 0, 255};
    for (bool ignores : {false, true})
    {
        SCOPED_TRACE(ignores ? "a receiver that ignores projectors" : "a plain receiver");
        cookieShader->GetKestrandShader()->ignoreProjector = ignores;
        RenderNodeQueue queue(kMemTempJobAlloc);
        queue.EnsureNodeCount(2);
        queue.preparedNodeCount = 1;
        RenderNode& receiver = queue.GetNode(0);
        receiver.worldMatrix.SetIdentity();
        receiver.worldAABB = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 0.01f));
        receiver.prepareDraw = &DrawReceiverQuad;
        RenderNodeMaterial slot{ownData, -1};
        receiver.materials = &slot;
        receiver.materialCount = 1;
        // The flag is read when the pass is drawn, so the material snapshot is taken first.
        ASSERT_EQ(ProjectorAddRenderNode(2000, 1, *projector, queue, queue.GetBuffer()), 1);

        LogCapture log;
        Matrix4x4f identity;
        identity.SetIdentity();
        m_Device->StartFrame();
        m_Device->LoadProjectionMatrix(identity);
        m_Device->LoadViewMatrix(identity);
        m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
        m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
        ShaderPassContext context;
        queue.GetNode(1).projectorDraw(queue, 1, context);
        m_Device->FinishFrame();
        m_Device->PresentBackBuffer();
        EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();
        ExpectLastFrame([&](int32_t x, int32_t) { return ignores ? background : (x < 8 ? red : green); });
        EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
        receiver.materials = nullptr;
        receiver.materialCount = 0;
        queue.Clear();
    }

    gCookieQuad.Release();
    DestroyTransformTree(transform);
    ownData->Release();
    DeleteObject(own);
    DeleteObject(material);
    DeleteObject(cookie);
    DeleteObject(cookieShader);
}
