/*
 * Builds the bytes of a stored shader with two passes that work out screen-space shadows. One GLSL
 * text is wrapped by Entry into four program entries, with and without SOFT_FILTER and
 * SHADOWS_SPLIT_SPHERES. ScreenPass makes a pass whose sub-programs point at two neighbouring
 * entries by index, so the order of the entry list and the first index given to each pass must
 * change together. SampleScreenShadowShaderBytes packs the entries per platform and writes them
 * out with the parsed form.
 */
#include "Tools/SampleData/SampleScreenShadowShader.h"

#include <string>

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"

namespace orvan::sample
{
namespace
{
// Written into the blob entries and into the sub-programs that point at them, so both sides name
// the same program type.
constexpr int32_t kScreenShadowGles3ProgramType = 4;
constexpr uint32_t kScreenShadowGles3Platform = 9;
constexpr uint32_t kScreenShadowGles2Platform = 5;
// Position, the first and the second texture coordinates (the screen's uv and the corner's view ray).
constexpr int kChannels[] = {0, 4, 5};

// The cascade loops run from 3 down to 0 so that the lowest matching index wins where cascades
// overlap; a pixel in none of them is written as fully lit. Sphere tests compare squared distances
// with squared radii. The 0.004 taken off the depth keeps a surface from shadowing itself. With
// _LightShadowData.x at 0.4 and two of the four soft samples hidden, the result is 0.25 * (0.4 +
// 0.4 + 1 + 1) = 0.7.
constexpr const char* kScreenShadowText =
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "in highp vec4 in_POSITION0; in highp vec4 in_TEXCOORD0; in highp vec4 in_TEXCOORD1;\n"
    "out highp vec2 v_uv; out highp vec3 v_ray;\n"
    "void main(){ v_uv = in_TEXCOORD0.xy; v_ray = in_TEXCOORD1.xyz;\n"
    "  gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision highp float;\n"
    "uniform highp sampler2D _CameraDepthTexture; uniform highp sampler2D _ShadowMapTexture;\n"
    "uniform vec4 _ZBufferParams; uniform highp mat4 orvan_CameraToWorld; uniform vec4 _LightShadowData;\n"
    "uniform highp mat4 orvan_WorldToShadow0; uniform highp mat4 orvan_WorldToShadow1;\n"
    "uniform highp mat4 orvan_WorldToShadow2; uniform highp mat4 orvan_WorldToShadow3;\n"
    "uniform vec4 _LightSplitsNear; uniform vec4 _LightSplitsFar;\n"
    "uniform vec4 orvan_ShadowSplitSpheres0; uniform vec4 orvan_ShadowSplitSpheres1;\n"
    "uniform vec4 orvan_ShadowSplitSpheres2; uniform vec4 orvan_ShadowSplitSpheres3; uniform vec4 orvan_ShadowSplitSqRadii;\n"
    "uniform vec4 _ShadowOffsets0; uniform vec4 _ShadowOffsets1; uniform vec4 _ShadowOffsets2; uniform vec4 _ShadowOffsets3;\n"
    "in highp vec2 v_uv; in highp vec3 v_ray; layout(location = 0) out mediump vec4 o_col;\n"
    "float Shadowed(vec3 p, vec2 offset){ return p.z - 0.004 > texture(_ShadowMapTexture, p.xy + offset).r ? _LightShadowData.x : 1.0; }\n"
    "void main(){ float d = texture(_CameraDepthTexture, v_uv).r;\n"
    "  vec3 view = v_ray / (_ZBufferParams.x * d + _ZBufferParams.y);\n"
    "  vec4 world = orvan_CameraToWorld * vec4(view, 1.0);\n"
    "  int cascade = -1;\n"
    "#ifdef SHADOWS_SPLIT_SPHERES\n"
    "  vec4 sq = vec4(dot(world.xyz - orvan_ShadowSplitSpheres0.xyz, world.xyz - orvan_ShadowSplitSpheres0.xyz),\n"
    "    dot(world.xyz - orvan_ShadowSplitSpheres1.xyz, world.xyz - orvan_ShadowSplitSpheres1.xyz),\n"
    "    dot(world.xyz - orvan_ShadowSplitSpheres2.xyz, world.xyz - orvan_ShadowSplitSpheres2.xyz),\n"
    "    dot(world.xyz - orvan_ShadowSplitSpheres3.xyz, world.xyz - orvan_ShadowSplitSpheres3.xyz));\n"
    "  for (int i = 3; i >= 0; --i) if (sq[i] < orvan_ShadowSplitSqRadii[i]) cascade = i;\n"
    "#else\n"
    "  for (int i = 3; i >= 0; --i) if (view.z >= _LightSplitsNear[i] && view.z < _LightSplitsFar[i]) cascade = i;\n"
    "#endif\n"
    "  if (cascade < 0) { o_col = vec4(1.0); return; }\n"
    "  mat4 m = cascade == 0 ? orvan_WorldToShadow0 : cascade == 1 ? orvan_WorldToShadow1 : cascade == 2 ? orvan_WorldToShadow2 : orvan_WorldToShadow3;\n"
    "  vec4 s = m * world; vec3 p = s.xyz / s.w;\n"
    "#ifdef SOFT_FILTER\n"
    "  float shadow = 0.25 * (Shadowed(p, _ShadowOffsets0.xy) + Shadowed(p, _ShadowOffsets1.xy) +\n"
    "    Shadowed(p, _ShadowOffsets2.xy) + Shadowed(p, _ShadowOffsets3.xy));\n"
    "#else\n"
    "  float shadow = Shadowed(p, vec2(0.0));\n"
    "#endif\n"
    "  o_col = vec4(shadow); }\n"
    "#endif\n";

// The version line has to come first in GLSL, so the defines go between it and the shared body.
// Only the spheres choice is recorded as a keyword; the soft one is fixed by which pass uses the
// entry.
std::vector<uint8_t> Entry(bool soft, bool spheres)
{
    test::ProgramEntryDesc desc;
    desc.gpuProgramType = kScreenShadowGles3ProgramType;
    std::string text = "#version 300 es\n";
    if (soft)
        text += "#define SOFT_FILTER 1\n";
    if (spheres)
    {
        text += "#define SHADOWS_SPLIT_SPHERES 1\n";
        desc.keywords = {"SHADOWS_SPLIT_SPHERES"};
    }
    desc.code = text + kScreenShadowText;
    // Each channel is bound to the attribute of the same number and marked in the source map: 1 +
    // 16 + 32 = 49 for channels 0, 4 and 5.
    for (int channel : kChannels)
    {
        desc.sourceMap |= 1u << channel;
        desc.channelBindings.emplace_back(channel, channel);
    }
    desc.blocks = {test::ProgramEntryBlock{}};
    return test::WriteProgramDataEntry(desc);
}

// Drawn over the whole screen target: no depth test or write, no blending.
SerializedPass ScreenPass(uint32_t firstEntry)
{
    SerializedPass pass;
    pass.state = test::MakeSpriteRenderState();
    pass.state.rtBlend[0].destBlend.val = 0.0f;
    pass.state.rtBlend[0].destBlendAlpha.val = 0.0f;
    pass.state.zTest.val = 8.0f;
    // Bits 1 and 2, matching the two program slots filled below.
    pass.programMask = 0x6;
    // Sub-program k = 0 has no keyword and k = 1 has the split spheres one. Both slots get the
    // same blob index, since one entry's text holds both stages.
    for (uint32_t k = 0; k < 2; ++k)
    {
        SerializedSubProgram program;
        program.blobIndex = firstEntry + k;
        program.gpuProgramType = kScreenShadowGles3ProgramType;
        if (k == 1)
            program.keywords.Enable(GetShaderKeywordIndex("SHADOWS_SPLIT_SPHERES"));
        pass.programs[1].subPrograms.push_back(program);
        pass.programs[2].subPrograms.push_back(program);
    }
    return pass;
}
}

std::vector<uint8_t> SampleScreenShadowShaderBytes()
{
    // The index is 2 * soft + spheres: pass 0 uses entries 0 and 1, pass 1 uses 2 and 3.
    const std::vector<std::vector<uint8_t>> entries = {Entry(false, false), Entry(false, true), Entry(true, false), Entry(true, true)};
    // The GLES 2 platform gets as many entries as GLES 3, all empty, so the blob indices cover the
    // same range on both.
    const std::vector<std::vector<uint8_t>> none(entries.size());
    ShaderPackedPlatforms packed = test::PackShaderPlatforms({{kScreenShadowGles3Platform, entries}, {kScreenShadowGles2Platform, none}});
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    parsed.subShaders.resize(1);
    dynamic_array<SerializedPass>& passes = parsed.subShaders[0].passes;
    passes.resize_initialized(2);
    passes[0] = ScreenPass(0);
    passes[1] = ScreenPass(2);
    // Set after the assignment above, which replaces the whole pass, tags included.
    passes[1].state.tags.tags[GetShaderTagID("ShadowmapFilter")] = GetShaderTagID("PCF_SOFT");
    parsed.name = kSampleScreenShadowShaderName;
    return test::WriteStoredShader(kSampleScreenShadowShaderName, form, packed);
}
}
