// A quad drawn after SetViewportFromRect and LoadOrthoForRect of one rectangle on the real GLES
// device covers exactly that rectangle rounded to whole pixels: the orthographic projection maps
// the rectangle onto the viewport, and the viewport is the rounded rectangle.
#include <vector>

#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/GfxDevice/PackedValueStream.h"
#include "Tests/Support/GfxDevice/PropertyNameTable.h"

using orvan::test::AppendPackedFloats;
using orvan::test::AppendPackedWord;

namespace
{
// One fractional rectangle goes to the viewport setter, the orthographic loader and the quad's own
// vertices, and the finished frame shows whether the three agree on the same pixels. The shader
// multiplies a white texel by _Tint, also white here, so covered pixels come out white over a
// black clear. The program is built first because its reflected texture index goes into the
// parameter block that the draw uses. The global device has to be set before the viewport call,
// which is given no device.
const char* const kSource =
    "#version 300 es\n"
    "precision highp float;\n"
    "uniform Globals { vec4 _Tint; };\n"
    "#ifdef VERTEX\n"
    "uniform mat4 orvan_ObjectToWorld;\n"
    "uniform mat4 orvan_MatrixVP;\n"
    "in vec4 in_POSITION0;\n"
    "in vec2 in_TEXCOORD0;\n"
    "out vec2 uv;\n"
    "void main() { uv = in_TEXCOORD0; gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * in_POSITION0); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "uniform sampler2D _MainTex;\n"
    "in vec2 uv;\n"
    "out vec4 colour;\n"
    "void main() { colour = texture(_MainTex, uv) * _Tint; }\n"
    "#endif\n";

constexpr TextureID kTexture = 7;
}

TEST_F(GlesDeviceOnMesa, AQuadInTheOrthographicRectangleCoversExactlyItsRoundedPixels)
{
    orvan::test::ScopedPropertyNames propertyNames;
    InitBuiltinParamNames();
    // SetViewportFromRect takes no device argument, so the fixture's device serves as the global
    // one until the cleanup sets it back to null.
    SetGfxDeviceInstance(m_Device);
    LoadPointSampledTexture(kTexture, kFormatRGBA8_UNorm, 1, 1, {255, 255, 255, 255});

    ProgramParameterSet* parameters = ORVAN_NEW(ProgramParameterSet, kMemShader);
    std::vector<int32_t> names;
    GlslProgramCreation creation;
    creation.shaderName = "Test/RectangleQuad";
    creation.parameters = parameters;
    creation.propertyNames = &names;
    creation.device = m_Device;
    // Building the program fills `parameters` through `creation`. The one texture expected there
    // is _MainTex, and its index is needed for the binding below.
    GlslGpuProgramGLES* program = ORVAN_NEW(GlslGpuProgramGLES, kMemShader, m_Device->GetApi(), kSource, creation);
    ASSERT_TRUE(program->IsUsable());
    ASSERT_EQ(parameters->textures.size(), 1u);

    // The block is a flat byte stream, so the order of the appends is its layout: the four ones
    // for _Tint stand between the two group-end words, and the texture binding follows as the raw
    // bytes of its struct.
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

    // The quad is the rectangle itself, in the units of the orthographic projection.
    const Rectf rect(2.4f, 1.5f, 9.2f, 4.49f);
    // The edges are x 2.4 to 11.6 and y 1.5 to 5.99.
    const float left = rect.x, right = rect.x + rect.width, bottom = rect.y, top = rect.y + rect.height;
    const float vertices[4][5] = {{left, bottom, 0, 0, 0}, {right, bottom, 0, 1, 0}, {right, top, 0, 1, 1}, {left, top, 0, 0, 1}};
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
    // Three position floats take 12 bytes, so the texture coordinates start at 12 and a vertex is
    // 20 bytes long, the stride given to the draw.
    layout.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
    layout.channels[kShaderChannelTexCoord0] = {0, 12, kVertexFormatFloat, 2};
    VertexDeclaration* declaration = m_Device->LookupVertexLayout(layout);
    ASSERT_NE(declaration, nullptr);

    m_Device->StartFrame();
    m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
    m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    SetViewportFromRect(rect);
    // The projection takes x 2.4 to clip -1 and 11.6 to clip 1, and the viewport spreads that
    // range over whole pixels, which is how a quad with fractional edges leaves no partly covered
    // border.
    LoadOrthoForRect(rect, *m_Device, true);
    GfxRasterState noCull;
    // With culling off, the quad's winding cannot decide whether it shows.
    noCull.cullMode = kCullOff;
    m_Device->ApplyRasterState(m_Device->MakeRasterStateObject(noCull));
    GpuProgram* programs[kShaderSetSlotCount] = {};
    const ProgramParameterSet* sets[kShaderSetSlotCount] = {};
    programs[kShaderSetFragmentSlot] = program;
    sets[kShaderSetFragmentSlot] = parameters;
    m_Device->SetShadersOnWorker(programs, sets, block.data(), block.size());
    Matrix4x4f world;
    world.SetIdentity();
    m_Device->LoadWorldMatrix(world);
    DrawRangeRecord range;
    range.indexCount = 6;
    range.vertexCount = 4;
    const int stride = 20;
    m_Device->DrawGeometry(indexBuffer, 2, &vertexBuffer, &stride, 1, &range, 1, declaration);
    m_Device->FinishFrame();
    m_Device->PresentBackBuffer();

    // {2.4, 1.5, 9.2, 4.49} rounds to x 2..11 and y 2..5 (GL rows, from the bottom).
    const RectInt pixels = RoundRectToPixels(rect);
    // The edges are rounded, not the size: 2.4 and 11.6 give 2 and 12, a width of 10, where
    // rounding the width 9.2 alone would give 9.
    ASSERT_EQ(pixels, (RectInt{2, 2, 10, 4}));
    ExpectLastFrameSplitByRect(pixels, {255, 255, 255, 255}, {0, 0, 0, 255});
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));

    SetGfxDeviceInstance(nullptr);
    m_Device->DisposeGpuProgram(program);
    m_Device->DisposeProgramParameters(parameters);
    m_Device->ReleaseGpuBuffer(vertexBuffer);
    m_Device->ReleaseGpuBuffer(indexBuffer);
    m_Device->ReleaseTexture(kTexture);
}
