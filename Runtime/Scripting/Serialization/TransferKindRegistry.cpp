/*
 * Moves the fields of managed script objects by running flat lists of commands, and owns the
 * per-kind tables whose functions those lists are built from. A transfer enters through
 * TransferManagedObject, takes the cached list of its key or builds a temporary one, and hands it
 * to the executor, which calls one function per command. The commands share a cursor, so a
 * function that handles a nested object can take the commands following its own and run them
 * against a context of its own. CreateBuiltinTransferKindTables has to run first, because until
 * then there are no tables and the class record is empty.
 */
#include "Runtime/Scripting/Serialization/TransferKindRegistry.h"

#include <cstring>

#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ManagedMonoBehaviourRef.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptHookModules.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/Serialization/BuiltinTransferKindTables.h"
#include "Runtime/Scripting/Serialization/SerializationClasses.h"
#include "Runtime/Scripting/Serialization/TransferCommandListBuilder.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace
{
// Counted from the start of the list object, header included, so it is added to the object pointer
// as it stands. The items array is found through its field offset instead.
constexpr int32_t kListSizeOffset = 24;

struct TransferKindRegistry
{
    // Indexed by kind number and owning its tables. Numbers without a table, such as 0, 2 and 4
    // after the built-in tables are made, hold null.
    dynamic_array<TransferKindTable*> tables{kMemSerialization};
    SerializationClasses classes;

    ~TransferKindRegistry()
    {
        for (TransferKindTable* table : tables)
            if (table != nullptr)
                ORVAN_DELETE(table, kMemSerialization);
    }
};

RuntimeStatic<TransferKindRegistry> s_Registry(kMemSerialization, "Serialization", "TransferKindRegistry");

char* FieldPointer(const TransferCommandContext& context, const TransferCommandBody& body)
{
    return static_cast<char*>(GetFieldAddress(body, context));
}
}

// Does nothing for a null instance or class.
void TransferManagedObjectWithKind(void* transfer, TransferKindKey key, ScriptingObjectRef instance,
    ScriptingClassPtr klass, MonoScriptCache* scriptCache)
{
    if (instance == nullptr || klass == nullptr)
        return;
    uint8_t depthLimitReported = 0;
    TransferCommandContext initial;
    initial.ObjectMode = 1;
    initial.Data = instance;
    initial.Class = klass;
    // Not read while ObjectMode is 1: field offsets then count from the object itself.
    initial.BaseOffset = -1;
    // Null covers both a missing class record and a key that has no cached list; either way a list
    // is built below for this one transfer.
    if (const TransferCommandList* list = GetTransferCommandList(scriptCache, key, depthLimitReported))
    {
        ExecuteTransferCommands(*list, transfer, initial);
        return;
    }
    const TransferKindTable* table = GetTransferKindTable(key);
    if (table == nullptr)
        return;
    // Has to live until the run ends, since the cursor keeps raw pointers into its commands.
    TransferCommandList temporary;
    TransferCommandBuilderContext context;
    context.walkClass = klass;
    context.listClass = klass;
    context.classes = &GetSerializationClasses();
    context.key = key;
    context.table = table;
    BuildTransferCommandList(context, temporary, nullptr, false);
    ExecuteTransferCommands(temporary, transfer, initial);
}

