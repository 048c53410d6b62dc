// OrvanEngine.Object and the component classes whose native side the host binds wrappers to.
#pragma once
#include <atomic>
#include <cassert>
#include <cstddef>
#include <type_traits>
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/Enumerator.h"
#include "Zorbel/Corlib/Type.h"
#include "Managed/Engine/CoreModule/StrictCast.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class GameObject;
class Transform;
struct Vector3;
struct Quaternion;
class Coroutine;

// How a message treats a receiver without the method (the engine ignores the choice).
[[noreturn]] void RaiseOrvanException(const char* message);

enum class SendMessageOptions : int32_t { RequireReceiver = 0, DontRequireReceiver = 1 };

// The managed face of an engine object: m_CachedPtr holds the native object's address (0 once destroyed).
class Object : public System::Object {
    ZORBEL_CLASS(Object, System::Object)
    System::IntPtr m_CachedPtr;

    // 0 once the native object is gone. The offset of the ID inside native objects is asked once; reading it
    // touches native memory the main thread owns (another thread may see it freed between the test and the
    // read), so debug builds check the thread.
    int32_t GetInstanceID()
    {
        if (m_CachedPtr.value == 0) return 0;
        assert(zorbel::IsMainThread() && "GetInstanceID is for the main thread only");
        if (s_InstanceIDOffset == -1) s_InstanceIDOffset = GetOffsetOfInstanceIDInCPlusPlusObject();
        return *reinterpret_cast<const int32_t*>(m_CachedPtr.value + s_InstanceIDOffset);
    }
    // The engine rule: equal to itself only while alive; once dead also equal to null. A non-engine argument
    // (a string, say) is never equal.
    bool Equals(Ref<System::Object> other) override;
    int32_t GetHashCode() override { return System::Object::GetHashCode(); }
    System::IntPtr GetCachedPtr() { return m_CachedPtr; }
    // Alive: non-null with a native object. Reads only the managed field, atomically because the main thread
    // clears it when it destroys the native object, so any thread may ask.
    static bool EngineObjectIsAlive(const System::Object* o)
    {
        if (o == nullptr) return false;
        intptr_t& cached = const_cast<Object*>(static_cast<const Object*>(o))->m_CachedPtr.value;
        return std::atomic_ref<intptr_t>(cached).load(std::memory_order_relaxed) != 0;
    }
    static bool EngineObjectCompare(Ref<Object> left, Ref<Object> right);
    // A pure reference test: a destroyed object passes.
    static void EnsureArgumentNotNull(Ref<System::Object> arg, const char* message);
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
    static void Discard(Ref<Object> obj) { Destroy(obj, 0.0f); }
    static Ref<Object> FindObjectOfType(Ref<System::Type> type);
    template<class T>
    static Ref<T> FindObjectOfType() { return StrictCast<T>(FindObjectOfType(TypeOfClass(T::StaticClass()))); }
    // The engine's array as an array of T: taken as it is when its elements are typed so, else copied with the
    // strict cast per element.
    template<class T>
    static Ref<System::Array<Ref<T>>> FindObjectsOfType()
    {
        Ref<System::Array<Ref<Object>>> found = FindObjectsOfType(TypeOfClass(T::StaticClass()));
        if (IsNull(found)) return nullptr;
        if (Ref<System::Array<Ref<T>>> typed = zorbel::As<System::Array<Ref<T>>>(Ref<System::Object>(found.Object())); !IsNull(typed))
            return typed;
        Ref<System::Array<Ref<T>>> converted = System::Array<Ref<T>>::New(found->Length());
        for (int32_t i = 0; i < found->Length(); ++i) converted[i] = StrictCast<T>(Ref<System::Object>(found[i]));
        return converted;
    }

