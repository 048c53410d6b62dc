/*
 * Checks the parser that turns a binary program entry into a serialized subprogram, along with the
 * pieces it relies on: channel binding rules, the error set, parameter routing and padded strings.
 * Most entry tests fill a ProgramEntryDesc, turn it into bytes with WriteProgramDataEntry, parse
 * them and compare the result; a null subProgram means the parse failed. The last test compares
 * the writer with bytes worked out by hand, so that a mistake shared by writer and parser cannot
 * go unnoticed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Shaders/ProgramDataEntry.h"
#include "Runtime/Shaders/SerializedPass.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Support/Shaders/KestrandModuleScope.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"

namespace orvan::test
{
namespace
{
// Keeps the set's own order and drops platform and severity, so comparing the result checks the
// wording, the number and the order of the messages.
std::vector<std::string> ErrorTexts(const ShaderErrors& errors)
{
    std::vector<std::string> texts;
    for (const ShaderError& error : errors.GetErrors())
        texts.emplace_back(error.message.c_str());
    return texts;
}

// Sets only the two leading fields; everything else keeps the description's defaults.
ProgramEntryDesc Entry(uint32_t version, int32_t gpuProgramType)
{
    ProgramEntryDesc desc;
    desc.version = version;
    desc.gpuProgramType = gpuProgramType;
    return desc;
}

// The parser takes a begin and an end pointer, and the code offset in its result counts from the
// begin pointer, here the start of the vector.
ParsedProgramDataEntry Parse(const std::vector<uint8_t>& bytes, ShaderErrors& errors)
{
    return ParseProgramDataEntry(bytes.data(), bytes.data() + bytes.size(), errors);
}

// For tests that only care whether the parse succeeds or what it yields; the messages are
// discarded.
ParsedProgramDataEntry Parse(const std::vector<uint8_t>& bytes)
{
    ShaderErrors errors;
    return Parse(bytes, errors);
}
}

TEST(ParserBindChannels, ValidityFollowsTheBindingRulesAndRefusesSourcesOutsideTheChannels)
{
    struct Case
    {
        int32_t source;
        int32_t target;
        bool valid;
    };
    // Target -1 is accepted with the real source 5 but does not rescue source -2. Sources run from
    // 0 to 13, so 14 is the first one past the end, and 127 is refused with the same target 13
    // that source 3 may use.
    const Case cases[] = {
        {0, 0, true}, {5, -1, true}, {3, 13, true}, {9, 28, true}, {1, 1, true}, {2, 2, true}, {3, 3, true},
        {4, 4, true}, {11, 12, true}, {0, 29, false}, {1, 2, false}, {12, 4, false}, {4, 3, false}, {0, 1, false},
        // Sources index per-channel tables: anything outside the 14 channels is refused.
        {127, 13, false}, {-2, -1, false}, {14, 20, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.source << " to " << c.target);
        ShaderErrors errors;
        EXPECT_EQ(IsValidChannelBinding(c.source, c.target, errors), c.valid);
        // An accepted pair must add no message, and a refused one exactly one message naming both
        // numbers.
        if (c.valid)
            EXPECT_TRUE(errors.IsEmpty());
        else
            EXPECT_EQ(ErrorTexts(errors), std::vector<std::string>{"Invalid channel binding (" + std::to_string(c.source) + " to " +
                                                                   std::to_string(c.target) + ")"});
    }
}

TEST(ParserBindChannels, BindReplacesBySourceAndMarksEverySource)
{
    ShaderErrors errors;
    ParserBindChannels channels;
    channels.Bind(0, 0, true, errors);
    channels.Bind(3, 13, true, errors);
    channels.Bind(4, 13, true, errors);   // same target: the source changes
    channels.Bind(5, -1, true, errors);   // read, but bound to nothing
    channels.Bind(1, 2, true, errors);    // invalid: nothing changes
    ASSERT_EQ(channels.channels.size(), 2u);
    EXPECT_EQ(channels.channels[0], (ShaderBindChannel{0, 0}));
    EXPECT_EQ(channels.channels[1], (ShaderBindChannel{4, 13}));
    // 0x39 is bits 0, 3, 4 and 5: source 3 stays marked although source 4 took over its target,
    // and source 5 is marked without a target. The refused source 1 leaves no bit.
    EXPECT_EQ(channels.sourceMap, 0x39);
    // Only sources that still have an entry in the list count here: bits 0 and 4 give 0x11.
    EXPECT_EQ(channels.GetBoundSourceMask(), 0x11u);
    EXPECT_EQ(ErrorTexts(errors), std::vector<std::string>{"Invalid channel binding (1 to 2)"});
    EXPECT_EQ(ParserBindChannels{}.GetBoundSourceMask(), 0u);
}

TEST(ShaderErrorSet, KeepsEachErrorOnceWithErrorsBeforeWarnings)
{
    ShaderErrors errors;
    // The last argument marks a warning. This one is added first, yet must come out last.
    AddShaderError(errors, core::string("b"), 0, true);
    AddShaderError(errors, core::string("z"), 0, false);
    AddShaderError(errors, core::string("a"), 0, false);
    AddShaderError(errors, core::string("a"), 0, false);
    AddShaderError(errors, core::string("a"), 1, false);
    std::vector<std::pair<std::string, int>> order;
    for (const ShaderError& error : errors.GetErrors())
        order.emplace_back(error.message.c_str(), error.platform);
    // Within the errors the platform is compared before the text, so "z" on platform 0 precedes
    // "a" on platform 1. The platform is also part of an error's identity: the repeated "a" on 0
    // is dropped while the one on 1 stays, so five additions leave four entries.
    const std::vector<std::pair<std::string, int>> expected{{"a", 0}, {"z", 0}, {"a", 1}, {"b", 0}};
    EXPECT_EQ(order, expected);
}

TEST(SubProgramAdds, MembersGoToTheStructOfTheLastConstantBuffer)
{
    SerializedSubProgram sub;
    // Without a constant buffer a dotted name stays whole and structs go nowhere.
    sub.AddStructParam(core::string("Light"), 0, 1, 32);
    sub.AddVectorParam(core::string("Light.color"), 0, 0, 0, 4);
    ASSERT_EQ(sub.vectorParams.size(), 1u);
    EXPECT_EQ(sub.vectorParams[0].name, "Light.color");

    sub.AddConstantBuffer(core::string("First"), 16);
    // From here on additions go to Second; First must stay empty, which is checked below.
    sub.AddConstantBuffer(core::string("Second"), 64);
    sub.AddStructParam(core::string("Light"), 0, 2, 32);
    sub.AddVectorParam(core::string("Light.color"), 0, 0, 0, 4);
    sub.AddMatrixParam(core::string("Light.view"), 16, 0, 0, 4);
    // The name has a dot, but the last buffer has no struct called Other, so the parameter stays
    // at buffer level under its whole name. Light.color and Light.view find their struct and keep
    // only the part after the dot.
    sub.AddVectorParam(core::string("Other.color"), 32, 0, 0, 4);
    sub.AddMatrixParam(core::string("_World"), 48, 0, 0, 4);
    ASSERT_EQ(sub.constantBuffers.size(), 2u);
    EXPECT_TRUE(sub.constantBuffers[0].vectorParams.empty());
    const SerializedConstantBuffer& last = sub.constantBuffers[1];
    ASSERT_EQ(last.structParams.size(), 1u);
    ASSERT_EQ(last.structParams[0].vectorMembers.size(), 1u);
    EXPECT_EQ(last.structParams[0].vectorMembers[0].name, "color");
    ASSERT_EQ(last.structParams[0].matrixMembers.size(), 1u);
    EXPECT_EQ(last.structParams[0].matrixMembers[0].rowCount, 4);
    ASSERT_EQ(last.vectorParams.size(), 1u);
    EXPECT_EQ(last.vectorParams[0].name, "Other.color");
    ASSERT_EQ(last.matrixParams.size(), 1u);
    EXPECT_EQ(last.matrixParams[0].name, "_World");
    // Adding a parameter gives it no place in a name table; the index stays at -1.
    EXPECT_EQ(last.matrixParams[0].nameIndex, -1);
}

TEST(ProgramDataEntries, ProgramTypeNeedsEightBytesOfACurrentVersion)
{
    const std::vector<uint8_t> full = WriteProgramDataEntry(Entry(kProgramDataSamplerIndexVersion, 4));
    EXPECT_EQ(ReadProgramDataGpuProgramType(full.data(), full.size()), 4);
    // Version and type take four bytes each, so six bytes cut the type in half. Too short an entry
    // and too old a version both give 0, which callers cannot tell apart.
    EXPECT_EQ(ReadProgramDataGpuProgramType(full.data(), 6), 0);
    // One below 201609010, the oldest version that the texture record test parses, so this pins
    // the lower limit of the accepted range.
    const std::vector<uint8_t> old = WriteProgramDataEntry(Entry(201609009, 4));
    EXPECT_EQ(ReadProgramDataGpuProgramType(old.data(), old.size()), 0);
    EXPECT_EQ(Parse(old).subProgram, nullptr);
}

TEST(ProgramDataEntries, AFullEntryParsesIntoTheSubProgramItDescribes)
{
    KestrandModuleScope module;
    ProgramEntryDesc desc;
    desc.gpuProgramType = 4;
    desc.keywords = {"FOG_LINEAR", "SHADOWS_SCREEN"};
    desc.code = "void main(){}";
    // Bits 0, 3 and 4, the same sources as the three valid bindings below, so the combined map
    // must still be 0x19. Source 12 must not appear in it, since its pair is refused.
    desc.sourceMap = 0x19;
    desc.channelBindings = {{0, 0}, {3, 3}, {4, 4}, {12, 1}};
    // Parameters of the first block end up in the subprogram's own lists, which is why only one
    // constant buffer is expected from two blocks. The second block becomes that buffer, with its
    // struct and the struct's member nested inside.
    desc.blocks = {
        ProgramEntryBlock{"", 0, {ProgramEntryParameter{"_Color", 0, 1, 4, false, 0, 0}}, {}},
        ProgramEntryBlock{"VGlobals", 144,
            {ProgramEntryParameter{"orvan_ObjectToWorld", 0, 4, 4, true, 0, 0}},
            {ProgramEntryStruct{"Light", 64, 2, 32, {ProgramEntryParameter{"color", 0, 1, 4, false, 0, 0}}}}},
    };
    // The second value of a binding picks the list it lands in: 0 textures, 1 buffers, 2 constant
    // buffer bindings, 3 UAVs, 4 samplers. The record of kind 7 must be skipped without failing
    // the parse or shifting what is read.
    desc.bindings = {
        ProgramEntryBinding{"_MainTex", 0, 1, 3, 5},
        ProgramEntryBinding{"_Buffer", 1, 2, 0, 0},
        ProgramEntryBinding{"VGlobals", 2, 7, 0, 0},
        ProgramEntryBinding{"_Out", 3, 1, 4, 0},
        ProgramEntryBinding{"", 4, 9, 0x1234, 0},
        ProgramEntryBinding{"ignored", 7, 0, 0, 0},
    };
    const std::vector<uint8_t> bytes = WriteProgramDataEntry(desc);
    ShaderErrors errors;
    ParsedProgramDataEntry parsed = Parse(bytes, errors);
    ASSERT_NE(parsed.subProgram, nullptr);
    const SerializedSubProgram& sub = *parsed.subProgram;
    EXPECT_EQ(sub.gpuProgramType, 4);
    EXPECT_EQ(sub.shaderHardwareTier, 3);
    // The parse assigns no blob index; the largest value stands for none.
    EXPECT_EQ(sub.blobIndex, UINT32_MAX);
    // Keyword names are resolved to keyword indices, and the count of two rules out stray bits.
    EXPECT_TRUE(sub.keywords.IsEnabled(6));
    EXPECT_TRUE(sub.keywords.IsEnabled(17));
    EXPECT_EQ(sub.keywords.Count(), 2);
    // The result only locates the code inside the entry, so the entry's bytes have to stay alive
    // for as long as the code is read through it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + parsed.codeOffset), parsed.codeLength), desc.code);
    // The invalid pair is refused with its message; the stored map is added to the bound sources.
    EXPECT_EQ(ErrorTexts(errors), std::vector<std::string>{"Invalid channel binding (12 to 1)"});
    EXPECT_EQ(sub.channels.channels.size(), 3u);
    EXPECT_EQ(sub.channels.sourceMap, 0x19);
    ASSERT_EQ(sub.vectorParams.size(), 1u);
    EXPECT_EQ(sub.vectorParams[0].name, "_Color");
    EXPECT_EQ(sub.vectorParams[0].dim, 4);
    ASSERT_EQ(sub.constantBuffers.size(), 1u);
    EXPECT_EQ(sub.constantBuffers[0].size, 144);
    ASSERT_EQ(sub.constantBuffers[0].matrixParams.size(), 1u);
    EXPECT_EQ(sub.constantBuffers[0].matrixParams[0].rowCount, 4);
    ASSERT_EQ(sub.constantBuffers[0].structParams.size(), 1u);
    EXPECT_EQ(sub.constantBuffers[0].structParams[0].arraySize, 2);
    ASSERT_EQ(sub.constantBuffers[0].structParams[0].vectorMembers.size(), 1u);
    EXPECT_EQ(sub.constantBuffers[0].structParams[0].vectorMembers[0].name, "color");
    ASSERT_EQ(sub.textureParams.size(), 1u);
    // The texture's third value, 3, is the sampler index. Its fourth value packs two things: in 5
    // the low bit means multisampled and the remaining bits give dimension 2.
    EXPECT_EQ(sub.textureParams[0].samplerIndex, 3);
    EXPECT_TRUE(sub.textureParams[0].multiSampled);
    EXPECT_EQ(sub.textureParams[0].dim, 2);
    ASSERT_EQ(sub.bufferParams.size(), 1u);
    ASSERT_EQ(sub.constantBufferBindings.size(), 1u);
    EXPECT_EQ(sub.constantBufferBindings[0].index, 7);
    EXPECT_EQ(sub.constantBufferBindings[0].nameIndex, -1);
    ASSERT_EQ(sub.uavParams.size(), 1u);
    EXPECT_EQ(sub.uavParams[0].originalIndex, 4);
    ASSERT_EQ(sub.samplers.size(), 1u);
    // For a sampler record the third value is the sampler itself and the second number is its bind
    // point.
    EXPECT_EQ(sub.samplers[0].sampler, 0x1234u);
    EXPECT_EQ(sub.samplers[0].bindPoint, 9);
}

TEST(ProgramDataEntries, TextureRecordsAndStructSectionsFollowTheVersion)
{
    struct Case
    {
        uint32_t version;
        int32_t samplerIndex;
        bool multiSampled;
        int32_t dim;
    };
    // Extra 3 and fourth value 5 in every version; older entries carry no fourth value at all.
    const Case cases[] = {
        {201609010, 0, false, 3},
        {201708220, 0, true, 3},
        {201802149, 0, true, 3},
        {201802150, 3, true, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        ProgramEntryDesc desc;
        desc.version = c.version;
        desc.blocks = {ProgramEntryBlock{"", 0, {}, {}}, ProgramEntryBlock{"CB", 16, {}, {ProgramEntryStruct{"S", 0, 1, 16, {}}}}};
        desc.bindings = {ProgramEntryBinding{"_T", 0, 0, 3, 5}};
        // The bytes are a temporary that is gone after this statement, so the checks below rely on
        // the parsed subprogram owning its data.
        ParsedProgramDataEntry parsed = Parse(WriteProgramDataEntry(desc));
        ASSERT_NE(parsed.subProgram, nullptr);
        const SerializedSubProgram& sub = *parsed.subProgram;
        ASSERT_EQ(sub.textureParams.size(), 1u);
        EXPECT_EQ(sub.textureParams[0].samplerIndex, c.samplerIndex);
        EXPECT_EQ(sub.textureParams[0].multiSampled, c.multiSampled);
        EXPECT_EQ(sub.textureParams[0].dim, c.dim);
        // Entries before structs existed carry no struct section (the writer leaves it out).
        EXPECT_EQ(sub.constantBuffers[0].structParams.size(), c.version >= kProgramDataStructsVersion ? 1u : 0u);
    }
}

TEST(ProgramDataEntries, EveryShortfallFailsTheParse)
{
    ProgramEntryDesc desc;
    desc.keywords = {"FOG_LINEAR"};
    desc.code = "code";
    desc.channelBindings = {{0, 0}};
    desc.blocks = {ProgramEntryBlock{"", 0, {ProgramEntryParameter{"_Color"}}, {}}};
    desc.bindings = {ProgramEntryBinding{"_T", 0, 0, 0, 4}};
    KestrandModuleScope module;
    const std::vector<uint8_t> bytes = WriteProgramDataEntry(desc);
    // The uncut entry must parse, or the failures in the loop would prove nothing.
    ASSERT_NE(Parse(bytes).subProgram, nullptr);
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        SCOPED_TRACE(length);
        // Each prefix gets its own allocation, so a read past its end cannot quietly find the rest
        // of the full entry.
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(Parse(cut).subProgram, nullptr);
    }
    // A code length beyond the entry.
    std::vector<uint8_t> longCode = bytes;
    // Seven words come first: version, type, four more words and the keyword count. Then follow
    // the keyword's length word and FOG_LINEAR, whose 10 characters are padded to 12, which puts
    // the code length at byte 44.
    const size_t codeLengthAt = 4 * 7 + 4 + 12;
    longCode[codeLengthAt] = 0xFF;
    // Words are little-endian, so the two low bytes make the length 65535, far past the end of the
    // entry.
    longCode[codeLengthAt + 1] = 0xFF;
    EXPECT_EQ(Parse(longCode).subProgram, nullptr);
}

TEST(ProgramDataEntries, StringsArePaddedFromTheEntryStart)
{
    // The length word and three letters take 7 bytes, rounded up to 8. The nines after that show
    // that the cursor stops right behind the padding.
    const uint8_t bytes[] = {3, 0, 0, 0, 'a', 'b', 'c', 0, 9, 9, 9, 9};
    const uint8_t* cursor = bytes;
    core::string text;
    ASSERT_TRUE(ReadProgramDataString(bytes, cursor, bytes + sizeof(bytes), text));
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(cursor, bytes + 8);
    // The padding must fit too.
    cursor = bytes;
    EXPECT_FALSE(ReadProgramDataString(bytes, cursor, bytes + 7, text));
    // A failed read leaves the cursor where it was.
    EXPECT_EQ(cursor, bytes);
}

TEST(ProgramDataEntries, ParsedNamesSurviveTheStoredPass)
{
    KestrandModuleScope module;
    ProgramEntryDesc desc;
    desc.keywords = {"SHADOWS_SCREEN", "FOG_LINEAR"};
    desc.blocks = {ProgramEntryBlock{"", 0, {ProgramEntryParameter{"_Color"}}, {}}};
    desc.bindings = {ProgramEntryBinding{"_MainTex", 0, 0, 0, 4}};
    ParsedProgramDataEntry parsed = Parse(WriteProgramDataEntry(desc));
    ASSERT_NE(parsed.subProgram, nullptr);
    SerializedPass pass;
    // Bits 1 and 2, matching the two stages filled below.
    pass.programMask = 0x6;
    pass.programs[1].subPrograms.push_back(*parsed.subProgram);
    pass.programs[2].subPrograms.push_back(*parsed.subProgram);
    // Has to run after the subprograms are stored, because it writes the indices into the pass's
    // own copies and not into the parsed original.
    BuildPassNameIndices(pass);
    // Both stages share the name table; keyword indices follow the registry's order.
    EXPECT_EQ(pass.programs[1].subPrograms[0].textureParams[0].nameIndex, pass.programs[2].subPrograms[0].textureParams[0].nameIndex);
    const auto& keywordIndices = pass.programs[1].subPrograms[0].keywordIndices;
    ASSERT_EQ(keywordIndices.size(), 2u);
    // The lookup with at() throws for an unknown name, so this also checks that the keyword made
    // it into the table.
    EXPECT_EQ(keywordIndices[0], pass.nameIndices.at(core::string("SHADOWS_SCREEN")));
    EXPECT_EQ(keywordIndices[1], pass.nameIndices.at(core::string("FOG_LINEAR")));
}
}

namespace orvan::test
{
TEST(ProgramDataEntries, TheBuilderWritesTheHandComputedBytes)
{
    ProgramEntryDesc desc;
    desc.gpuProgramType = 4;
    desc.code = "ab";
    desc.sourceMap = 1;
    desc.channelBindings = {{0, 0}};
    desc.blocks = {ProgramEntryBlock{}};
    desc.bindings = {ProgramEntryBinding{"t", 0, 2, 1, 4}};
    // Little-endian words; strings are a length, the bytes and zero padding to 4.
    const std::vector<uint8_t> expected{
        0xA6, 0x41, 0x07, 0x0C,  // version 201802150
        4, 0, 0, 0,              // GPU program type
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0,              // no keywords
        2, 0, 0, 0, 'a', 'b', 0, 0,
        1, 0, 0, 0,              // source map
        1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        1, 0, 0, 0,              // one block: no name, size 0, no parameters, no structs
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        1, 0, 0, 0,              // one texture record with its fourth value
        1, 0, 0, 0, 't', 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0,
    };
    // The writer is compared with the hand-written bytes first; the parser then reads those bytes
    // rather than the writer's output, so each side is checked on its own.
    EXPECT_EQ(WriteProgramDataEntry(desc), expected);
    ParsedProgramDataEntry parsed = Parse(expected);
    ASSERT_NE(parsed.subProgram, nullptr);
    // The code follows seven words and its own length word: 7 * 4 + 4 = 32.
    EXPECT_EQ(parsed.codeOffset, 32u);
    ASSERT_EQ(parsed.subProgram->textureParams.size(), 1u);
    EXPECT_EQ(parsed.subProgram->textureParams[0].samplerIndex, 1);
    // The fourth value 4 has its low bit clear, so it means dimension 2 without multisampling.
    EXPECT_EQ(parsed.subProgram->textureParams[0].dim, 2);
    EXPECT_FALSE(parsed.subProgram->textureParams[0].multiSampled);
}
}