// Refills the record in place, so a reference from GetSerializationClasses stays usable but shows
// the new classes.
void LookUpSerializationClasses(SerializationClasses& classes)
{
    const char* engine = "OrvanEngine.dll";
    classes = SerializationClasses();
    classes.engineObject = FindClassInAssembly(engine, "OrvanEngine", "Object");
    classes.monoBehaviour = FindClassInAssembly(engine, "OrvanEngine", "MonoBehaviour");
    classes.scriptableObject = FindClassInAssembly(engine, "OrvanEngine", "ScriptableObject");
    classes.callbackReceiver = FindClassInAssembly(engine, "OrvanEngine", "ISerializationCallbackReceiver");
    // Both callbacks are looked up on the interface, which therefore has to be found first.
    classes.onBeforeSerialize = FindScriptingMethodByName(classes.callbackReceiver, "OnBeforeSerialize");
    classes.onAfterDeserialize = FindScriptingMethodByName(classes.callbackReceiver, "OnAfterDeserialize");
    classes.serializeField = FindClassInAssembly(engine, "OrvanEngine", "SerializeField");
    classes.formerlySerializedAs = FindClassInAssembly(engine, "OrvanEngine.Serialization", "FormerlySerializedAsAttribute");
    classes.serializePrivateVariables = FindClassInAssembly(engine, "OrvanEngine", "SerializePrivateVariables");
    // The suffix `1 is how the runtime names a generic type with one type parameter.
    classes.exposedReference = FindClassInAssembly(engine, "OrvanEngine", "ExposedReference`1");
    ScriptingImagePtr corlib = zorbel::CorlibImage();
    classes.multicastDelegate = zorbel::ClassFromName(corlib, "System", "MulticastDelegate");
    classes.fixedBufferAttribute = zorbel::ClassFromName(corlib, "System.Runtime.CompilerServices", "FixedBufferAttribute");
}

const SerializationClasses& GetSerializationClasses()
{
    return s_Registry->classes;
}

// Takes ownership of the table. The kind is an index and must not be negative; registering kind 5
// in an empty registry grows it to six slots, the other five null.
void RegisterTransferKindTable(int kind, TransferKindTable* table)
{
    dynamic_array<TransferKindTable*>& tables = s_Registry->tables;
    if (tables.size() < static_cast<size_t>(kind) + 1)
        tables.resize_initialized(static_cast<size_t>(kind) + 1);
    // Registering the same table again must not delete it. A different table does delete the old
    // one, so pointers fetched earlier through GetTransferKindTable end here.
    if (tables[kind] != nullptr && tables[kind] != table)
        ORVAN_DELETE(tables[kind], kMemSerialization);
    tables[kind] = table;
}

// Only the kind number selects the table: keys that differ in referencesOnly share one. A lookup
// before the registry exists returns null and does not create it.
const TransferKindTable* GetTransferKindTable(TransferKindKey key)
{
    TransferKindRegistry* registry = s_Registry.GetIfCreated();
    if (registry == nullptr || key.kind < 0 || static_cast<size_t>(key.kind) >= registry->tables.size())
        return nullptr;
    return registry->tables[key.kind];
}

void ClearTransferKindTable(TransferKindTable& table)
{
    // Only the rows go; the callback, array, nested and object reference members keep their
    // values.
    table.Entries.clear();
}

void AppendBuiltinTypeEntry(TransferKindTable& table, const BuiltinTypeEntry& entry)
{
    table.Entries.push_back(entry);
}

void CreateBuiltinTransferKindTables()
{
    // Comes before the builders so that they find the class record already filled.
    LookUpSerializationClasses(s_Registry->classes);
    using TableBuilder = void (*)(TransferKindTable&);
    static constexpr struct
    {
        int kind;
        TableBuilder build;
    } kBuilders[] = {
        {kTransferKindStreamRead, &InitStreamReadKindTable},
        {kTransferKindStreamWrite, &InitStreamWriteKindTable},
        {kTransferKindTypeTree, &InitTypeTreeKindTable},
        {kTransferKindReferenceRemap, &InitReferenceRemapKindTable},
        {kTransferKindConvertingRead, &InitConvertingReadKindTable},
    };
    for (const auto& builder : kBuilders)
    {
        TransferKindTable* table = ORVAN_NEW(TransferKindTable, kMemSerialization);
        // The table is filled before it is registered, so an earlier table of this kind stays in
        // place until its successor is complete.
        builder.build(*table);
        RegisterTransferKindTable(builder.kind, table);
    }
}

