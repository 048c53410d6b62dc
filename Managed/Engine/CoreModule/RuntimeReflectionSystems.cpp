/*
 * Passes the engine's question whether reflection probes changed to the system currently
 * installed. One wrapper, made on demand and kept in a static, holds that system: the settings'
 * setter replaces it and the wrapper's tick forwards to it. The built-in system answers by calling
 * back into the engine. The native side finds these members by name, so renaming one means
 * changing what the engine looks up.
 */
#include "Managed/Engine/CoreModule/RuntimeReflectionSystems.h"

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine::Experimental::Rendering {

// Makes a new object on each call and installs nothing; it takes effect once it is given to the
// settings' setter.
Ref<BuiltinRuntimeReflectionSystem> BuiltinRuntimeReflectionSystem::Internal_BuiltinRuntimeReflectionSystem_New() {
    return zorbel::New<BuiltinRuntimeReflectionSystem>();
}

bool BuiltinRuntimeReflectionSystem::BuiltinUpdate() {
    return ZORBEL_ICALL(bool(), "OrvanEngine.Experimental.Rendering.BuiltinRuntimeReflectionSystem::BuiltinUpdate()")();
}

bool ScriptableRuntimeReflectionSystemWrapper::Internal_ScriptableRuntimeReflectionSystemWrapper_TickRealtimeProbes() {
    // The null test comes first, so with no system installed the answer is false, the same as when
    // no probe changed.
    return !zorbel::IsNull(implementation) && implementation->TickRealtimeProbes();
}

// The setter and the instance getter both come through here, so they share one wrapper whichever
// runs first.
Ref<ScriptableRuntimeReflectionSystemWrapper> ScriptableRuntimeReflectionSystemSettings::Instance() {
    if (zorbel::IsNull(s_Instance)) s_Instance = zorbel::New<ScriptableRuntimeReflectionSystemWrapper>();
    return s_Instance;
}

void ScriptableRuntimeReflectionSystemSettings::set_Internal_ScriptableRuntimeReflectionSystemSettings_system(
    Ref<IScriptableRuntimeReflectionSystem> system) {
    Ref<ScriptableRuntimeReflectionSystemWrapper> wrapper = Instance();
    Ref<IScriptableRuntimeReflectionSystem> current = wrapper->implementation;
    // Installing the same object again must not dispose it, hence the pointer comparison. Passing
    // null disposes the current system and leaves the wrapper empty, after which its tick reports
    // false.
    if (!zorbel::IsNull(current) && current.Get() != system.Get()) current->Dispose();
    wrapper->implementation = system;
}

void ScriptableRuntimeReflectionSystemSettings::ScriptingDirtyReflectionSystemInstance() {
    ZORBEL_ICALL(void(), "OrvanEngine.Experimental.Rendering.ScriptableRuntimeReflectionSystemSettings::ScriptingDirtyReflectionSystemInstance()")();
}

// In the built-in system's table Dispose appears twice with its pointer type spelled out, because
// the bare name would be ambiguous between the overloads. Only the one without parameters belongs
// to this interface.
ZORBEL_INTERFACE_BEGIN(IScriptableRuntimeReflectionSystem, "OrvanEngine.Experimental.Rendering", "IScriptableRuntimeReflectionSystem", CoreModuleImage)
    ZORBEL_METHOD(TickRealtimeProbes, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(Dispose, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(BuiltinRuntimeReflectionSystem, "OrvanEngine.Experimental.Rendering", "BuiltinRuntimeReflectionSystem", CoreModuleImage)
    ZORBEL_IMPLEMENTS(IScriptableRuntimeReflectionSystem)
    ZORBEL_METHOD(TickRealtimeProbes, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD_SIG(Dispose, void (BuiltinRuntimeReflectionSystem::*)(), zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD_SIG(Dispose, void (BuiltinRuntimeReflectionSystem::*)(bool), zorbel::kPrivate)
    ZORBEL_METHOD(Internal_BuiltinRuntimeReflectionSystem_New, zorbel::kPrivate)
    ZORBEL_METHOD(BuiltinUpdate, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ScriptableRuntimeReflectionSystemWrapper, "OrvanEngine.Experimental.Rendering", "ScriptableRuntimeReflectionSystemWrapper", CoreModuleImage)
    ZORBEL_FIELD(implementation, zorbel::kPrivate)
    ZORBEL_METHOD(Internal_ScriptableRuntimeReflectionSystemWrapper_TickRealtimeProbes, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ScriptableRuntimeReflectionSystemSettings, "OrvanEngine.Experimental.Rendering", "ScriptableRuntimeReflectionSystemSettings", CoreModuleImage)
    ZORBEL_STATIC_FIELD(s_Instance, zorbel::kPrivate)
    ZORBEL_METHOD(set_Internal_ScriptableRuntimeReflectionSystemSettings_system, zorbel::kPrivate)
    ZORBEL_METHOD(get_Internal_ScriptableRuntimeReflectionSystemSettings_instance, zorbel::kPrivate)
    ZORBEL_METHOD(ScriptingDirtyReflectionSystemInstance, zorbel::kPrivate)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine::Experimental::Rendering
