#pragma once
// The one search behind every GetComponent-style call of scripts: the type may be an engine component class, a
// script class or an interface; the walk covers the game object alone, its parents or its children; the result is
// the first match, a new array, or a managed list filled in place.
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

class GameObject;

struct ComponentSearchRequest
{
    GameObject* gameObject = nullptr;
    ScriptingObjectRef type = nullptr;       // a System.Type
    ScriptingObjectRef resultList = nullptr; // a List`1 filled instead of a new array
    uint8_t recursive = 0;
    uint8_t firstMatchOnly = 0;
    uint8_t includeInactive = 0;
    int32_t towardsParents = 0;
    uint8_t typedResult = 0;                 // a new array's element class: the searched class, else Component
};

// The wrapper of the first match, a new array, or null (list filled, or nothing found). A null type stores
// ArgumentException "Type cannot be null." in the out slot.
ScriptingObjectRef GetComponentsFromScripting(const ComponentSearchRequest& request, ScriptingExceptionPtr* exception);
ScriptingObjectRef GetComponentsFromScriptingOrRaise(const ComponentSearchRequest& request);
ScriptingObjectRef FindFirstComponentOfClass(GameObject& gameObject, ScriptingObjectRef type);
