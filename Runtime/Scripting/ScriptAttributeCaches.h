#pragma once
// Per-class answers of the managed attribute helpers (required components, the class allowed only once per game
// object, the default execution order). Each helper runs once per class; answers, empty ones included, are kept
// until the caches are cleared. Main thread only.
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// Empties the output, then fills it with the class's required component classes in order.
void GetRequiredComponentClasses(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& output);
ScriptingClassPtr GetDisallowMultipleClass(ScriptingClassPtr klass);
// 0 when the class declares none or the helper fails.
int GetDefaultExecutionOrder(ScriptingClassPtr klass);
void ClearAttributeCaches();

// The engine's one attribute manager: while it exists, the domain-unloading callbacks clear the caches.
class ManagedAttributeManager
{
public:
    ManagedAttributeManager();
    ~ManagedAttributeManager();
    ManagedAttributeManager(const ManagedAttributeManager&) = delete;
    ManagedAttributeManager& operator=(const ManagedAttributeManager&) = delete;
};

void CreateManagedAttributeManager();
void DestroyManagedAttributeManager();
// Null before creation.
ManagedAttributeManager* GetManagedAttributeManager();
