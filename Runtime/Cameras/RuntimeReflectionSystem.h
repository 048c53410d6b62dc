#pragma once
// The engine side of the scriptable runtime reflection system: a managed settings object that
// ticks the realtime reflection probes, made and looked up through managed calls. Without a
// scripting runtime, or without the managed classes, the instance stays null and ticking does
// nothing. Main thread only.
#include <cstdint>

// A managed object as this area keeps it (a strong handle owned by the scripting layer); 0 is null.
using ManagedObjectHandle = uintptr_t;

inline constexpr const char* kRuntimeReflectionAssembly = "OrvanEngine.CoreModule.dll";
inline constexpr const char* kRuntimeReflectionNamespace = "OrvanEngine.Experimental.Rendering";
inline constexpr const char* kBuiltinRuntimeReflectionSystemClass = "BuiltinRuntimeReflectionSystem";
inline constexpr const char* kRuntimeReflectionSettingsClass = "ScriptableRuntimeReflectionSystemSettings";
inline constexpr const char* kRuntimeReflectionWrapperClass = "ScriptableRuntimeReflectionSystemWrapper";

// What the scripting layer offers; every call that throws logs the managed exception and goes
// on. A missing class or method answers 0 without a message.
struct RuntimeReflectionScripting
{
    bool (*isRuntimeAvailable)() = nullptr;
    // A static method of the class with no argument or one object argument; its result.
    ManagedObjectHandle (*callStatic)(const char* className, const char* method, ManagedObjectHandle argument, bool passArgument) = nullptr;
    // An instance method returning bool.
    bool (*callInstanceBool)(ManagedObjectHandle target, const char* className, const char* method) = nullptr;
    void (*releaseHandle)(ManagedObjectHandle handle) = nullptr;
};
RuntimeReflectionScripting& GetRuntimeReflectionScripting();

void CreateBuiltinRuntimeReflectionSystem();
void FetchRuntimeReflectionSystemSettings();
ManagedObjectHandle GetRuntimeReflectionSystemSettings();
// The managed side marks the cached instance dirty: the next use fetches it again.
void ClearRuntimeReflectionSystemSettings();
// The managed tick's result; a null instance gives false.
bool TickRealtimeReflectionProbes(ManagedObjectHandle instance);
// Drops the cached instance (shutdown).
void ReleaseRuntimeReflectionSystemSettings();
