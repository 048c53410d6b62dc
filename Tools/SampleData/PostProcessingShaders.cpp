#include "Tools/SampleData/PostProcessingShaders.h"

#include <string>
#include <vector>

#include "Game/PostProcessing/PostProcessingNames.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/SampleData/BootData.h"
#include "Tools/SampleData/ImageEffectsData.h"
#include "Tools/SampleData/PostProcessingDepthShaders.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{

constexpr const char* kQuadVertex =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "in highp vec4 in_POSITION0; in highp vec2 in_TEXCOORD0; out highp vec2 v_uv;\n"
    "void main(){ v_uv = in_TEXCOORD0; gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n";

std::string Fragment(const std::string& body)
{
    return std::string(kQuadVertex) + "#ifdef FRAGMENT\nprecision highp float; in highp vec2 v_uv;\n" + body + "\n#endif\n";
}

// The combined pass, one variant per set of its effects' keywords (the two vignette styles exclude each other).
// Each effect changes the colour only where its keyword is on; with none of them the pass is a copy.
//  - bloom: the pyramid's result, four bilinear taps spread by the sample scale, times the intensity, added (and again
//    through the lens-dirt image);
//  - colour grading: the exposure and the baked cube on the linear colour (converted from and back to gamma
//    when the pass works in gamma space); its input view shows the exposed colour the cube would be read at;
//  - chromatic aberration: three samples from the pixel toward the centre, farther at the edges, each weighted by
//    its colour of the spectrum strip; a uniform area keeps its colour;
//  - user lookup: the strip's slices are the blue axis, each slice red across and green up, blended by the factor;
//  - radial vignette: f = (1 - |d|^2)^softness, d the scaled distance from the centre (x times the screen's aspect
//    when circular) raised to the roundness; the tint takes 1 - f; the centre stays exact;
//  - masked vignette: the mask's alpha is f, the opacity how much of it applies;
//  - grain and dithering: the final pass's finishing, below.
// The finishing of whichever pass is the last one (the combined pass, or edge smoothing while it runs):
//  - grain: the tile repeated over the image at its random offset, stronger in the darks by the luminance weight;
//  - dithering: the noise texture's value, centred on zero, at most one step of an 8-bit channel.
const char* const kFinishing =
    "uniform highp sampler2D _PostDitherTex; uniform highp vec4 _PostDitherParams;\n"
    "uniform highp sampler2D _PostGrainTex; uniform highp vec4 _PostGrainParams1; uniform highp vec4 _PostGrainParams2;\n"
    "vec3 finish(vec3 c){\n"
    "#ifdef POST_GRAIN\n"
    "  vec3 g = texture(_PostGrainTex, v_uv * _PostGrainParams2.xy + _PostGrainParams2.zw).rgb;\n"
    "  float dark = 1.0 - sqrt(clamp(dot(c, vec3(0.2126, 0.7152, 0.0722)), 0.0, 1.0));\n"
    "  c += g * _PostGrainParams1.y * mix(1.0, dark, _PostGrainParams1.x);\n"
    "#endif\n"
    "#ifdef POST_DITHERING\n"
    "  c += (texture(_PostDitherTex, v_uv * _PostDitherParams.xy + _PostDitherParams.zw).a * 2.0 - 1.0) / 255.0;\n"
    "#endif\n"
    "  return c; }\n";

