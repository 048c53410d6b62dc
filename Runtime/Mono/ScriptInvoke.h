#pragma once
// Calling script methods by name: delayed and repeating invocations, messages sent to every script of a game object
// or a hierarchy, the engine's own messages delivered through the method table's message slots, and the rule by
// which one argument is passed to a method found by name. Main thread only.
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

class GameObject;
class MonoBehaviour;
class Object;
struct MessageData;

void InvokeDelayed(MonoBehaviour& behaviour, const char* name, float time, float repeatRate);
void CancelInvoke(MonoBehaviour& behaviour, const char* name);
void CancelInvokeAll(MonoBehaviour& behaviour);
bool IsInvoking(MonoBehaviour& behaviour, const char* name);
bool IsInvokingAll(MonoBehaviour& behaviour);
int InvokeMethodByNameCallback(Object* behaviour, void* name);

// True when a script received it. Disabled scripts receive it too; the options are not used.
bool SendScriptMessage(GameObject& gameObject, const char* name, ScriptingObjectRef value, int options);

// The first instance method of that name in the class or its bases, remembered (also when absent).
ScriptingMethodPtr FindMethodByNameCached(ScriptingClassPtr klass, const char* name);
// Calls the method on the behaviour's instance with at most the one value; wrong parameter counts are logged and
// nothing is called. An exception comes back in the out slot.
ScriptingObjectRef CallMethodWithArgument(MonoBehaviour& behaviour, ScriptingMethodPtr method, ScriptingObjectRef value,
    ScriptingExceptionPtr* exception);

// The script components' engine-message handler pair.
void ScriptMessageHandler(Object* behaviour, int messageIndex, MessageData& data);
bool ScriptCanHandleMessage(Object* behaviour, int messageIndex, MessageData& data);
