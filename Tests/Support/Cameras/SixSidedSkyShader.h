#pragma once
// A stored six-pass sky shader for GLES tests on Mesa: pass i draws the solid colour
// kSixSidedSkyColors[i], so a read pixel tells which pass drew it.
#include <cstdint>
#include <string>
#include <vector>

#include "Tests/Support/Shaders/ShaderBlobBuilder.h"
#include "Tools/SampleData/CameraSpriteData.h"

namespace orvan::test
{
// Six passes, pass i drawing the solid colour kSixSidedSkyColors[i], for the six-sided sky.
inline constexpr uint8_t kSixSidedSkyColors[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};

inline std::vector<uint8_t> SixSidedSkyShaderBytes()
{
    std::vector<std::vector<uint8_t>> entries;
    for (const auto& color : kSixSidedSkyColors)
    {
        const std::string text = std::string("#version 300 es\n#ifdef VERTEX\n") +
                                 "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
                                 "in highp vec4 in_POSITION0;\n"
                                 "void main(){ gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
                                 "#endif\n#ifdef FRAGMENT\nprecision mediump float; layout(location = 0) out mediump vec4 o_col;\n"
                                 "void main(){ o_col = vec4(" +
                                 std::to_string(color[0] / 255) + ".0, " + std::to_string(color[1] / 255) + ".0, " + std::to_string(color[2] / 255) +
                                 ".0, 1.0); }\n#endif\n";
        ProgramEntryDesc desc;
        desc.gpuProgramType = 4;
        desc.code = text;
        desc.sourceMap = 0x1;
        desc.channelBindings = {{0, 0}};
        desc.blocks = {ProgramEntryBlock{}};
        entries.push_back(WriteProgramDataEntry(desc));
    }
    ShaderPackedPlatforms packed = PackShaderPlatforms({{9, entries}});
    ShaderStoredForm form;
    form.parsedForm.name = "Test/SixSidedSky";
    form.parsedForm.subShaders.resize_initialized(1);
    // Sized before filling: the records move as raw bytes when the array grows.
    form.parsedForm.subShaders[0].passes.resize_initialized(6);
    for (uint32_t i = 0; i < 6; ++i)
    {
        SerializedPass& pass = form.parsedForm.subShaders[0].passes[i];
        pass.state = MakeSpriteRenderState();
        pass.programMask = 0x6;
        SerializedSubProgram variant;
        variant.blobIndex = i;
        variant.gpuProgramType = 4;
        pass.programs[1].subPrograms.push_back(variant);
        pass.programs[2].subPrograms.push_back(variant);
    }
    return WriteStoredShader("Test/SixSidedSky", form, packed);
}
}
