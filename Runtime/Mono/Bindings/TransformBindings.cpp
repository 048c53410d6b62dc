/*
 * Connects the managed Transform class to the engine's Transform: poses, space conversions, and
 * the parent and child hierarchy. Most calls with struct values are instances of three templates,
 * GetValue, SetValue and ConvertVector, which take the Transform method as a template argument.
 * The rest are small functions that resolve the wrapper, call the engine and wrap any resulting
 * Transform for the script. RegisterTransformBindings ties each of them to its managed name.
 */
#include "Runtime/Mono/Bindings/TransformBindings.h"

#include <cstring>

#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformScripting.h"

namespace
{
// Dereferences the result directly, so the calls below can work with a reference and leave the
// handling of a missing transform to RequireEngineObject.
Transform& Self(ScriptingObjectRef self)
{
    return *RequireEngineObject<Transform>(self);
}

// With the getter as a template argument, each instance is an ordinary function of (self, result)
// whose address can be registered. GetValue<Vector3f, &Transform::GetPosition>, for one, serves
// get_position_Injected.
template<class T, T (Transform::*Get)()>
void GetValue(ScriptingObjectRef self, void* result)
{
    WriteValueResult(result, (Self(self).*Get)());
}

template<class T, void (Transform::*Set)(const T&)>
void SetValue(ScriptingObjectRef self, const void* value)
{
    // The wrapper is resolved before the value is read, so a failure there comes before any
    // change.
    Transform& transform = Self(self);
    (transform.*Set)(ReadValueArg<T>(value));
}

// Serves the direction, vector and point conversions. The converted vector is complete before the
// result is written, so value and result may point to the same memory.
template<Vector3f (Transform::*Convert)(const Vector3f&)>
void ConvertVector(ScriptingObjectRef self, const void* value, void* result)
{
    Transform& transform = Self(self);
    WriteValueResult(result, (transform.*Convert)(ReadValueArg<Vector3f>(value)));
}

ScriptingObjectRef Transform_GetParent(ScriptingObjectRef self)
{
    return WrapperOrNull(Self(self).GetParent());
}

// Having no parent is a valid request, so the parent is looked up with GetCachedPtr instead of the
// Require helpers. The static_cast checks nothing and relies on the managed signature to let only
// transforms through. The returned bool is the engine's answer on whether the move was made.
bool Transform_SetParent(ScriptingObjectRef self, ScriptingObjectRef parent, bool worldPositionStays)
{
    Transform& transform = Self(self);
    return transform.SetParent(static_cast<Transform*>(GetCachedPtr(parent)), worldPositionStays);
}

void Transform_Internal_LookAt_Injected(ScriptingObjectRef self, const void* worldPosition, const void* worldUp)
{
    Transform& transform = Self(self);
    transform.LookAt(ReadValueArg<Vector3f>(worldPosition), ReadValueArg<Vector3f>(worldUp));
}

int32_t Transform_get_childCount(ScriptingObjectRef self)
{
    return Self(self).GetChildrenCount();
}

void Transform_DetachChildren(ScriptingObjectRef self)
{
    Transform& transform = Self(self);
    // Detaching a child shortens the list, so the loop takes the first entry each time and reads
    // the count afresh. With children A, B and C, counting an index upwards would detach A, then
    // find C at index 1 and leave B behind.
    while (transform.GetChildrenCount() > 0)
    {
        // The true argument asks for the child's world pose to be kept. If a child refuses to
        // leave, it would stay at index 0 and the loop would never end, so the loop stops and the
        // remaining children stay attached.
        if (!transform.GetChildren()[0]->SetParent(nullptr, true))
            break;
    }
}

void Transform_SetAsFirstSibling(ScriptingObjectRef self)
{
    Self(self).SetSiblingIndex(0);
}

int32_t Transform_GetSiblingIndex(ScriptingObjectRef self)
{
    return Self(self).GetSiblingIndex();
}

ScriptingObjectRef Transform_FindRelativeTransformWithPath(ScriptingObjectRef self, ScriptingStringPtr path, bool isActiveOnly)
{
    Transform& transform = Self(self);
    // The converted text is held in a local so that the pointer given to Find stays valid for the
    // whole call.
    ManagedStringArg text(path);
    return WrapperOrNull(transform.Find(text.CStrOrNull(), isActiveOnly));
}

// IsChildOf takes a reference, so unlike in SetParent a parent must be given here. The string
// names the argument to the helper that requires it.
bool Transform_IsChildOf(ScriptingObjectRef self, ScriptingObjectRef parent)
{
    Transform& transform = Self(self);
    return transform.IsChildOf(*RequireEngineObjectArgument<Transform>(parent, "parent"));
}

// The UI keeps world-space values derived from transforms: it reads the change flag inline and takes a new
// generation only when the flag is raised.
intptr_t Transform_Internal_GetPlacementChangedFlag()
{
    // The flag is a global, so its address stays valid for the whole run and the script side can
    // keep it after a single call.
    return reinterpret_cast<intptr_t>(&g_TransformPlacementChanged);
}

uint64_t Transform_Internal_TakePlacementGeneration()
{
    return TakeTransformPlacementGeneration();
}

ScriptingObjectRef Transform_GetChild(ScriptingObjectRef self, int32_t index)
{
    Transform& transform = Self(self);
    // GetChildForScript reports a problem with the index through the slot. It is raised before the
    // child is wrapped, so a failed lookup does not go on to return a result.
    ExceptionSlot exception;
    Transform* child = GetChildForScript(transform, index, exception);
    exception.RaiseIfSet();
    return WrapperOrNull(child);
}
}

