// OrvanEngine.GameObject: the managed face of a scene entity and its components, tags, layers and messages.
#pragma once
#include "Managed/Engine/CoreModule/Object.h"
#include "Zorbel/Corlib/Type.h"

namespace Managed::OrvanEngine {

class GameObject final : public Object {
    ZORBEL_CLASS(GameObject, Object)
    void ctor() { ctor(nullptr); }
    void ctor(Ref<System::String> name);

    Ref<Component> GetComponent(Ref<System::Type> type);
    template<class T>
    Ref<T> GetComponent()
    {
        System::Object* result = nullptr;
        GetComponentFastPath(Component::TypeOf(T::StaticClass()), System::IntPtr{reinterpret_cast<intptr_t>(&result + 1)});
        return zorbel::As<T>(Ref<System::Object>(result));
    }
    void GetComponentFastPath(Ref<System::Type> type, System::IntPtr oneFurtherThanResultValue);
    Ref<Component> GetComponentInChildren(Ref<System::Type> type, bool includeInactive);
    Ref<Component> GetComponentInParent(Ref<System::Type> type);
    // A new array of the type's class (or of Component), or null when resultList was filled instead.
    Ref<System::Object> GetComponentsInternal(Ref<System::Type> type, bool useSearchTypeAsArrayReturnType, bool recursive,
        bool includeInactive, bool reverse, Ref<System::Object> resultList);
    Ref<Component> AddComponent(Ref<System::Type> componentType) { return Internal_AddComponentWithType(componentType); }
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
    static Ref<GameObject> FindWithTag(Ref<System::String> tag) { return FindGameObjectWithTag(tag); }
    void SendMessage(Ref<System::String> methodName, Ref<System::Object> value, SendMessageOptions options);
    void SendMessage(Ref<System::String> methodName) { SendMessage(methodName, nullptr, SendMessageOptions::RequireReceiver); }
    void BroadcastMessage(Ref<System::String> methodName, Ref<System::Object> parameter, SendMessageOptions options);
    static Ref<GameObject> Find(Ref<System::String> name);

    static void Internal_CreateGameObject(Ref<GameObject> self, Ref<System::String> name);
};

}  // namespace Managed::OrvanEngine
