/*
 * Builds two shaders that add coloured, textured geometry to the image, one for halos and one for
 * flares. They share the vertex stage and the blend state, and differ in the fragment stage and
 * the depth test. Each program is one text holding both stages, with VERTEX or FRAGMENT selecting
 * the part, so the vertex text with its version line must come first.
 */
#include "Tools/SampleData/SampleHaloShader.h"

#include <string>

#include "Tests/Support/Shaders/ShaderBlobBuilder.h"
#include "Tools/SampleData/SampleSinglePassShader.h"

namespace orvan::sample
{
namespace
{
// Both programs pass the vertices' colour and first texture coordinate on.
constexpr const char* kColouredVertex =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "in highp vec4 in_POSITION0; in lowp vec4 in_COLOR0; in highp vec2 in_TEXCOORD0; out lowp vec4 v_color; out highp vec2 v_uv;\n"
    "void main(){ v_color = in_COLOR0; v_uv = in_TEXCOORD0;\n"
    "  gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n";

// The texture's alpha alone scales the colour: a red of 0.8 where the falloff is 0.5 adds 0.4. The
// vertex alpha is not used.
constexpr const char* kHaloFragment =
    "#ifdef FRAGMENT\n"
    "precision highp float;\n"
    "uniform lowp sampler2D _HaloFalloff;\n"
    "in lowp vec4 v_color; in highp vec2 v_uv; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ o_col = vec4(v_color.rgb * texture(_HaloFalloff, v_uv).a, 0.0); }\n"
    "#endif\n";

// Here the texture's own colour tints the vertex colour channel by channel, and its alpha is
// ignored.
constexpr const char* kFlareFragment =
    "#ifdef FRAGMENT\n"
    "precision highp float;\n"
    "uniform lowp sampler2D _FlareTexture;\n"
    "in lowp vec4 v_color; in highp vec2 v_uv; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ o_col = vec4(v_color.rgb * texture(_FlareTexture, v_uv).rgb, 0.0); }\n"
    "#endif\n";

// Added to the image and never written to depth; position, colour and the first texture coordinate.
SerializedShaderState AddedState()
{
    // Only the blend factors change; everything else stays as in the sprite state. Colour is
    // source plus target, so 0.25 over 0.5 gives 0.75, while the target's alpha is kept.
    SerializedShaderState state = test::MakeSpriteRenderState();
    state.rtBlend[0].srcBlend.val = 1.0f;
    state.rtBlend[0].destBlend.val = 1.0f;
    state.rtBlend[0].srcBlendAlpha.val = 0.0f;
    state.rtBlend[0].destBlendAlpha.val = 1.0f;
    return state;
}
}

std::vector<uint8_t> SampleHaloShaderBytes()
{
    // Depth tested.
    const std::string code = std::string(kColouredVertex) + kHaloFragment;
    // The channel list follows the vertex stage's inputs: position, colour, first texture
    // coordinate.
    return SingleGles3PassShaderBytes(kSampleHaloShaderName, code.c_str(), {0, 3, 4}, {{}}, AddedState(), nullptr);
}

std::vector<uint8_t> SampleFlareShaderBytes()
{
    // Over everything.
    SerializedShaderState state = AddedState();
    // AddedState returns by value, so this change does not reach the halo shader.
    state.zTest.val = 8.0f;
    // The pass takes a bare pointer to this text, so the string must live until the bytes are
    // built.
    const std::string code = std::string(kColouredVertex) + kFlareFragment;
    // The texture name must be spelled as the sampler in kFlareFragment.
    return Gles3PassesShaderBytes(kSampleFlareShaderName, {SampleGles3Pass{code.c_str(), {0, 3, 4}, {{}}, state, nullptr}}, {}, {"_FlareTexture"});
}
}
