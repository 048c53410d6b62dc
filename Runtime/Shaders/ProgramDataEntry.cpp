/*
 * Decodes one binary program entry into a SerializedSubProgram plus the place of its code. Fields
 * carry no tags, so each must be read in order, even when its value is unused, or all later ones
 * shift. EntryReader remembers a failed read and answers with zeros and empty strings from then
 * on, which lets the helpers read several fields and test Ok() once before storing them. A
 * truncated entry yields an empty result, not a partly filled one.
 */
#include "Runtime/Shaders/ProgramDataEntry.h"

#include <cstring>

#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
// A cursor over one entry that fails for good at the first read past the end.
class EntryReader
{
public:
    EntryReader(const uint8_t* start, const uint8_t* end) : m_Start(start), m_Cursor(start), m_End(end) {}

    bool Ok() const { return m_Ok; }
    const uint8_t* Start() const { return m_Start; }
    const uint8_t* Cursor() const { return m_Cursor; }

    uint32_t Word()
    {
        if (!m_Ok || static_cast<size_t>(m_End - m_Cursor) < 4)
        {
            m_Ok = false;
            return 0;
        }
        uint32_t value;
        std::memcpy(&value, m_Cursor, 4);
        m_Cursor += 4;
        return value;
    }
    int32_t Int() { return static_cast<int32_t>(Word()); }

    core::string String()
    {
        core::string text;
        if (m_Ok && !ReadProgramDataString(m_Start, m_Cursor, m_End, text))
            m_Ok = false;
        return text;
    }

    // The next length bytes, then padding to 4; null when they do not fit.
    const uint8_t* Bytes(uint32_t length)
    {
        const size_t padded = (static_cast<size_t>(length) + 3u) & ~size_t(3);
        if (!m_Ok || static_cast<size_t>(m_End - m_Cursor) < length)
        {
            m_Ok = false;
            return nullptr;
        }
        const uint8_t* bytes = m_Cursor;
        // Length 5 advances by 8. If only 6 bytes are left the data still fits and the cursor
        // stops at m_End: missing padding is accepted here, unlike in ReadProgramDataString.
        m_Cursor += padded <= static_cast<size_t>(m_End - m_Cursor) ? padded : static_cast<size_t>(m_End - m_Cursor);
        return bytes;
    }

private:
    const uint8_t* m_Start;
    const uint8_t* m_Cursor;
    const uint8_t* m_End;
    bool m_Ok = true;
};

// One parameter: its name and {type, rows, columns, is-matrix, array size, index}.
void ReadParameter(EntryReader& reader, SerializedSubProgram& sub, const core::string& prefix)
{
    core::string name = reader.String();
    const int32_t type = reader.Int();
    const int32_t rows = reader.Int();
    const int32_t columns = reader.Int();
    const uint32_t isMatrix = reader.Word();
    const int32_t arraySize = reader.Int();
    const int32_t index = reader.Int();
    if (!reader.Ok())
        return;
    // A struct member is stored under its full path: prefix "light" and name "color" give
    // "light.color".
    if (!prefix.empty())
        name = prefix + "." + name;
    // Matrices pass on rows and vectors columns; both are read in either case to keep the cursor
    // in step.
    if (isMatrix != 0)
        sub.AddMatrixParam(name, index, arraySize, type, rows);
    else
        sub.AddVectorParam(name, index, arraySize, type, columns);
}

void ReadParameterBlock(EntryReader& reader, SerializedSubProgram& sub, uint32_t version, bool isConstantBuffer)
{
    const core::string name = reader.String();
    const int32_t size = reader.Int();
    if (!reader.Ok())
        return;
    // The first block of an entry comes with false here, so its name and size are read but not
    // used.
    if (isConstantBuffer)
        sub.AddConstantBuffer(name, size);
    const uint32_t parameterCount = reader.Word();
    // An oversized count cannot run on: the first read past the end clears Ok() and ends the loop.
    for (uint32_t i = 0; i < parameterCount && reader.Ok(); ++i)
        ReadParameter(reader, sub, core::string());
    // Older entries have no struct section; reading a count here would swallow the start of what
    // follows.
    if (version < kProgramDataStructsVersion)
        return;
    const uint32_t structCount = reader.Word();
    for (uint32_t s = 0; s < structCount && reader.Ok(); ++s)
    {
        const core::string structName = reader.String();
        const int32_t index = reader.Int();
        const int32_t arraySize = reader.Int();
        const int32_t structSize = reader.Int();
        const uint32_t memberCount = reader.Word();
        if (!reader.Ok())
            return;
        sub.AddStructParam(structName, index, arraySize, structSize);
        for (uint32_t m = 0; m < memberCount && reader.Ok(); ++m)
            ReadParameter(reader, sub, structName);
    }
}

