/*
 * Holds the source texts of the sample shaders for GLES 3, GLES 2 and Metal, and hands them out as
 * one set per shader. A GLES text carries both stages, chosen by whether VERTEX or FRAGMENT is
 * defined when it is compiled, while Metal has a separate text for each stage. The vertex stages
 * take the position through orvan_ObjectToWorld and then orvan_MatrixVP with w set to 1. The texts
 * of one shader are meant to be edited together, and some Metal texts are shared between several
 * sets, so a change there reaches each set that lists them.
 */
#include "Tools/SampleData/SampleShaderTexts.h"

namespace orvan::sample
{
namespace
{
// Both stages in one text; the shared part (the version line) goes before the stage blocks.
constexpr const char* kErrorGles3 =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "in highp vec4 in_POSITION0;\n"
    "void main(){ gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float;\n"
    "layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ o_col = vec4(1.0, 0.0, 1.0, 1.0); }\n"
    "#endif\n";

// GLSL ES 1.00 has neither in and out variables nor layout qualifiers, so the GLES 2 texts use
// attribute and varying and write gl_FragColor. The attribute and uniform names stay those of the
// GLES 3 text, so both can be bound by the same names.
constexpr const char* kErrorGles2 =
    "#version 100\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "attribute highp vec4 in_POSITION0;\n"
    "void main(){ gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float;\n"
    "void main(){ gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }\n"
    "#endif\n";

// The uniforms arrive as one block in vertex buffer 0, where the field order is the byte layout:
// orvan_ObjectToWorld at 0 and orvan_MatrixVP at 64. Reordering the fields would make the shader
// read the wrong matrix without any compile error. Only the position is fetched, as attribute 0.
constexpr const char* kErrorMetalVertex =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct VGlobals { float4x4 orvan_ObjectToWorld; float4x4 orvan_MatrixVP; };\n"
    "struct VertexIn { float4 position [[attribute(0)]]; };\n"
    "vertex float4 xlatMtlMain(VertexIn in [[stage_in]], constant VGlobals& g [[buffer(0)]])\n"
    "{ return g.orvan_MatrixVP * (g.orvan_ObjectToWorld * float4(in.position.xyz, 1.0)); }\n";

// Takes no input from the vertex stage, since the colour is constant: opaque magenta, (1, 0, 1,
// 1), as in the GLES texts.
constexpr const char* kErrorMetalFragment =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "fragment half4 xlatMtlMain() { return half4(1.0, 0.0, 1.0, 1.0); }\n";

// Outputs the interpolated vertex colour untouched: no texture, no tint uniform and no
// multiplication by alpha. Whatever the vertices carry is what reaches the blend stage, so a
// colour of (1, 0, 0, 0.5) leaves the shader as exactly that.
constexpr const char* kClearGles3 =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "in highp vec4 in_POSITION0; in lowp vec4 in_COLOR0;\n"
    "out lowp vec4 v_col;\n"
    "void main(){ v_col = in_COLOR0;\n"
    "  gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float;\n"
    "in lowp vec4 v_col; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ o_col = v_col; }\n"
    "#endif\n";

// The GLES 2 form of the same pass-through. A varying has to be declared with the same name and
// type in both stage blocks, or the program does not link.
constexpr const char* kClearGles2 =
    "#version 100\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "attribute highp vec4 in_POSITION0; attribute lowp vec4 in_COLOR0;\n"
    "varying lowp vec4 v_col;\n"
    "void main(){ v_col = in_COLOR0;\n"
    "  gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float;\n"
    "varying lowp vec4 v_col;\n"
    "void main(){ gl_FragColor = v_col; }\n"
    "#endif\n";

// The colour is attribute 1 here, after the position at 0, so the vertex descriptor used with this
// text has to number them that way. The position field marked [[position]] is the clip-space
// output, and the colour is interpolated for the fragment stage.
constexpr const char* kClearMetalVertex =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct VGlobals { float4x4 orvan_ObjectToWorld; float4x4 orvan_MatrixVP; };\n"
    "struct VertexIn { float4 position [[attribute(0)]]; half4 color [[attribute(1)]]; };\n"
    "struct VertexOut { float4 position [[position]]; half4 color; };\n"
    "vertex VertexOut xlatMtlMain(VertexIn in [[stage_in]], constant VGlobals& g [[buffer(0)]])\n"
    "{ VertexOut out; out.color = in.color;\n"
    "  out.position = g.orvan_MatrixVP * (g.orvan_ObjectToWorld * float4(in.position.xyz, 1.0)); return out; }\n";

// VertexOut is declared again because this text is compiled apart from the vertex one. Its fields
// have to keep matching the vertex stage's output, so a field added to one belongs in the other
// too.
constexpr const char* kClearMetalFragment =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct VertexOut { float4 position [[position]]; half4 color; };\n"
    "fragment half4 xlatMtlMain(VertexOut in [[stage_in]]) { return in.color; }\n";

// A fragment whose colour alpha is 0 comes out (0, 0, 0, 0), which the premultiplied blend (One, OneMinusSrcAlpha,
// no depth write) leaves the target unchanged by: it is discarded before the texture read and the blend. The stage
// boards stack faded sprites many deep, and the blending of their invisible layers was most of the frame.
constexpr const char* kSpriteGles3 =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP; uniform lowp vec4 _Color;\n"
    "in highp vec4 in_POSITION0; in lowp vec4 in_COLOR0; in highp vec2 in_TEXCOORD0;\n"
    "out lowp vec4 v_col; out highp vec2 v_uv;\n"
    "void main(){ v_col = in_COLOR0 * _Color; v_uv = in_TEXCOORD0;\n"
    "  gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float; uniform lowp sampler2D _MainTex;\n"
    "in lowp vec4 v_col; in highp vec2 v_uv; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ if (v_col.a == 0.0) discard; vec4 c = texture(_MainTex, v_uv) * v_col; c.rgb *= c.a; o_col = c; }\n"
    "#endif\n";

// The tint _Color is multiplied in per vertex, so the alpha tested in the fragment stage already
// includes it: a tint of alpha 0 discards the whole sprite. Colour is multiplied by alpha last,
// once the texel and the tint are both in. A texel (1, 0.5, 0, 0.5) under a white tint comes out
// as (0.5, 0.25, 0, 0.5).
constexpr const char* kSpriteGles2 =
    "#version 100\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP; uniform lowp vec4 _Color;\n"
    "attribute highp vec4 in_POSITION0; attribute lowp vec4 in_COLOR0; attribute highp vec2 in_TEXCOORD0;\n"
    "varying lowp vec4 v_col; varying highp vec2 v_uv;\n"
    "void main(){ v_col = in_COLOR0 * _Color; v_uv = in_TEXCOORD0;\n"
    "  gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float; uniform lowp sampler2D _MainTex;\n"
    "varying lowp vec4 v_col; varying highp vec2 v_uv;\n"
    "void main(){ if (v_col.a == 0.0) discard; vec4 c = texture2D(_MainTex, v_uv) * v_col; c.rgb *= c.a; gl_FragColor = c; }\n"
    "#endif\n";

// _Color follows the two matrices in the uniform block, at byte 128, which makes the block 144
// bytes. It is kept as float4 there and narrowed to half4 only for the multiplication, so the
// buffer side has to write four full floats.
constexpr const char* kSpriteMetalVertex =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct VGlobals { float4x4 orvan_ObjectToWorld; float4x4 orvan_MatrixVP; float4 _Color; };\n"
    "struct VertexIn { float4 position [[attribute(0)]]; half4 color [[attribute(1)]]; float2 uv [[attribute(2)]]; };\n"
    "struct VertexOut { float4 position [[position]]; half4 color; float2 uv; };\n"
    "vertex VertexOut xlatMtlMain(VertexIn in [[stage_in]], constant VGlobals& g [[buffer(0)]])\n"
    "{ VertexOut out; out.color = in.color * half4(g._Color); out.uv = in.uv;\n"
    "  out.position = g.orvan_MatrixVP * (g.orvan_ObjectToWorld * float4(in.position.xyz, 1.0)); return out; }\n";

// Also the fragment stage of the one-colour quad set, so VertexOut here has to suit both vertex
// texts. discard_fragment() drops the fragment's output but is not a return statement, so the
// function still goes on to compute and return a value. Texture 0 and sampler 0 are separate
// bindings and both have to be set.
constexpr const char* kSpriteMetalFragment =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct VertexOut { float4 position [[position]]; half4 color; float2 uv; };\n"
    "fragment half4 xlatMtlMain(VertexOut in [[stage_in]], texture2d<half> _MainTex [[texture(0)]], sampler sampler_MainTex [[sampler(0)]])\n"
    "{ if (in.color.a == 0.0h) discard_fragment(); half4 c = _MainTex.sample(sampler_MainTex, in.uv) * in.color; c.rgb *= c.a; return c; }\n";

// The same sprite shader for a stage whose every draw through it is a quad with one colour at its four vertices
// (sprites, billboard particles): a vertex of colour alpha 0 goes outside the clip volume, so a wholly transparent
// quad is dropped before it is rasterised, where every fragment of it would have been discarded. Geometry whose alpha
// fades along it (lines, trails) needs the shader above: moving one vertex would bend its triangles. The position is
// worked out as above and only then replaced, so a drawn quad lands on the same pixels.
constexpr const char* kOneColourQuadSpriteGles3 =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP; uniform lowp vec4 _Color;\n"
    "in highp vec4 in_POSITION0; in lowp vec4 in_COLOR0; in highp vec2 in_TEXCOORD0;\n"
    "out lowp vec4 v_col; out highp vec2 v_uv;\n"
    "void main(){ v_col = in_COLOR0 * _Color; v_uv = in_TEXCOORD0;\n"
    "  gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));\n"
    "  if (v_col.a == 0.0) gl_Position = vec4(2.0, 2.0, 2.0, 1.0); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float; uniform lowp sampler2D _MainTex;\n"
    "in lowp vec4 v_col; in highp vec2 v_uv; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ if (v_col.a == 0.0) discard; vec4 c = texture(_MainTex, v_uv) * v_col; c.rgb *= c.a; o_col = c; }\n"
    "#endif\n";

// The same replacement for GLES 2. The position (2, 2, 2, 1) has x greater than w, which is
// outside the clip volume, and with all four vertices moved to that one point the quad's triangles
// have no area either. The discard in the fragment stage stays, so a fragment of alpha 0 is still
// dropped if the vertices do not agree.
constexpr const char* kOneColourQuadSpriteGles2 =
    "#version 100\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP; uniform lowp vec4 _Color;\n"
    "attribute highp vec4 in_POSITION0; attribute lowp vec4 in_COLOR0; attribute highp vec2 in_TEXCOORD0;\n"
    "varying lowp vec4 v_col; varying highp vec2 v_uv;\n"
    "void main(){ v_col = in_COLOR0 * _Color; v_uv = in_TEXCOORD0;\n"
    "  gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));\n"
    "  if (v_col.a == 0.0) gl_Position = vec4(2.0, 2.0, 2.0, 1.0); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float; uniform lowp sampler2D _MainTex;\n"
    "varying lowp vec4 v_col; varying highp vec2 v_uv;\n"
    "void main(){ if (v_col.a == 0.0) discard; vec4 c = texture2D(_MainTex, v_uv) * v_col; c.rgb *= c.a; gl_FragColor = c; }\n"
    "#endif\n";

// The test reads out.color, after the tint, so a quad hidden by _Color alone is dropped as well.
// Metal's clip depth runs from 0 to w rather than from -w to w, and (2, 2, 2, 1) lies outside in
// either convention. VertexOut stays the same as in kSpriteMetalVertex because the two share a
// fragment text.
constexpr const char* kOneColourQuadSpriteMetalVertex =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct VGlobals { float4x4 orvan_ObjectToWorld; float4x4 orvan_MatrixVP; float4 _Color; };\n"
    "struct VertexIn { float4 position [[attribute(0)]]; half4 color [[attribute(1)]]; float2 uv [[attribute(2)]]; };\n"
    "struct VertexOut { float4 position [[position]]; half4 color; float2 uv; };\n"
    "vertex VertexOut xlatMtlMain(VertexIn in [[stage_in]], constant VGlobals& g [[buffer(0)]])\n"
    "{ VertexOut out; out.color = in.color * half4(g._Color); out.uv = in.uv;\n"
    "  out.position = g.orvan_MatrixVP * (g.orvan_ObjectToWorld * float4(in.position.xyz, 1.0));\n"
    "  if (out.color.a == 0.0h) out.position = float4(2.0, 2.0, 2.0, 1.0); return out; }\n";

// The mask shader writes no colour: it only keeps the fragments whose texel alpha reaches "_Cutoff",
// so the stencil operation bound around it counts the sprite's shape.
constexpr const char* kSpriteMaskGles3 =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "in highp vec4 in_POSITION0; in highp vec2 in_TEXCOORD0; out highp vec2 v_uv;\n"
    "void main(){ v_uv = in_TEXCOORD0; gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float; uniform lowp sampler2D _MainTex; uniform mediump float _Cutoff;\n"
    "in highp vec2 v_uv; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ vec4 c = texture(_MainTex, v_uv); if (c.a < _Cutoff) discard; o_col = c; }\n"
    "#endif\n";

// The comparison is strict, so a texel whose alpha equals _Cutoff is kept: with a cutoff of 0.5,
// alpha 0.5 passes and 0.4 is discarded. A cutoff of 0 keeps the whole quad, transparent texels
// included. The text still outputs the texel, so keeping it out of the colour target rests with
// the render state.
constexpr const char* kSpriteMaskGles2 =
    "#version 100\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "attribute highp vec4 in_POSITION0; attribute highp vec2 in_TEXCOORD0; varying highp vec2 v_uv;\n"
    "void main(){ v_uv = in_TEXCOORD0; gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float; uniform lowp sampler2D _MainTex; uniform mediump float _Cutoff;\n"
    "varying highp vec2 v_uv;\n"
    "void main(){ vec4 c = texture2D(_MainTex, v_uv); if (c.a < _Cutoff) discard; gl_FragColor = c; }\n"
    "#endif\n";

// There is no vertex colour, so the texture coordinate is attribute 1, not 2 as in the sprite
// text. A vertex descriptor made for the coloured sprite layout would feed it the wrong data.
constexpr const char* kSpriteMaskMetalVertex =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct VGlobals { float4x4 orvan_ObjectToWorld; float4x4 orvan_MatrixVP; };\n"
    "struct VertexIn { float4 position [[attribute(0)]]; float2 uv [[attribute(1)]]; };\n"
    "struct VertexOut { float4 position [[position]]; float2 uv; };\n"
    "vertex VertexOut xlatMtlMain(VertexIn in [[stage_in]], constant VGlobals& g [[buffer(0)]])\n"
    "{ VertexOut out; out.uv = in.uv; out.position = g.orvan_MatrixVP * (g.orvan_ObjectToWorld * float4(in.position.xyz, 1.0)); return out; }\n";

// FGlobals sits in the fragment stage's buffer 0, which is a different slot from the vertex
// stage's buffer 0: both have to be bound. The half alpha is widened to float so that the
// comparison is made in the precision of _Cutoff.
constexpr const char* kSpriteMaskMetalFragment =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct FGlobals { float _Cutoff; };\n"
    "struct VertexOut { float4 position [[position]]; float2 uv; };\n"
    "fragment half4 xlatMtlMain(VertexOut in [[stage_in]], constant FGlobals& g [[buffer(0)]], texture2d<half> _MainTex [[texture(0)]], sampler sampler_MainTex [[sampler(0)]])\n"
    "{ half4 c = _MainTex.sample(sampler_MainTex, in.uv); if (float(c.a) < g._Cutoff) discard_fragment(); return c; }\n";

// Copies the texel as it is, alpha included: no tint, no discard and no multiplication by alpha. A
// source that is already premultiplied therefore stays so, and one with straight alpha stays
// straight.
constexpr const char* kBlitCopyGles3 =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "in highp vec4 in_POSITION0; in highp vec2 in_TEXCOORD0; out highp vec2 v_uv;\n"
    "void main(){ v_uv = in_TEXCOORD0; gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float; uniform lowp sampler2D _MainTex;\n"
    "in highp vec2 v_uv; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ o_col = texture(_MainTex, v_uv); }\n"
    "#endif\n";

// Differs from the GLES 3 text only in syntax: texture2D in place of texture, and the built-in
// gl_FragColor in place of a declared output.
constexpr const char* kBlitCopyGles2 =
    "#version 100\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "attribute highp vec4 in_POSITION0; attribute highp vec2 in_TEXCOORD0; varying highp vec2 v_uv;\n"
    "void main(){ v_uv = in_TEXCOORD0; gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float; uniform lowp sampler2D _MainTex; varying highp vec2 v_uv;\n"
    "void main(){ gl_FragColor = texture2D(_MainTex, v_uv); }\n"
    "#endif\n";

// The same layout as the mask's vertex text: position at attribute 0, texture coordinate at
// attribute 1, and two matrices in buffer 0. The texture coordinate is passed on without a flip or
// an offset.
constexpr const char* kBlitCopyMetalVertex =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct VGlobals { float4x4 orvan_ObjectToWorld; float4x4 orvan_MatrixVP; };\n"
    "struct VertexIn { float4 position [[attribute(0)]]; float2 uv [[attribute(1)]]; };\n"
    "struct VertexOut { float4 position [[position]]; float2 uv; };\n"
    "vertex VertexOut xlatMtlMain(VertexIn in [[stage_in]], constant VGlobals& g [[buffer(0)]])\n"
    "{ VertexOut out; out.uv = in.uv; out.position = g.orvan_MatrixVP * (g.orvan_ObjectToWorld * float4(in.position.xyz, 1.0)); return out; }\n";

// Returns the sample directly; any filtering or wrapping at the edges comes from the sampler bound
// at index 0.
constexpr const char* kBlitCopyMetalFragment =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct VertexOut { float4 position [[position]]; float2 uv; };\n"
    "fragment half4 xlatMtlMain(VertexOut in [[stage_in]], texture2d<half> _MainTex [[texture(0)]], sampler sampler_MainTex [[sampler(0)]])\n"
    "{ return _MainTex.sample(sampler_MainTex, in.uv); }\n";


// The UI shader: texture (plus the sample add for alpha-only textures) times the vertex colour,
// straight alpha, cut to the clip rectangle in canvas space when the draw clips. The second
// texture's red channel is the alpha of textures that keep it apart.
#define ORVAN_SAMPLE_UI_GLES3(ALPHA)                                                                              \
    "#version 300 es\n"                                                                                          \
    "#ifdef VERTEX\n"                                                                                            \
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"                              \
    "in highp vec4 in_POSITION0; in lowp vec4 in_COLOR0; in highp vec2 in_TEXCOORD0;\n"                         \
    "out lowp vec4 v_col; out highp vec2 v_uv; out highp vec2 v_canvas;\n"                                      \
    "void main(){ v_col = in_COLOR0; v_uv = in_TEXCOORD0; v_canvas = in_POSITION0.xy;\n"                        \
    "  gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"                 \
    "#endif\n"                                                                                                   \
    "#ifdef FRAGMENT\n"                                                                                          \
    "precision mediump float; uniform lowp sampler2D _MainTex; uniform lowp sampler2D _AlphaTex;\n"             \
    "uniform mediump vec4 _TextureSampleAdd; uniform highp vec4 _ClipRect; uniform mediump float _UseClipRect;\n" \
    "in lowp vec4 v_col; in highp vec2 v_uv; in highp vec2 v_canvas; layout(location = 0) out mediump vec4 o_col;\n" \
    "void main(){ vec4 c = (texture(_MainTex, v_uv) + _TextureSampleAdd) * v_col;\n"                            \
    ALPHA                                                                                                        \
    "  if (_UseClipRect > 0.5) { vec2 inside = step(_ClipRect.xy, v_canvas) * step(v_canvas, _ClipRect.zw);\n"   \
    "    c.a *= inside.x * inside.y; }\n"                                                                        \
    "  o_col = c; }\n"                                                                                           \
    "#endif\n"

// ALPHA has to be a string literal, since it is joined to its neighbours by literal concatenation.
// It lands after the colour is computed and before the clip, so a replaced alpha is still clipped.
// Both step calls count the edge as inside: with a clip rectangle of (0, 0, 100, 50), a point at
// (100, 20) keeps its alpha and one at (101, 20) gets alpha 0. Clipped fragments are not
// discarded; their colour stays and only their alpha goes to 0.
#define ORVAN_SAMPLE_UI_GLES2(ALPHA)                                                                              \
    "#version 100\n"                                                                                             \
    "#ifdef VERTEX\n"                                                                                            \
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"                              \
    "attribute highp vec4 in_POSITION0; attribute lowp vec4 in_COLOR0; attribute highp vec2 in_TEXCOORD0;\n"    \
    "varying lowp vec4 v_col; varying highp vec2 v_uv; varying highp vec2 v_canvas;\n"                          \
    "void main(){ v_col = in_COLOR0; v_uv = in_TEXCOORD0; v_canvas = in_POSITION0.xy;\n"                        \
    "  gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"                 \
    "#endif\n"                                                                                                   \
    "#ifdef FRAGMENT\n"                                                                                          \
    "precision mediump float; uniform lowp sampler2D _MainTex; uniform lowp sampler2D _AlphaTex;\n"             \
    "uniform mediump vec4 _TextureSampleAdd; uniform highp vec4 _ClipRect; uniform mediump float _UseClipRect;\n" \
    "varying lowp vec4 v_col; varying highp vec2 v_uv; varying highp vec2 v_canvas;\n"                          \
    "void main(){ vec4 c = (texture2D(_MainTex, v_uv) + _TextureSampleAdd) * v_col;\n"                          \
    ALPHA                                                                                                        \
    "  if (_UseClipRect > 0.5) { vec2 inside = step(_ClipRect.xy, v_canvas) * step(v_canvas, _ClipRect.zw);\n"   \
    "    c.a *= inside.x * inside.y; }\n"                                                                        \
    "  gl_FragColor = c; }\n"                                                                                    \
    "#endif\n"

// Expanded while the macros are still defined; they are undefined just below. _TextureSampleAdd is
// added before the tint: an alpha-only texture that samples as (0, 0, 0, a) with an add of (1, 1,
// 1, 0) becomes white with alpha a, and then takes the vertex colour.
constexpr const char* kUiGles3 = ORVAN_SAMPLE_UI_GLES3("");
constexpr const char* kUiGles2 = ORVAN_SAMPLE_UI_GLES2("");
// Replaces the alpha worked out from _MainTex and leaves the colour channels as they were. The
// sample add and the vertex alpha are applied again because the assignment throws away the earlier
// product: a red value of 0.5, an add of 0 and a vertex alpha of 0.5 give 0.25.
constexpr const char* kUiEtc1Gles3 = ORVAN_SAMPLE_UI_GLES3("  c.a = (texture(_AlphaTex, v_uv).r + _TextureSampleAdd.a) * v_col.a;\n");
// Written out separately because the inserted line has to use the sampling function of its own
// language version: texture2D here, texture above.
constexpr const char* kUiEtc1Gles2 = ORVAN_SAMPLE_UI_GLES2("  c.a = (texture2D(_AlphaTex, v_uv).r + _TextureSampleAdd.a) * v_col.a;\n");
#undef ORVAN_SAMPLE_UI_GLES3
#undef ORVAN_SAMPLE_UI_GLES2

// Metal: the texture times the vertex colour (its entries bind only the matrices and one texture).
constexpr const char* kUiMetalVertex =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct VGlobals { float4x4 orvan_ObjectToWorld; float4x4 orvan_MatrixVP; };\n"
    "struct VertexIn { float4 position [[attribute(0)]]; half4 color [[attribute(1)]]; float2 uv [[attribute(2)]]; };\n"
    "struct VertexOut { float4 position [[position]]; half4 color; float2 uv; };\n"
    "vertex VertexOut xlatMtlMain(VertexIn in [[stage_in]], constant VGlobals& g [[buffer(0)]])\n"
    "{ VertexOut out; out.color = in.color; out.uv = in.uv;\n"
    "  out.position = g.orvan_MatrixVP * (g.orvan_ObjectToWorld * float4(in.position.xyz, 1.0)); return out; }\n";

// The colour is not multiplied by alpha, unlike the sprite and font texts, so this needs a blend
// that applies source alpha itself. With a premultiplied blend, half-transparent UI would come out
// too bright.
constexpr const char* kUiMetalFragment =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct VertexOut { float4 position [[position]]; half4 color; float2 uv; };\n"
    "fragment half4 xlatMtlMain(VertexOut in [[stage_in]], texture2d<half> _MainTex [[texture(0)]], sampler sampler_MainTex [[sampler(0)]])\n"
    "{ return _MainTex.sample(sampler_MainTex, in.uv) * in.color; }\n";

// Text: the glyph texture's coverage (alpha) times the vertex colour, premultiplied.
constexpr const char* kFontGles3 =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "in highp vec4 in_POSITION0; in lowp vec4 in_COLOR0; in highp vec2 in_TEXCOORD0;\n"
    "out lowp vec4 v_col; out highp vec2 v_uv;\n"
    "void main(){ v_col = in_COLOR0; v_uv = in_TEXCOORD0;\n"
    "  gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float; uniform lowp sampler2D _MainTex;\n"
    "in lowp vec4 v_col; in highp vec2 v_uv; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ vec4 c = v_col; c.a *= texture(_MainTex, v_uv).a; c.rgb *= c.a; o_col = c; }\n"
    "#endif\n";

// Only the alpha of the glyph texture is read; its colour channels play no part. The coverage goes
// into the alpha first and the colour is multiplied afterwards, so a red vertex colour (1, 0, 0,
// 1) at coverage 0.5 gives (0.5, 0, 0, 0.5). In the other order the colour would miss the coverage
// and glyph edges would be too bright.
constexpr const char* kFontGles2 =
    "#version 100\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "attribute highp vec4 in_POSITION0; attribute lowp vec4 in_COLOR0; attribute highp vec2 in_TEXCOORD0;\n"
    "varying lowp vec4 v_col; varying highp vec2 v_uv;\n"
    "void main(){ v_col = in_COLOR0; v_uv = in_TEXCOORD0;\n"
    "  gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float; uniform lowp sampler2D _MainTex;\n"
    "varying lowp vec4 v_col; varying highp vec2 v_uv;\n"
    "void main(){ vec4 c = v_col; c.a *= texture2D(_MainTex, v_uv).a; c.rgb *= c.a; gl_FragColor = c; }\n"
    "#endif\n";

// Besides the font set, the GUI sets at the end use this as their Metal vertex stage. Its
// VertexOut therefore has to agree with both kFontMetalFragment and kGuiTextureMetalFragment, and
// a change to its attributes or uniforms affects all of those sets.
constexpr const char* kFontMetalVertex =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct VGlobals { float4x4 orvan_ObjectToWorld; float4x4 orvan_MatrixVP; };\n"
    "struct VertexIn { float4 position [[attribute(0)]]; half4 color [[attribute(1)]]; float2 uv [[attribute(2)]]; };\n"
    "struct VertexOut { float4 position [[position]]; half4 color; float2 uv; };\n"
    "vertex VertexOut xlatMtlMain(VertexIn in [[stage_in]], constant VGlobals& g [[buffer(0)]])\n"
    "{ VertexOut out; out.color = in.color; out.uv = in.uv;\n"
    "  out.position = g.orvan_MatrixVP * (g.orvan_ObjectToWorld * float4(in.position.xyz, 1.0)); return out; }\n";

// The same steps as in the GLES texts, in half precision: coverage into alpha, then alpha into
// colour. The GUI text set uses this fragment too.
constexpr const char* kFontMetalFragment =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct VertexOut { float4 position [[position]]; half4 color; float2 uv; };\n"
    "fragment half4 xlatMtlMain(VertexOut in [[stage_in]], texture2d<half> _MainTex [[texture(0)]], sampler sampler_MainTex [[sampler(0)]])\n"
    "{ half4 c = in.color; c.a *= _MainTex.sample(sampler_MainTex, in.uv).a; c.rgb *= c.a; return c; }\n";

// Has to equal the function name written in the Metal texts above and below, as it is the name
// given for looking the function up. One name serves both stages because each is compiled from its
// own text.
constexpr const char* kMetalEntry = "xlatMtlMain";

// The GUI shaders: GUI-space positions (view times world) through the clip-texture matrix give the clip texture's
// coordinates, whose alpha fades everything outside the clip rect. Textures are tinted by the vertex colour; text
// takes its coverage from the glyph texture's alpha. Output is premultiplied.
#define GUI_GLES3_VERTEX \
    "#version 300 es\n" \
    "#ifdef VERTEX\n" \
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixV; uniform highp mat4 orvan_MatrixVP;\n" \
    "uniform highp mat4 orvan_GUIClipTextureMatrix;\n" \
    "in highp vec4 in_POSITION0; in lowp vec4 in_COLOR0; in highp vec2 in_TEXCOORD0;\n" \
    "out lowp vec4 v_col; out highp vec2 v_uv; out highp vec2 v_clip;\n" \
    "void main(){ v_col = in_COLOR0; v_uv = in_TEXCOORD0; highp vec4 world = orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);\n" \
    "  v_clip = (orvan_GUIClipTextureMatrix * (orvan_MatrixV * world)).xy; gl_Position = orvan_MatrixVP * world; }\n" \
    "#endif\n" \
    "#ifdef FRAGMENT\n" \
    "precision mediump float; uniform lowp sampler2D _MainTex; uniform lowp sampler2D _GUIClipTexture;\n" \
    "in lowp vec4 v_col; in highp vec2 v_uv; in highp vec2 v_clip; layout(location = 0) out mediump vec4 o_col;\n"
// Despite the name this goes past the vertex stage: it opens the FRAGMENT block and declares its
// inputs, but leaves out main and the closing #endif. Whoever uses it has to append both. The clip
// coordinate is taken from the view-space position, while gl_Position uses the combined matrix, so
// orvan_MatrixV has to be set along with orvan_MatrixVP.
#define GUI_GLES2_VERTEX \
    "#version 100\n" \
    "#ifdef VERTEX\n" \
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixV; uniform highp mat4 orvan_MatrixVP;\n" \
    "uniform highp mat4 orvan_GUIClipTextureMatrix;\n" \
    "attribute highp vec4 in_POSITION0; attribute lowp vec4 in_COLOR0; attribute highp vec2 in_TEXCOORD0;\n" \
    "varying lowp vec4 v_col; varying highp vec2 v_uv; varying highp vec2 v_clip;\n" \
    "void main(){ v_col = in_COLOR0; v_uv = in_TEXCOORD0; highp vec4 world = orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);\n" \
    "  v_clip = (orvan_GUIClipTextureMatrix * (orvan_MatrixV * world)).xy; gl_Position = orvan_MatrixVP * world; }\n" \
    "#endif\n" \
    "#ifdef FRAGMENT\n" \
    "precision mediump float; uniform lowp sampler2D _MainTex; uniform lowp sampler2D _GUIClipTexture;\n" \
    "varying lowp vec4 v_col; varying highp vec2 v_uv; varying highp vec2 v_clip;\n"

// The clip alpha is multiplied in before the colour is, so it fades all four channels alike: an
// opaque white texel under a clip alpha of 0.25 comes out as 0.25 throughout. Doing it after the
// last step would leave the colour at full strength outside the clip rectangle.
constexpr const char* kGuiTextureClipGles3 = GUI_GLES3_VERTEX
    "void main(){ vec4 c = texture(_MainTex, v_uv) * v_col; c.a *= texture(_GUIClipTexture, v_clip).a; c.rgb *= c.a; o_col = c; }\n"
    "#endif\n";
// The same arithmetic with texture2D and gl_FragColor, appended to the GLES 2 opening.
constexpr const char* kGuiTextureClipGles2 = GUI_GLES2_VERTEX
    "void main(){ vec4 c = texture2D(_MainTex, v_uv) * v_col; c.a *= texture2D(_GUIClipTexture, v_clip).a; c.rgb *= c.a; gl_FragColor = c; }\n"
    "#endif\n";
// The splash's quads: their vertex colour is half the colour meant.
constexpr const char* kGuiTextureGles3 = GUI_GLES3_VERTEX
    "void main(){ vec4 c = texture(_MainTex, v_uv) * v_col * 2.0; c.rgb *= c.a; o_col = c; }\n"
    "#endif\n";
// The doubling covers alpha as well as colour and comes before the multiplication by alpha: a
// vertex colour of 0.5 in all channels over a white texel becomes opaque white. Vertex values
// above 0.5 would go past 1 before that multiplication. The clip texture is declared by the shared
// opening but not sampled here.
constexpr const char* kGuiTextureGles2 = GUI_GLES2_VERTEX
    "void main(){ vec4 c = texture2D(_MainTex, v_uv) * v_col * 2.0; c.rgb *= c.a; gl_FragColor = c; }\n"
    "#endif\n";
// Three factors make the alpha: vertex alpha, glyph coverage and clip alpha. An opaque vertex
// colour at coverage 0.5 and clip alpha 0.5 gives 0.25, which then scales the colour. The vertex
// colour is used as it stands, without the doubling of the text above.
constexpr const char* kGuiTextClipGles3 = GUI_GLES3_VERTEX
    "void main(){ vec4 c = v_col; c.a *= texture(_MainTex, v_uv).a * texture(_GUIClipTexture, v_clip).a; c.rgb *= c.a; o_col = c; }\n"
    "#endif\n";
// The glyph texture and the clip texture are two samplers read at different coordinates, v_uv and
// v_clip, so both have to be bound even for text that lies wholly inside the clip rectangle.
constexpr const char* kGuiTextClipGles2 = GUI_GLES2_VERTEX
    "void main(){ vec4 c = v_col; c.a *= texture2D(_MainTex, v_uv).a * texture2D(_GUIClipTexture, v_clip).a; c.rgb *= c.a; gl_FragColor = c; }\n"
    "#endif\n";
#undef GUI_GLES3_VERTEX
#undef GUI_GLES2_VERTEX

// The Metal layer records draws only: its GUI programs tint the texture and leave clipping out.
constexpr const char* kGuiTextureMetalFragment =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct VertexOut { float4 position [[position]]; half4 color; float2 uv; };\n"
    "fragment half4 xlatMtlMain(VertexOut in [[stage_in]], texture2d<half> _MainTex [[texture(0)]], sampler sampler_MainTex [[sampler(0)]])\n"
    "{ half4 c = _MainTex.sample(sampler_MainTex, in.uv) * in.color; c.rgb *= c.a; return c; }\n";
}

// Like the accessors after it, builds its set on the first call and returns the same object from
// then on. The reference stays valid until static objects are destroyed at exit, so callers can
// keep it.
const SampleShaderTexts& ErrorShaderTexts()
{
    // The initialiser goes by position: GLES 3, GLES 2, the Metal vertex text and its entry name,
    // then the Metal fragment text and its entry name. All six values are plain strings, so
    // swapping two of them would still compile and would show up only when the shader is built or
    // drawn.
    static const SampleShaderTexts texts{kErrorGles3, kErrorGles2, kErrorMetalVertex, kMetalEntry, kErrorMetalFragment, kMetalEntry};
    return texts;
}

// For geometry coloured by its vertices alone; the draws need a position and a colour, but no
// texture.
const SampleShaderTexts& ClearShaderTexts()
{
    static const SampleShaderTexts texts{kClearGles3, kClearGles2, kClearMetalVertex, kMetalEntry, kClearMetalFragment, kMetalEntry};
    return texts;
}

// The only set here whose fragment stages read _Cutoff, so a material using it has to supply that
// value together with _MainTex.
const SampleShaderTexts& SpriteMaskShaderTexts()
{
    static const SampleShaderTexts texts{kSpriteMaskGles3, kSpriteMaskGles2, kSpriteMaskMetalVertex, kMetalEntry, kSpriteMaskMetalFragment, kMetalEntry};
    return texts;
}

// The general sprite set, suitable also for geometry whose alpha varies from vertex to vertex,
// because transparent parts are dropped per fragment and no vertex is moved.
const SampleShaderTexts& SpriteShaderTexts()
{
    static const SampleShaderTexts texts{kSpriteGles3, kSpriteGles2, kSpriteMetalVertex, kMetalEntry, kSpriteMetalFragment, kMetalEntry};
    return texts;
}

// Fits only draws whose quads have one colour at all four vertices. If just one vertex had alpha
// 0, it alone would jump to (2, 2, 2, 1) and stretch the visible part of the quad across the
// screen.
const SampleShaderTexts& OneColourQuadSpriteShaderTexts()
{
    // Metal needs only its own vertex text; the fragment stage is the sprite's, because the
    // difference lies wholly in where the vertices go.
    static const SampleShaderTexts texts{kOneColourQuadSpriteGles3, kOneColourQuadSpriteGles2, kOneColourQuadSpriteMetalVertex, kMetalEntry,
        kSpriteMetalFragment, kMetalEntry};
    return texts;
}

// Needs position and texture coordinate only. The quad still goes through both matrices, so they
// have to be set to place it over the target.
const SampleShaderTexts& BlitCopyShaderTexts()
{
    static const SampleShaderTexts texts{kBlitCopyGles3, kBlitCopyGles2, kBlitCopyMetalVertex, kMetalEntry, kBlitCopyMetalFragment, kMetalEntry};
    return texts;
}

// Outputs straight alpha on all three APIs. The clip rectangle and the sample add take effect only
// in the GLES texts, as the Metal pair has no uniforms for them.
const SampleShaderTexts& UiShaderTexts()
{
    static const SampleShaderTexts texts{kUiGles3, kUiGles2, kUiMetalVertex, kMetalEntry, kUiMetalFragment, kMetalEntry};
    return texts;
}

// Differs from UiShaderTexts in the GLES texts alone. The Metal pair is the same as there and
// takes its alpha from _MainTex, not from a second texture.
const SampleShaderTexts& UiEtc1ShaderTexts()
{
    static const SampleShaderTexts texts{kUiEtc1Gles3, kUiEtc1Gles2, kUiMetalVertex, kMetalEntry, kUiMetalFragment, kMetalEntry};
    return texts;
}

// Premultiplied output, unlike the UI sets, so the two cannot share a blend state.
const SampleShaderTexts& FontShaderTexts()
{
    static const SampleShaderTexts texts{kFontGles3, kFontGles2, kFontMetalVertex, kMetalEntry, kFontMetalFragment, kMetalEntry};
    return texts;
}

// The Metal side pairs the font's vertex text with the GUI texture fragment. That works because
// both declare VertexOut with the same position, colour and texture coordinate.
const SampleShaderTexts& GuiTextureClipShaderTexts()
{
    static const SampleShaderTexts texts{kGuiTextureClipGles3, kGuiTextureClipGles2, kFontMetalVertex, kMetalEntry, kGuiTextureMetalFragment, kMetalEntry};
    return texts;
}

// The GLES texts here ignore the clip texture, so quads drawn with this set are not faded at a
// clip rectangle.
const SampleShaderTexts& GuiTextureShaderTexts()
{
    static const SampleShaderTexts texts{kGuiTextureGles3, kGuiTextureGles2, kFontMetalVertex, kMetalEntry, kGuiTextureMetalFragment, kMetalEntry};
    return texts;
}

// The Metal pair is exactly that of FontShaderTexts, so on Metal this set draws text the same way
// as the font set; only the GLES texts add the clip alpha.
const SampleShaderTexts& GuiTextClipShaderTexts()
{
    static const SampleShaderTexts texts{kGuiTextClipGles3, kGuiTextClipGles2, kFontMetalVertex, kMetalEntry, kFontMetalFragment, kMetalEntry};
    return texts;
}
}
