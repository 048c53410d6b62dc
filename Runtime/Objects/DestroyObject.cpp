#include "Runtime/Objects/DestroyObject.h"

#include <algorithm>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Core/TimeUtility.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/ComponentRequirements.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GraphicsJobsWait.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/RuntimeSceneManagerInterface.h"
#include "Runtime/Objects/ScriptingHost.h"
#include "Runtime/Objects/ScriptingInterface.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"

namespace
{
const char kDestroyedMultipleTimes[] = "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char kGameObjectInPass[] = "Cannot destroy GameObject while it is being activated or deactivated.";

const TypeDescriptor* TransformType()
{
    return GetClassType(kClassRow_Transform);
}

// The first GameObject of the subtree that is inside an activation pass, or null. A subtree with
// one is never destroyed in part: its descendants would outlive their deleted parents.
GameObject* FindGameObjectInActivationPass(GameObject& root)
{
    if (root.IsInActivationPass())
        return &root;
    GameObject* found = nullptr;
    ForEachChildGameObject(root, [&](GameObject& child) {
        if (found == nullptr)
            found = FindGameObjectInActivationPass(child);
    });
    return found;
}

bool RefuseSubtreeInActivationPass(GameObject& root)
{
    GameObject* busy = FindGameObjectInActivationPass(root);
    if (busy == nullptr)
        return false;
    ErrorStringObject(kGameObjectInPass, busy->GetInstanceID());
    return true;
}

bool CheckComponent(Orvan::Component& component, bool skipRemovalCheck)
{
    if (IsScriptComponentBeingDestroyed(component))
    {
        ErrorStringObject(kDestroyedMultipleTimes, component.GetInstanceID());
        return false;
    }
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
        return true;
    if (GetRestrictedCallbackFlags() & kNoImmediateDestruction)
    {
        ErrorStringObject("Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.",
            component.GetInstanceID());
        return false;
    }
    if (gameObject->IsBeingDestroyed())
    {
        ErrorStringObject(kDestroyedMultipleTimes, component.GetInstanceID());
        return false;
    }
    if (gameObject->IsInActivationPass())
    {
        ErrorStringObject("Cannot destroy Component while GameObject is being activated or deactivated.", gameObject->GetInstanceID());
        return false;
    }
    if (!skipRemovalCheck)
    {
        core::string error(kMemTempAlloc);
        if (!CanRemoveComponent(component, &error))
        {
            if (!error.empty())
                ErrorStringObject(error.c_str(), component.GetInstanceID());
            return false;
        }
    }
    if (component.IsDerivedFrom(TransformType()))
    {
        const char* typeName = component.GetTypeDescriptor()->className;
        core::string message = FormatString("Can't destroy %s component of '%s'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the %s component is not allowed.",
            typeName, gameObject->GetName(), typeName);
        ErrorStringObject(message.c_str(), component.GetInstanceID());
        return false;
    }
    return true;
}

bool CheckGameObject(GameObject& gameObject)
{
    if (GetRestrictedCallbackFlags() & kNoImmediateDestruction)
    {
        ErrorStringObject("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.",
            gameObject.GetInstanceID());
        return false;
    }
    if (gameObject.IsBeingDestroyed())
    {
        ErrorStringObject(kDestroyedMultipleTimes, gameObject.GetInstanceID());
        return false;
    }
    if (gameObject.IsInActivationPass())
    {
        ErrorStringObject(kGameObjectInPass, gameObject.GetInstanceID());
        return false;
    }
    GameObject* parent = GetParentGameObject(gameObject);
    if (parent != nullptr && (parent->GetActivationState() & (GameObject::kActivatingChildren | GameObject::kDeactivatingChildren)) != 0)
    {
        ErrorStringObject("Cannot destroy GameObject while it's parent is being activated or deactivated.", gameObject.GetInstanceID());
        return false;
    }
    return !RefuseSubtreeInActivationPass(gameObject);
}

void DestroyComponent(Orvan::Component& component)
{
    const int32_t instanceID = component.GetInstanceID();
    if (GameObject* gameObject = component.GetGameObjectPtr())
    {
        if (gameObject->IsActiveInHierarchy())
        {
            component.Deactivate(kComponentBeingDestroyedDeactivate);
            if (InstanceIdToObject(instanceID) != &component)
                return;
        }
        component.NotifyDestroying();
        if (InstanceIdToObject(instanceID) != &component)
            return;
        // The callbacks may have moved the component; it is removed from wherever it is listed.
        if (GameObject* owner = component.GetGameObjectPtr())
        {
            int index = owner->FindComponentIndex(&component);
            if (index == -1)
                ErrorStringObject("Component Removing internal failure", instanceID);
            else
                owner->RemoveComponentAt(index);
        }
    }
    else
        component.NotifyDestroying();
    if (InstanceIdToObject(instanceID) == &component)
        DeleteObject(&component);
}

// Marks the subtree as being destroyed (parents first) and remembers exactly which GameObjects
// were marked; collection takes those and nothing else.
void PrepareDestroyRecursive(GameObject& gameObject, dynamic_array<int32_t>& prepared, size_t& count)
{
    gameObject.MarkDestroying();
    prepared.push_back(gameObject.GetInstanceID());
    count += static_cast<size_t>(gameObject.GetComponentCount()) + 1;
    ForEachChildGameObject(gameObject, [&](GameObject& child) { PrepareDestroyRecursive(child, prepared, count); });
}

bool WasPrepared(const dynamic_array<int32_t>& sortedPrepared, const GameObject& gameObject)
{
    return std::binary_search(sortedPrepared.begin(), sortedPrepared.end(), gameObject.GetInstanceID());
}

// Children first (each child's subtree completely), then the GameObject's components and itself.
// A child that was not prepared (attached by a callback after the marking) is detached rather
// than left under a deleted parent.
void CollectForDestroy(GameObject& gameObject, const dynamic_array<int32_t>& sortedPrepared, dynamic_array<Object*>& collected)
{
    Orvan::Component* transform = gameObject.GetTransformComponent();
    if (transform != nullptr)
    {
        int i = 0;
        while (i < GetTransformChildCount(*transform))
        {
            Orvan::Component* child = GetTransformChild(*transform, i);
            GameObject* childObject = child ? child->GetGameObjectPtr() : nullptr;
            if (childObject != nullptr && WasPrepared(sortedPrepared, *childObject))
            {
                CollectForDestroy(*childObject, sortedPrepared, collected);
                ++i;
            }
            else if (child != nullptr)
                RemoveTransformFromParentForDestroy(*child);
            else
                ++i;
        }
    }
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        collected.push_back(&gameObject.GetComponentAt(i));
    collected.push_back(&gameObject);
}

void DestroyGameObject(GameObject& gameObject)
{
    if (RefuseSubtreeInActivationPass(gameObject))
        return;
    const int32_t instanceID = gameObject.GetInstanceID();
    gameObject.Deactivate(kGameObjectBeingDestroyedDeactivate);
    if (InstanceIdToObject(instanceID) != &gameObject || RefuseSubtreeInActivationPass(gameObject))
        return;

    dynamic_array<int32_t> prepared(kMemTempAlloc);
    size_t count = 0;
    PrepareDestroyRecursive(gameObject, prepared, count);
    std::sort(prepared.begin(), prepared.end());

    if (Orvan::Component* transform = gameObject.GetTransformComponent())
        RemoveTransformFromParentForDestroy(*transform);
    if (count == 0)
        return;
    // Everything is collected before the first batch is deleted, so deletion never changes the
    // hierarchy that is still being walked.
    dynamic_array<Object*> collected(kMemTempAlloc);
    collected.reserve(count);
    CollectForDestroy(gameObject, prepared, collected);
    BatchDelete batch;
    for (Object* object : collected)
        batch.Add(*object);
    batch.Flush();
}

int DelayedDestroyCallback(Object* object, void*)
{
    DestroyObjectChecked(object, false);
    return 0;
}
}

