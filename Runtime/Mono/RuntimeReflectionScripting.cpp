// The runtime reflection system's managed calls through the scripting host. A missing class or
// method gives a null result without a message; a managed exception is logged by the call.
#include "Runtime/Mono/RuntimeReflectionScripting.h"

#include "Runtime/Cameras/RuntimeReflectionSystem.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingHandles.h"
#include "Runtime/Scripting/ScriptingLookup.h"

namespace
{
bool IsScriptingRunning() { return GetMonoManagerPtr() != nullptr; }

ScriptingObjectRef TargetOf(ManagedObjectHandle handle)
{
    // A handle kept from an earlier run of the runtime names nothing now.
    if (!IsScriptingRunning())
        return nullptr;
    return handle != 0 ? static_cast<ScriptingObjectRef>(GetRuntimeScriptingHandles().GetGCHandleTarget(int32_t(handle))) : nullptr;
}

// A strong handle keeps the object alive while this area holds it.
ManagedObjectHandle HandleOf(ScriptingObjectRef object)
{
    if (object == nullptr)
        return 0;
    const int32_t handle = GetRuntimeScriptingHandles().NewGCHandle(object, kGCHandleStrong);
    return handle > 0 ? ManagedObjectHandle(handle) : 0;
}

ManagedObjectHandle CallStatic(const char* className, const char* method, ManagedObjectHandle argument, bool passArgument)
{
    ScriptingClassPtr klass = FindClassInAssembly(kRuntimeReflectionAssembly, kRuntimeReflectionNamespace, className);
    if (klass == nullptr)
        return 0;
    ManagedCall call;
    InitStaticManagedCallByName(call, klass, method);
    if (call.method == nullptr)
        return 0;
    if (passArgument)
        ManagedCallAddObject(call, TargetOf(argument));
    ScriptingExceptionPtr exception = nullptr;
    return HandleOf(InvokeManagedCall(call, &exception));
}

bool CallInstanceBool(ManagedObjectHandle target, const char* className, const char* method)
{
    ScriptingObjectRef object = TargetOf(target);
    ScriptingClassPtr klass = FindClassInAssembly(kRuntimeReflectionAssembly, kRuntimeReflectionNamespace, className);
    if (object == nullptr || klass == nullptr)
        return false;
    ManagedCall call;
    InitManagedCallOnObject(call, object, FindScriptingMethodByName(klass, method));
    if (call.method == nullptr)
        return false;
    ScriptingExceptionPtr exception = nullptr;
    return InvokeManagedCallBool(call, &exception);
}

void ReleaseHandle(ManagedObjectHandle handle)
{
    if (handle != 0 && IsScriptingRunning())
        GetRuntimeScriptingHandles().FreeGCHandle(int32_t(handle));
}
}

void InstallRuntimeReflectionScripting()
{
    RuntimeReflectionScripting& scripting = GetRuntimeReflectionScripting();
    scripting.isRuntimeAvailable = &IsScriptingRunning;
    scripting.callStatic = &CallStatic;
    scripting.callInstanceBool = &CallInstanceBool;
    scripting.releaseHandle = &ReleaseHandle;
}
