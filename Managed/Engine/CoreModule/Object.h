// OrvanEngine.Object and the component classes whose native side the host binds wrappers to.
#pragma once
#include <cstddef>
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/Enumerator.h"
#include "Zorbel/Corlib/Type.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class GameObject;
class Transform;
struct Vector3;
struct Quaternion;
class Coroutine;

// How a message treats a receiver without the method (the engine ignores the choice).
enum class SendMessageOptions : int32_t { RequireReceiver = 0, DontRequireReceiver = 1 };

// The managed face of an engine object: m_CachedPtr holds the native object's address (0 once destroyed).
class Object : public System::Object {
    ZORBEL_CLASS(Object, System::Object)
    System::IntPtr m_CachedPtr;

    // 0 once the native object is gone.
    int32_t GetInstanceID();
    Ref<System::String> get_name() { return GetName(this); }
    void set_name(Ref<System::String> value) { SetName(this, value); }
    void set_hideFlags(int32_t value);
    Ref<System::String> ToString() override { return ToString(this); }

    static void Destroy(Ref<Object> obj, float t);
    static void Destroy(Ref<Object> obj) { Destroy(obj, 0.0f); }
    static void DestroyImmediate(Ref<Object> obj, bool allowDestroyingAssets);
    static void DestroyImmediate(Ref<Object> obj) { DestroyImmediate(obj, false); }
    static Ref<System::Array<Ref<Object>>> FindObjectsOfType(Ref<System::Type> type);
    static void DontDestroyOnLoad(Ref<Object> target);
    static Ref<Object> Instantiate(Ref<Object> original) { return Internal_CloneSingle(original); }
    static Ref<Object> Instantiate(Ref<Object> original, Ref<Transform> parent, bool instantiateInWorldSpace);
    static Ref<Object> Instantiate(Ref<Object> original, struct Vector3 position, struct Quaternion rotation);

    static int32_t GetOffsetOfInstanceIDInCPlusPlusObject();
    static Ref<Object> Internal_CloneSingle(Ref<Object> data);
    static Ref<Object> Internal_CloneSingleWithParent(Ref<Object> data, Ref<Transform> parent, bool worldPositionStays);
    static Ref<Object> Internal_InstantiateSingle(Ref<Object> data, struct Vector3 position, struct Quaternion rotation);
    static Ref<System::String> ToString(Ref<Object> obj);
    static Ref<System::String> GetName(Ref<Object> obj);
    static void SetName(Ref<Object> obj, Ref<System::String> name);
    static Ref<Object> FindObjectFromInstanceID(int32_t instanceID);
};
static_assert(offsetof(Object, m_CachedPtr) == 16, "the native address sits right after the object header");

class Component : public Object {
    ZORBEL_CLASS(Component, Object)
    Ref<Transform> get_transform();
    Ref<GameObject> get_gameObject();
    Ref<Component> GetComponent(Ref<System::Type> type);
    // The first component of the class on the same game object, found without a managed allocation.
    template<class T>
    Ref<T> GetComponent()
    {
        System::Object* result = nullptr;
        GetComponentFastPath(TypeOf(T::StaticClass()), System::IntPtr{reinterpret_cast<intptr_t>(&result + 1)});
        return zorbel::As<T>(Ref<System::Object>(result));
    }
    void GetComponentFastPath(Ref<System::Type> type, System::IntPtr oneFurtherThanResultValue);
    void GetComponentsForListInternal(Ref<System::Type> searchType, Ref<System::Object> resultList);
    bool CompareTag(Ref<System::String> tag);
    void SendMessage(Ref<System::String> methodName, Ref<System::Object> value, SendMessageOptions options);
    void BroadcastMessage(Ref<System::String> methodName, Ref<System::Object> parameter, SendMessageOptions options);

    static Ref<System::Type> TypeOf(const zorbel::Class& klass);
};

class Behaviour : public Component {
    ZORBEL_CLASS(Behaviour, Component)
    bool get_enabled();
    void set_enabled(bool value);
    bool get_isActiveAndEnabled();
};

// The base of script components; their instances are made by the script system, not as generic wrappers.
class MonoBehaviour : public Behaviour {
    ZORBEL_CLASS(MonoBehaviour, Behaviour)
    void set_useGUILayout(bool value);
    void Invoke(Ref<System::String> methodName, float time) { InvokeDelayed(methodName, time, 0.0f); }
    void InvokeRepeating(Ref<System::String> methodName, float time, float repeatRate) { InvokeDelayed(methodName, time, repeatRate); }
    void CancelInvoke() { Internal_CancelInvokeAll(); }
    void CancelInvoke(Ref<System::String> methodName);
    bool IsInvoking() { return Internal_IsInvokingAll(); }
    bool IsInvoking(Ref<System::String> methodName);
    Ref<Coroutine> StartCoroutine(Ref<System::String> methodName) { return StartCoroutineManaged(methodName, nullptr); }
    Ref<Coroutine> StartCoroutine(Ref<System::String> methodName, Ref<System::Object> value) { return StartCoroutineManaged(methodName, value); }
    Ref<Coroutine> StartCoroutine(Ref<System::Collections::IEnumerator> routine);
    void StopCoroutine(Ref<Coroutine> routine) { StopCoroutineManaged(routine); }
    void StopCoroutine(Ref<System::Collections::IEnumerator> routine) { StopCoroutineFromEnumeratorManaged(routine); }

    void Internal_CancelInvokeAll();
    bool Internal_IsInvokingAll();
    void InvokeDelayed(Ref<System::String> methodName, float time, float repeatRate);
    static bool IsObjectMonoBehaviour(Ref<Object> obj);
    Ref<Coroutine> StartCoroutineManaged(Ref<System::String> methodName, Ref<System::Object> value);
    Ref<Coroutine> StartCoroutineManaged2(Ref<System::Collections::IEnumerator> enumerator);
    void StopCoroutineManaged(Ref<Coroutine> routine);
    void StopCoroutineFromEnumeratorManaged(Ref<System::Collections::IEnumerator> routine);
};

// The base of script assets that are not components.
class ScriptableObject : public Object {
    ZORBEL_CLASS(ScriptableObject, Object)
    // A scriptable object made with new still gets its native side (with a warning).
    void ctor()
    {
        Object::ctor();
        CreateScriptableObject(this);
    }
    static Ref<ScriptableObject> CreateInstance(Ref<System::Type> type) { return CreateScriptableObjectInstanceFromType(type); }
    static void CreateScriptableObject(Ref<ScriptableObject> self);
    static Ref<ScriptableObject> CreateScriptableObjectInstanceFromType(Ref<System::Type> type);
};

class OrvanException : public System::Exception {
    ZORBEL_CLASS(OrvanException, System::Exception)
    using System::Exception::ctor;
};

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::SendMessageOptions)