bool CheckDestroyAllowed(Object* object)
{
    if (object == nullptr || (object->GetHideFlags() & 64) == 0)
        return true;
    core::string message = FormatString("Destroying object \"%s\" is not allowed at this time.", object->GetName());
    ErrorStringObject(message.c_str(), object->GetInstanceID());
    return false;
}

bool CheckCanDestroyObjectImmediately(Object* object, bool skipRemovalCheck)
{
    if (object == nullptr)
        return true;
    if (auto* component = dynamic_object_cast<Orvan::Component>(object))
        return CheckComponent(*component, skipRemovalCheck);
    if (auto* gameObject = dynamic_object_cast<GameObject>(object))
        return CheckGameObject(*gameObject);
    return true;
}

bool CanRemoveComponent(Orvan::Component& component, core::string* error)
{
    return CanRemoveComponentReplacing(component, component.IsDerivedFrom(TransformType()) ? TransformType() : nullptr, error);
}

bool CanRemoveComponentReplacing(Orvan::Component& component, const TypeDescriptor* replacingType, core::string* error)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->FindComponentIndex(&component) == -1)
        return false;
    const TypeDescriptor* type = component.GetTypeDescriptor();
    if (type == TransformType())
    {
        if (error)
            *error = FormatString("Can't destroy Transform component of '%s'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the transform component is not allowed.",
                gameObject->GetName());
        return false;
    }

    core::string dependants(kMemTempAlloc);
    ComponentTypeList required(kMemTempAlloc);
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Orvan::Component& other = gameObject->GetComponentAt(i);
        required.clear();
        FindRequiredComponents(other.GetTypeDescriptor(), required);
        for (const TypeDescriptor* requiredType : required)
        {
            if (!type->IsDerivedFrom(requiredType) || (replacingType != nullptr && replacingType->IsDerivedFrom(requiredType)))
                continue;
            if (!dependants.empty())
                dependants += ", ";
            dependants += other.GetTypeDescriptor()->className;
            break;
        }
    }

    // Scripts count as equivalent by their script class, other components by their exact type.
    ScriptingClass* scriptClass = GetScriptClassOfComponent(component);
    const bool isScript = IsScriptCarryingType(type);
    int equivalents = 0;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Orvan::Component& other = gameObject->GetComponentAt(i);
        if (isScript ? GetScriptClassOfComponent(other) == scriptClass && IsScriptCarryingType(other.GetTypeDescriptor())
                     : other.GetTypeDescriptor() == type)
            ++equivalents;
    }

    if (!dependants.empty() && equivalents < 2)
    {
        if (error)
        {
            core::string description(kMemTempAlloc);
            if (isScript && scriptClass != nullptr && GetScriptingHost() != nullptr)
                description = FormatString("%s (Script)", GetScriptingHost()->GetClassName(scriptClass));
            else
                description = type->className;
            *error = FormatString("Can't remove %s because %s depends on it", description.c_str(), dependants.c_str());
        }
        return false;
    }
    if (error)
        *error = "";
    return true;
}

