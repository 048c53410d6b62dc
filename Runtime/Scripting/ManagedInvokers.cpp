/*
 * Calls fixed managed callbacks from native code. Each invoker takes a cached method from the core
 * class record, wraps it in an InvokerCall together with the caller's exception slot, adds its
 * arguments if it has some, and runs it once. The call object clears the slot up front, so
 * whatever stands there afterwards was put there by this call. Results come back as an object
 * reference or as an unboxed bool, with null or false standing for a call that failed or was
 * refused.
 */
#include "Runtime/Scripting/ManagedInvokers.h"

#include <cstring>

#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingValues.h"

namespace
{
// One invoker's call: the caller's slot (exceptions handed back unlogged) or one of its own (logged).
class InvokerCall
{
public:
    InvokerCall(ScriptingMethodPtr method, ScriptingExceptionPtr* exception)
        : m_Slot(exception != nullptr ? exception : &m_Own)
    {
        InitManagedCall(m_Call, method);
        // Prepare follows the set-up of the record, so that set-up cannot overwrite the
        // logExceptions value it stores.
        Prepare(exception);
    }
    InvokerCall(ScriptingObjectRef target, ScriptingMethodPtr method, ScriptingExceptionPtr* exception)
        : m_Slot(exception != nullptr ? exception : &m_Own)
    {
        InitManagedCallOnObject(m_Call, target, method);
        Prepare(exception);
    }

    ManagedCall& Call() { return m_Call; }

    // A null method was reported when the record was built; the call is refused and the slot stays null.
    ScriptingObjectRef Run()
    {
        if (!IsManagedCallRunnable(m_Call))
            return nullptr;
        return InvokeManagedCall(m_Call, m_Slot);
    }

    // Turns a boxed bool into a native one. A false answer therefore means either that the method
    // said false or that there was no usable answer; a caller that must tell these apart has to
    // pass a slot and look at it.
    bool RunBool()
    {
        ScriptingObjectRef result = Run();
        if (*m_Slot != nullptr || result == nullptr)
            return false;
        uint8_t value;
        // The value is read as a byte, not as a bool, because a native bool holding a bit pattern
        // other than 0 or 1 is undefined; here 0 gives false and 1 or 255 gives true.
        std::memcpy(&value, UnboxValue(result), sizeof(value));
        return value != 0;
    }

private:
    // Clearing the slot matters even for a call that is refused: RunBool and the caller both read
    // it afterwards and would take an old exception for a new one.
    void Prepare(ScriptingExceptionPtr* exception)
    {
        *m_Slot = nullptr;
        if (exception != nullptr)
            m_Call.logExceptions = 0;
    }

    ManagedCall m_Call;
    ScriptingExceptionPtr m_Own = nullptr;
    // May point at m_Own inside this same object, so an InvokerCall must not be copied or outlive
    // its statement or scope; the copy would still write to the first object's slot.
    ScriptingExceptionPtr* m_Slot;
};

const CoreScriptingClasses& Core()
{
    return GetCoreScriptingClasses();
}
}

void Invoke_SendMouseEvents_SetMouseMoved(ScriptingExceptionPtr* exception)
{
    InvokerCall(Core().sendMouseEvents_SetMouseMoved, exception).Run();
}

bool Invoke_Application_Internal_ApplicationWantsToQuit(ScriptingExceptionPtr* exception)
{
    return InvokerCall(Core().application_Internal_ApplicationWantsToQuit, exception).RunBool();
}

void Invoke_Application_Internal_ApplicationQuit(ScriptingExceptionPtr* exception)
{
    InvokerCall(Core().application_Internal_ApplicationQuit, exception).Run();
}

ScriptingObjectRef Invoke_BuiltinRuntimeReflectionSystem_New(ScriptingExceptionPtr* exception)
{
    return InvokerCall(Core().builtinRuntimeReflectionSystem_Internal_BuiltinRuntimeReflectionSystem_New, exception).Run();
}

void Invoke_ScriptableRuntimeReflectionSystemSettings_SetSystem(ScriptingObjectRef system, ScriptingExceptionPtr* exception)
{
    InvokerCall call(Core().scriptableRuntimeReflectionSystemSettings_set_Internal_ScriptableRuntimeReflectionSystemSettings_system,
        exception);
    // Arguments go into the record before Run, since the record is what gets invoked.
    ManagedCallAddObject(call.Call(), system);
    call.Run();
}

ScriptingObjectRef Invoke_ScriptableRuntimeReflectionSystemSettings_GetInstance(ScriptingExceptionPtr* exception)
{
    return InvokerCall(
        Core().scriptableRuntimeReflectionSystemSettings_get_Internal_ScriptableRuntimeReflectionSystemSettings_instance,
        exception)
        .Run();
}

bool Invoke_ScriptableRuntimeReflectionSystemWrapper_TickRealtimeProbes(ScriptingObjectRef* wrapper,
    ScriptingExceptionPtr* exception)
{
    // Only a wrapper that exists is ticked.
    if (wrapper == nullptr || *wrapper == nullptr)
    {
        // No InvokerCall is built on this path, so the caller's slot is cleared here by hand to
        // keep the same promise as the other invokers.
        if (exception != nullptr)
            *exception = nullptr;
        return false;
    }
    return InvokerCall(*wrapper,
        Core().scriptableRuntimeReflectionSystemWrapper_Internal_ScriptableRuntimeReflectionSystemWrapper_TickRealtimeProbes,
        exception)
        .RunBool();
}

void Invoke_SupportedRenderingFeatures_IsLightmapBakeTypeSupportedByRef(int32_t bakeType, intptr_t answer,
    ScriptingExceptionPtr* exception)
{
    InvokerCall call(Core().supportedRenderingFeatures_IsLightmapBakeTypeSupportedByRef, exception);
    // Arguments are added in the order of the managed parameters: the bake type first, then the
    // address for the answer.
    ManagedCallAddEnum(call.Call(), bakeType);
    ManagedCallAddIntPtr(call.Call(), answer);
    call.Run();
}

void Invoke_OrvanSynchronizationContext_ExecuteTasks(ScriptingExceptionPtr* exception)
{
    InvokerCall(Core().orvanSynchronizationContext_ExecuteTasks, exception).Run();
}

void Invoke_OrvanSynchronizationContext_InitializeSynchronizationContext(ScriptingExceptionPtr* exception)
{
    InvokerCall(Core().orvanSynchronizationContext_InitializeSynchronizationContext, exception).Run();
}
