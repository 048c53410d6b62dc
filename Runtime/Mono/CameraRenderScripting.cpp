#include "Runtime/Mono/CameraRenderScripting.h"

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraRender.h"
#include "Runtime/Mono/ManagedCall.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptHookModules.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace
{
// The record's method while the record exists; a missing class leaves it null.
ScriptingMethodPtr CameraMethod(ScriptingMethodPtr CoreScriptingClasses::*field)
{
    if (GetMonoManagerPtr() == nullptr)
        return nullptr;
    const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt();
    return core != nullptr ? core->*field : nullptr;
}

void InvokeCameraCallback(ScriptingMethodPtr method, Camera& camera)
{
    if (method == nullptr)
        return;
    ScriptingObjectRef wrapper = WrapperForObject(&camera);
    if (wrapper == nullptr)
        return;
    ManagedCall call;
    InitManagedCall(call, method);
    ManagedCallAddObject(call, wrapper);
    // A subscriber's exception is logged by the call; the render goes on.
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
}
}

void InvokeManagedCameraPreRender(Camera& camera)
{
    InvokeCameraCallback(CameraMethod(&CoreScriptingClasses::camera_FireOnPreRender), camera);
}

void InvokeManagedCameraPostRender(Camera& camera)
{
    InvokeCameraCallback(CameraMethod(&CoreScriptingClasses::camera_FireOnPostRender), camera);
}

void InvokeOnRenderObjectScripts()
{
    List<MonoBehaviour>& scripts = GetOnRenderObjectList();
    // Each node goes back to the list before its script runs, so a script that removes itself or
    // another, or is destroyed, takes its node out of whichever list holds it.
    List<MonoBehaviour> pending;
    pending.append(scripts);
    while (ListNode<MonoBehaviour>* node = pending.first())
    {
        scripts.push_back(*node);
        if (MonoBehaviour* script = node->GetData())
            script->InvokeOnRenderObject();
    }
}

void InstallCameraRenderScripting()
{
    CameraRenderServices& services = GetCameraRenderServices();
    services.invokeManagedPreRender = &InvokeManagedCameraPreRender;
    services.invokeManagedPostRender = &InvokeManagedCameraPostRender;
    services.renderObjectCallbacks = [](Camera&) { InvokeOnRenderObjectScripts(); };
}
