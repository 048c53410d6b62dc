#include "Tools/SampleData/PostProcessingDepthShaders.h"

#include <string>
#include <vector>

#include "Game/PostProcessing/PostProcessingNames.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/SampleData/BootData.h"
#include "Tools/SampleData/ImageEffectsData.h"
#include "Tools/SampleData/PostProcessingShaders.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{

// The camera's depth as eye distance and view-space points (x right, y up, z the distance ahead), through the
// camera's projection.
constexpr const char* kDepthHelpers =
    "uniform highp sampler2D _CameraDepthTexture; uniform highp vec4 _ZBufferParams; uniform highp mat4 orvan_CameraProjection;\n"
    "float rawDepth(vec2 uv){ return texture(_CameraDepthTexture, uv).r; }\n"
    "float eyeDepth(vec2 uv){ return 1.0 / (_ZBufferParams.z * rawDepth(uv) + _ZBufferParams.w); }\n"
    "vec2 focal(){ return vec2(orvan_CameraProjection[0][0], orvan_CameraProjection[1][1]); }\n"
    "vec3 viewAt(vec2 uv, float z){ return vec3((uv * 2.0 - 1.0) / focal() * z, z); }\n"
    "vec2 uvOf(vec3 p){ return p.xy * focal() / p.z * 0.5 + 0.5; }\n"
    // The eye distance between texel centres, from the four nearest: on a plane the stored depth is linear across
    // the screen, so a small target's coarse texels do not read as steps in front of the plane itself.
    "float smoothEyeDepth(vec2 uv){ ivec2 size = textureSize(_CameraDepthTexture, 0); vec2 t = uv * vec2(size) - 0.5;\n"
    "  ivec2 i = ivec2(floor(t)); vec2 f = t - floor(t); ivec2 top = size - 1;\n"
    "  float a = texelFetch(_CameraDepthTexture, clamp(i, ivec2(0), top), 0).r;\n"
    "  float b = texelFetch(_CameraDepthTexture, clamp(i + ivec2(1, 0), ivec2(0), top), 0).r;\n"
    "  float c = texelFetch(_CameraDepthTexture, clamp(i + ivec2(0, 1), ivec2(0), top), 0).r;\n"
    "  float d = texelFetch(_CameraDepthTexture, clamp(i + ivec2(1, 1), ivec2(0), top), 0).r;\n"
    "  float raw = mix(mix(a, b, f.x), mix(c, d, f.x), f.y); return 1.0 / (_ZBufferParams.z * raw + _ZBufferParams.w); }\n";

// For the passes drawn as the full-screen quad mesh in a camera's command buffer: its corners are already in clip
// space, whatever the camera's matrices.
constexpr const char* kClipQuadVertex =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 in_POSITION0; in highp vec2 in_TEXCOORD0; out highp vec2 v_uv;\n"
    "void main(){ v_uv = in_TEXCOORD0; gl_Position = vec4(in_POSITION0.xy, 0.0, 1.0); }\n"
    "#endif\n";

// The defines go after the version line.
std::string Pass(const std::string& body, const std::vector<const char*>& defines = {}, bool clipQuad = false)
{
    std::string text = std::string(clipQuad ? kClipQuadVertex : PostQuadVertexText()) + "#ifdef FRAGMENT\nprecision highp float; precision highp int; in highp vec2 v_uv;\n" + body +
        "\n#endif\n";
    std::string lines;
    for (const char* define : defines)
        lines += std::string("#define ") + define + "\n";
    const std::string version = "#version 300 es\n";
    return version + lines + text.substr(version.size());
}

std::string PlainCopyPass()
{
    return Pass("uniform highp sampler2D _MainTex; layout(location = 0) out highp vec4 o_col;\n"
                "void main(){ o_col = texture(_MainTex, v_uv); }");
}

// Ambient occlusion. Passes 0-2 estimate it from the depth (0 and 2, normals from the depth's slopes) or the depth
// and normals (1): points in the hemisphere over the surface, at growing distances up to the radius, count when the
// scene in front of them is nearer (and not farther than the radius from the surface); the share that counts,
// times the intensity, is the occlusion. A forward camera's fog fades it with the distance. 3 and 4 blur it across,
// 5 up and down (four taps either side, weighted against depth steps); 6 darkens the image by it; 7 writes it as
// the ambient factor into the first G-buffer target and darkens the camera target's ambient; 8 shows it alone.
const char* const kOcclusionCommon =
    "uniform highp sampler2D _MainTex; uniform highp float _PostOcclusionIntensity; uniform highp float _PostOcclusionRadius;\n"
    "uniform highp float _PostOcclusionDownsample; uniform highp float _PostOcclusionSamples; uniform highp vec4 _PostOcclusionFogParams;\n"
    "uniform highp sampler2D _CameraDepthNormalsTexture; uniform highp sampler2D _PostOcclusionBlur2;\n";

