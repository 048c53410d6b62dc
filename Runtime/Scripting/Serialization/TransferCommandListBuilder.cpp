/*
 * Turns a managed class into flat lists of transfer commands, one list per transfer kind, and
 * caches them for the class. A walk emits the before-serialize callback, the fields of the base
 * classes, the class's own fields and then the after-deserialize callback. Embedded types are
 * built into a list of their own, which is appended right behind the parent command together with
 * its length. The first request for a class builds its lists and publishes them atomically; later
 * requests look them up by key. Extra builders add lists only to caches created after they were
 * registered.
 */
#include "Runtime/Scripting/Serialization/TransferCommandListBuilder.h"

#include <cstring>
#include <set>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/Serialization/TransferKindRegistry.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Threads/CurrentThread.h"

namespace
{
// The access level is a number held in the low three bits, not a set of flags, so it is masked and
// compared as a whole: 0x1006 & 0x7 is 6, public, while 0x1001 gives 1.
constexpr uint16_t kFieldAccessMask = 0x7;
constexpr uint16_t kFieldPublic = 6;
constexpr uint32_t kTypeSerializableFlag = 0x2000;
constexpr uint32_t kTypeInterfaceFlag = 0x20;
constexpr uint32_t kTypeAbstractFlag = 0x80;
// The element kinds, like the flags above, are .NET metadata values and have to stay equal to what
// the runtime reports.
constexpr int32_t kElemI8 = 10;
constexpr int32_t kElemU8 = 11;
constexpr int32_t kElemValueType = 17;
constexpr int32_t kElemClass = 18;
constexpr int32_t kElemGenericInst = 21;
constexpr int32_t kElemSzArray = 29;

// A function-local static exists from its first use, so registration works during static
// initialization too. Being a set, it runs a builder registered twice only once.
std::set<TransferCommandListBuilderFunction>& ExtraBuilders()
{
    static std::set<TransferCommandListBuilderFunction> builders;
    return builders;
}

int32_t ClassTypeKind(ScriptingClassPtr klass)
{
    // A null class gives 0, which equals none of the kElem constants.
    return klass != nullptr ? zorbel::ElementType(zorbel::ClassType(klass)) : 0;
}

void FillFieldDescription(TransferCommandBody& body, const FieldWalkDescriptor& descriptor)
{
    body.Field = descriptor.field;
    body.FieldName = descriptor.name;
    body.TypeName = descriptor.fieldClass != nullptr ? zorbel::ClassName(descriptor.fieldClass) : nullptr;
    body.FieldClass = descriptor.fieldClass;
    body.TypeKind = descriptor.typeKind;
    body.Offset = zorbel::FieldOffset(descriptor.field);
    body.IsValueType = zorbel::ClassIsValueType(descriptor.fieldClass) ? 1 : 0;
    const SerializationClasses* classes = descriptor.classes;
    // Records just that the field carries the attribute; the former names themselves are not
    // collected here.
    body.HasFormerNames = classes != nullptr && classes->formerlySerializedAs != nullptr
        && zorbel::FieldHasAttribute(descriptor.field, classes->formerlySerializedAs);
}

// A nested list under the same key and table, one level deeper.
void BuildNested(const TransferKindTable& table, const FieldWalkDescriptor& descriptor, ScriptingClassPtr klass,
    TransferCommandList& nested, uint8_t inheritedFlag)
{
    TransferCommandBuilderContext context;
    context.walkClass = klass;
    context.listClass = klass;
    context.classes = descriptor.classes;
    context.depth = descriptor.depth + 1;
    context.key = descriptor.key;
    context.table = &table;
    // The nested list starts with the flag of the list around it, so a depth warning already given
    // is not repeated for each further field.
    nested.DepthLimitReported = inheritedFlag;
    // The descriptor becomes the parent link of the nested fields. It is a pointer to the caller's
    // local, valid because the recursion ends before the caller returns. Passing false for the
    // base class flag gives the embedded type its own callback commands.
    BuildTransferCommandList(context, nested, &descriptor, false);
}

// Keeps the layout that the nested readers and writers rely on: a parent command with its
// descendants directly behind it. The count covers the whole subtree. If A holds an int and a B
// with two ints, a field of type A gets a count of 4: the int, the command for B and B's two ints.
void AppendNested(TransferCommandList& output, TransferCommand& command, const TransferCommandList& nested)
{
    command.Body.NestedCommandCount = static_cast<int32_t>(nested.commands.size());
    output.commands.push_back(command);
    for (const TransferCommand& child : nested.commands)
        output.commands.push_back(child);
    // Hands a warning given inside the nested walk back up, so fields that come later know of it.
    output.DepthLimitReported |= nested.DepthLimitReported;
}

void ReportDepthLimit(const FieldWalkDescriptor& descriptor)
{
    core::string hierarchy;
    int line = kTransferDepthLimit;
    // Climbs from the refused field to its outermost known parent. Numbering starts at
    // kTransferDepthLimit for the refused field and falls by one per line.
    for (const FieldWalkDescriptor* d = &descriptor; d != nullptr; d = d->parent)
        hierarchy += FormatString("%i: %s\n", line--, GetFieldFullName(*d).c_str());
    const core::string message = FormatString(
        "Serialization depth limit %i exceeded at '%s'. There may be an object composition cycle in one or more of "
        "your serialized classes.\n\nSerialization hierarchy:\n%s",
        kTransferDepthLimit - 1, GetFieldFullName(descriptor).c_str(), hierarchy.c_str());
    int32_t context = 0;
    // The script that declares the field is looked up only on the main thread; elsewhere the
    // warning is logged with context 0.
    if (IsMainThread())
    {
        if (MonoManager* manager = GetMonoManagerPtr())
        {
            ScriptingClassPtr owner = zorbel::FieldOwner(descriptor.field);
            if (MonoScript* script = FindMonoScriptByClass(manager->GetScripts(), owner))
                context = script->GetInstanceID();
        }
    }
    DebugStringToFile(message.c_str(), __FILE__, __LINE__, kScriptingWarning, context);
}
}