    static Ref<Object> Instantiate(Ref<Object> original);
    static Ref<Object> Instantiate(Ref<Object> original, Ref<Transform> parent) { return Instantiate(original, parent, false); }
    static Ref<Object> Instantiate(Ref<Object> original, Ref<Transform> parent, bool instantiateInWorldSpace);
    static Ref<Object> Instantiate(Ref<Object> original, struct Vector3 position, struct Quaternion rotation);
    template<class T>
    static Ref<T> Instantiate(Ref<T> original)
    {
        EnsureArgumentNotNull(original, kNullSourceMessage);
        Ref<T> clone = StrictCast<T>(Internal_CloneSingle(original));
        if (clone == nullptr) RaiseOrvanException(kDestroyedCloneMessage);
        return clone;
    }
    template<class T>
    static Ref<T> Instantiate(Ref<T> original, Ref<Transform> parent) { return Instantiate<T>(original, parent, false); }
    template<class T>
    static Ref<T> Instantiate(Ref<T> original, Ref<Transform> parent, bool worldPositionStays)
    {
        return StrictCast<T>(Instantiate(Ref<Object>(original), parent, worldPositionStays));
    }
    // The pose types stay template parameters so this header needs only their declarations.
    template<class T, class P, class R>
        requires(std::is_same_v<P, Vector3> && std::is_same_v<R, Quaternion>)
    static Ref<T> Instantiate(Ref<T> original, P position, R rotation)
    {
        return StrictCast<T>(Instantiate(Ref<Object>(original), position, rotation));
    }

    static constexpr const char* kNullSourceMessage = "The Object you want to instantiate is null.";
    static constexpr const char* kScriptableObjectPlacementMessage =
        "Cannot instantiate a ScriptableObject with a position and rotation";
    static constexpr const char* kDestroyedCloneMessage = "Instantiate failed because the clone was destroyed during creation. This can happen if DestroyImmediate is called in MonoBehaviour.Awake.";
    static inline int32_t s_InstanceIDOffset = -1;   // -1: not asked yet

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

}  // namespace Managed::OrvanEngine

// References to engine objects follow the engine's null rule: one whose native object is gone counts as null.
template <class T>
    requires std::is_base_of_v<Managed::OrvanEngine::Object, T>
struct zorbel::RefTruth<T> {
    static bool IsAlive(const Managed::System::Object* o) { return Managed::OrvanEngine::Object::EngineObjectIsAlive(o); }
};

namespace Managed::OrvanEngine {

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
        return Ref<T>::FromObject(result);   // the native stored a T or null: no cast
    }
    template<class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false);
    template<class T>
    Ref<T> GetComponentInParent();
    template<class T>
    Ref<System::Array<Ref<T>>> GetComponents();
    template<class T>
    void GetComponents(Ref<System::Object> results) { GetComponentsForListInternal(TypeOf(T::StaticClass()), results); }
    template<class T>
    Ref<System::Array<Ref<T>>> GetComponentsInChildren(bool includeInactive = false);
    template<class T>
    void GetComponentsInChildren(bool includeInactive, Ref<System::Object> results);
    template<class T>
    void GetComponentsInChildren(Ref<System::Object> results) { GetComponentsInChildren<T>(false, results); }
    template<class T>
    void GetComponentsInParent(bool includeInactive, Ref<System::Object> results);
    Ref<Component> GetComponentInChildren(Ref<System::Type> type, bool includeInactive);
    Ref<Component> GetComponentInParent(Ref<System::Type> type);
    Ref<System::String> get_tag();
    void GetComponentFastPath(Ref<System::Type> type, System::IntPtr oneFurtherThanResultValue);
    void GetComponentsForListInternal(Ref<System::Type> searchType, Ref<System::Object> resultList);
    bool CompareTag(Ref<System::String> tag);
    void SendMessage(Ref<System::String> methodName, Ref<System::Object> value, SendMessageOptions options);
    void SendMessage(Ref<System::String> methodName, Ref<System::Object> value) { SendMessage(methodName, value, SendMessageOptions::RequireReceiver); }
    void SendMessage(Ref<System::String> methodName) { SendMessage(methodName, nullptr, SendMessageOptions::RequireReceiver); }
    void BroadcastMessage(Ref<System::String> methodName, Ref<System::Object> parameter, SendMessageOptions options);
    void BroadcastMessage(Ref<System::String> methodName, Ref<System::Object> parameter)
    {
        BroadcastMessage(methodName, parameter, SendMessageOptions::RequireReceiver);
    }
    void BroadcastMessage(Ref<System::String> methodName) { BroadcastMessage(methodName, nullptr, SendMessageOptions::RequireReceiver); }
    void BroadcastMessage(Ref<System::String> methodName, SendMessageOptions options) { BroadcastMessage(methodName, nullptr, options); }

    static Ref<System::Type> TypeOf(const zorbel::Class& klass);
};

class Behaviour : public Component {
    ZORBEL_CLASS(Behaviour, Component)
    bool get_enabled();
    void set_enabled(bool value);
    bool get_isActiveAndEnabled();
};

