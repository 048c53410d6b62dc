#include "Managed/Engine/CoreModule/Object.h"

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

using namespace native;

int32_t Object::GetInstanceID() {
    if (m_CachedPtr.value == 0) return 0;
    static const int32_t offset = GetOffsetOfInstanceIDInCPlusPlusObject();
    return *reinterpret_cast<const int32_t*>(m_CachedPtr.value + offset);
}

void Object::set_hideFlags(int32_t value) {
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.Object::set_hideFlags")(this, value);
}

void Object::Destroy(Ref<Object> obj, float t) { ZORBEL_ICALL(void(Obj, float), "OrvanEngine.Object::Destroy")(Raw(obj), t); }

void Object::DestroyImmediate(Ref<Object> obj, bool allowDestroyingAssets) {
    ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.Object::DestroyImmediate")(Raw(obj), allowDestroyingAssets);
}

Ref<System::Array<Ref<Object>>> Object::FindObjectsOfType(Ref<System::Type> type) {
    using Native = zorbel::ArrayObject*(Obj);
    return Ref<System::Array<Ref<Object>>>::FromObject(reinterpret_cast<System::Object*>(
        ZORBEL_ICALL(Native, "OrvanEngine.Object::FindObjectsOfType")(Raw(type))));
}

void Object::DontDestroyOnLoad(Ref<Object> target) {
    ZORBEL_ICALL(void(Obj), "OrvanEngine.Object::DontDestroyOnLoad")(Raw(target));
}

Ref<Object> Object::Instantiate(Ref<Object> original, Ref<Transform> parent, bool instantiateInWorldSpace) {
    return Internal_CloneSingleWithParent(original, parent, instantiateInWorldSpace);
}

Ref<Object> Object::Instantiate(Ref<Object> original, Vector3 position, Quaternion rotation) {
    return Internal_InstantiateSingle(original, position, rotation);
}

int32_t Object::GetOffsetOfInstanceIDInCPlusPlusObject() {
    return ZORBEL_ICALL(int32_t(), "OrvanEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject")();
}

Ref<Object> Object::Internal_CloneSingle(Ref<Object> data) {
    return Result<Object>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Object::Internal_CloneSingle")(Raw(data)));
}

Ref<Object> Object::Internal_CloneSingleWithParent(Ref<Object> data, Ref<Transform> parent, bool worldPositionStays) {
    return Result<Object>(ZORBEL_ICALL(Obj(Obj, Obj, bool), "OrvanEngine.Object::Internal_CloneSingleWithParent")(
        Raw(data), Raw(parent), worldPositionStays));
}

Ref<Object> Object::Internal_InstantiateSingle(Ref<Object> data, Vector3 position, Quaternion rotation) {
    return Result<Object>(ZORBEL_ICALL(Obj(Obj, In, In), "OrvanEngine.Object::Internal_InstantiateSingle_Injected")(
        Raw(data), &position, &rotation));
}

Ref<System::String> Object::ToString(Ref<Object> obj) {
    return Ref<System::String>(ZORBEL_ICALL(Str(Obj), "OrvanEngine.Object::ToString")(Raw(obj)));
}

Ref<System::String> Object::GetName(Ref<Object> obj) {
    return Ref<System::String>(ZORBEL_ICALL(Str(Obj), "OrvanEngine.Object::GetName")(Raw(obj)));
}

void Object::SetName(Ref<Object> obj, Ref<System::String> name) {
    ZORBEL_ICALL(void(Obj, Str), "OrvanEngine.Object::SetName")(Raw(obj), name.Get());
}

Ref<Object> Object::FindObjectFromInstanceID(int32_t instanceID) {
    return Result<Object>(ZORBEL_ICALL(Obj(int32_t), "OrvanEngine.Object::FindObjectFromInstanceID")(instanceID));
}

void ScriptableObject::CreateScriptableObject(Ref<ScriptableObject> self) {
    ZORBEL_ICALL(void(Obj), "OrvanEngine.ScriptableObject::CreateScriptableObject")(Raw(self));
}

Ref<ScriptableObject> ScriptableObject::CreateScriptableObjectInstanceFromType(Ref<System::Type> type) {
    return Result<ScriptableObject>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.ScriptableObject::CreateScriptableObjectInstanceFromType")(
        Raw(type)));
}

ZORBEL_CLASS_BEGIN(Object, "OrvanEngine", "Object", CoreModuleImage)
    ZORBEL_FIELD(m_CachedPtr, zorbel::kPrivate)
    ZORBEL_METHOD(GetInstanceID, zorbel::kPublic)
    ZORBEL_METHOD(get_name, zorbel::kPublic)
    ZORBEL_METHOD(set_name, zorbel::kPublic)
    ZORBEL_METHOD_SIG(Destroy, void (*)(Ref<Object>, float), zorbel::kPublic)
    ZORBEL_METHOD(FindObjectsOfType, zorbel::kPublic)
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
    ZORBEL_METHOD(IsObjectMonoBehaviour, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ScriptableObject, "OrvanEngine", "ScriptableObject", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(OrvanException, "OrvanEngine", "OrvanException", CoreModuleImage)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine

using namespace Managed::OrvanEngine;

ZORBEL_ENUM_BEGIN(SendMessageOptions, "OrvanEngine", "SendMessageOptions", CoreModuleImage)
    ZORBEL_ENUM_VALUE(RequireReceiver)
    ZORBEL_ENUM_VALUE(DontRequireReceiver)
ZORBEL_ENUM_END()