std::string OcclusionEstimatePass(int source, const std::vector<const char*>& fog)
{
    const std::string normal = source == 1
        ? "  vec4 e = texture(_CameraDepthNormalsTexture, v_uv); vec3 nn = e.xyz * vec3(7.1108, 7.1108, 0.0) + vec3(-3.5554, -3.5554, 1.0);\n"
          "  float g = 2.0 / dot(nn, nn); vec3 n = vec3(g * nn.xy, g - 1.0); n = vec3(n.x, n.y, -n.z);\n"
        : "  vec3 n = normalize(cross(dFdx(p), dFdy(p))); if (dot(n, p) > 0.0) n = -n;\n";
    return Pass(std::string(kDepthHelpers) + kOcclusionCommon +
            "layout(location = 0) out highp vec4 o_col;\n"
            "float fogFade(float z){\n"
            "#if defined(POST_FOG_LINEAR)\n"
            "  return clamp((_PostOcclusionFogParams.z - z) / max(_PostOcclusionFogParams.z - _PostOcclusionFogParams.y, 1e-4), 0.0, 1.0);\n"
            "#elif defined(POST_FOG_EXP)\n"
            "  return exp(-_PostOcclusionFogParams.x * z);\n"
            "#elif defined(POST_FOG_EXP2)\n"
            "  float f = _PostOcclusionFogParams.x * z; return exp(-f * f);\n"
            "#else\n"
            "  return 1.0;\n"
            "#endif\n"
            "}\n"
            "void main(){\n"
            "  float z = smoothEyeDepth(v_uv); vec3 p = viewAt(v_uv, z);\n" +
            normal +
            "  if (rawDepth(v_uv) >= 0.99999) { o_col = vec4(0.0); return; }\n"
            "  vec3 t = normalize(abs(n.y) < 0.9 ? cross(n, vec3(0.0, 1.0, 0.0)) : cross(n, vec3(1.0, 0.0, 0.0))); vec3 b = cross(n, t);\n"
            "  int count = clamp(int(_PostOcclusionSamples), 1, 32); float hits = 0.0;\n"
            "  for (int i = 0; i < 32; ++i){ if (i >= count) break;\n"
            "    float k = (float(i) + 0.5) / float(count); float a = float(i) * 2.39996323;\n"
            "    vec3 d = normalize(t * cos(a) * 0.9 + b * sin(a) * 0.9 + n * (0.3 + 0.7 * k));\n"
            "    vec3 q = p + d * _PostOcclusionRadius * mix(0.2, 1.0, k); vec2 uv = uvOf(q);\n"
            "    if (uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0) continue;\n"
            "    float scene = smoothEyeDepth(uv);\n"
            "    if (scene < q.z - 0.02 && q.z - scene < _PostOcclusionRadius) hits += 1.0; }\n"
            "  float ao = clamp(hits / float(count) * _PostOcclusionIntensity, 0.0, 1.0) * fogFade(z);\n"
            "  o_col = vec4(ao, ao, ao, 1.0);\n"
            "}",
        fog);
}

std::string OcclusionBlurPass(bool vertical)
{
    return Pass(std::string(kOcclusionCommon) +
        "layout(location = 0) out highp vec4 o_col;\n"
        "void main(){ vec2 px = 1.0 / vec2(textureSize(_MainTex, 0)); vec2 axis = " +
        (vertical ? "vec2(0.0, px.y)" : "vec2(px.x, 0.0)") +
        ";\n"
        "  float sum = texture(_MainTex, v_uv).r * 0.2270270; const float w[4] = float[4](0.1945946, 0.1216216, 0.0540540, 0.0162162);\n"
        "  for (int i = 0; i < 4; ++i){ sum += (texture(_MainTex, v_uv + axis * float(i + 1)).r + texture(_MainTex, v_uv - axis * float(i + 1)).r) * w[i]; }\n"
        "  o_col = vec4(sum, sum, sum, 1.0); }");
}

// Pass 7's blend: each target times one minus the output.
constexpr PassBlend kOcclusionAmbientBlend = {float(kBlendZero), float(kBlendOneMinusSrcColor), float(kBlendZero), float(kBlendOneMinusSrcAlpha)};
constexpr int32_t kOcclusionAmbientPass = 7;

