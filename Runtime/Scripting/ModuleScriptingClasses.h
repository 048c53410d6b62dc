#pragma once
// Per-module records of the managed classes and methods native code needs, looked up by name once per domain
// load and then read as plain fields. A record is built on first request, rebuilt at every domain load and
// released when the scripting manager goes away.
#include <cstddef>

#include "Runtime/Scripting/ScriptingTypes.h"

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

// The core module's record: every entry of its list, in record order.
struct CoreScriptingClasses
{
#define CORE_RECORD_CLASS(kind, ns, klass, field) ScriptingClassPtr field;
#define CORE_RECORD_METHOD(kind, ns, klass, method, field) ScriptingMethodPtr field;
#include "Runtime/Scripting/CoreScriptingClassList.def"
#undef CORE_RECORD_CLASS
#undef CORE_RECORD_METHOD
};

const CoreScriptingClasses& GetCoreScriptingClasses();
// The current record, null while none exists (for tests of the record's life cycle).
const CoreScriptingClasses* GetCoreScriptingClassesIfBuilt();

// Allocates a zeroed record of `size` bytes, makes it current through `slot` at once and fills every entry.
void BuildScriptingClassRecord(void*& slot, size_t size, const char* assembly, const ScriptingClassRecordEntry* entries,
    size_t count);
// As BuildScriptingClassRecord, for a module's record: a module whose image the data does not list is not part of
// the build, so its missing entries are not reported.
void BuildModuleScriptingClassRecord(void*& slot, size_t size, const char* assembly, const ScriptingClassRecordEntry* entries,
    size_t count);
void ReleaseScriptingClassRecord(void*& slot);

// The getter of a module's record: the record in `slot`, built by `build` and registered with `release` on the
// first request; null while no scripting manager exists (readers treat that as every entry absent).
const void* GetModuleScriptingClassRecord(void*& slot, void (*build)(), void (*release)());

// A module's record of type Record, looked up in `Assembly` from its entry table: its slot, and the build and
// release functions the domain loads and the scripting manager's end call.
template<class Record, const char* Assembly, const ScriptingClassRecordEntry* Entries, size_t Count>
struct ModuleScriptingClassRecord
{
    static_assert(sizeof(Record) == Count * sizeof(void*), "one entry per field");
    static inline void* slot = nullptr;
    static void Build() { BuildModuleScriptingClassRecord(slot, sizeof(Record), Assembly, Entries, Count); }
    static void Release() { ReleaseScriptingClassRecord(slot); }
    static const Record* Get() { return static_cast<const Record*>(GetModuleScriptingClassRecord(slot, &Build, &Release)); }
};
