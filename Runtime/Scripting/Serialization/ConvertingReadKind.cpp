// Reading script fields by the stored type tree: every field is looked up by name, converted when stored with
// another type, and kept when absent.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Serialize/CoreTypes/ConvertingArrayRead.h"
#include "Runtime/Serialize/CoreTypes/CoreStringTransfer.h"
#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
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
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/StoredObjectReference.h"

namespace
{
using Conversion = ConvertingReadTransfer::ConversionFunction;

ConvertingReadTransfer& Reader(const TransferCommandContext& context)
{
    return GetTransfer<ConvertingReadTransfer>(context);
}

// Opens the command's field by its name, or by one of its former names when the data has no field of that name.
int BeginScriptField(ConvertingReadTransfer& transfer, const TransferCommandBody& body, const char* typeName,
    Conversion& conversion, int acceptAnyType)
{
    // Callers read the result by sign: 0 means absent, above 0 stored with the wanted type, below
    // 0 stored with another type, with conversion set if one exists. After any result but 0 the
    // node is open and the caller must call EndField.
    if (body.HasFormerNames == 0)
        return transfer.BeginField(body.FieldName, typeName, conversion, acceptAnyType);
    return transfer.BeginFieldFormerlyNamed(body.FieldName, ScriptFieldFormerNames(body), typeName, conversion, acceptAnyType);
}

// A field stored with a type that has no conversion keeps its value; say so, since the data is lost.
void ReportUnconvertible(ConvertingReadTransfer& transfer, const char* name, const char* wantedType)
{
    // Takes the stored type from the current node, so it has to be called before EndField closes
    // that node.
    const core::string message = FormatString("The field '%s' is stored as '%s', which cannot be read as '%s'; it keeps its value.",
        name, transfer.CurrentNode().Type(), wantedType);
    WarningString(message.c_str());
}

// The children of an open composite node, each read under its own name into the value's memory in order.
void ReadFormChildren(ConvertingReadTransfer& transfer, const ValueForm& form, char* destination);

// One node of a form under a name: numeric leaves convert, composites accept any stored type. True when present.
// A script field's own node is opened through its command (body), which may give former names.
bool ReadForm(ConvertingReadTransfer& transfer, const char* name, const ValueForm& form, char* destination,
    const TransferCommandBody* body = nullptr)
{
    // Stays null unless BeginField finds a conversion, which is how the leaf branch tells a
    // convertible type from one it can only report.
    Conversion conversion = nullptr;
    if (form.childCount == 0)
    {
        const int found = body != nullptr ? BeginScriptField(transfer, *body, form.typeName, conversion, 0)
                                          : transfer.BeginField(name, form.typeName, conversion, 0);
        if (found > 0)
            transfer_detail::ReadFieldInPlace(transfer, destination, static_cast<size_t>(form.size));
        else if (found < 0 && conversion != nullptr)
            conversion(destination, transfer);
        else if (found < 0)
            ReportUnconvertible(transfer, name, form.typeName);
        // An unconvertible field was opened too, so it is closed like the others. It also counts
        // as present, although destination was not written.
        if (found != 0)
            transfer.EndField();
        return found != 0;
    }
    const int found = body != nullptr ? BeginScriptField(transfer, *body, form.typeName, conversion, 1)
                                      : transfer.BeginField(name, form.typeName, conversion, 1);
    if (found == 0)
        return false;
    // Each child is looked up by name, so a partly matching node fills what it can: a Vector2f
    // stored where a Vector3f is wanted gives x and y, and z keeps what destination already held.
    ReadFormChildren(transfer, form, destination);
    transfer.EndField();
    return true;
}

void ReadFormChildren(ConvertingReadTransfer& transfer, const ValueForm& form, char* destination)
{
    // The offset moves on by the child's memory size even when the child is absent, so later
    // children still land in their place. In the bounds form m_Extent is written at byte 12
    // whether or not m_Center was stored.
    int32_t offset = 0;
    for (int32_t i = 0; i < form.childCount; ++i)
    {
        ReadForm(transfer, form.children[i].name, *form.children[i].form, destination + offset);
        offset += ValueFormSize(*form.children[i].form);
    }
}

// An element whose "data" node is open.
void ReadOpenElement(ConvertingReadTransfer& transfer, const ValueForm& form, char* destination)
{
    // The caller has already opened the node, so a leaf is read directly here, while a composite
    // looks up its children inside it.
    if (form.childCount == 0)
        transfer_detail::ReadFieldInPlace(transfer, destination, static_cast<size_t>(form.size));
    else
        ReadFormChildren(transfer, form, destination);
}

// Row is a template argument, so the storage test is settled at compile time and each row gets its
// own function without a branch. Strings are built as new managed objects; other values pass
// through a local buffer.
template<int Row>
void ReadSingle(const TransferCommandBody& body, TransferCommandContext& context)
{
    const BuiltinTypeRow& row = GetBuiltinTypeRow(Row);
    ConvertingReadTransfer& transfer = Reader(context);
    char* field = static_cast<char*>(GetFieldAddress(body, context));
    if constexpr (BuiltinRowStorage(Row) == RowStorage::kString)
    {
        Conversion conversion = nullptr;
        const int found = BeginScriptField(transfer, body, "string", conversion, 0);
        // An absent field returns before a managed string is created, so the current one stays.
        if (found == 0)
            return;
        core::string text(kMemString);
        if (found > 0)
            TransferStringConvertingRead(text, transfer);
        else
            ReportUnconvertible(transfer, body.FieldName, "string");
        transfer.EndField();
        *reinterpret_cast<ScriptingStringPtr*>(field) = NewManagedStringLen(text.data(), text.size());
    }
    else
    {
        // Read in stored order; the matrix is turned back into its memory order afterwards.
        alignas(16) unsigned char stored[64];
        // Seeds the buffer with the field's present value in stored order, so children missing
        // from the data come back unchanged. If only e01 of a matrix is stored, the other fifteen
        // floats survive. The matrix, at 64 bytes, is the largest row that comes here and sets the
        // buffer's size.
        CopyRowValues(row, stored, field, 1);
        if (ReadForm(transfer, body.FieldName, *row.form, reinterpret_cast<char*>(stored), &body))
            CopyRowValues(row, field, stored, 1);
    }
}

// Reads a stored "vector" into values (stored order); false when the field is absent.
template<int Row>
bool ReadStoredVector(ConvertingReadTransfer& transfer, const TransferCommandBody& body, std::vector<unsigned char>& values,
    std::vector<core::string>& texts, int32_t& count)
{
    const BuiltinTypeRow& row = GetBuiltinTypeRow(Row);
    Conversion conversion = nullptr;
    // Any stored type is accepted for the outer node. Once it is open, both outcomes of the
    // element read go on to the EndField below.
    if (BeginScriptField(transfer, body, "vector", conversion, 1) == 0)
        return false;
    bool read = false;
    if constexpr (BuiltinRowStorage(Row) == RowStorage::kString)
    {
        read = TransferStringVectorConvertingRead(texts, transfer);
        count = static_cast<int32_t>(texts.size());
    }
    else
    {
        const size_t size = static_cast<size_t>(row.size);
        const bool leaf = row.form->childCount == 0;
        // The elements sit back to back at row.size bytes each, so element 2 of a Vector3 array
        // starts at byte 24. Leaves pass their byte size and composites pass 0, as a composite
        // element is read child by child.
        read = transfer_detail::ConvertingReadArray(
            transfer, 0, row.form->typeName, leaf ? size : 0,
            [&values, size](size_t n) {
                // Zero-filled, so a child missing from a stored element becomes 0; the elements of
                // the managed array's old contents are not consulted.
                values.assign(n * size, 0);
                return true;
            },
            [&values, size](int32_t i) -> void* { return values.data() + static_cast<size_t>(i) * size; },
            [&values, &transfer, &row, size](int32_t i) {
                ReadOpenElement(transfer, *row.form, reinterpret_cast<char*>(values.data() + static_cast<size_t>(i) * size));
            });
        // Counted from the buffer itself, so the callers never copy more than it holds: 36 bytes
        // of Vector3 give 3.
        count = static_cast<int32_t>(values.size() / size);
    }
    transfer.EndField();
    return read;
}

// Reads everything into native memory first and touches the managed array only once that has
// succeeded, so an absent or unreadable field leaves the slot as it was.
template<int Row>
void ReadArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    const BuiltinTypeRow& row = GetBuiltinTypeRow(Row);
    ConvertingReadTransfer& transfer = Reader(context);
    std::vector<unsigned char> values;
    std::vector<core::string> texts;
    int32_t count = 0;
    if (!ReadStoredVector<Row>(transfer, body, values, texts, count))
        return;
    ArraySlot& slot = *context.Slot;
    ResizeArraySlot(slot, body.ElementClass, count);
    // An empty stored array has already resized the slot to 0 by now, so it does replace the old
    // contents; only the copying is skipped. It is skipped too when the slot has no array after
    // the resize.
    if (slot.Array == nullptr || count == 0)
        return;
    if constexpr (BuiltinRowStorage(Row) == RowStorage::kString)
    {
        // String elements are references to objects made one at a time, so they are set one by
        // one, not copied as a block.
        for (int32_t i = 0; i < count; ++i)
            SetScriptingArrayElementRef(slot.Array, static_cast<size_t>(i),
                reinterpret_cast<ScriptingObjectRef>(NewManagedStringLen(texts[i].data(), texts[i].size())));
    }
    else
    {
        // One call converts the whole block from stored to memory order, starting at element 0.
        CopyRowValues(row, ScriptingArrayElementAddress(slot.Array, 0, static_cast<size_t>(row.size)), values.data(),
            static_cast<size_t>(count));
    }
}

