#include "Runtime/Scripting/ModuleScriptingClasses.h"

#include <cstddef>
#include <cstring>
#include <iterator>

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
}

void BuildScriptingClassRecord(void*& slot, size_t size, const char* assembly, const ScriptingClassRecordEntry* entries,
    size_t count)
{
    ReleaseScriptingClassRecord(slot);
    const bool quiet = DataHoldsNoScripts();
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

void ReleaseScriptingClassRecord(void*& slot)
{
    if (slot == nullptr)
        return;
    FreeWithLabel(slot, kMemScriptManager);
    slot = nullptr;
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
