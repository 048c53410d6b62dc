#include "Runtime/Mono/CameraCullingScripting.h"

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraCulling.h"
#include "Runtime/Mono/ManagedCall.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrappers.h"

void InvokeManagedCameraPreCull(Camera& camera)
{
    if (GetMonoManagerPtr() == nullptr)
        return;
    const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt();
    ScriptingMethodPtr method = core != nullptr ? core->camera_FireOnPreCull : nullptr;
    if (method == nullptr)
        return;
    ScriptingObjectRef wrapper = WrapperForObject(&camera);
    if (wrapper == nullptr)
        return;
    ManagedCall call;
    InitManagedCall(call, method);
    ManagedCallAddObject(call, wrapper);
    // A subscriber's exception is logged by the call; the culling goes on.
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
}

void InstallCameraCullingScripting() { GetCameraCullingServices().invokeManagedPreCull = &InvokeManagedCameraPreCull; }
