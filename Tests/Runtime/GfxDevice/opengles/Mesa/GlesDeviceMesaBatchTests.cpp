// Batches on real Mesa. Two small meshes drawn as one dynamic batch: a graphics job moves their
// vertices to world space in the thread's geometry buffers, and the device draws them in one call
// once the job's fence is complete. Three nodes drawn instanced: a job packs their sheets' values
// into the instancing block, and each draw finds its first slot through the base instance id. A
// process of its own, like the other drawing tests.
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/GfxDevice/InstancedRenderNodes.h"
#include "Runtime/GfxDevice/MeshBatchDrawing.h"
#include "Runtime/GfxDevice/SheetPropertySource.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/GfxDevice/FakeBatchMesh.h"
#include "Tests/Support/GfxDevice/PropertyNameTable.h"
#include "Tests/Support/Shaders/ScopedPropertySheetDeviceServices.h"

namespace
{
const char* const kSource =
    "#version 300 es\n"
    "precision highp float;\n"
    "#ifdef VERTEX\n"
    "uniform mat4 orvan_ObjectToWorld;\n"
    "in vec4 in_POSITION0;\n"
    "void main() { gl_Position = orvan_ObjectToWorld * in_POSITION0; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "out vec4 colour;\n"
    "void main() { colour = vec4(1.0, 0.0, 0.0, 1.0); }\n"
    "#endif\n";

// Each instance moves the quad by its slot's offset; the slot is the draw's base plus the instance.
const char* const kInstancedSource =
    "#version 300 es\n"
    "precision highp float;\n"
    "#ifdef VERTEX\n"
    "layout(std140) uniform OrvanInstancingOffsets { vec4 _Offset[3]; };\n"
    "uniform float orvan_BaseInstanceID;\n"
    "in vec4 in_POSITION0;\n"
    "void main() { gl_Position = in_POSITION0 + vec4(_Offset[int(orvan_BaseInstanceID) + gl_InstanceID].x, 0.0, 0.0, 0.0); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "out vec4 colour;\n"
    "void main() { colour = vec4(1.0, 0.0, 0.0, 1.0); }\n"
    "#endif\n";

GlslGpuProgramGLES* BuildProgram(GfxDeviceGLES& device, const char* source, ProgramParameterSet* parameters, std::vector<int32_t>& names)
{
    GlslProgramCreation creation;
    creation.shaderName = "Test/Batch";
    creation.parameters = parameters;
    creation.propertyNames = &names;
    creation.device = &device;
    return ORVAN_NEW(GlslGpuProgramGLES, kMemShader, device.GetApi(), source, creation);
}

// A quad a quarter of the display wide and the full height, from x = 0 in object space.
void MakeQuarterQuad(orvan::test::FakeBatchMesh& mesh)
{
    mesh.SetPosition(0, 0.0f, -1.0f, 0.0f);
    mesh.SetPosition(1, 0.5f, -1.0f, 0.0f);
    mesh.SetPosition(2, 0.5f, 1.0f, 0.0f);
    mesh.SetPosition(3, 0.0f, 1.0f, 0.0f);
    mesh.subMeshes[0].indexCount = 6;
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(mesh.GetSharedMeshData()->m_IndexBuffer.data(), quad, sizeof(quad));
}

// The quad with its vertices and indices in GPU buffers, as an instanced draw reads it.
class UploadedQuarterQuad final : public orvan::test::FakeBatchMesh
{
public:
    explicit UploadedQuarterQuad(GfxDevice& device) : FakeBatchMesh(device, 4, {6}), m_Device(device)
    {
        MakeQuarterQuad(*this);
        const SharedMeshData& shared = *GetSharedMeshData();
        m_Indices = Upload(kGfxBufferTargetIndex, 2, shared.m_IndexBuffer.data(), shared.m_IndexBuffer.size());
        m_Vertices = Upload(kGfxBufferTargetVertex, kStride, shared.vertexData.GetDataPtr(), shared.vertexData.GetDataSize());
        m_Declaration = device.LookupVertexLayout(shared.vertexData.GetChannels());
    }
    ~UploadedQuarterQuad() override
    {
        m_Device.ReleaseGpuBuffer(m_Indices);
        m_Device.ReleaseGpuBuffer(m_Vertices);
    }
    bool PrepareMeshBuffers(uint32_t, MeshDrawBuffers& out) override
    {
        out.indexBuffer = m_Indices;
        out.vertexStreams[0] = m_Vertices;
        out.strides[0] = int(kStride);
        out.streamCount = 1;
        out.availableChannels = kChannels;
        out.declaration = m_Declaration;
        return true;
    }

private:
    GfxBuffer* Upload(uint32_t target, uint32_t stride, const void* data, size_t size)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.stride = stride;
        desc.target = target;
        GfxBuffer* buffer = m_Device.AllocateGpuBuffer(desc);
        m_Device.FillNewGpuBuffer(buffer, data, 0);
        return buffer;
    }