std::vector<PassBlend> OcclusionBlends()
{
    std::vector<PassBlend> blends(kOcclusionAmbientPass + 1);
    blends[kOcclusionAmbientPass] = kOcclusionAmbientBlend;
    return blends;
}

std::vector<std::vector<PassVariantText>> OcclusionPasses()
{
    using Variants = std::vector<PassVariantText>;
    const std::vector<const char*> fogKeywords = {Game::PostNames::FogLinearKeyword, Game::PostNames::FogExponentialKeyword,
        Game::PostNames::FogExponentialSquaredKeyword, Game::PostNames::FogOffKeyword};
    std::vector<std::vector<PassVariantText>> passes;
    for (int source = 0; source < 3; ++source)
    {
        Variants variants{{OcclusionEstimatePass(source, {}), {}}};
        for (const char* keyword : fogKeywords)
            variants.push_back({OcclusionEstimatePass(source, {keyword}), {keyword}});
        passes.push_back(variants);
    }
    passes.push_back({{OcclusionBlurPass(false), {}}});
    passes.push_back({{OcclusionBlurPass(false), {}}});
    passes.push_back({{OcclusionBlurPass(true), {}}});
    passes.push_back({{Pass(std::string(kOcclusionCommon) +
                           "layout(location = 0) out highp vec4 o_col;\n"
                           "void main(){ vec4 c = texture(_MainTex, v_uv); float ao = texture(_PostOcclusionBlur2, v_uv).r;\n"
                           "  o_col = vec4(c.rgb * (1.0 - ao), c.a); }"),
        {}}});
    // Multiplied into the two targets it is drawn into (kOcclusionAmbientBlend), never read from them: the albedo
    // target keeps its colour and its alpha, the ambient factor, takes the occlusion; the camera target, which holds
    // only the ambient and emitted light this early, keeps its alpha and its colour darkens. Where nothing was drawn
    // (the background cleared into the camera target) there is no ambient to occlude, whatever the blurs spread there.
    passes.push_back({{Pass(std::string(kDepthHelpers) + kOcclusionCommon +
                           "layout(location = 0) out highp vec4 o_albedo; layout(location = 1) out highp vec4 o_light;\n"
                           "void main(){ float ao = rawDepth(v_uv) >= 0.99999 ? 0.0 : texture(_PostOcclusionBlur2, v_uv).r;\n"
                           "  o_albedo = vec4(0.0, 0.0, 0.0, ao); o_light = vec4(vec3(ao), 0.0); }",
                           {}, true),
        {}}});
    passes.push_back({{Pass(std::string(kOcclusionCommon) +
                           "layout(location = 0) out highp vec4 o_col;\n"
                           "void main(){ float ao = texture(_MainTex, v_uv).r; o_col = vec4(vec3(1.0 - ao), 1.0); }"),
        {}}});
    return passes;
}

// Depth of field. 0: the signed circle of confusion from the eye depth (negative in front of the focus), over the
// limit mapped to 0..1; 1: steadied toward last frame's (the main texture) by the temporal blend; 2: the half-size
// image with the signed circle in alpha (in units of the frame's height); 3-6: a disc gather of 8, 16, 22 and 43
// taps whose radius is the limit, each tap counting where its own circle reaches the centre; 7: a tent over the
// blurred image.
const char* const kFocusCommon =
    "uniform highp sampler2D _MainTex; uniform highp sampler2D _PostFocusCocInput; uniform highp float _PostFocusDistance;\n"
    "uniform highp float _PostFocusLensCoeff; uniform highp float _PostFocusMaxCoc; uniform highp float _PostFocusRcpMaxCoc;\n"
    "uniform highp float _PostFocusRcpAspect; uniform highp vec4 _PostFocusTemporalParams;\n"
    "layout(location = 0) out highp vec4 o_col;\n";

std::string FocusGatherPass(int rings)
{
    return Pass(std::string(kFocusCommon) +
        "void main(){ vec4 centre = texture(_MainTex, v_uv); vec3 sum = centre.rgb; float weight = 1.0;\n"
        "  const int rings = " + std::to_string(rings) + ";\n"
        "  for (int r = 1; r <= rings; ++r){ int taps = r * 6; float radius = float(r) / float(rings) * _PostFocusMaxCoc;\n"
        "    for (int i = 0; i < 48; ++i){ if (i >= taps) break; float a = 6.2831853 * float(i) / float(taps);\n"
        "      vec2 uv = v_uv + vec2(cos(a) * _PostFocusRcpAspect, sin(a)) * radius; vec4 s = texture(_MainTex, uv);\n"
        "      float w = clamp((abs(s.a) - radius) / max(radius, 1e-4) + 1.0, 0.0, 1.0); sum += s.rgb * w; weight += w; } }\n"
        "  o_col = vec4(sum / weight, centre.a); }");
}