// Appends the commands for one class to output. For C derived from B derived from A the order is
// before callback, fields of A, of B, of C, after callback. That order is also the order of the
// data in a plain binary stream, so changing it changes the stored layout.
void BuildTransferCommandList(const TransferCommandBuilderContext& context, TransferCommandList& output,
    const FieldWalkDescriptor* parent, bool isBaseClass)
{
    const SerializationClasses& classes = *context.classes;
    const TransferKindTable& table = *context.table;
    // The base class walk skips both callbacks: the outer call adds them for listClass, the most
    // derived class, so they appear once however long the chain is.
    if (!isBaseClass)
        AddSerializationCallbackCommand(classes.onBeforeSerialize, classes.callbackReceiver, context.listClass, output,
            table, true, false);

    ScriptingClassPtr base = zorbel::ClassParent(context.walkClass);
    // The walk stops below the engine's own base classes and below a generic dictionary, so no
    // fields are taken from them.
    if (base != nullptr && base != classes.monoBehaviour && base != classes.scriptableObject
        && base != classes.engineObject && !IsGenericDictionary(base))
    {
        TransferCommandBuilderContext baseContext = context;
        // Only walkClass changes. Inherited fields stay at the same depth and go into the same
        // list, but the call passes no parent, so their descriptors start a new chain.
        baseContext.walkClass = base;
        BuildTransferCommandList(baseContext, output, nullptr, true);
    }

    zorbel::Iter iter = nullptr;
    while (ScriptingFieldPtr field = zorbel::NextField(context.walkClass, &iter))
    {
        FieldWalkDescriptor descriptor;
        descriptor.field = field;
        descriptor.fieldType = zorbel::FieldType(field);
        descriptor.fieldClass = zorbel::TypeClass(descriptor.fieldType);
        descriptor.typeKind = zorbel::ElementType(descriptor.fieldType);
        descriptor.attributes = static_cast<uint16_t>(zorbel::FieldFlags(field));
        descriptor.name = zorbel::FieldName(field);
        descriptor.key = context.key;
        descriptor.depth = context.depth;
        descriptor.classes = &classes;
        descriptor.parent = parent;
        // The check must come first: it also clears descriptor.walkFlags, to which
        // AddFieldTransferCommands then adds flags.
        if (ShouldTransferField(output, context.walkClass, context.depth, descriptor, classes))
            AddFieldTransferCommands(table, descriptor, output);
    }

    // Comes after all the fields, so the callback sees an object whose members, embedded ones
    // included, have already been handled.
    if (!isBaseClass)
        AddSerializationCallbackCommand(classes.onAfterDeserialize, classes.callbackReceiver, context.listClass,
            output, table, false, true);
}

