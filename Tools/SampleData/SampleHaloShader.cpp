#include "Tools/SampleData/SampleHaloShader.h"

#include "Tests/Support/Shaders/ShaderBlobBuilder.h"

namespace orvan::sample
{
namespace
{
constexpr int32_t kHaloGles3ProgramType = 4;
constexpr uint32_t kHaloGles3Platform = 9;
constexpr uint32_t kHaloGles2Platform = 5;

constexpr const char* kHaloProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "in highp vec4 in_POSITION0; in lowp vec4 in_COLOR0; in highp vec2 in_TEXCOORD0; out lowp vec4 v_color; out highp vec2 v_uv;\n"
    "void main(){ v_color = in_COLOR0; v_uv = in_TEXCOORD0;\n"
    "  gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision highp float;\n"
    "uniform lowp sampler2D _HaloFalloff;\n"
    "in lowp vec4 v_color; in highp vec2 v_uv; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ o_col = vec4(v_color.rgb * texture(_HaloFalloff, v_uv).a, 0.0); }\n"
    "#endif\n";

// The vertex channels of a halo: position, colour, first texture coordinate.
constexpr int32_t kHaloChannels[] = {0, 3, 4};
}

std::vector<uint8_t> SampleHaloShaderBytes()
{
    test::ProgramEntryDesc desc;
    desc.gpuProgramType = kHaloGles3ProgramType;
    desc.code = kHaloProgram;
    for (int32_t channel : kHaloChannels)
    {
        desc.sourceMap |= 1u << channel;
        desc.channelBindings.emplace_back(channel, channel);
    }
    desc.blocks = {test::ProgramEntryBlock{}};
    const std::vector<std::vector<uint8_t>> entries = {test::WriteProgramDataEntry(desc)};
    const std::vector<std::vector<uint8_t>> none(entries.size());
    ShaderPackedPlatforms packed = test::PackShaderPlatforms({{kHaloGles3Platform, entries}, {kHaloGles2Platform, none}});
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    parsed.subShaders.resize(1);
    dynamic_array<SerializedPass>& passes = parsed.subShaders[0].passes;
    passes.resize_initialized(1);
    SerializedPass& pass = passes[0];
    pass.state = test::MakeSpriteRenderState();
    // Added to the image, depth tested and not written.
    pass.state.rtBlend[0].srcBlend.val = 1.0f;
    pass.state.rtBlend[0].destBlend.val = 1.0f;
    pass.state.rtBlend[0].srcBlendAlpha.val = 0.0f;
    pass.state.rtBlend[0].destBlendAlpha.val = 1.0f;
    pass.programMask = 0x6;
    SerializedSubProgram program;
    program.blobIndex = 0;
    program.gpuProgramType = kHaloGles3ProgramType;
    pass.programs[1].subPrograms.push_back(program);
    pass.programs[2].subPrograms.push_back(program);
    parsed.name = kSampleHaloShaderName;
    return test::WriteStoredShader(kSampleHaloShaderName, form, packed);
}
}