std::vector<std::string> FocusPasses()
{
    return {
        Pass(std::string(kDepthHelpers) + kFocusCommon +
             "void main(){ float d = eyeDepth(v_uv); float coc = (d - _PostFocusDistance) * _PostFocusLensCoeff / max(d, 1e-5);\n"
             "  coc = clamp(coc * _PostFocusRcpMaxCoc, -1.0, 1.0); o_col = vec4(coc * 0.5 + 0.5); }"),
        Pass(std::string(kFocusCommon) +
             "void main(){ float current = texture(_PostFocusCocInput, v_uv).r; float last = texture(_MainTex, v_uv - _PostFocusTemporalParams.xy / vec2(textureSize(_MainTex, 0))).r;\n"
             "  o_col = vec4(mix(current, last, _PostFocusTemporalParams.z)); }"),
        Pass(std::string(kFocusCommon) +
             "void main(){ vec3 c = texture(_MainTex, v_uv).rgb; float coc = (texture(_PostFocusCocInput, v_uv).r * 2.0 - 1.0) * _PostFocusMaxCoc;\n"
             "  o_col = vec4(c, coc); }"),
        FocusGatherPass(1), FocusGatherPass(2), FocusGatherPass(3), FocusGatherPass(4),
        Pass(std::string(kFocusCommon) +
             "void main(){ vec2 px = 1.0 / vec2(textureSize(_MainTex, 0)); vec4 c = texture(_MainTex, v_uv) * 4.0;\n"
             "  c += (texture(_MainTex, v_uv + vec2(px.x, 0.0)) + texture(_MainTex, v_uv - vec2(px.x, 0.0)) + texture(_MainTex, v_uv + vec2(0.0, px.y))\n"
             "      + texture(_MainTex, v_uv - vec2(0.0, px.y))) * 2.0;\n"
             "  c += texture(_MainTex, v_uv + px) + texture(_MainTex, v_uv - px) + texture(_MainTex, v_uv + vec2(px.x, -px.y)) + texture(_MainTex, v_uv + vec2(-px.x, px.y));\n"
             "  o_col = c / 16.0; }"),
    };
}

// Motion blur. Velocities are kept as fractions of the largest blur (in pixels), mapped to 0..1, in every step.
// 0: the camera's motion (in texture units) times the shutter's share, in pixels, limited to the largest blur;
// 1 and 2: the longest of each 2 x 2; 3: the longest of the tile's loop x loop block from the offset; 4: the longest
// of the 3 x 3 neighbourhood; 5: the image averaged along the neighbourhood's longest motion (an unmoving one is
// copied); 6: the frame as luma and alternate chroma into two single-channel targets; 7 and 8: the image mixed
// with the four history frames by their weights (7 rebuilds each frame's colour from luma and chroma). The history
// is kept texel for texel with the image it was recorded from, so every read of it is by texel; the record, a mesh
// drawn rather than a blit, reads the frame from the copy by its own name (the material's main texture is the last
// blit's).
const char* const kMotionCommon =
    "uniform highp sampler2D _MainTex; uniform highp sampler2D _CameraMotionVectorsTexture; uniform highp float _PostVelocityScale;\n"
    "uniform highp float _PostMaxBlurRadius; uniform highp float _PostRcpMaxBlurRadius; uniform highp vec4 _PostTileMaxOffset;\n"
    "uniform highp float _PostTileMaxLoop; uniform highp sampler2D _PostNeighbourMaxTex; uniform highp float _PostLoopCount;\n"
    "uniform highp sampler2D _PostHistory1Luma; uniform highp sampler2D _PostHistory2Luma; uniform highp sampler2D _PostHistory3Luma;\n"
    "uniform highp sampler2D _PostHistory4Luma; uniform highp sampler2D _PostHistory1Chroma; uniform highp sampler2D _PostHistory2Chroma;\n"
    "uniform highp sampler2D _PostHistory3Chroma; uniform highp sampler2D _PostHistory4Chroma; uniform highp float _PostHistory1Weight;\n"
    "uniform highp float _PostHistory2Weight; uniform highp float _PostHistory3Weight; uniform highp float _PostHistory4Weight;\n"
    "uniform highp sampler2D _PostMotionCopy;\n"
    "vec2 decode(vec4 e){ return e.xy * 2.0 - 1.0; }\n"
    "vec4 encode(vec2 v){ return vec4(clamp(v, -1.0, 1.0) * 0.5 + 0.5, 0.0, 1.0); }\n"
    "vec2 longer(vec2 a, vec2 b){ return dot(a, a) >= dot(b, b) ? a : b; }\n";