const char* const kCombinedBody =
    "uniform highp sampler2D _MainTex; uniform highp sampler2D _PostExposureTex;\n"
    "uniform highp float _PostAberrationAmount; uniform highp sampler2D _PostAberrationSpectrum;\n"
    "uniform highp sampler2D _PostUserLookup; uniform highp vec4 _PostUserLookupParams;\n"
    "uniform highp vec4 _PostVignetteColour; uniform highp vec4 _PostVignetteCentre; uniform highp vec4 _PostVignetteShape;\n"
    "uniform highp sampler2D _PostVignetteMask; uniform highp float _PostVignetteOpacity;\n"
    "uniform highp sampler2D _PostGradingLookup; uniform highp vec4 _PostGradingLookupParams; uniform highp float _PostExposure;\n"
    "uniform highp sampler2D _PostBloomTex; uniform highp vec4 _PostBloomSettings; uniform highp sampler2D _PostBloomDirt;\n"
    "uniform highp float _PostBloomDirtIntensity;\n"
    "uniform highp sampler2D _PostFocusCoc; uniform highp sampler2D _PostFocusBlurred; uniform highp vec4 _PostFocusParams;\n"
    "layout(location = 0) out highp vec4 o_col;\n"
    "vec3 strip(highp sampler2D t, vec3 p, vec3 c){ c = clamp(c, 0.0, 1.0); float blue = c.b * p.z; float slice = min(floor(blue), p.z - 1.0);\n"
    "  vec2 uv = vec2((c.r * p.z + 0.5) * p.x + slice * p.y, (c.g * p.z + 0.5) * p.y);\n"
    "  return mix(texture(t, uv).rgb, texture(t, uv + vec2(p.y, 0.0)).rgb, blue - slice); }\n"
    "vec3 lookup(vec3 c){ return strip(_PostUserLookup, _PostUserLookupParams.xyz, c); }\n"
    "vec3 toLinear(vec3 c){ return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c)); }\n"
    "vec3 toGamma(vec3 c){ c = max(c, 0.0); return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c)); }\n"
    "vec3 bloomAt(vec2 uv){ vec2 d = 0.5 * _PostBloomSettings.x / vec2(textureSize(_PostBloomTex, 0));\n"
    "  return (texture(_PostBloomTex, uv + d).rgb + texture(_PostBloomTex, uv - d).rgb + texture(_PostBloomTex, uv + vec2(d.x, -d.y)).rgb\n"
    "      + texture(_PostBloomTex, uv + vec2(-d.x, d.y)).rgb) * 0.25; }\n"
    "void main(){\n"
    "  vec4 src = texture(_MainTex, v_uv); vec3 c = src.rgb;\n"
    "#ifdef POST_CHROMATIC_ABERRATION\n"
    "  vec2 d = v_uv - 0.5; vec2 shift = -d * dot(d, d) * _PostAberrationAmount; vec3 sum = vec3(0.0); vec3 weights = vec3(0.0);\n"
    "  for (int i = 0; i < 3; ++i){ vec3 w = texture(_PostAberrationSpectrum, vec2((float(i) + 0.5) / 3.0, 0.5)).rgb;\n"
    "    sum += texture(_MainTex, v_uv + shift * float(i)).rgb * w; weights += w; }\n"
    "  c = sum / max(weights, vec3(1e-4));\n"
    "#endif\n"
    "#ifdef POST_DEPTH_OF_FIELD\n"
    "  float coc = (texture(_PostFocusCoc, v_uv).r * 2.0 - 1.0) * _PostFocusParams.z; float rows = float(textureSize(_MainTex, 0).y);\n"
    "  c = mix(c, texture(_PostFocusBlurred, v_uv).rgb, smoothstep(2.0 / rows, 4.0 / rows, abs(coc)));\n"
    "#endif\n"
    "#ifdef POST_DEPTH_OF_FIELD_VIEW\n"
    "  float view = texture(_PostFocusCoc, v_uv).r * 2.0 - 1.0; c = vec3(max(-view, 0.0), max(view, 0.0), 0.0) + 0.2 * dot(c, vec3(0.3333));\n"
    "#endif\n"
    "  c *= texture(_PostExposureTex, vec2(0.5)).r;\n"
    "#if defined(POST_BLOOM) || defined(POST_BLOOM_LENS_DIRT)\n"
    "  vec3 glow = bloomAt(v_uv) * _PostBloomSettings.y; c += glow;\n"
    "#ifdef POST_BLOOM_LENS_DIRT\n"
    "  c += glow * texture(_PostBloomDirt, v_uv).rgb * _PostBloomDirtIntensity;\n"
    "#endif\n"
    "#endif\n"
    "#ifdef POST_GRADING\n"
    "#ifdef POST_GAMMA_SPACE\n"
    "  c = toGamma(strip(_PostGradingLookup, _PostGradingLookupParams.xyz, toLinear(clamp(c, 0.0, 1.0)) * _PostExposure));\n"
    "#else\n"
    "  c = strip(_PostGradingLookup, _PostGradingLookupParams.xyz, c * _PostExposure);\n"
    "#endif\n"
    "#endif\n"
    "#ifdef POST_GRADING_INPUT_VIEW\n"
    "#ifdef POST_GAMMA_SPACE\n"
    "  c = toGamma(clamp(toLinear(clamp(c, 0.0, 1.0)) * _PostExposure, 0.0, 1.0));\n"
    "#else\n"
    "  c = clamp(c * _PostExposure, 0.0, 1.0);\n"
    "#endif\n"
    "#endif\n"
    "#ifdef POST_USER_LOOKUP\n"
    "  c = mix(c, lookup(c), _PostUserLookupParams.w);\n"
    "#endif\n"
    "#ifdef POST_VIGNETTE_RADIAL\n"
    "  vec2 size = vec2(textureSize(_MainTex, 0)); vec2 v = abs(v_uv - _PostVignetteCentre.xy) * _PostVignetteShape.x;\n"
    "  v.x *= mix(1.0, size.x / size.y, _PostVignetteShape.w); v = pow(v, vec2(_PostVignetteShape.z));\n"
    "  float f = pow(clamp(1.0 - dot(v, v), 0.0, 1.0), _PostVignetteShape.y); c = mix(_PostVignetteColour.rgb, c, f);\n"
    "#endif\n"
    "#ifdef POST_VIGNETTE_MASKED\n"
    "  float m = texture(_PostVignetteMask, v_uv).a; c = mix(c, mix(_PostVignetteColour.rgb, c, m), _PostVignetteOpacity);\n"
    "#endif\n"
    "  o_col = vec4(finish(c), src.a);\n"
    "}";

