/*
 * Turns calls from managed game objects, components and behaviours into calls on the native
 * objects behind their wrappers. Most entry points first resolve self to its native object, then
 * convert string arguments, then hand the work to a shared service for component search, messages,
 * invokes or coroutines. Native results go back as wrappers, with null for nothing found. Bad
 * arguments mostly raise managed exceptions, while adding a component posts its problems to the
 * log. The registration at the end ties each managed method name to its function and must run
 * before scripts use these methods.
 */
#include "Runtime/Mono/Bindings/GameObjectBindings.h"

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Mono/ComponentSearch.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Mono/ScriptCoroutines.h"
#include "Runtime/Mono/ScriptInvoke.h"
#include "Runtime/Mono/ScriptObjectServices.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Transform/Transform.h"

using Orvan::Component;

GameObject* CreateGameObjectFromScript(ScriptingStringPtr name)
{
    ManagedStringArg text(name);
    // The nullptr ends the list of component names. The Transform is the first component added,
    // and both get_transform calls count on finding it at index 0.
    return CreateGameObjectWithComponents(text.IsNull() ? "New Game Object" : text.CStrOrNull(), "Transform", nullptr);
}

// Takes one of three ways by the class: the script base class itself is refused, a class derived
// from it is added as a script, and everything else is looked up as an engine type by its class
// name. The result is the wrapper of the new component, or null.
ScriptingObjectRef AddComponentFromScript(GameObject& gameObject, ScriptingObjectRef systemType)
{
    // Read before anything is added, because scripts that run during the add may destroy the game
    // object, after which the reference can't be used to get the ID.
    const int32_t instanceID = gameObject.GetInstanceID();
    ScriptingClassPtr klass = systemType != nullptr ? GetClassFromSystemType(systemType) : nullptr;
    if (klass == nullptr)
    {
        DebugStringToFile("AddComponent asking for invalid type", __FILE__, __LINE__, kScriptingWarning, instanceID);
        return nullptr;
    }
    ScriptingClassPtr monoBehaviourClass = ClassForNativeTypeIndex(::MonoBehaviour::GetClassTypeStatic()->typeIndex);
    core::string error(kMemString);
    Component* component = nullptr;
    // This test comes before the two branches below; otherwise the base class would go on to the
    // subclass test or to the lookup by name.
    if (klass == monoBehaviourClass)
    {
        DebugStringToFile("AddComponent with MonoBehaviour is not allowed. Create a class that derives from MonoBehaviour and add it instead.",
            __FILE__, __LINE__, kError, instanceID);
        return nullptr;
    }
    // When the base class can't be resolved, each type takes the lookup by name in the else
    // branch.
    if (monoBehaviourClass != nullptr && IsSubclassOfNoInterfaces(klass, monoBehaviourClass))
    {
        // The script asset has to exist before the component is added. It is made only when the
        // manager has none for this class, so a class with an asset doesn't get a second one here.
        if (FindMonoScriptByClass(GetScriptingManager().GetScripts(), klass) == nullptr)
            CreateMonoScriptForClass(klass);
        // The component type is the same for all scripts; the class passed along is what tells one
        // script from another.
        component = AddComponent(gameObject, ::MonoBehaviour::GetClassTypeStatic(),
            reinterpret_cast<ScriptingClass*>(const_cast<zorbel::Class*>(klass)), &error);
    }
    else
    {
        // A managed class that is neither a script nor named like an engine type ends here with a
        // warning and null.
        const TypeDescriptor* type = FindTypeByName(GetClassName(klass));
        if (type == nullptr)
        {
            core::string message = FormatString("AddComponent asking for \"%s\" which is not a Orvan engine type.", GetClassName(klass));
            DebugStringToFile(message.c_str(), __FILE__, __LINE__, kScriptingWarning, instanceID);
            return nullptr;
        }
        component = AddComponent(gameObject, type, nullptr, &error);
    }
    // A component that was made wins over any error text; the text is posted only when nothing was
    // added.
    if (component != nullptr)
        return WrapperForObject(component);
    // With no error text the failure is silent and the caller just gets null.
    if (!error.empty())
    {
        // Adding may have run scripts that destroyed the game object meanwhile.
        const int32_t contextID = InstanceIdToObject(instanceID) != nullptr ? instanceID : 0;
        DebugStringToFile(error.c_str(), __FILE__, __LINE__, kLog, contextID);
    }
    return nullptr;
}

