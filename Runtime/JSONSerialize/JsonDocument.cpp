#include "Runtime/JSONSerialize/JsonDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/writer.h>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr size_t kJsonAlignment = 16;
constexpr size_t kWriterLevelDepth = 32;

// Forwards the reader's events to the document and stops the parse past the depth bound. The bound also bounds
// the recursive reader's own stack, a few frames per level, as it does destroying and writing a document.
class DepthLimitedHandler
{
public:
    explicit DepthLimitedHandler(JsonDocument& document) : m_Document(document) {}

    bool Null() { return m_Document.Null(); }
    bool Bool(bool b) { return m_Document.Bool(b); }
    bool Int(int i) { return m_Document.Int(i); }
    bool Uint(unsigned u) { return m_Document.Uint(u); }
    bool Int64(int64_t i) { return m_Document.Int64(i); }
    bool Uint64(uint64_t u) { return m_Document.Uint64(u); }
    bool Double(double d) { return m_Document.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return m_Document.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return m_Document.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return m_Document.Key(s, n, copy); }
    bool StartObject() { return Enter() && m_Document.StartObject(); }
    bool EndObject(rapidjson::SizeType count) { --m_Depth; return m_Document.EndObject(count); }
    bool StartArray() { return Enter() && m_Document.StartArray(); }
    bool EndArray(rapidjson::SizeType count) { --m_Depth; return m_Document.EndArray(count); }

private:
    bool Enter() { return ++m_Depth <= kJsonMaxDepth; }

    JsonDocument& m_Document;
    int m_Depth = 0;
};

// The recursive reader: its table-driven iterative form costs a dispatch per token.
constexpr unsigned kParseFlags = rapidjson::kParseNanAndInfFlag;

template<unsigned Flags, class TStream>
struct ParseGenerator
{
    TStream& stream;
    rapidjson::ParseResult& result;

    bool operator()(JsonDocument& document)
    {
        rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, JsonTempAllocator> reader;
        DepthLimitedHandler handler(document);
        result = reader.Parse<Flags>(stream, handler);
        return !result.IsError();
    }
};

// The text goes into a growing byte array in temporary memory.
class JsonOutputBuffer
{
public:
    typedef char Ch;
    void Put(char c) { m_Bytes.push_back(c); }
    void Flush() {}
    const dynamic_array<char>& Bytes() const { return m_Bytes; }

private:
    dynamic_array<char> m_Bytes{kMemTempAlloc};
};

// Both zeros are written as "0.0"; NaN and the infinities as "NaN", "Infinity" and "-Infinity", which the
// parser reads again (the pretty writer of this RapidJSON release drops the flag that would write them).
template<class TWriter>
class ZeroSignAdapter
{
public:
    explicit ZeroSignAdapter(TWriter& writer) : m_Writer(writer) {}

    bool Null() { return m_Writer.Null(); }
    bool Bool(bool b) { return m_Writer.Bool(b); }
    bool Int(int i) { return m_Writer.Int(i); }
    bool Uint(unsigned u) { return m_Writer.Uint(u); }
    bool Int64(int64_t i) { return m_Writer.Int64(i); }
    bool Uint64(uint64_t u) { return m_Writer.Uint64(u); }
    bool Double(double d)
    {
        if (std::isnan(d))
            return m_Writer.RawValue("NaN", 3, rapidjson::kNumberType);
        if (std::isinf(d))
            return d > 0 ? m_Writer.RawValue("Infinity", 8, rapidjson::kNumberType)
                         : m_Writer.RawValue("-Infinity", 9, rapidjson::kNumberType);
        return m_Writer.Double(d == 0.0 ? 0.0 : d);
    }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return m_Writer.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return m_Writer.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return m_Writer.Key(s, n, copy); }
    bool StartObject() { return m_Writer.StartObject(); }
    bool EndObject(rapidjson::SizeType count) { return m_Writer.EndObject(count); }
    bool StartArray() { return m_Writer.StartArray(); }
    bool EndArray(rapidjson::SizeType count) { return m_Writer.EndArray(count); }

private:
    TWriter& m_Writer;
};

