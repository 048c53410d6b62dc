/*
 * Adapts the SendMessageDelivery interface to the scripting runtime: paths become game objects,
 * native values become managed objects, and messages go out through SendScriptMessage. The class
 * adds no state of its own, and callers share the one instance from GetScriptSendMessageDelivery.
 */
#include "Runtime/Mono/ScriptSendMessageDelivery.h"

#include <cstring>

#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Mono/ScriptInvoke.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// The class must be the managed counterpart of T, because sizeof(T) bytes are copied straight into
// the box: four for an int32_t. A failed allocation is returned as null and nothing is copied.
template<typename T>
ScriptingObjectPtr Box(ScriptingClassPtr klass, T value)
{
    ScriptingObjectRef box = NewScriptingObjectOrNull(klass);
    if (box != nullptr)
        std::memcpy(UnboxValue(box), &value, sizeof(value));
    return box;
}
}

GameObject* ScriptSendMessageDelivery::FindGameObjectByPath(const char* path)
{
    // The leading :: is needed here and in the same-named calls below; without it the name would
    // resolve to the member itself.
    Transform* transform = ::FindGameObjectByPath(path);
    return transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
}

bool ScriptSendMessageDelivery::SendMessageToGameObjectScripts(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    return SendScriptMessage(gameObject, methodName, static_cast<ScriptingObjectRef>(argument), 0);
}

ScriptingObjectPtr ScriptSendMessageDelivery::NewBoxedInt32(int32_t value)
{
    return Box(GetScriptingManager().GetCommonClasses().int32, value);
}

ScriptingObjectPtr ScriptSendMessageDelivery::NewBoxedFloat(float value)
{
    return Box(GetScriptingManager().GetCommonClasses().floatSingle, value);
}

ScriptingObjectPtr ScriptSendMessageDelivery::NewManagedStringLen(const char* utf8, uint32_t length)
{
    return ::NewManagedStringLen(utf8, length);
}

ScriptingObjectPtr ScriptSendMessageDelivery::NewObjectArray(uint32_t length)
{
    return NewScriptingArray(GetScriptingManager().GetCommonClasses().systemObject, length);
}

void ScriptSendMessageDelivery::SetScriptingArrayElementRef(ScriptingObjectPtr array, uint32_t index, ScriptingObjectPtr element)
{
    ::SetScriptingArrayElementRef(static_cast<ScriptingArrayPtr>(array), index, static_cast<ScriptingObjectRef>(element));
}

ScriptSendMessageDelivery& GetScriptSendMessageDelivery()
{
    // Constructed on the first call and reused by later ones.
    static ScriptSendMessageDelivery delivery;
    return delivery;
}