// Instantiated for strings and composites as well, but FillBuiltinRows puts it in the table only
// for rows marked fixedBuffer, which are all plain numbers, chars and booleans.
template<int Row>
void ReadFixedBuffer(const TransferCommandBody& body, TransferCommandContext& context)
{
    const BuiltinTypeRow& row = GetBuiltinTypeRow(Row);
    std::vector<unsigned char> values;
    std::vector<core::string> texts;
    int32_t count = 0;
    if (!ReadStoredVector<Row>(Reader(context), body, values, texts, count))
        return;
    // The buffer's length is fixed by its class, whose instance size includes an object header
    // that a value inside a field does not have. With 32 bytes left after the header, an int
    // buffer holds 8: of 10 stored values the last two are dropped, and with 5 stored the last
    // three elements keep their values.
    const size_t capacity = static_cast<size_t>(zorbel::ClassInstanceSize(body.FieldClass) - kScriptingObjectHeaderSize)
        / static_cast<size_t>(row.size);
    CopyRowValues(row, GetFieldAddress(body, context), values.data(), std::min(capacity, static_cast<size_t>(count)));
}

// The class-wrapped records: the stored children of an open node over a default record, so a child missing
// from the data takes its default rather than the value the object held.
void ReadOpenRecord(ConvertingReadTransfer& transfer, AnimationCurve& curve)
{
    TransferAnimationCurveConvertingRead(curve, transfer);
}