// Names must match the managed declarations exactly. The matrices and the lossy scale are
// registered with getters only, as they are derived from the other values. For the template
// instances, the value type given must match what the managed side passes by pointer.
void RegisterTransformBindings()
{
    RegisterInternalCall("OrvanEngine.Transform::get_position_Injected", &GetValue<Vector3f, &Transform::GetPosition>);
    RegisterInternalCall("OrvanEngine.Transform::set_position_Injected", &SetValue<Vector3f, &Transform::SetPosition>);
    RegisterInternalCall("OrvanEngine.Transform::get_localPosition_Injected", &GetValue<Vector3f, &Transform::GetLocalPosition>);
    RegisterInternalCall("OrvanEngine.Transform::set_localPosition_Injected", &SetValue<Vector3f, &Transform::SetLocalPosition>);
    RegisterInternalCall("OrvanEngine.Transform::get_rotation_Injected", &GetValue<Quaternionf, &Transform::GetRotation>);
    RegisterInternalCall("OrvanEngine.Transform::set_rotation_Injected", &SetValue<Quaternionf, &Transform::SetRotation>);
    RegisterInternalCall("OrvanEngine.Transform::get_localRotation_Injected", &GetValue<Quaternionf, &Transform::GetLocalRotation>);
    RegisterInternalCall("OrvanEngine.Transform::set_localRotation_Injected", &SetValue<Quaternionf, &Transform::SetLocalRotation>);
    RegisterInternalCall("OrvanEngine.Transform::get_localScale_Injected", &GetValue<Vector3f, &Transform::GetLocalScale>);
    RegisterInternalCall("OrvanEngine.Transform::set_localScale_Injected", &SetValue<Vector3f, &Transform::SetLocalScale>);
    RegisterInternalCall("OrvanEngine.Transform::GetParent", &Transform_GetParent);
    RegisterInternalCall("OrvanEngine.Transform::SetParent", &Transform_SetParent);
    RegisterInternalCall("OrvanEngine.Transform::get_worldToLocalMatrix_Injected", &GetValue<Matrix4x4f, &Transform::GetWorldToLocalMatrix>);
    RegisterInternalCall("OrvanEngine.Transform::get_localToWorldMatrix_Injected", &GetValue<Matrix4x4f, &Transform::GetLocalToWorldMatrix>);
    RegisterInternalCall("OrvanEngine.Transform::Internal_LookAt_Injected", &Transform_Internal_LookAt_Injected);
    RegisterInternalCall("OrvanEngine.Transform::TransformDirection_Injected", &ConvertVector<&Transform::TransformDirection>);
    RegisterInternalCall("OrvanEngine.Transform::InverseTransformDirection_Injected", &ConvertVector<&Transform::InverseTransformDirection>);
    RegisterInternalCall("OrvanEngine.Transform::InverseTransformVector_Injected", &ConvertVector<&Transform::InverseTransformVector>);
    RegisterInternalCall("OrvanEngine.Transform::TransformPoint_Injected", &ConvertVector<&Transform::TransformPoint>);
    RegisterInternalCall("OrvanEngine.Transform::InverseTransformPoint_Injected", &ConvertVector<&Transform::InverseTransformPoint>);
    RegisterInternalCall("OrvanEngine.Transform::Internal_GetPlacementChangedFlag", &Transform_Internal_GetPlacementChangedFlag);
    RegisterInternalCall("OrvanEngine.Transform::Internal_TakePlacementGeneration", &Transform_Internal_TakePlacementGeneration);
    RegisterInternalCall("OrvanEngine.Transform::get_childCount", &Transform_get_childCount);
    RegisterInternalCall("OrvanEngine.Transform::DetachChildren", &Transform_DetachChildren);
    RegisterInternalCall("OrvanEngine.Transform::SetAsFirstSibling", &Transform_SetAsFirstSibling);
    RegisterInternalCall("OrvanEngine.Transform::GetSiblingIndex", &Transform_GetSiblingIndex);
    RegisterInternalCall("OrvanEngine.Transform::FindRelativeTransformWithPath", &Transform_FindRelativeTransformWithPath);
    RegisterInternalCall("OrvanEngine.Transform::get_lossyScale_Injected", &GetValue<Vector3f, &Transform::GetLossyScale>);
    RegisterInternalCall("OrvanEngine.Transform::IsChildOf", &Transform_IsChildOf);
    RegisterInternalCall("OrvanEngine.Transform::GetChild", &Transform_GetChild);
}
