/*
 * Turns a table of effect rows into serialized shader assets, one per row. A row supplies its
 * material properties and two GLSL fragments, one that moves the texture coordinate and one that
 * changes the colour; EffectShaderText sets them into a common program for GLES 3 and GLES 2, and
 * EffectShaderBytes packs both with a shared Metal program, the property defaults and the render
 * state. AddEffectShaders stores the results at consecutive local IDs, and MapEffectShaders later
 * finds them by the same arithmetic, so the two calls must be given the same first ID.
 */
#include "Tools/SampleData/EffectShaders.h"

#include <cstdio>

#include "Game/Effects/SpriteEffectNames.h"
#include "Game/Effects/SpriteEffectOverrideNames.h"
#include "Game/Effects/SpriteEffectPushNames.h"
#include "Game/Effects/SpriteEffectReleaseNames.h"
#include "Game/Effects/SpriteEffectSamplingNames.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleShaders.h"

namespace orvan::sample
{
namespace
{
namespace N = Game::Effects::Names;
namespace P = Game::Effects::PushNames;
namespace O = Game::Effects::OverrideNames;
namespace S = Game::Effects::SamplingNames;
namespace R = Game::Effects::ReleaseNames;
using enum EffectPropertyKind;

// A program type is written twice, into the packed entry by EffectGlslEntry and into the variant
// that points at it by EffectVariant. Using one constant for both keeps the two records in
// agreement.
constexpr int32_t kEffectGles3ProgramType = 4;
constexpr int32_t kEffectGles2ProgramType = 5;
// Platform numbers label the groups of packed programs in EffectShaderBytes; they are a separate
// numbering from the program types, so 5 means one thing here and another there.
constexpr uint32_t kEffectGles3Platform = 9;
constexpr uint32_t kEffectGles2Platform = 5;
constexpr uint32_t kEffectMetalPlatform = 14;
constexpr int32_t kEffectMetalVertexProgramType = 23;
constexpr int32_t kEffectMetalFragmentProgramType = 24;
// The Metal layer records draws without showing them: every effect's Metal form is the plain sprite draw, there so
// a Metal device finds a program of its own platform.
constexpr const char* kEffectMetalVertex =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct VGlobals { float4x4 orvan_ObjectToWorld; float4x4 orvan_MatrixVP; };\n"
    "struct VertexIn { float4 position [[attribute(0)]]; half4 color [[attribute(1)]]; float2 uv [[attribute(2)]]; };\n"
    "struct VertexOut { float4 position [[position]]; half4 color; float2 uv; };\n"
    "vertex VertexOut xlatMtlMain(VertexIn in [[stage_in]], constant VGlobals& g [[buffer(0)]])\n"
    "{ VertexOut out; out.color = in.color; out.uv = in.uv;\n"
    "  out.position = g.orvan_MatrixVP * (g.orvan_ObjectToWorld * float4(in.position.xyz, 1.0)); return out; }\n";
// Only the sprite, its vertex colour and the final multiplication by alpha appear here: neither
// the fade nor a row's steps reach this program. Its function name, like the vertex one, has to
// equal the "xlatMtlMain" passed along with the source in EffectShaderBytes.
constexpr const char* kEffectMetalFragment =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct VertexOut { float4 position [[position]]; half4 color; float2 uv; };\n"
    "fragment half4 xlatMtlMain(VertexOut in [[stage_in]], texture2d<half> _MainTex [[texture(0)]], sampler s [[sampler(0)]])\n"
    "{ half4 c = _MainTex.sample(s, in.uv) * in.color; c.rgb *= c.a; return c; }\n";
// Vertex channels: 0 position, 3 colour, 4 first UV set.
constexpr uint32_t kEffectChannels[] = {0, 3, 4};
// These three values go into the type field of a serialized property. EffectShaderBytes picks one
// from the row's property kind, and NextProperty gives the texture type a default texture besides.
constexpr int32_t kEffectColourPropertyType = 0;
constexpr int32_t kEffectFloatPropertyType = 2;
constexpr int32_t kEffectTexturePropertyType = 4;
// The sprite's own texture is declared separately by EffectShaderBytes and EffectShaderText, so a
// row must not list it: the GLSL would then declare the same uniform twice.
constexpr const char* kSpriteTextureName = "_MainTex";

// Property lists, in write order, that several rows share.
const std::vector<EffectShaderProperty> kCornerColours = {
    {N::kFade, kFloat}, {N::kColour1, kColour}, {N::kColour2, kColour}, {N::kColour3, kColour}, {N::kColour4, kColour}};
// The shared lists are copied into kEffectShaderRows while the program's globals are constructed.
// Globals of one source file are constructed in the order they are defined, so a new list has to
// stand above the table or its row would copy a vector that does not exist yet.
const std::vector<EffectShaderProperty> kFadeAndFloatA = {{N::kFade, kFloat}, {N::kFloatA, kFloat}};
const std::vector<EffectShaderProperty> kFadeAndColour = {{N::kFade, kFloat}, {N::kSharedColour, kColour}};
// The texture comes before the fade here, unlike in the lists without one. The list order carries
// over to the uniforms and to the serialized properties.
const std::vector<EffectShaderProperty> kLoadedTextureFour = {{N::kEffectTexture, kTexture}, {N::kFade, kFloat},
    {N::kFx18Value1, kFloat}, {N::kFx18Value2, kFloat}, {N::kFx18Value3, kFloat}, {N::kFx18Value4, kFloat}};

// Blends four colours across the sprite: colour 1 sits at uv (0, 0), colour 2 at (1, 0), colour 3
// at (0, 1) and colour 4 at (1, 1). In the centre each of them counts for a quarter.
constexpr const char* kCornerStep =
    "c.rgb *= mix(mix(_FxColor1.rgb, _FxColor2.rgb, uv.x), mix(_FxColor3.rgb, _FxColor4.rgb, uv.x), uv.y);";
// Snaps the coordinate to the centre of its cell. With 4 cells, uv 0.3 becomes (floor(1.2) + 0.5)
// / 4 = 0.375. The max keeps the divisor at 1 or more, so a material still holding 0 samples the
// middle of the sprite instead of dividing by zero.
constexpr const char* kPixelateStep = "uv = (floor(uv * max(_FxFloatA, 1.0)) + 0.5) / max(_FxFloatA, 1.0);";
// The three weights add up to 1, so white and greys keep their brightness while colours lose their
// hue. The clamp stops the mix from running past full grey or below none.
constexpr const char* kGreyStep = "c.rgb = mix(c.rgb, vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114))), clamp(_FxFloatA, 0.0, 1.0));";
constexpr const char* kTintStep = "c.rgb *= _FxColor.rgb;";
// This scales alpha along with the colour. The common ending multiplies the colour by the final
// alpha, so the fourth value darkens the colour as well as thinning the sprite.
constexpr const char* kChannelStep = "c *= vec4(_Fx09Value1, _Fx09Value2, _Fx09Value3, _Fx09Value4);";
// The whole right side is one factor for the sprite colour, so value 4 lifts that factor and is
// not added to the result. With value 2 at 0 the texture drops out and the factor is value 3 plus
// value 4. A value 1 of 16 lays the texture across the sprite once; values below 1 count as 1.
constexpr const char* kOverlayStep =
    "c.rgb *= mix(vec3(1.0), FX_TEX(_FxTex, uv * max(_Fx18Value1, 1.0) / 16.0).rgb, clamp(_Fx18Value2, 0.0, 1.0)) * _Fx18Value3 "
    "+ _Fx18Value4;";

// The wobble of the curve effects: the curve values bend the sprite along a wave that the shader time moves.
// The second family's primary parameter is its own string, the third family's property A another.
const std::vector<EffectShaderProperty> kCurveWobble = {
    {N::kFade, kFloat}, {N::kFloatA, kFloat}, {P::kEffect098PropertyA, kFloat}, {P::kEffectPropertyB, kFloat}};
// Same as the list above except that the strength is property A in place of float A. A list and
// its step must be changed together, because the step can only read uniforms that the list
// declares.
const std::vector<EffectShaderProperty> kCurveWobblePush = {
    {N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}, {P::kEffect098PropertyA, kFloat}, {P::kEffectPropertyB, kFloat}};
const std::vector<EffectShaderProperty> kFourCurveWobble = {{N::kFade, kFloat}, {N::kFloatA, kFloat},
    {P::kEffect098PropertyA, kFloat}, {P::kEffect099PropertyA, kFloat}, {P::kEffect099PropertyB, kFloat}, {P::kEffect099PropertyC, kFloat},
    {P::kEffectPropertyB, kFloat}};
// The four curve values are separate properties here as well; only the strength differs from the
// list before it, which is why the step also comes in two forms.
const std::vector<EffectShaderProperty> kFourCurveWobblePush = {{N::kFade, kFloat}, {P::kEffectPropertyA, kFloat},
    {P::kEffect098PropertyA, kFloat}, {P::kEffect099PropertyA, kFloat}, {P::kEffect099PropertyB, kFloat}, {P::kEffect099PropertyC, kFloat},
    {P::kEffectPropertyB, kFloat}};
// No shader time is involved in this one: the third property carries the phase, so the wave moves
// only when that value is written.
const std::vector<EffectShaderProperty> kTimerWave = {{N::kFade, kFloat}, {N::kFloatA, kFloat}, {P::kEffectPropertyL, kFloat}};
// The texture from the resources over the sprite: at the default settings the sprite times the texture.
const std::vector<EffectShaderProperty> kResourceTextureFour = {{N::kEffectTexture, kTexture}, {N::kFade, kFloat},
    {P::kEffectPropertyC, kFloat}, {P::kEffectPropertyD, kFloat}, {P::kEffectPropertyE, kFloat}, {P::kEffectPropertyF, kFloat}};

// The factor 6.28 is close to two pi, so one full wave spans the sprite. With a curve value of 0
// and float A at 1 the bend reaches 0.04 of the sprite's height. Property B scales the speed, and
// 0 stops the wave. Rows using this step must set their last field, since the text reads _Time.
constexpr const char* kCurveWobbleStep =
    "uv.y += sin(uv.x * 6.28 + _Time.y * 3.0 * _FxPropertyB) * (0.04 + _FxCurveA) * _FxFloatA;";
constexpr const char* kCurveWobblePushStep =
    "uv.y += sin(uv.x * 6.28 + _Time.y * 3.0 * _FxPropertyB) * (0.04 + _FxCurveA) * _FxPropertyA;";
// The swizzle crosses the axes: x is moved by a wave along y and y by a wave along x. Curve values
// A and B add up to the horizontal strength, C and D to the vertical one, so a pair that cancels
// out leaves its axis straight.
constexpr const char* kFourCurveWobbleStep =
    "uv += vec2(_FxCurveA + _FxCurveB, _FxCurveC + _FxCurveD) * sin(uv.yx * 6.28 + _Time.y * 3.0 * _FxPropertyB) * _FxFloatA;";
constexpr const char* kFourCurveWobblePushStep =
    "uv += vec2(_FxCurveA + _FxCurveB, _FxCurveC + _FxCurveD) * sin(uv.yx * 6.28 + _Time.y * 3.0 * _FxPropertyB) * _FxPropertyA;";
// The bend peaks at 0.1 of the width when float A is 1. The phase is the timer times 3, so a timer
// step of about 2.09 brings the wave back to where it was.
constexpr const char* kTimerWaveStep = "uv.x += sin(uv.y * 6.28 + _FxPropertyL * 3.0) * 0.1 * _FxFloatA;";
// Approximates a hue turn by blending towards the colour with its channels rotated. An angle of 0
// or 360 leaves the fraction at 0 and the hue alone, while 180 gives an even mix of both. The two
// values after it simply scale brightness.
constexpr const char* kHueTurnStep = "c.rgb = mix(c.rgb, c.gbr, fract(_FxFloatD / 360.0)) * _Fx11Value2 * _Fx11Value3;";
// Here the grey is the starting point and the sprite's colour the end, the reverse of kGreyStep:
// float A at 0 is grey and 1 is unchanged. Without a clamp, a value above 1 pushes the colour
// further from grey. Property B then scales the brightness.
constexpr const char* kSaturationStep =
    "c.rgb = mix(vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114))), c.rgb, _FxFloatA) * _FxPropertyB;";
// The tint, shown once the timer has started and at most at full primary strength: exactly the tint by default.
constexpr const char* kTimedTintStep = "c.rgb *= _FxColor.rgb * min(_FxFloatA, 1.0) * step(0.0, _FxPropertyL);";
// The step function already returns 1 at exactly 0, so a timer of 0 shows the tint and only a
// negative one turns the sprite black. A strength of 1.6 is cut to 1, one of 0.5 halves the tinted
// colour.
constexpr const char* kTimedTintPushStep = "c.rgb *= _FxColor.rgb * min(_FxPropertyA, 1.0) * step(0.0, _FxPropertyL);";
// Property C sets the tiling: 64 spans the texture once over the sprite, 16 stretches a quarter of
// it over the sprite. Property D mixes from white to the texture, E scales the result and F is
// added to it, all before the sprite colour is multiplied. With D at 0, E at 1 and F at 0 the
// sprite stays as it was.
constexpr const char* kResourceTextureStep =
    "c.rgb *= mix(vec3(1.0), FX_TEX(_FxTex, uv * _FxPropertyC / 64.0).rgb, _FxPropertyD) * _FxPropertyE + _FxPropertyF;";
// Grain from the seed, stronger while the object moves.
// Two waves along the axes whose phases the effect advances: still while its phases are.
const std::vector<EffectShaderProperty> kPhaseWave = {{N::kFade, kFloat}, {P::kEffectPropertyG, kFloat}, {P::kEffectPropertyH, kFloat},
    {P::kEffectPropertyM, kFloat}, {P::kEffectPropertyN, kFloat}, {P::kEffectPropertyO, kFloat}, {P::kEffectPropertyP, kFloat}};
// Properties G and H set how tight the two waves are, M and N how far they reach and O and P where
// they stand. The text does not read the shader time, so rows using it leave the last field false.
// With M at 0.05 the horizontal shift is at most 0.05 * 2 = 0.1 of the sprite.
constexpr const char* kPhaseWaveStep =
    "uv += vec2(sin(uv.y * _FxPropertyG * 0.6 + _FxPropertyO) * _FxPropertyM, sin(uv.x * _FxPropertyH * 0.6 + _FxPropertyP) * _FxPropertyN) * 2.0;";
// The same waves, their strength following the wobbling value.
const std::vector<EffectShaderProperty> kWobblePhaseWave = {{N::kFade, kFloat}, {P::kEffectPropertyV, kFloat}, {P::kEffectPropertyG, kFloat},
    {P::kEffectPropertyH, kFloat}, {P::kEffectPropertyM, kFloat}, {P::kEffectPropertyN, kFloat}, {P::kEffectPropertyO, kFloat},
    {P::kEffectPropertyP, kFloat}};
// Property V multiplies both shifts, so at 0 the sprite is straight whatever the phases do. The
// scales on G and H differ from those of kPhaseWaveStep, so equal settings give wider waves here.
constexpr const char* kWobblePhaseWaveStep =
    "uv += vec2(sin(uv.y * _FxPropertyG * 0.1 + _FxPropertyO) * _FxPropertyM, sin(uv.x * _FxPropertyH * 0.2 + _FxPropertyP) * _FxPropertyN)\n"
    "    * _FxPropertyV * 8.0;";
// Alpha as it is (the effect pushes alpha itself); the texture from the resources times the sprite.
const std::vector<EffectShaderProperty> kStraightAlphaTexture = {{N::kEffectTexture, kTexture}, {N::kFade, kFloat}, {P::kEffectPropertyB, kFloat},
    {P::kEffectPropertyQ, kFloat}};
// Only the colour is changed at this point. The alpha of the two rows that use this step is
// multiplied by the fade itself in EffectShaderText, where most effects multiply by one minus the
// fade.
constexpr const char* kStraightAlphaTextureStep = "c.rgb *= FX_TEX(_FxTex, uv * _FxPropertyQ / 64.0).rgb * _FxPropertyB;";
// All four settings after the fade are multiplied together in the step below, so a single one at 0
// turns the sprite black.
const std::vector<EffectShaderProperty> kScaleABIJ = {{N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}, {P::kEffectPropertyB, kFloat},
    {P::kEffectPropertyI, kFloat}, {P::kEffectPropertyJ, kFloat}};
constexpr const char* kScaleABIJStep = "c.rgb *= _FxPropertyA * _FxPropertyB * min(_FxPropertyI, 1.0) * (_FxPropertyJ / 3.0);";
// The floor splits the sprite into 8 by 8 cells, and the sine hash gives each cell one brightness
// that changes with the seed. With T at 1 or more, B at 1 and float A at 0 the factor lies from
// 0.55 to just under 1; a T of 0 removes the grain and leaves a flat 0.55. Float A at 1 raises
// either by 0.1.
constexpr const char* kSeededGrainStep =
    "c.rgb *= 0.55 + 0.45 * fract(sin(dot(floor(uv * 8.0), vec2(12.9898, 78.233)) + _FxRandomSeed) * 43758.5453)\n"
    "    * min(_FxPropertyT, 1.0) * _FxPropertyB + 0.1 * _FxFloatA;";

// The assigned texture times the sprite, moved by the two offsets.
constexpr const char* kScrolledTextureStep = "c.rgb *= FX_TEX(_FxTex, uv + vec2(_FxPropertyG, _FxPropertyH)).rgb;";
// The sprite bent along the phase.
const std::vector<EffectShaderProperty> kPhaseBend = {{N::kFade, kFloat}, {P::kEffectPropertyY, kFloat}, {P::kEffectPropertyK, kFloat},
    {P::kEffectPropertyL, kFloat}};
// The divisors turn the settings into ratios: Y at 6 and K at 2.5 give the plain reach of 0.12,
// and Y at 3 halves it. Either one at 0 leaves the sprite straight.
constexpr const char* kPhaseBendStep =
    "uv.y += sin(uv.x * 6.28 + _FxPropertyL * 3.0) * 0.12 * (_FxPropertyY / 6.0) * (_FxPropertyK / 2.5);";

// The releases, curves with six keys, timers and channels. The timers bend the sprite; the curves wave it by the
// curve value; the two-timer and scroll effects move their texture by the two values; the single settings scale
// the colour so that their defaults show the sprite as it is or halved.
const std::vector<EffectShaderProperty> kTimerBendTint = {{N::kFade, kFloat}, {N::kSharedColour, kColour}, {N::kFloatC, kFloat},
    {P::kEffectPropertyL, kFloat}};
// Reads property K where the list above has float C; everything else is the same, and
// kTimerBendPushStep is the step that goes with it.
const std::vector<EffectShaderProperty> kTimerBendTintPush = {{N::kFade, kFloat}, {N::kSharedColour, kColour}, {P::kEffectPropertyK, kFloat},
    {P::kEffectPropertyL, kFloat}};
// A float C of 2.5 bends the sprite by up to 0.1 of its width and 5 by up to 0.2. The rows that
// use this also pass kTintStep, so the shared colour is applied after the bent sample is taken.
constexpr const char* kTimerBendStep = "uv.x += sin(uv.y * 6.28 + _FxPropertyL * 3.0) * 0.1 * (_FxFloatC / 2.5);";
constexpr const char* kTimerBendPushStep = "uv.x += sin(uv.y * 6.28 + _FxPropertyL * 3.0) * 0.1 * (_FxPropertyK / 2.5);";
// The properties feed two steps: float A, property E and parameter 18 bend the coordinate, while
// the texture and properties D and F act on the colour. Both steps therefore have to accompany
// this list for each property to have an effect.
const std::vector<EffectShaderProperty> kSixKeyCurve = {{N::kEffectTexture, kTexture}, {N::kFade, kFloat}, {N::kFloatA, kFloat},
    {P::kEffectPropertyD, kFloat}, {P::kEffectPropertyE, kFloat}, {P::kEffectPropertyF, kFloat}, {O::kParameter18Property, kFloat}};
const std::vector<EffectShaderProperty> kSixKeyCurvePush = {{N::kEffectTexture, kTexture}, {N::kFade, kFloat}, {P::kEffectPropertyA, kFloat},
    {P::kEffectPropertyD, kFloat}, {P::kEffectPropertyE, kFloat}, {P::kEffectPropertyF, kFloat}, {O::kParameter18Property, kFloat}};
// The wave has no phase and stands still; only its height follows the properties. Parameter 18
// counts relative to 0.05, so with float A and property E at 1 that value gives a reach of 0.1.
constexpr const char* kSixKeyCurveStep = "uv.y += sin(uv.x * 6.28) * 0.1 * _FxFloatA * _FxPropertyE * (_FxParameter18 / 0.05);";
constexpr const char* kSixKeyCurvePushStep = "uv.y += sin(uv.x * 6.28) * 0.1 * _FxPropertyA * _FxPropertyE * (_FxParameter18 / 0.05);";
// By now the coordinate has been bent by the other step, so the texture bends along with the
// sprite. Property F is added to the factor: with D at 0 and F at 0.5 the sprite colour is
// multiplied by 1.5.
constexpr const char* kSixKeyCurveColourStep = "c.rgb *= mix(vec3(1.0), FX_TEX(_FxTex, uv).rgb, _FxPropertyD) + _FxPropertyF;";
// Properties G and H are the texture offsets; parameter 41 and property Q only scale the
// brightness in the step below.
const std::vector<EffectShaderProperty> kTwoTimerTexture = {{N::kEffectTexture, kTexture}, {N::kFade, kFloat}, {R::kParameter41Property, kFloat},
    {P::kEffectPropertyQ, kFloat}, {P::kEffectPropertyG, kFloat}, {P::kEffectPropertyH, kFloat}};
// Parameter 41 at 0.2 and property Q at 0.3 cancel their divisors and show the sprite times the
// texture. Halving one of them halves the brightness.
constexpr const char* kTwoTimerTextureStep =
    "c.rgb *= FX_TEX(_FxTex, uv + vec2(_FxPropertyG, _FxPropertyH)).rgb * (_FxParameter41 / 0.2) * (_FxPropertyQ / 0.3);";
// Colour B enters only through property W: at 0 the mix stays white, at 1 it is the full colour.
// Property A and property X scale the outcome, so a 0 in either gives black.
const std::vector<EffectShaderProperty> kGlint = {{N::kEffectTexture, kTexture}, {N::kFade, kFloat}, {R::kEffectColorPropertyB, kColour},
    {P::kEffectPropertyA, kFloat}, {P::kEffectPropertyW, kFloat}, {P::kEffectPropertyX, kFloat}};
// The texture's first texel, then the colour mixed in by property W.
constexpr const char* kGlintStep =
    "c.rgb *= FX_TEX(_FxTex, uv / 64.0).rgb * mix(vec3(1.0), _FxColorB.rgb, _FxPropertyW) * _FxPropertyA * _FxPropertyX;";

// Fields in order: effect number, properties, whether the effect writes blend state, coordinate
// step, colour step, and whether a step reads _Time. The position of a row fixes its asset: row i
// lies at the first local ID plus i, so effect 72, after the rows for 1 to 24, lies at the first
// ID plus 24. Inserting a row moves the IDs of the rows behind it. A step that reads _Time under a
// false last field would not compile, as the uniform would be missing.
const std::vector<EffectShaderRow> kEffectShaderRows = {
    {1, kCornerColours, false, "", kCornerStep, false},
    {2, kCornerColours, true, "", kCornerStep, false},
    {3, {{N::kFade, kFloat}, {N::kFloatA, kFloat}, {N::kFx03Value1, kFloat}, {N::kFloatB, kFloat}, {N::kSharedColour, kColour}}, true,
        "", "c.rgb += _FxColor.rgb * _FxFloatA * 0.1 * (1.0 + sin(uv.y * _FxFloatB + _Fx03Value1 + _Time.y));", true},
    {4, {{N::kEffectTexture, kTexture}, {N::kFade, kFloat}, {N::kFloatA, kFloat}, {N::kFx04Value1, kFloat}}, true,
        "uv += (FX_TEX(_FxTex, uv * _FxFloatA).rg - 0.5) * _Fx04Value1;", "", false},
    {5, kFadeAndFloatA, true, kPixelateStep, "", false},
    {6, kFadeAndFloatA, true, "", kGreyStep, false},
    {7, {{N::kFade, kFloat}, {N::kFx07Value1, kFloat}, {N::kFx07Value2, kFloat}}, true,
        "uv.x += sin(uv.y * _Fx07Value1 + _Time.y) * _Fx07Value2;", "", true},
    {8, {{N::kFade, kFloat}, {N::kFloatC, kFloat}, {N::kFx08Value1, kFloat}}, true, "",
        "c.rgb = mix(floor(c.rgb * (2.0 + max(_Fx08Value1, 0.0))) / (2.0 + max(_Fx08Value1, 0.0)), c.rgb, clamp(_FxFloatC, 0.0, 1.0));",
        false},
    {9, {{N::kFade, kFloat}, {N::kFx09Value1, kFloat}, {N::kFx09Value2, kFloat}, {N::kFx09Value3, kFloat}, {N::kFx09Value4, kFloat}},
        true, "", kChannelStep, false},
    {10, kFadeAndColour, true, "", kTintStep, false},
    {11, {{N::kFade, kFloat}, {N::kSharedColour, kColour}, {N::kFx11Value1, kFloat}, {N::kFloatD, kFloat}, {N::kFx11Value2, kFloat},
        {N::kFx11Value3, kFloat}}, true, "",
        "c.rgb = mix(c.rgb, mix(c.rgb, c.gbr, fract(_FxFloatD / 360.0)) * _FxColor.rgb, clamp(_Fx11Value1, 0.0, 1.0)) * _Fx11Value2 "
        "* _Fx11Value3;",
        false},
    {12, {{N::kFade, kFloat}, {N::kFx12Value1, kFloat}, {N::kFx12Value2, kFloat}, {N::kFx12Value3, kFloat}}, true,
        "uv += vec2(_Fx12Value1, _Fx12Value2) * _Fx12Value3 * 0.1;", "", false},
    {13, kFadeAndFloatA, true, kPixelateStep, "", false},
    {14, {{N::kFade, kFloat}, {N::kFloatA, kFloat}, {N::kSharedColour, kColour}, {N::kFx14Value1, kFloat}}, true, "",
        "c.rgb = mix(c.rgb, _FxColor.rgb * c.a, clamp(_FxFloatA * _Fx14Value1, 0.0, 1.0));", false},
    {15, {{N::kFade, kFloat}, {N::kFloatA, kFloat}, {N::kFx14Value1, kFloat}}, true, "",
        "c.rgb *= 1.0 + _FxFloatA * _Fx14Value1 * sin(uv.x * 6.28);", false},
    {16, {{N::kFade, kFloat}, {N::kFx16Value1, kFloat}, {N::kFx16Value2, kFloat}, {N::kFx16Value3, kFloat}, {N::kFx16Value4, kFloat},
        {N::kFx16Value5, kFloat}, {N::kFx16Value6, kFloat}}, true,
        "uv += vec2(sin(uv.y * _Fx16Value1 + _Fx16Value5 + _Time.y * 3.0) * _Fx16Value3,\n"
        "  sin(uv.x * _Fx16Value2 + _Fx16Value6 + _Time.y * 3.0) * _Fx16Value4) * 4.0;",
        "", true},
    {17, kFadeAndColour, true, "", kTintStep, false},
    {18, {{N::kFade, kFloat}, {N::kFx18Value1, kFloat}, {N::kFx18Value2, kFloat}, {N::kFx18Value3, kFloat}, {N::kFx18Value4, kFloat},
        {N::kFx18Value5, kFloat}}, true, "",
        "c.rgb = mix(c.rgb, vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114))), _Fx18Value1) * _Fx18Value4;\n"
        "  c.rgb = clamp((c.rgb - 0.5) * (1.0 + _Fx18Value2) + 0.5 + _Fx18Value5 - _Fx18Value3 * 0.1, 0.0, 1.0) * c.a;",
        false},
    {19, kLoadedTextureFour, true, "", kOverlayStep, false},
    {20, {{N::kEffectTexture, kTexture}, {N::kFade, kFloat}, {N::kFloatB, kFloat}, {N::kFx20Value1, kFloat}}, true, "",
        "c.rgb *= mix(vec3(1.0), FX_TEX(_FxTex, uv).rgb, clamp(_Fx20Value1, 0.0, 1.0)) * _FxFloatB;", false},
    {21, kLoadedTextureFour, true, "", kOverlayStep, false},
    {22, {{N::kFx09Value1, kFloat}, {N::kFx09Value2, kFloat}, {N::kFx09Value3, kFloat}, {N::kFx09Value4, kFloat}, {N::kFade, kFloat},
        {N::kFx22Value5, kFloat}}, true, "", "c *= vec4(_Fx09Value1, _Fx09Value2, _Fx09Value3, _Fx09Value4);\n"
        "  c.rgb = mix(c.rgb, c.rgb * c.rgb, clamp(_Fx22Value5, 0.0, 1.0));", false},
    {23, kFadeAndFloatA, true, "", kGreyStep, false},
    {24, kFadeAndFloatA, true, "", kGreyStep, false},
    // The second and third families write no blend or shadow state; their roles are the first effects' names.
    {72, kFadeAndFloatA, false, kPixelateStep, "", false},
    {73, kFadeAndFloatA, false, kPixelateStep, "", false},
    {74, kFadeAndFloatA, false, kPixelateStep, "", false},
    {75, {{N::kFade, kFloat}, {N::kFloatA, kFloat}, {N::kFx14Value1, kFloat}}, false, "",
        "c.rgb *= 1.0 + _FxFloatA * _Fx14Value1 * sin(uv.x * 6.28);", false},
    {76, kFadeAndFloatA, false, "", kGreyStep, false},
    {77, {{N::kFade, kFloat}, {N::kFx07Value1, kFloat}, {N::kFx07Value2, kFloat}}, false,
        "uv.x += sin(uv.y * _Fx07Value1 + _Time.y) * _Fx07Value2;", "", true},
    {78, {{N::kFade, kFloat}, {N::kFloatC, kFloat}, {N::kFx08Value1, kFloat}}, false, "",
        "c.rgb = mix(floor(c.rgb * (2.0 + max(_Fx08Value1, 0.0))) / (2.0 + max(_Fx08Value1, 0.0)), c.rgb, clamp(_FxFloatC, 0.0, 1.0));",
        false},
    {79, {{N::kFade, kFloat}, {N::kFx09Value1, kFloat}, {N::kFx09Value2, kFloat}, {N::kFx09Value3, kFloat}, {N::kFx09Value4, kFloat}},
        false, "", kChannelStep, false},
    {80, kFadeAndColour, false, "", kTintStep, false},
    {101, {{N::kFade, kFloat}, {N::kFloatD, kFloat}, {N::kFx11Value2, kFloat}, {N::kFx11Value3, kFloat}}, false, "",
        "c.rgb = mix(c.rgb, c.gbr, fract(_FxFloatD / 360.0)) * _Fx11Value2 * _Fx11Value3;", false},
    {102, {{N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}, {P::kEffectPropertyB, kFloat}}, false, "",
        "c.rgb = mix(vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114))), c.rgb, _FxPropertyA) * _FxPropertyB;", false},
    {103, {{N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}}, false, "", "c.rgb *= _FxPropertyA;", false},
    {104, {{N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}, {P::kEffectPropertyL, kFloat}}, false,
        "uv.y += sin(uv.x * 6.28 + _FxPropertyL + _Time.y * 3.0) * 0.12 * _FxPropertyA;", "", true},
    // Curves, timers, colours, resource textures and motion. Most roles of the second family are the third
    // family's strings, so twins share their look.
    {25, kCurveWobble, true, kCurveWobbleStep, "", true},
    {26, kFourCurveWobble, true, kFourCurveWobbleStep, "", true},
    {27, {{N::kFade, kFloat}, {O::kEffectValueProperty, kFloat}}, true, "", "c.rgb *= _FxEffectValue;", false},
    {28, {{N::kFade, kFloat}, {N::kFloatD, kFloat}, {N::kFx11Value2, kFloat}, {N::kFx11Value3, kFloat}}, true, "", kHueTurnStep, false},
    {29, {{N::kFade, kFloat}, {N::kFloatA, kFloat}, {P::kEffectPropertyB, kFloat}}, true, "", kSaturationStep, false},
    {30, kTimerWave, true, kTimerWaveStep, "", false},
    {31, kTimerWave, true, kTimerWaveStep, "", false},
    {32, {{N::kFade, kFloat}, {N::kFloatA, kFloat}, {P::kEffectPropertyL, kFloat}, {N::kSharedColour, kColour}}, true, "", kTimedTintStep,
        false},
    {33, kResourceTextureFour, true, "", kResourceTextureStep, false},
    {34, kFadeAndFloatA, true, "", "c.rgb *= _FxFloatA;", false},
    // Effect 36 draws with effect 35's shader and writes its seed too.
    {35, {{N::kFade, kFloat}, {N::kFloatA, kFloat}, {O::kRandomSeedProperty, kFloat}, {P::kEffectPropertyT, kFloat},
        {P::kEffectPropertyB, kFloat}}, true, "", kSeededGrainStep, false},
    {37, kResourceTextureFour, true, "", kResourceTextureStep, false},
    {38, kResourceTextureFour, true, "", kResourceTextureStep, false},
    {97, {{N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}}, false, "", "c.rgb *= _FxPropertyA;", false},
    {98, kCurveWobblePush, false, kCurveWobblePushStep, "", true},
    {99, kFourCurveWobblePush, false, kFourCurveWobblePushStep, "", true},
    {100, {{N::kFade, kFloat}, {P::kEffect100PropertyA, kFloat}}, false, "", "c.rgb *= _Fx100PropertyA;", false},
    {105, {{N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}, {P::kEffectPropertyL, kFloat}, {N::kSharedColour, kColour}}, false, "",
        kTimedTintPushStep, false},
    {106, kResourceTextureFour, false, "", kResourceTextureStep, false},
    {107, {{N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}}, false, "", "c.rgb *= _FxPropertyA;", false},
    // Effect 109 draws with effect 108's shader and writes its random value too.
    {108, {{N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}, {P::kEffect109PropertyA, kFloat}, {P::kEffectPropertyT, kFloat},
        {P::kEffectPropertyB, kFloat}}, false, "",
        "c.rgb = mix(vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114))), c.rgb, _FxPropertyA) * _FxPropertyB * min(_FxPropertyT, 1.0)\n"
        "    * (1.0 - 0.2 * (1.0 - min(_FxPropertyT, 1.0)) * fract(_FxRandomSeed / 256.0));", false},
    // Phases, wobble, clamp, the second switch form and their textures. Roles the families share are one string,
    // so 86, 87 and 149 bend alike and 89's parameters 14 to 17 are properties C to F.
    {81, {{N::kFade, kFloat}, {N::kSharedColour, kColour}, {O::kParameter2Property, kFloat}, {N::kFloatD, kFloat},
        {N::kFx11Value2, kFloat}, {N::kFx11Value3, kFloat}}, false, "",
        "c.rgb = mix(c.rgb, mix(c.rgb, c.gbr, fract(_FxFloatD / 360.0)) * _FxColor.rgb, clamp(_FxParameter2, 0.0, 1.0)) * _Fx11Value2 "
        "* _Fx11Value3;",
        false},
    {82, {{N::kFade, kFloat}, {O::kParameter6Property, kFloat}, {O::kParameter7Property, kFloat}, {O::kParameter8Property, kFloat}}, false,
        "uv += vec2(_FxParameter6, _FxParameter7) * _FxParameter8 * 0.1;", "", false},
    {83, kFadeAndFloatA, false, kPixelateStep, "", false},
    {84, {{N::kFade, kFloat}, {N::kFloatA, kFloat}, {N::kSharedColour, kColour}, {N::kFx14Value1, kFloat}}, false, "",
        "c.rgb = mix(c.rgb, _FxColor.rgb * c.a, clamp(_FxFloatA * _Fx14Value1, 0.0, 1.0));", false},
    {85, {{N::kFade, kFloat}, {N::kFloatA, kFloat}, {N::kFx14Value1, kFloat}}, false, "",
        "c.rgb *= 1.0 + _FxFloatA * _Fx14Value1 * sin(uv.x * 6.28);", false},
    {86, kPhaseWave, false, kPhaseWaveStep, "", false},
    {87, kPhaseWave, false, kPhaseWaveStep, "", false},
    {88, kFadeAndColour, false, "", kTintStep, false},
    // Parameter 14 scales the colour: outside 0 to 1 it would show.
    {89, {{N::kFade, kFloat}, {P::kEffectPropertyC, kFloat}, {P::kEffectPropertyD, kFloat}, {P::kEffectPropertyE, kFloat},
        {P::kEffectPropertyF, kFloat}, {O::kParameter18Property, kFloat}}, false, "",
        "c.rgb = c.rgb * _FxPropertyC * _FxPropertyF * (1.0 - 2.0 * _FxPropertyD * (1.0 - _FxPropertyE * 2.0)) + _FxParameter18;", false},
    {90, kResourceTextureFour, false, "", kResourceTextureStep, false},
    {91, kResourceTextureFour, false, "", kResourceTextureStep, false},
    {92, kStraightAlphaTexture, false, "", kStraightAlphaTextureStep, false},
    {93, kStraightAlphaTexture, false, "", kStraightAlphaTextureStep, false},
    {94, kResourceTextureFour, false, "", kResourceTextureStep, false},
    {95, {{P::kEffect095PropertyA, kFloat}, {P::kEffect095PropertyB, kFloat}, {P::kEffect095PropertyC, kFloat}, {P::kEffect095PropertyD, kFloat},
        {N::kFade, kFloat}, {P::kEffect095PropertyE, kFloat}}, false, "",
        "c *= vec4(_Fx095PropertyA, _Fx095PropertyB, _Fx095PropertyC, _Fx095PropertyD);\n"
        "  c.rgb = mix(c.rgb, c.rgb * c.rgb, clamp(_Fx095PropertyE, 0.0, 1.0));", false},
    {96, {{N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}}, false, "", "c.rgb *= _FxPropertyA;", false},
    {110, kResourceTextureFour, false, "", kResourceTextureStep, false},
    {111, kResourceTextureFour, false, "", kResourceTextureStep, false},
    {112, kScaleABIJ, false, "", kScaleABIJStep, false},
    {113, {{N::kEffectTexture, kTexture}, {N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}, {P::kEffectPropertyB, kFloat},
        {P::kEffectPropertyI, kFloat}, {P::kEffectPropertyJ, kFloat}, {P::kEffectPropertyU, kFloat}}, false, "",
        "c.rgb *= FX_TEX(_FxTex, uv * _FxPropertyU / 4.0).rgb * (_FxPropertyA / 4.0) * _FxPropertyB * min(_FxPropertyI, 1.0)"
        " * (_FxPropertyJ / 3.0);",
        false},
    {114, {{N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}}, false, "", "c.rgb *= _FxPropertyA;", false},
    {115, kWobblePhaseWave, false, kWobblePhaseWaveStep, "", false},
    {116, kWobblePhaseWave, false, kWobblePhaseWaveStep, "", false},
    {142, {{N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}, {P::kEffectPropertyZ, kFloat}}, false, "", "c.rgb *= _FxPropertyA * _FxPropertyZ;",
        false},
    {143, {{N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}}, false, "", "c.rgb *= _FxPropertyA;", false},
    {144, {{N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}}, false, "", "c.rgb *= _FxPropertyA;", false},
    {145, {{N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}, {P::kEffect145PropertyA, kFloat}, {P::kEffect145PropertyB, kFloat}}, false, "",
        "c.rgb *= _FxPropertyA / 1.6 * (_Fx145PropertyA + _Fx145PropertyB);", false},
    {146, kScaleABIJ, false, "", kScaleABIJStep, false},
    {147, kScaleABIJ, false, "", kScaleABIJStep, false},
    {148, {{N::kEffectTexture, kTexture}, {N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}, {P::kEffectPropertyB, kFloat},
        {P::kEffectPropertyI, kFloat}, {P::kEffect148PropertyA, kFloat}, {P::kEffectPropertyJ, kFloat}, {P::kEffect148ColorPropertyA, kColour}},
        false, "",
        "c.rgb *= FX_TEX(_FxTex, uv * _FxPropertyJ / 64.0).rgb * _FxPropertyA * _FxPropertyB\n"
        "    * mix(vec3(1.0), _Fx148Color.rgb, clamp(_Fx148PropertyA, 0.0, 1.0)) * (1.0 - 0.5 * clamp(_FxPropertyI + 0.65, 0.0, 1.0));",
        false},
    {149, kPhaseWave, false, kPhaseWaveStep, "", false},
    {150, {{N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}, {P::kEffectPropertyZ, kFloat}}, false, "", "c.rgb *= _FxPropertyA * _FxPropertyZ;",
        false},
    // The freezing effects, the value timers and the effects of the late lookups. Parameters 10 to 13 and the phases
    // are the third family's G, H, M, N, O and P; parameters 14 to 17 its C to F; the speed its B.
    {39, {{N::kFade, kFloat}, {N::kFloatA, kFloat}, {P::kEffectPropertyB, kFloat}, {O::kParameter19Property, kFloat},
        {O::kParameter20Property, kFloat}}, true, "", "c.rgb *= _FxFloatA * _FxPropertyB * _FxParameter19 * (_FxParameter20 / 3.0);",
        false},
    {40, {{N::kEffectTexture, kTexture}, {N::kFade, kFloat}, {N::kFloatA, kFloat}, {P::kEffectPropertyB, kFloat},
        {O::kParameter19Property, kFloat}, {O::kParameter20Property, kFloat}, {O::kParameter21Property, kFloat}}, true, "",
        "c.rgb *= FX_TEX(_FxTex, uv * _FxParameter21 / (0.052 * 64.0)).rgb * (_FxFloatA / 4.0) * _FxPropertyB * _FxParameter19\n"
        "    * (_FxParameter20 / 3.0);", false},
    {41, kFadeAndFloatA, true, "", "c.rgb *= _FxFloatA;", false},
    // Still while its phases are, whatever the wobble does to parameter 22.
    {42, {{N::kFade, kFloat}, {O::kParameter22Property, kFloat}, {P::kEffectPropertyG, kFloat}, {P::kEffectPropertyH, kFloat},
        {P::kEffectPropertyM, kFloat}, {P::kEffectPropertyN, kFloat}, {P::kEffectPropertyO, kFloat}, {P::kEffectPropertyP, kFloat}}, true,
        "",
        "c.rgb *= 0.5 + 0.5 * abs(sin(_FxPropertyO + _FxPropertyP\n"
        "    + (_FxPropertyG * _FxPropertyM + _FxPropertyH * _FxPropertyN) * _FxParameter22 * uv.x));", false},
    {43, kFadeAndFloatA, true, "", "c.rgb *= _FxFloatA;", false},
    {44, kFadeAndFloatA, true, "", "c.rgb *= _FxFloatA;", false},
    {45, kFadeAndFloatA, true, "", "c.rgb *= _FxFloatA;", false},
    {46, {{N::kFade, kFloat}}, true, "", "", false},
    {47, {{N::kFade, kFloat}, {P::kEffectPropertyG, kFloat}, {P::kEffectPropertyH, kFloat}, {O::kParameter23Property, kFloat},
        {O::kParameter24Property, kFloat}}, true, "",
        "c.rgb *= (0.5 + 0.5 * abs(sin((_FxPropertyG + _FxPropertyH - 2.0) * 3.0 + 1.5))) * _FxParameter23 * _FxParameter24;", false},
    {64, {{N::kEffectTexture, kTexture}, {N::kFade, kFloat}, {P::kEffectPropertyC, kFloat}, {P::kEffectPropertyD, kFloat},
        {P::kEffectPropertyE, kFloat}, {P::kEffectPropertyF, kFloat}, {O::kFirstColorProperty, kColour}, {O::kSecondColorProperty, kColour}},
        true, "",
        "c.rgb *= (mix(vec3(1.0), FX_TEX(_FxTex, uv * _FxPropertyC / 64.0).rgb, _FxPropertyD) * _FxPropertyE + _FxPropertyF)\n"
        "    * _FxFirstColor.rgb * _FxSecondColor.rgb;", false},
    {65, {{N::kFade, kFloat}, {N::kFloatA, kFloat}, {O::kParameter35Property, kFloat}}, true, "", "c.rgb *= _FxFloatA * _FxParameter35;",
        false},
    {66, kFadeAndFloatA, true, "", "c.rgb *= _FxFloatA;", false},
    {67, {{N::kFade, kFloat}, {N::kFloatA, kFloat}, {O::kParameter36Property, kFloat}, {O::kParameter37Property, kFloat}}, true, "",
        "c.rgb *= (_FxFloatA / 1.6) * (_FxParameter36 + _FxParameter37);", false},
    {68, {{N::kFade, kFloat}, {N::kFloatA, kFloat}, {O::kParameter35Property, kFloat}}, true, "", "c.rgb *= _FxFloatA * _FxParameter35;",
        false},
    {69, {{N::kFade, kFloat}}, false, "", "", false},
    {70, {{N::kFade, kFloat}, {N::kFloatA, kFloat}, {O::kParameter34Property, kFloat}, {P::kEffectPropertyB, kFloat},
        {N::kSharedColour, kColour}}, false, "", "c.rgb *= _FxColor.rgb * (_FxFloatA / 1.6) * (_FxPropertyB / 4.0) + _FxParameter34;",
        false},
    {71, {{N::kEffectTexture, kTexture}, {N::kFade, kFloat}, {N::kFloatA, kFloat}, {O::kParameter21Property, kFloat}}, false, "",
        "c.rgb *= FX_TEX(_FxTex, uv * _FxParameter21 / (0.14 * 64.0)).rgb * (_FxFloatA / 0.141);", false},
    // Sprite-texture sampling, assigned textures and scrolling. The sampling effects keep their sprite's texels
    // (50 and 126 in blocks of a 32nd, which a point-sampled texture shows as its texels); 49 and 125 scroll their
    // assigned texture by the offsets they write; 55, 131 and 132 bend the sprite along their timer.
    {48, {{N::kFade, kFloat}, {N::kSharedColour, kColour}, {S::kParameter38Property, kFloat}}, true, "",
        "c.rgb *= _FxColor.rgb * (_FxParameter38 / 0.007);", false},
    {49, {{N::kEffectTexture, kTexture}, {N::kFade, kFloat}, {P::kEffectPropertyG, kFloat}, {P::kEffectPropertyH, kFloat}}, true, "",
        kScrolledTextureStep, false},
    {50, {{N::kFade, kFloat}, {N::kFloatC, kFloat}}, true, "uv = (floor(uv * max(_FxFloatC, 1.0)) + 0.5) / max(_FxFloatC, 1.0);", "",
        false},
    {51, {{N::kFade, kFloat}, {N::kFx14Value1, kFloat}, {N::kFloatC, kFloat}, {S::kParameter39Property, kFloat}}, true, "",
        "c.rgb *= _Fx14Value1 * _FxFloatC * _FxParameter39;", false},
    {52, {{N::kFade, kFloat}, {N::kFx14Value1, kFloat}, {N::kFloatC, kFloat}, {S::kParameter39Property, kFloat}}, true, "",
        "c.rgb *= _Fx14Value1 * _FxFloatC * _FxParameter39;", false},
    {53, {{N::kFade, kFloat}, {N::kFx14Value1, kFloat}, {S::kParameter39Property, kFloat}}, true, "",
        "c.rgb *= _Fx14Value1 * _FxParameter39;", false},
    {54, kResourceTextureFour, true, "", kResourceTextureStep, false},
    {55, {{N::kFade, kFloat}, {S::kParameter40Property, kFloat}, {N::kFloatC, kFloat}, {P::kEffectPropertyL, kFloat}}, true,
        "uv.x += sin(uv.y * 6.28 + _FxPropertyL * 3.0) * 0.1 * (_FxParameter40 / 6.0) * (_FxFloatC / 2.5);", "", false},
    {125, {{N::kEffectTexture, kTexture}, {N::kFade, kFloat}, {P::kEffectPropertyG, kFloat}, {P::kEffectPropertyH, kFloat}}, false, "",
        kScrolledTextureStep, false},
    {126, {{N::kFade, kFloat}, {P::kEffectPropertyK, kFloat}}, false,
        "uv = (floor(uv * max(_FxPropertyK, 1.0)) + 0.5) / max(_FxPropertyK, 1.0);", "", false},
    {127, {{N::kFade, kFloat}, {P::kEffectPropertyR, kFloat}, {P::kEffectPropertyK, kFloat}, {P::kEffectPropertyS, kFloat}}, false, "",
        "c.rgb *= _FxPropertyR * _FxPropertyK * _FxPropertyS;", false},
    {128, {{N::kFade, kFloat}, {P::kEffectPropertyR, kFloat}, {P::kEffectPropertyK, kFloat}, {P::kEffectPropertyS, kFloat}}, false, "",
        "c.rgb *= _FxPropertyR * _FxPropertyK * _FxPropertyS;", false},
    {129, {{N::kFade, kFloat}, {P::kEffectPropertyR, kFloat}, {P::kEffectPropertyS, kFloat}}, false, "", "c.rgb *= _FxPropertyR * _FxPropertyS;",
        false},
    {130, kResourceTextureFour, false, "", kResourceTextureStep, false},
    {131, kPhaseBend, false, kPhaseBendStep, "", false},
    {132, kPhaseBend, false, kPhaseBendStep, "", false},
    {56, kTimerBendTint, true, kTimerBendStep, kTintStep, false},
    {57, kFadeAndFloatA, true, "", "c.rgb *= _FxFloatA / 120.0;", false},
    {58, kFadeAndFloatA, true, "", "c.rgb *= _FxFloatA;", false},
    {59, kFadeAndFloatA, true, "", "c.rgb *= _FxFloatA;", false},
    {60, kFadeAndFloatA, true, "", "c.rgb *= _FxFloatA / 8.0;", false},
    {61, kSixKeyCurve, true, kSixKeyCurveStep, kSixKeyCurveColourStep, false},
    {62, kTwoTimerTexture, true, "", kTwoTimerTextureStep, false},
    {63, {{N::kEffectTexture, kTexture}, {N::kFade, kFloat}, {N::kFloatA, kFloat}, {P::kEffectPropertyB, kFloat},
        {O::kParameter19Property, kFloat}, {O::kParameter20Property, kFloat}, {O::kParameter21Property, kFloat}}, true, "",
        "c.rgb *= FX_TEX(_FxTex, uv * _FxParameter21 / (0.052 * 64.0)).rgb * (_FxFloatA / 0.111) * _FxPropertyB * _FxParameter19\n"
        "    * (_FxParameter20 / 3.0);", false},
    {117, {{N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}}, false, "", "c.rgb *= _FxPropertyA;", false},
    {118, kGlint, false, "", kGlintStep, false},
    {119, kGlint, false, "", kGlintStep, false},
    {120, {{N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}}, false, "", "c.rgb *= _FxPropertyA;", false},
    {121, {{N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}}, false, "", "c.rgb *= _FxPropertyA;", false},
    {122, {{N::kFade, kFloat}, {P::kEffectPropertyG, kFloat}, {P::kEffectPropertyH, kFloat}, {O::kParameter23Property, kFloat},
        {O::kParameter24Property, kFloat}}, false, "",
        "c.rgb *= (0.5 + 0.5 * abs(sin((_FxPropertyG + _FxPropertyH - 2.0) * 3.0 + 1.5))) * _FxParameter23 * _FxParameter24;", false},
    {123, {{N::kFade, kFloat}, {N::kSharedColour, kColour}, {S::kParameter38Property, kFloat}}, false, "",
        "c.rgb *= _FxColor.rgb * (_FxParameter38 / 0.007);", false},
    {124, {{N::kEffectTexture, kTexture}, {N::kFade, kFloat}, {P::kEffectPropertyG, kFloat}, {P::kEffectPropertyH, kFloat}}, false, "",
        kScrolledTextureStep, false},
    {133, kTimerBendTintPush, false, kTimerBendPushStep, kTintStep, false},
    {134, {{N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}}, false, "", "c.rgb *= _FxPropertyA / 120.0;", false},
    {135, {{N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}}, false, "", "c.rgb *= _FxPropertyA;", false},
    {136, {{N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}}, false, "", "c.rgb *= _FxPropertyA;", false},
    {137, {{N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}}, false, "", "c.rgb *= _FxPropertyA / 8.0;", false},
    {138, kSixKeyCurvePush, false, kSixKeyCurvePushStep, kSixKeyCurveColourStep, false},
    {139, kTwoTimerTexture, false, "", kTwoTimerTextureStep, false},
    {140, {{N::kEffectTexture, kTexture}, {N::kFade, kFloat}, {P::kEffectPropertyA, kFloat}, {P::kEffectPropertyB, kFloat},
        {P::kEffectPropertyI, kFloat}, {P::kEffectPropertyJ, kFloat}, {P::kEffectPropertyU, kFloat}}, false, "",
        "c.rgb *= FX_TEX(_FxTex, uv * _FxPropertyU / (0.052 * 64.0)).rgb * _FxPropertyA * _FxPropertyB * _FxPropertyI\n"
        "    * (_FxPropertyJ / 3.0);", false},
    {141, {{N::kEffectTexture, kTexture}, {N::kFade, kFloat}, {P::kEffectPropertyC, kFloat}, {P::kEffectPropertyD, kFloat},
        {P::kEffectPropertyE, kFloat}, {P::kEffectPropertyF, kFloat}, {O::kFirstColorProperty, kColour}, {O::kSecondColorProperty, kColour}},
        false, "",
        "c.rgb *= (mix(vec3(1.0), FX_TEX(_FxTex, uv * _FxPropertyC / 64.0).rgb, _FxPropertyD) * _FxPropertyE + _FxPropertyF)\n"
        "    * _FxFirstColor.rgb * _FxSecondColor.rgb;", false},
};

// The blend and shadow properties a blending effect writes after its fade, with the values a fresh material holds:
// straight addition of premultiplied colour, as the sample sprite shader blends.
struct BlendDefault
{
    // Compared by content, not by pointer, when EffectShaderBytes looks for a default.
    const char* name;
    // Held as a float because NextProperty stores defaults that way, even for settings that are
    // whole numbers.
    float value;
};
// Read in two places: DeclaredProperties appends the names, and EffectShaderBytes takes the values
// from here. An entry added to this array is thus declared with its default, but it steers the
// render state only if it is also bound in EffectShaderBytes.
constexpr BlendDefault kBlendProperties[] = {{N::kShadow, 0.0f}, {N::kBlendOp, 0.0f}, {N::kBlendSrc, 1.0f}, {N::kBlendDst, 10.0f}};

std::vector<EffectShaderProperty> DeclaredProperties(const EffectShaderRow& row)
{
    // A copy, so that appending the blend properties does not alter the shared table.
    std::vector<EffectShaderProperty> all = row.properties;
    if (row.blending)
        for (const BlendDefault& blend : kBlendProperties)
            all.push_back({blend.name, kFloat});
    return all;
}

// Language differences, for the one text of each stage.
struct GlslDialect
{
    // Must open the text, since GLSL allows nothing but white space and comments before the
    // version directive.
    const char* version;
    // The storage word for vertex attributes. The next two fields hold the words for the varyings
    // on the vertex and fragment side, which GLES 3 spells differently and GLES 2 alike.
    const char* vertexIn;
    const char* vertexOut;
    const char* fragmentIn;
    // Empty for GLES 2, where the output is a built-in variable and needs no declaration.
    const char* fragmentOutDecl;
    // The variable that the last statement of the fragment stage assigns; it has to match the
    // declaration in the field before it.
    const char* fragmentOut;
    // The sampling function, reached by the steps through the FX_TEX macro.
    const char* texture;
};
// GLES 3 has no built-in colour output, hence the declared one, bound to location 0.
constexpr GlslDialect kGles3Dialect = {"#version 300 es\n", "in", "out", "in", "layout(location = 0) out mediump vec4 o_col;\n", "o_col",
    "texture"};
constexpr GlslDialect kGles2Dialect = {"#version 100\n", "attribute", "varying", "varying", "", "gl_FragColor", "texture2D"};

// Writes both stages into one text, each inside its own #ifdef, so whoever compiles it has to
// define VERTEX or FRAGMENT. The row's steps rely on two local names: uv, which the coordinate
// step may change before the sprite is sampled, and c, the sampled colour, which the colour step
// may change afterwards. Fade and premultiplication follow, in that order, for all rows.
std::string EffectShaderText(const EffectShaderRow& row, const GlslDialect& d)
{
    std::string text = d.version;
    text += "#ifdef VERTEX\n"
            "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n";
    text += std::string(d.vertexIn) + " highp vec4 in_POSITION0; " + d.vertexIn + " lowp vec4 in_COLOR0; " + d.vertexIn +
        " highp vec2 in_TEXCOORD0;\n";
    text += std::string(d.vertexOut) + " lowp vec4 v_col; " + d.vertexOut + " highp vec2 v_uv;\n";
    // The vertex stage is the same for all effects and passes colour and coordinate through
    // untouched. The fragment stage then opens with a default float precision, which GLSL ES does
    // not supply there; without it the plain vec4 and the float literals in the steps would be
    // rejected.
    text += "void main(){ v_col = in_COLOR0; v_uv = in_TEXCOORD0;\n"
            "  gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
            "#endif\n"
            "#ifdef FRAGMENT\n"
            "precision mediump float;\n";
    // Lets one step text serve both languages: it expands to texture in GLES 3 and to texture2D in
    // GLES 2.
    text += std::string("#define FX_TEX ") + d.texture + "\n";
    text += "uniform lowp sampler2D _MainTex;\n";
    // Declared apart from the properties because the time is not a material setting and must not
    // show up in the asset's property list.
    if (row.readsTime)
        text += "uniform highp vec4 _Time;\n";
    // One uniform for each property of the row. A step that names anything else, apart from the
    // sprite texture and the time, fails to compile.
    for (const EffectShaderProperty& property : row.properties)
    {
        // There is no default branch: a new property kind would need its own case here, or its
        // uniform would be left out without notice.
        switch (property.kind)
        {
        case kFloat: text += std::string("uniform mediump float ") + property.name + ";\n"; break;
        case kColour: text += std::string("uniform mediump vec4 ") + property.name + ";\n"; break;
        case kTexture: text += std::string("uniform lowp sampler2D ") + property.name + ";\n"; break;
        }
    }
    text += std::string(d.fragmentIn) + " lowp vec4 v_col; " + d.fragmentIn + " highp vec2 v_uv;\n";
    text += d.fragmentOutDecl;
    // Fragment inputs cannot be written to, so the steps work on a local copy of the coordinate.
    text += "void main(){ highp vec2 uv = v_uv;\n  ";
    // An empty step is fine here and below: only a blank line is left in the text.
    text += row.uvStep;
    text += "\n  vec4 c = FX_TEX(_MainTex, uv) * v_col;\n  ";
    // The colour is not yet multiplied by alpha at this point, so a step that changes c.a still
    // affects how strongly the colour shows in the end.
    text += row.colourStep;
    // Effects 20, 92, 93 and 148 fade by their alpha itself; every other effect writes what it takes away.
    const bool straightAlpha = row.effect == 20 || row.effect == 92 || row.effect == 93 || row.effect == 148;
    // With an alpha of 0.8 and a fade of 0.25 the usual form leaves 0.8 * 0.75 = 0.6, and the
    // straight form 0.8 * 0.25 = 0.2. A fade of 0 therefore shows most effects in full but hides
    // the four straight ones.
    text += straightAlpha ? "\n  c.a *= _FxFade;\n" : "\n  c.a *= 1.0 - _FxFade;\n";
    // Premultiplying has to come last, once the fade is in the alpha: the blend adds the colour as
    // it stands, so a colour multiplied earlier would keep shining while the sprite fades.
    text += std::string("  c.rgb *= c.a; ") + d.fragmentOut + " = c; }\n"
            "#endif\n";
    return text;
}

// Packs one GLSL text as a program entry. The text holds both stages, so a single entry serves the
// vertex and the fragment variant alike.
std::vector<uint8_t> EffectGlslEntry(int32_t type, const std::string& text)
{
    test::ProgramEntryDesc desc;
    desc.gpuProgramType = type;
    desc.code = text;
    for (uint32_t channel : kEffectChannels)
    {
        // Sets one bit per vertex channel in use: channels 0, 3 and 4 give 1 + 8 + 16 = 25. The
        // binding on the next line pairs each channel with its own number.
        desc.sourceMap |= 1u << channel;
        desc.channelBindings.emplace_back(static_cast<int32_t>(channel), static_cast<int32_t>(channel));
    }
    // The GL program reflects its own uniforms.
    desc.blocks = {test::ProgramEntryBlock{}};
    return test::WriteProgramDataEntry(desc);
}

// Appends one property and returns a reference into the array. A later append may move the array,
// so the reference should not be kept across calls; reserving beforehand, as EffectShaderBytes
// does, avoids the move.
SerializedProperty& NextProperty(SerializedShader& parsed, const char* name, int32_t type, float value)
{
    parsed.propInfo.props.resize(parsed.propInfo.props.size() + 1);
    SerializedProperty& property = parsed.propInfo.props.back();
    property.name = name;
    property.type = type;
    // All components get the same number. For a colour of 1 that means opaque white, for a float
    // only the first component matters to the reader of the value.
    for (float& each : property.defValue)
        each = value;
    // Texture properties also name a default texture. White is the neutral choice for the steps
    // that multiply by the sample.
    if (type == kEffectTexturePropertyType)
    {
        property.defTexture.defaultName = "white";
        property.defTexture.texDim = 2;
    }
    return property;
}

// Links a pass stage to a packed program. The entry is the position within the four program slots
// that EffectShaderBytes lays out: 0 for GLES 3, 1 for GLES 2, 2 for the Metal vertex function and
// 3 for the Metal fragment function.
SerializedSubProgram EffectVariant(uint32_t entry, int32_t type)
{
    SerializedSubProgram variant;
    variant.blobIndex = entry;
    variant.gpuProgramType = type;
    return variant;
}
}

// Hands out the same table that AddEffectShaders and MapEffectShaders walk, so an index into it
// can be turned into a local ID by adding the first one.
const std::vector<EffectShaderRow>& EffectShaderRows()
{
    return kEffectShaderRows;
}

// Maps an effect to the effect whose row it draws with: 36 gives 35 and 109 gives 108, as neither
// has a row of its own. Other numbers come back unchanged, whether or not the table has a row for
// them, so a result is no proof that a shader exists.
int EffectShaderRowEffect(int effect)
{
    if (effect == 36)
        return 35;
    return effect == 109 ? 108 : effect;
}

// Pads the number to three digits, so effect 7 ends in 007 and effect 108 in 108. The name goes
// both into the shader and into the script mapper, and building it in one place keeps the two
// equal.
std::string EffectShaderAssetName(int effect)
{
    char digits[8];
    // The buffer has room for seven characters and the terminator, well above the three digits of
    // the table's largest number.
    std::snprintf(digits, sizeof(digits), "%03d", effect);
    return std::string(N::kShaderPrefix) + digits;
}

std::string EffectShaderGles3(const EffectShaderRow& row)
{
    return EffectShaderText(row, kGles3Dialect);
}

std::string EffectShaderGles2(const EffectShaderRow& row)
{
    return EffectShaderText(row, kGles2Dialect);
}

// Builds the complete stored shader for one row: packed programs, then properties, then the single
// pass with its state and variants. Each platform fills only its own slots of the four and leaves
// the others empty, and the variants further down refer to those slots by number. Changing the
// order of the slots means changing the numbers given to EffectVariant too.
std::vector<uint8_t> EffectShaderBytes(const EffectShaderRow& row)
{
    const std::string name = EffectShaderAssetName(row.effect);
    // GLES 3 first: a device without a platform of its own takes the first entry.
    ShaderPackedPlatforms packed = test::PackShaderPlatforms({
        {kEffectGles3Platform, {EffectGlslEntry(kEffectGles3ProgramType, EffectShaderGles3(row)), {}, {}, {}}},
        {kEffectGles2Platform, {{}, EffectGlslEntry(kEffectGles2ProgramType, EffectShaderGles2(row)), {}, {}}},
        {kEffectMetalPlatform, {{}, {}, SpriteLayoutMetalVertexEntry("xlatMtlMain", kEffectMetalVertex),
            SpriteLayoutMetalFragmentEntry("xlatMtlMain", kEffectMetalFragment)}},
    });
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    // Includes the blend properties for a blending row, so the reservation below counts them; the
    // one added there is for the sprite texture.
    const std::vector<EffectShaderProperty> declared = DeclaredProperties(row);
    // Reserved before filling: the records move as raw bytes when the array grows.
    parsed.propInfo.props.reserve(declared.size() + 1);
    NextProperty(parsed, kSpriteTextureName, kEffectTexturePropertyType, 0.0f);
    for (const EffectShaderProperty& property : declared)
    {
        // Colours start white and other properties at 0. Many steps multiply by their floats, so a
        // material on which nothing has been set can draw black until the effect writes its
        // values.
        float value = property.kind == kColour ? 1.0f : 0.0f;
        // Replaces the 0 for the blend and shadow properties, for example with 10 for the
        // destination factor. The comparison builds a string so that it looks at the characters
        // and not at the pointers.
        for (const BlendDefault& blend : kBlendProperties)
            if (std::string(blend.name) == property.name)
                value = blend.value;
        // The default passed for a texture is only a filler for its numbers; NextProperty sets up
        // the texture part itself.
        NextProperty(parsed, property.name,
            property.kind == kColour ? kEffectColourPropertyType : (property.kind == kTexture ? kEffectTexturePropertyType : kEffectFloatPropertyType), value);
    }
    // One subshader with one pass is enough, because the choice between platforms is made among
    // the variants inside the pass.
    parsed.subShaders.resize(1);
    // Places the sprites in the transparent queue, which is drawn after opaque geometry, as
    // blending with what lies behind requires.
    parsed.subShaders[0].tags.tags[GetShaderTagID("QUEUE")] = GetShaderTagID("Transparent");
    parsed.subShaders[0].tags.tags[GetShaderTagID("IGNOREPROJECTOR")] = GetShaderTagID("true");
    parsed.subShaders[0].passes.resize(1);
    SerializedPass& pass = parsed.subShaders[0].passes[0];
    // The starting state for all rows. Rows that do not blend keep it as it is, with the fixed
    // blend of the sample sprites.
    pass.state = test::MakeSpriteRenderState();
    // The same flag decides in DeclaredProperties whether these properties exist, so a state never
    // names a property that its shader does not declare. The shadow property is declared but not
    // bound to the state here.
    if (row.blending)
    {
        // The blend triple the effect writes picks the colour blend.
        InitFastPropertyName(pass.state.rtBlend[0].blendOp.name, N::kBlendOp);
        InitFastPropertyName(pass.state.rtBlend[0].srcBlend.name, N::kBlendSrc);
        InitFastPropertyName(pass.state.rtBlend[0].destBlend.name, N::kBlendDst);
    }
    // Binary 110: bits 1 and 2 are set, matching the two stages filled below. A stage added there
    // needs its bit here.
    pass.programMask = 0x6;
    // Stage 1 is the vertex stage and stage 2 the fragment stage. The GLSL variants go into both
    // with the same entry number, because one text contains both stages.
    for (int stage : {1, 2})
    {
        pass.programs[stage].subPrograms.push_back(EffectVariant(0, kEffectGles3ProgramType));
        pass.programs[stage].subPrograms.push_back(EffectVariant(1, kEffectGles2ProgramType));
    }
    // Metal has a separate function for each stage, so each variant goes into one stage only and
    // points at its own entry.
    pass.programs[1].subPrograms.push_back(EffectVariant(2, kEffectMetalVertexProgramType));
    pass.programs[2].subPrograms.push_back(EffectVariant(3, kEffectMetalFragmentProgramType));
    // Set before writing, as the form is passed on together with the same name on the next line.
    parsed.name = name.c_str();
    return test::WriteStoredShader(name, form, packed);
}

// Creates one shader per table row and queues it for preloading. A failed creation ends the loop
// at once, leaving the shaders added so far in place, so the caller has to treat the whole file as
// unusable on false.
bool AddEffectShaders(SampleFileBuilder& assets, PreloadData& preload, int64_t firstLocalID)
{
    for (size_t i = 0; i < kEffectShaderRows.size(); ++i)
    {
        // MapEffectShaders repeats this sum to find the asset again, and the range from the first
        // ID up to the number of rows must be free of other objects.
        const int64_t localID = firstLocalID + static_cast<int64_t>(i);
        if (assets.Create<Shader>(localID) == nullptr)
            return false;
        // The serialized bytes are built from the row and handed over for this local ID; the
        // Shader object created above is given no content here.
        assets.SetWrittenData(localID, EffectShaderBytes(kEffectShaderRows[i]));
        preload.GetAssets().push_back(assets.InstanceIDOf(localID));
    }
    // Asks the builder once more at the end, since a failure it has noted may not have stopped the
    // loop.
    return !assets.Failed();
}

// Registers each shader under its asset name. It works from the file path and local IDs alone, so
// the path and first ID must match those used when the assets were written. Effects 36 and 109 get
// no entry of their own; a lookup for them has to go through EffectShaderRowEffect first.
void MapEffectShaders(SampleFileBuilder& managers, ScriptMapper& mapper, const char* assetsFile, int64_t firstLocalID)
{
    // Walks the table in the same order as AddEffectShaders, which keeps name and local ID paired:
    // the first row gives effect 1 at the first ID, the second gives effect 2 at the next.
    for (size_t i = 0; i < kEffectShaderRows.size(); ++i)
        mapper.AddShader(managers.Session().Manager().GetInstanceIDFromPathAndFileID(assetsFile, firstLocalID + static_cast<int64_t>(i)),
            EffectShaderAssetName(kEffectShaderRows[i].effect).c_str());
}
}
