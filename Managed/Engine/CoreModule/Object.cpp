/*
 * Implements the engine's base object on the managed side: equality, cloning, destruction, lookup
 * and naming, together with the runtime descriptions of the basic component and script classes. A
 * managed wrapper can outlive its native object, so comparison treats a destroyed object as equal
 * to null, and the cloning methods build on that. Public Instantiate overloads check their
 * arguments, call an internal clone call and raise if no live clone comes back. The internal calls
 * unwrap references to raw pointers, and most object results pass through a class check that gives
 * null on a mismatch.
 */
#include "Managed/Engine/CoreModule/Object.h"

#include <string>

#include "Managed/Engine/CoreModule/Coroutines.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

using namespace native;

// Equality in which a destroyed object equals null. With one side null, the answer is whether the
// other side's native object is gone; with both sides set, only the same wrapper matches. So a
// destroyed object equals null, yet two different destroyed wrappers are not equal to each other.
bool Object::EngineObjectCompare(Ref<Object> left, Ref<Object> right) {
    if (IsNull(left) && IsNull(right)) return true;
    if (IsNull(right)) return !EngineObjectIsAlive(left.Object());
    if (IsNull(left)) return !EngineObjectIsAlive(right.Object());
    return left.Object() == right.Object();
}

bool Object::Equals(Ref<System::Object> other) {
    // An object of a foreign class must be turned away here. As would make it null, and a
    // destroyed object would then compare equal to, say, a string. A real null passes on and
    // equals this only if this is destroyed.
    if (!IsNull(other) && !zorbel::Is<Object>(other)) return false;
    return EngineObjectCompare(this, zorbel::As<Object>(other));
}

// Tests the reference alone. A destroyed object still has its wrapper and passes, so callers must
// handle that case themselves.
void Object::EnsureArgumentNotNull(Ref<System::Object> arg, const char* message) {
    if (IsNull(arg)) zorbel::RaiseArgument(message);
}

// Gives the first entry in the order the engine returns them, or null if the array is empty. The
// full search is run even though one object is wanted.
Ref<Object> Object::FindObjectOfType(Ref<System::Type> type) {
    Ref<System::Array<Ref<Object>>> found = FindObjectsOfType(type);
    if (found->Length() > 0) return found[0];
    return nullptr;
}

Ref<Object> Object::Instantiate(Ref<Object> original) {
    EnsureArgumentNotNull(original, kNullSourceMessage);
    Ref<Object> clone = Internal_CloneSingle(original);
    // A null source was refused above, so a null here means the engine gave back no usable clone.
    // It is raised as an OrvanException, not as an argument error.
    if (clone == nullptr) RaiseOrvanException(kDestroyedCloneMessage);
    return clone;
}

// Turns UTF-8 text into a managed OrvanException and raises it. The Instantiate overloads rely on
// control not coming back from here, as they would otherwise return the null clone.
void RaiseOrvanException(const char* message) {
    zorbel::Raise(zorbel::New<OrvanException>(System::String::FromUtf8(message)).Get());
}

// Builds the text of a failed cast from both full class names, for example "Unable to cast object
// of type 'OrvanEngine.Mesh' to type 'OrvanEngine.Component'."
void RaiseStrictCastFailure(const zorbel::Class* from, const zorbel::Class* to) {
    auto fullName = [](const zorbel::Class* c) {
        std::string ns = zorbel::ClassNamespace(c);
        // A class outside any namespace is shown by its bare name, without a leading dot.
        return ns.empty() ? std::string(zorbel::ClassName(c)) : ns + "." + zorbel::ClassName(c);
    };
    const std::string message = "Unable to cast object of type '" + fullName(from) + "' to type '" + fullName(to) + "'.";
    zorbel::RaiseNew("System", "InvalidCastException", message.c_str());
}

void Object::set_hideFlags(int32_t value) {
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.Object::set_hideFlags(OrvanEngine.HideFlags)")(this, value);
}

void Object::Destroy(Ref<Object> obj, float t) { ZORBEL_ICALL(void(Obj, float), "OrvanEngine.Object::Destroy(OrvanEngine.Object,System.Single)")(Raw(obj), t); }

void Object::DestroyImmediate(Ref<Object> obj, bool allowDestroyingAssets) {
    ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.Object::DestroyImmediate(OrvanEngine.Object,System.Boolean)")(Raw(obj), allowDestroyingAssets);
}

