/*
 * Builds a JSON tree in memory and prints it at the end. A field writer passes a small fill
 * function to WriteField, which makes a temporary node current, runs the fill and has AppendNode
 * move the result into the parent. BeginObject and EndObject do the same in two separate steps,
 * with a heap scope as the temporary. Both ways share the current-node pointer, so calls must nest
 * properly. Names and strings are copied into the document's allocator, so the caller's buffers
 * may go away before the text is output.
 */
#include "Runtime/JSONSerialize/JsonWriteTransfer.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Core/HexText.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr size_t kReservedStackEntries = 64;

// Sixteen lowercase digits, the value's bytes in memory order.
void SetHex64(JsonWriteTransfer& writer, JsonValue& node, const void* value)
{
    // There is no room for a terminator, so the length 16 is passed along with the text. SetString
    // copies it, as the buffer ends with this function.
    char text[16];
    BytesToHex(value, 8, text);
    node.SetString(text, 16, writer.Document().GetAllocator());
}
}

JsonWriteTransfer::JsonWriteTransfer(uint32_t options)
    : m_Options(options), m_CurrentNode(nullptr), m_Document(&m_Allocator, kJsonParseStackCapacity, &m_Allocator)
{
    m_ScopeStack.reserve(kReservedStackEntries);
    m_FlagStack.reserve(kReservedStackEntries);
    // The bottom entry stands for no flags. It is never popped, so EffectiveFlags and WriteField
    // can read the top of the stack at any depth.
    m_FlagStack.push_back(0);
    m_Document.SetObject();
    m_CurrentNode = &m_Document;
}

JsonWriteTransfer::~JsonWriteTransfer()
{
    // Scopes left open by a BeginObject without its EndObject are freed here, and their values
    // never reach the document. This runs while the allocator behind those values still exists.
    for (Scope* scope : m_ScopeStack)
        ORVAN_DELETE(scope, kMemTempAlloc);
}

void JsonWriteTransfer::AppendNode(JsonValue& parent, const char* name, JsonValue& value)
{
    if (parent.IsArray())
    {
        parent.PushBack(value, m_Document.GetAllocator());
        return;
    }
    if (parent.IsObject())
    {
        // A null name becomes an empty key. AddMember does not look for an existing key, so
        // writing the same name twice leaves both members in the object.
        JsonValue key(name != nullptr ? name : "", m_Document.GetAllocator());
        parent.AddMember(key, value, m_Document.GetAllocator());
        return;
    }
    // A parent that is neither an array nor an object, such as a node already set to a string,
    // cannot take children; the value is dropped with a logged error.
    ErrorString("Unexpected node type.");
}

// Replaces the whole current node, including members already added to it.
void JsonWriteTransfer::SetString(const char* text)
{
    m_CurrentNode->SetString(text, m_Document.GetAllocator());
}

void JsonWriteTransfer::SerializedVersion(int32_t version)
{
    // The version is stored as a string, so 2 is written as "2". The longest int32 text has 11
    // characters and fits with its terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", version);
    JsonValue value(text, m_Document.GetAllocator());
    AppendNode(*m_CurrentNode, "serializedVersion", value);
}

void JsonWriteTransfer::BeginObject(const char* name)
{
    // The scope lives on the heap because m_CurrentNode points into it, and growing the stack
    // array moves the pointers but not the scopes.
    Scope* scope = ORVAN_NEW(Scope, kMemTempAlloc);
    if (name != nullptr)
    {
        // The name is copied because it is not used until EndObject, when the caller's string may
        // be gone.
        scope->name.assign(name, std::strlen(name));
        scope->hasName = true;
    }
    scope->value.SetObject();
    m_ScopeStack.push_back(scope);
    m_CurrentNode = &scope->value;
}

void JsonWriteTransfer::EndObject()
{
    // An EndObject with no open scope does nothing.
    if (m_ScopeStack.empty())
        return;
    Scope* scope = m_ScopeStack.back();
    // The parent is the next scope down, or the document root when this is the last one open.
    JsonValue& parent = m_ScopeStack.size() > 1 ? m_ScopeStack[m_ScopeStack.size() - 2]->value : m_Document;
    AppendNode(parent, scope->hasName ? scope->name.c_str() : nullptr, scope->value);
    // The current node has to leave the scope before the scope is deleted, or it would point at
    // freed memory.
    m_CurrentNode = &parent;
    m_ScopeStack.pop_back();
    ORVAN_DELETE(scope, kMemTempAlloc);
}

void JsonWriteTransferOutput(JsonWriteTransfer& writer, core::string& result, uint32_t formatFlags)
{
    JsonWriteValueText(writer.Document(), result, (formatFlags & 1) != 0);
}

void JsonWriteInt32Field(JsonWriteTransfer& writer, const int32_t* value, const char* name, uint32_t metaFlags)
{
    writer.WriteField(name, metaFlags, [&](JsonValue& node) { node.SetInt(*value); });
}

void JsonWriteInt16Field(JsonWriteTransfer& writer, const int16_t* value, const char* name, uint32_t metaFlags)
{
    writer.WriteField(name, metaFlags, [&](JsonValue& node) { node.SetInt(*value); });
}

void JsonWriteInt8Field(JsonWriteTransfer& writer, const int8_t* value, const char* name, uint32_t metaFlags)
{
    writer.WriteField(name, metaFlags, [&](JsonValue& node) { node.SetInt(*value); });
}

