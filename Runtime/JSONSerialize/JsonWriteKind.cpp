// Writing script fields as members of the current JSON object, in command order.
#include <cstring>
#include <vector>

#include "Runtime/JSONSerialize/JsonBuiltinRows.h"
#include "Runtime/JSONSerialize/JsonKindTables.h"
#include "Runtime/JSONSerialize/JsonRecordRows.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Scripting/Serialization/BuiltinTransferKindTables.h"
#include "Runtime/Scripting/Serialization/NativeRecordRows.h"
#include "Runtime/Scripting/Serialization/SerializationClasses.h"
#include "Runtime/Scripting/Serialization/TransferKindRegistry.h"

namespace
{
using namespace jsonrows;

// The context must carry the JsonWriteTransfer that TransferManagedObjectJsonWrite was started
// with.
JsonWriteTransfer& Writer(const TransferCommandContext& context)
{
    return GetTransfer<JsonWriteTransfer>(context);
}

// A null string is written as "" (the writer cuts at the first NUL).
core::string NativeString(ScriptingStringPtr string)
{
    return ManagedStringToUtf8(string);
}

// The row index picks the value type and the write function at compile time. A string field holds
// a managed reference, so it is converted to UTF-8 first; other values are read straight from the
// field's memory.
template<int Index>
void WriteSingle(const TransferCommandBody& body, TransferCommandContext& context)
{
    using TRow = Row<Index>;
    JsonWriteTransfer& writer = Writer(context);
    const void* field = GetFieldAddress(body, context);
    if constexpr (Index == kRowString)
    {
        const core::string text = NativeString(*static_cast<const ScriptingStringPtr*>(field));
        TRow::Write(writer, text, body.FieldName, body.MetaFlags);
    }
    else
    {
        TRow::Write(writer, *static_cast<const typename TRow::Value*>(field), body.FieldName, body.MetaFlags);
    }
}

template<int Index>
void WriteArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    using TRow = Row<Index>;
    using Value = typename TRow::Value;
    JsonWriteTransfer& writer = Writer(context);
    const ArraySlot& slot = *context.Slot;
    // A null array and a length of zero or less both count as empty, which keeps the cast to an
    // unsigned size from turning a negative length into a huge one.
    const size_t count = slot.Array != nullptr && slot.Length > 0 ? static_cast<size_t>(slot.Length) : 0;
    if constexpr (Index == kRowString)
    {
        // The converted strings must stay alive until WriteValues has written them, so they are
        // collected in one array instead of being passed one by one.
        dynamic_array<core::string> texts(kMemTempAlloc);
        texts.reserve(count);
        for (size_t i = 0; i < count; ++i)
            texts.push_back(NativeString(*static_cast<ScriptingStringPtr*>(
                ScriptingArrayElementAddress(slot.Array, i, sizeof(ScriptingStringPtr)))));
        WriteValues<TRow>(writer, texts.data(), count, body.FieldName, body.MetaFlags);
    }
    else
    {
        // The elements lie one after another, so the address of element 0 serves for the whole
        // run. With no elements there is no such address to take, and null goes with a count of 0.
        const Value* values = count != 0 ? static_cast<const Value*>(ScriptingArrayElementAddress(slot.Array, 0, sizeof(Value))) : nullptr;
        WriteValues<TRow>(writer, values, count, body.FieldName, body.MetaFlags);
    }
}

template<int Index>
void WriteFixedBuffer(const TransferCommandBody& body, TransferCommandContext& context)
{
    using TRow = Row<Index>;
    using Value = typename TRow::Value;
    // The buffer's length comes from the size of its class without the object header. A buffer of
    // 64 bytes holding 4-byte values gives a count of 16.
    const size_t count = static_cast<size_t>(zorbel::ClassInstanceSize(body.FieldClass) - kScriptingObjectHeaderSize) / sizeof(Value);
    WriteValues<TRow>(Writer(context), static_cast<const Value*>(GetFieldAddress(body, context)), count, body.FieldName,
        body.MetaFlags);
}

// The class-wrapped records are written from a copy; a null field or element gives the default record.
template<int Index>
void WriteRecordSingle(const TransferCommandBody& body, TransferCommandContext& context)
{
    NativeRecordValue<Index> value;
    CopyFromManagedRecord<Index>(ObjectFieldOf(body, context), value);
    Row<Index>::Write(Writer(context), value, body.FieldName, body.MetaFlags);
}

template<int Index>
void WriteRecordArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    std::vector<NativeRecordValue<Index>> values;
    CopyRecordsFromArray<Index>(*context.Slot, values);
    WriteValues<Row<Index>>(Writer(context), values.data(), values.size(), body.FieldName, body.MetaFlags);
}

// Chooses the functions for a row in the order single, array, fixed buffer. Styles are reported as
// skipped in both forms, and records go through native copies. The fixed-buffer slot is filled for
// the plain rows alone; the other two leave it null.
struct WriteRow
{
    template<int Index>
    RowFunctions operator()() const
    {
        if constexpr (Index == kRowGUIStyle)
            return {&ReportStyleFieldSkipped, &ReportStyleFieldSkipped, nullptr};
        else if constexpr (BuiltinRowStorage(Index) == RowStorage::kNativeRecord)
            return {&WriteRecordSingle<Index>, &WriteRecordArray<Index>, nullptr};
        else
            return {&WriteSingle<Index>, &WriteArray<Index>, &WriteFixedBuffer<Index>};
    }
};

