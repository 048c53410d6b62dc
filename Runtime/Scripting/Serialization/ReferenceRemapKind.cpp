// Visiting the engine-object references held in script fields, remapping them when the transfer writes back.
// Every visited reference field is stored again from its instance ID, so a reference to a destroyed object
// becomes null.
#include <vector>

#include "Runtime/Scripting/ManagedMonoBehaviourRef.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Scripting/Serialization/BuiltinTransferKindTables.h"
#include "Runtime/Scripting/Serialization/GUIStyleRecordTransfer.h"
#include "Runtime/Scripting/Serialization/NativeRecordRows.h"
#include "Runtime/Scripting/Serialization/SerializationClasses.h"
#include "Runtime/Scripting/Serialization/TransferKindRegistry.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

namespace
{
ReferenceRemapTransfer& Remapper(const TransferCommandContext& context)
{
    return GetTransfer<ReferenceRemapTransfer>(context);
}

// Pushes the command's meta flags for the lifetime of the scope (nothing when they are 0).
class MetaFlagScope
{
public:
    // Whether flags were pushed is remembered, so the destructor pops exactly when the constructor
    // pushed and nested scopes stay balanced.
    MetaFlagScope(ReferenceRemapTransfer& transfer, uint32_t flags)
        : m_Transfer(transfer)
        , m_Pushed(flags != 0)
    {
        if (m_Pushed)
            m_Transfer.PushMetaFlags(flags);
    }
    ~MetaFlagScope()
    {
        if (m_Pushed)
            m_Transfer.PopMetaFlags();
    }
    // A copy would pop the same flags a second time.
    MetaFlagScope(const MetaFlagScope&) = delete;
    MetaFlagScope& operator=(const MetaFlagScope&) = delete;

private:
    // Held by reference, so the transfer has to outlive the scope.
    ReferenceRemapTransfer& m_Transfer;
    bool m_Pushed;
};

// Passes one ID to the functor under the meta flags in force, so callers open their MetaFlagScope
// first. The functor is called even without write-back, which lets it see each reference, but its
// answer is then dropped. If it maps 12 to 40, the result is 40 with write-back and 12 without.
// With no functor the ID comes back unchanged.
int32_t Remap(ReferenceRemapTransfer& transfer, int32_t instanceID)
{
    GenerateIDFunctor* functor = transfer.GetFunctor();
    if (functor == nullptr)
        return instanceID;
    const int32_t generated = functor->GenerateInstanceID(instanceID, transfer.GetMetaFlags());
    return transfer.IsWriteBack() ? generated : instanceID;
}

// Fills the table slots of rows whose values hold no references, so the command runner has a
// function to call and the field stays untouched.
void DoNothing(const TransferCommandBody&, TransferCommandContext&) {}

// The class-wrapped records go to a native copy and back (a null field receives a new default object); only a
// style holds references, its backgrounds and font.
template<int Row>
void RemapRecordSingle(const TransferCommandBody& body, TransferCommandContext& context)
{
    // With no object data there is no field to address, so this check precedes taking the field's
    // reference.
    if (context.Data == nullptr)
        return;
    ScriptingObjectRef& field = ObjectFieldOf(body, context);
    NativeRecordValue<Row> value;
    CopyFromManagedRecord<Row>(field, value);
    if constexpr (Row == kRowRectOffset)
    {
        MetaFlagScope flags(Remapper(context), body.MetaFlags);
    }
    if constexpr (Row == kRowGUIStyle)
    {
        ReferenceRemapTransfer& transfer = Remapper(context);
        MetaFlagScope flags(transfer, body.MetaFlags);
        // The visitor receives each ID by reference and overwrites it in the native copy: eight
        // backgrounds and the font, nine calls for a style.
        VisitGUIStyleReferences(value, [&transfer](int32_t& instanceID) { instanceID = Remap(transfer, instanceID); });
    }
    // Stored on each pass, with or without write-back. Without it the IDs are unchanged, but a
    // null field still gets its new object.
    field = StoreIntoManagedRecord<Row>(field, body.ElementClass, value);
}

// Works on copies of all elements and then stores them into the same array. Null elements become
// default objects, and a null array yields no values and is left alone.
template<int Row>
void RemapRecordArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    ArraySlot& slot = *context.Slot;
    std::vector<NativeRecordValue<Row>> values;
    CopyRecordsFromArray<Row>(slot, values);
    if constexpr (Row == kRowGUIStyle)
    {
        ReferenceRemapTransfer& transfer = Remapper(context);
        MetaFlagScope flags(transfer, body.MetaFlags);
        for (GUIStyle& style : values)
            VisitGUIStyleReferences(style, [&transfer](int32_t& instanceID) { instanceID = Remap(transfer, instanceID); });
    }
    StoreRecordsIntoArray<Row>(slot, body.ElementClass, values);
}

// Picks the functions for each built-in row at compile time. The record templates must stay inside
// the constexpr branch, since NativeRecordOf is defined only for the class-wrapped rows and would
// not compile for others.
struct RemapRow
{
    template<int Row>
    RowFunctions operator()() const
    {
        if constexpr (BuiltinRowStorage(Row) == RowStorage::kNativeRecord)
            return {&RemapRecordSingle<Row>, &RemapRecordArray<Row>, nullptr};
        else
            return {&DoNothing, &DoNothing, &DoNothing};
    }
};