std::string TileReducePass()
{
    return Pass(std::string(kMotionCommon) +
        "layout(location = 0) out highp vec4 o_col;\n"
        "void main(){ vec2 px = 1.0 / vec2(textureSize(_MainTex, 0)); vec2 v = decode(texture(_MainTex, v_uv - px * 0.5));\n"
        "  v = longer(v, decode(texture(_MainTex, v_uv + vec2(px.x, -px.y) * 0.5))); v = longer(v, decode(texture(_MainTex, v_uv + vec2(-px.x, px.y) * 0.5)));\n"
        "  v = longer(v, decode(texture(_MainTex, v_uv + px * 0.5))); o_col = encode(v); }");
}

std::string HistoryBlendPass(bool compressed)
{
    const std::string frame = compressed
        ? "vec3 frameAt(highp sampler2D luma, highp sampler2D chroma){ ivec2 size = textureSize(luma, 0); ivec2 p = ivec2(v_uv * vec2(size));\n"
          "  ivec2 q = ivec2(p.x ^ 1, p.y); q.x = min(q.x, size.x - 1); float y = texelFetch(luma, p, 0).r; float c0 = texelFetch(chroma, p, 0).r - 0.5;\n"
          "  float c1 = texelFetch(chroma, q, 0).r - 0.5; bool even = ((p.x + p.y) & 1) == 0; float co = even ? c0 : c1; float cg = even ? c1 : c0;\n"
          "  return vec3(y + co - cg, y + cg, y - co - cg); }\n"
        : "vec3 frameAt(highp sampler2D luma, highp sampler2D chroma){ return texelFetch(luma, ivec2(v_uv * vec2(textureSize(luma, 0))), 0).rgb; }\n";
    return Pass(std::string(kMotionCommon) + frame +
        "layout(location = 0) out highp vec4 o_col;\n"
        "void main(){ vec4 c = texture(_MainTex, v_uv); vec3 sum = c.rgb; float weight = 1.0;\n"
        "  sum += frameAt(_PostHistory1Luma, _PostHistory1Chroma) * _PostHistory1Weight; weight += _PostHistory1Weight;\n"
        "  sum += frameAt(_PostHistory2Luma, _PostHistory2Chroma) * _PostHistory2Weight; weight += _PostHistory2Weight;\n"
        "  sum += frameAt(_PostHistory3Luma, _PostHistory3Chroma) * _PostHistory3Weight; weight += _PostHistory3Weight;\n"
        "  sum += frameAt(_PostHistory4Luma, _PostHistory4Chroma) * _PostHistory4Weight; weight += _PostHistory4Weight;\n"
        "  o_col = vec4(sum / weight, c.a); }");
}

