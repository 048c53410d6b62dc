/*
 * Builds two single-pass shaders, each from its own GLSL text and an adjusted sprite render state,
 * and hands them to Gles3PassesShaderBytes. Both list a variant with and one without
 * SHADOWS_SCREEN, though neither text tests the keyword, so the two variants draw alike.
 */
#include "Tools/SampleData/SampleProjectorShaders.h"

#include "Tests/Support/Shaders/ShaderBlobBuilder.h"
#include "Tools/SampleData/SampleSinglePassShader.h"

namespace orvan::sample
{
namespace
{
// The projector matrix is applied to the object-space position, so it has to contain the object's
// own transform. The division by w is done per fragment to stay correct in perspective. The test
// on w drops points behind the projector: xy (-1, -1) with w -2 would otherwise land at (0.5,
// 0.5), inside the square. White outside leaves the receiver unchanged when multiplied.
constexpr const char* kCookieProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP; uniform highp mat4 orvan_Projector;\n"
    "in highp vec4 in_POSITION0; out highp vec4 v_uv;\n"
    "void main(){ v_uv = orvan_Projector * vec4(in_POSITION0.xyz, 1.0);\n"
    "  gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision highp float;\n"
    "uniform lowp sampler2D _ShadowTex;\n"
    "in highp vec4 v_uv; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ vec2 uv = v_uv.xy / v_uv.w;\n"
    "  bool inside = v_uv.w > 0.0 && all(greaterThanEqual(uv, vec2(0.0))) && all(lessThanEqual(uv, vec2(1.0)));\n"
    "  o_col = inside ? texture(_ShadowTex, uv) : vec4(1.0); }\n"
    "#endif\n";

constexpr const char* kUnlitProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "in highp vec4 in_POSITION0;\n"
    "void main(){ gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision highp float;\n"
    "uniform mediump vec4 _Color; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ o_col = _Color; }\n"
    "#endif\n";

constexpr float kCookieBlendZero = 0.0f;
constexpr float kCookieBlendDstColor = 2.0f;
constexpr float kCookieLessEqual = 4.0f;
}

std::vector<uint8_t> SampleProjectorCookieShaderBytes()
{
    // Multiplies the receiver's colour, drawn again over it: depth tested, pulled a little forward, never written.
    SerializedShaderState state = test::MakeSpriteRenderState();
    // The result is cookie times receiver: 0.5 over 0.8 gives 0.4.
    state.rtBlend[0].srcBlend.val = kCookieBlendDstColor;
    state.rtBlend[0].destBlend.val = kCookieBlendZero;
    // The alpha factors are the other way round, 0 and 1, so the target keeps its alpha.
    state.rtBlend[0].srcBlendAlpha.val = kCookieBlendZero;
    state.rtBlend[0].destBlendAlpha.val = 1.0f;
    // The receiver's surface is drawn again at its own depth, so equal depths must pass; the
    // offset below covers rounding differences.
    state.zTest.val = kCookieLessEqual;
    state.zWrite.val = 0.0f;
    state.offsetFactor.val = -1.0f;
    state.offsetUnits.val = -1.0f;
    return Gles3PassesShaderBytes(kSampleProjectorCookieShaderName, {SampleGles3Pass{kCookieProgram, {0}, {{}, {"SHADOWS_SCREEN"}}, state, nullptr}}, {}, {"_ShadowTex"});
}

std::vector<uint8_t> SampleUnlitIgnoresProjectorsShaderBytes()
{
    SerializedShaderState state = test::MakeSpriteRenderState();
    state.rtBlend[0].destBlend.val = kCookieBlendZero;
    state.rtBlend[0].destBlendAlpha.val = kCookieBlendZero;
    state.zWrite.val = 1.0f;
    return Gles3PassesShaderBytes(kSampleUnlitIgnoresProjectorsShaderName, {SampleGles3Pass{kUnlitProgram, {0}, {{}, {"SHADOWS_SCREEN"}}, state, "FORWARDBASE"}},
        {"_Color"}, {}, true);
}
}
