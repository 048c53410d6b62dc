// A renderer drawn through its material's META pass on the real GLES device over Mesa: its quad,
// placed by its lightmap rectangle in the system's UV space, covers exactly that part of the
// albedo image, in the pass's colour, with the rest left transparent. A process of its own.
#include <array>
#include <vector>

#include "Runtime/GI/Enlighten/GIMetaPass.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Cameras/CameraRenderTestScope.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/LoadShaderFromBytes.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"

using namespace orvan::test;

namespace
{
// One META pass: the vertex's xy, moved into the object's lightmap rectangle, is the position in
// the 0..1 square the meta pass projects; the colour is magenta.
std::vector<uint8_t> MetaShaderBytes()
{
    ProgramEntryDesc desc;
    desc.gpuProgramType = 4;
    // One source text holds both stages, separated by the VERTEX and FRAGMENT defines. The
    // rectangle's xy scales and its zw moves: with (0.5, 1, 0, 0) the corner (1, 1) lands on (0.5,
    // 1).
    desc.code = "#version 300 es\n#ifdef VERTEX\n"
                "uniform highp mat4 orvan_MatrixVP; uniform highp vec4 orvan_LightmapST;\n"
                "in highp vec4 in_POSITION0;\n"
                "void main(){ gl_Position = orvan_MatrixVP * vec4(in_POSITION0.xy * orvan_LightmapST.xy + orvan_LightmapST.zw, 0.0, 1.0); }\n"
                "#endif\n#ifdef FRAGMENT\nprecision mediump float; layout(location = 0) out mediump vec4 o_col;\n"
                "void main(){ o_col = vec4(1.0, 0.0, 1.0, 1.0); }\n#endif\n";
    desc.sourceMap = 0x1;
    desc.channelBindings = {{0, 0}};
    desc.blocks = {ProgramEntryBlock{}};
    ShaderPackedPlatforms packed = PackShaderPlatforms({{9, {WriteProgramDataEntry(desc)}}});
    ShaderStoredForm form;
    form.parsedForm.name = "Test/Meta";
    form.parsedForm.subShaders.resize_initialized(1);
    form.parsedForm.subShaders[0].passes.resize_initialized(1);
    SerializedPass& pass = form.parsedForm.subShaders[0].passes[0];
    pass.state = MakeSpriteRenderState();
    // This tag pair marks the pass as the meta pass, which the test checks through FindMetaPass
    // before it draws anything.
    pass.state.tags.tags[GetShaderTagID("LIGHTMODE")] = GetShaderTagID("META");
    // 0x6 has bits 1 and 2 set, matching the two entries of programs that are filled below.
    pass.programMask = 0x6;
    SerializedSubProgram variant;
    // Index 0 is the single program entry packed above; the type set next repeats the one in its
    // description.
    variant.blobIndex = 0;
    variant.gpuProgramType = 4;
    pass.programs[1].subPrograms.push_back(variant);
    // Both stages refer to the same variant because its source contains both.
    pass.programs[2].subPrograms.push_back(variant);
    return WriteStoredShader("Test/Meta", form, packed);
}
}

TEST_F(GlesDeviceOnMesa, AMetaPassDrawsTheRendererIntoItsLightmapRectangle)
{
    CameraRenderTestScope scope(*m_Device);
    RenderBufferManager pool;
    SetRenderBufferManager(&pool);
    const bool ownContext = GetSharedPassContext() == nullptr;
    if (ownContext)
        CreateSharedPassContext();
    Shader* shader = LoadShaderFromBytes(MetaShaderBytes());
    ASSERT_TRUE(shader->IsSupported());
    Material* material = CreateObject<Material>();
    material->SetShader(shader);
    // 0 is the index of the shader's only pass. A failure here means that the tag was not
    // recognised, not that the drawing went wrong.
    ASSERT_EQ(FindMetaPass(material), 0);

    Mesh* mesh = CreateObject<Mesh>();
    mesh->Reset();
    // A unit quad, so its xy positions already are coordinates in the 0..1 square that the shader
    // scales into the rectangle.
    const Vector3f corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    // The two triangles share the edge between corners 1 and 2 and wind the same way, so culling
    // would treat both halves alike.
    const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
    ASSERT_TRUE(mesh->SetVertices(corners, 4));
    mesh->SetSubMeshCount(1, false);
    ASSERT_TRUE(mesh->SetIndices(indices, 6, 0, 0, true, 0));
    Transform* transform = MakeTransformObject("Lit quad");
    MeshRenderer* renderer = AddComponent<MeshRenderer>(transform->GetGameObject());
    ASSERT_NE(renderer, nullptr);
    // Mesh and material are handed over as instance IDs, so both objects have to stay alive until
    // the drawing is done.
    renderer->SetSharedMesh(mesh->GetInstanceID());
    renderer->SetMaterialCount(1);
    renderer->SetMaterialID(material->GetInstanceID(), 0);

    GIRenderEntries entries(kMemTempAlloc);
    // The left half of the square, all of its height.
    entries.push_back(GIRenderEntry{renderer->GetInstanceID(), Vector4f(0.5f, 1.0f, 0.0f, 0.0f), Vector4f(1, 1, 0, 0)});
    constexpr int32_t kSize = 8;
    // The fill value 7 occurs in neither expected colour, so a pixel that is not written back
    // fails the comparison, also in the transparent half.
    std::vector<uint8_t> output(kSize * kSize * 4, 7);
    {
        LogCapture log;
        // The output is tightly packed, 8 pixels of 4 bytes to a row, and that is how the loop
        // below addresses it.
        ASSERT_TRUE(RenderGIAlbedo(kSize, kSize, entries, output.data(), 0, 0, kGIMetaAlbedo, false, nullptr));
        EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();
    }
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
        {
            const uint8_t* t = output.data() + (size_t(y) * kSize + x) * 4;
            const std::array<uint8_t, 4> texel{t[0], t[1], t[2], t[3]};
            // The rectangle ends at 0.5 * 8 = 4, exactly between columns 3 and 4. No pixel is
            // partly covered, which is what allows an exact comparison of the colours.
            const std::array<uint8_t, 4> expected = x < kSize / 2 ? std::array<uint8_t, 4>{255, 0, 255, 255} : std::array<uint8_t, 4>{0, 0, 0, 0};
            EXPECT_EQ(texel, expected) << x << ", " << y;
        }
    // The pass has to leave no target bound and no pooled texture in use, or later rendering would
    // be affected.
    EXPECT_EQ(GetActiveRenderTexture(), nullptr);
    EXPECT_EQ(pool.GetInUseTextureCount(), 0u);
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));

    // The renderer goes with its object tree before the mesh and the material it refers to, and
    // the material goes before its shader.
    DestroyTransformTree(transform);
    DeleteObject(mesh);
    pool.Cleanup();
    SetRenderBufferManager(nullptr);
    if (ownContext)
        DestroySharedPassContext();
    DeleteObject(material);
    DeleteObject(shader);
}