// The pass's text with the keywords defined, one variant for each set of the optional keywords (every subset),
// each with the fixed ones.
std::vector<PassVariantText> KeywordVariants(const std::string& fragmentBody, const std::vector<const char*>& fixed,
    const std::vector<const char*>& optional)
{
    std::vector<PassVariantText> variants;
    for (unsigned set = 0; set < (1u << optional.size()); ++set)
    {
        PassVariantText variant;
        for (const char* keyword : fixed)
            variant.keywords.push_back(keyword);
        for (size_t i = 0; i < optional.size(); ++i)
            if (set & (1u << i))
                variant.keywords.push_back(optional[i]);
        std::string defines;
        for (const std::string& keyword : variant.keywords)
            defines += "#define " + keyword + "\n";
        const std::string version = "#version 300 es\n";
        variant.text = version + defines + Fragment(fragmentBody).substr(version.size());
        variants.push_back(std::move(variant));
    }
    return variants;
}

const std::vector<const char*> kFinishingKeywords = {Game::PostNames::GrainKeyword, Game::PostNames::DitheringKeyword};

std::vector<PassVariantText> CombinedPassVariants()
{
    std::vector<PassVariantText> variants;
    const std::string body = std::string(kFinishing) + kCombinedBody;
    std::vector<const char*> optional = {Game::PostNames::AberrationKeyword, Game::PostNames::UserLookupKeyword};
    optional.insert(optional.end(), kFinishingKeywords.begin(), kFinishingKeywords.end());
    // The two vignette styles exclude each other, so do the two ways of adding the bloom; grading has a variant
    // of its own for a pass in gamma space, and so has its input view.
    const std::vector<std::vector<const char*>> gradings = {{}, {Game::PostNames::GradingKeyword},
        {Game::PostNames::GradingKeyword, Game::PostNames::GammaKeyword}, {Game::PostNames::GradingInputViewKeyword},
        {Game::PostNames::GradingInputViewKeyword, Game::PostNames::GammaKeyword}};
    // Depth of field mixes in its blurred image before the rest; its view halts the rest of the stack, so it has one
    // variant alone.
    for (const char* focus : {"", Game::PostNames::DepthOfFieldKeyword})
        for (const char* vignette : {"", Game::PostNames::VignetteRadialKeyword, Game::PostNames::VignetteMaskedKeyword})
            for (const char* bloom : {"", Game::PostNames::BloomKeyword, Game::PostNames::BloomLensDirtKeyword})
                for (const std::vector<const char*>& grading : gradings)
                {
                    std::vector<const char*> fixed = grading;
                    for (const char* keyword : {focus, vignette, bloom})
                        if (*keyword != 0)
                            fixed.push_back(keyword);
                    const std::vector<PassVariantText> some = KeywordVariants(body, fixed, optional);
                    variants.insert(variants.end(), some.begin(), some.end());
                }
    const std::vector<PassVariantText> view = KeywordVariants(body, {Game::PostNames::DepthOfFieldViewKeyword}, {});
    variants.insert(variants.end(), view.begin(), view.end());
    return variants;
}

// The grain tile: per texel a hash of its position and the phase, centred on zero and small (the combined pass
// scales it by the amount); one value for all channels, or one per channel.
std::string GrainPass(bool coloured)
{
    return Fragment(std::string("precision highp int; uniform highp float _PostGrainPhase; layout(location = 0) out highp vec4 o_col;\n"
                                "uint mixBits(uint v){ v ^= v >> 16u; v *= 0x7feb352du; v ^= v >> 15u; v *= 0x846ca68bu; v ^= v >> 16u; return v; }\n"
                                "float noise(uvec2 p, uint channel){ uint frame = uint(fract(_PostGrainPhase) * 1048576.0);\n"
                                "  uint h = mixBits(p.x + mixBits(p.y + mixBits(frame * 3u + channel))); return float(h >> 8u) / 16777216.0 - 0.5; }\n"
                                "void main(){ uvec2 p = uvec2(gl_FragCoord.xy);\n") +
        (coloured ? "  o_col = vec4(noise(p, 0u), noise(p, 1u), noise(p, 2u), 1.0) * 0.01; }"
                  : "  o_col = vec4(vec3(noise(p, 0u)), 1.0) * 0.01; }"));
}