std::vector<std::string> MotionBlurPasses()
{
    return {
        Pass(std::string(kMotionCommon) +
             "layout(location = 0) out highp vec4 o_col;\n"
             "void main(){ vec2 size = vec2(textureSize(_CameraMotionVectorsTexture, 0)); vec2 v = texture(_CameraMotionVectorsTexture, v_uv).xy * size * _PostVelocityScale;\n"
             "  float len = length(v); if (len > _PostMaxBlurRadius) v *= _PostMaxBlurRadius / len; o_col = encode(v * _PostRcpMaxBlurRadius); }"),
        TileReducePass(), TileReducePass(),
        Pass(std::string(kMotionCommon) +
             "layout(location = 0) out highp vec4 o_col;\n"
             "void main(){ vec2 px = 1.0 / vec2(textureSize(_MainTex, 0)); int n = int(_PostTileMaxLoop); vec2 v = vec2(0.0);\n"
             "  vec2 start = v_uv + (_PostTileMaxOffset.xy) * px;\n"
             "  for (int y = 0; y < 16; ++y){ if (y >= n) break; for (int x = 0; x < 16; ++x){ if (x >= n) break;\n"
             "    v = longer(v, decode(texture(_MainTex, start + vec2(float(x), float(y)) * px))); } }\n"
             "  o_col = encode(v); }"),
        Pass(std::string(kMotionCommon) +
             "layout(location = 0) out highp vec4 o_col;\n"
             "void main(){ vec2 px = 1.0 / vec2(textureSize(_MainTex, 0)); vec2 v = vec2(0.0);\n"
             "  for (int y = -1; y <= 1; ++y) for (int x = -1; x <= 1; ++x) v = longer(v, decode(texture(_MainTex, v_uv + vec2(float(x), float(y)) * px)));\n"
             "  o_col = encode(v); }"),
        Pass(std::string(kMotionCommon) +
             "layout(location = 0) out highp vec4 o_col;\n"
             "void main(){ vec4 c = texture(_MainTex, v_uv); vec2 v = decode(texture(_PostNeighbourMaxTex, v_uv)) * _PostMaxBlurRadius;\n"
             "  if (dot(v, v) < 0.25) { o_col = c; return; }\n"
             "  vec2 step = v / vec2(textureSize(_MainTex, 0)); int n = clamp(int(_PostLoopCount), 1, 64); vec3 sum = c.rgb;\n"
             "  for (int i = 0; i < 64; ++i){ if (i >= n) break; float t = (float(i) + 0.5) / float(n) - 0.5;\n"
             "    sum += texture(_MainTex, v_uv + step * t).rgb; }\n"
             "  o_col = vec4(sum / float(n + 1), c.a); }"),
        Pass(std::string(kMotionCommon) +
             "layout(location = 0) out highp vec4 o_luma; layout(location = 1) out highp vec4 o_chroma;\n"
             "void main(){ ivec2 p = ivec2(gl_FragCoord.xy); vec3 c = clamp(texelFetch(_PostMotionCopy, p, 0).rgb, 0.0, 1.0);\n"
             "  float y = dot(c, vec3(0.25, 0.5, 0.25)); float co = 0.5 * c.r - 0.5 * c.b; float cg = -0.25 * c.r + 0.5 * c.g - 0.25 * c.b;\n"
             "  o_luma = vec4(y); o_chroma = vec4((((p.x + p.y) & 1) == 0 ? co : cg) + 0.5); }",
            {}, true),
        HistoryBlendPass(true), HistoryBlendPass(false),
    };
}

// Screen-space reflection. 6: the G-buffer's normal (into view space) and roughness; 0: a ray from each surface
// point along the view ray reflected about its normal, stepped in view space until it passes behind the depth
// within the thickness (the hit's texture position and a confidence fading at the screen's edges, with the
// distance and for rays toward the camera); 5: the camera image at the hit times the confidence (alpha), scaled
// by the strength; 8: the first level; 2: four taps either side along the blur axis; 3: the first level resolved;
// 1: the reflection over the image, added (additive mode) or blended by its alpha and a fresnel term.
const char* const kReflectionCommon =
    "uniform highp sampler2D _MainTex; uniform highp sampler2D _CameraGBufferTexture1; uniform highp sampler2D _CameraGBufferTexture2;\n"
    "uniform highp sampler2D _PostNormalRoughness; uniform highp sampler2D _PostHitPoint; uniform highp sampler2D _PostFinalReflection;\n"
    "uniform highp float _PostRayStepPixels; uniform highp float _PostAdditiveReflection; uniform highp float _PostRayMaxSteps;\n"
    "uniform highp float _PostScreenEdgeFade; uniform highp float _PostRayMaxDistance; uniform highp float _PostDistanceFade;\n"
    "uniform highp float _PostRayThickness; uniform highp float _PostReflectionStrength; uniform highp float _PostFresnelAmount;\n"
    "uniform highp float _PostFresnelPower; uniform highp float _PostTraceBackfaces; uniform highp vec4 _PostScreenSize; uniform highp mat4 _PostWorldToCamera;\n"
    "uniform highp vec4 _PostBlurAxis;\n"
    "layout(location = 0) out highp vec4 o_col;\n";

