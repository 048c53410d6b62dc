/*
 * Creates the built-in reflection system through managed calls and caches a handle to the managed
 * settings object. The handle and a separate fetched flag are the shared state: the getter fetches
 * when the flag is down, and a fetch releases the old handle before taking a new one.
 */
#include "Runtime/Cameras/RuntimeReflectionSystem.h"

namespace
{
RuntimeReflectionScripting gScripting;
ManagedObjectHandle gSettings = 0;
bool gFetched = false;

bool IsAvailable() { return gScripting.isRuntimeAvailable != nullptr && gScripting.isRuntimeAvailable() && gScripting.callStatic != nullptr; }

void DropCached()
{
    if (gSettings != 0 && gScripting.releaseHandle != nullptr)
        gScripting.releaseHandle(gSettings);
    gSettings = 0;
}
}

RuntimeReflectionScripting& GetRuntimeReflectionScripting() { return gScripting; }

void CreateBuiltinRuntimeReflectionSystem()
{
    if (!IsAvailable())
        return;
    const ManagedObjectHandle system = gScripting.callStatic(kBuiltinRuntimeReflectionSystemClass, "Internal_BuiltinRuntimeReflectionSystem_New", 0, false);
    if (IsAvailable())
        gScripting.callStatic(kRuntimeReflectionSettingsClass, "set_Internal_ScriptableRuntimeReflectionSystemSettings_system", system, true);
    // The setter has run by now, so the local handle can go.
    if (system != 0 && gScripting.releaseHandle != nullptr)
        gScripting.releaseHandle(system);
}

void FetchRuntimeReflectionSystemSettings()
{
    DropCached();
    if (IsAvailable())
        gSettings = gScripting.callStatic(kRuntimeReflectionSettingsClass, "get_Internal_ScriptableRuntimeReflectionSystemSettings_instance", 0, false);
    // Set even when the fetch gave 0, so the getter does not retry until the flag is cleared.
    gFetched = true;
}

ManagedObjectHandle GetRuntimeReflectionSystemSettings()
{
    if (!gFetched)
        FetchRuntimeReflectionSystemSettings();
    return gSettings;
}

// Keeps the old handle; the next fetch releases it, so callers must not hold on to an earlier
// result.
void ClearRuntimeReflectionSystemSettings() { gFetched = false; }

bool TickRealtimeReflectionProbes(ManagedObjectHandle instance)
{
    if (instance == 0 || gScripting.callInstanceBool == nullptr)
        return false;
    return gScripting.callInstanceBool(instance, kRuntimeReflectionWrapperClass, "Internal_ScriptableRuntimeReflectionSystemWrapper_TickRealtimeProbes");
}

void ReleaseRuntimeReflectionSystemSettings()
{
    DropCached();
    gFetched = false;
}
