#pragma once
// The per-kind tables of command functions, the executor that runs a command list, and the helpers every kind's
// array and nested-object functions share.
#include "Runtime/Scripting/Serialization/TransferCommands.h"
#include "Runtime/Serialize/FormerFieldNames.h"

struct MonoScriptCache;
class StreamReadTransfer;
class StreamWriteTransfer;
class TypeTreeBuilderTransfer;
class ConvertingReadTransfer;
class ReferenceRemapTransfer;

void RegisterTransferKindTable(int kind, TransferKindTable* table);
// Null for a kind without a table.
const TransferKindTable* GetTransferKindTable(TransferKindKey key);
// Looks the serializer's classes up and makes the tables of kinds 1, 3, 6, 7 and 5, in that order. Runs each
// time the script assemblies were opened; tables made earlier are replaced.
void CreateBuiltinTransferKindTables();
// Empties a table's rows (every table builder starts with it).
void ClearTransferKindTable(TransferKindTable& table);
void AppendBuiltinTypeEntry(TransferKindTable& table, const BuiltinTypeEntry& entry);

void ExecuteTransferCommands(const TransferCommandList& list, void* transfer, const TransferCommandContext& initial);
// Runs the commands between cursor.Begin and cursor.End with the context (whose Cursor is set to it).
void RunTransferCommandRange(TransferCommandCursor& cursor, TransferCommandContext& context);

// Moves one managed instance's fields with the transfer; the class record holds the cached lists (null: a list
// is built for this transfer and dropped).
void TransferManagedObject(StreamReadTransfer& transfer, ScriptingObjectRef instance, ScriptingClassPtr klass,
    MonoScriptCache* scriptCache);
void TransferManagedObject(StreamWriteTransfer& transfer, ScriptingObjectRef instance, ScriptingClassPtr klass,
    MonoScriptCache* scriptCache);
void TransferManagedObject(TypeTreeBuilderTransfer& transfer, ScriptingObjectRef instance, ScriptingClassPtr klass,
    MonoScriptCache* scriptCache);
void TransferManagedObject(ConvertingReadTransfer& transfer, ScriptingObjectRef instance, ScriptingClassPtr klass,
    MonoScriptCache* scriptCache);
// Puts the script's fields back to what a new instance of its class holds. A read that ran out of its stream has
// read the fields before the fault from shifted bytes, and the object must not wake with them. Scriptable objects
// keep what was read: a new one would make a native object of its own.
void RestoreDefaultFields(ScriptingObjectRef instance, ScriptingClassPtr klass);
// Runs the references-only list.
void TransferManagedObject(ReferenceRemapTransfer& transfer, ScriptingObjectRef instance, ScriptingClassPtr klass,
    MonoScriptCache* scriptCache);
// The shared entry: the cached list of the key, else a temporary one built with the key's table.
void TransferManagedObjectWithKind(void* transfer, TransferKindKey key, ScriptingObjectRef instance,
    ScriptingClassPtr klass, MonoScriptCache* scriptCache);

// The context of a nested single value; a null class-typed field gets a new constructed instance stored into it.
TransferCommandContext GetNestedCommandContext(const TransferCommandBody& body, const TransferCommandContext& context);
// The object in a field, or (when null) a new constructed instance of the field's class, stored when asked.
TransferCommandContext GetFieldManagedObject(const TransferCommandBody& body, const TransferCommandContext& context,
    bool storeBack);
ScriptingObjectRef GetObjectFieldValue(const TransferCommandContext& context, const TransferCommandBody& body);

// An array or list field: where its elements are and where they go back.
class ManagedArrayAccessor
{
public:
    ManagedArrayAccessor(const TransferCommandContext& context, const TransferCommandBody& body);
    ArraySlot Read() const;
    void Store(const ArraySlot& slot) const;

private:
    const TransferCommandContext& m_Owner;
    const TransferCommandBody& m_Body;
    ScriptingObjectRef m_List = nullptr;
    ScriptingFieldPtr m_ItemsField = nullptr;
};

// Replaces the slot's array by a new one of count elements when its length differs (contents are not copied).
void ResizeArraySlot(ArraySlot& slot, ScriptingClassPtr elementClass, int32_t count);

// Walks the elements of an array of nested objects, giving each its own context over the element's commands.
class NestedElementCursor
{
public:
    NestedElementCursor(ArraySlot& slot, ScriptingClassPtr elementClass, const TransferCommand* first, int32_t count,
        void* transfer);
    void MoveTo(int32_t index);
    void Run() { RunTransferCommandRange(m_Cursor, m_Context); }

private:
    ArraySlot& m_Slot;
    bool m_IsValueType;
    int32_t m_ElementSize;
    ScriptingClassPtr m_ElementClass;
    const TransferCommand* m_First;
    int32_t m_Count;
    TransferCommandContext m_Context;
    TransferCommandCursor m_Cursor;
};

// Takes the nested range that follows the running command off the shared cursor.
inline const TransferCommand* TakeNestedRange(TransferCommandContext& context, int32_t count)
{
    TransferCommandCursor& cursor = *context.Cursor;
    const TransferCommand* first = cursor.Current;
    cursor.Current += count;
    cursor.Remaining -= count;
    return first;
}

// Runs count commands from first against a context.
void RunNestedCommands(const TransferCommand* first, int32_t count, TransferCommandContext context);

// The array function of the reading kinds: reads the field's array or list into a slot, runs the element function
// over it and stores what it left back into the field.
// The former names the command's field carries (none when it carries none).
FormerFieldNames ScriptFieldFormerNames(const TransferCommandBody& body);
void ReadArrayFieldThroughSlot(const TransferCommandBody& body, TransferCommandContext& context);
// The object of a stored reference when it is of the field's class (or derives from it); null otherwise.
ScriptingObjectRef ResolveFieldReference(int32_t instanceID, const TransferCommandBody& body, uint32_t options);

// Calls a serialization callback on the object or inline value of the context.
void InvokeSerializationCallback(const TransferCommandBody& body, const TransferCommandContext& context);
