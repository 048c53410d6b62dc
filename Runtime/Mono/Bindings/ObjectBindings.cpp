/*
 * Serves the managed Object and ScriptableObject classes: destroying, finding, cloning, naming and
 * creating engine objects. A wrapper comes in, is resolved to its native object, and a native
 * result goes back through WrapperOrNull. Calls that cannot work without a native object resolve
 * it with RequireEngineObject, while destruction and ToString use milder lookups and leave a
 * missing object to the function they call.
 */
#include "Runtime/Mono/Bindings/ObjectBindings.h"

#include <cstring>

#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptObjectServices.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Cloning/CloneObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/PlayerLoop/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
void Object_Destroy(ScriptingObjectRef object, float t)
{
    // The instance identifier is passed on instead of a pointer, so this call does not itself
    // require a live native object.
    DestroyObjectFromScripting(GetInstanceIDFromScriptingWrapper(object), t);
}

void Object_DestroyImmediate(ScriptingObjectRef object, bool)
{
    // The exception is collected during the native call and raised only after that has returned,
    // so the raise does not cut through the destruction code.
    ScriptingExceptionPtr exception = nullptr;
    DestroyObjectFromScriptingImmediate(GetCachedPtr(object), false, &exception);
    if (exception != nullptr)
        RaiseManagedException(exception);
}

ScriptingArrayPtr Object_FindObjectsOfType(ScriptingObjectRef type)
{
    return FindAllObjectsOfType(type, 1);
}

void Object_DontDestroyOnLoad(ScriptingObjectRef target)
{
    // The target is checked first, so a missing object raises even when there is no scene manager.
    // Without a manager a valid target is simply left as it is.
    Object* object = RequireEngineObject(target);
    if (RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr())
        scenes->DontDestroyOnLoad(object);
}

void Object_set_hideFlags(ScriptingObjectRef self, int32_t flags)
{
    RequireEngineObject(self)->SetHideFlags(static_cast<uint32_t>(flags));
}

int32_t Object_GetOffsetOfInstanceIDInCPlusPlusObject()
{
    // Asking the native side for the offset spares managed code a fixed copy of the object's
    // layout.
    return GetInstanceIDOffset();
}

ScriptingObjectRef Object_Internal_CloneSingle(ScriptingObjectRef data)
{
    // The dereference relies on RequireEngineObject not returning when the object is missing. The
    // other clone calls depend on the same rule.
    return WrapperOrNull(CloneObject(*RequireEngineObject(data)));
}

ScriptingObjectRef Object_Internal_CloneSingleWithParent(ScriptingObjectRef data, ScriptingObjectRef parent, bool worldPositionStays)
{
    // The source is resolved before the parent, so if both are missing the error concerns the
    // source.
    Object& source = *RequireEngineObject(data);
    Transform& parentTransform = *RequireEngineObject<Transform>(parent);
    return WrapperOrNull(InstantiateWithParent(source, parentTransform, worldPositionStays));
}

ScriptingObjectRef Object_Internal_InstantiateSingle_Injected(ScriptingObjectRef data, const void* position, const void* rotation)
{
    Object& source = *RequireEngineObject(data);
    Vector3f at;
    Quaternionf turn;
    // The structs arrive as untyped pointers; copying their bytes into locals avoids assuming
    // anything about alignment.
    std::memcpy(&at, position, sizeof(at));
    std::memcpy(&turn, rotation, sizeof(turn));
    return WrapperOrNull(InstantiateAtPose(source, at, turn));
}

ScriptingStringPtr Object_ToString(ScriptingObjectRef object)
{
    // GetCachedPtr is used here because a destroyed object must still give a text instead of
    // raising. A null result goes on to DescribeObject.
    Object* native = GetCachedPtr(object);
    // A script object is described by its script's class rather than the engine's.
    ScriptingClassPtr scriptClass = native != nullptr && native->Is<MonoBehaviour>() ? static_cast<MonoBehaviour*>(native)->GetClass() : nullptr;
    // An object named Door with script class Opener reads "Door (Opener)". A script object whose
    // class cannot be found falls back to DescribeObject, like any other engine object.
    const core::string text = scriptClass != nullptr ? FormatString("%s (%s)", native->GetName(), GetClassName(scriptClass))
                                                     : DescribeObject(native);
    return NewManagedStringLen(text.data(), text.size());
}

ScriptingStringPtr Object_GetName(ScriptingObjectRef self)
{
    return NewManagedString(RequireEngineObject(self)->GetName());
}

void Object_SetName(ScriptingObjectRef self, ScriptingStringPtr name)
{
    // The object is resolved before the name is converted, so a destroyed object raises without
    // any string work.
    Object& object = *RequireEngineObject(self);
    ManagedStringArg text(name);
    object.SetName(text.Str().c_str());
}

ScriptingObjectRef Object_FindObjectFromInstanceID(int32_t instanceID)
{
    return InstanceIDToScriptingWrapper(instanceID);
}

void ScriptableObject_CreateScriptableObject(ScriptingObjectRef self)
{
    // The managed instance already exists here and only needs its native object, so there is no
    // wrapper lookup that would catch null. The next function starts from a type instead and
    // returns the new instance.
    if (self == nullptr)
        RaiseManagedException(CreateNullReferenceException());
    CreateScriptableObjectForManagedInstance(self);
}

ScriptingObjectRef ScriptableObject_CreateScriptableObjectInstanceFromType(ScriptingObjectRef type)
{
    return CreateScriptableObjectFromType(type, true);
}
}

void RegisterObjectBindings()
{
    // Each string must match the managed namespace, class and method, and each function's
    // parameters must match that declaration. A method renamed on one side only would no longer
    // find its native function.
    RegisterInternalCall("OrvanEngine.Object::Destroy", &Object_Destroy);
    RegisterInternalCall("OrvanEngine.Object::DestroyImmediate", &Object_DestroyImmediate);
    RegisterInternalCall("OrvanEngine.Object::FindObjectsOfType", &Object_FindObjectsOfType);
    RegisterInternalCall("OrvanEngine.Object::DontDestroyOnLoad", &Object_DontDestroyOnLoad);
    RegisterInternalCall("OrvanEngine.Object::set_hideFlags", &Object_set_hideFlags);
    RegisterInternalCall("OrvanEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject", &Object_GetOffsetOfInstanceIDInCPlusPlusObject);
    RegisterInternalCall("OrvanEngine.Object::Internal_CloneSingle", &Object_Internal_CloneSingle);
    RegisterInternalCall("OrvanEngine.Object::Internal_CloneSingleWithParent", &Object_Internal_CloneSingleWithParent);
    RegisterInternalCall("OrvanEngine.Object::Internal_InstantiateSingle_Injected", &Object_Internal_InstantiateSingle_Injected);
    RegisterInternalCall("OrvanEngine.Object::ToString", &Object_ToString);
    RegisterInternalCall("OrvanEngine.Object::GetName", &Object_GetName);
    RegisterInternalCall("OrvanEngine.Object::SetName", &Object_SetName);
    RegisterInternalCall("OrvanEngine.Object::FindObjectFromInstanceID", &Object_FindObjectFromInstanceID);
    RegisterInternalCall("OrvanEngine.ScriptableObject::CreateScriptableObject", &ScriptableObject_CreateScriptableObject);
    RegisterInternalCall("OrvanEngine.ScriptableObject::CreateScriptableObjectInstanceFromType",
        &ScriptableObject_CreateScriptableObjectInstanceFromType);
}
