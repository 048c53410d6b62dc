// OrvanEngine.Object and the component classes whose native side the host binds wrappers to.
#pragma once
#include <cstddef>
#include "Zorbel/Corlib/Enumerator.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class GameObject;
class Transform;
class Coroutine;

// How a message treats a receiver without the method (the engine ignores the choice).
enum class SendMessageOptions : int32_t { RequireReceiver = 0, DontRequireReceiver = 1 };

// The managed face of an engine object: m_CachedPtr holds the native object's address (0 once destroyed).
class Object : public System::Object {
    ZORBEL_CLASS(Object, System::Object)
    System::IntPtr m_CachedPtr;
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
};

class OrvanException : public System::Exception {
    ZORBEL_CLASS(OrvanException, System::Exception)
    using System::Exception::ctor;
};

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::SendMessageOptions)
