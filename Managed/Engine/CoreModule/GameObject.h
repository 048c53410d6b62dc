// OrvanEngine.GameObject: the managed face of a scene entity and its components, tags, layers and messages.
#pragma once
#include "Managed/Engine/CoreModule/Object.h"
#include "Zorbel/Corlib/Type.h"

namespace Managed::OrvanEngine {

// Lookups come in two kinds: those taking a System::Type call the bindings, and the templates turn
// T into its type object, call the first kind and give back a typed result.
class GameObject final : public Object {
    ZORBEL_CLASS(GameObject, Object)
    void ctor() { ctor(nullptr); }
    void ctor(Ref<System::String> name);
    // Creates the object, then adds the components in array order; a null array raises after the creation.
    void ctor(Ref<System::String> name, Ref<System::Array<Ref<System::Type>>> components);
    // Lets code ask a game object and a component for their game object in the same way.
    Ref<GameObject> get_gameObject() { return this; }

    Ref<Component> GetComponent(Ref<System::Type> type);
    template<class T>
    Ref<T> GetComponent()
    {
        // Starts as null, so a lookup that writes nothing gives null.
        System::Object* result = nullptr;
        // The engine expects the address just past the slot. With 8-byte pointers and result at
        // 0x1000, 0x1008 is passed and the engine writes at 0x1000. Passing &result itself would
        // make it write outside the variable.
        GetComponentFastPath(Component::TypeOf(T::StaticClass()), System::IntPtr{reinterpret_cast<intptr_t>(&result + 1)});
        return Ref<T>::FromObject(result);   // the native stored a T or null: no cast
    }
    template<class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false)
    {
        return StrictCast<T>(GetComponentInChildren(TypeOfClass(T::StaticClass()), includeInactive));
    }
    template<class T>
    Ref<T> GetComponentInParent() { return StrictCast<T>(GetComponentInParent(TypeOfClass(T::StaticClass()))); }
    // Searches this object only and includes inactive components.
    template<class T>
    Ref<System::Array<Ref<T>>> GetComponents() { return TypedArray<T>(TypeOfClass(T::StaticClass()), false, true); }
    template<class T>
    Ref<System::Array<Ref<T>>> GetComponentsInChildren(bool includeInactive = false)
    {
        // Differs from GetComponents in the recursive flag, and here the caller decides about
        // inactive ones.
        return TypedArray<T>(TypeOfClass(T::StaticClass()), true, includeInactive);
    }
    // The list forms fill the caller's list instead of making an array.
    template<class T>
    void GetComponents(Ref<System::Object> results)
    {
        // The flags are, in order, search type as array type, recursive, inactive, reverse. The
        // return value is ignored because it is null once a list is given.
        GetComponentsInternal(TypeOfClass(T::StaticClass()), false, false, true, false, results);
    }
    template<class T>
    void GetComponentsInChildren(bool includeInactive, Ref<System::Object> results)
    {
        GetComponentsInternal(TypeOfClass(T::StaticClass()), true, true, includeInactive, false, results);
    }
    template<class T>
    void GetComponentsInParent(bool includeInactive, Ref<System::Object> results)
    {
        // The same flags as the children form except for reverse, which turns the recursive search
        // towards the parents.
        GetComponentsInternal(TypeOfClass(T::StaticClass()), true, true, includeInactive, true, results);
    }
    // The caller must own a writable pointer-sized slot directly below the address and keep it
    // alive during the call.
    void GetComponentFastPath(Ref<System::Type> type, System::IntPtr oneFurtherThanResultValue);
    Ref<Component> GetComponentInChildren(Ref<System::Type> type, bool includeInactive);
    Ref<Component> GetComponentInParent(Ref<System::Type> type);
    // A new array of the type's class (or of Component), or null when resultList was filled instead.
    Ref<System::Object> GetComponentsInternal(Ref<System::Type> type, bool useSearchTypeAsArrayReturnType, bool recursive,
        bool includeInactive, bool reverse, Ref<System::Object> resultList);
    Ref<Component> AddComponent(Ref<System::Type> componentType) { return Internal_AddComponentWithType(componentType); }
    // Adds by T's type object, then narrows the Component it gets to T.
    template<class T>
    Ref<T> AddComponent() { return zorbel::As<T>(AddComponent(Component::TypeOf(T::StaticClass()))); }
    Ref<Component> Internal_AddComponentWithType(Ref<System::Type> componentType);

    Ref<Transform> get_transform();
    int32_t get_layer();
    void set_layer(int32_t value);
    void SetActive(bool value);
    bool get_activeSelf();
    bool get_activeInHierarchy();
    Ref<System::String> get_tag();
    bool CompareTag(Ref<System::String> tag);
    static Ref<GameObject> FindGameObjectWithTag(Ref<System::String> tag);
    // Another name for FindGameObjectWithTag, with the same result.
    static Ref<GameObject> FindWithTag(Ref<System::String> tag) { return FindGameObjectWithTag(tag); }
    void SendMessage(Ref<System::String> methodName, Ref<System::Object> value, SendMessageOptions options);
    // Sends a null value and requires a receiver; use the full form to make the receiver optional.
    void SendMessage(Ref<System::String> methodName) { SendMessage(methodName, nullptr, SendMessageOptions::RequireReceiver); }
    void BroadcastMessage(Ref<System::String> methodName, Ref<System::Object> parameter, SendMessageOptions options);
    void BroadcastMessage(Ref<System::String> methodName, SendMessageOptions options) { BroadcastMessage(methodName, nullptr, options); }
    void BroadcastMessage(Ref<System::String> methodName) { BroadcastMessage(methodName, nullptr, SendMessageOptions::RequireReceiver); }
    static Ref<GameObject> Find(Ref<System::String> name);

    // Called by the constructor once the base is set up; self is the object being constructed.
    static void Internal_CreateGameObject(Ref<GameObject> self, Ref<System::String> name);

private:
    template<class T>
    Ref<System::Array<Ref<T>>> TypedArray(Ref<System::Type> type, bool recursive, bool includeInactive)
    {
        // Asking for the search type as the array type is what makes the cast hold: otherwise the
        // array would be one of Component. The null list makes the engine return an array at all.
        return StrictCast<System::Array<Ref<T>>>(GetComponentsInternal(type, true, recursive, includeInactive, false, nullptr));
    }
};

// Component's typed forms reach their game object's.
template<class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) { return get_gameObject()->GetComponentInChildren<T>(includeInactive); }
// These bodies stand below GameObject because they call its member templates, which needs the
// complete class.
template<class T>
Ref<T> Component::GetComponentInParent() { return get_gameObject()->GetComponentInParent<T>(); }
template<class T>
Ref<System::Array<Ref<T>>> Component::GetComponents() { return get_gameObject()->GetComponents<T>(); }
template<class T>
Ref<System::Array<Ref<T>>> Component::GetComponentsInChildren(bool includeInactive)
{
    return get_gameObject()->GetComponentsInChildren<T>(includeInactive);
}
// The caller's list is passed straight through, so the game object's method fills it.
template<class T>
void Component::GetComponentsInChildren(bool includeInactive, Ref<System::Object> results)
{
    get_gameObject()->GetComponentsInChildren<T>(includeInactive, results);
}
// Begins at this component's game object, so the result does not depend on which of its components
// is asked.
template<class T>
void Component::GetComponentsInParent(bool includeInactive, Ref<System::Object> results)
{
    get_gameObject()->GetComponentsInParent<T>(includeInactive, results);
}

}  // namespace Managed::OrvanEngine
