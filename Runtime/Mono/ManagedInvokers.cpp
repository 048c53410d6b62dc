/*
 * Runs static managed methods of the core class record that take no arguments. Each entry point
 * picks its method, InvokeStaticWithoutArguments prepares the call, and RunInvoker decides where
 * an exception goes.
 */
#include "Runtime/Mono/ManagedInvokers.h"

#include "Runtime/Mono/ManagedCall.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"

namespace
{
// A null method was reported when the record was built; the call is refused, the slot stays null.
ScriptingObjectRef RunInvoker(ManagedCall& call, ScriptingExceptionPtr* exception)
{
    // Receives the exception when the caller passes no slot; it is then dropped on return.
    ScriptingExceptionPtr own = nullptr;
    if (exception != nullptr)
    {
        *exception = nullptr;
        // A caller with a slot gets the exception itself, so the call must not log it as well.
        call.logExceptions = 0;
    }
    if (!IsManagedCallValid(call))
        return nullptr;
    return InvokeManagedCall(call, exception ? exception : &own);
}

void InvokeStaticWithoutArguments(ScriptingMethodPtr method, ScriptingExceptionPtr* exception)
{
    ManagedCall call;
    InitManagedCall(call, method);
    RunInvoker(call, exception);
}
}

void Invoke_OrvanSynchronizationContext_ExecuteTasks(ScriptingExceptionPtr* exception)
{
    InvokeStaticWithoutArguments(GetCoreScriptingClasses().orvanSynchronizationContext_ExecuteTasks, exception);
}

void Invoke_OrvanSynchronizationContext_InitializeSynchronizationContext(ScriptingExceptionPtr* exception)
{
    InvokeStaticWithoutArguments(GetCoreScriptingClasses().orvanSynchronizationContext_InitializeSynchronizationContext,
        exception);
}