void DestroyObjectImmediately(Object* object)
{
    if (object == nullptr)
        return;
    if (auto* component = dynamic_object_cast<Orvan::Component>(object))
        DestroyComponent(*component);
    else if (auto* gameObject = dynamic_object_cast<GameObject>(object))
        DestroyGameObject(*gameObject);
    else
        DeleteObject(object);
}

bool DestroyObjectChecked(Object* object, bool skipRemovalCheck)
{
    if (!CheckCanDestroyObjectImmediately(object, skipRemovalCheck))
        return false;
    DestroyObjectImmediately(object);
    return true;
}

void DestroyObjectDelayed(Object* object, float seconds)
{
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (object == nullptr || manager == nullptr)
        return;
    manager->CallDelayed(&DelayedDestroyCallback, object->GetInstanceID(), nullptr, nullptr,
        kRunFixedFrameRate | kRunDynamicFrameRate | kRunOnClearAll, seconds, 0.0f);
}

void DestroyAllSceneObjects()
{
    WaitOnAllGraphicsJobs();
    const uint64_t start = GetMonotonicTicks();
    dynamic_array<int32_t> ids(kMemTempAlloc);
    {
        dynamic_array<Object*> objects(kMemTempAlloc);
        CollectLiveObjectsOfType(GameObject::GetClassTypeStatic(), objects, false);
        for (Object* object : objects)
            if (!object->IsPersistent() && !HasHideFlagValue4(*object))
                ids.push_back(object->GetInstanceID());
    }
    // Roots first, so each subtree goes in one destroy.
    for (int32_t id : ids)
    {
        auto* gameObject = dynamic_object_cast<GameObject>(InstanceIdToObject(id));
        if (gameObject != nullptr && GetParentGameObject(*gameObject) == nullptr)
            DestroyObjectChecked(gameObject, false);
    }
    for (int32_t id : ids)
        DestroyObjectChecked(InstanceIdToObject(id), false);

    if (IRuntimeSceneManager* scenes = GetRuntimeSceneManagerInterface())
        scenes->ClearUnloadedScenes();
    GetGlobalCallbacks().scenesUnloaded.Invoke();
    const double milliseconds = TicksToSeconds(GetMonotonicTicks() - start) * 1000.0;
    printf_console("UnloadTime: %f ms\n", milliseconds);
}
