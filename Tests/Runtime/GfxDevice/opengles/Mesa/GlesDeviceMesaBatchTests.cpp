// Two small meshes drawn as one dynamic batch on real Mesa: a graphics job moves their vertices to
// world space in the thread's geometry buffers, and the device draws them in one call once the
// job's fence is complete. A process of its own, like the other drawing tests.
#include <vector>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/GfxDevice/MeshBatchDrawing.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/GfxDevice/FakeBatchMesh.h"
#include "Tests/Support/GfxDevice/PropertyNameTable.h"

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

void NotDrawnAlone(const BatchRenderNode&, int, GfxDevice&) { ADD_FAILURE() << "a node was drawn on its own"; }
}

TEST_F(GlesDeviceOnMesa, ADynamicBatchOfTwoMeshesDrawsBothWhereTheirNodesPlaceThem)
{
    orvan::test::ScopedPropertyNames propertyNames;
    InitBuiltinParamNames();

    ProgramParameterSet* parameters = ORVAN_NEW(ProgramParameterSet, kMemShader);
    std::vector<int32_t> names;
    GlslProgramCreation creation;
    creation.shaderName = "Test/Batch";
    creation.parameters = parameters;
    creation.propertyNames = &names;
    creation.device = m_Device;
    GlslGpuProgramGLES* program = ORVAN_NEW(GlslGpuProgramGLES, kMemShader, m_Device->GetApi(), kSource, creation);
    ASSERT_TRUE(program->IsUsable());

    {
        // A quad a quarter of the display wide and the full height, from x = 0 in object space.
        orvan::test::FakeBatchMesh mesh(*m_Device, 4, {6});
        mesh.SetPosition(0, 0.0f, -1.0f, 0.0f);
        mesh.SetPosition(1, 0.5f, -1.0f, 0.0f);
        mesh.SetPosition(2, 0.5f, 1.0f, 0.0f);
        mesh.SetPosition(3, 0.0f, 1.0f, 0.0f);
        mesh.subMeshes[0].indexCount = 6;
        const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
        std::memcpy(mesh.GetSharedMeshData()->indices.data(), quad, sizeof(quad));

        std::vector<BatchRenderNode> nodes(2);
        const float offsets[2] = {-1.0f, 0.0f};
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            nodes[i].worldMatrix.SetIdentity();
            nodes[i].worldMatrix.Get(0, 3) = offsets[i];
            nodes[i].rendererKind = kBatchRendererMesh;
            nodes[i].mesh = &mesh;
            nodes[i].draw = &NotDrawnAlone;
        }
        const BatchItem items[2] = {{0, 0, {}}, {1, 0, {}}};
        MeshBatch batch;
        batch.items = items;
        batch.count = 2;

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
        m_Device->SetShadersOnWorker(programs, sets, nullptr, 0);
        BatchRenderNodeQueue queue(nodes.data());
        DrawMeshRendererBatch(*m_Device, queue, batch, orvan::test::FakeBatchMesh::kChannels);
        m_Device->FinishFrame();
        m_Device->PresentBackBuffer();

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
