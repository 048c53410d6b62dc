/*
 * Checks how shader program parameters are packed into a block of 32-bit words and how such a
 * block is read back. Parameters are appended to a set, the set is finalized, which sorts it and
 * computes its packed size, and only then are values packed. The full pack falls back from the
 * property sheet to globals, built-ins and defaults, while the override pack writes only what the
 * sheet holds. A block runs in a fixed order: values up to a 0xFFFF word, a texture count with its
 * entries, buffers up to 0xFFFFFFFF, and a sampler count with its entries. Names become ids
 * through a global table, which the fixture resets for each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Tests/Support/GfxDevice/FakeProgramPropertySource.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"

using orvan::test::FakeProgramPropertySource;
using orvan::test::LogCapture;

namespace
{
// Ordinary names get ids from 1 up in order of first use; built-in names their tagged index.
std::map<std::string, int32_t> g_Names;
// Built-in names are tried first, so they never take up an ordinary id. The tag bits tell the
// three built-in kinds apart and leave the index in the remaining bits.
int32_t FakeNameLookup(const char* text)
{
    int32_t index = -1;
    if (FindBuiltinVector(text, &index))
        return static_cast<int32_t>(kBuiltinVectorTag | static_cast<uint32_t>(index));
    if (FindBuiltinMatrix(text, &index))
        return static_cast<int32_t>(kBuiltinMatrixTag | static_cast<uint32_t>(index));
    if (FindBuiltinTexture(text, &index))
        return static_cast<int32_t>(kBuiltinTextureTag | static_cast<uint32_t>(index));
    // The new id is computed from the size before insertion, so the first name gets 1. For a known
    // name emplace changes nothing and returns the existing entry, which keeps its id stable.
    auto [it, added] = g_Names.emplace(text, static_cast<int32_t>(g_Names.size() + 1));
    return it->second;
}

class ProgramParametersTest : public testing::Test
{
protected:
    // The built-in tables must be ready before the first lookup, because the fake searches them.
    // Clearing the map makes the ids depend only on the current test.
    void SetUp() override
    {
        InitBuiltinParamNames();
        g_Names.clear();
        GetGfxDeviceServices().lookupPropertyName = &FakeNameLookup;
    }
    // The hook is removed before the tables it searches are released.
    void TearDown() override
    {
        GetGfxDeviceServices().lookupPropertyName = nullptr;
        ReleaseBuiltinParamNames();
    }
    static int32_t Name(const char* text) { return FakeNameLookup(text); }
};

// Copies the block into whole words, dropping any tail shorter than four bytes; memcpy avoids
// reading the bytes through a misaligned pointer.
std::vector<uint32_t> Words(const dynamic_array<uint8_t>& bytes)
{
    std::vector<uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

// Packed floats are compared by bit pattern, since the block is examined as integers.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

TEST_F(ProgramParametersTest, EmptyProgramPacksSixteenBytes)
{
    ProgramParameterSet params;
    FinalizeGpuProgramParameters(params);
    EXPECT_EQ(params.packedSize, 16u);
    dynamic_array<uint8_t> full;
    PackProgramParameterValues(params, ProgramPackInputs(), full, nullptr);
    // The four words are the end of the values, a texture count of 0, the end of the buffers and a
    // sampler count of 0. An empty program therefore still takes 16 bytes, in the override block
    // too.
    EXPECT_EQ(Words(full), (std::vector<uint32_t>{0xFFFF, 0, 0xFFFFFFFFu, 0}));
    dynamic_array<uint8_t> override;
    WriteGpuProgramParameters(params, FakeProgramPropertySource(), override);
    EXPECT_EQ(Words(override), Words(full));
}

TEST_F(ProgramParametersTest, FloatVectorAndMatrixPackOneHundredBytesInSortedOrder)
{
    ProgramParameterSet params;
    // Appended in the reverse of the packed order, so the checks below see the sort: floats first,
    // then vectors, then matrices.
    AppendMatrixValue(params, "_Mat", 0, 0, 0, 4, 4, -1, -1, nullptr);
    AppendVectorValue(params, "_Vec", 1, 0, 0, 4, -1, -1, nullptr);
    AppendVectorValue(params, "_Flt", 2, 0, 0, 1, -1, -1, nullptr);
    FinalizeGpuProgramParameters(params);
    EXPECT_EQ(params.floatCount, 1u);
    EXPECT_EQ(params.vectorCount, 1u);
    EXPECT_EQ(params.matrixCount, 1u);
    EXPECT_EQ(params.values[0].name, Name("_Flt"));
    EXPECT_EQ(params.values[2].name, Name("_Mat"));
    // Header plus data gives 4 + 4 for the float, 4 + 16 for the vector and 4 + 64 for the matrix;
    // with the 4-byte end marker that makes 100. The other three terms are the empty texture,
    // buffer and sampler sections.
    EXPECT_EQ(params.packedSize, 100u + 4 + 4 + 4);

    FakeProgramPropertySource sheet;
    sheet.SetValues(Name("_Flt"), kProgramValueFloat, {2.5f});
    std::vector<float> matrix(16, 0.0f);
    matrix[15] = 7.0f;
    sheet.SetValues(Name("_Mat"), kProgramValueMatrix, matrix);
    ProgramPackInputs inputs;
    inputs.sheet = &sheet;
    dynamic_array<uint8_t> output;
    PackProgramParameterValues(params, inputs, output, nullptr);
    ASSERT_EQ(output.size(), 100u + 12);
    const std::vector<uint32_t> words = Words(output);
    // A header holds the element count in its high half and the parameter's position in the sorted
    // list in its low half: _Flt was appended with 2 but packs as 0. An array size of 0 packs as
    // one element.
    EXPECT_EQ(words[0], (1u << 16) | 0);
    EXPECT_EQ(words[1], Bits(2.5f));
    EXPECT_EQ(words[2], (1u << 16) | 1);
    for (int i = 3; i < 7; ++i)
        EXPECT_EQ(words[i], 0u); // missing everywhere: zeros
    // The matrix header comes after two words for the float and five for the vector, at word 7.
    // Its 16 values fill words 8 to 23, which puts the end marker at word 24.
    EXPECT_EQ(words[7], (1u << 16) | 2);
    EXPECT_EQ(words[8 + 15], Bits(7.0f));
    EXPECT_EQ(words[24], 0xFFFFu);
}

TEST_F(ProgramParametersTest, ArrayOfEightWithThreeAvailable)
{
    ProgramParameterSet params;
    AppendVectorValue(params, "_Weights", 0, 8, 0, 1, -1, -1, nullptr);
    FinalizeGpuProgramParameters(params);
    FakeProgramPropertySource sheet;
    sheet.SetValues(Name("_Weights"), kProgramValueFloat, {1.0f, 2.0f, 3.0f});
    ProgramPackInputs inputs;
    inputs.sheet = &sheet;

    dynamic_array<uint8_t> full;
    PackProgramParameterValues(params, inputs, full, nullptr);
    // The full block keeps the declared count of 8 in the header and pads the five elements the
    // sheet lacks with zeros.
    const std::vector<uint32_t> expectedFull = {8u << 16, Bits(1.0f), Bits(2.0f), Bits(3.0f), 0, 0, 0, 0, 0, 0xFFFF, 0, 0xFFFFFFFFu, 0};
    EXPECT_EQ(Words(full), expectedFull);

    dynamic_array<uint8_t> override;
    WriteGpuProgramParameters(params, sheet, override);
    // The override block counts only the three elements available and adds no padding, so a reader
    // must take the length from the header and not from the declaration.
    const std::vector<uint32_t> expectedOverride = {3u << 16, Bits(1.0f), Bits(2.0f), Bits(3.0f), 0xFFFF, 0, 0xFFFFFFFFu, 0};
    EXPECT_EQ(Words(override), expectedOverride);

    // A parameter the sheet lacks writes nothing in the override block, not even a header.
    dynamic_array<uint8_t> empty;
    WriteGpuProgramParameters(params, FakeProgramPropertySource(), empty);
    EXPECT_EQ(Words(empty), (std::vector<uint32_t>{0xFFFF, 0, 0xFFFFFFFFu, 0}));
}

TEST_F(ProgramParametersTest, PerDrawMatricesFillTheirSlots)
{
    ProgramParameterSet params;
    const int32_t cb = AppendConstantBuffer(params, "OrvanPerDraw", 120, 1, kConstantBufferOrdinary);
    // The given size of 120 is rounded up, so later code sees 128 and not the number passed in.
    EXPECT_EQ(params.constantBuffers[cb].size, 128);
    AppendMatrixValue(params, "orvan_ObjectToWorld", 0, 0, 0, 4, 4, cb, -1, nullptr, 2u);
    AppendMatrixValue(params, "_World2Object", 64, 0, 0, 4, 4, -1, -1, nullptr);
    AppendMatrixValue(params, "orvan_MatrixV", 5, 0, 0, 4, 4, -1, -1, nullptr);
    FinalizeGpuProgramParameters(params);
    // Built-in matrices are recorded in fixed slots: object-to-world in 0, world-to-object in 1,
    // view in 2. Index -1 marks a slot the program does not use, and buffer identity 0 a matrix
    // that lies in no constant buffer.
    EXPECT_EQ(params.builtinMatrices[0].index, 0);
    EXPECT_EQ(params.builtinMatrices[0].constantBuffer, params.constantBuffers[cb].Identity());
    EXPECT_EQ(params.builtinMatrices[0].flag, 1);
    EXPECT_EQ(params.builtinMatrices[1].index, 64);
    EXPECT_EQ(params.builtinMatrices[1].constantBuffer, 0u);
    EXPECT_EQ(params.builtinMatrices[2].index, 5);
    EXPECT_EQ(params.builtinMatrices[3].index, -1);
    // The object-to-world matrix was appended to this buffer, yet it lives only in its slot and
    // leaves the buffer's value list empty. The view matrix is both in a slot and in the ordinary
    // values.
    EXPECT_TRUE(params.constantBuffers[cb].values.empty());
    ASSERT_EQ(params.values.size(), 1u); // only the view matrix is an ordinary value
    EXPECT_EQ(params.matrixCount, 1u);
}

TEST_F(ProgramParametersTest, ValuesComeFromTheSheetThenGlobalsThenBuiltins)
{
    ProgramParameterSet params;
    AppendVectorValue(params, "_Tint", 0, 0, 0, 4, -1, -1, nullptr);
    AppendVectorValue(params, "_Global", 1, 0, 0, 4, -1, -1, nullptr);
    AppendVectorValue(params, "orvan_LightColor", 2, 8, 0, 4, -1, -1, nullptr);
    FinalizeGpuProgramParameters(params);
    FakeProgramPropertySource sheet;
    FakeProgramPropertySource globals;
    sheet.SetValues(Name("_Tint"), kProgramValueVector, {1, 2, 3, 4});
    globals.SetValues(Name("_Tint"), kProgramValueVector, {9, 9, 9, 9});
    globals.SetValues(Name("_Global"), kProgramValueVector, {5, 6, 7, 8});
    BuiltinShaderParams builtins;
    // Each x component carries its own index, so a shifted or repeated element of the light array
    // would show up below.
    for (int i = 0; i < 8; ++i)
        builtins.vectors[i] = Vector4f(static_cast<float>(i), 0.0f, 0.0f, 1.0f);
    ProgramPackInputs inputs{&sheet, &globals, &builtins, nullptr};
    dynamic_array<uint8_t> output;
    PackProgramParameterValues(params, inputs, output, nullptr);
    const std::vector<uint32_t> words = Words(output);
    // Finalizing reorders the values, so the words are located by walking the headers. Every
    // parameter here has four-component elements: a single vector moves the position by 1 + 4 = 5
    // words, the array of eight by 1 + 32 = 33.
    std::map<int32_t, size_t> at; // parameter name -> word index of its first element
    size_t position = 0;
    for (uint32_t i = 0; i < params.values.size(); ++i)
    {
        at[params.values[i].name] = position + 1;
        position += 1 + (words[position] >> 16) * 4;
    }
    // Both sources define _Tint; 1 rather than 9 shows that the sheet wins over the globals.
    EXPECT_EQ(words[at[Name("_Tint")]], Bits(1.0f));
    EXPECT_EQ(words[at[Name("_Global")] + 2], Bits(7.0f));
    const size_t light = at[Name("orvan_LightColor")];
    EXPECT_EQ(words[light - 1] >> 16, 8u);
    for (int e = 0; e < 8; ++e)
        EXPECT_EQ(words[light + 4 * e], Bits(static_cast<float>(e))) << e;
}

TEST_F(ProgramParametersTest, EngineBuffersPackOnlyTheirTerminator)
{
    ProgramParameterSet params;
    const int32_t engine = AppendConstantBuffer(params, "OrvanDrawCallInfo", 16, 2, kConstantBufferEngine);
    AppendVectorValue(params, "_DrawInfo", 0, 0, 0, 4, engine, -1, nullptr);
    FinalizeGpuProgramParameters(params);
    // Five words: the end of the program's own values, the end of this constant buffer's values,
    // the texture count, the end of the buffers and the sampler count.
    EXPECT_EQ(params.packedSize, 4u + 4 + 4 + 4 + 4);
    FakeProgramPropertySource sheet;
    sheet.SetValues(Name("_DrawInfo"), kProgramValueVector, {1, 2, 3, 4});
    ProgramPackInputs inputs;
    inputs.sheet = &sheet;
    dynamic_array<uint8_t> full;
    PackProgramParameterValues(params, inputs, full, nullptr);
    dynamic_array<uint8_t> override;
    WriteGpuProgramParameters(params, sheet, override);
    // The sheet does define _DrawInfo, but a buffer of the engine kind writes none of its values
    // in either block. Its end marker stays, so a reader can still step over one value list per
    // constant buffer.
    const std::vector<uint32_t> expected = {0xFFFF, 0xFFFF, 0, 0xFFFFFFFFu, 0};
    EXPECT_EQ(Words(full), expected);
    EXPECT_EQ(Words(override), expected);
}

// Puts the requested dimension into the id, so a result of 902 or 903 tells which default was
// asked for.
TextureID DefaultFor(int32_t dimension) { return 900u + static_cast<TextureID>(dimension); }

TEST_F(ProgramParametersTest, TexturesFallBackAndRefuseMultisampleMismatches)
{
    ProgramParameterSet params;
    AppendTextureBinding(params, "_MainTex", 0, 0, false, 2, nullptr);
    AppendTextureBinding(params, "_Missing", 1, 1, false, 3, nullptr);
    AppendTextureBinding(params, "_WrongDim", 2, 2, false, 2, nullptr);
    AppendTextureBinding(params, "_MSTex", 3, 3, false, 2, nullptr);
    AppendTextureBinding(params, "_AnyDim", 4, 4, false, 1, nullptr);
    AppendBufferBinding(params, "_Buf", 0, nullptr);
    AppendBufferBinding(params, "_GlobalBuf", 1, nullptr);
    params.samplers = {0x0000000500000002ull};
    FinalizeGpuProgramParameters(params);
    // In order: the end of the values, a count with 16 bytes for each of five textures, 20 bytes
    // for each buffer, a count with one 8-byte sampler, and the end of the buffers, 144 in all.
    // This is an upper bound: a buffer entry really takes 12 bytes, so the packed size is only
    // compared with "at most".
    EXPECT_EQ(params.packedSize, 4u + (4 + 16 * 5) + 20 * 2 + (4 + 8) + 4);

    FakeProgramPropertySource sheet;
    FakeProgramPropertySource globals;
    sheet.SetTexture(Name("_MainTex"), 41, 2);
    sheet.SetTexture(Name("_WrongDim"), 42, 3);
    sheet.SetTexture(Name("_MSTex"), 43, 2, true);
    globals.SetTexture(Name("_AnyDim"), 44, 4);
    sheet.SetBuffer(Name("_Buf"), 0x1234);
    globals.SetBuffer(Name("_GlobalBuf"), 0x5678);
    ProgramPackInputs inputs{&sheet, &globals, nullptr, &DefaultFor};
    bool fallback = false;
    dynamic_array<uint8_t> output;
    LogCapture log;
    PackProgramParameterValues(params, inputs, output, &fallback);
    // Only the multisample mismatch is logged; the missing texture and the wrong dimension fall
    // back silently.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"A multisampled texture being bound to a non-multisampled sampler. Disabling in order to "
                                                       "avoid undefined behavior. Please use Texture2DMS in the shader."});
    EXPECT_TRUE(fallback);
    EXPECT_LE(output.size(), params.packedSize);
    const std::vector<uint32_t> words = Words(output);
    ASSERT_EQ(words[1], 5u);
    // 41 comes from the sheet. _Missing gets the default for dimension 3, while _WrongDim and
    // _MSTex are refused and get the one for dimension 2. _AnyDim, declared with dimension 1,
    // accepts the globals' texture of dimension 4.
    const uint32_t textureIds[] = {41, 903, 902, 902, 44};
    for (int t = 0; t < 5; ++t)
    {
        EXPECT_EQ(words[2 + 4 * t], static_cast<uint32_t>(t)) << t;
        EXPECT_EQ(words[2 + 4 * t + 3], textureIds[t]) << t;
    }
    // The buffers start after the end of the values, the texture count and five entries of four
    // words. An entry is three words: the slot, then the 64-bit handle with its low half first.
    const size_t buffers = 2 + 20;
    EXPECT_EQ(words[buffers], 0u);
    EXPECT_EQ(words[buffers + 1], 0x1234u);
    EXPECT_EQ(words[buffers + 3], 1u);
    EXPECT_EQ(words[buffers + 4], 0x5678u);
    EXPECT_EQ(words[buffers + 6], 0xFFFFFFFFu);
    EXPECT_EQ(words[buffers + 7], 1u);
    // The 64-bit sampler is read low word first, so 0x0000000500000002 appears as 2, then 5.
    EXPECT_EQ(words[buffers + 8], 2u);
    EXPECT_EQ(words[buffers + 9], 5u);

    // The override block keeps only what the sheet defines, with matching dimensions.
    dynamic_array<uint8_t> override;
    WriteGpuProgramParameters(params, sheet, override);
    // _Missing, _AnyDim and _GlobalBuf are not on the sheet and _WrongDim has another dimension,
    // so two textures and one buffer remain. Texture 43 is written, since this path compares
    // dimensions and not multisampling. The sampler count is 0 although the program has a sampler.
    const std::vector<uint32_t> expected = {0xFFFF, 2, 0, 0, 0, 41, 3, 3, 0, 43, 0, 0x1234, 0, 0xFFFFFFFFu, 0};
    EXPECT_EQ(Words(override), expected);
}

// Without a fitting texture of its own a property binds the device's built-in texture its default
// names, before the globals are asked; a built-in sampler name reads the device's entry first.
TEST_F(ProgramParametersTest, TexturesWithoutAFittingTextureBindTheBuiltinTheirDefaultNames)
{
    ProgramParameterSet params;
    AppendTextureBinding(params, "_Empty", 0, 0, false, 2, nullptr);
    AppendTextureBinding(params, "_Cube", 1, 1, false, 4, nullptr);
    AppendTextureBinding(params, "_Unnamed", 2, 2, false, 2, nullptr);
    AppendTextureBinding(params, "_Black", 3, 3, false, 2, nullptr);
    AppendTextureBinding(params, "orvan_Lightmap", 4, 4, false, 2, nullptr);
    FinalizeGpuProgramParameters(params);

    BuiltinShaderParams builtins;
    auto setBuiltin = [&](const char* name, uint32_t id, uint32_t dimension) {
        // The id of a built-in name is its tagged index, so removing the tag gives the entry in
        // texEnvs. This works only for built-in texture names.
        uint32_t* entry = builtins.texEnvs[static_cast<uint32_t>(Name(name)) & ~kBuiltinTagMask];
        entry[0] = id;
        entry[1] = dimension;
    };
    setBuiltin("white", 61, 2);
    setBuiltin("orvan_Lightmap", 62, 2);
    FakeProgramPropertySource sheet;
    FakeProgramPropertySource globals;
    // An id of 0 means that the sheet knows the property but holds no texture for it; the last
    // argument is the name of its default.
    sheet.SetTexture(Name("_Empty"), 0, 2, false, Name("white"));
    // The white texture is 2D: a cube request skips it and the globals' cubemap binds.
    sheet.SetTexture(Name("_Cube"), 0, 4, false, Name("white"));
    globals.SetTexture(Name("_Cube"), 45, 4);
    sheet.SetTexture(Name("_Unnamed"), 0, 2);
    // "black" holds no texture on this device: the dimension's default binds.
    sheet.SetTexture(Name("_Black"), 0, 2, false, Name("black"));
    sheet.SetTexture(Name("orvan_Lightmap"), 46, 2);
    globals.SetTexture(Name("_Empty"), 47, 2);
    ProgramPackInputs inputs{&sheet, &globals, &builtins, &DefaultFor};
    ProgramPatchLists patches;
    inputs.patches = &patches;
    dynamic_array<uint8_t> output;
    PackProgramParameterValues(params, inputs, output, nullptr);
    const std::vector<uint32_t> words = Words(output);
    ASSERT_EQ(words[1], 5u);
    // _Empty takes white (61) ahead of the globals' 47, and _Cube takes the globals' 45. _Unnamed
    // has no default name and _Black's default is empty, so both get 902. The lightmap takes the
    // device's 62 over the sheet's 46.
    const uint32_t textureIds[] = {61, 45, 902, 902, 62};
    for (int t = 0; t < 5; ++t)
        EXPECT_EQ(words[2 + 4 * t + 3], textureIds[t]) << t;
    // What came from the device is found again by its built-in name when a recorded list plays.
    std::vector<int32_t> patched;
    for (const ProgramPatchRecord& record : patches.records[kPatchTexture])
        patched.push_back(record.name);
    // The first record carries the name "white" and not "_Empty", because that is the name to look
    // up on replay. The two textures that fell back to the dimension's default leave no record.
    EXPECT_EQ(patched, (std::vector<int32_t>{Name("white"), Name("_Cube"), Name("orvan_Lightmap")}));
}

TEST_F(ProgramParametersTest, NameListCollectsOrdinaryNamesOnly)
{
    ProgramParameterSet params;
    std::vector<int32_t> names;
    AppendVectorValue(params, "_Color", 0, 0, 0, 4, -1, -1, &names);
    AppendVectorValue(params, "_Time", 1, 0, 0, 4, -1, -1, &names);
    AppendTextureBinding(params, "white", 0, 0, false, 2, &names);
    AppendBufferBinding(params, "_Data", 0, &names);
    // _Time and white are built-in names and are skipped. Name() returns the ids given out during
    // the appends, so the comparison also covers their order.
    EXPECT_EQ(names, (std::vector<int32_t>{Name("_Color"), Name("_Data")}));
}

TEST_F(ProgramParametersTest, PackedSectionsBindOnTheDevice)
{
    // Two texture entries of four words after their count, followed directly by a sampler section
    // with one 64-bit sampler.
    const uint32_t section[] = {2, 0, 1, 0, 41, 3, 4, 1, 42, 1, 0x2, 0x5};
    orvan::test::RecordingGfxDevice device;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(section);
    const uint8_t* next = ApplyPackedTextures(bytes, device, 1);
    // Returns the address just past the section, here 4 + 2 x 16 bytes on, which is where the
    // sampler call below starts reading. Both textures go to the device in one call.
    EXPECT_EQ(next, bytes + 4 + 32);
    EXPECT_EQ(device.CountOf("BindStageTextures"), 1u);
    const uint32_t none[] = {0};
    // An empty section still moves the reader past its count word but makes no device call, so the
    // count of calls stays at 1.
    EXPECT_EQ(ApplyPackedTextures(reinterpret_cast<const uint8_t*>(none), device, 1), reinterpret_cast<const uint8_t*>(none) + 4);
    EXPECT_EQ(device.CountOf("BindStageTextures"), 1u);
    EXPECT_EQ(ApplyPackedSamplers(next, device, 1), next + 4 + 8);
}

TEST_F(ProgramParametersTest, PatchListsRecordEveryValueNotTakenFromTheSheet)
{
    ProgramParameterSet params;
    AppendVectorValue(params, "_Own", 0, 0, 0, 4, -1, -1, nullptr);
    AppendVectorValue(params, "_Shared", 1, 0, 0, 4, -1, -1, nullptr);
    AppendVectorValue(params, "orvan_LightColor", 2, 8, 0, 4, -1, -1, nullptr);
    AppendVectorValue(params, "_Nowhere", 3, 2, 0, 1, -1, -1, nullptr);
    AppendTextureBinding(params, "_SheetTex", 0, 0, false, 2, nullptr);
    AppendTextureBinding(params, "_GlobalTex", 1, 5, false, 2, nullptr);
    AppendTextureBinding(params, "_MissingTex", 2, 2, false, 2, nullptr);
    AppendBufferBinding(params, "_SheetBuf", 0, nullptr);
    AppendBufferBinding(params, "_GlobalBuf", 1, nullptr);
    FinalizeGpuProgramParameters(params);

    FakeProgramPropertySource sheet;
    FakeProgramPropertySource globals;
    sheet.SetValues(Name("_Own"), kProgramValueVector, {1, 1, 1, 1});
    globals.SetValues(Name("_Shared"), kProgramValueVector, {2, 2, 2, 2});
    sheet.SetTexture(Name("_SheetTex"), 10, 2);
    globals.SetTexture(Name("_GlobalTex"), 11, 2);
    sheet.SetBuffer(Name("_SheetBuf"), 0x10);
    globals.SetBuffer(Name("_GlobalBuf"), 0x20);
    BuiltinShaderParams builtins;
    ProgramPatchLists patches;
    // The last value is the base offset of the block within a larger stream. Recorded positions
    // include it, so the checks below subtract 1000 before indexing the output.
    ProgramPackInputs inputs{&sheet, &globals, &builtins, &DefaultFor, &patches, 1000};
    dynamic_array<uint8_t> output;
    PackProgramParameterValues(params, inputs, output, nullptr);

    EXPECT_EQ(patches.records[kPatchFloat].size(), 1u); // _Nowhere
    // The counter adds up declared elements while the list holds one record per parameter:
    // _Nowhere is one record but counts 2.
    EXPECT_EQ(patches.counters[kPatchFloat], 2u);
    const ProgramPatchRecord& nowhere = patches.records[kPatchFloat][0];
    EXPECT_EQ(nowhere.name, Name("_Nowhere"));
    // A location of -1 with nothing available marks a value that was found nowhere; the built-in
    // light array below has location 0 and all 8 elements available.
    EXPECT_EQ(nowhere.valueLocation, -1);
    EXPECT_EQ(nowhere.availableCount, 0);
    EXPECT_EQ(nowhere.declaredCount, 2);
    // The position points at the value itself, so the header is the four bytes before it: 2 << 16,
    // stored low byte first.
    EXPECT_EQ(std::memcmp(output.data() + (nowhere.position - 1000) - 4, "\x00\x00\x02\x00", 4), 0); // header precedes the value

    ASSERT_EQ(patches.records[kPatchVector].size(), 2u); // _Shared and the built-in, not _Own
    EXPECT_EQ(patches.counters[kPatchVector], 1u + 8u);
    EXPECT_EQ(patches.records[kPatchVector][0].name, Name("_Shared"));
    EXPECT_EQ(patches.records[kPatchVector][1].valueLocation, 0);
    EXPECT_EQ(patches.records[kPatchVector][1].availableCount, 8);

    ASSERT_EQ(patches.records[kPatchTexture].size(), 1u); // the sheet's and the fallback are not recorded
    EXPECT_EQ(patches.records[kPatchTexture][0].fieldA, 1u);
    EXPECT_EQ(patches.records[kPatchTexture][0].fieldB, 5u);
    uint32_t boundId = 0;
    // A texture record points at the start of its four-word entry, so the id lies 12 bytes further
    // on.
    std::memcpy(&boundId, output.data() + (patches.records[kPatchTexture][0].position - 1000) + 12, 4);
    EXPECT_EQ(boundId, 11u);

    ASSERT_EQ(patches.records[kPatchBuffer].size(), 1u);
    uint64_t handle = 0;
    // A buffer record points directly at the 64-bit handle, past the slot word, so nothing is
    // added here.
    std::memcpy(&handle, output.data() + (patches.records[kPatchBuffer][0].position - 1000), 8);
    EXPECT_EQ(handle, 0x20u);
    EXPECT_EQ(patches.counters[kPatchBuffer], 1u);
}
}