ScriptingClassPtr GetBuiltinRowClass(int row)
{
    if (row == kRowGUIStyle)
    {
        // The GUI module names the class once it runs; the tables may be built before it starts.
        IIMGUI* gui = GetIMGUIInterface();
        // Without the GUI interface, or while it has no class to give, the lookup by name below is
        // used.
        if (ScriptingClassPtr style = gui != nullptr ? gui->GetGUIStyleClass() : nullptr)
            return style;
        return FindClassInAssembly("OrvanEngine.IMGUIModule.dll", "OrvanEngine", "GUIStyle");
    }
    const BuiltinTypeRow& info = GetBuiltinTypeRow(row);
    // The match is exact: only the namespace System itself goes to the core library, and every
    // other row is looked up in the engine assembly.
    if (std::strcmp(info.ns, "System") == 0)
        return zorbel::ClassFromName(zorbel::CorlibImage(), info.ns, info.name);
    return FindClassInAssembly("OrvanEngine.dll", info.ns, info.name);
}

// Runs until Current reaches End; a command that owns a nested range moves Current past it. With
// the list A, N, x, y, B, where N has two nested commands, N runs with Current at x and Remaining
// 3. TakeNestedRange moves Current to B and leaves Remaining at 1, so this loop goes on with B and
// never runs x or y itself.
void RunTransferCommandRange(TransferCommandCursor& cursor, TransferCommandContext& context)
{
    context.Cursor = &cursor;
    while (cursor.Current != cursor.End)
    {
        const TransferCommand& command = *cursor.Current;
        // Has to happen before the call: TakeNestedRange expects Current at the first command
        // after the running one.
        ++cursor.Current;
        cursor.Remaining = static_cast<int32_t>(cursor.End - cursor.Current);
        command.Function(command.Body, context);
    }
}

// Works on a copy of the initial context, so the caller's stays as it was. The list must not
// change during the run, because the cursor points into its storage.
void ExecuteTransferCommands(const TransferCommandList& list, void* transfer, const TransferCommandContext& initial)
{
    const TransferCommand* first = list.commands.data();
    const int32_t count = static_cast<int32_t>(list.commands.size());
    TransferCommandCursor cursor{first, first, first + count, count, count};
    TransferCommandContext context = initial;
    context.Transfer = transfer;
    context.Slot = nullptr;
    RunTransferCommandRange(cursor, context);
}

// The context is taken by value on purpose: the run points its Cursor at the local cursor here,
// and a shared context would be left with a pointer to a dead local.
void RunNestedCommands(const TransferCommand* first, int32_t count, TransferCommandContext context)
{
    TransferCommandCursor cursor{first, first, first + count, count, count};
    context.Slot = nullptr;
    RunTransferCommandRange(cursor, context);
}

void RestoreDefaultFields(ScriptingObjectRef instance, ScriptingClassPtr klass)
{
    const SerializationClasses& classes = GetSerializationClasses();
    // A scriptable object's constructor makes a native object of its own when it has none: none is made here.
    if (classes.scriptableObject != nullptr && zorbel::IsSubclassOf(klass, classes.scriptableObject, false))
        return;
    // The constructor gives the fields their initial values, so the defaults are those of the
    // script's own initializers.
    ScriptingObjectRef defaults = NewScriptingObjectAndConstruct(klass);
    if (defaults == nullptr)
        return;
    // The script's own fields and its script bases' (the fields a transfer moves); the engine base keeps its own.
    // Both objects are collected memory, scanned as a whole, so references move as plain bytes.
    constexpr uint32_t kStaticOrLiteral = 0x50;
    // Goes from the class itself up through its bases, because each class lists only its own
    // fields.
    for (ScriptingClassPtr walk = klass; walk != nullptr && walk != classes.monoBehaviour && walk != classes.scriptableObject
         && walk != classes.engineObject; walk = zorbel::ClassParent(walk))
    {
        zorbel::Iter iter = nullptr;
        while (ScriptingFieldPtr field = zorbel::NextField(walk, &iter))
        {
            // Static fields and constants have no place inside an instance. Init-only and
            // not-serialized instance fields pass this test, so they are reset too although no
            // list moves them.
            if ((zorbel::FieldFlags(field) & kStaticOrLiteral) != 0)
                continue;
            const zorbel::Class* type = zorbel::TypeClass(zorbel::FieldType(field));
            // The instance size of a struct counts an object header that the field does not have:
            // 28 becomes 12 bytes. Everything else is held as one pointer.
            const size_t size = type != nullptr && zorbel::ClassIsValueType(type)
                ? static_cast<size_t>(zorbel::ClassInstanceSize(type) - kScriptingObjectHeaderSize)
                : sizeof(void*);
            const int32_t offset = zorbel::FieldOffset(field);
            // The offset counts the header and so applies to both object pointers directly.
            // Reference fields end up sharing the objects the default instance created.
            std::memcpy(reinterpret_cast<char*>(instance) + offset, reinterpret_cast<const char*>(defaults) + offset, size);
        }
    }
}

