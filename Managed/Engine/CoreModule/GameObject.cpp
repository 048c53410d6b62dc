/*
 * Carries calls on game objects, components and behaviours over to the engine's bindings. A
 * typical method turns its references into raw pointers, calls the binding named by its managed
 * signature and wraps the returned object in a typed reference. Several Component methods first
 * fetch their game object and use its method, while others have a binding of their own. The
 * coroutine methods of MonoBehaviour check their arguments and then the component before they
 * cross over. The methods keep no state of their own here; what they read and change lies behind
 * the bindings.
 */
#include "Managed/Engine/CoreModule/GameObject.h"

#include "Managed/Engine/CoreModule/Coroutines.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

using namespace native;

// The managed base is constructed first, then the engine is given this object to create its
// counterpart for. The name may be null, as the parameterless constructor passes null.
void GameObject::ctor(Ref<System::String> name) {
    Object::ctor();
    Internal_CreateGameObject(this, name);
}

void GameObject::ctor(Ref<System::String> name, Ref<System::Array<Ref<System::Type>>> components) {
    ctor(name);
    // The returned components are dropped. Nothing is undone if an addition raises: with three
    // types and a failure at the second, the object exists with the first one attached.
    for (int32_t i = 0; i < components->Length(); ++i) Internal_AddComponentWithType(components[i]);
}

void GameObject::Internal_CreateGameObject(Ref<GameObject> self, Ref<System::String> name) {
    ZORBEL_ICALL(void(Obj, Str), "OrvanEngine.GameObject::Internal_CreateGameObject(OrvanEngine.GameObject,System.String)")(Raw(self), name.Get());
}

// The type is known only at run time, so the result is typed as Component and a caller wanting
// more must cast it.
Ref<Component> GameObject::GetComponent(Ref<System::Type> type) {
    return Result<Component>(ZORBEL_ICALL(Obj(Obj, Obj), "OrvanEngine.GameObject::GetComponent(System.Type)")(this, Raw(type)));
}

// Returns nothing: the result is written through the address, which points one pointer past the
// slot meant to receive it. The typed GetComponent in the header shows how to prepare that slot.
void GameObject::GetComponentFastPath(Ref<System::Type> type, System::IntPtr oneFurtherThanResultValue) {
    ZORBEL_ICALL(void(Obj, Obj, intptr_t), "OrvanEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)")(this, Raw(type),
        oneFurtherThanResultValue.value);
}

Ref<Component> GameObject::GetComponentInChildren(Ref<System::Type> type, bool includeInactive) {
    return Result<Component>(ZORBEL_ICALL(Obj(Obj, Obj, bool), "OrvanEngine.GameObject::GetComponentInChildren(System.Type,System.Boolean)")(
        this, Raw(type), includeInactive));
}

Ref<Component> GameObject::GetComponentInParent(Ref<System::Type> type) {
    return Result<Component>(ZORBEL_ICALL(Obj(Obj, Obj), "OrvanEngine.GameObject::GetComponentInParent(System.Type)")(this, Raw(type)));
}

// The result is typed as a plain object because it may be an array or null. Four bools stand side
// by side, so swapping two of them still compiles; keep the order search type, recursive,
// inactive, reverse in step with the binding's signature.
Ref<System::Object> GameObject::GetComponentsInternal(Ref<System::Type> type, bool useSearchTypeAsArrayReturnType,
    bool recursive, bool includeInactive, bool reverse, Ref<System::Object> resultList) {
    return Ref<System::Object>(ZORBEL_ICALL(Obj(Obj, Obj, bool, bool, bool, bool, Obj),
        "OrvanEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,System.Boolean,System.Object)")(this, Raw(type), useSearchTypeAsArrayReturnType, recursive,
        includeInactive, reverse, Raw(resultList)));
}

// Both the constructor with a component array and AddComponent end here.
Ref<Component> GameObject::Internal_AddComponentWithType(Ref<System::Type> componentType) {
    return Result<Component>(ZORBEL_ICALL(Obj(Obj, Obj), "OrvanEngine.GameObject::Internal_AddComponentWithType(System.Type)")(
        this, Raw(componentType)));
}

Ref<Transform> GameObject::get_transform() {
    return Result<Transform>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.GameObject::get_transform()")(this));
}

