// Reading script fields from plain binary, in command order.
#include <algorithm>
#include <vector>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Serialize/CoreTypes/AnimationCurveTransfer.h"
#include "Runtime/Serialize/CoreTypes/GradientTransfer.h"
#include "Runtime/Scripting/ManagedMonoBehaviourRef.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/Serialization/BuiltinTransferKindTables.h"
#include "Runtime/Scripting/Serialization/GUIStyleRecordTransfer.h"
#include "Runtime/Scripting/Serialization/ManagedValueCopy.h"
#include "Runtime/Scripting/Serialization/NativeRecordRows.h"
#include "Runtime/Scripting/Serialization/SerializationClasses.h"
#include "Runtime/Scripting/Serialization/TransferKindRegistry.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"

namespace
{
// Least number of stored bytes that ReadReferenceArray assumes for one reference: a count of 10 is
// accepted only if 120 bytes can still follow.
constexpr size_t kStoredReferenceSize = 12;

StreamReadTransfer& Reader(const TransferCommandContext& context)
{
    return GetTransfer<StreamReadTransfer>(context);
}

// Reads a stored count and checks that count elements of at least minimumBytes each can still be in the stream.
bool ReadCount(StreamReadTransfer& transfer, size_t minimumBytes, int32_t& count)
{
    count = 0;
    return transfer.ReadInt32(count) && CheckStoredCount(transfer, count, minimumBytes);
}

// Single values are decoded into temporary storage first and reach the managed field only after
// the read succeeds, so a truncated stream keeps the field's old value.
template<int Row>
void ReadSingle(const TransferCommandBody& body, TransferCommandContext& context)
{
    const BuiltinTypeRow& row = GetBuiltinTypeRow(Row);
    StreamReadTransfer& transfer = Reader(context);
    void* field = GetFieldAddress(body, context);
    if constexpr (BuiltinRowStorage(Row) == RowStorage::kString)
    {
        core::string text(kMemString);
        const bool ok = TransferStringBinaryRead(text, transfer);
        transfer.Align();
        if (ok)
            *static_cast<ScriptingStringPtr*>(field) = NewManagedStringLen(text.data(), text.size());
    }
    else
    {
        // Holds one stored value, so a row's size must not exceed 64 bytes; a matrix of 16 floats
        // fills it exactly.
        alignas(16) unsigned char stored[64];
        if (!transfer.ReadBytes(stored, static_cast<size_t>(row.size)))
            return;
        CopyRowValues(row, field, stored, 1);
        // WriteSingle asks the same RowAlignsAfterSingle question. If the two sides disagreed,
        // each later field would be read from the wrong position.
        if (RowAlignsAfterSingle(row))
            transfer.Align();
    }
}

// Expects a count, the elements, then alignment. The elements are decoded in full before the slot
// is resized, so a failed read returns with the managed array untouched.
template<int Row>
void ReadArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    const BuiltinTypeRow& row = GetBuiltinTypeRow(Row);
    StreamReadTransfer& transfer = Reader(context);
    ArraySlot& slot = *context.Slot;
    int32_t count = 0;
    if constexpr (BuiltinRowStorage(Row) == RowStorage::kString)
    {
        // Four bytes is the least one string is taken to occupy, so a count of 100 needs 400 bytes
        // left before the vector is allocated.
        if (!ReadCount(transfer, sizeof(int32_t), count))
            return;
        std::vector<core::string> texts(static_cast<size_t>(count));
        for (core::string& text : texts)
        {
            if (!TransferStringBinaryRead(text, transfer))
                return;
            transfer.Align();
        }
        transfer.Align();
        ResizeArraySlot(slot, body.ElementClass, count);
        // The array is tested again on each pass, so a slot that has no array after the resize
        // gets no stores.
        for (int32_t i = 0; i < count && slot.Array != nullptr; ++i)
            SetScriptingArrayElementRef(slot.Array, static_cast<size_t>(i),
                reinterpret_cast<ScriptingObjectRef>(NewManagedStringLen(texts[i].data(), texts[i].size())));
    }
    else
    {
        const size_t size = static_cast<size_t>(row.size);
        if (!ReadCount(transfer, size, count))
            return;
        dynamic_array<unsigned char> stored(static_cast<size_t>(count) * size, kMemTempAlloc);
        // A count of 0 skips the read but still aligns and resizes, so the field ends up with
        // length 0 instead of its old elements.
        if (!stored.empty() && !transfer.ReadBytes(stored.data(), stored.size()))
            return;
        transfer.Align();
        ResizeArraySlot(slot, body.ElementClass, count);
        if (slot.Array != nullptr)
            CopyRowValues(row, ScriptingArrayElementAddress(slot.Array, 0, size), stored.data(), static_cast<size_t>(count));
    }
}