// The grading cube: texel (x, y) of the 1024 x 32 strip is the colour (x mod 32, y, x / 32) / 31, graded in this
// order: white balance (in cone responses), the log wheels (slope, offset, power), the linear wheels (lift,
// gain, gamma), hue, saturation and contrast (around mid grey), the channel mixer, the tone curve, then the
// curves: hue against hue, hue / saturation / luminance against saturation (0.5 changes nothing), and the
// per-channel curves after the all-channel one. A curve's texel i holds its value at i / 128, so the top
// 1/128 continues the last two texels' slope.
const char* const kGradingGeneratorBody =
        "uniform highp vec4 _PostGradingParams; uniform highp vec4 _PostToneCurveA; uniform highp vec4 _PostToneCurveB;\n"
        "uniform highp float _PostHueShift; uniform highp float _PostSaturation; uniform highp float _PostContrast;\n"
        "uniform highp vec4 _PostWhiteBalance; uniform highp vec4 _PostLift; uniform highp vec4 _PostGamma; uniform highp vec4 _PostGain;\n"
        "uniform highp vec4 _PostSlope; uniform highp vec4 _PostPower; uniform highp vec4 _PostOffset;\n"
        "uniform highp vec4 _PostMixerRed; uniform highp vec4 _PostMixerGreen; uniform highp vec4 _PostMixerBlue;\n"
        "uniform highp sampler2D _PostGradingCurves; layout(location = 0) out highp vec4 o_col;\n"
        "const mat3 toXyz = mat3(0.4124, 0.2126, 0.0193, 0.3576, 0.7152, 0.1192, 0.1805, 0.0722, 0.9505);\n"
        "const mat3 toLms = mat3(0.7328, -0.7036, 0.0030, 0.4296, 1.6975, 0.0136, -0.1624, 0.0061, 0.9834);\n"
        "vec3 hsv(vec3 c){ vec4 k = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0); vec4 p = mix(vec4(c.bg, k.wz), vec4(c.gb, k.xy), step(c.b, c.g));\n"
        "  vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r)); float d = q.x - min(q.w, q.y);\n"
        "  return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + 1e-10)), d / (q.x + 1e-10), q.x); }\n"
        "vec3 rgb(vec3 c){ vec3 p = abs(fract(c.xxx + vec3(1.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0);\n"
        "  return c.z * mix(vec3(1.0), clamp(p - 1.0, 0.0, 1.0), c.y); }\n"
        "vec4 curve(float x, float row){ float s = clamp(x, 0.0, 1.0) * 128.0;\n"
        "  vec4 a = texture(_PostGradingCurves, vec2((min(s, 127.0) + 0.5) / 128.0, row));\n"
        "  if (s <= 127.0) return a;\n"
        "  vec4 b = texture(_PostGradingCurves, vec2(126.5 / 128.0, row)); return a + (a - b) * (s - 127.0); }\n"
        "float hable(float x){ vec4 a = _PostToneCurveA; vec4 b = _PostToneCurveB;\n"
        "  return ((x * (a.x * x + a.z * a.y) + a.w * b.x) / (x * (a.x * x + a.y) + a.w * b.y)) - b.x / b.y; }\n"
        "vec3 tone(vec3 c){\n"
        "#ifdef POST_TONE_FIXED\n"
        "  c = clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);\n"
        "#endif\n"
        "#ifdef POST_TONE_PARAMETRIC\n"
        "  float white = hable(_PostToneCurveB.z); c = min(vec3(hable(c.r), hable(c.g), hable(c.b)) / white, vec3(_PostToneCurveB.w));\n"
        "#endif\n"
        "  return c; }\n"
        "void main(){\n"
        "  vec2 px = floor(gl_FragCoord.xy); float top = _PostGradingParams.x - 1.0;\n"
        "  vec3 c = vec3(mod(px.x, _PostGradingParams.x), px.y, floor(px.x / _PostGradingParams.x)) / top;\n"
        "  mat3 m = toLms * toXyz; c = inverse(m) * ((m * c) * _PostWhiteBalance.rgb);\n"
        "  c = pow(max(c * _PostSlope.rgb + _PostOffset.rgb, 0.0), _PostPower.rgb);\n"
        "  c = pow(max(_PostGain.rgb * (c + _PostLift.rgb * (1.0 - c)), 0.0), _PostGamma.rgb);\n"
        "  if (_PostHueShift != 0.0) { vec3 h = hsv(c); h.x = fract(h.x + _PostHueShift); c = rgb(h); }\n"
        "  float luma = dot(c, vec3(0.2126, 0.7152, 0.0722)); c = luma + (c - luma) * _PostSaturation;\n"
        "  c = max((c - 0.18) * _PostContrast + 0.18, 0.0);\n"
        "  c = vec3(dot(c, _PostMixerRed.rgb), dot(c, _PostMixerGreen.rgb), dot(c, _PostMixerBlue.rgb));\n"
        "  c = tone(max(c, 0.0));\n"
        "  vec3 h = hsv(clamp(c, 0.0, 1.0)); luma = dot(c, vec3(0.2126, 0.7152, 0.0722));\n"
        "  vec4 byHue = curve(h.x, 0.25); float sat = h.y * byHue.y * 2.0 * curve(h.y, 0.25).z * 2.0 * curve(luma, 0.25).w * 2.0;\n"
        "  if (byHue.x != 0.5 || sat != h.y) { h.x = fract(h.x + byHue.x - 0.5); h.y = clamp(sat, 0.0, 1.0); c = rgb(h); }\n"
        "  c = vec3(curve(curve(c.r, 0.75).w, 0.75).x, curve(curve(c.g, 0.75).w, 0.75).y, curve(curve(c.b, 0.75).w, 0.75).z);\n"
        "  o_col = vec4(c, 1.0);\n"
        "}";