std::vector<std::string> ReflectionPasses()
{
    const std::string normal = "vec3 viewNormal(vec2 uv){ vec3 w = texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0;\n"
                               "  vec3 v = (_PostWorldToCamera * vec4(w, 0.0)).xyz; return normalize(vec3(v.x, v.y, -v.z)); }\n";
    const std::string blur =
        "void main(){ vec2 px = 1.0 / vec2(textureSize(_MainTex, 0)); vec2 axis = _PostBlurAxis.xy * px; vec4 sum = texture(_MainTex, v_uv) * 0.2270270;\n"
        "  const float w[4] = float[4](0.1945946, 0.1216216, 0.0540540, 0.0162162);\n"
        "  for (int i = 0; i < 4; ++i) sum += (texture(_MainTex, v_uv + axis * float(i + 1)) + texture(_MainTex, v_uv - axis * float(i + 1))) * w[i];\n"
        "  o_col = sum; }";
    return {
        Pass(std::string(kDepthHelpers) + kReflectionCommon + normal +
             "void main(){ float z = eyeDepth(v_uv); if (rawDepth(v_uv) >= 0.99999) { o_col = vec4(0.0); return; }\n"
             "  vec3 p = viewAt(v_uv, z); vec3 n = viewNormal(v_uv); vec3 r = reflect(normalize(p), n);\n"
             "  if (r.z < 0.0 && _PostTraceBackfaces < 0.5) { o_col = vec4(0.0); return; }\n"
             "  float stepLength = max(_PostRayStepPixels, 1.0) * z / (_PostScreenSize.y * 0.5 * focal().y); int steps = clamp(int(_PostRayMaxSteps), 1, 96);\n"
             "  vec3 q = p + n * 0.02;\n"
             "  for (int i = 0; i < 96; ++i){ if (i >= steps) break; q += r * stepLength; if (q.z <= 0.0 || length(q - p) > _PostRayMaxDistance) break;\n"
             "    vec2 uv = uvOf(q); if (uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0) break;\n"
             // A ray that passed behind the depth during its last step hits, however long the step.
             "    float scene = smoothEyeDepth(uv); if (q.z > scene && q.z - scene < _PostRayThickness + abs(r.z) * stepLength) {\n"
             "      vec2 edge = min(uv, 1.0 - uv) / max(_PostScreenEdgeFade, 1e-4); float fade = clamp(min(edge.x, edge.y), 0.0, 1.0);\n"
             "      fade *= clamp(1.0 - length(q - p) / max(_PostDistanceFade, 1e-4), 0.0, 1.0); o_col = vec4(uv, fade, 1.0); return; } }\n"
             "  o_col = vec4(0.0); }"),
        Pass(std::string(kDepthHelpers) + kReflectionCommon +
             "void main(){ vec4 c = texture(_MainTex, v_uv); vec4 r = texture(_PostFinalReflection, v_uv);\n"
             "  if (rawDepth(v_uv) >= 0.99999) { o_col = c; return; }\n"
             "  vec3 n = texture(_PostNormalRoughness, v_uv).xyz * 2.0 - 1.0; vec3 eye = normalize(viewAt(v_uv, 1.0));\n"
             "  float fresnel = mix(1.0, pow(clamp(1.0 - abs(dot(n, eye)), 0.0, 1.0), _PostFresnelPower), _PostFresnelAmount);\n"
             "  float a = clamp(r.a * fresnel, 0.0, 1.0); o_col = _PostAdditiveReflection > 0.5 ? vec4(c.rgb + r.rgb * a, c.a) : vec4(mix(c.rgb, r.rgb, a), c.a); }"),
        Pass(std::string(kReflectionCommon) + blur),
        Pass(std::string(kReflectionCommon) + "void main(){ o_col = texture(_MainTex, v_uv); }"),
        // 4 and 7 are not used.
        Pass(std::string(kReflectionCommon) + "void main(){ o_col = texture(_MainTex, v_uv); }"),
        Pass(std::string(kReflectionCommon) +
             "void main(){ vec4 hit = texture(_PostHitPoint, v_uv); if (hit.w < 0.5) { o_col = vec4(0.0); return; }\n"
             "  o_col = vec4(texture(_MainTex, hit.xy).rgb, clamp(hit.z * _PostReflectionStrength, 0.0, 1.0)); }"),
        Pass(std::string(kReflectionCommon) + normal +
             "void main(){ vec3 n = viewNormal(v_uv); float smoothness = texture(_CameraGBufferTexture1, v_uv).a;\n"
             "  o_col = vec4(n * 0.5 + 0.5, 1.0 - smoothness); }"),
        Pass(std::string(kReflectionCommon) + "void main(){ o_col = texture(_MainTex, v_uv); }"),
        Pass(std::string(kReflectionCommon) + "void main(){ o_col = texture(_MainTex, v_uv); }"),
    };
}

