/*
 * Turns shader descriptions into stored bytes from the inside out. WriteProgramDataEntry lays out
 * one program, WriteUnpackedProgramData puts a platform's entries behind an offset table, and
 * PackShaderPlatforms compresses each platform's result into one shared blob. WriteStoredShader
 * then streams the name and the form together with that blob. The functions share no state, so the
 * field order in each writer is the format itself, and a reader must consume the fields in the
 * same order.
 */
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"

#include <lz4.h>

#include <cstring>

#include "Runtime/Shaders/ProgramDataEntry.h"
#include "Tests/Support/MemoryStreamTransfers.h"

namespace orvan::test
{
namespace
{
// Each call appends a multiple of four bytes, so the buffer's size stays word-aligned between
// calls. Bytes relies on this when it pads.
class EntryWriter
{
public:
    void Word(uint32_t value)
    {
        // Kept as an offset, not a pointer, because the resize may move the storage. The value is
        // copied in the host's byte order.
        const size_t at = m_Bytes.size();
        m_Bytes.resize(at + 4);
        std::memcpy(m_Bytes.data() + at, &value, 4);
    }
    void Int(int32_t value) { Word(static_cast<uint32_t>(value)); }
    // Length, bytes, zero padding to 4 from the entry's start.
    void Bytes(const std::string& bytes)
    {
        // The length leaves out the padding: "_Tint" takes 4 + 5 + 3 = 12 bytes but stores 5. An
        // empty string is just a zero word.
        Word(static_cast<uint32_t>(bytes.size()));
        m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
    }
    std::vector<uint8_t>& Result() { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

// Serves both loose parameters and struct members, so the two share one record layout. The flag
// takes a whole word to keep the alignment.
void WriteParameter(EntryWriter& writer, const ProgramEntryParameter& parameter)
{
    writer.Bytes(parameter.name);
    writer.Int(parameter.type);
    writer.Int(parameter.rows);
    writer.Int(parameter.columns);
    writer.Word(parameter.isMatrix ? 1u : 0u);
    writer.Int(parameter.arraySize);
    writer.Int(parameter.index);
}
}

std::vector<uint8_t> WriteProgramDataEntry(const ProgramEntryDesc& desc)
{
    EntryWriter writer;
    writer.Word(desc.version);
    writer.Int(desc.gpuProgramType);
    // No description field feeds these four words, but they hold their place: the keyword count
    // starts at byte 24.
    for (int i = 0; i < 4; ++i)
        writer.Word(0);
    writer.Word(static_cast<uint32_t>(desc.keywords.size()));
    for (const std::string& keyword : desc.keywords)
        writer.Bytes(keyword);
    writer.Bytes(desc.code);
    writer.Word(desc.sourceMap);
    writer.Word(static_cast<uint32_t>(desc.channelBindings.size()));
    for (const auto& [source, target] : desc.channelBindings)
    {
        writer.Int(source);
        writer.Int(target);
    }
    writer.Word(static_cast<uint32_t>(desc.blocks.size()));
    for (const ProgramEntryBlock& block : desc.blocks)
    {
        writer.Bytes(block.name);
        writer.Int(block.size);
        writer.Word(static_cast<uint32_t>(block.parameters.size()));
        for (const ProgramEntryParameter& parameter : block.parameters)
            WriteParameter(writer, parameter);
        // Entries below this version omit even the struct count, so the next block, or the binding
        // count, follows directly.
        if (desc.version < kProgramDataStructsVersion)
            continue;
        writer.Word(static_cast<uint32_t>(block.structs.size()));
        for (const ProgramEntryStruct& structDesc : block.structs)
        {
            writer.Bytes(structDesc.name);
            writer.Int(structDesc.index);
            writer.Int(structDesc.arraySize);
            writer.Int(structDesc.structSize);
            writer.Word(static_cast<uint32_t>(structDesc.members.size()));
            for (const ProgramEntryParameter& member : structDesc.members)
                WriteParameter(writer, member);
        }
    }
    writer.Word(static_cast<uint32_t>(desc.bindings.size()));
    for (const ProgramEntryBinding& binding : desc.bindings)
    {
        writer.Bytes(binding.name);
        writer.Word(binding.kind);
        writer.Int(binding.index);
        writer.Int(binding.extra);
        // The record after the name is therefore 16 bytes for kind 0 in newer entries and 12 bytes
        // otherwise.
        if (binding.kind == 0 && desc.version >= kProgramDataTextureExtraVersion)
            writer.Word(binding.fourth);
    }
    // Result returns a reference, so without the move the whole buffer would be copied.
    return std::move(writer.Result());
}

std::vector<uint8_t> WriteUnpackedProgramData(const std::vector<std::vector<uint8_t>>& blocks)
{
    EntryWriter writer;
    writer.Word(static_cast<uint32_t>(blocks.size()));
    // The first block starts right after the count and the table. Blocks of 12 and 20 bytes give 4
    // + 16 = 20, so the table holds (20, 12) and (32, 20), and the data ends at 52.
    uint32_t offset = static_cast<uint32_t>(4 + 8 * blocks.size());
    for (const std::vector<uint8_t>& block : blocks)
    {
        writer.Word(offset);
        writer.Word(static_cast<uint32_t>(block.size()));
        offset += static_cast<uint32_t>(block.size());
    }
    std::vector<uint8_t>& bytes = writer.Result();
    for (const std::vector<uint8_t>& block : blocks)
        bytes.insert(bytes.end(), block.begin(), block.end());
    return std::move(bytes);
}

std::vector<uint8_t> CompressLz4Block(const std::vector<uint8_t>& data)
{
    // Sized for LZ4's worst case, so incompressible data still fits; the surplus is cut off below.
    std::vector<uint8_t> packed(static_cast<size_t>(LZ4_compressBound(static_cast<int>(data.size()))));
    const int written = LZ4_compress_default(reinterpret_cast<const char*>(data.data()), reinterpret_cast<char*>(packed.data()),
        static_cast<int>(data.size()), static_cast<int>(packed.size()));
    // LZ4 returns 0 on failure, which becomes an empty result.
    packed.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return packed;
}

ShaderPackedPlatforms PackShaderPlatforms(const std::vector<PlatformProgramData>& platforms)
{
    ShaderPackedPlatforms packed;
    for (const PlatformProgramData& platform : platforms)
    {
        const std::vector<uint8_t> unpacked = WriteUnpackedProgramData(platform.entries);
        const std::vector<uint8_t> block = CompressLz4Block(unpacked);
        packed.platforms.push_back(platform.platform);
        // Read before this block is appended, so it is the block's start: compressed sizes 30 and
        // 50 give offsets 0 and 30.
        packed.offsets.push_back(static_cast<uint32_t>(packed.compressedBlob.size()));
        packed.compressedLengths.push_back(static_cast<uint32_t>(block.size()));
        // A raw LZ4 block does not record its original size, so it is kept here for the reader.
        packed.decompressedLengths.push_back(static_cast<uint32_t>(unpacked.size()));
        for (uint8_t byte : block)
            packed.compressedBlob.push_back(byte);
    }
    return packed;
}

std::vector<uint8_t> WriteStoredShader(const std::string& name, ShaderStoredForm& form, ShaderPackedPlatforms& packed)
{
    MemoryWriteTransfer writer;
    core::string storedName(name.c_str(), name.size());
    writer.Transfer(storedName, "m_Name");
    form.TransferWithPackedPlatforms(writer, packed);
    return writer.Bytes();
}

// Only the first render target's blend is set; the others keep their defaults. Callers may still
// adjust the result, as MaterialTestShaderBytes does when it names a property for the source blend
// factor.
SerializedShaderState MakeSpriteRenderState()
{
    SerializedShaderState state;
    // Premultiplied output: One, OneMinusSrcAlpha for colour and alpha.
    state.rtBlend[0].srcBlend.val = 1.0f;
    state.rtBlend[0].destBlend.val = 10.0f;
    state.rtBlend[0].srcBlendAlpha.val = 1.0f;
    state.rtBlend[0].destBlendAlpha.val = 10.0f;
    state.rtBlend[0].colMask.val = 15.0f;
    state.zClip.val = 1.0f;
    state.zTest.val = 4.0f;
    state.zWrite.val = 0.0f;
    state.culling.val = 0.0f;
    state.stencilReadMask.val = 255.0f;
    state.stencilWriteMask.val = 255.0f;
    // Comparison "always" with keep operations: the stencil block counts as empty.
    state.stencilOp.comp.val = 8.0f;
    state.stencilOpFront.comp.val = 8.0f;
    state.stencilOpBack.comp.val = 8.0f;
    return state;
}
}