// No tone curve, the fixed one or the parametric one.
std::vector<PassVariantText> GradingGeneratorVariants()
{
    std::vector<PassVariantText> variants;
    for (const char* tone : {"", Game::PostNames::GradingFixedCurveKeyword, Game::PostNames::GradingParametricCurveKeyword})
    {
        const std::vector<PassVariantText> some = KeywordVariants(kGradingGeneratorBody, *tone != 0 ? std::vector<const char*>{tone} : std::vector<const char*>{}, {});
        variants.insert(variants.end(), some.begin(), some.end());
    }
    return variants;
}

// Bloom's passes. 0: the bright part of four taps of the image (shifted by the prefilter offset), by the soft
// threshold: a colour keeps the share of its brightest channel above the threshold, eased in over the knee; with
// the anti-flicker keyword the taps are weighted against their brightness, so that single bright pixels do not
// flicker. 1 and 2: four taps between the texels, halving (1 also with the anti-flicker weights). 3: a tent
// over the smaller level, spread by the sample scale, added to the level of this size.
const char* const kBloomCommon =
    "uniform highp sampler2D _MainTex; uniform highp sampler2D _PostExposureTex; uniform highp sampler2D _PostBloomBase;\n"
    "uniform highp float _PostBloomThreshold; uniform highp vec4 _PostBloomCurve; uniform highp float _PostBloomPrefilterOffset;\n"
    "uniform highp float _PostBloomSampleScale; layout(location = 0) out highp vec4 o_col;\n"
    "float bright(vec3 c){ return max(c.r, max(c.g, c.b)); }\n"
    "vec3 taps(vec2 uv){ vec2 d = 1.0 / vec2(textureSize(_MainTex, 0));\n"
    "  vec3 a = texture(_MainTex, uv + vec2(-d.x, -d.y)).rgb, b = texture(_MainTex, uv + vec2(d.x, -d.y)).rgb;\n"
    "  vec3 c = texture(_MainTex, uv + vec2(-d.x, d.y)).rgb, e = texture(_MainTex, uv + d).rgb;\n"
    "#ifdef POST_BLOOM_ANTI_FLICKER\n"
    "  float wa = 1.0 / (1.0 + bright(a)), wb = 1.0 / (1.0 + bright(b)), wc = 1.0 / (1.0 + bright(c)), we = 1.0 / (1.0 + bright(e));\n"
    "  return (a * wa + b * wb + c * wc + e * we) / (wa + wb + wc + we);\n"
    "#else\n"
    "  return (a + b + c + e) * 0.25;\n"
    "#endif\n"
    "}\n";

std::vector<PassVariantText> BloomPassVariants(const char* main, bool flickerVariant)
{
    return KeywordVariants(std::string(kBloomCommon) + main, {}, flickerVariant ? std::vector<const char*>{Game::PostNames::BloomAntiFlickerKeyword} : std::vector<const char*>{});
}

std::vector<std::vector<PassVariantText>> BloomPasses()
{
    return {BloomPassVariants("void main(){ vec2 d = 1.0 / vec2(textureSize(_MainTex, 0));\n"
                              "  vec3 c = taps(v_uv + d * _PostBloomPrefilterOffset) * texture(_PostExposureTex, vec2(0.5)).r;\n"
                              "  float br = bright(c); float rq = clamp(br - _PostBloomCurve.x, 0.0, _PostBloomCurve.y); rq = _PostBloomCurve.z * rq * rq;\n"
                              "  c *= max(rq, br - _PostBloomThreshold) / max(br, 1e-5); o_col = vec4(c, 1.0); }",
                true),
        BloomPassVariants("void main(){ o_col = vec4(taps(v_uv), 1.0); }", true),
        BloomPassVariants("void main(){ o_col = vec4(taps(v_uv), 1.0); }", false),
        BloomPassVariants("void main(){ vec2 d = _PostBloomSampleScale / vec2(textureSize(_MainTex, 0));\n"
                          "  vec3 s = texture(_MainTex, v_uv).rgb * 4.0;\n"
                          "  s += (texture(_MainTex, v_uv + vec2(d.x, 0.0)).rgb + texture(_MainTex, v_uv - vec2(d.x, 0.0)).rgb\n"
                          "      + texture(_MainTex, v_uv + vec2(0.0, d.y)).rgb + texture(_MainTex, v_uv - vec2(0.0, d.y)).rgb) * 2.0;\n"
                          "  s += texture(_MainTex, v_uv + d).rgb + texture(_MainTex, v_uv - d).rgb + texture(_MainTex, v_uv + vec2(d.x, -d.y)).rgb\n"
                          "      + texture(_MainTex, v_uv + vec2(-d.x, d.y)).rgb;\n"
                          "  o_col = vec4(texture(_PostBloomBase, v_uv).rgb + s / 16.0, 1.0); }",
            false)};
}

