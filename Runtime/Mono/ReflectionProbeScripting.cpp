/*
 * Forwards reflection probe events from the engine to static methods of the managed probe class.
 * InstallReflectionProbeScripting puts the two entry points into the registry's service table.
 * Each of them resolves its method, builds a call and runs it, and quietly does nothing when the
 * method can't be found.
 */
#include "Runtime/Mono/ReflectionProbeScripting.h"

#include "Runtime/Cameras/ReflectionProbe.h"
#include "Runtime/Cameras/ReflectionProbeRegistry.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// Takes a pointer to a member, so both entry points share the same checks. The method is looked up
// on each call and not stored, so it follows the class table as it is built or dropped.
ScriptingMethodPtr ResolvedProbeMethod(ScriptingMethodPtr CoreScriptingClasses::*method)
{
    if (GetMonoManagerPtr() == nullptr)
        return nullptr;
    const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt();
    return core != nullptr ? core->*method : nullptr;
}

void InvokeProbeCall(ManagedCall& call)
{
    // A subscriber's exception is logged by the call; the registry goes on.
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
}
}

void InvokeManagedReflectionProbeEvent(ReflectionProbe& probe, int32_t probeEvent)
{
    ScriptingMethodPtr method = ResolvedProbeMethod(&CoreScriptingClasses::reflectionProbe_CallReflectionProbeEvent);
    if (method == nullptr)
        return;
    ScriptingObjectRef wrapper = WrapperForObject(&probe);
    // An event without its probe would mean nothing to the managed side, so no wrapper means no
    // call.
    if (wrapper == nullptr)
        return;
    ManagedCall call;
    InitManagedCall(call, method);
    ManagedCallAddObject(call, wrapper);
    ManagedCallAddInt(call, probeEvent);
    InvokeProbeCall(call);
}

void InvokeManagedSetDefaultReflection(int32_t textureInstanceID)
{
    ScriptingMethodPtr method = ResolvedProbeMethod(&CoreScriptingClasses::reflectionProbe_CallSetDefaultReflection);
    if (method == nullptr)
        return;
    ManagedCall call;
    InitManagedCall(call, method);
    // ID 0 stands for no texture and is passed on as null. The call is still made, so scripts also
    // learn that the default reflection is gone.
    ManagedCallAddObject(call, textureInstanceID != 0 ? InstanceIDToScriptingWrapper(textureInstanceID) : nullptr);
    InvokeProbeCall(call);
}

void InstallReflectionProbeScripting()
{
    ReflectionProbeEventServices& services = GetReflectionProbeEventServices();
    services.callReflectionProbeEvent = &InvokeManagedReflectionProbeEvent;
    services.callSetDefaultReflection = &InvokeManagedSetDefaultReflection;
}