// Whether only JSON whitespace comes before `offset` and the byte there is one no value can start with.
bool StartsRootWithStrayPunctuation(const char* text, size_t offset)
{
    for (size_t i = 0; i < offset; ++i)
        if (text[i] != ' ' && text[i] != '\n' && text[i] != '\r' && text[i] != '\t')
            return false;
    const char c = text[offset];
    return c == ']' || c == '}' || c == ':' || c == ',';
}

// The UTF-16 unit of the `\uXXXX` escape at `at`, or -1 when no such escape starts there.
int32_t UnicodeEscapeAt(const char* text, size_t at, size_t end)
{
    if (at + 6 > end || text[at] != '\\' || text[at + 1] != 'u')
        return -1;
    int32_t unit = 0;
    for (size_t i = at + 2; i < at + 6; ++i)
    {
        const char c = text[i];
        const int32_t digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

bool IsLowSurrogate(int32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The reader refuses a high surrogate escape that no low one follows, but decodes a low one that no high one
// precedes. Both are the same fault: this finds the second kind, giving the offset of its backslash (where the
// reader reports the first kind), or `end` when there is none. Every backslash before the reader's first error
// starts an escape inside a string, so the escapes are followed exactly that far.
size_t FindLoneLowSurrogateEscape(const char* text, size_t end)
{
    size_t i = 0;
    while (i < end && text[i] != '\0')
    {
        if (text[i] != '\\')
        {
            ++i;
            continue;
        }
        const int32_t unit = UnicodeEscapeAt(text, i, end);
        if (IsLowSurrogate(unit))
            return i;
        if (unit >= 0xD800 && unit <= 0xDBFF && IsLowSurrogate(UnicodeEscapeAt(text, i + 6, end)))
            i += 12;
        else if (unit >= 0)
            i += 6;
        else if (i + 1 < end && text[i + 1] != '\0')
            i += 2;
        else
            break;
    }
    return end;
}

template<class TWriter>
void WriteWith(const JsonValue& value, JsonOutputBuffer& buffer)
{
    // The level depth is passed explicitly: the pretty writer's default argument names a protected member.
    TWriter writer(buffer, nullptr, kWriterLevelDepth);
    ZeroSignAdapter<TWriter> adapter(writer);
    value.Accept(adapter);
}
}

struct JsonTempAllocator::Chunk
{
    Chunk* previous;
    size_t capacity;
    size_t used;
};

namespace
{
constexpr size_t kFirstChunkSize = 4096;
constexpr size_t kLargestChunkSize = 256 * 1024;
// The chunk header keeps the blocks after it aligned.
constexpr size_t kChunkHeaderSize = (sizeof(JsonTempAllocator::Chunk) + kJsonAlignment - 1) & ~(kJsonAlignment - 1);

constexpr size_t AlignBlock(size_t size)
{
    return (size + kJsonAlignment - 1) & ~(kJsonAlignment - 1);
}

char* ChunkData(JsonTempAllocator::Chunk* chunk)
{
    return reinterpret_cast<char*>(chunk) + kChunkHeaderSize;
}
}

JsonTempAllocator::~JsonTempAllocator()
{
    while (m_Chunk != nullptr)
    {
        Chunk* previous = m_Chunk->previous;
        ORVAN_FREE(kMemTempAlloc, m_Chunk);
        m_Chunk = previous;
    }
}

void* JsonTempAllocator::Malloc(size_t size)
{
    if (size == 0)
        return nullptr;
    if (size > SIZE_MAX / 2)
        return nullptr;
    const size_t need = AlignBlock(size);
    if (m_Chunk == nullptr || m_Chunk->capacity - m_Chunk->used < need)
        return AllocateInNewChunk(need);
    m_Last = ChunkData(m_Chunk) + m_Chunk->used;
    m_Chunk->used += need;
    return m_Last;
}

void* JsonTempAllocator::AllocateInNewChunk(size_t size)
{
    // Chunks double up to a bound; a block larger than that gets a chunk of its own size.
    size_t capacity = m_Chunk != nullptr ? std::min(m_Chunk->capacity * 2, kLargestChunkSize) : kFirstChunkSize;
    if (capacity < size)
        capacity = size;
    void* memory = ORVAN_MALLOC_ALIGNED(kMemTempAlloc, kChunkHeaderSize + capacity, kJsonAlignment);
    if (memory == nullptr)
        return nullptr;
    Chunk* chunk = static_cast<Chunk*>(memory);
    chunk->capacity = capacity;
    chunk->used = size;
    // A nearly full chunk stays the one allocated from when the new one only holds a large block.
    if (m_Chunk != nullptr && capacity == size && m_Chunk->capacity - m_Chunk->used >= kJsonAlignment)
    {
        chunk->previous = m_Chunk->previous;
        m_Chunk->previous = chunk;
        m_Last = nullptr;
        return ChunkData(chunk);
    }
    chunk->previous = m_Chunk;
    m_Chunk = chunk;
    m_Last = ChunkData(chunk);
    return m_Last;
}

void* JsonTempAllocator::Realloc(void* block, size_t oldSize, size_t newSize)
{
    if (newSize == 0)
        return nullptr;
    if (block == nullptr)
        return Malloc(newSize);
    if (newSize > SIZE_MAX / 2)
        return nullptr;
    if (block == m_Last)
    {
        const size_t start = static_cast<size_t>(m_Last - ChunkData(m_Chunk));
        if (AlignBlock(newSize) <= m_Chunk->capacity - start)
        {
            m_Chunk->used = start + AlignBlock(newSize);
            return block;
        }
    }
    else if (newSize <= oldSize)
    {
        return block;
    }
    void* moved = Malloc(newSize);
    if (moved != nullptr)
        std::memcpy(moved, block, std::min(oldSize, newSize));
    return moved;
}

rapidjson::ParseResult JsonParse(JsonDocument& document, char* text, bool inPlace, size_t length)
{
    // Measured before parsing: an in-place parse writes zero bytes into the text.
    const size_t zeroAt = length == kJsonTextEndsAtZero ? length : strnlen(text, length);
    const size_t loneLowSurrogate = FindLoneLowSurrogateEscape(text, zeroAt);
    rapidjson::ParseResult result;
    if (inPlace)
    {
        rapidjson::GenericInsituStringStream<rapidjson::UTF8<>> stream(text);
        ParseGenerator<kParseFlags | rapidjson::kParseInsituFlag, decltype(stream)> generator{stream, result};
        document.Populate(generator);
    }
    else
    {
        rapidjson::GenericStringStream<rapidjson::UTF8<>> stream(text);
        ParseGenerator<kParseFlags, decltype(stream)> generator{stream, result};
        document.Populate(generator);
    }
    if (loneLowSurrogate < zeroAt && (!result.IsError() || loneLowSurrogate < result.Offset()))
        result.Set(rapidjson::kParseErrorStringUnicodeSurrogateInvalid, loneLowSurrogate);
    // A stray closing bracket, colon or comma where the root should start is reported as an empty document; the
    // recursive reader alone would call it an invalid value. Nothing before the root was decoded, so the byte
    // is still the text's own.
    if (result.Code() == rapidjson::kParseErrorValueInvalid && StartsRootWithStrayPunctuation(text, result.Offset()))
        result.Set(rapidjson::kParseErrorDocumentEmpty, result.Offset());
    if (!result.IsError() && zeroAt < length)
        result.Set(rapidjson::kParseErrorDocumentRootNotSingular, zeroAt);
    return result;
}

const char* JsonParseErrorText(rapidjson::ParseErrorCode code)
{
    // Scripts and stored logs know this message by the library's older wording.
    if (code == rapidjson::kParseErrorDocumentRootNotSingular)
        return "The document root must not follow by other values.";
    return rapidjson::GetParseError_En(code);
}

void JsonWriteValueText(const JsonValue& value, core::string& result, bool pretty)
{
    using Compact = rapidjson::Writer<JsonOutputBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JsonTempAllocator>;
    using Pretty = rapidjson::PrettyWriter<JsonOutputBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JsonTempAllocator>;
    JsonOutputBuffer buffer;
    if (pretty)
        WriteWith<Pretty>(value, buffer);
    else
        WriteWith<Compact>(value, buffer);
    result.assign(buffer.Bytes().data(), buffer.Bytes().size());
}

void JsonValueFree(JsonValue& value)
{
    // Destroying a value frees its members, elements and copied strings, level by level.
    value.~JsonValue();
    new (&value) JsonValue();
}
