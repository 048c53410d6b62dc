// A mesh a command buffer draws on the real GLES device over Mesa, through the render node its draw record
// gets: the recorded matrix moves a quad from the left half of the display to the right, and the recorded
// property block's colour paints it. A process of its own, like the other drawing tests.
#include <array>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/CommandBuffer/CommandExecutionServices.h"
#include "Runtime/Graphics/CommandBuffer/CommandStreamExecution.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/MeshRendering/CommandBufferDrawNodes.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/Cameras/CameraRenderTestScope.h"
#include "Tests/Support/GLES/GlslTestSources.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"

namespace
{
// One opaque pass without culling or depth test, colouring by "_Color".
std::vector<uint8_t> CommandMeshShaderBytes()
{
    orvan::test::ProgramEntryDesc desc;
    desc.gpuProgramType = 4; // GLES 3
    desc.code = orvan::test::FlatColourGlsl();
    desc.sourceMap = 0x1;
    desc.channelBindings = {{0, 0}};
    desc.blocks = {orvan::test::ProgramEntryBlock{}};
    // There is one program entry, and both stages below refer to it by blob index 0.
    std::vector<std::vector<uint8_t>> entries = {orvan::test::WriteProgramDataEntry(desc)};
    ShaderPackedPlatforms packed = orvan::test::PackShaderPlatforms({{9, entries}});
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    parsed.propInfo.props.resize_initialized(1);
    parsed.propInfo.props[0].name = "_Color";
    // The default is white, so a draw that missed the property block would paint white instead of
    // the green the test expects.
    for (float& value : parsed.propInfo.props[0].defValue)
        value = 1.0f;
    parsed.subShaders.resize(1);
    parsed.subShaders[0].passes.resize(1);
    SerializedPass& pass = parsed.subShaders[0].passes[0];
    // The sprite state is only a starting point. The lines below replace its blending, depth and
    // culling values.
    pass.state = orvan::test::MakeSpriteRenderState();
    // Factors of one for the source and zero for the destination write the shader's colour
    // unchanged over the cleared background, so exact pixel values can be compared.
    pass.state.rtBlend[0].srcBlend.val = 1.0f;
    pass.state.rtBlend[0].destBlend.val = 0.0f;
    pass.state.rtBlend[0].srcBlendAlpha.val = 1.0f;
    pass.state.rtBlend[0].destBlendAlpha.val = 0.0f;
    pass.state.zWrite.val = 0.0f;
    pass.state.zTest.val = 8.0f;
    // Culling is off, so the winding of the quad's triangles does not matter.
    pass.state.culling.val = 0.0f;
    // Bits 1 and 2 are set, matching the two stages filled in by the loop below. A stage added
    // there needs its bit here.
    pass.programMask = 0x6;
    for (int stage : {1, 2})
    {
        SerializedSubProgram variant;
        variant.blobIndex = 0;
        // The same program type as in the blob entry above.
        variant.gpuProgramType = 4;
        pass.programs[stage].subPrograms.push_back(variant);
    }
    parsed.name = "Test/CommandMesh";
    return orvan::test::WriteStoredShader(parsed.name.c_str(), form, packed);
}

// The left half of clip space, positions only.
Mesh* MakeLeftHalfQuad()
{
    // The same mask sizes the vertex data and selects the stream layout, so the two always agree
    // on which channels exist.
    constexpr uint32_t channels = 1u << kShaderChannelVertex;
    Mesh* mesh = CreateObject<Mesh>(kMemResource);
    SharedMeshData& data = mesh->GetWritableMeshData();
    data.vertexData.Resize(4, channels, 0, GetMeshStreamsLayout(data.vertexData, channels, false), DefaultVertexChannelsLayout());
    // The iterator steps by the stride of the layout, so the copy below does not depend on how the
    // vertices are packed. Each corner is three floats, 12 bytes.
    StrideIterator<float> p = data.vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    const float corners[4][3] = {{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0}};
    for (int v = 0; v < 4; ++v)
        std::memcpy(&p[size_t(v)], corners[v], 12);
    // Two triangles that share the diagonal from corner 0 to corner 2. Six 16-bit indices take the
    // 12 bytes reserved below.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    data.m_IndexBuffer.resize_uninitialized(12);
    std::memcpy(data.m_IndexBuffer.data(), indices, 12);
    SubMesh subMesh;
    subMesh.indexCount = 6;
    // The vertex count is written by hand, since nothing here works out the sub-mesh's vertex
    // range from the indices.
    subMesh.vertexCount = 4;
    data.m_SubMeshes.push_back(subMesh);
    // Bounds are taken from the positions, so this comes after the corners and the sub-mesh are in
    // place.
    mesh->RecalculateBounds();
    return mesh;
}
} // namespace

TEST_F(GlesDeviceOnMesa, ACommandBufferMeshDrawIsPlacedByItsMatrixAndColouredByItsBlock)
{
    orvan::test::CameraRenderTestScope scope(*m_Device);
    ClearLogMessageOnceRecord();
    // A copy, not a reference: the install on the next line changes the shared services, and the
    // copy is written back at the end.
    const CommandExecutionServices savedServices = GetCommandExecutionServices();
    InstallCommandBufferDrawNodes();
    Shader* shader = orvan::test::LoadShaderFromBytes(CommandMeshShaderBytes());
    Material* material = CreateMaterialForShader(shader, 0);
    ASSERT_NE(material, nullptr);
    Mesh* mesh = MakeLeftHalfQuad();
    ShaderPropertySheet block(kMemShader);
    // Green differs from both the black background and the white default, so each pixel tells
    // which of the three colours reached it.
    block.SetVector(FastPropertyName{PropertyNameToIndex("_Color")}, Vector4f(0.0f, 1.0f, 0.0f, 1.0f), kShaderPropertyColor);
    // One to the right in x (column-major: the translation is the last column).
    const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create(kMemRenderer);
    buffer->SetName("Mesh");
    // Drawing only records the ids, the matrix and the block. Nothing reaches the device until the
    // stream is executed.
    buffer->DrawMesh(moved, mesh->GetInstanceID(), material->GetInstanceID(), 0, 0, &block);

    Matrix4x4f identity;
    identity.SetIdentity();
    m_Device->StartFrame();
    // With identity view and projection the recorded matrix alone takes the quad to clip space, so
    // a wrong position can only come from the draw's own matrix.
    m_Device->LoadProjectionMatrix(identity);
    m_Device->LoadViewMatrix(identity);
    m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
    ShaderPassContext context;
    {
        // The capture covers just the run, and its text is printed if an unexpected message turns
        // up.
        orvan::test::LogCapture log;
        const CommandStreamRunResult result = ExecuteCommandStream(*buffer, context);
        EXPECT_EQ(result.commandsRun, 1u);
        EXPECT_EQ(result.commandsSkipped, 0u);
        EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    }
    m_Device->FinishFrame();
    m_Device->PresentBackBuffer();
    // The matrix moves x from -1..0 to 0..1. On a 16 pixel wide viewport that is (0 + 1) / 2 * 16
    // = 8 up to 16, so columns 8 to 15 are green and 0 to 7 keep the clear colour.
    ExpectLastFrame([](int32_t x, int32_t) { return x >= 8 ? std::array<uint8_t, 4>{0, 255, 0, 255} : std::array<uint8_t, 4>{0, 0, 0, 255}; });
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));

    // The buffer goes before the mesh and material it refers to, and the material before the
    // shader it was created from.
    buffer->Release();
    DeleteObject(mesh);
    DeleteObject(material);
    DeleteObject(shader);
    GetCommandExecutionServices() = savedServices;
}