namespace
{
// For calls whose self is the game object. Calls whose self is a component go through
// RequireAttachedGameObject instead.
GameObject& RequireGameObject(ScriptingObjectRef self)
{
    return *RequireEngineObject<GameObject>(self);
}

// The component's game object; a detached component raises the empty NullReferenceException.
GameObject& RequireAttachedGameObject(ScriptingObjectRef self)
{
    GameObject* gameObject = RequireEngineObject<Component>(self)->GetGameObjectPtr();
    if (gameObject == nullptr)
        RaiseManagedException(CreateNullReferenceException());
    // RaiseManagedException does not return, so this line is reached only with a game object.
    // Other functions here count on the same.
    return *gameObject;
}

// The managed caller passes the address just past its result slot, so the value goes into the
// reference right before it. With 8-byte references, an end of 0x1008 writes at 0x1000.
void WriteFastPathResult(intptr_t resultEnd, ScriptingObjectRef value)
{
    reinterpret_cast<ScriptingObjectRef*>(resultEnd)[-1] = value;
}

// The one way from the bindings into the general component search. The five flags are positional
// and easy to swap, so check each call against the parameter order. The fast-path calls don't come
// here; they use FindFirstComponentOfClass.
ScriptingObjectRef Search(GameObject& gameObject, ScriptingObjectRef type, ScriptingObjectRef list, bool recursive,
    bool firstOnly, bool includeInactive, bool towardsParents, bool typed)
{
    ComponentSearchRequest request;
    request.gameObject = &gameObject;
    request.type = type;
    request.resultList = list;
    request.recursive = recursive;
    request.firstMatchOnly = firstOnly;
    request.includeInactive = includeInactive;
    // The request holds the direction as a number: 1 searches towards the parents, 0 does not.
    request.towardsParents = towardsParents ? 1 : 0;
    request.typedResult = typed;
    return GetComponentsFromScriptingOrRaise(request);
}

// Component

ScriptingObjectRef Component_get_transform(ScriptingObjectRef self)
{
    // Doesn't use RequireAttachedGameObject, because a detached component raises a different
    // exception here, one with a message.
    GameObject* gameObject = RequireEngineObject<Component>(self)->GetGameObjectPtr();
    if (gameObject == nullptr)
        RaiseManagedException(CreateOrvanException("The component is not attached to any game object!"));
    // The Transform is taken by position, not searched for by type. A game object without
    // components gives null.
    return WrapperOrNull(gameObject->GetComponentCount() != 0 ? &gameObject->GetComponentAt(0) : nullptr);
}

// A detached component gives null here and does not raise, unlike get_transform.
ScriptingObjectRef Component_get_gameObject(ScriptingObjectRef self)
{
    return WrapperOrNull(RequireEngineObject<Component>(self)->GetGameObjectPtr());
}

// Checks the slot address before anything is written, then fills the slot in both outcomes: with
// null before raising, or with the search result.
void Component_GetComponentFastPath(ScriptingObjectRef self, ScriptingObjectRef type, intptr_t resultEnd)
{
    if (resultEnd == 0)
        RaiseManagedException(CreateArgumentNullException("oneFurtherThanResultValue"));
    // Read through GetCachedPtr and not RequireEngineObject, so that a missing native object
    // doesn't raise before the slot is cleared. It then ends the same way as a detached component.
    GameObject* gameObject = GetCachedPtr(self) != nullptr ? static_cast<Component*>(GetCachedPtr(self))->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
    {
        // Must come before the raise, so that managed code that catches the exception finds null
        // in the slot and not an old value.
        WriteFastPathResult(resultEnd, nullptr);
        RaiseManagedException(CreateNullReferenceException());
    }
    WriteFastPathResult(resultEnd, FindFirstComponentOfClass(*gameObject, type));
}

// The matches are delivered through the list, so the return value of the search is dropped. The
// flags ask for all matches on this object alone, inactive ones included, untyped.
void Component_GetComponentsForListInternal(ScriptingObjectRef self, ScriptingObjectRef type, ScriptingObjectRef list)
{
    Search(RequireAttachedGameObject(self), type, list, false, false, true, false, false);
}

void Component_SendMessage(ScriptingObjectRef self, ScriptingStringPtr methodName, ScriptingObjectRef value, int32_t options)
{
    // Resolved before the name is converted, so a raise here leaves no converted string behind.
    // The other calls that take self and a string keep this order.
    GameObject& gameObject = RequireAttachedGameObject(self);
    ManagedStringArg name(methodName);
    SendScriptMessage(gameObject, name.Str().c_str(), value, options);
}

void Component_BroadcastMessage(ScriptingObjectRef self, ScriptingStringPtr methodName, ScriptingObjectRef value, int32_t)
{
    // Detached components raise before any receiver is called.
    GameObject& gameObject = RequireAttachedGameObject(self);
    ManagedStringArg name(methodName);
    BroadcastScriptMessage(gameObject, name.Str().c_str(), value);
}

// GameObject

ScriptingObjectRef GameObject_GetComponent(ScriptingObjectRef self, ScriptingObjectRef type)
{
    // Asks for the first match on this object alone. Inactive is allowed, so a component on an
    // inactive object is found too.
    return Search(RequireGameObject(self), type, nullptr, false, true, true, false, true);
}

// Resolves self first, so when that raises the slot is left untouched; the component version
// clears it.
void GameObject_GetComponentFastPath(ScriptingObjectRef self, ScriptingObjectRef type, intptr_t resultEnd)
{
    GameObject& gameObject = RequireGameObject(self);
    if (resultEnd == 0)
        RaiseManagedException(CreateArgumentNullException("oneFurtherThanResultValue"));
    WriteFastPathResult(resultEnd, FindFirstComponentOfClass(gameObject, type));
}

// Recursive and downwards, stopping at the first match. Whether inactive objects count is left to
// the caller.
ScriptingObjectRef GameObject_GetComponentInChildren(ScriptingObjectRef self, ScriptingObjectRef type, bool includeInactive)
{
    return Search(RequireGameObject(self), type, nullptr, true, true, includeInactive, false, true);
}

// The same recursive search turned towards the parents. Inactive objects are left out, and the
// caller has no say in it.
ScriptingObjectRef GameObject_GetComponentInParent(ScriptingObjectRef self, ScriptingObjectRef type)
{
    return Search(RequireGameObject(self), type, nullptr, true, true, false, true, true);
}

// Serves the managed variants that return more than one component. The reverse flag becomes the
// direction towards the parents, so recursive with reverse searches upwards and recursive alone
// searches downwards. The list may be null, as in the single-result calls.
ScriptingObjectRef GameObject_GetComponentsInternal(ScriptingObjectRef self, ScriptingObjectRef type,
    bool useSearchTypeAsArrayReturnType, bool recursive, bool includeInactive, bool reverse, ScriptingObjectRef resultList)
{
    return Search(RequireGameObject(self), type, resultList, recursive, false, includeInactive, reverse,
        useSearchTypeAsArrayReturnType);
}

// Null comes back when nothing could be added; the reason, if there is one, is in the log.
ScriptingObjectRef GameObject_Internal_AddComponentWithType(ScriptingObjectRef self, ScriptingObjectRef type)
{
    return AddComponentFromScript(RequireGameObject(self), type);
}

// Reads index 0 like the component version, but has no detached case to raise for.
ScriptingObjectRef GameObject_get_transform(ScriptingObjectRef self)
{
    GameObject& gameObject = RequireGameObject(self);
    return WrapperOrNull(gameObject.GetComponentCount() != 0 ? &gameObject.GetComponentAt(0) : nullptr);
}

int32_t GameObject_get_layer(ScriptingObjectRef self)
{
    return static_cast<int32_t>(RequireGameObject(self).GetLayer());
}

void GameObject_set_layer(ScriptingObjectRef self, int32_t layer)
{
    // The cast keeps the bits, so a layer of -1 reaches SetLayer as 4294967295.
    RequireGameObject(self).SetLayer(static_cast<uint32_t>(layer));
}

void GameObject_SetActive(ScriptingObjectRef self, bool value)
{
    RequireGameObject(self).SetActive(value);
}

bool GameObject_get_activeSelf(ScriptingObjectRef self)
{
    return RequireGameObject(self).IsActive();
}

// Can be false while activeSelf is true, as for an active object below an inactive parent.
bool GameObject_get_activeInHierarchy(ScriptingObjectRef self)
{
    return RequireGameObject(self).IsActiveInHierarchy();
}

// Where the count that moves with every component list and wrapper change lives, read once by the UI's receiver
// cache: the count itself is then one load per event instead of a call.
intptr_t GameObject_GetComponentStateEpochAddress()
{
    // The caller keeps this address and reads through it later, so ComponentStateEpoch must go on
    // returning the same variable.
    return reinterpret_cast<intptr_t>(&ComponentStateEpoch());
}

// The same cache hands over its release once; it marks its answers kept through the flag whose address comes back.
intptr_t GameObject_SetComponentStateAnswersRelease(intptr_t release)
{
    // The integer must be the address of a function with no arguments and no result, and it must
    // stay callable for as long as it is registered.
    SetComponentStateAnswersRelease(reinterpret_cast<void (*)()>(release));
    return reinterpret_cast<intptr_t>(&ComponentStateAnswersKept());
}

ScriptingStringPtr GameObject_get_tag(ScriptingObjectRef self)
{
    GameObject& gameObject = RequireGameObject(self);
    core::string name(kMemString);
    if (TagManager* tags = GetTagManager())
        name = tags->NameFromTag(gameObject.GetTag());
    // An empty name stands for two cases: there is no tag manager, or it has no name for the
    // object's tag number.
    if (name.empty())
        RaiseManagedException(CreateOrvanException("GameObject has undefined tag!"));
    return NewManagedStringLen(name.data(), name.size());
}

bool GameObject_CompareTag(ScriptingObjectRef self, ScriptingStringPtr tag)
{
    GameObject& gameObject = RequireGameObject(self);
    ManagedStringArg name(tag);
    // An unknown tag gives -1 and compares as false. It doesn't raise here, unlike in
    // FindGameObjectWithTag.
    const int index = TagFromStringLogged(name.Str().c_str(), &gameObject);
    return index != -1 && index == gameObject.GetTag();
}

// Has three outcomes: an exception for a tag lookup that filled the record, null when no index or
// no active object is found, and otherwise the wrapper of the object found.
ScriptingObjectRef GameObject_FindGameObjectWithTag(ScriptingStringPtr tag)
{
    // Declared outside the inner block so that the outcome outlives the converted name and the
    // record.
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectRef result = nullptr;
    {
        ManagedStringArg name(tag);
        ScriptingExceptionRecord record;
        const int index = TagFromStringForScript(name.Str().c_str(), record);
        // A class name in the record marks a failed lookup and picks the kind of exception. The
        // message is passed as an argument to "%s", so a percent sign in a tag is not read as a
        // format.
        if (record.className != nullptr)
            exception = std::string_view(record.className) == "ArgumentException"
                ? CreateArgumentException("%s", record.message.c_str())
                : CreateOrvanException("%s", record.message.c_str());
        else if (index != -1)
            result = WrapperOrNull(FindActiveGameObjectWithTag(static_cast<uint16_t>(index)));
    }
    // Raised only after the block has closed, when the name and the record are already destroyed.
    // Raising inside the block could skip their destructors.
    if (exception != nullptr)
        RaiseManagedException(exception);
    return result;
}

void GameObject_SendMessage(ScriptingObjectRef self, ScriptingStringPtr methodName, ScriptingObjectRef value, int32_t options)
{
    // The receiver is the game object itself, so there is no detached case as in the component
    // version.
    GameObject& gameObject = RequireGameObject(self);
    ManagedStringArg name(methodName);
    SendScriptMessage(gameObject, name.Str().c_str(), value, options);
}

void GameObject_BroadcastMessage(ScriptingObjectRef self, ScriptingStringPtr methodName, ScriptingObjectRef value, int32_t)
{
    GameObject& gameObject = RequireGameObject(self);
    ManagedStringArg name(methodName);
    BroadcastScriptMessage(gameObject, name.Str().c_str(), value);
}

// Runs for a managed object that already exists: the native game object is made second and then
// tied to it. Null is refused first, so no game object is created that would have no wrapper to
// attach to.
void GameObject_Internal_CreateGameObject(ScriptingObjectRef self, ScriptingStringPtr name)
{
    if (self == nullptr)
        RaiseManagedException(CreateNullReferenceException());
    GameObject* gameObject = CreateGameObjectFromScript(name);
    AttachManagedWrapper(self, gameObject);
}

// An empty path gives null without a search. The lookup returns a Transform, so the result goes
// back through its game object.
ScriptingObjectRef GameObject_Find(ScriptingStringPtr name)
{
    ManagedStringArg path(name);
    Transform* found = path.Str().empty() ? nullptr : FindGameObjectByPath(path.Str().c_str());
    return found != nullptr ? WrapperOrNull(found->GetGameObjectPtr()) : nullptr;
}

// Behaviour

bool Behaviour_get_enabled(ScriptingObjectRef self)
{
    // Asks only for a Component, as GetEnabled is called on that class; isActiveAndEnabled below
    // needs a Behaviour.
    return RequireEngineObject<Component>(self)->GetEnabled();
}

void Behaviour_set_enabled(ScriptingObjectRef self, bool value)
{
    RequireEngineObject<Component>(self)->SetEnabled(value);
}

// Answers from membership in the update lists, not by combining the enabled and active flags. The
// value therefore changes when the behaviour enters or leaves those lists.
bool Behaviour_get_isActiveAndEnabled(ScriptingObjectRef self)
{
    return RequireEngineObject<Behaviour>(self)->IsInUpdateLists();
}

// MonoBehaviour

void MonoBehaviour_set_useGUILayout(ScriptingObjectRef self, bool value)
{
    RequireEngineObject<::MonoBehaviour>(self)->SetUseGUILayout(value);
}

void MonoBehaviour_Internal_CancelInvokeAll(ScriptingObjectRef self)
{
    CancelInvokeAll(*RequireEngineObject<::MonoBehaviour>(self));
}

bool MonoBehaviour_Internal_IsInvokingAll(ScriptingObjectRef self)
{
    return IsInvokingAll(*RequireEngineObject<::MonoBehaviour>(self));
}

// Time and repeat rate are passed on as they come; this function does not check their range.
void MonoBehaviour_InvokeDelayed(ScriptingObjectRef self, ScriptingStringPtr methodName, float time, float repeatRate)
{
    ::MonoBehaviour& behaviour = *RequireEngineObject<::MonoBehaviour>(self);
    ManagedStringArg name(methodName);
    // CStrOrNull keeps a null name apart from an empty one, so InvokeDelayed decides about both.
    // CancelInvoke and IsInvoking get their names the same way.
    InvokeDelayed(behaviour, name.CStrOrNull(), time, repeatRate);
}

void MonoBehaviour_CancelInvoke(ScriptingObjectRef self, ScriptingStringPtr methodName)
{
    ::MonoBehaviour& behaviour = *RequireEngineObject<::MonoBehaviour>(self);
    ManagedStringArg name(methodName);
    CancelInvoke(behaviour, name.CStrOrNull());
}

bool MonoBehaviour_IsInvoking(ScriptingObjectRef self, ScriptingStringPtr methodName)
{
    ::MonoBehaviour& behaviour = *RequireEngineObject<::MonoBehaviour>(self);
    ManagedStringArg name(methodName);
    return IsInvoking(behaviour, name.CStrOrNull());
}

// An object without a native side is left to RequireEngineObject. One whose instance ID is 0 gives
// false before its type is looked at.
bool MonoBehaviour_IsObjectMonoBehaviour(ScriptingObjectRef object)
{
    Object* native = RequireEngineObject(object);
    return native->GetInstanceID() != 0 && native->Is<::MonoBehaviour>();
}

// Starts by method name, with one optional argument for the method. StartCoroutineManaged2 is the
// way in when the managed side already has the enumerator.
ScriptingObjectRef MonoBehaviour_StartCoroutineManaged(ScriptingObjectRef self, ScriptingStringPtr methodName, ScriptingObjectRef value)
{
    ::MonoBehaviour& behaviour = *RequireEngineObject<::MonoBehaviour>(self);
    ManagedStringArg name(methodName);
    return StartCoroutineManagedByName(behaviour, name.Str().c_str(), value);
}

ScriptingObjectRef MonoBehaviour_StartCoroutineManaged2(ScriptingObjectRef self, ScriptingObjectRef enumerator)
{
    return StartCoroutineFromEnumerator(*RequireEngineObject<::MonoBehaviour>(self), enumerator);
}

// Self is resolved before the coroutine is looked at, so a bad self is noticed even when there is
// nothing to stop. A null coroutine is ignored.
void MonoBehaviour_StopCoroutineManaged(ScriptingObjectRef self, ScriptingObjectRef coroutine)
{
    ::MonoBehaviour& behaviour = *RequireEngineObject<::MonoBehaviour>(self);
    if (coroutine == nullptr)
        return;
    // Reads the native record pointer from the first field after the object header. The managed
    // coroutine class must keep that pointer as its first field, or this reads something else.
    auto* record = *reinterpret_cast<Coroutine**>(reinterpret_cast<uint8_t*>(coroutine) + kScriptingObjectHeaderSize);
    // The wrapper may hold no record, and then there is nothing to stop.
    if (record != nullptr)
        StopCoroutineRecord(behaviour, record);
}

// Finds the coroutine by its enumerator, so it takes the object that was given to
// StartCoroutineManaged2, not the coroutine that call returned.
void MonoBehaviour_StopCoroutineFromEnumeratorManaged(ScriptingObjectRef self, ScriptingObjectRef enumerator)
{
    StopCoroutineByEnumerator(*RequireEngineObject<::MonoBehaviour>(self), enumerator);
}
}

