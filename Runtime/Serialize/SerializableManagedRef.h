#pragma once
// The managed-reference record of an object that carries a managed script instance: its script
// (by instance ID) and the script's class cache. The managed serialization layer implements the
// record; the persistent manager only points a freshly produced object at its script.
#include <cstdint>

#include "Runtime/Objects/ScriptingObjectHandle.h"
#include "Runtime/Objects/TypeDescriptor.h"

class Object;
struct MonoScriptCache;
using ScriptingClassPtr = void*;

class SerializableManagedRef
{
public:
    virtual ~SerializableManagedRef() = default;

    int32_t GetScriptInstanceID() const { return m_ScriptInstanceID; }
    void SetScriptInstanceID(int32_t instanceID) { m_ScriptInstanceID = instanceID; }
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }

    // Stores the class (null: none) and creates the managed instance bound to the host, or adopts
    // the given wrapper.
    virtual void SetClass(Object& host, ScriptingClassPtr scriptClass, ScriptingObjectPtr wrapper, Object* script) = 0;

protected:
    int32_t m_ScriptInstanceID = 0;
    MonoScriptCache* m_ScriptCache = nullptr;
};

// The classes whose objects carry a managed script instance name this attribute in their type
// descriptor, with a ManagedScriptInstanceAttribute record as its data.
struct ManagedScriptInstanceAttribute
{
    SerializableManagedRef* (*getRecord)(Object& host);
};
extern const TypeAttributeType kManagedScriptInstanceAttribute;
// The record of an object whose class (or a base class) carries the attribute, else null.
SerializableManagedRef* GetSerializableManagedRef(Object& host);

// The managed class of a script asset; the scripting host installs the query when it starts.
using ScriptClassQuery = ScriptingClassPtr (*)(Object& script);
void SetScriptClassQuery(ScriptClassQuery query);
ScriptingClassPtr GetScriptClass(Object& script);
