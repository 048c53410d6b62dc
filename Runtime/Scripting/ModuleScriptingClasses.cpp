#include "Runtime/Scripting/ModuleScriptingClasses.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <string_view>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingClassRegistry.h"
#include "Runtime/Scripting/ScriptingLookup.h"

namespace
{
// Data that lists no managed assemblies has no scripts: every entry is absent by design, so a missing required
// entry is not worth an error.
bool DataHoldsNoScripts()
{
    const MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr && manager->GetAssemblyCount() == 0;
}

// A module whose image the data does not list is not part of the build: its entries are absent by design too.
bool DataLeavesOut(const char* assembly)
{
    const MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return false;
    const std::string_view wanted(assembly);
    for (const core::string& listed : manager->GetAssemblyNames())
    {
        const std::string_view name(listed.c_str(), listed.size());
        const size_t slash = name.find_last_of('/');
        if ((slash == std::string_view::npos ? name : name.substr(slash + 1)) == wanted)
            return false;
    }
    return true;
}

void BuildRecord(void*& slot, size_t size, const char* assembly, const ScriptingClassRecordEntry* entries, size_t count, bool quiet)
{
    ReleaseScriptingClassRecord(slot);
    void* record = AllocateWithLabel(size, kMemScriptManager, 8, __FILE__, __LINE__);
    std::memset(record, 0, size);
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
        std::memcpy(static_cast<char*>(record) + e.offset, &value, sizeof(value));
    }
}
}

void BuildScriptingClassRecord(void*& slot, size_t size, const char* assembly, const ScriptingClassRecordEntry* entries,
    size_t count)
{
    BuildRecord(slot, size, assembly, entries, count, DataHoldsNoScripts());
}

void BuildModuleScriptingClassRecord(void*& slot, size_t size, const char* assembly, const ScriptingClassRecordEntry* entries,
    size_t count)
{
    BuildRecord(slot, size, assembly, entries, count, DataHoldsNoScripts() || DataLeavesOut(assembly));
}

void ReleaseScriptingClassRecord(void*& slot)
{
    if (slot == nullptr)
        return;
    FreeWithLabel(slot, kMemScriptManager);
    slot = nullptr;
}

const void* GetModuleScriptingClassRecord(void*& slot, void (*build)(), void (*release)())
{
    if (slot == nullptr)
    {
        if (GetMonoManagerPtr() == nullptr)
            return nullptr;
        build();
        RegisterScriptingClassRecord(build, release);
    }
    return slot;
}

namespace
{
const ScriptingClassRecordEntry kCoreEntries[] = {
#define CORE_RECORD_CLASS(kind, ns, klass, field) {kind, ns, klass, nullptr, offsetof(CoreScriptingClasses, field)},
#define CORE_RECORD_METHOD(kind, ns, klass, method, field) {kind, ns, klass, method, offsetof(CoreScriptingClasses, field)},
#include "Runtime/Scripting/CoreScriptingClassList.def"
#undef CORE_RECORD_CLASS
#undef CORE_RECORD_METHOD
};
static_assert(sizeof(CoreScriptingClasses) == std::size(kCoreEntries) * sizeof(void*));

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
        BuildCoreRecord();
        RegisterScriptingClassRecord(&BuildCoreRecord, &ReleaseCoreRecord);
    }
    return *static_cast<const CoreScriptingClasses*>(gCoreRecord);
}

const CoreScriptingClasses* GetCoreScriptingClassesIfBuilt()
{
    return static_cast<const CoreScriptingClasses*>(gCoreRecord);
}
