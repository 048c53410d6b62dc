// Writing script fields as plain binary, in command order; the mirror of the binary read.
#include <cstring>
#include <vector>

#include "Runtime/Serialize/CoreTypes/AnimationCurveTransfer.h"
#include "Runtime/Serialize/CoreTypes/GradientTransfer.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Scripting/Serialization/BuiltinTransferKindTables.h"
#include "Runtime/Scripting/Serialization/GUIStyleRecordTransfer.h"
#include "Runtime/Scripting/Serialization/ManagedValueCopy.h"
#include "Runtime/Scripting/Serialization/NativeRecordRows.h"
#include "Runtime/Scripting/Serialization/SerializationClasses.h"
#include "Runtime/Scripting/Serialization/TransferKindRegistry.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"

namespace
{
StreamWriteTransfer& Writer(const TransferCommandContext& context)
{
    return GetTransfer<StreamWriteTransfer>(context);
}

// A managed string's text up to its first NUL character; a null string is empty.
void WriteManagedString(StreamWriteTransfer& transfer, ScriptingStringPtr string)
{
    // Cuts the text at the first NUL: "ab", NUL, "cd" has size 5 but strlen gives 2, so two bytes
    // of text are written.
    core::string text = ManagedStringToUtf8(string);
    const size_t nul = std::strlen(text.c_str());
    if (nul < text.size())
        text.resize(nul);
    TransferStringBinaryWrite(text, transfer);
}

// Writes count consecutive values. Rows other than matrices go out as one block straight from
// managed memory; matrices pass through CopyRowValues one at a time, as they do when read.
void WriteValues(StreamWriteTransfer& transfer, const BuiltinTypeRow& row, const void* values, size_t count)
{
    if (row.storage != RowStorage::kMatrix)
    {
        if (count != 0)
            transfer.WriteBytes(values, count * static_cast<size_t>(row.size));
        return;
    }
    for (size_t i = 0; i < count; ++i)
    {
        float stored[16];
        // Managed matrices lie 64 bytes apart, so the one at index 2 starts at byte 128.
        CopyRowValues(row, stored, static_cast<const char*>(values) + i * 64, 1);
        transfer.WriteBytes(stored, sizeof(stored));
    }
}

template<int Row>
void WriteSingle(const TransferCommandBody& body, TransferCommandContext& context)
{
    const BuiltinTypeRow& row = GetBuiltinTypeRow(Row);
    StreamWriteTransfer& transfer = Writer(context);
    const void* field = GetFieldAddress(body, context);
    if constexpr (BuiltinRowStorage(Row) == RowStorage::kString)
    {
        WriteManagedString(transfer, *static_cast<const ScriptingStringPtr*>(field));
    }
    else
    {
        WriteValues(transfer, row, field, 1);
        // Has to follow the same test as ReadSingle, because padding written here must be skipped
        // there.
        if (RowAlignsAfterSingle(row))
            transfer.Align();
    }
}

template<int Row>
void WriteArray(const TransferCommandBody&, TransferCommandContext& context)
{
    const BuiltinTypeRow& row = GetBuiltinTypeRow(Row);
    StreamWriteTransfer& transfer = Writer(context);
    const ArraySlot& slot = *context.Slot;
    // Length counts only when there is an array, so null and empty arrays look the same in the
    // stream.
    const int32_t count = slot.Array != nullptr ? slot.Length : 0;
    transfer.WriteInt32(count);
    if constexpr (BuiltinRowStorage(Row) == RowStorage::kString)
    {
        for (int32_t i = 0; i < count; ++i)
            WriteManagedString(transfer, *static_cast<ScriptingStringPtr*>(
                ScriptingArrayElementAddress(slot.Array, static_cast<size_t>(i), sizeof(ScriptingStringPtr))));
    }
    else if (count > 0)
    {
        WriteValues(transfer, row, ScriptingArrayElementAddress(slot.Array, 0, static_cast<size_t>(row.size)),
            static_cast<size_t>(count));
    }
    // Runs for an empty array as well, since ReadArray aligns whatever the count is.
    transfer.Align();
}

template<int Row>
void WriteFixedBuffer(const TransferCommandBody& body, TransferCommandContext& context)
{
    const BuiltinTypeRow& row = GetBuiltinTypeRow(Row);
    StreamWriteTransfer& transfer = Writer(context);
    // The count is the full capacity of the field, derived from its class as in ReadFixedBuffer:
    // 32 bytes of data with 4-byte elements give 8. It is stored so that a reader whose buffer has
    // another size can still step over the whole run.
    const int32_t count = (zorbel::ClassInstanceSize(body.FieldClass) - kScriptingObjectHeaderSize) / row.size;
    transfer.WriteInt32(count);
    WriteValues(transfer, row, GetFieldAddress(body, context), static_cast<size_t>(count));
    transfer.Align();
}

// The WriteRecord overloads are chosen by value type and pair up with the ReadRecord overloads;
// changing the layout of one means changing the other.
void WriteRecord(StreamWriteTransfer& transfer, const AnimationCurve& curve)
{
    TransferAnimationCurveBinaryWrite(curve, transfer);
}

void WriteRecord(StreamWriteTransfer& transfer, const Gradient& gradient)
{
    TransferGradientBinaryWrite(gradient, transfer);
}

void WriteRecord(StreamWriteTransfer& transfer, const RectOffsetRecord& offsets)
{
    // Four integers, 16 bytes, in the order in which ReadRecord expects them.
    transfer.WriteInt32(offsets.left);
    transfer.WriteInt32(offsets.right);
    transfer.WriteInt32(offsets.top);
    transfer.WriteInt32(offsets.bottom);
}

void WriteRecord(StreamWriteTransfer& transfer, const GUIStyle& style)
{
    // TransferGUIStyleFields serves both reading and writing and works on a modifiable style, so
    // it is given a copy and the caller's record stays constant.
    GUIStyle copy = style;
    TransferGUIStyleFields(copy, transfer);
}

// A null field is written as the default value and stays null.
template<int Row>
void WriteRecordSingle(const TransferCommandBody& body, TransferCommandContext& context)
{
    NativeRecordValue<Row> value;
    CopyFromManagedRecord<Row>(ObjectFieldOf(body, context), value);
    WriteRecord(Writer(context), value);
}

template<int Row>
void WriteRecordArray(const TransferCommandBody&, TransferCommandContext& context)
{
    StreamWriteTransfer& transfer = Writer(context);
    std::vector<NativeRecordValue<Row>> values;
    // The records are converted before the count is written, and the count is taken from the
    // result, so it agrees with the number of records that follow.
    CopyRecordsFromArray<Row>(*context.Slot, values);
    transfer.WriteInt32(static_cast<int32_t>(values.size()));
    for (const NativeRecordValue<Row>& value : values)
        WriteRecord(transfer, value);
    transfer.Align();
}

// Makes the same split between records and plain values as ReadRow. A row that offered a function
// on one side only would give the two command lists different fields.
struct WriteRow
{
    template<int Row>
    RowFunctions operator()() const
    {
        if constexpr (BuiltinRowStorage(Row) == RowStorage::kNativeRecord)
            return {&WriteRecordSingle<Row>, &WriteRecordArray<Row>, nullptr};
        else
            return {&WriteSingle<Row>, &WriteArray<Row>, &WriteFixedBuffer<Row>};
    }
};

// The id is held in a local because TransferPPtr takes a variable that it can also fill when
// reading.
void WriteReferenceID(StreamWriteTransfer& transfer, ScriptingObjectRef wrapper)
{
    int32_t instanceID = GetInstanceIDFromScriptingWrapper(wrapper);
    TransferPPtr(transfer, instanceID, "data", nullptr);
}

void WriteReference(const TransferCommandBody& body, TransferCommandContext& context)
{
    WriteReferenceID(Writer(context), GetObjectFieldValue(context, body));
}

// Stores the count, the references and a final alignment, the layout ReadReferenceArray consumes.
void WriteReferenceArray(const TransferCommandBody&, TransferCommandContext& context)
{
    StreamWriteTransfer& transfer = Writer(context);
    const ArraySlot& slot = *context.Slot;
    const int32_t count = slot.Array != nullptr ? slot.Length : 0;
    transfer.WriteInt32(count);
    for (int32_t i = 0; i < count; ++i)
        WriteReferenceID(transfer, *static_cast<ScriptingObjectRef*>(
            ScriptingArrayElementAddress(slot.Array, static_cast<size_t>(i), sizeof(ScriptingObjectRef))));
    transfer.Align();
}

// Writing stores nothing back: a null array or list is written as count 0 and stays null.
void WriteArrayField(const TransferCommandBody& body, TransferCommandContext& context)
{
    ManagedArrayAccessor accessor(context, body);
    ArraySlot slot = accessor.Read();
    // A negative length from the accessor becomes an empty slot here, so the element functions
    // never have to write a negative count.
    if (slot.Length < 0)
        slot = ArraySlot{nullptr, 0};
    TransferCommandContext elementContext = context;
    // The slot lives on this stack frame and is set in a copy of the context, so the caller's own
    // Slot stays as it was. The element function must not keep the pointer after it returns.
    elementContext.Slot = &slot;
    body.ElementFunction(body, elementContext);
}

// Writes nothing itself: the embedded object's fields follow directly, with no count or marker, so
// reading depends on having the same child commands in the same order.
void WriteNested(const TransferCommandBody& body, TransferCommandContext& context)
{
    const TransferCommand* first = TakeNestedRange(context, body.NestedCommandCount);
    RunNestedCommands(first, body.NestedCommandCount, GetNestedCommandContext(body, context));
}

void WriteNestedArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    // Taken before the return for an empty array, so the child commands are claimed even when
    // there is no element to run them on.
    const TransferCommand* first = TakeNestedRange(context, body.NestedCommandCount);
    ArraySlot& slot = *context.Slot;
    const int32_t count = slot.Array != nullptr ? slot.Length : 0;
    Writer(context).WriteInt32(count);
    if (count == 0)
        return;
    // The same child commands are run once per element. No alignment follows the last element, and
    // ReadNestedArray expects none.
    NestedElementCursor cursor(slot, body.ElementClass, first, body.NestedCommandCount, context.Transfer);
    for (int32_t i = 0; i < count; ++i)
    {
        cursor.MoveTo(i);
        cursor.Run();
    }
}

// The counterpart of ReadCallback: it acts on commands flagged as before-serialize and passes over
// the after-deserialize ones in the same list.
void WriteCallback(const TransferCommandBody& body, TransferCommandContext& context)
{
    if (body.IsBeforeSerialize != 0 && (Writer(context).GetFlags() & kCloneReadFlag) == 0)
        InvokeSerializationCallback(body, context);
}
}

// The builder walks a class in the same way for this table as for the read table, so the two lists
// line up as long as both tables support the same types.
void InitStreamWriteKindTable(TransferKindTable& table)
{
    FillBuiltinRows(table, WriteRow());
    table.CallbackFunction = &WriteCallback;
    // Arrays have a routine of their own here because the one used for reading works through a
    // slot that can be resized, while writing only needs to look at the array.
    table.ArrayFunction = &WriteArrayField;
    table.NestedEntry = BuiltinTypeEntry{nullptr, &WriteNested, &WriteNestedArray, nullptr, 0, 0};
    table.ObjectReferenceEntry = BuiltinTypeEntry{GetSerializationClasses().engineObject, &WriteReference,
        &WriteReferenceArray, nullptr, 0, 1};
}
