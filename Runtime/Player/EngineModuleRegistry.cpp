/*
 * Collects the engine modules with their initialise and cleanup callbacks and runs either set on
 * request. EnsureEngineModulesRegistered fills the registry once, with the jobs module ahead of
 * those it adds afterwards. The run functions do not fill it themselves, so it has to be called
 * before them.
 */
#include "Runtime/Player/EngineModuleRegistry.h"

#include "Runtime/Core/RuntimeInitialize.h"

namespace
{
// The module that lives with the job system: always present, no pairs.
const EngineModuleDescriptor kJobsModule = {"Jobs", nullptr, 0};
}

EngineModuleRegistry& GetEngineModuleRegistry()
{
    static EngineModuleRegistry registry;
    return registry;
}

void RegisterEngineModule(const EngineModuleDescriptor& module, void (*initialize)(const void*), void (*cleanup)(const void*),
    const void* userData)
{
    EngineModuleRegistry& registry = GetEngineModuleRegistry();
    // The registry keeps the address, not a copy, so a descriptor must live as long as the
    // registry, as the constant above does.
    registry.modules.push_back(&module);
    registry.initializeCallbacks.Register(nullptr, initialize, userData);
    registry.cleanupCallbacks.Register(nullptr, cleanup, userData);
}

void EnsureEngineModulesRegistered()
{
    EngineModuleRegistry& registry = GetEngineModuleRegistry();
    if (registry.registered)
        return;
    RegisterEngineModule(kJobsModule, [](const void*) {}, [](const void*) {}, nullptr);
    RegisterEngineModules();
    RunRuntimeInitCallbacks();
    registry.registered = true;
}

void RunEngineModuleInitializers()
{
    GetEngineModuleRegistry().initializeCallbacks.Invoke();
}

void RunEngineModuleCleanups()
{
    GetEngineModuleRegistry().cleanupCallbacks.Invoke();
}
