/*
 * Forwards scene events and finished asynchronous operations to managed methods found by name. A
 * handler looks its method up at each event, gives up quietly when there is none, and otherwise
 * builds a managed call and runs it through InvokeLogged. A static initialiser hands
 * InstallManagedSceneEvents to the scripting manager as its assemblies-opened hook, so nothing
 * here has to be called by hand.
 */
#include "Runtime/Mono/Bindings/ManagedSceneEvents.h"

#include <cstdint>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/PlayerLoop/AsyncOperation.h"
#include "Runtime/PlayerLoop/RuntimeSceneManager.h"

namespace
{
// Null until the core module is loaded, or when it has no such method.
ScriptingMethodPtr SceneManagerMethod(const char* name)
{
    if (GetMonoManagerPtr() == nullptr)
        return nullptr;
    ScriptingClassPtr sceneManager = FindClassInAssembly("OrvanEngine.CoreModule.dll", "OrvanEngine.SceneManagement", "SceneManager");
    return sceneManager != nullptr ? FindScriptingMethodByName(sceneManager, name) : nullptr;
}

// Handlers that throw are logged; the scene manager goes on.
void InvokeLogged(ManagedCall& call)
{
    // The exception is collected here instead of spreading into the engine code that fired the
    // event.
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
    if (exception != nullptr)
        LogManagedException(exception, 0, nullptr, true);
}

void SceneLoaded(int32_t handle, int32_t loadingMode)
{
    ScriptingMethodPtr method = SceneManagerMethod("Internal_SceneLoaded");
    if (method == nullptr)
        return;
    ManagedCall call;
    InitManagedCall(call, method);
    ManagedCallAddValueRef(call, &handle);
    ManagedCallAddEnum(call, loadingMode);
    InvokeLogged(call);
}

void ActiveSceneChanged(int previous, int current)
{
    ScriptingMethodPtr method = SceneManagerMethod("Internal_ActiveSceneChanged");
    if (method == nullptr)
        return;
    // The handles are passed by address, so they sit in int32_t locals that live until the call
    // has been made.
    int32_t previousHandle = previous;
    int32_t currentHandle = current;
    ManagedCall call;
    InitManagedCall(call, method);
    ManagedCallAddValueRef(call, &previousHandle);
    ManagedCallAddValueRef(call, &currentHandle);
    InvokeLogged(call);
}

void OperationCompleted(ScriptingObjectPtr wrapper)
{
    if (GetMonoManagerPtr() == nullptr)
        return;
    ManagedCall call;
    InitManagedCallByName(call, static_cast<ScriptingObjectRef>(wrapper), "InvokeCompletionEvent");
    if (IsManagedCallValid(call))
        InvokeLogged(call);
}
}

void InstallManagedSceneEvents()
{
    SetManagedSceneLoadedHook(&SceneLoaded);
    SetManagedCompletionHook(&OperationCompleted);
    CallbackArray<int, int>& changes = GetGlobalCallbacks().activeSceneChanged;
    // Installing may happen more than once; without this test a second run would register the
    // handler again and scripts would hear of each change twice.
    if (!changes.Contains(&ActiveSceneChanged))
        changes.Register(&ActiveSceneChanged);
}

namespace
{
// The scripting manager installs the events once the script assemblies are open.
[[maybe_unused]] const bool s_SceneEventsHookSet = (SetScriptAssembliesOpenedHook(&InstallManagedSceneEvents), true);
}
