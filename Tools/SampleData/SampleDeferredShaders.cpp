/*
 * Generates the sample's deferred lighting, reflection and stencil shaders as stored shader bytes.
 * Each public function lists its variants (pass, keywords, source text, vertex channels) and its
 * passes, and WriteShader joins the two: a variant's place in the list becomes the blob index that
 * its pass refers to. Keywords do double duty, as defines in front of the text and as the keywords
 * a variant is found by, except LEGACY_LIGHT, which is a define only. Without HDR, light is stored
 * as exp2(-light), and the last pass of the shading shader turns it back.
 */
#include "Tools/SampleData/SampleDeferredShaders.h"

#include <string>

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"

namespace orvan::sample
{
namespace
{
// Goes into both the program entry and the subprogram that points to it; the two have to agree.
constexpr int32_t kDeferredGles3ProgramType = 4;
constexpr uint32_t kDeferredGles3Platform = 9;
constexpr uint32_t kDeferredGles2Platform = 5;
// The channel numbers serve as bit positions in an entry's source map as well as in its bindings.
// They must match the in_ attributes that the vertex texts declare.
constexpr int kDeferredPositionChannel = 0;
constexpr int kDeferredNormalChannel = 1;
constexpr int kDeferredUVChannel = 4;
constexpr int32_t kFloatProperty = 2;
constexpr float kDeferredCompareEqual = 3.0f;
constexpr float kDeferredCompareLessEqual = 4.0f;
constexpr float kDeferredCompareAlways = 8.0f;

// Volumes carry their world position to the fragment as the ray from the camera; quads carry the world position
// of their corner at the near plane in the normal.
constexpr const char* kLightVertex =
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP; uniform vec4 _WorldSpaceCameraPos; uniform float _LightAsQuad;\n"
    "in highp vec4 in_POSITION0; in highp vec3 in_NORMAL0; out highp vec3 v_ray;\n"
    "void main(){ vec4 w = orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0); gl_Position = orvan_MatrixVP * w;\n"
    "  v_ray = mix(w.xyz, in_NORMAL0, _LightAsQuad) - _WorldSpaceCameraPos.xyz; }\n"
    "#endif\n";

// One light at the pixel's world position, rebuilt from the depth along the ray; the same terms as "Sample/Lit".
constexpr const char* kLightFragment =
    "#ifdef FRAGMENT\n"
    "precision highp float;\n"
    "uniform highp sampler2D _CameraDepthTexture;\n"
    "#ifdef LEGACY_LIGHT\n"
    "uniform highp sampler2D _CameraNormalsTexture;\n"
    "#else\n"
    "uniform highp sampler2D _CameraGBufferTexture0; uniform highp sampler2D _CameraGBufferTexture2;\n"
    "#endif\n"
    "uniform vec4 _ZBufferParams; uniform highp mat4 orvan_CameraToWorld; uniform vec4 _WorldSpaceCameraPos;\n"
    "uniform vec4 _LightPos; uniform vec4 _LightDir; uniform vec4 _LightColor; uniform highp mat4 orvan_WorldToLight;\n"
    "#if defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN)\n"
    "uniform highp mat4 orvan_WorldToShadow0; uniform highp sampler2D _ShadowMapTexture; uniform vec4 _LightShadowData;\n"
    "#endif\n"
    "#ifdef SHADOWS_CUBE\n"
    "uniform highp samplerCube _ShadowMapTexture; uniform vec4 _LightPositionRange; uniform vec4 _LightShadowData;\n"
    "#endif\n"
    "in highp vec3 v_ray; layout(location = 0) out highp vec4 o_col;\n"
    "void main(){\n"
    "#ifdef LEGACY_LIGHT\n"
    "  vec2 uv = gl_FragCoord.xy / vec2(textureSize(_CameraNormalsTexture, 0));\n"
    "  vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0); vec3 albedo = vec3(1.0);\n"
    "#else\n"
    "  vec2 uv = gl_FragCoord.xy / vec2(textureSize(_CameraGBufferTexture0, 0));\n"
    "  vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb; vec3 n = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);\n"
    "#endif\n"
    "  float d = texture(_CameraDepthTexture, uv).r; float eye = 1.0 / (_ZBufferParams.z * d + _ZBufferParams.w);\n"
    "  vec3 world = _WorldSpaceCameraPos.xyz + v_ray * (eye / dot(v_ray, orvan_CameraToWorld[2].xyz));\n"
    "  float atten = 1.0; vec3 l;\n"
    "#ifdef DIRECTIONAL\n"
    "  l = -normalize(_LightDir.xyz);\n"
    "#else\n"
    "  vec3 tl = _LightPos.xyz - world; l = normalize(tl); atten = clamp(1.0 - dot(tl, tl) * _LightPos.w, 0.0, 1.0);\n"
    "#endif\n"
    "#ifdef SPOT\n"
    "  vec4 c = orvan_WorldToLight * vec4(world, 1.0); vec2 q = c.xy / c.w - 0.5; atten *= (c.w < 0.0 && dot(q, q) <= 0.25) ? 1.0 : 0.0;\n"
    "#endif\n"
    "  float shadow = 1.0;\n"
    "#if defined(DIRECTIONAL) && (defined(SHADOWS_DEPTH) || defined(SHADOWS_SCREEN))\n"
    "  shadow = texture(_ShadowMapTexture, uv).r;\n"
    "#elif defined(SHADOWS_DEPTH)\n"
    "  vec4 s = orvan_WorldToShadow0 * vec4(world + n * 0.02, 1.0); vec3 p = s.xyz / s.w;\n"
    "  shadow = p.z - 0.002 > texture(_ShadowMapTexture, p.xy).r ? _LightShadowData.x : 1.0;\n"
    "#endif\n"
    "#ifdef SHADOWS_CUBE\n"
    "  vec3 sd = world + n * 0.05 - _LightPositionRange.xyz;\n"
    "  shadow = length(sd) * _LightPositionRange.w * 0.97 > texture(_ShadowMapTexture, sd).r ? _LightShadowData.x : 1.0;\n"
    "#endif\n"
    "  vec3 light = albedo * _LightColor.rgb * (max(dot(n, l), 0.0) * atten * shadow);\n"
    "#ifndef LEGACY_LIGHT\n"
    "  light = min(light, vec3(1.0));\n"
    // Without HDR the light target multiplies: each light is stored as exp2(-light).
    "#ifndef ORVAN_HDR_ON\n"
    "  light = exp2(-light);\n"
    "#endif\n"
    "#endif\n"
    "  o_col = vec4(light, 1.0); }\n"
    "#endif\n";

// For the pass that reads the light buffer back: it samples by the mesh's own texture coordinates,
// where the light and reflection passes work from gl_FragCoord.
constexpr const char* kCopyVertex =
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "in highp vec4 in_POSITION0; in highp vec2 in_TEXCOORD0; out highp vec2 v_uv;\n"
    "void main(){ v_uv = in_TEXCOORD0; gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n";

// Undoes the encoding of the light pass. Lights of 1 and 0.5 are stored as 0.5 and about 0.707,
// their product is about 0.354, and -log2 of that is 1.5, the sum. The floor of 1/1024 keeps log2
// away from zero and limits the result to 10.
constexpr const char* kFinalFragment =
    "#ifdef FRAGMENT\n"
    "precision highp float; uniform highp sampler2D _LightBuffer;\n"
    "in highp vec2 v_uv; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ o_col = vec4(-log2(max(texture(_LightBuffer, v_uv).rgb, vec3(1.0 / 1024.0))), 1.0); }\n"
    "#endif\n";

// A probe's colour where the G-buffer says the surface reflects (target 1's alpha), nothing elsewhere.
constexpr const char* kReflectionFragment =
    "#ifdef FRAGMENT\n"
    "precision highp float;\n"
    "uniform highp sampler2D _CameraGBufferTexture1; uniform highp sampler2D _CameraGBufferTexture2; uniform highp samplerCube orvan_SpecCube0;\n"
    "in highp vec3 v_ray; layout(location = 0) out highp vec4 o_col;\n"
    "void main(){ vec2 uv = gl_FragCoord.xy / vec2(textureSize(_CameraGBufferTexture1, 0));\n"
    "  float reflectivity = texture(_CameraGBufferTexture1, uv).a; vec3 n = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);\n"
    "  o_col = vec4(texture(orvan_SpecCube0, n).rgb * reflectivity, 1.0); }\n"
    "#endif\n";

// Reflections join the light buffer in the form it holds: as they are with HDR, as exp2(-r)
// without. The alpha of 0 adds nothing to the target's alpha when the pass blends additively.
constexpr const char* kComposeFragment =
    "#ifdef FRAGMENT\n"
    "precision highp float; uniform highp sampler2D _CameraReflectionsTexture;\n"
    "layout(location = 0) out highp vec4 o_col;\n"
    "void main(){ vec3 r = texture(_CameraReflectionsTexture, gl_FragCoord.xy / vec2(textureSize(_CameraReflectionsTexture, 0))).rgb;\n"
    "#ifndef ORVAN_HDR_ON\n"
    "  r = exp2(-r);\n"
    "#endif\n"
    "  o_col = vec4(r, 0.0); }\n"
    "#endif\n";

// Reads nothing but the position and outputs a constant, since the draw matters for its coverage
// and not for its colour.
constexpr const char* kStencilWriteText =
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP; in highp vec4 in_POSITION0;\n"
    "void main(){ gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ o_col = vec4(0.0); }\n"
    "#endif\n";

// One compiled program of a shader: what it is found by and what it is built from.
struct DeferredVariant
{
    // Index into the list of passes given to WriteShader, which does not check it against the
    // list's length.
    int pass;
    std::vector<std::string> keywords;
    // Both stages behind their guards, without version line or defines; DeferredVariantEntry puts
    // those in front.
    std::string text;
    std::vector<int> channels;
};

// Turns a variant into the blob entry for GLES 3.
std::vector<uint8_t> DeferredVariantEntry(const DeferredVariant& variant)
{
    test::ProgramEntryDesc desc;
    desc.gpuProgramType = kDeferredGles3ProgramType;
    // LEGACY_LIGHT only chooses between branches of the shared light text. It is kept out of the
    // stored keywords, so the engine never has to enable it to find the variant.
    for (const std::string& keyword : variant.keywords)
        if (keyword != "LEGACY_LIGHT")
            desc.keywords.push_back(keyword);
    // The version line has to come first and the defines ahead of the text that tests them. SPOT
    // with SHADOWS_DEPTH yields "#define SPOT 1" and "#define SHADOWS_DEPTH 1" between the version
    // and the vertex stage.
    std::string text = "#version 300 es\n";
    for (const std::string& keyword : variant.keywords)
        text += "#define " + keyword + " 1\n";
    desc.code = text + variant.text;
    for (int channel : variant.channels)
    {
        // One bit for each channel read: position and normal (0 and 1) set 1 + 2 = 3, position and
        // texture coordinate (0 and 4) set 1 + 16 = 17.
        desc.sourceMap |= 1u << channel;
        desc.channelBindings.emplace_back(channel, channel);
    }
    desc.blocks = {test::ProgramEntryBlock{}};
    return test::WriteProgramDataEntry(desc);
}

// Grows the list by one and fills the new last entry. The reference is good only until the list
// grows again, so it is not kept past this call.
void AddFloatProperty(SerializedShader& parsed, const char* name, float value)
{
    parsed.propInfo.props.resize(parsed.propInfo.props.size() + 1);
    SerializedProperty& property = parsed.propInfo.props[parsed.propInfo.props.size() - 1];
    property.name = name;
    property.type = kFloatProperty;
    // A float property still has four default components; all get the value, whichever of them is
    // read.
    property.defValue[0] = property.defValue[1] = property.defValue[2] = property.defValue[3] = value;
}

// No depth writes, the blend from the material's "_SrcBlend" and "_DstBlend" (or fixed factors).
SerializedPass LightingPass(float zTest, bool blendFromProperties, float source, float destination)
{
    SerializedPass pass;
    pass.state = test::MakeSpriteRenderState();
    SerializedShaderRTBlendState& blend = pass.state.rtBlend[0];
    // Colour and alpha share their factors, here and in the named case below.
    blend.srcBlend.val = blend.srcBlendAlpha.val = source;
    blend.destBlend.val = blend.destBlendAlpha.val = destination;
    if (blendFromProperties)
    {
        // Giving a value a property name lets the material decide it at draw time. Both source
        // factors take the same name, so one property drives colour and alpha together.
        for (SerializedShaderFloatValue* value : {&blend.srcBlend, &blend.srcBlendAlpha})
            InitFastPropertyName(value->name, "_SrcBlend");
        for (SerializedShaderFloatValue* value : {&blend.destBlend, &blend.destBlendAlpha})
            InitFastPropertyName(value->name, "_DstBlend");
    }
    pass.state.zWrite.val = 0.0f;
    pass.state.zTest.val = zTest;
    // Bits 1 and 2 stand for programs[1] and programs[2], the two slots WriteShader fills: 2 + 4 =
    // 6. Filling another slot there means setting its bit here.
    pass.programMask = 0x6;
    return pass;
}

// Builds the blob entries first and then the passes that refer to them by index. Passes and
// variants are separate lists, tied together only by each variant's pass number.
std::vector<uint8_t> WriteShader(const char* name, std::vector<SerializedPass> passes, const std::vector<DeferredVariant>& variants, bool blendProperties)
{
    std::vector<std::vector<uint8_t>> entries;
    for (const DeferredVariant& variant : variants)
        entries.push_back(DeferredVariantEntry(variant));
    // The GLES 2 platform gets as many entries as GLES 3, all of them empty, so a blob index stays
    // within range on either.
    const std::vector<std::vector<uint8_t>> none(entries.size());
    ShaderPackedPlatforms packed = test::PackShaderPlatforms({{kDeferredGles3Platform, entries}, {kDeferredGles2Platform, none}});
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    if (blendProperties)
    {
        parsed.propInfo.props.reserve(2);
        // The defaults of one and zero replace the target's content until a material sets factors
        // of its own.
        AddFloatProperty(parsed, "_SrcBlend", 1.0f);
        AddFloatProperty(parsed, "_DstBlend", 0.0f);
    }
    parsed.subShaders.resize(1);
    dynamic_array<SerializedPass>& stored = parsed.subShaders[0].passes;
    // The passes are constructed before they are copied in, so each assignment below lands on a
    // live object.
    stored.resize_initialized(passes.size());
    for (size_t i = 0; i < passes.size(); ++i)
        stored[i] = passes[i];
    for (size_t i = 0; i < variants.size(); ++i)
    {
        SerializedSubProgram program;
        // Must follow the same order as the entries built above, since the index is the only link
        // between a subprogram and its code.
        program.blobIndex = uint32_t(i);
        program.gpuProgramType = kDeferredGles3ProgramType;
        // The same exception as in DeferredVariantEntry; if the two filters differed, the pass and
        // the blob would name different keyword sets.
        for (const std::string& keyword : variants[i].keywords)
            if (keyword != "LEGACY_LIGHT")
                program.keywords.Enable(GetShaderKeywordIndex(keyword.c_str()));
        SerializedPass& pass = stored[size_t(variants[i].pass)];
        // The vertex and fragment slots point to the same blob entry, because its text holds both
        // stages.
        pass.programs[1].subPrograms.push_back(program);
        pass.programs[2].subPrograms.push_back(program);
    }
    parsed.name = name;
    return test::WriteStoredShader(name, form, packed);
}

// Every light kind with and without its shadow, for one pass.
void AddLightVariants(std::vector<DeferredVariant>& variants, int pass, bool legacy)
{
    // A directional light reads its shadow by screen position under either shadow keyword, a spot
    // light projects into a shadow map, and a point light compares distances in a cube.
    const std::vector<std::vector<std::string>> kinds = {{"DIRECTIONAL"}, {"DIRECTIONAL", "SHADOWS_DEPTH"}, {"DIRECTIONAL", "SHADOWS_SCREEN"},
        {"SPOT"}, {"SPOT", "SHADOWS_DEPTH"}, {"POINT"}, {"POINT", "SHADOWS_CUBE"}};
    // The fragment finds the world position by scaling the camera ray until its depth along the
    // camera's axis equals the stored one. A ray that is 4 deep with a stored eye depth of 2 is
    // halved. Only the ray's direction counts, so volumes and quads can share the text.
    const std::string text = std::string(kLightVertex) + kLightFragment;
    // Taken by value, since the list is changed below for each kind.
    for (std::vector<std::string> keywords : kinds)
    {
        if (legacy)
            keywords.insert(keywords.begin(), "LEGACY_LIGHT");
        variants.push_back(DeferredVariant{pass, keywords, text, {kDeferredPositionChannel, kDeferredNormalChannel}});
        // The text tests ORVAN_HDR_ON only outside LEGACY_LIGHT, so a second legacy variant would
        // be the same program. A pass therefore gets 7 variants in the legacy case and 14
        // otherwise.
        if (legacy)
            continue;
        // The same list with the HDR define added, which leaves out the exp2 step and writes the
        // light itself.
        keywords.push_back("ORVAN_HDR_ON");
        variants.push_back(DeferredVariant{pass, keywords, text, {kDeferredPositionChannel, kDeferredNormalChannel}});
    }
}
}

// Pass 0 draws the lights into the light buffer and pass 1 decodes that buffer for the target
// without HDR.
std::vector<uint8_t> SampleDeferredShadingShaderBytes()
{
    std::vector<DeferredVariant> variants;
    AddLightVariants(variants, 0, false);
    // Comes after the 14 light variants and so gets blob index 14. It reads the texture coordinate
    // and not the normal, as kCopyVertex does.
    variants.push_back(DeferredVariant{1, {}, std::string(kCopyVertex) + kFinalFragment, {kDeferredPositionChannel, kDeferredUVChannel}});
    SerializedPass final = LightingPass(kDeferredCompareAlways, false, 1.0f, 0.0f);
    // Only G-buffer pixels: the background keeps the camera's clear.
    InitFastPropertyName(final.state.stencilRef.name, "_StencilNonBackground");
    // Only the top bit is compared: a stencil value of 0xC1 and a reference of 0x80 both come down
    // to 0x80 and match. The write mask of 0 keeps the stencil as it is for later draws.
    final.state.stencilReadMask.val = 128.0f;
    final.state.stencilWriteMask.val = 0.0f;
    // The comparison is stored three times, once in general and once for each facing; all are set
    // alike, so the quad's winding makes no difference.
    final.state.stencilOp.comp.val = kDeferredCompareEqual;
    final.state.stencilOpFront.comp.val = kDeferredCompareEqual;
    final.state.stencilOpBack.comp.val = kDeferredCompareEqual;
    // The light pass takes its blend from the material because the two encodings combine
    // differently: plain light has to be added, while exp2(-a) and exp2(-b) have to be multiplied
    // to give exp2(-(a + b)).
    return WriteShader(kSampleDeferredShadingShaderName, {LightingPass(kDeferredCompareLessEqual, true, 1.0f, 1.0f), final}, variants, true);
}

std::vector<uint8_t> SampleLegacyDeferredShaderBytes()
{
    std::vector<DeferredVariant> variants;
    // Both passes get the same seven variants, at blob indices 0 to 6 and 7 to 13, and the same
    // additive state. The factors are fixed, so no blend properties are declared.
    AddLightVariants(variants, 0, true);
    AddLightVariants(variants, 1, true);
    return WriteShader(kSampleLegacyDeferredShaderName, {LightingPass(kDeferredCompareLessEqual, false, 1.0f, 1.0f), LightingPass(kDeferredCompareLessEqual, false, 1.0f, 1.0f)},
        variants, false);
}

std::vector<uint8_t> SampleDeferredReflectionsShaderBytes()
{
    // Pass 0 draws a probe's cube, looked up along the surface normal, and pass 1 merges the
    // gathered reflections into the lighting. Only the compose text tests ORVAN_HDR_ON, so only
    // pass 1 has a variant for it. All three bind the normal because kLightVertex reads it, even
    // where the fragment ignores the ray.
    const std::vector<DeferredVariant> variants = {DeferredVariant{0, {}, std::string(kLightVertex) + kReflectionFragment, {kDeferredPositionChannel, kDeferredNormalChannel}},
        DeferredVariant{1, {}, std::string(kLightVertex) + kComposeFragment, {kDeferredPositionChannel, kDeferredNormalChannel}},
        DeferredVariant{1, {"ORVAN_HDR_ON"}, std::string(kLightVertex) + kComposeFragment, {kDeferredPositionChannel, kDeferredNormalChannel}}};
    // The compose pass ignores depth, while the probe pass is tested against it. The factors
    // written here stand beside the property names, and the material's values decide.
    return WriteShader(kSampleDeferredReflectionsShaderName, {LightingPass(kDeferredCompareLessEqual, true, 1.0f, 0.0f), LightingPass(kDeferredCompareAlways, true, 1.0f, 1.0f)},
        variants, true);
}

std::vector<uint8_t> StencilWriteShaderBytes()
{
    const std::vector<DeferredVariant> variants = {DeferredVariant{0, {}, kStencilWriteText, {kDeferredPositionChannel}}};
    // With factors of one and zero, the fragment's zero colour replaces the target wherever colour
    // writes are on.
    return WriteShader(kStencilWriteShaderName, {LightingPass(kDeferredCompareLessEqual, false, 1.0f, 0.0f)}, variants, false);
}
}