void TransferManagedObject(StreamReadTransfer& transfer, ScriptingObjectRef instance, ScriptingClassPtr klass,
    MonoScriptCache* scriptCache)
{
    // Remembered so that only a fault arising during this object's read resets it, not one left by
    // earlier data in the same stream.
    const bool damagedBefore = transfer.HadError();
    TransferManagedObjectWithKind(&transfer, {kTransferKindStreamRead, 0}, instance, klass, scriptCache);
    if (!damagedBefore && transfer.HadError())
        RestoreDefaultFields(instance, klass);
}

void TransferManagedObject(StreamWriteTransfer& transfer, ScriptingObjectRef instance, ScriptingClassPtr klass,
    MonoScriptCache* scriptCache)
{
    TransferManagedObjectWithKind(&transfer, {kTransferKindStreamWrite, 0}, instance, klass, scriptCache);
}

void TransferManagedObject(TypeTreeBuilderTransfer& transfer, ScriptingObjectRef instance, ScriptingClassPtr klass,
    MonoScriptCache* scriptCache)
{
    TransferManagedObjectWithKind(&transfer, {kTransferKindTypeTree, 0}, instance, klass, scriptCache);
}

ScriptingObjectRef GetObjectFieldValue(const TransferCommandContext& context, const TransferCommandBody& body)
{
    return *reinterpret_cast<ScriptingObjectRef*>(FieldPointer(context, body));
}

TransferCommandContext GetFieldManagedObject(const TransferCommandBody& body, const TransferCommandContext& context,
    bool storeBack)
{
    ScriptingObjectRef object = GetObjectFieldValue(context, body);
    if (object == nullptr)
    {
        // Without storeBack the new instance is reachable only through the returned context and
        // the owner's field stays null.
        object = NewScriptingObjectAndConstruct(body.FieldClass);
        if (storeBack)
            *reinterpret_cast<ScriptingObjectRef*>(FieldPointer(context, body)) = object;
    }
    // The copy carries the transfer and the cursor over; the fields set below make offsets count
    // from the nested object instead of its owner.
    TransferCommandContext nested = context;
    nested.ObjectMode = 1;
    nested.Data = object;
    nested.Class = body.FieldClass;
    nested.BaseOffset = -1;
    return nested;
}

// Chooses between three cases: no owner data, a class-typed field with an object of its own, and a
// struct lying inside its owner.
TransferCommandContext GetNestedCommandContext(const TransferCommandBody& body, const TransferCommandContext& context)
{
    if (context.Data == nullptr)
    {
        TransferCommandContext nested = context;
        nested.ObjectMode = 1;
        // With no owner to point into, a struct gets a heap object, header included, as scratch
        // memory, hence ObjectMode 1. A class-typed field gets null data, which the nested
        // functions have to expect.
        nested.Data = body.IsValueType != 0 ? NewScriptingObject(body.FieldClass) : nullptr;
        nested.Class = body.FieldClass;
        nested.BaseOffset = -1;
        return nested;
    }
    if (body.IsValueType == 0)
        return GetFieldManagedObject(body, context, true);
    TransferCommandContext nested = context;
    nested.ObjectMode = 0;
    nested.Class = body.FieldClass;
    // Data stays on the outer object and only the base moves. A struct at offset 24 of an object
    // gives base 24; its field at offset 20 then lies at 24 + 20 - 16 = 28, and a struct in that
    // place gets base 28 in turn.
    nested.BaseOffset = context.ObjectMode != 0 ? body.Offset : body.Offset + context.BaseOffset - kScriptingObjectHeaderSize;
    return nested;
}