    GfxDevice& m_Device;
    GfxBuffer* m_Indices = nullptr;
    GfxBuffer* m_Vertices = nullptr;
    VertexDeclaration* m_Declaration = nullptr;
};

// One frame on a black 16 x 8 display, without culling: the program made current with its
// packed values, then the batch.
void DrawBatchFrame(GfxDeviceGLES& device, GpuProgram* program, const ProgramParameterSet* parameters, const dynamic_array<uint8_t>& values,
    std::vector<RenderNode>& nodes, const MeshBatch& batch)
{
    device.StartFrame();
    device.ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    device.SetViewportRect(RectInt{0, 0, 16, 8});
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.ApplyRasterState(device.MakeRasterStateObject(noCull));
    GpuProgram* programs[kShaderSetSlotCount] = {};
    const ProgramParameterSet* sets[kShaderSetSlotCount] = {};
    programs[kShaderSetFragmentSlot] = program;
    sets[kShaderSetFragmentSlot] = parameters;
    device.SetShadersOnWorker(programs, sets, values.empty() ? nullptr : values.data(), values.size());
    BatchRenderNodeQueue queue(nodes.data());
    DrawMeshRendererBatch(device, queue, batch, orvan::test::FakeBatchMesh::kChannels);
    device.FinishFrame();
    device.PresentBackBuffer();
}

void NotDrawnAlone(const RenderNode*, uint32_t, int32_t, int32_t) { ADD_FAILURE() << "a node was drawn on its own"; }
}

TEST_F(GlesDeviceOnMesa, ADynamicBatchOfTwoMeshesDrawsBothWhereTheirNodesPlaceThem)
{
    orvan::test::ScopedPropertyNames propertyNames;
    InitBuiltinParamNames();

    ProgramParameterSet* parameters = ORVAN_NEW(ProgramParameterSet, kMemShader);
    std::vector<int32_t> names;
    GlslGpuProgramGLES* program = BuildProgram(*m_Device, kSource, parameters, names);
    ASSERT_TRUE(program->IsUsable());

    {
        orvan::test::FakeBatchMesh mesh(*m_Device, 4, {6});
        MakeQuarterQuad(mesh);

        std::vector<RenderNode> nodes(2);
        const float offsets[2] = {-1.0f, 0.0f};
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            nodes[i].worldMatrix.SetIdentity();
            nodes[i].worldMatrix.Get(0, 3) = offsets[i];
            nodes[i].flags = kBatchRendererMesh;
            nodes[i].mesh = &mesh;
            nodes[i].prepareDraw = &NotDrawnAlone;
        }
        const BatchItem items[2] = {{0, 0, {}}, {1, 0, {}}};
        MeshBatch batch;
        batch.items = items;
        batch.count = 2;

        DrawBatchFrame(*m_Device, program, parameters, dynamic_array<uint8_t>(kMemTempAlloc), nodes, batch);

        // Clip x -1..-0.5 and 0..0.5 are display columns 0-3 and 8-11.
        ExpectLastFrame([](int32_t x, int32_t) {
            const bool covered = x < 4 || (x >= 8 && x < 12);
            return covered ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{0, 0, 0, 255};
        });
        EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(m_Device->GetFrameStats().drawCalls, 1);
        CompleteAllGraphicsJobs(*m_Device);
        ReleaseAllGeometryBuffersOf(*m_Device);
    }
    m_Device->DisposeGpuProgram(program);
    m_Device->DisposeProgramParameters(parameters);
}

