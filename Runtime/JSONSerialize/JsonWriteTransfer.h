/*
 * Keeps the state of one JSON write: the document, the node that is filled at the moment, the
 * stack of open scopes and the stack of inherited flags. WriteField is the core, as the typed
 * field functions below all go through it and differ in how they set the node. It is a template so
 * that the fill can be a lambda that itself calls WriteField, which is how nested values arise.
 * The text is produced last, from the finished tree.
 */
#pragma once
// Builds a JSON document field by field: each field writer appends one member to the current object (or one
// element to the current array). Meta flags given to a container hold for everything written inside it.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/JSONSerialize/JsonDocument.h"

// Bits for the whole transfer, fixed in the constructor. They are tested separately, so they can
// be combined.
enum JsonTransferOption : uint32_t
{
    kJsonFileReferences = 0x1,
    kJsonSkipEditorOnly = 0x2,
    kJsonNoSerializationCallbacks = 0x80,
    kJsonUtilityOption = 0x4000,
    kJsonLoadingThreadSafeLookup = 0x800000,
};

// Bits for one field. WriteField ORs them into those of the enclosing fields, so an inner field
// can add a bit but cannot clear an inherited one.
enum JsonMetaFlag : uint32_t
{
    kJsonBoolByte = 0x100,
    kJsonEditorOnly = 0x80000,
    kJsonHexInt64 = 0x1000000,
};

class JsonWriteTransfer
{
public:
    explicit JsonWriteTransfer(uint32_t options);
    ~JsonWriteTransfer();
    // Copying is ruled out because m_CurrentNode may point at the object's own document and the
    // scope stack owns raw pointers.
    JsonWriteTransfer(const JsonWriteTransfer&) = delete;
    JsonWriteTransfer& operator=(const JsonWriteTransfer&) = delete;

    uint32_t Options() const { return m_Options; }
    JsonValue& CurrentNode() { return *m_CurrentNode; }
    JsonDocument& Document() { return m_Document; }
    // Inside a fill this includes the field's own flags as well as those of the containers around
    // it.
    uint32_t EffectiveFlags() const { return m_FlagStack.back(); }

    // One member: skipped for editor-only flags under kJsonSkipEditorOnly; fill builds the value in a
    // temporary that is current while it runs, then it is appended under the name.
    template<class TFill>
    void WriteField(const char* name, uint32_t metaFlags, TFill&& fill);

    // Appends (moves) value to parent: pushed to an array, added as the last member of an object.
    void AppendNode(JsonValue& parent, const char* name, JsonValue& value);
    void SetString(const char* text);
    void SerializedVersion(int32_t version);
    void BeginObject(const char* name);
    void EndObject();

private:
    struct Scope
    {
        JsonValue value;
        core::string name{kMemString};
        bool hasName = false;
    };

    uint32_t m_Options;
    // Owns the scopes: EndObject deletes the top one and the destructor any that remain.
    dynamic_array<Scope*> m_ScopeStack{kMemTempAlloc};
    dynamic_array<uint32_t> m_FlagStack{kMemTempAlloc};
    JsonValue* m_CurrentNode;
    // Must be declared before m_Document, which receives its address on construction. Members are
    // destroyed in reverse order, so the allocator also outlives the document.
    JsonTempAllocator m_Allocator;
    JsonDocument m_Document;
};

template<class TFill>
void JsonWriteTransfer::WriteField(const char* name, uint32_t metaFlags, TFill&& fill)
{
    // Testing the field's own flags is enough: when a container is skipped its fill does not run,
    // so nothing inside it gets here. The return comes before the push, which keeps the flag stack
    // balanced.
    if ((metaFlags & kJsonEditorOnly) != 0 && (m_Options & kJsonSkipEditorOnly) != 0)
        return;
    // A container with 0x100 holding a field with 0x1000000 gives that field 0x1000100.
    m_FlagStack.push_back(metaFlags | m_FlagStack.back());
    JsonValue* parent = m_CurrentNode;
    // Starts as an empty object, so a fill that adds nothing yields {}. It is built apart from the
    // parent because a value already inside a parent could move when the parent's storage grows.
    JsonValue temporary(rapidjson::kObjectType);
    m_CurrentNode = &temporary;
    fill(temporary);
    // Appending moves the value out of temporary, so it must come after the fill and must be the
    // last use of it.
    AppendNode(*parent, name, temporary);
    m_FlagStack.pop_back();
    // Restored before returning, because temporary is about to go out of scope and the next field
    // belongs to the parent.
    m_CurrentNode = parent;
}

void JsonWriteTransferOutput(JsonWriteTransfer& writer, core::string& result, uint32_t formatFlags);

void JsonWriteInt32Field(JsonWriteTransfer& writer, const int32_t* value, const char* name, uint32_t metaFlags);
void JsonWriteInt16Field(JsonWriteTransfer& writer, const int16_t* value, const char* name, uint32_t metaFlags);
void JsonWriteInt8Field(JsonWriteTransfer& writer, const int8_t* value, const char* name, uint32_t metaFlags);
void JsonWriteUInt8Field(JsonWriteTransfer& writer, const uint8_t* value, const char* name, uint32_t metaFlags);
void JsonWriteUInt16Field(JsonWriteTransfer& writer, const uint16_t* value, const char* name, uint32_t metaFlags);
void JsonWriteUInt32Field(JsonWriteTransfer& writer, const uint32_t* value, const char* name, uint32_t metaFlags);
void JsonWriteInt64Field(JsonWriteTransfer& writer, const int64_t* value, const char* name, uint32_t metaFlags);
void JsonWriteUInt64Field(JsonWriteTransfer& writer, const uint64_t* value, const char* name, uint32_t metaFlags);
void JsonWriteFloatField(JsonWriteTransfer& writer, const float* value, const char* name, uint32_t metaFlags);
void JsonWriteDoubleField(JsonWriteTransfer& writer, const double* value, const char* name, uint32_t metaFlags);
void JsonWriteBoolField(JsonWriteTransfer& writer, const uint8_t* value, const char* name, uint32_t metaFlags);
void JsonWriteStringField(JsonWriteTransfer& writer, const core::string* value, const char* name, uint32_t metaFlags);
void JsonWriteColorRGBAField(JsonWriteTransfer& writer, const float* value, const char* name, uint32_t metaFlags);
void JsonWriteColor32Field(JsonWriteTransfer& writer, const uint8_t* value, const char* name, uint32_t metaFlags);
void JsonWriteObjectReference(JsonWriteTransfer& writer, const int32_t* instanceID, const char* name, uint32_t metaFlags);
void JsonWriteInstanceIDReference(JsonWriteTransfer& writer, const int32_t* instanceID, const char* name,
    uint32_t metaFlags);
