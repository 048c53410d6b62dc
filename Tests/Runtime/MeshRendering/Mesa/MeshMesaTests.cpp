// Meshes drawn on real Mesa through their own device buffers: a vertex-coloured quad uploaded from
// its CPU copy, and one that went through compression and back, each on its half of the display.
// A process of its own, like the other drawing tests.
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/GfxDevice/PropertyNameTable.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
// Both stages live in one source, split by the VERTEX and FRAGMENT guards. Positions reach
// gl_Position unchanged, so mesh coordinates are clip coordinates: x from -1 to 0 is the left half
// of the viewport. The meshes give three position floats, and GLES fills the missing w with 1.
const char* const kSource =
    "#version 300 es\n"
    "precision highp float;\n"
    "#ifdef VERTEX\n"
    "in vec4 in_POSITION0;\n"
    "in vec4 in_COLOR0;\n"
    "out vec4 tint;\n"
    "void main() { gl_Position = in_POSITION0; tint = in_COLOR0; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "in vec4 tint;\n"
    "out vec4 colour;\n"
    "void main() { colour = tint; }\n"
    "#endif\n";

// One mask serves twice: it lays out the vertex data in MakeQuad and names the channels the draw
// asks for. The two must agree with the shader's inputs.
constexpr uint32_t kDrawnChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);

// A quad from x0 to x1 over the full height, every vertex of one colour.
Mesh* MakeQuad(float x0, float x1, const uint8_t colour[4])
{
    Mesh* mesh = CreateObject<Mesh>(kMemResource);
    SharedMeshData& data = mesh->GetWritableMeshData();
    // Resize comes first because the position iterator and the colour channel taken next point
    // into the storage it lays out.
    data.vertexData.Resize(4, kDrawnChannels, 0, GetMeshStreamsLayout(data.vertexData, kDrawnChannels, false), DefaultVertexChannelsLayout());
    StrideIterator<float> p = data.vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    const StridedChannel c = data.vertexData.GetChannel(kShaderChannelColor, kVertexFormatColor, 1);
    // Corners run round the quad from the bottom left, so the triangles 0,1,2 and 0,2,3 share the
    // diagonal from corner 0 to corner 2.
    const float corners[4][3] = {{x0, -1, 0}, {x1, -1, 0}, {x1, 1, 0}, {x0, 1, 0}};
    for (int v = 0; v < 4; ++v)
    {
        std::memcpy(&p[size_t(v)], corners[v], 12);
        // Colour is stepped by the channel's own stride, since it may share a stream with the
        // positions.
        std::memcpy(c.pointer + v * c.stride, colour, 4);
    }
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    // Six 16-bit indices take 12 bytes. The resize leaves them unset, so the copy has to cover all
    // of them.
    data.m_IndexBuffer.resize_uninitialized(12);
    std::memcpy(data.m_IndexBuffer.data(), indices, 12);
    SubMesh subMesh;
    subMesh.indexCount = 6;
    subMesh.vertexCount = 4;
    data.m_SubMeshes.push_back(subMesh);
    mesh->RecalculateBounds();
    return mesh;
}
}

TEST_F(GlesDeviceOnMesa, UploadedAndDecompressedMeshesDrawTheirVertexColours)
{
    EnsureObjectSystemStarted();
    orvan::test::ScopedPropertyNames propertyNames;
    InitBuiltinParamNames();
    GfxDevice* previous = GetGfxDeviceInstancePointer();
    // UploadMeshData takes no device argument, so the fixture's device is made the global one
    // before any mesh work and the previous one is put back at the end.
    SetGfxDeviceInstance(m_Device);

    // The same parameter set is given to the program's creation and later bound beside it, so it
    // has to live until the drawing is done. It is disposed separately from the program.
    ProgramParameterSet* parameters = ORVAN_NEW(ProgramParameterSet, kMemShader);
    std::vector<int32_t> names;
    GlslProgramCreation creation;
    creation.shaderName = "Test/VertexColour";
    creation.parameters = parameters;
    creation.propertyNames = &names;
    creation.device = m_Device;
    GlslGpuProgramGLES* program = ORVAN_NEW(GlslGpuProgramGLES, kMemShader, m_Device->GetApi(), kSource, creation);
    ASSERT_TRUE(program->IsUsable());

    const uint8_t green[4] = {0, 255, 0, 255};
    const uint8_t blue[4] = {0, 0, 255, 255};
    // In a viewport 16 pixels wide, clip x -1..0 covers columns 0 to 7 and 0..1 covers columns 8
    // to 15, so the quads meet at column 8 without overlapping.
    Mesh* plain = MakeQuad(-1.0f, 0.0f, green);
    Mesh* source = MakeQuad(0.0f, 1.0f, blue);
    CompressedMesh compressed;
    // The source quad itself is never drawn. Blue on the right half can therefore come only from
    // data that survived Compress and Decompress.
    compressed.Compress(*source, 1);
    Mesh* unpacked = CreateObject<Mesh>(kMemResource);
    ASSERT_TRUE(compressed.Decompress(*unpacked));
    // The sub-mesh list is copied from the source, so the index and vertex counts used for the
    // draw are known ones and the test rests on the unpacked vertex and index data.
    unpacked->GetWritableMeshData().m_SubMeshes = source->GetSharedMeshData().m_SubMeshes;

    m_Device->StartFrame();
    // Opaque black differs from both expected colours, so a pixel that no quad covers fails the
    // comparison.
    m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
    // With culling off, the winding of the triangles cannot decide whether they show.
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    m_Device->ApplyRasterState(m_Device->MakeRasterStateObject(noCull));
    // The one program holds both stages and goes in the fragment slot; the other slots stay null.
    GpuProgram* programs[kShaderSetSlotCount] = {};
    const ProgramParameterSet* sets[kShaderSetSlotCount] = {};
    programs[kShaderSetFragmentSlot] = program;
    sets[kShaderSetFragmentSlot] = parameters;
    m_Device->SetShadersOnWorker(programs, sets, nullptr, 0);
    for (Mesh* mesh : {plain, unpacked})
    {
        // Uploading with true gives up the CPU copy, as the null data pointer checked below shows
        // for the plain quad. The draw has to read the device buffers.
        mesh->UploadMeshData(true);
        MeshRenderingData node;
        node.Init(*mesh, nullptr);
        MeshDrawBuffers buffers;
        DrawRangeRecord range;
        ASSERT_TRUE(GetSubMeshDrawInfo(buffers, range, *m_Device, node, kDrawnChannels, 0, 0));
        m_Device->DrawGeometry(buffers.indexBuffer, 2, buffers.vertexStreams, buffers.strides, buffers.streamCount, &range, 1, buffers.declaration);
        node.Release();
    }
    m_Device->FinishFrame();
    m_Device->PresentBackBuffer();

    ExpectLastFrame([](int32_t x, int32_t) { return x < 8 ? std::array<uint8_t, 4>{0, 255, 0, 255} : std::array<uint8_t, 4>{0, 0, 255, 255}; });
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(plain->GetSharedMeshData().vertexData.GetDataPtr(), nullptr) << "uploaded and no longer readable";

    // The meshes go while the test's device is still the global one, then the program and its
    // parameters, and last the previous device returns.
    for (Mesh* mesh : {plain, source, unpacked})
        DeleteObject(mesh);
    m_Device->DisposeGpuProgram(program);
    m_Device->DisposeProgramParameters(parameters);
    SetGfxDeviceInstance(previous);
}
