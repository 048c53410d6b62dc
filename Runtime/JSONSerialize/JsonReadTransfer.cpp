/*
 * Builds the reader around a parsed document and looks up the nodes its read steps convert. The
 * constructor parses the text and makes the root current; after that, Step calls FindMember for
 * each value and moves CurrentNode down and back up. LevelStack carries flags and a cached version
 * for each level, and ElementIndexStack holds the cursor for reading array elements without a
 * name. JsonDocumentParse and JsonDocumentFree create and destroy a reader whose root is known to
 * be an object.
 */
#include "Runtime/JSONSerialize/JsonReadTransfer.h"

#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Core/StringToNumber.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"

namespace
{
// Capacity reserved up front for nesting levels, not a limit on depth.
constexpr size_t kReservedLevels = 64;

// Whether the member's name is exactly the NUL-terminated name, byte for byte (a member name may hold NUL bytes).
// Names are a few bytes long: compared in place, without measuring the name first.
inline bool IsMemberName(const JsonValue& memberName, const char* name)
{
    const char* text = memberName.GetString();
    const rapidjson::SizeType length = memberName.GetStringLength();
    // The NUL test stops a member such as "a\0b" from running past the end of the name "a".
    for (rapidjson::SizeType i = 0; i < length; ++i)
        if (name[i] != text[i] || name[i] == '\0')
            return false;
    // The name must end here too, otherwise member "key1" would match the name "key10".
    return name[length] == '\0';
}
}

// Document uses the addresses of both allocators, so they must stay declared before it in the
// class: built first and destroyed last.
JsonReadTransfer::JsonReadTransfer(char* text, uint32_t options, bool inPlace, size_t length)
    : Options(options), Document(&Allocator, kJsonParseStackCapacity, &ParseStackAllocator)
{
    LevelStack.reserve(kReservedLevels);
    // EffectiveFlags, GetStoredVersion and Step read the top entry without checking, so a base
    // entry must exist. The version -1 means not looked up yet.
    LevelStack.push_back(LevelEntry{-1, 0});
    ElementIndexStack.push_back(0);
    ParseError = JsonParse(Document, text, inPlace, length);
    CurrentNode = &Document;
}

const JsonValue* JsonReadTransfer::FindChild(const JsonValue* node, const char* name)
{
    if (node == nullptr)
        return nullptr;
    if (node->IsObject())
    {
        if (name == nullptr)
            return nullptr;
        // With duplicate names the first member wins.
        for (auto member = node->MemberBegin(); member != node->MemberEnd(); ++member)
            if (IsMemberName(member->name, name))
                return &member->value;
        return nullptr;
    }
    if (node->IsArray())
    {
        // The cursor moves only on success: an array of three yields elements 0, 1 and 2, then
        // null for each later call.
        int32_t& position = ElementIndexStack.back();
        if (position < 0 || static_cast<rapidjson::SizeType>(position) >= node->Size())
            return nullptr;
        return &(*node)[static_cast<rapidjson::SizeType>(position++)];
    }
    return nullptr;
}

const JsonValue* JsonReadTransfer::FindMember(const char* typeName, const JsonValue* node, const char* name,
    const FormerFieldNames& formerNames)
{
    // Every read step comes here: an object's members are searched without another call.
    if (node != nullptr && node->IsObject() && name != nullptr)
    {
        for (auto member = node->MemberBegin(); member != node->MemberEnd(); ++member)
            if (IsMemberName(member->name, name))
                return &member->value;
    }
    else if (const JsonValue* found = FindChild(node, name))
    {
        return found;
    }
    if (name == nullptr)
        return nullptr;
    // Step passes the enclosing type's name here, before it switches to the member's own, so
    // renames are looked up by owner. The set's order decides which old name wins.
    if (const RenamedFieldSet* oldNames = typeName != nullptr ? FindRenamedFields(typeName, name) : nullptr)
        for (const std::string& oldName : *oldNames)
            if (const JsonValue* found = FindChild(node, oldName.c_str()))
                return found;
    // The field's own former names: the first member in the object's order that has one (whole names only, so a
    // name with a zero byte inside matches nothing).
    if (formerNames.isFormerName != nullptr && node != nullptr && node->IsObject())
        for (auto member = node->MemberBegin(); member != node->MemberEnd(); ++member)
            if (member->name.IsString() && std::strlen(member->name.GetString()) == member->name.GetStringLength()
                && formerNames.Matches(member->name.GetString()))
                return &member->value;
    return nullptr;
}

int32_t JsonReadTransfer::GetStoredVersion()
{
    LevelEntry& level = LevelStack.back();
    if (level.StoredVersion != -1)
        return level.StoredVersion;
    int32_t version = 1;
    // The object check matters: on an array FindChild would ignore the name and use up an element.
    if (CurrentNode != nullptr && CurrentNode->IsObject())
    {
        // Without this member the version stays 1, but one that is null, a boolean, an object or
        // an array gives 0.
        if (const JsonValue* node = FindChild(CurrentNode, "serializedVersion"))
        {
            if (node->IsInt())
                version = node->GetInt();
            else if (node->IsNumber())
            {
                const double d = node->GetDouble();
                version = static_cast<int32_t>(!(d > 0.0) ? 0u : d >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(d));
            }
            else if (node->IsString())
                version = StringToInt(node->GetString());
            else
                version = 0;
        }
    }
    level.StoredVersion = version;
    return version;
}

JsonReadTransfer* JsonDocumentParse(char* text, core::string& error, uint32_t options, size_t length)
{
    JsonReadTransfer* reader = ORVAN_NEW(JsonReadTransfer, kMemTempAlloc, text, options | kJsonUtilityOption, true, length);
    if (reader->ParseError.IsError())
    {
        // The message is built before the reader is freed, since the error code lives in it.
        error = FormatString("JSON parse error: %s", JsonParseErrorText(reader->ParseError.Code()));
        JsonDocumentFree(reader);
        return nullptr;
    }
    if (!reader->Document.IsObject())
    {
        error = "JSON must represent an object type.";
        JsonDocumentFree(reader);
        return nullptr;
    }
    return reader;
}

void JsonDocumentFree(JsonReadTransfer* reader)
{
    // The label must match the one given to ORVAN_NEW in JsonDocumentParse.
    if (reader != nullptr)
        ORVAN_DELETE(reader, kMemTempAlloc);
}
