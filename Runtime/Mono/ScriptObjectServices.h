#pragma once
// Engine services managed code reaches through the object, game-object, component and scriptable-object bindings:
// broadcasting a message down a hierarchy, destroying from a script, creating scriptable objects, and finding every
// live object of a managed type. Main thread only.
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

class GameObject;
class Object;

// The game object, then each child's subtree in child order; true when any script received it.
bool BroadcastScriptMessage(GameObject& gameObject, const char* name, ScriptingObjectRef value);
void DestroyObjectFromScripting(int32_t instanceID, float delay);
void DestroyObjectFromScriptingImmediate(Object* object, bool unused, ScriptingExceptionPtr* exception);
// The new object's managed instance; null for a null type.
ScriptingObjectRef CreateScriptableObjectFromType(ScriptingObjectRef systemType, bool awake);
// Gives an instance made with new its native side (with a warning).
void CreateScriptableObjectForManagedInstance(ScriptingObjectRef instance);
// Mode 1 skips inactive and loaded objects, mode 2 keeps hidden ones; null after an error.
ScriptingArrayPtr FindAllObjectsOfType(ScriptingObjectRef systemType, int32_t mode);