int32_t GameObject::get_layer() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.GameObject::get_layer()")(this); }
// The layer number is handed over as it is, with no range check on this side.
void GameObject::set_layer(int32_t value) { ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.GameObject::set_layer(System.Int32)")(this, value); }
void GameObject::SetActive(bool value) { ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.GameObject::SetActive(System.Boolean)")(this, value); }
bool GameObject::get_activeSelf() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.GameObject::get_activeSelf()")(this); }
bool GameObject::get_activeInHierarchy() {
    return ZORBEL_ICALL(bool(Obj), "OrvanEngine.GameObject::get_activeInHierarchy()")(this);
}

Ref<System::String> GameObject::get_tag() {
    return Ref<System::String>(ZORBEL_ICALL(Str(Obj), "OrvanEngine.GameObject::get_tag()")(this));
}

// Only a bool comes back, so a caller who merely compares need not fetch the tag as a string.
bool GameObject::CompareTag(Ref<System::String> tag) {
    return ZORBEL_ICALL(bool(Obj, Str), "OrvanEngine.GameObject::CompareTag(System.String)")(this, tag.Get());
}

// Static, so the binding gets no object, only the tag.
Ref<GameObject> GameObject::FindGameObjectWithTag(Ref<System::String> tag) {
    return Result<GameObject>(ZORBEL_ICALL(Obj(Str), "OrvanEngine.GameObject::FindGameObjectWithTag(System.String)")(tag.Get()));
}

// The options cross over as a 32-bit integer, which makes the numeric values of SendMessageOptions
// part of the contract with the engine.
void GameObject::SendMessage(Ref<System::String> methodName, Ref<System::Object> value, SendMessageOptions options) {
    ZORBEL_ICALL(void(Obj, Str, Obj, int32_t), "OrvanEngine.GameObject::SendMessage(System.String,System.Object,OrvanEngine.SendMessageOptions)")(this, methodName.Get(), Raw(value),
        static_cast<int32_t>(options));
}

void GameObject::BroadcastMessage(Ref<System::String> methodName, Ref<System::Object> parameter, SendMessageOptions options) {
    ZORBEL_ICALL(void(Obj, Str, Obj, int32_t), "OrvanEngine.GameObject::BroadcastMessage(System.String,System.Object,OrvanEngine.SendMessageOptions)")(this, methodName.Get(),
        Raw(parameter), static_cast<int32_t>(options));
}

Ref<GameObject> GameObject::Find(Ref<System::String> name) {
    return Result<GameObject>(ZORBEL_ICALL(Obj(Str), "OrvanEngine.GameObject::Find(System.String)")(name.Get()));
}

// Component, Behaviour and MonoBehaviour reach their game object's bindings from here.

Ref<System::Type> Component::TypeOf(const zorbel::Class& klass) {
    // The cast is unchecked; it relies on the runtime's type object for a class being a
    // System::Type.
    return Ref<System::Type>(static_cast<System::Type*>(zorbel::TypeObjectOf(&klass)));
}

// Asks the engine directly instead of going through the game object, which saves a second call.
Ref<Transform> Component::get_transform() {
    return Result<Transform>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Component::get_transform()")(this));
}

Ref<GameObject> Component::get_gameObject() {
    return Result<GameObject>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Component::get_gameObject()")(this));
}

// Takes two crossings, one for the game object and one for the lookup. The search therefore covers
// the components of the whole object, not just this one.
Ref<Component> Component::GetComponent(Ref<System::Type> type) { return get_gameObject()->GetComponent(type); }

// Uses the same slot convention as the GameObject method, but through a binding that takes the
// component itself.
void Component::GetComponentFastPath(Ref<System::Type> type, System::IntPtr oneFurtherThanResultValue) {
    ZORBEL_ICALL(void(Obj, Obj, intptr_t), "OrvanEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)")(this, Raw(type),
        oneFurtherThanResultValue.value);
}

// The matches go into resultList, which the caller supplies; there is no return value to look at.
void Component::GetComponentsForListInternal(Ref<System::Type> searchType, Ref<System::Object> resultList) {
    ZORBEL_ICALL(void(Obj, Obj, Obj), "OrvanEngine.Component::GetComponentsForListInternal(System.Type,System.Object)")(this, Raw(searchType),
        Raw(resultList));
}

// Tags belong to the game object, so components of one object give the same answer.
bool Component::CompareTag(Ref<System::String> tag) { return get_gameObject()->CompareTag(tag); }
Ref<System::String> Component::get_tag() { return get_gameObject()->get_tag(); }
Ref<Component> Component::GetComponentInChildren(Ref<System::Type> type, bool includeInactive) {
    return get_gameObject()->GetComponentInChildren(type, includeInactive);
}
Ref<Component> Component::GetComponentInParent(Ref<System::Type> type) { return get_gameObject()->GetComponentInParent(type); }

// Unlike the tag and lookup methods above, messages go through the component's own binding, with
// no fetch of the game object.
void Component::SendMessage(Ref<System::String> methodName, Ref<System::Object> value, SendMessageOptions options) {
    ZORBEL_ICALL(void(Obj, Str, Obj, int32_t), "OrvanEngine.Component::SendMessage(System.String,System.Object,OrvanEngine.SendMessageOptions)")(this, methodName.Get(), Raw(value),
        static_cast<int32_t>(options));
}

void Component::BroadcastMessage(Ref<System::String> methodName, Ref<System::Object> parameter, SendMessageOptions options) {
    ZORBEL_ICALL(void(Obj, Str, Obj, int32_t), "OrvanEngine.Component::BroadcastMessage(System.String,System.Object,OrvanEngine.SendMessageOptions)")(this, methodName.Get(),
        Raw(parameter), static_cast<int32_t>(options));
}

bool Behaviour::get_enabled() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.Behaviour::get_enabled()")(this); }
void Behaviour::set_enabled(bool value) { ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.Behaviour::set_enabled(System.Boolean)")(this, value); }
bool Behaviour::get_isActiveAndEnabled() {
    return ZORBEL_ICALL(bool(Obj), "OrvanEngine.Behaviour::get_isActiveAndEnabled()")(this);
}

void MonoBehaviour::InvokeRepeating(Ref<System::String> methodName, float time, float repeatRate) {
    // Rates up to and including the minimum are refused, but exactly zero is let through. Without
    // that exception a caller could not ask for a call with a zero repeat rate through this
    // method.
    if (repeatRate <= kMinimumRepeatRate && repeatRate != 0.0f) RaiseOrvanException(kRepeatRateMessage);
    InvokeDelayed(methodName, time, repeatRate);
}

// Passes this explicitly to the static overload, which holds the binding call; the second argument
// is what keeps this from calling itself.
void MonoBehaviour::CancelInvoke(Ref<System::String> methodName) { CancelInvoke(this, methodName); }

bool MonoBehaviour::IsInvoking(Ref<System::String> methodName) { return IsInvoking(this, methodName); }

// Raises an argument exception unless the engine accepts this object as a script component. The
// coroutine methods call it after their own argument checks and before they reach the engine.
void MonoBehaviour::EnsureScriptComponent() {
    if (!IsObjectMonoBehaviour(this)) zorbel::RaiseArgument(kScriptComponentOnlyMessage);
}

Ref<Coroutine> MonoBehaviour::StartCoroutine(Ref<System::String> methodName, Ref<System::Object> value) {
    // Null and the empty string are both refused, with a NullReferenceException in either case. As
    // this comes before the component check, a bad name is reported first when both are wrong. The
    // value is not checked and may be null.
    if (System::String::IsNullOrEmpty(methodName))
        zorbel::RaiseNew("System", "NullReferenceException", kEmptyMethodNameMessage);
    EnsureScriptComponent();
    return StartCoroutineManaged(methodName, value);
}

// Starts a routine from an enumerator the caller has already made, where the overload above leaves
// finding the method by name to the engine.
Ref<Coroutine> MonoBehaviour::StartCoroutine(Ref<System::Collections::IEnumerator> routine) {
    if (IsNull(routine)) zorbel::RaiseNew("System", "NullReferenceException", kNullRoutineMessage);
    EnsureScriptComponent();
    return StartCoroutineManaged2(routine);
}

// Stops by the enumerator, so the caller must pass the same object it started, not a fresh one
// from calling the method again.
void MonoBehaviour::StopCoroutine(Ref<System::Collections::IEnumerator> routine) {
    if (IsNull(routine)) zorbel::RaiseNew("System", "NullReferenceException", kNullRoutineMessage);
    EnsureScriptComponent();
    StopCoroutineFromEnumeratorManaged(routine);
}

// Stops by the Coroutine that StartCoroutine returned. It raises the same message for null as the
// enumerator form, but uses a different binding.
void MonoBehaviour::StopCoroutine(Ref<Coroutine> routine) {
    if (IsNull(routine)) zorbel::RaiseNew("System", "NullReferenceException", kNullRoutineMessage);
    EnsureScriptComponent();
    StopCoroutineManaged(routine);
}

void MonoBehaviour::PrintToLog(Ref<System::Object> message) { Debug::Log(message); }

void MonoBehaviour::set_useGUILayout(bool value) {
    ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.MonoBehaviour::set_useGUILayout(System.Boolean)")(this, value);
}

// The static forms from here on take the behaviour as an ordinary argument because their managed
// signatures list it as a parameter.
void MonoBehaviour::CancelInvoke(Ref<MonoBehaviour> self, Ref<System::String> methodName) {
    ZORBEL_ICALL(void(Obj, Str), "OrvanEngine.MonoBehaviour::CancelInvoke(OrvanEngine.MonoBehaviour,System.String)")(Raw(self), methodName.Get());
}

bool MonoBehaviour::IsInvoking(Ref<MonoBehaviour> self, Ref<System::String> methodName) {
    return ZORBEL_ICALL(bool(Obj, Str), "OrvanEngine.MonoBehaviour::IsInvoking(OrvanEngine.MonoBehaviour,System.String)")(Raw(self), methodName.Get());
}

// Takes no method name, so it is not limited to one pending method as CancelInvoke is.
void MonoBehaviour::Internal_CancelInvokeAll(Ref<MonoBehaviour> self) {
    ZORBEL_ICALL(void(Obj), "OrvanEngine.MonoBehaviour::Internal_CancelInvokeAll(OrvanEngine.MonoBehaviour)")(Raw(self));
}

bool MonoBehaviour::Internal_IsInvokingAll(Ref<MonoBehaviour> self) {
    return ZORBEL_ICALL(bool(Obj), "OrvanEngine.MonoBehaviour::Internal_IsInvokingAll(OrvanEngine.MonoBehaviour)")(Raw(self));
}

// Time and repeatRate are neighbouring floats that can be swapped unnoticed. The rate is not
// checked here; that happens in InvokeRepeating.
void MonoBehaviour::InvokeDelayed(Ref<MonoBehaviour> self, Ref<System::String> methodName, float time, float repeatRate) {
    ZORBEL_ICALL(void(Obj, Str, float, float), "OrvanEngine.MonoBehaviour::InvokeDelayed(OrvanEngine.MonoBehaviour,System.String,System.Single,System.Single)")(Raw(self), methodName.Get(), time,
        repeatRate);
}

bool MonoBehaviour::IsObjectMonoBehaviour(Ref<Object> obj) {
    return ZORBEL_ICALL(bool(Obj), "OrvanEngine.MonoBehaviour::IsObjectMonoBehaviour(OrvanEngine.Object)")(Raw(obj));
}

// Expects a checked name and component: StartCoroutine does both checks, and a direct call skips
// them.
Ref<Coroutine> MonoBehaviour::StartCoroutineManaged(Ref<System::String> methodName, Ref<System::Object> value) {
    return Result<Coroutine>(ZORBEL_ICALL(Obj(Obj, Str, Obj), "OrvanEngine.MonoBehaviour::StartCoroutineManaged(System.String,System.Object)")(
        this, methodName.Get(), Raw(value)));
}

Ref<Coroutine> MonoBehaviour::StartCoroutineManaged2(Ref<System::Collections::IEnumerator> enumerator) {
    // An interface reference is unwrapped with Object() to get the plain object pointer the
    // binding takes.
    return Result<Coroutine>(ZORBEL_ICALL(Obj(Obj, Obj), "OrvanEngine.MonoBehaviour::StartCoroutineManaged2(System.Collections.IEnumerator)")(
        this, enumerator.Object()));
}

void MonoBehaviour::StopCoroutineManaged(Ref<Coroutine> routine) {
    ZORBEL_ICALL(void(Obj, Obj), "OrvanEngine.MonoBehaviour::StopCoroutineManaged(OrvanEngine.Coroutine)")(this, Raw(routine));
}

void MonoBehaviour::StopCoroutineFromEnumeratorManaged(Ref<System::Collections::IEnumerator> routine) {
    ZORBEL_ICALL(void(Obj, Obj), "OrvanEngine.MonoBehaviour::StopCoroutineFromEnumeratorManaged(System.Collections.IEnumerator)")(this, routine.Object());
}

// Names that also have a template form in the header need their signature spelled out, since the
// bare name would be ambiguous. The typed templates are not listed; scripts reach lookup through
// the System.Type forms. A method that gains an overload must move to the signature form too.
ZORBEL_CLASS_BEGIN(GameObject, "OrvanEngine", "GameObject", CoreModuleImage)
    ZORBEL_METHOD_SIG(GetComponent, Ref<Component> (Self::*)(Ref<System::Type>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetComponentInChildren, Ref<Component> (Self::*)(Ref<System::Type>, bool), zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetComponentInParent, Ref<Component> (Self::*)(Ref<System::Type>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(AddComponent, Ref<Component> (Self::*)(Ref<System::Type>), zorbel::kPublic)
    ZORBEL_METHOD(get_transform, zorbel::kPublic)
    ZORBEL_METHOD(get_layer, zorbel::kPublic)
    ZORBEL_METHOD(set_layer, zorbel::kPublic)
    ZORBEL_METHOD(SetActive, zorbel::kPublic)
    ZORBEL_METHOD(get_activeSelf, zorbel::kPublic)
    ZORBEL_METHOD(get_activeInHierarchy, zorbel::kPublic)
    ZORBEL_METHOD(get_tag, zorbel::kPublic)
    ZORBEL_METHOD(CompareTag, zorbel::kPublic)
    ZORBEL_METHOD(FindGameObjectWithTag, zorbel::kPublic)
    ZORBEL_METHOD(Find, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
