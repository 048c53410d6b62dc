// The reflection-probe update system the native renderer consults by method name: the built-in system (its tick
// is the engine's own probe update), the settings holding the one wrapper, and the wrapper around the current
// system.
#pragma once
#include "Zorbel/Corlib/Object.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine::Experimental::Rendering {

using zorbel::Ref;

class IScriptableRuntimeReflectionSystem {
    ZORBEL_INTERFACE(IScriptableRuntimeReflectionSystem)
    // Whether any probe changed.
    virtual bool TickRealtimeProbes() = 0;
    virtual void Dispose() = 0;
};

class BuiltinRuntimeReflectionSystem final : public System::Object, public IScriptableRuntimeReflectionSystem {
    ZORBEL_CLASS(BuiltinRuntimeReflectionSystem, System::Object)
    bool TickRealtimeProbes() override { return BuiltinUpdate(); }
    void Dispose() override {}
    void Dispose(bool) {}
    static Ref<BuiltinRuntimeReflectionSystem> Internal_BuiltinRuntimeReflectionSystem_New();
    static bool BuiltinUpdate();
};

class ScriptableRuntimeReflectionSystemWrapper final : public System::Object {
    ZORBEL_CLASS(ScriptableRuntimeReflectionSystemWrapper, System::Object)
    Ref<IScriptableRuntimeReflectionSystem> implementation;
    bool Internal_ScriptableRuntimeReflectionSystemWrapper_TickRealtimeProbes();
};

class ScriptableRuntimeReflectionSystemSettings final : public System::Object {
    ZORBEL_CLASS(ScriptableRuntimeReflectionSystemSettings, System::Object)
    // Made on first use of the class.
    static inline Ref<ScriptableRuntimeReflectionSystemWrapper> s_Instance;
    static Ref<ScriptableRuntimeReflectionSystemWrapper> Instance();
    // The current system gives way to another: it is disposed first.
    static void set_Internal_ScriptableRuntimeReflectionSystemSettings_system(Ref<IScriptableRuntimeReflectionSystem> system);
    static Ref<ScriptableRuntimeReflectionSystemWrapper> get_Internal_ScriptableRuntimeReflectionSystemSettings_instance() { return Instance(); }
    static void ScriptingDirtyReflectionSystemInstance();
};

}  // namespace Managed::OrvanEngine::Experimental::Rendering
