/*
 * Builds the stored bytes of a shader that paints particles in the colour found in their first
 * texture coordinate. GLSL texts and the sprite shader's Metal entries are packed into one list
 * per platform, and the parsed form is then filled with sub-programs that refer to those entries
 * by index. The two halves have to agree: an index means the same position in the list of every
 * platform, so adding or moving an entry changes both the packing and the sub-program lists.
 */
#include "Tools/SampleData/ParticleCustomDataShader.h"

#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"
#include "Tools/SampleData/SampleShaderTexts.h"
#include "Tools/SampleData/SampleShaders.h"

namespace orvan::sample
{
namespace
{
// The GL values are written twice, into the blob entry and into the sub-program that points at it,
// and the two have to stay equal.
constexpr int32_t kCustomDataGles3ProgramType = 4;
constexpr int32_t kCustomDataGles2ProgramType = 5;
constexpr int32_t kCustomDataMetalVertexProgramType = 23;
constexpr int32_t kCustomDataMetalFragmentProgramType = 24;
// Vertex channels: 0 position, 3 colour, 4 first texture coordinate (here the custom stream).
constexpr uint32_t kCustomDataChannels[] = {0, 3, 4};

// The colour's rgb comes from the custom stream, and the particle's own colour contributes alpha
// alone. Clamping comes before the multiplication by alpha, since the stream holds free floats:
// (2, 0.5, 0, 0.5) with a particle alpha of 1 becomes (1, 0.5, 0, 0.5), then (0.5, 0.25, 0, 0.5).
constexpr const char* kCustomDataGles3 =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "in highp vec4 in_POSITION0; in lowp vec4 in_COLOR0; in highp vec4 in_TEXCOORD0;\n"
    "out mediump vec4 v_col;\n"
    "void main(){ v_col = vec4(in_TEXCOORD0.rgb, in_TEXCOORD0.a * in_COLOR0.a);\n"
    "  gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float;\n"
    "in mediump vec4 v_col; layout(location = 0) out mediump vec4 o_col;\n"
    "void main(){ vec4 c = clamp(v_col, 0.0, 1.0); c.rgb *= c.a; o_col = c; }\n"
    "#endif\n";

// The same arithmetic in GLSL 1.00 syntax; a change to one text belongs in the other too.
constexpr const char* kCustomDataGles2 =
    "#version 100\n"
    "#ifdef VERTEX\n"
    "uniform highp mat4 orvan_ObjectToWorld; uniform highp mat4 orvan_MatrixVP;\n"
    "attribute highp vec4 in_POSITION0; attribute lowp vec4 in_COLOR0; attribute highp vec4 in_TEXCOORD0;\n"
    "varying mediump vec4 v_col;\n"
    "void main(){ v_col = vec4(in_TEXCOORD0.rgb, in_TEXCOORD0.a * in_COLOR0.a);\n"
    "  gl_Position = orvan_MatrixVP * (orvan_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0)); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float;\n"
    "varying mediump vec4 v_col;\n"
    "void main(){ vec4 c = clamp(v_col, 0.0, 1.0); c.rgb *= c.a; gl_FragColor = c; }\n"
    "#endif\n";

std::vector<uint8_t> CustomDataGlslEntry(int32_t type, const char* text)
{
    test::ProgramEntryDesc desc;
    desc.gpuProgramType = type;
    desc.code = text;
    uint32_t map = 0;
    for (uint32_t channel : kCustomDataChannels)
    {
        // Channels 0, 3 and 4 set bits 1 + 8 + 16, a map of 25, and each channel is bound to its
        // own number.
        map |= 1u << channel;
        desc.channelBindings.emplace_back(static_cast<int32_t>(channel), static_cast<int32_t>(channel));
    }
    desc.sourceMap = map;
    // The GL program reflects its own uniforms.
    desc.blocks = {test::ProgramEntryBlock{}};
    return test::WriteProgramDataEntry(desc);
}

SerializedSubProgram CustomDataVariant(uint32_t entry, int32_t type)
{
    SerializedSubProgram variant;
    variant.blobIndex = entry;
    variant.gpuProgramType = type;
    return variant;
}
}

std::vector<uint8_t> ParticleCustomDataShaderBytes()
{
    // An empty entry holds the place of a program the platform lacks, which keeps the later
    // indices aligned.
    const std::vector<uint8_t> none;
    const SampleShaderTexts& sprite = SpriteShaderTexts();
    // Entries 0 GLES 3, 1 GLES 2, 2 and 3 the Metal stages, on every platform (empty elsewhere).
    ShaderPackedPlatforms packed = test::PackShaderPlatforms({
        {9, {CustomDataGlslEntry(kCustomDataGles3ProgramType, kCustomDataGles3), none, none, none}},
        {5, {none, CustomDataGlslEntry(kCustomDataGles2ProgramType, kCustomDataGles2), none, none}},
        {14, {none, none, SpriteLayoutMetalVertexEntry(sprite.metalVertexEntry, sprite.metalVertex),
                 SpriteLayoutMetalFragmentEntry(sprite.metalFragmentEntry, sprite.metalFragment)}},
    });
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    parsed.subShaders.resize(1);
    parsed.subShaders[0].tags.tags[GetShaderTagID("QUEUE")] = GetShaderTagID("Transparent");
    parsed.subShaders[0].passes.resize(1);
    SerializedPass& pass = parsed.subShaders[0].passes[0];
    pass.state = test::MakeSpriteRenderState();
    // Bits 1 and 2, matching the two program slots filled below.
    pass.programMask = 0x6;
    // Slot 1 is the vertex stage and slot 2 the fragment stage. A GL text holds both stages behind
    // its #ifdefs, so entries 0 and 1 appear in both slots, while Metal has entry 2 here and entry
    // 3 in the other.
    for (const SerializedSubProgram& variant : {CustomDataVariant(0, kCustomDataGles3ProgramType), CustomDataVariant(1, kCustomDataGles2ProgramType),
             CustomDataVariant(2, kCustomDataMetalVertexProgramType)})
        pass.programs[1].subPrograms.push_back(variant);
    for (const SerializedSubProgram& variant : {CustomDataVariant(0, kCustomDataGles3ProgramType), CustomDataVariant(1, kCustomDataGles2ProgramType),
             CustomDataVariant(3, kCustomDataMetalFragmentProgramType)})
        pass.programs[2].subPrograms.push_back(variant);
    parsed.name = kParticleCustomDataShaderName;
    return test::WriteStoredShader(kParticleCustomDataShaderName, form, packed);
}
}