void ReadOpenRecord(ConvertingReadTransfer& transfer, Gradient& gradient)
{
    TransferGradientConvertingRead(gradient, transfer);
}

void ReadOpenRecord(ConvertingReadTransfer& transfer, RectOffsetRecord& offsets)
{
    // Writes through the record as four ints in the form's order, left, right, top, bottom, at
    // bytes 0, 4, 8 and 12. The record's layout and the form have to change together.
    ReadFormChildren(transfer, *GetBuiltinTypeRow(kRowRectOffset).form, reinterpret_cast<char*>(&offsets));
}

void ReadOpenRecord(ConvertingReadTransfer& transfer, GUIStyle& style)
{
    TransferGUIStyleFields(style, transfer);
}

template<int Row>
void ReadRecordSingle(const TransferCommandBody& body, TransferCommandContext& context)
{
    ConvertingReadTransfer& transfer = Reader(context);
    Conversion conversion = nullptr;
    if (BeginScriptField(transfer, body, GetBuiltinTypeRow(Row).form->typeName, conversion, 1) == 0)
        return;
    NativeRecordValue<Row> value;
    ReadOpenRecord(transfer, value);
    transfer.EndField();
    // Reached only when the field is present, so an absent one keeps its object. The store helper
    // gets the current reference and the class, and the reference it returns goes back into the
    // field.
    ScriptingObjectRef& field = ObjectFieldOf(body, context);
    field = StoreIntoManagedRecord<Row>(field, body.ElementClass, value);
}