void AddSerializationCallbackCommand(ScriptingMethodPtr method, ScriptingClassPtr interfaceClass,
    ScriptingClassPtr klass, TransferCommandList& output, const TransferKindTable& table, bool isBefore, bool isAfter)
{
    if (method == nullptr || interfaceClass == nullptr || !zorbel::IsSubclassOf(klass, interfaceClass, true))
        return;
    // The class's own implementation is the virtual of an instance; a throwaway one is enough to ask.
    ScriptingObjectRef probe = NewScriptingObjectOrNull(klass);
    // If no instance can be made, or it has no implementation, no command is added and the class
    // goes without the callback.
    ScriptingMethodPtr implementation = probe != nullptr ? zorbel::VirtualMethodFor(probe, method) : nullptr;
    if (implementation == nullptr)
        return;
    TransferCommand command;
    // Both kinds of callback share one function per table. The flags in the body tell it at run
    // time which of the two this command is.
    command.Function = table.CallbackFunction;
    command.Body.CallbackMethod = implementation;
    command.Body.IsBeforeSerialize = isBefore ? 1 : 0;
    command.Body.IsAfterDeserialize = isAfter ? 1 : 0;
    output.commands.push_back(command);
}

// Decides whether a field belongs in the list. Exclusions come first, so a public or attributed
// field is still left out if its type or depth rules it out. Also resets walkFlags and may set
// DepthLimitReported.
bool ShouldTransferField(TransferCommandList& output, ScriptingClassPtr walkClass, int32_t depth,
    FieldWalkDescriptor& descriptor, const SerializationClasses& classes)
{
    descriptor.walkFlags = 0;
    if ((descriptor.attributes & kNonSerializedFieldMask) != 0)
        return false;
    ScriptingClassPtr fieldClass = descriptor.fieldClass;
    if (IsGenericDictionary(fieldClass))
        return false;
    if (descriptor.typeKind == kElemClass)
    {
        if (classes.multicastDelegate != nullptr && zorbel::IsSubclassOf(fieldClass, classes.multicastDelegate, false))
            return false;
        // A field of its own declaring class, such as a Node next inside Node, would embed itself
        // without end. Engine objects are exempt because they are stored as references. Longer
        // cycles, and Node[] or List<Node>, pass this test and are ended by the depth limit.
        if (fieldClass == zorbel::FieldOwner(descriptor.field)
            && !(classes.engineObject != nullptr && zorbel::IsSubclassOf(fieldClass, classes.engineObject, false)))
            return false;
    }
    // At the limit, only classes, arrays and generic lists are refused; an int or a struct field
    // still passes.
    if (depth >= kTransferDepthLimit
        && (descriptor.typeKind == kElemClass || descriptor.typeKind == kElemSzArray || IsGenericList(fieldClass)))
    {
        // Warns once per list; the flag also travels into and out of nested lists.
        if (output.DepthLimitReported == 0)
        {
            ReportDepthLimit(descriptor);
            output.DepthLimitReported = 1;
        }
        return false;
    }
    if (std::strchr(descriptor.name, '.') != nullptr)
        return false;
    if ((descriptor.attributes & kFieldAccessMask) == kFieldPublic)
        return true;
    // The attribute is looked for on the class being walked, so a base class that has it does not
    // open up the private fields of a derived class, nor the other way round.
    if (classes.serializePrivateVariables != nullptr
        && zorbel::ClassHasAttribute(walkClass, classes.serializePrivateVariables))
        return true;
    return classes.serializeField != nullptr && zorbel::FieldHasAttribute(descriptor.field, classes.serializeField);
}

