// Procedural quads on real Mesa: a GLSL program of our own places each quad from gl_VertexID and
// gl_InstanceID alone, and the draw goes through the device's shared quad indices. Only whole quads
// of the vertex count are drawn, and each instance adds its own copy. A process of its own, like the
// other drawing tests, so that only one Mesa context is made per process.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/ProceduralDrawing.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Quad q spans two pixel columns from column 4q (of 16); instance i covers the half of the display
// from row 4i (of 8, counted from the bottom). Corners 0-3 of a quad go round it.
const char* const kProceduralQuadSource =
    "#version 300 es\n"
    "precision highp float;\n"
    "#ifdef VERTEX\n"
    "in vec4 in_POSITION0;\n"
    "void main()\n"
    "{\n"
    "    int quad = gl_VertexID / 4;\n"
    "    int corner = gl_VertexID - quad * 4;\n"
    "    float left = -1.0 + 0.5 * float(quad);\n"
    "    float x = (corner == 1 || corner == 2) ? left + 0.25 : left;\n"
    "    float bottom = -1.0 + float(gl_InstanceID);\n"
    "    float y = corner >= 2 ? bottom + 1.0 : bottom;\n"
    "    gl_Position = vec4(x, y, 0.0, 1.0);\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "out vec4 colour;\n"
    "void main() { colour = vec4(1.0, 0.0, 0.0, 1.0); }\n"
    "#endif\n";
}

TEST_F(GlesDeviceOnMesa, ProceduralQuadsDrawOnlyTheWholeQuadsOfTheVertexCountOncePerInstance)
{
    ASSERT_FALSE(GetGraphicsCaps().hasQuadTopology) << "quads go through the shared quad indices";
    ProgramParameterSet* parameters = ORVAN_NEW(ProgramParameterSet, kMemShader);
    std::vector<int32_t> names;
    GlslProgramCreation creation;
    creation.shaderName = "Test/ProceduralQuads";
    creation.parameters = parameters;
    creation.propertyNames = &names;
    creation.device = m_Device;
    GlslGpuProgramGLES* program = ORVAN_NEW(GlslGpuProgramGLES, kMemShader, m_Device->GetApi(), kProceduralQuadSource, creation);
    ASSERT_TRUE(program->IsUsable());

    const struct
    {
        int vertices;
        int instances;
        int quads;
    } cases[] = {{11, 1, 2}, {11, 2, 2}, {12, 1, 3}, {3, 1, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.vertices << " vertices, " << c.instances << " instances");
        orvan::test::LogCapture log;
        m_Device->GetFrameStats().ClearCounters();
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
        DrawProcedural(*m_Device, kPrimitiveQuads, c.vertices, c.instances);
        EXPECT_EQ(m_Device->GetFrameStats().drawCalls, c.quads > 0 ? 1 : 0);
        m_Device->FinishFrame();
        m_Device->PresentBackBuffer();

        ExpectLastFrame([&](int32_t x, int32_t rowFromTop) -> std::array<uint8_t, 4> {
            const int32_t row = 7 - rowFromTop;
            const bool inQuad = x % 4 < 2 && x / 4 < c.quads;
            const bool inInstance = row / 4 < c.instances;
            return inQuad && inInstance ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{0, 0, 0, 255};
        });
        EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(log.Count(), 0u);
    }

    m_Device->DisposeGpuProgram(program);
    m_Device->DisposeProgramParameters(parameters);
}