template<int Row>
void ReadRecordArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    ConvertingReadTransfer& transfer = Reader(context);
    Conversion vectorConversion = nullptr;
    if (BeginScriptField(transfer, body, "vector", vectorConversion, 1) == 0)
        return;
    int32_t count = 0;
    // A node without an array inside gives no elements; the outer node is closed and the managed
    // array stays untouched.
    if (!transfer.BeginArray("Array", "Array", count))
    {
        transfer.EndField();
        return;
    }
    std::vector<NativeRecordValue<Row>> values;
    // Checked before the resize, so a damaged count does not size the vector. Failure is only
    // remembered here, because the array and field nodes must still be closed.
    const bool fits = CheckStoredCount(transfer, count, 1);
    if (fits)
    {
        values.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
        {
            Conversion conversion = nullptr;
            transfer.SetArrayElementIndex(i);
            // An element without a data node keeps its default record and still takes its place,
            // so later elements do not shift.
            if (transfer.BeginField("data", GetBuiltinTypeRow(Row).form->typeName, conversion, 1) == 0)
                continue;
            ReadOpenRecord(transfer, values[static_cast<size_t>(i)]);
            transfer.EndField();
        }
    }
    transfer.EndArray();
    transfer.EndField();
    if (!fits)
        return;
    // The managed array is changed only after the stored records have been read and their nodes
    // closed.
    ArraySlot& slot = *context.Slot;
    ResizeArraySlot(slot, body.ElementClass, count);
    StoreRecordsIntoArray<Row>(slot, body.ElementClass, values);
}

// FillBuiltinRows calls this once for each row index. Records over native objects get the record
// readers and no fixed-buffer function, since their fields hold references and not values in
// place.
struct ConvertRow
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
    ConvertingReadTransfer& transfer = Reader(context);
    Conversion conversion = nullptr;
    // The reference node is opened under any stored type, and an absent field keeps the reference
    // it has.
    if (BeginScriptField(transfer, body, "PPtr<$>", conversion, 1) == 0)
        return;
    int32_t instanceID = 0;
    ReadOpenObjectReference(transfer, instanceID);
    transfer.EndField();
    *static_cast<ScriptingObjectRef*>(GetFieldAddress(body, context)) = ResolveFieldReference(instanceID, body, transfer.GetOptions());
}

void ReadReferenceArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    ConvertingReadTransfer& transfer = Reader(context);
    Conversion vectorConversion = nullptr;
    if (BeginScriptField(transfer, body, "vector", vectorConversion, 1) == 0)
        return;
    int32_t count = 0;
    if (!transfer.BeginArray("Array", "Array", count))
    {
        transfer.EndField();
        return;
    }
    std::vector<int32_t> ids;
    // The list is sized only when the count passes, and the size comparison after the nodes are
    // closed relies on that: a rejected count of 1000 leaves 0 ids, which differs, so the managed
    // array is kept. A stored count of 0 matches and empties the array.
    if (CheckStoredCount(transfer, count, 1))
    {
        ids.assign(static_cast<size_t>(count), 0);
        for (int32_t i = 0; i < count; ++i)
        {
            Conversion conversion = nullptr;
            transfer.SetArrayElementIndex(i);
            // A missing element keeps id 0 at its own index.
            if (transfer.BeginField("data", "PPtr<$>", conversion, 1) == 0)
                continue;
            ReadOpenObjectReference(transfer, ids[static_cast<size_t>(i)]);
            transfer.EndField();
        }
    }
    transfer.EndArray();
    transfer.EndField();
    if (ids.size() != static_cast<size_t>(count))
        return;
    ArraySlot& slot = *context.Slot;
    ResizeArraySlot(slot, body.ElementClass, count);
    // The array is tested as part of the loop condition, so nothing is resolved or set when the
    // slot has none after the resize.
    for (int32_t i = 0; i < count && slot.Array != nullptr; ++i)
        SetScriptingArrayElementRef(slot.Array, static_cast<size_t>(i), ResolveFieldReference(ids[static_cast<size_t>(i)], body, transfer.GetOptions()));
}

