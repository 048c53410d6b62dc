#pragma once
// Per-module records of the managed classes and methods native code needs, looked up by name once per domain
// load and then read as plain fields. A record is built on first request, rebuilt at every domain load and
// released when the scripting manager goes away.
#include <cstddef>

#include "Runtime/Mono/ScriptingTypes.h"

enum ScriptingClassRecordEntryKind
{
    kRequiredClassEntry,
    kOptionalClassEntry,
    kRequiredMethodEntry,
    kOptionalMethodEntry,
};

// One entry of a record: where its reference is stored and how it is looked up.
struct ScriptingClassRecordEntry
{
    ScriptingClassRecordEntryKind kind;
    const char* ns;
    const char* classPath;   // nested classes joined with "/"
    const char* method;      // null for class entries
    size_t offset;           // of the reference inside the record
};

// The core module's entries that the engine reads so far, in record order.
struct CoreScriptingClasses
{
    ScriptingClassPtr behaviour;
    ScriptingClassPtr component;
    ScriptingClassPtr monoBehaviour;
    ScriptingClassPtr object;
    ScriptingClassPtr scriptableObject;
    ScriptingMethodPtr stackTraceUtility_ExtractStackTrace;
    ScriptingMethodPtr stackTraceUtility_PostprocessStacktrace;
    ScriptingMethodPtr stackTraceUtility_ExtractStringFromExceptionInternal;
    ScriptingMethodPtr stackTraceUtility_SetProjectFolder;
    ScriptingMethodPtr unhandledExceptionHandler_RegisterUECatcher;
    ScriptingClassPtr orvanException;
    ScriptingMethodPtr orvanSynchronizationContext_ExecuteTasks;
    ScriptingMethodPtr orvanSynchronizationContext_InitializeSynchronizationContext;
    ScriptingMethodPtr attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion;
    ScriptingMethodPtr attributeHelperEngine_GetRequiredComponents;
    ScriptingMethodPtr attributeHelperEngine_GetDefaultExecutionOrderFor;
    ScriptingClassPtr coroutine;
    ScriptingClassPtr waitForSeconds;
    ScriptingClassPtr waitForFixedUpdate;
    ScriptingClassPtr waitForEndOfFrame;
    ScriptingClassPtr asyncOperation;
    ScriptingMethodPtr setupCoroutine_InvokeMoveNext;
    ScriptingMethodPtr setupCoroutine_InvokeMember;
};

const CoreScriptingClasses& GetCoreScriptingClasses();
// The current record, null while none exists (for tests of the record's life cycle).
const CoreScriptingClasses* GetCoreScriptingClassesIfBuilt();

// Allocates a zeroed record of `size` bytes, makes it current through `slot` at once and fills every entry.
void BuildScriptingClassRecord(void*& slot, size_t size, const char* assembly, const ScriptingClassRecordEntry* entries,
    size_t count);
void ReleaseScriptingClassRecord(void*& slot);
