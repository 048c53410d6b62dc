#pragma once
// JSON documents over RapidJSON. Every value lives in the calling thread's temporary memory, so a document belongs
// to the thread that made it. Parsing accepts RFC 8259 text plus NaN and the infinities, and refuses text nested
// deeper than kJsonMaxDepth (each level costs a frame when a document is destroyed or written).
#include <cstddef>
#include <cstdint>

#include <rapidjson/document.h>

#include "Runtime/Core/CoreString.h"

// Hands out blocks from chunks of the thread's temporary memory and gives them all back at once when it is
// destroyed: a document is made, read or written and dropped whole, so no value is freed on its own (destroying
// a document walks none of its values). A value lives as long as the allocator that made it.
class JsonTempAllocator
{
public:
    static const bool kNeedFree = false;

    JsonTempAllocator() = default;
    JsonTempAllocator(const JsonTempAllocator&) = delete;
    JsonTempAllocator& operator=(const JsonTempAllocator&) = delete;
    ~JsonTempAllocator();

    void* Malloc(size_t size);
    // Grows the newest block in place when its chunk has room; otherwise copies into a new block.
    void* Realloc(void* block, size_t oldSize, size_t newSize);
    static void Free(void*) {}

    struct Chunk;

private:
    void* AllocateInNewChunk(size_t size);

    Chunk* m_Chunk = nullptr;
    char* m_Last = nullptr;
};

using JsonValue = rapidjson::GenericValue<rapidjson::UTF8<>, JsonTempAllocator>;
using JsonDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, JsonTempAllocator, JsonTempAllocator>;

inline constexpr int kJsonMaxDepth = 256;
inline constexpr size_t kJsonParseStackCapacity = 1024;
// The length of a text that ends at its first zero byte.
inline constexpr size_t kJsonTextEndsAtZero = SIZE_MAX;

// Parses text into the document: in place (the text must be writable, NUL-terminated and outlive the document;
// decoded strings overwrite it) or copying every string. With a known length, a zero byte before it is content
// after the root value and refused as such, not taken for the text's end.
rapidjson::ParseResult JsonParse(JsonDocument& document, char* text, bool inPlace, size_t length = kJsonTextEndsAtZero);
// RapidJSON's English message for a parse error code ("Unknown error." outside its table).
const char* JsonParseErrorText(rapidjson::ParseErrorCode code);

// Writes the value as text, replacing the result's content: pretty (four spaces per level) or compact.
void JsonWriteValueText(const JsonValue& value, core::string& result, bool pretty);

// Leaves the value null; what it owned goes back with its allocator.
void JsonValueFree(JsonValue& value);
