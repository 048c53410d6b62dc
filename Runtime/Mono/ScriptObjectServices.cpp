/*
 * Carries out message broadcasts, destruction, scriptable-object creation and type searches on
 * behalf of managed code. Script code can run in the middle of the first three and destroy
 * objects, so instance IDs are kept across such calls and turned back into pointers with
 * InstanceIdToObject afterwards. Both creation functions follow one sequence: make a MonoBehaviour
 * host, bind the class with SetClass, then call ResetAndAwake. The search starts broad, with all
 * live objects of a native type, and narrows by flags, activity and finally the managed class.
 */
#include "Runtime/Mono/ScriptObjectServices.h"

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptInvoke.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr uint32_t kHideFlagDontFind = 4;

// The component count is read again on each pass, because SetEnabled can run script code that
// changes the list.
void DisableBehaviours(GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Orvan::Component& component = gameObject.GetComponentAt(i);
        if (component.GetTypeDescriptor()->IsDerivedFrom(GetClassType(kClassRow_Behaviour)))
            component.SetEnabled(false);
    }
}

MonoBehaviour* NewScriptHost()
{
    return CreateObject<MonoBehaviour>();
}

// Works for any component, not just scripts. An object that is no component, or a component
// without a game object, gives false.
bool IsActiveScriptHost(Object& object)
{
    Orvan::Component* component = dynamic_object_cast<Orvan::Component>(&object);
    return component != nullptr && component->GetGameObjectPtr() != nullptr && component->IsActive();
}
}

bool BroadcastScriptMessage(GameObject& gameObject, const char* name, ScriptingObjectRef value)
{
    // The object's own scripts run before the child list is read, so children they add or remove
    // are already accounted for below.
    bool received = SendScriptMessage(gameObject, name, value, 0);
    Transform* transform = gameObject.GetTransformPtr();
    if (transform == nullptr)
        return received;
    // Scripts may destroy or re-parent objects during the broadcast: walk a copy of the children's IDs.
    dynamic_array<int32_t> children(kMemTempAlloc);
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        children.push_back(transform->GetChild(i)->GetGameObjectInstanceID());
    for (int32_t id : children)
    {
        // An ID whose object has since been destroyed yields null and is skipped, while a child
        // moved to another parent still gets the message. The |= does not short-circuit, so later
        // children are called even after one has received it.
        if (GameObject* child = dynamic_object_cast<GameObject>(InstanceIdToObject(id)))
            received |= BroadcastScriptMessage(*child, name, value);
    }
    return received;
}

void DestroyObjectFromScripting(int32_t instanceID, float delay)
{
    if (!IsGamePlaying())
    {
        ErrorString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you really "
                    "want to destroy something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    Object* object = InstanceIdToObject(instanceID);
    if (object == nullptr)
        return;
    // Only an undelayed destroy switches things off first: a behaviour itself, or the behaviours
    // on a game object and on its direct children. With a delay of 2.0 the block is skipped and
    // the object is passed on still enabled.
    if (delay <= 0.0f)
    {
        if (Behaviour* behaviour = dynamic_object_cast<Behaviour>(object))
        {
            behaviour->SetEnabled(false);
        }
        else if (GameObject* gameObject = dynamic_object_cast<GameObject>(object))
        {
            DisableBehaviours(*gameObject);
            if (Transform* transform = gameObject->GetTransformPtr())
            {
                for (int i = 0; i < transform->GetChildrenCount(); ++i)
                    DisableBehaviours(transform->GetChild(i)->GetGameObject());
            }
        }
    }
    // Disabling ran script code; the object may be gone.
    object = InstanceIdToObject(instanceID);
    // Delays of zero or less take this path too, so the actual removal is left to
    // DestroyObjectDelayed in every case. CheckDestroyAllowed can still refuse, and then the
    // object stays, though its behaviours may already be disabled.
    if (object != nullptr && CheckDestroyAllowed(object))
        DestroyObjectDelayed(object, delay);
}

// The out slot is cleared first and never filled here. A null object, or one the check refuses, is
// left alone without an exception.
void DestroyObjectFromScriptingImmediate(Object* object, bool, ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    if (object != nullptr && CheckCanDestroyObjectImmediately(object, false))
        DestroyObjectChecked(object, false);
}

ScriptingObjectRef CreateScriptableObjectFromType(ScriptingObjectRef systemType, bool awake)
{
    ScriptingClassPtr klass = GetClassFromSystemType(systemType);
    if (klass == nullptr)
        return nullptr;
    MonoBehaviour* host = NewScriptHost();
    // Taken before any script code runs, since the host pointer can't be relied on after Awake.
    // The ID lookup at the end must give back this same host before it is dereferenced.
    const int32_t id = host->GetInstanceID();
    host->GetScriptReference().SetClass(*host, reinterpret_cast<ScriptingClass*>(const_cast<zorbel::Class*>(klass)), nullptr, nullptr);
    ResetAndAwake(*host, awake);
    // Awake may have destroyed it.
    return InstanceIdToObject(id) == host ? host->GetInstance() : nullptr;
}

void CreateScriptableObjectForManagedInstance(ScriptingObjectRef instance)
{
    // An instance that already has a native pointer is left as it is, so a second call for it
    // creates no second host.
    if (instance == nullptr || GetCachedPtr(instance) != nullptr)
        return;
    ScriptingClassPtr klass = GetObjectClass(instance);
    const char* ns = GetClassNamespace(klass);
    const char* name = GetClassName(klass);
    const bool hasNamespace = ns != nullptr && ns[0] != '\0';
    // Class Stats in namespace Game gives "Game.Stats must be instantiated ... instead of new
    // Stats."; with no namespace both the prefix and the dot become empty strings.
    const core::string text = FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.",
        hasNamespace ? ns : "", hasNamespace ? "." : "", name, name);
    WarningString(text.c_str());
    MonoBehaviour* host = NewScriptHost();
    // The existing instance is handed over here, whereas CreateScriptableObjectFromType passes
    // null and reads the instance from the host afterwards.
    host->GetScriptReference().SetClass(*host, reinterpret_cast<ScriptingClass*>(const_cast<zorbel::Class*>(klass)), instance, nullptr);
    ResetAndAwake(*host, true);
}

