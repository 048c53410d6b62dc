// Reading script fields from a parsed JSON document, member by member; a missing member keeps its field.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/JSONSerialize/JsonBuiltinRows.h"
#include "Runtime/JSONSerialize/JsonKindTables.h"
#include "Runtime/JSONSerialize/JsonRecordRows.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/Serialization/BuiltinTransferKindTables.h"
#include "Runtime/Scripting/Serialization/NativeRecordRows.h"
#include "Runtime/Scripting/Serialization/SerializationClasses.h"
#include "Runtime/Scripting/Serialization/TransferKindRegistry.h"

namespace
{
using namespace jsonrows;

JsonReadTransfer& Reader(const TransferCommandContext& context)
{
    return GetTransfer<JsonReadTransfer>(context);
}

// The reader for a command's field: its first step, the field's own, also looks under the field's former names.
JsonReadTransfer& FieldReader(const TransferCommandBody& body, const TransferCommandContext& context)
{
    JsonReadTransfer& reader = Reader(context);
    // Set on each call, so call this right before the field's first step. Another step in between
    // would run with names meant for this field.
    reader.NextFormerNames = ScriptFieldFormerNames(body);
    return reader;
}

// A null class still needs a type name to hand to the step, so it gets a fixed one.
const char* NestedTypeName(ScriptingClassPtr klass)
{
    return klass != nullptr ? GetClassName(klass) : "Generic Mono";
}

// Reads one field. Rows other than strings are read straight into the field's memory; a string
// goes through a local first, because the field holds a managed reference.
template<int Index>
void ReadSingle(const TransferCommandBody& body, TransferCommandContext& context)
{
    using TRow = Row<Index>;
    JsonReadTransfer& reader = FieldReader(body, context);
    void* field = GetFieldAddress(body, context);
    if constexpr (Index == kRowString)
    {
        // A string field never becomes null by reading. A string node is made managed straight from the
        // document; other kinds go through their text form.
        ScriptingStringPtr read = nullptr;
        reader.Step(TRow::kTypeName, body.FieldName, body.MetaFlags, [&](const JsonValue& node) {
            if (node.IsString())
            {
                read = NewManagedStringLen(node.GetString(), std::strlen(node.GetString()));
                return;
            }
            core::string text(kMemTempAlloc);
            JsonToString(node, text);
            read = NewManagedStringLen(text.data(), text.size());
        });
        // Without this test a missing member would overwrite the field with the null that the
        // local started with.
        if (reader.DidRead)
            *static_cast<ScriptingStringPtr*>(field) = read;
    }
    else
    {
        ReadValue<TRow>(reader, *static_cast<typename TRow::Value*>(field), body.FieldName, body.MetaFlags);
    }
}

// Gathers the elements in temporary memory first, so the managed array is resized once, to a count
// already known, and stays untouched when the member is missing.
template<int Index>
void ReadArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    using TRow = Row<Index>;
    using Value = typename TRow::Value;
    JsonReadTransfer& reader = FieldReader(body, context);
    dynamic_array<Value> values(kMemTempAlloc);
    ReadValues<TRow>(reader, values, body.FieldName, body.MetaFlags);
    // A missing member and an empty JSON array both leave the list empty; only DidRead tells them
    // apart. The first keeps the old array, the second goes on and resizes it to zero.
    if (!reader.DidRead)
        return;
    ArraySlot& slot = *context.Slot;
    const int32_t count = static_cast<int32_t>(values.size());
    ResizeArraySlot(slot, body.ElementClass, count);
    // With no array or no elements there is no first element whose address could be taken below.
    if (slot.Array == nullptr || count == 0)
        return;
    // String elements are managed references, so each is made and stored on its own; a block copy
    // would put the native string objects into the array.
    if constexpr (Index == kRowString)
    {
        for (int32_t i = 0; i < count; ++i)
            SetScriptingArrayElementRef(slot.Array, static_cast<size_t>(i),
                reinterpret_cast<ScriptingObjectRef>(NewManagedStringLen(values[i].data(), values[i].size())));
    }
    else
    {
        // One block copy fills the array, so the row's Value must have the same size and layout as
        // the managed element. Three 4-byte values copy 12 bytes from element 0 on.
        std::memcpy(ScriptingArrayElementAddress(slot.Array, 0, sizeof(Value)), values.data(), values.size() * sizeof(Value));
    }
}

