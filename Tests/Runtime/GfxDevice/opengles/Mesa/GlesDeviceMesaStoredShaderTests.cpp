// A stored shader carrying program data for three platforms, written to a file and read back while
// the GLES 3 device runs on real Mesa: the read unpacks the GLES 3 platform only, and the vertex
// variant parsed out of it makes its GPU program on first use, a linked GLSL program whose
// reflection names the colour and the texture. A process of its own, like the other Mesa tests.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ProgramDataEntry.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderStoredForm.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Shaders/KestrandModuleScope.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/PropertySheetTesting.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"
#include "Tests/Support/TempFolder.h"

namespace
{
using namespace orvan::test;

// One text holds both stages, and VERTEX or FRAGMENT picks the half that is compiled, so whoever
// compiles it has to define one of them. _Color feeds v_col, and both v_col and _MainTex feed
// o_col. Both uniforms therefore stay active after linking, which the reflection checks at the end
// of the test rely on.
const char* const kGles3Text =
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
    "void main(){ vec4 c = texture(_MainTex, v_uv) * v_col; c.rgb *= c.a; o_col = c; }\n"
    "#endif\n";

// Only stored, never compiled here: it fills the entry of a platform the running device has to
// skip.
const char* const kGles2Text =
    "#version 100\n"
    "#ifdef VERTEX\n"
    "attribute highp vec4 in_POSITION0;\n"
    "void main(){ gl_Position = in_POSITION0; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "void main(){ gl_FragColor = vec4(1.0); }\n"
    "#endif\n";

// The source map and the bindings describe the same channels: 0x19 has bits 0, 3 and 4 set, and
// the pairs bind channels 0, 3 and 4.
std::vector<uint8_t> GlslEntry(int32_t type, const char* text)
{
    ProgramEntryDesc desc;
    desc.gpuProgramType = type;
    desc.code = text;
    desc.sourceMap = 0x19;
    desc.channelBindings = {{0, 0}, {3, 3}, {4, 4}};
    desc.blocks = {ProgramEntryBlock{}};
    return WriteProgramDataEntry(desc);
}

// The text is a placeholder, since no test step parses or builds a Metal entry; it only has to be
// dropped when the shader is read.
std::vector<uint8_t> MetalEntry(int32_t type)
{
    ProgramEntryDesc desc;
    desc.gpuProgramType = type;
    desc.code = "metal program";
    desc.blocks = {ProgramEntryBlock{}};
    return WriteProgramDataEntry(desc);
}

// One variant per platform, each naming its entry; the program type lets other devices skip it.
SerializedSubProgram StoredVariant(uint32_t blobIndex, int32_t type)
{
    SerializedSubProgram sub;
    sub.blobIndex = blobIndex;
    sub.gpuProgramType = type;
    return sub;
}
}