void JsonWriteUInt8Field(JsonWriteTransfer& writer, const uint8_t* value, const char* name, uint32_t metaFlags)
{
    writer.WriteField(name, metaFlags, [&](JsonValue& node) {
        // WriteField has already pushed the flags when the fill runs, so the bit counts whether it
        // was given to this field or to a container around it. With it, 5 is written as true;
        // without it, as 5.
        if ((writer.EffectiveFlags() & kJsonBoolByte) != 0)
            node.SetBool(*value != 0);
        else
            node.SetUint(*value);
    });
}

void JsonWriteUInt16Field(JsonWriteTransfer& writer, const uint16_t* value, const char* name, uint32_t metaFlags)
{
    writer.WriteField(name, metaFlags, [&](JsonValue& node) { node.SetUint(*value); });
}

void JsonWriteUInt32Field(JsonWriteTransfer& writer, const uint32_t* value, const char* name, uint32_t metaFlags)
{
    writer.WriteField(name, metaFlags, [&](JsonValue& node) { node.SetUint(*value); });
}

void JsonWriteInt64Field(JsonWriteTransfer& writer, const int64_t* value, const char* name, uint32_t metaFlags)
{
    writer.WriteField(name, metaFlags, [&](JsonValue& node) {
        // The hex form follows memory order, so on a little-endian machine the value 1 becomes the
        // string "0100000000000000", not a number with its high digits first.
        if ((writer.EffectiveFlags() & kJsonHexInt64) != 0)
            SetHex64(writer, node, value);
        else
            node.SetInt64(*value);
    });
}

void JsonWriteUInt64Field(JsonWriteTransfer& writer, const uint64_t* value, const char* name, uint32_t metaFlags)
{
    writer.WriteField(name, metaFlags, [&](JsonValue& node) {
        if ((writer.EffectiveFlags() & kJsonHexInt64) != 0)
            SetHex64(writer, node, value);
        else
            node.SetUint64(*value);
    });
}

void JsonWriteFloatField(JsonWriteTransfer& writer, const float* value, const char* name, uint32_t metaFlags)
{
    // The widening is exact, so the node holds the float's true value: 0.1f is stored as about
    // 0.10000000149, not as 0.1.
    writer.WriteField(name, metaFlags, [&](JsonValue& node) { node.SetDouble(static_cast<double>(*value)); });
}

void JsonWriteDoubleField(JsonWriteTransfer& writer, const double* value, const char* name, uint32_t metaFlags)
{
    writer.WriteField(name, metaFlags, [&](JsonValue& node) { node.SetDouble(*value); });
}

void JsonWriteBoolField(JsonWriteTransfer& writer, const uint8_t* value, const char* name, uint32_t metaFlags)
{
    writer.WriteField(name, metaFlags, [&](JsonValue& node) { node.SetBool(*value != 0); });
}

void JsonWriteStringField(JsonWriteTransfer& writer, const core::string* value, const char* name, uint32_t metaFlags)
{
    writer.WriteField(name, metaFlags, [&](JsonValue& node) {
        const char* text = value->c_str();
        // The length is taken up to the first NUL, not from the string's own size: five characters
        // with a NUL in third place are written as the first two.
        node.SetString(text, static_cast<rapidjson::SizeType>(std::strlen(text)), writer.Document().GetAllocator());
    });
}

// Reads four consecutive floats. The channels pass 0 as their flags but still inherit metaFlags
// from the enclosing field.
void JsonWriteColorRGBAField(JsonWriteTransfer& writer, const float* value, const char* name, uint32_t metaFlags)
{
    writer.WriteField(name, metaFlags, [&](JsonValue&) {
        JsonWriteFloatField(writer, value + 0, "r", 0);
        JsonWriteFloatField(writer, value + 1, "g", 0);
        JsonWriteFloatField(writer, value + 2, "b", 0);
        JsonWriteFloatField(writer, value + 3, "a", 0);
    });
}

void JsonWriteColor32Field(JsonWriteTransfer& writer, const uint8_t* value, const char* name, uint32_t metaFlags)
{
    writer.WriteField(name, metaFlags, [&](JsonValue&) {
        JsonWriteUInt8Field(writer, value + 0, "r", 0);
        JsonWriteUInt8Field(writer, value + 1, "g", 0);
        JsonWriteUInt8Field(writer, value + 2, "b", 0);
        JsonWriteUInt8Field(writer, value + 3, "a", 0);
    });
}

// An ID of 42 gives {"m_FileID":42,"m_PathID":0}. The path ID is a constant zero, and under
// kJsonHexInt64 it appears as sixteen zero digits in a string.
void JsonWriteObjectReference(JsonWriteTransfer& writer, const int32_t* instanceID, const char* name, uint32_t metaFlags)
{
    writer.WriteField(name, metaFlags, [&](JsonValue&) {
        const int64_t pathID = 0;
        JsonWriteInt32Field(writer, instanceID, "m_FileID", 0);
        JsonWriteInt64Field(writer, &pathID, "m_PathID", 0);
    });
}

void JsonWriteInstanceIDReference(JsonWriteTransfer& writer, const int32_t* instanceID, const char* name,
    uint32_t metaFlags)
{
    writer.WriteField(name, metaFlags, [&](JsonValue&) { JsonWriteInt32Field(writer, instanceID, "instanceID", 0); });
}
