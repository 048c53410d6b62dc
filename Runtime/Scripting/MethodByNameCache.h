#pragma once
// Methods found by name per class, negative answers included, so repeated by-name calls cost one hash lookup.
// Keyed by the class and a hash of the name; the name is kept too, so two names whose hashes collide never answer
// for each other. Emptied when the scripting domain unloads. Main thread only.
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

inline constexpr uint32_t kMethodByNameHashSeed = 0x8f37154b;

uint64_t HashMethodName(const char* name);
// The cached answer; found is false on a miss.
ScriptingMethodPtr LookupMethodByName(ScriptingClassPtr klass, const char* name, bool& found);
void StoreMethodByName(ScriptingClassPtr klass, const char* name, ScriptingMethodPtr method);
void ClearMethodByNameCache();
size_t GetMethodByNameCacheSize();
