/*
 * Offers the engine one shared object that finds a static managed method by its names and calls
 * it. The registration installs it at initialisation and takes it back at cleanup.
 */
#include "Runtime/Mono/RuntimeInitializeMethodInvoker.h"

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ScriptingLookup.h"

namespace
{
ScriptingRuntimeInitializeMethodInvoker s_Invoker;

void InstallInvoker(void*)
{
    SetRuntimeInitializeMethodInvoker(&s_Invoker);
}

void RemoveInvoker(void*)
{
    // Another invoker may have been set since; it is left in place.
    if (GetRuntimeInitializeMethodInvoker() == &s_Invoker)
        SetRuntimeInitializeMethodInvoker(nullptr);
}

RuntimeInitRegistration s_InvokerRegistration(&InstallInvoker, &RemoveInvoker, kRuntimeInitOrderDefault);
}

bool ScriptingRuntimeInitializeMethodInvoker::InvokeStaticMethod(const char* assemblyName, const char* namespaceName, const char* className,
                                                                 const char* methodName)
{
    ScriptingClassPtr klass = FindScriptingClass(assemblyName, namespaceName, className);
    if (klass == nullptr)
        return false;
    // Only static methods: an instance method of the same name has no object to run on.
    ScriptingMethodPtr method = FindScriptingMethod(klass, methodName, kAnyParameterCount, kSearchStaticMethodsOnly).method;
    if (method == nullptr)
        return false;
    ManagedCall call;
    InitManagedCall(call, method);
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
    // True means the method was found and called; an exception it raised does not change the
    // answer.
    return true;
}
