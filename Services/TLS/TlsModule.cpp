/*
 * Installs two engine hooks that share one flag: the start hook registers the TLS table and sets
 * it, repeated starts return early, and the stop hook clears it.
 */
#include "Services/TLS/TlsModule.h"

#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/PlayerLoop/EngineModuleRegistry.h"
#include "Services/TLS/TlsInterface.h"

namespace
{
bool gTlsInterfaceRegistered = false;

void StartTlsModule()
{
    if (gTlsInterfaceRegistered)
        return;
    RegisterTlsInterface(&GetTlsInterface());
    gTlsInterfaceRegistered = true;
}

void StopTlsModule()
{
    gTlsInterfaceRegistered = false;
}
}

void RegisterTlsModule()
{
    SetEngineModuleHooks(kEngineModule_TLS, EngineModuleHooks{&StartTlsModule, &StopTlsModule});
}
