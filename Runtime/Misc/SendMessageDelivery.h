#pragma once
// What the SendMessage queue needs from the object model and the scripting host to deliver a
// message: finding the game object by name, building the managed argument and calling the
// scripts. The scripting host installs its implementation when it starts; until then nothing can
// be delivered and every message is reported as having no object.
#include <cstdint>

#include "Runtime/Objects/ScriptingObjectHandle.h"

class GameObject;

class SendMessageDelivery
{
public:
    virtual ~SendMessageDelivery() = default;

    // FindGameObjectByPath: a leading "/" asks for a path from a root object.
    virtual GameObject* FindGameObjectByPath(const char* path) = 0;
    // True when at least one script of the game object had the method and it was invoked.
    virtual bool SendMessageToGameObjectScripts(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument) = 0;

    // Managed objects for the argument; each returns null when the runtime raises.
    virtual ScriptingObjectPtr NewBoxedInt32(int32_t value) = 0;
    virtual ScriptingObjectPtr NewBoxedFloat(float value) = 0;
    virtual ScriptingObjectPtr NewManagedStringLen(const char* utf8, uint32_t length) = 0;
    virtual ScriptingObjectPtr NewObjectArray(uint32_t length) = 0;
    virtual void SetScriptingArrayElementRef(ScriptingObjectPtr array, uint32_t index, ScriptingObjectPtr element) = 0;
};

SendMessageDelivery* GetSendMessageDelivery();
void SetSendMessageDelivery(SendMessageDelivery* delivery);