// The base of script components; their instances are made by the script system, not as generic wrappers.
// Scheduling is the engine's: these members check their arguments and forward.
class MonoBehaviour : public Behaviour {
    ZORBEL_CLASS(MonoBehaviour, Behaviour)
    void set_useGUILayout(bool value);
    void Invoke(Ref<System::String> methodName, float time) { InvokeDelayed(methodName, time, 0.0f); }
    // A rate of exactly 0 is one delayed call; a NaN rate passes both comparisons and goes to the engine as is.
    void InvokeRepeating(Ref<System::String> methodName, float time, float repeatRate);
    void CancelInvoke() { Internal_CancelInvokeAll(); }
    void CancelInvoke(Ref<System::String> methodName);
    bool IsInvoking() { return Internal_IsInvokingAll(); }
    bool IsInvoking(Ref<System::String> methodName);
    Ref<Coroutine> StartCoroutine(Ref<System::String> methodName) { return StartCoroutine(methodName, nullptr); }
    Ref<Coroutine> StartCoroutine(Ref<System::String> methodName, Ref<System::Object> value);
    Ref<Coroutine> StartCoroutine(Ref<System::Collections::IEnumerator> routine);
    Ref<Coroutine> StartEnumeratorCoroutine(Ref<System::Collections::IEnumerator> routine) { return StartCoroutine(routine); }
    void StopCoroutine(Ref<Coroutine> routine);
    void StopCoroutine(Ref<System::Collections::IEnumerator> routine);
    static void PrintToLog(Ref<System::Object> message);

    static void Internal_CancelInvokeAll(Ref<MonoBehaviour> self);
    static bool Internal_IsInvokingAll(Ref<MonoBehaviour> self);
    static void InvokeDelayed(Ref<MonoBehaviour> self, Ref<System::String> methodName, float time, float repeatRate);
    static void CancelInvoke(Ref<MonoBehaviour> self, Ref<System::String> methodName);
    static bool IsInvoking(Ref<MonoBehaviour> self, Ref<System::String> methodName);
    static bool IsObjectMonoBehaviour(Ref<Object> obj);
    Ref<Coroutine> StartCoroutineManaged(Ref<System::String> methodName, Ref<System::Object> value);
    Ref<Coroutine> StartCoroutineManaged2(Ref<System::Collections::IEnumerator> enumerator);
    void StopCoroutineManaged(Ref<Coroutine> routine);
    void StopCoroutineFromEnumeratorManaged(Ref<System::Collections::IEnumerator> routine);

    static constexpr float kMinimumRepeatRate = 0.00001f;
    static constexpr const char* kRepeatRateMessage = "Invoke repeat rate has to be larger than 0.00001F)";
    static constexpr const char* kEmptyMethodNameMessage = "methodName is null or empty";
    static constexpr const char* kNullRoutineMessage = "routine is null";
    static constexpr const char* kScriptComponentOnlyMessage = "Coroutines can only be started and stopped on a MonoBehaviour";

private:
    void Internal_CancelInvokeAll() { Internal_CancelInvokeAll(this); }
    bool Internal_IsInvokingAll() { return Internal_IsInvokingAll(this); }
    void InvokeDelayed(Ref<System::String> methodName, float time, float repeatRate) { InvokeDelayed(this, methodName, time, repeatRate); }
    // Coroutines run only on script components the engine made as such.
    void EnsureScriptComponent();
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
    template<class T>
    static Ref<T> CreateInstance()
    {
        return zorbel::Cast<T>(Ref<System::Object>(CreateInstance(TypeOfClass(T::StaticClass()))));
    }
    static void CreateScriptableObject(Ref<ScriptableObject> self);
    static Ref<ScriptableObject> CreateScriptableObjectInstanceFromType(Ref<System::Type> type);
};

class OrvanException : public System::Exception {
    ZORBEL_CLASS(OrvanException, System::Exception)
    using System::Exception::ctor;
    static constexpr int32_t kResult = static_cast<int32_t>(0x80004003u);
    static constexpr const char* kDefaultMessage = "An engine error occurred.";
    void ctor()
    {
        System::Exception::ctor(System::String::FromUtf8(kDefaultMessage));
        _HResult = kResult;
    }
    void ctor(Ref<System::String> message)
    {
        System::Exception::ctor(message);
        _HResult = kResult;
    }
};

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::SendMessageOptions)
