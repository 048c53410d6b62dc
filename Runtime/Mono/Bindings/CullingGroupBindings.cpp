/*
 * Connects a managed CullingGroup with its native group in both directions. Init creates the
 * native group and returns its pointer, the setters find it again through the wrapper's handle,
 * and DisposeInternal or FinalizerFailure destroys and frees it. Changes travel the other way
 * through SendEventsToScripts, which registration installs in the culling services. The group
 * holds two GC handles, a weak one to its managed object and a strong one to the sphere array it
 * reads.
 */
#include "Runtime/Mono/Bindings/CullingGroupBindings.h"

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CullingGroup.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/MonoManager.h"

namespace
{
CullingGroup& Group(ScriptingObjectRef self)
{
    return *static_cast<CullingGroup*>(RequireNativeHandle(self));
}

// The order matters: DestroyCullingGroup still works on the group's memory, so the memory is freed
// last. The group reference must not be used after this.
void DestroyAndFree(ScriptingObjectRef self)
{
    CullingGroup& group = Group(self);
    DestroyCullingGroup(group);
    FreeCullingGroup(&group);
}

// The group keeps a weak handle: the managed object's finalizer must still be able to run.
intptr_t CullingGroup_Init(ScriptingObjectRef self)
{
    CullingGroup* group = CreateCullingGroup();
    if (group == nullptr)
        return 0;
    // Taken only once a group exists; when creation fails, managed code receives 0 and no handle
    // is left behind.
    AcquireGCHandle(group->managedHandle, self, kGCHandleWeak);
    return reinterpret_cast<intptr_t>(group);
}

void CullingGroup_DisposeInternal(ScriptingObjectRef self)
{
    DestroyAndFree(self);
}

void CullingGroup_FinalizerFailure(ScriptingObjectRef self)
{
    // The result is dropped on purpose: the call makes the handle check run before the error is
    // logged.
    Group(self);
    ErrorString("Culling group was not disposed. You have to call Dispose explicitly from the main thread. This will likely result in a crash.");
    DestroyAndFree(self);
}

void CullingGroup_set_targetCamera(ScriptingObjectRef self, ScriptingObjectRef camera)
{
    // The camera is kept by instance ID, not by pointer. A null wrapper and a wrapper without a
    // native object both store 0, which stands for no camera.
    Object* object = camera != nullptr ? GetCachedPtr(camera) : nullptr;
    Group(self).targetCameraID = object != nullptr ? object->GetInstanceID() : 0;
}

// The array stays alive through the group's second handle for as long as the group reads it.
void CullingGroup_SetBoundingSpheres(ScriptingObjectRef self, ScriptingArrayPtr array)
{
    CullingGroup& group = Group(self);
    // The handle on the previous array goes first, so that replacing the spheres does not keep the
    // old array alive.
    ReleaseGCHandle(group.secondHandle);
    const dynamic_array<BoundingSphere> spheres = BorrowManagedArray<BoundingSphere>(array);
    // An empty array needs no handle. With 3 spheres the handle is taken and the group gets their
    // address and the count 3; with none it gets a count of 0.
    if (!spheres.empty())
        AcquireStrongGCHandle(group.secondHandle, reinterpret_cast<ScriptingObjectPtr>(array));
    SetCullingGroupSpheres(group, spheres.data(), spheres.size());
}

void CullingGroup_SetBoundingSphereCount(ScriptingObjectRef self, int32_t count)
{
    SetCullingGroupSphereCount(Group(self), count);
}

void CullingGroup_SetBoundingDistances(ScriptingObjectRef self, ScriptingArrayPtr array)
{
    const dynamic_array<float> distances = BorrowManagedArray<float>(array);
    SetCullingGroupBandDistances(Group(self), distances.data(), int32_t(distances.size()));
}

void CullingGroup_SetDistanceReferencePoint_InternalVector3_Injected(ScriptingObjectRef self, const void* point)
{
    CullingGroup& group = Group(self);
    group.referencePoint = ReadValueArg<Vector3f>(point);
    // A fixed point and a reference transform exclude each other, so setting the point clears the
    // transform.
    group.referenceTransform = 0;
}

void SendEventsToScripts(ScriptingObjectPtr group, const CullingGroupEvent* events, int32_t count)
{
    // Events are dropped quietly when scripting is not running, its core classes are not built, or
    // the managed method was not found.
    const CoreScriptingClasses* core = GetMonoManagerPtr() != nullptr ? GetCoreScriptingClassesIfBuilt() : nullptr;
    if (core == nullptr || core->cullingGroup_SendEvents == nullptr)
        return;
    ManagedCall call;
    InitManagedCall(call, core->cullingGroup_SendEvents);
    ManagedCallAddObject(call, static_cast<ScriptingObjectRef>(group));
    // The managed side gets the address of the native events, not a managed array, so it has to
    // read them with the native layout. The arguments are added in the order of the managed
    // method's parameters.
    ManagedCallAddIntPtr(call, reinterpret_cast<intptr_t>(events));
    ManagedCallAddInt(call, count);
    // A handler's exception is logged by the call; the other groups still get theirs.
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
}
}

void RegisterCullingGroupBindings()
{
    GetCullingGroupServices().sendEvents = &SendEventsToScripts;
    RegisterInternalCall("OrvanEngine.CullingGroup::Init", &CullingGroup_Init);
    RegisterInternalCall("OrvanEngine.CullingGroup::DisposeInternal", &CullingGroup_DisposeInternal);
    RegisterInternalCall("OrvanEngine.CullingGroup::FinalizerFailure", &CullingGroup_FinalizerFailure);
    RegisterInternalCall("OrvanEngine.CullingGroup::set_targetCamera", &CullingGroup_set_targetCamera);
    RegisterInternalCall("OrvanEngine.CullingGroup::SetBoundingSpheres", &CullingGroup_SetBoundingSpheres);
    RegisterInternalCall("OrvanEngine.CullingGroup::SetBoundingSphereCount", &CullingGroup_SetBoundingSphereCount);
    RegisterInternalCall("OrvanEngine.CullingGroup::SetBoundingDistances", &CullingGroup_SetBoundingDistances);
    RegisterInternalCall(
        "OrvanEngine.CullingGroup::SetDistanceReferencePoint_InternalVector3_Injected", &CullingGroup_SetDistanceReferencePoint_InternalVector3_Injected);
}