ScriptingArrayPtr FindAllObjectsOfType(ScriptingObjectRef systemType, int32_t mode)
{
    ScriptingClassPtr klass = GetClassFromSystemType(systemType);
    if (klass == nullptr)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    // The native type is only a coarse filter: script classes have no native type of their own, so
    // the wrapper's class is compared again further down.
    const TypeDescriptor* type = NativeTypeForScriptingClass(klass);
    if (type == nullptr)
    {
        const core::string text = FormatString("FindAllObjectsOfType: The type has to be derived from OrvanEngine.Object. Type is %s.",
            GetClassName(klass));
        ErrorString(text.c_str());
        return nullptr;
    }
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectLiveObjectsOfType(type, objects, true);
    const TypeDescriptor* scriptType = GetClassType(kClassRow_MonoBehaviour);
    dynamic_array<ScriptingObjectRef> kept(kMemTempAlloc);
    for (Object* object : objects)
    {
        // Tests a single bit: flags of 5 contain 4 and the object is dropped, flags of 3 do not
        // and it stays. Mode 2 skips the test.
        if (mode != 2 && (object->GetHideFlags() & kHideFlagDontFind) != 0)
            continue;
        if (mode == 1)
        {
            if (object->IsPersistent())
                continue;
            // Activity is judged by kind: game objects by their hierarchy state, scripts and other
            // components through IsActiveScriptHost. Anything else, such as a non-persistent asset
            // object, has no active state and passes.
            if (GameObject* gameObject = dynamic_object_cast<GameObject>(object))
            {
                if (!gameObject->IsActiveInHierarchy())
                    continue;
            }
            else if (object->GetTypeDescriptor()->IsDerivedFrom(scriptType))
            {
                // Scriptable objects are hosted by a MonoBehaviour but are not tied to an active
                // game object, so they must be let through before the activity test.
                if (!static_cast<MonoBehaviour*>(object)->IsScriptableObject() && !IsActiveScriptHost(*object))
                    continue;
            }
            else if (dynamic_object_cast<Orvan::Component>(object) != nullptr && !IsActiveScriptHost(*object))
            {
                continue;
            }
        }
        ScriptingObjectRef wrapper = WrapperForObject(object);
        if (wrapper == nullptr)
            continue;
        ScriptingClassPtr wrapperClass = GetObjectClass(wrapper);
        if (wrapperClass == klass || IsSubclassOf(wrapperClass, klass))
            kept.push_back(wrapper);
    }
    // Sized after filtering, so the array has no gaps. No matches means a length of zero, unlike
    // the null returned for an invalid type.
    ScriptingArrayPtr result = NewScriptingArray(klass, kept.size());
    for (size_t i = 0; i < kept.size(); ++i)
        SetScriptingArrayElementRef(result, i, kept[i]);
    return result;
}