// Tells whether a type's fields may be embedded in its owner. It must be marked serializable, be
// concrete, lie outside the core library and come from an assembly the MonoManager knows. Flags of
// 0x2000 pass the flag test, while 0x2080 fails it as abstract.
bool IsSerializableNestedClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return false;
    const uint32_t flags = zorbel::ClassFlags(klass);
    if ((flags & kTypeSerializableFlag) == 0 || (flags & (kTypeAbstractFlag | kTypeInterfaceFlag)) != 0
        || zorbel::ClassIsInterface(klass))
        return false;
    ScriptingImagePtr image = zorbel::ClassImage(klass);
    if (image == nullptr || image == zorbel::CorlibImage())
        return false;
    MonoManager* manager = GetMonoManagerPtr();
    // Without a manager the answer is no for every type, so lists built then contain no embedded
    // types.
    return manager != nullptr && manager->GetAssemblyIndex(image) >= 0;
}

// Finds the table entry for a type: enums by their underlying type, then an exact class match,
// then the shared reference entry for engine objects. Null means the type has no entry of its own
// and may still be embedded.
const BuiltinTypeEntry* FindBuiltinTypeEntry(const TransferKindTable& table, ScriptingClassPtr klass,
    ScriptingFieldPtr field, const SerializationClasses& classes)
{
    if (klass == nullptr)
        return nullptr;
    if (zorbel::ClassIsEnum(klass))
    {
        // An enum is transferred as its underlying integer, so one based on byte takes the byte
        // entry. The two 64-bit bases are refused with an error.
        const int32_t underlying = zorbel::ElementType(zorbel::EnumBaseType(klass));
        if (underlying == kElemI8 || underlying == kElemU8)
        {
            // The message names the enum of the field; for an array element that is the element's enum.
            if (field != nullptr)
                ErrorString(FormatUnsupportedEnumMessage(field).c_str());
            return nullptr;
        }
        klass = zorbel::TypeClass(zorbel::EnumBaseType(klass));
    }
    // Compares for the same class and not for derivation, and runs before the engine object test,
    // so a type with its own entry is not treated as a reference.
    for (const BuiltinTypeEntry& entry : table.Entries)
        if (entry.Class == klass)
            return &entry;
    if (ClassTypeKind(klass) == kElemClass && classes.engineObject != nullptr
        && zorbel::IsSubclassOf(klass, classes.engineObject, false))
        return &table.ObjectReferenceEntry;
    return nullptr;
}

