/*
 * Fills plain structs with managed class and method references by walking a table that pairs each
 * lookup with the byte offset of the field to fill. The build and release functions are generic: a
 * module supplies the record size, assembly name, table and the static pointer that owns the
 * record. The core module's use of them follows, built on the first request and then handed to the
 * registry as a pair of functions. A rebuild replaces the allocation, so a reference to a record
 * must not be kept across one.
 */
#include "Runtime/Mono/ModuleScriptingClasses.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingClassRegistry.h"
#include "Runtime/Mono/ScriptingLookup.h"

namespace
{
// Data that lists no managed assemblies has no scripts: every entry is absent by design, so a missing required
// entry is not worth an error.
bool DataHoldsNoScripts()
{
    // Without a manager the answer is false, so required entries then go through the Require
    // lookups; only an existing manager that counts zero assemblies selects the quiet ones.
    const MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr && manager->GetAssemblyCount() == 0;
}
}

void BuildScriptingClassRecord(void*& slot, size_t size, const char* assembly, const ScriptingClassRecordEntry* entries,
    size_t count)
{
    // The old record goes first, so building into a filled slot does not leak it. Pointers to the
    // old record dangle from here on.
    ReleaseScriptingClassRecord(slot);
    const bool quiet = DataHoldsNoScripts();
    void* record = AllocateWithLabel(size, kMemScriptManager, 8, __FILE__, __LINE__);
    std::memset(record, 0, size);
    // Published before the loop: a request made while the lookups run finds this record, with null
    // in the entries not reached yet, instead of starting a second build.
    slot = record;
    for (size_t i = 0; i < count; ++i)
    {
        const ScriptingClassRecordEntry& e = entries[i];
        const void* value = nullptr;
        switch (e.kind)
        {
            case kRequiredClassEntry:
                value = quiet ? FindScriptingClass(assembly, e.ns, e.classPath)
                              : RequireScriptingClass(assembly, e.ns, e.classPath);
                break;
            case kOptionalClassEntry: value = FindScriptingClass(assembly, e.ns, e.classPath); break;
            case kRequiredMethodEntry:
                value = quiet ? FindScriptingClassMethod(assembly, e.ns, e.classPath, e.method)
                              : RequireScriptingMethod(assembly, e.ns, e.classPath, e.method);
                break;
            case kOptionalMethodEntry: value = FindScriptingClassMethod(assembly, e.ns, e.classPath, e.method); break;
        }
        // Copies the reference as raw bytes, so one loop serves class and method fields alike; the
        // field at the offset must be exactly one pointer wide. With 8-byte pointers `component`,
        // the second field, has offset 8 and bytes 8 to 15 are written.
        std::memcpy(static_cast<char*>(record) + e.offset, &value, sizeof(value));
    }
}

void ReleaseScriptingClassRecord(void*& slot)
{
    if (slot == nullptr)
        return;
    FreeWithLabel(slot, kMemScriptManager);
    // Null is what marks a record as not built, and it turns a second release into a no-op.
    slot = nullptr;
}