// Each name has the form namespace, class, two colons, method, and must match the managed
// declaration exactly. Instance methods receive self as first argument; static ones such as Find
// and FindGameObjectWithTag have none. A changed signature has to change on both sides.
void RegisterGameObjectBindings()
{
    RegisterInternalCall("OrvanEngine.Component::get_transform", &Component_get_transform);
    RegisterInternalCall("OrvanEngine.Component::get_gameObject", &Component_get_gameObject);
    RegisterInternalCall("OrvanEngine.Component::GetComponentFastPath", &Component_GetComponentFastPath);
    RegisterInternalCall("OrvanEngine.Component::GetComponentsForListInternal", &Component_GetComponentsForListInternal);
    RegisterInternalCall("OrvanEngine.Component::SendMessage", &Component_SendMessage);
    RegisterInternalCall("OrvanEngine.Component::BroadcastMessage", &Component_BroadcastMessage);

    RegisterInternalCall("OrvanEngine.GameObject::GetComponent", &GameObject_GetComponent);
    RegisterInternalCall("OrvanEngine.GameObject::GetComponentFastPath", &GameObject_GetComponentFastPath);
    RegisterInternalCall("OrvanEngine.GameObject::GetComponentInChildren", &GameObject_GetComponentInChildren);
    RegisterInternalCall("OrvanEngine.GameObject::GetComponentInParent", &GameObject_GetComponentInParent);
    RegisterInternalCall("OrvanEngine.GameObject::GetComponentsInternal", &GameObject_GetComponentsInternal);
    RegisterInternalCall("OrvanEngine.GameObject::Internal_AddComponentWithType", &GameObject_Internal_AddComponentWithType);
    RegisterInternalCall("OrvanEngine.GameObject::get_transform", &GameObject_get_transform);
    RegisterInternalCall("OrvanEngine.GameObject::get_layer", &GameObject_get_layer);
    RegisterInternalCall("OrvanEngine.GameObject::set_layer", &GameObject_set_layer);
    RegisterInternalCall("OrvanEngine.GameObject::SetActive", &GameObject_SetActive);
    RegisterInternalCall("OrvanEngine.GameObject::get_activeSelf", &GameObject_get_activeSelf);
    RegisterInternalCall("OrvanEngine.GameObject::get_activeInHierarchy", &GameObject_get_activeInHierarchy);
    RegisterInternalCall("OrvanEngine.GameObject::GetComponentStateEpochAddress", &GameObject_GetComponentStateEpochAddress);
    RegisterInternalCall("OrvanEngine.GameObject::SetComponentStateAnswersRelease", &GameObject_SetComponentStateAnswersRelease);
    RegisterInternalCall("OrvanEngine.GameObject::get_tag", &GameObject_get_tag);
    RegisterInternalCall("OrvanEngine.GameObject::CompareTag", &GameObject_CompareTag);
    RegisterInternalCall("OrvanEngine.GameObject::FindGameObjectWithTag", &GameObject_FindGameObjectWithTag);
    RegisterInternalCall("OrvanEngine.GameObject::SendMessage", &GameObject_SendMessage);
    RegisterInternalCall("OrvanEngine.GameObject::BroadcastMessage", &GameObject_BroadcastMessage);
    RegisterInternalCall("OrvanEngine.GameObject::Internal_CreateGameObject", &GameObject_Internal_CreateGameObject);
    RegisterInternalCall("OrvanEngine.GameObject::Find", &GameObject_Find);

    RegisterInternalCall("OrvanEngine.Behaviour::get_enabled", &Behaviour_get_enabled);
    RegisterInternalCall("OrvanEngine.Behaviour::set_enabled", &Behaviour_set_enabled);
    RegisterInternalCall("OrvanEngine.Behaviour::get_isActiveAndEnabled", &Behaviour_get_isActiveAndEnabled);

    RegisterInternalCall("OrvanEngine.MonoBehaviour::set_useGUILayout", &MonoBehaviour_set_useGUILayout);
    RegisterInternalCall("OrvanEngine.MonoBehaviour::Internal_CancelInvokeAll", &MonoBehaviour_Internal_CancelInvokeAll);
    RegisterInternalCall("OrvanEngine.MonoBehaviour::Internal_IsInvokingAll", &MonoBehaviour_Internal_IsInvokingAll);
    RegisterInternalCall("OrvanEngine.MonoBehaviour::InvokeDelayed", &MonoBehaviour_InvokeDelayed);
    RegisterInternalCall("OrvanEngine.MonoBehaviour::CancelInvoke", &MonoBehaviour_CancelInvoke);
    RegisterInternalCall("OrvanEngine.MonoBehaviour::IsInvoking", &MonoBehaviour_IsInvoking);
    RegisterInternalCall("OrvanEngine.MonoBehaviour::IsObjectMonoBehaviour", &MonoBehaviour_IsObjectMonoBehaviour);
    RegisterInternalCall("OrvanEngine.MonoBehaviour::StartCoroutineManaged", &MonoBehaviour_StartCoroutineManaged);
    RegisterInternalCall("OrvanEngine.MonoBehaviour::StartCoroutineManaged2", &MonoBehaviour_StartCoroutineManaged2);
    RegisterInternalCall("OrvanEngine.MonoBehaviour::StopCoroutineManaged", &MonoBehaviour_StopCoroutineManaged);
    RegisterInternalCall("OrvanEngine.MonoBehaviour::StopCoroutineFromEnumeratorManaged", &MonoBehaviour_StopCoroutineFromEnumeratorManaged);
}
