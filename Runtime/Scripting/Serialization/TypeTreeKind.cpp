// Describing script fields as type-tree nodes, in command order. No value is read.
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Serialize/CoreTypes/AnimationCurveTransfer.h"
#include "Runtime/Serialize/CoreTypes/GradientTransfer.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/Serialization/BuiltinTransferKindTables.h"
#include "Runtime/Scripting/Serialization/GUIStyleRecordTransfer.h"
#include "Runtime/Scripting/Serialization/NativeRecordRows.h"
#include "Runtime/Scripting/Serialization/SerializationClasses.h"
#include "Runtime/Scripting/Serialization/TransferKindRegistry.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace
{
TypeTreeBuilderTransfer& Builder(const TransferCommandContext& context)
{
    return GetTransfer<TypeTreeBuilderTransfer>(context);
}

// Without data there is no field address to record.
const void* FieldAddressOrNull(const TransferCommandBody& body, const TransferCommandContext& context)
{
    return context.Data != nullptr ? GetFieldAddress(body, context) : nullptr;
}

// Where a child of a value lies: in place for plain values; a matrix keeps its sixteen floats transposed.
// Without an address of the whole (no data, or a record behind a reference) the children have none either.
enum class ChildPlacement : uint8_t { kNone, kInPlace, kTransposedMatrix };

const void* ChildAddress(const ValueForm& form, ChildPlacement placement, const void* address, int32_t child)
{
    if (address == nullptr || placement == ChildPlacement::kNone)
        return nullptr;
    const char* base = static_cast<const char*>(address);
    if (placement == ChildPlacement::kTransposedMatrix)
        return base + ((child % 4) * 4 + child / 4) * static_cast<int32_t>(sizeof(float));
    int32_t offset = 0;
    for (int32_t i = 0; i < child; ++i)
        offset += ValueFormSize(*form.children[i].form);
    return base + offset;
}

void AddForm(TypeTreeBuilderTransfer& builder, const char* name, const ValueForm& form, const void* address,
    uint32_t metaFlags, ChildPlacement placement = ChildPlacement::kNone)
{
    if (form.childCount == 0)
    {
        builder.TransferValue(name, form.typeName, address, form.size, metaFlags);
        if (form.alignAfter)
            builder.Align();
        return;
    }
    builder.BeginField(name, form.typeName, address, metaFlags | (form.flow ? static_cast<uint32_t>(kTransferFlowFlag) : 0u));
    if (form.version != 0)
        builder.SetVersion(form.version);
    // Nested values (the centre of a bounds) lie in place inside their parent.
    const ChildPlacement nested = placement == ChildPlacement::kInPlace ? placement : ChildPlacement::kNone;
    for (int32_t i = 0; i < form.childCount; ++i)
    {
        AddForm(builder, form.children[i].name, *form.children[i].form, ChildAddress(form, placement, address, i),
            form.children[i].metaFlags, nested);
        if (i == form.alignAfterChild)
            builder.Align();
    }
    builder.EndField();
}

template<int Row>
void AddElementNode(TypeTreeBuilderTransfer& builder)
{
    const ValueForm& form = *GetBuiltinTypeRow(Row).form;
    if constexpr (BuiltinRowStorage(Row) == RowStorage::kString)
        builder.TransferStringField("data", nullptr, 0);
    else if (form.childCount == 0)
        builder.TransferValue("data", form.typeName, nullptr, form.size, 0);   // elements lie back to back
    else
        AddForm(builder, "data", form, nullptr, 0);
}

template<int Row>
void DescribeSingle(const TransferCommandBody& body, TransferCommandContext& context)
{
    TypeTreeBuilderTransfer& builder = Builder(context);
    const void* address = FieldAddressOrNull(body, context);
    if constexpr (BuiltinRowStorage(Row) == RowStorage::kString)
        builder.TransferStringField(body.FieldName, address, body.MetaFlags);
    else if constexpr (BuiltinRowStorage(Row) == RowStorage::kMatrix)
        AddForm(builder, body.FieldName, *GetBuiltinTypeRow(Row).form, address, body.MetaFlags, ChildPlacement::kTransposedMatrix);
    else
        AddForm(builder, body.FieldName, *GetBuiltinTypeRow(Row).form, address, body.MetaFlags, ChildPlacement::kInPlace);
}

// Arrays and fixed buffers share one form: "vector", its "Array", the element as "data".
template<int Row>
void DescribeArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    TypeTreeBuilderTransfer& builder = Builder(context);
    builder.TransferContainer(body.FieldName, "vector", FieldAddressOrNull(body, context), body.MetaFlags,
        [&builder]() { AddElementNode<Row>(builder); });
    if (GetBuiltinTypeRow(Row).size < 4)
        builder.Align();
}

// The class-wrapped records take the form of their native record, described on a default value.
void DescribeRecord(TypeTreeBuilderTransfer& builder, const char* name, const AnimationCurve*, const void* address, uint32_t metaFlags)
{
    builder.BeginField(name, "AnimationCurve", address, metaFlags);
    TransferAnimationCurveTypeTree(AnimationCurve(), builder);
    builder.EndField();
}

void DescribeRecord(TypeTreeBuilderTransfer& builder, const char* name, const Gradient*, const void* address, uint32_t metaFlags)
{
    Gradient defaults;
    builder.BeginField(name, "Gradient", address, metaFlags);
    GradientTransfer::BuildTypeTree(defaults, builder);
    builder.EndField();
}