// Deferred fog: the image toward the fog colour by the fog factor of the eye distance (linear from start to end,
// exponential, or exponential squared by the density); pass 1 leaves the sky (the far plane) unfogged.
std::vector<std::vector<PassVariantText>> FogPasses()
{
    const auto pass = [](bool skipSky, const std::vector<const char*>& keywords) {
        return Pass(std::string(kDepthHelpers) +
                "uniform highp sampler2D _MainTex; uniform highp vec4 _PostFogColour; uniform highp float _PostFogDensity;\n"
                "uniform highp float _PostFogStart; uniform highp float _PostFogEnd; layout(location = 0) out highp vec4 o_col;\n"
                "void main(){ vec4 c = texture(_MainTex, v_uv);\n" +
                std::string(skipSky ? "  if (rawDepth(v_uv) >= 0.99999) { o_col = c; return; }\n" : "") +
                "  float z = eyeDepth(v_uv); float f = 1.0;\n"
                "#if defined(POST_FOG_LINEAR)\n"
                "  f = clamp((_PostFogEnd - z) / max(_PostFogEnd - _PostFogStart, 1e-4), 0.0, 1.0);\n"
                "#elif defined(POST_FOG_EXP)\n"
                "  f = exp(-_PostFogDensity * z);\n"
                "#elif defined(POST_FOG_EXP2)\n"
                "  float e = _PostFogDensity * z; f = exp(-e * e);\n"
                "#endif\n"
                "  o_col = vec4(mix(_PostFogColour.rgb, c.rgb, f), c.a); }",
            keywords);
    };
    std::vector<std::vector<PassVariantText>> passes;
    for (bool skipSky : {false, true})
    {
        std::vector<PassVariantText> variants{{pass(skipSky, {}), {}}};
        for (const char* keyword : {Game::PostNames::FogLinearKeyword, Game::PostNames::FogExponentialKeyword, Game::PostNames::FogExponentialSquaredKeyword})
            variants.push_back({pass(skipSky, {keyword}), {keyword}});
        passes.push_back(variants);
    }
    return passes;
}

std::vector<std::vector<PassVariantText>> Plain(const std::vector<std::string>& passes)
{
    std::vector<std::vector<PassVariantText>> out;
    for (const std::string& text : passes)
        out.push_back({PassVariantText{text, {}}});
    return out;
}

struct DepthShaderRow
{
    int64_t localID;
    const char* name;
    std::vector<std::vector<PassVariantText>> (*passes)();
    std::vector<PassBlend> (*blends)() = nullptr;
};

const DepthShaderRow kDepthShaderRows[] = {
    {kPostOcclusionBlitShaderLocalID, Game::PostNames::OcclusionBlitShader, [] { return Plain({PlainCopyPass()}); }},
    {kPostOcclusionShaderLocalID, Game::PostNames::OcclusionShader, &OcclusionPasses, &OcclusionBlends},
    {kPostDepthOfFieldShaderLocalID, Game::PostNames::DepthOfFieldShader, [] { return Plain(FocusPasses()); }},
    {kPostMotionBlurShaderLocalID, Game::PostNames::MotionBlurShader, [] { return Plain(MotionBlurPasses()); }},
    {kPostCopyShaderLocalID, Game::PostNames::CopyShader, [] { return Plain({PlainCopyPass()}); }},
    {kPostReflectionShaderLocalID, Game::PostNames::ReflectionShader, [] { return Plain(ReflectionPasses()); }},
    {kPostFogShaderLocalID, Game::PostNames::FogShader, &FogPasses},
};
}

bool AddPostProcessingDepthShaders(SampleFileBuilder& assets, PreloadData& preload)
{
    for (const DepthShaderRow& row : kDepthShaderRows)
    {
        if (assets.Create<Shader>(row.localID) == nullptr)
            return false;
        assets.SetWrittenData(row.localID, FullScreenVariantShaderBytes(row.name, "_MainTex", row.passes(), {}, row.blends ? row.blends() : std::vector<PassBlend>{}));
        preload.GetAssets().push_back(assets.InstanceIDOf(row.localID));
    }
    return !assets.Failed();
}

void MapPostProcessingDepthShaders(SampleFileBuilder& managers)
{
    auto* mapper = dynamic_cast<ScriptMapper*>(InstanceIdToObject(managers.InstanceIDOf(kScriptMapperIndex + 1)));
    if (mapper == nullptr)
    {
        ErrorString("The post-processing shaders need the ScriptMapper of the global managers.");
        return;
    }
    for (const DepthShaderRow& row : kDepthShaderRows)
        mapper->AddShader(managers.Session().Manager().GetInstanceIDFromPathAndFileID(kPostProcessingResourcesFileName, row.localID), row.name);
}
}
