/*
 * Keeps the modules in one registry: registering appends a descriptor and both callbacks, and the
 * run functions invoke those callbacks.
 */
#include "Runtime/PlayerLoop/EngineModuleRegistry.h"

EngineModuleRegistry& GetEngineModuleRegistry()
{
    static EngineModuleRegistry registry;
    return registry;
}

void RegisterEngineModule(const EngineModuleDescriptor& module, void (*initialize)(const void*), void (*cleanup)(const void*),
    const void* userData)
{
    EngineModuleRegistry& registry = GetEngineModuleRegistry();
    // Only the address is stored, so the descriptor must outlive its use through the registry.
    registry.modules.push_back(&module);
    registry.initializeCallbacks.Register(nullptr, initialize, userData);
    registry.cleanupCallbacks.Register(nullptr, cleanup, userData);
}

void RunEngineModuleInitializers()
{
    GetEngineModuleRegistry().initializeCallbacks.Invoke();
}

void RunEngineModuleCleanups()
{
    GetEngineModuleRegistry().cleanupCallbacks.Invoke();
}