// A fixed buffer lies inside its owner and cannot be resized, so this reader writes to the field's
// address and uses no array slot.
template<int Index>
void ReadFixedBuffer(const TransferCommandBody& body, TransferCommandContext& context)
{
    using TRow = Row<Index>;
    using Value = typename TRow::Value;
    JsonReadTransfer& reader = FieldReader(body, context);
    dynamic_array<Value> values(kMemTempAlloc);
    ReadValues<TRow>(reader, values, body.FieldName, body.MetaFlags);
    if (!reader.DidRead)
        return;
    // The instance size includes the object header, which the buffer inside the owner lacks. With
    // 16 bytes left after the header and 4-byte values the capacity is 4: six JSON values store
    // the first four, while two store two and leave the last two elements as they were.
    const size_t capacity = static_cast<size_t>(zorbel::ClassInstanceSize(body.FieldClass) - kScriptingObjectHeaderSize) / sizeof(Value);
    const size_t taken = std::min(capacity, values.size());
    if (taken != 0)
        std::memcpy(GetFieldAddress(body, context), values.data(), taken * sizeof(Value));
}

// The class-wrapped records are read into a fresh record, which replaces the object's only when the member is
// present; a null field then receives a new object.
template<int Index>
void ReadRecordSingle(const TransferCommandBody& body, TransferCommandContext& context)
{
    using TRow = Row<Index>;
    JsonReadTransfer& reader = FieldReader(body, context);
    typename TRow::Value value;
    ReadValue<TRow>(reader, value, body.FieldName, body.MetaFlags);
    if (!reader.DidRead)
        return;
    ScriptingObjectRef& field = ObjectFieldOf(body, context);
    // The returned reference is written back because a null field gets an object that did not
    // exist before.
    field = StoreIntoManagedRecord<Index>(field, body.ElementClass, value);
}

template<int Index>
void ReadRecordArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    using TRow = Row<Index>;
    using Value = typename TRow::Value;
    JsonReadTransfer& reader = FieldReader(body, context);
    std::vector<Value> values;
    // The first lambda supplies a default-constructed record, the second fills one from its node
    // with the same row content reader that the row defines for its type.
    JsonReadVector(reader, values, body.FieldName, body.MetaFlags, TRow::kTypeName, [] { return Value(); },
        [&](const JsonValue& node, Value& value) { TRow::Content(reader, node, value); });
    if (!reader.DidRead)
        return;
    ArraySlot& slot = *context.Slot;
    // The slot must have its final length before the records are stored into its elements.
    ResizeArraySlot(slot, body.ElementClass, static_cast<int32_t>(values.size()));
    StoreRecordsIntoArray<Index>(slot, body.ElementClass, values);
}

// Picks the functions of each builtin row at compile time, in the order single field, array, fixed
// buffer. The style row is tested first, so it is reported as skipped whatever its storage; rows
// stored as native records have no fixed buffer form.
struct ReadRow
{
    template<int Index>
    RowFunctions operator()() const
    {
        if constexpr (Index == kRowGUIStyle)
            return {&ReportStyleFieldSkipped, &ReportStyleFieldSkipped, nullptr};
        else if constexpr (BuiltinRowStorage(Index) == RowStorage::kNativeRecord)
            return {&ReadRecordSingle<Index>, &ReadRecordArray<Index>, nullptr};
        else
            return {&ReadSingle<Index>, &ReadArray<Index>, &ReadFixedBuffer<Index>};
    }
};

// "m_FileID" holds the instance ID itself; the path ID is read and dropped.
void ReadReferenceContent(JsonReadTransfer& reader, int32_t& instanceID)
{
    constexpr uint32_t kReferenceMemberFlags = 0x800001;
    int64_t pathID = 0;
    JsonReadInt(reader, instanceID, "m_FileID", kReferenceMemberFlags);
    JsonReadSInt64(reader, pathID, "m_PathID", kReferenceMemberFlags);
}

void ReadReference(const TransferCommandBody& body, TransferCommandContext& context)
{
    JsonReadTransfer& reader = FieldReader(body, context);
    // The ID is only collected inside the step and is resolved after it, once DidRead shows that
    // the member was there; otherwise the field keeps its reference.
    int32_t instanceID = 0;
    reader.Step("PPtr<$>", body.FieldName, body.MetaFlags,
        [&](const JsonValue&) { ReadReferenceContent(reader, instanceID); });
    if (reader.DidRead)
        *static_cast<ScriptingObjectRef*>(GetFieldAddress(body, context)) = ResolveFieldReference(instanceID, body, reader.Options);
}

void ReadReferenceArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    JsonReadTransfer& reader = FieldReader(body, context);
    dynamic_array<int32_t> ids(kMemTempAlloc);
    JsonReadVector(reader, ids, body.FieldName, body.MetaFlags, "PPtr<$>", [] { return int32_t{0}; },
        [&](const JsonValue&, int32_t& id) { ReadReferenceContent(reader, id); });
    if (!reader.DidRead)
        return;
    ArraySlot& slot = *context.Slot;
    const int32_t count = static_cast<int32_t>(ids.size());
    ResizeArraySlot(slot, body.ElementClass, count);
    // All IDs are read before the array is resized, so resolving does not depend on the reader's
    // position. An empty list still resizes the array to zero and skips the loop.
    for (int32_t i = 0; i < count && slot.Array != nullptr; ++i)
        SetScriptingArrayElementRef(slot.Array, static_cast<size_t>(i), ResolveFieldReference(ids[i], body, reader.Options));
}

// The nested instance is made before the JSON is consulted; its commands run only when the member is present.
void ReadNested(const TransferCommandBody& body, TransferCommandContext& context)
{
    // Taken outside the step's lambda, so the nested range is taken from the context even when the
    // member is missing and the lambda never runs.
    const TransferCommand* first = TakeNestedRange(context, body.NestedCommandCount);
    const TransferCommandContext nested = GetNestedCommandContext(body, context);
    JsonReadTransfer& reader = FieldReader(body, context);
    // The lambda ignores its node: the nested commands get the same reader through their context
    // and look up their members from its current node.
    reader.Step(NestedTypeName(nested.Class), body.FieldName, body.MetaFlags,
        [&](const JsonValue&) { RunNestedCommands(first, body.NestedCommandCount, nested); });
}

void ReadNestedArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    const TransferCommand* first = TakeNestedRange(context, body.NestedCommandCount);
    JsonReadTransfer& reader = FieldReader(body, context);
    ArraySlot& slot = *context.Slot;
    reader.Step("Array", body.FieldName, body.MetaFlags, [&](const JsonValue& node) {
        // An explicit null empties the array, unlike a missing member, which never gets here.
        if (node.IsNull())
        {
            ResizeArraySlot(slot, body.ElementClass, 0);
            return;
        }
        // Any other kind, such as a number or an object, is reported and leaves the array as it
        // was.
        if (!node.IsArray())
        {
            JsonPostUnexpectedNodeType();
            return;
        }
        const int32_t count = static_cast<int32_t>(node.Size());
        ResizeArraySlot(slot, body.ElementClass, count);
        if (slot.Array == nullptr)
            return;
        NestedElementCursor cursor(slot, body.ElementClass, first, body.NestedCommandCount, context.Transfer);
        const char* elementTypeName = NestedTypeName(body.ElementClass);
        for (int32_t i = 0; i < count; ++i)
        {
            cursor.MoveTo(i);
            // Elements are not entered through a step, so the reader is pointed at element i by
            // hand. This must come before Run, whose commands look up their members in the current
            // node; cursor and node must be on the same index.
            reader.CurrentNode = &node[static_cast<rapidjson::SizeType>(i)];
            reader.CurrentTypeName = elementTypeName;
            cursor.Run();
        }
        // The loop leaves the reader on the last element; the step must get it back on the array
        // node it entered with.
        reader.CurrentNode = &node;
    });
}

// Reading never calls OnBeforeSerialize.
void ReadCallback(const TransferCommandBody& body, TransferCommandContext& context)
{
    // Callbacks meant for writing are skipped here, and the option bit turns off the remaining
    // ones as well.
    if (body.IsBeforeSerialize != 0 || (Reader(context).Options & kJsonNoSerializationCallbacks) != 0)
        return;
    InvokeSerializationCallback(body, context);
}
}

void InitJsonReadKindTable(TransferKindTable& table)
{
    // The serialization classes must be ready before this runs, since the engine object class is
    // fetched once and stored in the table's reference entry.
    FillBuiltinRows(table, ReadRow());
    table.CallbackFunction = &ReadCallback;
    // The array readers above work on the context's slot instead of the field's address, so array
    // fields are routed through a function that goes by way of the slot.
    table.ArrayFunction = &ReadArrayFieldThroughSlot;
    table.NestedEntry = BuiltinTypeEntry{nullptr, &ReadNested, &ReadNestedArray, nullptr, 0, 0};
    table.ObjectReferenceEntry = BuiltinTypeEntry{GetSerializationClasses().engineObject, &ReadReference,
        &ReadReferenceArray, nullptr, 0, 1};
}

void TransferManagedObjectJsonRead(JsonReadTransfer& transfer, ScriptingObjectRef instance, ScriptingClassPtr klass,
    MonoScriptCache* scriptCache)
{
    // The kind must match the transfer's class: the functions in this kind's table take the
    // pointer back out of the context as a JsonReadTransfer.
    TransferManagedObjectWithKind(&transfer, {kTransferKindJsonRead, 0}, instance, klass, scriptCache);
}
