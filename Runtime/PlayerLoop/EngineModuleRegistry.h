#pragma once
// The engine modules of this build. Each module contributes its required-component pairs and an
// initialise and a clean-up callback; a module absent from the build is never registered, and the
// rest of the engine checks for its interface objects and loop functions before using them.
#include <cstddef>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/DynamicArray.h"

// (component class, class it requires), by class name: a pair naming a class this build does
// not register has no effect.
struct RequiredComponentPair
{
    const char* component;
    const char* required;
};

struct EngineModuleDescriptor
{
    const char* name;
    const RequiredComponentPair* pairs;
    size_t pairCount;
};

struct EngineModuleRegistry
{
    CallbackArray<> initializeCallbacks;
    CallbackArray<> cleanupCallbacks;
    dynamic_array<const EngineModuleDescriptor*> modules{kMemDynamicArray};
    bool registered = false;
};

// Created on first use.
EngineModuleRegistry& GetEngineModuleRegistry();

// Appends the module's descriptor, then its initialise and clean-up callbacks.
void RegisterEngineModule(const EngineModuleDescriptor& module, void (*initialize)(const void*), void (*cleanup)(const void*),
    const void* userData);

// Once per process: the job system's module, the build's modules, then every runtime initialiser.
void EnsureEngineModulesRegistered();
// The build's 19 modules in order; called only by EnsureEngineModulesRegistered.
void RegisterEngineModules();
// At engine initialisation and clean-up, in registration order.
void RunEngineModuleInitializers();
void RunEngineModuleCleanups();

// The modules of this build, indexed in registration order.
enum EngineModuleIndex : int
{
    kEngineModule_Core,
    kEngineModule_Animation,
    kEngineModule_Audio,
    kEngineModule_ParticleSystem,
    kEngineModule_Physics,
    kEngineModule_Physics2D,
    kEngineModule_SpriteMask,
    kEngineModule_TextRendering,
    kEngineModule_UI,
    kEngineModule_OrvanConnect,
    kEngineModule_IMGUI,
    kEngineModule_ImageConversion,
    kEngineModule_JSONSerialize,
    kEngineModule_OrvanWebRequest,
    kEngineModule_Input,
    kEngineModule_GameCenter,
    kEngineModule_TLS,
    kEngineModule_PerformanceReporting,
    kEngineModule_OrvanAnalytics,
    kEngineModuleCount
};

// What a module's own code does when the module starts and stops (creating its interface object,
// installing its loop functions) and undoes. The module's initialise callback runs start once until
// its clean-up callback has run stop.
struct EngineModuleHooks
{
    void (*start)();
    void (*stop)();
};
void SetEngineModuleHooks(EngineModuleIndex module, const EngineModuleHooks& hooks);
const EngineModuleDescriptor& GetEngineModuleDescriptor(EngineModuleIndex module);
bool IsEngineModuleInitialized(EngineModuleIndex module);