// Keeps references to the context and body, so both must outlive the accessor.
ManagedArrayAccessor::ManagedArrayAccessor(const TransferCommandContext& context, const TransferCommandBody& body)
    : m_Owner(context)
    , m_Body(body)
{
    // For a plain array m_ItemsField stays null, which is how Read and Store tell arrays from
    // lists.
    if (!IsGenericList(body.FieldClass))
        return;
    m_ItemsField = GetListItemsField(body.FieldClass);
    if (context.Data == nullptr)
        return;
    m_List = GetObjectFieldValue(context, body);
    // The new list is not yet in the field; Store puts it there.
    if (m_List == nullptr)
        m_List = NewScriptingObjectAndConstruct(body.FieldClass);
}

// Length stays -1 when there is no owner, no array or no list.
ArraySlot ManagedArrayAccessor::Read() const
{
    ArraySlot slot;
    if (m_Owner.Data == nullptr)
        return slot;
    if (m_ItemsField == nullptr)
    {
        slot.Array = reinterpret_cast<ScriptingArrayPtr>(GetObjectFieldValue(m_Owner, m_Body));
        if (slot.Array != nullptr)
            slot.Length = static_cast<int32_t>(GetScriptingArrayLength(slot.Array));
        return slot;
    }
    if (m_List == nullptr)
        return slot;
    char* list = reinterpret_cast<char*>(m_List);
    slot.Array = *reinterpret_cast<ScriptingArrayPtr*>(list + zorbel::FieldOffset(m_ItemsField));
    if (slot.Array != nullptr)
        slot.Length = *reinterpret_cast<int32_t*>(list + kListSizeOffset);
    return slot;
}

void ManagedArrayAccessor::Store(const ArraySlot& slot) const
{
    // A length of -1 leaves the field untouched, while 0 is stored as an empty array or list.
    if (m_Owner.Data == nullptr || slot.Length < 0)
        return;
    ScriptingObjectRef* field = reinterpret_cast<ScriptingObjectRef*>(FieldPointer(m_Owner, m_Body));
    if (m_ItemsField == nullptr)
    {
        *field = reinterpret_cast<ScriptingObjectRef>(slot.Array);
        return;
    }
    if (m_List == nullptr)
        return;
    char* list = reinterpret_cast<char*>(m_List);
    *reinterpret_cast<ScriptingArrayPtr*>(list + zorbel::FieldOffset(m_ItemsField)) = slot.Array;
    *reinterpret_cast<int32_t*>(list + kListSizeOffset) = slot.Length;
    *field = m_List;
}

// A slot whose length already fits keeps its array, so existing elements are read into in place.
void ResizeArraySlot(ArraySlot& slot, ScriptingClassPtr elementClass, int32_t count)
{
    if (slot.Length == count && slot.Array != nullptr)
        return;
    slot.Array = NewScriptingArray(elementClass, static_cast<size_t>(count));
    // When the allocation yields nothing, -1 makes Store leave the field alone.
    slot.Length = slot.Array != nullptr ? count : -1;
}

// m_ElementSize is computed from m_IsValueType, so the class has to keep declaring them in this
// order. The slot is held by reference, and its array is looked up again in each MoveTo.
NestedElementCursor::NestedElementCursor(ArraySlot& slot, ScriptingClassPtr elementClass, const TransferCommand* first,
    int32_t count, void* transfer)
    : m_Slot(slot)
    , m_IsValueType(zorbel::ClassIsValueType(elementClass))
    , m_ElementSize(m_IsValueType ? zorbel::ClassInstanceSize(elementClass) - kScriptingObjectHeaderSize : static_cast<int32_t>(sizeof(void*)))
    , m_ElementClass(elementClass)
    , m_First(first)
    , m_Count(count)
{
    m_Context.Transfer = transfer;
    m_Context.Class = elementClass;
}