// The native signature returns the runtime's array type, so the pointer is recast to an object
// pointer before it can be wrapped. It does not pass through Result as single objects do.
Ref<System::Array<Ref<Object>>> Object::FindObjectsOfType(Ref<System::Type> type) {
    using Native = zorbel::ArrayObject*(Obj);
    return Ref<System::Array<Ref<Object>>>::FromObject(reinterpret_cast<System::Object*>(
        ZORBEL_ICALL(Native, "OrvanEngine.Object::FindObjectsOfType(System.Type)")(Raw(type))));
}

void Object::DontDestroyOnLoad(Ref<Object> target) {
    ZORBEL_ICALL(void(Obj), "OrvanEngine.Object::DontDestroyOnLoad(OrvanEngine.Object)")(Raw(target));
}

Ref<Object> Object::Instantiate(Ref<Object> original, Ref<Transform> parent, bool instantiateInWorldSpace) {
    // A destroyed parent counts as none: the clone stays unparented and the flag has no effect.
    if (parent == nullptr) return Instantiate(original);
    // Reached only with a live parent. Without one, the single-argument overload makes the same
    // check, so a null original raises either way.
    EnsureArgumentNotNull(original, kNullSourceMessage);
    Ref<Object> clone = Internal_CloneSingleWithParent(original, parent, instantiateInWorldSpace);
    if (clone == nullptr) RaiseOrvanException(kDestroyedCloneMessage);
    return clone;
}

Ref<Object> Object::Instantiate(Ref<Object> original, Vector3 position, Quaternion rotation) {
    EnsureArgumentNotNull(original, kNullSourceMessage);
    // A ScriptableObject has no transform to place, so a position and rotation make no sense for
    // it. The test comes before the clone call, so a refused request leaves no copy behind.
    if (zorbel::Is<ScriptableObject>(original)) zorbel::RaiseArgument(kScriptableObjectPlacementMessage);
    Ref<Object> clone = Internal_InstantiateSingle(original, position, rotation);
    if (clone == nullptr) RaiseOrvanException(kDestroyedCloneMessage);
    return clone;
}

int32_t Object::GetOffsetOfInstanceIDInCPlusPlusObject() {
    return ZORBEL_ICALL(int32_t(), "OrvanEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject()")();
}

// Result gives null if the returned object is no engine object, which the null test in Instantiate
// then turns into an exception.
Ref<Object> Object::Internal_CloneSingle(Ref<Object> data) {
    return Result<Object>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Object::Internal_CloneSingle(OrvanEngine.Object)")(Raw(data)));
}

Ref<Object> Object::Internal_CloneSingleWithParent(Ref<Object> data, Ref<Transform> parent, bool worldPositionStays) {
    return Result<Object>(ZORBEL_ICALL(Obj(Obj, Obj, bool), "OrvanEngine.Object::Internal_CloneSingleWithParent(OrvanEngine.Object,OrvanEngine.Transform,System.Boolean)")(
        Raw(data), Raw(parent), worldPositionStays));
}

Ref<Object> Object::Internal_InstantiateSingle(Ref<Object> data, Vector3 position, Quaternion rotation) {
    // Position and rotation go by address, as the & in the signature shows. They point at this
    // method's own parameters and are valid only until the call returns.
    return Result<Object>(ZORBEL_ICALL(Obj(Obj, In, In), "OrvanEngine.Object::Internal_InstantiateSingle_Injected(OrvanEngine.Object,OrvanEngine.Vector3&,OrvanEngine.Quaternion&)")(
        Raw(data), &position, &rotation));
}

Ref<System::String> Object::ToString(Ref<Object> obj) {
    return Ref<System::String>(ZORBEL_ICALL(Str(Obj), "OrvanEngine.Object::ToString(OrvanEngine.Object)")(Raw(obj)));
}

Ref<System::String> Object::GetName(Ref<Object> obj) {
    return Ref<System::String>(ZORBEL_ICALL(Str(Obj), "OrvanEngine.Object::GetName(OrvanEngine.Object)")(Raw(obj)));
}

void Object::SetName(Ref<Object> obj, Ref<System::String> name) {
    ZORBEL_ICALL(void(Obj, Str), "OrvanEngine.Object::SetName(OrvanEngine.Object,System.String)")(Raw(obj), name.Get());
}

Ref<Object> Object::FindObjectFromInstanceID(int32_t instanceID) {
    return Result<Object>(ZORBEL_ICALL(Obj(int32_t), "OrvanEngine.Object::FindObjectFromInstanceID(System.Int32)")(instanceID));
}

void ScriptableObject::CreateScriptableObject(Ref<ScriptableObject> self) {
    ZORBEL_ICALL(void(Obj), "OrvanEngine.ScriptableObject::CreateScriptableObject(OrvanEngine.ScriptableObject)")(Raw(self));
}

