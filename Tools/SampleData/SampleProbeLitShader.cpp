#include "Tools/SampleData/SampleProbeLitShader.h"

#include <string>

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"

namespace orvan::sample
{
namespace
{
constexpr int32_t kProbeLitGles3ProgramType = 4;
constexpr uint32_t kProbeLitGles3Platform = 9;
constexpr uint32_t kProbeLitGles2Platform = 5;

constexpr const char* kProbeLitProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "in highp vec4 in_POSITION0;\n"
    "void main(){ gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision highp float;\n"
    "uniform vec4 orvan_SHAr; uniform vec4 orvan_SHAg; uniform vec4 orvan_SHAb;\n"
    "layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ o_col = vec4(clamp(vec3(orvan_SHAr.w, orvan_SHAg.w, orvan_SHAb.w), 0.0, 1.0), 1.0); }\n"
    "#endif\n";

// The base pass with and without the main light's screen-space shadow: the colour ignores both.
const std::vector<std::string> kProbeLitVariants[] = {{}, {"SHADOWS_SCREEN"}};

std::vector<uint8_t> ProbeLitVariantEntry(const std::vector<std::string>& keywords)
{
    test::ProgramEntryDesc desc;
    desc.gpuProgramType = kProbeLitGles3ProgramType;
    desc.keywords = keywords;
    desc.code = kProbeLitProgram;
    desc.sourceMap = 1u;
    desc.channelBindings.emplace_back(0, 0);
    desc.blocks = {test::ProgramEntryBlock{}};
    return test::WriteProgramDataEntry(desc);
}
}

std::vector<uint8_t> SampleProbeLitShaderBytes()
{
    std::vector<std::vector<uint8_t>> entries;
    for (const std::vector<std::string>& keywords : kProbeLitVariants)
        entries.push_back(ProbeLitVariantEntry(keywords));
    const std::vector<std::vector<uint8_t>> none(entries.size());
    ShaderPackedPlatforms packed = test::PackShaderPlatforms({{kProbeLitGles3Platform, entries}, {kProbeLitGles2Platform, none}});
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    parsed.subShaders.resize(1);
    dynamic_array<SerializedPass>& passes = parsed.subShaders[0].passes;
    passes.resize_initialized(1);
    SerializedPass& pass = passes[0];
    pass.state = test::MakeSpriteRenderState();
    pass.state.rtBlend[0].destBlend.val = 0.0f;
    pass.state.rtBlend[0].destBlendAlpha.val = 0.0f;
    pass.state.zWrite.val = 1.0f;
    pass.state.tags.tags[GetShaderTagID("LIGHTMODE")] = GetShaderTagID("FORWARDBASE");
    pass.programMask = 0x6;
    for (size_t i = 0; i < std::size(kProbeLitVariants); ++i)
    {
        SerializedSubProgram program;
        program.blobIndex = uint32_t(i);
        program.gpuProgramType = kProbeLitGles3ProgramType;
        for (const std::string& keyword : kProbeLitVariants[i])
            program.keywords.Enable(GetShaderKeywordIndex(keyword.c_str()));
        pass.programs[1].subPrograms.push_back(program);
        pass.programs[2].subPrograms.push_back(program);
    }
    parsed.name = kSampleProbeLitShaderName;
    return test::WriteStoredShader(kSampleProbeLitShaderName, form, packed);
}
}
