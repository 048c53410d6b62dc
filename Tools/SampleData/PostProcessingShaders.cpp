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
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
constexpr const char* kAssetsFileName = "globalgamemanagers.assets";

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
    "layout(location = 0) out highp vec4 o_col;\n"
    "vec3 lookup(vec3 c){ vec3 p = _PostUserLookupParams.xyz; c = clamp(c, 0.0, 1.0); float blue = c.b * p.z; float slice = min(floor(blue), p.z - 1.0);\n"
    "  vec2 uv = vec2((c.r * p.z + 0.5) * p.x + slice * p.y, (c.g * p.z + 0.5) * p.y);\n"
    "  return mix(texture(_PostUserLookup, uv).rgb, texture(_PostUserLookup, uv + vec2(p.y, 0.0)).rgb, blue - slice); }\n"
    "void main(){\n"
    "  vec4 src = texture(_MainTex, v_uv); vec3 c = src.rgb;\n"
    "#ifdef POST_CHROMATIC_ABERRATION\n"
    "  vec2 d = v_uv - 0.5; vec2 shift = -d * dot(d, d) * _PostAberrationAmount; vec3 sum = vec3(0.0); vec3 weights = vec3(0.0);\n"
    "  for (int i = 0; i < 3; ++i){ vec3 w = texture(_PostAberrationSpectrum, vec2((float(i) + 0.5) / 3.0, 0.5)).rgb;\n"
    "    sum += texture(_MainTex, v_uv + shift * float(i)).rgb * w; weights += w; }\n"
    "  c = sum / max(weights, vec3(1e-4));\n"
    "#endif\n"
    "  c *= texture(_PostExposureTex, vec2(0.5)).r;\n"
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
    // The two vignette styles exclude each other.
    for (const char* vignette : {"", Game::PostNames::VignetteRadialKeyword, Game::PostNames::VignetteMaskedKeyword})
    {
        const std::vector<PassVariantText> some = KeywordVariants(body, *vignette != 0 ? std::vector<const char*>{vignette} : std::vector<const char*>{}, optional);
        variants.insert(variants.end(), some.begin(), some.end());
    }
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
    for (const PostShaderRow& row : kPostShaderRows)
    {
        if (assets.Create<Shader>(row.localID) == nullptr)
            return false;
        assets.SetWrittenData(row.localID, FullScreenShaderBytes(row.name, "_MainTex", row.passes()));
        preload.GetAssets().push_back(assets.InstanceIDOf(row.localID));
    }
    return !assets.Failed();
}

void MapPostProcessingShaders(SampleFileBuilder& managers)
{
    auto* mapper = dynamic_cast<ScriptMapper*>(InstanceIdToObject(managers.InstanceIDOf(kScriptMapperIndex + 1)));
    if (mapper == nullptr)
    {
        ErrorString("The post-processing shaders need the ScriptMapper of the global managers.");
        return;
    }
    const auto idOf = [&managers](int64_t localID) { return managers.Session().Manager().GetInstanceIDFromPathAndFileID(kAssetsFileName, localID); };
    mapper->AddShader(idOf(kPostCombinedShaderLocalID), Game::PostNames::UberShader);
    mapper->AddShader(idOf(kPostEdgeSmoothingShaderLocalID), Game::PostNames::FxaaShader);
    for (const PostShaderRow& row : kPostShaderRows)
        mapper->AddShader(idOf(row.localID), row.name);
}
}