// Tries four forms in turn: array or list, fixed buffer, type with an entry, embedded type. A
// field that fits none adds no command. With a references-only key, fields that cannot hold a
// reference are left out as well.
void AddFieldTransferCommands(const TransferKindTable& table, FieldWalkDescriptor& descriptor,
    TransferCommandList& output)
{
    const SerializationClasses& classes = *descriptor.classes;
    const bool referencesOnly = descriptor.key.referencesOnly != 0;
    ScriptingClassPtr fieldClass = descriptor.fieldClass;

    const bool isList = IsGenericList(fieldClass);
    if (descriptor.typeKind == kElemSzArray || isList)
    {
        ScriptingClassPtr element = nullptr;
        if (isList)
        {
            // A list's element type is read from its backing array: List<int> has an int[] items
            // field, which gives int.
            ScriptingFieldPtr items = GetListItemsField(fieldClass);
            element = items != nullptr ? zorbel::ArrayElementClass(zorbel::TypeClass(zorbel::FieldType(items))) : nullptr;
        }
        else
        {
            element = zorbel::ArrayElementClass(fieldClass);
        }
        if (element == nullptr)
            return;
        const int32_t elementKind = ClassTypeKind(element);
        TransferCommand command;
        FillFieldDescription(command.Body, descriptor);
        command.Function = table.ArrayFunction;
        command.Body.ElementClass = element;
        command.Body.ElementTypeKind = elementKind;
        const BuiltinTypeEntry* entry = FindBuiltinTypeEntry(table, element, descriptor.field, classes);
        if (entry != nullptr && entry->ArrayElementFunction != nullptr)
        {
            // In a references-only list an int[] adds nothing, while an array of engine objects is
            // kept.
            if (referencesOnly && entry->HasReferences == 0)
                return;
            // The command runs the table's ArrayFunction, which sets up the slot and then calls
            // ElementFunction for the contents.
            command.Body.ElementFunction = entry->ArrayElementFunction;
            command.Body.MetaFlags = entry->MetaFlags;
            output.commands.push_back(command);
            return;
        }
        // Elements of other kinds end here without a command; int[][], for example, has elements
        // of kind kElemSzArray.
        if ((elementKind == kElemValueType || elementKind == kElemClass) && IsSerializableNestedClass(element))
        {
            FieldWalkDescriptor raised = descriptor;
            // An array counts as a level of its own: for a field at depth 3, raised has depth 4
            // and the fields of the element are walked at depth 5. Working on a copy leaves the
            // caller's descriptor unchanged.
            raised.depth += 1;
            TransferCommandList nested;
            BuildNested(table, raised, element, nested, output.DepthLimitReported);
            // For other keys an element type without fields still gets its command with a nested
            // count of 0, so the array's length is transferred.
            if (referencesOnly && nested.commands.empty())
                return;
            command.Body.ElementFunction = table.NestedEntry.ArrayElementFunction;
            command.Body.ElementTypeName = zorbel::ClassName(element);
            AppendNested(output, command, nested);
        }
        return;
    }

    // Needs a parent, so this branch serves fields inside an embedded object. Fields of the
    // outermost class and of base classes have none and go on to the tests below.
    if (descriptor.typeKind == kElemValueType && descriptor.parent != nullptr && classes.fixedBufferAttribute != nullptr
        && zorbel::FieldHasAttribute(descriptor.field, classes.fixedBufferAttribute))
    {
        ScriptingFieldPtr elementField = zorbel::FieldFromName(fieldClass, "FixedElementField");
        ScriptingClassPtr element = elementField != nullptr ? zorbel::TypeClass(zorbel::FieldType(elementField)) : nullptr;
        for (const BuiltinTypeEntry& entry : table.Entries)
        {
            if (entry.Class != element || element == nullptr)
                continue;
            // An element type without a fixed buffer function, such as a native record, drops the
            // field; it is not tried as an embedded type.
            if (entry.FixedBufferFunction == nullptr)
                return;
            TransferCommand command;
            FillFieldDescription(command.Body, descriptor);
            command.Function = entry.FixedBufferFunction;
            command.Body.MetaFlags = entry.MetaFlags | descriptor.walkFlags | kManagedFixedBufferFlag;
            // ElementClass is the buffer type itself here, not the type of its elements.
            command.Body.ElementClass = fieldClass;
            command.Body.ElementTypeKind = descriptor.typeKind;
            output.commands.push_back(command);
            return;
        }
        return;
    }

    if (const BuiltinTypeEntry* entry = FindBuiltinTypeEntry(table, fieldClass, descriptor.field, classes))
    {
        // Merged even when the entry has no single function, so the flags still reach the embedded
        // form below.
        descriptor.walkFlags |= entry->MetaFlags;
        if (entry->SingleFunction != nullptr)
        {
            if (referencesOnly && entry->HasReferences == 0)
                return;
            TransferCommand command;
            FillFieldDescription(command.Body, descriptor);
            command.Function = entry->SingleFunction;
            command.Body.MetaFlags = descriptor.walkFlags;
            command.Body.ElementClass = fieldClass;
            command.Body.ElementTypeKind = descriptor.typeKind;
            output.commands.push_back(command);
            return;
        }
    }

    // Each closed generic is a class of its own, so the match is by class name and not by class.
    // Other generic instances that reach this point get no command.
    const bool exposedReference = descriptor.typeKind == kElemGenericInst && classes.exposedReference != nullptr
        && std::strcmp(zorbel::ClassName(fieldClass), zorbel::ClassName(classes.exposedReference)) == 0;
    if ((descriptor.typeKind == kElemValueType || descriptor.typeKind == kElemClass || exposedReference)
        && IsSerializableNestedClass(fieldClass))
    {
        TransferCommandList nested;
        BuildNested(table, descriptor, fieldClass, nested, output.DepthLimitReported);
        if (referencesOnly && nested.commands.empty())
            return;
        TransferCommand command;
        FillFieldDescription(command.Body, descriptor);
        command.Function = table.NestedEntry.SingleFunction;
        command.Body.MetaFlags = descriptor.walkFlags;
        command.Body.ElementClass = fieldClass;
        command.Body.ElementTypeKind = descriptor.typeKind;
        AppendNested(output, command, nested);
    }
}