// Turns the field's wrapper into an instance ID, remaps it and looks the object up again. An ID of
// 0 is stored as null without a lookup.
void RemapReference(const TransferCommandBody& body, TransferCommandContext& context)
{
    if (context.Data == nullptr)
        return;
    ReferenceRemapTransfer& transfer = Remapper(context);
    ScriptingObjectRef* field = static_cast<ScriptingObjectRef*>(GetFieldAddress(body, context));
    int32_t instanceID = GetInstanceIDFromScriptingWrapper(*field);
    {
        // The inner block ends the scope once the ID is remapped, so the command's flags are no
        // longer pushed when the object is looked up.
        MetaFlagScope flags(transfer, body.MetaFlags);
        instanceID = Remap(transfer, instanceID);
    }
    *field = instanceID != 0 ? InstanceIDToScriptingObject(instanceID, transfer.GetOptions()) : nullptr;
}

// Runs in three passes: collect the IDs, remap them under one flag scope, then store the elements.
// The elements are replaced in place even without write-back.
void RemapReferenceArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    ReferenceRemapTransfer& transfer = Remapper(context);
    const ArraySlot& slot = *context.Slot;
    // A null array counts as zero whatever its length says, which also keeps a length of -1 from
    // reaching the vector's size.
    const int32_t count = slot.Array != nullptr ? slot.Length : 0;
    std::vector<int32_t> ids(static_cast<size_t>(count), 0);
    for (int32_t i = 0; i < count; ++i)
        ids[static_cast<size_t>(i)] = GetInstanceIDFromScriptingWrapper(*static_cast<ScriptingObjectRef*>(
            ScriptingArrayElementAddress(slot.Array, static_cast<size_t>(i), sizeof(ScriptingObjectRef))));
    {
        MetaFlagScope flags(transfer, body.MetaFlags);
        for (int32_t& id : ids)
            id = Remap(transfer, id);
    }
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t id = ids[static_cast<size_t>(i)];
        SetScriptingArrayElementRef(slot.Array, static_cast<size_t>(i),
            id != 0 ? InstanceIDToScriptingObject(id, transfer.GetOptions()) : nullptr);
    }
}

void RemapArrayField(const TransferCommandBody& body, TransferCommandContext& context)
{
    ManagedArrayAccessor accessor(context, body);
    ArraySlot slot = accessor.Read();
    // A negative length stands for a field without an array. An empty one takes its place for the
    // element function, and if it cannot be made the length stays -1.
    if (slot.Length < 0)
    {
        slot.Array = NewScriptingArray(body.ElementClass, 0);
        slot.Length = slot.Array != nullptr ? 0 : -1;
    }
    // The slot is set on a copy, so the caller's context never points at this local variable after
    // the return.
    TransferCommandContext elementContext = context;
    elementContext.Slot = &slot;
    body.ElementFunction(body, elementContext);
    // Only write-back puts the array into the field, so a null field turns into an empty array
    // there and stays null otherwise.
    if (Remapper(context).IsWriteBack())
        accessor.Store(slot);
}

void RemapNested(const TransferCommandBody& body, TransferCommandContext& context)
{
    TransferCommandContext nested = GetNestedCommandContext(body, context);
    const TransferCommand* first = TakeNestedRange(context, body.NestedCommandCount);
    // The flags stay pushed while the nested commands run, so they apply to references inside the
    // nested object as well.
    MetaFlagScope flags(Remapper(context), body.MetaFlags);
    RunNestedCommands(first, body.NestedCommandCount, nested);
}

void RemapNestedArray(const TransferCommandBody& body, TransferCommandContext& context)
{
    // Taken before the length check, so an array without elements still takes its nested commands
    // from the context.
    const TransferCommand* first = TakeNestedRange(context, body.NestedCommandCount);
    ArraySlot& slot = *context.Slot;
    const int32_t count = slot.Array != nullptr ? slot.Length : 0;
    if (count <= 0)
        return;
    NestedElementCursor cursor(slot, body.ElementClass, first, body.NestedCommandCount, context.Transfer);
    for (int32_t i = 0; i < count; ++i)
    {
        cursor.MoveTo(i);
        // Opened anew for each element, so the flags are popped before the cursor moves on.
        MetaFlagScope flags(Remapper(context), body.MetaFlags);
        cursor.Run();
    }
}

// Filters the callbacks by pass. With write-back and no clone flag both kinds run; without
// write-back the after-deserialize callback is skipped, since no new values were put into the
// object; with the clone flag the before-serialize callback is skipped.
void RemapCallback(const TransferCommandBody& body, TransferCommandContext& context)
{
    ReferenceRemapTransfer& transfer = Remapper(context);
    if (body.IsAfterDeserialize != 0 && !transfer.IsWriteBack())
        return;
    if (body.IsBeforeSerialize != 0 && (transfer.GetOptions() & kCloneReadFlag) != 0)
        return;
    InvokeSerializationCallback(body, context);
}
}

void InitReferenceRemapKindTable(TransferKindTable& table)
{
    FillBuiltinRows(table, RemapRow());
    table.CallbackFunction = &RemapCallback;
    table.ArrayFunction = &RemapArrayField;
    table.NestedEntry = BuiltinTypeEntry{nullptr, &RemapNested, &RemapNestedArray, nullptr, 0, 0};
    // The engine object class is read at this moment, so the class lookup has to come before this
    // call or the entry keeps a null class.
    table.ObjectReferenceEntry = BuiltinTypeEntry{GetSerializationClasses().engineObject, &RemapReference,
        &RemapReferenceArray, nullptr, 0, 1};
}

// The overload that a generic TransferManagedObject call picks for a remap transfer; it selects
// the table filled above by its kind.
void TransferManagedObject(ReferenceRemapTransfer& transfer, ScriptingObjectRef instance, ScriptingClassPtr klass,
    MonoScriptCache* scriptCache)
{
    TransferManagedObjectWithKind(&transfer, {kTransferKindReferenceRemap, 1}, instance, klass, scriptCache);
}