TEST_F(GlesDeviceOnMesa, InstancedNodesDrawEachInstanceAtItsSheetsOffset)
{
    orvan::test::ScopedPropertyNames propertyNames;
    ScopedPropertySheetDeviceServices sheetServices;
    InitBuiltinParamNames();

    ProgramParameterSet* parameters = ORVAN_NEW(ProgramParameterSet, kMemShader);
    std::vector<int32_t> names;
    GlslGpuProgramGLES* program = BuildProgram(*m_Device, kInstancedSource, parameters, names);
    ASSERT_TRUE(program->IsUsable());

    {
        UploadedQuarterQuad mesh(*m_Device);

        // One vec4 per instance; three instances fill the block exactly.
        const int32_t offsetName = orvan::test::ScopedPropertyNames::Lookup("_Offset");
        InstancingDrawParams params;
        ASSERT_NE(AddInstancedProperty(params.layout, offsetName, 0, 0, 1, 4, 16, 0), nullptr);
        params.buffers.push_back(uint64_t(uint32_t(orvan::test::ScopedPropertyNames::Id("OrvanInstancingOffsets"))) | (uint64_t(48) << 32));
        params.lastMembers.push_back(0);
        params.maxInstances = 3;

        // The third node is another draw, so the second draw starts at slot 2.
        const float offsets[3] = {-1.0f, 0.0f, 0.5f};
        ShaderPropertySheet sheets[3] = {ShaderPropertySheet(kMemShader), ShaderPropertySheet(kMemShader), ShaderPropertySheet(kMemShader)};
        std::vector<RenderNode> nodes(3);
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            sheets[i].SetVector(FastPropertyName{offsetName}, Vector4f(offsets[i], 0.0f, 0.0f, 0.0f));
            nodes[i].worldMatrix.SetIdentity();
            nodes[i].flags = kBatchRendererMesh;
            nodes[i].mesh = &mesh;
            nodes[i].typeWordA = i < 2 ? 1 : 2;
            nodes[i].sheets = {&sheets[i], uint32_t(i + 1) << 1, 0};
            nodes[i].prepareDraw = &NotDrawnAlone;
        }
        const BatchItem items[3] = {{0, 0, {}}, {1, 0, {}}, {2, 0, {}}};
        MeshBatch batch;
        batch.items = items;
        batch.count = 3;
        batch.instancing = &params;

        // A packed block with nothing in it still binds the program's instancing block.
        const ShaderPropertySheet empty(kMemShader);
        dynamic_array<uint8_t> values(kMemTempAlloc);
        WriteGpuProgramParameters(*parameters, SheetPropertySource(*GetPropertySheetServices(), empty), values);
        DrawBatchFrame(*m_Device, program, parameters, values, nodes, batch);

        // Clip x -1..-0.5 and 0..1 are display columns 0-3 and 8-15.
        ExpectLastFrame([](int32_t x, int32_t) {
            const bool covered = x < 4 || x >= 8;
            return covered ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{0, 0, 0, 255};
        });
        EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(m_Device->GetFrameStats().drawCalls, 2);
        CompleteAllGraphicsJobs(*m_Device);
        ReleaseAllGeometryBuffersOf(*m_Device);
    }
    m_Device->DisposeGpuProgram(program);
    m_Device->DisposeProgramParameters(parameters);
}
