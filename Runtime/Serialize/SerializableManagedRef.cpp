/*
 * Finds an object's managed-reference record by asking the getter in its type's scripting
 * interface, if there is one.
 */
#include "Runtime/Serialize/SerializableManagedRef.h"

#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ScriptingInterface.h"

SerializableManagedRef* GetSerializableManagedRef(Object& host)
{
    const ScriptComponentInterface* script = GetTypeScriptingInterface(host);
    return script != nullptr && script->getManagedRef != nullptr ? script->getManagedRef(host) : nullptr;
}