namespace
{
// The offset comes from the field's name, so rows may stand in another order than the fields. It
// carries no type, though: a method kind paired with a class field would still compile.
#define CORE_ENTRY(kind, ns, klass, method, field) {kind, ns, klass, method, offsetof(CoreScriptingClasses, field)}
// Behaviour is the one optional row: its field can stay null without an error, so readers have to
// allow for that.
const ScriptingClassRecordEntry kCoreEntries[] = {
    CORE_ENTRY(kOptionalClassEntry, "OrvanEngine", "Behaviour", nullptr, behaviour),
    CORE_ENTRY(kRequiredClassEntry, "OrvanEngine", "Component", nullptr, component),
    CORE_ENTRY(kRequiredClassEntry, "OrvanEngine", "MonoBehaviour", nullptr, monoBehaviour),
    CORE_ENTRY(kRequiredClassEntry, "OrvanEngine", "Object", nullptr, object),
    CORE_ENTRY(kRequiredClassEntry, "OrvanEngine", "ScriptableObject", nullptr, scriptableObject),
    CORE_ENTRY(kRequiredMethodEntry, "OrvanEngine", "StackTraceUtility", "ExtractStackTrace", stackTraceUtility_ExtractStackTrace),
    CORE_ENTRY(kRequiredMethodEntry, "OrvanEngine", "StackTraceUtility", "PostprocessStacktrace", stackTraceUtility_PostprocessStacktrace),
    CORE_ENTRY(kRequiredMethodEntry, "OrvanEngine", "StackTraceUtility", "ExtractStringFromExceptionInternal",
        stackTraceUtility_ExtractStringFromExceptionInternal),
    CORE_ENTRY(kRequiredMethodEntry, "OrvanEngine", "StackTraceUtility", "SetProjectFolder", stackTraceUtility_SetProjectFolder),
    CORE_ENTRY(kRequiredMethodEntry, "OrvanEngine", "UnhandledExceptionHandler", "RegisterUECatcher",
        unhandledExceptionHandler_RegisterUECatcher),
    CORE_ENTRY(kRequiredClassEntry, "OrvanEngine", "OrvanException", nullptr, orvanException),
    CORE_ENTRY(kRequiredMethodEntry, "OrvanEngine", "OrvanSynchronizationContext", "ExecuteTasks",
        orvanSynchronizationContext_ExecuteTasks),
    CORE_ENTRY(kRequiredMethodEntry, "OrvanEngine", "OrvanSynchronizationContext", "InitializeSynchronizationContext",
        orvanSynchronizationContext_InitializeSynchronizationContext),
    CORE_ENTRY(kRequiredMethodEntry, "OrvanEngine", "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion",
        attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion),
    CORE_ENTRY(kRequiredMethodEntry, "OrvanEngine", "AttributeHelperEngine", "GetRequiredComponents",
        attributeHelperEngine_GetRequiredComponents),
    CORE_ENTRY(kRequiredMethodEntry, "OrvanEngine", "AttributeHelperEngine", "GetDefaultExecutionOrderFor",
        attributeHelperEngine_GetDefaultExecutionOrderFor),
    CORE_ENTRY(kRequiredClassEntry, "OrvanEngine", "Coroutine", nullptr, coroutine),
    CORE_ENTRY(kRequiredClassEntry, "OrvanEngine", "WaitForSeconds", nullptr, waitForSeconds),
    CORE_ENTRY(kRequiredClassEntry, "OrvanEngine", "WaitForFixedUpdate", nullptr, waitForFixedUpdate),
    CORE_ENTRY(kRequiredClassEntry, "OrvanEngine", "WaitForEndOfFrame", nullptr, waitForEndOfFrame),
    CORE_ENTRY(kRequiredClassEntry, "OrvanEngine", "AsyncOperation", nullptr, asyncOperation),
    CORE_ENTRY(kRequiredMethodEntry, "OrvanEngine", "SetupCoroutine", "InvokeMoveNext", setupCoroutine_InvokeMoveNext),
    CORE_ENTRY(kRequiredMethodEntry, "OrvanEngine", "SetupCoroutine", "InvokeMember", setupCoroutine_InvokeMember),
};
#undef CORE_ENTRY

void* gCoreRecord = nullptr;

void BuildCoreRecord()
{
    BuildScriptingClassRecord(gCoreRecord, sizeof(CoreScriptingClasses), "OrvanEngine.CoreModule.dll", kCoreEntries,
        std::size(kCoreEntries));
}

void ReleaseCoreRecord()
{
    ReleaseScriptingClassRecord(gCoreRecord);
}
}

const CoreScriptingClasses& GetCoreScriptingClasses()
{
    if (gCoreRecord == nullptr)
    {
        // Both steps run only when no record exists; otherwise a request costs one null test.
        BuildCoreRecord();
        RegisterScriptingClassRecord(&BuildCoreRecord, &ReleaseCoreRecord);
    }
    return *static_cast<const CoreScriptingClasses*>(gCoreRecord);
}

const CoreScriptingClasses* GetCoreScriptingClassesIfBuilt()
{
    return static_cast<const CoreScriptingClasses*>(gCoreRecord);
}
