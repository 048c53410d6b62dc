#pragma once
// Reads values out of a parsed JSON document by member name. Reading never fails as a whole: a missing member
// leaves its value alone and a member of another JSON kind converts by fixed rules (see JsonReadSteps.h).
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/JSONSerialize/JsonDocument.h"
#include "Runtime/JSONSerialize/JsonWriteTransfer.h"
#include "Runtime/Serialize/FormerFieldNames.h"

class JsonReadTransfer
{
public:
    struct LevelEntry
    {
        int32_t StoredVersion;
        uint32_t MetaFlags;
    };

    // Parses text (in place or copying) into the document; the result stays in ParseError.
    JsonReadTransfer(char* text, uint32_t options, bool inPlace, size_t length = kJsonTextEndsAtZero);
    JsonReadTransfer(const JsonReadTransfer&) = delete;
    JsonReadTransfer& operator=(const JsonReadTransfer&) = delete;

    uint32_t Options;
    const char* CurrentTypeName = nullptr;
    bool DidRead = false;
    const JsonValue* CurrentNode = nullptr;
    dynamic_array<LevelEntry> LevelStack{kMemTempAlloc};
    JsonTempAllocator Allocator;
    // The parse stack grows on its own, in place, apart from the values.
    JsonTempAllocator ParseStackAllocator;
    JsonDocument Document;
    dynamic_array<int32_t> ElementIndexStack{kMemTempAlloc};
    rapidjson::ParseResult ParseError;
    // The former names of the field the next step reads; that step takes them, so they never reach another field.
    FormerFieldNames NextFormerNames;

    const JsonValue* FindChild(const JsonValue* node, const char* name);
    // Also under the former names registered for (typeName, name), then under the field's own.
    const JsonValue* FindMember(const char* typeName, const JsonValue* node, const char* name,
        const FormerFieldNames& formerNames = FormerFieldNames{});
    const JsonValue* FindCurrentChild(const char* name) { return FindChild(CurrentNode, name); }
    int32_t GetStoredVersion();
    // Flags of the value being read, including every enclosing level's.
    uint32_t EffectiveFlags() const { return LevelStack.back().MetaFlags; }

    // One read step: finds the member (or, without a name on an array node, the next element), makes it current
    // under typeName and converts it; DidRead says whether it was found.
    template<class TConvert>
    void Step(const char* typeName, const char* name, uint32_t metaFlags, TConvert&& convert);
};

template<class TConvert>
void JsonReadTransfer::Step(const char* typeName, const char* name, uint32_t metaFlags, TConvert&& convert)
{
    DidRead = false;
    const FormerFieldNames formerNames = NextFormerNames;
    NextFormerNames = FormerFieldNames{};
    if ((metaFlags & kJsonEditorOnly) != 0 && (Options & kJsonSkipEditorOnly) != 0)
        return;
    if (name != nullptr && (CurrentNode == nullptr || !CurrentNode->IsObject()))
        return;
    const JsonValue* node = FindMember(CurrentTypeName, CurrentNode, name, formerNames);
    const JsonValue* savedNode = CurrentNode;
    const char* savedTypeName = CurrentTypeName;
    CurrentNode = node;
    CurrentTypeName = typeName;
    if (node != nullptr)
    {
        LevelStack.push_back(LevelEntry{-1, metaFlags | LevelStack.back().MetaFlags});
        convert(*node);
        DidRead = true;
        LevelStack.pop_back();
    }
    CurrentNode = savedNode;
    CurrentTypeName = savedTypeName;
}

// Parses text in place into a new reader whose current node is the root object; null with error set when the
// text does not parse or its root is not an object. Free the reader with JsonDocumentFree.
JsonReadTransfer* JsonDocumentParse(char* text, core::string& error, uint32_t options, size_t length = kJsonTextEndsAtZero);
void JsonDocumentFree(JsonReadTransfer* reader);