// Edge smoothing: a pixel whose cross neighbourhood spans less luminance than the edge threshold (relative to
// its brightest neighbour, with the minimum threshold as a floor) is copied as it is; on an edge the image is
// sampled along the edge's direction, the span limited by the edge sharpness.
std::vector<PassVariantText> EdgeSmoothingPassVariants()
{
    return KeywordVariants(std::string(kFinishing) +
        "uniform highp sampler2D _MainTex; uniform highp vec4 _PostEdgeQuality; uniform highp vec4 _PostEdgeConsole;\n"
        "layout(location = 0) out highp vec4 o_col;\n"
        "float luma(vec3 c){ return dot(c, vec3(0.299, 0.587, 0.114)); }\n"
        "vec3 at(vec2 uv){ return texture(_MainTex, uv).rgb; }\n"
        "void main(){\n"
        "  vec2 px = 1.0 / vec2(textureSize(_MainTex, 0));\n"
        "  vec4 m = texture(_MainTex, v_uv); float lM = luma(m.rgb);\n"
        "  float lN = luma(at(v_uv + vec2(0.0, px.y))); float lS = luma(at(v_uv - vec2(0.0, px.y)));\n"
        "  float lE = luma(at(v_uv + vec2(px.x, 0.0))); float lW = luma(at(v_uv - vec2(px.x, 0.0)));\n"
        "  float lMin = min(lM, min(min(lN, lS), min(lE, lW))); float lMax = max(lM, max(max(lN, lS), max(lE, lW)));\n"
        "  if (lMax - lMin < max(_PostEdgeQuality.z, lMax * _PostEdgeQuality.y)) { o_col = vec4(finish(m.rgb), m.a); return; }\n"
        "  float lNW = luma(at(v_uv + vec2(-px.x, px.y))); float lNE = luma(at(v_uv + px));\n"
        "  float lSW = luma(at(v_uv - px)); float lSE = luma(at(v_uv + vec2(px.x, -px.y)));\n"
        "  vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));\n"
        "  float reduce = max((lNW + lNE + lSW + lSE) * 0.25 * _PostEdgeConsole.x * 0.25, 1.0 / 128.0);\n"
        "  float rcpMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);\n"
        "  dir = clamp(dir * rcpMin, vec2(-_PostEdgeConsole.y), vec2(_PostEdgeConsole.y)) * px;\n"
        "  vec3 a = 0.5 * (at(v_uv + dir * (1.0 / 3.0 - 0.5)) + at(v_uv + dir * (2.0 / 3.0 - 0.5)));\n"
        "  vec3 b = a * 0.5 + 0.25 * (at(v_uv - dir * 0.5) + at(v_uv + dir * 0.5));\n"
        "  float lB = luma(b); vec3 edge = (lB < lMin || lB > lMax) ? a : b;\n"
        "  o_col = vec4(finish(mix(edge, m.rgb, 1.0 - clamp(0.5 + 0.5 * _PostEdgeQuality.x, 0.0, 1.0))), m.a);\n"
        "}", {}, kFinishingKeywords);
}

// The resolve: the unjittered current image (sharpened against its cross neighbours) blended with the history
// where the pixel was last frame, the history clamped to the current neighbourhood; still pixels keep more of the
// history than moving ones. The result goes to both targets: the output and the next history.
std::string TemporalResolvePass()
{
    return Fragment(
        "uniform highp sampler2D _MainTex; uniform highp sampler2D _PostHistory; uniform highp sampler2D _CameraMotionVectorsTexture;\n"
        "uniform highp vec4 _PostJitter; uniform highp vec4 _PostSharpen; uniform highp vec4 _PostBlend;\n"
        "layout(location = 0) out highp vec4 o_col; layout(location = 1) out highp vec4 o_history;\n"
        "void main(){\n"
        "  vec2 px = 1.0 / vec2(textureSize(_MainTex, 0)); vec2 uv = v_uv - _PostJitter.xy;\n"
        "  vec4 c = texture(_MainTex, uv);\n"
        "  vec4 n = texture(_MainTex, uv + vec2(0.0, px.y)); vec4 s = texture(_MainTex, uv - vec2(0.0, px.y));\n"
        "  vec4 e = texture(_MainTex, uv + vec2(px.x, 0.0)); vec4 w = texture(_MainTex, uv - vec2(px.x, 0.0));\n"
        "  vec4 lo = min(c, min(min(n, s), min(e, w))); vec4 hi = max(c, max(max(n, s), max(e, w)));\n"
        "  c = clamp(c + (c - 0.25 * (n + s + e + w)) * _PostSharpen.x, lo, hi);\n"
        "  vec2 motion = texture(_CameraMotionVectorsTexture, v_uv).xy;\n"
        "  vec4 h = clamp(texture(_PostHistory, v_uv - motion), lo, hi);\n"
        "  float weight = mix(_PostBlend.x, _PostBlend.y, clamp(length(motion) * _PostBlend.z, 0.0, 1.0));\n"
        "  vec4 r = mix(c, h, weight); o_col = r; o_history = r;\n"
        "}");
}

