#pragma once
// Small services on top of GameObjects: searches by tag, the main camera, components up and down
// a hierarchy, tag names with script-facing errors, broadcasts to every active GameObject, and
// text descriptions of objects and their hierarchy paths. Main thread only; every query answers
// null or an empty result rather than failing.
#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/GameObject.h"

class MonoScript;

// A managed exception for the scripting layer to raise: its class name and message.
struct ScriptingExceptionRecord
{
    const char* className = nullptr;
    core::string message{kMemString};
};

GameObject* FindGameObjectWithTag(uint16_t tag);
void FindGameObjectsWithTag(uint16_t tag, dynamic_array<GameObject*>& output);
// The first enabled camera on the GameObjects tagged as main camera, in list order.
Orvan::Component* FindMainCamera();

// -1 with an ArgumentException for an empty name or an OrvanException for an unknown one.
int TagFromStringForScript(const char* name, ScriptingExceptionRecord& exception);
// -1 with the same texts logged as errors carrying the object's instance ID.
int TagFromStringLogged(const char* name, const Object* object);

Orvan::Component* GetComponentInParents(GameObject& gameObject, const TypeDescriptor* type);
// Depth first, parents before children; inactive GameObjects add nothing unless asked, but their
// children are visited.
void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, const TypeDescriptor* type,
    dynamic_array<Orvan::Component*>& output);
// Any type but MonoBehaviour: the first component derived from it. MonoBehaviour: the first script
// component whose class is the script's class or derives from it; null without a script.
Orvan::Component* GetComponentOfTypeOrScript(GameObject& gameObject, const TypeDescriptor* type, MonoScript* script);
Orvan::Component* GetTransformOfObject(Object* object);

void BroadcastToActiveGameObjects(const MessageIdentifier& message, MessageData& data);
void ResetAndAwake(Object& object);

// "null", or "name (OrvanEngine.ClassName)".
core::string DescribeObject(const Object* object);
// The transform names from the root down to the object's own, joined with "/".
core::string GetHierarchyPath(const Object* object);
// "Scene hierarchy path \"A/B\"", or empty without a path.
core::string DescribeHierarchyPath(const Object* object);