// Gives "Game::Player.health" for a class in a namespace and "Player.health" without one. The
// owner is the declaring class, so an inherited field shows its base class.
core::string GetFieldFullName(const FieldWalkDescriptor& descriptor)
{
    ScriptingClassPtr owner = zorbel::FieldOwner(descriptor.field);
    const char* ns = zorbel::ClassNamespace(owner);
    if (ns != nullptr && ns[0] != '\0')
        return FormatString("%s::%s.%s", ns, zorbel::ClassName(owner), descriptor.name);
    return FormatString("%s.%s", zorbel::ClassName(owner), descriptor.name);
}

bool BuildTransferCommandListForKind(const TransferKindTable& table, TransferKindKey key, ScriptingClassPtr klass,
    TransferCommandListCache& cache, uint8_t& depthLimitReported)
{
    // Slots are fixed in number; once they are used up the list is not built and false is
    // returned.
    if (cache.count >= kTransferCommandListCacheSlots)
        return false;
    TransferCommandListCache::Slot& slot = cache.slots[cache.count++];
    slot.key = key;
    // The flag goes in from the caller and comes back out, so a class that is too deep is reported
    // once and not again for each transfer kind.
    slot.list.DepthLimitReported = depthLimitReported;
    TransferCommandBuilderContext context;
    context.walkClass = klass;
    context.listClass = klass;
    context.classes = &GetSerializationClasses();
    context.key = key;
    context.table = &table;
    BuildTransferCommandList(context, slot.list, nullptr, false);
    depthLimitReported |= slot.list.DepthLimitReported;
    return true;
}

TransferCommandListCache* CreateTransferCommandListCache(ScriptingClassPtr klass, uint8_t& depthLimitReported)
{
    TransferCommandListCache* cache = ORVAN_NEW(TransferCommandListCache, kMemMono);
    static constexpr TransferKindKey kBuiltinKeys[] = {{1, 0}, {3, 0}, {6, 0}, {7, 1}, {5, 0}};
    // A kind without a registered table is skipped and takes no slot, so looking up its key later
    // gives null.
    for (TransferKindKey key : kBuiltinKeys)
        if (const TransferKindTable* table = GetTransferKindTable(key))
            BuildTransferCommandListForKind(*table, key, klass, *cache, depthLimitReported);
    // Runs after the built-in kinds, so extra builders share the slots that are left.
    for (TransferCommandListBuilderFunction builder : ExtraBuilders())
        builder(klass, *cache, depthLimitReported);
    return cache;
}

void DestroyTransferCommandListCache(TransferCommandListCache* cache)
{
    if (cache != nullptr)
        ORVAN_DELETE(cache, kMemMono);
}

// Returns the class's list for a key, building all its lists on the first request. The list
// belongs to the cache, so the pointer is good only as long as the cache exists. The depth flag
// changes only in a call that builds.
const TransferCommandList* GetTransferCommandList(MonoScriptCache* scriptCache, TransferKindKey key,
    uint8_t& depthLimitReported)
{
    if (scriptCache == nullptr)
        return nullptr;
    // The acquire pairs with the release in the exchange below, so a thread that sees the pointer
    // also sees the finished lists.
    TransferCommandListCache* cache = scriptCache->transferCommandLists.load(std::memory_order_acquire);
    while (cache == nullptr)
    {
        // Built without a lock: a thread that loses the publish race frees its copy and takes the winner's.
        TransferCommandListCache* built = CreateTransferCommandListCache(scriptCache->klass, depthLimitReported);
        TransferCommandListCache* expected = nullptr;
        if (scriptCache->transferCommandLists.compare_exchange_strong(expected, built, std::memory_order_acq_rel))
        {
            cache = built;
            break;
        }
        DestroyTransferCommandListCache(built);
        // A failed strong exchange means another thread has published, so expected is no longer
        // null and the loop ends.
        cache = expected;
    }
    // The first match wins: an extra list under a key that a built-in kind already uses would
    // never be returned.
    for (int i = 0; i < cache->count; ++i)
        if (cache->slots[i].key == key)
            return &cache->slots[i].list;
    return nullptr;
}

void RegisterTransferCommandListBuilder(TransferCommandListBuilderFunction builder)
{
    ExtraBuilders().insert(builder);
}

// Lists already built by this builder stay in their caches. Removing one that was never registered
// does nothing.
void UnregisterTransferCommandListBuilder(TransferCommandListBuilderFunction builder)
{
    ExtraBuilders().erase(builder);
}
