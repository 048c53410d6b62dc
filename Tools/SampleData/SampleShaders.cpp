/*
 * Builds the stored bytes of the sample data's shaders and places the shaders in the default
 * resources and in the asset files. Each shader takes the same path: its texts become program
 * entries, which are packed per platform, while a parsed form is filled with properties, tags,
 * passes and render state; WriteStoredShader then joins the two. Passes refer to programs only by
 * entry index, so the slot order used when packing and the indices in AddPrograms have to agree.
 * The functions that add shaders to a file create the objects first and attach the bytes
 * afterwards. The script mapper finds those objects again by file path and local id, so these must
 * match on both sides.
 */
#include "Tools/SampleData/SampleShaders.h"

#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleDefaultSkin.h"
#include "Tools/SampleData/SampleFont.h"
#include "Tools/SampleData/SampleShaderTexts.h"
#include "Tools/SampleData/SampleSplashLogo.h"
#include "Tools/SampleData/SampleSpotCookie.h"

namespace orvan::sample
{
namespace
{
using test::ProgramEntryBinding;
using test::ProgramEntryBlock;
using test::ProgramEntryDesc;
using test::ProgramEntryParameter;

// A program's type is stored twice, in its entry and in the variant that points at the entry, and
// both take it from these constants.
constexpr int32_t kGles3ProgramType = 4;
constexpr int32_t kGles2ProgramType = 5;
constexpr int32_t kMetalVertexProgramType = 23;
constexpr int32_t kMetalFragmentProgramType = 24;
// The platforms have a numbering of their own, apart from the program types: GLES 2 happens to be
// 5 in both, but GLES 3 is 9 here and 4 there.
constexpr uint32_t kGles3Platform = 9;
constexpr uint32_t kGles2Platform = 5;
constexpr uint32_t kMetalPlatform = 14;
// Every platform has the same four entries; those of other platforms are empty.
constexpr uint32_t kGles3Entry = 0;
// These are positions in the four-entry lists given to PackShaderPlatforms and are stored as a
// variant's blobIndex. Moving an entry in those lists means changing its number here.
constexpr uint32_t kGles2Entry = 1;
constexpr uint32_t kMetalVertexEntry = 2;
constexpr uint32_t kMetalFragmentEntry = 3;
// Vertex channels: 0 position, 3 colour, 4 first UV set.
constexpr uint32_t kPositionChannel = 0;
// A channel number is also its bit position in the source map, so it must stay below 32.
constexpr uint32_t kColorChannel = 3;
constexpr uint32_t kUVChannel = 4;
// Metal inputs are numbered from 13 in the entries; the build renumbers them from 0.
constexpr int32_t kMetalFirstInput = 13;
constexpr uint32_t kMetalBlobMagic = 0xF00DCAFE;
// Must equal the size of the header that MetalBlob writes: nine words of four bytes are 36. Adding
// or removing a header word means changing this too.
constexpr uint32_t kMetalBlobEntryOffset = 36;
// The vertex stage's "VGlobals" and the mask's "FGlobals" both use this index. They don't collide,
// because Metal keeps separate buffer tables for the two stages.
constexpr uint32_t kConstantBufferBinding = 2;
constexpr uint32_t kTextureBinding = 0;
// Blend factors, comparisons and stencil operations of the stored render state.
constexpr float kBlendZero = 0.0f;
constexpr float kBlendOne = 1.0f;
// Serves the depth test and the stencil test alike, and is also the default of the UI shaders'
// "_StencilComp".
constexpr float kCompareAlways = 8.0f;
constexpr float kCompareLessEqual = 4.0f;
constexpr float kStencilReplace = 2.0f;

// The vertex inputs a shader reads. The order of the list matters to Metal, where an input's
// number follows its position, but not to the source map or to the GL bindings.
struct ShaderChannels
{
    std::vector<uint32_t> channels;
    // Sets one bit per channel: position, colour and UV (0, 3 and 4) give 1 + 8 + 16 = 25. An
    // empty list gives 0.
    uint32_t SourceMap() const
    {
        uint32_t map = 0;
        for (uint32_t channel : channels)
            map |= 1u << channel;
        return map;
    }
};

// Writes the low byte first whatever the host's byte order, so 0xF00DCAFE becomes FE CA 0D F0.
void AppendWord(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The Metal program blob: nine header words, the entry name at byte 36, then the source.
std::string MetalBlob(const char* entry, const char* source)
{
    // The extra one is the name's terminating zero. A name of four characters puts the source at
    // 36 + 4 + 1 = 41, with no padding for alignment.
    const uint32_t sourceOffset = kMetalBlobEntryOffset + static_cast<uint32_t>(std::strlen(entry)) + 1;
    std::string blob;
    // Both offsets count from the start of the blob. The trailing zeros bring the header to the 36
    // bytes that the entry offset promises.
    for (uint32_t word : {kMetalBlobMagic, kMetalBlobEntryOffset, 2u, sourceOffset, 0u, 0u, 0u, 0u, 0u})
        AppendWord(blob, word);
    // Appending a C string leaves out its terminator, so the zero that the source offset counts
    // has to be pushed by hand. The source gets none and runs to the end of the blob.
    blob += entry;
    blob.push_back('\0');
    blob += source;
    return blob;
}

// Makes one entry for both GL stages, since the text holds both; AddPrograms therefore points the
// vertex and the fragment variant at this same entry.
std::vector<uint8_t> GlslEntry(int32_t type, const char* text, const ShaderChannels& inputs)
{
    ProgramEntryDesc desc;
    desc.gpuProgramType = type;
    desc.code = text;
    desc.sourceMap = inputs.SourceMap();
    // In GL a channel is bound to the input of its own number, so {0, 4} gives the pairs (0, 0)
    // and (4, 4), where Metal counts by position.
    for (uint32_t channel : inputs.channels)
        desc.channelBindings.emplace_back(static_cast<int32_t>(channel), static_cast<int32_t>(channel));
    // The GL program reflects its own uniforms.
    desc.blocks = {ProgramEntryBlock{}};
    return test::WriteProgramDataEntry(desc);
}

// The index is a byte offset into the constant buffer. A matrix of four by four floats fills 64
// bytes, which is why the second one in MetalVertexEntry starts at 64.
ProgramEntryParameter Matrix(const char* name, int32_t offset)
{
    ProgramEntryParameter parameter;
    parameter.name = name;
    parameter.rows = 4;
    parameter.columns = 4;
    parameter.isMatrix = true;
    parameter.index = offset;
    return parameter;
}

// The vertex entry's constant buffer: the two matrices, then the tint when the shader has one.
std::vector<uint8_t> MetalVertexEntry(const SampleShaderTexts& texts, const ShaderChannels& inputs, bool tint)
{
    ProgramEntryDesc desc;
    desc.gpuProgramType = kMetalVertexProgramType;
    desc.code = MetalBlob(texts.metalVertexEntry, texts.metalVertex);
    desc.sourceMap = inputs.SourceMap();
    // Inputs are numbered by list position: {0, 3, 4} gives (0, 13), (3, 14) and (4, 15), while
    // {0, 4} puts the UV set at 14. Reordering a shader's channel list therefore changes which
    // Metal input each channel feeds.
    for (size_t i = 0; i < inputs.channels.size(); ++i)
        desc.channelBindings.emplace_back(static_cast<int32_t>(inputs.channels[i]), kMetalFirstInput + static_cast<int32_t>(i));
    ProgramEntryBlock globals;
    globals.name = "VGlobals";
    globals.parameters = {Matrix("orvan_ObjectToWorld", 0), Matrix("orvan_MatrixVP", 64)};
    // Two matrices of 64 bytes each. The size has to cover every parameter listed, so it grows
    // together with the list below.
    globals.size = 128;
    if (tint)
    {
        // The tint follows the matrices at byte 128, and its four floats bring the buffer to 144
        // bytes.
        ProgramEntryParameter color;
        color.name = "_Color";
        color.index = 128;
        globals.parameters.push_back(color);
        globals.size = 144;
    }
    // An unnamed block stands ahead of the named buffer, as it does in the entries that have no
    // buffer of their own.
    desc.blocks = {ProgramEntryBlock{}, globals};
    desc.bindings = {ProgramEntryBinding{"VGlobals", kConstantBufferBinding, 0, 0, 0}};
    return test::WriteProgramDataEntry(desc);
}

// Sets neither source map nor channel bindings, as a fragment program reads no vertex channels.
// Without a texture the binding list stays empty.
std::vector<uint8_t> MetalFragmentEntry(const SampleShaderTexts& texts, bool texture)
{
    ProgramEntryDesc desc;
    desc.gpuProgramType = kMetalFragmentProgramType;
    desc.code = MetalBlob(texts.metalFragmentEntry, texts.metalFragment);
    desc.blocks = {ProgramEntryBlock{}};
    // A two-dimensional texture, not multisampled: dimension 2 shifted up by one.
    if (texture)
        desc.bindings = {ProgramEntryBinding{"_MainTex", kTextureBinding, 0, 0, 2u << 1}};
    return test::WriteProgramDataEntry(desc);
}

}

// Makes a vertex entry with the sprite's channel order from a text given by the caller, with only
// the two matrices in its buffer. The parameters come name first, while the struct holds the
// source first, hence the swap below. Neither may be null, since MetalBlob measures and appends
// both; the null fields are ones that MetalVertexEntry doesn't read.
std::vector<uint8_t> SpriteLayoutMetalVertexEntry(const char* entry, const char* source)
{
    const SampleShaderTexts texts{nullptr, nullptr, source, entry, nullptr, nullptr};
    return MetalVertexEntry(texts, ShaderChannels{{kPositionChannel, kColorChannel, kUVChannel}}, false);
}

// The fragment counterpart, which always binds "_MainTex". Here the vertex fields are the null
// ones, so these texts must not be passed to MetalVertexEntry.
std::vector<uint8_t> SpriteLayoutMetalFragmentEntry(const char* entry, const char* source)
{
    const SampleShaderTexts texts{nullptr, nullptr, nullptr, nullptr, source, entry};
    return MetalFragmentEntry(texts, true);
}

namespace
{
// Gives each platform a list of four entries with its own programs at their fixed positions: slot
// 0 for GLES 3, slot 1 for GLES 2, slots 2 and 3 for the Metal stages. The tint flag affects only
// the Metal vertex buffer and the texture flag only the Metal fragment bindings, because the GL
// entries declare neither.
ShaderPackedPlatforms PackedPrograms(const SampleShaderTexts& texts, const ShaderChannels& inputs, bool tint, bool texture)
{
    // The empty entry holds a slot open. Without it the Metal programs would move to 0 and 1, and
    // the variants would point at the wrong entries.
    const std::vector<uint8_t> none;
    // GLES 3 first: a device without a platform of its own takes the first entry.
    return test::PackShaderPlatforms({
        {kGles3Platform, {GlslEntry(kGles3ProgramType, texts.gles3, inputs), none, none, none}},
        {kGles2Platform, {none, GlslEntry(kGles2ProgramType, texts.gles2, inputs), none, none}},
        {kMetalPlatform, {none, none, MetalVertexEntry(texts, inputs, tint), MetalFragmentEntry(texts, texture)}},
    });
}

// Links a pass to a program: the entry says where it lies in the platform's list, and the type
// must be the one written into that entry.
SerializedSubProgram Variant(uint32_t entry, int32_t type)
{
    SerializedSubProgram variant;
    variant.blobIndex = entry;
    variant.gpuProgramType = type;
    return variant;
}

// Vertex and fragment variants of one pass; the two GL stages name the same entry.
void AddPrograms(SerializedPass& pass)
{
    // The value 6 is bits 1 and 2, the same indices as the two program lists filled below.
    pass.programMask = 0x6;
    // All three variants are listed whatever the platform, though in each platform's own list only
    // its own entries are filled.
    for (const SerializedSubProgram& variant :
        {Variant(kGles3Entry, kGles3ProgramType), Variant(kGles2Entry, kGles2ProgramType), Variant(kMetalVertexEntry, kMetalVertexProgramType)})
        pass.programs[1].subPrograms.push_back(variant);
    // Only the third variant differs from the vertex list, because Metal keeps its fragment
    // program in an entry of its own.
    for (const SerializedSubProgram& variant :
        {Variant(kGles3Entry, kGles3ProgramType), Variant(kGles2Entry, kGles2ProgramType), Variant(kMetalFragmentEntry, kMetalFragmentProgramType)})
        pass.programs[2].subPrograms.push_back(variant);
}

// Opaque output with depth: what the error shader draws with.
SerializedShaderState OpaqueState()
{
    // Starts from the sprite state and overrides blending and depth. Factors one and zero make the
    // result source * 1 + destination * 0, so the old colour is replaced, alpha included.
    SerializedShaderState state = test::MakeSpriteRenderState();
    state.rtBlend[0].srcBlend.val = kBlendOne;
    state.rtBlend[0].destBlend.val = kBlendZero;
    state.rtBlend[0].srcBlendAlpha.val = kBlendOne;
    state.rtBlend[0].destBlendAlpha.val = kBlendZero;
    state.zWrite.val = 1.0f;
    state.zTest.val = kCompareLessEqual;
    return state;
}

// Clear pass i: bit 0 colour, bit 1 depth, bit 2 stencil.
SerializedShaderState ClearState(int parts)
{
    // Builds on the opaque state so that the clear colour replaces what is there instead of
    // blending with it. For example, parts 5 writes colour and stencil and leaves depth alone.
    SerializedShaderState state = OpaqueState();
    // The mask 15 is all four colour channels. With 0 the pass can still write depth or stencil
    // without touching the colour.
    state.rtBlend[0].colMask.val = (parts & 1) != 0 ? 15.0f : 0.0f;
    state.zWrite.val = (parts & 2) != 0 ? 1.0f : 0.0f;
    // A clear has to reach every pixel. With the less-or-equal test inherited from the opaque
    // state, pixels holding a nearer depth would keep their old contents.
    state.zTest.val = kCompareAlways;
    if ((parts & 4) != 0)
    {
        // All three operations get the same values, so the stencil is replaced whichever way the
        // triangles face. Without bit 2 they stay as the sprite state has them.
        for (SerializedStencilOp* op : {&state.stencilOp, &state.stencilOpFront, &state.stencilOpBack})
        {
            op->comp.val = kCompareAlways;
            op->pass.val = kStencilReplace;
        }
    }
    return state;
}

}

// The plainest of the shaders: one pass, position as its only input, and no properties or tags.
// Its Metal buffer holds just the two matrices.
std::vector<uint8_t> ErrorShaderBytes()
{
    ShaderPackedPlatforms packed = PackedPrograms(ErrorShaderTexts(), ShaderChannels{{kPositionChannel}}, false, false);
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    parsed.subShaders.resize(1);
    parsed.subShaders[0].passes.resize(1);
    SerializedPass& pass = parsed.subShaders[0].passes[0];
    pass.state = OpaqueState();
    AddPrograms(pass);
    // The name goes into the parsed form and again to the writer; the two must be the same
    // constant.
    parsed.name = kErrorShaderName;
    return test::WriteStoredShader(kErrorShaderName, form, packed);
}

// Stores one pass for each combination of colour, depth and stencil. The pass index is itself the
// bit set that ClearState reads: pass 0 writes nothing, pass 3 colour and depth, pass 7 all three.
// The order of the passes is therefore part of the shader's meaning. All eight share the same
// program entries and differ only in state.
std::vector<uint8_t> ClearShaderBytes()
{
    ShaderPackedPlatforms packed = PackedPrograms(ClearShaderTexts(), ShaderChannels{{kPositionChannel, kColorChannel}}, false, false);
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    parsed.subShaders.resize(1);
    // Sized before filling: the records move as raw bytes when the array grows.
    parsed.subShaders[0].passes.resize(8);
    for (int parts = 0; parts < 8; ++parts)
    {
        SerializedPass& pass = parsed.subShaders[0].passes[static_cast<size_t>(parts)];
        pass.state = ClearState(parts);
        AddPrograms(pass);
    }
    parsed.name = kClearShaderName;
    return test::WriteStoredShader(kClearShaderName, form, packed);
}

// Both versions are stored under the same name with the same channels, properties and state, so
// the flag changes only the program texts, and a file can hold either one in the same place.
std::vector<uint8_t> SpriteShaderBytes(bool oneColourQuads)
{
    const SampleShaderTexts& texts = oneColourQuads ? OneColourQuadSpriteShaderTexts() : SpriteShaderTexts();
    // The tint flag goes with the "_Color" property below: it gives the Metal vertex program the
    // buffer parameter of that name.
    ShaderPackedPlatforms packed = PackedPrograms(texts, ShaderChannels{{kPositionChannel, kColorChannel, kUVChannel}}, true, true);
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    // Sized before filling: the records move as raw bytes when the array grows.
    parsed.propInfo.props.resize(2);
    // The reference stays valid because the array is not resized again after this point.
    SerializedProperty& mainTex = parsed.propInfo.props[0];
    mainTex.name = "_MainTex";
    mainTex.type = 4;
    mainTex.defTexture.defaultName = "white";
    mainTex.defTexture.texDim = 2;
    SerializedProperty& color = parsed.propInfo.props[1];
    color.name = "_Color";
    // White is neutral in the multiplication, so a material that sets no tint shows the texture
    // times the vertex colour unchanged.
    color.defValue[0] = color.defValue[1] = color.defValue[2] = color.defValue[3] = 1.0f;
    parsed.subShaders.resize(1);
    // Tag names and tag values are both stored as ids, so each string passes through
    // GetShaderTagID.
    parsed.subShaders[0].tags.tags[GetShaderTagID("QUEUE")] = GetShaderTagID("Transparent");
    parsed.subShaders[0].tags.tags[GetShaderTagID("IGNOREPROJECTOR")] = GetShaderTagID("true");
    parsed.subShaders[0].passes.resize(1);
    SerializedPass& pass = parsed.subShaders[0].passes[0];
    pass.state = test::MakeSpriteRenderState();
    AddPrograms(pass);
    parsed.name = kSpriteShaderName;
    return test::WriteStoredShader(kSpriteShaderName, form, packed);
}

namespace
{
// The mask's fragment entry: "_Cutoff" in its constant buffer beside "_MainTex".
std::vector<uint8_t> SpriteMaskMetalFragmentEntry(const SampleShaderTexts& texts)
{
    ProgramEntryDesc desc;
    desc.gpuProgramType = kMetalFragmentProgramType;
    desc.code = MetalBlob(texts.metalFragmentEntry, texts.metalFragment);
    ProgramEntryBlock globals;
    globals.name = "FGlobals";
    ProgramEntryParameter cutoff;
    cutoff.name = "_Cutoff";
    // One column makes this a single float. Its index is not set, as it is the first and only
    // parameter in the buffer.
    cutoff.columns = 1;
    globals.parameters = {cutoff};
    // The float needs only four bytes, but the size is kept a multiple of 16, as in the vertex
    // buffers of 128 and 144 bytes.
    globals.size = 16;
    desc.blocks = {ProgramEntryBlock{}, globals};
    // Unlike the other fragment entries, this one binds two resources. The name "FGlobals" has to
    // match the block above.
    desc.bindings = {ProgramEntryBinding{"FGlobals", kConstantBufferBinding, 0, 0, 0}, ProgramEntryBinding{"_MainTex", kTextureBinding, 0, 0, 2u << 1}};
    return test::WriteProgramDataEntry(desc);
}
}

// Packs its platforms by hand because the fragment program needs a constant buffer, which
// MetalFragmentEntry doesn't write. The slots must still follow the layout of PackedPrograms,
// since AddPrograms uses the same indices here.
std::vector<uint8_t> SpriteMaskShaderBytes()
{
    const SampleShaderTexts& texts = SpriteMaskShaderTexts();
    // Without a colour channel the UV set is the second input, so its Metal number is 14 and not
    // 15 as in the sprite shader.
    const ShaderChannels inputs{{kPositionChannel, kUVChannel}};
    const std::vector<uint8_t> none;
    ShaderPackedPlatforms packed = test::PackShaderPlatforms({
        {kGles3Platform, {GlslEntry(kGles3ProgramType, texts.gles3, inputs), none, none, none}},
        {kGles2Platform, {none, GlslEntry(kGles2ProgramType, texts.gles2, inputs), none, none}},
        {kMetalPlatform, {none, none, MetalVertexEntry(texts, inputs, false), SpriteMaskMetalFragmentEntry(texts)}},
    });
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    // Sized before filling: the records move as raw bytes when the array grows.
    parsed.propInfo.props.resize(2);
    SerializedProperty& mainTex = parsed.propInfo.props[0];
    mainTex.name = "_MainTex";
    mainTex.type = 4;
    mainTex.defTexture.defaultName = "white";
    mainTex.defTexture.texDim = 2;
    SerializedProperty& cutoff = parsed.propInfo.props[1];
    cutoff.name = "_Cutoff";
    cutoff.type = 2;
    // By default a texel of alpha 0.1 is discarded and one of 0.5 kept. Only the first component
    // is set, as the property is a single float.
    cutoff.defValue[0] = 0.2f;
    parsed.subShaders.resize(1);
    parsed.subShaders[0].tags.tags[GetShaderTagID("QUEUE")] = GetShaderTagID("Transparent");
    parsed.subShaders[0].passes.resize(1);
    SerializedPass& pass = parsed.subShaders[0].passes[0];
    // No colour; the stencil operation is the one the mask's nodes bind.
    pass.state = test::MakeSpriteRenderState();
    pass.state.rtBlend[0].colMask.val = 0.0f;
    AddPrograms(pass);
    parsed.name = kSpriteMaskShaderName;
    return test::WriteStoredShader(kSpriteMaskShaderName, form, packed);
}

// Takes the texture from "_MainTex" and has no tint or vertex colour, so nothing can alter the
// copied texels.
std::vector<uint8_t> BlitCopyShaderBytes()
{
    ShaderPackedPlatforms packed = PackedPrograms(BlitCopyShaderTexts(), ShaderChannels{{kPositionChannel, kUVChannel}}, false, true);
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    parsed.propInfo.props.resize(1);
    SerializedProperty& mainTex = parsed.propInfo.props[0];
    mainTex.name = "_MainTex";
    mainTex.type = 4;
    mainTex.defTexture.defaultName = "white";
    mainTex.defTexture.texDim = 2;
    parsed.subShaders.resize(1);
    parsed.subShaders[0].passes.resize(1);
    SerializedPass& pass = parsed.subShaders[0].passes[0];
    // Every texel as it is: colour only, whatever depth holds.
    pass.state = ClearState(1);
    AddPrograms(pass);
    parsed.name = kBlitCopyShaderName;
    return test::WriteStoredShader(kBlitCopyShaderName, form, packed);
}

namespace
{
// Names for the type numbers that the functions above write directly: 4 for "_MainTex" and 2 for
// "_Cutoff".
constexpr int32_t kColorPropertyType = 0;
constexpr int32_t kVectorPropertyType = 1;
constexpr int32_t kFloatPropertyType = 2;
constexpr int32_t kTexturePropertyType = 4;
constexpr float kBlendSrcAlpha = 5.0f;
constexpr float kBlendOneMinusSrcAlpha = 10.0f;

// Fills the last property and doesn't add one: the caller must grow the array first, or the
// previous property is overwritten. On an empty array the index would wrap round. The value goes
// into all four components, so a colour or vector gets it whole. The returned reference lasts only
// until the array's storage moves.
SerializedProperty& AddProperty(SerializedShader& parsed, const char* name, int32_t type, float value)
{
    SerializedProperty& property = parsed.propInfo.props[parsed.propInfo.props.size() - 1];
    property.name = name;
    property.type = type;
    property.defValue[0] = property.defValue[1] = property.defValue[2] = property.defValue[3] = value;
    if (type == kTexturePropertyType)
    {
        property.defTexture.defaultName = "white";
        property.defTexture.texDim = 2;
    }
    return property;
}

// Straight alpha over what is there, no depth writes, the depth test the canvas sets globally
// (4 while emitting into cameras, 8 for overlays), the stencil taken from the material.
SerializedShaderState UiRenderState()
{
    SerializedShaderState state = test::MakeSpriteRenderState();
    // Colour is source * alpha + destination * (1 - alpha). Alpha uses factor one for the source,
    // so 0.5 over 0.5 gives 0.5 + 0.25 = 0.75; weighting it by itself as well would give only 0.5.
    state.rtBlend[0].srcBlend.val = kBlendSrcAlpha;
    state.rtBlend[0].destBlend.val = kBlendOneMinusSrcAlpha;
    state.rtBlend[0].srcBlendAlpha.val = kBlendOne;
    state.rtBlend[0].destBlendAlpha.val = kBlendOneMinusSrcAlpha;
    // A named value is looked up by property name, so these strings have to match the ones in
    // UiShaderBytes. The depth test's name is missing from that list because it is set globally
    // and not by the material.
    InitFastPropertyName(state.rtBlend[0].colMask.name, "_ColorMask");
    InitFastPropertyName(state.zTest.name, "orvan_GUIZTestMode");
    InitFastPropertyName(state.stencilRef.name, "_Stencil");
    InitFastPropertyName(state.stencilReadMask.name, "_StencilReadMask");
    InitFastPropertyName(state.stencilWriteMask.name, "_StencilWriteMask");
    InitFastPropertyName(state.stencilOp.comp.name, "_StencilComp");
    InitFastPropertyName(state.stencilOp.pass.name, "_StencilOp");
    return state;
}

// Builds both UI shaders, which differ in name, texts and the extra "_AlphaTex" property.
std::vector<uint8_t> UiShaderBytes(const char* name, const SampleShaderTexts& texts, bool alphaTexture)
{
    ShaderPackedPlatforms packed = PackedPrograms(texts, ShaderChannels{{kPositionChannel, kColorChannel, kUVChannel}}, false, true);
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    // With these defaults a material that sets nothing passes the stencil test everywhere and
    // writes all four colour channels.
    const std::pair<const char*, float> floats[] = {{"_StencilComp", kCompareAlways}, {"_Stencil", 0.0f}, {"_StencilOp", 0.0f},
        {"_StencilWriteMask", 255.0f}, {"_StencilReadMask", 255.0f}, {"_ColorMask", 15.0f}, {"_UseClipRect", 0.0f}};
    // Sized before filling: the records move as raw bytes when the array grows.
    parsed.propInfo.props.reserve(10);
    // There are at most nine properties: the main texture, the alpha texture and seven floats.
    // Growing one at a time thus stays within the ten reserved; a longer list needs a larger
    // reserve.
    parsed.propInfo.props.resize(1);
    AddProperty(parsed, "_MainTex", kTexturePropertyType, 0.0f);
    if (alphaTexture)
    {
        // The array grows before each call because AddProperty writes to the last element.
        parsed.propInfo.props.resize(parsed.propInfo.props.size() + 1);
        AddProperty(parsed, "_AlphaTex", kTexturePropertyType, 0.0f);
    }
    for (const auto& [property, value] : floats)
    {
        parsed.propInfo.props.resize(parsed.propInfo.props.size() + 1);
        AddProperty(parsed, property, kFloatPropertyType, value);
    }
    parsed.subShaders.resize(1);
    parsed.subShaders[0].tags.tags[GetShaderTagID("QUEUE")] = GetShaderTagID("Transparent");
    parsed.subShaders[0].tags.tags[GetShaderTagID("IGNOREPROJECTOR")] = GetShaderTagID("true");
    parsed.subShaders[0].passes.resize(1);
    SerializedPass& pass = parsed.subShaders[0].passes[0];
    pass.state = UiRenderState();
    AddPrograms(pass);
    parsed.name = name;
    return test::WriteStoredShader(name, form, packed);
}
}

std::vector<uint8_t> UiDefaultShaderBytes()
{
    return UiShaderBytes(kUiDefaultShaderName, UiShaderTexts(), false);
}

std::vector<uint8_t> UiDefaultEtc1ShaderBytes()
{
    return UiShaderBytes(kUiDefaultEtc1ShaderName, UiEtc1ShaderTexts(), true);
}

// Creates both objects before attaching bytes to either; if one can't be created, neither gets
// any.
void AddSampleUiShaders(SampleFileBuilder& assets)
{
    if (assets.Create<Shader>(kUiDefaultShaderLocalID) == nullptr || assets.Create<Shader>(kUiDefaultEtc1ShaderLocalID) == nullptr)
        return;
    assets.SetWrittenData(kUiDefaultShaderLocalID, UiDefaultShaderBytes());
    assets.SetWrittenData(kUiDefaultEtc1ShaderLocalID, UiDefaultEtc1ShaderBytes());
}

// Has no "_Color" property: the text's colour comes from the vertices alone.
std::vector<uint8_t> FontShaderBytes()
{
    ShaderPackedPlatforms packed =
        PackedPrograms(FontShaderTexts(), ShaderChannels{{kPositionChannel, kColorChannel, kUVChannel}}, false, true);
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    parsed.propInfo.props.resize(1);
    SerializedProperty& mainTex = parsed.propInfo.props[0];
    mainTex.name = "_MainTex";
    mainTex.type = 4;
    mainTex.defTexture.defaultName = "white";
    mainTex.defTexture.texDim = 2;
    parsed.subShaders.resize(1);
    parsed.subShaders[0].tags.tags[GetShaderTagID("QUEUE")] = GetShaderTagID("Transparent");
    parsed.subShaders[0].passes.resize(1);
    SerializedPass& pass = parsed.subShaders[0].passes[0];
    pass.state = test::MakeSpriteRenderState();
    AddPrograms(pass);
    parsed.name = kDefaultFontShaderName;
    return test::WriteStoredShader(kDefaultFontShaderName, form, packed);
}

// Builds all five GUI shaders from three sets of texts. Text takes precedence over clip, so a text
// shader uses the clipped text program whatever clip says; clip chooses only between the two
// texture programs.
std::vector<uint8_t> GuiShaderBytes(const char* name, bool text, bool clip)
{
    const SampleShaderTexts& texts = text ? GuiTextClipShaderTexts() : clip ? GuiTextureClipShaderTexts() : GuiTextureShaderTexts();
    ShaderPackedPlatforms packed = PackedPrograms(texts, ShaderChannels{{kPositionChannel, kColorChannel, kUVChannel}}, false, true);
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    // What the GUI's drawing writes: the texture and its colour-space switch, the rect and border values of the
    // texture drawer, the text material's colour.
    const std::pair<const char*, int32_t> textureProperties[] = {{"_MainTex", kTexturePropertyType}, {"_ManualTex2SRGB", kFloatPropertyType},
        {"_Rect", kVectorPropertyType}, {"_BorderWidths", kVectorPropertyType}, {"_CornerRadiuses", kVectorPropertyType}};
    const std::pair<const char*, int32_t> textProperties[] = {{"_MainTex", kTexturePropertyType}, {"_Color", kColorPropertyType}};
    // Sized before filling: the records move as raw bytes when the array grows.
    parsed.propInfo.props.reserve(8);
    // The two arrays differ in length and so in type; wrapping both in spans gives the conditional
    // one common type. The longer has five entries, within the eight reserved.
    for (const auto& [property, type] : text ? std::span<const std::pair<const char*, int32_t>>(textProperties)
                                             : std::span<const std::pair<const char*, int32_t>>(textureProperties))
    {
        parsed.propInfo.props.resize(parsed.propInfo.props.size() + 1);
        // A colour starts as white and everything else as zero. For a texture the number doesn't
        // matter, since AddProperty also names "white" as its default.
        AddProperty(parsed, property, type, type == kColorPropertyType ? 1.0f : 0.0f);
    }
    parsed.subShaders.resize(1);
    parsed.subShaders[0].tags.tags[GetShaderTagID("QUEUE")] = GetShaderTagID("Transparent");
    parsed.subShaders[0].passes.resize(1);
    SerializedPass& pass = parsed.subShaders[0].passes[0];
    // Over whatever is there, whatever depth holds.
    pass.state = test::MakeSpriteRenderState();
    pass.state.zTest.val = kCompareAlways;
    AddPrograms(pass);
    parsed.name = name;
    return test::WriteStoredShader(name, form, packed);
}

// Builds the whole default resources file and stores it under its file name. On failure it returns
// false without setting that file.
bool AddDefaultResourceShaders(SampleDataSession& session, DataFiles& files, const std::function<bool(SampleFileBuilder&)>& addMore)
{
    // The default skin is stored from its script instance; most stages run no scripting manager by now.
    std::optional<LevelScripting> skinScripting;
    // Declared ahead of the builder, the scripting outlives it and ends with this function. If a
    // manager already runs, that one is used and none is started.
    if (GetMonoManagerPtr() == nullptr)
        skinScripting.emplace();
    SampleFileBuilder resources(session, kDefaultResourcesPathName);
    resources.Create<Shader>(kErrorShaderLocalID);
    resources.Create<Shader>(kClearShaderLocalID);
    resources.Create<Shader>(kBlitCopyShaderLocalID);
    resources.Create<Shader>(kDefaultFontShaderLocalID);
    // The list is walked twice, once to create the objects and once to attach their bytes, so a
    // shader added here gets both.
    const std::pair<int64_t, const char*> guiShaders[] = {{kGuiTextureBlitShaderLocalID, kGuiTextureBlitShaderName},
        {kGuiTextureClipShaderLocalID, kGuiTextureClipShaderName}, {kGuiTextureClipTextShaderLocalID, kGuiTextureClipTextShaderName},
        {kGuiRoundedRectShaderLocalID, kGuiRoundedRectShaderName}, {kGuiTextureShaderLocalID, kGuiTextureShaderName}};
    for (const auto& [localID, name] : guiShaders)
        resources.Create<Shader>(localID);
    // The steps run from left to right and stop at the first failure. The caller's function may be
    // empty, in which case it is skipped; otherwise it sees the built-in objects already added.
    if (!AddDefaultFont(resources, files) || !AddSoftSpotCookie(resources) || !AddSplashLogo(resources) || !AddDefaultSkin(resources)
        || (addMore && !addMore(resources)) || resources.Failed())
        return false;
    resources.SetWrittenData(kErrorShaderLocalID, ErrorShaderBytes());
    resources.SetWrittenData(kClearShaderLocalID, ClearShaderBytes());
    resources.SetWrittenData(kBlitCopyShaderLocalID, BlitCopyShaderBytes());
    resources.SetWrittenData(kDefaultFontShaderLocalID, FontShaderBytes());
    // Only the clipped text shader is text, and only the plain texture shader goes unclipped. The
    // blit, clip and rounded rect shaders therefore share one set of texts and differ in name
    // alone.
    for (const auto& [localID, name] : guiShaders)
        resources.SetWrittenData(localID, GuiShaderBytes(name, localID == kGuiTextureClipTextShaderLocalID, localID != kGuiTextureShaderLocalID));
    // Comes last, so that the file includes the bytes attached above.
    files[kDefaultResourcesFileName] = resources.Write();
    return true;
}

// If the shader can't be created, the preload list stays untouched, without the clear shader too.
void AddSampleSpriteShader(SampleFileBuilder& assets, PreloadData& preload, bool oneColourQuads)
{
    if (assets.Create<Shader>(kSpriteShaderLocalID) == nullptr)
        return;
    assets.SetWrittenData(kSpriteShaderLocalID, SpriteShaderBytes(oneColourQuads));
    // Loaded with the global assets, so the player parses them at start.
    preload.GetAssets().push_back(assets.InstanceIDOf(kSpriteShaderLocalID));
    // The clear shader lives in the default resources and not in this builder's file, so its id is
    // looked up by path and local id.
    preload.GetAssets().push_back(assets.Session().Manager().GetInstanceIDFromPathAndFileID(kDefaultResourcesPathName, kClearShaderLocalID));
}

// Fills the table from shader names to instance ids. The ids come from paths and local ids, so
// these have to match the files in which the shaders were created.
void AddSampleScriptMapper(SampleFileBuilder& managers, bool uiShaders)
{
    TestPathPersistentManager& ids = managers.Session().Manager();
    ScriptMapper* mapper = managers.Create<ScriptMapper>(kScriptMapperIndex + 1);
    if (mapper == nullptr)
        return;
    mapper->AddShader(ids.GetInstanceIDFromPathAndFileID(kDefaultResourcesPathName, kErrorShaderLocalID), kErrorShaderName);
    mapper->AddShader(ids.GetInstanceIDFromPathAndFileID(kDefaultResourcesPathName, kClearShaderLocalID), kClearShaderName);
    mapper->AddShader(ids.GetInstanceIDFromPathAndFileID("globalgamemanagers.assets", kSpriteShaderLocalID), kSpriteShaderName);
    mapper->AddShader(ids.GetInstanceIDFromPathAndFileID(kDefaultResourcesPathName, kBlitCopyShaderLocalID), kBlitCopyShaderName);
    // These are the same five GUI shaders that AddDefaultResourceShaders creates; the two lists
    // have to be kept in step.
    for (const auto& [localID, name] : {std::pair{kGuiTextureBlitShaderLocalID, kGuiTextureBlitShaderName},
             std::pair{kGuiTextureClipShaderLocalID, kGuiTextureClipShaderName}, std::pair{kGuiTextureClipTextShaderLocalID, kGuiTextureClipTextShaderName},
             std::pair{kGuiRoundedRectShaderLocalID, kGuiRoundedRectShaderName}, std::pair{kGuiTextureShaderLocalID, kGuiTextureShaderName}})
        mapper->AddShader(ids.GetInstanceIDFromPathAndFileID(kDefaultResourcesPathName, localID), name);
    // Leaves the UI shaders unmapped when the caller doesn't want them, so that the table doesn't
    // name objects its asset file lacks.
    if (!uiShaders)
        return;
    mapper->AddShader(ids.GetInstanceIDFromPathAndFileID("globalgamemanagers.assets", kUiDefaultShaderLocalID), kUiDefaultShaderName);
    mapper->AddShader(ids.GetInstanceIDFromPathAndFileID("globalgamemanagers.assets", kUiDefaultEtc1ShaderLocalID), kUiDefaultEtc1ShaderName);
}
}
