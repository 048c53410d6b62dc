#include "Runtime/Mono/CameraRenderScripting.h"

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraRender.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptHookModules.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

void InvokeManagedCameraCallback(ScriptingMethodPtr CoreScriptingClasses::*method, Camera& camera)
{
    if (GetMonoManagerPtr() == nullptr)
        return;
    const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt();
    ScriptingMethodPtr resolved = core != nullptr ? core->*method : nullptr;
    if (resolved == nullptr)
        return;
    ScriptingObjectRef wrapper = WrapperForObject(&camera);
    if (wrapper == nullptr)
        return;
    ManagedCall call;
    InitManagedCall(call, resolved);
    ManagedCallAddObject(call, wrapper);
    // A subscriber's exception is logged by the call; the camera goes on.
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
}

void InvokeManagedCameraPreRender(Camera& camera)
{
    InvokeManagedCameraCallback(&CoreScriptingClasses::camera_FireOnPreRender, camera);
}

void InvokeManagedCameraPostRender(Camera& camera)
{
    InvokeManagedCameraCallback(&CoreScriptingClasses::camera_FireOnPostRender, camera);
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
    InstallImageEffectScripting();
}
