#pragma once
// The managed-reference record of an object that carries a managed script instance: its script
// (by instance ID) and the script's class cache. The managed serialization layer implements the
// record; the persistent manager only points a freshly produced object at its script.
#include <cstdint>

#include "Runtime/Objects/ScriptingObjectHandle.h"

class Object;
struct MonoScriptCache;
struct ScriptingClass;

class SerializableManagedRef
{
public:
    virtual ~SerializableManagedRef() = default;
    // Implementations override every member; the base gives the answer of a reference that keeps nothing.

    int32_t GetScriptInstanceID() const { return m_ScriptInstanceID; }
    void SetScriptInstanceID(int32_t instanceID) { m_ScriptInstanceID = instanceID; }
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }

    // Stores the class (null: none) and creates the managed instance bound to the host, or adopts
    // the given wrapper.
    virtual void SetClass(Object& /*host*/, ScriptingClass* /*scriptClass*/, ScriptingObjectPtr /*wrapper*/, Object* /*script*/) {}

protected:
    int32_t m_ScriptInstanceID = 0;
    MonoScriptCache* m_ScriptCache = nullptr;
};

// The record of an object whose class (or a base class) carries the scripting-interface
// attribute with a record getter, else null.
SerializableManagedRef* GetSerializableManagedRef(Object& host);
