#pragma once
// Writing records straight into a managed generic list: its backing array is replaced only when
// too short (never shrunk), the count set and the version bumped.
#include <cstddef>
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

struct ManagedRecordClass
{
    const char* assembly;
    const char* nameSpace;
    const char* name;
};

// The list's count (0 for null).
size_t ManagedListCount(ScriptingObjectRef list);
// The list's first element (null when its array is missing).
void* ManagedListItems(ScriptingObjectRef list, size_t elementSize);
void FillManagedList(ScriptingObjectRef list, const void* records, size_t count, size_t elementSize, const ManagedRecordClass& elementClass);
