// A multi-stage GLSL program built, reflected and drawn on the GLES device on real Mesa. A process of
// its own, like the other drawing test, so that only one Mesa context is made per process.
#include <cstring>
#include <map>
#include <string>

#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Tests/Support/GfxDevice/PackedValueStream.h"
#include "Tests/Support/GfxDevice/PropertyNameTable.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"

using orvan::test::AppendPackedFloats;
using orvan::test::AppendPackedWord;

namespace
{
// A covering triangle from the vertex index; the texture coordinate input is never fed, so GL's
// default (0, 0, 0, 1) leaves the position alone while keeping the attribute in use. The position
// input is only named, so that it takes location 0.
const char* const kSource =
    "#version 300 es\n"
    "precision highp float;\n"
    "uniform vec4 _Color;\n"
    "uniform float _Weights[2];\n"
    "#ifdef VERTEX\n"
    "in vec4 in_POSITION0;\n"
    "in vec4 in_TEXCOORD0;\n"
    "void main()\n"
    "{\n"
    "    vec2 corner = vec2(gl_VertexID == 2 ? 3.0 : -1.0, gl_VertexID == 0 ? 3.0 : -1.0);\n"
    "    gl_Position = vec4(corner, 0.0, 1.0) + vec4(in_TEXCOORD0.xy, 0.0, 0.0);\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "out vec4 colour;\n"
    "void main() { colour = vec4(_Color.rgb * (_Weights[0] + _Weights[1]), 1.0); }\n"
    "#endif\n";
}

TEST_F(GlesDeviceOnMesa, AGlslProgramLinksReflectsAndDrawsItsUniforms)
{
    orvan::test::ScopedPropertyNames propertyNames;
    GlesApi& api = m_Device->GetApi();

    ProgramParameterSet parameters;
    std::vector<int32_t> names;
    GlslProgramCreation creation;
    creation.shaderName = "Test/Tint";
    creation.parameters = &parameters;
    creation.propertyNames = &names;
    {
        GlslGpuProgramGLES program(api, kSource, creation);
        ASSERT_TRUE(program.IsUsable());
        ASSERT_EQ(program.Variants().size(), 1u);
        const GLuint linked = program.Variants()[0].program;
        // The position name is bound first (location 0) even though the compiler drops it as unused.
        EXPECT_EQ(api.glGetAttribLocation(linked, "in_TEXCOORD0"), 1);
        EXPECT_EQ(creation.channelMask, (1u << 0) | (1u << 4));

        // The float array comes first, then the vector.
        ASSERT_EQ(parameters.values.size(), 2u);
        EXPECT_EQ(parameters.values[0].name, orvan::test::ScopedPropertyNames::Id("_Weights"));
        EXPECT_EQ(parameters.values[0].arraySize, 2);
        EXPECT_EQ(parameters.values[0].index, api.glGetUniformLocation(linked, "_Weights[0]"));
        EXPECT_EQ(parameters.values[1].name, orvan::test::ScopedPropertyNames::Id("_Color"));
        EXPECT_EQ(parameters.values[1].columns, 4);

        std::vector<uint8_t> stream;
        AppendPackedWord(stream, (2u << 16) | 0u);
        AppendPackedFloats(stream, {0.25f, 0.75f});
        AppendPackedWord(stream, (1u << 16) | 1u);
        AppendPackedFloats(stream, {1.0f, 0.0f, 1.0f, 0.5f});
        AppendPackedWord(stream, kPackedGroupEnd);
        ASSERT_EQ(program.ApplyValueGroup(1, parameters, stream.data(), stream.data() + stream.size()), stream.data() + stream.size());

        m_Device->StartFrame();
        m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
        m_Device->PrepareDraw();
        // The device culls by its own winding convention; this triangle is drawn from either side.
        api.Disable(kGlesCapCullFace);
        program.PrepareDraw(2, 0);
        api.glDrawArrays(GL_TRIANGLES, 0, 3);
        m_Device->FinishFrame();
        m_Device->PresentBackBuffer();
        ExpectLastFrameIs({255, 0, 255, 255});
        EXPECT_EQ(api.glGetError(), GLenum(GL_NO_ERROR));
    }
}