std::string CopyPass()
{
    return Fragment("uniform highp sampler2D _MainTex; layout(location = 0) out highp vec4 o_col;\n"
                    "void main(){ o_col = texture(_MainTex, v_uv); }");
}

// Depth: the linear depth from the camera (0 at the eye, 1 at the far plane) as a grey level, times the scale's
// reciprocal the effect sends.
std::string DepthViewPass()
{
    return Fragment("uniform highp sampler2D _CameraDepthTexture; uniform highp vec4 _ZBufferParams; uniform highp float _PostDepthScale;\n"
                    "layout(location = 0) out highp vec4 o_col;\n"
                    "void main(){ float d = texture(_CameraDepthTexture, v_uv).r; float linear01 = 1.0 / (_ZBufferParams.x * d + _ZBufferParams.y);\n"
                    "  o_col = vec4(vec3(clamp(linear01 * _PostDepthScale, 0.0, 1.0)), 1.0); }");
}

// Normals from the depth-and-normals texture (view space, stereographic in its first two channels), as colours.
std::string NormalsViewPass()
{
    return Fragment("uniform highp sampler2D _CameraDepthNormalsTexture; layout(location = 0) out highp vec4 o_col;\n"
                    "void main(){ vec4 e = texture(_CameraDepthNormalsTexture, v_uv); vec3 nn = e.xyz * vec3(3.5554 * 2.0, 3.5554 * 2.0, 0.0) + vec3(-3.5554, -3.5554, 1.0);\n"
                    "  float g = 2.0 / dot(nn, nn); vec3 n = vec3(g * nn.xy, g - 1.0); o_col = vec4(n * 0.5 + 0.5, 1.0); }");
}

std::string MotionBackgroundPass()
{
    return Fragment("uniform highp sampler2D _MainTex; uniform highp float _PostOpacity; layout(location = 0) out highp vec4 o_col;\n"
                    "void main(){ o_col = vec4(texture(_MainTex, v_uv).rgb * _PostOpacity, 1.0); }");
}

// The motion as a colour wheel (direction as hue, length as strength), over the image by the opacity.
std::string MotionImagePass()
{
    return Fragment(
        "uniform highp sampler2D _MainTex; uniform highp sampler2D _CameraMotionVectorsTexture; uniform highp float _PostOpacity;\n"
        "uniform highp float _PostAmplitude; layout(location = 0) out highp vec4 o_col;\n"
        "void main(){ vec2 m = texture(_CameraMotionVectorsTexture, v_uv).xy * _PostAmplitude; float hue = atan(m.y, m.x) / 6.2831853 + 0.5;\n"
        "  vec3 wheel = clamp(abs(fract(hue + vec3(0.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0) - 1.0, 0.0, 1.0);\n"
        "  vec3 src = texture(_MainTex, v_uv).rgb; o_col = vec4(mix(src, wheel, _PostOpacity * clamp(length(m), 0.0, 1.0)), 1.0); }");
}

// Each arrow at its cell centre, turned to the motion there and as long as the motion times the gain (at most a
// cell), in white.
std::string MotionArrowsPass()
{
    return "#version 300 es\n"
           "#ifdef VERTEX\n"
           "uniform highp sampler2D _CameraMotionVectorsTexture; uniform highp vec4 _PostArrowScale; uniform highp float _PostAmplitude;\n"
           "in highp vec4 in_POSITION0; in highp vec2 in_TEXCOORD0;\n"
           "void main(){ vec2 m = textureLod(_CameraMotionVectorsTexture, in_TEXCOORD0, 0.0).xy * _PostAmplitude;\n"
           "  float len = min(length(m), 1.0); vec2 dir = len > 0.0 ? normalize(m) : vec2(0.0, 1.0); vec2 side = vec2(dir.y, -dir.x);\n"
           "  vec2 local = (side * in_POSITION0.x * 0.3 + dir * in_POSITION0.y) * len;\n"
           "  gl_Position = vec4(in_TEXCOORD0 * 2.0 - 1.0 + local * _PostArrowScale.xy * 2.0, 0.0, 1.0); }\n"
           "#endif\n"
           "#ifdef FRAGMENT\n"
           "precision highp float; uniform highp float _PostOpacity; layout(location = 0) out highp vec4 o_col;\n"
           "void main(){ o_col = vec4(vec3(_PostOpacity), 1.0); }\n"
           "#endif\n";
}