// Gives null if the created object is not a ScriptableObject.
Ref<ScriptableObject> ScriptableObject::CreateScriptableObjectInstanceFromType(Ref<System::Type> type) {
    return Result<ScriptableObject>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.ScriptableObject::CreateScriptableObjectInstanceFromType(System.Type)")(
        Raw(type)));
}

// The strings and member names here are what the runtime looks up. Where a name is overloaded, the
// entry spells out the signature to pick one: Destroy is listed with its delay argument. Equals
// and GetHashCode carry the virtual flag.
ZORBEL_CLASS_BEGIN(Object, "OrvanEngine", "Object", CoreModuleImage)
    ZORBEL_FIELD(m_CachedPtr, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_InstanceIDOffset, zorbel::kPrivate)
    ZORBEL_METHOD(GetInstanceID, zorbel::kPublic)
    ZORBEL_METHOD(Equals, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetHashCode, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetCachedPtr, zorbel::kAssembly)
    ZORBEL_METHOD(get_name, zorbel::kPublic)
    ZORBEL_METHOD(set_name, zorbel::kPublic)
    ZORBEL_METHOD_SIG(Destroy, void (*)(Ref<Object>, float), zorbel::kPublic)
    ZORBEL_METHOD_SIG(FindObjectsOfType, Ref<System::Array<Ref<Object>>> (*)(Ref<System::Type>), zorbel::kPublic)
    ZORBEL_METHOD(DontDestroyOnLoad, zorbel::kPublic)
    ZORBEL_METHOD(FindObjectFromInstanceID, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Component, "OrvanEngine", "Component", CoreModuleImage)
    ZORBEL_METHOD(get_transform, zorbel::kPublic)
    ZORBEL_METHOD(get_gameObject, zorbel::kPublic)
    ZORBEL_METHOD(CompareTag, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Behaviour, "OrvanEngine", "Behaviour", CoreModuleImage)
    ZORBEL_METHOD(get_enabled, zorbel::kPublic)
    ZORBEL_METHOD(set_enabled, zorbel::kPublic)
    ZORBEL_METHOD(get_isActiveAndEnabled, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(MonoBehaviour, "OrvanEngine", "MonoBehaviour", CoreModuleImage)
    ZORBEL_METHOD(set_useGUILayout, zorbel::kPublic)
    ZORBEL_METHOD_SIG(Invoke, void (Self::*)(Ref<System::String>, float), zorbel::kPublic)
    ZORBEL_METHOD(InvokeRepeating, zorbel::kPublic)
    ZORBEL_METHOD_SIG(CancelInvoke, void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD_SIG(CancelInvoke, void (Self::*)(Ref<System::String>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(IsInvoking, bool (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD_SIG(IsInvoking, bool (Self::*)(Ref<System::String>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(StartCoroutine, Ref<Coroutine> (Self::*)(Ref<System::String>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(StartCoroutine, Ref<Coroutine> (Self::*)(Ref<System::String>, Ref<System::Object>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(StartCoroutine, Ref<Coroutine> (Self::*)(Ref<System::Collections::IEnumerator>), zorbel::kPublic)
    ZORBEL_METHOD(StartEnumeratorCoroutine, zorbel::kPublic)
    ZORBEL_METHOD_SIG(StopCoroutine, void (Self::*)(Ref<Coroutine>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(StopCoroutine, void (Self::*)(Ref<System::Collections::IEnumerator>), zorbel::kPublic)
    ZORBEL_METHOD(PrintToLog, zorbel::kPublic)
    ZORBEL_METHOD(IsObjectMonoBehaviour, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ScriptableObject, "OrvanEngine", "ScriptableObject", CoreModuleImage)
    ZORBEL_METHOD_SIG(CreateInstance, Ref<ScriptableObject> (*)(Ref<System::Type>), zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(OrvanException, "OrvanEngine", "OrvanException", CoreModuleImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(Ref<System::String>), zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine

using namespace Managed::OrvanEngine;

// Stands at global scope, like the enum declarations in the headers, so the using directive above
// is needed to find the enum and CoreModuleImage by their short names.
ZORBEL_ENUM_BEGIN(SendMessageOptions, "OrvanEngine", "SendMessageOptions", CoreModuleImage)
    ZORBEL_ENUM_VALUE(RequireReceiver)
    ZORBEL_ENUM_VALUE(DontRequireReceiver)
ZORBEL_ENUM_END()