void ReadNested(const TransferCommandBody& body, TransferCommandContext& context)
{
    TransferCommandContext nested = GetNestedCommandContext(body, context);
    // Taken before the field is looked up, so this command's nested range is claimed from the
    // context even when the field turns out to be absent.
    const TransferCommand* first = TakeNestedRange(context, body.NestedCommandCount);
    ConvertingReadTransfer& transfer = Reader(context);
    Conversion conversion = nullptr;
    const int found = BeginScriptField(transfer, body, body.TypeName, conversion, 1);
    if (found == 0)
        return;
    // With the wanted type the nested commands read the members one by one. With another type a
    // conversion, if there is one, fills the whole value instead, and it needs the value's own
    // address: Data itself in object mode, otherwise Data plus BaseOffset. Without a conversion
    // the members are left alone.
    if (found > 0)
        RunNestedCommands(first, body.NestedCommandCount, nested);
    else if (conversion != nullptr && nested.Data != nullptr)
        conversion(nested.ObjectMode != 0 ? nested.Data : static_cast<char*>(nested.Data) + nested.BaseOffset, transfer);
    transfer.EndField();
}

void ReadNestedArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    // As in the single case, the range is claimed before any early return.
    const TransferCommand* first = TakeNestedRange(context, body.NestedCommandCount);
    ConvertingReadTransfer& transfer = Reader(context);
    Conversion conversion = nullptr;
    // The outer node is opened with the element type's name, unlike the other array readers, which
    // ask for "vector".
    if (BeginScriptField(transfer, body, body.ElementTypeName, conversion, 1) == 0)
        return;
    int32_t count = 0;
    if (transfer.BeginArray("Array", "Array", count))
    {
        ArraySlot& slot = *context.Slot;
        // Every stored element takes at least a byte, which bounds the array a damaged count can ask for.
        if (CheckStoredCount(transfer, count, 1))
        {
            // Resized while the array node is still open, because the elements are read straight
            // into the managed array and not gathered in a native list first.
            ResizeArraySlot(slot, body.ElementClass, count);
            const char* elementName = body.ElementClass != nullptr ? zorbel::ClassName(body.ElementClass) : "Generic Mono";
            if (slot.Array != nullptr)
            {
                NestedElementCursor cursor(slot, body.ElementClass, first, body.NestedCommandCount, context.Transfer);
                for (int32_t i = 0; i < count; ++i)
                {
                    transfer.SetArrayElementIndex(i);
                    // A missing element is skipped before the cursor moves, so it stays as the
                    // resize left it. MoveTo takes the index itself, so gaps do not shift later
                    // elements.
                    if (transfer.BeginField("data", elementName, conversion, 1) == 0)
                        continue;
                    cursor.MoveTo(i);
                    cursor.Run();
                    transfer.EndField();
                }
            }
        }
        // Pairs with a successful BeginArray only, whereas the EndField after it runs on both
        // paths.
        transfer.EndArray();
    }
    transfer.EndField();
}

void ReadCallback(const TransferCommandBody& body, TransferCommandContext& context)
{
    // A read only ever calls the after-deserialize callback; a before-serialize command does
    // nothing here. Clone reads skip the callback as well.
    if (body.IsAfterDeserialize != 0 && (Reader(context).GetOptions() & kCloneReadFlag) == 0)
        InvokeSerializationCallback(body, context);
}
}

void InitConvertingReadKindTable(TransferKindTable& table)
{
    // Has to come first, since it clears the table before adding the rows.
    FillBuiltinRows(table, ConvertRow());
    table.CallbackFunction = &ReadCallback;
    table.ArrayFunction = &ReadArrayFieldThroughSlot;
    // Nested types have no fixed class, so the entry's class is null, and neither this entry nor
    // the reference entry offers a fixed-buffer reader. The last value marks whether the entry
    // holds object references: 0 here, 1 for the reference entry.
    table.NestedEntry = BuiltinTypeEntry{nullptr, &ReadNested, &ReadNestedArray, nullptr, 0, 0};
    table.ObjectReferenceEntry = BuiltinTypeEntry{GetSerializationClasses().engineObject, &ReadReference,
        &ReadReferenceArray, nullptr, 0, 1};
}

void TransferManagedObject(ConvertingReadTransfer& transfer, ScriptingObjectRef instance, ScriptingClassPtr klass,
    MonoScriptCache* scriptCache)
{
    // Remembered so that an error from earlier data is not blamed on this object.
    const bool damagedBefore = transfer.GetReader().HadError();
    TransferManagedObjectWithKind(&transfer, {kTransferKindConvertingRead, 0}, instance, klass, scriptCache);
    // If the reader failed during this object, some fields may hold half-read values, so they go
    // back to their defaults. When the error was already set on entry, the fields stay as the
    // transfer left them.
    if (!damagedBefore && transfer.GetReader().HadError())
        RestoreDefaultFields(instance, klass);
}