void DescribeRecord(TypeTreeBuilderTransfer& builder, const char* name, const RectOffsetRecord*, const void* address, uint32_t metaFlags)
{
    AddForm(builder, name, *GetBuiltinTypeRow(kRowRectOffset).form, address, metaFlags);
}

void DescribeRecord(TypeTreeBuilderTransfer& builder, const char* name, const GUIStyle*, const void* address, uint32_t metaFlags)
{
    GUIStyle defaults;
    builder.BeginField(name, "GUIStyle", address, metaFlags);
    TransferGUIStyleFields(defaults, builder);
    builder.EndField();
}

template<int Row>
void DescribeRecordSingle(const TransferCommandBody& body, TransferCommandContext& context)
{
    DescribeRecord(Builder(context), body.FieldName, static_cast<const NativeRecordValue<Row>*>(nullptr),
        FieldAddressOrNull(body, context), body.MetaFlags);
}

template<int Row>
void DescribeRecordArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    TypeTreeBuilderTransfer& builder = Builder(context);
    builder.TransferContainer(body.FieldName, "vector", FieldAddressOrNull(body, context), body.MetaFlags, [&builder]() {
        DescribeRecord(builder, "data", static_cast<const NativeRecordValue<Row>*>(nullptr), nullptr, 0);
    });
}

struct DescribeRow
{
    template<int Row>
    RowFunctions operator()() const
    {
        if constexpr (BuiltinRowStorage(Row) == RowStorage::kNativeRecord)
            return {&DescribeRecordSingle<Row>, &DescribeRecordArray<Row>, nullptr};
        else
            return {&DescribeSingle<Row>, &DescribeArray<Row>, &DescribeArray<Row>};
    }
};

core::string ReferenceTypeName(ScriptingClassPtr klass)
{
    return FormatString("PPtr<$%s>", klass != nullptr ? zorbel::ClassName(klass) : "");
}

void DescribeReference(const TransferCommandBody& body, TransferCommandContext& context)
{
    int32_t placeholder = 0;
    const core::string typeName = ReferenceTypeName(body.ElementClass);
    TransferPPtr(Builder(context), placeholder, body.FieldName, typeName.c_str(), body.MetaFlags);
}

void DescribeReferenceArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    TypeTreeBuilderTransfer& builder = Builder(context);
    int32_t placeholder = 0;
    const core::string typeName = ReferenceTypeName(body.ElementClass);
    builder.BeginField(body.FieldName, "vector", FieldAddressOrNull(body, context), body.MetaFlags);
    builder.BeginArray("Array", "Array", nullptr, 0);
    TransferPPtr(builder, placeholder, "data", typeName.c_str());
    builder.EndArray();
    builder.EndField();
}

void DescribeArrayField(const TransferCommandBody& body, TransferCommandContext& context)
{
    ManagedArrayAccessor accessor(context, body);
    ArraySlot slot = accessor.Read();
    TransferCommandContext elementContext = context;
    elementContext.Slot = &slot;
    body.ElementFunction(body, elementContext);
}

void DescribeNested(const TransferCommandBody& body, TransferCommandContext& context)
{
    const TransferCommand* first = TakeNestedRange(context, body.NestedCommandCount);
    TransferCommandContext nested = GetNestedCommandContext(body, context);
    TypeTreeBuilderTransfer& builder = Builder(context);
    builder.BeginField(body.FieldName, body.TypeName, FieldAddressOrNull(body, context), body.MetaFlags);
    RunNestedCommands(first, body.NestedCommandCount, nested);
    builder.EndField();
}

void DescribeNestedArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    const TransferCommand* first = TakeNestedRange(context, body.NestedCommandCount);
    TypeTreeBuilderTransfer& builder = Builder(context);
    const char* elementName = body.ElementClass != nullptr ? zorbel::ClassName(body.ElementClass) : "Generic Mono";
    builder.BeginField(body.FieldName, body.ElementTypeName, FieldAddressOrNull(body, context), body.MetaFlags);
    builder.BeginArray("Array", "Array", nullptr, 0);
    builder.BeginField("data", elementName, nullptr, 0);
    TransferCommandContext element = context;
    element.ObjectMode = 0;
    element.Data = nullptr;
    element.Class = body.ElementClass;
    element.BaseOffset = -1;
    RunNestedCommands(first, body.NestedCommandCount, element);
    builder.EndField();
    builder.EndArray();
    builder.EndField();
}

// Every callback command is a before or after callback, so building a tree calls neither.
void DescribeCallback(const TransferCommandBody& body, TransferCommandContext& context)
{
    if (body.IsBeforeSerialize == 0 && body.IsAfterDeserialize == 0)
        InvokeSerializationCallback(body, context);
}
}

void InitTypeTreeKindTable(TransferKindTable& table)
{
    FillBuiltinRows(table, DescribeRow());
    table.CallbackFunction = &DescribeCallback;
    table.ArrayFunction = &DescribeArrayField;
    table.NestedEntry = BuiltinTypeEntry{nullptr, &DescribeNested, &DescribeNestedArray, nullptr, 0, 0};
    table.ObjectReferenceEntry = BuiltinTypeEntry{GetSerializationClasses().engineObject, &DescribeReference,
        &DescribeReferenceArray, nullptr, 0, 1};
}
