// A property sheet applied by the GLES device to a GLSL program of our own, on real Mesa: the
// colour a sheet stores for "_Color" reaches the plain RGBA8 display linear in a linear project and
// as given in a gamma project. A process of its own, like the other drawing tests, so that only one
// Mesa context is made per process.
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/PropertySheetTesting.h"
#include "Tests/Support/Shaders/ScopedPropertySheetDeviceServices.h"

namespace
{
// A covering triangle from the vertex index, filled with the colour.
const char* const kSource =
    "#version 300 es\n"
    "precision highp float;\n"
    "uniform vec4 _Color;\n"
    "#ifdef VERTEX\n"
    "in vec4 in_POSITION0;\n"
    "void main()\n"
    "{\n"
    "    vec2 corner = vec2(gl_VertexID == 2 ? 3.0 : -1.0, gl_VertexID == 0 ? 3.0 : -1.0);\n"
    "    gl_Position = vec4(corner, 0.0, 1.0);\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "out vec4 colour;\n"
    "void main() { colour = _Color; }\n"
    "#endif\n";
}

TEST_F(GlesDeviceOnMesa, ASheetColourReachesTheTargetLinearInLinearProjectsAndAsGivenInGammaProjects)
{
    PropertyNameRegistryScope propertyNames;
    ScopedPropertySheetDeviceServices sheetServices;

    ProgramParameterSet* parameters = ORVAN_NEW(ProgramParameterSet, kMemShader);
    std::vector<int32_t> names;
    GlslProgramCreation creation;
    creation.shaderName = "Test/SheetColour";
    creation.parameters = parameters;
    creation.propertyNames = &names;
    creation.device = m_Device;
    GlslGpuProgramGLES* program = ORVAN_NEW(GlslGpuProgramGLES, kMemShader, m_Device->GetApi(), kSource, creation);
    ASSERT_TRUE(program->IsUsable());

    struct Case
    {
        ColorSpace space;
        uint8_t expected;
    };
    // 0.6 is about 0.3185 linear: 81 of 255; as given it is 153.
    const Case cases[] = {{kLinearColorSpace, 81}, {kGammaColorSpace, 153}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.space);
        ColorSpaceScope colorSpace(c.space);
        ShaderPropertySheet sheet(kMemShader);
        sheet.SetVector(MakePropertyName("_Color"), Vector4f(0.6f, 0.6f, 0.6f, 0.6f), kShaderPropertyColor);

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
        m_Device->ApplyPropertySheet(&sheet);
        m_Device->DrawWithoutVertices(kPrimitiveTriangles, 3, 1);
        m_Device->FinishFrame();
        m_Device->PresentBackBuffer();

        // Alpha is never converted.
        ExpectLastFrameIs({c.expected, c.expected, c.expected, 153});
        EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    }

    m_Device->DisposeGpuProgram(program);
    m_Device->DisposeProgramParameters(parameters);
}
