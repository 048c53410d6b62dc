/*
 * Looks up GameObjects and components by tag, type or script, and builds the names and paths that
 * messages show for them. Tag and main camera searches walk the global active lists, so inactive
 * objects are not found there. Searches down the hierarchy recurse through ForEachChildGameObject,
 * while searches up it and path building follow transform parents. Both tag-name conversions share
 * one resolver and differ in how they report a refusal. Nothing is kept between calls, and the
 * returned pointers carry no ownership.
 */
#include "Runtime/Objects/GameObjectQueries.h"

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/ScriptingHost.h"
#include "Runtime/Objects/ScriptingInterface.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"

namespace
{
const char kEmptyTagName[] = "Tag: tag name is null or empty.";

// The tag's number, or -1 with the refusal text.
int ResolveTag(const char* name, core::string& message, bool& empty)
{
    // Reported separately from an undefined name so that TagFromStringForScript can choose a
    // different exception class.
    empty = name == nullptr || name[0] == '\0';
    if (empty)
    {
        message = kEmptyTagName;
        return -1;
    }
    TagManager* tags = GetTagManager();
    int32_t tag = tags ? tags->TagFromName(name) : -1;
    if (tag == -1)
        message = FormatString("Tag: %s is not defined.", name);
    return tag;
}

// Adds an object's own matches in list order before descending, so parents come before children.
// An inactive object has only its own components skipped; its children are still visited and
// tested themselves. The type must not be null, which GetComponentsInChildren ensures.
void CollectInChildren(GameObject& gameObject, bool includeInactive, const TypeDescriptor* type, dynamic_array<Orvan::Component*>& output)
{
    if (includeInactive || gameObject.IsActiveInHierarchy())
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            if (gameObject.GetComponentAt(i).IsDerivedFrom(type))
                output.push_back(&gameObject.GetComponentAt(i));
    }
    ForEachChildGameObject(gameObject, [&](GameObject& child) { CollectInChildren(child, includeInactive, type, output); });
}
}

GameObject* FindGameObjectWithTag(uint16_t tag)
{
    return FindActiveGameObjectWithTag(tag);
}

void FindGameObjectsWithTag(uint16_t tag, dynamic_array<GameObject*>& output)
{
    FindActiveGameObjectsWithTag(tag, output);
}

// Returns the first enabled camera on an active object with the main camera tag. A tagged object
// whose cameras are all disabled does not end the search; the next tagged one is tried.
Orvan::Component* FindMainCamera()
{
    List<GameObject>* list = GetActiveGameObjectList(kTaggedActiveList);
    if (list == nullptr)
        return nullptr;
    const TypeDescriptor* cameraType = GetClassType(kClassRow_Camera);
    for (ListNode<GameObject>* node = list->first(); node && node != list->end(); node = node->GetNext())
    {
        GameObject& gameObject = *node->GetData();
        if (gameObject.GetTag() != kMainCameraTag)
            continue;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Orvan::Component& component = gameObject.GetComponentAt(i);
            // Membership of the list already stands for the object being active, so only the
            // component's own enabled state is tested.
            if (component.IsDerivedFrom(cameraType) && component.GetEnabled())
                return &component;
        }
    }
    return nullptr;
}

// Throws nothing itself: on failure it fills the record and returns -1. A null or empty name gives
// ArgumentException, an undefined one OrvanException. On success the record is left untouched.
int TagFromStringForScript(const char* name, ScriptingExceptionRecord& exception)
{
    core::string message(kMemTempAlloc);
    bool empty = false;
    int tag = ResolveTag(name, message, empty);
    if (tag == -1)
    {
        exception.className = empty ? "ArgumentException" : "OrvanException";
        exception.message = message;
    }
    return tag;
}

// Logs the refusal instead of recording an exception; with no object the error is logged against
// ID 0.
int TagFromStringLogged(const char* name, const Object* object)
{
    core::string message(kMemTempAlloc);
    bool empty = false;
    int tag = ResolveTag(name, message, empty);
    if (tag == -1)
        ErrorStringObject(message.c_str(), object ? object->GetInstanceID() : 0);
    return tag;
}

// The nearest match wins, starting with the object itself. Activity is not considered, and a
// parent transform without a GameObject is stepped over rather than ending the climb.
Orvan::Component* GetComponentInParents(GameObject& gameObject, const TypeDescriptor* type)
{
    if (Orvan::Component* own = gameObject.QueryComponentByType(type))
        return own;
    Orvan::Component* transform = gameObject.GetTransformComponent();
    for (Orvan::Component* parent = transform ? GetTransformParent(*transform) : nullptr; parent != nullptr; parent = GetTransformParent(*parent))
    {
        if (GameObject* ancestor = parent->GetGameObjectPtr())
            if (Orvan::Component* found = ancestor->QueryComponentByType(type))
                return found;
    }
    return nullptr;
}

