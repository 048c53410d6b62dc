#pragma once
// Creating GameObjects at run time and adding components to them. Adding first plans the whole
// operation (refusing non-components, abstract types, conflicts and second copies of
// single-instance types, and adding missing required components, deepest first), then creates,
// attaches, resets and awakens each planned component. Refusal texts go to the caller's error
// string, which it logs or raises. Main thread only.
#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/GameObject.h"

struct ScriptingClass;
class MonoScript;

struct PlannedComponent
{
    const TypeDescriptor* type;
    ScriptingClass* scriptClass;
};
using PlannedComponentList = dynamic_array<PlannedComponent>;

// Class names up to a null terminator.
GameObject* CreateGameObjectWithComponents(const char* name, const char* className, ...);
GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags, const char* className, ...);

Orvan::Component* AddComponentByClassName(GameObject& gameObject, const char* className, core::string* error);
// Class names up to a null terminator; each failure is logged.
void AddComponentsByClassNames(GameObject& gameObject, const char* className, ...);
Orvan::Component* AddComponent(GameObject& gameObject, const TypeDescriptor* type, ScriptingClass* scriptClass, core::string* error);
template<typename T>
T* AddComponent(GameObject& gameObject, core::string* error = nullptr)
{
    return static_cast<T*>(AddComponent(gameObject, T::GetClassTypeStatic(), nullptr, error));
}

// The planning step.
bool AddComponentChecked(GameObject& gameObject, const TypeDescriptor* type, ScriptingClass* scriptClass, PlannedComponentList& addList,
    PlannedComponentList& pendingList, core::string* error);
// Creates and attaches one component without checks. A script component is bound to the script
// when one is given, else to the script class; null when script code destroyed it meanwhile.
Orvan::Component* AddComponentInternal(GameObject& gameObject, const TypeDescriptor* type, ScriptingClass* scriptClass, core::string* error);
Orvan::Component* AddComponentInternal(GameObject& gameObject, const TypeDescriptor* type, ScriptingClass* scriptClass, MonoScript* script,
    core::string* error);
// Create, append, reset and awaken as created at run time.
Orvan::Component* AddComponentInternalSimple(GameObject& gameObject, const TypeDescriptor* type);
Orvan::Component* CreateComponentObject(const TypeDescriptor* type, core::string* error);