void NestedElementCursor::MoveTo(int32_t index)
{
    // A run leaves the cursor at its end, so it is rewound here; each Run needs a MoveTo before
    // it.
    m_Cursor = TransferCommandCursor{m_First, m_First, m_First + m_Count, m_Count, m_Count};
    m_Context.Slot = nullptr;
    if (m_IsValueType)
    {
        m_Context.ObjectMode = 0;
        m_Context.Data = m_Slot.Array;
        // Struct elements lie inline in the array, which acts as the owner: with 12-byte elements,
        // index 2 starts 24 bytes after the first.
        m_Context.BaseOffset = kScriptingArrayElementsOffset + index * m_ElementSize;
        return;
    }
    ScriptingObjectRef* element = static_cast<ScriptingObjectRef*>(
        ScriptingArrayElementAddress(m_Slot.Array, static_cast<size_t>(index), sizeof(void*)));
    // A new array of a class type holds nulls, so a missing element is constructed and stored
    // before its fields are moved.
    if (*element == nullptr)
        *element = NewScriptingObjectAndConstruct(m_ElementClass);
    m_Context.ObjectMode = 1;
    m_Context.Data = *element;
    m_Context.BaseOffset = -1;
}

void InvokeSerializationCallback(const TransferCommandBody& body, const TransferCommandContext& context)
{
    // Data is null for a class-typed nested field whose owner has no data either.
    if (context.Data == nullptr || body.CallbackMethod == nullptr)
        return;
    ManagedCall call;
    if (context.ObjectMode != 0)
    {
        InitManagedCallOnObject(call, static_cast<ScriptingObjectRef>(context.Data), body.CallbackMethod);
    }
    else
    {
        InitManagedCall(call, body.CallbackMethod);
        // The target is the first byte of the inline value. No header is subtracted, because
        // BaseOffset already points at the value and no field offset is added.
        call.targetValue = static_cast<char*>(context.Data) + context.BaseOffset;
    }
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
}

namespace
{
// A stored name is a former name of the script field when one of its former-name attributes gives it.
bool IsFormerNameOfScriptField(const void* owner, const char* storedName)
{
    const auto field = static_cast<ScriptingFieldPtr>(owner);
    ScriptingClassPtr former = GetSerializationClasses().formerlySerializedAs;
    for (size_t i = 0, n = zorbel::FieldAttributeCount(field); i < n; ++i)
    {
        const char* text = zorbel::FieldAttributeText(field, i);
        // The null test comes first, since strcmp must not get a null text.
        if (text != nullptr && zorbel::IsSubclassOf(zorbel::FieldAttributeClass(field, i), former, false)
            && std::strcmp(text, storedName) == 0)
            return true;
    }
    return false;
}
}

FormerFieldNames ScriptFieldFormerNames(const TransferCommandBody& body)
{
    if (body.HasFormerNames == 0)
        return FormerFieldNames{};
    // The field travels as the untyped owner pointer that IsFormerNameOfScriptField casts back, so
    // the two must stay paired.
    return FormerFieldNames{body.Field, &IsFormerNameOfScriptField};
}

void ReadArrayFieldThroughSlot(const TransferCommandBody& body, TransferCommandContext& context)
{
    ManagedArrayAccessor accessor(context, body);
    ArraySlot slot = accessor.Read();
    // A copy, because Slot points at a local that ends with this call. The cursor pointer is
    // shared, so nested commands taken by the element function are also skipped in the outer run.
    TransferCommandContext elementContext = context;
    elementContext.Slot = &slot;
    body.ElementFunction(body, elementContext);
    accessor.Store(slot);
}

ScriptingObjectRef ResolveFieldReference(int32_t instanceID, const TransferCommandBody& body, uint32_t options)
{
    ScriptingObjectRef wrapper = InstanceIDToScriptingObject(instanceID, options);
    // An id can resolve to an object of another class, which must not land in a field of this
    // type. The expected class is read from ElementClass, so the command has to have it set.
    if (wrapper == nullptr || !IsSubclassOfNoInterfaces(GetObjectClass(wrapper), body.ElementClass))
        return nullptr;
    return wrapper;
}
