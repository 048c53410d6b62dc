/*
 * Builds the stored bytes of a six-pass shader from GLSL strings. kVariants pairs passes with
 * keyword sets; VariantText assembles the source of a row and VariantEntry wraps it as a program
 * entry. SampleLitShaderBytes packs the entries first, then describes the properties, the passes
 * and the sub-programs that refer back to the entries by index. A row's position in kVariants is
 * the only link between the two halves, so both loops must walk the table in the same order.
 */
#include "Tools/SampleData/SampleLitShader.h"

#include <string>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"

namespace orvan::sample
{
namespace
{
constexpr int32_t kSampleLitGles3ProgramType = 4;
constexpr uint32_t kSampleLitGles3Platform = 9;
constexpr uint32_t kSampleLitGles2Platform = 5;
constexpr int32_t kLitFloatProperty = 2;

// The normal is multiplied from the left by the world-to-object matrix, which applies the inverse
// transpose and keeps it perpendicular under uneven scale: an object stretched by 2 on x has the
// normal's x halved. The length is not kept, so the fragment texts that use the normal normalise
// it again.
constexpr const char* kLitVertex =
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_WorldToObject; uniform highp mat4 orvan_MatrixVP;\n"
    "in highp vec4 in_POSITION0; in highp vec3 in_NORMAL0; out highp vec3 v_world; out highp vec3 v_normal;\n"
    "void main(){ vec4 w = orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0); v_world = w.xyz;\n"
    "  v_normal = (vec4(in_NORMAL0, 0.0) * orvan_WorldToObject).xyz; gl_Position = orvan_MatrixVP * w; }\n"
    "#endif\n";

// The directional main light; its shadow is the screen-space map, read where the fragment lands.
constexpr const char* kBaseFragment =
    "#ifdef FRAGMENT\n"
    "precision highp float;\n"
    "uniform vec4 _Color; uniform vec4 _WorldSpaceLightPos0; uniform vec4 _LightColor0;\n"
    "#ifdef SHADOWS_SCREEN\n"
    "uniform highp sampler2D _ShadowMapTexture; uniform vec4 _ScreenParams;\n"
    "#endif\n"
    "in highp vec3 v_world; in highp vec3 v_normal; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ float ndl = max(dot(normalize(v_normal), normalize(_WorldSpaceLightPos0.xyz)), 0.0);\n"
    "  float shadow = 1.0;\n"
    "#ifdef SHADOWS_SCREEN\n"
    "  shadow = texture(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).r;\n"
    "#endif\n"
    "  o_col = vec4(min(_Color.rgb * _LightColor0.rgb * (ndl * shadow), vec3(1.0)), 1.0); }\n"
    "#endif\n";

// Spot and point lights, added. The spot's cone and fall-off come from its world-to-light matrix (light space over
// the range, w the cone's scale), the point light's fall-off from the same matrix's position over the range.
constexpr const char* kAddFragment =
    "#ifdef FRAGMENT\n"
    "precision highp float;\n"
    "uniform vec4 _Color; uniform vec4 _WorldSpaceLightPos0; uniform vec4 _LightColor0; uniform highp mat4 orvan_WorldToLight;\n"
    "#ifdef SHADOWS_DEPTH\n"
    "uniform highp mat4 orvan_WorldToShadow0; uniform highp sampler2D _ShadowMapTexture; uniform vec4 _LightShadowData;\n"
    "#endif\n"
    "#ifdef SHADOWS_CUBE\n"
    "uniform highp samplerCube _ShadowMapTexture; uniform vec4 _LightPositionRange; uniform vec4 _LightShadowData;\n"
    "#endif\n"
    "in highp vec3 v_world; in highp vec3 v_normal; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ vec3 n = normalize(v_normal); vec3 l = normalize(_WorldSpaceLightPos0.xyz - v_world);\n"
    "  float ndl = max(dot(n, l), 0.0); vec4 lc = orvan_WorldToLight * vec4(v_world, 1.0);\n"
    "  float atten = clamp(1.0 - dot(lc.xyz, lc.xyz), 0.0, 1.0);\n"
    "#ifdef SPOT\n"
    "  vec2 cone = lc.xy / max(lc.w, 1e-6); atten *= step(0.0, lc.z) * step(dot(cone, cone), 0.25);\n"
    "#endif\n"
    "  float shadow = 1.0;\n"
    "#ifdef SHADOWS_DEPTH\n"
    "  vec4 s = orvan_WorldToShadow0 * vec4(v_world + n * 0.02, 1.0); vec3 p = s.xyz / s.w;\n"
    "  shadow = p.z - 0.002 > texture(_ShadowMapTexture, p.xy).r ? _LightShadowData.x : 1.0;\n"
    "#endif\n"
    "#ifdef SHADOWS_CUBE\n"
    "  vec3 d = v_world + n * 0.05 - _LightPositionRange.xyz;\n"
    "  shadow = length(d) * _LightPositionRange.w * 0.97 > texture(_ShadowMapTexture, d).r ? _LightShadowData.x : 1.0;\n"
    "#endif\n"
    "  o_col = vec4(min(_Color.rgb * _LightColor0.rgb * (ndl * atten * shadow), vec3(1.0)), 1.0); }\n"
    "#endif\n";

// Declares no normal, so VariantEntry binds a single channel for the pass that uses it.
constexpr const char* kCasterVertex =
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "in highp vec4 in_POSITION0; out highp vec3 v_world;\n"
    "void main(){ vec4 w = orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0); v_world = w.xyz; gl_Position = orvan_MatrixVP * w; }\n"
    "#endif\n";

// With SHADOWS_CUBE the colour carries the result: the distance to the light times
// _LightPositionRange.w. The additive pass scales its own distance in the same way, so the two
// must change together. With w at 0.1, a caster 5 units away stores 0.5; a surface at 5 units
// compares 5 * 0.1 * 0.97 = 0.485 against it and stays lit. Without the keyword the colour is a
// plain 0 and only the depth matters.
constexpr const char* kCasterFragment =
    "#ifdef FRAGMENT\n"
    "precision highp float;\n"
    "#ifdef SHADOWS_CUBE\n"
    "uniform vec4 _LightPositionRange;\n"
    "#endif\n"
    "in highp vec3 v_world; layout(location = 0) out highp vec4 o_col;\n"
    "void main(){\n"
    "#ifdef SHADOWS_CUBE\n"
    "  o_col = vec4(length(v_world - _LightPositionRange.xyz) * _LightPositionRange.w);\n"
    "#else\n"
    "  o_col = vec4(0.0);\n"
    "#endif\n"
    "}\n"
    "#endif\n";

// The G-buffer of the deferred shading path: albedo, reflectivity in target 1's alpha, the normal.
constexpr const char* kDeferredFragment =
    "#ifdef FRAGMENT\n"
    "precision highp float;\n"
    "uniform vec4 _Color; uniform float _Reflect;\n"
    "in highp vec3 v_world; in highp vec3 v_normal;\n"
    "layout(location = 0) out mediump vec4 o_albedo; layout(location = 1) out mediump vec4 o_specular;\n"
    "layout(location = 2) out highp vec4 o_normal; layout(location = 3) out highp vec4 o_emission;\n"
    "void main(){ o_albedo = vec4(_Color.rgb, 1.0); o_specular = vec4(0.0, 0.0, 0.0, _Reflect);\n"
    "  o_normal = vec4(normalize(v_normal) * 0.5 + 0.5, 1.0);\n"
    // No emission: 0 in an HDR light target, exp2(-0) in the multiplied one of a camera without HDR.
    "#ifdef ORVAN_HDR_ON\n"
    "  o_emission = vec4(0.0);\n"
    "#else\n"
    "  o_emission = vec4(1.0);\n"
    "#endif\n"
    "}\n"
    "#endif\n";

// The legacy deferred path's normals, then the colour lit by its light buffer (HDR: the light itself).
constexpr const char* kPrepassBaseFragment =
    "#ifdef FRAGMENT\n"
    "precision highp float;\n"
    "in highp vec3 v_world; in highp vec3 v_normal; layout(location = 0) out highp vec4 o_col;\n"
    "void main(){ o_col = vec4(normalize(v_normal) * 0.5 + 0.5, 0.0); }\n"
    "#endif\n";

// Reads the light at the fragment's own pixel, taking the size from the texture itself instead of
// a uniform. This holds while the light buffer has the size of the target: in a buffer 64 wide,
// pixel centre 32.5 reads at 0.508.
constexpr const char* kPrepassFinalFragment =
    "#ifdef FRAGMENT\n"
    "precision highp float;\n"
    "uniform vec4 _Color; uniform highp sampler2D _LightBuffer;\n"
    "in highp vec3 v_world; in highp vec3 v_normal; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ vec3 light = texture(_LightBuffer, gl_FragCoord.xy / vec2(textureSize(_LightBuffer, 0))).rgb;\n"
    "  o_col = vec4(_Color.rgb * light, 1.0); }\n"
    "#endif\n";

// One compiled program: pass is both the index into the sub-shader's passes and the case chosen in
// VariantText.
struct LitShaderVariant
{
    int pass;
    std::vector<std::string> keywords;
};

// The row number becomes the blobIndex of the sub-program: row 5, the point light with its shadow
// cube, is entry 5 and belongs to pass 1. The additive pass has no row without a light type, and
// each shadow keyword there stands beside the light type whose map it reads. A new row needs a
// pass number below 6.
const LitShaderVariant kVariants[] = {
    {0, {}},
    {0, {"SHADOWS_SCREEN"}},
    {1, {"SPOT"}},
    {1, {"SPOT", "SHADOWS_DEPTH"}},
    {1, {"POINT"}},
    {1, {"POINT", "SHADOWS_CUBE"}},
    {2, {}},
    {2, {"SHADOWS_CUBE"}},
    {3, {}},
    {3, {"ORVAN_HDR_ON"}},
    {4, {}},
    {5, {}},
};

// GLSL wants the version line first, and the defines must precede the #ifdef blocks that test
// them. Row 3 starts with "#version 300 es", "#define SPOT 1" and "#define SHADOWS_DEPTH 1". Both
// stages share the one text; VERTEX and FRAGMENT are not defined here.
std::string VariantText(const LitShaderVariant& variant)
{
    std::string text = "#version 300 es\n";
    for (const std::string& keyword : variant.keywords)
        text += "#define " + keyword + " 1\n";
    switch (variant.pass)
    {
    case 0: return text + kLitVertex + kBaseFragment;
    case 1: return text + kLitVertex + kAddFragment;
    case 3: return text + kLitVertex + kDeferredFragment;
    case 4: return text + kLitVertex + kPrepassBaseFragment;
    case 5: return text + kLitVertex + kPrepassFinalFragment;
    // Pass 2 lands here, and so would a new pass number that has no case of its own.
    default: return text + kCasterVertex + kCasterFragment;
    }
}

std::vector<uint8_t> VariantEntry(const LitShaderVariant& variant)
{
    test::ProgramEntryDesc desc;
    desc.gpuProgramType = kSampleLitGles3ProgramType;
    desc.keywords = variant.keywords;
    desc.code = VariantText(variant);
    // The bindings have to match the inputs the vertex text declares: position alone for the
    // caster, giving a sourceMap of 1, and position with normal for the others, giving 3.
    const int channels = variant.pass == 2 ? 1 : 2;
    for (int channel = 0; channel < channels; ++channel)
    {
        desc.sourceMap |= 1u << channel;
        desc.channelBindings.emplace_back(channel, channel);
    }
    // The GL program reflects its own uniforms.
    desc.blocks = {test::ProgramEntryBlock{}};
    return test::WriteProgramDataEntry(desc);
}

// Turns the sprite render state into an opaque one: the destination factors go to 0, so nothing of
// the old colour remains, and depth is written. The additive pass overrides exactly these fields
// afterwards.
SerializedPass LitPass(const char* lightMode)
{
    SerializedPass pass;
    pass.state = test::MakeSpriteRenderState();
    pass.state.rtBlend[0].destBlend.val = 0.0f;
    pass.state.rtBlend[0].destBlendAlpha.val = 0.0f;
    pass.state.zWrite.val = 1.0f;
    pass.state.tags.tags[GetShaderTagID("LIGHTMODE")] = GetShaderTagID(lightMode);
    // Bits 1 and 2, for the two program slots that SampleLitShaderBytes fills.
    pass.programMask = 0x6;
    return pass;
}
}

std::vector<uint8_t> SampleLitShaderBytes()
{
    std::vector<std::vector<uint8_t>> entries;
    for (const LitShaderVariant& variant : kVariants)
        entries.push_back(VariantEntry(variant));
    // The GLES 2 platform gets the same number of entries, all empty, so that the blob indices 0
    // to 11 exist for both platforms.
    const std::vector<std::vector<uint8_t>> none(entries.size());
    ShaderPackedPlatforms packed = test::PackShaderPlatforms({{kSampleLitGles3Platform, entries}, {kSampleLitGles2Platform, none}});
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    parsed.propInfo.props.resize(2);
    SerializedProperty& color = parsed.propInfo.props[0];
    color.name = "_Color";
    color.defValue[0] = color.defValue[1] = color.defValue[2] = color.defValue[3] = 1.0f;
    // How much of the reflection probes the deferred reflections add.
    SerializedProperty& reflect = parsed.propInfo.props[1];
    reflect.name = "_Reflect";
    reflect.type = kLitFloatProperty;
    parsed.subShaders.resize(1);
    dynamic_array<SerializedPass>& passes = parsed.subShaders[0].passes;
    // The order below is fixed by the pass numbers in kVariants; moving a pass means renumbering
    // its rows and the cases of VariantText.
    passes.resize_initialized(6);
    passes[0] = LitPass("FORWARDBASE");
    // Added over the base pass, depth not written.
    passes[1] = LitPass("FORWARDADD");
    // A destination factor of 1 keeps the colour already there: 0.3 from the base pass and 0.2
    // from a spot light give 0.5.
    passes[1].state.rtBlend[0].destBlend.val = 1.0f;
    passes[1].state.rtBlend[0].destBlendAlpha.val = 1.0f;
    passes[1].state.zWrite.val = 0.0f;
    passes[2] = LitPass("SHADOWCASTER");
    passes[3] = LitPass("DEFERRED");
    passes[4] = LitPass("PREPASSBASE");
    passes[5] = LitPass("PREPASSFINAL");
    for (size_t i = 0; i < std::size(kVariants); ++i)
    {
        // The keywords enabled here must be those the entry was compiled with, which is why both
        // come from the same row.
        SerializedSubProgram program;
        program.blobIndex = uint32_t(i);
        program.gpuProgramType = kSampleLitGles3ProgramType;
        for (const std::string& keyword : kVariants[i].keywords)
            program.keywords.Enable(GetShaderKeywordIndex(keyword.c_str()));
        SerializedPass& pass = passes[size_t(kVariants[i].pass)];
        // Both slots get the same sub-program, because one entry holds the vertex and the fragment
        // text.
        pass.programs[1].subPrograms.push_back(program);
        pass.programs[2].subPrograms.push_back(program);
    }
    parsed.name = kSampleLitShaderName;
    return test::WriteStoredShader(kSampleLitShaderName, form, packed);
}
}