// Appends to output without clearing it, and includes the starting object. A null type adds
// nothing.
void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, const TypeDescriptor* type, dynamic_array<Orvan::Component*>& output)
{
    if (type != nullptr)
        CollectInChildren(gameObject, includeInactive, type, output);
}

// A component resolves through its GameObject, so one that is not attached yields null.
Orvan::Component* GetTransformOfObject(Object* object)
{
    if (auto* component = dynamic_object_cast<Orvan::Component>(object))
        return component->GetGameObjectPtr() ? component->GetGameObjectPtr()->GetTransformComponent() : nullptr;
    if (auto* gameObject = dynamic_object_cast<GameObject>(object))
        return gameObject->GetTransformComponent();
    return nullptr;
}

// Collects IDs rather than pointers because a handler may destroy objects that are still to come;
// each ID is looked up again just before delivery. Activity is also tested then, so an object that
// an earlier handler deactivated is skipped, and one created during the broadcast is not in the
// collected set.
void BroadcastToActiveGameObjects(const MessageIdentifier& message, MessageData& data)
{
    dynamic_array<int32_t> ids(kMemTempAlloc);
    CollectLiveInstanceIDsOfType(GameObject::GetClassTypeStatic(), ids, false);
    for (int32_t id : ids)
    {
        auto* gameObject = dynamic_object_cast<GameObject>(InstanceIdToObject(id));
        if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
            SendMessageToComponents(*gameObject, message, data);
    }
}

// Waking comes last so that it runs on the values both resets have left.
void ResetAndAwake(Object& object)
{
    object.Reset();
    object.ResetWithContext();
    object.AwakeAfterLoad(kDefaultAwakeFromLoad);
}

// A script component is shown with its script's full class name, anything else with its native
// class: a Camera named Eye gives "Eye (OrvanEngine.Camera)".
core::string DescribeObject(const Object* object)
{
    if (object == nullptr)
        return core::string("null", kMemString);
    if (ScriptingClass* scriptClass = GetScriptClassOfComponent(*object))
        return FormatString("%s (%s)", object->GetName(), GetScriptFullClassName(scriptClass).c_str());
    return FormatString("%s (%s)", object->GetName(), FormatString("OrvanEngine.%s", object->GetTypeDescriptor()->className).c_str());
}

// The script matters only when the type is exactly MonoBehaviour. Then a script that is null or
// whose class cannot be obtained gives null, not just any behaviour.
Orvan::Component* GetComponentOfTypeOrScript(GameObject& gameObject, const TypeDescriptor* type, MonoScript* script)
{
    if (type != GetClassType(kClassRow_MonoBehaviour))
        return gameObject.QueryComponentByType(type);
    IScriptingHost* host = GetScriptingHost();
    ScriptingClass* scriptClass = script != nullptr && host != nullptr ? host->GetScriptClass(*script) : nullptr;
    if (scriptClass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Orvan::Component& component = gameObject.GetComponentAt(i);
        // The type test comes first, so script classes are requested only from components that can
        // carry one. Subclasses of the wanted class match too.
        if (IsScriptCarryingType(component.GetTypeDescriptor()) && IsScriptClassOrSubclassOf(GetScriptClassOfComponent(component), scriptClass))
            return &component;
    }
    return nullptr;
}

// Climbs from the object to the root, putting each name in front: "Gun", then "Arm/Gun", then
// "Player/Arm/Gun". An unattached component, or an object that is neither component nor
// GameObject, gives an empty path.
core::string GetHierarchyPath(const Object* object)
{
    core::string path(kMemString);
    const GameObject* gameObject = nullptr;
    if (auto* component = dynamic_object_cast<Orvan::Component>(const_cast<Object*>(object)))
        gameObject = component->GetGameObjectPtr();
    else
        gameObject = dynamic_object_cast<GameObject>(const_cast<Object*>(object));
    if (gameObject == nullptr)
        return path;
    for (Orvan::Component* transform = gameObject->GetTransformComponent(); transform != nullptr; transform = GetTransformParent(*transform))
    {
        core::string joined(transform->GetName(), kMemString);
        if (!path.empty())
            joined += "/";
        joined += path;
        path = joined;
    }
    return path;
}

// An empty path gives an empty string rather than a label around empty quotes.
core::string DescribeHierarchyPath(const Object* object)
{
    core::string path = GetHierarchyPath(object);
    if (path.empty())
        return core::string(kMemTempAlloc);
    return FormatString("Scene hierarchy path \"%s\"", path.c_str());
}