void WriteReference(const TransferCommandBody& body, TransferCommandContext& context)
{
    // The JSON holds the wrapper's instance ID, not the object's contents, so references that form
    // a cycle do not make the writer recurse.
    const int32_t instanceID = GetInstanceIDFromScriptingWrapper(GetObjectFieldValue(context, body));
    JsonWriteObjectReference(Writer(context), &instanceID, body.FieldName, body.MetaFlags);
}

void WriteReferenceArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    JsonWriteTransfer& writer = Writer(context);
    const ArraySlot& slot = *context.Slot;
    const int32_t count = slot.Array != nullptr ? slot.Length : 0;
    writer.WriteField(body.FieldName, body.MetaFlags, [&](JsonValue& node) {
        // WriteField hands over an empty object, so it must become an array before elements are
        // appended. This happens for a count of 0 too, which gives [].
        node.SetArray();
        for (int32_t i = 0; i < count; ++i)
        {
            const int32_t instanceID = GetInstanceIDFromScriptingWrapper(*static_cast<ScriptingObjectRef*>(
                ScriptingArrayElementAddress(slot.Array, static_cast<size_t>(i), sizeof(ScriptingObjectRef))));
            // The name "data" is not output here: AppendNode pushes into an array without using
            // it.
            JsonWriteObjectReference(writer, &instanceID, "data", 0);
        }
    });
}

// A null array or list is written as an empty JSON array; nothing is stored back.
void WriteArrayField(const TransferCommandBody& body, TransferCommandContext& context)
{
    ManagedArrayAccessor accessor(context, body);
    ArraySlot slot = accessor.Read();
    // A negative length marks a field with no array. The element function gets an empty one in its
    // place, so it needs no case of its own for that.
    if (slot.Length < 0)
        slot = ArraySlot{NewScriptingArray(body.ElementClass, 0), 0};
    // The slot is set on a copy, so the caller's context never points at this local variable after
    // the return.
    TransferCommandContext elementContext = context;
    elementContext.Slot = &slot;
    body.ElementFunction(body, elementContext);
}

// A null class field receives a new instance, which stays in the field.
void WriteNested(const TransferCommandBody& body, TransferCommandContext& context)
{
    // The nested range is taken outside the lambda because WriteField does not run the lambda for
    // a skipped editor-only field, and the range has to be taken in that case as well.
    const TransferCommand* first = TakeNestedRange(context, body.NestedCommandCount);
    const TransferCommandContext nested = GetNestedCommandContext(body, context);
    Writer(context).WriteField(body.FieldName, body.MetaFlags,
        [&](JsonValue&) { RunNestedCommands(first, body.NestedCommandCount, nested); });
}

void WriteNestedArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    // Taken before the skip in WriteField and before the test for an empty array, so neither of
    // them changes which commands are taken.
    const TransferCommand* first = TakeNestedRange(context, body.NestedCommandCount);
    JsonWriteTransfer& writer = Writer(context);
    ArraySlot& slot = *context.Slot;
    const int32_t count = slot.Array != nullptr ? slot.Length : 0;
    writer.WriteField(body.FieldName, body.MetaFlags, [&](JsonValue& node) {
        node.SetArray();
        if (count <= 0)
            return;
        // One cursor serves all elements: MoveTo selects the element, then Run executes the same
        // nested commands on it. It is made after the empty check, so it has at least one element
        // to stand on.
        NestedElementCursor cursor(slot, body.ElementClass, first, body.NestedCommandCount, context.Transfer);
        for (int32_t i = 0; i < count; ++i)
        {
            cursor.MoveTo(i);
            // Each element gets its own object, current while the cursor runs, so the nested
            // fields become that object's members: two elements with a field x give
            // [{"x":1},{"x":2}].
            writer.WriteField("data", 0, [&](JsonValue&) { cursor.Run(); });
        }
    });
}

void WriteCallback(const TransferCommandBody& body, TransferCommandContext& context)
{
    // Writing runs the before-serialize callbacks and passes over the others, unless the
    // transfer's options turn callbacks off.
    if (body.IsBeforeSerialize == 0 || (Writer(context).Options() & kJsonNoSerializationCallbacks) != 0)
        return;
    InvokeSerializationCallback(body, context);
}
}

void InitJsonWriteKindTable(TransferKindTable& table)
{
    // The built-in rows come first; the entries below then cover what has no row: callbacks,
    // arrays as a whole, nested classes and engine object references.
    FillBuiltinRows(table, WriteRow());
    table.CallbackFunction = &WriteCallback;
    table.ArrayFunction = &WriteArrayField;
    table.NestedEntry = BuiltinTypeEntry{nullptr, &WriteNested, &WriteNestedArray, nullptr, 0, 0};
    // The engine object class is read at this moment and kept in the table, so the serialization
    // classes must be set up before this function is called.
    table.ObjectReferenceEntry = BuiltinTypeEntry{GetSerializationClasses().engineObject, &WriteReference,
        &WriteReferenceArray, nullptr, 0, 1};
}

// The fields become members of whatever node is current in the writer. For a new writer that is
// the root object, so the instance adds no extra level of its own.
void TransferManagedObjectJsonWrite(JsonWriteTransfer& transfer, ScriptingObjectRef instance, ScriptingClassPtr klass,
    MonoScriptCache* scriptCache)
{
    TransferManagedObjectWithKind(&transfer, {kTransferKindJsonWrite, 0}, instance, klass, scriptCache);
}
