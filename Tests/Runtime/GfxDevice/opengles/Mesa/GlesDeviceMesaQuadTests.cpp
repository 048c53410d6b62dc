// A textured quad drawn the way the engine draws: a GLSL ES 3.00 program of our own made current
// through the shader set with its packed parameters (a uniform block, the texture, the object
// matrix), vertex and index buffers, and one draw range, on real Mesa. A process of its own, like
// the other drawing tests, so that only one Mesa context is made per process.
#include <vector>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/GfxDevice/PackedValueStream.h"
#include "Tests/Support/GfxDevice/PropertyNameTable.h"

using orvan::test::AppendPackedFloats;
using orvan::test::AppendPackedWord;

namespace
{
// The quad spans half the clip space; the object matrix scales it to cover the display. The
// block's tint multiplies the texel, so the texture only shows when the block reached GL.
const char* const kSource =
    "#version 300 es\n"
    "precision highp float;\n"
    "uniform Globals { vec4 _Tint; };\n"
    "#ifdef VERTEX\n"
    "uniform mat4 orvan_ObjectToWorld;\n"
    "in vec4 in_POSITION0;\n"
    "in vec2 in_TEXCOORD0;\n"
    "out vec2 uv;\n"
    "void main() { uv = in_TEXCOORD0; gl_Position = orvan_ObjectToWorld * in_POSITION0; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "uniform sampler2D _MainTex;\n"
    "in vec2 uv;\n"
    "out vec4 colour;\n"
    "void main() { colour = texture(_MainTex, uv) * _Tint; }\n"
    "#endif\n";

constexpr TextureID kTexture = 7;
}

TEST_F(GlesDeviceOnMesa, ATexturedQuadDrawnThroughTheShaderSetShowsTheCheckerTexelForTexel)
{
    orvan::test::ScopedPropertyNames propertyNames;
    InitBuiltinParamNames();

    LoadCheckerTexture(kTexture);

    ProgramParameterSet* parameters = ORVAN_NEW(ProgramParameterSet, kMemShader);
    std::vector<int32_t> names;
    GlslProgramCreation creation;
    creation.shaderName = "Test/TexturedQuad";
    creation.parameters = parameters;
    creation.propertyNames = &names;
    creation.device = m_Device;
    GlslGpuProgramGLES* program = ORVAN_NEW(GlslGpuProgramGLES, kMemShader, m_Device->GetApi(), kSource, creation);
    ASSERT_TRUE(program->IsUsable());
    ASSERT_EQ(parameters->constantBuffers.size(), 1u);
    ASSERT_EQ(parameters->textures.size(), 1u);

    // No loose values; the block's tint; the texture on its unit; no buffers or samplers.
    std::vector<uint8_t> block;
    AppendPackedWord(block, kPackedGroupEnd);
    AppendPackedWord(block, (1u << 16) | 0u);
    AppendPackedFloats(block, {1.0f, 1.0f, 1.0f, 1.0f});
    AppendPackedWord(block, kPackedGroupEnd);
    AppendPackedWord(block, 1);
    const GfxTextureBinding binding = {parameters->textures[0].index, -1, 0, kTexture};
    const uint8_t* bindingBytes = reinterpret_cast<const uint8_t*>(&binding);
    block.insert(block.end(), bindingBytes, bindingBytes + sizeof(binding));
    AppendPackedWord(block, kPackedBuffersEnd);
    AppendPackedWord(block, 0);

    // Corners at +-0.5 with their texture coordinates, two triangles.
    const float vertices[4][5] = {{-0.5f, -0.5f, 0, 0, 0}, {0.5f, -0.5f, 0, 1, 0}, {0.5f, 0.5f, 0, 1, 1}, {-0.5f, 0.5f, 0, 0, 1}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    GfxBufferDesc vertexDesc;
    vertexDesc.size = sizeof(vertices);
    vertexDesc.target = kGfxBufferTargetVertex;
    GfxBuffer* vertexBuffer = m_Device->AllocateGpuBuffer(vertexDesc);
    m_Device->FillNewGpuBuffer(vertexBuffer, vertices, 0);
    GfxBufferDesc indexDesc;
    indexDesc.size = sizeof(indices);
    indexDesc.target = kGfxBufferTargetIndex;
    indexDesc.stride = 2;
    GfxBuffer* indexBuffer = m_Device->AllocateGpuBuffer(indexDesc);
    m_Device->FillNewGpuBuffer(indexBuffer, indices, 0);
    VertexChannelsInfo layout{};
    layout.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
    layout.channels[kShaderChannelTexCoord0] = {0, 12, kVertexFormatFloat, 2};
    VertexDeclaration* declaration = m_Device->LookupVertexLayout(layout);
    ASSERT_NE(declaration, nullptr);

    m_Device->StartFrame();
    m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    m_Device->ApplyRasterState(m_Device->MakeRasterStateObject(noCull));
    GpuProgram* programs[kShaderSetSlotCount] = {};
    const ProgramParameterSet* sets[kShaderSetSlotCount] = {};
    programs[kShaderSetFragmentSlot] = program;
    sets[kShaderSetFragmentSlot] = parameters;
    m_Device->SetShadersOnWorker(programs, sets, block.data(), block.size());
    Matrix4x4f world;
    world.SetIdentity();
    world[0] = world[5] = 2.0f;
    m_Device->LoadWorldMatrix(world);
    DrawRangeRecord range;
    range.indexCount = 6;
    range.vertexCount = 4;
    const int stride = 20;
    m_Device->DrawGeometry(indexBuffer, 2, &vertexBuffer, &stride, 1, &range, 1, declaration);
    m_Device->FinishFrame();
    m_Device->PresentBackBuffer();

    ExpectLastFrameIsChecker();
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(m_Device->GetFrameStats().drawCalls, 1);

    m_Device->DisposeGpuProgram(program);
    m_Device->DisposeProgramParameters(parameters);
    m_Device->ReleaseGpuBuffer(vertexBuffer);
    m_Device->ReleaseGpuBuffer(indexBuffer);
    m_Device->ReleaseTexture(kTexture);
}
