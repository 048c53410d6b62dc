/*
 * Holds the GLSL ES 3 source text of the cube shaders and packs each into the bytes of a
 * single-pass shader. The copy and blur fragments share one vertex stage and go through
 * CubeFaceShaderBytes; the shaders drawn on scene objects go through UnlitBasePassShaderBytes.
 * Both helpers start from the sprite render state, change its blend and depth values, and hand
 * over to SingleGles3PassShaderBytes. Both stages travel in one string, told apart by the VERTEX
 * and FRAGMENT guards, so the pieces can be joined by plain concatenation.
 */
#include "Tools/SampleData/SampleCubeShaders.h"

#include <string>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"
#include "Tools/SampleData/SampleSinglePassShader.h"

namespace orvan::sample
{
namespace
{
// The face quads come with an identity view over the unit square; their world matrix is whatever the last draw left.
constexpr const char* kCubeFaceVertex =
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_MatrixVP;\n"
    "in highp vec4 in_POSITION0; in highp vec3 in_TEXCOORD0; out highp vec3 v_dir;\n"
    "void main(){ v_dir = in_TEXCOORD0; gl_Position = orvan_MatrixVP * vec4(in_POSITION0.xyz, 1.0); }\n"
    "#endif\n";

// The direction goes in unnormalised, since a cube lookup depends only on where it points.
// textureLod names the mip itself, so the size of the face being drawn has no say in which level
// is read.
constexpr const char* kCubeCopyFragment =
    "#ifdef FRAGMENT\n"
    "precision highp float;\n"
    "uniform highp samplerCube _MainTex; uniform float _Level;\n"
    "in highp vec3 v_dir; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ o_col = textureLod(_MainTex, v_dir, _Level); }\n"
    "#endif\n";

// One texel of a face of size s spans 2/s of the face at distance 1.
constexpr const char* kCubeBlurFragment =
    "#ifdef FRAGMENT\n"
    "precision highp float;\n"
    "uniform highp samplerCube _MainTex; uniform float _Level; uniform float _Texel; uniform float _Radius;\n"
    "in highp vec3 v_dir; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ vec3 d = normalize(v_dir);\n"
    "  vec3 t = normalize(cross(abs(d.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0), d)); vec3 b = cross(d, t);\n"
    "  float o = 2.0 * _Texel * _Radius;\n"
    "  o_col = (textureLod(_MainTex, d, _Level) + textureLod(_MainTex, d + t * o, _Level) + textureLod(_MainTex, d - t * o, _Level)\n"
    "    + textureLod(_MainTex, d + b * o, _Level) + textureLod(_MainTex, d - b * o, _Level)) * 0.2; }\n"
    "#endif\n";

// The world position and normal of each fragment, for the reflected view ray.
constexpr const char* kReflectingVertex =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "in highp vec4 in_POSITION0; in highp vec3 in_NORMAL0; out highp vec3 v_normal; out highp vec3 v_world;\n"
    "void main(){ v_normal = mat3(orvan_ObjectToWorld) * in_NORMAL0; vec4 world = orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);\n"
    "  v_world = world.xyz; gl_Position = orvan_MatrixVP * world; }\n"
    "#endif\n";

// reflect wants the incoming direction, so the ray runs from the camera to the surface and not
// back. The normal is normalised again because interpolation between vertices shortens it.
constexpr const char* kMirrorFragment =
    "#ifdef FRAGMENT\n"
    "precision highp float;\n"
    "uniform highp samplerCube orvan_SpecCube0; uniform highp vec3 _WorldSpaceCameraPos;\n"
    "in highp vec3 v_normal; in highp vec3 v_world; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ vec3 r = reflect(normalize(v_world - _WorldSpaceCameraPos), normalize(v_normal));\n"
    "  o_col = vec4(textureLod(orvan_SpecCube0, r, 0.0).rgb, 1.0); }\n"
    "#endif\n";

// mix(second, first, w) gives the first cube alone at w = 1 and the second alone at w = 0; at w =
// 0.25 the result is a quarter of the first and three quarters of the second.
constexpr const char* kProbeBlendFragment =
    "#ifdef FRAGMENT\n"
    "precision highp float;\n"
    "uniform highp samplerCube orvan_SpecCube0; uniform highp samplerCube orvan_SpecCube1; uniform highp vec4 orvan_SpecCube0_BoxMin;\n"
    "uniform highp vec3 _WorldSpaceCameraPos;\n"
    "in highp vec3 v_normal; in highp vec3 v_world; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ vec3 r = reflect(normalize(v_world - _WorldSpaceCameraPos), normalize(v_normal));\n"
    "  vec3 first = textureLod(orvan_SpecCube0, r, 0.0).rgb; vec3 second = textureLod(orvan_SpecCube1, r, 0.0).rgb;\n"
    "  o_col = vec4(mix(second, first, orvan_SpecCube0_BoxMin.w), 1.0); }\n"
    "#endif\n";

// The quad's x and y span the face's two axes, x and z.
constexpr const char* kCubeFaceUpProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "in highp vec4 in_POSITION0; out highp vec3 v_dir;\n"
    "void main(){ v_dir = vec3(in_POSITION0.x * 2.0, 1.0, in_POSITION0.y * 2.0);\n"
    "  gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision highp float;\n"
    "uniform highp samplerCube _MainTex;\n"
    "in highp vec3 v_dir; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ o_col = vec4(textureLod(_MainTex, v_dir, 0.0).rgb, 1.0); }\n"
    "#endif\n";

// Both face shaders differ only in their fragment text, so the vertex stage, state and channels
// are settled here.
std::vector<uint8_t> CubeFaceShaderBytes(const char* name, const char* fragment)
{
    // GLSL ES wants the version line ahead of all other code. kCubeFaceVertex has none, so it is
    // put in front here; the texts used by the unlit base passes already begin with theirs.
    const std::string code = std::string("#version 300 es\n") + kCubeFaceVertex + fragment;
    SerializedShaderState state = test::MakeSpriteRenderState();
    // Written as they are: no blending, no depth test.
    state.rtBlend[0].destBlend.val = 0.0f;
    // Alpha blends by a factor of its own, so clearing the colour factor alone would leave it as
    // the sprite state has it.
    state.rtBlend[0].destBlendAlpha.val = 0.0f;
    state.zTest.val = 8.0f;
    // Position and the first texture coordinate.
    return SingleGles3PassShaderBytes(name, code.c_str(), {0, 4}, {{}}, state, nullptr);
}
}

std::vector<uint8_t> CubeCopyShaderBytes()
{
    return CubeFaceShaderBytes(kCubeCopyShaderName, kCubeCopyFragment);
}

std::vector<uint8_t> CubeBlurShaderBytes()
{
    // The blur steps 2 * _Texel * _Radius along two axes at right angles to the direction. For a
    // face of 64 texels, _Texel 1/64 and _Radius 1 give 0.03125, which is one texel at the middle
    // of the face.
    return CubeFaceShaderBytes(kCubeBlurShaderName, kCubeBlurFragment);
}

namespace
{
// Opaque, unlit base passes with and without the main light's screen-space shadow: the colour ignores both.
std::vector<uint8_t> UnlitBasePassShaderBytes(const char* name, const std::string& code, const std::vector<int32_t>& channels,
    const std::vector<SampleTextureProperty>& textures = {})
{
    // The depth test stays as the sprite state sets it; only the blend factors and the depth write
    // change.
    SerializedShaderState state = test::MakeSpriteRenderState();
    state.rtBlend[0].destBlend.val = 0.0f;
    state.rtBlend[0].destBlendAlpha.val = 0.0f;
    // These are solid surfaces, so they must leave their depth behind for whatever is drawn after
    // them.
    state.zWrite.val = 1.0f;
    // The same code is stored under both keyword sets. None of the texts tests SHADOWS_SCREEN, so
    // the second set only makes sure that a variant exists when that keyword is on.
    return SingleGles3PassShaderBytes(name, code.c_str(), channels, {{}, {"SHADOWS_SCREEN"}}, state, "FORWARDBASE", textures);
}
}

std::vector<uint8_t> SampleMirrorShaderBytes()
{
    // Channels 0 and 1 feed in_POSITION0 and in_NORMAL0 of kReflectingVertex; a new vertex input
    // there needs its channel added to this list.
    return UnlitBasePassShaderBytes(kSampleMirrorShaderName, std::string(kReflectingVertex) + kMirrorFragment, {0, 1});
}

std::vector<uint8_t> SampleProbeBlendShaderBytes()
{
    return UnlitBasePassShaderBytes(kSampleProbeBlendShaderName, std::string(kReflectingVertex) + kProbeBlendFragment, {0, 1});
}

std::vector<uint8_t> SampleCubeFaceUpShaderBytes()
{
    // Position is the one input, as the direction is worked out from it: the quad's centre gives
    // (0, 1, 0) and its corner (0.5, 0.5) gives (1, 1, 1), the corner of the +y face. _MainTex is
    // listed as a cube property, while the two reflecting shaders list no textures.
    return UnlitBasePassShaderBytes(kSampleCubeFaceUpShaderName, kCubeFaceUpProgram, {0}, {SampleTextureProperty("_MainTex", kTexDimCUBE)});
}
}