// Copies as many stored elements as the field has room for. The size of the field comes from its
// class and is never changed by the stream, unlike an array's.
template<int Row>
void ReadFixedBuffer(const TransferCommandBody& body, TransferCommandContext& context)
{
    const BuiltinTypeRow& row = GetBuiltinTypeRow(Row);
    StreamReadTransfer& transfer = Reader(context);
    const size_t size = static_cast<size_t>(row.size);
    int32_t count = 0;
    if (!ReadCount(transfer, size, count))
        return;
    // The whole stored run is consumed even if the field is smaller, which leaves the stream at
    // the next field whatever the capacity is.
    dynamic_array<unsigned char> stored(static_cast<size_t>(count) * size, kMemTempAlloc);
    if (!stored.empty() && !transfer.ReadBytes(stored.data(), stored.size()))
        return;
    transfer.Align();
    // Capacity is the instance size without the object header, divided by the element size. With
    // 32 bytes of data and 4-byte elements it is 8: a stored count of 10 drops the last two, and a
    // stored count of 5 leaves the last three elements as they were.
    const size_t capacity = static_cast<size_t>(zorbel::ClassInstanceSize(body.FieldClass) - kScriptingObjectHeaderSize) / size;
    const size_t taken = std::min(capacity, static_cast<size_t>(count));
    CopyRowValues(row, GetFieldAddress(body, context), stored.data(), taken);
}

// The ReadRecord overloads let the record templates pick a decoder by the type of the value. After
// a false result the value may be partly filled, so callers must drop it.
bool ReadRecord(StreamReadTransfer& transfer, AnimationCurve& curve)
{
    return TransferAnimationCurveBinaryRead(curve, transfer);
}

bool ReadRecord(StreamReadTransfer& transfer, Gradient& gradient)
{
    return TransferGradientBinaryRead(gradient, transfer);
}

// The order left, right, top, bottom is the stored layout and has to match the WriteRecord
// overload; the chain stops at the first failed read.
bool ReadRecord(StreamReadTransfer& transfer, RectOffsetRecord& offsets)
{
    return transfer.ReadInt32(offsets.left) && transfer.ReadInt32(offsets.right) && transfer.ReadInt32(offsets.top)
        && transfer.ReadInt32(offsets.bottom);
}

bool ReadRecord(StreamReadTransfer& transfer, GUIStyle& style)
{
    // The field transfer hands back no result here, so success is taken from the error state of
    // the stream.
    TransferGUIStyleFields(style, transfer);
    return !transfer.HadError();
}

// A damaged record leaves the field as it was.
template<int Row>
void ReadRecordSingle(const TransferCommandBody& body, TransferCommandContext& context)
{
    NativeRecordValue<Row> value;
    if (!ReadRecord(Reader(context), value))
        return;
    ScriptingObjectRef& field = ObjectFieldOf(body, context);
    // The reference that comes back is stored in the field, so the field holds whichever object
    // received the values.
    field = StoreIntoManagedRecord<Row>(field, body.ElementClass, value);
}

// Records follow one another without alignment in between; one Align comes after the last. They
// are all decoded into native values before the managed array is touched, so a damaged record
// leaves the slot as it was.
template<int Row>
void ReadRecordArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    StreamReadTransfer& transfer = Reader(context);
    int32_t count = 0;
    if (!ReadCount(transfer, NativeRecordOf<Row>::kMinStoredBytes, count))
        return;
    std::vector<NativeRecordValue<Row>> values(static_cast<size_t>(count));
    for (NativeRecordValue<Row>& value : values)
    {
        if (!ReadRecord(transfer, value))
            return;
    }
    transfer.Align();
    ArraySlot& slot = *context.Slot;
    ResizeArraySlot(slot, body.ElementClass, count);
    StoreRecordsIntoArray<Row>(slot, body.ElementClass, values);
}

