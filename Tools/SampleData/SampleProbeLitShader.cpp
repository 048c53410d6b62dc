/*
 * Wraps one GLSL program as a single opaque forward base pass that needs only vertex positions.
 */
#include "Tools/SampleData/SampleProbeLitShader.h"

#include <string>

#include "Tests/Support/Shaders/ShaderBlobBuilder.h"
#include "Tools/SampleData/SampleSinglePassShader.h"

namespace orvan::sample
{
namespace
{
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
}

std::vector<uint8_t> SampleProbeLitShaderBytes()
{
    // Destination factors of 0 replace the old colour instead of blending with it, which is what
    // keeps the shown probe colour exact.
    SerializedShaderState state = test::MakeSpriteRenderState();
    state.rtBlend[0].destBlend.val = 0.0f;
    state.rtBlend[0].destBlendAlpha.val = 0.0f;
    state.zWrite.val = 1.0f;
    // The base pass with and without the main light's screen-space shadow: the colour ignores both.
    return SingleGles3PassShaderBytes(kSampleProbeLitShaderName, kProbeLitProgram, {0}, {{}, {"SHADOWS_SCREEN"}}, state, "FORWARDBASE");
}
}