TEST_F(GlesDeviceOnMesa, AStoredShaderUnpacksItsGles3ProgramsAndTheVertexVariantBuildsOnFirstUse)
{
    // Must outlive every use of a property name below, because names are compared by their index
    // in the registry.
    PropertyNameRegistryScope propertyNames;
    KestrandModuleScope module;
    // The device is registered globally for the length of the test; both pointers are cleared
    // again at the end.
    SetGfxDeviceInstance(m_Device);
    SetBackendDevice(m_Device);

    // Entries: 0 GLES 3, 1 GLES 2, 2 and 3 Metal; every platform has the same indices.
    const std::vector<uint8_t> none;
    // Kept in a variable because the same bytes are compared with the unpacked data after the
    // read.
    const std::vector<uint8_t> gles3 = GlslEntry(4, kGles3Text);
    // Each platform lists four entries, with an empty one wherever the index belongs to another
    // platform. Index 1 has data under platform 5 only, for example, and is empty under 9 and 14.
    ShaderPackedPlatforms packed = PackShaderPlatforms({
        {9, {gles3, none, none, none}},
        {5, {none, GlslEntry(5, kGles2Text), none, none}},
        {14, {none, none, MetalEntry(23), MetalEntry(24)}},
    });
    ShaderStoredForm written;
    written.parsedForm.name = "Test/StoredSprite";
    SerializedSubShader subShader;
    SerializedPass pass;
    pass.state = MakeSpriteRenderState();
    // Bits 1 and 2 are set, matching programs[1] and programs[2], the two stages filled below.
    pass.programMask = 0x6;
    // The GLSL variants of both stages name the same entries, 0 and 1, since one GLSL text holds
    // both stages. Metal has an entry for each stage: 2 with type 23 here, 3 with type 24 in the
    // next loop.
    for (const SerializedSubProgram& variant : {StoredVariant(0, 4), StoredVariant(1, 5), StoredVariant(2, 23)})
        pass.programs[1].subPrograms.push_back(variant);
    for (const SerializedSubProgram& variant : {StoredVariant(0, 4), StoredVariant(1, 5), StoredVariant(3, 24)})
        pass.programs[2].subPrograms.push_back(variant);
    // push_back copies, so the pass has to be complete before it goes into the subshader, and the
    // subshader before it goes into the form.
    subShader.passes.push_back(pass);
    written.parsedForm.subShaders.push_back(subShader);

    TempFolder folder;
    const std::vector<uint8_t> bytes = WriteStoredShader("Test/StoredSprite", written, packed);
    const std::filesystem::path path = folder / "shader.bytes";
    {
        // The inner scope closes the stream, so the bytes are flushed before the file is opened
        // for reading. Binary mode keeps newline bytes unchanged.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Checked first, so that a later mismatch points at the reading of the shader and not at the
    // file.
    ASSERT_EQ(stored, bytes);

    ShaderStoredForm read;
    {
        LogCapture log;
        MemoryReadTransfer reader(stored);
        core::string name;
        // The name precedes the rest of the form in the stream and has to be consumed before the
        // form reads itself.
        reader.Transfer(name, "m_Name");
        read.Transfer(reader);
        EXPECT_FALSE(reader.HadError());
        EXPECT_EQ(log.Count(), 0u);
    }
    // The unpacked data keeps the three empty entries of the GLES 3 platform, so the blob indices
    // stored in the variants still select the right entry.
    EXPECT_EQ(std::vector<uint8_t>(read.decompressedProgramData.begin(), read.decompressedProgramData.end()),
        WriteUnpackedProgramData({gles3, none, none, none}));

    // The vertex variant for this device, parsed from its entry.
    const SerializedSubProgram& storedVertex = read.parsedForm.subShaders[0].passes[0].programs[1].subPrograms[0];
    ASSERT_EQ(storedVertex.gpuProgramType, 4);
    const uint8_t* entry = nullptr;
    size_t entryLength = 0;
    // Blob index 0 selects the GLES 3 entry; the call gives its start and length, which bound the
    // parser's range.
    ASSERT_TRUE(GetShaderProgramDataBlock(read.decompressedProgramData, storedVertex.blobIndex, &entry, &entryLength));
    ShaderErrors errors;
    ParsedProgramDataEntry parsed = ParseProgramDataEntry(entry, entry + entryLength, errors);
    ASSERT_NE(parsed.subProgram, nullptr);
    EXPECT_TRUE(errors.IsEmpty());
    EXPECT_EQ(parsed.subProgram->channels.sourceMap, 0x19);

    ShaderProgram* program = NewShaderProgram(1, 1);
    // The code is a range inside the entry: codeOffset counts from the start of the entry, not
    // from the start of the unpacked data.
    SubProgram* variant = ORVAN_NEW(SubProgram, kMemShader, core::string("Test/StoredSprite"), parsed.subProgram->gpuProgramType,
        entry + parsed.codeOffset, parsed.codeLength, nullptr, parsed.subProgram->keywords);
    program->AddVariant(variant);
    // Neither making the variant nor adding it builds a GPU program, so the one found later must
    // come from GetVariant.
    EXPECT_EQ(variant->GetGpuProgram(), nullptr);

    int32_t status = -1;
    {
        LogCapture log;
        // An empty keyword set selects the only variant added, and this request is what builds its
        // GPU program.
        EXPECT_EQ(program->GetVariant(ShaderKeywordSet{}, nullptr, status), variant);
    }
    EXPECT_EQ(status, kShaderVariantFine);
    ASSERT_NE(variant->GetGpuProgram(), nullptr);
    EXPECT_TRUE(variant->GetGpuProgram()->IsUsable());

    const ProgramParameterSet& parameters = variant->GetParameters();
    const int32_t color = MakePropertyName("_Color").index;
    const int32_t mainTex = MakePropertyName("_MainTex").index;
    bool hasColor = false;
    // The lists are searched by name index because the order of reflected parameters is not part
    // of what is tested.
    for (const ProgramValueParam& value : parameters.values)
        hasColor = hasColor || value.name == color;
    bool hasMainTex = false;
    for (const TextureParameter& texture : parameters.textures)
        hasMainTex = hasMainTex || texture.name == mainTex;
    EXPECT_TRUE(hasColor);
    EXPECT_TRUE(hasMainTex);
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));

    // The program is released while the device is still registered; only then are the global
    // pointers cleared.
    program->Release();
    SetBackendDevice(nullptr);
    SetGfxDeviceInstance(nullptr);
}
