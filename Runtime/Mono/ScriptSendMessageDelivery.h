#pragma once
// The scripting host's side of the queued SendMessage calls from native code: game objects found by path, managed
// arguments made in the runtime, delivery to every script of the game object.
#include "Runtime/Misc/SendMessageDelivery.h"

class ScriptSendMessageDelivery : public SendMessageDelivery
{
public:
    GameObject* FindGameObjectByPath(const char* path) override;
    bool SendMessageToGameObjectScripts(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument) override;
    ScriptingObjectPtr NewBoxedInt32(int32_t value) override;
    ScriptingObjectPtr NewBoxedFloat(float value) override;
    ScriptingObjectPtr NewManagedStringLen(const char* utf8, uint32_t length) override;
    ScriptingObjectPtr NewObjectArray(uint32_t length) override;
    void SetScriptingArrayElementRef(ScriptingObjectPtr array, uint32_t index, ScriptingObjectPtr element) override;
};

ScriptSendMessageDelivery& GetScriptSendMessageDelivery();