// Passed to FillBuiltinRows to supply the functions for single, array and fixed buffer fields of a
// row. The compile-time branch keeps the plain-value templates from being instantiated for native
// records, and the missing fixed buffer function makes the command builder drop such a field.
struct ReadRow
{
    template<int Row>
    RowFunctions operator()() const
    {
        if constexpr (BuiltinRowStorage(Row) == RowStorage::kNativeRecord)
            return {&ReadRecordSingle<Row>, &ReadRecordArray<Row>, nullptr};
        else
            return {&ReadSingle<Row>, &ReadArray<Row>, &ReadFixedBuffer<Row>};
    }
};

void ReadReference(const TransferCommandBody& body, TransferCommandContext& context)
{
    StreamReadTransfer& transfer = Reader(context);
    int32_t instanceID = 0;
    // The error is asked from the stream before the id is resolved, so a broken reference leaves
    // the field unchanged.
    TransferPPtr(transfer, instanceID, body.FieldName, nullptr);
    if (transfer.HadError())
        return;
    *static_cast<ScriptingObjectRef*>(GetFieldAddress(body, context)) = ResolveFieldReference(instanceID, body, transfer.GetFlags());
}

// Reads the ids first and resolves them afterwards, so no object is looked up and no element
// replaced unless the whole array was read.
void ReadReferenceArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    StreamReadTransfer& transfer = Reader(context);
    int32_t count = 0;
    if (!ReadCount(transfer, kStoredReferenceSize, count))
        return;
    dynamic_array<int32_t> ids(static_cast<size_t>(count), kMemTempAlloc);
    // The loop does not stop at an error; its length is already bounded by the count check, and
    // the error is tested once after it.
    for (int32_t& id : ids)
        TransferPPtr(transfer, id, "data", nullptr);
    transfer.Align();
    if (transfer.HadError())
        return;
    ArraySlot& slot = *context.Slot;
    ResizeArraySlot(slot, body.ElementClass, count);
    for (int32_t i = 0; i < count && slot.Array != nullptr; ++i)
        SetScriptingArrayElementRef(slot.Array, static_cast<size_t>(i), ResolveFieldReference(ids[i], body, transfer.GetFlags()));
}

void ReadNested(const TransferCommandBody& body, TransferCommandContext& context)
{
    const TransferCommand* first = TakeNestedRange(context, body.NestedCommandCount);
    RunNestedCommands(first, body.NestedCommandCount, GetNestedCommandContext(body, context));
}

void ReadNestedArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    // The nested range is taken ahead of the early returns, so the child commands are claimed even
    // if the count is bad or there is no array.
    const TransferCommand* first = TakeNestedRange(context, body.NestedCommandCount);
    StreamReadTransfer& transfer = Reader(context);
    int32_t count = 0;
    // Every stored element takes at least a byte, which bounds the array a damaged count can ask for.
    if (!ReadCount(transfer, 1, count))
        return;
    ArraySlot& slot = *context.Slot;
    ResizeArraySlot(slot, body.ElementClass, count);
    if (slot.Array == nullptr)
        return;
    // One range of child commands serves the whole array: with 4 commands and 3 elements it is run
    // three times, the cursor being moved in between.
    NestedElementCursor cursor(slot, body.ElementClass, first, body.NestedCommandCount, context.Transfer);
    // An error ends the loop before the next element; elements already read keep their new values.
    for (int32_t i = 0; i < count && !transfer.HadError(); ++i)
    {
        cursor.MoveTo(i);
        cursor.Run();
    }
}

// A list carries commands for both callbacks, told apart by flags. Reading acts on the
// after-deserialize one and skips it when the transfer has kCloneReadFlag.
void ReadCallback(const TransferCommandBody& body, TransferCommandContext& context)
{
    if (body.IsAfterDeserialize != 0 && (Reader(context).GetFlags() & kCloneReadFlag) == 0)
        InvokeSerializationCallback(body, context);
}
}

// Fills the table from which the command builder takes its function pointers. The array functions
// rely on context.Slot, so they have to be reached through ArrayFunction and not called directly
// for a field.
void InitStreamReadKindTable(TransferKindTable& table)
{
    FillBuiltinRows(table, ReadRow());
    table.CallbackFunction = &ReadCallback;
    table.ArrayFunction = &ReadArrayFieldThroughSlot;
    table.NestedEntry = BuiltinTypeEntry{nullptr, &ReadNested, &ReadNestedArray, nullptr, 0, 0};
    table.ObjectReferenceEntry = BuiltinTypeEntry{GetSerializationClasses().engineObject, &ReadReference,
        &ReadReferenceArray, nullptr, 0, 1};
}