void ReadBindingRecord(EntryReader& reader, SerializedSubProgram& sub, uint32_t version)
{
    const core::string name = reader.String();
    const uint32_t kind = reader.Word();
    const int32_t index = reader.Int();
    const int32_t extra = reader.Int();
    uint32_t fourth = 0;
    // Only texture records from this version on have a fourth word, so reading it for others would
    // misplace the next record.
    if (kind == kProgramDataTexture && version >= kProgramDataTextureExtraVersion)
        fourth = reader.Word();
    if (!reader.Ok())
        return;
    switch (kind)
    {
        case kProgramDataTexture:
            // From this version the fourth word is packed: 11 gives a set flag and the value (11
            // >> 1) & 0x7F = 5. Before it, any nonzero word sets the flag and the low byte of
            // extra takes that value's place.
            if (version >= kProgramDataSamplerIndexVersion)
                sub.AddTextureParam(name, index, extra, (fourth & 1u) != 0, static_cast<int32_t>((fourth >> 1) & 0x7Fu));
            else
                sub.AddTextureParam(name, index, 0, fourth != 0, extra & 0xFF);
            break;
        case kProgramDataBuffer:
            sub.AddBufferParam(name, index);
            break;
        case kProgramDataConstantBuffer:
            sub.AddConstantBufferBinding(name, index);
            break;
        case kProgramDataUAV:
            sub.AddUAVParam(name, index, extra);
            break;
        case kProgramDataSampler:
            sub.AddSamplerParam(static_cast<uint32_t>(extra), index);
            break;
        default:
            // Kinds this reader does not know are skipped.
            break;
    }
}
}

// Peeks at the first two words without parsing the rest. The result is 0 for a null entry, one
// under 8 bytes or a version before the first supported one.
int32_t ReadProgramDataGpuProgramType(const uint8_t* entry, size_t length)
{
    if (entry == nullptr || length < 8)
        return 0;
    uint32_t version;
    int32_t type;
    std::memcpy(&version, entry, 4);
    std::memcpy(&type, entry + 4, 4);
    return version < kProgramDataFirstVersion ? 0 : type;
}

// On failure neither cursor nor destination changes.
bool ReadProgramDataString(const uint8_t* entryStart, const uint8_t*& cursor, const uint8_t* end, core::string& destination)
{
    if (cursor > end || static_cast<size_t>(end - cursor) < 4)
        return false;
    uint32_t length;
    std::memcpy(&length, cursor, 4);
    const uint8_t* text = cursor + 4;
    const size_t available = static_cast<size_t>(end - text);
    if (length > available)
        return false;
    // The next field starts at a multiple of 4 from the entry's start.
    const size_t endOffset = static_cast<size_t>(text - entryStart) + length;
    // With text at offset 12 and length 5 the string ends at 17 and the next field starts at 20.
    // The three padding bytes must fit too, or the read fails.
    const size_t paddedEnd = (endOffset + 3u) & ~size_t(3);
    if (paddedEnd - static_cast<size_t>(text - entryStart) > available)
        return false;
    destination = core::string(reinterpret_cast<const char*>(text), length);
    cursor = entryStart + paddedEnd;
    return true;
}

ParsedProgramDataEntry ParseProgramDataEntry(const uint8_t* entry, const uint8_t* end, ShaderErrors& errors)
{
    ParsedProgramDataEntry result;
    if (entry == nullptr || end < entry)
        return result;
    EntryReader reader(entry, end);
    auto sub = std::make_unique<SerializedSubProgram>();
    const uint32_t version = reader.Word();
    if (!reader.Ok() || version < kProgramDataFirstVersion)
        return result;
    sub->gpuProgramType = reader.Int();
    // These four words are not kept, but must be read to reach the keyword count.
    for (int i = 0; i < 4; ++i)
        reader.Word();

    sub->keywords.Reset();
    const uint32_t keywordCount = reader.Word();
    for (uint32_t i = 0; i < keywordCount && reader.Ok(); ++i)
    {
        const core::string keyword = reader.String();
        if (reader.Ok())
            sub->keywords.Enable(GetShaderKeywordIndex(keyword.c_str()));
    }

    const uint32_t codeLength = reader.Word();
    const uint8_t* code = reader.Bytes(codeLength);
    if (!reader.Ok())
        return result;
    // The code is not copied: the result holds its place relative to entry, so the caller needs
    // the same buffer to reach it.
    result.codeOffset = static_cast<size_t>(code - entry);
    result.codeLength = codeLength;

    const uint32_t storedSourceMap = reader.Word();
    const uint32_t bindingCount = reader.Word();
    for (uint32_t i = 0; i < bindingCount && reader.Ok(); ++i)
    {
        const int32_t source = reader.Int();
        const int32_t target = reader.Int();
        // A pair that fails validation is reported through errors and left out, and parsing goes
        // on.
        if (reader.Ok())
            sub->channels.Bind(source, target, true, errors);
    }
    // Bind has already set bits for the accepted pairs; a plain assignment could lose them.
    sub->channels.sourceMap = static_cast<int32_t>(static_cast<uint32_t>(sub->channels.sourceMap) | storedSourceMap);

    const uint32_t blockCount = reader.Word();
    for (uint32_t block = 0; block < blockCount && reader.Ok(); ++block)
        ReadParameterBlock(reader, *sub, version, block > 0);

    const uint32_t recordCount = reader.Word();
    for (uint32_t i = 0; i < recordCount && reader.Ok(); ++i)
        ReadBindingRecord(reader, *sub, version);

    // The code offset and length are already set by now, so a fresh result is returned to keep
    // them from reaching the caller without a subprogram.
    if (!reader.Ok())
        return ParsedProgramDataEntry{};
    result.subProgram = std::move(sub);
    return result;
}
