/*
 * Builds the stored bytes of an opaque shader that lights a flat colour with up to four point
 * lights, computed per pixel from the world position. Two macros hold the uniforms and the
 * lighting code as string literals, which the compiler joins into a GLSL ES 3.00 and a 1.00 text,
 * so both light alike. Each text becomes one blob entry, and the parsed form adds the colour
 * property, the render state and the pass tag, and points both shader stages at the entries by
 * index.
 */
#include "Tools/SampleData/ParticleLitShader.h"

#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"

namespace orvan::sample
{
namespace
{
constexpr int32_t kLitGles3ProgramType = 4;
constexpr int32_t kLitGles2ProgramType = 5;
constexpr uint32_t kLitGles3Platform = 9;
constexpr uint32_t kLitGles2Platform = 5;
// Positions in the platform lists packed below; the order there and these two values have to
// change together.
constexpr uint32_t kLitGles3Entry = 0;
constexpr uint32_t kLitGles2Entry = 1;
constexpr int32_t kLitPositionChannel = 0;

// The four lights as the base pass gets them: positions by lane, 25 / range² per lane, colours.
// Beyond its range a light adds nothing.
#define ORVAN_PARTICLE_LIT_FRAGMENT_BODY                                                                        \
    "  vec4 dx = orvan_4LightPosX0 - v_world.x; vec4 dy = orvan_4LightPosY0 - v_world.y;\n"                    \
    "  vec4 dz = orvan_4LightPosZ0 - v_world.z; vec4 d2 = dx * dx + dy * dy + dz * dz;\n"                      \
    "  vec4 k = d2 * orvan_4LightAtten0; vec4 a = (1.0 / (1.0 + k)) * step(k, vec4(25.0));\n"                 \
    "  vec3 light = orvan_LightColor0.rgb * a.x + orvan_LightColor1.rgb * a.y + orvan_LightColor2.rgb * a.z +\n" \
    "    orvan_LightColor3.rgb * a.w;\n"                                                                        \
    "  vec3 c = _Color.rgb * (vec3(0.05) + light);\n"

// The name _Color is also that of the declared property, and materials set the colour through it.
#define ORVAN_PARTICLE_LIT_FRAGMENT_UNIFORMS                                                                    \
    "uniform vec4 _Color; uniform vec4 orvan_4LightPosX0; uniform vec4 orvan_4LightPosY0;\n"                   \
    "uniform vec4 orvan_4LightPosZ0; uniform vec4 orvan_4LightAtten0; uniform vec4 orvan_LightColor0;\n"       \
    "uniform vec4 orvan_LightColor1; uniform vec4 orvan_LightColor2; uniform vec4 orvan_LightColor3;\n"

// For a light of range 5 the attenuation factor is 25 / 25 = 1. At distance 2, k is 4 and the
// light counts 1 / (1 + 4) = 0.2; at distance 5, k is 25 and it still counts 1 / 26; any further
// and step() gives 0. The constant 0.05 keeps an unlit surface at a twentieth of its colour, and
// min() caps the sum of the lights at 1.
constexpr const char* kParticleLitGles3 =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "in highp vec4 in_POSITION0; out highp vec3 v_world;\n"
    "void main(){ vec4 w = orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0); v_world = w.xyz; gl_Position = orvan_MatrixVP * w; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision highp float;\n" ORVAN_PARTICLE_LIT_FRAGMENT_UNIFORMS
    "in highp vec3 v_world; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){\n" ORVAN_PARTICLE_LIT_FRAGMENT_BODY "  o_col = vec4(min(c, vec3(1.0)), 1.0); }\n"
    "#endif\n";

// Differs from the text above in syntax alone: attribute and varying for in and out, and
// gl_FragColor for the declared output.
constexpr const char* kParticleLitGles2 =
    "#version 100\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "attribute highp vec4 in_POSITION0; varying highp vec3 v_world;\n"
    "void main(){ vec4 w = orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0); v_world = w.xyz; gl_Position = orvan_MatrixVP * w; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision highp float;\n" ORVAN_PARTICLE_LIT_FRAGMENT_UNIFORMS
    "varying highp vec3 v_world;\n"
    "void main(){\n" ORVAN_PARTICLE_LIT_FRAGMENT_BODY "  gl_FragColor = vec4(min(c, vec3(1.0)), 1.0); }\n"
    "#endif\n";

#undef ORVAN_PARTICLE_LIT_FRAGMENT_BODY
#undef ORVAN_PARTICLE_LIT_FRAGMENT_UNIFORMS

std::vector<uint8_t> LitGlslEntry(int32_t type, const char* text)
{
    test::ProgramEntryDesc desc;
    desc.gpuProgramType = type;
    desc.code = text;
    // The shader reads position and nothing else, so the map is just bit 0, a value of 1, with one
    // matching binding.
    desc.sourceMap = 1u << kLitPositionChannel;
    desc.channelBindings.emplace_back(kLitPositionChannel, kLitPositionChannel);
    // The GL program reflects its own uniforms.
    desc.blocks = {test::ProgramEntryBlock{}};
    return test::WriteProgramDataEntry(desc);
}

SerializedSubProgram LitVariant(uint32_t entry, int32_t type)
{
    SerializedSubProgram variant;
    variant.blobIndex = entry;
    variant.gpuProgramType = type;
    return variant;
}

// Opaque, depth tested and written, both faces.
SerializedShaderState LitState()
{
    // Starts from the sprite state and changes what differs. Factors of 1 for the source and 0 for
    // the destination replace what is behind instead of blending with it, for colour and alpha
    // alike.
    SerializedShaderState state = test::MakeSpriteRenderState();
    state.rtBlend[0].srcBlend.val = 1.0f;
    state.rtBlend[0].destBlend.val = 0.0f;
    state.rtBlend[0].srcBlendAlpha.val = 1.0f;
    state.rtBlend[0].destBlendAlpha.val = 0.0f;
    // Depth is written because the surface is opaque and has to hide what is drawn later behind
    // it.
    state.zWrite.val = 1.0f;
    return state;
}
}

std::vector<uint8_t> ParticleLitShaderBytes()
{
    // Fills the slot of the other platform's program, so that entry 0 and entry 1 mean the same in
    // both lists.
    const std::vector<uint8_t> none;
    ShaderPackedPlatforms packed = test::PackShaderPlatforms({
        {kLitGles3Platform, {LitGlslEntry(kLitGles3ProgramType, kParticleLitGles3), none}},
        {kLitGles2Platform, {none, LitGlslEntry(kLitGles2ProgramType, kParticleLitGles2)}},
    });
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    parsed.propInfo.props.resize(1);
    SerializedProperty& color = parsed.propInfo.props[0];
    color.name = "_Color";
    // White applies to a material that sets no colour of its own.
    color.defValue[0] = color.defValue[1] = color.defValue[2] = color.defValue[3] = 1.0f;
    parsed.subShaders.resize(1);
    parsed.subShaders[0].passes.resize(1);
    SerializedPass& pass = parsed.subShaders[0].passes[0];
    pass.state = LitState();
    // Marks the pass as the forward base pass, the one that receives the four lights' positions,
    // factors and colours in the uniforms the texts read.
    pass.state.tags.tags[GetShaderTagID("LIGHTMODE")] = GetShaderTagID("FORWARDBASE");
    // Bits 1 and 2 stand for the vertex and fragment slots filled in the loop.
    pass.programMask = 0x6;
    for (const SerializedSubProgram& variant : {LitVariant(kLitGles3Entry, kLitGles3ProgramType), LitVariant(kLitGles2Entry, kLitGles2ProgramType)})
    {
        // The same variant goes into both slots, since one GL text contains both stages and its
        // #ifdefs separate them.
        pass.programs[1].subPrograms.push_back(variant);
        pass.programs[2].subPrograms.push_back(variant);
    }
    parsed.name = kParticleLitShaderName;
    return test::WriteStoredShader(kParticleLitShaderName, form, packed);
}
}