struct PostShaderRow
{
    int64_t localID;
    const char* name;
    std::vector<std::string> (*passes)();
};

const PostShaderRow kPostShaderRows[] = {
    // Perspective and orthographic cameras resolve alike here.
    {kPostTemporalShaderLocalID, Game::PostNames::TemporalShader,
        [] { return std::vector<std::string>{TemporalResolvePass(), TemporalResolvePass(), CopyPass()}; }},
    {kPostGrainShaderLocalID, Game::PostNames::GrainGeneratorShader, [] { return std::vector<std::string>{GrainPass(false), GrainPass(true)}; }},
    {kPostDebugShaderLocalID, Game::PostNames::DebugShader,
        [] { return std::vector<std::string>{DepthViewPass(), NormalsViewPass(), MotionBackgroundPass(), MotionImagePass(), MotionArrowsPass()}; }},
};
}

const char* PostQuadVertexText() { return kQuadVertex; }

bool AddPostProcessingShaders(SampleFileBuilder& assets, PreloadData& preload)
{
    if (assets.Create<Shader>(kPostCombinedShaderLocalID) == nullptr)
        return false;
    assets.SetWrittenData(kPostCombinedShaderLocalID, FullScreenVariantShaderBytes(Game::PostNames::UberShader, "_MainTex", {CombinedPassVariants()}));
    preload.GetAssets().push_back(assets.InstanceIDOf(kPostCombinedShaderLocalID));
    if (assets.Create<Shader>(kPostEdgeSmoothingShaderLocalID) == nullptr)
        return false;
    assets.SetWrittenData(kPostEdgeSmoothingShaderLocalID, FullScreenVariantShaderBytes(Game::PostNames::FxaaShader, "_MainTex", {EdgeSmoothingPassVariants()}));
    preload.GetAssets().push_back(assets.InstanceIDOf(kPostEdgeSmoothingShaderLocalID));
    if (assets.Create<Shader>(kPostGradingShaderLocalID) == nullptr)
        return false;
    assets.SetWrittenData(kPostGradingShaderLocalID, FullScreenVariantShaderBytes(Game::PostNames::GradingGeneratorShader, "_MainTex", {GradingGeneratorVariants()}));
    preload.GetAssets().push_back(assets.InstanceIDOf(kPostGradingShaderLocalID));
    if (assets.Create<Shader>(kPostBloomShaderLocalID) == nullptr)
        return false;
    assets.SetWrittenData(kPostBloomShaderLocalID, FullScreenVariantShaderBytes(Game::PostNames::BloomShader, "_MainTex", BloomPasses()));
    preload.GetAssets().push_back(assets.InstanceIDOf(kPostBloomShaderLocalID));
    for (const PostShaderRow& row : kPostShaderRows)
    {
        if (assets.Create<Shader>(row.localID) == nullptr)
            return false;
        assets.SetWrittenData(row.localID, FullScreenShaderBytes(row.name, "_MainTex", row.passes()));
        preload.GetAssets().push_back(assets.InstanceIDOf(row.localID));
    }
    return AddPostProcessingDepthShaders(assets, preload) && !assets.Failed();
}

void MapPostProcessingShaders(SampleFileBuilder& managers)
{
    auto* mapper = dynamic_cast<ScriptMapper*>(InstanceIdToObject(managers.InstanceIDOf(kScriptMapperIndex + 1)));
    if (mapper == nullptr)
    {
        ErrorString("The post-processing shaders need the ScriptMapper of the global managers.");
        return;
    }
    const auto idOf = [&managers](int64_t localID) { return managers.Session().Manager().GetInstanceIDFromPathAndFileID(kPostProcessingResourcesFileName, localID); };
    mapper->AddShader(idOf(kPostCombinedShaderLocalID), Game::PostNames::UberShader);
    mapper->AddShader(idOf(kPostEdgeSmoothingShaderLocalID), Game::PostNames::FxaaShader);
    mapper->AddShader(idOf(kPostGradingShaderLocalID), Game::PostNames::GradingGeneratorShader);
    mapper->AddShader(idOf(kPostBloomShaderLocalID), Game::PostNames::BloomShader);
    for (const PostShaderRow& row : kPostShaderRows)
        mapper->AddShader(idOf(row.localID), row.name);
    MapPostProcessingDepthShaders(managers);
}
}
